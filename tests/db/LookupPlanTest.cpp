// A slip's, patient's or invoice's lines of an item are found through the slip, patient or
// invoice, never by walking the item's whole history or every cash sale: each look-up's plan
// takes the index that holds its keys, whatever statistics the engine has (none, sampled, full).
// And the desk keeps those statistics itself.
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Statistics.h"
#include "support/PlanScans.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Lookup {
    const char* what;
    const char* sql;
    QVariantList values;
    QStringList indexes; // the indexes its plan may take: those that lead with its own keys
};

// The look-ups as the desk writes them.
const QList<Lookup>& lookups()
{
    static const QList<Lookup> list{
        {"what a patient was issued of an item",
         "SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ? AND SummaryCode = 'CS'",
         {"A7", "BUSY"}, {"ixStockCardPatientItem"}},
        {"a slip's line of an item for a patient",
         "SELECT RefNum, Quantity FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? AND ItemID = ? AND SummaryCode = 'CS'",
         {"A7", "SL7", "BUSY"}, {"ixStockCardSlipItem"}},
        {"where a slip's line was charged from",
         "SELECT LocationID FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND IdNum = ? "
         "AND SummaryCode IN ('CS', 'CC') ORDER BY TransDate DESC, StockCardID DESC LIMIT 1",
         {"SL7", "BUSY", "A7"}, {"ixStockCardSlipItem"}},
        {"a slip's line returned",
         "SELECT 1 FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND SummaryCode = 'CC' LIMIT 1",
         {"SL7", "BUSY"}, {"ixStockCardSlipItem"}},
        {"the verifier stamped on a slip's line", "UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ?",
         {"E2", "SL7", "BUSY"}, {"ixStockCardSlipItem"}},
        {"a receipt's line returned",
         "SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND IdNum = 'CASH' "
         "AND SummaryCode = 'CC'",
         {"CI7", "BUSY"}, {"ixStockCardSlipItem"}},
        {"a cash invoice's lines",
         "SELECT S.ItemID, S.Quantity, S.Amount, S.TransDate, S.UserID FROM tbInvStockCard S "
         "WHERE S.RefNum = ? AND S.IdNum = 'CASH'",
         {"CI7"}, {"ixStockCardSlipPatient", "ixStockCardSlipItem"}},
        {"the day's cash invoices",
         "SELECT RefNum, MIN(TransDate) FROM tbInvStockCard WHERE IdNum = 'CASH' AND SummaryCode = 'CS' "
         "AND TransDate >= ? AND TransDate <= ? GROUP BY RefNum",
         {"2026-12-01 00:00:00", "2026-12-01 23:59:59"}, {"ixStockCardPatientKindDay"}},
        {"cash invoices whose number begins with the text",
         "SELECT RefNum, MIN(TransDate) FROM tbInvStockCard WHERE (IdNum = 'CASH') IS TRUE AND SummaryCode = 'CS' "
         "AND UPPER(RefNum) LIKE ? ESCAPE '\\' AND RefNum >= ? AND RefNum < ? GROUP BY RefNum",
         {"CI1%", "CI1", "CI2"}, {"ixStockCardSlipPatient", "ixStockCardSlipItem"}},
        {"cash sales whose number begins with the text",
         "SELECT s.RefNum, s.TransDate FROM tbInvStockCard s WHERE s.SummaryCode = 'CS' "
         "AND (s.IdNum = 'CASH' OR s.CashIDnum IS NOT NULL) AND UPPER(s.RefNum) LIKE ? ESCAPE '\\' "
         "AND s.RefNum >= ? AND s.RefNum < ?",
         {"CI1%", "CI1", "CI2"}, {"ixStockCardSlipPatient", "ixStockCardSlipItem"}},
        {"a buyer's latest assessment",
         "SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ? ORDER BY TransDate DESC, RefNum DESC LIMIT 1",
         {"JUAN"}, {"ixCashAssessmentBuyerLatest"}},
    };
    return list;
}

// A card where one item has most of the lines and cash sales are many: the shape that led a
// planner to the item's index.
void fillCard(db::Connection& c)
{
    c.execute("WITH RECURSIVE n(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
              "INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, TransDate) "
              "SELECT CASE WHEN i % 5 = 0 THEN 'CI' || (i / 15) ELSE 'SL' || (i / 4) END, "
              "CASE WHEN i % 3 = 0 THEN 'IT' || (i % 40) ELSE 'BUSY' END, "
              "CASE WHEN i % 5 = 0 THEN 'CASH' ELSE 'A' || (i % 300) END, 'L1', "
              "CASE WHEN i % 10 = 9 THEN 'CC' ELSE 'CS' END, 1, '2026-' || CASE WHEN i < 1500 THEN '11' ELSE '12' END "
              "|| '-01 10:00:00' FROM n");
}

// The index the statement's plan reads the stock card through (empty: none).
QString sqliteIndex(db::Connection& c, const Lookup& l)
{
    db::Recordset plan = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + l.sql, l.values);
    QString found;
    for (; !plan.eof(); plan.moveNext()) {
        const QString detail = plan.text("detail");
        // The statements read the stock card alone (under its name or an alias).
        if (detail.contains(" INDEX "))
            found = detail.section(" INDEX ", 1).section(' ', 0, 0);
        else if (detail.startsWith("SCAN") || detail.startsWith("SEARCH"))
            return detail;
    }
    return found;
}

TEST(LookupPlans, EachLookupTakesTheIndexOfItsOwnKeysWhateverTheStatistics)
{
    auto c = db::Connection::openMemory();
    // A test database of a few thousand lines prices every index of the server alike, so its
    // choice there says nothing; bench_lookups measures the server's at a hospital's size.
    if (c->isServer())
        GTEST_SKIP() << "the server's plans are measured at scale by bench_lookups";
    fillCard(*c);
    for (const QString round : {"no statistics", "sampled statistics", "full statistics"}) {
        if (round != "no statistics") {
            c->execute(round == "sampled statistics" ? "PRAGMA analysis_limit=40" : "PRAGMA analysis_limit=0");
            c->execute("ANALYZE");
        }
        for (const Lookup& l : lookups()) {
            const QString index = sqliteIndex(*c, l);
            EXPECT_TRUE(l.indexes.contains(index, Qt::CaseInsensitive))
                << l.what << ", " << round.toStdString() << ": " << index.toStdString();
        }
    }
}

// An invoice entered in the cash-invoice return window reads its own lines and its receipt's
// alone. On the server, = is blind to trailing blanks and an index of the plain column serves
// none of its look-ups: the receipt's must be one that keeps the key = compares.
TEST(LookupPlans, AnInvoiceEnteredReadsNoWholeTable)
{
    auto c = testsupport::openPriced();
    QList<testsupport::Statement> statements;
    c->watchStatements([&](const QString& sql, const QVariantList& values) { statements.append({sql, values}); });
    db::openProcedure(*c, "Pharma_CashDalvoCIDetails", {QStringLiteral("CI7")});
    c->watchStatements({});
    ASSERT_FALSE(statements.isEmpty());
    for (const testsupport::Statement& s : statements) {
        const QStringList scans = c->isServer() ? testsupport::pgWholeScans(*c, s) : testsupport::sqliteWholeScans(*c, s);
        EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
    }
}

// The planner's figures: on a data folder, those of the stock card; on the server, whether the
// stock card has any.
bool hasStatistics(db::Connection& c)
{
    if (c.isServer())
        return !c.query("SELECT 1 FROM pg_stats WHERE schemaname = 'inventory' AND tablename = 'tbinvstockcard'").isEmpty();
    return c.tableExists("sqlite_stat1") &&
           !c.query("SELECT 1 FROM sqlite_stat1 WHERE tbl = 'tbInvStockCard' AND idx = 'ixStockCardSlipItem'").isEmpty();
}

TEST(LookupPlans, TheDeskKeepsItsStatisticsItself)
{
    if (db::pg::testServerConfigured()) {
        // Right after a restore: rows, no statistics. The desk's analysis runs beside it.
        auto c = db::Connection::openMemory();
        fillCard(*c);
        ASSERT_FALSE(hasStatistics(*c));
        c->keepStatisticsCurrent();
        ASSERT_NE(c->serverAnalysis(), nullptr);
        c->serverAnalysis()->wait();
        EXPECT_GE(c->serverAnalysis()->analysed(), 1);
        EXPECT_TRUE(hasStatistics(*c));
        return;
    }
    // A data folder gets its figures as the desk that used it closes; none while it was open, and
    // none from a connection that was never the desk's.
    QTemporaryDir dir;
    {
        auto c = db::Connection::openFolder(dir.path());
        fillCard(*c);
        c->query(lookups().first().sql, lookups().first().values);
    }
    {
        auto c = db::Connection::openFolder(dir.path());
        EXPECT_FALSE(hasStatistics(*c));
        c->keepStatisticsCurrent();
        for (const Lookup& l : lookups())
            if (!QString::fromLatin1(l.sql).startsWith("UPDATE"))
                c->query(l.sql, l.values);
        EXPECT_FALSE(hasStatistics(*c));
    }
    auto c = db::Connection::openFolder(dir.path());
    EXPECT_TRUE(hasStatistics(*c));
}

} // namespace
