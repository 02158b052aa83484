#include "db/PgSession.h"
#include "db/DeskMade.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/PgResult.h"
#include "db/ServerWait.h"
#include "db/StoredText.h"
#include "platform/AppError.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QUuid>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <thread>
#include <vector>

namespace db::pg {
namespace {
constexpr long kSqlErrorNumber = -2147217900L;
const QString kServerProvider = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
constexpr int kNumericOid = 1700;

platform::AppError fail(const QString& text) { return platform::AppError(kSqlErrorNumber, kServerProvider, text); }

// The spellings of every name in the schema files, learnt once.
const dialect::NameCase& schemaNames()
{
    static const dialect::NameCase names = [] {
        dialect::NameCase n;
        QDirIterator it(":/schema", {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                n.learnSchema(QString::fromUtf8(f.readAll()));
        }
        return n;
    }();
    return names;
}

// A short connection to the server's maintenance database, for creating and dropping the
// test databases.
struct AdminConnection {
    QString name = "dalvo_pg_admin_" + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    AdminConnection()
    {
        ServerSettings s = testServer();
        s.database = "postgres";
        db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        if (!db.open())
            throw fail(db.lastError().text());
    }
    ~AdminConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlQuery exec(const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw fail(q.lastError().text());
        return q;
    }
    bool exists(const QString& database)
    {
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM pg_database WHERE datname = ?");
        q.addBindValue(database);
        if (!q.exec())
            throw fail(q.lastError().text());
        return q.next();
    }
};

// The template's name carries a digest of the schema files, so a changed schema gets a
// template of its own.
QString templateName()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(":/schema", {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            h.addData(path.toUtf8());
            h.addData(migrationScript(QString::fromUtf8(f.readAll())).toUtf8());
        }
    }
    h.addData(helperScript().toUtf8());
    h.addData(statisticsScript().toUtf8());
    return "dalvo_template_" + h.result().toHex().left(12);
}
}

} // namespace db::pg

namespace db {
std::optional<int> portNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int port = t.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

QString notAPortText(const QString& typed, const QString& where)
{
    return "The port \"" + typed + "\" " + where + " is not a port: a port is a whole number from 1 to 65535 (the "
           "server's own is 5432 unless its keeper set another).";
}

ServerSettings parseServerSettings(const QString& text)
{
    ServerSettings s;
    QString rest = text.trimmed();
    const int slash = int(rest.startsWith('/') ? rest.lastIndexOf('/') : rest.indexOf('/'));
    if (slash > 0) {
        s.database = rest.mid(slash + 1);
        rest = rest.left(slash);
    }
    const int colon = int(rest.lastIndexOf(':'));
    if (colon > 0) {
        // A port typed wrong is never taken as none, which libpq would turn into another port.
        const QString typed = rest.mid(colon + 1);
        const std::optional<int> port = portNumber(typed);
        if (!port)
            throw platform::AppError(kBadPortNumber, QStringLiteral("dbinit"), notAPortText(typed, "in " + text.trimmed()));
        s.port = *port;
        rest = rest.left(colon);
    }
    s.host = rest;
    return s;
}
} // namespace db

namespace db::pg {

QString schemaOf(const QString& database)
{
    return database.compare("main", Qt::CaseInsensitive) == 0 ? QStringLiteral("inventory") : database.toLower();
}

namespace {
std::atomic<int> g_silenceLimitSeconds{30};

// What every desk session is opened with. The server takes its settings from the start-up
// message, so setting the session up costs no round trip of its own.
QString connectOptions(int connectTimeoutSeconds)
{
    // A desk that vanishes mid-save (power cut, cable pulled, a network that drops everything)
    // must not keep the save lock from the other desks for long. The server ends its session,
    // and rolls its save back, once it has idled that long inside a transaction (a statement
    // that runs is not idle), or once the desk's end of the line stops answering: keepalive
    // probes, or data not acknowledged. The desk gives up on a silent server as soon.
    const int limit = int(silenceLimit().count());
    const int probes = 4;
    const int interval = std::max(1, limit / 6);
    const int idle = std::max(1, limit - probes * interval);
    const QString ms = QString::number(limit * 1000);
    const QStringList server{
        // INVENTORY is the default database: its tables are named without a schema.
        QStringLiteral("search_path=inventory,dalvo,dalvo_text"),
        QStringLiteral("client_min_messages=warning"),
        // The desk's statements each read a screenful: compiling one costs more than it saves, and
        // one the server overrates (before its first analysis) would compile for half a second.
        QStringLiteral("jit=off"),
        "idle_in_transaction_session_timeout=" + ms,
        "tcp_keepalives_idle=" + QString::number(idle),
        "tcp_keepalives_interval=" + QString::number(interval),
        "tcp_keepalives_count=" + QString::number(probes),
        "tcp_user_timeout=" + ms,
    };
    // The driver joins these with blanks into libpq's connection string.
    return QStringList{
        "connect_timeout=" + QString::number(connectTimeoutSeconds),
        QStringLiteral("application_name=Dalvo"),
        QStringLiteral("keepalives=1"),
        "keepalives_idle=" + QString::number(idle),
        "keepalives_interval=" + QString::number(interval),
        "keepalives_count=" + QString::number(probes),
        "tcp_user_timeout=" + ms,
        "options='-c " + server.join(QStringLiteral(" -c ")) + "'",
    }
        .join(u';');
}
}

} // namespace db::pg

namespace db {
namespace {
std::atomic<qint64> g_waitToldAfterMs{800};
WaitListener& waitListener()
{
    static WaitListener listener;
    return listener;
}
}
void setWaitListener(WaitListener listener) { waitListener() = std::move(listener); }
void tellWait(const QString& text)
{
    if (waitListener())
        waitListener()(text);
}
void setWaitToldAfter(std::chrono::milliseconds after) { g_waitToldAfterMs = after.count(); }
std::chrono::milliseconds waitToldAfter() { return std::chrono::milliseconds(g_waitToldAfterMs.load()); }

const QString kServerWaitText = QStringLiteral(
    "Waiting for the database server's answer. The desk goes on by itself once the server answers, or tells you if it "
    "does not.");
namespace {
ServerWaitListener g_serverWait;
std::thread::id g_serverWaitThread;
thread_local int t_serverWaits = 0;
}
void setServerWaitListener(ServerWaitListener listener)
{
    g_serverWait = std::move(listener);
    g_serverWaitThread = std::this_thread::get_id();
}
ServerAnswerWait::ServerAnswerWait()
    : m_told(t_serverWaits++ == 0 && g_serverWait && std::this_thread::get_id() == g_serverWaitThread)
{
    if (m_told)
        g_serverWait(true);
}
ServerAnswerWait::~ServerAnswerWait()
{
    --t_serverWaits;
    if (m_told && g_serverWait)
        g_serverWait(false);
}
} // namespace db

namespace db::pg {

std::chrono::seconds silenceLimit() { return std::chrono::seconds(g_silenceLimitSeconds.load()); }
void setSilenceLimit(std::chrono::seconds limit) { g_silenceLimitSeconds = int(std::max<qint64>(1, limit.count())); }

namespace {
// A name in the desk's words, as SQL quotes it.
QString quotedName(QString name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// What the server answered a connection it refused. The driver keeps neither the failed
// connection nor the code of its failure, so the server is asked once more, with libpq's error
// form that carries the code. No code: no answer came, save a password the server asked for.
struct Refusal {
    QString sqlState;
    QString said;     // the server's own words
    QString login;    // as libpq signed in (its default where none is set)
    QString database;
    bool noPassword = false; // the server asked for a password this workstation does not keep
};

Refusal askRefusal(const QSqlDatabase& db, int waitSeconds)
{
    Refusal out;
    const QByteArray host = db.hostName().toUtf8();
    const QByteArray port = db.port() > 0 ? QByteArray::number(db.port()) : QByteArray();
    const QByteArray name = db.databaseName().toUtf8();
    const QByteArray user = db.userName().toUtf8();
    const QByteArray application("Dalvo");
    QVarLengthArray<const char*, 8> keys, values;
    for (const auto& [key, value] : {std::pair<const char*, const QByteArray*>{"host", &host},
                                     {"port", &port},
                                     {"dbname", &name},
                                     {"user", &user},
                                     {"application_name", &application}})
        if (!value->isEmpty()) {
            keys.append(key);
            values.append(value->constData());
        }
    keys.append(nullptr);
    values.append(nullptr);
    PGconn* c = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!c)
        return out;
    const auto finished = qScopeGuard([c] { PQfinish(c); });
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    QElapsedTimer since;
    since.start();
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (PQstatus(c) != CONNECTION_BAD && step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
        const qint64 left = qint64(waitSeconds) * 1000 - since.elapsed();
        pollfd p{PQsocket(c), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (left <= 0 || p.fd < 0)
            return out;
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return out;
        if (ready > 0)
            step = PQconnectPoll(c);
    }
    if (PQstatus(c) == CONNECTION_OK)
        return out;
    out.login = QString::fromUtf8(PQuser(c));
    out.database = QString::fromUtf8(PQdb(c));
    out.noPassword = PQconnectionNeedsPassword(c);
    // "SEVERITY:  CODE: message", the severity in the server's language.
    static const QRegularExpression answered(QStringLiteral(":  ([0-9A-Z]{5}): ([^\n]*)"));
    if (const auto m = answered.match(QString::fromUtf8(PQerrorMessage(c))); m.hasMatch()) {
        out.sqlState = m.captured(1);
        out.said = m.captured(2).trimmed();
    }
    return out;
}

// The databases this workstation's password file (PGPASSFILE, else ~/.pgpass) names for a server,
// port and login, other than `database`: only its first four fields are read, never a password.
QStringList passFileDatabases(const QString& host, int port, const QString& login, const QString& database)
{
    QString path = qEnvironmentVariable("PGPASSFILE");
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.pgpass");
    QFile file(path);
    QStringList found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    // libpq names a server on this machine's default socket "localhost" there.
    const QString fileHost = host.isEmpty() || host.startsWith(u'/') ? QStringLiteral("localhost") : host;
    const auto fits = [](const QString& field, const QString& value) { return field == u'*' || field == value; };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList fields{QString()};
        for (qsizetype i = 0; i < line.size() && fields.size() <= 4; ++i) {
            if (line[i] == u'\\' && i + 1 < line.size())
                fields.last() += line[++i];
            else if (line[i] == u':')
                fields << QString();
            else
                fields.last() += line[i];
        }
        if (fields.size() < 5)
            continue;
        if (fits(fields[0], fileHost) && fits(fields[1], QString::number(port)) && fits(fields[3], login) &&
            fields[2] != u'*' && fields[2] != database && !found.contains(fields[2]))
            found << fields[2];
    }
    return found;
}

// Whether the server has `database`, asked in another database the login enters with what this
// workstation keeps for it (the server tells a database it lacks only after the password); none
// where no such database answers.
std::optional<bool> databaseExists(const QSqlDatabase& db, const QString& login)
{
    const QString wanted = db.databaseName();
    for (const QString& other : passFileDatabases(db.hostName(), db.port() > 0 ? db.port() : 5432, login, wanted)) {
        const QByteArray host = db.hostName().toUtf8(), port = QByteArray::number(db.port() > 0 ? db.port() : 5432),
                         name = other.toUtf8(), user = login.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", "application_name", nullptr};
        const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(), "3", "Dalvo",
                                nullptr};
        PGconn* c = PQconnectdbParams(keys, values, 0);
        const auto finished = qScopeGuard([c] { PQfinish(c); });
        if (PQstatus(c) != CONNECTION_OK)
            continue;
        const QByteArray asked = wanted.toUtf8();
        const char* bound[] = {asked.constData()};
        PGresult* r = PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1", 1, nullptr, bound,
                                   nullptr, nullptr, 0);
        const auto cleared = qScopeGuard([r] { PQclear(r); });
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            return PQntuples(r) > 0;
    }
    return std::nullopt;
}

// The connection's failure as the desk tells it: what the server refused, where it answered;
// else the driver's words, for the caller to tell as a server that cannot be reached. `took`:
// how long the failed try waited, of `waited` seconds at most (a server that let it wait that
// long gave no answer, and is not waited for again).
[[noreturn]] void throwOpenFailure(const QSqlDatabase& db, qint64 took, int waited)
{
    const QString driver = db.lastError().text();
    if (took >= qint64(waited) * 1000 - 500)
        throw fail(driver);
    const Refusal r = askRefusal(db, 3);
    const QString login = "login " + quotedName(r.login);
    const QString database = "database " + quotedName(r.database);
    const QString keptAdvice = "Please check the password kept for " + login +
                               " on this workstation, or tell the person who looks after the server.";
    const QString laterAdvice =
        QStringLiteral("Please try again in a moment, or tell the person who looks after the server.");
    QString reason;
    QString advice = kRefusedAdvice;
    long number = kRefusedConnectionNumber;
    const QString server = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    const QString missingDatabase = database + " does not exist on server " + server + " (port " +
                                    QString::number(db.port() > 0 ? db.port() : 5432) + ")";
    const QString databaseAdvice = QStringLiteral(
        "Please check the database in this workstation's database settings, or tell the person who looks after the "
        "server.");
    // The server asks for the password before it looks the database up: a database name typed
    // wrong meets no password kept for it, or no line of the server's that lets the login in.
    const bool askedElsewhere = (r.noPassword && r.sqlState.isEmpty()) || r.sqlState == QLatin1String("28000");
    if (askedElsewhere && databaseExists(db, r.login) == false) {
        reason = missingDatabase;
        advice = databaseAdvice;
    } else if (r.noPassword && r.sqlState.isEmpty()) {
        reason = "it asks for the password of " + login + " on " + database + ", and this workstation keeps none for it";
        advice = keptAdvice;
    } else if (r.sqlState.isEmpty()) {
        throw fail(driver);
    } else if (r.sqlState == QLatin1String("28P01")) {
        // The server answers a wrong password and an expired one alike; its log alone tells which.
        reason = "it refused the password this workstation gives for " + login +
                 ", which may be wrong or may have expired (VALID UNTIL); the server's log says which";
        advice = keptAdvice;
    } else if (r.sqlState == QLatin1String("28000") || r.sqlState == QLatin1String("42501")) {
        // The server answered that it has no such login (mistyped, renamed or dropped).
        static const QRegularExpression unknownRole(QStringLiteral(R"re(^role "(.*)" does not exist$)re"));
        if (const auto m = unknownRole.match(r.said); m.hasMatch()) {
            const QString unknown = quotedName(m.captured(1));
            throw platform::AppError(kUnknownLoginNumber, kServerProvider,
                                     kUnknownLoginLead + unknown +
                                         ", so the desk cannot sign in there and has saved nothing there. Please check "
                                         "the login in this workstation's database settings, or ask the person who "
                                         "looks after the server to make login " + unknown + ".");
        }
        reason = login + " may not sign in there, or not from this workstation";
    } else if (r.sqlState == QLatin1String("53300")) {
        // Too many connections: the login's own limit, the database's, or the whole server's.
        number = kNoConnectionNowNumber;
        advice = laterAdvice;
        if (r.said.contains(QLatin1String("for role")))
            reason = login + " already has all the connections the server allows it";
        else if (r.said.contains(QLatin1String("for database")))
            reason = database + " already has all the connections the server allows it";
        else
            reason = QStringLiteral("it has no free connection for this desk");
    } else if (r.sqlState == QLatin1String("3D000")) {
        reason = missingDatabase;
        advice = databaseAdvice;
    } else if (r.sqlState == QLatin1String("57P03")) {
        number = kNoConnectionNowNumber;
        reason = QStringLiteral("it is starting up or shutting down");
        advice = QStringLiteral("Please try again in a moment.");
    }
    QString text = kRefusedConnectionLead + (reason.isEmpty() ? QStringLiteral(".") : ": " + reason + ".");
    if (!r.said.isEmpty())
        text += " The server said: " + r.said + (r.said.endsWith(u'.') ? QString() : QStringLiteral("."));
    // The server's own words go to the desk's log too.
    qWarning("The database server refused the connection (%s): %s", qPrintable(r.sqlState), qPrintable(r.said));
    throw platform::AppError(number, kServerProvider, text + " " + advice);
}

// Opens the driver's connection, waiting at most `waitSeconds` for the server.
void openWaiting(QSqlDatabase& db, int waitSeconds)
{
    db.setConnectOptions(connectOptions(waitSeconds));
    QElapsedTimer took;
    took.start();
    if (!awaitingServer([&] { return db.open(); }))
        throwOpenFailure(db, took.elapsed(), waitSeconds);
}
}

void open(QSqlDatabase& db, const QString& connectionName, const ServerSettings& s)
{
    db = QSqlDatabase::addDatabase("QPSQL", connectionName);
    if (!db.isValid())
        throw fail("The PostgreSQL driver for Qt is not installed (libqt6sql6-psql).");
    db.setHostName(s.host);
    if (s.port > 0)
        db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    openWaiting(db, 15);
}

void reopen(QSqlDatabase& db)
{
    db.close();
    // A server that is away refuses at once; one that cannot be reached is not waited for long.
    openWaiting(db, 3);
}

namespace {
PGconn* connectionOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by the struct behind libpq's typedef.
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn* const*>(v.data());
    return nullptr;
}
}

bool isBroken(const QSqlDatabase& db)
{
    PGconn* c = connectionOf(db);
    return !c || PQstatus(c) == CONNECTION_BAD;
}

bool stillOpen(const QSqlDatabase& db)
{
    PGconn* c = connectionOf(db);
    if (!c || PQstatus(c) == CONNECTION_BAD)
        return false;
    // A server going down may first send its reason and then close: read twice to see both.
    for (int i = 0; i < 2; ++i)
        if (!PQconsumeInput(c) || PQstatus(c) == CONNECTION_BAD)
            return false;
    return true;
}

bool isConnectionFailure(const QSqlError& e) { return isConnectionFailure(e.nativeErrorCode()); }

bool isConnectionFailure(const QString& code)
{
    // Every error the server sends carries its code; one without was met by the driver on the
    // line itself ("server closed the connection unexpectedly"), often before the connection's
    // state says so.
    return code.isEmpty() || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
           code == QLatin1String("57P02") || code == QLatin1String("57P03");
}

bool inFailedTransaction(const QSqlDatabase& db)
{
    PGconn* c = connectionOf(db);
    return c && PQtransactionStatus(c) == PQTRANS_INERROR;
}

namespace {
// The word lockStatement's server sends when another session holds the lock.
constexpr char kLockHeld[] = "dalvo: the lock is held by another session";

// What a batch that may wait on a lock has heard and told.
struct LockWait {
    bool held = false;      // the server said another session holds the lock
    QString told;           // the words told, empty: none yet
    PQnoticeReceiver earlier = nullptr;
};

// Takes the server's word on the lock; every other notice goes on as before.
void lockNotice(void* arg, const PGresult* notice)
{
    auto* wait = static_cast<LockWait*>(arg);
    const char* text = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
    if (text && qstrcmp(text, kLockHeld) == 0) {
        wait->held = true;
        return;
    }
    if (wait->earlier)
        wait->earlier(nullptr, notice);
}

// Listens for the server's word while a batch runs; the receiver before it is put back after.
class LockWord {
public:
    LockWord(PGconn* c, LockWait& wait)
        : m_conn(c)
        , m_wait(wait)
    {
        if (m_conn)
            m_wait.earlier = PQsetNoticeReceiver(m_conn, lockNotice, &m_wait);
    }
    ~LockWord()
    {
        // libpq's own receiver, the only one the desk's connections have, takes no argument.
        if (m_conn)
            PQsetNoticeReceiver(m_conn, m_wait.earlier, nullptr);
    }
    LockWord(const LockWord&) = delete;
    LockWord& operator=(const LockWord&) = delete;

private:
    PGconn* m_conn;
    LockWait& m_wait;
};

// Waits until the server's next result is in, telling the wait listener once it has lasted more
// than a moment: a wait on the lock in the batch's words, else the server's silence; and the
// lock's words as soon as the server says another session holds it. False when the line failed
// meanwhile (PQgetResult then reports it).
bool awaitResult(PGconn* c, const QString& waiting, QElapsedTimer& since, LockWait& wait)
{
    const int socket = PQsocket(c);
    const auto tell = [&] {
        const QString words = wait.held ? waiting : kServerWaitText;
        if (words == wait.told)
            return;
        wait.told = words;
        if (waitListener())
            waitListener()(words);
    };
    while (PQisBusy(c)) {
        const qint64 left = g_waitToldAfterMs.load() - since.elapsed();
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, !wait.told.isEmpty() ? -1 : int(std::max<qint64>(0, left)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && !PQconsumeInput(c))
            return false;
        if (PQisBusy(c) && (!wait.told.isEmpty() || since.elapsed() >= g_waitToldAfterMs.load()))
            tell();
    }
    return true;
}
}

namespace {
// Reads every result of what was sent, as the batch's result. `pipelined`: sent in pipeline
// mode, whose statements end one by one (a null result each) and then at the sync.
BatchResult readBatch(PGconn* c, const QString& waiting, bool pipelined)
{
    BatchResult out;
    QElapsedTimer since;
    since.start();
    LockWait wait;
    std::optional<LockWord> word;
    if (!waiting.isEmpty())
        word.emplace(c, wait);
    const auto untold = qScopeGuard([&] {
        if (!wait.told.isEmpty() && waitListener())
            waitListener()(QString());
    });
    int ends = 0;
    for (;;) {
        if (!waiting.isEmpty())
            awaitResult(c, waiting, since, wait);
        PGresult* r = PQgetResult(c);
        if (!r) {
            // In a pipeline each statement's end; the sync ends the batch.
            if (pipelined && PQstatus(c) != CONNECTION_BAD && ++ends < 4096)
                continue;
            break;
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0)
            out.lastValue = QString::fromUtf8(PQgetvalue(r, PQntuples(r) - 1, 0));
        else if ((status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) && out.ok) {
            out.ok = false;
            out.sqlState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            out.error = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)).trimmed();
        }
        PQclear(r);
        if (pipelined && PQstatus(c) == CONNECTION_BAD)
            break;
    }
    if (PQstatus(c) == CONNECTION_BAD) {
        out.ok = false;
        out.broken = true;
    }
    if (isLockTimeout(out.sqlState))
        out.error = kBusyText;
    return out;
}

BatchResult notSent(const QSqlDatabase& db, PGconn* c)
{
    BatchResult out;
    out.ok = false;
    out.broken = isBroken(db);
    out.error = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
    return out;
}
} // namespace

QString lockStatement(int key)
{
    // A holder stopped between its statements' Execute and the batch's Sync is 'active',
    // reading (ClientRead), and its query_start is when its last message arrived: the silence
    // limit (idle_in_transaction_session_timeout, which such a session escapes) ends it. The
    // server's function ends such a holder whatever role it signed in as, and says since when
    // the holder has been silent; a server not set up for it yet has the holders of this desk's
    // own role ended here. The lock is waited for in slices, so that one stopped while this desk
    // waits is seen. Past the desk's own lock_timeout the wait goes on only for a holder silent
    // since before then, which the limit ends: one that works, or worked since, is a live desk,
    // and the wait ends with the server's lock timeout error.
    //
    // The block looks every name up in pg_catalog alone (and the function by its schema), and
    // puts the session's path back before the save's own statements: no function or operator
    // of another login's, wherever it stands, can take the place of the server's own here.
    return QStringLiteral(R"SQL(DO $$
DECLARE
  path text := pg_catalog.current_setting('search_path');
  kept text;
  silence interval;
  patience bigint;
  deadline timestamptz;
  slice bigint;
  holder record;
BEGIN
  PERFORM pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true);
  IF pg_catalog.pg_try_advisory_xact_lock(CAST(%1 AS bigint)) THEN
    PERFORM pg_catalog.set_config('search_path', path, true);
    RETURN;
  END IF;
  RAISE WARNING USING MESSAGE = '%2', ERRCODE = 'lock_not_available';
  kept := current_setting('lock_timeout');
  silence := (SELECT CAST(setting AS bigint) FROM pg_settings
              WHERE name = 'idle_in_transaction_session_timeout') * interval '1 ms';
  patience := (SELECT CAST(setting AS bigint) FROM pg_settings WHERE name = 'lock_timeout');
  deadline := CASE WHEN patience > 0 THEN clock_timestamp() + patience * interval '1 ms' END;
  LOOP
    BEGIN
      SELECT * INTO holder FROM dalvo.end_silent_lock_holder(%1);
      IF holder.ends_at < clock_timestamp() THEN
        BEGIN
          PERFORM pg_catalog.pg_terminate_backend(a.pid, CAST(1000 AS bigint)) FROM pg_stat_activity a
            WHERE a.pid = holder.holder AND a.backend_start = holder.holder_start;
        EXCEPTION WHEN insufficient_privilege THEN
          NULL;
        END;
      END IF;
    EXCEPTION WHEN undefined_function OR invalid_schema_name OR insufficient_privilege THEN
      SELECT NULL::timestamptz AS silent_since, NULL::timestamptz AS ends_at INTO holder;
      IF silence > interval '0' THEN
        BEGIN
          PERFORM pg_stat_clear_snapshot();
          PERFORM pg_catalog.pg_terminate_backend(a.pid, CAST(1000 AS bigint))
            FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
            WHERE l.locktype = 'advisory' AND l.granted AND l.classid = 0 AND l.objid = CAST(%1 AS oid) AND l.objsubid = 1
              AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
              AND a.pid <> pg_backend_pid() AND a.state = 'active' AND a.wait_event = 'ClientRead'
              AND a.query_start < clock_timestamp() - silence;
        EXCEPTION WHEN insufficient_privilege THEN
          NULL;
        END;
      END IF;
    END;
    slice := 500;
    IF deadline IS NOT NULL AND clock_timestamp() < deadline THEN
      slice := least(slice, greatest(1, CAST(ceil(extract(epoch FROM deadline - clock_timestamp()) * 1000) AS bigint)));
    END IF;
    BEGIN
      PERFORM set_config('lock_timeout', CAST(slice AS text), true);
      PERFORM pg_catalog.pg_advisory_xact_lock(CAST(%1 AS bigint));
      PERFORM set_config('lock_timeout', kept, true);
      PERFORM set_config('search_path', path, true);
      RETURN;
    EXCEPTION WHEN lock_not_available THEN
      IF deadline IS NOT NULL AND clock_timestamp() >= deadline
         AND (holder.silent_since IS NULL OR holder.silent_since > deadline
              OR clock_timestamp() > holder.ends_at + interval '5 s') THEN
        RAISE;
      END IF;
    END;
  END LOOP;
END $$)SQL")
        .arg(key)
        .arg(QLatin1String(kLockHeld));
}

BatchResult runBatch(const QSqlDatabase& db, const QString& sql, const QString& waiting)
{
    const ServerAnswerWait answer;
    QElapsedTimer took;
    took.start();
    PGconn* c = connectionOf(db);
    if (!c || !PQsendQuery(c, sql.toUtf8().constData()))
        return notSent(db, c);
    BatchResult out = readBatch(c, waiting, false);
    out.tookMs = took.elapsed();
    return out;
}

BatchResult runBatch(const QSqlDatabase& db, const QList<BatchStep>& steps, const QString& waiting)
{
    const ServerAnswerWait answer;
    QElapsedTimer took;
    took.start();
    PGconn* c = connectionOf(db);
    if (!c || !PQenterPipelineMode(c))
        return notSent(db, c);
    bool sent = true;
    for (const BatchStep& step : steps) {
        QList<QByteArray> texts;
        QVarLengthArray<const char*, 4> values;
        // Every text made first: the values point into them.
        for (const QString& v : step.values)
            texts << v.toUtf8();
        for (int i = 0; i < step.values.size(); ++i)
            values.append(step.values[i].isNull() ? nullptr : texts[i].constData());
        sent = sent && PQsendQueryParams(c, step.sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                         nullptr, nullptr, 0);
    }
    sent = sent && PQpipelineSync(c);
    BatchResult out = sent ? readBatch(c, waiting, true) : notSent(db, c);
    // Back to the driver's own mode; a line that broke meanwhile has nothing left to read.
    if (!PQexitPipelineMode(c) && PQstatus(c) != CONNECTION_BAD) {
        out.ok = false;
        out.broken = true;
    }
    out.tookMs = took.elapsed();
    return out;
}

namespace {
QSqlError lineFailure(PGconn* c)
{
    return QSqlError(QString::fromUtf8(c ? PQerrorMessage(c) : "").trimmed(), QString(), QSqlError::ConnectionError);
}
// A failed result as the driver reports it: the server's message and code; one without a code
// was met on the line.
QSqlError resultFailure(PGconn* c, const PGresult* r)
{
    const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const char* text = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    return code && *code ? QSqlError(QString(), QString::fromUtf8(text ? text : "").trimmed(), QSqlError::StatementError,
                                     QString::fromLatin1(code))
                         : lineFailure(c);
}
}

RowRead::RowRead(const QSqlDatabase& db, const QString& statement, const QList<Value>& values, QByteArray* kept)
    : m_conn(connectionOf(db))
{
    std::vector<const char*> params;
    params.reserve(size_t(values.size()));
    for (const Value& v : values)
        params.push_back(v.null ? nullptr : v.text.constData());
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        m_failure = lineFailure(m_conn);
        return;
    }
    if (kept && kept->isEmpty()) {
        static std::atomic<quint64> serial{0};
        const QByteArray name = "dalvo_rows_" + QByteArray::number(++serial);
        PGresult* r = PQprepare(m_conn, name.constData(), statement.toUtf8().constData(), int(params.size()), nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            m_failure = resultFailure(m_conn, r);
        PQclear(r);
        if (!ok)
            return;
        *kept = name;
    }
    const bool sent = kept ? PQsendQueryPrepared(m_conn, kept->constData(), int(params.size()), params.data(), nullptr, nullptr, 0)
                           : PQsendQueryParams(m_conn, statement.toUtf8().constData(), int(params.size()), nullptr,
                                               params.data(), nullptr, nullptr, 0);
    if (!sent) {
        m_failure = lineFailure(m_conn);
        return;
    }
    m_sent = true;
    PQsetSingleRowMode(m_conn);
}

RowRead::~RowRead()
{
    // A read left part way (the rows' taker failed) is read to its end: the connection is then
    // free for the next statement, in the state the statement left it.
    while (m_sent && !m_done && next()) {
    }
    PQclear(m_row);
    PQclear(m_previous);
    PQclear(m_fields);
}

bool RowRead::next()
{
    if (!m_sent || m_done)
        return false;
    // The row before stays held until this one is in: its texts are compared with this one's.
    PQclear(m_previous);
    m_previous = m_row;
    m_row = nullptr;
    for (;;) {
        PGresult* r = PQgetResult(m_conn);
        if (!r) {
            m_done = true;
            if (!m_failure.isValid() && (PQstatus(m_conn) == CONNECTION_BAD || !m_ended))
                m_failure = lineFailure(m_conn);
            return false;
        }
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
            if (m_failure.isValid())
                break;
            m_row = r;
            return true;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            m_ended = true;
            // The end of the rows names the fields, for a statement that gave none.
            if (!m_fields && !m_failure.isValid()) {
                m_fields = r;
                continue;
            }
            break;
        default:
            m_ended = true;
            if (!m_failure.isValid())
                m_failure = resultFailure(m_conn, r);
            break;
        }
        PQclear(r);
    }
}

void releaseStatement(const QSqlDatabase& db, const QByteArray& name)
{
    PGconn* c = name.isEmpty() ? nullptr : connectionOf(db);
    if (!c || PQstatus(c) == CONNECTION_BAD || (PQtransactionStatus(c) != PQTRANS_IDLE && PQtransactionStatus(c) != PQTRANS_INTRANS))
        return;
    PQclear(PQexec(c, ("DEALLOCATE " + name).constData()));
}

const PGresult* RowRead::described() const { return m_row ? m_row : m_fields; }
int RowRead::fields() const { return described() ? PQnfields(described()) : 0; }
QString RowRead::fieldName(int field) const { return QString::fromUtf8(PQfname(described(), field)); }
int RowRead::fieldType(int field) const { return int(PQftype(described(), field)); }
bool RowRead::isNull(int field) const { return PQgetisnull(m_row, 0, field); }
const char* RowRead::text(int field) const { return PQgetvalue(m_row, 0, field); }
int RowRead::length(int field) const { return PQgetlength(m_row, 0, field); }

QMetaType::Type RowRead::kindOf(int typeOid)
{
    switch (typeOid) {
    case 16: // bool
        return QMetaType::Bool;
    case 20: // int8
        return QMetaType::LongLong;
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 26: // oid
    case 28: // xid
    case 29: // cid
        return QMetaType::Int;
    case 700: // float4
    case 701: // float8
    case kNumericOid:
        return QMetaType::Double;
    case 702: // abstime
    case 703: // reltime
    case 1082: // date
        return QMetaType::QDate;
    case 1083: // time
    case 1266: // timetz
        return QMetaType::QTime;
    case 1114: // timestamp
    case 1184: // timestamptz
        return QMetaType::QDateTime;
    case 17: // bytea
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

QVariant RowRead::value(int field) const { return valueAt(m_row, 0, field); }

const PGresult* resultOf(const QSqlQuery& q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_result*") == 0 || qstrcmp(v.typeName(), "PGresult*") == 0))
        return *static_cast<PGresult* const*>(v.constData());
    return nullptr;
}

QVariant valueAt(const PGresult* result, int row, int field)
{
    const int type = int(PQftype(result, field));
    const QMetaType::Type kind = RowRead::kindOf(type);
    if (PQgetisnull(result, row, field))
        return QVariant(QMetaType(kind), nullptr);
    const char* val = PQgetvalue(result, row, field);
    const int len = PQgetlength(result, row, field);
    switch (kind) {
    case QMetaType::Bool:
        return fromField(QVariant(val[0] == 't'), type);
    case QMetaType::LongLong:
        // The driver gives a count or any other positive int8 unsigned.
        if (val[0] == '-')
            return QVariant(QByteArray::fromRawData(val, len).toLongLong());
        return QVariant(QByteArray::fromRawData(val, len).toULongLong());
    case QMetaType::Int:
        return QVariant(QByteArray::fromRawData(val, len).toInt());
    case QMetaType::Double: {
        bool ok = false;
        double d = QByteArray::fromRawData(val, len).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                d = qQNaN();
            else if (qstricmp(val, "Infinity") == 0)
                d = qInf();
            else if (qstricmp(val, "-Infinity") == 0)
                d = -qInf();
            else
                return QVariant();
        }
        return fromField(QVariant(d), type);
    }
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(val, len), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(val, len), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString s = QString::fromLatin1(val, len);
        // "+05" as ISO dates want it: "+05:00".
        if (!s.endsWith(u'Z') && s.size() > 3 && (s.at(s.size() - 3) == u'+' || s.at(s.size() - 3) == u'-'))
            s.append(QLatin1String(":00"));
        return QVariant(QDateTime::fromString(s, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &n);
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(n));
        PQfreemem(data);
        return QVariant(bytes);
    }
    default:
        return QVariant(db::storedText(val, len));
    }
}

QString numberPlaceholders(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size() + 16);
    QStringList seen;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name, its doubled quotes included, goes as it is.
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
                j += sql[j] == c ? 2 : 1;
            out += QStringView(sql).mid(i, std::min(n, j + 1) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            seen << QString();
            out += u'$' + QString::number(seen.size());
            ++i;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out += QLatin1String("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isWord(sql[i + 1]) && (i == 0 || !isWord(sql[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && isWord(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype at = seen.indexOf(name);
            if (at < 0) {
                seen << name;
                at = seen.size() - 1;
            }
            out += u'$' + QString::number(at + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    if (names)
        *names = seen;
    return out;
}

bool isQuery(const QString& statement)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH|VALUES)\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(statement).hasMatch();
}

QVariant toBound(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QString(v.toBool() ? "1" : "0");
    case QMetaType::QByteArray:
        return v;
    case QMetaType::QString:
        return v;
    default:
        return v.toString();
    }
}

QVariant fromField(const QVariant& v, int typeOid)
{
    if (v.isNull())
        return v;
    if (v.typeId() == QMetaType::Bool)
        return qlonglong(v.toBool() ? 1 : 0);
    if (typeOid == kNumericOid && v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qlonglong(d)) && std::abs(d) < 9e15)
            return qlonglong(d);
    }
    return v;
}

QStringList spellFields(const QStringList& folded, const QString& statement)
{
    static QMutex mutex;
    static QHash<QString, QStringList> cache;
    const QString key = statement + '\x1f' + folded.join('\x1f');
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QStringList out;
    for (const QString& f : folded)
        out << (f == f.toLower() ? schemaNames().spell(f, statement) : f);
    if (cache.size() > 20000)
        cache.clear();
    cache.insert(key, out);
    return out;
}

bool isLockTimeout(const QString& code) { return code == "55P03" || code == "40P01" || code == "40001"; }
bool isLockTimeout(const QSqlError& e) { return isLockTimeout(e.nativeErrorCode()); }

QString errorText(const QSqlError& e, const QString& statement)
{
    if (isLockTimeout(e))
        return kBusyText;
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    text = text.trimmed();
    if (text.startsWith("ERROR:"))
        text = text.mid(6).trimmed();
    // Only the message itself: the server's position pointer ("LINE 1: ...") and context
    // lines say nothing to a clerk.
    const int line = int(text.indexOf('\n'));
    if (line > 0)
        text.truncate(line);
    return schemaNames().spellMessage(text, statement);
}

QString helperScript()
{
    return QStringLiteral(R"SQL(
-- The desk's statements name functions, operators and types without a schema, so they are
-- looked up on the desk's path alone: inventory, dalvo and dalvo_text, each the desk's own,
-- in which no other login may create (closed by the set-up and checked at every sign-in).
-- public, which servers may leave open to every login, is not on the path: the citext type
-- lives in dalvo_text, the desk's own functions in dalvo. A database set up when they stood in
-- public has them moved.
CREATE SCHEMA IF NOT EXISTS dalvo;
CREATE SCHEMA IF NOT EXISTS dalvo_text;
-- Every login reads text as the desk's does, as when the type stood in public; none creates there.
GRANT USAGE ON SCHEMA dalvo_text TO PUBLIC;
DO $$
DECLARE
  kept text := pg_catalog.current_setting('search_path');
  at name;
  public_ns oid;
  o record;
BEGIN
  PERFORM pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true);
  at := (SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'citext');
  public_ns := (SELECT oid FROM pg_namespace WHERE nspname = 'public');
  IF at IS NULL THEN
    CREATE EXTENSION citext SCHEMA dalvo_text;
  ELSIF at <> 'dalvo_text' THEN
    ALTER EXTENSION citext SET SCHEMA dalvo_text;
  END IF;
  -- The desk's own functions, operator and aggregate as an earlier set-up left them in public
  -- (made by a superuser or the database's owner, not by another login): moved, so that what was made with
  -- them (identity triggers) keeps them.
  FOR o IN SELECT p.oid, p.prokind, p.proname FROM pg_proc p
           WHERE p.pronamespace = public_ns
             AND p.proname IN ('getdate', 'host_id', 'upper', 'lower', 'btrim', 'ltrim', 'rtrim', 'substr',
                               'dalvo_citext_cat', 'dalvo_concat_step', 'group_concat', 'dalvo_sync_identity')
             AND (p.proname IN ('getdate', 'host_id', 'dalvo_citext_cat', 'dalvo_concat_step', 'group_concat',
                                'dalvo_sync_identity')
                  OR p.proargtypes[0] = 'dalvo_text.citext'::regtype)
             AND ((SELECT rolsuper FROM pg_roles WHERE oid = p.proowner)
                  OR pg_has_role(p.proowner, (SELECT datdba FROM pg_database WHERE datname = current_database()), 'MEMBER')) LOOP
    IF EXISTS (SELECT 1 FROM pg_proc d WHERE d.pronamespace = 'dalvo'::regnamespace AND d.proname = o.proname
                 AND d.proargtypes = (SELECT proargtypes FROM pg_proc WHERE oid = o.oid)) THEN
      CONTINUE;
    END IF;
    IF o.prokind = 'a' THEN
      EXECUTE format('ALTER AGGREGATE %s SET SCHEMA dalvo', o.oid::regprocedure);
    ELSE
      EXECUTE format('ALTER FUNCTION %s SET SCHEMA dalvo', o.oid::regprocedure);
    END IF;
  END LOOP;
  FOR o IN SELECT p.oid FROM pg_operator p
           WHERE p.oprnamespace = public_ns AND p.oprname = '||'
             AND p.oprleft = 'dalvo_text.citext'::regtype AND p.oprright = 'dalvo_text.citext'::regtype
             AND ((SELECT rolsuper FROM pg_roles WHERE oid = p.oprowner)
                  OR pg_has_role(p.oprowner, (SELECT datdba FROM pg_database WHERE datname = current_database()), 'MEMBER'))
             AND NOT EXISTS (SELECT 1 FROM pg_operator d WHERE d.oprnamespace = 'dalvo'::regnamespace
                               AND d.oprname = '||' AND d.oprleft = p.oprleft AND d.oprright = p.oprright) LOOP
    EXECUTE format('ALTER OPERATOR %s SET SCHEMA dalvo', o.oid::regoperator);
  END LOOP;
  PERFORM pg_catalog.set_config('search_path', kept, true);
END $$;
-- The server's clock and the workstation's id, as the desk's SQL names them; a desk fixes
-- either for its session through the settings dalvo.clock and dalvo.host_id.
CREATE OR REPLACE FUNCTION dalvo.getdate() RETURNS dalvo_text.citext LANGUAGE sql VOLATILE AS $$
  SELECT COALESCE(NULLIF(pg_catalog.current_setting('dalvo.clock', true), ''),
                  pg_catalog.to_char(pg_catalog.clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.MS'))::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.host_id() RETURNS dalvo_text.citext LANGUAGE sql STABLE AS $$
  SELECT NULLIF(pg_catalog.current_setting('dalvo.host_id', true), '')::dalvo_text.citext $$;
-- The string functions keep the text rule: upper(Code) still compares as citext.
CREATE OR REPLACE FUNCTION dalvo.upper(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.upper($1::text)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.lower(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.lower($1::text)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.btrim(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.btrim($1::text)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.ltrim(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.ltrim($1::text)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.rtrim(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.rtrim($1::text)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.substr(dalvo_text.citext, integer) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.substr($1::text, $2)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.substr(dalvo_text.citext, integer, integer) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.substr($1::text, $2, $3)::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.dalvo_citext_cat(dalvo_text.citext, dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql
  IMMUTABLE PARALLEL SAFE AS $$ SELECT ($1::text OPERATOR(pg_catalog.||) $2::text)::dalvo_text.citext $$;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator WHERE oprnamespace = 'dalvo'::regnamespace AND oprname = '||'
                 AND oprleft = 'dalvo_text.citext'::regtype AND oprright = 'dalvo_text.citext'::regtype) THEN
    CREATE OPERATOR dalvo.|| (LEFTARG = dalvo_text.citext, RIGHTARG = dalvo_text.citext, FUNCTION = dalvo.dalvo_citext_cat);
  END IF;
END $$;
-- Text compares blind to trailing blanks as well: = and <> between citext values (in WHERE,
-- ON and IN) come from the schema dalvo, which the session searches before dalvo_text; the
-- values themselves are stored as given.
-- Every save writes a mark of its own in its transaction: after a connection lost at the
-- commit, the desk looks for it to learn whether the save committed.
CREATE TABLE IF NOT EXISTS dalvo.save_mark (token uuid PRIMARY KEY,
                                            written timestamptz NOT NULL DEFAULT clock_timestamp());
CREATE INDEX IF NOT EXISTS save_mark_written ON dalvo.save_mark (written);
-- What the save took (its document, number and where the clerk sees it), written with its commit.
ALTER TABLE dalvo.save_mark ADD COLUMN IF NOT EXISTS document text, ADD COLUMN IF NOT EXISTS number text,
                            ADD COLUMN IF NOT EXISTS shown_in text;
-- A desk waiting on the save lock (20151) or the upgrade's (20152) has a holder whose line went
-- silent ended through this function, whatever role either signed in as. It runs with the
-- rights of dalvo_lock_keeper, a role without login that may read every session's state and
-- end a session that is not a superuser's, and has nothing else; it ends only a holder of one
-- of those two locks in this database, silent past the limit as the server's clock measures
-- it: idle in its transaction, or reading the rest of a batch. A holder of the caller's own
-- roles, which the caller could end anyway, is judged by the caller's limit; any other by the
-- desk's own limit, 30 s, never a shorter one the caller gives. Tells since when the holder left
-- has been silent, when the limit ends it, and which session it is (one of a superuser is left to
-- a caller that may end it); nulls when it works or none holds the lock.
DO $keeper$
DECLARE
  made constant text := $made$CREATE OR REPLACE FUNCTION dalvo.end_silent_lock_holder(key integer,
  OUT silent_since timestamptz, OUT ends_at timestamptz, OUT holder integer, OUT holder_start timestamptz)
  RETURNS record LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$
DECLARE
  own bigint := (SELECT CAST(setting AS bigint) FROM pg_settings WHERE name = 'idle_in_transaction_session_timeout');
  floor bigint := 30000;
  limit_ms bigint;
  h record;
BEGIN
  IF key NOT IN (20151, 20152) THEN
    RETURN;
  END IF;
  PERFORM pg_stat_clear_snapshot();
  SELECT a.pid, a.usesysid, a.backend_start,
         CASE WHEN a.state = 'active' AND a.wait_event = 'ClientRead' THEN a.query_start
              WHEN a.state IN ('idle in transaction', 'idle in transaction (aborted)') THEN a.state_change END AS since
    INTO h
    FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
    WHERE l.locktype = 'advisory' AND l.granted AND l.classid = 0 AND l.objid = key AND l.objsubid = 1
      AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
      AND a.pid <> pg_backend_pid();
  IF NOT FOUND OR h.since IS NULL THEN
    RETURN;
  END IF;
  limit_ms := CASE WHEN own > 0 AND pg_has_role(session_user, h.usesysid, 'MEMBER') THEN own ELSE greatest(own, floor) END;
  silent_since := h.since;
  ends_at := h.since + limit_ms * interval '1 ms';
  holder := h.pid;
  holder_start := h.backend_start;
  IF ends_at < clock_timestamp() THEN
    BEGIN
      PERFORM pg_terminate_backend(h.pid, 1000);
    EXCEPTION WHEN insufficient_privilege THEN
      NULL;
    END;
  END IF;
END
$body$$made$;
  fn regprocedure := to_regprocedure('dalvo.end_silent_lock_holder(integer)');
  owner oid;
  keeper oid;
  lent boolean := false;
BEGIN
  IF fn IS NOT NULL THEN
    SELECT proowner INTO owner FROM pg_proc WHERE oid = fn;
  END IF;
  -- The keeper is made once, given its two rights, and lent to the set-up's role just long
  -- enough to hand it the function. A set-up role that may not make roles or give those rights
  -- (a plain owner of the database) keeps the function as its own: it then ends the holders of
  -- the roles that role may end itself.
  FOR attempt IN 1..2 LOOP
    BEGIN
      IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'dalvo_lock_keeper') THEN
        CREATE ROLE dalvo_lock_keeper NOLOGIN;
      END IF;
      -- One that may sign in is not the one made here: left alone.
      SELECT oid INTO keeper FROM pg_roles WHERE rolname = 'dalvo_lock_keeper' AND NOT rolcanlogin AND NOT rolsuper;
      IF keeper IS NOT NULL THEN
        GRANT pg_signal_backend, pg_read_all_stats TO dalvo_lock_keeper;
        IF NOT pg_has_role(keeper, 'MEMBER') THEN
          GRANT dalvo_lock_keeper TO CURRENT_USER;
          lent := true;
        END IF;
        GRANT CREATE ON SCHEMA dalvo TO dalvo_lock_keeper;
      END IF;
      EXIT;
    EXCEPTION WHEN insufficient_privilege THEN
      keeper := NULL;
      EXIT;
    WHEN unique_violation OR duplicate_object THEN
      -- Made meanwhile by the set-up of another database on this server.
      keeper := NULL;
    END;
  END LOOP;
  -- Made again whenever the set-up's role may: whatever another role changed of it is undone.
  IF fn IS NULL OR pg_has_role(owner, 'USAGE') THEN
    EXECUTE made;
  END IF;
  IF keeper IS NOT NULL THEN
    BEGIN
      ALTER FUNCTION dalvo.end_silent_lock_holder(integer) OWNER TO dalvo_lock_keeper;
    EXCEPTION WHEN insufficient_privilege THEN
      NULL;
    END;
    REVOKE CREATE ON SCHEMA dalvo FROM dalvo_lock_keeper;
    IF lent THEN
      REVOKE dalvo_lock_keeper FROM CURRENT_USER;
    END IF;
  END IF;
END $keeper$;
CREATE OR REPLACE FUNCTION dalvo.ci_eq(dalvo_text.citext, dalvo_text.citext) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.rtrim($1::text, ' ')::dalvo_text.citext OPERATOR(dalvo_text.=) pg_catalog.rtrim($2::text, ' ')::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.ci_ne(dalvo_text.citext, dalvo_text.citext) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.rtrim($1::text, ' ')::dalvo_text.citext OPERATOR(dalvo_text.<>) pg_catalog.rtrim($2::text, ' ')::dalvo_text.citext $$;
CREATE OR REPLACE FUNCTION dalvo.blank_key(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT pg_catalog.rtrim($1::text, ' ')::dalvo_text.citext $$;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE n.nspname = 'dalvo' AND o.oprname = '=') THEN
    CREATE OPERATOR dalvo.= (LEFTARG = dalvo_text.citext, RIGHTARG = dalvo_text.citext, FUNCTION = dalvo.ci_eq,
                             COMMUTATOR = OPERATOR(dalvo.=), NEGATOR = OPERATOR(dalvo.<>));
    CREATE OPERATOR dalvo.<> (LEFTARG = dalvo_text.citext, RIGHTARG = dalvo_text.citext, FUNCTION = dalvo.ci_ne,
                              COMMUTATOR = OPERATOR(dalvo.<>), NEGATOR = OPERATOR(dalvo.=));
  END IF;
END $$;
CREATE OR REPLACE FUNCTION dalvo.dalvo_concat_step(acc text, item text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN item IS NULL THEN acc WHEN acc IS NULL THEN item ELSE acc OPERATOR(pg_catalog.||) ',' OPERATOR(pg_catalog.||) item END $$;
CREATE OR REPLACE AGGREGATE dalvo.group_concat(text) (SFUNC = dalvo.dalvo_concat_step, STYPE = text);
-- An identity column takes numbers given explicitly too, as SQLite's row ids do: after an
-- insert its sequence moves past the highest number in the table. The column is the table's
-- identity column (an argument that triggers made before name is not needed).
CREATE OR REPLACE FUNCTION dalvo.dalvo_sync_identity() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  tbl text := quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME);
  col name := (SELECT attname FROM pg_catalog.pg_attribute
               WHERE attrelid = TG_RELID AND attidentity <> '' AND NOT attisdropped);
  seq text := pg_get_serial_sequence(tbl, col);
  top bigint;
BEGIN
  IF col IS NULL THEN
    RETURN NULL;
  END IF;
  EXECUTE format('SELECT max(%I) FROM %s', col, tbl) INTO top;
  IF top IS NOT NULL THEN
    PERFORM setval(seq, top) FROM pg_sequences
      WHERE schemaname || '.' || sequencename = seq AND COALESCE(last_value, 0) < top;
  END IF;
  RETURN NULL;
END $$;
)SQL");
}

namespace {
// A file of the trust check (schema/trust): SQL kept apart so that it reads and is reviewed as SQL.
QString trustFile(const QString& name)
{
    QFile file(":/schema/trust/" + name);
    if (!file.open(QIODevice::ReadOnly))
        throw fail("Cannot read the server check " + name);
    return QString::fromUtf8(file.readAll());
}

// A script of the set-up: the statements a file of steps gives, after the head of whom and what
// the desk trusts, each run in turn with the path pinned to pg_catalog.
QString stepsScript(const QString& name)
{
    return QStringLiteral("DO $$\nDECLARE\n  kept text := pg_catalog.current_setting('search_path');\n  g record;\nBEGIN\n"
                          "  PERFORM pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true);\n  FOR g IN\n") +
           trustFile(QStringLiteral("desk.sql")) + u'\n' + trustFile(name) +
           QStringLiteral("\n  LOOP\n    EXECUTE g.step;\n  END LOOP;\n"
                          "  PERFORM pg_catalog.set_config('search_path', kept, true);\nEND $$");
}
}

QString closePathScript() { return stepsScript(QStringLiteral("close.sql")); }

QString handOverScript() { return stepsScript(QStringLiteral("hand_over.sql")); }

QString openPathQuery() { return trustFile(QStringLiteral("desk.sql")) + "\n" + trustFile(QStringLiteral("check.sql")); }

namespace {
// A desk function as the set-up's script makes it.
struct DeskRoutine {
    QString key;       // name(argument types), as the server lists the types
    QString statement; // the set-up's statement, on one line
    QJsonObject made;  // what the check compares
};

// A body as one line of SQL: between $$ where it holds no line break or other unseen character,
// else as an escaped string, which the server reads as the same text.
QString bodyLiteral(const QString& body)
{
    if (std::none_of(body.begin(), body.end(), [](QChar c) { return c.unicode() < 0x20; }) && !body.contains("$$"))
        return "$$" + body + "$$";
    QString out = QStringLiteral("E'");
    for (const QChar c : body) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\'')
            out += QLatin1String("''");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'\'';
}

const QList<DeskRoutine>& deskRoutineList()
{
    static const QList<DeskRoutine> routines = [] {
        using RX = QRegularExpression;
        const QString script = helperScript();
        QList<DeskRoutine> list;
        // The input types of an argument list: names and OUT arguments left out.
        const auto inputTypes = [](const QString& arguments) {
            QStringList types;
            for (const QString& a : arguments.split(u',', Qt::SkipEmptyParts)) {
                const QStringList words = a.simplified().split(u' ');
                if (words.first() != QLatin1String("OUT"))
                    types << words.last();
            }
            return types;
        };
        static const RX function(R"(CREATE OR REPLACE FUNCTION (dalvo\.(\w+))\(([^)]*)\)\s+RETURNS\s+(\S+)\s+)"
                                 R"(LANGUAGE\s+(\w+)\s+(.*?)\s*\bAS\s+(\$\w*\$)(.*?)\7)",
                                 RX::DotMatchesEverythingOption);
        for (auto it = function.globalMatch(script); it.hasNext();) {
            const auto m = it.next();
            const QString traits = m.captured(6).simplified();
            const QStringList types = inputTypes(m.captured(3));
            QJsonArray config;
            static const RX setting(R"(\bSET (\w+) = (.*)$)");
            if (const auto s = setting.match(traits); s.hasMatch())
                config << s.captured(1) + u'=' + s.captured(2);
            QJsonObject made{{"name", m.captured(2)},
                             {"args", types.join(QStringLiteral(", "))},
                             {"kind", "f"},
                             {"src", m.captured(8)},
                             {"lang", m.captured(5)},
                             {"returns", m.captured(4)},
                             {"volatility", traits.contains("IMMUTABLE") ? "i" : traits.contains("STABLE") ? "s" : "v"},
                             {"parallel", traits.contains("PARALLEL SAFE")         ? "s"
                                          : traits.contains("PARALLEL RESTRICTED") ? "r"
                                                                                   : "u"},
                             {"definer", traits.contains("SECURITY DEFINER")},
                             {"strict", traits.contains("STRICT")},
                             {"config", config}};
            const QString statement = "CREATE OR REPLACE FUNCTION " + m.captured(1) + u'(' + m.captured(3).simplified() +
                                      ") RETURNS " + m.captured(4) + " LANGUAGE " + m.captured(5) +
                                      (traits.isEmpty() ? QString() : u' ' + traits) + " AS " +
                                      bodyLiteral(m.captured(8));
            list << DeskRoutine{m.captured(2) + u'(' + made.value("args").toString() + u')', statement, made};
        }
        // An aggregate is known by its step and state (as the server lists them) and kind.
        static const RX aggregate(
            R"(CREATE OR REPLACE AGGREGATE (dalvo\.(\w+))\(([^)]*)\)\s*\(SFUNC = ([\w.]+), STYPE = (\w+)\))");
        for (auto it = aggregate.globalMatch(script); it.hasNext();) {
            const auto m = it.next();
            const QStringList types = inputTypes(m.captured(3));
            QJsonObject made{{"name", m.captured(2)},
                             {"args", types.join(QStringLiteral(", "))},
                             {"kind", "a"},
                             {"src", m.captured(4) + u'(' + (QStringList{m.captured(5)} + types).join(u',') + ");" +
                                         m.captured(5) + ";-;-;"}};
            list << DeskRoutine{m.captured(2) + u'(' + made.value("args").toString() + u')', m.captured(0).simplified(),
                                made};
        }
        return list;
    }();
    return routines;
}
}

QString deskRoutines()
{
    QJsonArray all;
    for (const DeskRoutine& r : deskRoutineList()) {
        QJsonObject made = r.made;
        made.insert("key", r.key);
        all << made;
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

QString deskRoutineStatement(const QString& key)
{
    for (const DeskRoutine& r : deskRoutineList())
        if (r.key == key)
            return r.statement;
    return {};
}

QString statisticsScript()
{
    // A status compares blind to trailing blanks through an expression the planner has no
    // figures for: it would guess the requests still waiting at a fixed share of the whole
    // history, and once that history is long, read the patient tables whole to join them.
    return QStringLiteral(R"SQL(
CREATE STATISTICS IF NOT EXISTS inventory.stPharmaCommunicationStatus
  ON (dalvo.blank_key(RecordStatus)) FROM inventory.tbPharmaCommunication;
)SQL");
}

QString migrationScript(const QString& sqliteDdl) { return dialect::toPostgresDdl(sqliteDdl); }

bool testServerConfigured() { return !qEnvironmentVariable("DALVO_TEST_PG").isEmpty(); }

ServerSettings testServer()
{
    ServerSettings s;
    s.host = qEnvironmentVariable("DALVO_TEST_PG");
    s.port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    s.user = qEnvironmentVariable("PGUSER");
    return s;
}

QString createTestDatabase(const std::function<void(const ServerSettings&)>& buildTemplate)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static const QString tmpl = templateName();
    AdminConnection admin;
    if (!admin.exists(tmpl)) {
        // One test process builds the template; the others wait for it.
        admin.exec("SELECT pg_advisory_lock(4242001)");
        try {
            if (!admin.exists(tmpl)) {
                const QString building = tmpl + "_build";
                admin.exec("DROP DATABASE IF EXISTS " + building + " WITH (FORCE)");
                admin.exec("CREATE DATABASE " + building + " TEMPLATE template0");
                ServerSettings s = testServer();
                s.database = building;
                buildTemplate(s);
                admin.exec("ALTER DATABASE " + building + " RENAME TO " + tmpl);
            }
        } catch (...) {
            admin.exec("SELECT pg_advisory_unlock(4242001)");
            throw;
        }
        admin.exec("SELECT pg_advisory_unlock(4242001)");
    }
    const QString name = "dalvo_t_" + QUuid::createUuid().toString(QUuid::Id128);
    admin.exec("CREATE DATABASE " + name + " TEMPLATE " + tmpl + " STRATEGY FILE_COPY");
    return name;
}

void dropTestDatabase(const QString& name)
{
    AdminConnection admin;
    admin.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

} // namespace db::pg
