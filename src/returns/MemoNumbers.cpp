/*
 * Forecasts and takes the numbers that returns are posted under, from the credit memo or the
 * adjustment slip counter. The forecast just reads the counter, so the number finally taken inside
 * the save can differ from the one shown.
 */
#include "returns/MemoNumbers.h"
#include "app/Globals.h"
#include "components/clsDrug.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/SaveFailure.h"
#include "db/Connection.h"
#include <memory>

namespace returns {

QString forecastMemoNumber(MemoKind kind)
{
    const Selvak::DrugCounters& counters = mdlMain::DrugComponent->Drug.Chargeslip;
    return kind == MemoKind::CreditMemo ? counters.CurrentCreditMemo() : counters.CurrentAdjustmentSlip();
}

QString takeMemoNumber(db::Connection& c, MemoKind kind, const QString& first)
{
    const bool memo = kind == MemoKind::CreditMemo;
    // Both lambdas share this one object, bound to the save's connection, so reading and advancing
    // act on the same counters.
    auto counters = std::make_shared<Selvak::DrugCounters>(mdlMain::DrugComponent->Drug.Chargeslip.on(c));
    const mdlMain::NumberCounter counter {
        [counters, memo] { return memo ? counters->CurrentCreditMemo() : counters->CurrentAdjustmentSlip(); },
        [counters, memo] {
            if (memo)
                counters->UpdateCreditMemo();
            else
                counters->UpdateAdjustmentSlip();
        }
    };
    const auto taken = [&c](const QString& n) { return mdlMain::CreditMemoExists(n, c); };
    // A free number of the caller's own is used, and the counter still moves on once.
    const QString own = first.trimmed();
    QString number;
    if (!own.isEmpty() && !taken(own)) {
        // This check calls no number taken, so the counter's current number is used up without a
        // search while the caller's own number is returned.
        mdlMain::TakeFreeNumber(c, counter, [](const QString&) { return false; });
        number = own;
    } else
        number = mdlMain::TakeFreeNumber(c, counter, taken);
    c.noteDocument(memo ? "credit memo" : "adjustment slip", number, savefailure::kPostedList);
    return number;
}

} // namespace returns
