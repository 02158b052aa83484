#pragma once
#include "db/Connection.h"
#include <QString>
#include <memory>

namespace Kelmor_User {

// The hospital system's user-session component: signs the user in and owns the one
// database connection of the desk.
class clsCurrentUser {
public:
    clsCurrentUser();
    virtual ~clsCurrentUser();

    QString PasswordDeptCode;

    // Shows the sign-in; returns when the user has signed in or given up.
    virtual void ShowMain();

    bool Connected() const { return m_connected; }
    bool hasConnection() const { return bool(m_conn); }
    db::Connection& SQLConnection() const { return *m_conn; }
    QString ConnectionStr() const { return m_conn ? m_conn->connectionString() : QString(); }
    QString ServerName() const { return m_serverName; }
    QString UserID() const { return m_userId; }
    QString ServerPassword() const { return m_serverPassword; }
    QString employeecode() const { return m_employeeCode; }
    QString EmployeeName() const { return m_employeeName; }
    QString Position() const { return m_position; }
    virtual bool checkusersettings() const;

    // Puts an open connection and a signed-in employee in place (sign-in, and tests).
    void signIn(std::unique_ptr<db::Connection> conn, const QString& employeeCode, const QString& name,
                const QString& position);
    void setServerName(const QString& s) { m_serverName = s; }
    // A re-login at the lock screen: the employee at the desk from now on.
    void setDeskEmployee(const QString& employeeCode, const QString& name, const QString& position)
    {
        m_employeeCode = employeeCode;
        m_employeeName = name;
        m_position = position;
    }

protected:
    std::unique_ptr<db::Connection> m_conn;
    bool m_connected = false;
    QString m_serverName;
    QString m_userId;
    QString m_serverPassword;
    QString m_employeeCode;
    QString m_employeeName;
    QString m_position;
};

} // namespace Kelmor_User
