// The PostgreSQL half of db::Connection: running a statement and bringing the schema up to
// date on the hospital's server.
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/ServerFunctions.h"
#include "db/PgResult.h"
#include "db/ServerWait.h"
#include "db/StatementFailure.h"
#include "db/StoredText.h"
#include "platform/AppError.h"
#include <QCryptographicHash>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>

namespace db {
namespace {
constexpr long kSqlErrorNumber = -2147217900L;
const QString kProvider = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
platform::AppError sqlError(const QString& text) { return platform::AppError(kSqlErrorNumber, kProvider, text); }

bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isNull();
    return false;
}
}

Recordset Connection::runPg(const QString& sql, const QVariantList& positional,
                            const QList<std::pair<QString, QVariant>>& named, bool wantRows, int* affected,
                            const RowSink* sink, bool fewRows)
{
    pushSessionSettings();
    // From here on nothing but the server is waited for: a wait that lasts is shown.
    const ServerAnswerWait answer;
    const QString stmt = dialect::toPostgresStatement(sql);
    // Inside a transaction a failed statement undoes only itself, as on the hospital's old
    // server and on SQLite; PostgreSQL would otherwise refuse everything up to the rollback.
    // Each statement runs after a savepoint of its own: the transaction's first one is set with
    // the transaction, and the one before is released in the round trip that sets the next (or
    // with the transaction), so a statement costs one round trip more at most, not two.
    static const QRegularExpression control(QStringLiteral("^\\s*(SAVEPOINT|RELEASE|ROLLBACK|BEGIN|COMMIT)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch controlMatch = control.match(sql);
    const bool isControl = controlMatch.hasMatch();
    // A failure is the connection's when it has gone; the statement's otherwise.
    const auto failed = [&](const QSqlError& e) {
        return pg::isBroken(m_db) || pg::isConnectionFailure(e)
            ? lostConnection()
            : statementFailure(e.nativeErrorCode(), pg::errorText(e, sql), pg::isLockTimeout(e),
                               m_depth > 0 ? &m_document.work : nullptr);
    };
    if (m_depth == 0)
        m_statementSavepoint = StatementSavepoint::None;
    QSqlQuery savepoint(m_db);
    if (isControl && m_statementSavepoint != StatementSavepoint::None) {
        // A savepoint of the caller's own is set outside the statements' one; releasing,
        // rolling back to an earlier one or ending the transaction takes the statements' one
        // with it.
        const bool opening = controlMatch.captured(1).compare(QLatin1String("SAVEPOINT"), Qt::CaseInsensitive) == 0;
        if (opening && !savepoint.exec("RELEASE SAVEPOINT dalvo_statement"))
            throw failed(savepoint.lastError());
        m_statementSavepoint = StatementSavepoint::None;
    }
    const bool guarded = m_depth > 0 && !isControl;
    // Nothing runs in a transaction the server has already failed.
    if (guarded && pg::inFailedTransaction(m_db))
        throw sqlError(QStringLiteral("An earlier statement of this transaction failed; nothing more runs in it."));
    if (guarded) {
        const StatementSavepoint before = std::exchange(m_statementSavepoint, StatementSavepoint::None);
        if (before != StatementSavepoint::Ready &&
            !savepoint.exec(before == StatementSavepoint::Used
                                ? QStringLiteral("RELEASE SAVEPOINT dalvo_statement; SAVEPOINT dalvo_statement")
                                : QStringLiteral("SAVEPOINT dalvo_statement")))
            throw failed(savepoint.lastError());
        m_statementSavepoint = StatementSavepoint::Used;
    }
    const auto undo = [&] {
        if (guarded)
            savepoint.exec("ROLLBACK TO SAVEPOINT dalvo_statement");
    };
    const bool bound = !positional.isEmpty() || named.size() > 0;
    // A listing is read a row at a time as the server sends it, each row made from its own
    // small result and let go: the driver's whole-result read would hold every value as text
    // beside the rows made from it, and its row-at-a-time read costs more than the rows. A
    // scalar wants one row, which the kept statement below gives.
    if (wantRows && !fewRows && pg::isQuery(stmt)) {
        QStringList names;
        const QString numbered = pg::numberPlaceholders(stmt, &names);
        QList<pg::RowRead::Value> values;
        values.reserve(names.size());
        int nextPositional = 0;
        for (const QString& name : names) {
            QVariant v;
            if (name.isEmpty())
                v = nextPositional < positional.size() ? positional[nextPositional++] : QVariant();
            else
                for (const auto& [given, value] : named)
                    if (QStringView(given).mid(given.startsWith(u':') ? 1 : 0) == name)
                        v = value;
            const QVariant as = isNullValue(v) ? QVariant() : pg::toBound(v);
            if (as.isNull())
                values.append({QByteArray(), true});
            else if (as.typeId() == QMetaType::QByteArray)
                values.append({"\\x" + as.toByteArray().toHex(), false});
            else
                values.append({as.toString().toUtf8(), false});
        }
        // A statement with values is prepared on the server once per connection and kept, as
        // below; one without, or naming no columns (*), is planned for this read alone.
        const std::shared_ptr<Prepared> kept = bound && !sql.contains(u'*') ? statement(sql) : nullptr;
        if (kept)
            kept->busy = true;
        const auto free = qScopeGuard([&] {
            if (kept)
                kept->busy = false;
        });
        const bool reused = kept && !kept->rowStatement.isEmpty();
        QSqlError failure;
        QStringList folded;
        Recordset rs;
        {
            pg::RowRead read(m_db, numbered, values, kept ? &kept->rowStatement : nullptr);
            int n = 0;
            QVector<QVariant> row;
            QVector<QMetaType::Type> kinds;
            // A text the row above held in the same column is shared, the new copy let go: a
            // sorted listing repeats its dates, numbers and names from row to row.
            QVector<QVariant> last;
            std::vector<QByteArrayView> lastText;
            const auto describe = [&] {
                n = read.fields();
                for (int i = 0; i < n; ++i) {
                    folded << read.fieldName(i);
                    kinds << pg::RowRead::kindOf(read.fieldType(i));
                }
                last.resize(n);
                lastText.resize(size_t(n));
                row = QVector<QVariant>(n);
                rs = Recordset(pg::spellFields(folded, sql));
            };
            bool first = true;
            while (read.next()) {
                if (std::exchange(first, false))
                    describe();
                if (!sink) {
                    // Kept in the record set's columns, a text straight from the server's bytes.
                    for (int i = 0; i < n; ++i) {
                        if (kinds[i] == QMetaType::QString && !read.isNull(i))
                            rs.appendText(i, read.text(i), read.length(i));
                        else
                            rs.append(i, read.value(i));
                    }
                    rs.endRow();
                    continue;
                }
                for (int i = 0; i < n; ++i) {
                    if (kinds[i] != QMetaType::QString || read.isNull(i)) {
                        row[i] = read.value(i);
                        // The row above's text is let go with it: nothing to share after a null.
                        last[i] = QVariant();
                        continue;
                    }
                    const QByteArrayView text(read.text(i), read.length(i));
                    if (last[i].typeId() != QMetaType::QString || text != lastText[size_t(i)])
                        last[i] = storedText(text.data(), text.size());
                    lastText[size_t(i)] = text;
                    row[i] = last[i];
                }
                (*sink)(row);
            }
            failure = read.failure();
            if (first && !failure.isValid())
                describe();
        }
        if (failure.isValid()) {
            if (kept)
                forget(sql, kept);
            undo();
            // A table whose columns changed since the statement was kept: prepared anew, once.
            if (reused && failure.nativeErrorCode() == QLatin1String("0A000"))
                return runPg(sql, positional, named, wantRows, affected, sink);
            throw failed(failure);
        }
        rs.squeeze();
        return rs;
    }
    // A statement with values is prepared on the server once per connection and kept; one
    // without runs as it is.
    const std::shared_ptr<Prepared> st = bound ? statement(sql) : std::make_shared<Prepared>(m_db);
    st->busy = true;
    const auto done = qScopeGuard([&] { st->busy = false; });
    const bool reused = st->ready;
    QSqlQuery& q = st->query;
    bool ok;
    if (!bound) {
        // Not forward-only: the driver then reads the whole result at once, which a client-side
        // recordset does anyway, and the connection is free for the next statement. Rows handed
        // on as they come are read one at a time, never all held.
        q.setForwardOnly(sink != nullptr);
        ok = q.exec(stmt);
    } else {
        if (!st->ready) {
            q.setForwardOnly(false);
            if (!q.prepare(stmt)) {
                const QSqlError e = q.lastError();
                forget(sql, st);
                undo();
                throw failed(e);
            }
            st->ready = true;
        }
        // Rows handed on as they come are read from the server one at a time, never all held.
        q.setForwardOnly(sink != nullptr);
        for (int i = 0; i < positional.size(); ++i)
            q.bindValue(i, isNullValue(positional[i]) ? QVariant(QMetaType(QMetaType::QString)) : pg::toBound(positional[i]));
        for (const auto& [name, value] : named)
            q.bindValue(name.startsWith(':') ? name : ":" + name,
                        isNullValue(value) ? QVariant(QMetaType(QMetaType::QString)) : pg::toBound(value));
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        forget(sql, st);
        undo();
        // A table whose columns changed since the statement was kept: prepared anew, once.
        if (reused && e.nativeErrorCode() == QLatin1String("0A000"))
            return runPg(sql, positional, named, wantRows, affected, sink);
        throw failed(e);
    }
    if (affected)
        *affected = q.numRowsAffected();
    if (!wantRows || !q.isSelect()) {
        q.finish();
        return {};
    }
    const QSqlRecord rec = q.record();
    QStringList folded;
    QVector<int> types(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        folded << rec.fieldName(i);
        types[i] = rec.field(i).typeID();
    }
    Recordset rs(pg::spellFields(folded, sql));
    QVector<QVariant> row(rec.count());
    while (q.next()) {
        // Each value read from the server's own result, as a listing's rows are: the driver's
        // reading drops a text's leading U+FEFF.
        const ::pg_result* result = pg::resultOf(q);
        const int at = q.isForwardOnly() ? 0 : q.at();
        const auto valueOf = [&](int i) { return result ? pg::valueAt(result, at, i) : pg::fromField(q.value(i), types[i]); };
        if (sink) {
            for (int i = 0; i < rec.count(); ++i)
                row[i] = valueOf(i);
            (*sink)(row);
            continue;
        }
        // Kept in the record set's columns, a text the row above held shared there.
        for (int i = 0; i < rec.count(); ++i)
            rs.append(i, valueOf(i));
        rs.endRow();
    }
    if (q.lastError().isValid()) {
        forget(sql, st);
        throw failed(q.lastError());
    }
    q.finish();
    rs.squeeze();
    return rs;
}

namespace {
// What this program's schema is made of: the server functions, every migration file of every
// database, the statistics. A server stamped with it has nothing for this program to upgrade.
QString schemaFingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(pg::helperScript().toUtf8());
    h.addData(pg::statisticsScript().toUtf8());
    for (const QString& dbName : databaseNames()) {
        QDir dir(":/schema/" + dbName);
        for (const QString& f : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(f));
            h.addData(QString(dbName + "/" + f + "\n").toUtf8());
            if (file.open(QIODevice::ReadOnly))
                h.addData(file.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex());
}
}

namespace {
// How dbinit names this server (its --server), for a set-up to be run by another login.
QString dbinitLine(const ServerSettings& s, const QString& user)
{
    return "dbinit --server " + s.host + ":" + QString::number(s.port) + "/" + s.database + " --user " + user;
}

const QString kNotBroughtUpToDate = QStringLiteral("This database must be brought up to date for this desk");

// A step of the set-up the server refused: in the server's words for that step. A right the
// login lacks is told as that, with who may make the change.
QString setUpRefusedText(const ServerSettings& s, const QString& login, const QString& refused, const QString& sqlState)
{
    QString text = kNotBroughtUpToDate + ", and the database server refused a step of it, so the desk does not work on "
                                         "this database yet; nothing of the upgrade was kept. The server said: " +
                   refused;
    if (!text.endsWith(u'.'))
        text += u'.';
    // insufficient_privilege: the login may not make that change.
    if (sqlState == QLatin1String("42501"))
        text += "\nLogin " + (login.isEmpty() ? QStringLiteral("this desk signs in as") : login) +
                " may not make that change. Please have a superuser of the server bring the database up to date once: " +
                dbinitLine(s, QStringLiteral("postgres")) + " (or another superuser's login).";
    return text;
}

// The set-up asked of a login the desk does not trust with its database's objects.
QString untrustedSetUpText(const ServerSettings& s, const QString& login, const QString& owner)
{
    return kNotBroughtUpToDate + ", and login " + login +
           " may not do that: only the database's owner (login " + owner +
           ") or a superuser may. The desk does not work on this database yet and has saved nothing there. Please have "
           "it brought up to date once: " +
           dbinitLine(s, owner);
}
}

const QString kSchemaWaitText =
    QStringLiteral("Another desk is bringing the database up to date. Signing in waits until it has finished.");

void Connection::migratePg()
{
    // The marks of saves a month old are of no more use: cleared as a desk signs in, not in
    // every save. Only those rows are touched, which no save of another desk holds. A save of
    // that age whose mark is missing is told as one the server can no longer answer for.
    const auto clearOldMarks = [this] {
        execute("DELETE FROM dalvo.save_mark WHERE written < now() - CAST(? AS integer) * interval '1 day'", {kMarkDays});
    };
    // A server already stamped with this program's schema is only read: the check takes no lock
    // that a desk which vanished in the middle of its own sign-in could keep.
    const QString fingerprint = schemaFingerprint();
    const auto stamped = [&] {
        return scalar("SELECT CASE WHEN to_regclass('dalvo.schema_stamp') IS NULL THEN 0 ELSE 1 END").toInt() == 1 &&
               !scalar("SELECT 1 FROM dalvo.schema_stamp WHERE fingerprint = ?", {fingerprint}).isNull();
    };
    if (stamped()) {
        refuseOpenPath();
        clearOldMarks();
        return;
    }
    // Who signs in, as the server names the login (read with the set-up's first step).
    QString login = m_server ? m_server->user : QString();
    auto script = [this, &login](const QString& sql, const QString& what) {
        // A whole file at once, every statement's result read: the one the server refused is told
        // in the server's words for it, not in those of a statement after it.
        const pg::BatchResult r = pg::runBatch(m_db, sql);
        if (r.ok)
            return;
        // A connection that broke says nothing of the statement: it is told as lost.
        if (r.broken || pg::isBroken(m_db) || pg::isConnectionFailure(r.sqlState))
            throw lostConnection();
        throw platform::AppError(kSetUpNumber, kProvider, setUpRefusedText(*m_server, login, what + ": " + r.error, r.sqlState));
    };
    // The whole upgrade is one transaction under a lock of that transaction: two desks starting
    // at once upgrade one after the other, and an upgrade cut half way leaves nothing of itself.
    // A desk that hangs or goes silent in the middle sits idle in its transaction, so the server
    // ends its session at the silence limit, which rolls the upgrade back and frees the lock.
    // The desk behind it waits that long and a little more, not its usual lock wait, and the
    // clerk sees that it waits.
    const int lockWait = std::max(m_commandTimeout, int(pg::silenceLimit().count()) + 15);
    execute("SELECT set_config('lock_timeout', ?, false)", {QString::number(lockWait * 1000)});
    m_pinned = true;
    bool open = false;
    const auto over = qScopeGuard([&] {
        if (open) {
            // Session settings made inside the transaction are undone with it.
            m_pushedGeneration = -1;
            if (!m_lost && !pg::isBroken(m_db) && pg::runBatch(m_db, QStringLiteral("ROLLBACK")).broken)
                m_lost = true;
        }
        m_pinned = false;
        try {
            if (!m_lost && !pg::isBroken(m_db))
                setCommandTimeout(m_commandTimeout);
        } catch (const platform::AppError&) {
            // The clerk hears what stopped the upgrade, not a failure after it.
        }
    });
    const pg::BatchResult locked =
        pg::runBatch(m_db, "BEGIN; " + pg::lockStatement(20152), kSchemaWaitText);
    if (locked.broken)
        throw lostConnection();
    open = true;
    if (!locked.ok)
        throw sqlError(locked.error);
    // The desk it waited for may have brought the schema up to date meanwhile.
    if (!stamped()) {
        // Only a role the desk trusts sets its database up: what it makes is the desk's own.
        const pg::BatchResult trusted = pg::runBatch(
            m_db, QStringLiteral("SELECT CAST(current_user AS text) || E'\\t' || CAST(CAST(d.datdba AS pg_catalog.regrole) AS "
                                 "text) || E'\\t' || CASE WHEN r.rolsuper OR pg_catalog.pg_has_role(r.oid, d.datdba, 'MEMBER') "
                                 "THEN '1' ELSE '0' END FROM pg_catalog.pg_database d, pg_catalog.pg_roles r WHERE "
                                 "d.datname = pg_catalog.current_database() AND r.rolname = current_user"));
        if (trusted.broken)
            throw lostConnection();
        if (!trusted.ok)
            throw platform::AppError(kSetUpNumber, kProvider,
                                     setUpRefusedText(*m_server, login, "Server functions: " + trusted.error, trusted.sqlState));
        const QStringList who = trusted.lastValue.split(u'\t');
        if (who.size() == 3) {
            login = who[0];
            if (who[2] != QLatin1String("1"))
                throw platform::AppError(kSetUpNumber, kProvider, untrustedSetUpText(*m_server, who[0], who[1]));
        }
        // Nothing of the set-up runs where another role's code could take part in it: the rights
        // to create in the desk's schemas are taken back first, and what another role made there
        // is told.
        script(pg::closePathScript(), "Server functions");
        if (const QString lines = openPathLines(true); !lines.isEmpty()) {
            // The rights taken back are kept; the set-up goes no further.
            const pg::BatchResult closed = pg::runBatch(m_db, QStringLiteral("COMMIT"));
            open = false;
            if (closed.broken)
                throw lostConnection();
            throw platform::AppError(kOpenPathNumber, kProvider, openPathText(lines));
        }
        script(pg::helperScript(), "Server functions");
        clearOldMarks();
        for (const QString& dbName : databaseNames()) {
            const QString schema = pg::schemaOf(dbName);
            script("CREATE SCHEMA IF NOT EXISTS " + schema + "; CREATE TABLE IF NOT EXISTS " + schema +
                       ".SchemaMigration (Name citext PRIMARY KEY, AppliedAt citext)",
                   "Schema " + dbName);
            QDir dir(":/schema/" + dbName);
            for (const QString& f : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
                if (!query("SELECT 1 FROM " + schema + ".SchemaMigration WHERE Name = ?", {f}).isEmpty())
                    continue;
                QFile file(dir.filePath(f));
                if (!file.open(QIODevice::ReadOnly))
                    throw sqlError("Cannot read schema file " + f);
                script(pg::migrationScript(QString::fromUtf8(file.readAll())), "Schema " + dbName + "/" + f);
                execute("INSERT INTO " + schema + ".SchemaMigration (Name, AppliedAt) VALUES (?, GETDATE())", {f});
            }
        }
        script(pg::statisticsScript(), "Statistics");
        // Stamped last: a server stamped has every part of this program's schema.
        script("CREATE TABLE IF NOT EXISTS dalvo.schema_stamp (fingerprint text PRIMARY KEY)", "Schema stamp");
        execute("DELETE FROM dalvo.schema_stamp");
        execute("INSERT INTO dalvo.schema_stamp (fingerprint) VALUES (?)", {fingerprint});
        // What the set-up made is as closed as what it found (the server's default rights may
        // have given another role a right on a schema or table made here), checked again before
        // anything is committed: a set-up that cannot close it keeps nothing of itself.
        script(pg::closePathScript(), "Server functions");
        if (const QString lines = openPathLines(true); !lines.isEmpty())
            throw platform::AppError(kOpenPathNumber, kProvider, openPathText(lines));
    }
    const pg::BatchResult committed = pg::runBatch(m_db, QStringLiteral("COMMIT"));
    open = false;
    if (committed.broken)
        throw lostConnection();
    if (!committed.ok)
        throw sqlError("Schema: " + committed.error);
}

void Connection::refuseOpenPath()
{
    if (const QString lines = openPathLines(false); !lines.isEmpty())
        throw platform::AppError(kOpenPathNumber, kProvider, openPathText(lines));
}

QString Connection::openPathLines(bool inTransaction)
{
    // Read with the path pinned to pg_catalog, and the session's path put back after.
    const QString pinned = "SET LOCAL search_path = pg_catalog, pg_temp; " + pg::openPathQuery();
    const pg::BatchResult read = pg::runBatch(
        m_db, inTransaction ? "SAVEPOINT dalvo_path; " + pinned +
                                  "; ROLLBACK TO SAVEPOINT dalvo_path; RELEASE SAVEPOINT dalvo_path"
                            : "BEGIN; " + pinned + "; COMMIT");
    if (read.broken)
        throw lostConnection();
    if (!read.ok) {
        if (!inTransaction && pg::runBatch(m_db, QStringLiteral("ROLLBACK")).broken)
            throw lostConnection();
        throw sqlError("Server functions: " + read.error);
    }
    return read.lastValue;
}

QString openPathText(const QString& lines)
{
    // Each kind in its place, in the order the server's keeper best takes them; what another
    // login made in a schema is told once per schema and login, a few of its objects named.
    QStringList owners, creates, tables, triggers, triggerRights;
    QList<std::pair<QString, QString>> makers;
    QHash<std::pair<QString, QString>, QStringList> made;
    const auto who = [](const QString& role) {
        return role == QLatin1String("PUBLIC") ? QStringLiteral("every login (PUBLIC)") : "login " + role;
    };
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 4)
            continue;
        const QString& kind = f[0];
        const QString cascade = f[3] == QLatin1String("1") ? QStringLiteral(" CASCADE") : QString();
        if (kind == QLatin1String("create"))
            creates << QStringLiteral("- in schema %1, take back the right to create from %2: REVOKE CREATE ON SCHEMA %1 FROM %2%3;")
                           .arg(f[1], f[2], cascade);
        else if (kind == QLatin1String("owner"))
            owners << QStringLiteral("- schema %1 belongs to login %2, not to the database's owner: ALTER SCHEMA %1 OWNER TO %3;")
                          .arg(f[1], f[2], f[3]);
        else if (kind == QLatin1String("table"))
            tables << QStringLiteral("- table %1 belongs to login %2, not to the database's owner: ALTER TABLE %1 OWNER TO %3;")
                          .arg(f[1], f[2], f[3]);
        else if (kind == QLatin1String("trigger"))
            triggers << QStringLiteral("- trigger %2 on table %1 runs a function of login %3: DROP TRIGGER %2 ON %1;")
                            .arg(f[1], f[2], f[3]);
        else if (kind == QLatin1String("trigger right"))
            triggerRights << QStringLiteral("- %2 may add triggers to the tables of schema %1: REVOKE TRIGGER ON ALL TABLES IN "
                                            "SCHEMA %1 FROM %3%4;")
                                 .arg(f[1], who(f[2]), f[2], cascade);
        else if (kind == QLatin1String("object")) {
            const std::pair<QString, QString> key{f[1], f[2]};
            if (!made.contains(key))
                makers << key;
            made[key] << f[3];
        }
    }
    constexpr qsizetype kNamed = 3;
    QStringList objects;
    for (const auto& key : makers) {
        const QStringList& names = made[key];
        QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
        if (names.size() > kNamed)
            named += QStringLiteral(", and %1 more").arg(names.size() - kNamed);
        objects << QStringLiteral("- in schema %1, remove what login %2 made there (%3), or give it to the database's owner.")
                       .arg(key.first, key.second, named);
    }
    return QStringLiteral("Other logins can put their own code into this desk's statements on the database server, so "
                          "the desk does not work on this database and has saved nothing there. Please tell the person "
                          "who looks after the server:\n") +
           (owners + creates + objects + tables + triggers + triggerRights).join(u'\n');
}

} // namespace db
