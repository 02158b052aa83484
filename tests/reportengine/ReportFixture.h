/*
 * Gives each test a fresh pair of tables and a resolver that points the report engine at the
 * test's own connection. A test adds its rows with move, obtains a report from movements and
 * renders it, at which point the engine asks the resolver for a connection. The resolver and the
 * print settings live outside any single report, so they are reset after each test.
 */
#pragma once
// A small grouped report over a table of stock movements, for the engine's tests.
#include "reportengine/Report.h"
#include "support/DeskFixture.h"

namespace reporttest {
using namespace reportengine;

// Stock movements grouped by location, with a page header, group sums and a grand total.
inline const char* kMovements = R"({
  "title": "Movements",
  "paper": {"width": 12240, "height": 5040, "margins": {"left": 720, "top": 360, "right": 720, "bottom": 360}},
  "parameters": [
    {"name": "HOSPITALNAME", "type": "string"},
    {"name": "@MINQTY", "type": "number", "default": 0},
    {"name": "Prepared By", "type": "string", "default": "nobody"}
  ],
  "tables": [
    {"name": "moves", "location": "INVENTORY.dbo.tbMove",
     "query": "SELECT Location, Item, Qty, Amount FROM {table} WHERE Qty >= :MINQTY"},
    {"name": "hosp", "location": "INVENTORY.dbo.tbHosp"}
  ],
  "groups": [{"field": "Location"}],
  "sort": [{"field": "Item", "order": "descending"}],
  "sections": [
    {"kind": "pageHeader", "height": 600, "objects": [
      {"type": "field", "parameter": "hospitalname", "x": 0, "y": 0, "w": 6000, "h": 240},
      {"type": "field", "field": "hosp.Address", "x": 6000, "y": 0, "w": 4000, "h": 240},
      {"type": "text", "text": "Item", "x": 0, "y": 300, "w": 3000, "h": 240},
      {"type": "line", "x": 0, "y": 560, "w": 10800, "h": 0}
    ]},
    {"kind": "groupHeader", "group": 0, "height": 240, "objects": [
      {"type": "field", "special": "GroupName", "x": 0, "y": 0, "w": 3000, "h": 240, "font": {"bold": true}}
    ]},
    {"kind": "details", "height": 240, "objects": [
      {"type": "field", "field": "Item", "x": 200, "y": 0, "w": 3000, "h": 240},
      {"type": "field", "field": "Qty", "x": 4000, "y": 0, "w": 1000, "h": 240, "align": "right"},
      {"type": "field", "field": "Amount", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240, "align": "right"}
    ]},
    {"kind": "groupFooter", "group": 0, "height": 240, "objects": [
      {"type": "text", "text": "Subtotal", "x": 200, "y": 0, "w": 3000, "h": 240},
      {"type": "summary", "function": "sum", "field": "Amount", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240, "align": "right"}
    ]},
    {"kind": "reportFooter", "height": 240, "objects": [
      {"type": "summary", "function": "count", "field": "Item", "x": 200, "y": 0, "w": 3000, "h": 240},
      {"type": "summary", "function": "sum", "field": "Amount", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240, "align": "right"}
    ]},
    {"kind": "pageFooter", "height": 240, "objects": [
      {"type": "field", "special": "PageNofM", "x": 0, "y": 0, "w": 3000, "h": 240},
      {"type": "field", "parameter": "Prepared By", "x": 6000, "y": 0, "w": 3000, "h": 240}
    ]}
  ]
})";

// The movements table starts empty and the hospital table holds one address, so a test sees only
// the movements it inserted itself.
class ReportEngineTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        // The base is set up first because the statements below run on its connection.
        DeskFixture::SetUp();
        // The log-on details are ignored: whichever database a table location names, the engine
        // gets this one connection. The lambda holds the fixture's pointer, so it must not outlive
        // the test.
        setConnectionResolver([this](const LogOnInfo&) { return &conn(); });
        exec("CREATE TABLE tbMove (Location TEXT COLLATE CI, Item TEXT COLLATE CI, Qty NUMERIC, Amount NUMERIC)");
        exec("CREATE TABLE tbHosp (Address TEXT COLLATE CI)");
        exec("INSERT INTO tbHosp VALUES ('Rizal Ave.')");
    }
    void TearDown() override
    {
        // Removed before the base is torn down, while the connection it hands out still exists.
        setConnectionResolver({});
        setPrintToFolder({});
        clearPrintJobs();
        DeskFixture::TearDown();
    }
    void move(const QString& loc, const QString& item, double qty, double amount)
    {
        // Values are bound to the placeholders by position, so their order must match the columns
        // of tbMove.
        exec("INSERT INTO tbMove VALUES (?, ?, ?, ?)", {loc, item, qty, amount});
    }
    // Each call parses the definition anew, so parameter values, changed locations and saved data
    // never pass from one report to another.
    std::shared_ptr<Report> movements() { return Report::fromJson(kMovements, "Movements.rpt"); }
};


} // namespace reporttest
