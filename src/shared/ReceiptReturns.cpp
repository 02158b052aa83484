#include "shared/ReceiptReturns.h"
#include "db/Connection.h"
#include "db/Procedures.h"

namespace mdlMain {

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId)
{
    ReceiptItemReturns r;
    const QString number = receipt.trimmed();
    const QString item = itemId.trimmed();
    // A paid receipt sold what its paid lines hold, issued or not; a cash invoice with no
    // receipt behind it, what it carded.
    const db::Recordset lines = db::openProcedure(c, "Pharma_LoadORDetails", {number, QStringLiteral("CS")});
    bool paid = false;
    for (int i = 0; i < lines.recordCount(); ++i)
        if (lines.at(i, "Code").toString().trimmed() == item) {
            r.sold += lines.at(i, "Quantity").toDouble();
            paid = true;
        }
    if (!paid)
        r.sold = c.scalar("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard "
                          "WHERE RefNum = ? AND ItemID = ? AND IdNum = 'CASH' AND SummaryCode = 'CS'",
                          {number, item})
                     .toDouble();
    const double advised = c.scalar("SELECT COALESCE(SUM(COALESCE(Quantity, 0)), 0) FROM BILLING.tbCashCreditAdvise "
                                    "WHERE ORNumber = ? AND ItemID = ?",
                                    {number, item})
                               .toDouble();
    // The cash returns and cancellations carded under the number. An advise's own line (under
    // its cash credit memo, "CM" and the counter) is the unit its advise line counts already.
    const double carded = c.scalar("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard "
                                   "WHERE RefNum = ? AND ItemID = ? AND IdNum = 'CASH' AND SummaryCode = 'CC' "
                                   "AND NOT " + db::adviseCardLine("tbInvStockCard"),
                                   {number, item})
                              .toDouble();
    r.returned = advised + carded;
    return r;
}

} // namespace mdlMain
