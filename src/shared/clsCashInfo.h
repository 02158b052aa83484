#pragma once
#include <QDateTime>
#include <QString>

// The one shared record of the hospital itself (name, address, client code and the server's
// date and time at start-up), with the cash desk's revoke and processed mark.
class clsCashInfo {
public:
    // Asks for a reason and revokes the assessment with that reference number, unless its
    // receipt has been recorded (then nothing changes and the clerk is told).
    void Revoke_Assessment(const QString& reference);
    // Fills the record from the hospital profile; false when there is no profile row.
    bool GetHospitalInfo();

    QString ServerDate() const { return m_serverDate; }
    void setServerDate(const QString& v) { m_serverDate = v; }
    QString HospitalName() const { return m_hospitalName; }
    void setHospitalName(const QString& v) { m_hospitalName = v; }
    QString HospitalAddress() const { return m_hospitalAddress; }
    void setHospitalAddress(const QString& v) { m_hospitalAddress = v; }
    QString ClientName() const { return m_clientName; }
    void setClientName(const QString& v) { m_clientName = v; }

    // Marks the cashier's rows of an official receipt as processed.
    void Update_CashCommunication(const QString& reference);

    // The moment ServerDate was read, for the start-up date; invalid before.
    QDateTime serverDateTime() const { return m_serverDateTime; }

private:
    QString m_serverDate;
    QString m_hospitalName;
    QString m_hospitalAddress;
    QString m_clientName;
    QDateTime m_serverDateTime;
};

// The one shared instance, created on first use.
clsCashInfo& CashInfo();
