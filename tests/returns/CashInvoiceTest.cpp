// Cash-invoice returns: the invoice listing (netting, OK, the values handed back, Close), the
// return's pick, quantity and save values, the slip, and the listing's hidden cancellation.
#include "db/DateText.h"
#include "shared/Numbers.h"
#include <QFontMetrics>
#include <QRegularExpression>
#include "ReturnFixture.h"
#include "db/ServerFunctions.h"
#include "reportengine/Rendering.h"
#include "returns/CashInvoicePicker.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/ReturnSlip.h"
#include "returns/frmReturnCI.h"
#include <QDateEdit>
#include "shared/clsCashInfo.h"

namespace returns_test {
namespace {
using returns::CashInvoicePicker;
using returns::CashInvoiceReturn;

// Puts the shared returns setup behind one invoice, CI9, whose card lines the tests sell from,
// return and cancel. A picker reads the invoice into the two grids below, or a return entry opens
// the frmReturnCI dialog through the handler set by listingPicks and takes over its chosen line.
// What each road writes is then read back from tbInvStockCard, so expectations have to allow for
// the return that SetUp itself inserts.
class CashInvoices : public Returns {
public:
    void SetUp() override
    {
        // The base goes first: the clock and the connection used below come from it.
        Returns::SetUp();
        // CI9 today: 100101 sold twice (5 for 50.00, 3 for 30.00), 2 of it returned; 100106 sold 4.
        const QString at = db::toDbDateTime(clock.addSecs(-600));
        // The summary code fills both SummaryCode and TransType, with CS for a sale and CC for a
        // return. The net for 100101 is 5 + 3 - 2 = 6 pieces and 50 + 30 - 20 = 60.00, a unit
        // amount of 10; 100106 has 4 pieces for 36.00, a unit amount of 9. The sums expected
        // throughout these tests follow from these rows.
        for (const auto& [item, quantity, amount, summary] : { std::tuple { "100101", 5.0, 50.0, "CS" },
                 { "100101", 3.0, 30.0, "CS" }, { "100101", 2.0, 20.0, "CC" }, { "100106", 4.0, 36.0, "CS" } })
            exec("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, "
                 "LocationID, SummaryCode, TransType) VALUES ('CASH', 'CASH', ?, ?, 'CI9', ?, ?, '1001', '21', ?, ?)",
                { item, at, quantity, amount, summary, summary });
        // Row 0 is the heading, so two rows give an empty list with one blank line.
        invoices.setRows(2);
        details.setRows(2);
    }
    // Gives the first row below the heading whose trimmed text matches, or -1. The helpers here
    // hand the result straight to setCurrentCell, so the text they look for must be in the list.
    int rowOf(platform::FlexGrid& grid, int col, const QString& text)
    {
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }
    // The listing answers with that invoice's item (the first row of the item that may come back).
    // The clerk cancels what is left of the invoice from the picker, answering Yes.
    bool cancelled(CashInvoicePicker& picker, const QString& invoice)
    {
        // The order matters: the load brings the invoice into the list, enterInvoice makes it the
        // one worked on, and the Yes has to be waiting before cancelInvoice puts its question. The
        // picker's own result is returned, so a test can assert it.
        picker.load();
        const int row = rowOf(invoices, 0, invoice);
        invoices.setCurrentCell(row, 0);
        picker.enterInvoice(row);
        prompts->answer(platform::BoxAnswer::Yes);
        return picker.cancelInvoice();
    }
    void listingPicks(const QString& invoice, const QString& item)
    {
        // Nothing is chosen yet at this point: the handler runs when the entry opens the dialog
        // during pick. It therefore copies invoice and item, which may be gone by then. Inside,
        // the invoice is entered before its lines are searched, and the current detail row is set
        // before OK, because OK hands back that row.
        platform::setModalHandler("frmReturnCI", [this, invoice, item](QDialog& d) {
            auto& listing = static_cast<frmReturnCI&>(d);
            const int row = rowOf(*listing.flexMSHCIList, 0, invoice);
            listing.flexMSHCIList->setCurrentCell(row, 0);
            listing.picker().enterInvoice(row);
            const int line = rowOf(*listing.flexMSHDetails, 0, item);
            listing.flexMSHDetails->setCurrentCell(line, 0);
            listing.cmdOK_Click();
            return 1;
        });
    }

    // A return entry over fresh cells, cleared as the window clears them.
    std::unique_ptr<CashInvoiceReturn> returnEntry()
    {
        // A heading and thirty entry lines. The sizes are set before the entry is built on the
        // grid.
        cells.setRows(31);
        cells.setCols(13);
        auto entry = std::make_unique<CashInvoiceReturn>(cells);
        entry->start();
        // Blanks every cell below the heading and counts the call, so a test can tell a finished
        // return (lines emptied, one more in cleared) from a refused one (lines kept).
        entry->clearAll = [this] {
            ++cleared;
            for (int r = 1; r < cells.Rows(); ++r)
                for (int c = 0; c < cells.Cols(); ++c)
                    cells.setTextMatrix(r, c, QString());
        };
        return entry;
    }
    // The clerk picks the invoice's item on that line and types the quantity.
    void enterLine(CashInvoiceReturn& entry, int row, const QString& invoice, const QString& item, const QString& quantity)
    {
        // The handler must be in place before pick, which opens the dialog. A failed ASSERT leaves
        // this helper but not the calling test, so the messages shown so far are streamed out to
        // explain later failures.
        listingPicks(invoice, item);
        QString text;
        ASSERT_TRUE(entry.pick(row, text)) << prompts->texts().join(" | ").toStdString();
        ASSERT_TRUE(entry.commitQuantity(row, quantity)) << prompts->texts().join(" | ").toStdString();
        // The quantity cell is filled by the caller once commitQuantity has accepted the text, as
        // the grid's editor would do it; the save works from the cells.
        cells.setTextMatrix(row, CashInvoiceReturn::kQuantity, quantity);
    }
    QStringList returnedLines()
    {
        QStringList out;
        // Reads the returns on CI9 in the order they were written. A missing VerifyID becomes
        // empty text, so an unapproved line ends in a space: the fixture's own return reads
        // "100101 x2 ", an approved one "100101 x1 9001".
        db::Recordset rs = conn().query("SELECT ItemID, Quantity, COALESCE(VerifyID, '') AS VerifyID FROM tbInvStockCard "
                                        "WHERE RefNum = 'CI9' AND SummaryCode = 'CC' ORDER BY StockCardID");
        for (; !rs.eof(); rs.moveNext())
            out << rs.text("ItemID") + " x" + QString::number(rs.number("Quantity")) + " " + rs.text("VerifyID");
        return out;
    }

    // The two lists a picker built by a test works on: the invoices, and the lines of the invoice
    // entered. A frmReturnCI window brings its own pair instead.
    platform::FlexGrid invoices;
    platform::FlexGrid details;
};
} // namespace

// Walks one picker through its whole life: load, enter an invoice, enter detail rows, OK, and then
// a search without results. The steps share the picker's state, so a later one relies on CI9 still
// being the entered invoice.
TEST_F(CashInvoices, TheListingNetsTheItemAndHandsBackTheLine)
{
    CashInvoicePicker picker(invoices, details);
    picker.load();
    EXPECT_EQ(picker.ServerToday, "12/13/2026");
    ASSERT_GE(rowOf(invoices, 0, "CI9"), 1);
    ASSERT_GE(rowOf(invoices, 0, "115"), 1);
    const int row = rowOf(invoices, 0, "CI9");
    invoices.setCurrentCell(row, 0);
    picker.enterInvoice(row);
    EXPECT_DOUBLE_EQ(picker.ItemQty("100101"), 6); // 5 + 3 - 2
    EXPECT_DOUBLE_EQ(picker.ItemQty("100106"), 4);
    // An item the invoice doesn't hold nets to 0 instead of failing.
    EXPECT_DOUBLE_EQ(picker.ItemQty("100110"), 0);

    // OK follows the current detail row: never on a return row.
    struct Case {
        // The item and returnRow together choose a detail row; ok is whether OK may be pressed on
        // it. 100101 appears twice because it has both sales and a return on CI9.
        QString item;
        bool returnRow;
        bool ok;
    };
    for (const Case& c :
        std::vector<Case> { { "100101", false, true }, { "100101", true, false }, { "100106", false, true } }) {
        int line = -1;
        // No break, so the last matching row wins: for the sales of 100101 that is the second one
        // found. Column 4 tells a return from a sale, and line stays at -1 when there is no match,
        // which the ASSERT below catches before the row is used.
        for (int r = 1; r < details.Rows(); ++r)
            if (details.TextMatrix(r, 0) == c.item && (details.TextMatrix(r, 4) == "Returned") == c.returnRow)
                line = r;
        ASSERT_GE(line, 1);
        details.setCurrentCell(line, 0);
        // enterDetail is what decides okEnabled, so it has to follow each change of row.
        picker.enterDetail(line);
        EXPECT_EQ(picker.okEnabled, c.ok) << c.item.toStdString() << c.returnRow;
    }

    // The amounts show their two decimals; the cells keep the values the unit amount is read from.
    int amounts = 0;
    // Compares what a cell holds with what it shows. The unit amount is worked out from the held
    // value, so rounding for display must stay out of the cell. The pattern also allows a minus
    // sign.
    for (int r = 1; r < details.Rows(); ++r) {
        const QString held = details.TextMatrix(r, 3);
        if (held.isEmpty())
            continue;
        ++amounts;
        EXPECT_EQ(details.shownText(r, 3), numbers::money(held.toDouble())) << held.toStdString();
        EXPECT_TRUE(details.shownText(r, 3).contains(QRegularExpression("^-?[0-9]+\\.[0-9][0-9]$")));
    }
    // Guards the loop above, which would pass without checking anything if the amount column were
    // empty.
    EXPECT_GE(amounts, 3);

    // The values handed back: the item's net quantity and the unit amount of the current row.
    details.setCurrentCell(rowOf(details, 0, "100101"), 0);
    // The quantity is the item's net over the invoice, 6, and not the 5 or 3 of a single sale,
    // while the unit amount comes from the row: 50 / 5 = 10, and the other sale gives the same
    // with 30 / 3.
    ASSERT_TRUE(picker.ok());
    EXPECT_TRUE(picker.TheresEntry);
    EXPECT_EQ(picker.CINumber, "CI9");
    EXPECT_EQ(picker.SequenceNumber, "CI9");
    EXPECT_EQ(picker.ItemCode, "100101");
    EXPECT_DOUBLE_EQ(picker.Quantity, 6);
    EXPECT_DOUBLE_EQ(picker.Amount, 10);

    // A search that finds nothing: the lists are closed and OK with them.
    picker.search = "ZZ";
    // OK was enabled by the rows entered before, so this also shows that an empty result takes
    // that back.
    picker.LoadCIList();
    EXPECT_FALSE(picker.listsEnabled);
    EXPECT_FALSE(picker.okEnabled);

    // Close and Esc hand back nothing.
    frmReturnCI window;
    // TheresEntry is how a caller tells a choice from a dismissal. It starts false and Close must
    // leave it so, or the caller would take over values nobody picked.
    EXPECT_FALSE(window.picker().TheresEntry);
    window.cmdClose->click();
    EXPECT_FALSE(window.picker().TheresEntry);
}

// The listing as the clerk sees it: its day written as the desk writes dates, the names and
// dates of both lists whole, the quantities and amounts right-aligned.
TEST_F(CashInvoices, TheListingShowsItsNamesAndDatesWholeAndItsFiguresRightAligned)
{
    // The window fills its invoice list and its date by itself; no load is called here.
    frmReturnCI window;
    EXPECT_EQ(window.dpDate->text().toStdString(), "12/13/2026");
    platform::FlexGrid& list = *window.flexMSHCIList;
    platform::FlexGrid& lines = *window.flexMSHDetails;
    const int row = rowOf(list, 0, "CI9");
    ASSERT_GE(row, 1);
    // Moving the current cell is enough in the window: its details follow without a direct call to
    // enterInvoice. The next line waits on that, since an empty detail list would leave the column
    // checks with little to measure.
    list.setCurrentCell(row, 0);
    ASSERT_GE(rowOf(lines, 0, "100106"), 1);

    const QFontMetrics metrics(lines.font());
    const QRegularExpression dated("^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}$");
    // One column to measure: the grid, the column number and whether its text must also have the
    // date form.
    struct Column {
        platform::FlexGrid* grid;
        int col;
        bool date;
    };
    for (const Column& c : std::vector<Column> { { &lines, 1, false }, { &lines, 5, true }, { &list, 2, true } })
        for (int r = 1; r < c.grid->Rows(); ++r) {
            const QString shown = c.grid->shownText(r, c.col);
            // Names the grid, row, column and text in a failure, since one loop covers three
            // columns in two lists.
            const std::string where = c.grid->objectName().toStdString() + " " + std::to_string(r) + "," + std::to_string(c.col)
                + " " + shown.toStdString();
            ASSERT_FALSE(shown.isEmpty()) << where;
            // Strictly less, so that the text has some room to spare in its column and is not cut
            // off.
            EXPECT_LT(metrics.horizontalAdvance(shown), c.grid->columnWidth(c.col)) << where;
            if (c.date)
                EXPECT_TRUE(dated.match(shown).hasMatch()) << where;
        }
    for (int r = 1; r < lines.Rows(); ++r)
        for (const int c : { 2, 3 })
            EXPECT_TRUE(lines.item(r, c)->textAlignment() & Qt::AlignRight) << r << "," << c;
}

// Follows one line from the pick to the slip, then tries a second save against what the first one
// left. The last part needs the cells of the first to be still there.
TEST_F(CashInvoices, TheReturnIsPickedCheckedAndPosted)
{
    // The entry works on the fixture's grid under a local name.
    platform::FlexGrid& cells = this->cells;
    cells.setRows(31);
    cells.setCols(13);
    CashInvoiceReturn entry(cells);
    entry.start();
    int cleared = 0;
    entry.clearAll = [&] { ++cleared; };

    listingPicks("CI9", "100101");
    QString text;
    ASSERT_TRUE(entry.pick(1, text));
    EXPECT_EQ(text, "100101");
    EXPECT_EQ(cells.TextMatrix(1, CashInvoiceReturn::kInvoice), "CI9");
    EXPECT_EQ(cells.TextMatrix(1, CashInvoiceReturn::kIssued), "6");
    EXPECT_EQ(cells.TextMatrix(1, CashInvoiceReturn::kUnitAmount), "10.00");
    EXPECT_EQ(cells.TextMatrix(1, CashInvoiceReturn::kSequence), "CI9");

    // The same invoice and item on another line is refused with that line.
    listingPicks("CI9", "100101");
    EXPECT_FALSE(entry.pick(2, text));
    EXPECT_EQ(prompts->texts(), QStringList { "Drug code is already in line  1." });
    EXPECT_EQ(cells.TextMatrix(2, CashInvoiceReturn::kInvoice), "");

    struct Case {
        QString typed;
        bool taken;
        QString message;
        QString amount;
    };
    for (const Case& c : std::vector<Case> { { "2.5", false, "Invalid quantity because of the decimal.", "" },
             { "7", false, "Quantity returned is greater than quantity issued.", "" }, { "2", true, "", "20.00" } }) {
        prompts->shown.clear();
        EXPECT_EQ(entry.commitQuantity(1, c.typed), c.taken) << c.typed.toStdString();
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
        EXPECT_EQ(cells.TextMatrix(1, CashInvoiceReturn::kAmount), c.amount);
    }
    // The accepted text goes into its cell before the total is asked for and the line is saved.
    cells.setTextMatrix(1, CashInvoiceReturn::kQuantity, "2");
    EXPECT_EQ(entry.totalText(), "20.00");

    ASSERT_TRUE(entry.print()) << prompts->texts().join(" | ").toStdString();
    // The newest line is taken, because the fixture's own return on CI9 has the same item,
    // quantity and amount (100101, 2, 20.00) and would match those columns just as well.
    const db::Recordset rows = conn().query(
        "SELECT * FROM tbInvStockCard WHERE RefNum = 'CI9' AND SummaryCode = 'CC' ORDER BY StockCardID DESC LIMIT 1");
    ASSERT_EQ(rows.recordCount(), 1);
    // Holds the columns a return must fill. The credit memo number is the invoice's own number,
    // EntryType 2 marks a return as against 3 for a cancellation, and ServerDate must equal the
    // posting date the entry kept from the save.
    const std::vector<std::pair<const char*, QVariant>> expected {
        { "HospNum", "CASH" },
        { "IdNum", "CASH" },
        { "ItemID", "100101" },
        { "Quantity", 2.0 },
        { "IssuedQuantity", 0.0 },
        { "Amount", 20.0 },
        { "UserID", "0001" },
        { "LocationID", "21" },
        { "RoomID", "OP" },
        { "Shift", 2 },
        { "TransType", "CC" },
        { "DebitCredit", "C" },
        { "PatientType", "O" },
        { "EntryType", 2 },
        { "CreditMemoNum", "CI9" },
        { "ChargeFlag", 0 },
        { "CashName", "CASH" },
        { "HostID", "WS01" },
        { "ServerDate", entry.PostingDate },
    };
    expectRow(rows, 0, expected);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CashCMSlip.rpt");
    EXPECT_EQ(cleared, 1);
    // The slip is opened again from the database with the workstation and the key of this save,
    // which shows that the key alone is enough to find the lines after the entry is done.
    const auto slip = returns::openSlip("CashCMSlip.rpt", { { "INPUTUSERID", "WS01" }, { "SAVEKEY", entry.SaveKey } });
    EXPECT_TRUE(slip->render().pages[0].plainText().contains("CI9"));

    // What came back since counts at the save: 4 are left, 5 are refused.
    cells.setTextMatrix(1, CashInvoiceReturn::kQuantity, "5");
    // Written straight into the cells, past commitQuantity. The 6 picked earlier would still allow
    // 5, but the card now gives 8 sold - 2 - 2 = 4, so the save has to count again for itself. It
    // reports Failed here, whereas entry checks report Refused.
    cells.setTextMatrix(1, CashInvoiceReturn::kAmount, "50.00");
    prompts->shown.clear();
    EXPECT_EQ(entry.save(), CashInvoiceReturn::Saved::Failed);
    EXPECT_TRUE(prompts->last().text.contains("only 4 of invoice CI9")) << prompts->last().text.toStdString();
}

// Both roads back from a cash invoice, a return of some and the cancellation of the rest, date
// their card lines in the card's one form with the time of the save; the stock card shows it.
TEST_F(CashInvoices, TheCardLinesOfAReturnAreDatedInTheOneFormWithTheTime)
{
    // The fixture's clock stands at 09:30:00, and 2 hours and 18 seconds more give 11:30:18. The
    // odd seconds make a date stored without its time, or cut to the minute, show up in the
    // comparison.
    db::setServerClock(clock.addSecs(2 * 3600 + 18));
    const QString savedAt = "2026-12-13 11:30:18";
    // The highest number so far marks where this test's lines begin; an empty card counts as 0.
    const int before = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard").toInt();
    cells.setRows(31);
    cells.setCols(13);
    CashInvoiceReturn entry(cells);
    entry.start();
    entry.clearAll = [] {};
    listingPicks("CI9", "100101");
    QString text;
    ASSERT_TRUE(entry.pick(1, text));
    ASSERT_TRUE(entry.commitQuantity(1, "2"));
    cells.setTextMatrix(1, CashInvoiceReturn::kQuantity, "2");
    ASSERT_EQ(entry.save(), CashInvoiceReturn::Saved::Posted) << prompts->texts().join(" | ").toStdString();

    CashInvoicePicker picker(invoices, details);
    // Runs after the return, so what is left to cancel is 4 of 100101 and 4 of 100106. With
    // nothing left there would be no cancellation lines to compare.
    ASSERT_TRUE(cancelled(picker, "CI9")) << prompts->texts().join(" | ").toStdString();

    const db::Recordset back = conn().query("SELECT EntryType, EntryDate, ServerDate FROM tbInvStockCard "
                                            "WHERE StockCardID > ? ORDER BY StockCardID",
                                            {before});
    QStringList roads;
    for (int r = 0; r < back.recordCount(); ++r)
        roads << back.at(r, "EntryType").toString();
    // Keeps the first of each entry type in order of writing. The comparison thus proves both that
    // the two roads wrote something and that the return came before the cancellation.
    roads.removeDuplicates();
    ASSERT_EQ(roads, (QStringList{"2", "3"})); // the return's lines, then the cancellation's
    for (int r = 0; r < back.recordCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(back.at(r, "EntryDate").toString(), savedAt);
        EXPECT_EQ(back.at(r, "ServerDate").toString(), savedAt);
        // The display form leaves out the seconds that the stored text keeps.
        EXPECT_EQ(db::shownDateTime(back.at(r, "EntryDate")), "12/13/2026 11:30");
    }
}

// The cancellation returns what is still out, and a second attempt on the same invoice is turned
// down.
TEST_F(CashInvoices, CancellingAnInvoiceNetsItAndHappensOnce)
{
    CashInvoicePicker picker(invoices, details);
    ASSERT_TRUE(cancelled(picker, "CI9")) << prompts->texts().join(" | ").toStdString();
    // EntryType 3 leaves out the return the fixture inserted, so only the cancellation's lines are
    // counted.
    const db::Recordset back
        = conn().query("SELECT ItemID, Quantity, Amount, EntryType FROM tbInvStockCard "
                       "WHERE RefNum = 'CI9' AND SummaryCode = 'CC' AND EntryType = 3 ORDER BY ItemID");
    // One line an item, not one a sale: the two sales of 100101 and its earlier return become a
    // single line of 6 for 5 x 10 + 3 x 10 - 2 x 10 = 60.
    ASSERT_EQ(back.recordCount(), 2);
    EXPECT_DOUBLE_EQ(back.at(0, "Quantity").toDouble(), 6); // 100101 netted
    EXPECT_DOUBLE_EQ(back.at(0, "Amount").toDouble(), 60);
    EXPECT_DOUBLE_EQ(back.at(1, "Quantity").toDouble(), 4);

    // Entered again without a new load, so the list may still offer the invoice. The refusal must
    // come from cancelInvoice itself, even with Yes given.
    invoices.setCurrentCell(rowOf(invoices, 0, "CI9"), 0);
    picker.enterInvoice(rowOf(invoices, 0, "CI9"));
    prompts->answer(platform::BoxAnswer::Yes);
    prompts->shown.clear();
    EXPECT_FALSE(picker.cancelInvoice());
    EXPECT_EQ(prompts->last().text, "The cash invoice CI9 was cancelled already.");
}

// A return is posted as a whole or not at all: the good first line must not go through when the
// second is at zero.
TEST_F(CashInvoices, APickedLineLeftAtZeroRefusesTheWholeSaveNamingIt)
{
    for (const bool print : { false, true }) {
        SCOPED_TRACE(print ? "print" : "save");
        auto entry = returnEntry();
        // The counter belongs to the fixture and would carry over from the first pass.
        cleared = 0;
        enterLine(*entry, 1, "CI9", "100101", "2");
        // commitQuantity accepts 0 here, as the ASSERT in enterLine shows, so the zero is caught
        // at the save and not at the typing.
        enterLine(*entry, 2, "CI9", "100106", "0");
        reportengine::clearPrintJobs();
        prompts->shown.clear();
        if (print)
            EXPECT_FALSE(entry->print());
        else
            EXPECT_EQ(entry->save(), CashInvoiceReturn::Saved::Refused);
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->texts().join(" | ").toStdString();
        EXPECT_TRUE(prompts->last().text.startsWith("Line 2 (100106)")) << prompts->last().text.toStdString();
        // Also what lets the second pass start from the same quantities as the first.
        EXPECT_EQ(returnedLines(), QStringList { "100101 x2 " }); // the fixture's own return only
        EXPECT_EQ(cleared, 0);
        EXPECT_EQ(cells.TextMatrix(2, CashInvoiceReturn::kCode), "100106");
        EXPECT_TRUE(reportengine::printJobs().isEmpty());
    }
}

TEST_F(CashInvoices, EachSlipPrintsThatSavesLinesOnly)
{
    // Two returns in the same minute (the clock stands still), with and without the hospital
    // profile that the posting date is read from.
    for (const bool profile : { true, false }) {
        SCOPED_TRACE(profile ? "profile" : "no profile");
        // The profile goes in the second pass, so the first one still has it. Both passes draw on
        // the same invoice: each takes 2 of 100101 and 1 of 100106, and the 6 and 4 available
        // cover that.
        if (!profile)
            exec("DELETE FROM PATIENT_DATA.tbHospitalInfo");
        auto entry = returnEntry();
        enterLine(*entry, 1, "CI9", "100101", "1");
        enterLine(*entry, 2, "CI9", "100106", "1");
        reportengine::clearPrintJobs();
        ASSERT_TRUE(entry->print()) << prompts->texts().join(" | ").toStdString();
        enterLine(*entry, 1, "CI9", "100101", "1");
        ASSERT_TRUE(entry->print()) << prompts->texts().join(" | ").toStdString();

        ASSERT_EQ(reportengine::printJobs().size(), 2);
        const QString first = reportengine::printJobs().at(0).text;
        const QString second = reportengine::printJobs().at(1).text;
        // The invoice number is printed once a line, which makes it a count of lines. The first
        // slip has 10.00 + 9.00 = 19.00, the second 10.00; a second slip that picked up both saves
        // would come to 29.00.
        EXPECT_EQ(first.count("CI9"), 2) << first.toStdString();
        EXPECT_TRUE(first.contains("19.00")) << first.toStdString();
        EXPECT_EQ(second.count("CI9"), 1) << second.toStdString();
        EXPECT_TRUE(second.contains("10.00")) << second.toStdString();
        EXPECT_FALSE(second.contains("29.00")) << second.toStdString();
    }
}

TEST_F(CashInvoices, TheApprovalGivenIsStampedOnThisSavesLinesOnly)
{
    // With this switch on, a save asks for an approver's signature before it posts.
    mdlMain::IsHasValidation = true;
    auto entry = returnEntry();
    enterLine(*entry, 1, "CI9", "100101", "1");
    enterLine(*entry, 2, "CI9", "100106", "2");
    approverSigns("9001", "SUPER9");
    ASSERT_EQ(entry->save(), CashInvoiceReturn::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    // The earlier return of the same invoice and item, and the issues, keep theirs (none).
    EXPECT_EQ(returnedLines(), (QStringList { "100101 x2 ", "100101 x1 9001", "100106 x2 9001" }));
    // The approval is looked for on the sales as well, since they share the invoice and item with
    // the returns and a wide update would reach them.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'CI9' AND SummaryCode = 'CS' "
                            "AND VerifyID IS NOT NULL").toInt(),
        0);

    // Refused approval: nothing is posted.
    enterLine(*entry, 1, "CI9", "100101", "1");
    // Replaces the signing approver with a dialog that is dismissed.
    platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
    prompts->shown.clear();
    EXPECT_EQ(entry->save(), CashInvoiceReturn::Saved::Refused);
    // Still the fixture's return and the two approved lines.
    EXPECT_EQ(returnedLines().size(), 3);
}

} // namespace returns_test
