// What the return windows show: figures in the desk's format and right-aligned, descriptions
// and dates whole, a missing name left blank, and the memo dated.
#include "ReturnFixture.h"
#include "cash/frmPostedOR.h"
#include "reportengine/Rendering.h"
#include "returns/CreditAdvise.h"
#include "returns/ReturnSlip.h"
#include "returns/StationReturn.h"
#include "returns/frmReturn.h"
#include "returns/frmReturnCash.h"
#include "returns/frmReturnCashEntry.h"
#include "returns/frmReturnCI.h"
#include "returns/frmUnpostedCreditAdvise.h"
#include "db/ServerFunctions.h"
#include "support/TableRows.h"
#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <functional>

namespace returns_test {
namespace {

// What a cell needs to show a text whole: the text, the delegate's margins and the grid line.
int need(const platform::FlexGrid& g, const QString& text)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text))) + 2 * margin + 1;
}

bool rightAligned(const platform::FlexGrid& g, int row, int col)
{
    return g.item(row, col) && (Qt::Alignment(g.item(row, col)->textAlignment()) & Qt::AlignRight);
}

} // namespace

// The paid receipt's lines: the date as the lists write it, the balance as the money it is, and
// the figures right-aligned.
TEST_F(Returns, TheReceiptsLinesShowTheirDateAndMoneyAsTheListsDo)
{
    QStringList shown;
    bool right = true;
    platform::setModalHandler("frmPostedOR", [&](QDialog& d) {
        auto& picker = static_cast<frmPostedOR&>(d);
        const platform::FlexGrid& g = *picker.flexORDetails;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << g.shownText(r, c);
            shown << cells.join(" | ");
            for (int c = 4; c < 8; ++c)
                right = right && rightAligned(g, r, c);
        }
        return 0;
    });
    frmPostedOR picker;
    picker.ORNum = "0048213";
    picker.Show();
    EXPECT_EQ(shown.join("\n").toStdString(),
              "12/13/2026 08:41 | 0048213 | 100112 | ALCOHOL 70% ISOPROPYL, 500 ML | 115.00 | 1 | 115.00 | 115.00\n"
              "12/13/2026 08:41 | 0048213 | 100113 | FACE MASK 3-PLY SURGICAL, 50S | 180.00 | 1 | 180.00 | 180.00");
    EXPECT_TRUE(right);
}

// The pending advises and the cash invoice listing write their dates as the other lists do,
// and show them whole within the list's view, beside a receipt number of seven digits.
TEST_F(Returns, TheAdvisesAndInvoicesShowTheirDatesWholeAndInView)
{
    const QString at = db::toDbDateTime(clock.addSecs(-600));
    exec("INSERT INTO BILLING.tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, ItemID, UnitPrice, Quantity, Amount, "
         "UserID, TransDate, RecordStatus) VALUES ('CS', 'CS90', '0048213', '100113', 180, 1, 180, '1001', ?, '')",
        { at });
    exec("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, LocationID, "
         "SummaryCode, TransType) VALUES ('CASH', 'CASH', '100113', ?, '0048299', 1, 180, '1001', '21', 'CS', 'CS')",
        { at });
    const struct {
        const char* list;
        std::function<std::unique_ptr<QDialog>()> open;
        const char* grid;
        int col;
    } cases[] = {
        { "Unposted Credit Advise",
            [] {
                auto w = std::make_unique<frmUnpostedCreditAdvise>();
                w->ORNumber = "0048213";
                w->ItemID = "100113";
                w->Form_Load();
                return std::unique_ptr<QDialog>(std::move(w));
            },
            "fgList", 0 },
        { "Cash Invoice Listing", [] { return std::unique_ptr<QDialog>(std::make_unique<frmReturnCI>()); },
            "flexMSHCIList", 2 },
    };
    const QRegularExpression dated("^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}$");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const std::unique_ptr<QDialog> window = c.open();
        window->show();
        QApplication::processEvents();
        auto* g = window->findChild<platform::FlexGrid*>(c.grid);
        ASSERT_TRUE(g);
        ASSERT_GT(g->Rows(), 1);
        const QString date = g->shownText(1, c.col);
        EXPECT_TRUE(dated.match(date).hasMatch()) << date.toStdString();
        EXPECT_GE(g->columnWidth(c.col), need(*g, date));
        EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
        EXPECT_LE(g->columnViewportPosition(c.col) + g->columnWidth(c.col), g->viewport()->width());
        for (int col = 0; col < c.col; ++col)
            EXPECT_GE(g->columnWidth(col), need(*g, g->shownText(1, col))) << g->shownText(1, col).toStdString();
        window->hide();
    }
}

// Every return grid stands its quantities, stock and amounts right and shows a line's
// description whole, with Amount still in view.
TEST_F(Returns, EachReturnGridStandsItsFiguresRightAndShowsItsDescriptionWhole)
{
    const QString description = "ADHESIVE TAPE 1 INCH X 10 YDS";
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        QList<int> figures;
        int amount;
    } cases[] = {
        {"in-patient return", [] { return std::make_unique<frmReturn>(Twin::InPatient, 1); }, {3, 4, 5, 6}, 6},
        {"out-patient return", [] { return std::make_unique<frmReturn>(Twin::OutPatient, 1); }, {3, 4, 5, 6}, 6},
        {"cash invoice return", [] { return std::make_unique<frmReturnCashEntry>(); }, {3, 4, 5, 6}, 6},
        {"credit advise", [] { return std::make_unique<frmReturnCash>(); }, {3, 4, 5, 6, 7, 8}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.open();
        window->show();
        QApplication::processEvents();
        auto* g = window->findChild<platform::FlexGrid*>("flexMSEntry");
        ASSERT_TRUE(g);
        g->setTextMatrix(1, 2, description);
        for (int col : c.figures)
            g->setTextMatrix(1, col, col == c.amount ? "70.00" : "12");
        QApplication::processEvents();
        for (int col : c.figures)
            EXPECT_TRUE(rightAligned(*g, 1, col)) << g->TextMatrix(0, col).toStdString();
        EXPECT_GE(g->columnWidth(2), need(*g, description));
        EXPECT_LE(g->columnViewportPosition(c.amount) + g->columnWidth(c.amount), g->viewport()->width());
        window->hide();
    }
}

// A station's request names its nurse as the password file does, or leaves the nurse blank
// when no such employee is on file; its figures stand right.
TEST_F(Returns, TheStationReturnNamesItsNurseOrLeavesItBlank)
{
    const struct {
        const char* nurse; // the request's user id
        QString shown;
    } cases[] = {
        {"N201", ""}, // the demo's nurse is not on the password file
        {"1001", "SANTOS, MARIA LOPEZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nurse);
        exec("UPDATE tbPharmaCommunication SET UserID = ? WHERE CreditMemo = '2A-0031'", {c.nurse});
        platform::FlexGrid grid;
        returns::StationReturn station(grid);
        station.IDNum = "26001201";
        station.HospNum = "000451";
        station.CMSlip = "2A-0031";
        station.PatientName = "DELA PAZ, ROBERTO";
        station.load();
        EXPECT_EQ(station.header.nurse.trimmed(), c.shown);
        ASSERT_EQ(grid.TextMatrix(1, returns::StationReturn::kItem), "100103");
        for (int col = returns::StationReturn::kIssued; col <= returns::StationReturn::kAmount; ++col)
            EXPECT_TRUE(rightAligned(grid, 1, col)) << grid.TextMatrix(0, col).toStdString();
    }
}

// A credit memo, printed or reprinted, in-patient or out-patient, carries the date its lines
// were credited.
TEST_F(Returns, EveryCreditMemoCarriesItsDate)
{
    for (const auto& [id, memo] : {std::pair{"26001201", "CM77"}, {"454B", "CM78"}}) {
        testsupport::insertRow(conn(), "tbInvStockCard",
                               {{"IdNum", id}, {"ItemID", "100101"}, {"TransDate", "2026-12-13 14:05:00"},
                                {"RefNum", "108"}, {"Quantity", 1}, {"Amount", 5}, {"SummaryCode", "CC"},
                                {"CreditMemoNum", memo}, {"LocationID", "21"}});
        testsupport::insertRow(conn(), "tbPharmaCMPrint",
                               {{"UserID", "1001"}, {"RefNum", memo}, {"IDNum", id}, {"Description", "GAUZE PAD"},
                                {"Quantity", 1}, {"Amount", 5}, {"ChargeSlip", "108"}});
    }
    const struct {
        const char* file;
        const char* id;
        const char* memo;
    } cases[] = {
        {"CMSlip.rpt", "26001201", "CM77"},
        {"CMSlip_2.rpt", "26001201", "CM77"},
        {"OPDCMSlip.rpt", "454B", "CM78"},
        {"OPDCMSlip_2.rpt", "454B", "CM78"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto report = returns::openSlip(c.file, {{"REFNUM", c.memo}, {"ADMNUM", c.id}, {"INPUTUSERID", "1001"}});
        const reportengine::Rendering& pages = report->render();
        ASSERT_GE(pages.pageCount(), 1);
        const QString text = pages.pages[0].plainText();
        EXPECT_TRUE(text.contains("GAUZE PAD")) << text.toStdString();
        EXPECT_TRUE(text.contains("12/13/2026 02:05 PM")) << text.toStdString();
    }
}

} // namespace returns_test
