/*
 * Checks the list of a patient's charge slips from which a return is taken. Stock cards are
 * inserted straight into the table, the list is opened on them, and its model, focus and result
 * are read back. The cards of one slip come out as one row with their amounts added, the newest
 * slip first. Enter in the search must only fill the list and move the focus there; a second,
 * separate act of the clerk takes a slip, which leaves its number in Chosen and closes the list as
 * accepted.
 */
#include "components/clsChargeSlip.h"
#include "support/DeskFixture.h"
#include "support/EnterRows.h"
#include "support/TableRows.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class ChargeSlipListTest : public testsupport::DeskFixture {
protected:
    // Inserts one line of a slip. Two calls with the same slip number make one slip of two lines.
    void card(const QString& slip, const QString& at, double amount)
    {
        testsupport::insertRow(conn(), "tbInvStockCard",
                               {{"IdNum", "26001201"}, {"ItemID", "100101"}, {"TransDate", at}, {"RefNum", slip},
                                {"Quantity", 1}, {"Amount", amount}, {"SummaryCode", "CS"}, {"LocationID", "21"}});
    }
};

// The slips a return is taken from show their amounts as money, with their two decimals.
TEST_F(ChargeSlipListTest, ShowsEachSlipsAmountWithTwoDecimals)
{
    // Slip 5 has two cards, so its amount is 550 + 4.5 = 554.50. It is also the latest, so it
    // comes before 4, and 110 from the day before comes last, although its number is the highest.
    card("4", "2026-12-14 04:27:41", 20);
    card("5", "2026-12-14 04:28:57", 550);
    card("5", "2026-12-14 04:28:57", 4.5);
    card("110", "2026-12-13 23:10:00", 228.25);
    Ganwick::frmChargeSlipList list(conn(), "26001201", "DELA PAZ, ROBERTO GARCIA");
    ASSERT_TRUE(list.Search(""));
    const QAbstractItemModel& rows = *list.grdItems->model();
    // The columns are found by their headings, so their order does not matter here. A missing
    // heading leaves -1, and the ASSERTs stop the test before the index is used.
    int amount = -1, slip = -1;
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QString heading = rows.headerData(c, Qt::Horizontal).toString();
        if (heading == "Amount")
            amount = c;
        else if (heading == "Charge Slip")
            slip = c;
    }
    ASSERT_GE(amount, 0);
    ASSERT_GE(slip, 0);
    QStringList shown;
    for (int r = 0; r < rows.rowCount(); ++r)
        shown << rows.data(rows.index(r, slip)).toString() + "=" + rows.data(rows.index(r, amount)).toString();
    EXPECT_EQ(shown.join(" ").toStdString(), "5=554.50 4=20.00 110=228.25");
}

// Each slip's date is written as the desk writes dates, and its amount stands right-aligned.
TEST_F(ChargeSlipListTest, ShowsEachSlipsDateAsTheDeskDoesAndItsAmountRightAligned)
{
    card("4", "2026-12-14 04:27:41", 20);
    card("110", "2026-12-13 23:10:00", 228.25);
    Ganwick::frmChargeSlipList list(conn(), "26001201", "DELA PAZ, ROBERTO GARCIA");
    ASSERT_TRUE(list.Search(""));
    const QAbstractItemModel& rows = *list.grdItems->model();
    // The amount is read by its position below, as column 3, so the number of columns is fixed
    // first.
    ASSERT_EQ(rows.columnCount(), 4);
    QStringList shown;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << rows.data(rows.index(r, c)).toString();
        shown << cells.join(" | ");
        const auto amount = rows.data(rows.index(r, 3), Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_TRUE(amount & Qt::AlignRight) << r;
    }
    // The time is shown to the minute: 04:27:41 becomes 04:27.
    EXPECT_EQ(shown.join("\n").toStdString(), "4 | 12/14/2026 04:27 | 1 | 20.00\n110 | 12/13/2026 23:10 | 1 | 228.25");
}

// A return's slips searched for "1": Enter in the search lists the three slips and moves to the
// list, its first row current, and takes none; the clerk takes one from the list.
TEST_F(ChargeSlipListTest, EnterInTheSearchShowsTheSlipsFoundAndTheClerkTakesOne)
{
    // 210 holds a 1 but does not begin with it, so three rows found for "1" show that the search
    // goes by the number's beginning. The falling times put 111 in row 0 and 112 in row 1.
    card("111", "2026-12-14 04:30:00", 20);
    card("112", "2026-12-14 04:20:00", 30);
    card("113", "2026-12-14 04:10:00", 40);
    card("210", "2026-12-14 04:00:00", 50);
    // Keys go to whichever widget holds the focus at that moment, as a clerk's do, so a list that
    // did not move the focus would fail here.
    const auto focus = [] { return QApplication::focusWidget(); };
    // The point is in the viewport's coordinates, so the mouse events below are sent to the
    // viewport and not to the table.
    const auto secondRow = [](components::PickList& l) {
        return l.grdItems->visualRect(l.grdItems->model()->index(1, 0)).center();
    };
    const struct {
        const char* way;
        std::function<void(components::PickList&)> take;
        QString chosen;
    } ways[] = {
        {"Enter again, on the list", [&](components::PickList&) { QTest::keyClick(focus(), Qt::Key_Return); }, "111"},
        {"Enter on the row moved to",
         [&](components::PickList&) {
             QTest::keyClick(focus(), Qt::Key_Down);
             QTest::keyClick(focus(), Qt::Key_Return);
         },
         "112"},
        {"Select", [](components::PickList& l) { l.cmdSelect->click(); }, "111"},
        {"a double-click",
         [&](components::PickList& l) {
             // The mouse acts on the second row while the first is current, so 112 shows that the
             // row under the mouse is the one taken.
             QTest::mouseClick(l.grdItems->viewport(), Qt::LeftButton, {}, secondRow(l));
             QTest::mouseDClick(l.grdItems->viewport(), Qt::LeftButton, {}, secondRow(l));
             QTest::mouseRelease(l.grdItems->viewport(), Qt::LeftButton, {}, secondRow(l));
         },
         "112"},
        {"Close", [](components::PickList& l) { l.cmdClose->click(); }, ""},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Taking a slip or closing ends the list, so each way gets a new one.
        Ganwick::frmChargeSlipList list(conn(), "26001201", "DELA PAZ, ROBERTO GARCIA");
        list.show();
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.txtSearch->setFocus();
        QTest::keyClicks(focus(), "1");
        QTest::keyClick(focus(), Qt::Key_Return);
        // Gives a late effect of the Enter time to show, before the list is checked to be still
        // open with nothing chosen.
        QTest::qWait(20);
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(list.Chosen, "");
        ASSERT_EQ(list.grdItems->model()->rowCount(), 3);
        EXPECT_EQ(focus(), list.grdItems);
        EXPECT_EQ(list.grdItems->currentIndex().row(), 0);

        w.take(list);
        EXPECT_EQ(list.Chosen, w.chosen);
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.result(), w.chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    }
}

// The shared check builds the list through the factory, types "11" into txtSearch and presses
// Enter. Both slips begin with 11, so two rows are expected, with the list still open and focused.
TEST_F(ChargeSlipListTest, EnterInTheSearchRunsItOnceAndPressesNoButton)
{
    card("111", "2026-12-14 04:30:00", 20);
    card("112", "2026-12-14 04:20:00", 30);
    testsupport::expectEnterDoesOneThing(
        {{"a return's list of charge slips",
          [this] { return std::make_shared<Ganwick::frmChargeSlipList>(conn(), "26001201", "DELA PAZ, ROBERTO GARCIA"); },
          "txtSearch", "11", {}, "", [](QWidget& w) {
              auto& list = static_cast<components::PickList&>(w);
              EXPECT_TRUE(list.isVisible());
              EXPECT_EQ(list.grdItems->model()->rowCount(), 2);
              EXPECT_EQ(QApplication::focusWidget(), list.grdItems);
          }}},
        *prompts);
}

} // namespace
