// The cash credit advises: the paid receipt and its lines as the advise window reads them, and
// the advise line it writes.
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {

void registerProcs_CreditAdvises(ProcedureRegistry& r)
{
    const ProcParam receipt { "@ORNumber", QMetaType::QString, 15 };

    // The receipt and whom it was paid by: the cashier's record joined to the assessment it paid.
    r.add("Pharma_GetProductToReplace", { receipt }, [](ProcCall& c) {
        return c.conn.query("SELECT c.RefNum AS refnum, MIN(a.Name) AS PaymentFrom FROM BILLING.tbCashCommunication c "
                            "LEFT JOIN BILLING.tbCashAssessment a ON a.RefNum = c.AssessNum "
                            "WHERE c.RefNum = ? GROUP BY c.RefNum",
            { c.text("@ORNumber").trimmed() });
    });

    // The receipt's lines of a department: paid date, receipt, item, what it sold, at what unit price, and the amount
    // still standing after what came back of the item by either road (its balance): the advises written against it
    // and the cash returns carded under its number (an advise's own card line, under its "CM" memo, is its advise's).
    r.add("Pharma_LoadORDetails", { receipt, { "@RevenueID", QMetaType::QString, 5 } }, [](ProcCall& c) {
        return c.conn.query(
            "SELECT c.TransDate AS \"TransDate\", c.RefNum AS \"Refnum\", a.ItemID AS \"Code\", "
            "TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS \"Product Description\", "
            "a.Amount / NULLIF(a.Quantity, 0) AS \"UniPrice\", a.Quantity AS \"Quantity\", "
            "a.Amount - COALESCE((SELECT SUM(v.Amount) FROM BILLING.tbCashCreditAdvise v "
            "WHERE v.ORNumber = c.RefNum AND v.ItemID = a.ItemID), 0) "
            "- COALESCE((SELECT SUM(s.Amount) FROM tbInvStockCard s WHERE s.RefNum = c.RefNum AND s.ItemID = a.ItemID "
            "AND s.IdNum = 'CASH' AND s.SummaryCode = 'CC' AND NOT " + adviseCardLine("s") + "), 0) "
            "AS \"Balance\", a.Amount AS \"Amount\" "
            "FROM BILLING.tbCashCommunication c JOIN BILLING.tbCashAssessment a ON a.RefNum = c.AssessNum "
            "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
            "WHERE c.RefNum = ? AND a.RevenueID = ? AND COALESCE(a.RecordStatus, '') = '' ORDER BY a.ItemID",
            { c.text("@ORNumber").trimmed(), c.text("@RevenueID") });
    });

    // Writes one advise line, unposted and dated now.
    r.add("spCash_SaveCMAdvise",
        { { "@RevenueID", QMetaType::QString, 5 }, { "@AdviseNo", QMetaType::QString, 15 },
            { "@ORNumber", QMetaType::QString, 15 }, { "@PayeeName", QMetaType::QString, 100 },
            { "@ItemID", QMetaType::QString, 20 }, { "@UnitPrice", QMetaType::Double, 0 },
            { "@Quantity", QMetaType::Double, 0 }, { "@Amount", QMetaType::Double, 0 },
            { "@UserID", QMetaType::QString, 10 } },
        [](ProcCall& c) {
            c.conn.execute("INSERT INTO BILLING.tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, PayeeName, ItemID, "
                           "UnitPrice, Quantity, Amount, UserID, TransDate, RecordStatus) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
                { c.arg("@RevenueID"), c.arg("@AdviseNo"), c.arg("@ORNumber"), c.arg("@PayeeName"), c.arg("@ItemID"),
                    c.number("@UnitPrice"), c.number("@Quantity"), c.number("@Amount"), c.arg("@UserID"),
                    toDbDateTime(c.conn.serverNow()) });
            return Recordset();
        });

    // The lines of one advise as its slip lists them.
    r.add("spCash_CMAdviseSlip", { { "@ORNumber", QMetaType::QString, 15 }, { "@AdviseNo", QMetaType::QString, 15 } },
        [](ProcCall& c) {
            return c.conn.query(
                "SELECT v.AdviseNo, v.ORNumber, v.PayeeName, v.ItemID, "
                "TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS Description, v.UnitPrice, "
                "v.Quantity, v.Amount, v.TransDate FROM BILLING.tbCashCreditAdvise v "
                "LEFT JOIN tbInvMaster m ON m.ItemID = v.ItemID WHERE v.ORNumber = ? AND v.AdviseNo = ? "
                "ORDER BY v.AdviseLineID",
                { c.text("@ORNumber").trimmed(), c.text("@AdviseNo").trimmed() });
        });
}

} // namespace db
