/*
 * Pins down the arithmetic and lookup rules behind the work lists by calling free functions
 * directly: headings and widths per list mode, the commands a clicked node turns on, and the
 * limits of the panes. The list mode links the tests, since a node click yields it and the header
 * functions take it. The header and node tests loop over tables of inputs with expected results,
 * and SCOPED_TRACE adds the mode or key to a failure message.
 */
#include "mainwindow/WorkListLayout.h"
#include <gtest/gtest.h>

using namespace worklist;

namespace {

TEST(WorkListLayout, EmptyGridHeadingsAndWidthsPerListMode)
{
    const struct {
        int mode;
        // Setting it puts a blank heading and a width of 300 in front of mode 3's columns, which
        // moves the others one place right.
        bool merova;
        QStringList headings;
        // Modes 1 to 3 expect one width more than they have headings. With U = 1250, 3125 is 2.5 U
        // and 1750 is 1.4 U.
        QList<int> widths;
    } cases[] = {
        // U = 7500 / 6 = 1250; U / 1.5 = 833.3 rounds to 833.
        {1, false, {"Hospital # ", "Admission # ", "Patient Name ", "Room    ", "Station"}, {1250, 1250, 3125, 833, 1250, 1250}},
        {2, false, {"  ", "OR # ", "Patient ", "Cashier ", "Assessed by ", "Paid ", "Assessed"},
         {300, 1250, 3750, 2500, 2500, 2500, 2500, 2500}},
        {3, false, {"Assessment # ", "Patient ", "Item ", "Quantity ", "Amount ", "Assessed by", "Assessed"},
         {1750, 2500, 2500, 1250, 1250, 2500, 2500, 1250}},
        {3, true, {"  ", "Assessment # ", "Patient ", "Item ", "Quantity ", "Amount ", "Assessed by", "Assessed"},
         {300, 1750, 2500, 2500, 1250, 1250, 2500, 2500, 1250}},
        {0, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const ListHeader h = clearGridHeader(c.mode, c.merova, 7500);
        EXPECT_EQ(h.format.headings, c.headings);
        EXPECT_EQ(h.widths, c.widths);
        for (Qt::Alignment a : h.format.alignments)
            EXPECT_EQ(a, Qt::AlignLeft);
    }
    // Halves round to the even twip: U = 1000.5 gives 1000.
    EXPECT_EQ(clearGridHeader(1, false, 6003).widths.first(), 1000);
}

TEST(WorkListLayout, SplitterDragHeaderNamesFewerColumnsAndRightAlignsTheAmount)
{
    const ListHeader patients = dragHeader(1, false, 7500);
    EXPECT_EQ(patients.format.headings, (QStringList{"Hospital # ", "Admission # ", "Patient Name ", "Room"}));
    // The drag header drops Station, yet its widths must stay equal to those of clearGridHeader.
    EXPECT_EQ(patients.widths, clearGridHeader(1, false, 7500).widths);
    const ListHeader items = dragHeader(3, true, 7500);
    // The blank first column shifts the rest, so Amount sits at index 5 instead of 4.
    EXPECT_EQ(items.format.headings.at(5), "Amount ");
    EXPECT_EQ(items.format.alignments.at(5), Qt::AlignRight);
    EXPECT_EQ(returnsListWidths(7000), (QList<int>{1000, 1000, 1000, 3000, 1000, 1000, 0, 0, 0}));
}

TEST(WorkListLayout, NodeClickSwitchesCommandsAndListMode)
{
    const struct {
        const char* key;
        const char* parent;
        bool pending, autoDispense;
        // Empty and false compare unequal: "_3.1" must give no value, while its neighbour's child
        // "_3.3.1" must give false.
        std::optional<bool> process;
        bool revoke;
        // Depth matters as well as branch: "_3.2" expects mode 2, but its child "_3.2.1" expects
        // mode 3 with revoke.
        int mode;
    } cases[] = {
        {"_0", "", false, false, {}, false, 1},
        {"_1.1", "_1", true, false, {}, false, 1},
        {"_1.2", "_1", true, false, {}, false, 1},
        {"_2.1", "_2", true, false, {}, false, 1},
        {"_5.1", "_5", true, false, {}, false, 1},
        {"@3D", "_1.2", true, false, {}, false, 1},
        {"_3.1", "_3", false, true, {}, false, 2},
        {"_3.2", "_3", false, true, {}, false, 2},
        {"_3.3", "_3", false, true, {}, false, 2},
        {"_3.1.2", "_3.1", false, true, true, false, 2},
        {"_3.2.1", "_3.2", false, true, false, true, 3},
        {"_3.2.2", "_3.2", false, true, false, true, 3},
        {"_3.3.1", "_3.3", false, true, false, false, 3},
        {"_1", "_0", false, false, {}, false, 1},
        {"_3", "_0", false, false, {}, false, 1},
        {"_7", "_0", false, false, {}, false, 1},
        {"_7.2.1", "_7.2", false, false, {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const NodeCommands n = nodeClickCommands(c.key, c.parent);
        EXPECT_EQ(n.pending, c.pending);
        EXPECT_EQ(n.autoDispense, c.autoDispense);
        EXPECT_EQ(n.process, c.process);
        EXPECT_EQ(n.revoke, c.revoke);
        EXPECT_EQ(n.listMode, c.mode);
    }
}

TEST(WorkListLayout, PanesAndTheirLimits)
{
    // The dragged bar stops between a quarter and half of the window's width.
    EXPECT_EQ(limitSplitter(100, 19200), 4800);
    EXPECT_EQ(limitSplitter(15000, 19200), 9600);
    EXPECT_EQ(limitSplitter(6000, 19200), 6000);
    // The alert panel is right-aligned, but a narrow window keeps it at 13230.
    EXPECT_EQ(blinksLeft(3435, 19200), 19200 - 3435);
    // 15000 - 3435 is 11565, below the floor, so 13230 wins; the subtraction takes over from a
    // width of 16665.
    EXPECT_EQ(blinksLeft(3435, 15000), 13230);

    // Client MOVREL keeps room for its banner under the list.
    PaneInput in;
    in.width = 19000;
    in.height = 10000;
    EXPECT_EQ(fitControls(in).list.height(), 9900);
    in.movrel = true;
    const PaneRects movrel = fitControls(in);
    EXPECT_EQ(movrel.list.height(), 9900 - 495);
    // The banner's top, 9405, equals the shortened list's height.
    EXPECT_EQ(movrel.banner, QPoint(4820, 9900 - 495));
}

} // namespace
