// The checks behind the main window's request and return alerts. Requests carry no stock
// location, so the location some clients pass narrows nothing.
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {
namespace {

enum class Visits { InPatients, OutPatients, ER };

// Pending request lines of a department for admissions, out-patient visits (without the
// E.R. visits where the hospital keeps its emergency room apart) or E.R. visits.
QString pendingFrom(Connection& c, Visits visits)
{
    QString sql = visits == Visits::InPatients
                      ? QStringLiteral("FROM tbPharmaCommunication r JOIN PATIENT_DATA.tbPatient p ON p.IDNum = r.IDNum ")
                      : QStringLiteral("FROM tbPharmaCommunication r JOIN PATIENT_DATA.tbOutPatient p ON p.IDNum = r.IDNum ");
    sql += "WHERE r.RevenueID = ? AND (r.RecordStatus IS NULL OR r.RecordStatus = '')";
    if (visits == Visits::ER)
        sql += " AND COALESCE(p.ERNum, 0) <> 0";
    else if (visits == Visits::OutPatients &&
             toBool(c.scalar("SELECT COALESCE(IsSeparateER, 0) AS IsSeparateER FROM tbHospitalInfo LIMIT 1")))
        sql += " AND COALESCE(p.ERNum, 0) = 0";
    return sql;
}

Recordset check(ProcCall& c, Visits visits)
{
    return c.conn.query("SELECT r.IDNum, r.StationID " + pendingFrom(c.conn, visits) + " LIMIT 1",
                        {c.text("@RevenueID")});
}

// A request is one patient's lines from one station, as the pending lists show them.
Recordset count(ProcCall& c, Visits visits)
{
    return c.conn.query("SELECT COUNT(*) AS reqCount FROM (SELECT DISTINCT r.IDNum, r.StationID " +
                            pendingFrom(c.conn, visits) + ") w",
                        {c.text("@RevenueID")});
}

const QList<ProcParam> kParams{{"@RevenueID", QMetaType::QString, 5}, {"@LocationID", QMetaType::QString, 10}};

} // namespace

void registerProcs_PendingChecks(ProcedureRegistry& r)
{
    // A row when requests wait.
    r.add("PharmaDalvo_Check_Communication_In", kParams, [](ProcCall& c) { return check(c, Visits::InPatients); });
    r.add("PharmaDalvo_Check_Communication_Out", kParams, [](ProcCall& c) { return check(c, Visits::OutPatients); });
    r.add("PharmaDalvo_Check_Communication_Out_ER", {{"@RevenueID", QMetaType::QString, 5}},
          [](ProcCall& c) { return check(c, Visits::ER); });
    // One row: reqCount, the number of waiting requests.
    r.add("PharmaDalvo_Check_Communication_In_Count", kParams, [](ProcCall& c) { return count(c, Visits::InPatients); });
    r.add("PharmaDalvo_Check_Communication_Out_Count", kParams, [](ProcCall& c) { return count(c, Visits::OutPatients); });

    // Returns the stations filed and the desk has not posted, the longest waiting first; the
    // first row's IDNum is the patient of that return.
    r.add("Pharma_ConfirmReturnMeds", {{"@RevenueID", QMetaType::QString, 5}}, [](ProcCall& c) {
        return c.conn.query("SELECT r.IDNum, r.CreditMemo, r.StationID, r.RequestDate FROM tbPharmaCommunication r "
                            "WHERE r.RevenueID = ? AND COALESCE(r.isPosted, 0) = 0 "
                            "AND (r.RecordStatus IS NULL OR r.RecordStatus = '') "
                            "ORDER BY CASE WHEN r.RequestDate IS NULL THEN 1 ELSE 0 END, r.RequestDate, r.RequestNum",
                            {c.text("@RevenueID")});
    });
}

} // namespace db
