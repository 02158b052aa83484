/*
 * Each server lives in a temporary folder that holds its data, log and socket, and nearly every
 * step on it is a PostgreSQL program started through run(), which throws when the program fails.
 * Constructors build the data folder and start the server; the destructor stops it before the
 * folder goes. SQL for the server's own set-up goes through superuserStatement, on a session
 * separate from the desk's. CommitCut joins the two: it watches the desk's connection for COMMIT
 * and stops the server before it or while it waits.
 */
#include "support/PrivateServer.h"
#include "db/Connection.h"
#include <QThread>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {
QString programFolder() { return qEnvironmentVariable("DALVO_PG_BIN"); }
bool asRoot() { return ::geteuid() == 0; }
// Each word is put in single quotes, so the -o value with its spaces and empty quotes stays one
// argument. A quote inside closes, escapes and reopens: it's becomes 'it'\''s'.
QByteArray shellLine(const QStringList& words)
{
    QStringList quoted;
    for (QString w : words)
        quoted << "'" + w.replace("'", "'\\''") + "'";
    return quoted.join(' ').toLocal8Bit() + " >/dev/null 2>&1";
}
}

bool PrivateServer::available() { return !qEnvironmentVariable("DALVO_TEST_PG").isEmpty() && !programFolder().isEmpty(); }

QStringList PrivateServer::programLine(const QString& program, const QStringList& arguments) const
{
    const QString path = QDir(programFolder()).filePath(program);
    return asRoot() ? QStringList{"runuser", "-u", "postgres", "--", path} + arguments : QStringList{path} + arguments;
}

void PrivateServer::run(const QString& program, const QStringList& arguments) const
{
    const QStringList line = programLine(program, arguments);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(line.first(), line.mid(1));
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    {
        // pg_ctl sends the server's own messages to this log, so the reason a start failed is here
        // and not in the program's output. Before the first start there is no log and nothing is
        // added.
        QFile log(m_dir.filePath("server.log"));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error(program.toStdString() + ": " + p.readAll().toStdString() + log.readAll().right(2000).toStdString());
    }
}

QStringList PrivateServer::startArguments() const
{
    // Commits reach the disk's cache before they return (fsync off): a server stopped at once
    // keeps every commit it reported.
    return {"-D", m_dir.filePath("data"), "-l", m_dir.filePath("server.log"), "-w", "-o",
            "-k " + m_dir.path() + " -c listen_addresses='' -c fsync=off -c full_page_writes=off", "start"};
}

QStringList PrivateServer::stopArguments() const { return {"-D", m_dir.filePath("data"), "-m", "immediate", "stop"}; }

PrivateServer::PrivateServer()
    : m_dir(QDir::tempPath() + "/dalvo-private-XXXXXX")
{
    // The temporary folder is open to its owner alone; without the change of owner the postgres
    // user could not create the data folder in it.
    if (asRoot())
        QProcess::execute("chown", {"postgres", m_dir.path()});
    run("initdb", {"-D", m_dir.filePath("data"), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8", "-N"});
    start();
}

PrivateServer::PrivateServer(StandbyOf of)
    : m_dir(QDir::tempPath() + "/dalvo-private-XXXXXX")
{
    if (asRoot())
        QProcess::execute("chown", {"postgres", m_dir.path()});
    // -R writes the standby's settings and its connection to the primary into the copy, so the
    // plain start() below brings it up following. The primary must be running here.
    run("pg_basebackup", {"-h", of.primary.socketFolder(), "-U", "postgres", "-D", m_dir.filePath("data"), "-R", "-X",
                          "stream", "-c", "fast"});
    start();
}

PrivateServer::~PrivateServer()
{
    try {
        run("pg_ctl", stopArguments());
    } catch (const std::exception&) {
        // Stopped already.
    }
}

QString PrivateServer::socketFile() const
{
    // The server takes its port from PGPORT, as the desks do.
    const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    // With PGPORT unset or not a number the name is .s.PGSQL.5432.
    return m_dir.filePath(".s.PGSQL." + QString::number(port));
}

void PrivateServer::start() { run("pg_ctl", startArguments()); }
void PrivateServer::stopImmediately() { run("pg_ctl", stopArguments()); }
QByteArray PrivateServer::stopLine() const { return shellLine(programLine("pg_ctl", stopArguments())); }
QByteArray PrivateServer::restartLine() const
{
    // The semicolon lets the start run even if the stop failed, as it does on a server already
    // down.
    return stopLine() + " ; " + shellLine(programLine("pg_ctl", startArguments()));
}

QVariant superuserStatement(const QString& socketFolder, int port, const QString& database, const QString& sql,
                            const QVariantList& values)
{
    QVariant first;
    // A name of its own for each call keeps calls from several threads off each other's
    // connection, which Qt ties to the thread that made it.
    const QString name = "superuser_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(socketFolder);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName("postgres");
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        // Without values the statement has run after this line; with values it is only prepared,
        // and runs once they are bound.
        bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (ok && !values.isEmpty())
            ok = q.exec();
        EXPECT_TRUE(ok) << q.lastError().text().toStdString();
        if (q.next())
            first = q.value(0);
    }
    // The inner block has ended, so no database or query object still holds the connection when it
    // is removed.
    QSqlDatabase::removeDatabase(name);
    return first;
}

QVariant PrivateServer::adminStatement(const QString& sql, const QVariantList& values) const
{
    return superuserStatement(m_dir.path(), 0, QStringLiteral("postgres"), sql, values);
}

void PrivateServer::requirePasswords() const
{
    QFile hba(m_dir.filePath("data/pg_hba.conf"));
    ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first matching line decides, so the postgres line must come first: adminStatement signs
    // in without a password, for the reload below too.
    hba.write("local all postgres trust\nlocal all all scram-sha-256\n");
    hba.close();
    adminStatement("SELECT pg_reload_conf()");
}

void PrivateServer::holdCommitsForAStandby() const
{
    // No standby goes by this name, so a commit that asks for one waits. Both settings take effect
    // together at the reload; the pause after it gives running sessions time to pick them up.
    adminStatement("ALTER SYSTEM SET synchronous_standby_names = 'nobody'");
    adminStatement("ALTER SYSTEM SET synchronous_commit = 'local'");
    adminStatement("SELECT pg_reload_conf()");
    QThread::msleep(300);
}

int PrivateServer::commitWaiting() const
{
    for (int i = 0; i < 200; ++i) {
        // No waiting session means no row and so a null value; the loop then tries again, 200
        // times 50 ms apart, about ten seconds in all.
        const QVariant pid = adminStatement("SELECT pid FROM pg_stat_activity WHERE wait_event = 'SyncRep'");
        if (!pid.isNull())
            return pid.toInt();
        QThread::msleep(50);
    }
    return 0;
}

OnPrivateServer::OnPrivateServer()
    : m_server(std::make_unique<PrivateServer>())
    , m_shared(qgetenv("DALVO_TEST_PG"))
{
    // The variable belongs to the whole process, so the shared server's value is read into
    // m_shared before this line replaces it.
    qputenv("DALVO_TEST_PG", m_server->socketFolder().toLocal8Bit());
}

OnPrivateServer::~OnPrivateServer()
{
    m_server.reset();
    qputenv("DALVO_TEST_PG", m_shared);
}

CommitCut::CommitCut(PrivateServer& server, db::Connection& c, bool recorded)
    : m_server(server)
    , m_connection(c)
    , m_recorded(recorded)
{
    if (recorded)
        server.holdCommitsForAStandby();
    c.watchStatements([this](const QString& sql, const QVariantList&) {
        if (!m_armed || sql != QLatin1String("COMMIT"))
            return;
        // One object cuts one commit; any later COMMIT passes the check above.
        m_armed = false;
        if (!m_recorded) {
            m_server.stopImmediately();
            return;
        }
        // This commit alone waits for the standby; the server goes once it does.
        m_connection.scalar("SELECT set_config('synchronous_commit', 'on', true)");
        // The desk's thread is about to block in its COMMIT, so another thread has to see the wait
        // and stop the server. If no commit is seen waiting, the server is left running.
        m_stop = std::thread([this, line = m_server.stopLine()] {
            if (m_server.commitWaiting())
                std::system(line.constData());
        });
    });
}

void CommitCut::waitDown()
{
    // There is no thread to join when the server was stopped before the commit or no COMMIT came.
    if (m_stop.joinable())
        m_stop.join();
}

CommitCut::~CommitCut()
{
    // The thread uses this object and must end first; then the watcher, which also captures it, is
    // taken off the connection.
    waitDown();
    m_connection.watchStatements({});
}

} // namespace testsupport
