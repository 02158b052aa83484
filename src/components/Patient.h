#pragma once
#include "components/Component.h"
#include "db/Recordset.h"
#include <optional>

namespace Tobrin {

// The patient component: admission records and the work-queue lists.
class Patient : public components::DatabaseComponent {
public:
    virtual bool InitConnect(QString& connectionString) { return InitConnection(connectionString); }

    // Loads the admission with that number; true when it exists. The members below then
    // describe it until the next load (a failed load empties them).
    virtual bool LoadInfo(const QString& admissionNumber);
    QString AdmissionNumber;
    QString HospitalNumber;
    QString StationID;
    QString Station;
    QString PatientName;
    QString DoctorID;
    QString Doctor;
    QString RoomNumber;
    QString Room;
    bool SeniorCitizen = false;
    // The billing date as month/day/year; "01/01/1900" when the admission is not billed.
    QString Billed;
    // The admission is charged in cash only (its charge flag is 0).
    bool CashBasis = false;

    // Patients with pending requests of the department: option 2 every station, 1 the one
    // station; order 1 first in, first out, 2 by name; inOut "I" admissions, "O" visits.
    // The location is passed for the hospitals whose desks each serve their own location.
    virtual db::Recordset LoadDalvoCommunication(const QString& stationID, const QString& text, int option, int order,
                                                 const QString& inOut, const std::optional<QString>& location = {});
    // Paid cash assessments: type 1 current, 2 previous.
    virtual db::Recordset LoadDalvoPaidAssessment(int type);
    // The paid lines of one official receipt: ItemID, Quantity, Amount, RevenueID and Description.
    virtual db::Recordset LoadDalvoPaidAssessmentItems(const QString& orNumber);
    // Assessments not paid: type 1 unpaid current, 2 unpaid previous, 3 revoked current,
    // 4 revoked previous.
    virtual db::Recordset LoadDalvoAssessment(int type);
};

} // namespace Tobrin
