// dbinit as a keeper runs it on the workstations, each user with a home folder of their own: it
// says "ready" only where the desk can sign someone in, and refuses an option it does not use.
#include "components/Session.h"
#include "db/Connection.h"
#include "db/DeskVersion.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// dbinit run by the user of a home folder: its settings are that folder's alone.
Ran dbinit(const QString& home, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "DALVO_DATA"})
        env.remove(v);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DALVO_DBINIT), arguments);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

QString settingsFile(const QString& home) { return home + "/.config/Dalvo/Dalvo Module.ini"; }

// The hospital's databases (on the test server a database of their own, else a data folder) and
// the homes of the users of its workstations, whose settings name those databases.
class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (db::pg::testServerConfigured()) {
            hospital = db::Connection::openMemory();
            server = db::pg::testServer();
            server.database = db::connectionStringElement(hospital->connectionString(), "Catalog");
        }
    }

    // A home whose settings name the hospital's databases, as the README has them set.
    QString workstation(const QString& name) const
    {
        const QString home = homes.filePath(name);
        QSettings s(settingsFile(home), QSettings::IniFormat);
        if (hospital) {
            s.setValue("Database/Engine", "postgres");
            s.setValue("Database/Host", server.host);
            s.setValue("Database/Port", server.port);
            s.setValue("Database/Name", server.database);
            s.setValue("Database/User", server.user);
        } else {
            s.setValue("Database/DataFolder", dataFolder.path());
        }
        return home;
    }

    // dbinit's --server for the hospital's database.
    QString serverArgument() const { return server.host + ":" + QString::number(server.port) + "/" + server.database; }

    std::unique_ptr<db::Connection> databases() const
    {
        return hospital ? db::Connection::openServer(server) : db::Connection::openFolder(dataFolder.path());
    }

    QTemporaryDir homes;
    QTemporaryDir dataFolder;
    std::unique_ptr<db::Connection> hospital;
    db::ServerSettings server;
};

// The first workstation fills the demo hospital and keeps its key. A second, set up with the
// databases' settings only, is told by dbinit, however it is run, that it has no password key and
// how to get it, and is given none; with the first's section [Security] copied into its settings,
// as the README says, dbinit says "ready" and the clerk signs in there.
TEST_F(Workstations, ASecondWorkstationIsToldItHasNoKeyUntilItHasTheFirstsSecuritySection)
{
    const QString first = workstation("first");
    const Ran filled = dbinit(first, {"--demo"});
    ASSERT_EQ(filled.code, 0) << qPrintable(filled.err);
    EXPECT_TRUE(filled.out.contains("dbinit: demo hospital filled\ndbinit: databases ready ")) << qPrintable(filled.out);

    const QString second = workstation("second");
    QList<QStringList> runs{{}, {"--demo"}};
    if (hospital)
        runs << QStringList{"--server", serverArgument(), "--user", server.user, "--demo"};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(qPrintable("dbinit " + arguments.join(' ')));
        const Ran r = dbinit(second, arguments);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_TRUE(r.err.startsWith("dbinit: the databases ")) << qPrintable(r.err);
        EXPECT_TRUE(r.err.endsWith(" are set up, but this workstation has no password key, so nobody can sign in "
                                   "here. Copy section [Security] (PasswordKey and StartingValue) of the settings of a "
                                   "workstation that signs in to this hospital into " +
                                   settingsFile(second) + ", then run dbinit again.\n"))
            << qPrintable(r.err);
        EXPECT_FALSE(QSettings(settingsFile(second), QSettings::IniFormat).contains("Security/PasswordKey"));
    }

    // Without the starting value the clerk signs in, but no supervisor's approval can be checked.
    QSettings firstSettings(settingsFile(first), QSettings::IniFormat);
    QSettings secondSettings(settingsFile(second), QSettings::IniFormat);
    const QString key = firstSettings.value("Security/PasswordKey").toString();
    ASSERT_FALSE(key.isEmpty());
    secondSettings.setValue("Security/PasswordKey", key);
    secondSettings.sync();
    const Ran noStart = dbinit(second, {});
    EXPECT_EQ(noStart.code, 3);
    EXPECT_TRUE(noStart.err.contains(" are set up, but this workstation has no password starting value, so no "
                                     "supervisor can approve here. Copy section [Security]"))
        << qPrintable(noStart.err);

    secondSettings.setValue("Security/StartingValue", firstSettings.value("Security/StartingValue"));
    secondSettings.sync();
    const Ran ready = dbinit(second, {});
    EXPECT_EQ(ready.code, 0) << qPrintable(ready.err);
    EXPECT_TRUE(ready.out.startsWith("dbinit: databases ready ")) << qPrintable(ready.out);
    secondSettings.sync();
    const auto c = databases();
    const auto clerk = Kelmor_User::checkSignIn(*c, "1001", "SUPPLY1", "76",
                                                secondSettings.value("Security/PasswordKey").toString());
    ASSERT_TRUE(clerk);
    EXPECT_EQ(clerk->code, "1001");
}

// On the server itself, whose users run no desk (a superuser sets the database up there), dbinit
// asks for no key: the set-up is ready.
TEST_F(Workstations, OnTheServerItselfTheSetUpIsReadyWithoutAKey)
{
    if (!hospital)
        GTEST_SKIP() << "on the server";
    const Ran r = dbinit(homes.filePath("server"), {"--server", serverArgument(), "--user", server.user});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    // The test server is reached through a socket folder of its own, named as the folder it is.
    const QString host = server.host.startsWith('/') ? "the socket folder " + server.host : server.host;
    EXPECT_TRUE(r.out.startsWith("dbinit: databases ready on " + host + ", port " + QString::number(server.port) +
                                 ", database " + server.database + "\ndbinit: already up to date at schema step "))
        << qPrintable(r.out);
}

// A workstation whose password key differs from the first's by one letter (a slip in copying
// it) is told that its key is not the hospital's, naming the setting, and never "ready"; the
// first workstation's key stays the one kept. So is a starting value copied wrong.
TEST_F(Workstations, AKeyCopiedWithALetterWrongIsToldAsTheKey)
{
    const QString first = workstation("first");
    ASSERT_EQ(dbinit(first, {"--demo"}).code, 0);
    QSettings firstSettings(settingsFile(first), QSettings::IniFormat);
    const QString key = firstSettings.value("Security/PasswordKey").toString();
    ASSERT_GT(key.size(), 2);
    for (const qsizetype at : {qsizetype(0), key.size() / 2, key.size() - 1}) {
        QString slipped = key;
        slipped[at] = slipped[at] == u'A' ? u'B' : u'A';
        const QString home = workstation("slipped" + QString::number(at));
        QSettings s(settingsFile(home), QSettings::IniFormat);
        s.setValue("Security/PasswordKey", slipped);
        s.setValue("Security/StartingValue", firstSettings.value("Security/StartingValue"));
        s.sync();
        const Ran r = dbinit(home, {});
        SCOPED_TRACE(qPrintable(r.err));
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_TRUE(r.err.contains(" are set up, but the password key of this workstation (PasswordKey in section "
                                   "[Security] of " + settingsFile(home) + ") is not the one this hospital's passwords "
                                   "are stored with, so nobody can sign in here."));
        EXPECT_FALSE(r.err.contains(slipped)) << "the key shown";
    }
    // The starting value copied wrong: no supervisor's approval could be checked there.
    const QString home = workstation("slipped start");
    QSettings s(settingsFile(home), QSettings::IniFormat);
    s.setValue("Security/PasswordKey", key);
    s.setValue("Security/StartingValue", firstSettings.value("Security/StartingValue").toInt() + 1);
    s.sync();
    const Ran start = dbinit(home, {});
    EXPECT_EQ(start.code, 4);
    EXPECT_EQ(start.out.toStdString(), "");
    EXPECT_TRUE(start.err.contains(" are set up, but the password starting value of this workstation (StartingValue in "
                                   "section [Security] of " + settingsFile(home) + ") is not the one this hospital's "
                                   "passwords are stored with, so no supervisor can approve here."))
        << qPrintable(start.err);
    EXPECT_EQ(dbinit(first, {}).code, 0);
}

// A database upgraded from a version that kept no key digest: dbinit keeps none, whichever key the
// workstation has (a letter wrong in it or not), so no unproven key becomes the hospital's. The
// first clerk who signs in with the right key keeps it; from then on the wrong key's dbinit is
// told the key, with the way out should a wrong one ever have been kept, and the right one's is ready.
TEST_F(Workstations, AKeyIsKeptOnlyOnceASignInProvesIt)
{
    const QString first = workstation("first");
    ASSERT_EQ(dbinit(first, {"--demo"}).code, 0);
    const auto c = databases();
    c->execute("DELETE FROM PASSWORD.tbPasswordKeyCheck");
    const auto kept = [&] { return c->scalar("SELECT COUNT(*) FROM PASSWORD.tbPasswordKeyCheck").toInt(); };
    QSettings firstSettings(settingsFile(first), QSettings::IniFormat);
    const QString key = firstSettings.value("Security/PasswordKey").toString();
    QString slipped = key;
    slipped[0] = slipped[0] == u'A' ? u'B' : u'A';
    const QString wrong = workstation("wrong"), right = workstation("right");
    for (const auto& [home, itsKey] : {std::pair{wrong, slipped}, std::pair{right, key}}) {
        QSettings s(settingsFile(home), QSettings::IniFormat);
        s.setValue("Security/PasswordKey", itsKey);
        s.setValue("Security/StartingValue", firstSettings.value("Security/StartingValue"));
    }

    const Ran unproven = dbinit(wrong, {});
    EXPECT_TRUE(unproven.code == 0 || unproven.code == 4) << qPrintable(unproven.err);
    EXPECT_EQ(kept(), 0) << "an unproven key kept";
    const Ran rightReady = dbinit(right, {});
    EXPECT_EQ(rightReady.code, 0) << qPrintable(rightReady.err);
    EXPECT_TRUE(rightReady.out.startsWith("dbinit: databases ready ")) << qPrintable(rightReady.out);
    EXPECT_EQ(kept(), 0);

    // The right workstation's clerk signs in: the key is proven and kept.
    Kelmor_User::SignInDialog signIn(*c, "76", key);
    signIn.txtEmployeeCode->setText("1001");
    signIn.txtPassword->setText("SUPPLY1");
    signIn.cmdOK_Click();
    ASSERT_TRUE(signIn.employee());
    EXPECT_EQ(kept(), 1);

    const Ran told = dbinit(wrong, {});
    EXPECT_EQ(told.code, 4);
    EXPECT_TRUE(told.err.contains("is not the one this hospital's passwords are stored with")) << qPrintable(told.err);
    EXPECT_TRUE(told.err.contains(hospital ? "DELETE FROM password.tbpasswordkeycheck;" : "DELETE FROM tbPasswordKeyCheck;"))
        << qPrintable(told.err);
    EXPECT_FALSE(told.err.contains(slipped)) << "the key shown";
    EXPECT_EQ(dbinit(right, {}).code, 0);
}

// Databases a later version of the desk brought up to date are never set back: this version's
// dbinit and desk are refused in words naming both versions and what to install, and change
// nothing there (on the server not even the stamp an older desk would write).
TEST_F(Workstations, ALaterDesksDatabaseIsRefusedAndLeftAsItIs)
{
    const QString first = workstation("first");
    ASSERT_EQ(dbinit(first, {"--demo"}).code, 0);
    const auto c = databases();
    c->execute("UPDATE Build_File.tbDeskVersion SET Version = '99.1.0'");
    if (hospital)
        c->execute("UPDATE dalvo.schema_stamp SET fingerprint = 'later'");
    const QString words = "This database was brought up to date by version 99.1.0 of the desk, and this desk is "
                          "version " + db::deskversion::current() + ", an older one that would set it back: it does "
                          "not work on this database and has saved nothing there. Please have version 99.1.0 (or a "
                          "later one) of the desk installed on this workstation, as on every workstation of this "
                          "hospital, then sign in again.";
    const Ran r = dbinit(first, {});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.toStdString(), "");
    EXPECT_EQ(r.err.toStdString(), ("dbinit: " + words + "\n").toStdString());
    try {
        databases();
        ADD_FAILURE() << "the desk signed in";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.description().toStdString(), words.toStdString());
    }
    EXPECT_EQ(c->scalar("SELECT Version FROM Build_File.tbDeskVersion").toString(), "99.1.0");
    if (hospital)
        EXPECT_EQ(c->scalar("SELECT fingerprint FROM dalvo.schema_stamp").toString(), "later");
}

// A port that is not a number from 1 to 65535, in --server or in a workstation's Port=, is
// refused in words naming it, and nothing is tried on another port.
TEST(Dbinit, RefusesAPortThatIsNotOne)
{
    QTemporaryDir home;
    for (const QString& port : {QStringLiteral("55x12"), QStringLiteral("54x1"), QString(), QStringLiteral("0"),
                                QStringLiteral("-1"), QStringLiteral("65536")}) {
        SCOPED_TRACE(qPrintable("port \"" + port + "\""));
        const QString typed = "127.0.0.1:" + port + "/dalvo";
        const Ran r = dbinit(home.path(), {"--server", typed, "--user", "supplydesk"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_EQ(r.err.toStdString(), ("dbinit: The port \"" + port + "\" in " + typed +
                                        " is not a port: a port is a whole number from 1 to 65535 (the server's own is "
                                        "5432 unless its keeper set another).\n")
                                           .toStdString());

        QSettings s(settingsFile(home.path()), QSettings::IniFormat);
        s.setValue("Database/Engine", "postgres");
        s.setValue("Database/Host", "127.0.0.1");
        s.setValue("Database/Port", port);
        s.sync();
        const Ran set = dbinit(home.path(), {});
        EXPECT_NE(set.code, 0);
        EXPECT_EQ(set.out.toStdString(), "");
        EXPECT_TRUE(set.err.startsWith("dbinit: The port \"" + port + "\" in this workstation's database settings (Port "
                                       "in section [Database] of " + settingsFile(home.path()) + ") is not a port"))
            << qPrintable(set.err);
    }
}

// A database the server does not have is named as that, with the server and its port.
TEST_F(Workstations, ADatabaseTheServerDoesNotHaveIsNamed)
{
    if (!hospital)
        GTEST_SKIP() << "on the server";
    const QString missing = "nodb_" + server.database;
    const Ran r = dbinit(homes.filePath("server"), {"--server", server.host + ":" + QString::number(server.port) + "/" +
                                                                    missing, "--user", server.user});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.toStdString(), "");
    EXPECT_TRUE(r.err.contains("database " + missing + " does not exist on server " + server.host + " (port " +
                               QString::number(server.port) + ")"))
        << qPrintable(r.err);
}

// --user names a server's login: without --server it is refused in words, and nothing is made.
TEST(Dbinit, RefusesAUserWithoutAServer)
{
    QTemporaryDir home;
    const QString folder = home.filePath("data");
    for (const QStringList& arguments : {QStringList{"--user", "clerk"}, QStringList{folder, "--user", "clerk"},
                                         QStringList{"--user", "clerk", "--demo"}}) {
        SCOPED_TRACE(qPrintable("dbinit " + arguments.join(' ')));
        const Ran r = dbinit(home.path(), arguments);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_EQ(r.err.toStdString(), "dbinit: --user is used only with --server: it names the login on that server. "
                                       "Without --server, dbinit uses the workstation's own settings (User in section "
                                       "[Database]).\n");
        EXPECT_FALSE(QFile::exists(folder));
        EXPECT_FALSE(QFile::exists(home.filePath(".local/share/Dalvo/data")));
    }
}

// The databases as the previous version left them, which kept no charge on a line, with an
// employee's slip that version saved (two lines and the slip's discount credited in billing):
// dbinit says it brought them up to date and gave her two lines their charge, and run again,
// that they were already up to date.
TEST_F(Workstations, DbinitSaysWhatItUpgraded)
{
    const QString home = workstation("first");
    const Ran made = dbinit(home, {"--demo"});
    ASSERT_EQ(made.code, 0) << qPrintable(made.err);
    EXPECT_TRUE(made.out.contains(QRegularExpression("\ndbinit: (set up|already up to date) at schema step \\d+\n$")))
        << qPrintable(made.out);
    {
        const auto c = databases();
        c->execute("DROP INDEX ixStockCardChargeMissing");
        c->execute("ALTER TABLE tbInvStockCard DROP COLUMN ChargedAmount");
        c->execute("DELETE FROM SchemaMigration WHERE Name IN ('5700_charged_amount.sql', '5719_charge_missing_index.sql')");
        c->execute("DELETE FROM BILLING.SchemaMigration WHERE Name = '5700_charged_amount_filled.sql'");
        if (hospital)
            c->execute("DELETE FROM dalvo.schema_stamp");
        for (const auto& [item, amount] : {std::pair{"100106", 24.0}, std::pair{"100104", 34.0}})
            c->execute("INSERT INTO tbInvStockCard (IdNum, RefNum, ItemID, TransDate, Quantity, Amount, SummaryCode, "
                       "LocationID, EmployeeAccount) VALUES ('454B', '9001', ?, '2026-12-13 10:00:00.000', 1, ?, 'CS', "
                       "'21', 'E001')",
                       {item, amount});
        c->execute("INSERT INTO BILLING.tbBillingLedger (IDNum, RefNum, DrCr, Amount) VALUES ('454B', '9001', 'C', 5.80)");
    }
    const Ran upgraded = dbinit(home, {});
    EXPECT_EQ(upgraded.code, 0) << qPrintable(upgraded.err);
    EXPECT_TRUE(upgraded.out.contains(QRegularExpression(
        "\ndbinit: brought up to date from schema step \\d+ to schema step \\d+: 2 employee lines given their charge\n$")))
        << qPrintable(upgraded.out);
    const Ran again = dbinit(home, {});
    EXPECT_EQ(again.code, 0) << qPrintable(again.err);
    EXPECT_TRUE(again.out.contains(QRegularExpression("\ndbinit: already up to date at schema step \\d+\n$")))
        << qPrintable(again.out);
    // Her lines carry what the slip charged them.
    const auto c = databases();
    const db::Recordset lines =
        c->query("SELECT ChargedAmount FROM tbInvStockCard WHERE RefNum = '9001' ORDER BY StockCardID");
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_DOUBLE_EQ(lines.at(0, "ChargedAmount").toDouble(), 21.60);
    EXPECT_DOUBLE_EQ(lines.at(1, "ChargedAmount").toDouble(), 30.60);
}

} // namespace
