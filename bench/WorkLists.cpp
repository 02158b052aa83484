// The lists the main window polls, the dates they show and a date-range report, over
// generated history of each size given: a fresh data folder per size, the day's workload the
// same at every size, only the history grows. Each measure runs several times and prints its
// min/median/max and its median against a baseline as a ratio:
//   - a polled list against the cheapest SQL returning the same rows (same data), and against
//     the same list at the smallest size;
//   - the "previous" paid list (a third of the history) against its own statement;
//   - a one-day (about 1,000 lines) stock-card report against the same report at the smallest size;
//   - reading a stored date, in microseconds per value.
//   bench_work_lists [--rows 10000,100000] [--runs 5]
#include "Measure.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0));
const QString kToday = QStringLiteral("2026-12-13 00:00:00");

using bench::Figures;
using bench::measure;

QString figures(const Figures& f) { return QString::asprintf("%9.2f %9.2f %9.2f", f.min, f.median, f.max); }

// History of `rows` lines per big table, spread evenly over rows/1000 days before today, and
// the same current workload at every size.
void generate(db::Connection& c, int rows)
{
    const int days = std::max(10, rows / 1000);
    const int patients = std::max(1000, rows / 10);
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    // Minute offsets into the past: row i of rows, none of them today.
    const QString past = QString("strftime('%Y-%m-%d %H:%M:%S', '%1', '-' || (1 + (i * %2) / %3) || ' minutes')")
                             .arg(kToday)
                             .arg(qint64(days) * 1440 - 2)
                             .arg(rows);
    const QString today = QString("strftime('%Y-%m-%d %H:%M:%S', '%1', '+' || (i % 600) || ' minutes')").arg(kToday);
    db::Transaction t(c);
    c.execute(numbers + "INSERT INTO Build_File.tbCoStation (StationID, Station) SELECT 'S' || i, 'WARD ' || i FROM n", {10});
    c.execute(numbers + "INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, LastName, FirstName) "
                        "SELECT 'E' || i, 'CLERK' || i, 'ANA' FROM n",
              {20});
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemDesc) SELECT 'IT' || i, 'SUPPLY ' || i FROM n", {500});
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName) "
                        "SELECT 'H' || i, 'PATIENT' || i, 'JUAN', 'DELA' FROM n",
              {patients});
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, RoomID, DcrDate, LateCharges) "
                        "SELECT 'A' || i, 'H' || i, 'R' || (i % 90), CASE WHEN i > 60 THEN '2026-01-01 10:00:00' END, 0 FROM n",
              {patients});
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, ERNum) "
                        "SELECT 'O' || i, 'H' || i, CASE WHEN i % 4 = 0 THEN i ELSE 0 END FROM n",
              {patients});
    // Requests and returns: the history served, today's pending.
    c.execute(numbers + "INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity, "
                        "RequestDate, CreditMemo, isPosted, RecordStatus) "
                        "SELECT CASE WHEN i % 2 = 0 THEN 'A' ELSE 'O' END || (1 + i % ?), 'H' || (1 + i % ?), "
                        "'S' || (1 + i % 10), CASE WHEN i % 5 = 0 THEN 'CC' ELSE 'CS' END, 'IT' || (1 + i % 500), 1, " +
                        past + ", CASE WHEN i % 5 = 0 THEN 'CM' || i END, 1, 'C' FROM n",
              {rows, patients, patients});
    c.execute(numbers + "INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity, "
                        "RequestDate, CreditMemo, isPosted, RecordStatus) "
                        "SELECT CASE WHEN i % 2 = 0 THEN 'A' ELSE 'O' END || (1 + i % 50), 'H' || (1 + i % 50), "
                        "'S' || (1 + i % 10), CASE WHEN i % 8 < 2 THEN 'CC' ELSE 'CS' END, 'IT' || (1 + i % 500), 1, " +
                        today + ", CASE WHEN i % 8 < 2 THEN 'CMT' || (i % 40) END, 0, NULL FROM n",
              {400});
    // Cash assessments, three lines each: every 50th revoked, the others paid by a receipt.
    c.execute(numbers + "INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID, Name, UserID, Quantity, Amount, TransDate, "
                        "RecordStatus, DateRevoked) "
                        "SELECT 'AS' || (i / 3), 'IT' || (1 + i % 500), 'BUYER ' || (i / 3), 'E' || (1 + i % 20), 1, 12.5, " +
                        past + ", CASE WHEN (i / 3) % 50 = 0 THEN 'R' END, CASE WHEN (i / 3) % 50 = 0 THEN " + past +
                        " END FROM n",
              {rows});
    c.execute(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, CashierID, TransDate, RecordStatus) "
                        "SELECT 'OR' || (i / 3), 'AS' || (i / 3), 'E' || (1 + i % 20), " +
                        past + ", CASE WHEN i % 2 = 0 THEN 'Y' END FROM n WHERE i % 3 = 0 AND (i / 3) % 50 <> 0",
              {rows});
    // Today: 60 assessments of three lines; 20 unpaid, 30 paid, 10 revoked.
    c.execute(numbers + "INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID, Name, UserID, Quantity, Amount, TransDate, "
                        "RecordStatus, DateRevoked) "
                        "SELECT 'TS' || (i / 3), 'IT' || (1 + i % 500), 'BUYER ' || (i / 3), 'E' || (1 + i % 20), 1, 12.5, " +
                        today + ", CASE WHEN (i / 3) >= 50 THEN 'R' END, CASE WHEN (i / 3) >= 50 THEN " + today +
                        " END FROM n WHERE i < 180",
              {180});
    c.execute(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, CashierID, TransDate) "
                        "SELECT 'TR' || i, 'TS' || i, 'E' || (1 + i % 20), " +
                        today + " FROM n WHERE i >= 20",
              {49});
    // The stock card: issues and returns, about a thousand lines a day.
    c.execute(numbers + "INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, Amount, "
                        "TransDate, UserID) "
                        "SELECT 'SL' || (i / 4), 'IT' || (1 + i % 500), 'A' || (1 + i % ?), 'L1', "
                        "CASE WHEN i % 10 = 0 THEN 'CC' ELSE 'CS' END, 1, 12.5, " +
                        past + ", 'E1' FROM n",
              {rows, patients});
    t.commit();
}

struct List {
    QString label;
    QString procedure;
    QVariantList args;
    QString cheapest; // the cheapest SQL returning the same rows
    QVariantList cheapestValues;
};

const QString kPendingRequest = "(r.RecordStatus IS NULL OR r.RecordStatus = '')";

QList<List> polledLists()
{
    const QString pending = "SELECT r.IDNum, r.StationID FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p "
                            "ON p.IDNum = r.IDNum WHERE r.RevenueID = 'CS' AND " + kPendingRequest + "%2 "
                            "GROUP BY r.IDNum, r.StationID";
    const QString returns = "SELECT r.IDNum, r.CreditMemo, r.StationID FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p "
                            "ON p.IDNum = r.IDNum WHERE r.RevenueID = 'CC' AND COALESCE(r.isPosted, 0) = 0 AND " +
                            kPendingRequest + " GROUP BY r.HospNum, r.IDNum, r.CreditMemo, r.StationID%2";
    return {
        {"requests, admissions", "PharmaDalvo_LoadCommunication", {"", "", 2, 1, "I", ""}, pending.arg("tbPatient", ""), {}},
        {"requests, one station", "PharmaDalvo_LoadCommunication", {"S1", "", 1, 2, "I", ""},
         pending.arg("tbPatient", " AND r.StationID = 'S1'"), {}},
        {"requests, out-patients", "PharmaDalvo_LoadCommunication", {"", "", 2, 2, "O", ""}, pending.arg("tbOutPatient", ""), {}},
        {"requests, E.R.", "Dalvo_PatientListPending_ER", {"", "", 2, 1, "O"},
         pending.arg("tbOutPatient", " AND COALESCE(p.ERNum, 0) <> 0"), {}},
        {"paid today", "PharmaDalvo_LoadPaidAssessment", {1},
         "SELECT k.RefNum FROM BILLING.tbCashCommunication k WHERE k.TransDate >= ? AND EXISTS "
         "(SELECT 1 FROM BILLING.tbCashAssessment a WHERE a.RefNum = k.AssessNum)",
         {kToday}},
        {"unpaid today", "PharmaDalvo_LoadAssessment", {1},
         "SELECT a.RefNum, a.ItemID FROM BILLING.tbCashAssessment a WHERE (a.RecordStatus IS NULL OR a.RecordStatus = '') "
         "AND a.TransDate >= ? AND NOT EXISTS (SELECT 1 FROM BILLING.tbCashCommunication k WHERE k.AssessNum = a.RefNum)",
         {kToday}},
        {"revoked today", "PharmaDalvo_LoadAssessment", {3},
         "SELECT a.RefNum, a.ItemID FROM BILLING.tbCashAssessment a WHERE a.RecordStatus = 'R' "
         "AND COALESCE(a.DateRevoked, a.TransDate) >= ?",
         {kToday}},
        {"returns, admissions", "sp_Pharma_LoadPostReturns", {"CC", "_7.1.1"}, returns.arg("tbPatient", ""), {}},
        {"returns, out-patients today", "sp_Pharma_LoadPostReturns", {"CC", "_7.2.1"},
         returns.arg("tbOutPatient", " HAVING MIN(r.RequestDate) >= ?"), {kToday}},
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{10000, 100000};
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rows") {
            sizes.clear();
            for (const QString& s : args[i + 1].split(','))
                sizes << s.toInt();
        } else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    }
    db::setServerClock(kNow);
    const QList<List> lists = polledLists();
    QHash<QString, double> smallest; // median at the smallest size, per measure

    std::printf("%-30s %9s %6s %9s %9s %9s %12s %10s\n", "measure", "history", "rows", "min ms", "median", "max ms",
                "vs baseline", "vs first");
    const auto line = [&](const QString& label, int size, int shown, const Figures& f, double baseline) {
        if (!smallest.contains(label))
            smallest.insert(label, f.median);
        std::printf("%-30s %9d %6d %s %12s %9.2fx\n", qPrintable(label), size, shown, qPrintable(figures(f)),
                    baseline > 0 ? qPrintable(QString::asprintf("%.2fx", f.median / baseline)) : "", f.median / smallest[label]);
        std::fflush(stdout);
    };
    for (const int size : sizes) {
        QTemporaryDir dir;
        auto c = db::Connection::openFolder(dir.path());
        QElapsedTimer gen;
        gen.start();
        generate(*c, size);
        std::printf("-- %d rows of history generated in %.1f s\n", size, gen.elapsed() / 1000.0);

        Figures refresh{};
        for (const List& l : lists) {
            int shown = 0;
            QList<std::pair<QString, QVariantList>> own;
            c->watchStatements([&](const QString& s, const QVariantList& v) { own.append({s, v}); });
            const Figures f = measure(runs, [&] { shown = db::openProcedure(*c, l.procedure, l.args).recordCount(); });
            c->watchStatements({});
            own = own.mid(0, own.size() / (runs + 1));
            const Figures o = measure(runs, [&] {
                for (const auto& [sql, values] : own)
                    c->query(sql, values);
            });
            int cheapestRows = 0;
            const Figures b = measure(runs, [&] { cheapestRows = c->query(l.cheapest, l.cheapestValues).recordCount(); });
            if (cheapestRows != shown)
                std::printf("   (%s: the baseline returned %d rows, the list %d)\n", qPrintable(l.label), cheapestRows, shown);
            line(l.label, size, shown, f, b.median);
            std::printf("%-30s %9s %6s %s %12s\n", "  its own statements", "", "", qPrintable(figures(o)),
                        qPrintable(QString::asprintf("%.2fx", o.median / b.median)));
            if (!l.label.contains("one station")) {
                refresh.min += f.min;
                refresh.median += f.median;
                refresh.max += f.max;
            }
        }
        line("refresh of the eight lists", size, 0, refresh, 0);

        // Shown dates: the previous paid list against its own statement.
        {
            QString sql;
            QVariantList values;
            c->watchStatements([&](const QString& s, const QVariantList& v) {
                if (s.contains("tbCashCommunication")) {
                    sql = s;
                    values = v;
                }
            });
            int shown = 0;
            const Figures f = measure(std::max(1, runs / 2), [&] {
                shown = db::openProcedure(*c, "PharmaDalvo_LoadPaidAssessment", {2}).recordCount();
            });
            c->watchStatements({});
            const Figures q = measure(std::max(1, runs / 2), [&] { c->query(sql, values); });
            line("paid before today (dates)", size, shown, f, q.median);
        }

        // A one-day stock-card report, about a thousand lines at every size.
        {
            const QString day = QDate(2026, 12, 11).toString("MM/dd/yyyy");
            int shown = 0;
            const Figures f =
                measure(runs, [&] { shown = db::openProcedure(*c, "sp_Dalvo_RptIncomeRange", {day, day, "", ""}).recordCount(); });
            line("one-day stock-card report", size, shown, f, 0);
        }
    }

    // Reading a stored date.
    QStringList texts;
    for (int i = 0; i < 100000; ++i)
        texts << kNow.addSecs(-i * 61).toString("yyyy-MM-dd HH:mm:ss");
    const Figures d = measure(runs, [&] {
        qint64 sum = 0;
        for (const QString& s : texts)
            sum += db::fromDbDateTime(s).time().minute();
        if (sum < 0)
            std::printf("?");
    });
    std::printf("%-30s %.3f us per value (median of %d runs over 100,000 values)\n", "reading a stored date",
                d.median * 1000 / texts.size(), runs);
    return 0;
}
