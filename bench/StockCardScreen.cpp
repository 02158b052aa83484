// The stock card window on an item with a long history: one item with 100,000 movements at a
// location, in a stock card of 1,000,000 rows (other items and locations). Measures, each
// min/median/max over the runs after one warm-up:
//   - the query alone: the cheapest SQL reading every movement of the item in the period;
//   - the whole list as the procedure returns it (every row, with its balance);
//   - the window's first screen: OK pressed until the grid has painted its first rows;
// and prints the first screen against the query alone as a ratio. The window reads one page
// of rows for its first screen, so the ratio stays far below 1 however long the history.
//   bench_stock_card [--movements 100000] [--rows 1000000] [--runs 5]
#include "app/Globals.h"
#include "components/Session.h"
#include "Measure.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "lists/frmStockCard.h"
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>

namespace {

using bench::Figures;
using bench::measure;

// `rows` stock-card rows over five years, `movements` of them for item IT1 at location 21.
void generate(db::Connection& c, int rows, int movements)
{
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    db::Transaction t(c);
    c.execute("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('21', 'GENERAL CENTRAL SERVICE')");
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemStatus) SELECT 'IT' || i, 'SUPPLY', 'NO. ' || i, 0 FROM n",
              {200});
    c.execute(numbers + "INSERT INTO tbInvent (ItemID, LocationID, OnHand, ItemStatus) SELECT 'IT' || i, '21', 1000, 0 FROM n",
              {200});
    const QString at = "strftime('%Y-%m-%d %H:%M:%S', '2026-12-13 00:00:00', '-' || ((i * 2628000) / ?) || ' minutes')";
    c.execute(numbers + "INSERT INTO tbInvStockCard (IdNum, ItemID, TransDate, EntryDate, RefNum, Quantity, Amount, UserID, "
                        "LocationID, SummaryCode) SELECT 'A' || (i % 5000), CASE WHEN i <= ? THEN 'IT1' ELSE 'IT' || (2 + i % 199) END, " +
                  at + ", " + at + ", 'C' || i, 1 + i % 5, 10, 'E1', CASE WHEN i % 7 = 0 AND i > ? THEN '136' ELSE '21' END, "
                                   "CASE WHEN i % 9 = 0 THEN 'CC' ELSE 'CS' END FROM n",
              {rows, movements, rows, rows, movements});
    t.commit();
    c.execute("ANALYZE");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    int movements = 100000, rows = 1000000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--movements")
            movements = args[i + 1].toInt();
        else if (args[i] == "--rows")
            rows = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    }
    db::setServerClock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    QTemporaryDir dir;
    mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
    mdlMain::SessionUser->signIn(db::Connection::openFolder(dir.path()), "E1", "CLERK, ANA", "CLERK");
    mdlMain::StockLocationID = "21";
    db::Connection& c = mdlMain::conn();
    QElapsedTimer gen;
    gen.start();
    generate(c, rows, movements);
    std::printf("-- %d stock-card rows, %d of them for the item, generated in %.1f s\n", rows, movements, gen.elapsed() / 1000.0);

    const QString from = "2021-12-01 00:00:00", to = "2026-12-13 23:59:59";
    int read = 0;
    const Figures query = measure(runs, [&] {
        read = c.query("SELECT StockCardID, TransDate, IdNum, RefNum, Quantity, Amount, SummaryCode FROM tbInvStockCard "
                       "WHERE ItemID = ? AND LocationID = ? AND TransDate >= ? AND TransDate <= ? ORDER BY TransDate DESC",
                       {"IT1", "21", from, to})
                   .recordCount();
    });
    int listed = 0;
    const Figures whole = measure(runs, [&] {
        listed = db::openProcedure(c, "sp_Inv_StockCardList", {"21", "IT1", "12/01/2021", "12/13/2026"}).recordCount();
    });
    auto owned = std::make_unique<frmStockCard>();
    frmStockCard& window = *owned;
    window.show();
    window.txtProdCode->setText("IT1");
    window.txtProdCode_Validate();
    window.txtStartDate->setDate(QDate(2021, 12, 1));
    int shown = 0;
    const Figures screen = measure(runs, [&] {
        window.cmdOK_Click();
        window.grdStock->viewport()->repaint();
        QCoreApplication::processEvents();
        shown = window.grdStock->model()->rowCount();
    });
    std::printf("%-34s %9s %9s %9s %9s\n", "measure", "rows", "min ms", "median", "max ms");
    const auto line = [](const char* label, int n, const Figures& f) {
        std::printf("%-34s %9d %9.2f %9.2f %9.2f\n", label, n, f.min, f.median, f.max);
    };
    line("query alone (every movement)", read, query);
    line("sp_Inv_StockCardList (every row)", listed, whole);
    line("stock card: first screen", shown, screen);
    std::printf("first screen vs query alone: %.3fx\n", screen.median / query.median);
    // The window and the session's connection go before the application and its database
    // registry do.
    owned.reset();
    mdlMain::resetGlobals();
    return 0;
}
