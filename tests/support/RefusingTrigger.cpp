#include "RefusingTrigger.h"
#include "db/Connection.h"

namespace {
// The database part of a table's name ("BILLING."; empty for the main one) and the table alone.
std::pair<QString, QString> split(const QString& table)
{
    const int dot = int(table.indexOf('.'));
    return {dot > 0 ? table.left(dot) + "." : QString(), table.mid(dot + 1)};
}

const QString kCheck = QStringLiteral("refuse_check");

// SQLite adds no CHECK to a table that exists: its definition is rewritten in place and read
// again, and a table made and dropped tells every prepared statement that the schema changed.
void rewriteDefinition(db::Connection& c, const QString& table, const std::function<QString(const QString&)>& change)
{
    const auto [database, bare] = split(table);
    const QString schema = database.isEmpty() ? QStringLiteral("main.") : database;
    const QString sql =
        c.scalar("SELECT sql FROM " + schema + "sqlite_master WHERE type = 'table' AND name = ?", {bare}).toString();
    c.execute("PRAGMA writable_schema = ON");
    c.execute("UPDATE " + schema + "sqlite_master SET sql = ? WHERE type = 'table' AND name = ?", {change(sql), bare});
    c.execute("PRAGMA writable_schema = RESET");
    c.execute("CREATE TABLE " + schema + "refuse_scratch (x INTEGER)");
    c.execute("DROP TABLE " + schema + "refuse_scratch");
}

QString checkClause(const QString& condition) { return ", CONSTRAINT " + kCheck + " CHECK (" + condition + ")"; }

void addCheck(db::Connection& c, const QString& table, const QString& condition)
{
    if (c.isServer()) {
        c.execute("ALTER TABLE " + table + " ADD CONSTRAINT " + kCheck + " CHECK (" + condition + ") NOT VALID");
        return;
    }
    rewriteDefinition(c, table, [&](const QString& sql) {
        const qsizetype end = sql.lastIndexOf(')');
        return sql.left(end) + checkClause(condition) + sql.mid(end);
    });
}

void dropCheck(db::Connection& c, const QString& table, const QString& condition)
{
    if (c.isServer()) {
        c.execute("ALTER TABLE " + table + " DROP CONSTRAINT " + kCheck);
        return;
    }
    rewriteDefinition(c, table, [&](QString sql) { return sql.remove(checkClause(condition)); });
}

// Every write to the table takes longer than the session's statement time limit (the server's
// own limit, set on the desk's session).
void slowWrites(db::Connection& c, const QString& table)
{
    const auto [database, bare] = split(table);
    c.execute("CREATE FUNCTION " + database + "slow_" + bare +
              "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(5); RETURN NEW; END $$");
    c.execute("CREATE TRIGGER slow_" + bare + " BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION " + database +
              "slow_" + bare + "()");
    c.execute("SELECT set_config('statement_timeout', ?, false)", {QStringLiteral("500")});
}

void quickWrites(db::Connection& c, const QString& table)
{
    const auto [database, bare] = split(table);
    c.execute("SELECT set_config('statement_timeout', ?, false)", {QStringLiteral("0")});
    c.execute("DROP TRIGGER slow_" + bare + " ON " + table);
    c.execute("DROP FUNCTION " + database + "slow_" + bare + "()");
}

const QString kTriggerWords = QStringLiteral("The table is closed for the night.");
} // namespace

void refuseWrites(db::Connection& c, const QString& table, const QString& event, const QString& message)
{
    // A trigger's body cannot take bound values (SQLite's RAISE takes a literal only): the
    // message is a fixed text of the test, its quotes doubled.
    QString quoted = message;
    quoted.replace('\'', "''");
    const auto [database, bare] = split(table);
    if (c.isServer()) {
        c.execute("CREATE FUNCTION " + database + "refuse_" + bare + "() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION '" + quoted + "'; END $$");
        c.execute("CREATE TRIGGER refuse_" + bare + " BEFORE " + event + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
                  database + "refuse_" + bare + "()");
    } else
        c.execute("CREATE TRIGGER " + database + "refuse_" + bare + " BEFORE " + event + " ON " + bare +
                  " BEGIN SELECT RAISE(ABORT, '" + quoted + "'); END");
}

void allowWrites(db::Connection& c, const QString& table)
{
    const auto [database, bare] = split(table);
    if (c.isServer()) {
        c.execute("DROP TRIGGER refuse_" + bare + " ON " + table);
        c.execute("DROP FUNCTION " + database + "refuse_" + bare + "()");
    } else
        c.execute("DROP TRIGGER " + database + "refuse_" + bare);
}

namespace testsupport {

const QList<StatementRefusal>& statementRefusals()
{
    static const QList<StatementRefusal> refusals{
        {"a CHECK the row breaks", false, kCheck, addCheck, dropCheck},
        {"a trigger that raises", false, kTriggerWords,
         [](db::Connection& c, const QString& table, const QString&) { refuseWrites(c, table, "INSERT", kTriggerWords); },
         [](db::Connection& c, const QString& table, const QString&) { allowWrites(c, table); }},
        {"a statement time limit run out", true, QStringLiteral("statement timeout"),
         [](db::Connection& c, const QString& table, const QString&) { slowWrites(c, table); },
         [](db::Connection& c, const QString& table, const QString&) { quickWrites(c, table); }},
    };
    return refusals;
}

} // namespace testsupport
