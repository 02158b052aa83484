#pragma once
// Registers an employee as an out-patient visit under the employee's company account, so
// that supplies can be charged to the employee.
#include <QString>
#include <QVariant>

namespace db { class Connection; }

class clsEmployeeReg {
public:
    // Registers a new visit for the hospital number under the account; the plan code is
    // accepted and not used. Throws on failure, with nothing registered.
    bool SaveData(const QString& hospitalNumber, const QString& accountNumber, const QString& planCode);
    // Registers a new visit for the hospital number under the account inside the caller's
    // transaction on that connection and returns its id; the last registration is not changed.
    QString RegisterVisit(db::Connection& c, const QString& hospitalNumber, const QString& accountNumber);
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
