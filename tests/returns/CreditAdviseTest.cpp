// Cash credit advises against a paid receipt: the receipt looked up, its lines picked, the
// quantities held to what is left, the save's values, and the list of advises not yet posted.
#include "returns/CreditAdvise.h"
#include "ReturnFixture.h"
#include "cash/frmPostedOR.h"
#include "returns/frmUnpostedCreditAdvise.h"

namespace returns_test {
namespace {

// Selects the first line of the receipt whose code in column 2 matches, the way a clerk would: the
// row first, then Select, which acts on the current row. If the code isn't there, nothing is
// pressed and the dialog keeps its result.
void selectLine(frmPostedOR& picker, const QString& code)
{
    for (int r = 1; r < picker.flexORDetails->Rows(); ++r)
        if (picker.flexORDetails->TextMatrix(r, 2).trimmed() == code) {
            picker.flexORDetails->setRow(r);
            picker.cmdSelect_Click();
            return;
        }
}
using returns::CreditAdvise;

// Gives each test a fresh advise over an empty grid, plus the steps of a clerk: look up a receipt,
// pick a line in the frmPostedOR dialog, type a quantity. lookupOR has to come before any pick, as
// the picker offers that receipt's lines. Results are read from the cells, from the messages in
// prompts, and from the advise and stock card tables.
class CreditAdvises : public Returns {
public:
    void SetUp() override
    {
        Returns::SetUp();
        // A heading and thirty lines, set before the advise is built on the grid.
        cells.setRows(31);
        cells.setCols(9);
        advise = std::make_unique<CreditAdvise>(cells);
        // Counts the calls and leaves the cells as they are, so a test sees whether the advise
        // asked for clearing but must empty lines by another lookup.
        advise->clearAll = [this] { ++cleared; };
    }
    void TearDown() override
    {
        // The advise is let go first, while everything the base set up for it is still in place.
        advise.reset();
        Returns::TearDown();
    }
    // The picker's clerk selects the line of `code` (the list stays open after a refusal and is
    // then closed); `shown` counts its showings.
    void pickerTakes(const QString& code, int* shown = nullptr)
    {
        // The handler outlives this call, so the code is copied. The counter is held by pointer
        // and must stay alive for as long as a pick can open the dialog.
        platform::setModalHandler("frmPostedOR", [code, shown](QDialog& d) {
            if (shown)
                ++*shown;
            selectLine(static_cast<frmPostedOR&>(d), code);
            // A dialog nobody accepted still has Qt's result of 0, so a refused selection comes
            // back as a cancelled picker; an accepted one returns what the window set.
            return d.result();
        });
    }
    // Enters one complete line and stops at the first refusal, returning false so the test can
    // assert it. The quantity cell is written last, after commitQuantity agreed, because the later
    // checks and the save read it from there.
    bool line(int row, const QString& code, const QString& quantity)
    {
        pickerTakes(code);
        if (!advise->pickItem(row))
            return false;
        if (!advise->commitQuantity(row, quantity))
            return false;
        cells.setTextMatrix(row, CreditAdvise::kQuantity, quantity);
        return true;
    }
    // Puts an advise on receipt 0048213 directly into the table. An empty status is one not yet
    // posted, 'P' a posted one; both use up the quantity. The unit price is 1, so the amount is
    // the quantity again.
    void pendingAdvise(const QString& item, double quantity, const QString& status = "")
    {
        exec("INSERT INTO BILLING.tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, ItemID, UnitPrice, Quantity, "
             "Amount, "
             "UserID, RecordStatus) VALUES ('CS', 'CS90', '0048213', ?, 1, ?, ?, '1001', ?)",
            { item, quantity, quantity, status });
    }
    // The lines of one advise in the order they were written, so row 0 is the first grid line.
    db::Recordset adviseRows(const QString& number)
    {
        return conn().query(
            "SELECT * FROM BILLING.tbCashCreditAdvise WHERE AdviseNo = ? ORDER BY AdviseLineID", { number });
    }

    std::unique_ptr<CreditAdvise> advise;
};
} // namespace

// A lookup replaces the state of the whole entry: receipt, payee, total and lines. A failed one
// must not leave the receipt fixed.
TEST_F(CreditAdvises, TheReceiptIsLookedUp)
{
    // A code put in by hand stands for earlier entries, to show that even a failed lookup empties
    // the lines.
    cells.setTextMatrix(3, CreditAdvise::kCode, "100101");
    EXPECT_FALSE(advise->lookupOR("9999999"));
    EXPECT_EQ(prompts->texts(), QStringList { "Please Enter Valid OR Number." });
    EXPECT_EQ(prompts->last().title, "Message");
    EXPECT_FALSE(advise->orFixed);
    EXPECT_EQ(cells.TextMatrix(3, CreditAdvise::kCode), ""); // the lines go either way

    // The spaces around the number are dropped before the search and from the number kept.
    ASSERT_TRUE(advise->lookupOR(" 0048213 "));
    EXPECT_EQ(advise->orNumber, "0048213");
    EXPECT_EQ(advise->payee, "GARCIA, PEDRO");
    EXPECT_TRUE(advise->orFixed);
    EXPECT_EQ(advise->total, "0.00");

    // Looked up again, the lines entered are discarded.
    ASSERT_TRUE(line(1, "100113", "1"));
    ASSERT_TRUE(advise->lookupOR("0048213"));
    EXPECT_EQ(cells.TextMatrix(1, CreditAdvise::kCode), "");
}

// Covers a good pick and the two ways a used-up line is refused: with an advise still pending,
// which opens the list of them, and with posted ones alone, which does not.
TEST_F(CreditAdvises, TheReceiptsLinesArePicked)
{
    ASSERT_TRUE(advise->lookupOR("0048213"));
    pickerTakes("100113");
    ASSERT_TRUE(advise->pickItem(1));
    // Indexed by column so that each value stands at its own place. Columns 2, 4 and 7 are not
    // compared in the loop; the description is checked below for having some text. The last value,
    // 0, is what came back so far.
    const QStringList expected { "0048213", "100113", "", "1", "", "180.00", "180", "", "0" };
    for (int c : { 0, 1, 3, 5, 6, 8 })
        EXPECT_EQ(cells.TextMatrix(1, c), expected[c]) << c;
    EXPECT_FALSE(cells.TextMatrix(1, CreditAdvise::kDescription).isEmpty());

    // A line with an advise still pending: the pending list, and the picker stays open.
    pendingAdvise("100112", 1);
    // The counts tell how often each dialog opened. listShown runs on to the end of the test,
    // where it must not have grown.
    int pickerShown = 0, listShown = 0;
    pickerTakes("100112", &pickerShown);
    QStringList listed;
    // This list opens while the pick is still going on. Its handler notes the advise numbers from
    // column 2 and closes it. It may refer to the locals, since the picks that trigger it happen
    // inside this test.
    platform::setModalHandler("frmUnpostedCreditAdvise", [&](QDialog& d) {
        ++listShown;
        auto& list = static_cast<frmUnpostedCreditAdvise&>(d);
        for (int r = 1; r < list.fgList->Rows(); ++r)
            listed << list.fgList->TextMatrix(r, 2);
        return 0;
    });
    prompts->shown.clear();
    EXPECT_FALSE(advise->pickItem(2));
    // The pending message comes second and announces the list; the picker is shown once, so the
    // refusal did not open it anew.
    EXPECT_EQ(
        prompts->texts(), (QStringList { "All quantities have been returned!", "There are pending Credit Advises." }));
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(listed, QStringList { "CS90" });

    // Fully returned on posted advises: refused, nothing pending to show.
    exec("UPDATE BILLING.tbCashCreditAdvise SET RecordStatus = 'P'");
    // With the advise now posted, the quantity is used up just the same, but there is nothing to
    // list.
    pickerShown = 0;
    pickerTakes("100112", &pickerShown);
    prompts->shown.clear();
    EXPECT_FALSE(advise->pickItem(2));
    EXPECT_EQ(prompts->texts(), QStringList { "All quantities have been returned!" });
    EXPECT_EQ(listShown, 1);
}

// The limit is what the receipt sold, less what came back on advises, less what the other grid
// lines already take. It is checked when typing and again by the save.
TEST_F(CreditAdvises, TheQuantityIsHeldToWhatIsLeftAcrossLines)
{
    // 0048213: one mask sold. 0048207: two pairs of gloves sold, one came back on a posted advise.
    ASSERT_TRUE(advise->lookupOR("0048213"));
    pickerTakes("100113");
    ASSERT_TRUE(advise->pickItem(1));
    struct Case {
        QString typed;
        bool taken;
        QString message;
    };
    // Tried in turn on the same line, of which 1 was sold. Zero is refused here at the typing, and
    // the accepted 1 comes last so that its amount, 1 x 180.00, can be checked after the loop.
    for (const Case& c : std::vector<Case> { { "1.5", false, "Invalid quantity because of the decimal." },
             { "2", false, "Qty returned should be less than or equal to 1" },
             { "0", false, "Quantity 0 is not allowed." }, { "1", true, "" } }) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts->shown.clear();
        EXPECT_EQ(advise->commitQuantity(1, c.typed), c.taken);
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
    }
    EXPECT_EQ(cells.TextMatrix(1, CreditAdvise::kAmount), "180.00");

    // The same receipt line on a second line: what the first returns counts.
    ASSERT_TRUE(advise->lookupOR("0048207"));
    // For 0048207 this takes the last piece: 2 sold - 1 posted - 1 on this line = 0 for the next
    // one. The pick of the second line still works, because the limit is applied to the quantity.
    ASSERT_TRUE(line(1, "100104", "1"));
    pickerTakes("100104");
    ASSERT_TRUE(advise->pickItem(2));
    prompts->shown.clear();
    EXPECT_FALSE(advise->commitQuantity(2, "1"));
    EXPECT_EQ(prompts->texts(), QStringList { "Qty returned should be less than or equal to 0" });

    // Past the editor, the save refuses in total and writes nothing.
    cells.setTextMatrix(2, CreditAdvise::kQuantity, "1");
    // The cells are filled by hand to get past commitQuantity, so the save meets two lines that
    // together ask for one piece too many.
    cells.setTextMatrix(2, CreditAdvise::kAmount, "38");
    prompts->shown.clear();
    // Read before the save to show that a failed one uses up no advise number.
    const QVariant counterBefore = conn().scalar("SELECT CMAdviseNum FROM BILLING.tbAssessmentNum");
    EXPECT_EQ(advise->save(), CreditAdvise::Saved::Failed);
    EXPECT_TRUE(prompts->last().text.contains("only 0 of the receipt's quantity"))
        << prompts->last().text.toStdString();
    // CS0 is the advise that was there before this test; any other number would mean something was
    // written.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashCreditAdvise WHERE NOT AdviseNo = 'CS0'").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT CMAdviseNum FROM BILLING.tbAssessmentNum"), counterBefore);
}

// The save adds up all the lines of the receipt that sold the item, so one grid line may return
// more than a single receipt line sold.
TEST_F(CreditAdvises, TheSaveHoldsToEveryLineOfTheReceiptThatSoldTheItem)
{
    // 0048213 sold masks on two lines, 1 and 2: three may come back in all.
    exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IdNum, HospNum, "
         "TransDate) VALUES ('CS000098', 'GARCIA, PEDRO', '100113', 'CS', 2, 360, '1001', 'ASSESS', 'CASH', "
         "'2026-12-13 08:31:00')");
    // 4 goes first because a failed save leaves the 3 pieces available for the next case. In the
    // other order nothing would be left to return and the refusal would name 0.
    const struct {
        QString quantity;
        CreditAdvise::Saved saved;
        QString refusal;
    } cases[] = {
        { "4", CreditAdvise::Saved::Failed, "only 3 of the receipt's quantity" },
        { "3", CreditAdvise::Saved::Posted, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        // Also empties the line of the case before, as clearAll only counts here.
        ASSERT_TRUE(advise->lookupOR("0048213"));
        // Past the editor, which holds each picked line to its own quantity.
        cells.setTextMatrix(1, CreditAdvise::kOR, "0048213");
        cells.setTextMatrix(1, CreditAdvise::kCode, "100113");
        cells.setTextMatrix(1, CreditAdvise::kDescription, "FACE MASK");
        cells.setTextMatrix(1, CreditAdvise::kUnitPrice, "180");
        cells.setTextMatrix(1, CreditAdvise::kQuantity, c.quantity);
        // Kept in step with the quantity, 720 for 4 and 540 for 3, so that the quantity is the one
        // thing wrong in the refused case.
        cells.setTextMatrix(1, CreditAdvise::kAmount, QString::number(180 * c.quantity.toInt()));
        prompts->shown.clear();
        EXPECT_EQ(advise->save(), c.saved) << prompts->texts().join(" | ").toStdString();
        if (!c.refusal.isEmpty())
            EXPECT_TRUE(prompts->last().text.contains(c.refusal)) << prompts->last().text.toStdString();
    }
    // The sum is 3 and not 7: the refused advise left no line behind.
    EXPECT_EQ(conn().scalar("SELECT SUM(Quantity) FROM BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213'").toInt(), 3);
}

TEST_F(CreditAdvises, ThePickerAndTheEditorHoldToEveryLineOfTheReceiptThatSoldTheItem)
{
    // 0048213 sold masks on two lines, 1 and 2; an advise of 2 is posted: one is left, on
    // either line.
    exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IdNum, HospNum, "
         "TransDate) VALUES ('CS000098', 'GARCIA, PEDRO', '100113', 'CS', 2, 360, '1001', 'ASSESS', 'CASH', "
         "'2026-12-13 08:31:00')");
    // Inserted as posted, so no pick in this test has a pending advise to show until the save near
    // the end.
    pendingAdvise("100113", 2, "P");
    // Both lines have the same code, so selectLine would take the first each time. The sold
    // quantity in column 5 tells them apart.
    const auto pickLineOf = [this](double sold) {
        platform::setModalHandler("frmPostedOR", [sold](QDialog& d) {
            auto& picker = static_cast<frmPostedOR&>(d);
            for (int r = 1; r < picker.flexORDetails->Rows(); ++r)
                if (picker.flexORDetails->TextMatrix(r, 2).trimmed() == "100113"
                    && picker.flexORDetails->TextMatrix(r, 5).toDouble() == sold) {
                    picker.flexORDetails->setRow(r);
                    picker.cmdSelect_Click();
                    break;
                }
            return d.result();
        });
    };
    // Each receipt line is tried with 2 and 1. The receipt has 1 + 2 - 2 = 1 left whichever line
    // is picked. Counted line by line, the line of 1 would seem overdrawn, and the line of 2 would
    // have to carry the whole return.
    const struct {
        double sold;
        QString typed;
        bool taken;
        QString message;
    } cases[] = {
        { 1, "2", false, "Qty returned should be less than or equal to 1" },
        { 1, "1", true, "" },
        { 2, "2", false, "Qty returned should be less than or equal to 1" },
        { 2, "1", true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("line of %1, %2 typed").arg(c.sold).arg(c.typed).toStdString());
        // Starts each case with empty lines; an earlier case's accepted quantity must not count
        // against this one.
        ASSERT_TRUE(advise->lookupOR("0048213"));
        pickLineOf(c.sold);
        prompts->shown.clear();
        ASSERT_TRUE(advise->pickItem(1)) << prompts->texts().join(" | ").toStdString();
        // The issued quantity is the picked line's own, while the returned quantity is the
        // receipt's for the item, 2 in each case.
        EXPECT_EQ(cells.TextMatrix(1, CreditAdvise::kIssued), QString::number(c.sold));
        EXPECT_EQ(cells.TextMatrix(1, CreditAdvise::kReturnedQty).toDouble(), 2);
        EXPECT_EQ(advise->commitQuantity(1, c.typed), c.taken);
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
    }

    // The last one comes back; then neither line can be picked.
    cells.setTextMatrix(1, CreditAdvise::kQuantity, "1");
    // The last case's line is still in the grid and now takes the remaining piece: 2 + 1 of the 3
    // sold.
    ASSERT_EQ(advise->save(), CreditAdvise::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    // The new advise is saved as unposted. Marking it posted keeps the picks below to the one
    // message, without the pending list.
    exec("UPDATE BILLING.tbCashCreditAdvise SET RecordStatus = 'P'");
    // A new lookup for each line, so the refusal comes from the tables and not from entries in the
    // grid.
    for (double sold : { 1.0, 2.0 }) {
        ASSERT_TRUE(advise->lookupOR("0048213"));
        pickLineOf(sold);
        prompts->shown.clear();
        EXPECT_FALSE(advise->pickItem(1));
        EXPECT_EQ(prompts->texts(), QStringList { "All quantities have been returned!" });
    }
}

// One save writes the advise lines and, with switch 23 on, a stock card line for each of them.
// Both sides are compared, along with the counters their numbers are drawn from.
TEST_F(CreditAdvises, TheSaveWritesTheAdviseAndTheCashReturn)
{
    // The doubled quote is one apostrophe in SQL. A name with an apostrophe must survive being
    // read from the assessment and written to the advise.
    exec("UPDATE BILLING.tbCashAssessment SET Name = 'O''NEIL, ROSA' WHERE RefNum = 'CS000098'");
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('23', 1)");
    ASSERT_TRUE(advise->lookupOR("0048213"));
    ASSERT_TRUE(line(1, "100113", "1"));
    ASSERT_TRUE(line(2, "100112", "1"));
    ASSERT_EQ(advise->save(), CreditAdvise::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(advise->lastAdvise, "CS1");
    const db::Recordset rows = adviseRows("CS1");
    ASSERT_EQ(rows.recordCount(), 2);
    // The first grid line as stored. The payee comes from the receipt's assessment, and the empty
    // status is what marks the advise as still to be posted.
    const std::vector<std::pair<const char*, QVariant>> expected {
        { "RevenueID", "CS" },
        { "ORNumber", "0048213" },
        { "PayeeName", "O'NEIL, ROSA" },
        { "ItemID", "100113" },
        { "UnitPrice", 180.0 },
        { "Quantity", 1.0 },
        { "Amount", 180.0 },
        { "UserID", "0001" },
        { "RecordStatus", "" },
    };
    expectRow(rows, 0, expected);
    // One cash credit memo per line on the stock card, under the receipt.
    const db::Recordset card
        = conn().query("SELECT * FROM tbInvStockCard WHERE RefNum = '0048213' ORDER BY StockCardID");
    ASSERT_EQ(card.recordCount(), 2);
    // The card line stands under the receipt number, with the memo number of its own in
    // CreditMemoNum.
    const std::vector<std::pair<const char*, QVariant>> carded {
        { "IdNum", "CASH" },
        { "ItemID", "100113" },
        { "Quantity", 1.0 },
        { "Amount", 180.0 },
        { "SummaryCode", "CC" },
        { "DebitCredit", "D" },
        { "PatientType", "O" },
        { "EntryType", 2 },
        { "CreditMemoNum", "CM1" },
        { "RoomID", "OPD" },
        { "LocationID", "21" },
        { "HostID", "" },
    };
    expectRow(card, 0, carded);
    // Each line draws a memo number for itself, while both share the one advise number CS1.
    EXPECT_EQ(card.at(1, "CreditMemoNum").toString(), "CM2");
    // The counters hold the next number to give out: one advise used, CS1, leaves 2; two memos,
    // CM1 and CM2, leave 3.
    EXPECT_EQ(conn().scalar("SELECT CMAdviseNum FROM BILLING.tbAssessmentNum").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT CMNumber FROM BILLING.tbAssessmentNum").toInt(), 3);

    // Without switch 23 the advise alone is written.
    exec("UPDATE tbPharmaSwitch SET KeyValue = 0 WHERE IDKey = '23'");
    // The lookup empties the first advise's lines, which are still in the grid.
    ASSERT_TRUE(advise->lookupOR("0048207"));
    ASSERT_TRUE(line(1, "100104", "1"));
    ASSERT_EQ(advise->save(), CreditAdvise::Saved::Posted);
    // Follows on from CS1, as the advise counter stood at 2.
    EXPECT_EQ(advise->lastAdvise, "CS2");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0048207'").toInt(), 0);
}

// MOVREL's advise keeps its reason as typed: none is asked for, and one holding a control
// character is refused in the window's words before anything is written.
TEST_F(CreditAdvises, MovrelsReasonIsGivenAndStorable)
{
    // Turns on the demand for a reason, which depends on the client's name.
    mdlMain::ClientName = "MOVREL";
    int focused = 0;
    // Counts how often the advise sends the cursor back to the remarks.
    advise->focusRemarks = [&focused] { ++focused; };
    ASSERT_TRUE(advise->lookupOR("0048213"));
    // A complete, valid line, so that the remarks are the one thing a save can object to.
    ASSERT_TRUE(line(1, "100113", "1"));
    // The remarks tried and the message each must give. The second holds two characters that draw
    // nothing, one of them above U+FFFF and so written as UTF-32 text; it counts as no reason,
    // just like a blank. The others have visible text with a control character in it and get the
    // other message.
    const struct {
        const char* what;
        QString remarks;
        QString message;
    } cases[] = {
        {"no reason", " ", "Please provide reason."},
        {"nothing that shows", QString::fromUcs4(U"\uFFF0\U000E0020"), "Please provide reason."},
        {"a tab", "WRONG\tITEM", "The remarks hold a character that cannot be saved. Nothing was saved; please type it again."},
        {"a line break", "WRONG\nITEM", "The remarks hold a character that cannot be saved. Nothing was saved; please type it again."},
        {"U+0001", QString("WRONG") + QChar(1), "The remarks hold a character that cannot be saved. Nothing was saved; please type it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        advise->remarks = c.remarks;
        prompts->shown.clear();
        // Set back for each case, so that 1 means this save moved the cursor once.
        focused = 0;
        EXPECT_EQ(advise->save(), CreditAdvise::Saved::Refused);
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        EXPECT_EQ(focused, 1);
        EXPECT_EQ(adviseRows("CS1").recordCount(), 0);
    }
    advise->remarks = "Wrong item, O'Neil's";
    ASSERT_EQ(advise->save(), CreditAdvise::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    // The apostrophe and the mixed case come back unchanged. The advise is CS1, so the refused
    // saves before it used up no number.
    EXPECT_EQ(adviseRows("CS1").at(0, "Remarks").toString(), "Wrong item, O'Neil's");
}

// Follows one entry from empty to printed, then lets the unposted list print it again. The list
// part depends on the advise CS1 that the printing saved.
TEST_F(CreditAdvises, EntryChecksAndPrinting)
{
    ASSERT_TRUE(advise->lookupOR("0048213"));
    EXPECT_EQ(advise->save(), CreditAdvise::Saved::Refused);
    EXPECT_EQ(prompts->texts(), QStringList { "You have no entries yet." });
    pickerTakes("100113");
    ASSERT_TRUE(advise->pickItem(2));
    prompts->shown.clear();
    EXPECT_FALSE(advise->printSave());
    EXPECT_EQ(prompts->texts(), QStringList { "You have incomplete entry in line # 2" });
    EXPECT_TRUE(reportengine::printJobs().isEmpty());

    // Completes the same line, so the second attempt differs from the refused one by the quantity
    // and amount alone.
    ASSERT_TRUE(advise->commitQuantity(2, "1"));
    cells.setTextMatrix(2, CreditAdvise::kQuantity, "1");
    prompts->shown.clear();
    ASSERT_TRUE(advise->printSave()) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(reportengine::printJobs().size(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CashCM_Slip.rpt");
    // One call in all: the two refused attempts did not ask for the lines to be cleared, which
    // would have lost the clerk's entry.
    EXPECT_EQ(cleared, 1);

    // The unposted list reprints a listed advise; one whose lines are gone prints nothing.
    frmUnpostedCreditAdvise list;
    // Receipt and item are what the list is filtered by, so they are set before Form_Load reads
    // them.
    list.ORNumber = "0048213";
    list.ItemID = "100113";
    list.Form_Load();
    // The heading and one advise.
    ASSERT_EQ(list.fgList->Rows(), 2);
    EXPECT_EQ(list.fgList->TextMatrix(1, 2), "CS1");
    list.fgList->setCurrentCell(1, 0);
    EXPECT_TRUE(list.cmdReprint_Click());
    EXPECT_EQ(reportengine::printJobs().size(), 2);
    exec("DELETE FROM BILLING.tbCashCreditAdvise WHERE AdviseNo = 'CS1'");
    prompts->shown.clear();
    // The list still shows CS1, since it was loaded before the delete. The reprint has to go by
    // the table and report the failure instead of printing an empty slip.
    EXPECT_FALSE(list.cmdReprint_Click());
    EXPECT_EQ(prompts->texts(), QStringList { "Not successfully saved. pls check the encoded data." });
    list.Form_Load();
    EXPECT_EQ(list.fgList->TextMatrix(1, 2), ""); // an empty list keeps one empty row
}

} // namespace returns_test
