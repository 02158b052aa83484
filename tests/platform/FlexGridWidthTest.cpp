// Designed column widths against the texts the columns show in the grid's own font.
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>
#include <cmath>

using platform::FlexGrid;

namespace {

// What a cell needs to show a text whole: the text, the delegate's margins and the grid line.
int need(const FlexGrid& g, const QString& text)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text))) + 2 * margin + 1;
}

TEST(FlexGridWidths, HeadingsAndValuesShowWholeWithinReason)
{
    FlexGrid g;
    g.setCols(5);
    g.setRows(1);
    const QStringList headings{"#", "Transaction Date", "Quantity", "Description", "Hidden"};
    for (int c = 0; c < 5; ++c)
        g.setTextMatrix(0, c, headings[c]);
    const int designed[] = {300, 1500, 600, 1500, 0};
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, designed[c]);
    const QString longText = "STERILE GAUZE PADS, TEN BY TEN CENTIMETRES, TWELVE PLY, BOX OF ONE HUNDRED";
    g.AddItem({" 9", "12/13/2026 09:30 AM", "12", longText, "x"});
    g.AddItem({" 10", "", "", "", ""});

    const struct {
        int col;
        QString text;     // the widest text the column holds
        bool whole;       // shown whole, or cut as designed
    } cases[] = {
        {0, " 10", true},                 // row numbers from 10 on
        {1, "Transaction Date", true},    // a heading, and a date wider than the design
        {1, "12/13/2026 09:30 AM", true},
        {2, "Quantity", true},
        {3, longText, false},             // a long description is cut, the column at most half as wide again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int shown = g.columnWidth(c.col);
        const int designedPx = platform::twipsToPixels(designed[c.col]);
        EXPECT_GE(shown, designedPx);
        if (c.whole)
            EXPECT_GE(shown, need(g, c.text));
        else
            EXPECT_LE(shown, designedPx * 3 / 2);
        // The window reads back the width it designed.
        EXPECT_NEAR(g.ColWidth(c.col), designed[c.col], 15);
    }
    EXPECT_TRUE(g.isColumnHidden(4));
    EXPECT_EQ(g.columnWidth(4), 0);

    // Room kept for an editor's button beside a code of six digits, typed or set.
    g.setColWidth(2, 800);
    g.setColReserve(2, 20);
    g.fitValue(2, "100101");
    EXPECT_GE(g.columnWidth(2), need(g, "100101") + 20);
}

TEST(FlexGridWidths, AListBoundToAModelFollowsTheSameRule)
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({"Date", "Quantity", "Description"});
    model.setItem(0, 0, new QStandardItem("12/13/2026 09:30 AM"));
    model.setItem(0, 1, new QStandardItem("1"));
    model.setItem(0, 2, new QStandardItem("STERILE GAUZE PADS, TEN BY TEN CENTIMETRES, TWELVE PLY, BOX OF ONE HUNDRED"));
    QTableView view;
    view.setModel(&model);
    const int designed[] = {1500, 500, 1500};
    for (int c = 0; c < 3; ++c)
        platform::setDesignedColumnWidth(view, c, designed[c]);
    EXPECT_GE(view.columnWidth(0), static_cast<const QAbstractItemView&>(view).sizeHintForColumn(0)); // the date whole
    EXPECT_GE(view.columnWidth(1), view.horizontalHeader()->sectionSizeHint(1));                     // the heading whole
    EXPECT_LE(view.columnWidth(2), platform::twipsToPixels(1500) * 3 / 2);                           // cut as designed
    EXPECT_GE(view.columnWidth(2), platform::twipsToPixels(1500));
}

} // namespace

namespace {

// A money column's format as the windows give it, without the desk's number library.
QString twoDecimals(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? QString::number(v, 'f', 2) : text;
}

TEST(FlexGridFormats, AColumnShowsItsFormatAndKeepsTheValue)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    for (int c = 0; c < 3; ++c) {
        g.setTextMatrix(0, c, "Unit Price");
        g.setColWidth(c, 900);
    }
    g.setColFormat(1, twoDecimals);
    const struct {
        QString held;
        QString shown;
    } cases[] = {
        {"165", "165.00"},
        {"4.5", "4.50"},
        {"12345678.25", "12345678.25"}, // wider than designed: the column grows to show it
        {"XXX", "XXX"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.toStdString());
        g.AddItem({c.held, c.held, c.held});
        const int r = g.Rows() - 1;
        EXPECT_EQ(g.TextMatrix(r, 1), c.held) << "the cell keeps its value";
        EXPECT_EQ(g.shownText(r, 1), c.shown);
        EXPECT_EQ(g.shownText(r, 0), c.held) << "a column without a format shows the value as held";
        EXPECT_GE(g.columnWidth(1), need(g, c.shown));
    }
    EXPECT_EQ(g.shownText(0, 1), "Unit Price") << "the heading is not a value";
}

} // namespace

namespace {

// Headings wider than designed take their room from the giving column, so the columns up to the
// one kept in view still fit the view; the giving column keeps at least half its width.
TEST(FlexGridFormats, TheGivingColumnKeepsTheAmountInView)
{
    const struct {
        QString heading; // of column 1, designed 300 twips
        bool fits;       // within what the giving column can give
    } cases[] = {
        {"Code", true},
        {"A wider heading", true},
        {QString(80, 'W'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading.toStdString());
        FlexGrid g;
        g.setCols(4);
        g.setRows(2);
        g.resize(platform::twipsToPixels(6000), 200);
        g.show();
        const QStringList headings{"#", c.heading, "Description", "Amount"};
        for (int col = 0; col < 4; ++col)
            g.setTextMatrix(0, col, headings[col]);
        g.setGivingColumn(2, 3);
        const int designed[] = {300, 300, 3600, 1200};
        for (int col = 0; col < 4; ++col)
            g.setColWidth(col, designed[col]);
        const int right = g.columnViewportPosition(3) + g.columnWidth(3);
        EXPECT_EQ(right <= g.viewport()->width(), c.fits) << right << " " << g.viewport()->width();
        EXPECT_GE(g.columnWidth(2), platform::twipsToPixels(3600) / 2);
        EXPECT_GE(g.columnWidth(1), need(g, c.heading));
        EXPECT_NEAR(g.ColWidth(2), 3600, 15) << "the window reads back its design";
    }
}

// A giving column whose values show whole (a patient's name in a work list) keeps them whole
// however narrow the view: the grid scrolls rather than cut one. With room, the column kept in
// view fits.
TEST(FlexGridFormats, AGivingColumnShownWholeScrollsRatherThanCut)
{
    const QString name = "VILLANUEVA, CORAZON MENDOZA";
    const struct {
        int viewTwips;
        bool fits;
    } cases[] = {{6000, false}, {9000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewTwips);
        FlexGrid g;
        g.setCols(4);
        g.setRows(2);
        g.resize(platform::twipsToPixels(c.viewTwips), 200);
        g.show();
        const QStringList cells{"000451", "26001201", name, "OUT-PATIENT DEPARTMENT"};
        for (int col = 0; col < 4; ++col) {
            g.setTextMatrix(0, col, QString("Heading %1").arg(col));
            g.setTextMatrix(1, col, cells[col]);
            g.setColWhole(col);
        }
        g.setGivingColumn(2, 3);
        const int designed[] = {1500, 1500, 4500, 1500};
        for (int col = 0; col < 4; ++col)
            g.setColWidth(col, designed[col]);
        for (int col = 0; col < 4; ++col)
            EXPECT_GE(g.columnWidth(col), need(g, cells[col])) << cells[col].toStdString();
        const int right = g.columnViewportPosition(3) + g.columnWidth(3);
        EXPECT_EQ(right <= g.viewport()->width(), c.fits) << right << " " << g.viewport()->width();
    }
}

} // namespace

namespace {

// A grid that gets more columns while rows it was given wait to be laid out: the column count
// lays them out at once, and the scroll bar that comes with them re-balances the columns in the
// middle of the change. The new columns have no design yet and keep the header's width; the
// designed ones keep theirs. The grid had these columns before (its tables keep what they held
// beyond their size), as a list shown again for another day has.
TEST(FlexGridWidths, ColumnsAddedUnderAScrollBarTakeNoOldDesign)
{
    FlexGrid g;
    g.resize(platform::twipsToPixels(6000), 200);
    g.show();
    const int designed[] = {1200, 2400, 2400, 2400, 2400, 2400};
    g.setCols(6);
    g.setRows(1);
    for (int c = 0; c < 6; ++c) {
        g.setTextMatrix(0, c, "H");
        g.setColWidth(c, designed[c]);
    }
    g.setGivingColumn(0, 5);
    QCoreApplication::processEvents();

    g.setCols(2);
    g.setRows(1);
    g.setRows(40);
    g.setCols(6);

    const int header = g.horizontalHeader()->defaultSectionSize();
    ASSERT_NE(header, platform::twipsToPixels(2400));
    for (int c = 2; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g.columnWidth(c), header);
        EXPECT_EQ(g.ColWidth(c), platform::pixelsToTwips(header));
    }
    EXPECT_NEAR(g.ColWidth(1), 2400, 15);
}

} // namespace
