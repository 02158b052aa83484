// The README's set-up of the hospital's server and its workstations, its own lines taken out of
// README.md and run on a fresh cluster of the test's own that listens on 127.0.0.1 and lets the
// workstations in by password only through the README's pg_hba lines.
#include "components/Session.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include "support/PrivateServer.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool asRoot() { return ::geteuid() == 0; }

QString sourceFile(const QString& name) { return qEnvironmentVariable("DALVO_SOURCE_DIR") + "/" + name; }

QString readme()
{
    QFile f(sourceFile("README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The README's indented command line that begins so.
QString readmeLine(const QString& begins)
{
    for (const QString& line : readme().split(u'\n'))
        if (line.trimmed().startsWith(begins))
            return line.trimmed();
    ADD_FAILURE() << "README.md has no line beginning " << qPrintable(begins);
    return {};
}

int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

struct Ran {
    int code = -1;
    QString out;
    QString err;
};

Ran run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, const QByteArray& input = {},
        const QString& folder = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(180000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

// A PostgreSQL cluster as Debian makes one, on a port of its own on 127.0.0.1: its superuser
// postgres comes in over the socket alone, and every other login by the lines the README adds.
class Cluster {
public:
    Cluster()
        : m_dir(QDir::tempPath() + "/dalvo-setup-XXXXXX")
        , m_port(freePort())
    {
        if (asRoot())
            QProcess::execute("chown", {"postgres", m_dir.path()});
        server("initdb", {"-D", data(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8", "-N"});
        // Debian's "peer" for postgres: only the server's own user reaches it, over the socket.
        writeHba({});
        server("pg_ctl", {"-D", data(), "-l", m_dir.filePath("server.log"), "-w", "-o",
                          "-p " + QString::number(m_port) + " -k " + m_dir.path() +
                              " -c listen_addresses=127.0.0.1 -c fsync=off",
                          "start"});
    }
    ~Cluster() { server("pg_ctl", {"-D", data(), "-m", "immediate", "stop"}); }

    int port() const { return m_port; }
    QString socketFolder() const { return m_dir.path(); }

    // The README's server step 4 for a database (the hospital's range as this machine), or its line
    // for a further desk login.
    void letIn(const QString& database, const QString& login = QStringLiteral("supplydesk"))
    {
        QString line = readmeLine("echo 'host dalvo " + login + " ");
        line = line.section(u'\'', 1, 1).replace(" dalvo ", " " + database + " ").replace("10.0.0.0/8", "127.0.0.1/32");
        m_hba << line;
        writeHba(m_hba);
        admin("SELECT pg_reload_conf()");
    }

    // A statement as the superuser, over the socket; values bound.
    QVariant admin(const QString& sql, const QString& database = QStringLiteral("postgres"),
                   const QVariantList& values = {}) const
    {
        return testsupport::superuserStatement(m_dir.path(), m_port, database, sql, values);
    }

    // The login's password set as psql's \password sets it: the server's own quoting of the value.
    void setPassword(const QString& login, const QString& password) const
    {
        const QString statement =
            admin("SELECT format('ALTER ROLE %I PASSWORD %L', CAST(? AS text), CAST(? AS text))", "postgres",
                  {login, password})
                .toString();
        admin(statement);
    }

    // A line printed for the superuser, run as printed on the server: the cluster's socket folder
    // for Debian's, and the test's superuser for the system user postgres.
    Ran asSuperuserOnServer(const QString& program, QStringList arguments) const
    {
        for (QString& a : arguments)
            a.replace("/var/run/postgresql", m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir home;
        env.insert("HOME", home.path());
        env.insert("PGUSER", "postgres");
        env.insert("PGHOST", m_dir.path());
        // The server's own port, where Debian's clients find it by default.
        env.insert("PGPORT", QString::number(m_port));
        for (const char* v : {"PGPASSWORD", "PGPASSFILE", "PGDATABASE", "XDG_CONFIG_HOME", "DALVO_DATA"})
            env.remove(v);
        if (asRoot()) {
            QProcess::execute("chmod", {"755", home.path()});
            return run("runuser", QStringList{"-u", "postgres", "--", program} + arguments, env);
        }
        return run(program, arguments, env);
    }

private:
    QString data() const { return m_dir.filePath("data"); }
    void server(const QString& program, const QStringList& arguments)
    {
        const QString path = qEnvironmentVariable("DALVO_PG_BIN") + "/" + program;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (asRoot())
            p.start("runuser", QStringList{"-u", "postgres", "--", path} + arguments);
        else
            p.start(path, arguments);
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    void writeHba(const QStringList& lines)
    {
        QFile hba(data() + "/pg_hba.conf");
        ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write(("local all postgres trust\nlocal all all peer\n" + lines.join(u'\n') + "\n").toUtf8());
    }

    QTemporaryDir m_dir;
    int m_port;
    QStringList m_hba;
};

// A workstation of the README: a home of its own whose settings name the server, and its
// password file where libpq reads it.
class Workstation {
public:
    Workstation(const Cluster& c, const QString& database, const QString& login = QStringLiteral("supplydesk"))
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        // The README's step 1, the server as this machine names it.
        s.setValue("Database/Engine", "postgres");
        s.setValue("Database/Host", "127.0.0.1");
        s.setValue("Database/Port", c.port());
        s.setValue("Database/Name", database);
        s.setValue("Database/User", login);
        m_settings.host = "127.0.0.1";
        m_settings.port = c.port();
        m_settings.database = database;
        m_settings.user = login;
    }
    QString settingsFile() const { return m_home.filePath(".config/Dalvo/Dalvo Module.ini"); }
    QString passFile() const { return m_home.filePath(".pgpass"); }
    const db::ServerSettings& settings() const { return m_settings; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("PGPASSFILE", passFile());
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "DALVO_DATA", "PGPASSWORD", "PGUSER", "PGHOST", "PGPORT",
                              "PGDATABASE"})
            env.remove(v);
        return env;
    }

    // The README's workstation step 2, as printed there, the password typed in.
    void keepPassword(const QString& password) const
    {
        QStringList words = readmeLine("./scripts/keep-password.sh").split(u' ');
        ASSERT_EQ(words.size(), 5);
        words[1] = "127.0.0.1";
        words[2] = QString::number(m_settings.port);
        words[3] = m_settings.database;
        words[4] = m_settings.user;
        const Ran r = run("bash", words, environment(), password.toUtf8() + "\n", qEnvironmentVariable("DALVO_SOURCE_DIR"));
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        EXPECT_FALSE((r.out + r.err).contains(password)) << "the password shown";
        EXPECT_EQ(QFile(passFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    Ran dbinit(const QStringList& arguments = {}) const { return run(QStringLiteral(DALVO_DBINIT), arguments, environment()); }

    QString setting(const QString& key) const { return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString(); }
    void copySecurityOf(const Workstation& other) const
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        for (const char* key : {"Security/PasswordKey", "Security/StartingValue"})
            s.setValue(key, other.setting(key));
    }

    // The desk of this workstation: its connection as its password file lets it in, the clerk's
    // sign-in with its key, and a save. Empty when all of it went through, else what was told.
    QString signInAndSave(const QString& tag) const
    {
        const QByteArray kept = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", passFile().toLocal8Bit());
        const auto back = qScopeGuard([&] { qputenv("PGPASSFILE", kept); });
        try {
            auto c = db::Connection::openServer(m_settings);
            if (!Kelmor_User::checkSignIn(*c, "1001", "SUPPLY1", "76", setting("Security/PasswordKey")))
                return QStringLiteral("Invalid identification entry!");
            // The sign-in window, as the clerk signs in there: it keeps the key it proves.
            Kelmor_User::SignInDialog signIn(*c, "76", setting("Security/PasswordKey"));
            signIn.txtEmployeeCode->setText("1001");
            signIn.txtPassword->setText("SUPPLY1");
            signIn.cmdOK_Click();
            if (!signIn.employee())
                return QStringLiteral("not signed in");
            db::Transaction t(*c);
            c->execute("INSERT INTO tbInvLocation (LocationID, Location, LocationType) VALUES (?, ?, ?)",
                       {tag, "SAVED BY " + tag, "CS"});
            t.commit();
            return {};
        } catch (const platform::AppError& e) {
            return e.description();
        }
    }

private:
    QTemporaryDir m_home;
    db::ServerSettings m_settings;
};

class ServerSetUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("DALVO_TEST_PG").isEmpty() || qEnvironmentVariable("DALVO_PG_BIN").isEmpty())
            GTEST_SKIP() << "needs a server of its own (the PostgreSQL pass of test.sh)";
        cluster = std::make_unique<Cluster>();
    }
    // The README's server steps 1 and 2 (the second as typed, or without -O) and 4.
    void serverSteps(const QString& database, const QString& password, bool owned)
    {
        ASSERT_TRUE(readmeLine("sudo -u postgres createuser --pwprompt supplydesk").endsWith("supplydesk"));
        if (cluster->admin("SELECT COUNT(*) FROM pg_roles WHERE rolname = 'supplydesk'").toInt() == 0) {
            cluster->admin("CREATE ROLE supplydesk LOGIN");
            cluster->setPassword("supplydesk", password);
        }
        QStringList created = readmeLine("sudo -u postgres createdb").split(u' ').mid(3);
        ASSERT_EQ(created.join(u' ').toStdString(), "createdb -O supplydesk dalvo");
        created.last() = database;
        if (!owned)
            created = {"createdb", database};
        const Ran r = cluster->asSuperuserOnServer(qEnvironmentVariable("DALVO_PG_BIN") + "/createdb", created.mid(1));
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        cluster->letIn(database);
    }

    // The README's rights of a further desk login, for `login` in `database`.
    static QStringList grants(const QString& login, const QString& database)
    {
        QStringList lines;
        for (const QString& line : readme().split(u'\n'))
            if (line.trimmed().startsWith("GRANT "))
                lines << line.trimmed().replace("supplydesk2", login).replace(" dalvo TO", " " + database + " TO");
        EXPECT_EQ(lines.size(), 4);
        return lines;
    }

    std::unique_ptr<Cluster> cluster;
};

// Two workstations set up by the README sign in and save; the login's password changed at the
// server (one holding ':', '\', a quote, '$', '#' and a blank) reaches both by the README's step
// 2 run again: the old password is refused meanwhile, and after it both sign in and save.
TEST_F(ServerSetUp, APasswordChangedAtTheServerReachesEveryWorkstationByTheReadmesStep)
{
    serverSteps("dalvo", "first pass", true);
    const Workstation first(*cluster, "dalvo"), second(*cluster, "dalvo");
    first.keepPassword("first pass");
    const Ran filled = first.dbinit({"--demo"});
    ASSERT_EQ(filled.code, 0) << qPrintable(filled.err);
    const QString ready = "dbinit: databases ready on 127.0.0.1, port " + QString::number(cluster->port()) +
                          ", database dalvo\n";
    EXPECT_TRUE(filled.out.contains(ready)) << qPrintable(filled.out);
    second.keepPassword("first pass");
    second.copySecurityOf(first);
    const Ran secondReady = second.dbinit();
    EXPECT_EQ(secondReady.code, 0) << qPrintable(secondReady.err);
    EXPECT_TRUE(secondReady.out.startsWith(ready + "dbinit: already up to date at schema step "))
        << qPrintable(secondReady.out);
    // A database name typed wrong meets the README's pg_hba lines first: it is named all the same.
    const Ran mistyped = first.dbinit({"--server", "127.0.0.1:" + QString::number(cluster->port()) + "/dalvx", "--user",
                                       "supplydesk"});
    EXPECT_EQ(mistyped.code, 1);
    EXPECT_TRUE(mistyped.err.contains("database dalvx does not exist on server 127.0.0.1 (port " +
                                      QString::number(cluster->port()) + ")"))
        << qPrintable(mistyped.err);
    EXPECT_EQ(first.signInAndSave("F1").toStdString(), "");
    EXPECT_EQ(second.signInAndSave("S1").toStdString(), "");

    const QString changed = QStringLiteral("n:e\\w'p $a#s s:\\");
    cluster->setPassword("supplydesk", changed);
    EXPECT_TRUE(first.signInAndSave("F2").contains("it refused the password this workstation gives for login supplydesk"));
    for (const Workstation* w : {&first, &second})
        w->keepPassword(changed);
    EXPECT_EQ(first.signInAndSave("F3").toStdString(), "");
    EXPECT_EQ(second.signInAndSave("S3").toStdString(), "");
    EXPECT_EQ(second.dbinit().code, 0);
    // Each workstation keeps one line for the server's login, the new one.
    QFile kept(second.passFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()).count("127.0.0.1:"), 1);
}

// A database its set-up made as postgres (server step 2 without -O): the owner is a superuser,
// so the workstation's login is given the superuser's line on the server, never a line naming
// login postgres over the network. Run as printed there, it makes the database ready; with the
// README's grants for a further desk login the desk signs in and saves.
TEST_F(ServerSetUp, ADatabaseMadeByPostgresGetsTheSuperusersLineOnTheServer)
{
    serverSteps("dalvo_p", "pass p", false);
    const Workstation w(*cluster, "dalvo_p");
    w.keepPassword("pass p");
    const Ran refused = w.dbinit();
    EXPECT_NE(refused.code, 0);
    EXPECT_FALSE(refused.err.contains("--user postgres")) << qPrintable(refused.err);
    static const QRegularExpression printed(QStringLiteral(R"(: sudo -u postgres (dbinit --server \S+)\s*$)"));
    const QRegularExpressionMatch m = printed.match(refused.err);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(refused.err);
    EXPECT_EQ(m.captured(1).toStdString(),
              ("dbinit --server /var/run/postgresql:" + QString::number(cluster->port()) + "/dalvo_p").toStdString());
    const Ran set = cluster->asSuperuserOnServer(QStringLiteral(DALVO_DBINIT), m.captured(1).split(u' ').mid(1));
    EXPECT_EQ(set.code, 0) << qPrintable(set.err);
    EXPECT_TRUE(set.out.startsWith("dbinit: databases ready")) << qPrintable(set.out);

    // The login has no rights there yet: the superuser who may give them is told the way in.
    const QString denied = w.signInAndSave("P0");
    EXPECT_TRUE(denied.contains("Please have a superuser give login supplydesk the rights of a further desk login, as "
                                "the desk's instructions list them (a superuser runs these lines on the database server "
                                "itself, in: sudo -u postgres psql -p " + QString::number(cluster->port()) +
                                " dalvo_p):\n" + grants("supplydesk", "dalvo_p").join(u'\n')))
        << qPrintable(denied);
    // A further desk login's rights, as the README lists them, in the superuser's psql.
    for (const QString& line : grants("supplydesk", "dalvo_p"))
        cluster->admin(line, "dalvo_p");
    const Ran filled = w.dbinit({"--demo"});
    EXPECT_EQ(filled.code, 0) << qPrintable(filled.err);
    EXPECT_EQ(w.signInAndSave("P1").toStdString(), "");
}

// The README's upgrade day, for a hospital of three workstations and two logins, on a database as a
// desk of version 1.0.0 left it (without the tables and the record of later versions, under its own
// stamp), its further login's rights given by the README's lines. The owner's dbinit, as the
// upgrade section prints it, brings it up to date; before the grants are run again the further
// login's dbinit and desk name the login and print them, after them they are ready and save. No
// key digest came with the upgrade: a workstation whose key has a letter wrong keeps none, a
// clerk's sign-in with the right key keeps it, and then the wrong key is told. A desk of 1.0.0 that
// signs in as the owner writes its stamp back: the further login's new dbinit and desk stay ready
// and save, and the owner's next sign-in puts the stamp right.
TEST_F(ServerSetUp, TheReadmesUpgradeDayBringsEveryWorkstationToTheNewVersion)
{
    serverSteps("dalvo", "owner pass", true);
    ASSERT_EQ(readmeLine("sudo -u postgres createuser --pwprompt supplydesk2").toStdString(),
              "sudo -u postgres createuser --pwprompt supplydesk2");
    cluster->admin("CREATE ROLE supplydesk2 LOGIN");
    cluster->setPassword("supplydesk2", "second pass");
    cluster->letIn("dalvo", "supplydesk2");
    const Workstation owner(*cluster, "dalvo"), second(*cluster, "dalvo", "supplydesk2"), third(*cluster, "dalvo");
    owner.keepPassword("owner pass");
    ASSERT_EQ(owner.dbinit({"--demo"}).code, 0);
    // What version 1.0.0 leaves: none of the later versions' tables, its own stamp.
    for (const char* sql : {"DROP TABLE build_file.tbdeskversion", "DROP TABLE password.tbpasswordkeycheck",
                            "DELETE FROM build_file.schemamigration WHERE name = '5720_desk_version.sql'",
                            "DELETE FROM password.schemamigration WHERE name = '5600_password_key_check.sql'",
                            "UPDATE dalvo.schema_stamp SET fingerprint = 'version 1.0.0'"})
        cluster->admin(QString::fromLatin1(sql), "dalvo");
    for (const QString& line : grants("supplydesk2", "dalvo"))
        cluster->admin(line, "dalvo");
    second.keepPassword("second pass");
    second.copySecurityOf(owner);

    // Step 2: the owner's dbinit as the section prints it.
    QStringList upgrade = readmeLine("./build/tools/dbinit --server dbserver.hospital.local").split(u' ');
    ASSERT_EQ(upgrade.size(), 5);
    upgrade[2] = "127.0.0.1:" + QString::number(cluster->port()) + "/dalvo";
    const Ran upgraded = owner.dbinit(upgrade.mid(1));
    ASSERT_EQ(upgraded.code, 0) << qPrintable(upgraded.err);
    EXPECT_TRUE(upgraded.out.contains("dbinit: databases ready on 127.0.0.1")) << qPrintable(upgraded.out);

    // Step 3 not yet done: the further login is named, with the lines that give it its rights.
    const Ran denied = second.dbinit();
    EXPECT_EQ(denied.code, 1);
    const QString toldDesk = second.signInAndSave("S0");
    for (const QString& told : {denied.err, toldDesk}) {
        EXPECT_TRUE(told.contains("Login supplydesk2 may not use what this desk keeps on the database server")) << qPrintable(told);
        EXPECT_TRUE(told.contains("give login supplydesk2 the rights of a further desk login")) << qPrintable(told);
        EXPECT_TRUE(told.contains(grants("supplydesk2", "dalvo").join(u'\n'))) << qPrintable(told);
        EXPECT_FALSE(told.contains("permission denied")) << qPrintable(told);
    }
    for (const QString& line : grants("supplydesk2", "dalvo"))
        cluster->admin(line, "dalvo");

    // No digest yet: a workstation whose key has a letter wrong keeps none.
    const Workstation slipped(*cluster, "dalvo");
    slipped.keepPassword("owner pass");
    slipped.copySecurityOf(owner);
    {
        QSettings s(slipped.settingsFile(), QSettings::IniFormat);
        QString key = owner.setting("Security/PasswordKey");
        key[1] = key[1] == u'A' ? u'B' : u'A';
        s.setValue("Security/PasswordKey", key);
    }
    slipped.dbinit();
    const auto keptDigests = [&] {
        return cluster->admin("SELECT COUNT(*) FROM password.tbpasswordkeycheck", "dalvo").toInt();
    };
    EXPECT_EQ(keptDigests(), 0);

    // Step 4 on each workstation: dbinit ready, then the clerks sign in and save.
    third.keepPassword("owner pass");
    third.copySecurityOf(owner);
    for (const Workstation* w : {&owner, &second, &third}) {
        const Ran ready = w->dbinit();
        EXPECT_EQ(ready.code, 0) << qPrintable(ready.err);
        EXPECT_TRUE(ready.out.startsWith("dbinit: databases ready")) << qPrintable(ready.out);
    }
    EXPECT_EQ(second.signInAndSave("S1").toStdString(), "");
    EXPECT_EQ(keptDigests(), 1);
    EXPECT_EQ(owner.signInAndSave("O1").toStdString(), "");
    EXPECT_EQ(third.signInAndSave("T1").toStdString(), "");
    EXPECT_EQ(slipped.signInAndSave("W1").toStdString(), "Invalid identification entry!");
    EXPECT_EQ(slipped.dbinit().code, 4);

    // A desk of 1.0.0 signs in as the owner and writes its stamp back.
    cluster->admin("UPDATE dalvo.schema_stamp SET fingerprint = 'version 1.0.0'", "dalvo");
    const Ran secondAgain = second.dbinit();
    EXPECT_EQ(secondAgain.code, 0) << qPrintable(secondAgain.err);
    EXPECT_EQ(second.signInAndSave("S2").toStdString(), "");
    EXPECT_EQ(cluster->admin("SELECT fingerprint FROM dalvo.schema_stamp", "dalvo").toString(), "version 1.0.0");
    EXPECT_EQ(owner.signInAndSave("O2").toStdString(), "");
    EXPECT_EQ(cluster->admin("SELECT fingerprint FROM dalvo.schema_stamp", "dalvo").toString(),
              cluster->admin("SELECT fingerprint FROM build_file.tbdeskversion", "dalvo").toString());
    EXPECT_EQ(second.signInAndSave("S3").toStdString(), "");
}

} // namespace
