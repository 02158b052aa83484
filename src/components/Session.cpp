#include "components/Session.h"
#include "components/modEncryption.h"
#include "components/PasswordKeyCheck.h"
#include "db/SlipCharges.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/OwnerOnly.h"
#include "platform/Prompter.h"
#include "platform/RegistryStore.h"
#include "platform/CharacterLimit.h"
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using platform::BoxButtons;
using platform::BoxIcon;

namespace Kelmor_User {
namespace {
const QString kMessage = QStringLiteral("MESSAGE");

// Another session held what the start reads past the lock wait: the databases are there and
// answered, so it is told as busy, in the desk's one wording.
bool busyAtOpen(const platform::AppError& e) { return db::failureOf(e.description()) == db::Failure::Busy; }

QString settingsFile() { return QDir::toNativeSeparators(platform::registryFolder() + "/Dalvo Module.ini"); }
}

void clsCurrentUser::refuse(const QString& text)
{
    m_refused = true;
    platform::msgBox(text, BoxIcon::Critical, BoxButtons::Ok, kMessage);
}

std::optional<Employee> checkSignIn(db::Connection& c, const QString& code, const QString& password,
                                    const QString& department, const QString& key)
{
    const db::Recordset rs = c.query(
        "SELECT EmployeeId, Password, LastName, FirstName, MiddleName, Position FROM PASSWORD.tbpasswordmain "
        "WHERE EmployeeId = ? AND departmentid = ?",
        {code, department});
    if (rs.isEmpty() || rs.isNull("Password"))
        return std::nullopt;
    const QString stored = modEncryption::ScrambleText("D", key, rs.text("Password"));
    if (stored.toUpper() != password.toUpper())
        return std::nullopt;
    QString name = rs.text("LastName").trimmed();
    const QString given = (rs.text("FirstName").trimmed() + " " + rs.text("MiddleName").trimmed()).trimmed();
    if (!given.isEmpty())
        name += ", " + given;
    return Employee{rs.text("EmployeeId"), name, rs.text("Position").trimmed()};
}

// Sign-in window -------------------------------------------------------------------------

SignInDialog::SignInDialog(db::Connection& c, QString department, QString key, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_department(std::move(department))
    , m_key(std::move(key))
{
    setWindowTitle(platform::kProgramTitle);
    setObjectName("SignInDialog");
    auto* heading = new QLabel(tr("<b>Dalvo Vuzerevoze</b><br>Central supply room — sign in"), this);
    heading->setAlignment(Qt::AlignCenter);
    txtEmployeeCode = new QLineEdit(this);
    txtEmployeeCode->setObjectName("txtEmployeeCode");
    platform::limitCharacters(txtEmployeeCode, 15);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    platform::limitCharacters(txtPassword, 15);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");

    auto* form = new QFormLayout;
    form->addRow(tr("Employee No."), txtEmployeeCode);
    form->addRow(tr("Password"), txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(360);

    connect(cmdOK, &QPushButton::clicked, this, &SignInDialog::cmdOK_Click);
    // Enter in the code moves on to the password, as the lock screen's does; Enter in the
    // password signs in.
    connect(txtEmployeeCode, &QLineEdit::returnPressed, this, [this] { txtPassword->setFocus(Qt::TabFocusReason); });
    connect(txtPassword, &QLineEdit::returnPressed, this, &SignInDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SignInDialog::cmdOK_Click()
{
    // Guarded as a work window's handler: a busy database or a server away is told once and the
    // dialog stays with what was typed, for OK once the database answers.
    platform::handlerGuard("SignInDialog", "cmdOK_Click", [&](platform::Line& line) {
        line = 100;
        const QString code = txtEmployeeCode->text().trimmed();
        const QString password = txtPassword->text().trimmed();
        if (code.isEmpty()) {
            platform::msgBox("You have not entered your Employee # yet.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            txtEmployeeCode->setFocus();
            return;
        }
        if (password.isEmpty()) {
            platform::msgBox("You have not entered your password.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            txtPassword->setFocus();
            return;
        }
        line = 102;
        m_employee = checkSignIn(m_conn, code, password, m_department, m_key);
        if (!m_employee) {
            // A wrong password and an unknown employee get the same answer; while no sign-in has
            // proven the workstation's key, the key may be what is wrong.
            const bool proven = passwordkey::fitOf(m_conn, m_key) != passwordkey::Fit::Unknown;
            platform::msgBox(proven ? QStringLiteral("Invalid identification entry!")
                                    : "Invalid identification entry!\n\n" + passwordkey::unprovenKeyText(settingsFile()),
                             BoxIcon::Exclamation, BoxButtons::Ok, kMessage);
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        // The typed password opened the stored one: the key is proven, and kept as the hospital's
        // where none is kept yet. The sign-in stands whether or not it could be kept.
        try {
            passwordkey::keepProven(m_conn, m_key);
        } catch (const platform::AppError&) {
        }
        accept();
    });
}

// Session --------------------------------------------------------------------------------

clsCurrentUser::clsCurrentUser() = default;

clsCurrentUser::~clsCurrentUser()
{
    if (m_conn && components::sessionConnection() == m_conn.get())
        components::setSessionConnection(nullptr);
}

QString clsCurrentUser::DataFolder()
{
    const QString env = qEnvironmentVariable("DALVO_DATA");
    if (!env.isEmpty())
        return env;
    const QString setting = platform::GetSetting("Dalvo Module", "Database", "DataFolder");
    if (!setting.isEmpty())
        return setting;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Dalvo/data";
}

std::unique_ptr<db::Connection> clsCurrentUser::OpenDataFolder(const QString& folder)
{
    platform::createOwnerOnlyFolder(folder);
    platform::restrictToOwner(folder);
    return db::Connection::openFolder(folder);
}

std::optional<db::ServerSettings> clsCurrentUser::Server()
{
    const QString app = QStringLiteral("Dalvo Module");
    const QString section = QStringLiteral("Database");
    if (platform::GetSetting(app, section, "Engine").trimmed().compare("postgres", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    db::ServerSettings s;
    s.host = platform::GetSetting(app, section, "Host", "localhost").trimmed();
    // A port typed wrong is never taken as none, which libpq would turn into another port.
    const QString port = platform::GetSetting(app, section, "Port", "5432").trimmed();
    const std::optional<int> number = db::portNumber(port);
    if (!number)
        throw platform::AppError(db::kBadPortNumber, platform::kProjectName,
                                 db::notAPortText(port, "in this workstation's database settings (Port in section "
                                                        "[Database] of " + settingsFile() + ")"));
    s.port = *number;
    s.database = platform::GetSetting(app, section, "Name", "dalvo").trimmed();
    s.user = platform::GetSetting(app, section, "User").trimmed();
    return s;
}

void clsCurrentUser::ShowMain()
{
    m_refused = false;
    const std::optional<QString> key = modEncryption::PasswordKey();
    if (!key) {
        refuse("This workstation has no password key, so nobody can sign in. Please ask EDP to set up the workstation.");
        return;
    }
    std::unique_ptr<db::Connection> conn;
    std::optional<db::ServerSettings> server;
    try {
        server = Server();
    } catch (const platform::AppError& e) {
        refuse(e.description());
        return;
    }
    if (server) {
        try {
            conn = db::Connection::openServer(*server);
        } catch (const platform::AppError& e) {
            // A server that answered, but on which the desk must not or cannot work yet, is told in
            // its own words: never as one that cannot be reached.
            const bool answered = e.number() == db::kOpenPathNumber || e.number() == db::kSetUpNumber ||
                                  e.number() == db::kTakesNoChangesNumber || db::connectionRefused(e.description());
            refuse(busyAtOpen(e)  ? db::kBusyText
                   : answered     ? e.description()
                                  : "The database server " + server->host + " cannot be reached.\n" + e.description());
            return;
        }
    } else {
        const QString folder = DataFolder();
        if (!QFile::exists(QDir(folder).filePath("INVENTORY.db"))) {
            refuse("No databases were found in " + QDir::toNativeSeparators(folder) + ".");
            return;
        }
        try {
            conn = OpenDataFolder(folder);
        } catch (const platform::AppError& e) {
            refuse(busyAtOpen(e) ? db::kBusyText
                                 : "The databases in " + QDir::toNativeSeparators(folder) + " cannot be opened.\n" +
                                       e.description());
            return;
        }
    }
    // A key with a letter wrong would turn every clerk away as a wrong password: told as the key.
    try {
        if (passwordkey::fitOf(*conn, *key) == passwordkey::Fit::Wrong) {
            QString text = passwordkey::wrongKeyText(*conn, settingsFile());
            text[0] = text[0].toUpper();
            refuse(text + ". Please ask EDP to set up the workstation.");
            return;
        }
    } catch (const platform::AppError& e) {
        refuse(busyAtOpen(e) ? db::kBusyText : e.description());
        return;
    }
    SignInDialog dialog(*conn, PasswordDeptCode, *key);
    if (platform::showModal(dialog) != QDialog::Accepted || !dialog.employee())
        return;
    const Employee e = *dialog.employee();
    signIn(std::move(conn), e.code, e.name, e.position);
    // From the desk's first day on a file or server, nobody has to analyse its tables.
    m_conn->keepStatisticsCurrent();
}

bool clsCurrentUser::checkusersettings() const
{
    if (!m_connected)
        return false;
    const QVariant right = m_conn->scalar("SELECT Right_Code1 FROM PASSWORD.tbpasswordmain WHERE EmployeeId = ?", {m_employeeCode});
    return right.toString().trimmed().compare("A", Qt::CaseInsensitive) == 0;
}

void clsCurrentUser::signIn(std::unique_ptr<db::Connection> conn, const QString& employeeCode, const QString& name,
                            const QString& position)
{
    m_conn = std::move(conn);
    m_connected = bool(m_conn);
    components::setSessionConnection(m_conn.get());
    // The answers an earlier sign-in on this workstation still awaits from this server are asked
    // at the first action and told to whoever signs in here: the entries are the counter's work.
    if (m_conn)
        m_conn->takeUpAwaitedSaves();
    // Lines a desk of an earlier version saved without their charge are given it now. One that
    // cannot be given it here (another desk holds the lines) is given it when first read.
    if (m_conn) {
        try {
            db::fillMissingCharges(*m_conn);
        } catch (const platform::AppError&) {
        }
    }
    m_employeeCode = employeeCode;
    m_employeeName = name;
    m_position = position;
    m_serverName = m_conn ? m_conn->serverName() : QString();
    m_userId = "dalvo";
    m_serverPassword.clear();
}

} // namespace Kelmor_User
