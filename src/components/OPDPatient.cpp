/*
 * Loads one out-patient visit into the object's members in two reads: the visit with its patient,
 * doctor and company, then the sex and age by the hospital number the first read found. The
 * members are emptied first, so an unknown number leaves nothing of the previous visit.
 * InitConnection must have succeeded before.
 */
#include "components/OPDPatient.h"
#include "db/Connection.h"
#include "db/Procedures.h"

namespace Yarrick {

bool OPDPatient::Search(const QString& visitNumber)
{
    OPDNumber = HospitalNumber = PatientName = Sex = Age = Doctor = DoctorCode = AccountNumber = AccountName = QString();
    // The left joins keep a visit whose patient, doctor or company has no record; inner joins
    // would report it as not found.
    const db::Recordset rs = connection().query(
        "SELECT o.IDNum, o.HospNum, o.AccountNum, o.DoctorID, m.LastName, m.FirstName, m.MiddleName, "
        "d.LastName AS DoctorLast, d.FirstName AS DoctorFirst, c.Company "
        "FROM PATIENT_DATA.tbOutPatient o "
        "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = o.HospNum "
        "LEFT JOIN Build_File.tbCoDoctor d ON d.DoctorID = o.DoctorID "
        "LEFT JOIN Build_File.tbCoCompany c ON c.AccountNum = o.AccountNum "
        "WHERE o.IDNum = ?",
        {visitNumber.trimmed()});
    if (rs.isEmpty())
        return false;
    OPDNumber = rs.text("IDNum");
    HospitalNumber = rs.text("HospNum");
    PatientName = (rs.text("LastName") + ", " + rs.text("FirstName") + " " + rs.text("MiddleName")).trimmed();
    DoctorCode = rs.text("DoctorID");
    // Without a matching doctor the joined name would still hold its comma, so Doctor stays empty.
    if (!rs.isNull("DoctorLast"))
        Doctor = (rs.text("DoctorLast") + ", " + rs.text("DoctorFirst")).trimmed();
    AccountNumber = rs.text("AccountNum");
    // An account that is the patient's own hospital number is paid personally.
    const bool personal = !AccountNumber.trimmed().isEmpty() && AccountNumber.trimmed() == HospitalNumber.trimmed();
    // The account "H1 " of patient "H1" gives PERSONAL, as both are trimmed. A blank account is
    // never personal, even beside a blank hospital number.
    AccountName = personal ? QStringLiteral("PERSONAL") : rs.text("Company");
    // Sex and age as the master record gives them.
    const db::Recordset master = db::openProcedure(connection(), "Pharma_MasterPatientInfo", {HospitalNumber});
    if (!master.isEmpty()) {
        Sex = master.text("Sex");
        Age = master.text("Age");
    }
    return true;
}

} // namespace Yarrick
