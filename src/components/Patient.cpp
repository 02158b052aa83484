/*
 * Fills the object's members with one admission, its patient, room, station and doctor from a
 * single query, and opens the stored procedures behind the work-queue lists. The lists work from
 * their arguments alone and neither read nor change those members, so they need no LoadInfo first.
 */
#include "components/Patient.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "db/Procedures.h"

namespace Tobrin {

bool Patient::LoadInfo(const QString& admissionNumber)
{
    // Cleared before the query, so a number not found leaves nothing of the patient loaded before.
    AdmissionNumber = HospitalNumber = StationID = Station = PatientName = DoctorID = Doctor = RoomNumber = Room = QString();
    Billed = QStringLiteral("01/01/1900");
    CashBasis = false;
    SeniorCitizen = false;
    // The left joins keep the admission when its master, room or doctor row is missing. The
    // station is reached through the room, so without a room row there is none.
    const db::Recordset rs = connection().query(
        "SELECT p.IDNum, p.HospNum, p.RoomID, p.DoctorID, p.BillingDate, p.OKDalvo, m.LastName, m.FirstName, m.MiddleName, "
        "m.SeniorCitizen, "
        "r.StationID, r.Description AS RoomDescription, s.Station, d.LastName AS DoctorLast, d.FirstName AS DoctorFirst "
        "FROM PATIENT_DATA.tbPatient p "
        "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
        "LEFT JOIN Build_File.tbCoRoom r ON r.RoomID = p.RoomID "
        "LEFT JOIN Build_File.tbCoStation s ON s.StationID = r.StationID "
        "LEFT JOIN Build_File.tbCoDoctor d ON d.DoctorID = p.DoctorID "
        "WHERE p.IDNum = ?",
        {admissionNumber.trimmed()});
    if (rs.isEmpty())
        return false;
    AdmissionNumber = rs.text("IDNum");
    HospitalNumber = rs.text("HospNum");
    StationID = rs.text("StationID");
    Station = rs.text("Station");
    PatientName = (rs.text("LastName") + ", " + rs.text("FirstName") + " " + rs.text("MiddleName")).trimmed();
    DoctorID = rs.text("DoctorID");
    // Tests the joined name, not the ID: a DoctorID with no doctor row leaves Doctor empty instead
    // of a bare comma.
    if (!rs.isNull("DoctorLast"))
        Doctor = (rs.text("DoctorLast") + ", " + rs.text("DoctorFirst")).trimmed();
    RoomNumber = rs.text("RoomID");
    Room = rs.text("RoomDescription");
    SeniorCitizen = rs.boolean("SeniorCitizen");
    if (!rs.isNull("BillingDate"))
        Billed = db::fromDbDateTime(rs.value("BillingDate")).date().toString("MM/dd/yyyy");
    // A null flag is not cash basis; only a stored 0 is.
    CashBasis = !rs.isNull("OKDalvo") && rs.number("OKDalvo") == 0;
    return true;
}

db::Recordset Patient::LoadDalvoCommunication(const QString& stationID, const QString& text, int option, int order,
                                              const QString& inOut, const std::optional<QString>& location)
{
    QVariantList args{stationID, text, option, order, inOut};
    // Goes last, as a sixth value; an empty location that was given is still passed.
    if (location)
        args << *location;
    return db::openProcedure(connection(), "PharmaDalvo_LoadCommunication", args);
}

db::Recordset Patient::LoadDalvoPaidAssessment(int type)
{
    return db::openProcedure(connection(), "PharmaDalvo_LoadPaidAssessment", {type});
}

db::Recordset Patient::LoadDalvoPaidAssessmentItems(const QString& orNumber)
{
    return db::openProcedure(connection(), "Pharma_LoadPaidAssessmentItems", {orNumber});
}

db::Recordset Patient::LoadDalvoAssessment(int type)
{
    return db::openProcedure(connection(), "PharmaDalvo_LoadAssessment", {type});
}

} // namespace Tobrin
