// Oxygen: a tank's last reading and the data of the oxygen slips and reports.
#include "db/DateText.h"
#include "db/Procedures.h"
#include <QRegularExpression>

namespace db {
namespace {

// The number a reading begins with; 0 when it holds none.
double readingValue(const QString& text)
{
    static const QRegularExpression number(R"(^\s*[-+]?(\d+\.?\d*|\.\d+))");
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// Oxygen records with their item, patient (an admission or an out-patient visit) and the
// employee who posted them.
const QString kRecords =
    "SELECT X.TransDate, SUBSTR(X.TransDate, 1, 10) AS TransDay, X.IdNum, X.RefNum, X.ItemID, "
    "COALESCE(I.Description, X.ItemID) AS Description, X.InitialReading, X.LastReading, X.Consumed, "
    "COALESCE(X.Quantity, 0) AS Quantity, COALESCE(X.Amount, 0) AS Amount, X.TankNum, X.Room, X.Status, "
    "COALESCE(X.Shift, 0) AS Shift, X.UserID, COALESCE(E.LastName || ', ' || E.FirstName, X.UserID) AS PostedBy, "
    "COALESCE(m.LastName || ', ' || m.FirstName || COALESCE(' ' || m.MiddleName, ''), X.IdNum) AS PatientName, "
    "COALESCE(p.HospNum, o.HospNum, '') AS HospNum, "
    "CASE WHEN p.IDNum IS NOT NULL THEN 'In-Patient' WHEN o.IDNum IS NOT NULL THEN 'Out-Patient' ELSE 'Others' END "
    "AS PatientClass "
    "FROM tbDalvoOxygen X "
    "LEFT JOIN tbDalvoOxygenItem I ON I.Code = X.ItemID "
    "LEFT JOIN PASSWORD.tbpasswordmain E ON E.EmployeeId = X.UserID "
    "LEFT JOIN PATIENT_DATA.tbPatient p ON p.IDNum = X.IdNum "
    "LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.IDNum = X.IdNum "
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = COALESCE(p.HospNum, o.HospNum) ";

} // namespace

void registerProcs_Oxygen(ProcedureRegistry& r)
{
    // The tank's last recorded reading of that oxygen item: the last reading of its newest
    // charge still standing (a cancelled charge's readings no longer count). No row when the
    // tank has none.
    r.add("Dalvo_GetTankInfo", {{"@TankNum", QMetaType::QString, 20}, {"@ItemID", QMetaType::QString, 20}}, [](ProcCall& c) {
        Recordset rs = c.conn.query("SELECT LastReading AS LastR FROM tbDalvoOxygen "
                                    "WHERE TankNum = ? AND ItemID = ? AND Status = 'Posted' "
                                    "ORDER BY TransDate DESC, Quantity DESC LIMIT 1",
                                    {c.text("@TankNum"), c.text("@ItemID")});
        if (!rs.isEmpty())
            rs.setValue("LastR", readingValue(rs.text("LastR")));
        return rs;
    });

    // The records of one slip: the charges (@REVERSAL 0) for the charge slip, the reversing
    // records (@REVERSAL 1) for the cancel slip.
    r.add("sp_Dalvo_RptOxygenSlip", {{"@REFNUM", QMetaType::QString, 20}, {"@REVERSAL", QMetaType::Int, 0}},
          [](ProcCall& c) {
              const QString sign = c.arg("@REVERSAL").toInt() == 1 ? "X.Quantity < 0" : "X.Quantity >= 0";
              return c.conn.query(kRecords + "WHERE X.RefNum = ? AND " + sign + " ORDER BY X.TransDate",
                                  {c.text("@REFNUM").trimmed()});
          });

    // The lines of one oxygen cash assessment, with the item's description and the clerk who
    // assessed them.
    r.add("sp_Dalvo_RptOxygenAssessSlip", {{"@REFNUM", QMetaType::QString, 20}}, [](ProcCall& c) {
        return c.conn.query(
            "SELECT a.RefNum, a.TransDate, a.Name, a.IdNum, a.ItemID, "
            "COALESCE(I.Description, M.ItemName, a.ItemID) AS Description, COALESCE(a.Quantity, 0) AS Quantity, "
            "COALESCE(a.Amount, 0) AS Amount, COALESCE(E.LastName || ', ' || E.FirstName, a.UserID) AS AssessedBy "
            "FROM BILLING.tbCashAssessment a "
            "LEFT JOIN tbDalvoOxygenItem I ON I.Code = a.ItemID "
            "LEFT JOIN tbInvMaster M ON M.ItemID = a.ItemID "
            "LEFT JOIN PASSWORD.tbpasswordmain E ON E.EmployeeId = a.UserID "
            "WHERE a.RefNum = ? ORDER BY a.ItemID",
            {c.text("@REFNUM").trimmed()});
    });

    // Every oxygen record of one patient, charges and reversals.
    r.add("sp_Dalvo_RptOxygenByPatient", {{"@IDNUM", QMetaType::QString, 20}}, [](ProcCall& c) {
        return c.conn.query(kRecords + "WHERE X.IdNum = ? ORDER BY X.TransDate, X.RefNum, X.Quantity DESC",
                            {c.text("@IDNUM").trimmed()});
    });

    // The oxygen records between two dates, charges less reversals, by item.
    r.add("sp_Dalvo_RptOxygenIncome", {{"@STARTDATE", QMetaType::QString, 30}, {"@ENDDATE", QMetaType::QString, 30}},
          [](ProcCall& c) {
              return c.conn.query(kRecords + "WHERE X.TransDate BETWEEN ? AND ? ORDER BY Description, X.ItemID, X.TransDate",
                                  {rangeStart(c.text("@STARTDATE")), rangeEnd(c.text("@ENDDATE"))});
          });

    // The charges standing on one tank of one oxygen item, oldest first: its readings.
    r.add("sp_Dalvo_RptTankTag", {{"@TANKNUM", QMetaType::QString, 20}, {"@ITEMID", QMetaType::QString, 20}},
          [](ProcCall& c) {
              return c.conn.query(kRecords + "WHERE X.TankNum = ? AND X.ItemID = ? AND X.Status = 'Posted' "
                                             "ORDER BY X.TransDate",
                                  {c.text("@TANKNUM").trimmed(), c.text("@ITEMID").trimmed()});
          });
}

} // namespace db
