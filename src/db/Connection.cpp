#include "db/Connection.h"
#include "db/DeskVersion.h"
#include "db/SchemaSteps.h"
#include "db/AwaitedSaves.h"
#include "db/DataFolder.h"
#include "db/Dialect.h"
#include "db/ServerFunctions.h"
#include "db/ServerWait.h"
#include "db/StatementFailure.h"
#include "db/Statistics.h"
#include "db/StoredText.h"
#include "platform/AppError.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVarLengthArray>
#include <sqlite3.h>

// Resources compiled into a static library must be registered by hand.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace db {
namespace {
QAtomicInt g_counter;
constexpr long kSqlErrorNumber = -2147217900L; // the provider's number for a failed statement
constexpr long kNetworkErrorNumber = -2147467259L; // its number for a connection that failed
const QString kProvider = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

platform::AppError sqlError(const QString& text) { return platform::AppError(kSqlErrorNumber, kProvider, text); }

// The SQLite statement under a query the driver has run, or none.
sqlite3_stmt* statementOf(const QSqlQuery& q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

// The last text read in a column, as its bytes and its value.
struct LastText {
    std::string bytes;
    QVariant value;
};

// A column of the statement's current row as the driver gives it: whole numbers as 64-bit
// integers, reals as doubles, texts as strings, blobs as bytes, null as a null string.
QVariant columnValue(sqlite3_stmt* stmt, int i, LastText& last)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const size_t size = size_t(sqlite3_column_bytes(stmt, i));
        if (last.value.isValid() && last.bytes.size() == size && std::memcmp(last.bytes.data(), text, size) == 0)
            return last.value;
        last.bytes.assign(text, size);
        last.value = QVariant(storedText(text, qsizetype(size)));
        return last.value;
    }
    }
}

// The same, put straight into a record set's column.
void appendColumnValue(Recordset& rs, sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        rs.appendWhole(i, sqlite3_column_int64(stmt, i));
        return;
    case SQLITE_FLOAT:
        rs.appendReal(i, sqlite3_column_double(stmt, i));
        return;
    case SQLITE_NULL:
        rs.appendNull(i, QMetaType::QString);
        return;
    case SQLITE_BLOB:
        rs.append(i, QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
        return;
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        rs.appendText(i, text, sqlite3_column_bytes(stmt, i));
        return;
    }
    }
}

// A value bound as the driver would bind it (null as its null test says, booleans as 0 and 1,
// dates as ISO texts), but a text as its UTF-8 bytes, kept as given.
int bindValue(sqlite3_stmt* stmt, int at, const QVariant& v)
{
    QString text;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, at);
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return b.isNull() ? sqlite3_bind_null(stmt, at) : sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.isNull() ? sqlite3_bind_null(stmt, at) : sqlite3_bind_int(stmt, at, v.toInt());
    case QMetaType::Double:
        return v.isNull() ? sqlite3_bind_null(stmt, at) : sqlite3_bind_double(stmt, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return v.isNull() ? sqlite3_bind_null(stmt, at) : sqlite3_bind_int64(stmt, at, v.toLongLong());
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return sqlite3_bind_null(stmt, at);
        text = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            return sqlite3_bind_null(stmt, at);
        text = v.toTime().toString(u"hh:mm:ss.zzz");
        break;
    case QMetaType::QDate:
        if (v.toDate().isNull())
            return sqlite3_bind_null(stmt, at);
        text = v.toString();
        break;
    case QMetaType::QString:
        if (v.isNull() || static_cast<const QString*>(v.constData())->isNull())
            return sqlite3_bind_null(stmt, at);
        text = *static_cast<const QString*>(v.constData());
        break;
    default:
        if (v.isNull())
            return sqlite3_bind_null(stmt, at);
        text = v.toString();
        break;
    }
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool isSqliteBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
}

// read_only_sql_transaction: the database takes no changes (read-only, or a standby).
bool takesNoChanges(const QString& code) { return code == QLatin1String("25006"); }

namespace {
// A refusal of the server's that the clerk cannot mend, told in the desk's words; the server's
// own words go to the log for whoever looks after it.
platform::AppError refusedWork(const QString& code, const QString& text, const QString& work, const QString& noChanges)
{
    qWarning("A statement of the %s was refused (%s): %s", qPrintable(work.isEmpty() ? QStringLiteral("save") : work),
             qPrintable(code), qPrintable(text));
    if (!takesNoChanges(code))
        return sqlError(refusedText(work));
    return sqlError(refusedText(work, noChanges.isEmpty() ? kTakesNoChangesReason : noChanges));
}

// A batch of the save's own the server refused: a wait that ran out (on a lock, or the desk's own
// time limit: `ranOut`) is for the clerk to try again; anything else is told as any refused
// statement of a save is.
platform::AppError refusal(const pg::BatchResult& r, const QString& work, bool ranOut, const QString& noChanges)
{
    if (pg::isLockTimeout(r.sqlState))
        return sqlError(r.error);
    if (ranOut)
        return sqlError(kBusyText);
    return refusedWork(r.sqlState, r.error, work, noChanges);
}

QString fileFor(const QString& source, bool memory, const QString& dbName)
{
    if (memory)
        return "file:dalvo_" + source + "_" + dbName + "?mode=memory&cache=shared";
    return QDir(source).filePath(dbName + ".db");
}
}

const QString kServerAwayText = QStringLiteral("The database server cannot be reached.");
const QString kBusyText = QStringLiteral("The database is busy. Please try again.");
const QString kConnectionLostText = QStringLiteral("The connection to the database server was lost.");
const QString kUnconfirmedText = QStringLiteral("The database server did not confirm the save.");
namespace {
const QString kUnconfirmedLead = QStringLiteral("The database server did not confirm the ");
}

const QString kNotKeptText = QStringLiteral(
    "Its mark could not be kept on this workstation's disk, so the answer will not outlive the desk: check whether "
    "it went through before the desk is closed.");

QString unconfirmedText(const QString& work)
{
    return work.isEmpty() || work == QLatin1String("save") ? kUnconfirmedText : kUnconfirmedLead + work + ".";
}

const QString kSaveWaitText =
    QStringLiteral("Another desk is saving. This save waits until it has finished, then goes on by itself.");
const QString kFilesWaitText = QStringLiteral(
    "The desk's database files are in use by another program (a backup or a copy being taken). The desk goes on by "
    "itself once they are free, or tells you if they are not.");
const QString kRefusedAdvice = QStringLiteral("Please tell the person who looks after the server.");
const QString kTakesNoChangesReason =
    QStringLiteral("the database takes no changes (it is read-only, or a standby's copy)");

QString refusedSentence(const QString& work, const QString& reason)
{
    return "The database server refused the " + (work.isEmpty() ? QStringLiteral("save") : work) +
           (reason.isEmpty() ? QString() : ": " + reason) + ".";
}

QString refusedText(const QString& work, const QString& reason) { return refusedSentence(work, reason) + " " + kRefusedAdvice; }

const QString kNulText = QStringLiteral("A text given to the database holds a NUL character, which it cannot store.");

platform::AppError statementFailure(const QString& code, const QString& text, bool busy, const QString* work,
                                    const QString& noChanges)
{
    if (busy)
        return sqlError(kBusyText);
    if (work)
        return refusedWork(code, text, *work, noChanges);
    if (takesNoChanges(code))
        return refusedWork(code, text, QStringLiteral("change"), noChanges);
    return sqlError(text);
}

namespace {
bool holdsNul(const QVariant& v) { return v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)); }
}

const QString kUnknownLoginLead = QStringLiteral("The database server does not know login ");
const QString kRefusedConnectionLead = QStringLiteral("The database server refused this desk's connection");

bool connectionRefused(const QString& description)
{
    return description.startsWith(kRefusedConnectionLead) || description.startsWith(kUnknownLoginLead);
}

QString awayWords(const QString& description)
{
    // A routine that raises the error again adds where it was met on a line of its own.
    return connectionRefused(description) ? description.section(u'\n', 0, 0) : kServerAwayText;
}

Failure failureOf(const QString& description)
{
    // Told by the text, which a routine that raises the error again keeps at the front.
    if (description.startsWith(kServerAwayText) || connectionRefused(description))
        return Failure::ServerAway;
    if (description.startsWith(kConnectionLostText))
        return Failure::ConnectionLost;
    if (description.startsWith(kUnconfirmedLead))
        return Failure::Unconfirmed;
    if (description.startsWith(kBusyText))
        return Failure::Busy;
    return Failure::Statement;
}

bool serverOutOfReach(const platform::AppError& e)
{
    const Failure failure = failureOf(e.description());
    return failure == Failure::ServerAway || failure == Failure::ConnectionLost;
}

namespace {
// A window's handler that meets the server away (or the connection lost) shows it and the desk
// goes on: the next action re-opens the connection, so the program need not end. So does one
// that waited out another session's lock: the next try may find it gone.
const bool g_outsideFailureTold = [] {
    platform::setOutsideFailureTest(
        [](const platform::AppError& e) { return failureOf(e.description()) != Failure::Statement; });
    return true;
}();

ReconnectListener g_reconnectListener;
bool g_reconnecting = false;
int g_quickReconnects = 0;
}

void setReconnectListener(ReconnectListener listener) { g_reconnectListener = std::move(listener); }

namespace {
SettledListener& settledListener()
{
    static SettledListener listener;
    return listener;
}
}
void setSettledListener(SettledListener listener) { settledListener() = std::move(listener); }
namespace {
UnconfirmedListener& unconfirmedListener()
{
    static UnconfirmedListener listener;
    return listener;
}
}
void setUnconfirmedListener(UnconfirmedListener listener) { unconfirmedListener() = std::move(listener); }
bool reconnecting() { return g_reconnecting; }
QuickReconnect::QuickReconnect() { ++g_quickReconnects; }
QuickReconnect::~QuickReconnect() { --g_quickReconnects; }

const QStringList& databaseNames()
{
    static const QStringList names{"INVENTORY", "PATIENT_DATA", "BILLING", "Build_File", "PASSWORD", "STATION", "RADIOLOGY"};
    return names;
}

QString connectionStringElement(const QString& connectionString, const QString& key)
{
    for (const QString& part : connectionString.split(';')) {
        const int eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

std::shared_ptr<Connection::Prepared> Connection::statement(const QString& sql)
{
    // Enough for every statement the desk runs again and again; texts beyond that start the
    // set afresh rather than grow it.
    constexpr int kKept = 256;
    // A statement naming no columns (*) takes the table's columns as they are when it runs:
    // one added since would not fit the row the driver sized at preparation.
    if (sql.contains(u'*'))
        return std::make_shared<Prepared>(m_db);
    auto it = m_prepared.constFind(sql);
    if (it != m_prepared.constEnd() && !(*it)->busy)
        return *it;
    auto s = std::make_shared<Prepared>(m_db);
    if (it == m_prepared.constEnd()) {
        if (m_prepared.size() >= kKept)
            m_prepared.clear();
        m_prepared.insert(sql, s);
    }
    return s;
}

void Connection::forget(const QString& sql, const std::shared_ptr<Prepared>& s)
{
    if (m_prepared.value(sql) == s)
        m_prepared.remove(sql);
}

Connection::~Connection()
{
    m_analysis.reset();
    m_prepared.clear();
    if (m_optimizeTimer)
        optimizeBriefly();
    m_optimizeTimer.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_ownedDatabase.isEmpty()) {
        try {
            pg::dropTestDatabase(m_ownedDatabase);
        } catch (...) {
        }
    }
}

void Connection::keepStatisticsCurrent()
{
    if (m_server) {
        if (!m_analysis)
            m_analysis = std::make_unique<statistics::ServerAnalysis>(*m_server);
        return;
    }
    if (m_memory || m_optimizeTimer)
        return;
    // Once figures exist, PRAGMA optimize finds nothing to do until a table grows far past them.
    m_optimizeTimer = std::make_unique<QTimer>();
    m_optimizeTimer->setInterval(60 * 60 * 1000);
    QObject::connect(m_optimizeTimer.get(), &QTimer::timeout, [this] { optimizeBriefly(); });
    m_optimizeTimer->start();
}

void Connection::optimizeBriefly()
{
    if (!m_db.isOpen() || m_depth > 0)
        return;
    try {
        // Files another program holds just now are analysed at the next round, unseen.
        const BriefLockWait brief(*this);
        statistics::optimizeEmbedded(handle(), false);
        endLockWait();
    } catch (const platform::AppError&) {
    }
}

std::unique_ptr<Connection> Connection::openFolder(const QString& folder)
{
    QDir().mkpath(folder);
    if (const QString fs = networkFileSystem(folder); !fs.isEmpty())
        throw sqlError("The data folder is on a network file system (" + fs +
                       "). The databases must be on this workstation's own disk: shared over a network they can be damaged.");
    std::unique_ptr<Connection> c(new Connection);
    c->open(QDir(folder).absolutePath(), false);
    c->migrate();
    return c;
}

std::unique_ptr<Connection> Connection::openMemory()
{
    if (pg::testServerConfigured()) {
        const QString name = pg::createTestDatabase([](const ServerSettings& s) {
            std::unique_ptr<Connection> builder(new Connection);
            builder->openPg(s);
            builder->migrate();
        });
        ServerSettings s = pg::testServer();
        s.database = name;
        std::unique_ptr<Connection> c(new Connection);
        c->m_ownedDatabase = name;
        c->openPg(s);
        return c;
    }
    std::unique_ptr<Connection> c(new Connection);
    c->open(QUuid::createUuid().toString(QUuid::Id128), true);
    c->migrate();
    return c;
}

std::unique_ptr<Connection> Connection::openServer(const ServerSettings& server)
{
    std::unique_ptr<Connection> c(new Connection);
    c->openPg(server);
    c->migrate();
    return c;
}

std::unique_ptr<Connection> Connection::openConnectionString(const QString& connectionString)
{
    const QString source = connectionStringElement(connectionString, "Data Source");
    std::unique_ptr<Connection> c(new Connection);
    if (connectionStringElement(connectionString, "Provider") == pg::kProvider) {
        ServerSettings s;
        s.host = source;
        s.port = connectionStringElement(connectionString, "Port").toInt();
        s.database = connectionStringElement(connectionString, "Catalog");
        s.user = connectionStringElement(connectionString, "User ID");
        c->openPg(s);
    } else if (source.startsWith("memory:"))
        c->open(source.mid(7), true);
    else
        c->open(source, false);
    const QString def = connectionStringElement(connectionString, "Database");
    if (!def.isEmpty())
        c->m_defaultDatabase = def;
    return c;
}

void Connection::open(const QString& source, bool memory)
{
    m_source = source;
    m_memory = memory;
    m_name = "dalvo_" + QString::number(g_counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase("QSQLITE", m_name);
    m_db.setDatabaseName(fileFor(source, memory, "INVENTORY"));
    m_db.setConnectOptions(memory ? "QSQLITE_OPEN_URI" : "");
    if (!m_db.open())
        throw sqlError(m_db.lastError().text());
    // Until the desk sets its command timeout.
    waitOnLocksFor(10000);
    registerServerFunctions(handle());
    for (const QString& name : databaseNames().mid(1))
        execute("ATTACH DATABASE ? AS " + name, {fileFor(source, memory, name)});
    // A save writes several of the files. Only the rollback journal commits them all or none
    // (WAL is atomic per file), and full syncs keep that when the machine dies.
    for (const QString& name : memory ? QStringList() : databaseNames()) {
        const QString schema = name == "INVENTORY" ? QStringLiteral("main") : name;
        if (scalar("PRAGMA " + schema + ".journal_mode=DELETE").toString().compare("delete", Qt::CaseInsensitive) != 0)
            throw sqlError(name + ".db is in use elsewhere and cannot leave its write-ahead log.");
        execute("PRAGMA " + schema + ".synchronous=FULL");
        // Years of history: the index pages the lists and reports walk stay in memory (up to
        // 16 MiB a file, taken only as used) instead of being read again at every step.
        execute("PRAGMA " + schema + ".cache_size=-16384");
    }
    execute("PRAGMA foreign_keys=OFF");
}

void Connection::openPg(const ServerSettings& server)
{
    m_server = server;
    m_source = server.host;
    m_name = "dalvo_" + QString::number(g_counter.fetchAndAddRelaxed(1));
    pg::open(m_db, m_name, server);
    setCommandTimeout(m_commandTimeout);
    readSession();
}

void Connection::endSession(const SaveMark& session)
{
    if (session.process.isEmpty())
        return;
    scalar(QStringLiteral("SELECT pg_catalog.pg_terminate_backend(pid, CAST(5000 AS bigint)) FROM pg_stat_activity WHERE pid = CAST(? AS "
                          "integer) AND CAST(extract(epoch FROM backend_start) AS text) = ?"),
           {session.process, session.sessionStart});
}

void Connection::readSession()
{
    // This session's own row alone, not the view of every session; and whether it started taking
    // no changes, and what made it so (its database, login and the setting's source, for the
    // words a refusal names it in).
    const QStringList session =
        scalar(QStringLiteral(
                   "SELECT CAST(pg_backend_pid() AS text) || pg_catalog.chr(9) || COALESCE((SELECT CAST(extract(epoch "
                   "FROM backend_start) AS text) FROM pg_stat_get_activity(pg_backend_pid())), '') || pg_catalog.chr(9) "
                   "|| CAST(extract(epoch FROM pg_postmaster_start_time()) AS text) || pg_catalog.chr(9) || CASE WHEN "
                   "pg_catalog.current_setting('transaction_read_only') = 'on' THEN CASE WHEN "
                   "pg_catalog.pg_is_in_recovery() THEN 'standby' ELSE COALESCE((SELECT s.source FROM "
                   "pg_catalog.pg_settings s WHERE s.name = 'default_transaction_read_only'), 'read-only') END ELSE '' "
                   "END || pg_catalog.chr(9) || pg_catalog.quote_ident(pg_catalog.current_database()) || "
                   "pg_catalog.chr(9) || pg_catalog.quote_ident(session_user)"))
            .toString()
            .split(u'\t');
    const bool read = session.size() == 6;
    m_session = read ? SaveMark{QString(), session[0], session[1], session[2], QString()} : SaveMark();
    // The server keeps a database's or a login's read-only setting as the session started with it,
    // though the keeper may undo it meanwhile: a desk that only read on such a session would meet
    // it again at its first save after.
    m_noChanges.clear();
    if (read && !session[3].isEmpty()) {
        m_renewSession = true;
        m_noChanges = takesNoChangesReason(session[3], session[4], session[5]);
    }
}

// The fixed clock and host id of this program reach the server's GETDATE() and HOST_ID()
// through two settings of the session.
void Connection::pushSessionSettings()
{
    const int generation = serverSettingsGeneration();
    if (m_pushedGeneration == generation)
        return;
    m_pushedGeneration = generation;
    const std::optional<QDateTime> clock = fixedServerClock();
    const QString clockText = clock ? clock->toString("yyyy-MM-dd HH:mm:ss.zzz") : QString("");
    const QString host = hostId();
    execute("SELECT set_config('dalvo.clock', ?, false), set_config('dalvo.host_id', ?, false)",
            {clockText, host.isNull() ? QString("") : host});
}

QDateTime Connection::serverNow()
{
    if (!m_server)
        return db::serverNow();
    return fromDbDateTime(scalar("SELECT GETDATE()"));
}

QString Connection::serverName() const
{
    if (!m_server)
        return QStringLiteral("(local)");
    // A socket folder means the server on this machine.
    return m_server->host.isEmpty() || m_server->host.startsWith('/') ? QStringLiteral("localhost") : m_server->host;
}

sqlite3* Connection::handle() const
{
    const QVariant v = m_db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

QString Connection::connectionString() const
{
    if (m_server)
        return "Provider=" + pg::kProvider + ";Data Source=" + m_server->host + ";Port=" + QString::number(m_server->port) +
               ";Catalog=" + m_server->database + ";User ID=" + m_server->user + ";Database=" + m_defaultDatabase;
    return "Provider=Dalvo.SQLite;Data Source=" + (m_memory ? "memory:" + m_source : m_source) +
           ";Database=" + m_defaultDatabase;
}

void Connection::setCommandTimeout(int seconds)
{
    m_commandTimeout = seconds;
    applyLockWait();
}

void Connection::applyLockWait()
{
    // A desk that meets another's lock waits this long, then hears the database is busy.
    const int ms = m_briefWaits > 0 ? kBriefLockWaitMs : std::max(1, m_commandTimeout) * 1000;
    if (m_server) {
        // Every wait of the desk's sessions is its own, whatever the server's keeper set for all
        // sessions: a statement runs for the command timeout, and past it while it waits out a
        // lock holder gone silent (ended by the server once it has been silent for the limit, a
        // role not the desk's own for at least 30 s), as the save lock's statement does.
        const int silent = std::max<int>(30, int(pg::silenceLimit().count()));
        m_statementLimitMs = (qint64(std::max(1, m_commandTimeout)) + silent + 10) * 1000;
        execute("SELECT set_config('lock_timeout', ?, false), set_config('statement_timeout', ?, false)",
                {QString::number(ms), QString::number(m_statementLimitMs)});
        return;
    }
    waitOnLocksFor(ms);
}

void Connection::waitOnLocksFor(int ms)
{
    m_lockWaitMs = ms;
    sqlite3_busy_handler(handle(), &Connection::waitOnLock, this);
}

int Connection::waitOnLock(void* connection, int tries)
{
    // Another program holds the files (a backup or a copy being taken): waited out in the
    // pauses SQLite's own busy timeout takes, and told once it has lasted as long as a wait on
    // the server is let last untold, so that the window does not seem frozen. Only the
    // program's own thread tells: the notice is drawn with its widgets.
    static constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* c = static_cast<Connection*>(connection);
    if (tries == 0)
        c->m_lockWaitSince.start();
    const qint64 waited = c->m_lockWaitSince.elapsed();
    if (waited >= c->m_lockWaitMs)
        return 0;
    if (!c->m_lockWaitTold && waited >= waitToldAfter().count() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        c->m_lockWaitTold = true;
        tellWait(kFilesWaitText);
    }
    const int pause = kPausesMs[std::min(tries, int(std::size(kPausesMs)) - 1)];
    QThread::msleep(ulong(std::min<qint64>(pause, c->m_lockWaitMs - waited)));
    return 1;
}

void Connection::endLockWait()
{
    if (std::exchange(m_lockWaitTold, false))
        tellWait(QString());
}

bool Connection::ownLimitRanOut(const QString& sqlState, qint64 tookMs) const
{
    // query_canceled: by the desk's own time limit once the statement has run that long; sooner,
    // by someone else (a keeper's cancel), which is told as any refusal.
    return sqlState == QLatin1String("57014") && m_statementLimitMs > 0 && tookMs >= m_statementLimitMs;
}

BriefLockWait::BriefLockWait(Connection& c)
{
    // A setting changed inside a transaction would go back with its rollback.
    if (c.transactionDepth() > 0)
        return;
    if (c.m_briefWaits++ == 0) {
        try {
            c.applyLockWait();
        } catch (...) {
            --c.m_briefWaits;
            throw;
        }
    }
    m_c = &c;
}

BriefLockWait::~BriefLockWait()
{
    // A connection lost meanwhile takes the full wait again as it is re-opened.
    if (!m_c || --m_c->m_briefWaits > 0 || m_c->m_lost)
        return;
    try {
        m_c->applyLockWait();
    } catch (...) {
        // Only a connection that broke fails here: the same holds.
    }
}

Recordset Connection::run(const QString& sql, const QVariantList& positional,
                          const QList<std::pair<QString, QVariant>>& named, bool wantRows, int* affected,
                          const RowSink* sink, bool fewRows)
{
    if (m_statementWatcher)
        m_statementWatcher(sql, positional);
    // Told in our own words and alike on both engines, before anything runs: the server would
    // take the value cut at the NUL, or refuse the statement in its own words.
    if (std::any_of(positional.begin(), positional.end(), holdsNul)
        || std::any_of(named.begin(), named.end(), [](const auto& n) { return holdsNul(n.second); }))
        throw sqlError(kNulText);
    if (m_server) {
        const bool read = sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
        ensureConnected(!read);
        // Rows already handed on cannot be taken back: a listing cut part way is told, not read
        // again from its start (a report would count its first rows twice).
        bool handed = false;
        const RowSink counted = [&](const QVector<QVariant>& row) {
            handed = true;
            (*sink)(row);
        };
        try {
            return runPg(sql, positional, named, wantRows, affected, sink ? &counted : nullptr, fewRows);
        } catch (const platform::AppError&) {
            // A read that met a connection lost since the last look runs again once it is
            // re-opened; anything else is told.
            if (!m_lost || handed || m_depth > 0 || m_pinned || g_reconnecting || !read)
                throw;
        }
        ensureConnected();
        return runPg(sql, positional, named, wantRows, affected, sink, fewRows);
    }
    const std::shared_ptr<Prepared> st = statement(sql);
    st->busy = true;
    const auto done = qScopeGuard([&] {
        st->busy = false;
        endLockWait();
    });
    QSqlQuery& q = st->query;
    // A failure of this statement: `code` judges it (SQLite's result code), `logged` goes to the
    // log with SQLite's words.
    const QString* const work = m_depth > 0 ? &m_document.work : nullptr;
    const auto failure = [&](int code, int logged, const QString& text) {
        forget(sql, st);
        return statementFailure("SQLite " + QString::number(logged), text, isSqliteBusy(code), work);
    };
    if (!st->ready) {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            // The driver gives SQLite's result code as its native code.
            const QSqlError e = q.lastError();
            const int code = e.nativeErrorCode().toInt();
            throw failure(code, code, e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
        st->ready = true;
    }
    // Prepared by the driver, then bound, stepped and read here: the driver binds a text as
    // UTF-16, which SQLite stores without a leading U+FEFF (and reads a leading U+FFFE as a
    // byte-order mark), and reads the first row as UTF-16 (a U+FFFE comes out as U+FFFD). A text
    // goes in as its UTF-8 bytes and every row comes out of them alike.
    sqlite3_stmt* const stmt = statementOf(q);
    if (!stmt) {
        forget(sql, st);
        throw sqlError(QStringLiteral("The statement could not be prepared."));
    }
    // Reset, still prepared, however the run ends: a statement left open would keep the files'
    // read lock.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const auto reset = qScopeGuard([&] { sqlite3_reset(stmt); });
    const auto fail = [&](int code) {
        return failure(code, sqlite3_extended_errcode(handle()), QString::fromUtf8(sqlite3_errmsg(handle())));
    };
    const int places = sqlite3_bind_parameter_count(stmt);
    int bound = 0;
    for (int i = 0; i < positional.size() && i < places; ++i, ++bound)
        if (const int rc = bindValue(stmt, i + 1, positional[i]); rc != SQLITE_OK)
            throw fail(rc);
    QVarLengthArray<int, 8> namedPlaces;
    for (const auto& [name, value] : named) {
        const int at = sqlite3_bind_parameter_index(stmt, (name.startsWith(':') ? name : ":" + name).toUtf8().constData());
        if (at == 0)
            continue;
        if (!namedPlaces.contains(at)) {
            namedPlaces.append(at);
            ++bound;
        }
        if (const int rc = bindValue(stmt, at, value); rc != SQLITE_OK)
            throw fail(rc);
    }
    if (bound != places || positional.size() + namedPlaces.size() != bound || namedPlaces.size() != named.size()) {
        forget(sql, st);
        throw sqlError(QStringLiteral("Parameter count mismatch"));
    }
    int step = sqlite3_step(stmt);
    // Any wait on the files is over before rows are handed on.
    endLockWait();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw fail(step);
    if (affected)
        *affected = sqlite3_changes(handle());
    const int n = sqlite3_column_count(stmt);
    if (!wantRows || n == 0)
        return {};
    QStringList fields;
    fields.reserve(n);
    for (int i = 0; i < n; ++i)
        fields << QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(u'"');
    // Each value read once and in the type the driver would give it, rather than through the
    // driver's row cache (a copy of every value, every text converted to UTF-16). Rows kept go
    // straight into the record set's columns; rows handed on are made one by one.
    Recordset rs(fields);
    QVector<QVariant> row(n);
    // A text the row above held in the same column is shared, not made again: a sorted listing
    // repeats its dates, numbers and names from row to row.
    std::vector<LastText> last(static_cast<size_t>(n));
    for (; step == SQLITE_ROW; step = sqlite3_step(stmt)) {
        if (sink) {
            for (int i = 0; i < n; ++i)
                row[i] = columnValue(stmt, i, last[size_t(i)]);
            (*sink)(row);
            continue;
        }
        for (int i = 0; i < n; ++i)
            appendColumnValue(rs, stmt, i);
        rs.endRow();
    }
    if (step != SQLITE_DONE)
        throw fail(step);
    rs.squeeze();
    return rs;
}

Recordset Connection::query(const QString& sql, const Params& params) { return run(sql, params, {}, true, nullptr); }
Recordset Connection::query(const QString& sql, Named named) { return run(sql, {}, QList<std::pair<QString, QVariant>>(named), true, nullptr); }
Recordset Connection::queryPlannedForValues(const QString& sql, const Params& params)
{
    const bool was = std::exchange(m_planForValues, true);
    const auto back = qScopeGuard([&] { m_planForValues = was; });
    return run(sql, params, {}, true, nullptr);
}
void Connection::forEachRow(const QString& sql, const Params& params, const RowSink& each) { run(sql, params, {}, true, nullptr, &each); }

int Connection::execute(const QString& sql, const Params& params)
{
    int n = 0;
    run(sql, params, {}, false, &n);
    return n;
}

int Connection::execute(const QString& sql, Named named)
{
    int n = 0;
    run(sql, {}, QList<std::pair<QString, QVariant>>(named), false, &n);
    return n;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Recordset rs = run(sql, params, {}, true, nullptr, nullptr, true);
    return rs.isEmpty() || rs.fieldCount() == 0 ? QVariant() : rs.at(0, 0);
}

QVariant Connection::scalar(const QString& sql, Named named)
{
    Recordset rs = run(sql, {}, QList<std::pair<QString, QVariant>>(named), true, nullptr, nullptr, true);
    return rs.isEmpty() || rs.fieldCount() == 0 ? QVariant() : rs.at(0, 0);
}

void Connection::beginTrans(const QString& work)
{
    if (m_depth == 0) {
        m_document = {};
        m_document.entry = std::exchange(m_nextEntry, 0);
        m_document.subject = std::exchange(m_nextSubject, QString());
        m_document.label = std::exchange(m_nextLabel, QString());
        m_document.contents = std::exchange(m_nextContents, QString());
        m_document.where = std::exchange(m_nextWhere, QString());
        if (!work.isEmpty())
            m_document.work = work;
    }
    if (m_depth == 0 && m_server) {
        ensureConnected(true);
        pushSessionSettings();
        // As on SQLite, the outer transaction takes the one write lock at once: a save that
        // takes a number and writes rows with it never runs beside another desk's save.
        // One round trip: the transaction, its lock, its mark (the token kept on the disk, looked
        // for should the connection break at the commit; the session that wrote it was read when
        // the connection opened) and the savepoint its first statement runs after; each result
        // is read, so a lock wait that ran out is seen.
        // The save lock is taken through the statement that ends a holder whose line stopped
        // in the middle of a batch, and says whether the wait is on another session.
        static const QString saveLock = pg::lockStatement(20151);
        const auto open = [this] {
            if (m_statementWatcher)
                m_statementWatcher(QStringLiteral("BEGIN"), {});
            return pg::runBatch(
                m_db,
                QList<pg::BatchStep>{{QStringLiteral("BEGIN"), {}},
                                     {saveLock, {}},
                                     {QStringLiteral("INSERT INTO dalvo.save_mark (token) VALUES (CAST($1 AS uuid)) "
                                                     "RETURNING CAST(extract(epoch FROM written) AS text)"),
                                      {m_mark.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m_mark.token}},
                                     {QStringLiteral("SAVEPOINT dalvo_statement"), {}}},
                kSaveWaitText);
        };
        // On the disk before the save lock is taken: nothing of the workstation's is waited for
        // while it is held.
        keepMark();
        pg::BatchResult opened = open();
        if (opened.broken && !m_pinned) {
            // A line that broke before the transaction did anything went down since the last
            // action, unseen (a server stopped leaves its close on the way): the server is
            // reached again first, so one that is away is told so, as at the next press, and
            // one that is back takes the save. Nothing of the transaction is left on the old
            // line: a connection that ends rolls its transaction back. The mark names the
            // session that runs the save: made again for the new one.
            dropMark();
            m_lost = true;
            ensureConnected();
            pushSessionSettings();
            keepMark();
            opened = open();
        }
        if (!opened.ok) {
            dropMark();
            if (opened.broken)
                throw lostConnection();
            pg::runBatch(m_db, QStringLiteral("ROLLBACK"));
            noteRefusal(opened.sqlState);
            throw refusal(opened, m_document.work, ownLimitRanOut(opened.sqlState, opened.tookMs), m_noChanges);
        }
        m_mark.written = m_mark.isEmpty() ? QString() : opened.lastValue;
        m_statementSavepoint = StatementSavepoint::Ready;
    } else if (m_depth == 0) {
        // Counted as begun while it begins: its failure is the transaction's.
        m_depth = 1;
        auto notBegun = qScopeGuard([this] { m_depth = 0; });
        execute("BEGIN IMMEDIATE");
        notBegun.dismiss();
        return;
    } else
        execute("SAVEPOINT sp" + QString::number(m_depth));
    ++m_depth;
}

void Connection::commitTrans()
{
    if (m_depth == 0)
        throw sqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (m_depth > 1) {
        --m_depth;
        execute("RELEASE sp" + QString::number(m_depth));
        return;
    }
    if (m_server) {
        --m_depth;
        commitPg();
        return;
    }
    try {
        // Counted as open while it commits: its failure is the transaction's.
        const auto ended = qScopeGuard([this] { m_depth = 0; });
        execute("COMMIT");
    } catch (...) {
        // A commit that could not finish (its lock wait ran out) leaves nothing behind.
        try {
            execute("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

void Connection::ensureConnected(bool changing)
{
    if (m_depth > 0 || m_pinned) {
        // A transaction (or a session lock) does not outlive its connection: nothing more
        // runs in it.
        if (m_lost)
            throw lostConnection();
        return;
    }
    // The session set-up of a connection being re-opened runs on it as it is.
    if (g_reconnecting)
        return;
    if (changing && std::exchange(m_renewSession, false) && !m_lost)
        renewSession();
    if (m_lost || !pg::stillOpen(m_db))
        reconnect();
    if ((!m_unconfirmed.isEmpty() || awaitedsaves::hasNotices()) && !m_settling)
        settleAtAction();
}

void Connection::reachServer()
{
    if (m_server && m_depth == 0 && !m_pinned && !g_reconnecting && (m_lost || !pg::stillOpen(m_db)))
        reconnect();
}

void Connection::noteDocument(const QString& kind, const QString& number, const QString& where)
{
    if (m_depth > 0 && m_document.document.isEmpty()) {
        m_document.document = kind + " " + number.trimmed();
        m_document.number = number.trimmed();
        m_document.where = where;
    }
}

Connection::Outcome Connection::askOutcome(const SaveMark& mark, UnconfirmedSave* save)
{
    if (mark.isEmpty())
        return Outcome::Pending;
    // Once the session that ran the save has ended (or the server has started again since),
    // what the save wrote is all there will be of it. Asked before the mark is looked for,
    // each in a statement of its own: a mark looked for first could be committed in between.
    const auto ended = [&] {
        return scalar(QStringLiteral(
                          "SELECT CASE WHEN CAST(extract(epoch FROM pg_postmaster_start_time()) AS text) <> ? THEN 1 "
                          "WHEN EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = CAST(? AS integer) "
                          "AND CAST(extract(epoch FROM backend_start) AS text) = ?) THEN 0 ELSE 1 END"),
                      {mark.serverStart, mark.process, mark.sessionStart})
                   .toInt() == 1;
    };
    bool over = ended();
    if (!over) {
        // The desk's own session, cut off from it and never used again: ended here, its
        // transaction ends with it, committed or not. A login not allowed to end it waits.
        try {
            endSession(mark);
        } catch (const platform::AppError& e) {
            if (serverOutOfReach(e))
                throw;
        }
        over = ended();
    }
    // No mark says nothing was saved only while the server still keeps the marks of that time:
    // it clears those older than kMarkDays. When the save was begun is known by the server's own
    // clock (the mark's time, else its session's start, which came before it); a day's margin
    // for a clock set back meanwhile. Not known, it may be older.
    const Recordset found =
        query(QStringLiteral("SELECT CASE WHEN m.token IS NOT NULL THEN 1 WHEN CAST(NULLIF(?, '') AS numeric) > "
                             "extract(epoch FROM now() - CAST(? AS integer) * interval '1 day') THEN 0 ELSE 2 END AS found, "
                             "m.document, m.number, m.shown_in FROM (SELECT 1 AS one) o LEFT JOIN dalvo.save_mark m "
                             "ON m.token = CAST(? AS uuid)"),
              {mark.written.isEmpty() ? mark.sessionStart : mark.written, kMarkDays - 1, mark.token});
    const int answer = found.isEmpty() ? 2 : found.at(0, 0).toInt();
    if (answer == 1) {
        // What the save took, as its own transaction wrote it (a desk that ended at its commit
        // kept no more than the entry).
        if (save && !found.text("document").isEmpty()) {
            save->document = found.text("document");
            save->number = found.text("number");
            save->where = found.text("shown_in");
        }
        return Outcome::Committed;
    }
    if (!over)
        return Outcome::Pending;
    return answer == 2 ? Outcome::Gone : Outcome::Aborted;
}

QList<SettledSave> Connection::settleUnconfirmedSaves(Settled* pending)
{
    QList<SettledSave> settled;
    if (pending)
        *pending = Settled::Nothing;
    if (m_unconfirmed.isEmpty())
        return settled;
    m_settling = true;
    const auto over = qScopeGuard([this] { m_settling = false; });
    for (auto it = m_unconfirmed.begin(); it != m_unconfirmed.end();) {
        Outcome outcome = Outcome::Pending;
        try {
            outcome = askOutcome(it->mark, &it->save);
        } catch (const platform::AppError& e) {
            // Each is asked again next time.
            if (pending)
                *pending = serverOutOfReach(e) ? Settled::Away : Settled::Unknown;
            return settled;
        }
        if (outcome == Outcome::Pending) {
            if (pending)
                *pending = Settled::Unknown;
            ++it;
            continue;
        }
        settled.append({outcome == Outcome::Committed ? Settled::Committed
                         : outcome == Outcome::Gone   ? Settled::Unanswerable
                                                      : Settled::Aborted,
                        it->save});
        awaitedsaves::forget(it->mark.token, holder());
        it = m_unconfirmed.erase(it);
    }
    return settled;
}

QString Connection::awaitedKey() const
{
    return m_server ? m_server->host + ":" + QString::number(m_server->port) + "/" + m_server->database : QString();
}

bool Connection::keepAwaited(const SaveMark& mark, const UnconfirmedSave& save)
{
    if (mark.isEmpty() || !m_server)
        return false;
    return awaitedsaves::keep(QJsonObject{{"server", awaitedKey()},
                                          {"token", mark.token},
                                          {"process", mark.process},
                                          {"sessionStart", mark.sessionStart},
                                          {"serverStart", mark.serverStart},
                                          {"written", mark.written},
                                          {"document", save.document},
                                          {"number", save.number},
                                          {"where", save.where},
                                          {"subject", save.subject},
                                          {"label", save.label},
                                          {"contents", save.contents},
                                          {"work", save.work},
                                          {"kept", save.when.toUTC().toString(Qt::ISODate)}},
                              holder());
}

void Connection::keepMark()
{
    m_mark = m_session.process.isEmpty() ? SaveMark() : m_session;
    m_mark.token = m_mark.process.isEmpty() ? QString() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_document.when = QDateTime::currentDateTime();
    m_markKept = keepAwaited(m_mark, m_document);
}

void Connection::dropMark()
{
    if (std::exchange(m_markKept, false))
        awaitedsaves::forget(m_mark.token, holder());
    m_mark = {};
}

awaitedsaves::Holder& Connection::holder()
{
    if (!m_holder)
        m_holder = std::make_shared<awaitedsaves::Holder>();
    return *m_holder;
}

void Connection::takeUpAwaitedSaves()
{
    if (!m_server)
        return;
    const QList<QJsonObject> taken = awaitedsaves::takeUp(awaitedKey(), holder());
    // What reading the file found (a damaged file set aside) is told now, at the sign-in.
    awaitedsaves::tellNotices();
    for (const QJsonObject& m : taken) {
        const QString token = m.value("token").toString();
        if (std::any_of(m_unconfirmed.cbegin(), m_unconfirmed.cend(), [&](const Unconfirmed& u) { return u.mark.token == token; }))
            continue;
        Unconfirmed u;
        u.mark = {token, m.value("process").toString(), m.value("sessionStart").toString(), m.value("serverStart").toString(),
                  m.value("written").toString()};
        u.save.document = m.value("document").toString();
        u.save.number = m.value("number").toString();
        u.save.where = m.value("where").toString();
        u.save.subject = m.value("subject").toString();
        u.save.label = m.value("label").toString();
        u.save.contents = m.value("contents").toString();
        u.save.when = QDateTime::fromString(m.value("kept").toString(), Qt::ISODate).toLocalTime();
        u.save.work = m.value("work").toString(QStringLiteral("save"));
        u.save.carried = true;
        m_unconfirmed.append(u);
    }
}

QList<UnconfirmedSave> Connection::unconfirmedSaves() const
{
    QList<UnconfirmedSave> saves;
    for (const Unconfirmed& u : m_unconfirmed)
        saves << u.save;
    return saves;
}

void Connection::settleAtAction()
{
    // Each save answered for is told now: one that went through clears its window; one that did
    // not opens its entry again. One the server cannot answer for yet waits for the next ask.
    const QList<SettledSave> settled = settleUnconfirmedSaves();
    if (settledListener())
        for (const SettledSave& s : settled)
            settledListener()(s);
    awaitedsaves::tellNotices();
}

platform::AppError Connection::lostConnection()
{
    m_lost = true;
    return platform::AppError(kNetworkErrorNumber, kProvider, kConnectionLostText);
}

void Connection::reconnect()
{
    // The tries and the pauses between them are one wait on the server: the window cannot answer
    // meanwhile, so it is shown once it lasts, until the connection is back or the clerk is told.
    const ServerAnswerWait waiting;
    m_lost = true;
    m_prepared.clear();
    const int tries = g_quickReconnects > 0 ? 1 : m_reconnectTries;
    const SaveMark earlier = m_session;
    QString refused;
    g_reconnecting = true;
    const auto over = qScopeGuard([] { g_reconnecting = false; });
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (g_reconnectListener && tries > 1)
            g_reconnectListener(QStringLiteral("The connection to the database server was lost: reconnecting (try %1 of %2)...")
                                    .arg(attempt)
                                    .arg(tries),
                                false);
        try {
            pg::reopen(m_db);
            m_lost = false;
            m_pushedGeneration = -1;
            m_statementSavepoint = StatementSavepoint::None;
            // The earlier session may live on, the server unaware that its line was cut, holding
            // the save lock in a transaction nobody will finish: ended first, so that this desk
            // never waits on itself.
            try {
                endSession(earlier);
            } catch (const platform::AppError& e) {
                if (serverOutOfReach(e))
                    throw;
            }
            setCommandTimeout(m_commandTimeout);
            readSession();
            if (g_reconnectListener)
                g_reconnectListener(QStringLiteral("Reconnected to the database server."), true);
            return;
        } catch (const platform::AppError& e) {
            m_lost = true;
            // The server answered with a refusal: told as what it refused. One that lasts until
            // someone mends it is not asked again now.
            refused = connectionRefused(e.description()) ? e.description() : QString();
            if (!refused.isEmpty() && e.number() != kNoConnectionNowNumber)
                break;
        }
        if (attempt < tries)
            QThread::msleep(m_reconnectPauseMs);
    }
    const QString words = refused.isEmpty() ? kServerAwayText : refused;
    if (g_reconnectListener)
        g_reconnectListener(words, true);
    throw platform::AppError(kNetworkErrorNumber, kProvider, words);
}

void Connection::commitPg()
{
    const SaveMark mark = std::exchange(m_mark, SaveMark());
    m_statementSavepoint = StatementSavepoint::None;
    // The save's mark on the workstation's disk (kept before the transaction began), forgotten
    // once the server has answered for it: a removal, not synced.
    bool kept = std::exchange(m_markKept, false);
    const auto answered = [&] {
        if (kept)
            awaitedsaves::forget(mark.token, holder());
    };
    if (!m_lost) {
        // The server ends a failed transaction's COMMIT as a rollback, without an error.
        if (pg::inFailedTransaction(m_db)) {
            answered();
            pg::runBatch(m_db, QStringLiteral("ROLLBACK"));
            throw sqlError(QStringLiteral("A statement of this transaction failed; nothing of it was committed."));
        }
        if (m_statementWatcher)
            m_statementWatcher(QStringLiteral("COMMIT"), {});
        // What the save took goes into the server's mark with it, in the same round trip as the
        // COMMIT: the answer found later names it, whichever desk asks.
        QList<pg::BatchStep> steps;
        if (!mark.isEmpty() && !m_document.document.isEmpty())
            steps.append({QStringLiteral("UPDATE dalvo.save_mark SET document = $1, number = $2, shown_in = $3 "
                                         "WHERE token = CAST($4 AS uuid)"),
                          {m_document.document, m_document.number, m_document.where, mark.token}});
        steps.append({QStringLiteral("COMMIT"), {}});
        const pg::BatchResult committed = pg::runBatch(m_db, steps);
        if (committed.ok) {
            answered();
            return;
        }
        // A connection closed under the COMMIT may fail it without being marked broken yet:
        // reading from it tells.
        if (!committed.broken && pg::stillOpen(m_db) && !pg::isConnectionFailure(committed.sqlState)) {
            // A commit the server refused leaves nothing behind.
            answered();
            pg::runBatch(m_db, QStringLiteral("ROLLBACK"));
            noteRefusal(committed.sqlState);
            throw refusal(committed, m_document.work, ownLimitRanOut(committed.sqlState, committed.tookMs), m_noChanges);
        }
    }
    // The connection broke while committing: whether it did shows by the save's mark, once the
    // server is reached again.
    m_lost = true;
    Outcome outcome = Outcome::Pending;
    try {
        outcome = askOutcome(mark, &m_document);
    } catch (const platform::AppError&) {
        // Away: asked again before the next save and at the next action.
    }
    if (outcome == Outcome::Committed) {
        answered();
        return;
    }
    if (outcome == Outcome::Aborted) {
        answered();
        throw platform::AppError(kNetworkErrorNumber, kProvider, kConnectionLostText);
    }
    // Kept beside any earlier one still waiting: each is settled by its own mark. One the disk
    // could not take before the transaction is tried again now (the save lock went with the
    // connection), before the clerk hears of it; one it still cannot take is said so: only this
    // desk can tell its answer.
    if (!kept)
        kept = keepAwaited(mark, m_document);
    m_unconfirmed.append(Unconfirmed{mark, m_document});
    m_unconfirmed.last().save.kept = kept;
    if (unconfirmedListener())
        unconfirmedListener()(m_unconfirmed.last().save);
    throw platform::AppError(kNetworkErrorNumber, kProvider,
                             unconfirmedText(m_document.work) + (kept ? QString() : " " + kNotKeptText));
}

void Connection::rollbackPg()
{
    // Rolled back, or gone with its connection before any COMMIT: the server keeps nothing of it.
    dropMark();
    m_statementSavepoint = StatementSavepoint::None;
    // A transaction whose connection broke went with it.
    if (m_lost)
        return;
    const pg::BatchResult r = pg::runBatch(m_db, QStringLiteral("ROLLBACK"));
    if (r.broken)
        m_lost = true;
    else if (!r.ok)
        throw sqlError(r.error);
}

void Connection::rollbackTrans()
{
    if (m_depth == 0)
        throw sqlError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (m_server && m_lost && m_depth > 1) {
        --m_depth;
        return;
    }
    --m_depth;
    // Session settings made inside the transaction are undone with it.
    m_pushedGeneration = -1;
    if (m_depth == 0 && m_server)
        rollbackPg();
    else if (m_depth == 0)
        execute("ROLLBACK");
    else {
        execute("ROLLBACK TO sp" + QString::number(m_depth));
        execute("RELEASE sp" + QString::number(m_depth));
    }
}

bool Connection::columnExists(const QString& table, const QString& column, const QString& database)
{
    if (m_server)
        return !query("SELECT 1 FROM information_schema.columns WHERE table_schema = ? AND table_name = lower(?) "
                      "AND column_name = lower(?)",
                      {pg::schemaOf(database), table, column})
                    .isEmpty();
    // Only fixed database names are joined; the table and column are bound.
    QString schema = database;
    if (schema.compare("INVENTORY", Qt::CaseInsensitive) == 0)
        schema = "main";
    if (schema != "main" && !databaseNames().contains(schema, Qt::CaseInsensitive))
        return false;
    return !query("SELECT 1 FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE", {table, schema, column}).isEmpty();
}

bool Connection::tableExists(const QString& table, const QString& database)
{
    if (m_server)
        return !query("SELECT 1 FROM information_schema.tables WHERE table_schema = ? AND table_name = lower(?)",
                      {pg::schemaOf(database), table})
                    .isEmpty();
    QString schema = database;
    if (schema.compare("INVENTORY", Qt::CaseInsensitive) == 0)
        schema = "main";
    if (schema != "main" && !databaseNames().contains(schema, Qt::CaseInsensitive))
        return false;
    return !query("SELECT 1 FROM " + schema + ".sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE", {table}).isEmpty();
}

void Connection::migrate()
{
    initSchemaResources();
    if (m_server) {
        migratePg();
        return;
    }
    // A later desk's databases are never set back: nothing is applied or recorded.
    const auto recorded = [&] {
        if (!tableExists(QStringLiteral("tbDeskVersion"), QStringLiteral("Build_File")))
            return QString();
        return scalar(QStringLiteral("SELECT Version FROM Build_File.tbDeskVersion")).toString();
    };
    if (const QString version = recorded(); deskversion::laterThanThis(version))
        throw platform::AppError(kSetUpNumber, kProvider, deskversion::olderDeskText(version));
    // Schema files live under :/schema/<DATABASE>/NNNN_name.sql, applied in name order and
    // recorded in each database's own SchemaMigration table.
    for (const QString& dbName : databaseNames()) {
        const QString schema = dbName == "INVENTORY" ? QStringLiteral("main") : dbName;
        execute("CREATE TABLE IF NOT EXISTS " + schema + ".SchemaMigration (Name TEXT COLLATE CI PRIMARY KEY, AppliedAt TEXT COLLATE CI)");
        QDir dir(":/schema/" + dbName);
        QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            // A step of the server's alone (written in its own SQL).
            if (f.endsWith(QLatin1String(".server.sql")))
                continue;
            if (!query("SELECT 1 FROM " + schema + ".SchemaMigration WHERE Name = ?", {f}).isEmpty())
                continue;
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                throw sqlError("Cannot read schema file " + f);
            const QByteArray sql = file.readAll();
            Transaction t(*this);
            char* err = nullptr;
            const int rc = sqlite3_exec(handle(), sql.constData(), nullptr, nullptr, &err);
            endLockWait();
            if (rc != SQLITE_OK) {
                const QString msg = QString::fromUtf8(err ? err : "unknown error");
                sqlite3_free(err);
                throw sqlError("Schema " + dbName + "/" + f + ": " + msg);
            }
            execute("INSERT INTO " + schema + ".SchemaMigration (Name, AppliedAt) VALUES (?, ?)",
                    {f, toDbDateTime(QDateTime::currentDateTime())});
            t.commit();
            noteStepApplied(f);
        }
    }
    if (recorded() != deskversion::current()) {
        Transaction t(*this);
        execute(QStringLiteral("DELETE FROM Build_File.tbDeskVersion"));
        execute(QStringLiteral("INSERT INTO Build_File.tbDeskVersion (Id, Version, Fingerprint) VALUES (1, ?, '')"),
                {deskversion::current()});
        t.commit();
    }
}

} // namespace db
