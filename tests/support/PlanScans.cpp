/*
 * Asks the database how it would run a statement and picks out the steps that read a big table
 * whole, or that sort rows before a limit cuts them. SQLite answers in lines of text, matched by
 * the names the statement gives its tables; the server answers in a JSON tree, walked node by
 * node. The scan checks return the steps found, and an empty list means none.
 */
#include "support/PlanScans.h"
#include "db/Recordset.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace testsupport {
namespace {

// Tables that grow with the hospital's history.
const QStringList kBigTables{"tbPharmaCommunication", "tbCashAssessment", "tbCashCommunication", "tbInvStockCard",
                             "tbPatient",             "tbOutPatient",     "tbMaster"};

// The names a statement reads a big table under: its alias, else the table's own name.
QSet<QString> bigTableNames(const QString& sql)
{
    // Words that can follow a table without being its alias: "tbPatient WHERE" gives tbpatient,
    // while "tbPatient AS P" gives p.
    static const QSet<QString> keywords{"WHERE", "JOIN", "LEFT", "INNER", "ON", "GROUP", "ORDER", "UNION"};
    QSet<QString> names;
    for (const QString& table : kBigTables) {
        const QRegularExpression re("\\b" + table + "\\b(?:\\s+(?:AS\\s+)?(\\w+))?", QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            const QString alias = m.captured(1);
            names << (alias.isEmpty() || keywords.contains(alias.toUpper()) ? table.toLower() : alias.toLower());
        }
    }
    return names;
}

} // namespace

QStringList sqliteWholeScans(db::Connection& c, const Statement& s)
{
    const QSet<QString> big = bigTableNames(s.sql);
    QStringList found;
    db::Recordset plan = c.query("EXPLAIN QUERY PLAN " + s.sql, s.values);
    static const QRegularExpression step(R"(^(SCAN|SEARCH) ([\w.]+)( .*)?$)");
    for (; !plan.eof(); plan.moveNext()) {
        const QString detail = plan.text("detail");
        const auto m = step.match(detail);
        if (!m.hasMatch() || !big.contains(m.captured(2).section('.', -1).toLower()))
            continue;
        // An automatic index counts as a scan though its line says SEARCH: SQLite builds it for
        // this one statement by reading the table through.
        if (m.captured(1) == "SCAN" || detail.contains("AUTOMATIC"))
            found << detail;
    }
    return found;
}

namespace {

// The server's plan of a statement run with these arguments (SQL expressions, one for each "?").
QJsonObject pgPlan(db::Connection& c, const Statement& s, const std::function<QString(int)>& argument)
{
    // PREPARE wants numbered parameters, so "a = ? AND b = '?'" becomes "a = $1 AND b = '?'". A
    // doubled quote inside a literal flips the flag twice and leaves it as it was.
    QString numbered;
    int n = 0;
    bool inLiteral = false;
    for (const QChar ch : s.sql) {
        if (ch == '\'')
            inLiteral = !inLiteral;
        numbered += ch == '?' && !inLiteral ? "$" + QString::number(++n) : QString(ch);
    }
    QStringList arguments;
    for (int i = 0; i < n; ++i)
        arguments << argument(i);
    c.execute("PREPARE dalvo_plan AS " + numbered);
    const QString json =
        c.scalar("EXPLAIN (FORMAT JSON) EXECUTE dalvo_plan" + (n ? "(" + arguments.join(", ") + ")" : QString())).toString();
    // The name lasts as long as the session, so it is freed for the next plan on this connection.
    c.execute("DEALLOCATE dalvo_plan");
    return QJsonDocument::fromJson(json.toUtf8()).array().at(0).toObject()["Plan"].toObject();
}

// The server's generic plan of a statement, for any value of its parameters.
QJsonObject pgPlan(db::Connection& c, const Statement& s)
{
    // NULL stands in for any value only where the connection forces generic plans, as openPriced
    // sets it; otherwise the server may plan for the NULLs themselves.
    return pgPlan(c, s, [](int) { return QStringLiteral("NULL"); });
}

// The plan the server makes of a statement for its own values, as it plans the statement for the
// desk. An EXPLAIN takes no bound values: each goes as the literal the server itself writes of it.
QJsonObject pgPlanForValues(db::Connection& c, const Statement& s)
{
    // These values shape the plan only where generic plans are not forced, so a connection from
    // openPriced does not suit this one.
    return pgPlan(c, s, [&](int i) {
        const QVariant literal = c.scalar("SELECT quote_literal(CAST(? AS TEXT))", {s.values.value(i)});
        return literal.isNull() ? QStringLiteral("NULL") : literal.toString();
    });
}

QStringList wholeScansOf(db::Connection& c, const QJsonObject& plan)
{
    QSet<QString> bigLower;
    // The server folds unquoted names to lower case, and its plans give them so.
    for (const QString& t : kBigTables)
        bigLower << t.toLower();
    QStringList found;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        const QString type = node["Node Type"].toString();
        if (type == "Seq Scan" && bigLower.contains(node["Relation Name"].toString()))
            found << type + " on " + node["Relation Name"].toString();
        if (type == "Index Scan" || type == "Index Only Scan" || type == "Bitmap Index Scan") {
            // A bitmap index scan names its index but not its table, so the table is looked up by
            // the index.
            const db::Recordset ix = c.query("SELECT tablename, indexdef FROM pg_indexes WHERE indexname = ?",
                                             {node["Index Name"].toString()});
            const QString def = ix.text("indexdef");
            // The column of the index's first key (inside dalvo.blank_key() or COALESCE()).
            static const QRegularExpression firstColumn(R"(USING \w+ \((?:[\w.]+\()*(\w+))");
            // For an index on (COALESCE(a, ''), b) this is a. A condition on b alone, or no
            // condition, then counts as a walk of the whole index.
            const QString first = firstColumn.match(def).captured(1);
            // A condition that leaves the first key free walks the whole index all the same.
            const bool whole = !node["Index Cond"].toString().contains(QRegularExpression("\\b" + first + "\\b"));
            // An index with a WHERE of its own is passed over: it holds just the rows that meet
            // it, not the whole table.
            if (!ix.isEmpty() && bigLower.contains(ix.text("tablename").toLower()) && !def.contains(" WHERE ") && whole)
                found << type + " of all " + node["Index Name"].toString();
        }
        for (const QJsonValue& child : node["Plans"].toArray())
            walk(child.toObject());
    };
    walk(plan);
    return found;
}

} // namespace

QStringList pgWholeScans(db::Connection& c, const Statement& s) { return wholeScansOf(c, pgPlan(c, s)); }

QStringList pgWholeScansForValues(db::Connection& c, const Statement& s) { return wholeScansOf(c, pgPlanForValues(c, s)); }

bool sortsBeforeItsLimit(db::Connection& c, const Statement& s)
{
    if (!c.isServer()) {
        // SQLite's plan does not show the limit, so the statement's own ending tells whether there
        // is one.
        if (!s.sql.trimmed().endsWith(QLatin1String("LIMIT ?")))
            return false;
        // Parent 0 marks a step of the outermost query; a sort inside a subquery has another
        // parent and does not count.
        for (db::Recordset plan = c.query("EXPLAIN QUERY PLAN " + s.sql, s.values); !plan.eof(); plan.moveNext())
            if (plan.value("parent").toInt() == 0 && plan.text("detail").contains("TEMP B-TREE FOR ORDER BY"))
                return true;
        return false;
    }
    std::function<bool(const QJsonObject&, bool)> walk = [&](const QJsonObject& node, bool underLimit) {
        const QString type = node["Node Type"].toString();
        if (underLimit && (type == "Sort" || type == "Incremental Sort"))
            return true;
        // Only the direct child of a Limit is under it: Limit over Sort is found, Limit over
        // Nested Loop over Sort is not.
        for (const QJsonValue& child : node["Plans"].toArray())
            if (walk(child.toObject(), type == "Limit"))
                return true;
        return false;
    };
    return walk(pgPlan(c, s), false);
}

std::unique_ptr<db::Connection> openPriced()
{
    auto c = db::Connection::openMemory();
    if (c->isServer()) {
        // Switched off, these ways are priced so high that the server takes them only when it has
        // no other. On small test tables a sequential scan would often be cheapest even beside a
        // fitting index; one that remains here shows that no index served.
        for (const char* setting : {"enable_seqscan", "enable_hashjoin", "enable_mergejoin"})
            c->execute(QStringLiteral("SET %1 = off").arg(QLatin1String(setting)));
        c->execute("SET plan_cache_mode = force_generic_plan");
    }
    return c;
}

} // namespace testsupport
