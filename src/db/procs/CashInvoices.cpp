// The cash invoices of the stock card (the lines carded under "CASH"), as the cash-invoice
// picker lists them.
#include "db/DateText.h"
#include "db/LikePattern.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {

void registerProcs_CashInvoices(ProcedureRegistry& r)
{
    // The day's cash invoices whose number begins with the search text.
    r.add("Pharma_CashDalvoInvoiceList",
        { { "@TransDate", QMetaType::QString, 30 }, { "@Search", QMetaType::QString, 30 } }, [](ProcCall& c) {
            return withShownDates(c.conn.query(
                "SELECT RefNum AS \"C.I. #\", RefNum AS \"Sequence #\", MIN(TransDate) AS \"Trans. Date\" "
                "FROM tbInvStockCard WHERE IdNum = 'CASH' AND SummaryCode = 'CS' "
                "AND TransDate >= ? AND TransDate <= ? AND UPPER(RefNum) LIKE ? ESCAPE '\\' "
                "GROUP BY RefNum ORDER BY RefNum",
                { rangeStart(c.text("@TransDate")), rangeEnd(c.text("@TransDate")),
                    beginsWith(c.text("@Search").trimmed()) }),
                "Trans. Date");
        });

    // An invoice's issue and return lines, oldest first.
    r.add("Pharma_CashDalvoCIDetails", { { "@RefNum", QMetaType::QString, 30 } }, [](ProcCall& c) {
        return withShownDates(c.conn.query(
            "SELECT S.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Drug "
            "Name\", "
            "S.Quantity AS \"Quantity\", S.Amount AS \"Amount\", "
            "CASE WHEN S.SummaryCode = 'CC' THEN 'Returned' ELSE 'Issued' END AS \"Transaction\", "
            "S.TransDate AS \"Trans. Date\", COALESCE(P.LastName || ', ' || P.FirstName, S.UserID) AS \"Issued By\" "
            "FROM tbInvStockCard S LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
            "LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = S.UserID "
            "WHERE S.RefNum = ? AND S.IdNum = 'CASH' ORDER BY S.TransDate, S.StockCardID",
            { c.text("@RefNum").trimmed() }), "Trans. Date");
    });

    // The invoice's lines for its receipt slip; the slip reads them itself, nothing is kept.
    r.add("Pharma_CashGetSlipInfo", { { "@RefNum", QMetaType::QString, 30 }, { "@UserID", QMetaType::QString, 10 } },
        [](ProcCall& c) {
            return c.conn.query("SELECT RefNum, ItemID, Quantity, Amount FROM tbInvStockCard WHERE RefNum = ? "
                                "AND IdNum = 'CASH' ORDER BY StockCardID",
                { c.text("@RefNum").trimmed() });
        });
}

} // namespace db
