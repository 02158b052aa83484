#pragma once
#include "components/Component.h"
#include "db/Connection.h"
#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace Kelmor_User {

// The employee a sign-in found.
struct Employee {
    QString code;
    QString name;
    QString position;
};

// Finds the employee of that code in the department whose stored (scrambled) password
// decodes under the key to the typed password, letter case aside.
std::optional<Employee> checkSignIn(db::Connection& c, const QString& code, const QString& password,
                                     const QString& department, const QString& key);

// The sign-in window: employee code and password. OK closes it only on a valid pair.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    SignInDialog(db::Connection& c, QString department, QString key, QWidget* parent = nullptr);
    const std::optional<Employee>& employee() const { return m_employee; }

    QLineEdit* txtEmployeeCode;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();

private:
    db::Connection& m_conn;
    QString m_department;
    QString m_key;
    std::optional<Employee> m_employee;
};

// The hospital system's user-session component: signs the user in and owns the one
// database connection of the desk.
class clsCurrentUser : public components::Component {
public:
    clsCurrentUser();
    ~clsCurrentUser() override;

    QString PasswordDeptCode;

    // Shows the sign-in; returns when the user has signed in or given up.
    virtual void ShowMain();

    bool Connected() const { return m_connected; }
    // The last sign-in was refused with a box of its own, which said why.
    bool Refused() const { return m_refused; }
    bool hasConnection() const { return bool(m_conn); }
    db::Connection& SQLConnection() const { return *m_conn; }
    QString ConnectionStr() const { return m_conn ? m_conn->connectionString() : QString(); }
    QString ServerName() const { return m_serverName; }
    QString UserID() const { return m_userId; }
    // The embedded databases have no login password: always empty.
    QString ServerPassword() const { return m_serverPassword; }
    QString employeecode() const { return m_employeeCode; }
    QString EmployeeName() const { return m_employeeName; }
    QString Position() const { return m_position; }
    // True when the signed-in employee administers the password system (rights code "A").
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

    // Where the desk's databases are: $DALVO_DATA when set, else the workstation setting
    // (application "Dalvo Module", section "Database", key "DataFolder"), else the user's
    // data folder (~/.local/share/Dalvo/data).
    static QString DataFolder();
    // Opens the databases of a data folder, creating what is missing. The folder holds the
    // password database, so it is the user's alone: created owner-only, tightened when looser.
    static std::unique_ptr<db::Connection> OpenDataFolder(const QString& folder);
    // The hospital's database server, when the workstation names one: section "Database",
    // Engine = postgres, with Host, Port, Name and User (the password comes from the
    // PostgreSQL password file or PGPASSWORD, never from these settings).
    static std::optional<db::ServerSettings> Server();

protected:
    // Tells why the sign-in cannot go on (the one box the clerk sees of it).
    void refuse(const QString& text);

    std::unique_ptr<db::Connection> m_conn;
    bool m_connected = false;
    bool m_refused = false;
    QString m_serverName;
    QString m_userId;
    QString m_serverPassword;
    QString m_employeeCode;
    QString m_employeeName;
    QString m_position;
};

} // namespace Kelmor_User
