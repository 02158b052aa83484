/*
 * Produces charge-slip numbers and tells whether a number is in use. TakeFreeNumber holds the
 * general rule and works on a NumberCounter, a pair of functions to read and to step.
 * ChargeSlipCounter chooses the counter behind that pair, and TakeChargeSlipNumber joins it with
 * ChargeSlipExists. Pass the connection that holds the save's transaction, so that the counter,
 * the checks and the new lines see the same data.
 */
#include "shared/ChargeSlipNumbering.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "components/clsDrug.h"
#include "shared/StockCard.h"
#include "shared/mdlMain.h"
#include <memory>

namespace mdlMain {
namespace {

// Decides both the counter in ChargeSlipCounter and the stock-card check in ChargeSlipExists, so
// the two stay matched.
bool isPerUserClient() { return ClientName == QLatin1String("JEM_old"); }

// A counter's value as the slip number shows it: the whole number without leading zeros.
QString counterText(const QVariant& v)
{
    // "0012" gives 12. Text that is no whole number, such as "12.0", is read as a decimal and
    // rounded to 12; unreadable text gives 0.
    bool whole = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&whole);
    return QString::number(whole ? n : qRound64(v.toString().trimmed().toDouble()));
}

} // namespace

// Reads without moving the counter: the value 12 gives C12C at each call until
// IncrementChargeSlipNo runs.
QString GetNextChargeSlipNo(db::Connection& c)
{
    db::Recordset rs =
        c.query("SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?", {CurrentUserID});
    // A user without a row starts at 1, as the shift dialog offers; the first advance creates the row.
    return "C" + (rs.isEmpty() ? QStringLiteral("1") : counterText(rs.value("ChargeSlip"))) + "C";
}

void IncrementChargeSlipNo(db::Connection& c) { db::callProcedure(c, "UpdateChargeSlip_PerUser", QVariantList{CurrentUserID}); }

// A number found on the stock card settles the answer, and the oxygen table is then not queried.
bool ChargeSlipExists(const QString& slipNumber, db::Connection& c)
{
    const QString number = slipNumber.trimmed();
    const bool onStockCard =
        isPerUserClient() ? !db::openProcedure(c, "sp_Pharma_Validate_Chargeslip", {number}).isEmpty()
                          : stockcard::SlipOnCard(number, c);
    return onStockCard || !c.query("SELECT IdNum FROM tbDalvoOxygen WHERE RefNum = ? LIMIT 1", {number}).isEmpty();
}

bool CreditMemoExists(const QString& memoNumber, db::Connection& c)
{
    const QString number = memoNumber.trimmed();
    return stockcard::CreditMemoOnCard(number, c) ||
           !c.query("SELECT IdNum FROM tbDalvoOxygen WHERE CreditMemoNum = ? LIMIT 1", {number}).isEmpty();
}

QString GetStockCardLocation(const QString& slipNumber, const QString& itemId, const QString& patientId)
{
    // A line without a location is read as no line: the return goes to the desk's own location.
    const QString location = stockcard::ChargedFromLocation(slipNumber, itemId, patientId);
    return location.isEmpty() ? StockLocationID : location;
}

QString GetStockCardIdNum(const QString& slipNumber) { return stockcard::SlipIdNum(slipNumber); }

// The same look-up as GetStockCardIdNum but on the given connection, so inside a save it also sees
// lines not yet committed.
QString GetIdNumByRefNum(db::Connection& c, const QString& slipNumber) { return stockcard::SlipIdNum(slipNumber, c); }

QString TakeFreeNumber(db::Connection& c, const NumberCounter& counter, const std::function<bool(const QString&)>& isTaken)
{
    // Taken on its own, a number would be used up before any line exists under it.
    if (c.transactionDepth() == 0)
        throw platform::AppError(platform::kReraisedNumber, platform::kProjectName + ".mdlMain.TakeFreeNumber",
                                 "A number is taken only inside the transaction of the save that posts under it.");
    // If the counter stands at C5C and that is taken, it steps to C6C; if that is free, C6C is
    // returned and the counter is left at C7C.
    QString number = counter.current().trimmed();
    while (isTaken(number)) {
        counter.advance();
        const QString next = counter.current().trimmed();
        // Without this check a counter whose step has no effect would keep the loop running
        // forever on the same used number.
        if (next == number)
            throw platform::AppError(platform::kReraisedNumber, platform::kProjectName + ".mdlMain.TakeFreeNumber",
                                     "The counter did not move past the used number " + number + ".");
        number = next;
    }
    // The step past the chosen number is made here as well, or the next save would start from a
    // number already given.
    counter.advance();
    return number;
}

NumberCounter ChargeSlipCounter(const QString& patientId, db::Connection& c)
{
    // The functions hold the connection by reference, so the counter must not outlive it.
    if (isPerUserClient())
        return {[&c] { return GetNextChargeSlipNo(c); }, [&c] { IncrementChargeSlipNo(c); }};
    return DrugChargeSlipCounter(patientId, c);
}

NumberCounter DrugChargeSlipCounter(const QString& patientId, db::Connection& c)
{
    // Checked before the component is used, so a missing one raises an AppError instead of a null
    // access.
    if (!DrugComponent)
        throw platform::AppError(91, platform::kProjectName, "Object variable or With block variable not set");
    // Switch 22 is read at every turn.
    const QString patient = patientId.trimmed();
    // Shared, because the read and the step function must work on the same counters object and
    // std::function needs captures it can copy.
    auto counters = std::make_shared<Selvak::DrugCounters>(DrugComponent->Drug.Chargeslip.on(c));
    return {[counters, patient] {
                return GetPharmaSwitch("22") ? counters->CurrentDalvoChargeSlip(patient) : counters->CurrentDalvoChargeSlip();
            },
            [counters, patient] {
                // The step follows the same switch as the read, so the counter that gave the
                // number is the one moved on.
                if (GetPharmaSwitch("22"))
                    counters->UpdateDalvoChargeSlip(patient);
                else
                    counters->UpdateDalvoChargeSlip();
            }};
}

QString TakeChargeSlipNumber(const QString& patientId, db::Connection& c)
{
    // The test runs on the save's own connection, so slips written earlier in the same transaction
    // count as taken.
    return TakeFreeNumber(c, ChargeSlipCounter(patientId, c), [&c](const QString& n) { return ChargeSlipExists(n, c); });
}

} // namespace mdlMain
