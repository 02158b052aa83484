/*
 * Sums what was sold and paid for one item against what came back and was credited, from a receipt
 * or invoice number or from a patient's slip. Both lookups fill the same struct, whose methods
 * then price a further return from those sums alone. The struct is a snapshot: a return posted
 * after the lookup does not show in it.
 */
#include "shared/ReceiptReturns.h"
#include "db/Connection.h"
#include "db/PaidReceipts.h"
#include "db/SlipCharges.h"
#include <algorithm>

namespace mdlMain {

// Credits above what was paid give 0, not a negative balance.
double ReceiptItemReturns::balance() const { return std::max(0.0, db::toCentavo(paid - credited)); }

double ReceiptItemReturns::credit(double quantity, double unitPrice) const
{
    // The last units take the remainder, which absorbs rounding: 3 sold for 100.00 at 33.33, with
    // 2 back for 66.66, leaves 33.34 for the third.
    if (quantity >= left())
        return balance();
    return std::min(balance(), db::toCentavo(quantity * unitPrice));
}

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId)
{
    ReceiptItemReturns r;
    const QString number = receipt.trimmed();
    const QString item = itemId.trimmed();
    // A paid receipt sold what its paid lines hold, issued or not; a cash invoice with no
    // receipt behind it, what it carded.
    const db::Recordset lines = db::paidReceiptLines(c, number, QStringLiteral("CS"));
    // A flag, not a test of the sums, so a matching line with zero quantity still keeps the stock
    // card out.
    bool paid = false;
    for (int i = 0; i < lines.recordCount(); ++i)
        if (lines.at(i, "ItemID").toString().trimmed().compare(item, Qt::CaseInsensitive) == 0) {
            r.sold += lines.at(i, "Quantity").toDouble();
            r.paid += lines.at(i, "Paid").toDouble();
            paid = true;
        }
    if (!paid) {
        // With no matching row the sums come back as 0, so nothing is left to return.
        const db::Recordset carded = c.query("SELECT COALESCE(SUM(Quantity), 0) AS Quantity, "
                                             "COALESCE(SUM(Amount), 0) AS Amount FROM tbInvStockCard "
                                             "WHERE RefNum = ? AND ItemID = ? AND IdNum = 'CASH' AND SummaryCode = 'CS'",
                                             {number, item});
        r.sold = carded.number("Quantity");
        r.paid = carded.number("Amount");
    }
    const db::ItemReturned back = db::itemReturned(c, number, item);
    r.returned = back.quantity;
    r.credited = back.amount;
    return r;
}

ReceiptItemReturns slipItemReturns(db::Connection& c, const QString& patientId, const QString& slip, const QString& itemId)
{
    db::fillMissingCharges(c, "s.IdNum = ? AND s.RefNum = ?", {patientId.trimmed(), slip.trimmed()});
    // One pass splits the slip's rows by code: CS rows count as sold at the charged amount, CC
    // rows as returned at their carded amount, a null counting as 0.
    const db::Recordset lines = c.query(
        "SELECT COALESCE(SUM(CASE WHEN x.SummaryCode = 'CS' THEN x.Quantity ELSE 0 END), 0) AS Sold, "
        "COALESCE(SUM(CASE WHEN x.SummaryCode = 'CS' THEN x.Amount ELSE 0 END), 0) AS Paid, "
        "COALESCE(SUM(CASE WHEN x.SummaryCode = 'CC' THEN x.Quantity ELSE 0 END), 0) AS Returned, "
        "COALESCE(SUM(CASE WHEN x.SummaryCode = 'CC' THEN x.Amount ELSE 0 END), 0) AS Credited "
        "FROM (SELECT s.SummaryCode, COALESCE(s.Quantity, 0) AS Quantity, "
        "CASE WHEN s.SummaryCode = 'CS' THEN " + db::chargedAmount() + " ELSE COALESCE(s.Amount, 0) END AS Amount "
        "FROM tbInvStockCard s WHERE s.IdNum = ? AND s.RefNum = ? AND s.ItemID = ? AND s.SummaryCode IN ('CS', 'CC')) x",
        {patientId.trimmed(), slip.trimmed(), itemId.trimmed()});
    ReceiptItemReturns r;
    r.sold = lines.number("Sold");
    r.paid = lines.number("Paid");
    r.returned = lines.number("Returned");
    r.credited = lines.number("Credited");
    return r;
}

} // namespace mdlMain
