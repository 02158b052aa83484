// Renders a grouped report of many lines and prints, per size, the cost of the query alone,
// of rendering to the viewer's first page and of writing the PDF, with ratios to the query, and
// the memory the rendering holds against the memory of the rows alone.
//   QT_QPA_PLATFORM=offscreen ./build-rel/bench/bench_report_render [--lines 10000,100000]
// With --cash, the cash income reports at a month's end instead (CashReports.cpp).
#include "db/Connection.h"
#include "platform/MemoryReuse.h"
#include "reportengine/Report.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

namespace {

// One in-memory table, filled once up to the largest size, feeds both sides of the comparison: a
// plain query and this report, each limited by LineNo. For each size the main loop runs the query
// first, as the base of the time and memory ratios, then renders the report and exports it from
// the same Report object. The layout groups by Ward with a sum for each group, and its footer
// prints page N of M, so it works across lines and pages.
const char* kReport = R"({
  "title": "Bench",
  "paper": {"size": "Letter"},
  "parameters": [{"name": "@LIMIT", "type": "number"}],
  "tables": [{"name": "lines", "location": "INVENTORY.dbo.tbBenchLine",
              "query": "SELECT Ward, ItemID, Description, Quantity, Amount FROM {table} WHERE LineNo <= :LIMIT"}],
  "groups": [{"field": "Ward"}],
  "sections": [
    {"kind": "pageHeader", "height": 300, "objects": [
      {"type": "text", "text": "Code", "x": 0, "y": 0, "w": 1400, "h": 240},
      {"type": "text", "text": "Description", "x": 1500, "y": 0, "w": 5000, "h": 240},
      {"type": "line", "x": 0, "y": 280, "w": 10800, "h": 0}]},
    {"kind": "groupHeader", "group": 0, "height": 260, "objects": [
      {"type": "field", "special": "GroupName", "x": 0, "y": 0, "w": 3000, "h": 240, "font": {"bold": true}}]},
    {"kind": "details", "height": 240, "objects": [
      {"type": "field", "field": "ItemID", "x": 0, "y": 0, "w": 1400, "h": 240},
      {"type": "field", "field": "Description", "x": 1500, "y": 0, "w": 5000, "h": 240, "canGrow": true},
      {"type": "field", "field": "Quantity", "x": 6600, "y": 0, "w": 1200, "h": 240, "align": "right", "format": "#,##0.##"},
      {"type": "field", "field": "Amount", "x": 8000, "y": 0, "w": 2000, "h": 240, "align": "right", "format": "#,##0.00"}]},
    {"kind": "groupFooter", "group": 0, "height": 260, "objects": [
      {"type": "summary", "function": "sum", "field": "Amount", "x": 8000, "y": 0, "w": 2000, "h": 240, "align": "right", "format": "#,##0.00"}]},
    {"kind": "reportFooter", "height": 260, "objects": [
      {"type": "summary", "function": "count", "field": "ItemID", "x": 0, "y": 0, "w": 2000, "h": 240}]},
    {"kind": "pageFooter", "height": 240, "objects": [
      {"type": "field", "special": "PageNofM", "x": 8000, "y": 0, "w": 2800, "h": 240, "align": "right"}]}
  ]
})";

} // namespace

namespace {
// The process's resident memory now, in MiB (Linux).
double residentMiB()
{
    // The second field of statm counts resident pages, taken here as 4096 bytes each: 25600 pages
    // give 100 MiB. Where the file can't be opened both readings are 0, and so is their
    // difference.
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096 / (1024 * 1024) : 0;
}
} // namespace

int runCashReports(const QStringList& args);

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is constructed, since the platform plugin is chosen there.
    // It replaces a value set in the shell.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::keepFreedMemoryForReuse(); // as the desk does
    QGuiApplication app(argc, argv);
    QList<int> sizes{10000, 100000};
    QStringList args = app.arguments();
    if (args.contains("--cash")) {
        // The flag has no value, so it is taken out to keep the remaining arguments in name and
        // value pairs.
        args.removeAll("--cash");
        return runCashReports(args);
    }
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == "--lines") {
            // A given list replaces the default sizes instead of adding to them.
            sizes.clear();
            for (const QString& s : args[i + 1].split(','))
                sizes << s.toInt();
        }
    // split() returns at least one part even for an empty text, so there is an element to
    // dereference.
    const int most = *std::max_element(sizes.begin(), sizes.end());
    auto conn = db::Connection::openMemory();
    conn->execute("CREATE TABLE tbBenchLine (LineNo INTEGER, Ward TEXT COLLATE CI, ItemID TEXT COLLATE CI, "
                  "Description TEXT COLLATE CI, Quantity NUMERIC, Amount NUMERIC)");
    conn->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO tbBenchLine SELECT i, 'WARD ' || (i % 12), 'IT' || substr('00000' || i, -5), "
                  "'SUPPLY ITEM NUMBER ' || (i % 2000) || ' OF THE CENTRAL SUPPLY ROOM', i % 7 + 1, i * 1.25 FROM n",
                  {most});
    // Whatever log-on the report asks for, it gets this one connection. The pointer is borrowed:
    // conn must outlive the reports rendered below.
    reportengine::setConnectionResolver([&](const reportengine::LogOnInfo&) { return conn.get(); });
    QTemporaryDir dir;

    std::printf("%8s %7s %10s %12s %8s %10s %8s %10s %12s %7s\n", "lines", "pages", "query ms", "1st page ms", "ratio",
                "PDF ms", "ratio", "rows MiB", "pages MiB", "ratio");
    for (const int lines : sizes) {
        QElapsedTimer timer;
        timer.start();
        double rowsMiB = 0;
        {
            // The block frees the recordset before the resident baseline is read. The query time
            // includes the walk over the cells.
            const db::Recordset rows = conn->query(
                "SELECT Ward, ItemID, Description, Quantity, Amount FROM tbBenchLine WHERE LineNo <= ?", {lines});
            // The rows' own memory: each value and the characters of its text.
            double bytes = 0;
            // QString holds two bytes a character, so a text of ten adds 24 + 20 = 44 bytes to its
            // QVariant.
            for (int r = 0; r < rows.recordCount(); ++r)
                for (int c = 0; c < rows.fieldCount(); ++c)
                    bytes += sizeof(QVariant) + (rows.at(r, c).typeId() == QMetaType::QString ? 24 + 2 * rows.at(r, c).toString().size() : 0);
            rowsMiB = bytes / (1024 * 1024);
        }
        const double queryMs = timer.nsecsElapsed() / 1e6;
        auto report = reportengine::Report::fromJson(kReport, "Bench.rpt");
        report->setParameterValue("@LIMIT", lines);
        // Read after the layout is parsed and the parameter set, so that only the growth from
        // rendering and the first page image counts.
        const double before = residentMiB();
        timer.restart();
        const reportengine::Rendering& r = report->render();
        r.pageImage(0, 96);
        const double firstMs = timer.nsecsElapsed() / 1e6;
        const double pagesMiB = residentMiB() - before;
        timer.restart();
        report->exportTo(reportengine::ExportFormat::Pdf, dir.filePath("bench.pdf"));
        // The export is timed by itself and the first page's time added: 200 ms and then 300 ms
        // print as 500.
        const double pdfMs = timer.nsecsElapsed() / 1e6 + firstMs;
        // A size that matches no rows has no row memory to divide by, so its memory ratio prints
        // as 0.
        std::printf("%8d %7d %10.1f %12.1f %7.2fx %10.1f %7.2fx %10.1f %12.1f %6.2fx\n", lines, r.pageCount(), queryMs,
                    firstMs, firstMs / queryMs, pdfMs, pdfMs / queryMs, rowsMiB, pagesMiB,
                    rowsMiB > 0 ? pagesMiB / rowsMiB : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
