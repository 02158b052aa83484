#pragma once
#include <QHash>
#include <chrono>
#include <functional>
#include <optional>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;
struct pg_result;

// The PostgreSQL side of db::Connection: the seven databases are schemas of one server
// database, and what the engine does differently from SQLite is settled here and in
// db/Dialect, so the rest of the program runs the same statements on both.
namespace db {

// Where a workstation's desk finds the hospital's server. The password is never kept here:
// libpq reads it from PGPASSWORD or the user's password file (~/.pgpass, PGPASSFILE).
struct ServerSettings {
    QString host; // host name, or the folder of a local socket
    int port = 5432;
    QString database = QStringLiteral("dalvo");
    QString user; // empty: libpq's default (PGUSER or the login name)
};

// A port as the keeper types it: a whole number from 1 to 65535; none otherwise.
std::optional<int> portNumber(const QString& text);
// The words for a port typed that is not one: `typed` as it was, `where` says where it was typed.
QString notAPortText(const QString& typed, const QString& where);
// The number of the failure that tells a port typed that is not one (notAPortText).
constexpr long kBadPortNumber = -2147217837L;

// "host[:port][/database]"; a socket folder ("/run/postgresql/dalvo") names its database
// after the last "/". A port that is not one throws (kBadPortNumber), naming it.
ServerSettings parseServerSettings(const QString& text);

// Told when a statement has waited on another desk for more than a moment (the text: what
// waits, and for what), and again with an empty text once it goes on. One listener for the
// program: the wait pointer and a line saying so, while the window cannot draw itself.
using WaitListener = std::function<void(const QString& text)>;
void setWaitListener(WaitListener listener);
// Tells the listener, where one is set: a wait of the embedded engine's own (its files' lock).
void tellWait(const QString& text);
// How long a wait lasts before it is told (tests shorten it).
void setWaitToldAfter(std::chrono::milliseconds after);
std::chrono::milliseconds waitToldAfter();

namespace pg {

const QString kProvider = QStringLiteral("Dalvo.PostgreSQL");

// The schema that holds a database's tables ("BILLING" -> billing).
QString schemaOf(const QString& database);

// How long a desk that went silent in the middle of a save (power cut, cable pulled, a
// network that drops everything) keeps its server session, and the save lock with it, before
// the server ends the session and rolls the save back; and how long the desk waits on a server
// that went silent. Sessions opened from then on take a new value (tests shorten it).
std::chrono::seconds silenceLimit();
void setSilenceLimit(std::chrono::seconds limit);

// Opens the driver's connection with the session set up (search path, the limit above).
// Throws the connection's error on failure.
void open(QSqlDatabase& db, const QString& connectionName, const ServerSettings& s);

// Re-opens the connection of a desk whose server connection was lost, with the same session
// set-up. Throws the connection's error on failure.
void reopen(QSqlDatabase& db);

// The state of the driver's connection, read without a round trip.
// Gone: the server closed it (a restart, a session ended from another one).
bool isBroken(const QSqlDatabase& db);
// Reads what the server sent an idle connection: false when it has gone meanwhile.
bool stillOpen(const QSqlDatabase& db);
// A statement has failed in the open transaction and it refuses every further one.
bool inFailedTransaction(const QSqlDatabase& db);
// The server ended the session (shut down, or ended from another session), or the line to it
// failed (an error that carries no server code).
bool isConnectionFailure(const QSqlError& e);
// The same, told by the failure's code alone (none: the line failed).
bool isConnectionFailure(const QString& sqlState);

// The statement that takes a lock of the transaction, named by its key (the save lock, the
// upgrade lock). Free, it is taken at once. Held, the server first tells the desk so (a wait on
// another desk, not on a silent server), then waits for it until the session's lock_timeout,
// ending meanwhile a holder whose line stopped in the middle of a batch: such a session reads
// the rest of its batch for ever, and no timeout of the server's own applies to it.
QString lockStatement(int key);

// What a batch of statements gave, every result read: the driver's own query reports only
// the first, so a later statement's failure would go unseen.
struct BatchResult {
    bool ok = true;
    bool broken = false;  // the connection went away meanwhile
    QString sqlState;     // the first failure's
    QString error;        // the first failure's message as the desk shows it
    QString lastValue;    // the first field of the last row returned
    qint64 tookMs = 0;    // from its sending to its end
};
// `waiting`: what the clerk is told (db::setWaitListener) should the batch wait for more than a
// moment on a lock another session holds (lockStatement says so); a wait with no such word from
// the server is the server's silence, told as kServerWaitText.
BatchResult runBatch(const QSqlDatabase& db, const QString& sql, const QString& waiting = {});
// One statement of a batch whose values go bound ($1, $2, ...; as text, typed by the statement).
struct BatchStep {
    QString sql;
    QStringList values;
};
// The same, for statements with values: sent together and answered in one round trip.
BatchResult runBatch(const QSqlDatabase& db, const QList<BatchStep>& steps, const QString& waiting = {});

// A statement's rows read from the server one at a time as they come (libpq's single-row
// mode), so that a long result is never held whole by the driver beside the rows made from it.
// The statement names its values $1, $2, ... and they go bound as text (a null as a null),
// typed by the statement's context, in one round trip. A read left part way is read to its end.
class RowRead {
public:
    struct Value {
        QByteArray text;
        bool null = false;
    };
    // `kept`: the name the statement is prepared under on the server, kept by the caller for
    // the next read (prepared now when empty); null: parsed and planned for this read alone.
    RowRead(const QSqlDatabase& db, const QString& statement, const QList<Value>& values, QByteArray* kept = nullptr);
    ~RowRead();
    RowRead(const RowRead&) = delete;
    RowRead& operator=(const RowRead&) = delete;
    // The next row: false at the end or on a failure (failure() then says which).
    bool next();
    // The fields, known once a row was read or the rows ended.
    int fields() const;
    QString fieldName(int field) const;
    int fieldType(int field) const;
    // A value of the row as the server's Qt driver gives it, then through fromField: the kind
    // follows the column's type, a null keeps it.
    QVariant value(int field) const;
    // The row's text as the server sent it: held until the next row after this one is read.
    bool isNull(int field) const;
    const char* text(int field) const;
    int length(int field) const;
    // The driver's kind for a column type (text for a type it does not know).
    static QMetaType::Type kindOf(int typeOid);
    // The first failure: no code when the line to the server failed.
    const QSqlError& failure() const { return m_failure; }

private:
    const ::pg_result* described() const;
    ::pg_conn* m_conn = nullptr;
    ::pg_result* m_row = nullptr;
    ::pg_result* m_previous = nullptr;
    ::pg_result* m_fields = nullptr;
    bool m_sent = false;
    bool m_ended = false;
    bool m_done = false;
    QSqlError m_failure;
};

// Lets go of a statement prepared under `name` on the server (RowRead's kept one), unless the
// connection is gone or busy.
void releaseStatement(const QSqlDatabase& db, const QByteArray& name);

// The statement with its placeholders numbered as the server's own ($1, $2, ...): each "?" in
// turn, and each ":name" by its first place. `names` gets, per number, the name (empty for a
// "?"). Literals, quoted names, comments and "::" casts are left as they are.
QString numberPlaceholders(const QString& sql, QStringList* names);
// Whether a statement is a query (its rows are read as they come).
bool isQuery(const QString& statement);

// Values as PostgreSQL should see them: text that the statement's context types (as SQLite
// does), with trailing blanks cut, since text compares blind to them.
QVariant toBound(const QVariant& v);
// A field value as SQLite would give it: booleans as 0/1, whole NUMERIC values as integers.
QVariant fromField(const QVariant& v, int typeOid);
// Result field names in the spelling of the statement or the schema files.
QStringList spellFields(const QStringList& folded, const QString& statement);
// The driver's error as the desk shows it.
QString errorText(const QSqlError& e, const QString& statement);
bool isLockTimeout(const QSqlError& e);
bool isLockTimeout(const QString& sqlState);

// Whom and what the desk trusts on the server is SQL of its own (db/schema/trust): the
// database's owner with its members and the superusers; what the desk's set-up makes, known by
// place and name.
// Takes back, where the set-up's role may, every right of a role not the desk's own to create
// in the schemas on the desk's path (inventory, dalvo, dalvo_text) or to add triggers to the
// desk's tables, with whatever was passed on from it.
QString closePathScript();
// Gives the database's owner what the set-up makes and another role holds, where the set-up's
// role may: as if the owner had made it, whoever ran the set-up.
QString handOverScript();
// The sign-in's check, one JSON object (see schema/trust/check.sql): what leaves the desk's
// statements open to another role's code, and what of the desk's own another role holds. Read
// with the path pinned to pg_catalog, from the catalogs alone.
QString openPathQuery();
// Sets up the server-side helpers once per database (functions, extension).
QString helperScript();
// Statistics the planner keeps once the tables exist (run after the migrations).
QString statisticsScript();
// A migration file in PostgreSQL's dialect.
QString migrationScript(const QString& sqliteDdl);

// Test databases: a fresh copy of a template that holds the migrated schema, made once per
// schema on the test server named by DALVO_TEST_PG (its socket folder).
bool testServerConfigured();
ServerSettings testServer();
// Creates a new test database and returns its name; the builder migrates the template when
// it does not exist yet.
QString createTestDatabase(const std::function<void(const ServerSettings&)>& buildTemplate);
void dropTestDatabase(const QString& name);

} // namespace pg
} // namespace db
