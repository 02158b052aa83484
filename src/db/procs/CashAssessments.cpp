// Procedures of the cash assessments: writing an assessment line, the mark-up group of an
// item, the discount list of one client, the paid lines of a receipt, the receipt slip's rows
// and the cash desk's income.
#include "db/Procedures.h"
#include "db/DateText.h"
#include "db/PaidReceipts.h"
#include "db/ServerFunctions.h"
#include <algorithm>

namespace db {
namespace {

// The assessment lines with their item, their receipt (when paid) and their state, each at what
// its slip asked of the buyer: the line's net, after the discount and the VAT exemption the
// assessment took off (a line kept before its net was kept, at its amount, as its reprint).
const QString kAssessmentLines =
    "SELECT a.RefNum, a.Name, a.ItemID, " + cashLineItem() + " AS ItemName, "
    "COALESCE(a.LineNum, 0) AS LineNum, COALESCE(a.Quantity, 0) AS Quantity, COALESCE(a.NetAmount, a.Amount, 0) AS Amount, "
    "COALESCE(a.Discount, 0) AS Discount, "
    "a.TransDate, SUBSTR(a.TransDate, 1, 10) AS TransDay, a.Shift, a.UserID, a.RevenueID, a.remarks AS Remarks, "
    "a.RevokedBy, a.DateRevoked, k.RefNum AS ORNumber, k.TransDate AS PaidDate, SUBSTR(k.TransDate, 1, 10) AS PaidDay, "
    "CASE WHEN a.RecordStatus = 'R' THEN 'Revoked' WHEN k.RefNum IS NULL THEN 'Unpaid' "
    "     WHEN k.RecordStatus = 'Y' THEN 'Released' ELSE 'Paid' END AS Status "
    "FROM BILLING.tbCashAssessment a "
    "LEFT JOIN BILLING.tbCashCommunication k ON k.AssessNum = a.RefNum "
    "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID LEFT JOIN tbDalvoOxygenItem ox ON ox.Code = a.ItemID ";

// Those lines' fields, named rather than x.*: a statement naming them is prepared once and kept.
const QString kAssessmentLineFields =
    "x.RefNum, x.Name, x.ItemID, x.ItemName, x.LineNum, x.Quantity, x.Amount, x.Discount, x.TransDate, x.TransDay, "
    "x.Shift, x.UserID, x.RevenueID, x.Remarks, x.RevokedBy, x.DateRevoked, x.ORNumber, x.PaidDate, x.PaidDay, x.Status";

// The cash desk's income: the paid lines of the receipts paid between two dates (of one shift,
// 0: every shift), each at what the buyer paid for it. Gross is the line's stored amount.
Recordset incomeLines(Connection& c, const QString& from, const QString& to, int shift = 0)
{
    const auto [receipts, values] = receiptsPaidBetween(from, to, shift);
    return paidLinesAs(c,
                       "k.RefNum AS ORNumber, k.TransDate AS PaidDate, SUBSTR(k.TransDate, 1, 10) AS PaidDay, "
                       "k.AssessNum AS RefNum, a.Name, a.ItemID, " +
                           cashLineItem() + " AS ItemName, a.Quantity, a.Shift, "
                       "COALESCE(a.Amount, 0) AS Gross",
                       0, receipts, values, QStringLiteral("Amount"),
                       [](Recordset& rs, int row) { rs.set(row, 7, rs.at(row, 7).toDouble()); });
}

// The same, one row per receipt: its number, day paid, buyer, assessment, lines, gross and
// what was collected, by day and number. Read line by line as the rows come, none kept: a
// receipt's figures add up its lines' in their order, the gross kept to the centavo at each
// line, what was collected being its lines' paid total (each line's share of the rounding).
Recordset receiptsBetween(Connection& c, const QString& from, const QString& to)
{
    const auto [receipts, values] = receiptsPaidBetween(from, to);
    Recordset rs({"ORNumber", "PaidDay", "Name", "RefNum", "Items", "Gross", "Amount"});
    QVariant receipt;
    double gross = 0, net = 0;
    int items = 0;
    const auto close = [&] {
        if (rs.isEmpty())
            return;
        const int row = rs.recordCount() - 1;
        rs.set(row, 4, items);
        rs.set(row, 5, gross);
        rs.set(row, 6, toCentavo(net));
    };
    c.forEachRow("SELECT k.RefNum, SUBSTR(k.TransDate, 1, 10) AS PaidDay, a.Name, k.AssessNum, COALESCE(a.Amount, 0), " +
                     kPaidLineNet + " FROM BILLING.tbCashCommunication k "
                     "JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
                     "WHERE COALESCE(a.RecordStatus, '') = '' AND " + receipts + " "
                     "ORDER BY SUBSTR(k.TransDate, 1, 10), k.RefNum, k.TransDate, a.ItemID, COALESCE(a.LineNum, 0)",
                 values, [&](const QVector<QVariant>& line) {
                     if (rs.isEmpty() || line.at(0) != receipt) {
                         close();
                         receipt = line.at(0);
                         rs.addRow({receipt.toString(), line.at(1).toString(), line.at(2), line.at(3), 0, 0.0, 0.0});
                         gross = net = 0;
                         items = 0;
                     }
                     ++items;
                     gross = toCentavo(gross + line.at(4).toDouble());
                     net += std::max(0.0, line.at(5).toDouble());
                 });
    close();
    rs.squeeze();
    return rs;
}

const ProcParam kStart{"@STARTDATE", QMetaType::QString, 30};
const ProcParam kEnd{"@ENDDATE", QMetaType::QString, 30};

} // namespace

void registerProcs_CashAssessments(ProcedureRegistry& r)
{
    // The cash income between two dates: every paid line, receipt by receipt, at what was paid.
    r.add("sp_Dalvo_RptCashIncome", {kStart, kEnd}, [](ProcCall& c) {
        return incomeLines(c.conn, c.text("@STARTDATE"), c.text("@ENDDATE"));
    });
    // The same, one row per receipt.
    r.add("sp_Dalvo_RptCashIncomeSummary", {kStart, kEnd}, [](ProcCall& c) {
        return receiptsBetween(c.conn, c.text("@STARTDATE"), c.text("@ENDDATE"));
    });
    // The monthly cash income: one row per receipt between two dates.
    r.add("sp_Dalvo_RptCashIncomeRange", {{"@STRSTARTDATE", QMetaType::QString, 30}, {"@STRENDDATE", QMetaType::QString, 30}},
          [](ProcCall& c) { return receiptsBetween(c.conn, c.text("@STRSTARTDATE"), c.text("@STRENDDATE")); });
    // The cash income of one day and shift (0: every shift), line by line.
    r.add("sp_Dalvo_RptCashIncomeShift", {{"@STRREPORTDATE", QMetaType::QString, 30}, {"@INTSHIFT", QMetaType::Int, 0}},
          [](ProcCall& c) {
              const QString day = c.text("@STRREPORTDATE");
              return incomeLines(c.conn, day, day, c.arg("@INTSHIFT").toInt());
          });
    // Assessments made between two dates with their state, for one revenue (blank: all), line by
    // line as assessed: a paid line at what the buyer paid for it, named so in AmountIs, an
    // unpaid or revoked one at what its slip asked of the buyer.
    r.add("sp_Dalvo_RptAssessmentsByStatus", {kStart, kEnd, {"@REVENUEID", QMetaType::QString, 5}}, [](ProcCall& c) {
        const QString from = c.text("@STARTDATE");
        const QString to = c.text("@ENDDATE");
        QString where = "WHERE a.TransDate BETWEEN ? AND ? ";
        QVariantList values{rangeStart(from), rangeEnd(to)};
        if (!c.text("@REVENUEID").trimmed().isEmpty()) {
            where += "AND a.RevenueID = ? ";
            values << c.text("@REVENUEID").trimmed();
        }
        Recordset lines = c.conn.query("SELECT " + kAssessmentLineFields + ", NULL AS AmountIs FROM (" + kAssessmentLines +
                                           where + ") x ORDER BY Status, TransDate, RefNum, LineNum, ItemID",
                                       values);
        return showingWhatWasPaidBetween(c.conn, std::move(lines), "RefNum", from, to);
    });
    // Assessments revoked between two dates, for one revenue (blank: all).
    r.add("sp_Dalvo_RptRevokedAssessments", {{"@REVENUEID", QMetaType::QString, 5}, kStart, kEnd}, [](ProcCall& c) {
        QString where = "WHERE a.RecordStatus = 'R' AND COALESCE(a.DateRevoked, a.TransDate) BETWEEN ? AND ? ";
        QVariantList values{rangeStart(c.text("@STARTDATE")), rangeEnd(c.text("@ENDDATE"))};
        if (!c.text("@REVENUEID").trimmed().isEmpty()) {
            where += "AND a.RevenueID = ? ";
            values << c.text("@REVENUEID").trimmed();
        }
        return c.conn.query("SELECT " + kAssessmentLineFields + " FROM (" + kAssessmentLines + where +
                                ") x ORDER BY DateRevoked, RefNum",
                            values);
    });

    // Writes one line of a cash assessment, dated now and pending (no record status) until the
    // cashier collects it. The first fifteen parameters come first, for callers that pass
    // them by position.
    r.add("Pharma_GlobalAssess",
          {{"@REFNUM", QMetaType::QString, 20},
           {"@NAME", QMetaType::QString, 100},
           {"@ITEMID", QMetaType::QString, 20},
           {"@REVENUEID", QMetaType::QString, 5},
           {"@QUANTITY", QMetaType::Double, 0},
           {"@AMOUNT", QMetaType::Double, 0},
           {"@DEPARTMENTID", QMetaType::QString, 5},
           {"@USERID", QMetaType::QString, 10},
           {"@IDNUM", QMetaType::QString, 15},
           {"@HOSPNUM", QMetaType::QString, 15},
           {"@DOCTORID", QMetaType::QString, 10},
           {"@UNITPRICE", QMetaType::Double, 0},
           {"@DISCOUNT", QMetaType::Double, 0},
           {"@DISCOUNTTYPE", QMetaType::QString, 10},
           {"@DISCOUNTNAME", QMetaType::QString, 100},
           {"@CHECKERID", QMetaType::QString, 10},
           {"@SCNUMBER", QMetaType::QString, 30},
           {"@CARDNUM", QMetaType::QString, 30},
           {"@SHIFT", QMetaType::QString, 2},
           {"@CARDTYPEID", QMetaType::QString, 10},
           {"@CARDDISCOUNT", QMetaType::Double, 0},
           {"@CASHPRICE", QMetaType::Double, 0},
           {"@MDRP", QMetaType::Double, 0},
           {"@KORVATA", QMetaType::Bool, 0},
           {"@GSISNUMBER", QMetaType::QString, 30},
           {"@LOCATIONID", QMetaType::QString, 10},
           {"@DISCOUNTRATE", QMetaType::Int, 0}},
          [](ProcCall& c) {
              const QVariant korvata = c.arg("@KORVATA");
              c.conn.execute(
                  "INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, DepartmentID, "
                  "UserID, IdNum, HospNum, DoctorID, UnitPrice, Discount, DiscountType, DiscountName, CheckerID, SCNumber, "
                  "CardNum, Shift, CardTypeID, CardDiscount, CashPrice, MDRP, Korvata, GSISNumber, LocationID, "
                  "DiscountRate, TransDate, LineNum) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "(SELECT COALESCE(MAX(LineNum), 0) + 1 FROM BILLING.tbCashAssessment WHERE RefNum = ?))",
                  {c.arg("@REFNUM"), c.arg("@NAME"), c.arg("@ITEMID"), c.arg("@REVENUEID"), c.arg("@QUANTITY"),
                   c.arg("@AMOUNT"), c.arg("@DEPARTMENTID"), c.arg("@USERID"), c.arg("@IDNUM"), c.arg("@HOSPNUM"),
                   c.arg("@DOCTORID"), c.arg("@UNITPRICE"), c.arg("@DISCOUNT"), c.arg("@DISCOUNTTYPE"),
                   c.arg("@DISCOUNTNAME"), c.arg("@CHECKERID"), c.arg("@SCNUMBER"), c.arg("@CARDNUM"), c.arg("@SHIFT"),
                   c.arg("@CARDTYPEID"), c.arg("@CARDDISCOUNT"), c.arg("@CASHPRICE"), c.arg("@MDRP"),
                   korvata.isNull() ? QVariant() : QVariant(korvata.toBool() ? 1 : 0), c.arg("@GSISNUMBER"),
                   c.arg("@LOCATIONID"),
                   c.arg("@DISCOUNTRATE").isNull() ? QVariant() : QVariant(c.arg("@DISCOUNTRATE").toString()),
                   toDbDateTime(c.conn.serverNow()), c.arg("@REFNUM")});
              return Recordset();
          });

    // The rates of the item's mark-up group; no row when the item is in none.
    r.add("Pharma_GetMarkUp", {{"@ItemID", QMetaType::QString, 20}}, [](ProcCall& c) {
        return c.conn.query("SELECT COALESCE(CASH, 0) AS CASH, COALESCE(Employee, 0) AS Employee, "
                            "COALESCE(SeniorCitizenIn, 0) AS SeniorCitizenIn, COALESCE(SeniorCitizenOut, 0) AS "
                            "SeniorCitizenOut, COALESCE(VAT, 0) AS VAT FROM tbInvMarkUpGroup WHERE ItemID = ?",
                            {c.text("@ItemID")});
    });

    // The cash discounts of the desk's own list, as "code-name" entries in name order.
    r.add("Pharma_LoadDiscount", {}, [](ProcCall& c) {
        return c.conn.query("SELECT RevenueID || '-' || ItemName AS Revenue FROM Build_File.tbCoRevenueCode "
                            "WHERE LGRP = 'D' AND PHActive = 'Y' ORDER BY ItemName");
    });

    // The paid lines of one official receipt: the lines of the assessment it paid, revoked
    // lines left out, item by item in the order they were assessed, each with what the buyer
    // paid for it as Amount, its revenue and what it sold.
    r.add("Pharma_LoadPaidAssessmentItems", {{"@ORNumber", QMetaType::QString, 20}}, [](ProcCall& c) {
        const Recordset paid = paidReceiptLines(c.conn, c.text("@ORNumber"));
        QVector<QVector<QVariant>> rows;
        rows.reserve(paid.recordCount());
        for (int i = 0; i < paid.recordCount(); ++i)
            rows.append({paid.at(i, "ItemID"), paid.at(i, "Quantity"), paid.at(i, "Paid"), paid.at(i, "RevenueID"),
                         paid.at(i, "Description")});
        return Recordset({"ItemID", "Quantity", "Amount", "RevenueID", "Description"}, rows);
    });

    // The lines of one assessment slip, in the order the save wrote them.
    r.add("Pharma_AssessSlipPrint", {{"@REFNUM", QMetaType::QString, 20}}, [](ProcCall& c) {
        return c.conn.query("SELECT RefNum, ItemID, Description, Quantity, OrigUnitPrice, Discount, VATAmount, "
                            "TaxableAmount, Amount, NetAmount FROM tbPharmaChargePrint "
                            "WHERE RefNum = ? AND IDNum = 'CASH' ORDER BY PrintID",
                            {c.text("@REFNUM")});
    });

    // Erases the official-receipt slip rows one workstation wrote.
    r.add("Pharma_DeleteDalvoCashPrint", {{"@strUserID", QMetaType::QString, 10}}, [](ProcCall& c) {
        c.conn.execute("DELETE FROM tbPharmaCashPrint WHERE UserID = ?", {c.text("@strUserID")});
        return Recordset();
    });

    // The lines of the receipt slip one workstation wrote, in the order they were written.
    r.add("Pharma_CashPrintLines", {{"@STRUSERID", QMetaType::QString, 10}}, [](ProcCall& c) {
        return c.conn.query("SELECT RefNum, ItemID, Description, Quantity, Amount FROM tbPharmaCashPrint "
                            "WHERE UserID = ? ORDER BY PrintID",
                            {c.text("@STRUSERID")});
    });
}

} // namespace db
