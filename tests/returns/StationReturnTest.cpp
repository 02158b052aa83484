// Returns filed by nursing stations: the request loaded, the quantity editor, the save that posts
// the lines under a credit memo and marks the request, and the memo printed.
#include "returns/StationReturn.h"
#include "ReturnFixture.h"
#include "components/Session.h"

namespace returns_test {
namespace {
using returns::StationReturn;

// Runs a station's return request through StationReturn on a bare grid, with no window around it.
// Each test starts with the demo's request loaded by SetUp, may change rows of
// tbPharmaCommunication behind it, then edits, removes, saves, cancels or prints, and reads back
// the grid, the header, the prompts and the tables. Rows written to the table reach the grid only
// at the next load, so tests that add lines for this patient load again. Answers are scripted
// before the call that asks for them.
class StationReturns : public Returns {
public:
    void SetUp() override
    {
        Returns::SetUp();
        station = std::make_unique<StationReturn>(grid);
        open("26001201", "000451", "2A-0031", "DELA PAZ, ROBERTO");
    }
    void TearDown() override
    {
        station.reset();
        Returns::TearDown();
    }
    void open(const QString& id, const QString& hosp, const QString& memo, const QString& name)
    {
        // load() takes no arguments: it finds the request by these fields, so they are set before
        // it.
        station->IDNum = id;
        station->HospNum = hosp;
        station->CMSlip = memo;
        station->PatientName = name;
        station->load();
    }
    // A second line on the demo's request: 100101 from 108, 15 issued, 5 returned before.
    void addLine(
        const QString& quantity, double amount, const QString& id = "26001201", const QString& memo = "2A-0031")
    {
        // The admission picks the rest: 26001201 gets HospNum 000451 and slip 108, any other gets
        // 000452, slip 111 and 10 issued. The amount is that of the whole line, not of one piece:
        // 12 for 60 is 5.00 each.
        exec(
            "INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Amount, Remarks, UserID, "
            "ChargeSlip, qtyi, qtyr, CreditMemo, isPosted) VALUES (?, ?, '2A', 'CC', '100101', ?, 'Unused', 'N201', "
            "?, ?, ?, ?, 0)",
            { id, id == "26001201" ? "000451" : "000452", amount, id == "26001201" ? "108" : "111",
                id == "26001201" ? 15 : 10, quantity.toDouble(), memo });
    }
    db::Recordset request(const QString& id = "26001201")
    {
        // Filtered by admission and not by memo, so lines under any number are seen. The order by
        // item makes at(0) predictable: an added 100101 comes before the demo's 100103.
        return conn().query("SELECT ItemID, CreditMemo, isPosted, RecordStatus, ProcessBy FROM tbPharmaCommunication "
                            "WHERE IDNum = ? AND RevenueID = 'CC' ORDER BY ItemID",
            { id });
    }

    platform::FlexGrid grid;
    std::unique_ptr<StationReturn> station;
};
} // namespace

TEST_F(StationReturns, TheRequestIsLoadedWithItsHeader)
{
    ASSERT_EQ(grid.Rows(), 2);
    // Indexed by column. The blanks at 2 and 5 only keep the places: column 2 is checked below for
    // holding some text, and column 5 is not compared.
    const QStringList expected { "108", "100103", "", "2", "1", "", "70.00", "" };
    for (int c : { 0, 1, 3, 4, 6, 7 })
        EXPECT_EQ(grid.TextMatrix(1, c), expected[c]) << c;
    EXPECT_EQ(grid.TextMatrix(0, 7), "STATUS");
    EXPECT_FALSE(grid.TextMatrix(1, 2).trimmed().isEmpty());
    EXPECT_EQ(station->header.station, " 2A - WARD 2A - MEDICAL");
    EXPECT_EQ(station->header.name, "DELA PAZ, ROBERTO");
    EXPECT_EQ(station->header.patientType, "IN PATIENT");
    EXPECT_EQ(station->header.memo, "2A-0031");
    EXPECT_EQ(station->header.total, "70.00");
    EXPECT_EQ(station->header.sex, " M");
    EXPECT_EQ(station->remarks, "Unused, seal intact");

    // Two lines the same in every listed value are two lines.
    exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, RevenueID, ItemID, Amount, ChargeSlip, qtyi, qtyr, "
         "CreditMemo) "
         "SELECT IDNum, HospNum, RevenueID, ItemID, Amount, ChargeSlip, qtyi, qtyr, CreditMemo FROM "
         "tbPharmaCommunication "
         "WHERE CreditMemo = '2A-0031'");
    // A reload replaces what the grid held: the heading and two lines make 3 rows, and the total
    // is 2 x 70.00 = 140.00.
    station->load();
    ASSERT_EQ(grid.Rows(), 3);
    for (int c : { 0, 1, 3, 4, 6 })
        EXPECT_EQ(grid.TextMatrix(2, c), grid.TextMatrix(1, c)) << c;
    EXPECT_EQ(station->header.total, "140.00");
}

TEST_F(StationReturns, TheQuantityEditorChecksAndPricesTheLine)
{
    struct Case {
        QString typed;
        bool taken;
        QString message;
    };
    // The line has 2 issued and opens at 1. The refused texts run first, so each must leave that 1
    // standing; then 2 and 1 are taken in turn, which ends at the loaded total again.
    const std::vector<Case> cases {
        { "1.5", false, "Invalid quantity because of the decimal." },
        { "3", false, "Invalid Qty" },
        { "0", false, "Invalid Qty" },
        { "2", true, "" },
        { "1", true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString before = grid.TextMatrix(1, StationReturn::kReturned);
        prompts->shown.clear();
        EXPECT_EQ(station->commitQuantity(1, c.typed), c.taken);
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
        EXPECT_EQ(grid.TextMatrix(1, StationReturn::kReturned), c.taken ? c.typed : before);
        if (c.taken) // the issued line's unit amount: 70.00 a piece
            EXPECT_DOUBLE_EQ(grid.TextMatrix(1, StationReturn::kAmount).toDouble(), 70 * c.typed.toDouble());
    }
    EXPECT_EQ(station->header.total, "70.00");
}

TEST_F(StationReturns, TheSavePostsMarksTheRequestAndStampsTheRemarks)
{
    prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
    // The apostrophe would end a quoted SQL text early, so it shows that the remarks reach both
    // tables whole.
    station->remarks = "O'Neil: unused, seal intact";
    ASSERT_TRUE(station->PostStationReturn()) << prompts->texts().join(" | ").toStdString();
    // The station's own number was free: the memo carries it, and the counter moved once.
    EXPECT_EQ(station->header.memo, " 2A-0031");
    // The counter stands at 1 before a save, so 2 is one step, taken even though the memo did not
    // use the counter's number.
    EXPECT_EQ(memoCounter(), "2");
    const db::Recordset rows = memoRows("2A-0031");
    ASSERT_EQ(rows.recordCount(), 1);
    // One of the two issued comes back, so Quantity is 1 against IssuedQuantity 2, and Amount is
    // for that one piece. RefNum is the charge slip the item was issued on, not the memo's number.
    const std::vector<std::pair<const char*, QVariant>> expected {
        { "HospNum", "000451" },
        { "IdNum", "26001201" },
        { "ItemID", "100103" },
        { "RefNum", "108" },
        { "Quantity", 1.0 },
        { "IssuedQuantity", 2.0 },
        { "Amount", 70.0 },
        { "UserID", mdlMain::SessionUser->employeecode() },
        { "LocationID", "21" },
        { "Shift", 2 },
        { "SummaryCode", "CC" },
        { "TransType", "CC" },
        { "DebitCredit", "C" },
        { "EntryType", 2 },
        { "ChargeFlag", 0 },
        { "HostID", mdlMain::SessionUser->employeecode() },
        { "Remarks", "O'Neil: unused, seal intact" },
    };
    expectRow(rows, 0, expected);
    const db::Recordset req = request();
    ASSERT_EQ(req.recordCount(), 1);
    EXPECT_EQ(req.at(0, "isPosted").toInt(), 1);
    EXPECT_EQ(req.at(0, "RecordStatus").toString(), "C");
    EXPECT_EQ(req.at(0, "CreditMemo").toString(), "2A-0031");
    EXPECT_EQ(conn().scalar("SELECT Remarks FROM tbPharmaCMPrint WHERE RefNum = '2A-0031'").toString(),
        "O'Neil: unused, seal intact");
}

// Remarks holding a character an engine cannot store are refused alike before anything is
// written; line breaks and tabs are remarks' own and are stamped as typed.
TEST_F(StationReturns, RemarksAreStoredAsTypedOrRefusedBeforeTheSave)
{
    // In turn: a null character inside the text, an escape, a byte order mark before a word, and
    // the noncharacter U+FFFE.
    for (const QString& typed : { QString("Unused") + QChar(0) + "seal intact", QString("Unused") + QChar(0x1b),
             QString(QChar(0xFEFF)) + "Unused", QString(QChar(0xFFFE)) + "Unused" }) {
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        station->remarks = typed;
        prompts->shown.clear();
        EXPECT_FALSE(station->PostStationReturn());
        EXPECT_EQ(prompts->texts(),
            QStringList { "The remarks hold a character that cannot be saved. Nothing was saved; please type it again." });
        EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);
        EXPECT_EQ(request().at(0, "isPosted").toInt(), 0);
    }
    // Remarks of nothing but blanks and invisible characters are none.
    for (const QString& typed : { QString(QChar(0xFEFF)), QString(" \t") + QChar(0x200B) + QChar(0x00A0),
             QString::fromUcs4(U"\u17B4\u2065 \U0001D173") }) {
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        // U+1D173 in the last text does not fit one QChar, hence the UCS-4 literal.
        station->remarks = typed;
        prompts->shown.clear();
        EXPECT_FALSE(station->PostStationReturn());
        // U+FEFF alone counts as no remarks, while the same mark before a word was refused above
        // as a character that cannot be saved. So the check for empty remarks has to come first.
        EXPECT_EQ(prompts->texts(), QStringList { "Input remarks!" });
        EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);
    }
    const QString kept = "Unused,\r\n\tseal intact";
    station->remarks = kept;
    prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
    // Saved after seven refusals on the same object: none of them may leave it unable to post.
    ASSERT_TRUE(station->PostStationReturn()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(memoRows("2A-0031").at(0, "Remarks").toString(), kept);
    EXPECT_EQ(conn().scalar("SELECT Remarks FROM tbPharmaCMPrint WHERE RefNum = '2A-0031'").toString(), kept);
}

TEST_F(StationReturns, ASecondPartialReturnTakesWhatIsLeftAndNoMore)
{
    // 15 issued, 5 returned earlier: 10 may come back.
    addLine("12", 60);
    // 12 is within the 15 issued, so only the 5 returned earlier can make the line too much.
    station->load();
    ASSERT_EQ(grid.Rows(), 3);
    // The load's order is not assumed: column 1 is the item, and it tells which row the added line
    // took.
    const int row = grid.TextMatrix(1, 1) == "100101" ? 1 : 2;
    prompts->shown.clear();
    EXPECT_FALSE(station->PostStationReturn());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("Some items are already returned."));
    EXPECT_TRUE(prompts->last().text.contains("10 can still be returned"));
    EXPECT_EQ(grid.TextMatrix(row, StationReturn::kStatus), "RETURNED");
    EXPECT_EQ(request().recordCount(), 2); // nothing deleted, nothing posted
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);

    // Corrected to what is left, it posts.
    ASSERT_TRUE(station->commitQuantity(row, "10"));
    prompts->answer(platform::BoxAnswer::Ok);
    // The RETURNED mark from the refusal does not hold the line back once its quantity fits.
    ASSERT_TRUE(station->PostStationReturn()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 2);
}

TEST_F(StationReturns, TwoLinesOfOneSlipAndItemAreCheckedTogetherBeforeTheSave)
{
    // 15 issued, 5 returned earlier: 10 may come back, and the two lines ask 6 and 5.
    addLine("6", 30);
    addLine("5", 25);
    station->load();
    ASSERT_EQ(grid.Rows(), 4);
    ASSERT_EQ(grid.TextMatrix(2, StationReturn::kItem), "100101");
    ASSERT_EQ(grid.TextMatrix(3, StationReturn::kItem), "100101");
    prompts->shown.clear();
    EXPECT_FALSE(station->PostStationReturn());
    ASSERT_EQ(prompts->shown.size(), 1); // refused before "Save Entries?" is asked
    EXPECT_TRUE(prompts->last().text.startsWith("Some items are already returned."));
    // 6 + 5 = 11 is over 10 although each line alone would pass, so the quantities have to be
    // added up by slip and item before they are compared.
    EXPECT_TRUE(prompts->last().text.contains("Lines 2, 3 (100101): 10 can still be returned."))
        << prompts->last().text.toStdString();
    EXPECT_EQ(grid.TextMatrix(2, StationReturn::kStatus), "RETURNED");
    EXPECT_EQ(grid.TextMatrix(3, StationReturn::kStatus), "RETURNED");
    EXPECT_EQ(grid.TextMatrix(1, StationReturn::kStatus), "");
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);

    // Together within what is left, both post.
    const int five = grid.TextMatrix(2, StationReturn::kReturned) == "5" ? 2 : 3;
    ASSERT_TRUE(station->commitQuantity(five, "4"));
    prompts->answer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(station->PostStationReturn()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 3);
}

TEST_F(StationReturns, IdenticalLinesAreEachCheckedCreditedAndMarked)
{
    // Slip 106 issued six syringes (100107), none returned yet; the station's request is two
    // lines of them.
    const auto syringes = [this](int quantity) {
        exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Amount, Remarks, UserID, "
             "ChargeSlip, qtyi, qtyr, CreditMemo, isPosted) VALUES ('26001201', '000451', '2A', 'CC', '100107', ?, "
             "'Unused', 'N201', '106', 6, ?, '2A-0031', 0)",
            { quantity * 11.0, quantity });
    };
    // What has been returned against slip 106; COALESCE turns the null sum over no rows into 0.
    const auto credited = [this] {
        return conn()
            .scalar("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE RefNum = '106' AND ItemID = '100107' "
                    "AND SummaryCode = 'CC'")
            .toDouble();
    };
    const auto lines = [this](int posted) {
        return conn()
            .scalar("SELECT COUNT(*) FROM tbPharmaCommunication WHERE ItemID = '100107' AND COALESCE(isPosted, 0) = ?",
                { posted })
            .toInt();
    };
    // In the third case posted 1 and pending 0 account for one row of two: the line taken off is
    // gone from the table, and its twin stays although it matches in every listed value.
    const struct {
        const char* why;
        int first, second;
        bool takeOneOff;
        bool saved;
        QString refusal;
        double credited;
        int posted, pending;
    } cases[] = {
        { "3 + 3 of 6", 3, 3, false, true, "", 6, 2, 0 },
        { "4 + 4 of 6", 4, 4, false, false, "(100107): 6 can still be returned.", 0, 0, 2 },
        { "3 + 3, one taken off the return", 3, 3, true, true, "", 3, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        exec("DELETE FROM tbPharmaCommunication WHERE IDNum = '26001201'");
        // Credits of the case before would count as returned already: after 3 + 3 nothing of the 6
        // would be left for the next.
        exec("DELETE FROM tbInvStockCard WHERE SummaryCode = 'CC' AND RefNum = '106'");
        syringes(c.first);
        syringes(c.second);
        station->load();
        ASSERT_EQ(grid.Rows(), 3);
        EXPECT_EQ(grid.TextMatrix(1, StationReturn::kItem), "100107");
        EXPECT_EQ(grid.TextMatrix(2, StationReturn::kItem), "100107");
        if (c.takeOneOff) {
            prompts->answer(platform::BoxAnswer::Ok); // "Delete this item?"
            ASSERT_TRUE(station->removeItem(1));
        }
        // Drops the "Delete this item?" prompt, so that only the save's messages are counted.
        prompts->shown.clear();
        if (c.saved)
            prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
        EXPECT_EQ(station->PostStationReturn(), c.saved) << prompts->texts().join(" | ").toStdString();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(prompts->shown.size(), 1); // before "Save Entries?"
            EXPECT_TRUE(prompts->last().text.contains(c.refusal)) << prompts->last().text.toStdString();
        }
        // 4 + 4 = 8 is over 6 and credits nothing, not even the one line that would fit.
        EXPECT_DOUBLE_EQ(credited(), c.credited);
        EXPECT_EQ(lines(1), c.posted);
        EXPECT_EQ(lines(0), c.pending);
    }
}

TEST_F(StationReturns, ARequestCancelledAtAnotherDeskIsNotCredited)
{
    // Loaded here; meanwhile another desk cancels the request.
    exec("DELETE FROM tbPharmaCommunication WHERE CreditMemo = '2A-0031'");
    prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
    prompts->shown.clear();
    // The grid still shows the line, as nothing was loaded since, so the save has to look at the
    // request's rows again and not rely on the grid.
    EXPECT_FALSE(station->PostStationReturn());
    EXPECT_EQ(prompts->last().text,
        "Line 1 (100103): the return was posted or cancelled at another desk. Nothing was saved.");
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);
    // A save refused this way uses up no number.
    EXPECT_EQ(memoCounter(), "1");
}

TEST_F(StationReturns, ALineWithoutAmountRefusesTheSave)
{
    exec("UPDATE tbPharmaCommunication SET Amount = 0 WHERE CreditMemo = '2A-0031'");
    station->load();
    prompts->shown.clear();
    EXPECT_FALSE(station->PostStationReturn());
    EXPECT_TRUE(prompts->last().text.contains("has no amount")) << prompts->last().text.toStdString();
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 0);
    EXPECT_EQ(request().recordCount(), 1); // kept for correction
}

TEST_F(StationReturns, TwoPatientsWithTheSameMemoNumberKeepTheirOwnLines)
{
    // No reload: the grid keeps the first patient's line, and the other's row is only in the
    // table, under the same memo number.
    addLine("1", 5, "26001202", "2A-0031");
    prompts->answer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(station->PostStationReturn());
    const db::Recordset other = request("26001202");
    ASSERT_EQ(other.recordCount(), 1);
    // Marking by memo number alone would have posted this row too; the admission has to be part of
    // the match.
    EXPECT_EQ(other.at(0, "isPosted").toInt(), 0);
    EXPECT_EQ(other.at(0, "CreditMemo").toString(), "2A-0031");

    // Its own save: the number is taken now, so it gets the counter's next free one.
    open("26001202", "000452", "2A-0031", "VILLANUEVA, CORAZON");
    ASSERT_EQ(grid.Rows(), 2);
    prompts->answer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(station->PostStationReturn()) << prompts->texts().join(" | ").toStdString();
    // The first save moved the counter from 1 to 2 although it used the station's number, so 2 is
    // next.
    EXPECT_EQ(station->header.memo, " 2");
    EXPECT_EQ(memoRows("2A-0031").at(0, "IdNum").toString(), "26001201");
    EXPECT_EQ(memoRows("2").at(0, "IdNum").toString(), "26001202");
    EXPECT_EQ(request().at(0, "CreditMemo").toString(), "2A-0031");
}

TEST_F(StationReturns, CancelAndPrint)
{
    // Cancel: only this patient's pending lines of the memo go.
    addLine("1", 5, "26001202", "2A-0031");
    prompts->answer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(station->cancelRequest());
    EXPECT_EQ(request().recordCount(), 0);
    EXPECT_EQ(request("26001202").recordCount(), 1);

    // Print: the save, then the memo under the number used.
    open("26001202", "000452", "2A-0031", "VILLANUEVA, CORAZON");
    // A stock card row of another admission under 2A-0031 makes the station's number taken before
    // this save.
    exec("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, Quantity, SummaryCode, CreditMemoNum) "
         "VALUES ('X', '100101', 'X', 1, 'CC', '2A-0031')");
    station->load();
    // Set after the load, which fills the remarks from the request and would overwrite them.
    station->remarks = "Wrong size";
    prompts->answer(platform::BoxAnswer::Ok);
    // The demo shows the memo first; then it is printed.
    int previewed = 0;
    platform::setModalHandler("frmView", [&](QDialog&) {
        ++previewed;
        return 0;
    });
    ASSERT_TRUE(station->printSave()) << prompts->texts().join(" | ").toStdString();
    // The counter's 1 is still free, since the cancelling took no number.
    EXPECT_EQ(station->header.memo, " 1"); // the station's number was taken
    EXPECT_EQ(memoRows("1").recordCount(), 1);
    EXPECT_EQ(previewed, 1);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CMSlip.rpt");
}

} // namespace returns_test
