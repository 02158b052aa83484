// The lists the main window polls, the dates they show and a date-range report, over
// generated history of each size given: a fresh data folder per size, the day's workload the
// same at every size, only the history grows. Each measure runs several times and prints its
// min/median/max and its median against a baseline as a ratio:
//   - a polled list against the cheapest SQL returning the same rows (the values the list
//     shows, names joined, unformatted and unsorted), and against the same list at the
//     smallest size; its own statements and the rows' keys alone are printed beside it;
//   - the "previous" paid list (a third of the history) against its own statement;
//   - a one-day (about 1,000 lines) stock-card report against the same report at the smallest size;
//   - reading a stored date, in microseconds per value.
//   bench_work_lists [--rows 10000,100000] [--runs 5] [--server <host>[:<port>]/<database>]
// On a server, the tables it fills are emptied first: give it a database of its own.
#include "Generated.h"
#include "Measure.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/MemoryReuse.h"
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

// The tables generate() fills, emptied first on a server.
const QStringList kFilled{"Build_File.tbCoStation",   "PASSWORD.tbpasswordmain",     "tbInvMaster",
                          "PATIENT_DATA.tbMaster",    "PATIENT_DATA.tbPatient",      "PATIENT_DATA.tbOutPatient",
                          "tbPharmaCommunication",    "BILLING.tbCashAssessment",    "BILLING.tbCashCommunication",
                          "tbInvStockCard"};

// History of `rows` lines per big table, spread evenly over rows/1000 days before today, and
// the same current workload at every size. Written in the SQL both engines run: the dates are
// a day's text and a minute's text joined, from two small tables made first.
void generate(db::Connection& c, int rows)
{
    const int days = std::max(10, rows / 1000);
    const int patients = std::max(1000, rows / 10);
    const qint64 span = qint64(days) * 1440; // minutes of history
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    db::Transaction t(c);
    for (const QString& table : kFilled)
        c.execute("DELETE FROM " + table);
    c.execute("CREATE TEMP TABLE benchday (d BIGINT PRIMARY KEY, daytext TEXT)");
    c.execute("CREATE TEMP TABLE benchminute (m BIGINT PRIMARY KEY, minutetext TEXT)");
    const QDate first = kNow.date().addDays(-days);
    for (int d = 0; d <= days; ++d)
        c.execute("INSERT INTO benchday (d, daytext) VALUES (?, ?)", {d, first.addDays(d).toString("yyyy-MM-dd")});
    for (int m = 0; m < 1440; ++m)
        c.execute("INSERT INTO benchminute (m, minutetext) VALUES (?, ?)", {m, QTime(0, 0).addSecs(m * 60).toString(" HH:mm:ss")});
    // Row i of rows lies (1 + i * (span - 2) / rows) minutes before today's midnight, none of
    // them today: its minute from the first day is t = span - 1 - i * (span - 2) / rows.
    const QString minute = "(? - 1 - (i * (? - 2)) / ?)";
    const QString past = "JOIN benchday d ON d.d = " + minute + " / 1440 JOIN benchminute m ON m.m = " + minute + " % 1440";
    const QVariantList pastValues{span, span, qint64(rows), span, span, qint64(rows)};
    // Today's rows lie (i % 600) minutes after midnight.
    const QString today = "JOIN benchday d ON d.d = ? JOIN benchminute m ON m.m = i % 600";
    const auto with = [](QVariantList a, const QVariantList& b) { return a << b; };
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
                        "'S' || (1 + i % 10), CASE WHEN i % 5 = 0 THEN 'CC' ELSE 'CS' END, 'IT' || (1 + i % 500), 1, "
                        "d.daytext || m.minutetext, CASE WHEN i % 5 = 0 THEN 'CM' || i END, 1, 'C' FROM n " + past,
              with({rows, patients, patients}, pastValues));
    c.execute(numbers + "INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity, "
                        "RequestDate, CreditMemo, isPosted, RecordStatus) "
                        "SELECT CASE WHEN i % 2 = 0 THEN 'A' ELSE 'O' END || (1 + i % 50), 'H' || (1 + i % 50), "
                        "'S' || (1 + i % 10), CASE WHEN i % 8 < 2 THEN 'CC' ELSE 'CS' END, 'IT' || (1 + i % 500), 1, "
                        "d.daytext || m.minutetext, CASE WHEN i % 8 < 2 THEN 'CMT' || (i % 40) END, 0, NULL FROM n " + today,
              {400, days});
    // Cash assessments, three lines each: every 50th revoked, the others paid by a receipt.
    c.execute(numbers + "INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID, Name, UserID, Quantity, Amount, TransDate, "
                        "RecordStatus, DateRevoked) "
                        "SELECT 'AS' || (i / 3), 'IT' || (1 + i % 500), 'BUYER ' || (i / 3), 'E' || (1 + i % 20), 1, 12.5, "
                        "d.daytext || m.minutetext, CASE WHEN (i / 3) % 50 = 0 THEN 'R' END, "
                        "CASE WHEN (i / 3) % 50 = 0 THEN d.daytext || m.minutetext END FROM n " + past,
              with({rows}, pastValues));
    c.execute(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, CashierID, TransDate, RecordStatus) "
                        "SELECT 'OR' || (i / 3), 'AS' || (i / 3), 'E' || (1 + i % 20), d.daytext || m.minutetext, "
                        "CASE WHEN i % 2 = 0 THEN 'Y' END FROM n " + past + " WHERE i % 3 = 0 AND (i / 3) % 50 <> 0",
              with({rows}, pastValues));
    // Today: 60 assessments of three lines; 20 unpaid, 30 paid, 10 revoked.
    c.execute(numbers + "INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID, Name, UserID, Quantity, Amount, TransDate, "
                        "RecordStatus, DateRevoked) "
                        "SELECT 'TS' || (i / 3), 'IT' || (1 + i % 500), 'BUYER ' || (i / 3), 'E' || (1 + i % 20), 1, 12.5, "
                        "d.daytext || m.minutetext, CASE WHEN (i / 3) >= 50 THEN 'R' END, "
                        "CASE WHEN (i / 3) >= 50 THEN d.daytext || m.minutetext END FROM n " + today + " WHERE i < 180",
              {180, days});
    c.execute(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, CashierID, TransDate) "
                        "SELECT 'TR' || i, 'TS' || i, 'E' || (1 + i % 20), d.daytext || m.minutetext FROM n " + today +
                        " WHERE i >= 20",
              {49, days});
    // The stock card: issues and returns, about a thousand lines a day.
    c.execute(numbers + "INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, Amount, "
                        "TransDate, UserID) "
                        "SELECT 'SL' || (i / 4), 'IT' || (1 + i % 500), 'A' || (1 + i % ?), 'L1', "
                        "CASE WHEN i % 10 = 0 THEN 'CC' ELSE 'CS' END, 1, 12.5, d.daytext || m.minutetext, 'E1' FROM n " + past,
              with({rows, patients}, pastValues));
    c.execute("DROP TABLE benchday");
    c.execute("DROP TABLE benchminute");
    t.commit();
    // A server that has run for years knows its tables' sizes.
    if (c.isServer())
        c.execute("ANALYZE");
}

struct List {
    QString label;
    QString procedure;
    QVariantList args;
    QString cheapest; // the cheapest SQL returning the same rows: the values the list shows, unformatted
    QVariantList cheapestValues;
    QString keys; // the same rows' keys alone
};

const QString kPendingRequest = "(r.RecordStatus IS NULL OR r.RecordStatus = '')";
const QString kRoomAndBill = " p.RoomID, p.DcrDate, p.LateCharges,";

QList<List> polledLists()
{
    // %1 the visits' table, %2 a condition on the request, %3 on the visit, %4 the admission's columns.
    const QString pending =
        "SELECT p.HospNum, p.IDNum, m.LastName, m.FirstName, m.MiddleName,%4 s.Station, g.StationID "
        "FROM (SELECT p.IDNum, r.StationID FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p ON p.IDNum = r.IDNum "
        "WHERE r.RevenueID = 'CS' AND " + kPendingRequest + "%2%3 GROUP BY p.IDNum, r.StationID) g "
        "JOIN PATIENT_DATA.%1 p ON p.IDNum = g.IDNum LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
        "LEFT JOIN Build_File.tbCoStation s ON s.StationID = g.StationID";
    const QString pendingKeys = "SELECT r.IDNum, r.StationID FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p "
                                "ON p.IDNum = r.IDNum WHERE r.RevenueID = 'CS' AND " + kPendingRequest + "%2%3 "
                                "GROUP BY r.IDNum, r.StationID";
    const QString returns =
        "SELECT g.HospNum, g.IDNum, g.CreditMemo, g.StationID, g.Filed, g.FiledBy, g.Remarks, m.LastName, m.FirstName, "
        "m.MiddleName, s.Station FROM (SELECT r.HospNum, r.IDNum, r.CreditMemo, "
        "r.StationID, MIN(r.RequestDate) AS Filed, MIN(r.UserID) AS FiledBy, MIN(r.Remarks) AS Remarks "
        "FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p ON p.IDNum = r.IDNum WHERE r.RevenueID = 'CC' "
        "AND COALESCE(r.isPosted, 0) = 0 AND " + kPendingRequest + " GROUP BY r.HospNum, r.IDNum, r.CreditMemo, r.StationID%2) g "
        "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = g.HospNum LEFT JOIN Build_File.tbCoStation s ON s.StationID = g.StationID";
    const QString returnsKeys = "SELECT r.IDNum, r.CreditMemo, r.StationID FROM tbPharmaCommunication r JOIN PATIENT_DATA.%1 p "
                                "ON p.IDNum = r.IDNum WHERE r.RevenueID = 'CC' AND COALESCE(r.isPosted, 0) = 0 AND " +
                                kPendingRequest + " GROUP BY r.HospNum, r.IDNum, r.CreditMemo, r.StationID%2";
    // %1 the lines' condition.
    const QString items = "SELECT a.RefNum, a.Name, a.ItemID, i.ItemName, i.ItemDesc, a.Quantity, a.Amount, a.TransDate, "
                          "a.remarks, a.UserID, pa.LastName, pa.FirstName FROM BILLING.tbCashAssessment a "
                          "LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID "
                          "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = a.UserID WHERE %1";
    const QString unpaid = "(a.RecordStatus IS NULL OR a.RecordStatus = '') AND a.TransDate >= ? AND "
                           "(SELECT 1 FROM BILLING.tbCashCommunication k WHERE k.AssessNum = a.RefNum LIMIT 1) IS NULL";
    const QString revoked = "a.RecordStatus = 'R' AND COALESCE(a.DateRevoked, a.TransDate) >= ?";
    return {
        {"requests, admissions", "PharmaDalvo_LoadCommunication", {"", "", 2, 1, "I", ""},
         pending.arg("tbPatient", "", "", kRoomAndBill), {}, pendingKeys.arg("tbPatient", "", "")},
        {"requests, one station", "PharmaDalvo_LoadCommunication", {"S1", "", 1, 2, "I", ""},
         pending.arg("tbPatient", " AND r.StationID = 'S1'", "", kRoomAndBill), {}, pendingKeys.arg("tbPatient", " AND r.StationID = 'S1'", "")},
        {"requests, out-patients", "PharmaDalvo_LoadCommunication", {"", "", 2, 2, "O", ""},
         pending.arg("tbOutPatient", "", "", ""), {}, pendingKeys.arg("tbOutPatient", "", "")},
        {"requests, E.R.", "Dalvo_PatientListPending_ER", {"", "", 2, 1, "O"},
         pending.arg("tbOutPatient", "", " AND COALESCE(p.ERNum, 0) <> 0", ""), {},
         pendingKeys.arg("tbOutPatient", "", " AND COALESCE(p.ERNum, 0) <> 0")},
        {"paid today", "PharmaDalvo_LoadPaidAssessment", {1},
         "SELECT g.RefNum, g.AssessNum, g.RecordStatus, g.TransDate, g.CashierID, g.Name, g.UserID, g.AssessDate, "
         "pc.LastName, pc.FirstName, pa.LastName, pa.FirstName FROM (SELECT k.RefNum, k.AssessNum, "
         "k.RecordStatus, k.TransDate, k.CashierID, MIN(a.Name) AS Name, MIN(a.UserID) AS UserID, MIN(a.TransDate) AS "
         "AssessDate FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
         "WHERE k.TransDate >= ? GROUP BY k.TransDate, k.RefNum, k.AssessNum, k.RecordStatus, k.CashierID) g "
         "LEFT JOIN PASSWORD.tbpasswordmain pc ON pc.EmployeeId = g.CashierID "
         "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = g.UserID",
         {kToday},
         "SELECT k.RefNum FROM BILLING.tbCashCommunication k WHERE k.TransDate >= ? AND EXISTS "
         "(SELECT 1 FROM BILLING.tbCashAssessment a WHERE a.RefNum = k.AssessNum)"},
        {"unpaid today", "PharmaDalvo_LoadAssessment", {1}, items.arg(unpaid), {kToday},
         "SELECT a.RefNum, a.ItemID FROM BILLING.tbCashAssessment a WHERE " + unpaid},
        {"revoked today", "PharmaDalvo_LoadAssessment", {3}, items.arg(revoked), {kToday},
         "SELECT a.RefNum, a.ItemID FROM BILLING.tbCashAssessment a WHERE " + revoked},
        {"returns, admissions", "sp_Pharma_LoadPostReturns", {"CC", "_7.1.1"}, returns.arg("tbPatient", ""), {},
         returnsKeys.arg("tbPatient", "")},
        {"returns, out-patients today", "sp_Pharma_LoadPostReturns", {"CC", "_7.2.1"},
         returns.arg("tbOutPatient", " HAVING MIN(r.RequestDate) >= ?"), {kToday},
         returnsKeys.arg("tbOutPatient", " HAVING MIN(r.RequestDate) >= ?")},
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::keepFreedMemoryForReuse(); // as the desk does
    QList<int> sizes{10000, 100000};
    int runs = 5;
    QString server;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rows") {
            sizes.clear();
            for (const QString& s : args[i + 1].split(','))
                sizes << s.toInt();
        } else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--server")
            server = args[i + 1];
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
        auto c = bench::openGenerated(server, dir, size, generate, "rows of history");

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
            int cheapestRows = 0, keyRows = 0;
            const Figures b = measure(runs, [&] { cheapestRows = c->query(l.cheapest, l.cheapestValues).recordCount(); });
            const Figures k = measure(runs, [&] { keyRows = c->query(l.keys, l.cheapestValues).recordCount(); });
            if (cheapestRows != shown || keyRows != shown)
                std::printf("   (%s: the baseline returned %d rows, its keys %d, the list %d)\n", qPrintable(l.label),
                            cheapestRows, keyRows, shown);
            line(l.label, size, shown, f, b.median);
            const auto sub = [&](const char* label, const Figures& x) {
                std::printf("%-30s %9s %6s %s %12s\n", label, "", "", qPrintable(figures(x)),
                            qPrintable(QString::asprintf("%.2fx", x.median / b.median)));
            };
            sub("  its own statements", o);
            sub("  the baseline", b);
            sub("  the keys alone", k);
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
