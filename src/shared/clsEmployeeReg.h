#pragma once
// Registers an employee as an out-patient visit under the employee's company account, so
// that supplies can be charged to the employee.
#include <QString>
#include <QVariant>

class clsEmployeeReg {
public:
    // Registers a new visit for the hospital number under the account; the plan code is
    // accepted and not used. Throws on failure, with nothing registered.
    bool SaveData(const QString& hospitalNumber, const QString& accountNumber, const QString& planCode);
    // Takes the next visit number and keeps it.
    bool GetNewOPDID();
    // The text form of the visit number: plain decimal digits for a number.
    QString ToString(const QVariant& value) const;
    // The visit id of the last successful registration.
    QString OPD_ID() const { return m_opdId; }
    void setOPD_ID(const QString& v) { m_opdId = v; }
    bool isValidAccount(const QString& accountNumber, const QString& accountClass);

private:
    QString m_opdId;
    double m_newNumber = 0;
};

// The one shared instance, created on first use.
clsEmployeeReg& EmployeeReg();
