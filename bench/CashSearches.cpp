// The cash queue's lists before today searched as a cashier searches them, over years of cash
// assessments of each size given, through the desk's own pager: a buyer's name that is nowhere, a
// full name with a few receipts, a surname held by hundreds of receipts, an OR number; each first
// screen and the pages after it, on "paid before" and "unpaid before"; and "unpaid before" read to
// its end. Each size is measured right after the load (no statistics: on a server as after a
// restore) and again once analysed, and against the same measure at the first size.
//   bench_cash_searches [--rows 300000,1000000] [--runs 3] [--server <host>[:<port>]/<database>]
// On a server each size gets a database of its own, made afresh beside the one given
// (<database>_<rows>).
#include "Generated.h"
#include "Measure.h"
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "db/Statistics.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using bench::Figures;
using bench::measure;
using List = db::CashListPager::List;

// The desk's today is the clock's: its lists before today read it.
const QDate kToday = QDate::currentDate();
constexpr int kLinesAnAssessment = 3;
constexpr int kSurnames = 400, kFirstNames = 40; // a full name every 16,000 assessments
constexpr int kUnpaidEvery = 97;                 // one assessment in 97 left unpaid
constexpr double kFirstScreenMs = 300, kPageMs = 300, kWithinFirstSize = 1.5;
// The buyers' surnames, a syllable of each list (20 x 20), and their first names.
const char* const kFirst = "BALCRUDELGARMENPASREYSANTORVILLIMROSNAVQUIMARAQUBELCASDIMFER";
const char* const kSecond = "CUALTOS ERO ADO INO ADA ELO UZA ITO ANO ETA ONA ILA ERA UYO ARESENTEISTAORESALDO";
const char* const kGiven = "GLORIA  MARIA   JOSE    ANA     JUAN    ROSA    PEDRO   ELENA   CARLOS  LUZ     "
                           "RAMON   NENA    LITO    CORAZON ARTURO  BEATRIZ DANILO  EDGAR   FLORA   GINA    "
                           "HILDA   IRENE   JAIME   KARLA   LEONOR  MANUEL  NORMA   OSCAR   PILAR   RUBEN   "
                           "SOFIA   TEODORO URSULA  VICENTE WILMA   XANDER  YOLANDA ZENAIDA ALMA    BENITO  ";

int daysFor(int rows) { return std::max(10, rows / 1000); }
int assessmentsFor(int rows) { return rows / kLinesAnAssessment; }
// The OR number of a paid assessment near the middle of the years, or the number of an unpaid one.
QString numberAt(int rows, bool paid)
{
    int a = assessmentsFor(rows) / 2;
    while ((a % kUnpaidEvery == 0) == paid)
        ++a;
    return (paid ? "OR" : "AS") + QString::number(1000000 + a);
}

// Cash assessments of three lines over rows/1000 days before today, each a buyer's: the surname
// (PASCUAL, SANTOS ...) of assessment a is its a % 400-th, the first name its (a / 400) % 40-th,
// one name in nine stored in small letters with trailing blanks. Every assessment but one in 97
// paid by a receipt of its own the same day.
void generate(db::Connection& c, int rows)
{
    const int days = daysFor(rows);
    const int assessments = assessmentsFor(rows);
    const QString& numbers = bench::kNumbers;
    const int timeout = c.commandTimeout();
    c.setCommandTimeout(3600);
    db::Transaction t(c);
    bench::makeDays(c, kToday.addDays(-days), days);
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) SELECT 'IT' || i, 'SUPPLY', 'NO. ' || i FROM n",
              {500});
    // Each line's assessment a and its buyer's name, worked out once a line from the syllables bound.
    const QString buyers =
        "SELECT g.i, g.a, RTRIM(SUBSTR(?, CAST(1 + 3 * ((g.a % ?) / 20) AS INTEGER), 3) || "
        "SUBSTR(?, CAST(1 + 4 * ((g.a % ?) % 20) AS INTEGER), 4)) || ', ' || "
        "RTRIM(SUBSTR(?, CAST(1 + 8 * ((g.a / ?) % ?) AS INTEGER), 8)) AS name FROM (SELECT i, i / 3 AS a FROM n) g";
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount, UserID, TransDate) "
                  "SELECT 'AS' || (1000000 + b.a), CASE WHEN b.a % 9 = 4 THEN LOWER(b.name) || '  ' ELSE b.name END, "
                  "'IT' || (b.i % 500), 1, 12.5, 'E1', d.daytext || ' 09:00:00' "
                  "FROM (" + buyers + ") b JOIN benchday d ON d.d = (b.a * ?) / ?",
              {assessments * kLinesAnAssessment, QString::fromLatin1(kFirst), kSurnames, QString::fromLatin1(kSecond),
               kSurnames, QString::fromLatin1(kGiven), kSurnames, kFirstNames, days, assessments});
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
                  "SELECT 'OR' || (1000000 + i), 'CASH', 'CASH', 'AS' || (1000000 + i), 'E1', d.daytext || ' 11:00:00' "
                  "FROM n JOIN benchday d ON d.d = (i * ?) / ? WHERE i % ? <> 0",
              {assessments, days, assessments, kUnpaidEvery});
    c.execute("DROP TABLE benchday");
    t.commit();
    c.setCommandTimeout(timeout);
}

std::map<QString, double> g_first; // the medians at the first size, by measure

void line(const QString& label, const QString& figures, double median, double goalMs, bool firstSize,
          std::map<QString, double>& now)
{
    QString text = QString("%1 %2  (goal %3 ms: %4)").arg(label, -62).arg(figures).arg(goalMs).arg(median <= goalMs ? "met" : "MISSED");
    if (firstSize && g_first.count(label)) {
        const double x = median / std::max(1e-6, g_first[label]);
        text += QString::asprintf("  %5.2fx of first size (goal %.1fx: %s)", x, kWithinFirstSize,
                                  x <= kWithinFirstSize ? "met" : "MISSED");
    }
    now[label] = median;
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Every search on both lists: the first screen (a new pager's first page, min/median/max over the
// runs), and the pages after it (up to 20), each timed, their median and the longest.
void searches(db::Connection& c, int rows, int runs, const QString& tag, std::map<QString, double>& now)
{
    for (const List list : {List::PaidBefore, List::UnpaidBefore}) {
        const bool paid = list == List::PaidBefore;
        const QString which = paid ? "paid before" : "unpaid before";
        const std::pair<const char*, QString> texts[] = {
            {"a name not there (ZAMORA)", "ZAMORA"},
            {"a full name, few receipts (PASCUAL, GLORIA)", "PASCUAL, GLORIA"},
            {"a surname held by hundreds (PASCUAL)", "PASCUAL"},
            {paid ? "an OR number" : "an assessment number", numberAt(rows, paid)}};
        for (const auto& [what, text] : texts) {
            int found = 0;
            const Figures first = measure(runs, [&] { found = db::CashListPager(list, text).next(c).recordCount(); });
            line(tag + which + ", " + what + ", first screen",
                 QString::asprintf("%9.1f %9.1f %9.1f (%d rows)", first.min, first.median, first.max, found), first.median,
                 kFirstScreenMs, true, now);
            db::CashListPager pager(list, text);
            pager.next(c);
            QList<double> pages;
            int rowsRead = 0;
            while (!pager.atEnd() && pages.size() < 20) {
                QElapsedTimer timer;
                timer.start();
                rowsRead += pager.next(c).recordCount();
                pages << timer.nsecsElapsed() / 1e6;
            }
            if (pages.isEmpty())
                continue;
            std::sort(pages.begin(), pages.end());
            line(tag + which + ", " + what + ", later pages",
                 QString::asprintf("%9.1f %9.1f %9.1f (%lld pages, %d rows)", pages.first(), pages[pages.size() / 2],
                                   pages.last(), qlonglong(pages.size()), rowsRead),
                 pages.last(), kPageMs, false, now);
        }
    }
    // "Unpaid before" unsearched, read page after page to its end.
    db::CashListPager pager(List::UnpaidBefore);
    QList<double> pages;
    int rowsRead = 0;
    QElapsedTimer whole;
    whole.start();
    while (!pager.atEnd()) {
        QElapsedTimer timer;
        timer.start();
        rowsRead += pager.next(c).recordCount();
        pages << timer.nsecsElapsed() / 1e6;
    }
    const double total = whole.nsecsElapsed() / 1e6;
    std::sort(pages.begin(), pages.end());
    line(tag + "unpaid before scrolled to its end, every page",
         QString::asprintf("%9.1f %9.1f %9.1f (%lld pages, %d rows, %.1f s)", pages.first(), pages[pages.size() / 2],
                           pages.last(), qlonglong(pages.size()), rowsRead, total / 1000),
         pages.last(), kPageMs, false, now);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> named = bench::namedArguments(app.arguments());
    const int runs = named.value("--runs", "3").toInt();
    const QString given = named.value("--server");
    QList<int> sizes;
    for (const QString& s : named.value("--rows", "300000,1000000").split(','))
        sizes << s.toInt();
    for (int at = 0; at < sizes.size(); ++at) {
        const int rows = sizes[at];
        const QString server = given.isEmpty() ? QString() : bench::freshDatabase(given, rows);
        QTemporaryDir dir;
        std::map<QString, double> now;
        {
            auto c = bench::openGenerated(server, dir, rows, generate, "cash-assessment lines");
            std::printf("-- %d lines, right after the load, without statistics (min/median/max ms):\n", rows);
            searches(*c, rows, runs, "unanalysed: ", now);
            if (c->isServer()) {
                // As the desk's sign-in starts it.
                c->keepStatisticsCurrent();
                c->serverAnalysis()->wait();
                std::printf("-- %d lines, after the desk's analysis:\n", rows);
                searches(*c, rows, runs, "", now);
            }
        }
        if (server.isEmpty()) {
            // The data folder opened again: the desk analyses it as it opens.
            auto c = db::Connection::openFolder(dir.path());
            c->keepStatisticsCurrent();
            std::printf("-- %d lines, opened again (analysed):\n", rows);
            searches(*c, rows, runs, "", now);
        }
        if (at == 0)
            g_first = now;
    }
    return 0;
}
