// The dialogs shown before the main window, and over it (the sign-in, the lock screen, the
// override), with the password table held by another session or the server away: OK and Enter
// each tell it once in the desk's words, the dialog stays with what was typed and the desk runs
// on; once the database answers, OK goes through.
#include "components/Session.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmLogOff.h"
#include "support/DeskFixture.h"
#include "support/PasswordRows.h"
#include "support/PrivateServer.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

const QString kBusy = QStringLiteral("The database is busy. Please try again.");
const QString kAway = QStringLiteral("The database server cannot be reached. Please try again in a moment.");

// Another session's write lock on the password database until it lets go: on the embedded
// default another connection's BEGIN EXCLUSIVE on PASSWORD.db itself, on the server a lock on
// its password table.
class PasswordLock {
public:
    explicit PasswordLock(db::Connection& desk)
    {
        if (desk.isServer()) {
            m_server = testsupport::secondConnection(desk);
            m_server->execute("BEGIN");
            m_server->execute("LOCK TABLE password.tbpasswordmain IN ACCESS EXCLUSIVE MODE");
            return;
        }
        m_name = "password-lock-" + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", m_name);
        file.setDatabaseName(desk.dataSource() + "/PASSWORD.db");
        EXPECT_TRUE(file.open());
        EXPECT_TRUE(QSqlQuery(file).exec("BEGIN EXCLUSIVE"));
    }
    ~PasswordLock() { letGo(); }
    void letGo()
    {
        if (m_server) {
            m_server->execute("ROLLBACK");
            m_server.reset();
        }
        if (!m_name.isEmpty()) {
            {
                QSqlDatabase file = QSqlDatabase::database(m_name);
                QSqlQuery(file).exec("ROLLBACK");
                file.close();
            }
            QSqlDatabase::removeDatabase(m_name);
            m_name.clear();
        }
    }

private:
    std::unique_ptr<db::Connection> m_server;
    QString m_name;
};

// A dialog as the clerk has it: shown and active, the code and password typed.
struct Shown {
    const char* name;
    std::unique_ptr<QDialog> window;
    QLineEdit* code;
    QLineEdit* password;
    QWidget* ok;
    std::function<bool()> signedIn;
};

class DialogsUnderLock : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // On the embedded default the desk works on its data folder's own files, which another
        // program can lock.
        if (!conn().isServer())
            mdlMain::SessionUser->signIn(db::Connection::openFolder(dataFolder.path()), "0001", "DELA CRUZ, JUAN", "CLERK");
        conn().setCommandTimeout(1);
        testsupport::setTestScrambler();
        testsupport::addPasswordRow(conn(), {"0002", "Night Shift", "76", "", "", "SANTOS", "MARIA", "PHARMACIST"});
        testsupport::addPasswordRow(conn(), {"S01", "Secret9"});
        prompts->allowUnscriptedOk();
    }

    static Shown signIn()
    {
        auto* d = new Kelmor_User::SignInDialog(mdlMain::conn(), "76", testsupport::kTestPasswordKey);
        return {"sign-in", std::unique_ptr<QDialog>(d), d->txtEmployeeCode, d->txtPassword, d->cmdOK,
                [d] { return d->result() == QDialog::Accepted && d->employee() && d->employee()->code == "0002"; }};
    }
    static Shown lockScreen()
    {
        frmLogOff::setEntered(false);
        auto* d = new frmLogOff;
        return {"lock screen", std::unique_ptr<QDialog>(d), d->txtEmplNo, d->txtPassword, d->Image1[0],
                [d] { return d->result() == QDialog::Accepted && frmLogOff::Entered() && mdlMain::CurrentUserID == "0002"; }};
    }
    static Shown override()
    {
        auto* d = new frmDeletePassword;
        return {"override", std::unique_ptr<QDialog>(d), d->txtUserID, d->txtPassword, d->cmdEnter,
                [d] { return d->result() == QDialog::Accepted && frmDeletePassword::OKCharge(); }};
    }
    // Shows it and types the entry as the clerk does.
    static void typeEntry(Shown& d, const QString& code, const QString& password)
    {
        d.window->show();
        d.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.window.get()));
        d.code->setFocus();
        QTest::keyClicks(d.code, code);
        d.password->setFocus();
        QTest::keyClicks(d.password, password);
    }
    static void pressOk(Shown& d) { QTest::mouseClick(d.ok, Qt::LeftButton); }
    static void typeEnter(Shown& d)
    {
        d.password->setFocus();
        QTest::keyClick(d.password, Qt::Key_Return);
    }

    // With the database held back (`hold`), OK and Enter each tell `told` once; the dialog
    // stays, with the code typed, and the desk runs on. Once it answers (`answer`), OK signs in.
    void expectToldAndKeptThenSignedIn(const QString& told, const std::function<void()>& hold,
                                       const std::function<void()>& answer)
    {
        for (auto make : {&DialogsUnderLock::signIn, &DialogsUnderLock::lockScreen, &DialogsUnderLock::override}) {
            Shown d = make();
            SCOPED_TRACE(d.name);
            const QString code = d.name == std::string("override") ? "S01" : "0002";
            typeEntry(d, code, d.name == std::string("override") ? "Secret9" : "Night Shift");
            prompts->shown.clear();
            hold();
            for (const auto& [how, press] : {std::pair{"OK pressed", &pressOk}, std::pair{"Enter typed", &typeEnter}}) {
                SCOPED_TRACE(how);
                prompts->shown.clear();
                press(d);
                EXPECT_EQ(prompts->texts().join(" | ").toStdString(), told.toStdString());
                EXPECT_TRUE(d.window->isVisible());
                EXPECT_NE(d.window->result(), int(QDialog::Accepted));
                EXPECT_EQ(d.code->text(), code);
                EXPECT_EQ(programEnds, 0);
            }
            answer();
            prompts->shown.clear();
            pressOk(d);
            EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
            EXPECT_TRUE(d.signedIn());
            EXPECT_EQ(programEnds, 0);
        }
    }

    QTemporaryDir dataFolder;
};

TEST_F(DialogsUnderLock, AnotherSessionsLockIsToldBusyOnceAndTheDialogWaitsForOkAgain)
{
    std::optional<PasswordLock> lock;
    expectToldAndKeptThenSignedIn(kBusy, [&] { lock.emplace(conn()); }, [&] { lock.reset(); });
}

using DialogsServerAway = testsupport::PrivateServerFixture<DialogsUnderLock>;

TEST_F(DialogsServerAway, AServerAwayIsToldOnceAndTheDialogWaitsForOkAgain)
{
    conn().setReconnectTries(1, 0);
    expectToldAndKeptThenSignedIn(kAway, [&] { privateServer().stopImmediately(); }, [&] { privateServer().start(); });
}

} // namespace
