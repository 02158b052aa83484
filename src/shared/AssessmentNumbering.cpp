/*
 * Gives out document numbers from the one row of BILLING.tbAssessmentNum. TakeAssessmentNumber
 * makes sure that the row and a start value exist, then passes TakeFreeNumber two functions, one
 * to read and one to step the counter's column, and a test for used numbers. Reads and updates run
 * on the caller's connection, so they commit or roll back with the save.
 */
#include "shared/AssessmentNumbering.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "shared/ChargeSlipNumbering.h"

namespace mdlMain {
namespace {

// Assessment and OxygenCash both fall to the default column, so a number taken for one also moves
// the other on.
QString columnOf(AssessmentCounter counter)
{
    switch (counter) {
    case AssessmentCounter::OxygenCashSOLK: return QStringLiteral("AssessmentNumCS");
    case AssessmentCounter::CreditAdvise: return QStringLiteral("CMAdviseNum");
    case AssessmentCounter::CreditMemo: return QStringLiteral("CMNumber");
    default: return QStringLiteral("AssessmentNum");
    }
}

// Credit advises share "CS" with the assessments although they count in another column, so the
// prefix alone does not tell the kind of document.
QString prefixOf(AssessmentCounter counter) { return counter == AssessmentCounter::CreditMemo ? "CM" : "CS"; }

// The highest number stored under the prefix, by the digits after it; 0 when none.
qlonglong highestStored(db::Connection& c, const QString& prefix)
{
    // Compared as numbers, since as text CS9 would sort after CS10. CS000005 counts as 5; a RefNum
    // with other characters after the prefix, such as CS12A, is skipped.
    qlonglong highest = 0;
    db::Recordset rs = c.query("SELECT DISTINCT RefNum FROM BILLING.tbCashAssessment WHERE RefNum LIKE ?", {prefix + "%"});
    for (; !rs.eof(); rs.moveNext()) {
        const QString digits = rs.text("RefNum").trimmed().mid(prefix.size());
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        if (ok && n > highest)
            highest = n;
    }
    return highest;
}

} // namespace

// The value 5 gives CS000005 for Assessment and CS5 for OxygenCash. Padding does not cut longer
// numbers: 1234567 gives CS1234567.
QString AssessmentNumberText(AssessmentCounter counter, qlonglong value)
{
    const QString digits = QString::number(value);
    return prefixOf(counter) + (counter == AssessmentCounter::Assessment ? digits.rightJustified(6, '0') : digits);
}

QString TakeAssessmentNumber(AssessmentCounter counter, db::Connection& c)
{
    if (c.transactionDepth() == 0)
        throw platform::AppError(platform::kReraisedNumber, platform::kProjectName + ".mdlMain.TakeAssessmentNumber",
                                 "A number is taken only inside the transaction of the save that posts under it.");
    const QString column = columnOf(counter);
    // The new row holds zeros, which the check for a start value below then replaces for the
    // counter in use.
    if (c.query("SELECT 1 FROM BILLING.tbAssessmentNum").isEmpty())
        c.execute("INSERT INTO BILLING.tbAssessmentNum (AssessmentNum, AssessmentNumCS, CMAdviseNum, CMNumber) "
                  "VALUES (0, 0, 0, 0)");
    // Only fixed column names are joined into the statements.
    const auto value = [&] { return c.scalar("SELECT " + column + " FROM BILLING.tbAssessmentNum").toLongLong(); };
    // Assessment numbers live on the assessment lines; the credit counters' documents do not.
    const bool assessment = counter != AssessmentCounter::CreditAdvise && counter != AssessmentCounter::CreditMemo;
    // A null reads as 0 here. If the highest stored number is CS000041, an assessment counter
    // starts at 42.
    if (value() <= 0)
        c.execute("UPDATE BILLING.tbAssessmentNum SET " + column + " = ?",
                  {assessment ? highestStored(c, prefixOf(counter)) + 1 : 1});
    // The column is read again at each call. A remembered value would look to TakeFreeNumber like
    // a counter that does not move.
    NumberCounter numbers{[&] { return AssessmentNumberText(counter, value()); },
                          [&] { c.execute("UPDATE BILLING.tbAssessmentNum SET " + column + " = " + column + " + 1"); }};
    // For the two credit counters the test is false at once, so they get the counter's current
    // number without a search.
    const QString number = TakeFreeNumber(c, numbers, [&](const QString& n) {
        return assessment && !c.query("SELECT 1 FROM BILLING.tbCashAssessment WHERE RefNum = ?", {n}).isEmpty();
    });
    // Named for a save the server confirms late (a credit memo is written with its advise).
    if (assessment)
        c.noteDocument("assessment", number, QStringLiteral("the list of unpaid assessments"));
    else if (counter == AssessmentCounter::CreditAdvise)
        c.noteDocument("credit advise", number, QStringLiteral("the receipt's unposted credit advises"));
    return number;
}

} // namespace mdlMain
