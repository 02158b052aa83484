#pragma once
#include "components/Component.h"
namespace Yarrick {
// The out-patient visit component.
class OPDPatient : public components::DatabaseComponent {
public:
    // Finds the visit with that number; true when it exists. The members below then describe
    // it until the next search (a failed search empties them).
    virtual bool Search(const QString& visitNumber);
    QString OPDNumber;
    QString HospitalNumber;
    QString PatientName;
    QString Doctor;
    QString DoctorCode;
    QString AccountNumber;
    QString AccountName; // the company account's name; empty for a personal account
};
} // namespace Yarrick
