// The cash credit advises: the paid receipt and its lines as the advise window reads them, and
// the advise line it writes.
#include "db/PaidReceipts.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include <algorithm>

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

    // The receipt's lines of a department: paid date, receipt, item, what it sold, at what unit price the buyer paid
    // for it, what is still standing of the line (its balance) and what was paid for it. What came back of an item by
    // either road is taken off its lines once in all, line by line, and leaves none below zero.
    r.add("Pharma_LoadORDetails", { receipt, { "@RevenueID", QMetaType::QString, 5 } }, [](ProcCall& c) {
        const QString number = c.text("@ORNumber").trimmed();
        const Recordset lines = paidReceiptLines(c.conn, number, c.text("@RevenueID"));
        QHash<QString, double> back; // per item, what of its returns is still to be taken off its lines
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < lines.recordCount(); ++i) {
            const QString item = lines.at(i, "ItemID").toString();
            const QString key = item.trimmed().toUpper();
            if (!back.contains(key))
                back.insert(key, itemReturned(c.conn, number, item).amount);
            const double paid = lines.at(i, "Paid").toDouble();
            const double quantity = lines.at(i, "Quantity").toDouble();
            const double off = std::clamp(back.value(key), 0.0, paid);
            back[key] -= off;
            rows.append({ lines.at(i, "TransDate"), lines.at(i, "RefNum"), item, lines.at(i, "Description"),
                quantity > 0 ? QVariant(paidUnitPrice(paid, quantity)) : QVariant(), lines.at(i, "Quantity"),
                toCentavo(paid - off), paid });
        }
        return Recordset(
            { "TransDate", "Refnum", "Code", "Product Description", "UniPrice", "Quantity", "Balance", "Amount" }, rows);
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
