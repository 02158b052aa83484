// Discharge notices of the wards, the departments' clearances of the patients, and the
// reports over them. A notice stays on a department's list until the patient goes home.
#include "db/DateText.h"
#include "db/Procedures.h"
#include "db/procs/SqlText.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"

namespace db {
namespace {

// The latest notice of each admission still in the hospital, with the department's clearance.
#define OPEN_NOTICES                                                                                       \
    "FROM PATIENT_DATA.tbDischargeNotice n "                                                               \
    "JOIN PATIENT_DATA.tbPatient p ON p.IDNum = n.IDNum "                                                  \
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "                                          \
    "LEFT JOIN PATIENT_DATA.tbDischargeClearance k ON k.IDNum = n.IDNum AND k.DepartmentID = ? "            \
    "WHERE n.NoticeID = (SELECT MAX(x.NoticeID) FROM PATIENT_DATA.tbDischargeNotice x WHERE x.IDNum = n.IDNum) " \
    "AND (p.DcrDate IS NULL OR p.DcrDate = '') "

// Longest waiting first; a notice without a time first of all, on both engines.
#define BY_NOTICE_TIME "CASE WHEN n.NoticeDate IS NULL THEN 0 ELSE 1 END, n.NoticeDate, n.NoticeID"

const ProcParam kDepartment{"@DepartmentID", QMetaType::QString, 5};

} // namespace

void registerProcs_DischargeNotices(ProcedureRegistry& r)
{
    // One row: RecCount, the notices the department has not cleared yet.
    r.add("Pharma_LoadDischargeNoticeCount", {kDepartment}, [](ProcCall& c) {
        return c.conn.query("SELECT COUNT(*) AS RecCount " OPEN_NOTICES "AND k.ClearDate IS NULL",
                            {c.text("@DepartmentID")});
    });

    // The notices, the longest waiting first, cleared or not (ClearDate null while not).
    r.add("Pharma_LoadDischargeNotice", {kDepartment}, [](ProcCall& c) {
        return c.conn.query("SELECT " SQL_PATIENT_NAME " AS PatientName, p.RoomID, n.IDNum, n.DischargeNurse, "
                                "n.NoticeDate, k.ClearDate " OPEN_NOTICES "ORDER BY " BY_NOTICE_TIME,
                            {c.text("@DepartmentID")});
    });

    // One row: total, the patient's request lines still waiting for the department.
    r.add("Pharma_CheckWithPending", {{"@IDNum", QMetaType::QString, 20}, kDepartment}, [](ProcCall& c) {
        return c.conn.query("SELECT COUNT(*) AS total FROM tbPharmaCommunication "
                            "WHERE IDNum = ? AND RevenueID = ? AND (RecordStatus IS NULL OR RecordStatus = '')",
                            {c.text("@IDNum").trimmed(), c.text("@DepartmentID")});
    });

    // The patient's admission and latest notice with the department's clearance; no row
    // when the admission has no notice.
    r.add("Pharma_LoadDischargeNoticePatient", {{"@IDNum", QMetaType::QString, 20}, kDepartment}, [](ProcCall& c) {
        return c.conn.query(
            "SELECT m.LastName, m.FirstName, m.MiddleName, p.HospNum, n.IDNum, p.AdmDate, " SQL_DOCTOR_NAME
                " AS Doctor, p.RoomID, n.NoticeDate, n.OrderedDate, n.DischargeNurse, n.Remarks, k.UserID, k.ClearDate, "
                "k.ClearRemarks "
                "FROM PATIENT_DATA.tbDischargeNotice n "
                "JOIN PATIENT_DATA.tbPatient p ON p.IDNum = n.IDNum "
                "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
                "LEFT JOIN Build_File.tbCoDoctor d ON d.DoctorID = p.DoctorID "
                "LEFT JOIN PATIENT_DATA.tbDischargeClearance k ON k.IDNum = n.IDNum AND k.DepartmentID = ? "
                "WHERE n.IDNum = ? ORDER BY n.NoticeID DESC LIMIT 1",
            {c.text("@DepartmentID"), c.text("@IDNum").trimmed()});
    });

    // Records the department's clearance of an admission by a clerk with a remark, at the
    // server's time. Only an admission with a notice is cleared, and once per department: a
    // second clearance is refused.
    r.add("Pharma_ClearPatientForDischarge",
          {{"@IDNum", QMetaType::QString, 20}, kDepartment, {"@UserID", QMetaType::QString, 10},
           {"@Remarks", QMetaType::QString, 0}},
          [](ProcCall& c) {
              const QString id = c.text("@IDNum").trimmed();
              const QString department = c.text("@DepartmentID");
              if (c.conn.query("SELECT NoticeID FROM PATIENT_DATA.tbDischargeNotice WHERE IDNum = ? LIMIT 1", {id}).isEmpty())
                  throw platform::AppError(50000, "Pharma_ClearPatientForDischarge",
                                           "Admission " + id + " has no discharge notice.");
              const int added = c.conn.execute(
                  "INSERT INTO PATIENT_DATA.tbDischargeClearance (IDNum, DepartmentID, UserID, ClearDate, ClearRemarks) "
                  "SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM PATIENT_DATA.tbDischargeClearance "
                  "WHERE IDNum = ? AND DepartmentID = ?)",
                  {id, department, c.text("@UserID"), toDbDateTime(serverNow()), c.text("@Remarks"), id, department});
              if (added == 0)
                  throw platform::AppError(50000, "Pharma_ClearPatientForDischarge",
                                           "Admission " + id + " has already been cleared for discharge.");
              return Recordset();
          });

    // Report: the admissions whose doctor ordered the discharge on the given day.
    r.add("sp_Dalvo_RptForDischarge", {{"@DATETODAY", QMetaType::QString, 30}}, [](ProcCall& c) {
        const QString day = c.text("@DATETODAY");
        return c.conn.query(
            "SELECT n.IDNum, p.HospNum, " SQL_PATIENT_NAME " AS PatientName, p.RoomID, " SQL_DOCTOR_NAME
                " AS Doctor, n.OrderedDate, n.NoticeDate, n.DischargeNurse "
                "FROM PATIENT_DATA.tbDischargeNotice n "
                "JOIN PATIENT_DATA.tbPatient p ON p.IDNum = n.IDNum "
                "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
                "LEFT JOIN Build_File.tbCoDoctor d ON d.DoctorID = p.DoctorID "
                "WHERE n.OrderedDate BETWEEN ? AND ? ORDER BY n.OrderedDate, n.IDNum",
            {rangeStart(day), rangeEnd(day)});
    });

    // Report: the department's discharge notices now, cleared or not.
    r.add("sp_Dalvo_RptDischargeNotices", {{"@DEPARTMENTID", QMetaType::QString, 5}}, [](ProcCall& c) {
        return c.conn.query(
            "SELECT n.IDNum, p.HospNum, " SQL_PATIENT_NAME " AS PatientName, p.RoomID, n.NoticeDate, n.OrderedDate, "
                "n.DischargeNurse, CASE WHEN k.ClearDate IS NULL THEN 'Not Cleared' ELSE 'Cleared' END AS Status, "
                "k.ClearDate " OPEN_NOTICES "ORDER BY " BY_NOTICE_TIME,
            {c.text("@DEPARTMENTID")});
    });

    // Report: the patients the department cleared between two dates, by whom and with what remark.
    r.add("sp_Dalvo_RptClearance",
          {{"@DEPARTMENTID", QMetaType::QString, 5}, {"@STARTDATE", QMetaType::QString, 30}, {"@ENDDATE", QMetaType::QString, 30}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT k.IDNum, p.HospNum, " SQL_PATIENT_NAME " AS PatientName, p.RoomID, "
                  "(SELECT MAX(n.NoticeDate) FROM PATIENT_DATA.tbDischargeNotice n WHERE n.IDNum = k.IDNum) AS NoticeDate, "
                  "k.ClearDate, COALESCE(NULLIF(TRIM(COALESCE(e.LastName, '') || ', ' || COALESCE(e.FirstName, '')), ','), "
                  "k.UserID) AS ClearedBy, k.ClearRemarks "
                  "FROM PATIENT_DATA.tbDischargeClearance k "
                  "LEFT JOIN PATIENT_DATA.tbPatient p ON p.IDNum = k.IDNum "
                  "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
                  "LEFT JOIN PASSWORD.tbpasswordmain e ON e.EmployeeId = k.UserID "
                  "WHERE k.DepartmentID = ? AND k.ClearDate BETWEEN ? AND ? ORDER BY k.ClearDate, k.IDNum",
                  {c.text("@DEPARTMENTID"), rangeStart(c.text("@STARTDATE")), rangeEnd(c.text("@ENDDATE"))});
          });
}

} // namespace db
