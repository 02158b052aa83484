// The PostgreSQL half of db::Connection: running a statement and bringing the schema up to
// date on the hospital's server.
#include "db/Connection.h"
#include "db/DeskMade.h"
#include "db/DeskVersion.h"
#include "db/SchemaSteps.h"
#include "db/Dialect.h"
#include "db/ServerFunctions.h"
#include "db/PgResult.h"
#include "db/ServerWait.h"
#include "db/StatementFailure.h"
#include "db/StoredText.h"
#include "platform/AppError.h"
#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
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
    QElapsedTimer took;
    took.start();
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
        if (pg::isBroken(m_db) || pg::isConnectionFailure(e))
            return lostConnection();
        noteRefusal(e.nativeErrorCode());
        return statementFailure(e.nativeErrorCode(), pg::errorText(e, sql),
                                pg::isLockTimeout(e) || ownLimitRanOut(e.nativeErrorCode(), took.elapsed()),
                                m_depth > 0 ? &m_document.work : nullptr, m_noChanges);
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
        // below; one without, naming no columns (*) or asked to be planned for its values, is
        // planned for this read alone.
        const std::shared_ptr<Prepared> kept = bound && !m_planForValues && !sql.contains(u'*') ? statement(sql) : nullptr;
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

void Connection::noteRefusal(const QString& sqlState)
{
    if (takesNoChanges(sqlState))
        m_renewSession = true;
}

void Connection::renewSession()
{
    // One wait on the server, shown once it lasts, as a reconnect's is.
    const ServerAnswerWait waiting;
    m_prepared.clear();
    // The old session ends as its connection closes; nothing of it was open.
    try {
        pg::reopen(m_db);
    } catch (const platform::AppError&) {
        // Re-opened as a lost connection is, and told as one when it cannot be.
        m_lost = true;
        return;
    }
    m_pushedGeneration = -1;
    m_statementSavepoint = StatementSavepoint::None;
    setCommandTimeout(m_commandTimeout);
    readSession();
}

namespace {
// Every migration file of every database, in the order the set-up runs them: its database, name
// and text (empty when it cannot be read).
void eachMigration(const std::function<void(const QString&, const QString&, const QByteArray&)>& take)
{
    for (const QString& dbName : databaseNames()) {
        QDir dir(":/schema/" + dbName);
        for (const QString& f : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(f));
            take(dbName, f, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
    }
}

// What this program's schema is made of: the server functions, every migration file of every
// database, the statistics. A server stamped with it has nothing for this program to upgrade.
QString schemaFingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(pg::helperScript().toUtf8());
    h.addData(pg::statisticsScript().toUtf8());
    eachMigration([&](const QString& dbName, const QString& f, const QByteArray& text) {
        h.addData(QString(dbName + "/" + f + "\n").toUtf8());
        h.addData(text);
    });
    return QString::fromLatin1(h.result().toHex());
}

// The tables the set-up makes, schema.table as the server spells them, comma-separated: each
// schema's migration list, the desk's own two in dalvo, and every table a migration creates (in
// the schema it names, or the first of the path, inventory). The trust check knows the desk's own
// by them: another login's table in a desk schema is not.
const QString& deskTables()
{
    static const QString tables = [] {
        static const QRegularExpression created(
            QStringLiteral(R"(\bCREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:(\w+)\.)?(\w+))"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList names{QStringLiteral("dalvo.save_mark"), QStringLiteral("dalvo.schema_stamp")};
        for (const QString& dbName : databaseNames())
            names << pg::schemaOf(dbName) + QStringLiteral(".schemamigration");
        eachMigration([&](const QString&, const QString&, const QByteArray& text) {
            for (const QRegularExpressionMatch& m : created.globalMatch(QString::fromUtf8(text)))
                names << pg::schemaOf(m.captured(1).isEmpty() ? QStringLiteral("main") : m.captured(1)) + u'.' +
                             m.captured(2).toLower();
        });
        names.removeDuplicates();
        return names.join(u',');
    }();
    return tables;
}
}

namespace {
// A set-up run by a login that signs in from a workstation, as the desk names the server there:
// what follows "once" in the words.
QString dbinitLine(const ServerSettings& s, const QString& user)
{
    return ": dbinit --server " + s.host + ":" + QString::number(s.port) + "/" + s.database + " --user " + user;
}

// A set-up run by a superuser: a workstation cannot sign in as one, so it runs on the server
// itself, over the server's socket, as the system user postgres (Debian's server lets its
// superuser in there alone). `port` is the server's own, which names its socket.
QString superuserDbinitLine(const ServerSettings& s, const QString& port)
{
    return ", on the database server itself: sudo -u postgres dbinit --server /var/run/postgresql:" + port + "/" +
           s.database;
}

// Where a superuser runs a printed SQL line: in psql on the server itself, as the system user
// postgres, over the server's socket (named by the server's own port).
QString superuserPsqlLine(const QString& port, const QString& database)
{
    return " (a superuser runs these lines on the database server itself, in: sudo -u postgres psql -p " + port + " " +
           database + ")";
}

const QString kNotBroughtUpToDate = QStringLiteral("This database must be brought up to date for this desk");

// The database's owner as the words name it: a role that cannot sign in is named through its
// members.
QString namedOwner(const QString& owner, bool logs)
{
    return logs ? "the database's owner (login " + owner + ")"
                : "a login that is a member of the database's owner (role " + owner + ")";
}

// Who signs in, as the server sees it: whether the desk trusts that login with the database's
// objects, and who else may set the database up (a login, never a role that cannot sign in).
struct SigningIn {
    QString login;
    QString owner;
    bool trusted = false;
    bool superuser = false;
    bool ownerLogs = true;
    // The owner can sign in to the database now (its password has not expired, it may connect).
    bool ownerSignsIn = true;
    // The server's own port, which names its socket.
    QString port;
    // The set-up's line for a login that may bring the database up to date: the owner where it can
    // sign in, else a superuser.
    QString setUpLine(const ServerSettings& s) const
    {
        return ownerLogs && ownerSignsIn ? dbinitLine(s, owner) : superuserDbinitLine(s, port);
    }
    QString ownerNamed() const { return namedOwner(owner, ownerLogs); }
};

const QString kSigningInQuery = QStringLiteral(
    "SELECT CAST(current_user AS text) || E'\\t' || CAST(CAST(d.datdba AS pg_catalog.regrole) AS text) || E'\\t' || "
    "CASE WHEN r.rolsuper OR pg_catalog.pg_has_role(r.oid, d.datdba, 'MEMBER') THEN '1' ELSE '0' END || E'\\t' || "
    "CASE WHEN r.rolsuper THEN '1' ELSE '0' END || E'\\t' || "
    "CASE WHEN (SELECT o.rolcanlogin FROM pg_catalog.pg_roles o WHERE o.oid = d.datdba) THEN '1' ELSE '0' END || E'\\t' || "
    "pg_catalog.current_setting('port') FROM pg_catalog.pg_database d, pg_catalog.pg_roles r WHERE "
    "d.datname = pg_catalog.current_database() AND r.rolname = current_user");

// A step of the set-up the server refused: in the server's words for that step. A right the
// login lacks is told as that, with who may make the change.
QString setUpRefusedText(const ServerSettings& s, const QString& login, const QString& refused, const QString& sqlState,
                         const QString& port)
{
    QString text = kNotBroughtUpToDate + ", and the database server refused a step of it, so the desk does not work on "
                                         "this database yet; nothing of the upgrade was kept. The server said: " +
                   refused;
    if (!text.endsWith(u'.'))
        text += u'.';
    // insufficient_privilege: the login may not make that change.
    if (sqlState == QLatin1String("42501"))
        text += "\nLogin " + (login.isEmpty() ? QStringLiteral("this desk signs in as") : login) +
                " may not make that change. Please have a superuser of the server bring the database up to date once" +
                superuserDbinitLine(s, port);
    return text;
}

// The set-up asked of a login the desk does not trust with its database's objects.
QString untrustedSetUpText(const ServerSettings& s, const SigningIn& who)
{
    return kNotBroughtUpToDate + ", and login " + who.login + " may not do that: only " + who.ownerNamed() +
           " or a superuser may. The desk does not work on this database yet and has saved nothing there. Please have "
           "it brought up to date once" +
           who.setUpLine(s);
}

// What the set-up makes that a stamped database no longer holds (a keeper dropped it): the set-up
// makes it again, which loses nothing, or a login that may not run it names it.
const QString kMissingQuery = QStringLiteral(
    "SELECT COALESCE(pg_catalog.string_agg(m.name, ', ' ORDER BY m.name), '') FROM (VALUES "
    "('table dalvo.save_mark', pg_catalog.to_regclass('dalvo.save_mark') IS NULL), "
    "('function dalvo.getdate()', pg_catalog.to_regprocedure('dalvo.getdate()') IS NULL), "
    "('function dalvo.host_id()', pg_catalog.to_regprocedure('dalvo.host_id()') IS NULL), "
    "('function dalvo.dalvo_sync_identity()', pg_catalog.to_regprocedure('dalvo.dalvo_sync_identity()') IS NULL)"
    ") m(name, gone) WHERE m.gone");

QString missingText(const ServerSettings& s, const SigningIn& who, const QString& missing)
{
    const bool one = !missing.contains(QLatin1String(", "));
    return "The desk's own " + missing + (one ? " is" : " are") + " missing from the database server, and login " +
           who.login + " may not make " + (one ? "it" : "them") + " again: only " + who.ownerNamed() +
           " or a superuser may. The desk does not work on this database and has saved nothing there. Please have the "
           "set-up make what is missing again once (nothing of the hospital's data is lost)" +
           who.setUpLine(s);
}

// The server's refusal as the words quote it, a sentence.
QString serverSaid(const QString& refused)
{
    QString text = "The server said: " + refused;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

// The rights a further desk login needs, one statement a line, for `login` in `database` (both as
// SQL quotes them): the same lines as the desk's instructions.
QString furtherLoginGrants(const QString& login, const QString& database)
{
    const QString schemas = QStringLiteral("inventory, dalvo, patient_data, billing, build_file, password, station, radiology");
    return "GRANT CONNECT ON DATABASE " + database + " TO " + login + ";\nGRANT USAGE ON SCHEMA inventory, dalvo, "
           "dalvo_text, patient_data, billing, build_file, password, station, radiology TO " + login +
           ";\nGRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schemas + " TO " + login +
           ";\nGRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + schemas + " TO " + login + ";";
}

// What of the desk's a further desk login lacks a right on that the instructions give it: its
// schemas, its tables (as the session's dalvo.desk_tables names them) and their sequences,
// comma-separated, empty when it lacks none. The owner, its members and a superuser are not asked.
const QString kLackingRightsQuery = QStringLiteral(
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_roles r, pg_catalog.pg_database d WHERE "
    "d.datname = pg_catalog.current_database() AND r.rolname = current_user AND (r.rolsuper OR "
    "pg_catalog.pg_has_role(r.oid, d.datdba, 'MEMBER'))) THEN '' ELSE ("
    "SELECT COALESCE(pg_catalog.string_agg(x.what, ', ' ORDER BY x.what), '') FROM ("
    "SELECT pg_catalog.format('schema %I', n.nspname) AS what FROM pg_catalog.pg_namespace n "
    "WHERE n.nspname IN ('inventory', 'dalvo', 'dalvo_text', 'patient_data', 'billing', 'build_file', 'password', "
    "'station', 'radiology') AND NOT pg_catalog.has_schema_privilege(n.oid, 'USAGE') "
    "UNION ALL "
    "SELECT pg_catalog.format('table %I.%I', n.nspname, c.relname) FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p') AND pg_catalog.concat(n.nspname, '.', c.relname) = ANY "
    "(pg_catalog.string_to_array(pg_catalog.current_setting('dalvo.desk_tables'), ',')) "
    "AND NOT (pg_catalog.has_table_privilege(c.oid, 'SELECT') AND pg_catalog.has_table_privilege(c.oid, 'INSERT') "
    "AND pg_catalog.has_table_privilege(c.oid, 'UPDATE') AND pg_catalog.has_table_privilege(c.oid, 'DELETE')) "
    "UNION ALL "
    "SELECT pg_catalog.format('sequence %I.%I', n.nspname, c.relname) FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind = 'S' AND n.nspname IN ('inventory', 'dalvo', 'patient_data', 'billing', 'build_file', 'password', "
    "'station', 'radiology') "
    "AND NOT (pg_catalog.has_sequence_privilege(c.oid, 'USAGE') AND pg_catalog.has_sequence_privilege(c.oid, 'SELECT') "
    "AND pg_catalog.has_sequence_privilege(c.oid, 'UPDATE'))) x) END");

// A statement of the sign-in the server refused for want of a right: the login may not use what
// the set-up made (a further login not given its rights, or the desk's objects in the hands of a
// superuser that set the database up before the set-up gave them to the owner).
// `why`: what the server refused or what the login lacks, a sentence; `grants`: the lines that give
// a further desk login its rights (furtherLoginGrants), empty when they could not be named.
QString deniedText(const ServerSettings& s, const SigningIn& who, const QString& why, const QString& grants)
{
    const QString text = "Login " + who.login + " may not use what this desk keeps on the database server, so the desk "
                         "does not work on this database and has saved nothing there. " + why;
    if (who.trusted)
        return text + "\nPlease have a superuser of the server bring the database up to date once, which gives the desk's "
                      "objects to the database's owner" +
               superuserDbinitLine(s, who.port);
    const QString lines = grants.isEmpty() ? QStringLiteral(".") : ":\n" + grants;
    // The owner is named where it can sign in and give them; a superuser with the way it reaches the server.
    if (who.ownerSignsIn)
        return text + "\nPlease have " + who.ownerNamed() + " or a superuser give login " + who.login +
               " the rights of a further desk login, as the desk's instructions list them" +
               superuserPsqlLine(who.port, s.database) + lines;
    return text + "\nPlease have a superuser give login " + who.login +
           " the rights of a further desk login, as the desk's instructions list them" +
           superuserPsqlLine(who.port, s.database) + lines;
}

// A character of a name that the words cannot show as it is: one no one can see or type (a line
// break, a tab, a mark that turns the writing's direction), or a colon, with which a name could
// write a "Run as ...:" of its own into a line.
bool unshown(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c == u':';
    }
}

// Names as the words and the lines show them, in text the desk makes of names SQL quotes: one
// quoted that holds a character unshown is written in SQL's escaped form, U&"a\000Ab", which the
// server reads as the same name; the rest stays as SQL quoted it. A name SQL leaves bare holds
// none of them.
QString readableSql(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        if (sql[i] != u'"') {
            out += sql[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && !(sql[end] == u'"' && (end + 1 >= sql.size() || sql[end + 1] != u'"')))
            end += sql[end] == u'"' ? 2 : 1;
        const QStringView quoted = QStringView(sql).mid(i, end + 1 - i);
        if (std::none_of(quoted.begin(), quoted.end(), unshown)) {
            out += quoted;
        } else {
            out += QLatin1String("U&");
            for (const QChar c : quoted) {
                if (c == u'\\')
                    out += QLatin1String("\\\\");
                else if (unshown(c))
                    out += QStringLiteral("\\%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
                else
                    out += c;
            }
        }
        i = end + 1;
    }
    return out;
}

// A few names, then how many more.
QString fewNamed(const QStringList& names, qint64 all)
{
    constexpr qsizetype kNamed = 3;
    QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (all > kNamed)
        named += QStringLiteral(", and %1 more").arg(all - kNamed);
    return named;
}

QJsonObject checkRead(const QString& check) { return QJsonDocument::fromJson(check.toUtf8()).object(); }

// What the check found but the desk's functions that are not as the set-up makes them: the set-up
// about to run makes them again.
QString withoutRemade(const QString& check)
{
    QJsonObject whole = checkRead(check);
    QJsonArray kept;
    for (const QJsonValue& f : whole.value(QLatin1String("findings")).toArray())
        if (f.toArray().at(0).toString() != QLatin1String("routine"))
            kept << f;
    whole.insert(QLatin1String("findings"), kept);
    return QString::fromUtf8(QJsonDocument(whole).toJson(QJsonDocument::Compact));
}

// A few objects as the check names them.
QStringList described(const QJsonValue& list)
{
    QStringList words;
    for (const QJsonValue& d : list.toArray())
        words << readableSql(d.toString());
    return words;
}
}

const QString kSchemaWaitText =
    QStringLiteral("Another desk is bringing the database up to date. Signing in waits until it has finished.");

namespace {
bool byLogin(const QString& source) { return source == QLatin1String("user") || source == QLatin1String("database user"); }
bool byServer(const QString& source)
{
    return source == QLatin1String("configuration file") || source == QLatin1String("command line");
}

// What takes no changes, by what made it so (`source`: a standby, or where the server took the
// session's default_transaction_read_only from), in words that send the keeper there. `database`
// and `login` as the words show them.
QString whatTakesNoChanges(const QString& source, const QString& database, const QString& login)
{
    if (source == QLatin1String("standby"))
        return "Database " + database + " on the database server takes no changes (it is a standby's copy of another "
               "server)";
    if (byLogin(source))
        return "Login " + login + " takes no changes in database " + database + " on the database server (a setting of "
               "the login" + (source == QLatin1String("user") ? QString() : QStringLiteral(" for that database")) +
               " makes it read-only: default_transaction_read_only, set by ALTER ROLE)";
    // The server's own settings: postgresql.conf, ALTER SYSTEM, or its start.
    if (byServer(source))
        return "The database server takes no changes in database " + database + " (its own settings make it read-only: "
               "default_transaction_read_only, in postgresql.conf or by ALTER SYSTEM)";
    return "Database " + database + " on the database server takes no changes (it is read-only)";
}

// What the sign-in tells of a session that takes no changes. `database` and `login` as SQL quotes
// them.
QString takesNoChangesText(const QString& source, const QString& database, const QString& login)
{
    const QString what = whatTakesNoChanges(source, readableSql(database), readableSql(login));
    if (source == QLatin1String("standby"))
        return what + ", so the desk does not work on it and has saved nothing there. Please check the server in this "
                      "workstation's database settings, or tell the person who looks after the server.";
    return what + ", so the desk does not work " + (byLogin(source) ? "with" : "on") + " it and has saved nothing there. " +
           kRefusedAdvice;
}
}

QString takesNoChangesReason(const QString& source, const QString& database, const QString& login)
{
    // A database's own setting, a standby or what is not known keep the words that name both.
    if (!byLogin(source) && !byServer(source))
        return kTakesNoChangesReason;
    QString what = whatTakesNoChanges(source, readableSql(database), readableSql(login));
    what[0] = what[0].toLower();
    return what;
}

void Connection::migratePg()
{
    const ServerSettings& server = *m_server;
    SigningIn who;
    who.login = server.user;
    who.port = QString::number(server.port);
    // A step of the sign-in or the set-up that failed: a connection that broke says nothing of
    // the statement and is told as lost; a refusal is told in the server's words for that step.
    const auto lost = [&](const pg::BatchResult& r) {
        return r.broken || pg::isBroken(m_db) || pg::isConnectionFailure(r.sqlState);
    };
    const auto refusedStep = [&](const pg::BatchResult& r, const QString& what) -> platform::AppError {
        if (lost(r))
            return lostConnection();
        // Another session held what the step reads or changes past the desk's wait: busy, not refused.
        if (pg::isLockTimeout(r.sqlState) || ownLimitRanOut(r.sqlState, r.tookMs))
            return sqlError(kBusyText);
        return platform::AppError(kSetUpNumber, kProvider,
                                  setUpRefusedText(server, who.login, what + ": " + r.error, r.sqlState, who.port));
    };
    const auto readWho = [&] {
        const pg::BatchResult r = pg::runBatch(m_db, kSigningInQuery);
        if (!r.ok)
            throw refusedStep(r, QStringLiteral("Server functions"));
        const QStringList f = r.lastValue.split(u'\t');
        if (f.size() != 6)
            throw platform::AppError(kSetUpNumber, kProvider,
                                     setUpRefusedText(server, who.login, "Server functions: the login signed in is unknown",
                                                      {}, who.port));
        who.login = f[0];
        who.owner = f[1];
        who.trusted = f[2] == QLatin1String("1");
        who.superuser = f[3] == QLatin1String("1");
        who.ownerLogs = f[4] == QLatin1String("1");
        who.port = f[5];
    };
    // Who a dbinit line may name, as the check finds it: the owner where it can sign in now.
    const auto readSigningIn = [&](bool inTransaction) {
        who.ownerSignsIn = checkRead(openPathCheck(inTransaction)).value(QLatin1String("ownerRuns")).toBool(true);
    };
    // The grants of a further desk login, for the login signed in, as the instructions list them.
    const auto grantLines = [&] {
        const pg::BatchResult r = pg::runBatch(
            m_db, QStringLiteral("SELECT pg_catalog.quote_ident(CAST(current_user AS text)) || E'\\t' || "
                                 "pg_catalog.quote_ident(pg_catalog.current_database())"));
        const QStringList names = r.lastValue.split(u'\t');
        return r.ok && names.size() == 2 ? furtherLoginGrants(readableSql(names[0]), readableSql(names[1])) : QString();
    };
    // A statement of the sign-in the server refused outside the set-up: what the check finds is
    // told first (the desk's objects held by a role it no longer trusts deny their use to the
    // owner); a right missing otherwise, or the refusal in the server's words.
    const auto refusedSignIn = [&](const pg::BatchResult& r, const QString& what) -> platform::AppError {
        if (lost(r) || pg::isLockTimeout(r.sqlState) || ownLimitRanOut(r.sqlState, r.tookMs))
            return refusedStep(r, what);
        const QString check = openPathCheck(false);
        if (const QString found = openPathText(server, check); !found.isEmpty())
            return platform::AppError(kOpenPathNumber, kProvider, found);
        readWho();
        who.ownerSignsIn = checkRead(check).value(QLatin1String("ownerRuns")).toBool(true);
        if (r.sqlState == QLatin1String("42501"))
            return platform::AppError(kSetUpNumber, kProvider,
                                      deniedText(server, who, serverSaid(r.error), grantLines()));
        return refusedStep(r, what);
    };
    // One statement of the sign-in or the set-up, its values bound: the first field of its last row.
    const auto step = [&](const QString& sql, const QStringList& values, const QString& what, bool inSetUp) {
        if (m_statementWatcher)
            m_statementWatcher(sql, QVariantList(values.begin(), values.end()));
        const pg::BatchResult r = pg::runBatch(m_db, QList<pg::BatchStep>{{sql, values}});
        if (r.ok)
            return r.lastValue;
        throw inSetUp ? refusedStep(r, what) : refusedSignIn(r, what);
    };
    // The marks of saves a month old are of no more use: cleared as a desk signs in, not in
    // every save. Only those rows are touched, which no save of another desk holds. A save of
    // that age whose mark is missing is told as one the server can no longer answer for.
    const auto clearOldMarks = [&](bool inSetUp) {
        step(QStringLiteral("DELETE FROM dalvo.save_mark WHERE written < now() - CAST($1 AS integer) * interval '1 day'"),
             {QString::number(kMarkDays)}, QStringLiteral("Save marks"), inSetUp);
    };
    // Every right a further desk login needs, on every desk schema, table and sequence, new ones
    // included: one it lacks is told before any statement meets it, with the grants that give it.
    const auto checkRights = [&] {
        const QString lacking = step(kLackingRightsQuery, {}, QStringLiteral("Rights"), false);
        if (lacking.isEmpty())
            return;
        readWho();
        readSigningIn(false);
        const QStringList named = lacking.split(QStringLiteral(", "));
        throw platform::AppError(kSetUpNumber, kProvider,
                                 deniedText(server, who, "It has no rights on " + readableSql(fewNamed(named, named.size())) + ".",
                                            grantLines()));
    };
    // A server already stamped with this program's schema is only read: the check takes no lock
    // that a desk which vanished in the middle of its own sign-in could keep.
    const QString fingerprint = schemaFingerprint();
    // The check and the set-up's steps know the desk's own tables by name, for this session. A
    // database that takes no changes (made read-only, or a standby's copy) is told so first, and
    // nothing of the sign-in or the set-up is tried there. What made it read-only is named, so
    // that the keeper looks there: the database's setting, the login's, or the server's own.
    const QStringList writes =
        step(QStringLiteral("SELECT CASE WHEN pg_catalog.pg_is_in_recovery() THEN 'standby' "
                            "WHEN pg_catalog.current_setting('transaction_read_only') = 'on' THEN COALESCE((SELECT "
                            "s.source FROM pg_catalog.pg_settings s WHERE s.name = 'default_transaction_read_only'), "
                            "'read-only') ELSE '' END || E'\\t' || pg_catalog.quote_ident(pg_catalog.current_database()) || "
                            "E'\\t' || pg_catalog.quote_ident(session_user) "
                            "FROM pg_catalog.set_config('dalvo.desk_tables', $1, false)"),
             {deskTables()}, QStringLiteral("Server functions"), false)
            .split(u'\t');
    if (writes.size() == 3 && !writes[0].isEmpty())
        throw platform::AppError(kTakesNoChangesNumber, kProvider,
                                 takesNoChangesText(writes[0], writes[1], writes[2]));
    // What of the set-up's making is missing though the stamp stands.
    QString missing;
    // The version of the desk whose set-up last finished here, and whether its schema is this
    // desk's. A desk of an earlier version rewrites the stamp as it signs in, but not this record.
    QString recordedVersion;
    bool recordedOurs = false;
    // The login may not read the record (a further login not given the rights on it yet), and
    // whether the stamp is this desk's.
    bool recordDenied = false;
    bool stampOurs = false;
    bool stampOther = false;
    const auto readRecord = [&](bool inSetUp) {
        recordedVersion.clear();
        recordedOurs = false;
        const QString readable = step(
            QStringLiteral("SELECT CASE WHEN c.oid IS NULL THEN '0' WHEN pg_catalog.has_schema_privilege(n.oid, 'USAGE') "
                           "AND pg_catalog.has_table_privilege(c.oid, 'SELECT') THEN '1' ELSE 'denied' END "
                           "FROM pg_catalog.pg_namespace n LEFT JOIN pg_catalog.pg_class c ON c.relnamespace = n.oid "
                           "AND c.relname = 'tbdeskversion' AND c.relkind = 'r' WHERE n.nspname = 'build_file'"),
            {}, QStringLiteral("Desk version"), inSetUp);
        recordDenied = readable == QLatin1String("denied");
        if (readable != QLatin1String("1"))
            return;
        // Its one row, each column alone: no operator takes part, whoever made one on the path.
        recordedVersion = step(QStringLiteral("SELECT Version FROM build_file.tbDeskVersion"), {},
                               QStringLiteral("Desk version"), inSetUp);
        recordedOurs = step(QStringLiteral("SELECT Fingerprint FROM build_file.tbDeskVersion"), {},
                            QStringLiteral("Desk version"), inSetUp) == fingerprint;
        // Never set back by this desk: a later one brought the database up to date.
        if (deskversion::laterThanThis(recordedVersion))
            throw platform::AppError(kSetUpNumber, kProvider, deskversion::olderDeskText(recordedVersion));
    };
    const auto stamped = [&](bool inSetUp) {
        readRecord(inSetUp);
        const bool stampKept =
            step(QStringLiteral("SELECT CASE WHEN to_regclass('dalvo.schema_stamp') IS NULL THEN '0' ELSE '1' END"), {},
                 QStringLiteral("Schema stamp"), inSetUp) == QLatin1String("1");
        stampOurs = stampKept && step(QStringLiteral("SELECT COUNT(*) FROM dalvo.schema_stamp WHERE fingerprint = $1"),
                                      {fingerprint}, QStringLiteral("Schema stamp"), inSetUp) != QLatin1String("0");
        // Emptied, the stamp asks for the set-up again; another one is an earlier desk's.
        stampOther = stampKept && !stampOurs &&
                     step(QStringLiteral("SELECT COUNT(*) FROM dalvo.schema_stamp"), {}, QStringLiteral("Schema stamp"),
                          inSetUp) != QLatin1String("0");
        missing = stampOurs || recordedOurs ? step(kMissingQuery, {}, QStringLiteral("Schema stamp"), inSetUp) : QString();
        return stampOurs && recordedOurs && missing.isEmpty();
    };
    // This desk's set-up finished here and nothing of it is missing, but a desk of an earlier
    // version has rewritten the stamp since: a login that may not set it up again works on as it is.
    const auto setUpStands = [&] { return recordedOurs && stampOther && missing.isEmpty(); };
    const bool upToDate = stamped(false);
    // Stamped by this desk, but the record is not for this login to read: its rights are told.
    if (!upToDate && stampOurs && recordDenied)
        checkRights();
    bool leaveAsIs = false;
    if (!upToDate && setUpStands()) {
        readWho();
        leaveAsIs = !who.trusted;
    }
    if (upToDate || leaveAsIs) {
        const QString check = openPathCheck(false);
        const QJsonObject read = checkRead(check);
        // The desk's own objects another role holds a superuser's set-up hands over itself.
        if (const QString found = openPathText(server, check, read.value(QLatin1String("signedInSuperuser")).toBool());
            !found.isEmpty())
            throw platform::AppError(kOpenPathNumber, kProvider, found);
        // Set up again only where this login would give the owner what the set-up made.
        if (leaveAsIs || read.value(QLatin1String("unhanded")).toInteger() == 0) {
            checkRights();
            clearOldMarks(false);
            return;
        }
    } else if (!missing.isEmpty()) {
        // Made again by the set-up below where this login may run it.
        readWho();
        if (!who.trusted) {
            readSigningIn(false);
            throw platform::AppError(kSetUpNumber, kProvider, missingText(server, who, missing));
        }
    }
    auto script = [&](const QString& sql, const QString& what) {
        // A whole file at once, every statement's result read: the one the server refused is told
        // in the server's words for it, not in those of a statement after it.
        const pg::BatchResult r = pg::runBatch(m_db, sql);
        if (!r.ok)
            throw refusedStep(r, what);
    };
    // The whole upgrade is one transaction under a lock of that transaction: two desks starting
    // at once upgrade one after the other, and an upgrade cut half way leaves nothing of itself.
    // A desk that hangs or goes silent in the middle sits idle in its transaction, so the server
    // ends its session at the silence limit, which rolls the upgrade back and frees the lock.
    // The desk behind it waits that long and a little more, not its usual lock wait, and the
    // clerk sees that it waits.
    const int lockWait = std::max(m_commandTimeout, int(pg::silenceLimit().count()) + 15);
    // An upgrade cut short by a time limit would only have to start again: none, whatever the
    // server's keeper set for all sessions.
    m_statementLimitMs = 0;
    execute("SELECT set_config('lock_timeout', ?, false), set_config('statement_timeout', '0', false)",
            {QString::number(lockWait * 1000)});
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
    // Told as applied once committed.
    QStringList applied;
    const pg::BatchResult locked =
        pg::runBatch(m_db, "BEGIN; " + pg::lockStatement(20152), kSchemaWaitText);
    if (locked.broken)
        throw lostConnection();
    open = true;
    if (!locked.ok)
        throw sqlError(locked.error);
    // The desk it waited for may have brought the schema up to date meanwhile.
    if (!stamped(true) || checkRead(openPathCheck(true)).value(QLatin1String("unhanded")).toInteger() > 0) {
        // Only a role the desk trusts sets its database up: what it makes is the desk's own.
        readWho();
        if (!who.trusted && setUpStands()) {
            // An older desk rewrote the stamp meanwhile: nothing here for this login to set right.
            const pg::BatchResult ended = pg::runBatch(m_db, QStringLiteral("COMMIT"));
            open = false;
            if (ended.broken || !ended.ok)
                throw refusedStep(ended, QStringLiteral("Schema"));
            checkRights();
            return;
        }
        if (!who.trusted) {
            readSigningIn(true);
            throw platform::AppError(kSetUpNumber, kProvider, untrustedSetUpText(server, who));
        }
        // Nothing of the set-up runs where another role's code could take part in it: the rights
        // to create in the desk's schemas are taken back first, and what another role made there
        // is told. The desk's own objects another role holds a superuser hands over below.
        script(pg::closePathScript(), "Server functions");
        if (const QString found = openPathText(server, withoutRemade(openPathCheck(true)), who.superuser); !found.isEmpty()) {
            // The rights taken back are kept; the set-up goes no further.
            const pg::BatchResult closed = pg::runBatch(m_db, QStringLiteral("COMMIT"));
            open = false;
            if (closed.broken)
                throw lostConnection();
            throw platform::AppError(kOpenPathNumber, kProvider, found);
        }
        // What the set-up makes is the owner's, whoever runs it.
        script(pg::handOverScript(), "Owner");
        script(pg::helperScript(), "Server functions");
        clearOldMarks(true);
        for (const QString& dbName : databaseNames()) {
            const QString schema = pg::schemaOf(dbName);
            script("CREATE SCHEMA IF NOT EXISTS " + schema + "; CREATE TABLE IF NOT EXISTS " + schema +
                       ".SchemaMigration (Name citext PRIMARY KEY, AppliedAt citext)",
                   "Schema " + dbName);
            QDir dir(":/schema/" + dbName);
            for (const QString& f : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
                // A step of the embedded files' alone (their own indexes) is none of the server's.
                if (f.endsWith(QLatin1String(".embedded.sql")))
                    continue;
                const QString what = "Schema " + dbName + "/" + f;
                if (step("SELECT COUNT(*) FROM " + schema + ".SchemaMigration WHERE Name = $1", {f}, what, true) !=
                    QLatin1String("0"))
                    continue;
                QFile file(dir.filePath(f));
                if (!file.open(QIODevice::ReadOnly))
                    throw sqlError("Cannot read schema file " + f);
                // A step of the server's alone is written in the server's own SQL.
                const QString text = QString::fromUtf8(file.readAll());
                script(f.endsWith(QLatin1String(".server.sql")) ? text : pg::migrationScript(text), what);
                step("INSERT INTO " + schema + ".SchemaMigration (Name, AppliedAt) VALUES ($1, getdate())", {f}, what, true);
                applied << f;
            }
        }
        script(pg::statisticsScript(), "Statistics");
        // Stamped last: a server stamped has every part of this program's schema.
        script("CREATE TABLE IF NOT EXISTS dalvo.schema_stamp (fingerprint text PRIMARY KEY)", "Schema stamp");
        step(QStringLiteral("DELETE FROM dalvo.schema_stamp"), {}, QStringLiteral("Schema stamp"), true);
        step(QStringLiteral("INSERT INTO dalvo.schema_stamp (fingerprint) VALUES ($1)"), {fingerprint},
             QStringLiteral("Schema stamp"), true);
        // The version that brought the database here, where an older desk leaves it be.
        step(QStringLiteral("DELETE FROM build_file.tbDeskVersion"), {}, QStringLiteral("Desk version"), true);
        step(QStringLiteral("INSERT INTO build_file.tbDeskVersion (Id, Version, Fingerprint) VALUES (1, $1, $2)"),
             {deskversion::current(), fingerprint}, QStringLiteral("Desk version"), true);
        // What the set-up made is as closed as what it found (the server's default rights may
        // have given another role a right on a schema or table made here) and the owner's,
        // checked again before anything is committed: a set-up that cannot close it keeps
        // nothing of itself.
        script(pg::closePathScript(), "Server functions");
        script(pg::handOverScript(), "Owner");
        if (const QString found = openPathText(server, openPathCheck(true)); !found.isEmpty())
            throw platform::AppError(kOpenPathNumber, kProvider, found);
    }
    const pg::BatchResult committed = pg::runBatch(m_db, QStringLiteral("COMMIT"));
    open = false;
    if (committed.broken || !committed.ok)
        throw refusedStep(committed, QStringLiteral("Schema"));
    for (const QString& f : applied)
        noteStepApplied(f);
}

QString Connection::openPathCheck(bool inTransaction)
{
    // Read with the path pinned to pg_catalog, and the session's path put back after; what the
    // desk makes goes bound. The server's guess of the check's cost is far above what it costs (a
    // few small catalogs read): compiling it (JIT) would cost the sign-in a second.
    const QList<pg::BatchStep> pinned{{QStringLiteral("SET LOCAL search_path = pg_catalog, pg_temp"), {}},
                                      {QStringLiteral("SET LOCAL jit = off"), {}},
                                      {pg::openPathQuery(), {pg::deskRoutines()}}};
    const pg::BatchResult read = pg::runBatch(
        m_db, inTransaction ? QList<pg::BatchStep>{{QStringLiteral("SAVEPOINT dalvo_path"), {}}} + pinned +
                                  QList<pg::BatchStep>{{QStringLiteral("ROLLBACK TO SAVEPOINT dalvo_path"), {}},
                                                       {QStringLiteral("RELEASE SAVEPOINT dalvo_path"), {}}}
                            : QList<pg::BatchStep>{{QStringLiteral("BEGIN"), {}}} + pinned +
                                  QList<pg::BatchStep>{{QStringLiteral("COMMIT"), {}}});
    if (read.broken)
        throw lostConnection();
    if (!read.ok) {
        if (!inTransaction && pg::runBatch(m_db, QStringLiteral("ROLLBACK")).broken)
            throw lostConnection();
        if (pg::isBroken(m_db) || pg::isConnectionFailure(read.sqlState))
            throw lostConnection();
        // The server answered: told in its words, never as a server that cannot be reached.
        QString text = "The database server refused this desk's check of what runs in its statements there, so the desk "
                       "does not work on this database and has saved nothing there. The server said: " + read.error;
        if (!text.endsWith(u'.'))
            text += u'.';
        throw platform::AppError(kSetUpNumber, kProvider, text);
    }
    return read.lastValue;
}

QString openPathText(const ServerSettings& server, const QString& check, bool leaveHeld)
{
    const QJsonObject whole = checkRead(check);
    const QJsonArray findings = whole.value(QLatin1String("findings")).toArray();
    const QString database = readableSql(whole.value(QLatin1String("database")).toString());
    const QString port = whole.value(QLatin1String("port")).toString(QString::number(server.port));
    const QString owner = readableSql(whole.value(QLatin1String("owner")).toString());
    const bool ownerLogs = whole.value(QLatin1String("ownerLogs")).toBool(true);
    const QString superuserWho = QStringLiteral("a superuser");
    // The owner is named only where it (or, for a role that may not log in, a member acting as it)
    // can sign in now.
    const QString ownerWho = whole.value(QLatin1String("ownerRuns")).toBool(true)
                                 ? namedOwner(owner, ownerLogs) + QStringLiteral(" or a superuser")
                                 : superuserWho;
    // Who may run a line on what a role owns: that role (or a superuser), where the server lets it
    // (`runs`: the check found it may sign in, or act as the owner, with the rights the line needs);
    // else a superuser alone.
    const auto tableOwnerWho = [&](const QString& role, bool runs) {
        return !runs ? superuserWho : role == owner ? ownerWho : "login " + role + " or " + superuserWho;
    };
    // Who may drop what stands in a schema, as the check names that role (its own owner, else the
    // schema's; none: a superuser alone).
    const auto dropperWho = [&](const QString& role) { return tableOwnerWho(role, !role.isEmpty()); };
    const auto who = [](const QString& role) {
        return role == QLatin1String("PUBLIC") ? QStringLiteral("every login (PUBLIC)") : "login " + role;
    };
    const auto line = [](const QString& finding, const QString& runner, const QString& sql) {
        return "- " + finding + ". Run as " + runner + ": " + sql + ";";
    };
    // Each kind in its place, in the order the server's keeper best takes them. A role's hold on
    // the desk's own objects is handed over only once nothing of that role's hangs on a desk
    // table or stands on the desk's path: never adopted together with what hangs on it.
    QStringList creates, triggerRights, hangers, objects, desksOwn, held;
    // What leaves a desk table unable to take the desk's saves or to keep its rows.
    QStringList weakened;
    QSet<QString> blocked;
    // What calls another login's code, once each, with what it calls.
    struct Caller {
        QString caller;
        QString runner; // empty: no line ends it
        QString sql;
        QStringList calls;
    };
    QList<Caller> callers;
    QHash<QString, qsizetype> callerAt;
    QList<std::pair<QString, QString>> makers;
    QHash<std::pair<QString, QString>, QStringList> made;
    QHash<std::pair<QString, QString>, QString> removers; // who may remove what each maker made
    QList<QJsonArray> holds;
    for (const QJsonValue& v : findings) {
        const QJsonArray f = v.toArray();
        const QString kind = f.at(0).toString();
        const auto text = [&](int i) { return readableSql(f.at(i).toString()); };
        if (kind == QLatin1String("create")) {
            creates << line("in schema " + text(1) + ", " + who(text(2)) + " may create objects", ownerWho,
                            "REVOKE CREATE ON SCHEMA " + text(1) + " FROM " + text(2) +
                                (f.at(3).toBool() ? QStringLiteral(" CASCADE") : QString()));
        } else if (kind == QLatin1String("trigger right")) {
            triggerRights << line(who(text(2)) + " may add triggers to the tables of schema " + text(1), ownerWho,
                                  "REVOKE TRIGGER ON ALL TABLES IN SCHEMA " + text(1) + " FROM " + text(2) +
                                      (f.at(3).toBool() ? QStringLiteral(" CASCADE") : QString()));
        } else if (kind == QLatin1String("rule") || kind == QLatin1String("policy")) {
            blocked << text(3);
            hangers << line("table " + text(1) + " has " + kind + " " + text(2) + ", which the desk does not make",
                            tableOwnerWho(text(3), f.at(4).toBool()),
                            (kind == QLatin1String("rule") ? "DROP RULE " : "DROP POLICY ") + text(2) + " ON " + text(1));
        } else if (kind == QLatin1String("row security")) {
            blocked << text(3);
            hangers << line("table " + text(1) + " has row security turned on, which the desk does not",
                            tableOwnerWho(text(3), f.at(4).toBool()),
                            "ALTER TABLE " + text(1) + " NO FORCE ROW LEVEL SECURITY, DISABLE ROW LEVEL SECURITY");
        } else if (kind == QLatin1String("calls")) {
            // One line for what calls, naming what it calls.
            const QString table = text(1), what = f.at(2).toString(), name = text(3), tableOwner = text(4);
            blocked << tableOwner;
            if (!f.at(7).toString().isEmpty())
                blocked << text(7);
            const QString key = table + u'\n' + text(5);
            if (!callerAt.contains(key)) {
                callerAt[key] = callers.size();
                QString sql;
                // The desk's own identity trigger is never dropped: what it calls is taken back.
                if (what == QLatin1String("trigger") && name != table.section(u'.', -1) + QLatin1String("_identity"))
                    sql = "DROP TRIGGER " + name + " ON " + table;
                else if (what == QLatin1String("default"))
                    sql = "ALTER TABLE " + table + " ALTER COLUMN " + name + " DROP DEFAULT";
                else if (what == QLatin1String("generated"))
                    sql = "ALTER TABLE " + table + " ALTER COLUMN " + name + " DROP EXPRESSION";
                else if (what == QLatin1String("constraint"))
                    sql = "ALTER TABLE " + table + " DROP CONSTRAINT " + name;
                else if (what == QLatin1String("index"))
                    sql = "DROP INDEX " + name;
                else if (what == QLatin1String("statistics"))
                    sql = "DROP STATISTICS " + name;
                // A statistics object is dropped by its own owner or its schema's, not the table's.
                const QString runner = what == QLatin1String("statistics") ? dropperWho(text(9))
                                                                           : tableOwnerWho(tableOwner, f.at(8).toBool());
                callers << Caller{text(5), sql.isEmpty() ? QString() : runner, sql, {}};
            }
            callers[callerAt[key]].calls << text(6) + (f.at(7).toString().isEmpty() ? QString() : " of login " + text(7));
        } else if (kind == QLatin1String("object")) {
            const std::pair<QString, QString> key{text(1), text(2)};
            blocked << text(2);
            if (!made.contains(key))
                makers << key;
            made[key] << text(3);
            removers[key] = text(4);
        } else if (kind == QLatin1String("held")) {
            holds << f;
        } else if (kind == QLatin1String("routine")) {
            // Made again as the set-up makes it, by whoever may replace it.
            blocked << text(3);
            desksOwn << line((f.at(4).toBool() ? "aggregate " : "function ") + text(2) +
                                 " is not as the desk's set-up makes it",
                             text(3) == QLatin1String("dalvo_lock_keeper") ? superuserWho
                                                                           : tableOwnerWho(text(3), f.at(5).toBool()),
                             pg::deskRoutineStatement(f.at(1).toString()));
        } else if (kind == QLatin1String("moved routine")) {
            desksOwn << line((f.at(2).toBool() ? "aggregate " : "function ") + text(1) +
                                 " is the desk's own, moved out of schema dalvo",
                             tableOwnerWho(text(3), f.at(4).toBool()),
                             (f.at(2).toBool() ? "ALTER AGGREGATE " : "ALTER FUNCTION ") + text(1) +
                                 " SET SCHEMA dalvo");
        } else if (kind == QLatin1String("moved table")) {
            desksOwn << line("table " + text(1) + " is the desk's own, moved out of schema " + text(2),
                             tableOwnerWho(text(3), f.at(4).toBool()),
                             "ALTER TABLE " + text(1) + " SET SCHEMA " + text(2));
        } else if (kind == QLatin1String("inherits")) {
            // The child's rows and code are no longer the desk table's; each table keeps its rows.
            // Its line is run by the owner of the table it changes, where that owner may run it;
            // else by a superuser.
            const bool partition = f.at(5).toBool();
            const QString runner = partition ? text(4) : text(3);
            blocked << runner;
            hangers << line("table " + text(1) + (partition ? " is a partition of table " : " inherits from table ") +
                                text(2) + ", which the desk does not make",
                            tableOwnerWho(runner, f.at(6).toBool()),
                            partition ? "ALTER TABLE " + text(2) + " DETACH PARTITION " + text(1)
                                      : "ALTER TABLE " + text(1) + " NO INHERIT " + text(2));
        } else if (kind == QLatin1String("foreign key")) {
            blocked << text(3);
            hangers << line("table " + text(1) + " has foreign key " + text(2) + " on the desk's table " + text(4),
                            tableOwnerWho(text(3), f.at(5).toBool()), "ALTER TABLE " + text(1) + " DROP CONSTRAINT " + text(2));
        } else if (kind == QLatin1String("domain")) {
            // The column gets back the type the domain stands for; its default stays the desk's.
            blocked << text(3) << text(5);
            hangers << line("column " + text(2) + " of table " + text(1) + " has type " + text(4) + " of login " +
                                text(5) + ", which is neither the server's nor the desk's",
                            tableOwnerWho(text(3), f.at(7).toBool()),
                            "ALTER TABLE " + text(1) + " ALTER COLUMN " + text(2) + " TYPE " + text(6));
        } else if (kind == QLatin1String("replica identity")) {
            weakened << line("table " + text(1) + " names none of its rows to a publication of it, which then refuses "
                                                  "the desk's changes there",
                             tableOwnerWho(text(2), f.at(3).toBool()), "ALTER TABLE " + text(1) + " REPLICA IDENTITY DEFAULT");
        } else if (kind == QLatin1String("unlogged")) {
            weakened << line("table " + text(1) + " is unlogged, so a crash of the server empties it",
                             tableOwnerWho(text(2), f.at(3).toBool()), "ALTER TABLE " + text(1) + " SET LOGGED");
        } else if (kind == QLatin1String("trigger disabled")) {
            weakened << line("table " + text(1) + " has the desk's trigger " + text(2) + " turned off",
                             tableOwnerWho(text(3), f.at(4).toBool()), "ALTER TABLE " + text(1) + " ENABLE TRIGGER " + text(2));
        }
    }
    for (const Caller& c : callers) {
        const QString finding =
            c.caller + " calls " + fewNamed(c.calls, c.calls.size()) + ", which is neither the server's nor the desk's";
        if (!c.sql.isEmpty())
            hangers << line(finding, c.runner, c.sql);
        else
            hangers << "- " + finding + ": the person who looks after the server takes that change back.";
    }
    for (const auto& key : makers)
        objects << QStringLiteral("- in schema %1, remove what login %2 made there (%3), as %4.")
                       .arg(key.first, key.second, fewNamed(made[key], made[key].size()),
                            dropperWho(removers.value(key)));
    for (const QJsonArray& f : holds) {
        if (leaveHeld)
            continue;
        const QString role = readableSql(f.at(1).toString());
        const QString holds =
            "login " + role + " holds the desk's own objects (" + fewNamed(described(f.at(4)), f.at(3).toInteger()) + ")";
        if (blocked.contains(role)) {
            held << "- " + holds + "; once the lines above have been run, signing in again tells how to give them to the "
                                   "database's owner.";
            continue;
        }
        // REASSIGN OWNED hands over all the role owns here, and its databases and tablespaces
        // too: offered only where it owns none, and what else it gives is said.
        const QStringList shared = described(f.at(7));
        if (shared.isEmpty()) {
            QString also;
            if (const QStringList others = described(f.at(6)); !others.isEmpty())
                also += "; this also gives the database's owner what else it owns in this database (" +
                        fewNamed(others, f.at(5).toInteger()) + ")";
            held << line(holds + ", but the desk no longer trusts it" + also, superuserWho,
                         "REASSIGN OWNED BY " + role + " TO " + owner);
            continue;
        }
        const QString elsewhere = "login " + role + " also owns " + shared.join(QStringLiteral(", ")) +
                                  " on this server, which REASSIGN OWNED would give away with them";
        if (f.at(8).toBool()) {
            // The desks sign in as the role that holds their objects (a copy of its database made
            // for another owner): it becomes this database's owner, nothing else changes hands.
            held << line(holds + ", and this desk signs in as it, but it does not own this database (" +
                             (ownerLogs ? "login " : "role ") + owner + " does); " + elsewhere +
                             ". This line makes login " + role + " this database's owner and changes nothing else",
                         superuserWho, "ALTER DATABASE " + database + " OWNER TO " + role);
        } else if (f.at(9).toBool()) {
            // The text type's extension changes hands by REASSIGN OWNED alone.
            held << "- " + holds + ", but the desk no longer trusts it; " + elsewhere +
                        ", and the server gives the text type's extension away no other way. The person who looks "
                        "after the server decides who holds it; making login " + role +
                        " this database's owner, for desks that sign in as it, ends it in this database alone.";
        } else {
            // A superuser's set-up hands them to the owner one by one, in this database alone.
            held << "- " + holds + ", but the desk no longer trusts it; " + elsewhere +
                        ". A superuser's set-up gives them to the database's owner one by one, in this database "
                        "alone, so please have a superuser sign in to it once" +
                        superuserDbinitLine(server, port);
        }
    }
    const QStringList lines = creates + objects + desksOwn + hangers + triggerRights + weakened + held;
    if (lines.isEmpty())
        return {};
    // A superuser named alone is told the way a superuser reaches the server.
    const QString lineOfSuperuser = ". Run as " + superuserWho + ": ";
    const bool bySuperuser = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.contains(lineOfSuperuser) || (l.startsWith("- in schema ") && l.endsWith(", as " + superuserWho + "."));
    });
    const QString superuserWay = bySuperuser ? superuserPsqlLine(port, database) : QString();
    const bool onlyHeld = lines.size() == held.size();
    if (lines.size() == weakened.size())
        return QStringLiteral("The desk's tables on the database server have been changed so that they may refuse its "
                              "saves or lose their rows, so the desk does not work on this database and has saved "
                              "nothing there. Please tell the person who looks after the server") +
               superuserWay + ":\n" + lines.join(u'\n');
    return (onlyHeld ? QStringLiteral("The desk's own objects on the database server are held by a login it no longer "
                                      "trusts, so the desk does not work on this database and has saved nothing there. "
                                      "Please tell the person who looks after the server")
                     : QStringLiteral("Other logins can put their own code into this desk's statements on the database "
                                      "server, so the desk does not work on this database and has saved nothing there. "
                                      "Please tell the person who looks after the server")) +
           superuserWay + ":\n" + lines.join(u'\n');
}

} // namespace db
