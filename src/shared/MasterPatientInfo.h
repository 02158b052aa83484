#pragma once
// A patient's master record by hospital number: name, sex, age and company account.
#include <QString>

class MasterPatientInfo {
public:
    QString MasterAccountCode() const { return m_masterAccountCode; }
    void setMasterAccountCode(const QString& v) { m_masterAccountCode = v; }
    QString MasterAccountName() const { return m_masterAccountName; }
    void setMasterAccountName(const QString& v) { m_masterAccountName = v; }
    QString HospitalNumber() const { return m_hospitalNumber; }
    void setHospitalNumber(const QString& v) { m_hospitalNumber = v; }
    // Fills the record from the master record; False (record unchanged) when there is none.
    bool Search(const QString& hospitalNumber);
    QString Age() const { return m_age; }
    void setAge(const QString& v) { m_age = v; }
    QString Sex() const { return m_sex; }
    void setSex(const QString& v) { m_sex = v; }
    QString PatientName() const { return m_patientName; }
    void setPatientName(const QString& v) { m_patientName = v; }

private:
    QString m_patientName;
    QString m_sex;
    QString m_age;
    QString m_hospitalNumber;
    QString m_masterAccountName;
    QString m_masterAccountCode;
};

// The one shared instance, created on first use.
MasterPatientInfo& MasterPatient();
