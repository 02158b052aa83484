// Issuing a paid receipt: its lines as the window loads them, the stock-card postings and the
// processed mark in one transaction, and the receipt item picker of the cash credit advise.
#include "CashFixture.h"
#include "cash/PaidAssessment.h"
#include "cash/frmPostedOR.h"
#include "cash/frmProcessCashEntry.h"
#include "support/ItemBuilders.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using cash::PaidAssessment;

namespace {
using cash_test::CashAssessment;

// Seeds receipts straight into the billing tables, so each test decides what the cashier left
// behind, and opens them in PaidAssessment without a window. There are two grids so that two
// PaidAssessment objects can hold the same receipt at once, each with its own cells.
class PaidReceipt : public CashAssessment {
protected:
    // A paid receipt of an assessment, with the cashier's header row unless told otherwise.
    void receipt(const QString& orNumber, const QString& assessNum, const QList<std::tuple<QString, double, double>>& lines,
                 const QVariant& idNum = "ASSESS", bool header = true)
    {
        // The amount is the whole line's, so the unit price is derived from it: 1000 for 2 pieces
        // stores 500. A quantity of 0 stores a price of 0 instead of dividing by zero.
        for (const auto& [item, quantity, amount] : lines)
            exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UnitPrice, "
                 "IdNum, TransDate) VALUES (?, 'LIM, ROSA', ?, 'CS', ?, ?, ?, ?, ?)",
                 {assessNum, item, quantity, amount, quantity ? amount / quantity : 0, idNum,
                  db::toDbDateTime(clock)});
        // This row is what ties the receipt number to its assessment. RecordStatus is left out and
        // so starts null; a successful issue sets it to Y.
        if (header)
            exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate) "
                 "VALUES (?, ?, 'CASH', ?, ?)",
                 {orNumber, idNum, assessNum, db::toDbDateTime(clock)});
    }
    // Fills the fields Form_Load reads, so they must be set before it. AssessNum is CS900001 for
    // every receipt, yet the forty-line test finds its lines under CS900040: the lines are reached
    // through the receipt's header row, not this field. The stray blanks check the trimming.
    void open(PaidAssessment& p, const QString& orNumber)
    {
        p.ORNumber = orNumber;
        p.AssessNum = "CS900001 ";
        p.CashName = " LIM, ROSA ";
        p.Form_Load();
    }
    // Stock at location 21, where the issue posts; tests compare it before and after a save.
    double onHand(const QString& item)
    {
        return conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '21'", {item}).toDouble();
    }
    platform::FlexGrid grid;
    platform::FlexGrid grid2;
};

TEST_F(PaidReceipt, LoadingShowsThePaidLinesAndTheirTotal)
{
    // The lines are given out of item order, one has no quantity, and the id is in lower case, so
    // that ordering, the empty amount and the case-blind ASSESS check are all exercised by one
    // receipt.
    receipt("0050001", "CS900001", {{"100105", 2, 1000}, {"100101", 3, 234.5}, {"100102", 0, 0}}, "assess");
    PaidAssessment p(grid);
    open(p, "0050001 ");
    // Each box shows its value without the trailing blank and with one blank in front.
    EXPECT_EQ(p.nameBox, " LIM, ROSA");
    EXPECT_EQ(p.orBox, " 0050001");
    EXPECT_EQ(p.assessBox, " CS900001");
    EXPECT_EQ(p.admBox, " CASH") << "ASSESS in any case is a walk-in";
    EXPECT_EQ(p.hospBox, " CASH");
    // 1000 + 234.5 + 0, with a thousands separator and two decimals.
    EXPECT_EQ(p.total, "1,234.50");
    // Ordered by item: 100101, 100102, 100105.
    EXPECT_EQ(grid.TextMatrix(1, cash::kPaidCode), "100101");
    EXPECT_EQ(grid.TextMatrix(1, cash::kPaidUnitPrice), "234.50");
    EXPECT_EQ(grid.TextMatrix(1, cash::kPaidQuantity), "3");
    EXPECT_EQ(grid.TextMatrix(1, cash::kPaidStock), "800");
    EXPECT_EQ(grid.TextMatrix(1, cash::kPaidAmount), "234.50");
    EXPECT_EQ(grid.TextMatrix(2, cash::kPaidQuantity), "0");
    EXPECT_EQ(grid.TextMatrix(2, cash::kPaidAmount), "") << "no amount without a quantity";
    EXPECT_FALSE(p.CanSaveRow(2));
    EXPECT_EQ(grid.TextMatrix(3, cash::kPaidDescription), "EXAMINATION GLOVES NON-STERILE, MEDIUM, 100S");
    // The row after the three lines is already numbered, though it holds no item.
    EXPECT_EQ(grid.TextMatrix(4, 0), " 4");
    // A line without a quantity does not hold back the receipt: row 2 cannot be saved, but the
    // receipt as a whole can.
    EXPECT_TRUE(p.CanSave());

    // Without the cashier's header row both boxes read CASH.
    receipt("0050002", "CS900002", {{"100101", 1, 4.5}}, "ASSESS", false);
    // The fallback has no blank in front, unlike the " CASH" read above for a receipt that has its
    // header row.
    PaidAssessment q(grid);
    open(q, "0050002");
    EXPECT_EQ(q.admBox, "CASH");
    EXPECT_EQ(q.hospBox, "CASH");
}

TEST_F(PaidReceipt, SavingPostsEachLineAndMarksTheReceiptOnce)
{
    mdlMain::CurrentUserID = "1001";
    // With an id other than ASSESS, the stock card still gets CASH as its HospNum and IdNum; the
    // id itself goes to CashIDnum.
    receipt("0050001", "CS900001", {{"100105", 2, 700}, {"100101", 3, 13.5}, {"100102", 0, 0}}, "26001201");
    const double before = onHand("100105");
    PaidAssessment p(grid);
    open(p, "0050001");
    // Loaded before the first save, so this copy knows nothing of it. The refusal further down
    // must therefore come from a check made at the save, not at the load.
    PaidAssessment other(grid2);
    open(other, "0050001");
    ASSERT_EQ(p.SavePrintOR(false), PaidAssessment::Saved::Posted) << prompts->texts().join(" | ").toStdString();

    db::Recordset rs = conn().query("SELECT HospNum, IdNum, CashIDnum, ItemID, TransDate, RefNum, Quantity, IssuedQuantity, "
                                    "Amount, UserID, LocationID, SummaryCode, TransType, PatientType, CashName, HostID "
                                    "FROM tbInvStockCard WHERE RefNum = '0050001' ORDER BY ItemID");
    ASSERT_EQ(rs.recordCount(), 2) << "the line without a quantity is not posted";
    EXPECT_EQ(rs.text("HospNum"), "CASH");
    EXPECT_EQ(rs.text("IdNum"), "CASH");
    EXPECT_EQ(rs.text("CashIDnum"), "26001201");
    EXPECT_EQ(rs.text("ItemID"), "100101");
    EXPECT_EQ(db::fromDbDateTime(rs.value("TransDate")), clock) << "the server's time at the save";
    EXPECT_DOUBLE_EQ(rs.number("Quantity"), 3);
    EXPECT_DOUBLE_EQ(rs.number("IssuedQuantity"), 0);
    EXPECT_DOUBLE_EQ(rs.number("Amount"), 13.5);
    EXPECT_EQ(rs.text("UserID"), "1001");
    EXPECT_EQ(rs.text("LocationID"), "21");
    EXPECT_EQ(rs.text("SummaryCode"), "CS");
    EXPECT_EQ(rs.text("PatientType"), "O");
    EXPECT_EQ(rs.text("CashName"), "LIM, ROSA");
    EXPECT_TRUE(rs.isNull("HostID"));
    // The rows are ordered by item, so the second one is 100105.
    rs.moveNext();
    EXPECT_DOUBLE_EQ(rs.number("Amount"), 700);
    // Posting takes the paid quantity off the stock: 2 pieces of 100105.
    EXPECT_DOUBLE_EQ(onHand("100105"), before - 2);
    EXPECT_EQ(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050001'").toString(), "Y");
    // One slip row for each posted line, written even though the save was called with false.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCashPrint WHERE RefNum = '0050001'").toInt(), 2);

    // A second desk that opened the same receipt posts nothing.
    prompts->shown.clear();
    EXPECT_EQ(other.SavePrintOR(false), PaidAssessment::Saved::Refused);
    EXPECT_EQ(prompts->texts(), QStringList{"This receipt has already been processed. Nothing was posted."});
    // Still the two rows of the first save, not four.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050001'").toInt(), 2);
}

// A failure of any kind inside the issue (here after the workstation's old slip rows were
// erased) rolls all of it back, and the receipt can be issued again.
TEST_F(PaidReceipt, AnyFailureInsideTheIssueRollsItAllBack)
{
    receipt("0050001", "CS900001", {{"100105", 2, 700}, {"100101", 3, 13.5}});
    // A leftover slip row of this workstation, whose HostID stands in the UserID column. The issue
    // erases it, so finding it again after a failure proves that the erase was rolled back too.
    exec("INSERT INTO tbPharmaCashPrint (UserID, RefNum, ItemID, Description, Quantity, Amount) "
         "VALUES (?, '0049999', '100101', 'GAUZE PAD', 1, 4.5)",
         {mdlMain::HostID});
    const double before = onHand("100105");
    // Taken before the override replaces it, so the failing version can still do the real erase
    // first. Raising without it would leave no change to roll back at that point.
    const db::ProcBody erase = db::ProcedureRegistry::instance().find("Pharma_DeleteDalvoCashPrint")->body;
    for (const cash_test::Failure& f : cash_test::kEveryKindOfFailure) {
        SCOPED_TRACE(f.what);
        PaidAssessment p(grid);
        open(p, "0050001");
        // The override lasts for one pass of the loop; the save after the loop needs the real
        // procedure again.
        testsupport::ProcedureOverride failing("Pharma_DeleteDalvoCashPrint", [&](db::ProcCall& call) {
            erase(call);
            f.raise();
            return db::Recordset();
        });
        // Cleared so that the count below covers the messages of this save alone.
        prompts->shown.clear();
        EXPECT_EQ(p.SavePrintOR(true), PaidAssessment::Saved::Failed);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->last().text.endsWith(cash_test::kNothingSaved)) << prompts->last().text.toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCashPrint WHERE RefNum = '0049999'").toInt(), 1);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050001'").toInt(), 0);
        EXPECT_DOUBLE_EQ(onHand("100105"), before);
        // Compared with Y instead of tested for null: an unset status reads as an empty text here.
        EXPECT_NE(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050001'").toString(),
                  "Y");
        // The lines stay on the grid after a failure, so nothing has to be loaded again to see
        // them.
        EXPECT_EQ(grid.TextMatrix(1, cash::kPaidCode), "100101");
    }
    // Issued once the failure is gone.
    PaidAssessment p(grid);
    open(p, "0050001");
    EXPECT_EQ(p.SavePrintOR(false), PaidAssessment::Saved::Posted) << prompts->texts().join(" | ").toStdString();
}

TEST_F(PaidReceipt, AReceiptWithALineThatCannotBeIssuedPostsNothing)
{
    // Makes 100102 inactive at this location, while 999999 below is no item of it at all: the two
    // reasons a line cannot be issued, each with its own text in the description column.
    exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '100102' AND LocationID = '21'");
    receipt("0050001", "CS900001", {{"100101", 1, 4.5}, {"100102", 1, 50}, {"999999", 1, 9}});
    PaidAssessment p(grid);
    open(p, "0050001");
    // The grid's row numbers as text, in order; the refusal message lists the same ones.
    EXPECT_EQ(p.unissuable(), (QStringList{"2", "3"}));
    EXPECT_TRUE(grid.TextMatrix(2, cash::kPaidDescription).endsWith(" was set to inactive."));
    EXPECT_EQ(grid.TextMatrix(3, cash::kPaidDescription), "(not an item of this location)");
    prompts->shown.clear();
    EXPECT_EQ(p.SavePrintOR(true), PaidAssessment::Saved::Refused);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].text.contains("line # 2, 3"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050001'").toInt(), 0);
    EXPECT_TRUE(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050001'").isNull());
}

TEST_F(PaidReceipt, AReceiptOfFortyLinesIsIssuedWhole)
{
    QList<std::tuple<QString, double, double>> lines;
    for (int i = 1; i <= 40; ++i) {
        // Codes of equal length sort as text the way they do as numbers, so 300040 lands in row
        // 40.
        const QString item = QString::number(300000 + i);
        testsupport::addItem(conn(), item, "ITEM " + QString::number(i), "21", 100, 10, 10);
        lines.append({item, 1, 10});
    }
    receipt("0050040", "CS900040", lines);
    PaidAssessment p(grid);
    open(p, "0050040");
    // The heading row and the forty lines.
    EXPECT_EQ(grid.Rows(), 41);
    EXPECT_EQ(grid.TextMatrix(40, cash::kPaidCode), "300040");
    EXPECT_EQ(p.total, "400.00");
    ASSERT_EQ(p.SavePrintOR(false), PaidAssessment::Saved::Posted);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050040'").toInt(), 40);
}

TEST_F(PaidReceipt, TheWindowClosesItselfAfterASaveAndAsksBeforeClosingWithLines)
{
    receipt("0050001", "CS900001", {{"100101", 2, 9}});
    frmProcessCashEntry w;
    w.setORNumber("0050001");
    w.setAssessNum("CS900001");
    w.setCashName("LIM, ROSA");
    // The handler runs while w.Show() has the window open, so the whole exchange with the window
    // takes place in here and the database is checked after Show returns.
    platform::setModalHandler("frmProcessCashEntry", [&](QDialog& d) {
        auto& window = static_cast<frmProcessCashEntry&>(d);
        EXPECT_EQ(window.txtOR->text(), " 0050001");
        EXPECT_EQ(window.lblTotal->text(), "9.00");
        // The answer is queued first because close() asks its question at once. No keeps the
        // window and its line, so the save that follows still has something to post.
        prompts->answer(platform::BoxAnswer::No);
        window.close();
        EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
        window.cmdSave->click();
        return 1;
    });
    w.Show();
    EXPECT_EQ(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050001'").toString(), "Y");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050001'").toInt(), 1);
}

// A long description gives up width: every column up to Amount stays in the grid's view.
TEST_F(PaidReceipt, ALongDescriptionLeavesTheAmountColumnInView)
{
    testsupport::addItem(conn(), "300001", "EXAMINATION GLOVES NON-STERILE, MEDIUM, 100S", "21", 100, 10, 10);
    receipt("0050001", "CS900001", {{"300001", 2, 9}});
    frmProcessCashEntry w;
    w.setORNumber("0050001");
    w.setAssessNum("CS900001");
    platform::setModalHandler("frmProcessCashEntry", [&](QDialog& d) {
        auto& window = static_cast<frmProcessCashEntry&>(d);
        // Column positions and widths are settled only once the window is shown and its pending
        // layout events have run.
        window.show();
        QApplication::processEvents();
        const auto& g = *window.flexMSEntry;
        EXPECT_EQ(g.TextMatrix(1, cash::kPaidCode), "300001");
        // The view must not be scrolled sideways, or the next check could pass with the first
        // columns out of sight.
        EXPECT_EQ(g.columnViewportPosition(0), 0);
        // Left edge plus width gives the right edge of column 6, which may not go past the visible
        // area.
        EXPECT_LE(g.columnViewportPosition(6) + g.columnWidth(6), g.viewport()->width());
        // The line is still unsaved, so closing asks; Yes lets the window go.
        prompts->answer(platform::BoxAnswer::Yes);
        window.close();
        return 0;
    });
    w.Show();
}

TEST_F(PaidReceipt, TheReceiptItemPickerHandsBackALineOnlyWhenItCanBeReturned)
{
    receipt("0050001", "CS900001", {{"100101", 5, 22.5}, {"100102", 2, 100}});
    // Each case starts from 5 pieces paid for item 100101. Status P counts as posted and NULL as
    // pending: 5 posted leave nothing to return, 2 posted leave 3, and a pending advise blocks the
    // pick whatever is left.
    const struct Case {
        const char* what;
        QString advises; // SQL values for BILLING.tbCashCreditAdvise, or empty
        QStringList messages;
        bool chosen;
    } cases[] = {
        {"nothing returned yet", "", {}, true},
        {"all returned, none pending", "('0050001', '100101', 5, 'P')", {"All quantities have been returned!"}, false},
        {"two returned, one pending", "('0050001', '100101', 2, NULL)", {"There are pending Credit Advises."}, false},
        {"two returned and posted", "('0050001', '100101', 2, 'P')", {}, true},
    };
    platform::setModalHandler("frmUnpostedCreditAdvise", [](QDialog&) { return 0; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Advises of the previous case would otherwise count towards this one.
        exec("DELETE FROM BILLING.tbCashCreditAdvise");
        if (!c.advises.isEmpty())
            exec("INSERT INTO BILLING.tbCashCreditAdvise (ORNumber, ItemID, Quantity, RecordStatus) VALUES " + c.advises);
        prompts->shown.clear();
        frmPostedOR picker;
        picker.ORNum = "0050001";
        platform::setModalHandler("frmPostedOR", [](QDialog& d) {
            auto& p = static_cast<frmPostedOR&>(d);
            EXPECT_EQ(p.lblTotal->text(), "122.50 ");
            // The button is enabled in every case, so a refusal comes from the click and its
            // message.
            EXPECT_TRUE(p.cmdSelect->isEnabled());
            // No row is chosen first, so the pick falls on the first line, 100101.
            p.cmdSelect_Click();
            return d.result();
        });
        picker.Show();
        EXPECT_EQ(prompts->texts(), c.messages);
        // A refused pick leaves ItemID empty, which is how the caller can tell it from a choice.
        EXPECT_EQ(picker.ItemID, c.chosen ? "100101" : "");
        if (c.chosen) {
            // The quantity handed back is the one paid, 5, even when 2 have already been returned;
            // the price is 22.5 / 5 = 4.5.
            EXPECT_EQ(picker.Quantity, 5);
            EXPECT_DOUBLE_EQ(picker.UnitPrice, 4.5);
            EXPECT_DOUBLE_EQ(picker.Amount, 22.5);
            EXPECT_EQ(picker.ORNum, "0050001");
        }
    }
    // A receipt without lines: nothing to select, a total of 0.00.
    frmPostedOR empty;
    empty.ORNum = "0059999";
    // Replaces the handler of the loop above, which expects a total and an enabled button.
    platform::setModalHandler("frmPostedOR", [](QDialog& d) {
        auto& p = static_cast<frmPostedOR&>(d);
        EXPECT_EQ(p.lblTotal->text(), "0.00 ");
        EXPECT_FALSE(p.cmdSelect->isEnabled());
        return 0;
    });
    empty.Show();
    EXPECT_EQ(empty.ItemID, "");
}

} // namespace
