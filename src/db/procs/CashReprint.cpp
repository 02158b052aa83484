// The lines of a cash assessment for its slip's reprint from the work queue.
#include "db/Procedures.h"

namespace db {

void registerProcs_CashReprint(ProcedureRegistry& r)
{
    // One row per line of the assessment whose number is @Key, in the order it was assessed,
    // with the user who assessed it and the line as its slip printed it (lines saved before the
    // slip's figures were kept: the item's name, the price and the amount collected, no VAT).
    // A key that is no assessment number is taken as a buyer's name: the lines of that
    // buyer's latest assessment. An empty key finds nothing.
    r.add("Pharma_GetCashReprint", {{"@Key", QMetaType::QString, 100}}, [](ProcCall& c) {
        const QString lines =
            "SELECT a.UserID, COALESCE(a.Description, TRIM(COALESCE(i.ItemName, a.ItemID, '') || ' ' || "
            "COALESCE(i.ItemDesc, ''))) AS Description, a.Quantity, a.Amount, a.ItemID, "
            "COALESCE(a.OrigUnitPrice, a.UnitPrice, 0) AS OrigUnitPrice, COALESCE(a.Discount, 0) AS Discount, "
            "COALESCE(a.VATAmount, 0) AS VATAmount, COALESCE(a.NetAmount, a.Amount, 0) AS NetAmount "
            "FROM BILLING.tbCashAssessment a "
            "LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID WHERE a.RefNum = ? ORDER BY COALESCE(a.LineNum, 0), a.ItemID";
        const QString key = c.text("@Key");
        if (key.trimmed().isEmpty())
            return Recordset({"UserID", "Description", "Quantity", "Amount", "ItemID", "OrigUnitPrice", "Discount",
                              "VATAmount", "NetAmount"},
                             {});
        Recordset rs = c.conn.query(lines, {key.trimmed()});
        if (!rs.isEmpty())
            return rs;
        const QVariant latest = c.conn.scalar("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ? "
                                              "ORDER BY TransDate DESC, RefNum DESC LIMIT 1",
                                              {key.trimmed()});
        return c.conn.query(lines, {latest.isNull() ? QString() : latest.toString()});
    });
}

} // namespace db
