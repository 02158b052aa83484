// The cash income reports at a month's end, over a month of paid receipts written as the cash
// save and the cashier store them: class discounts, seniors with VAT-exempt lines, five-decimal
// nets, card discounts, lines kept before their net was kept, revoked and unpaid assessments.
// Each report is measured against the cheapest SQL that gives the same figures (each line's paid
// share by window functions, one row per receipt by GROUP BY), read with the engine's own client
// (sqlite3 / libpq, every value read in its type), and its figures are checked equal to it:
//   - the procedure's rows, the first page (rendered up to the viewer's first page) and the PDF,
//     each as a ratio to the SQL;
//   - the process's peak memory while the report ran (its peak is reset before each report).
//   bench_report_render --cash [--lines 10000,100000] [--runs 3] [--warmup 1] [--report 14] [--server <host>[:<port>]/<database>]
// On a server, the tables it fills are emptied first: give it a database of its own.
#include "Generated.h"
#include "Measure.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "reportengine/Report.h"
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <functional>
#include <cmath>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using bench::Figures;
using bench::measure;
using bench::peakMiB;
using bench::resetPeak;

const QString kFrom = QStringLiteral("2026-12-01 00:00:00");
const QString kTo = QStringLiteral("2026-12-31 23:59:59");

// A month of cash assessments of three lines each (`lines` in all), spread over December.
void generate(db::Connection& c, int lines)
{
    const int assessments = std::max(1, lines / 3);
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";
    db::Transaction t(c);
    for (const QString& table : {"BILLING.tbCashAssessment", "BILLING.tbCashCommunication", "tbInvMaster"})
        c.execute(QStringLiteral("DELETE FROM ") + table);
    c.execute("DROP TABLE IF EXISTS benchday");
    c.execute("DROP TABLE IF EXISTS benchminute");
    c.execute("CREATE TEMP TABLE benchday (d BIGINT PRIMARY KEY, daytext TEXT)");
    c.execute("CREATE TEMP TABLE benchminute (m BIGINT PRIMARY KEY, minutetext TEXT)");
    for (int d = 0; d < 31; ++d)
        c.execute("INSERT INTO benchday (d, daytext) VALUES (?, ?)", {d, QDate(2026, 12, 1 + d).toString("yyyy-MM-dd")});
    for (int m = 0; m < 1440; ++m)
        c.execute("INSERT INTO benchminute (m, minutetext) VALUES (?, ?)",
                  {m, QTime(0, 0).addSecs(m * 60).toString(" HH:mm:ss")});
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) "
                        "SELECT 'IT' || (10000 + i), 'SUPPLY ' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'BOX OF ' || (i % 50) END FROM n",
              {2000});
    // Assessment j: minute j * (31 * 1440) / assessments of the month; its lines 3j .. 3j + 2.
    // j % 40 = 0 revoked, j % 40 = 1 unpaid, the others paid (every other one released);
    // j % 5 = 0 a senior (VAT-exempt: net = amount / 1.12 * 0.8), j % 5 = 1 a 10 % class discount,
    // j % 7 = 0 a card discount, j % 97 = 3 kept before the net was kept.
    const QString place = "JOIN benchday d ON d.d = ((i / 3) * 44640 / ?) / 1440 "
                          "JOIN benchminute m ON m.m = ((i / 3) * 44640 / ?) % 1440 ";
    const QString assessed = QStringLiteral("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, UnitPrice, Amount, "
                        "Discount, NetAmount, CardDiscount, Shift, UserID, LineNum, TransDate, RecordStatus, RevokedBy, "
                        "DateRevoked) "
                        "SELECT 'AS' || (100000000 + i / 3), 'BUYER ' || (i / 3), 'IT' || (10000 + (i * 7) % 2000), 'CS', "
                        "1 + i % 5, PRICE, (1 + i % 5) * PRICE, "
                        "CASE WHEN (i / 3) % 5 IN (0, 1) THEN ROUND((1 + i % 5) * PRICE * 0.2, 2) ELSE 0 END, "
                        "CASE WHEN (i / 3) % 97 = 3 THEN NULL WHEN (i / 3) % 5 = 0 THEN ROUND((1 + i % 5) * PRICE / 1.12 * 0.8, 5) "
                        "     WHEN (i / 3) % 5 = 1 THEN ROUND((1 + i % 5) * PRICE * 0.9, 5) ELSE (1 + i % 5) * PRICE END, "
                        "CASE WHEN (i / 3) % 7 = 0 THEN ROUND((1 + i % 5) * PRICE * 0.05, 2) END, "
                        "CAST(1 + (i / 3) % 3 AS TEXT), 'E' || (i % 20), 1 + i % 3, d.daytext || m.minutetext, "
                        "CASE WHEN (i / 3) % 40 = 0 THEN 'R' END, CASE WHEN (i / 3) % 40 = 0 THEN 'E1' END, "
                        "CASE WHEN (i / 3) % 40 = 0 THEN d.daytext || m.minutetext END "
                        "FROM n ");
    c.execute(numbers + QString(assessed).replace("PRICE", "(3.75 + (i % 97) * 1.13)") + place,
              {qint64(assessments) * 3, assessments, assessments});
    c.execute(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, CashierID, TransDate, RecordStatus) "
                        "SELECT 'OR' || (100000000 + i / 3), 'AS' || (100000000 + i / 3), 'E' || (i % 20), "
                        "d.daytext || m.minutetext, CASE WHEN (i / 3) % 2 = 0 THEN 'Y' END FROM n " + place +
                  "WHERE i % 3 = 0 AND (i / 3) % 40 NOT IN (0, 1)",
              {qint64(assessments) * 3, assessments, assessments});
    c.execute("DROP TABLE benchday");
    c.execute("DROP TABLE benchminute");
    t.commit();
    if (c.isServer())
        c.execute("ANALYZE");
}

// A line's net as its slip summed it, never below zero: what its paid share is taken of.
const QString kNet = "CASE WHEN COALESCE(a.NetAmount, a.Amount, 0) - COALESCE(a.CardDiscount, 0) > 0 "
                     "THEN COALESCE(a.NetAmount, a.Amount, 0) - COALESCE(a.CardDiscount, 0) ELSE 0 END";

struct CashReport {
    QString label;
    QString file;
    QString procedure;
    QVariantMap parameters;
    QString sql;           // the cheapest SQL giving the same figures, over kFrom .. kTo
    QStringList compared;  // fields checked equal, in the SQL's column order 0..n
};

QList<CashReport> cashReports()
{
    const QVariantMap range{{"@STARTDATE", "12/01/2026"}, {"@ENDDATE", "12/31/2026"}, {"HOSPITALNAME", "BENCH HOSPITAL"},
                            {"HOSPITALADDRESS", "BENCH STREET"}};
    // Each paid line's share of its receipt's total, to the centavo.
    const QString paidLines =
        "SELECT k.RefNum AS ORNumber, k.TransDate AS PaidDate, k.AssessNum, a.Name, a.ItemID, a.Quantity, a.Shift, "
        "COALESCE(a.LineNum, 0) AS LineNum, COALESCE(a.Amount, 0) AS Gross, "
        "SUM(" + kNet + ") OVER (PARTITION BY k.RefNum ORDER BY a.ItemID, COALESCE(a.LineNum, 0) ROWS UNBOUNDED PRECEDING) AS Upto, "
        "COALESCE(SUM(" + kNet + ") OVER (PARTITION BY k.RefNum ORDER BY a.ItemID, COALESCE(a.LineNum, 0) "
        "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS Prior "
        "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
        "WHERE COALESCE(a.RecordStatus, '') = '' AND k.TransDate BETWEEN ? AND ?";
    return {
        {"14 Monthly Income, a month", "CashDailyIncomeSummRange.rpt", "sp_Dalvo_RptCashIncomeRange",
         {{"@STRSTARTDATE", "12/01/2026"}, {"@STRENDDATE", "12/31/2026"}, {"HOSPITALNAME", "BENCH HOSPITAL"}},
         "SELECT k.RefNum AS ORNumber, SUBSTR(k.TransDate, 1, 10) AS PaidDay, MIN(a.Name) AS Name, k.AssessNum AS RefNum, "
         "COUNT(*) AS Items, ROUND(SUM(COALESCE(a.Amount, 0)), 2) AS Gross, ROUND(SUM(" + kNet + "), 2) AS Amount "
         "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
         "WHERE COALESCE(a.RecordStatus, '') = '' AND k.TransDate BETWEEN ? AND ? "
         "GROUP BY k.RefNum, k.TransDate, k.AssessNum ORDER BY 2, 1",
         {"ORNumber", "PaidDay", "Name", "RefNum", "Items", "Gross", "Amount"}},
        {"11 Detailed Income, a month", "CashDailyIncome.rpt", "sp_Dalvo_RptCashIncome", range,
         "SELECT x.ORNumber, x.PaidDate, SUBSTR(x.PaidDate, 1, 10) AS PaidDay, x.AssessNum AS RefNum, x.Name, x.ItemID, "
         "CASE WHEN m.ItemID IS NOT NULL THEN TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) "
         "ELSE COALESCE(ox.Description, x.ItemID) END AS ItemName, x.Quantity, x.Shift, x.Gross, "
         "ROUND(x.Upto, 2) - ROUND(x.Prior, 2) AS Amount FROM (" + paidLines + ") x "
         "LEFT JOIN tbInvMaster m ON m.ItemID = x.ItemID LEFT JOIN tbDalvoOxygenItem ox ON ox.Code = x.ItemID "
         "ORDER BY x.PaidDate, x.ORNumber, x.ItemID, x.LineNum",
         {"ORNumber", "PaidDate", "PaidDay", "RefNum", "Name", "ItemID", "ItemName", "Quantity", "Shift", "Gross",
          "Amount"}},
        {"23 Assessments by Status, a month", "ListOfAssessments_GroupbyStatus.rpt", "sp_Dalvo_RptAssessmentsByStatus",
         range, QString(), {}},
    };
}

// Report 23's SQL: every line assessed in the month with its state, a paid line at its share,
// any other at its net.
QString assessmentsSql()
{
    return "SELECT a.RefNum, a.ItemID, COALESCE(a.LineNum, 0) AS LineNum, "
           "CASE WHEN a.RecordStatus = 'R' THEN 'Revoked' WHEN k.RefNum IS NULL THEN 'Unpaid' "
           "     WHEN k.RecordStatus = 'Y' THEN 'Released' ELSE 'Paid' END AS Status, "
           "CASE WHEN k.RefNum IS NOT NULL AND COALESCE(a.RecordStatus, '') = '' THEN "
           "  ROUND(SUM(CASE WHEN COALESCE(a.RecordStatus, '') = '' THEN " + kNet + " ELSE 0 END) OVER w, 2) - "
           "  ROUND(COALESCE(SUM(CASE WHEN COALESCE(a.RecordStatus, '') = '' THEN " + kNet + " ELSE 0 END) OVER v, 0), 2) "
           "  ELSE COALESCE(a.NetAmount, a.Amount, 0) END AS Amount, "
           "a.Name, CASE WHEN i.ItemID IS NOT NULL THEN TRIM(COALESCE(i.ItemName, '') || ' ' || COALESCE(i.ItemDesc, '')) "
           "ELSE COALESCE(ox.Description, a.ItemID) END AS ItemName, "
           "COALESCE(a.Quantity, 0) AS Quantity, a.TransDate, k.RefNum AS ORNumber, k.TransDate AS PaidDate, "
           // the rest of what the report's rows carry
           "COALESCE(a.Discount, 0) AS Discount, SUBSTR(a.TransDate, 1, 10) AS TransDay, a.Shift, a.UserID, a.RevenueID, "
           "a.remarks AS Remarks, a.RevokedBy, a.DateRevoked, SUBSTR(k.TransDate, 1, 10) AS PaidDay, "
           "CASE WHEN k.RefNum IS NOT NULL AND COALESCE(a.RecordStatus, '') = '' THEN 'Amount Paid' ELSE '' END AS AmountIs "
           "FROM BILLING.tbCashAssessment a LEFT JOIN BILLING.tbCashCommunication k ON k.AssessNum = a.RefNum "
           "LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID LEFT JOIN tbDalvoOxygenItem ox ON ox.Code = a.ItemID "
           "WHERE a.TransDate BETWEEN ? AND ? "
           "WINDOW w AS (PARTITION BY k.RefNum ORDER BY a.ItemID, COALESCE(a.LineNum, 0) ROWS UNBOUNDED PRECEDING), "
           "v AS (PARTITION BY k.RefNum ORDER BY a.ItemID, COALESCE(a.LineNum, 0) ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) "
           "ORDER BY 4, a.TransDate, a.RefNum, 3, a.ItemID";
}

// One value of the SQL's rows: a number as a double, anything else as its text.
struct Cell {
    double number = 0;
    QByteArray text; // null for a number or a null
};
using RowCheck = std::function<void(int row, const std::vector<Cell>& cells)>;

// Runs the SQL with the engine's own client and reads every value in its type; each row is
// handed to `each` when one is given (for the check).
int runSql(db::Connection& c, const QString& sql, const RowCheck& each = {})
{
    int count = 0;
    double sum = 0; // so that nothing read is left unused
    std::vector<Cell> cells;
    if (!c.isServer()) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "SQL: %s\n", sqlite3_errmsg(c.handle()));
            std::exit(1);
        }
        const QByteArray from = kFrom.toUtf8(), to = kTo.toUtf8();
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        cells.resize(size_t(n));
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                const int type = sqlite3_column_type(st, i);
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(st, i);
                    sum += d;
                    if (each)
                        cells[size_t(i)] = {d, {}};
                } else {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    const int len = sqlite3_column_bytes(st, i);
                    sum += len;
                    if (each)
                        cells[size_t(i)] = {0, t ? QByteArray(reinterpret_cast<const char*>(t), len) : QByteArray()};
                }
            }
            if (each)
                each(count, cells);
            ++count;
        }
        sqlite3_finalize(st);
    } else {
        const QVariant h = c.qt().driver()->handle();
        PGconn* pg = *static_cast<PGconn* const*>(h.data());
        QString pgSql = db::dialect::toPostgresStatement(sql);
        for (int k = 1; pgSql.contains('?'); ++k)
            pgSql.replace(pgSql.indexOf('?'), 1, "$" + QString::number(k));
        const QByteArray text = pgSql.toUtf8();
        const QByteArray from = kFrom.toUtf8(), to = kTo.toUtf8();
        const char* values[2] = {from.constData(), to.constData()};
        PGresult* r = PQexecParams(pg, text.constData(), 2, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "SQL: %s\n", PQresultErrorMessage(r));
            std::exit(1);
        }
        const int n = PQnfields(r);
        std::vector<char> isNumber(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Oid t = PQftype(r, i);
            isNumber[size_t(i)] = t == 20 || t == 21 || t == 23 || t == 700 || t == 701 || t == 1700;
        }
        cells.resize(size_t(n));
        count = PQntuples(r);
        for (int row = 0; row < count; ++row) {
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r, row, i)) {
                    cells[size_t(i)] = {};
                    continue;
                }
                const char* v = PQgetvalue(r, row, i);
                if (isNumber[size_t(i)]) {
                    const double d = std::strtod(v, nullptr);
                    sum += d;
                    cells[size_t(i)] = {d, {}};
                } else {
                    sum += PQgetlength(r, row, i);
                    if (each)
                        cells[size_t(i)] = {0, QByteArray(v, PQgetlength(r, row, i))};
                }
            }
            if (each)
                each(row, cells);
        }
        PQclear(r);
    }
    if (sum < 0)
        std::printf(" ");
    return count;
}

// The procedure's arguments: the report's parameters that feed its data source.
QVariantMap procedureArguments(const CashReport& r)
{
    QVariantMap args;
    for (auto it = r.parameters.begin(); it != r.parameters.end(); ++it)
        if (it.key().startsWith('@'))
            args.insert(it.key(), it.value());
    return args;
}

// The procedure's figures against the SQL's: the number of rows, and row by row the fields
// named (by the SQL's columns given); prints the first difference. Returns the rows that differ.
int check(db::Connection& c, const CashReport& r, const QList<std::pair<QString, int>>& fields)
{
    const db::Recordset got = db::callProcedure(c, r.procedure, procedureArguments(r)).rows;
    QList<int> at;
    for (const auto& f : fields)
        at << got.fieldIndex(f.first);
    int differ = 0;
    const int expected = runSql(c, r.sql, [&](int row, const std::vector<Cell>& cells) {
        if (row >= got.recordCount())
            return;
        bool same = true;
        for (int k = 0; k < fields.size() && same; ++k) {
            const QVariant v = got.at(row, at[k]);
            const Cell& e = cells[size_t(fields[k].second)];
            same = e.text.isNull() ? std::abs(v.toDouble() - e.number) < 0.0005
                                   : v.toString().trimmed() == QString::fromUtf8(e.text).trimmed();
            if (!same && differ == 0)
                std::printf("   CHECK %s: row %d field %s: %s, the SQL %s\n", qPrintable(r.label), row,
                            qPrintable(fields[k].first), qPrintable(v.toString()),
                            e.text.isNull() ? qPrintable(QString::number(e.number, 'f', 5)) : e.text.constData());
        }
        differ += same ? 0 : 1;
    });
    if (expected != got.recordCount()) {
        std::printf("   CHECK %s: %d rows, the SQL %d\n", qPrintable(r.label), got.recordCount(), expected);
        differ = std::max(differ, 1);
    }
    return differ;
}

} // namespace

int runCashReports(const QStringList& args)
{
    const QHash<QString, QString> named = bench::namedArguments(args);
    QList<int> sizes;
    for (const QString& s : named.value("--lines", "10000,100000").split(','))
        sizes << s.toInt();
    const int runs = std::max(1, named.value("--runs", "3").toInt());
    const QString server = named.value("--server");
    const bool warmUp = named.value("--warmup", "1").toInt() > 0;
    const QString only = named.value("--report"); // a report's catalogue number, to run that one alone
    QList<CashReport> reports = cashReports();
    reports[2].sql = assessmentsSql();
    reports[2].parameters.insert("@REVENUEID", "");
    std::printf("%-34s %8s %7s %9s | %9s %6s | %9s %6s | %9s %6s | %8s %8s  check\n", "report", "lines", "rows", "SQL ms",
                "rows ms", "ratio", "page1 ms", "ratio", "PDF ms", "ratio", "SQL MiB", "peak MiB");
    for (const int size : sizes) {
        QTemporaryDir dir;
        auto c = bench::openGenerated(server, dir, size, generate, "lines");
        reportengine::setConnectionResolver([&](const reportengine::LogOnInfo&) { return c.get(); });
        for (const CashReport& r : reports) {
            if (!only.isEmpty() && !r.label.startsWith(only + ' '))
                continue;
            // The figures first: what the SQL gives, field by field.
            QList<std::pair<QString, int>> fields;
            if (r.procedure == "sp_Dalvo_RptAssessmentsByStatus")
                fields = {{"RefNum", 0}, {"ItemID", 1}, {"LineNum", 2}, {"Status", 3}, {"Amount", 4}, {"Name", 5},
                          {"ItemName", 6}, {"Quantity", 7}, {"TransDate", 8}, {"ORNumber", 9}, {"PaidDate", 10},
                          {"Discount", 11}, {"TransDay", 12}, {"Shift", 13}, {"UserID", 14}, {"RevokedBy", 17},
                          {"DateRevoked", 18}, {"PaidDay", 19}, {"AmountIs", 20}};
            else
                for (int i = 0; i < r.compared.size(); ++i)
                    fields.append({r.compared[i], i});
            const int differ = check(*c, r, fields);
            int rows = 0;
            resetPeak();
            const Figures sql = measure(runs, [&] { rows = runSql(*c, r.sql); }, warmUp);
            const double sqlPeak = peakMiB();
            resetPeak();
            const Figures proc = measure(runs, [&] { db::callProcedure(*c, r.procedure, procedureArguments(r)); }, warmUp);
            const auto open = [&] {
                auto report = reportengine::Report::open(QStringLiteral(BENCH_REPORTS_DIR "/") + r.file);
                for (auto it = r.parameters.begin(); it != r.parameters.end(); ++it)
                    report->setParameterValue(it.key(), it.value());
                return report;
            };
            const Figures page = measure(runs, [&] {
                auto report = open();
                report->render().pageImage(0, 96);
            }, warmUp);
            const Figures pdf = measure(runs, [&] {
                auto report = open();
                report->render().pageImage(0, 96);
                report->exportTo(reportengine::ExportFormat::Pdf, dir.filePath("bench.pdf"));
            }, warmUp);
            const double peak = peakMiB();
            std::printf("%-34s %8d %7d %9.1f | %9.1f %5.2fx | %9.1f %5.2fx | %9.1f %5.2fx | %8.0f %8.0f  %s\n",
                        qPrintable(r.label), size, rows, sql.median, proc.median, proc.median / sql.median, page.median,
                        page.median / sql.median, pdf.median, pdf.median / sql.median, sqlPeak, peak,
                        differ ? qPrintable(QString::number(differ) + " rows differ") : "equal");
            std::fflush(stdout);
        }
    }
    return 0;
}
