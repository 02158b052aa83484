// The lists the main window polls every few seconds, the date-range reports and the slip
// look-up of every save must read only the rows they need: their plans may not walk a whole
// history or patient table. The plans come from the engine's own explainer for the very
// statements the procedures run.
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Tables that grow with the hospital's history.
const QStringList kBigTables{"tbPharmaCommunication", "tbCashAssessment", "tbCashCommunication", "tbInvStockCard",
                             "tbPatient",             "tbOutPatient",     "tbMaster"};

struct Statement {
    QString sql;
    QVariantList values;
};

struct PolledList {
    const char* procedure;
    QVariantList args;
};

const PolledList kPolled[] = {
    {"PharmaDalvo_LoadCommunication", {"", "", 2, 1, "I", ""}},
    {"PharmaDalvo_LoadCommunication", {"2A", "", 1, 2, "I", ""}},
    {"PharmaDalvo_LoadCommunication", {"", "", 2, 2, "O", ""}},
    {"Dalvo_PatientListPending_ER", {"", "", 2, 1, "O"}},
    {"PharmaDalvo_LoadPaidAssessment", {1}},
    {"PharmaDalvo_LoadAssessment", {1}},
    {"PharmaDalvo_LoadAssessment", {3}},
    {"sp_Pharma_LoadPostReturns", {"CC", "_7.1.1"}},
    {"sp_Pharma_LoadPostReturns", {"CC", "_7.2.1"}},
    // A date-range report reads the stock card by date.
    {"sp_Dalvo_RptIncomeRange", {"12/01/2026", "12/13/2026", "", ""}},
    // Every save looks its slip number up on the stock card.
    {"sp_Pharma_Validate_Chargeslip", {"C1C"}},
};

// The names a statement reads a big table under: its alias, else the table's own name.
QSet<QString> bigTableNames(const QString& sql)
{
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

// SQLite: a "SCAN" of a big table (also of a whole index) or an automatic index built over it.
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
        if (m.captured(1) == "SCAN" || detail.contains("AUTOMATIC"))
            found << detail;
    }
    return found;
}

// PostgreSQL: a test database holds a few rows, so the server would rightly read whole tables
// and hash them. With whole-table methods priced out (sequential scans, hash and merge joins)
// and the plan made for any value, a plan still reads a whole table only when no index can
// serve the statement: a sequential scan of a big table, or a whole scan of a full index on one.
QStringList pgWholeScans(db::Connection& c, const Statement& s)
{
    QString numbered;
    int n = 0;
    bool inLiteral = false;
    for (const QChar ch : s.sql) {
        if (ch == '\'')
            inLiteral = !inLiteral;
        numbered += ch == '?' && !inLiteral ? "$" + QString::number(++n) : QString(ch);
    }
    c.execute("PREPARE dalvo_plan AS " + numbered);
    QStringList nulls;
    for (int i = 0; i < n; ++i)
        nulls << "NULL";
    const QString json =
        c.scalar("EXPLAIN (FORMAT JSON) EXECUTE dalvo_plan" + (n ? "(" + nulls.join(", ") + ")" : QString())).toString();
    c.execute("DEALLOCATE dalvo_plan");

    QSet<QString> bigLower;
    for (const QString& t : kBigTables)
        bigLower << t.toLower();
    QStringList found;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        const QString type = node["Node Type"].toString();
        if (type == "Seq Scan" && bigLower.contains(node["Relation Name"].toString()))
            found << type + " on " + node["Relation Name"].toString();
        if (type == "Index Scan" || type == "Index Only Scan" || type == "Bitmap Index Scan") {
            const db::Recordset ix = c.query("SELECT tablename, indexdef FROM pg_indexes WHERE indexname = ?",
                                             {node["Index Name"].toString()});
            const QString def = ix.text("indexdef");
            // The column of the index's first key (inside dalvo.blank_key() or COALESCE()).
            static const QRegularExpression firstColumn(R"(USING \w+ \((?:[\w.]+\()*(\w+))");
            const QString first = firstColumn.match(def).captured(1);
            // A condition that leaves the first key free walks the whole index all the same.
            const bool whole = !node["Index Cond"].toString().contains(QRegularExpression("\\b" + first + "\\b"));
            if (!ix.isEmpty() && bigLower.contains(ix.text("tablename").toLower()) && !def.contains(" WHERE ") && whole)
                found << type + " of all " + node["Index Name"].toString();
        }
        for (const QJsonValue& child : node["Plans"].toArray())
            walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(json.toUtf8()).array().at(0).toObject()["Plan"].toObject());
    return found;
}

// A connection whose server prices whole-table methods out (see pgWholeScans).
std::unique_ptr<db::Connection> openPriced()
{
    auto c = db::Connection::openMemory();
    if (c->isServer()) {
        for (const char* setting : {"enable_seqscan", "enable_hashjoin", "enable_mergejoin"})
            c->execute(QStringLiteral("SET %1 = off").arg(QLatin1String(setting)));
        c->execute("SET plan_cache_mode = force_generic_plan");
    }
    return c;
}

TEST(WorkListPlans, PolledListsAndDateRangeReportsReadNoWholeTable)
{
    auto c = openPriced();
    for (const bool erApart : {false, true}) {
        c->execute("DELETE FROM tbHospitalInfo");
        c->execute("INSERT INTO tbHospitalInfo (IsSeparateER) VALUES (?)", {erApart ? 1 : 0});
        for (const PolledList& list : kPolled) {
            QList<Statement> statements;
            c->watchStatements([&](const QString& sql, const QVariantList& values) {
                if (sql.contains("tbPharmaCommunication") || sql.contains("tbCash") || sql.contains("tbInvStockCard"))
                    statements.append({sql, values});
            });
            db::openProcedure(*c, list.procedure, list.args);
            c->watchStatements({});
            ASSERT_FALSE(statements.isEmpty()) << list.procedure;
            for (const Statement& s : statements) {
                const QStringList scans = c->isServer() ? pgWholeScans(*c, s) : sqliteWholeScans(*c, s);
                EXPECT_TRUE(scans.isEmpty()) << list.procedure << " " << list.args.value(0).toString().toStdString() << " "
                                             << list.args.value(1).toString().toStdString() << ": "
                                             << scans.join("; ").toStdString() << "\n"
                                             << s.sql.toStdString();
            }
        }
    }
}

// The lists of everything before today are read a page at a time through the index of their
// order: the first page, a page after the last row given and the rows sharing that row's key.
TEST(WorkListPlans, PagesOfTheListsBeforeTodayReadNoWholeTable)
{
    auto c = openPriced();
    const QDateTime yesterday(db::serverNow().date().addDays(-1), QTime(9, 0));
    for (int n = 0; n < 2; ++n) {
        const QVariant when = db::toDbDateTime(yesterday.addSecs(n * 60));
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate) VALUES (?, 'LIM', 'PARA500', ?)",
                   {QStringLiteral("CS%1").arg(n), when});
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate) VALUES (?, 'LIM', 'AMOX', ?)",
                   {QStringLiteral("CU%1").arg(n), when});
        c->execute("INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, TransDate) VALUES (?, ?, ?)",
                   {QStringLiteral("00%1").arg(n), QStringLiteral("CS%1").arg(n), when});
    }
    for (const auto list : {db::CashListPager::List::PaidBefore, db::CashListPager::List::UnpaidBefore})
        for (const std::optional<QString>& search : {std::optional<QString>(), std::optional<QString>("LIM")}) {
            QList<Statement> statements;
            c->watchStatements([&](const QString& sql, const QVariantList& values) {
                if (sql.contains("tbCash"))
                    statements.append({sql, values});
            });
            db::CashListPager pager(list, search, 1);
            while (!pager.atEnd())
                pager.next(*c);
            c->watchStatements({});
            ASSERT_GE(statements.size(), 3);
            for (const Statement& s : statements) {
                const QStringList scans = c->isServer() ? pgWholeScans(*c, s) : sqliteWholeScans(*c, s);
                EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
            }
        }
}

} // namespace
