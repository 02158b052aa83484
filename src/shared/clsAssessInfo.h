#pragma once
// The patient a cash assessment is written for, with the searches that find such patients.
#include "db/Recordset.h"
#include <QString>
#include <optional>

class clsAssessInfo {
public:
    double MarkUp() const { return m_markUp; }
    void setMarkUp(double v) { m_markUp = v; }
    QString RoomClass() const { return m_roomClass; }
    void setRoomClass(const QString& v) { m_roomClass = v; }
    QString RoomID() const { return m_roomId; }
    void setRoomID(const QString& v) { m_roomId = v; }
    QString CivilStatus() const { return m_civilStatus; }
    void setCivilStatus(const QString& v) { m_civilStatus = v; }
    QString BirthDate() const { return m_birthDate; }
    void setBirthDate(const QString& v) { m_birthDate = v; }
    QString Sex() const { return m_sex; }
    void setSex(const QString& v) { m_sex = v; }
    QString Barangay() const { return m_barangay; }
    void setBarangay(const QString& v) { m_barangay = v; }
    QString HouseStreet() const { return m_houseStreet; }
    void setHouseStreet(const QString& v) { m_houseStreet = v; }
    QString Address() const { return m_address; }
    void setAddress(const QString& v) { m_address = v; }
    QString ZipCode() const { return m_zipCode; }
    void setZipCode(const QString& v) { m_zipCode = v; }
    QString MiddleName() const { return m_middleName; }
    void setMiddleName(const QString& v) { m_middleName = v; }
    QString FirstName() const { return m_firstName; }
    void setFirstName(const QString& v) { m_firstName = v; }
    QString LastName() const { return m_lastName; }
    void setLastName(const QString& v) { m_lastName = v; }
    QString HospNumber() const { return m_hospNumber; }
    void setHospNumber(const QString& v) { m_hospNumber = v; }
    QString IDnumber() const { return m_idNumber; }
    void setIDnumber(const QString& v) { m_idNumber = v; }

    // Patients found for a search text, positioned on the first row; nothing when none.
    // firstOption: 3 registered in-patients, 4 registered out-patients; secondOption: 1 a
    // search list, 2 one patient's data.
    std::optional<db::Recordset> PatientList(int firstOption, int secondOption, const QString& searchText);
    // Official receipts of cash sales found for a search text; nothing when none.
    std::optional<db::Recordset> PatientListCashReturn(const QString& searchText);
    // Fills the record from the first patient found; False (record unchanged) when none.
    bool PatientInformationFound(int firstOption, int secondOption, const QString& searchText);

private:
    void GetRoomInfo();
    void GetRoomNum();

    QString m_idNumber;
    QString m_hospNumber;
    QString m_lastName;
    QString m_firstName;
    QString m_middleName;
    QString m_zipCode;
    QString m_address;
    QString m_houseStreet;
    QString m_barangay;
    QString m_sex;
    QString m_birthDate;
    QString m_civilStatus;
    QString m_roomId;
    QString m_roomClass;
    double m_markUp = 0;
};

// The one shared instance, created on first use.
clsAssessInfo& AssessInfo();
