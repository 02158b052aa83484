// The cash invoices of the stock card (the lines carded under "CASH"), as the cash-invoice
// picker lists them.
#include "db/CashInvoices.h"
#include "db/Connection.h"
#include "db/DateText.h"
#include "db/LikePattern.h"
#include "db/PaidReceipts.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include <algorithm>

namespace db {

Recordset cashInvoicesBeginningWith(Connection& c, const QString& text)
{
    // Through the invoice numbers' index: the cash-sales test is kept out of the index's reach, or
    // a planner without figures reads every cash sale ever made for it. "IS TRUE", not "= TRUE":
    // the server's planner reads "= TRUE" as the test itself.
    QVariantList values{ beginsWith(text) };
    const QString range = beginsWithRange("RefNum", text, values, c.isServer());
    return c.query("SELECT RefNum AS \"C.I. #\", MIN(TransDate) AS \"Trans. Date\" FROM tbInvStockCard "
                   "WHERE (IdNum = 'CASH') IS TRUE AND SummaryCode = 'CS' AND UPPER(RefNum) LIKE ? ESCAPE '\\'" + range +
                       " GROUP BY RefNum ORDER BY MIN(TransDate) DESC",
        values);
}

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

    // An invoice's issue and return lines, oldest first. A paid receipt's items also come back on
    // credit advises: each advise line is listed as returned, and the card line an advise writes
    // under its "CM" memo is that same return, so it is not listed again. A paid receipt's issue
    // lines show what the buyer paid for them, not the price they were carded at.
    r.add("Pharma_CashDalvoCIDetails", { { "@RefNum", QMetaType::QString, 30 } }, [](ProcCall& c) {
        const QString invoice = c.text("@RefNum").trimmed();
        Recordset rs = c.conn.query(
            "SELECT X.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Drug "
            "Name\", "
            "X.Quantity AS \"Quantity\", X.Amount AS \"Amount\", X.Kind AS \"Transaction\", "
            "X.TransDate AS \"Trans. Date\", COALESCE(P.LastName || ', ' || P.FirstName, X.UserID) AS \"Issued By\" "
            "FROM (SELECT S.ItemID, S.Quantity, S.Amount, "
            "CASE WHEN S.SummaryCode = 'CC' THEN 'Returned' ELSE 'Issued' END AS Kind, S.TransDate, S.UserID, "
            "0 AS Road, S.StockCardID AS Seq FROM tbInvStockCard S WHERE S.RefNum = ? AND S.IdNum = 'CASH' "
            "AND NOT " + adviseCardLine("S") + " "
            "UNION ALL SELECT V.ItemID, V.Quantity, V.Amount, 'Returned', V.TransDate, V.UserID, 1, V.AdviseLineID "
            "FROM BILLING.tbCashCreditAdvise V WHERE V.ORNumber = ?) X "
            "LEFT JOIN tbInvMaster M ON M.ItemID = X.ItemID "
            "LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = X.UserID "
            "ORDER BY X.TransDate, X.Road, X.Seq",
            { invoice, invoice });
        // Each paid line of an item was issued as one card line of its quantity.
        const Recordset paid = paidReceiptLines(c.conn, invoice, QStringLiteral("CS"));
        QHash<QString, QList<std::pair<double, double>>> paidOf; // per item: quantity, paid
        for (int i = 0; i < paid.recordCount(); ++i)
            paidOf[paid.at(i, "ItemID").toString().trimmed().toUpper()].append(
                { paid.at(i, "Quantity").toDouble(), paid.at(i, "Paid").toDouble() });
        for (int i = 0; i < rs.recordCount(); ++i) {
            rs.setPosition(i);
            QList<std::pair<double, double>>& lines = paidOf[rs.text("Code").trimmed().toUpper()];
            if (rs.text("Transaction") != "Issued" || lines.isEmpty())
                continue;
            auto line = std::find_if(lines.begin(), lines.end(),
                [&](const auto& l) { return l.first == rs.number("Quantity"); });
            if (line == lines.end())
                line = lines.begin();
            rs.setValue("Amount", line->second);
            lines.erase(line);
        }
        return withShownDates(rs, "Trans. Date");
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
