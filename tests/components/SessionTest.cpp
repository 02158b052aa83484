#include "components/Component.h"
#include "components/PasswordKeyCheck.h"
#include "components/Session.h"
#include "components/modEncryption.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/ModalDisplay.h"
#include "platform/RegistryStore.h"
#include "support/FileModes.h"
#include "support/PrivateServer.h"
#include "support/ScriptedPrompter.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

using Kelmor_User::clsCurrentUser;
using Kelmor_User::SignInDialog;

namespace {
const QString kKey = QStringLiteral("KVRLTEMWQZAPD");

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setRegistryFolder(registry.path());
        qputenv("DALVO_DATA", data.path().toUtf8());
        auto c = db::Connection::openFolder(data.path());
        addEmployee(*c, "1001", "SUPPLY1", "76", "", "SANTOS", "MARIA", "LOPEZ", "SUPPLY CLERK");
        addEmployee(*c, "9001", "SUPER9", "15", "A", "REYES", "ANTONIO", "", "SUPERVISOR");
        addEmployee(*c, "7001", "HEAD7", "76", "A", "O'BRIEN", "ANNE", "", "HEAD");
    }
    void TearDown() override
    {
        platform::clearModalHandlers();
        platform::setRegistryFolder({});
        qunsetenv("DALVO_DATA");
    }
    static void addEmployee(db::Connection& c, const QString& id, const QString& password, const QString& dept,
                            const QString& right1, const QString& last, const QString& first, const QString& middle,
                            const QString& position)
    {
        c.execute("INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, Password, departmentid, Right_Code1, LastName, "
                  "FirstName, MiddleName, Position) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, modEncryption::ScrambleText("E", kKey, password, 0x5A), dept, right1, last, first, middle, position});
    }
    // Points the workstation at the test's server, signing in as `user`, where the sign-in is to be
    // refused before its window opens: the refusal's box is answered.
    void expectRefusalOn(db::Connection& server, const QString& user)
    {
        const QString cs = server.connectionString();
        expectRefusalAt(db::connectionStringElement(cs, "Data Source"), db::connectionStringElement(cs, "Port"),
                        db::connectionStringElement(cs, "Catalog"), user);
    }
    void expectRefusalAt(const QString& host, const QString& port, const QString& database, const QString& user)
    {
        const auto setting = [&](const QString& key, const QString& value) {
            platform::SaveSetting("Dalvo Module", "Database", key, value);
        };
        setting("Engine", "postgres");
        setting("Host", host);
        setting("Port", port);
        setting("Name", database);
        setting("User", user);
        modEncryption::setPasswordSettings(kKey, 0x5A);
        scriptSignIn({}, true);
        prompts.answer(platform::BoxAnswer::Ok);
    }
    // The sign-in as `user`, refused before its window opens: the one box it showed.
    QString refusedOnce(db::Connection& server, const QString& user)
    {
        expectRefusalOn(server, user);
        return refusedAsSet();
    }
    QString refusedAsSet()
    {
        clsCurrentUser s;
        s.PasswordDeptCode = "76";
        s.ShowMain();
        EXPECT_FALSE(s.Connected());
        EXPECT_EQ(dialogsCancelled, 0);
        EXPECT_EQ(prompts.shown.size(), 1);
        return prompts.shown.isEmpty() ? QString() : prompts.last().text;
    }
    // A login of the test's own on the server.
    static QString newLogin(db::Connection& server)
    {
        const QString login = "desk_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        server.execute("CREATE ROLE " + login + " LOGIN");
        return login;
    }
    // Answers the sign-in window with each pair in turn, pressing OK, and Cancel after the last.
    void scriptSignIn(QList<std::pair<QString, QString>> attempts, bool cancelAtEnd)
    {
        platform::setModalHandler("Kelmor_User::SignInDialog", [=, this](QDialog& d) {
            auto& dialog = static_cast<SignInDialog&>(d);
            for (const auto& [code, password] : attempts) {
                dialog.txtEmployeeCode->setText(code);
                dialog.txtPassword->setText(password);
                dialog.cmdOK->click();
                if (dialog.result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            ++dialogsCancelled;
            EXPECT_TRUE(cancelAtEnd);
            dialog.cmdCancel->click();
            return dialog.result();
        });
    }

    QTemporaryDir registry;
    QTemporaryDir data;
    testsupport::ScriptedPrompter prompts;
    int dialogsCancelled = 0;
};

TEST_F(SessionTest, CheckSignInAgainstThePasswordDatabase)
{
    auto c = db::Connection::openFolder(data.path());
    const struct {
        QString code;
        QString password;
        QString dept;
        bool found;
    } cases[] = {
        {"1001", "SUPPLY1", "76", true},
        {"1001", "supply1", "76", true}, // letter case aside, as the lock screen compares
        {"1001", "SUPPLY2", "76", false},
        {"9001", "SUPER9", "76", false}, // another department
        {"9999", "SUPPLY1", "76", false},
        {"1001' OR '1'='1", "SUPPLY1", "76", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(bool(Kelmor_User::checkSignIn(*c, k.code, k.password, k.dept, kKey)), k.found) << k.code.toStdString();
    const auto e = Kelmor_User::checkSignIn(*c, "1001", "SUPPLY1", "76", kKey);
    EXPECT_EQ(e->name, "SANTOS, MARIA LOPEZ");
    EXPECT_EQ(e->position, "SUPPLY CLERK");
    c->execute("UPDATE PASSWORD.tbpasswordmain SET Password = NULL WHERE EmployeeId = '1001'");
    EXPECT_FALSE(Kelmor_User::checkSignIn(*c, "1001", "", "76", kKey));
}

// A workstation whose password key differs by one letter from the one the databases keep is told
// so at the sign-in, naming the key and the way out where a wrong key was kept, before any sign-in
// window: never "Invalid identification entry!", the words for a wrong password. With the right key
// the clerk signs in.
TEST_F(SessionTest, AKeyWithALetterWrongIsToldAsTheKeyAtTheSignIn)
{
    {
        auto c = db::Connection::openFolder(data.path());
        passwordkey::keepProven(*c, kKey);
    }
    QString slipped = kKey;
    slipped[4] = u'A';
    modEncryption::setPasswordSettings(slipped, 0x5A);
    prompts.answer(platform::BoxAnswer::Ok);
    scriptSignIn({{"1001", "SUPPLY1"}}, true);
    EXPECT_EQ(refusedAsSet().toStdString(),
              ("The password key of this workstation (PasswordKey in section [Security] of " +
               QDir::toNativeSeparators(registry.path() + "/Dalvo Module.ini") +
               ") is not the one this hospital's passwords are stored with, so nobody can sign in here. Copy section "
               "[Security] (PasswordKey and StartingValue) of the settings of a workstation that signs in to this "
               "hospital into that file. Where the clerks of this workstation signed in with this key before, the key "
               "kept as the hospital's is the wrong one: it is emptied in the data folder's PASSWORD.db (DELETE FROM "
               "tbPasswordKeyCheck;), and the next clerk's sign-in here keeps this key. Please ask EDP to set up the "
               "workstation.")
                  .toStdString());

    modEncryption::setPasswordSettings(kKey, 0x5A);
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    EXPECT_TRUE(s.Connected());
    EXPECT_EQ(s.employeecode(), "1001");
}

// A kept digest is PBKDF2 with HMAC-SHA-256 as the standard has it (RFC 7914's vector), so the
// digests kept before and after the move to Qt's own derivation read alike.
TEST_F(SessionTest, AKeptDigestIsStandardPbkdf2)
{
    auto c = db::Connection::openFolder(data.path());
    c->execute("INSERT INTO PASSWORD.tbPasswordKeyCheck (Name, KeyCheck) VALUES ('PasswordKey', ?)",
               {"pbkdf2-sha256$1$" + QString::fromLatin1(QByteArray("salt").toHex()) +
                "$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"});
    EXPECT_EQ(passwordkey::fitOf(*c, "passwd"), passwordkey::Fit::Right);
    EXPECT_EQ(passwordkey::fitOf(*c, "passwe"), passwordkey::Fit::Wrong);
}

// No key is kept until a sign-in proves one. Meanwhile a workstation whose key has a letter wrong
// keeps nothing, and its refused sign-in says the key may be what is wrong; the first clerk who
// signs in with the right key keeps it, and from then on the wrong key is told at the sign-in and
// a wrong password gets the plain words.
TEST_F(SessionTest, TheKeyIsKeptOnlyOnceASignInProvesIt)
{
    const auto keptKey = [&] {
        return db::Connection::openFolder(data.path())
            ->scalar("SELECT COUNT(*) FROM PASSWORD.tbPasswordKeyCheck")
            .toInt();
    };
    // The sign-in with that key and password: whether the clerk got in, and the box it showed.
    const auto signInWith = [&](const QString& key, const QString& password) {
        modEncryption::setPasswordSettings(key, 0x5A);
        prompts.shown.clear();
        scriptSignIn({{"1001", password}}, true);
        clsCurrentUser s;
        s.PasswordDeptCode = "76";
        s.ShowMain();
        dialogsCancelled = 0;
        return std::pair{s.Connected(), prompts.shown.isEmpty() ? QString() : prompts.last().text};
    };
    prompts.allowUnscriptedOk();
    const QString settings = QDir::toNativeSeparators(registry.path() + "/Dalvo Module.ini");
    QString slipped = kKey;
    slipped[1] = u'A';
    EXPECT_EQ(signInWith(slipped, "SUPPLY1"),
              std::pair(false, "Invalid identification entry!\n\nNo sign-in has proven the password key of this "
                               "workstation (PasswordKey in section [Security] of " + settings + ") yet. If a right "
                               "password is refused here, that key may not be the one this hospital's passwords are "
                               "stored with: compare section [Security] (PasswordKey and StartingValue) with the "
                               "settings of a workstation where the clerks sign in."));
    EXPECT_EQ(keptKey(), 0);

    EXPECT_TRUE(signInWith(kKey, "SUPPLY1").first);
    EXPECT_EQ(keptKey(), 1);
    {
        auto c = db::Connection::openFolder(data.path());
        EXPECT_EQ(passwordkey::fitOf(*c, kKey), passwordkey::Fit::Right);
        EXPECT_EQ(passwordkey::fitOf(*c, slipped), passwordkey::Fit::Wrong);
    }
    EXPECT_EQ(signInWith(kKey, "SUPPLY2"), std::pair(false, QStringLiteral("Invalid identification entry!")));
    const auto [in, told] = signInWith(slipped, "SUPPLY1");
    EXPECT_FALSE(in);
    EXPECT_TRUE(told.startsWith("The password key of this workstation")) << qPrintable(told);
}

// A workstation's Port that is not a port is told as that at the sign-in, naming it and where it
// is set; no other port is tried.
TEST_F(SessionTest, APortTypedWrongIsToldAsThePort)
{
    for (const QString& port : {QStringLiteral("55x12"), QStringLiteral("0")}) {
        SCOPED_TRACE(qPrintable(port));
        platform::SaveSetting("Dalvo Module", "Database", "Engine", "postgres");
        platform::SaveSetting("Dalvo Module", "Database", "Host", "127.0.0.1");
        platform::SaveSetting("Dalvo Module", "Database", "Port", port);
        modEncryption::setPasswordSettings(kKey, 0x5A);
        prompts.shown.clear();
        prompts.answer(platform::BoxAnswer::Ok);
        EXPECT_EQ(refusedAsSet().toStdString(),
                  ("The port \"" + port + "\" in this workstation's database settings (Port in section [Database] of " +
                   QDir::toNativeSeparators(registry.path() + "/Dalvo Module.ini") +
                   ") is not a port: a port is a whole number from 1 to 65535 (the server's own is 5432 unless its "
                   "keeper set another).")
                      .toStdString());
    }
}

TEST_F(SessionTest, SignInWindowRefusesUntilAValidPair)
{
    // A hospital whose key a sign-in has proven: a wrong password is told in the plain words.
    passwordkey::keepProven(*db::Connection::openFolder(data.path()), kKey);
    modEncryption::setPasswordSettings(kKey, 0x5A);
    prompts.answer(platform::BoxAnswer::Ok).answer(platform::BoxAnswer::Ok).answer(platform::BoxAnswer::Ok);
    scriptSignIn({{"  ", "x"}, {"1001", " "}, {"1001", "WRONG"}, {" 1001 ", " supply1 "}}, false);
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    EXPECT_EQ(prompts.texts(), QStringList({"You have not entered your Employee # yet.",
                                            "You have not entered your password.", "Invalid identification entry!"}));
    EXPECT_EQ(prompts.shown[2].title, "MESSAGE");
    ASSERT_TRUE(s.Connected());
    EXPECT_EQ(s.employeecode(), "1001");
    EXPECT_EQ(s.EmployeeName(), "SANTOS, MARIA LOPEZ");
    EXPECT_EQ(s.Position(), "SUPPLY CLERK");
    EXPECT_TRUE(s.ConnectionStr().contains(";Database=INVENTORY"));
    EXPECT_EQ(s.ServerPassword(), "");
    EXPECT_EQ(components::sessionConnection(), &s.SQLConnection());
    EXPECT_FALSE(s.checkusersettings());
}

// Enter in the employee code moves on to the password without a word, as the lock screen's
// does; Enter in the password signs in.
TEST_F(SessionTest, EnterInTheCodeMovesOnAndEnterInThePasswordSignsIn)
{
    modEncryption::setPasswordSettings(kKey, 0x5A);
    platform::setModalHandler("Kelmor_User::SignInDialog", [](QDialog& d) {
        auto& dialog = static_cast<SignInDialog&>(d);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.txtEmployeeCode->setFocus();
        QTest::keyClicks(dialog.txtEmployeeCode, "1001");
        QTest::keyClick(dialog.txtEmployeeCode, Qt::Key_Return);
        EXPECT_TRUE(dialog.txtPassword->hasFocus());
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(dialog.txtPassword, "SUPPLY1");
        QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
        return dialog.result();
    });
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(" | ").toStdString();
    ASSERT_TRUE(s.Connected());
    EXPECT_EQ(s.employeecode(), "1001");
}

TEST_F(SessionTest, GivingUpOrNoKeyLeavesTheSessionUnconnected)
{
    // No key on the workstation: a clear refusal, and no sign-in window at all.
    scriptSignIn({}, true);
    prompts.answer(platform::BoxAnswer::Ok);
    clsCurrentUser noKey;
    noKey.ShowMain();
    EXPECT_FALSE(noKey.Connected());
    EXPECT_EQ(dialogsCancelled, 0);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.last().text.contains("no password key"));

    modEncryption::setPasswordSettings(kKey, 0x5A);
    clsCurrentUser cancelled;
    cancelled.PasswordDeptCode = "76";
    cancelled.ShowMain();
    EXPECT_FALSE(cancelled.Connected());
    EXPECT_EQ(dialogsCancelled, 1);
}

TEST_F(SessionTest, AnAdministratorMayOpenTheUserSettings)
{
    modEncryption::setPasswordSettings(kKey, 0x5A);
    scriptSignIn({{"7001", "HEAD7"}}, false);
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    ASSERT_TRUE(s.Connected());
    EXPECT_EQ(s.EmployeeName(), "O'BRIEN, ANNE");
    EXPECT_TRUE(s.checkusersettings());
}

// A server on which another login may put its own code where the desk's statements run: the
// sign-in says so once, in those words alone (not as a server that cannot be reached), and no
// sign-in window opens.
TEST_F(SessionTest, AServerOpenToAnotherLoginIsToldInItsOwnWords)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto server = db::Connection::openMemory();
    server->execute("GRANT CREATE ON SCHEMA inventory TO PUBLIC");
    // A superuser that owns the database is named as a superuser, with the way it reaches the server.
    const bool ownerIsSuperuser = server->scalar("SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM pg_roles WHERE "
                                                 "rolname = current_user").toInt() == 1;
    const QString owner = ownerIsSuperuser ? QString() : db::connectionStringElement(server->connectionString(), "User ID");
    const QString superuserWay = ownerIsSuperuser ? " (a superuser runs these lines on the database server itself, in: "
                                                    "sudo -u postgres psql -p " +
                                                        server->scalar("SHOW port").toString() + " " +
                                                        db::connectionStringElement(server->connectionString(), "Catalog") +
                                                        ")"
                                                  : QString();
    EXPECT_EQ(refusedOnce(*server, db::connectionStringElement(server->connectionString(), "User ID")).toStdString(),
              "Other logins can put their own code into this desk's statements on the database server, so the desk does "
              "not work on this database and has saved nothing there. Please tell the person who looks after the server" +
                  superuserWay.toStdString() +
                  ":\n- in schema inventory, every login (PUBLIC) may create objects. Run as " +
                  (owner.isEmpty() ? "a superuser" : "the database's owner (login " + owner + ") or a superuser")
                      .toStdString() +
                  ": REVOKE CREATE ON SCHEMA inventory FROM PUBLIC;");
}

// A server that answered, on which the signing-in login may not bring the database up to date,
// is told so alone: what to do, and never that the server cannot be reached.
TEST_F(SessionTest, AnUpgradeTheLoginMayNotMakeIsToldInItsOwnWords)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto server = db::Connection::openMemory();
    const QString login = newLogin(*server);
    const auto dropLogin = qScopeGuard([&] { server->execute("DROP OWNED BY " + login + "; DROP ROLE " + login); });
    server->execute("GRANT USAGE ON SCHEMA inventory, dalvo, dalvo_text TO " + login);
    server->execute("GRANT SELECT ON dalvo.schema_stamp TO " + login);
    server->execute("DELETE FROM dalvo.schema_stamp");
    expectRefusalOn(*server, login);
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    EXPECT_FALSE(s.Connected());
    EXPECT_TRUE(s.Refused());
    EXPECT_EQ(dialogsCancelled, 0);
    ASSERT_EQ(prompts.shown.size(), 1);
    const QString told = prompts.last().text;
    EXPECT_TRUE(told.startsWith("This database must be brought up to date for this desk, and login " + login +
                                " may not do that: only the database's owner"))
        << qPrintable(told);
    EXPECT_TRUE(told.contains("dbinit --server ")) << qPrintable(told);
    EXPECT_FALSE(told.contains("cannot be reached")) << qPrintable(told);
}

// A login the server does not know (mistyped in the settings, or renamed or dropped since) is
// told as that, once, with what to do: the server answered, so it is never "cannot be reached".
TEST_F(SessionTest, ALoginTheServerDoesNotKnowIsToldSo)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto server = db::Connection::openMemory();
    const QString login = newLogin(*server);
    const auto dropLogin = qScopeGuard([&] { server->execute("DROP ROLE IF EXISTS " + login + "x"); });
    server->execute("ALTER ROLE " + login + " RENAME TO " + login + "x");
    // Mistyped, and the name the workstation still has after a rename.
    for (const QString& unknown : {"no_such_" + login, login}) {
        SCOPED_TRACE(unknown.toStdString());
        prompts.shown.clear();
        EXPECT_EQ(refusedOnce(*server, unknown).toStdString(),
                  ("The database server does not know login " + unknown +
                   ", so the desk cannot sign in there and has saved nothing there. Please check the login in this "
                   "workstation's database settings, or ask the person who looks after the server to make login " +
                   unknown + ".")
                      .toStdString());
    }
}

// A server that answered the desk's connection with a refusal is told as what it refused, in the
// desk's words and then the server's, once, with what to do; only a server that gave no answer
// is told as one that cannot be reached.
TEST_F(SessionTest, AConnectionTheServerRefusedIsToldAsWhatItRefused)
{
    if (!testsupport::PrivateServer::available())
        GTEST_SKIP() << "needs a server of its own (the PostgreSQL pass of test.sh)";
    testsupport::PrivateServer server;
    server.requirePasswords();
    server.adminStatement("CREATE DATABASE deskdb");
    server.adminStatement("CREATE ROLE desk_pw LOGIN PASSWORD 'right'");
    server.adminStatement("CREATE ROLE desk_off NOLOGIN PASSWORD 'right'");
    server.adminStatement("CREATE ROLE desk_limit LOGIN CONNECTION LIMIT 0 PASSWORD 'right'");
    QTemporaryDir home;
    const QByteArray noFile = home.filePath("no-password-file").toLocal8Bit();
    const QByteArray passFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", noFile);
    const auto unset = qScopeGuard([&] {
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", passFile);
    });
    const QString port = QString::number(qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432);
    // Every connection slot left to a login that is no superuser taken.
    std::vector<std::unique_ptr<QSqlDatabase>> held;
    const auto fillServer = [&] {
        server.adminStatement("ALTER SYSTEM SET max_connections = 6");
        server.stopImmediately();
        server.start();
        for (int i = 0; i < 3; ++i) {
            const QString name = "filler_" + QString::number(i);
            auto db = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QPSQL", name));
            db->setHostName(server.socketFolder());
            db->setDatabaseName("deskdb");
            db->setUserName("postgres");
            ASSERT_TRUE(db->open());
            held.push_back(std::move(db));
        }
    };
    const auto letGo = qScopeGuard([&] {
        for (auto& db : held) {
            const QString name = db->connectionName();
            db->close();
            db.reset();
            QSqlDatabase::removeDatabase(name);
        }
    });
    const auto keptForDeskdb = [&] {
        QFile kept(home.filePath("pgpass"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("*:*:deskdb:desk_pw:right\n");
        kept.close();
        kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", home.filePath("pgpass").toLocal8Bit());
    };
    const QString refused = QStringLiteral("The database server refused this desk's connection: ");
    const QString later = QStringLiteral("Please try again in a moment, or tell the person who looks after the server.");
    const struct {
        const char* name;
        QString user;
        QString database;
        QByteArray password;
        std::function<void()> arrange;
        QString told;
    } cases[] = {
        {"a wrong password", "desk_pw", "deskdb", "wrong", {},
         refused + "it refused the password this workstation gives for login desk_pw, which may be wrong or may have "
                   "expired (VALID UNTIL); the server's log says which. The server said: password authentication "
                   "failed for user \"desk_pw\". Please check the password kept for login desk_pw on this "
                   "workstation, or tell the person who looks after the server."},
        {"no password kept", "desk_pw", "deskdb", {}, {},
         refused + "it asks for the password of login desk_pw on database deskdb, and this workstation keeps none for "
                   "it. Please check the password kept for login desk_pw on this workstation, or tell the person who "
                   "looks after the server."},
        {"a login that may not log in", "desk_off", "deskdb", "right", {},
         refused + "login desk_off may not sign in there, or not from this workstation. The server said: role "
                   "\"desk_off\" is not permitted to log in. Please tell the person who looks after the server."},
        {"a login's connection limit", "desk_limit", "deskdb", "right", {},
         refused + "login desk_limit already has all the connections the server allows it. The server said: too many "
                   "connections for role \"desk_limit\". " + later},
        {"a database that does not exist", "desk_pw", "nodb", "right", {},
         refused + "database nodb does not exist on server " + server.socketFolder() + " (port " + port +
             "). The server said: database \"nodb\" does not exist. Please check the database in this workstation's "
             "database settings, or tell the person who looks after the server."},
        // The server asks for the password before it looks the database up: the password kept is
        // for the database meant.
        {"a database typed wrong, the password kept for the one meant", "desk_pw", "dalvx", {}, keptForDeskdb,
         refused + "database dalvx does not exist on server " + server.socketFolder() + " (port " + port +
             "). Please check the database in this workstation's database settings, or tell the person who looks after "
             "the server."},
        {"a full server", "desk_pw", "deskdb", "right", fillServer,
         refused + "it has no free connection for this desk. The server said: remaining connection slots are reserved "
                   "for non-replication superuser connections. " + later},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange)
            c.arrange();
        if (c.password.isNull())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", c.password);
        prompts.shown.clear();
        expectRefusalAt(server.socketFolder(), port, c.database, c.user);
        EXPECT_EQ(refusedAsSet().toStdString(), c.told.toStdString());
    }
    // No answer at all: the one case of a server that cannot be reached.
    server.stopImmediately();
    prompts.shown.clear();
    expectRefusalAt(server.socketFolder(), port, "deskdb", "desk_pw");
    const QString away = refusedAsSet();
    EXPECT_TRUE(away.startsWith("The database server " + server.socketFolder() + " cannot be reached.\n")) << qPrintable(away);
    server.start();
}

// A database that takes no changes is told so at the sign-in, with nothing of an upgrade, and
// nothing is tried there: a month-old save mark the sign-in would clear stays. What made it so is
// named: the database, or the login alone (on every database, or on this one), while another login
// saves there; the server's own settings; a standby.
TEST_F(SessionTest, ADatabaseThatTakesNoChangesIsToldSoAndNothingIsTried)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto server = db::Connection::openMemory();
    const QString database = db::connectionStringElement(server->connectionString(), "Catalog");
    const QString owner = db::connectionStringElement(server->connectionString(), "User ID");
    server->execute("INSERT INTO dalvo.save_mark (token, written) VALUES (CAST(? AS uuid), now() - interval '40 days')",
                    {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    const QString login = newLogin(*server);
    const QString byLogin = "Login " + login + " takes no changes in database " + database +
                            " on the database server (a setting of the login";
    const QString loginRest = " makes it read-only: default_transaction_read_only, set by ALTER ROLE), so the desk does "
                              "not work with it and has saved nothing there. Please tell the person who looks after "
                              "the server.";
    // The names come from the test server's own list, never from what a clerk typed.
    const struct {
        const char* name;
        QString user;
        QString set;
        QString reset;
        QString told;
    } scopes[] = {
        {"the database", owner, "ALTER DATABASE " + database + " SET default_transaction_read_only = on",
         "ALTER DATABASE " + database + " RESET default_transaction_read_only",
         "Database " + database +
             " on the database server takes no changes (it is read-only), so the desk does not work on it and has "
             "saved nothing there. Please tell the person who looks after the server."},
        {"the login", login, "ALTER ROLE " + login + " SET default_transaction_read_only = on",
         "ALTER ROLE " + login + " RESET default_transaction_read_only", byLogin + loginRest},
        {"the login in this database", login,
         "ALTER ROLE " + login + " IN DATABASE " + database + " SET default_transaction_read_only = on",
         "ALTER ROLE " + login + " IN DATABASE " + database + " RESET default_transaction_read_only",
         byLogin + " for that database" + loginRest},
    };
    for (const auto& k : scopes) {
        SCOPED_TRACE(k.name);
        server->execute(k.set);
        const auto writable = qScopeGuard([&] { server->execute(k.reset); });
        prompts.shown.clear();
        EXPECT_EQ(refusedOnce(*server, k.user).toStdString(), k.told.toStdString());
        EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM dalvo.save_mark").toInt(), 1);
        if (k.user != owner)
            EXPECT_EQ(db::Connection::openConnectionString(server->connectionString())
                          ->execute("UPDATE dalvo.save_mark SET written = written"),
                      1);
    }

    // A desk pointed at a hot standby (after a failover mix-up).
    if (!testsupport::PrivateServer::available())
        return;
    testsupport::PrivateServer primary;
    primary.adminStatement("CREATE DATABASE deskdb");
    db::ServerSettings settings;
    settings.host = primary.socketFolder();
    settings.port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    settings.database = QStringLiteral("deskdb");
    settings.user = QStringLiteral("postgres");
    db::Connection::openServer(settings);
    const testsupport::PrivateServer standby(testsupport::PrivateServer::StandbyOf{primary});
    prompts.shown.clear();
    expectRefusalAt(standby.socketFolder(), QString::number(settings.port), "deskdb", "postgres");
    EXPECT_EQ(refusedAsSet().toStdString(),
              "Database deskdb on the database server takes no changes (it is a standby's copy of another server), so "
              "the desk does not work on it and has saved nothing there. Please check the server in this workstation's "
              "database settings, or tell the person who looks after the server.");

    // The server's own settings, as postgresql.conf or ALTER SYSTEM make them for every database.
    primary.adminStatement("ALTER SYSTEM SET default_transaction_read_only = on");
    primary.adminStatement("SELECT pg_reload_conf()");
    for (int i = 0; i < 100 && primary.adminStatement("SHOW default_transaction_read_only").toString() != "on"; ++i)
        QThread::msleep(50);
    prompts.shown.clear();
    expectRefusalAt(primary.socketFolder(), QString::number(settings.port), "deskdb", "postgres");
    EXPECT_EQ(refusedAsSet().toStdString(),
              "The database server takes no changes in database deskdb (its own settings make it read-only: "
              "default_transaction_read_only, in postgresql.conf or by ALTER SYSTEM), so the desk does not work on it "
              "and has saved nothing there. Please tell the person who looks after the server.");
}

// The start while another session holds what it reads first past the lock wait (on the
// embedded default PASSWORD.db under another program's BEGIN EXCLUSIVE, on the server the schema
// stamp): told busy in the desk's one wording, with nothing of an upgrade or an outage in it.
TEST_F(SessionTest, TheStartUnderAnotherSessionsLockIsToldBusy)
{
    std::unique_ptr<db::Connection> server, holder;
    const QString file = "password-lock-" + QUuid::createUuid().toString(QUuid::Id128);
    if (db::pg::testServerConfigured()) {
        server = db::Connection::openMemory();
        expectRefusalOn(*server, db::connectionStringElement(server->connectionString(), "User ID"));
        holder = db::Connection::openConnectionString(server->connectionString());
        // Held past the start's lock wait, longer than a desk's session may idle in a transaction.
        holder->execute("SELECT set_config('idle_in_transaction_session_timeout', '0', false)");
        holder->execute("BEGIN");
        holder->execute("LOCK TABLE dalvo.schema_stamp IN ACCESS EXCLUSIVE MODE");
    } else {
        modEncryption::setPasswordSettings(kKey, 0x5A);
        scriptSignIn({}, true);
        prompts.answer(platform::BoxAnswer::Ok);
        QSqlDatabase locked = QSqlDatabase::addDatabase("QSQLITE", file);
        locked.setDatabaseName(data.filePath("PASSWORD.db"));
        ASSERT_TRUE(locked.open());
        ASSERT_TRUE(QSqlQuery(locked).exec("BEGIN EXCLUSIVE"));
    }
    const auto letGo = qScopeGuard([&] {
        if (holder)
            holder->execute("ROLLBACK");
        if (QSqlDatabase::contains(file)) {
            QSqlDatabase::database(file).close();
            QSqlDatabase::removeDatabase(file);
        }
    });
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    EXPECT_FALSE(s.Connected());
    EXPECT_EQ(dialogsCancelled, 0);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), "The database is busy. Please try again.");
}

// The data folder holds the password database: created owner-only (as dbinit creates it) and
// tightened when the desk finds it looser.
TEST_F(SessionTest, TheDataFolderIsTheUsersAlone)
{
    using testsupport::modeBits;
    const testsupport::UsualUmask umask;
    const QString fresh = data.filePath("new/data");
    ASSERT_TRUE(clsCurrentUser::OpenDataFolder(fresh));
    EXPECT_EQ(modeBits(fresh), 0700);
    EXPECT_TRUE(QFile::exists(fresh + "/PASSWORD.db"));

    testsupport::setModeBits(data.path(), 0755);
    modEncryption::setPasswordSettings(kKey, 0x5A);
    scriptSignIn({{"1001", "SUPPLY1"}}, false);
    clsCurrentUser s;
    s.PasswordDeptCode = "76";
    s.ShowMain();
    ASSERT_TRUE(s.Connected());
    EXPECT_EQ(modeBits(data.path()), 0700);
}
}
