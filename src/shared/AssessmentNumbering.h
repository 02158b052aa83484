#pragma once
// The counters of BILLING.tbAssessmentNum: the one row the cash assessment, the oxygen cash
// desk and the cash credit advises take their numbers from, each column holding the next
// number to give.
#include "app/Globals.h"
#include <QString>

namespace db { class Connection; }

namespace mdlMain {

enum class AssessmentCounter {
    Assessment,       // AssessmentNum, "CS" and at least six digits (CS000005)
    OxygenCash,       // AssessmentNum, "CS" and plain digits (CS5)
    OxygenCashSOLK,   // AssessmentNumCS, "CS" and plain digits
    CreditAdvise,     // CMAdviseNum, "CS" and plain digits
    CreditMemo,       // CMNumber, "CM" and plain digits
};

// The number a counter value gives for that counter.
QString AssessmentNumberText(AssessmentCounter counter, qlonglong value);

// Takes the counter's next number inside the transaction of the save that writes under it
// (refused when none is open): the first number at or after the counter's value that no
// assessment line carries yet, the counter left one past it. A counter that holds nothing yet
// (no row, null or 0) starts past the highest assessment number already stored, at 1
// when there is none. A save that rolls back gives the number back; two desks queue on the
// transaction and never share one.
QString TakeAssessmentNumber(AssessmentCounter counter, db::Connection& c = conn());

} // namespace mdlMain
