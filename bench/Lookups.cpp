// A slip's, patient's and invoice's look-ups over years of history, through the desk's own
// functions: a hospital's stock card of each size given (one item with a twelfth of the lines,
// 2,000 others, 15% cash sales), opened and closed once as a day's start and end (the desk keeps
// its statistics itself), then each look-up for a line of the busiest item against the same
// look-up for an ordinary item, and each measure against the same at the first size; with paid
// receipts a third as many as the lines, the first screen of the cash queue's "paid before".
//   bench_lookups [--rows 1000000,3000000] [--runs 5] [--server <host>[:<port>]/<database>]
// On a server the tables it fills are emptied first (give it a database of its own), and every
// look-up is measured twice: right after the load, before the server has statistics (as after a
// restore, autovacuum not yet run), and after the desk's own analysis of its tables.
#include "Generated.h"
#include "Measure.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "components/clsDrug.h"
#include "components/clsIssuedMedicines.h"
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Statistics.h"
#include "shared/StockCard.h"
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

using bench::Figures;
using bench::measure;

const QDate kToday(2026, 12, 13);
constexpr int kItems = 2000;
constexpr int kBusyEvery = 12; // one line in twelve is the busiest item's
constexpr int kSlipLines = 4;

bool isCash(qint64 i) { return i % 20 >= 1 && i % 20 <= 3; }
int patientsFor(int rows) { return std::max(1000, rows / 100); }

// Lines over rows/1000 days before today, in the SQL both engines run.
void generate(db::Connection& c, int rows)
{
    const int days = std::max(10, rows / 1000);
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) ";
    // Millions of lines in one statement take a server minutes, not a clerk's statement's time.
    const int timeout = c.commandTimeout();
    c.setCommandTimeout(3600);
    db::Transaction t(c);
    for (const QString& table : {"tbInvStockCard", "tbInvMaster"})
        c.execute(QStringLiteral("DELETE FROM ") + table);
    c.execute("CREATE TEMP TABLE benchday (d BIGINT PRIMARY KEY, daytext TEXT)");
    const QDate first = kToday.addDays(-days);
    for (int d = 0; d <= days; ++d)
        c.execute("INSERT INTO benchday (d, daytext) VALUES (?, ?)", {d, first.addDays(d).toString("yyyy-MM-dd")});
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) SELECT 'IT' || i, 'SUPPLY', 'NO. ' || i FROM n",
              {kItems + 1});
    // Line i: the busiest item IT0 every twelfth line, else one of the others; cash sales under
    // invoices of three lines, the rest under patients' slips of four.
    c.execute(numbers +
                  "INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, Amount, TransDate, "
                  "UserID) SELECT CASE WHEN i % 20 BETWEEN 1 AND 3 THEN 'CI' || (i / 20) ELSE 'SL' || (i / ?) END, "
                  "CASE WHEN i % ? = 0 THEN 'IT0' ELSE 'IT' || (1 + i % ?) END, "
                  "CASE WHEN i % 20 BETWEEN 1 AND 3 THEN 'CASH' ELSE 'A' || (i % ?) END, 'L1', "
                  "CASE WHEN i % 10 = 9 THEN 'CC' ELSE 'CS' END, 1, 12.5, "
                  "d.daytext || ' 10:00:00', 'E1' FROM n JOIN benchday d ON d.d = (i * ?) / ?",
              {rows, kSlipLines, kBusyEvery, kItems, patientsFor(rows), days, rows});
    // Paid receipts, a third as many as the lines, each of an assessment of one item, over the
    // same days: the cash queue's "paid before".
    for (const QString& table : {"BILLING.tbCashAssessment", "BILLING.tbCashCommunication"})
        c.execute(QStringLiteral("DELETE FROM ") + table);
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount, UserID, TransDate) "
                  "SELECT 'AS' || i, 'BUYER ' || (i % 50), 'IT' || (1 + i % ?), 1, 12.5, 'E1', d.daytext || ' 09:00:00' "
                  "FROM n JOIN benchday d ON d.d = (i * ?) / ?",
              {rows / 3, kItems, days, rows / 3});
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
                  "SELECT 'OR' || i, 'CASH', 'CASH', 'AS' || i, 'E1', d.daytext || ' 11:00:00' "
                  "FROM n JOIN benchday d ON d.d = (i * ?) / ?",
              {rows / 3, days, rows / 3});
    c.execute("DROP TABLE benchday");
    t.commit();
    c.setCommandTimeout(timeout);
}

// A non-cash line of the item (busy or not) near the middle of the history: its slip, patient, item.
struct Line {
    QString slip, patient, item;
};
Line lineAt(int rows, bool busy, int k)
{
    qint64 i = rows / 2 + k * 997;
    while (isCash(i) || (i % kBusyEvery == 0) != busy || i % 10 == 9)
        ++i;
    return {"SL" + QString::number(i / kSlipLines), "A" + QString::number(i % patientsFor(rows)),
            i % kBusyEvery == 0 ? QStringLiteral("IT0") : "IT" + QString::number(1 + i % kItems)};
}

struct Results {
    std::map<QString, double> median; // by measure
};

QString fig(const Figures& f) { return QString::asprintf("%9.3f %9.3f %9.3f", f.min, f.median, f.max); }

void report(Results& out, const QString& label, const Figures& f, const QString& against = {},
            const Results* base = nullptr)
{
    QString line = QString("%1 %2").arg(label, -52).arg(fig(f));
    if (!against.isEmpty() && out.median.count(against))
        line += QString::asprintf("  %6.2fx of %s", f.median / std::max(1e-6, out.median[against]), qPrintable(against));
    if (base && base->median.count(label))
        line += QString::asprintf("  %6.2fx of first size", f.median / std::max(1e-6, base->median.at(label)));
    out.median[label] = f.median;
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Every look-up, a busy item's against an ordinary one's; `tag` names the round.
void lookups(int rows, int runs, const QString& tag, Results& out, const Results* base)
{
    db::Connection& c = mdlMain::conn();
    Selvak::clsDrug drug;
    QString cs = c.connectionString();
    drug.InitConnect(cs);
    Pellory::clsIssuedMedicines issued;
    issued.InitConnection(cs);
    for (const bool busy : {false, true}) {
        const QString kind = busy ? "busiest item" : "ordinary item";
        QList<Line> memo;
        for (int k = 0; k < 10; ++k)
            memo << lineAt(rows, busy, k);
        const auto name = [&](const char* what) { return tag + what + ", " + kind; };
        const auto measureOne = [&](const char* what, const std::function<void()>& f) {
            report(out, name(what), measure(runs, f), busy ? tag + what + ", ordinary item" : QString(), base);
        };
        measureOne("QuantityIssued", [&] { drug.Drug.QuantityIssued(memo[0].patient, memo[0].item); });
        measureOne("LoadIssued", [&] { issued.LoadIssued(memo[0].patient, memo[0].slip, memo[0].item); });
        measureOne("ChargedFromLocation", [&] { stockcard::ChargedFromLocation(memo[0].slip, memo[0].item, memo[0].patient); });
        measureOne("ItemReturnedOnSlip", [&] { stockcard::ItemReturnedOnSlip(memo[0].slip, memo[0].item); });
        // The memo's ten lines typed, each looked up as the returns window does.
        measureOne("memo of ten lines typed", [&] {
            for (const Line& l : memo) {
                issued.LoadIssued(l.patient, l.slip, l.item);
                drug.Drug.QuantityIssued(l.patient, l.item);
                stockcard::ChargedFromLocation(l.slip, l.item, l.patient);
            }
        });
        // The save's lock: from its begin to its commit, its lines written and stamped.
        measureOne("memo's save, lock held, verifier", [&] {
            db::Transaction t(c);
            for (const Line& l : memo) {
                c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, "
                          "CreditMemoNum, TransDate) VALUES (?, ?, ?, 'L1', 'CC', -1, 'BENCHCM', ?)",
                          {l.slip, l.item, l.patient, kToday.toString("yyyy-MM-dd") + " 12:00:00"});
                stockcard::StampVerifier("E2", l.slip, l.item, c);
            }
            // Rolled back as it ends: every run writes the same lines.
        });
        measureOne("memo's save, lock held, no verifier", [&] {
            db::Transaction t(c);
            for (const Line& l : memo)
                c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, "
                          "CreditMemoNum, TransDate) VALUES (?, ?, ?, 'L1', 'CC', -1, 'BENCHCM', ?)",
                          {l.slip, l.item, l.patient, kToday.toString("yyyy-MM-dd") + " 12:00:00"});
            // Rolled back as it ends: every run writes the same lines.
        });
    }
    // The cash-invoice return window: the day's invoices, an invoice's lines.
    const QString day = kToday.addDays(-std::max(10, rows / 1000) / 2).toString("MM/dd/yyyy");
    qint64 i = rows / 2;
    while (!isCash(i))
        ++i;
    const QString invoice = "CI" + QString::number(i / 20);
    report(out, tag + "cash invoices of a day", measure(runs, [&] { db::openProcedure(c, "Pharma_CashDalvoInvoiceList", {day, ""}); }),
           {}, base);
    report(out, tag + "an invoice's lines", measure(runs, [&] { db::openProcedure(c, "Pharma_CashDalvoCIDetails", {invoice}); }),
           {}, base);
    // The cash queue's "paid before": its first screen, as it opens and searched by a name.
    report(out, tag + "paid before, first screen",
           measure(runs, [&] { db::CashListPager(db::CashListPager::List::PaidBefore).next(c); }), {}, base);
    report(out, tag + "paid before searched by name, first screen",
           measure(runs, [&] { db::CashListPager(db::CashListPager::List::PaidBefore, QString("BUYER 7")).next(c); }), {},
           base);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QHash<QString, QString> named = bench::namedArguments(app.arguments());
    const int runs = named.value("--runs", "5").toInt();
    const QString server = named.value("--server");
    QList<int> sizes;
    for (const QString& s : named.value("--rows", "1000000,3000000").split(','))
        sizes << s.toInt();
    Results first;
    for (int at = 0; at < sizes.size(); ++at) {
        const int rows = sizes[at];
        QTemporaryDir dir;
        Results now;
        {
            // The data loaded, then a day's start and end: the desk opened, its look-ups used, closed.
            auto c = bench::openGenerated(server, dir, rows, generate, "stock-card lines");
            mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
            mdlMain::SessionUser->signIn(std::move(c), "E1", "CLERK", "CLERK");
            if (!server.isEmpty()) {
                std::printf("-- right after the load, the server without statistics:\n");
                lookups(rows, runs, "unanalysed: ", now, nullptr);
                // As the desk's sign-in starts it.
                mdlMain::conn().keepStatisticsCurrent();
                mdlMain::conn().serverAnalysis()->wait();
                std::printf("-- the desk analysed %d tables\n", mdlMain::conn().serverAnalysis()->analysed());
            } else {
                mdlMain::conn().keepStatisticsCurrent();
                lookups(rows, 1, "day one: ", now, nullptr);
                now.median.clear();
            }
            QElapsedTimer closing;
            closing.start();
            mdlMain::SessionUser.reset();
            std::printf("-- the desk closed in %.0f ms\n", closing.nsecsElapsed() / 1e6);
        }
        auto c = server.isEmpty() ? db::Connection::openFolder(dir.path())
                                  : db::Connection::openServer(db::parseServerSettings(server));
        mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
        mdlMain::SessionUser->signIn(std::move(c), "E1", "CLERK", "CLERK");
        mdlMain::conn().keepStatisticsCurrent();
        std::printf("-- %d lines, the next day (min/median/max ms):\n", rows);
        lookups(rows, runs, "", now, at == 0 ? nullptr : &first);
        if (!server.isEmpty()) {
            std::printf("-- right after the load against after the desk's analysis:\n");
            for (const auto& [label, ms] : now.median)
                if (label.startsWith("unanalysed: "))
                    std::printf("%-64s %6.2fx\n", qPrintable(label.mid(12)), ms / std::max(1e-6, now.median[label.mid(12)]));
        }
        mdlMain::SessionUser.reset();
        if (at == 0)
            first = now;
    }
    return 0;
}
