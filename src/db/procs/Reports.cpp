// Data sources of the numbered reports and the billing document search of the verification.
// Dates come as the report dialogs hand them over (texts such as "12/13/2026" or
// "12/13/2026 23:59:59.99"): a plain date stands for its whole day.
#include "db/DateText.h"
#include "db/PaidReceipts.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "db/SlipCharges.h"

namespace db {
namespace {

// The stock card's issue and return lines with their item, patient and the patient's class
// (an admission, an out-patient visit or a cash sale), each at `amount`. Returns count against
// the income: their quantity and amount come negative.
QString stockLines(const QString& amount)
{
    return "SELECT s.TransDate, SUBSTR(s.TransDate, 1, 10) AS TransDay, s.RefNum, "
           "COALESCE(s.CreditMemoNum, s.RefNum) AS DocumentNum, s.SummaryCode, "
           "CASE WHEN s.SummaryCode = 'CC' THEN 'Return' ELSE 'Issue' END AS Entry, "
           "s.ItemID, COALESCE(i.ItemName, i.ItemDesc, s.ItemID) AS ItemName, COALESCE(i.ItemDesc, '') AS Description, "
           "COALESCE(u.UnitOfMeasure, '') AS Unit, s.IdNum, "
           "CASE WHEN s.IdNum = 'CASH' THEN COALESCE(s.CashName, 'CASH') "
           "     ELSE COALESCE(m.LastName || ', ' || m.FirstName || COALESCE(' ' || m.MiddleName, ''), s.IdNum) END AS PatientName, "
           "CASE WHEN s.IdNum = 'CASH' THEN 'Cash' WHEN p.IDNum IS NOT NULL THEN 'In-Patient' "
           "     WHEN o.IDNum IS NOT NULL THEN 'Out-Patient' ELSE 'Others' END AS PatientClass, "
           "CASE WHEN s.SummaryCode = 'CC' THEN -COALESCE(s.Quantity, 0) ELSE COALESCE(s.Quantity, 0) END AS Quantity, " +
           amount + " AS Amount, "
           "s.LocationID, COALESCE(l.Location, s.LocationID) AS LocationName, COALESCE(s.Shift, 0) AS Shift, s.UserID "
           "FROM tbInvStockCard s "
           "LEFT JOIN tbInvMaster i ON i.ItemID = s.ItemID "
           "LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = i.UnitOfMeasureID "
           "LEFT JOIN tbInvLocation l ON l.LocationID = s.LocationID "
           "LEFT JOIN PATIENT_DATA.tbPatient p ON p.IDNum = s.IdNum "
           "LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.IDNum = s.IdNum "
           "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = COALESCE(p.HospNum, o.HospNum) "
           "WHERE s.SummaryCode IN ('CS', 'CC') ";
}

// A line as carded: the stock card keeps an employee's slip undiscounted.
const QString kCardedAmount = "CASE WHEN s.SummaryCode = 'CC' THEN -COALESCE(s.Amount, 0) ELSE COALESCE(s.Amount, 0) END";
const QString kStockLines = stockLines(kCardedAmount);

// A line at what its buyer or patient owes for it: an issue at what was charged for it (an
// employee's less its share of the slip's discount), a return at what it credited.
const QString kOwedAmount = "CASE WHEN s.SummaryCode = 'CC' THEN -COALESCE(s.Amount, 0) ELSE " + chargedAmount() + " END";
const QString kOwedLines = stockLines(kOwedAmount);

// Lines of the stock card between two moments, narrowed by patient class and location when
// those are given (blank: all).
class LineQuery {
public:
    LineQuery(const QString& from, const QString& to)
    {
        m_where = "AND s.TransDate BETWEEN ? AND ? ";
        m_values << rangeStart(from) << rangeEnd(to);
    }
    LineQuery& onlyIf(const QString& condition, const QString& value)
    {
        if (!value.trimmed().isEmpty()) {
            m_where += "AND " + condition + " ";
            m_values << value.trimmed();
        }
        return *this;
    }
    Recordset run(Connection& c, const QString& select, const QString& tail) const
    {
        fillMissingCharges(c, "s.TransDate BETWEEN ? AND ?", m_values.mid(0, 2));
        return c.query(select.arg(kOwedLines + m_where) + tail, m_values);
    }

private:
    QString m_where;
    QVariantList m_values;
};

// The class test of a line, as the PatientClass column words it.
const QString kClassIs =
    "(CASE WHEN s.IdNum = 'CASH' THEN 'Cash' WHEN p.IDNum IS NOT NULL THEN 'In-Patient' "
    "WHEN o.IDNum IS NOT NULL THEN 'Out-Patient' ELSE 'Others' END) = ?";

const QString kAll = QStringLiteral("SELECT * FROM (%1) x ");

// Slip numbers in the order a clerk counts them (2 before 108), not as texts (108 before 2):
// the shorter number first, leading zeros aside.
const QString kSlipOrder = QStringLiteral("LENGTH(LTRIM(RefNum, '0')), LTRIM(RefNum, '0'), RefNum");

// An admission with its patient, room, doctor and company.
const QString kAdmissions =
    "SELECT p.IDNum, p.HospNum, COALESCE(m.LastName || ', ' || m.FirstName || COALESCE(' ' || m.MiddleName, ''), p.HospNum) "
    "AS PatientName, m.Sex, p.RoomID, p.AdmDate, SUBSTR(p.AdmDate, 1, 10) AS AdmDay, p.DcrDate, p.DoctorID, "
    "p.AccountNum, COALESCE(c.Company, p.AccountNum) AS Company "
    "FROM PATIENT_DATA.tbPatient p "
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
    "LEFT JOIN Build_File.tbCoCompany c ON c.AccountNum = p.AccountNum ";

const ProcParam kStart{"@STARTDATE", QMetaType::QString, 30};
const ProcParam kEnd{"@ENDDATE", QMetaType::QString, 30};
const ProcParam kLocation{"@LOCATIONID", QMetaType::QString, 10};
const ProcParam kClass{"@PATIENTCLASS", QMetaType::QString, 20};

// The patient id a posted-list report names, whichever of its two names the report uses.
QString patientOf(const ProcCall& c)
{
    const QString id = c.text("@STRIDNUM").trimmed();
    return id.isEmpty() ? c.text("@IDNUM").trimmed() : id;
}

} // namespace

void registerProcs_Reports(ProcedureRegistry& r)
{
    // One day's issues less returns, line by line, of one patient class (blank: all) at one
    // location (blank: all). ClassesShown names what the report holds: the class asked for, or
    // every class.
    r.add("sp_Dalvo_RptIncome", {{"@STRTRANSDATE", QMetaType::QString, 30}, kLocation, kClass}, [](ProcCall& c) {
        const QString day = c.text("@STRTRANSDATE");
        const bool oneClass = !c.text("@PATIENTCLASS").trimmed().isEmpty();
        return LineQuery(day, day)
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .onlyIf(kClassIs, c.text("@PATIENTCLASS"))
            .run(c.conn,
                 oneClass ? QStringLiteral("SELECT x.*, x.PatientClass AS ClassesShown FROM (%1) x ")
                          : QStringLiteral("SELECT x.*, 'All patient classes' AS ClassesShown FROM (%1) x "),
                 "ORDER BY PatientClass, " + kSlipOrder + ", TransDate, ItemName");
    });

    // Issues less returns between two dates, line by line, of one patient class (blank: all)
    // at one location (blank: all).
    r.add("sp_Dalvo_RptIncomeRange", {kStart, kEnd, kLocation, kClass}, [](ProcCall& c) {
        return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .onlyIf(kClassIs, c.text("@PATIENTCLASS"))
            .run(c.conn, kAll, "ORDER BY TransDay, " + kSlipOrder + ", TransDate, ItemName");
    });

    // Per day between two dates: the slips, the charges, the returns and the net income of one
    // patient class (blank: all) at one location (blank: all).
    r.add("sp_Dalvo_RptIncomeSummary", {kStart, kEnd, kLocation, kClass}, [](ProcCall& c) {
        return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .onlyIf(kClassIs, c.text("@PATIENTCLASS"))
            .run(c.conn,
                 "SELECT TransDay, COUNT(DISTINCT RefNum) AS Slips, COUNT(DISTINCT IdNum) AS Patients, "
                 "SUM(CASE WHEN Amount > 0 THEN Amount ELSE 0 END) AS Charges, "
                 "-SUM(CASE WHEN Amount < 0 THEN Amount ELSE 0 END) AS Returns, SUM(Amount) AS NetAmount FROM (%1) x ",
                 "GROUP BY TransDay ORDER BY TransDay");
    });

    // Per location and item between two dates: the quantities issued and returned, the net
    // quantity and the net amount.
    r.add("sp_Dalvo_RptIssuance", {kStart, kEnd, kLocation}, [](ProcCall& c) {
        return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .run(c.conn,
                 "SELECT LocationName, ItemID, ItemName, Description, Unit, "
                 "SUM(CASE WHEN Quantity > 0 THEN Quantity ELSE 0 END) AS Issued, "
                 "-SUM(CASE WHEN Quantity < 0 THEN Quantity ELSE 0 END) AS Returned, "
                 "SUM(Quantity) AS NetQuantity, SUM(Amount) AS NetAmount FROM (%1) x ",
                 "GROUP BY LocationName, ItemID, ItemName, Description, Unit ORDER BY LocationName, ItemName, Description");
    });

    // Per day and shift between two dates: the slips, the patients, the lines and the net amount.
    r.add("sp_Dalvo_RptDailyOutput", {kStart, kEnd, kLocation}, [](ProcCall& c) {
        return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .run(c.conn,
                 "SELECT TransDay, Shift, COUNT(DISTINCT RefNum) AS Slips, COUNT(DISTINCT IdNum) AS Patients, "
                 "COUNT(*) AS Lines, SUM(Amount) AS NetAmount FROM (%1) x ",
                 "GROUP BY TransDay, Shift ORDER BY TransDay, Shift");
    });

    // Per patient class and item between two dates: the quantity and amount returned at one
    // location (blank: all).
    r.add("sp_Dalvo_RptReturnedItems", {kStart, kEnd, kLocation}, [](ProcCall& c) {
        return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
            .onlyIf("s.LocationID = ?", c.text("@LOCATIONID"))
            .onlyIf("s.SummaryCode = ?", "CC")
            .run(c.conn,
                 "SELECT PatientClass, ItemID, ItemName, Description, Unit, COUNT(DISTINCT DocumentNum) AS Memos, "
                 "-SUM(Quantity) AS Returned, -SUM(Amount) AS ReturnedAmount, MIN(LocationName) AS LocationName FROM (%1) x ",
                 "GROUP BY PatientClass, ItemID, ItemName, Description, Unit ORDER BY PatientClass, ItemName, Description");
    });

    // The lines of one item (blank: every item) between two dates, issues and returns or only
    // those of one summary code (@REVENUEID 'CS' or 'CC'), with the patient and document of each.
    r.add("sp_Dalvo_RptItemLines", {{"@ITEMID", QMetaType::QString, 20}, kStart, kEnd, {"@REVENUEID", QMetaType::QString, 2}},
          [](ProcCall& c) {
              return LineQuery(c.text("@STARTDATE"), c.text("@ENDDATE"))
                  .onlyIf("s.ItemID = ?", c.text("@ITEMID"))
                  .onlyIf("s.SummaryCode = ?", c.text("@REVENUEID"))
                  .run(c.conn, kAll, "ORDER BY PatientClass, TransDate, DocumentNum");
          });

    // Every issue and return line posted to one patient (admission or visit), slip by slip.
    r.add("sp_Dalvo_RptPostedByPatient", {{"@STRIDNUM", QMetaType::QString, 10}, {"@IDNUM", QMetaType::QString, 10}},
          [](ProcCall& c) {
              fillMissingCharges(c.conn, "s.IdNum = ?", {patientOf(c)});
              return c.conn.query(kAll.arg(kOwedLines + "AND s.IdNum = ? ") + "ORDER BY TransDate, RefNum, ItemName",
                                  {patientOf(c)});
          });

    // The patient a posted-list report is about: admission or visit, hospital number, name,
    // room and date of admission or visit.
    r.add("sp_Dalvo_RptPatientHeader", {{"@STRIDNUM", QMetaType::QString, 10}, {"@IDNUM", QMetaType::QString, 10}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT v.IDNum, v.HospNum, v.Kind, v.RoomID, v.AdmDate, "
                  "COALESCE(m.LastName || ', ' || m.FirstName || COALESCE(' ' || m.MiddleName, ''), '') AS PatientName "
                  "FROM (SELECT IDNum, HospNum, 'In-Patient' AS Kind, RoomID, AdmDate FROM PATIENT_DATA.tbPatient "
                  "      UNION ALL SELECT IDNum, HospNum, 'Out-Patient', '', AdmDate FROM PATIENT_DATA.tbOutPatient) v "
                  "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = v.HospNum WHERE v.IDNum = ?",
                  {patientOf(c)});
          });

    // Admissions with their patients: those admitted between two dates, or without dates every
    // patient not yet discharged.
    r.add("sp_Dalvo_RptAdmissionList", {kStart, kEnd}, [](ProcCall& c) {
        const QString order = "ORDER BY p.AdmDate, PatientName";
        if (c.text("@STARTDATE").trimmed().isEmpty() && c.text("@ENDDATE").trimmed().isEmpty())
            return c.conn.query(kAdmissions + "WHERE p.DcrDate IS NULL OR p.DcrDate = '' " + order);
        return c.conn.query(kAdmissions + "WHERE p.AdmDate BETWEEN ? AND ? " + order,
                            {rangeStart(c.text("@STARTDATE")), rangeEnd(c.text("@ENDDATE"))});
    });

    // Admissions discharged on one day.
    r.add("sp_Dalvo_RptDischarges", {{"@STRDCRDATE", QMetaType::QString, 30}}, [](ProcCall& c) {
        const QString day = c.text("@STRDCRDATE");
        return c.conn.query(kAdmissions + "WHERE p.DcrDate BETWEEN ? AND ? ORDER BY p.DcrDate, PatientName",
                            {rangeStart(day), rangeEnd(day)});
    });

    // Items of one location whose stock on hand has fallen to their minimum level or below,
    // with the quantity that brings each back to its maximum.
    r.add("sp_Dalvo_RptCriticalStocks", {kLocation}, [](ProcCall& c) {
        return c.conn.query(
            "SELECT d.ItemID, COALESCE(i.ItemName, d.ItemID) AS ItemName, COALESCE(i.ItemDesc, '') AS Description, "
            "COALESCE(u.UnitOfMeasure, '') AS Unit, COALESCE(d.OnHand, 0) AS OnHand, COALESCE(d.MinStockLevel, 0) AS MinStockLevel, "
            "COALESCE(d.MaxStockLevel, 0) AS MaxStockLevel, "
            "CASE WHEN COALESCE(d.MaxStockLevel, 0) > COALESCE(d.OnHand, 0) THEN COALESCE(d.MaxStockLevel, 0) - COALESCE(d.OnHand, 0) "
            "ELSE 0 END AS ToOrder, COALESCE(l.Location, d.LocationID) AS LocationName "
            "FROM tbInvent d LEFT JOIN tbInvMaster i ON i.ItemID = d.ItemID "
            "LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = i.UnitOfMeasureID "
            "LEFT JOIN tbInvLocation l ON l.LocationID = d.LocationID "
            "WHERE d.LocationID = ? AND COALESCE(d.ItemStatus, 0) = 0 AND COALESCE(d.OnHand, 0) <= COALESCE(d.MinStockLevel, 0) "
            "ORDER BY ItemName, Description",
            {c.text("@LOCATIONID")});
    });

    // Items of one location that have expired or expire within @ALERT months of today, with
    // their stock on hand.
    r.add("sp_Dalvo_RptExpiringStocks", {kLocation, {"@ALERT", QMetaType::Int, 0}}, [](ProcCall& c) {
        const QDate today = fromDbDateTime(c.conn.scalar("SELECT GETDATE()")).date();
        const int months = c.arg("@ALERT").isNull() ? 2 : c.arg("@ALERT").toInt();
        return c.conn.query(
            "SELECT CASE WHEN d.ExpiryDate < ? THEN 'Expired' ELSE 'Expiring' END AS Status, d.ItemID, "
            "COALESCE(i.ItemName, d.ItemID) AS ItemName, COALESCE(i.ItemDesc, '') AS Description, "
            "COALESCE(u.UnitOfMeasure, '') AS Unit, d.ExpiryDate, COALESCE(d.OnHand, 0) AS OnHand, "
            "COALESCE(l.Location, d.LocationID) AS LocationName "
            "FROM tbInvent d LEFT JOIN tbInvMaster i ON i.ItemID = d.ItemID "
            "LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = i.UnitOfMeasureID "
            "LEFT JOIN tbInvLocation l ON l.LocationID = d.LocationID "
            "WHERE d.LocationID = ? AND COALESCE(d.ItemStatus, 0) = 0 AND d.ExpiryDate IS NOT NULL AND d.ExpiryDate <> '' "
            "AND d.ExpiryDate <= ? ORDER BY d.ExpiryDate, ItemName",
            {toDbDate(today), c.text("@LOCATIONID"), toDbDate(today.addMonths(months))});
    });

    // The billing documents that carry a reference number: charge slips and memos on the stock
    // card, billing ledger entries and cash assessments.
    r.add("sp_Vesk_SearchRefNum", {{"@RefNum", QMetaType::QString, 10}}, [](ProcCall& c) {
        const QString ref = c.text("@RefNum").trimmed();
        return c.conn.query("SELECT 'Stock Card' AS Source, RefNum FROM tbInvStockCard WHERE RefNum = ? OR CreditMemoNum = ? "
                            "UNION SELECT 'Billing', RefNum FROM BILLING.tbBillingLedger WHERE RefNum = ? "
                            "UNION SELECT 'Cash Assessment', RefNum FROM BILLING.tbCashAssessment WHERE RefNum = ?",
                            {ref, ref, ref, ref});
    });

    // Every document that carries a reference number, line by line: the stock card's slips and
    // memos (a memo or adjustment slip also where its lines came back from or corrected the slip
    // numbered so), the lines of a cash assessment (each at what its slip asked of the buyer; a
    // paid one's at what the buyer paid for each, its Entry "Paid" and AmountIs naming the
    // figure), and the billing ledger's entries under that number. Slips, memos, adjustment
    // slips, assessments and billing entries are numbered apart, so one number may name several
    // documents: Document names each (what it is and its number) and DocumentKey tells them
    // apart, one patient's from another's too, so that none is totalled with another.
    r.add("sp_Vesk_Verification", {{"@REFNUM", QMetaType::QString, 10}}, [](ProcCall& c) {
        const QString ref = c.text("@REFNUM").trimmed();
        // The line number is typed: two untyped nulls in a row would make it a text on the server.
        const auto stock = [](const QString& document, const QString& key, const QString& which) {
            return "SELECT 'Supplies' AS Source, " + document + " AS Document, " + key + " || '|' || COALESCE(IdNum, '') "
                   "AS DocumentKey, TransDate, DocumentNum, RefNum, ItemID, ItemName, Entry, IdNum, PatientName, "
                   "PatientClass, Quantity, Amount, UserID, NULL AS AssessNum, CAST(NULL AS INTEGER) AS LineNum FROM (" +
                   kStockLines + which + ") x ";
        };
        const Recordset lines = c.conn.query(
            // Lines under their slip: its issues (and returns carded without a memo number).
            stock("CASE WHEN IdNum = 'CASH' THEN 'Cash Sale ' ELSE 'Charge Slip ' END || RefNum", "'1|' || RefNum",
                  "AND COALESCE(s.CreditMemoNum, '') = '' AND s.RefNum = ?") +
                "UNION ALL " +
                // Lines of a memo or adjustment slip, under its own number.
                stock("CASE WHEN SummaryCode = 'CC' THEN 'Credit Memo ' ELSE 'Adjustment Slip ' END || DocumentNum",
                      "CASE WHEN SummaryCode = 'CC' THEN '2|' ELSE '3|' END || DocumentNum",
                      "AND COALESCE(s.CreditMemoNum, '') <> '' AND (s.RefNum = ? OR s.CreditMemoNum = ?)") +
                "UNION ALL "
                "SELECT 'Cash Assessment', 'Cash Assessment ' || a.RefNum, '4|' || a.RefNum, a.TransDate, a.RefNum, "
                "a.RefNum, a.ItemID, COALESCE(i.ItemName, a.ItemID), "
                "CASE WHEN a.RecordStatus = 'R' THEN 'Revoked' ELSE 'Assessed' END, COALESCE(a.IdNum, 'CASH'), "
                "COALESCE(a.Name, 'CASH'), 'Cash', a.Quantity, COALESCE(a.NetAmount, a.Amount), a.UserID, a.RefNum, COALESCE(a.LineNum, 0) "
                "FROM BILLING.tbCashAssessment a LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID WHERE a.RefNum = ? "
                "UNION ALL "
                "SELECT 'Billing', 'Billing Ledger ' || g.RefNum, '5|' || g.RefNum || '|' || COALESCE(g.IDNum, ''), "
                "g.TransDate, g.RefNum, g.RefNum, g.ItemID, "
                "COALESCE(i.ItemName, g.ItemID, g.RevenueID), COALESCE(g.DrCr, ''), g.IDNum, "
                "COALESCE(m.LastName || ', ' || m.FirstName, g.IDNum), "
                "CASE WHEN g.PatientType = 'I' THEN 'In-Patient' WHEN g.PatientType = 'O' THEN 'Out-Patient' ELSE '' END, "
                "g.Quantity, g.Amount, g.UserID, NULL, NULL "
                "FROM BILLING.tbBillingLedger g LEFT JOIN tbInvMaster i ON i.ItemID = g.ItemID "
                "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = g.HospNum WHERE g.RefNum = ? "
                "ORDER BY DocumentKey, TransDate, LineNum",
            {ref, ref, ref, ref, ref});
        Recordset shown = showingWhatWasPaid(lines, "AssessNum", paidAssessmentLines(c.conn, ref));
        for (shown.moveFirst(); !shown.eof(); shown.moveNext())
            if (!shown.text("AmountIs").isEmpty())
                shown.setValue("Entry", QStringLiteral("Paid"));
        shown.moveFirst();
        return shown;
    });
}

} // namespace db
