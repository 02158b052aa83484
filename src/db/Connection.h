#pragma once
#include "db/PgSession.h"
#include "db/Recordset.h"
#include "platform/AppError.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <utility>

struct sqlite3;

class QTimer;

namespace db {
namespace awaitedsaves {
class Holder;
}
namespace statistics {
class ServerAnalysis;
}

// The seven databases: INVENTORY is the main one, the others are attached under their names,
// so a statement names them with one dot: BILLING.tbCashAssessment.
const QStringList& databaseNames();

// How a failed database action left things, told apart so that the clerk hears the truth.
enum class Failure {
    Statement,      // a statement failed; the transaction rolled back
    ServerAway,     // the server could not be reached: nothing was sent
    ConnectionLost, // the connection broke before the commit: the server rolled it back
    Unconfirmed,    // the connection broke at the commit and the server could not say whether it committed
    Busy,           // a wait on another session's lock ran out; the statement (and its transaction) rolled back
};
extern const QString kServerAwayText;
// "The database is busy. Please try again.": a lock wait that ran out, on either engine.
extern const QString kBusyText;
extern const QString kConnectionLostText;
extern const QString kUnconfirmedText;
// What the clerk is told of a transaction whose commit the server did not confirm: the save's
// words (kUnconfirmedText), or the work it was ("the shift change").
QString unconfirmedText(const QString& work);
// Added to that text when the save's mark could not be kept on the workstation's disk: the answer
// is told by this desk alone.
extern const QString kNotKeptText;
// What the clerk is told of a transaction the server refused at any of its statements (not a
// lock wait, not a lost line: a CHECK, a trigger, a time limit, a full disk, a right missing, a
// table that differs): in the desk's words, whom to tell included.
// `reason`, when given, follows the first sentence's refusal ("... refused the save: <reason>.").
QString refusedText(const QString& work = QStringLiteral("save"), const QString& reason = {});
// Its first sentence alone ("The database server refused the save."): a save's failure puts what
// became of the entry between it and kRefusedAdvice.
QString refusedSentence(const QString& work = QStringLiteral("save"), const QString& reason = {});
extern const QString kRefusedAdvice;
// A value holding a NUL, refused before any statement runs with it: the server's driver cuts a
// text there, so neither engine is given one.
extern const QString kNulText;
// Told while a save waits on another desk's save for more than a moment (setWaitListener).
extern const QString kSaveWaitText;
// Told while the embedded engine waits on another program's lock on its files (a backup or a
// copy being taken).
extern const QString kFilesWaitText;
// Told while a sign-in waits on another desk's upgrade of the schema.
extern const QString kSchemaWaitText;
// The number of the failure that tells that other logins can put their own code on the desk's
// path on the server (openPathText): the desk does not work there.
constexpr long kOpenPathNumber = -2147217843L;
// Its words, from what the server's check found (pg::openPathQuery's JSON), empty when it found
// nothing: each finding named, with the line that ends it and who may run that line. `leaveHeld`:
// the desk's own objects held by a role it no longer trusts are left out (a superuser's set-up
// hands them to the owner itself).
QString openPathText(const ServerSettings& server, const QString& check, bool leaveHeld = false);
// The number of the failure that tells that the database on the server could not be brought up
// to date for this desk (the server refused a step of it, or the login may not make it): the
// server answered, and nothing of the upgrade was kept.
constexpr long kSetUpNumber = -2147217842L;
// The number of the failure that tells that the server does not know the login the desk signs in
// with: the server answered. Its words begin with kUnknownLoginLead.
constexpr long kUnknownLoginNumber = -2147217841L;
extern const QString kUnknownLoginLead;
// The number of the failure that tells that the server answered the desk's connection with a
// refusal that lasts until someone mends it (the login's password or its right to sign in, a
// database that does not exist); its words begin with kRefusedConnectionLead, say what was
// refused and then what the server said.
constexpr long kRefusedConnectionNumber = -2147217840L;
// The same for a refusal that may pass by itself (a connection limit reached, a full server, a
// server starting up or shutting down): tried again as a server away is.
constexpr long kNoConnectionNowNumber = -2147217839L;
extern const QString kRefusedConnectionLead;
// The number of the failure that tells that the database takes no changes (read-only, or a
// standby's copy): the sign-in tries nothing there.
constexpr long kTakesNoChangesNumber = -2147217838L;
// What a save refused for a database that takes no changes is told (refusedText's reason).
extern const QString kTakesNoChangesReason;
// A failure whose words are those of a server that answered the desk's connection with a
// refusal: the desk is as cut off from it as from a server away (Failure::ServerAway), but the
// words say what the server refused.
bool connectionRefused(const QString& description);
// The words of a server-away failure as the clerk is told of it: the refusal's (without where it
// was met), or kServerAwayText.
QString awayWords(const QString& description);
Failure failureOf(const QString& description);
// Whether the failure is the server out of reach (away, refusing the connection, or the
// connection lost): what re-opening the connection may mend, unlike a refused statement or a lock
// wait that ran out.
bool serverOutOfReach(const platform::AppError& e);

// A save whose commit the server did not confirm: what it saved, as the clerk finds it, and
// the window's entry it saved.
struct UnconfirmedSave {
    QString document; // "charge slip C000123C"; empty when the save took no number
    QString number;   // "C000123C"
    QString where;    // where the clerk sees it: "the patient's posted list"
    quint64 entry = 0; // the entry's serial (savefailure::KeptEntry); 0: none
    QString subject;   // the entry's subject when it was saved
    QString label;     // the entry as the clerk names it ("the charges of DELA CRUZ, JUAN")
    QString contents;  // what the entry held, as the clerk reads it: its items and quantities, or its amount
    QDateTime when;    // when it was saved, by the workstation's clock; invalid: not known
    QString work = QStringLiteral("save"); // what the transaction was: "save", "shift change"
    bool carried = false; // kept on the workstation by an earlier sign-in: its window is gone
    bool kept = true;     // its mark is on the workstation's disk: told at the next sign-in should the desk end
};
// What the server says of such a save once it is asked again.
enum class Settled {
    Nothing,   // no save is waiting for an answer
    Committed, // it went through
    Aborted,   // nothing of it was saved
    Away,      // the server cannot be reached
    Unknown,   // the server cannot tell yet: the session that committed it is still ending
    Unanswerable, // the server can no longer tell: its mark of the save may have been cleared
};
// A save the server answered for after it could not confirm it.
struct SettledSave {
    Settled outcome; // Committed, Aborted or Unanswerable
    UnconfirmedSave save;
};
// Told at the next database action when the server, back again, answers for a save it did not
// confirm: it went through, or nothing of it was saved. One listener for the program (the
// shared save path).
using SettledListener = std::function<void(const SettledSave& settled)>;
void setSettledListener(SettledListener listener);
// Told when a save's commit goes unconfirmed, before the failure is raised: its entry waits for
// the server's answer. One listener for the program (the shared save path).
using UnconfirmedListener = std::function<void(const UnconfirmedSave& save)>;
void setUnconfirmedListener(UnconfirmedListener listener);

// Told while a lost server connection is being re-opened: the status bar's text, and whether
// the attempt is over. One listener for the program (the main window).
using ReconnectListener = std::function<void(const QString& text, bool settled)>;
void setReconnectListener(ReconnectListener listener);
// True while a connection is being re-opened: the polled checks wait meanwhile.
bool reconnecting();
// Within this scope a lost connection gets one try without pauses (a polled check, which
// tries again at its next tick).
class QuickReconnect {
public:
    QuickReconnect();
    ~QuickReconnect();
    QuickReconnect(const QuickReconnect&) = delete;
    QuickReconnect& operator=(const QuickReconnect&) = delete;
};

class Connection;
// Within this scope the connection waits on another session's lock a moment only (kBriefLockWaitMs),
// not its command timeout: a background read (the main window's polls) that meets a lock gives up
// at once, told busy, instead of holding the clerk. Outside a transaction only; the wait is put
// back as the scope ends.
constexpr int kBriefLockWaitMs = 500;
class BriefLockWait {
public:
    explicit BriefLockWait(Connection& c);
    ~BriefLockWait();
    BriefLockWait(const BriefLockWait&) = delete;
    BriefLockWait& operator=(const BriefLockWait&) = delete;

private:
    Connection* m_c = nullptr;
};

// Values for a statement: positional ("?") or named (":name").
using Params = QVariantList;
using Named = std::initializer_list<std::pair<QString, QVariant>>;

// The one database connection of the desk (and any short-lived second one). Every value is
// bound; statements are plain text with placeholders.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the databases in a data folder (creating missing files) and brings their schema
    // up to date. A folder on a network file system is refused.
    static std::unique_ptr<Connection> openFolder(const QString& folder);
    // Fresh in-memory databases with the full schema. Another connection can reach the same
    // databases through connectionString() while this one is open.
    // On the test server (DALVO_TEST_PG), a fresh database copied from the migrated template
    // instead, dropped when this connection closes.
    static std::unique_ptr<Connection> openMemory();
    // Opens the hospital's PostgreSQL server and brings its schema up to date.
    static std::unique_ptr<Connection> openServer(const ServerSettings& server);
    // Opens a connection from a connection string of this connection's form
    // ("Data Source=...;Database=..."), on either engine.
    static std::unique_ptr<Connection> openConnectionString(const QString& connectionString);

    Recordset query(const QString& sql, const Params& params = {});
    Recordset query(const QString& sql, Named named);
    // The same for a read whose best plan hangs on its values (a range closed by a value): the
    // server plans it for this read's values each time, never by a plan kept for any values,
    // which after a few reads it would take from its guesses alone.
    Recordset queryPlannedForValues(const QString& sql, const Params& params);
    // Runs a statement and hands each row to `each` as it is read, keeping none: for a report
    // that sums a long listing. The row passed is reused; no statement may run on this
    // connection from inside `each`.
    using RowSink = std::function<void(const QVector<QVariant>& row)>;
    void forEachRow(const QString& sql, const Params& params, const RowSink& each);
    int execute(const QString& sql, const Params& params = {});
    int execute(const QString& sql, Named named);
    // First column of the first row; null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    QVariant scalar(const QString& sql, Named named);
    // The server's date and time (GETDATE()).
    QDateTime serverNow();
    bool isServer() const { return m_server.has_value(); }
    // The server's name as the status bar shows it: the host, or "(local)" on the data folder.
    QString serverName() const;

    // Transactions nest: the outer one takes the write lock at once (so two desks taking a
    // number from a counter queue up), inner ones are savepoints. A lock wait that runs out
    // raises "The database is busy. Please try again."; a commit that fails rolls back.
    // On the server every outer transaction writes a mark of its own (a fresh random token, kept
    // on the workstation's disk before the transaction begins, with what it saves written to the
    // server's mark at the commit), and a connection lost at the commit is re-opened and the
    // mark looked for: found, the commit returns; not found once the cut session has ended,
    // nothing was saved (the connection-lost failure); the server away, the unconfirmed failure.
    // Never a transaction id, which a restarted server gives out again.
    // `work` names what an outer transaction does when it is not a save ("shift change"), as
    // the clerk is told of it should the server not confirm its commit.
    void beginTrans(const QString& work = {});
    void commitTrans();
    void rollbackTrans();
    int transactionDepth() const { return m_depth; }

    // Keeps the planner's statistics current from now on, as the engine advises, with no wait
    // the clerk sees: on the data folder PRAGMA optimize every hour between statements and as
    // the connection closes; on the server the desk's tables that have no statistics (a restore)
    // analysed once, on a connection of their own. Called once the clerk has signed in.
    void keepStatisticsCurrent();
    // The server's analysis started by keepStatisticsCurrent (none on the data folder).
    statistics::ServerAnalysis* serverAnalysis() const { return m_analysis.get(); }

    // What the open transaction saves, as the clerk finds it: kept with its mark when the server
    // does not confirm its commit. The first note of a transaction holds (an advise, not the
    // memo written with it).
    void noteDocument(const QString& kind, const QString& number, const QString& where);
    // The window's entry the next outer transaction saves (its serial and subject), kept with
    // it should the server not confirm its commit.
    void noteEntry(quint64 serial, const QString& subject, const QString& label = {})
    {
        m_nextEntry = serial;
        m_nextSubject = subject;
        m_nextLabel = label;
    }
    // What the next outer transaction saves, as the clerk would recognise it (its items and
    // quantities, or its amount), and where the clerk sees it once saved: kept with its mark, so
    // that a save the server can no longer answer for is named beyond doubt.
    void noteContents(const QString& contents, const QString& where)
    {
        m_nextContents = contents;
        m_nextWhere = where;
    }
    // Asks the server (re-opening the connection when it was lost) what became of each save it
    // did not confirm, oldest first, by its mark. Each answered save (committed, aborted, or one
    // the server can no longer answer for) is forgotten and returned; the rest are kept until
    // the server answers for them. `pending`: Nothing when none is left waiting, else Away (the
    // server cannot be reached) or Unknown (it cannot tell yet).
    QList<SettledSave> settleUnconfirmedSaves(Settled* pending = nullptr);
    bool hasUnconfirmedSaves() const { return !m_unconfirmed.isEmpty(); }
    // The saves whose answer is still awaited, oldest first.
    QList<UnconfirmedSave> unconfirmedSaves() const;
    // Takes up the saves of this server and database that an earlier sign-in on this workstation
    // kept for their answer (db::awaitedsaves): asked at the next action, and told. A save another
    // desk still running holds is its own, and each is taken up by one desk.
    void takeUpAwaitedSaves();
    // Re-opens a lost server connection now, as the next action would, but settles nothing;
    // raises the server-away failure when it cannot be reached. Nothing on SQLite.
    void reachServer();

    // A lost server connection is re-opened at the next action outside a transaction: this
    // many tries, this long apart.
    void setReconnectTries(int tries, int pauseMs)
    {
        m_reconnectTries = std::max(1, tries);
        m_reconnectPauseMs = std::max(0, pauseMs);
    }

    QString connectionString() const;
    QString dataSource() const { return m_source; }
    QString defaultDatabase() const { return m_defaultDatabase; }
    void setDefaultDatabase(const QString& name) { m_defaultDatabase = name; }
    int commandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int seconds);

    bool columnExists(const QString& table, const QString& column, const QString& database = QStringLiteral("main"));
    bool tableExists(const QString& table, const QString& database = QStringLiteral("main"));

    // Called with every statement and its positional values before it runs (the plan test
    // reads the work lists' statements this way); an empty function stops watching.
    void watchStatements(std::function<void(const QString& sql, const QVariantList& values)> watcher)
    {
        m_statementWatcher = std::move(watcher);
    }

    QSqlDatabase& qt() { return m_db; }
    sqlite3* handle() const;

    // Brings every database's schema up to date; run at open.
    void migrate();

private:
    friend class BriefLockWait;
    Connection() = default;
    // Sets the engine's wait on another session's lock: the command timeout, or a moment within
    // a BriefLockWait.
    void applyLockWait();
    int m_briefWaits = 0;
    // The embedded engine's wait on another program's lock on its files: how long it may last,
    // since when the lock has been waited for, and whether the wait was told.
    int m_lockWaitMs = 0;
    QElapsedTimer m_lockWaitSince;
    bool m_lockWaitTold = false;
    void waitOnLocksFor(int ms);
    static int waitOnLock(void* connection, int tries);
    void endLockWait();
    // The time limit the desk's session set for its statements (0: none, as while the schema is
    // brought up to date), and whether a statement that took `tookMs` and failed with `sqlState`
    // was cancelled by it: a wait of the desk's own that ran out.
    qint64 m_statementLimitMs = 0;
    bool ownLimitRanOut(const QString& sqlState, qint64 tookMs) const;
    void open(const QString& source, bool memory);
    // `fewRows`: the caller wants the first row alone (a scalar).
    Recordset run(const QString& sql, const QVariantList& positional, const QList<std::pair<QString, QVariant>>& named,
                  bool wantRows, int* affected, const RowSink* sink = nullptr, bool fewRows = false);
    // The statement prepared for a text on this connection, kept for the next call: the lists
    // polled every few seconds and the statements of every save are parsed and planned once.
    // A statement that failed is forgotten, so the next call prepares it anew.
    struct Prepared {
        explicit Prepared(const QSqlDatabase& db)
            : query(db)
            , db(db)
        {
        }
        ~Prepared() { pg::releaseStatement(db, rowStatement); }
        QSqlQuery query;
        QSqlDatabase db;
        QByteArray rowStatement; // on the server: its name there, prepared for reading rows as they come
        bool ready = false; // prepared
        bool busy = false;  // running now
    };
    std::shared_ptr<Prepared> statement(const QString& sql);
    void forget(const QString& sql, const std::shared_ptr<Prepared>& s);
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;

    QSqlDatabase m_db;
    QString m_name;
    QString m_source;
    bool m_memory = false;
    QString m_defaultDatabase = QStringLiteral("INVENTORY");
    int m_commandTimeout = 30;
    int m_depth = 0;
    // PostgreSQL only: where the server is, the test database this connection owns, and the
    // clock/host id generation last pushed to the session.
    std::optional<ServerSettings> m_server;
    QString m_ownedDatabase;
    int m_pushedGeneration = -1;
    // The savepoint a statement inside a transaction runs after: none, set and not yet used,
    // or the last statement's, still to be released.
    enum class StatementSavepoint { None, Ready, Used };
    StatementSavepoint m_statementSavepoint = StatementSavepoint::None;
    // The server connection is gone: re-opened at the next action outside a transaction; a
    // transaction it carried is gone with it.
    bool m_lost = false;
    // A statement was refused because the session takes no changes, or the session started so.
    // The server reads that (a database's or a login's default_transaction_read_only) as a
    // session starts, so the session is renewed before the next action outside a transaction
    // that may change something: that meets the server as it is then.
    bool m_renewSession = false;
    // What a refusal for this session says of what holds it, read as it started (empty: it
    // started taking changes, or what holds it is not known).
    QString m_noChanges;
    void noteRefusal(const QString& sqlState);
    void renewSession();
    // What an outer transaction wrote to be found by after a lost connection: its token, and
    // the server session that ran it (its process, when that started, when the server started).
    struct SaveMark {
        QString token;
        QString process;
        QString sessionStart;
        QString serverStart;
        QString written; // when the server wrote it, by the server's clock; empty: not known
        bool isEmpty() const { return token.isEmpty(); }
    };
    // The session's own part of every mark, read once when the connection opens (or re-opens):
    // it does not change while the connection lives.
    SaveMark m_session;
    void readSession();
    // Ends a session of this desk's that it no longer uses (cut off from it), and waits a moment
    // for its end: its transaction ends with it and its locks are freed. A login not allowed to
    // end it raises the statement's failure.
    void endSession(const SaveMark& session);
    SaveMark m_mark; // the open transaction's
    UnconfirmedSave m_document; // the open transaction's note
    quint64 m_nextEntry = 0;
    QString m_nextSubject;
    QString m_nextLabel;
    QString m_nextContents;
    QString m_nextWhere;
    // Whether the open transaction's mark is on the workstation's disk.
    bool m_markKept = false;
    // The read running is planned for its own values (queryPlannedForValues).
    bool m_planForValues = false;
    // The open transaction's mark: a fresh token with this session, kept on the disk before the
    // transaction begins (never while the save lock is held); and dropped from the disk when the
    // transaction did not reach the server or ended without a commit.
    void keepMark();
    void dropMark();
    // The saves whose commit the server did not confirm, by their marks, oldest first: none is
    // dropped before the server answers for it.
    struct Unconfirmed {
        SaveMark mark;
        UnconfirmedSave save;
    };
    QList<Unconfirmed> m_unconfirmed;
    // The server and database the marks are kept for on the workstation: never asked of another.
    QString awaitedKey() const;
    // Written to the disk before the commit is sent; false when it could not be.
    bool keepAwaited(const SaveMark& mark, const UnconfirmedSave& save);
    std::shared_ptr<awaitedsaves::Holder> m_holder; // this desk's hold on the marks it keeps
    awaitedsaves::Holder& holder(); // made at its first use
    bool m_settling = false;
    // The server keeps the marks of saves this many days (cleared at sign-in).
    static constexpr int kMarkDays = 30;
    // Gone: no mark, and the save may be older than the server keeps its marks.
    enum class Outcome { Committed, Aborted, Pending, Gone };
    // `save`: given what the server's mark says the save took (its document), when it went through.
    Outcome askOutcome(const SaveMark& mark, UnconfirmedSave* save = nullptr);
    void settleAtAction();
    // Set while the schema is brought up to date: the session that holds the upgrade lock is
    // not silently replaced by a new one.
    bool m_pinned = false;
    int m_reconnectTries = 5;
    int m_reconnectPauseMs = 1000;
    // `changing`: the action may change something, before which a session that was refused for
    // taking no changes is renewed (a read is answered truly by it as it is).
    void ensureConnected(bool changing = false);
    void reconnect();
    platform::AppError lostConnection();
    void commitPg();
    void rollbackPg();
    std::function<void(const QString&, const QVariantList&)> m_statementWatcher;
    std::unique_ptr<statistics::ServerAnalysis> m_analysis;
    std::unique_ptr<QTimer> m_optimizeTimer;
    void optimizeBriefly();
    void openPg(const ServerSettings& server);
    void pushSessionSettings();
    void migratePg();
    // What the server's check found (pg::openPathQuery's JSON).
    // `inTransaction`: read inside the set-up's open transaction.
    QString openPathCheck(bool inTransaction);
    Recordset runPg(const QString& sql, const QVariantList& positional, const QList<std::pair<QString, QVariant>>& named,
                    bool wantRows, int* affected, const RowSink* sink = nullptr, bool fewRows = false);
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c, const QString& work = {})
        : m_c(c)
    {
        m_c.beginTrans(work);
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.rollbackTrans();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_c.commitTrans();
        m_done = true;
    }

private:
    Connection& m_c;
    bool m_done = false;
};

// A connection string's element ("Database", "Data Source"), empty when absent.
QString connectionStringElement(const QString& connectionString, const QString& key);

} // namespace db
