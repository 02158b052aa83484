// Renders a grouped report of many lines and prints the cost per line, to show that the cost
// of rendering grows in step with the number of lines.
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_report_render
#include "db/Connection.h"
#include "reportengine/Report.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    auto conn = db::Connection::openMemory();
    conn->execute("CREATE TABLE tbBenchLine (LineNo INTEGER, Ward TEXT COLLATE CI, ItemID TEXT COLLATE CI, "
                  "Description TEXT COLLATE CI, Quantity NUMERIC, Amount NUMERIC)");
    const int most = 10000;
    {
        db::Transaction t(*conn);
        for (int i = 1; i <= most; ++i)
            conn->execute("INSERT INTO tbBenchLine VALUES (?, ?, ?, ?, ?, ?)",
                          {i, QString("WARD %1").arg(i % 12), QString("IT%1").arg(i, 5, 10, QChar('0')),
                           QString("SUPPLY ITEM NUMBER %1 OF THE CENTRAL SUPPLY ROOM").arg(i), i % 7 + 1, i * 1.25});
        t.commit();
    }
    reportengine::setConnectionResolver([&](const reportengine::LogOnInfo&) { return conn.get(); });

    std::printf("%8s %8s %10s %12s\n", "lines", "pages", "ms", "us/line");
    double first = 0, last = 0;
    for (int lines : {1250, 2500, 5000, 10000}) {
        auto report = reportengine::Report::fromJson(kReport, "Bench.rpt");
        report->setParameterValue("@LIMIT", lines);
        QElapsedTimer timer;
        timer.start();
        const int pages = report->render().pageCount();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double perLine = ms * 1000 / lines;
        std::printf("%8d %8d %10.1f %12.2f\n", lines, pages, ms, perLine);
        if (first == 0)
            first = perLine;
        last = perLine;
    }
    std::printf("cost per line at 10,000 lines is %.2f times the cost at 1,250 (1 means linear)\n", last / first);
    return 0;
}
