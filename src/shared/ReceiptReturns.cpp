#include "shared/ReceiptReturns.h"
#include "db/Connection.h"
#include "db/Procedures.h"

namespace mdlMain {

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId)
{
    ReceiptItemReturns r;
    const QString item = itemId.trimmed();
    // The receipt's lines as the picker lists them.
    const db::Recordset lines = db::openProcedure(c, "Pharma_LoadORDetails", {receipt.trimmed(), QStringLiteral("CS")});
    for (int i = 0; i < lines.recordCount(); ++i)
        if (lines.at(i, "Code").toString().trimmed() == item)
            r.sold += lines.at(i, "Quantity").toDouble();
    r.returned = c.scalar("SELECT COALESCE(SUM(COALESCE(Quantity, 0)), 0) FROM BILLING.tbCashCreditAdvise "
                          "WHERE ORNumber = ? AND ItemID = ?",
                          {receipt.trimmed(), item})
                     .toDouble();
    return r;
}

} // namespace mdlMain
