/*
 * Checks the stockcard functions against rows posted through AppendStockCard instead of inserted
 * by hand. Each test posts issues, returns or cash sales on item 100101, then reads them back by
 * slip or memo number, or stamps them and counts the rows that changed. Posting order matters: a
 * later return on a slip changes what ChargedFromLocation answers for the same line.
 */
#include "shared/StockCard.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"

using components::omitted;

namespace {

class StockCardTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::addItem(conn(), "100101", "GAUZE PAD", "21", 800, 5);
        // The same item stands at two locations, so an answer of 136 can be told apart from 21,
        // the desk's own location set below.
        testsupport::addItem(conn(), "100101", "GAUZE PAD", "136", 50, 5);
        drug = testsupport::connectedDrug();
        mdlMain::StockLocationID = "21";
    }
    // The memo goes in as the last argument and is the number that CreditMemoOnCard, MemoSaved and
    // the return stamps find the row by.
    void postReturn(const QString& refNum, const QString& memo, const QString& location, const QString& when)
    {
        drug->Drug.AppendStockCard("000451", "26001201", "100101", when, refNum, 1, 2, 5, "0001", omitted, omitted,
                                   location, omitted, "301", 1, "CC", "CC", omitted, "C", "", omitted, omitted, omitted, 2,
                                   memo);
    }
    std::shared_ptr<Selvak::clsDrug> drug;
};

TEST_F(StockCardTest, ARowPostedIsFoundByTheReaders)
{
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 2, 10, "136");
    EXPECT_TRUE(stockcard::SlipOnCard(" C15 "));
    EXPECT_FALSE(stockcard::SlipOnCard("C16"));
    EXPECT_EQ(stockcard::SlipIdNum("C15"), "26001201");
    EXPECT_EQ(stockcard::SlipIdNum("C16"), "");
    // Another connection must see the slip as well, which holds only if the posting was committed
    // and is not still pending on the desk's connection.
    auto other = testsupport::secondConnection(conn());
    EXPECT_EQ(stockcard::SlipIdNum("C15", *other), "26001201");
    EXPECT_EQ(stockcard::SlipPatient("C15"), QString("26001201"));
    EXPECT_EQ(stockcard::ChargedFromLocation("C15", "100101", "26001201"), "136");
    // C99 has no row, so the answer falls back to 21, the StockLocationID from SetUp.
    EXPECT_EQ(stockcard::ChargedFromLocation("C99", "100101", "26001201"), "21");
    EXPECT_FALSE(stockcard::ItemReturnedOnSlip("C15", "100101"));

    // A later return from another location: the newest row answers where the line came from.
    postReturn("C15", "7", "21", "12/13/2026 10:00:00");
    EXPECT_TRUE(stockcard::ItemReturnedOnSlip(" C15", "100101"));
    EXPECT_EQ(stockcard::ChargedFromLocation("C15", "100101", "26001201"), "21");
    EXPECT_TRUE(stockcard::CreditMemoOnCard(" 7 "));
    EXPECT_TRUE(stockcard::MemoSaved("7"));
    EXPECT_FALSE(stockcard::MemoSaved("8"));
}

TEST_F(StockCardTest, CashSlipsAndAMissingSlip)
{
    QString host = mdlMain::HostID;
    drug->Drug.AppendStockCard("CASH", "B0042", "100101", "12/13/2026 11:00:00", "OR901", 1, 0, 5, "0001", omitted,
                               omitted, "21", omitted, "OP", 1, "CS", "CS", omitted, omitted, "", omitted, "O", omitted,
                               omitted, omitted, omitted, "JUAN CRUZ", host);
    // With CASH in place of a buyer number the row has no buyer, so OR902 gives the same answer as
    // OR999, which was never posted.
    drug->Drug.AppendStockCard("CASH", "CASH", "100101", "12/13/2026 11:05:00", "OR902", 1, 0, 5, "0001", omitted,
                               omitted, "21", omitted, "OP", 1, "CS", "CS", omitted, omitted, "", omitted, "O", omitted,
                               omitted, omitted, omitted, "WALK-IN", host);
    EXPECT_EQ(stockcard::SlipCashBuyer("OR901"), "B0042");
    EXPECT_EQ(stockcard::SlipCashBuyer("OR902"), "CASH"); // null buyer
    EXPECT_EQ(stockcard::SlipCashBuyer("OR999"), "CASH"); // no row

    // Cash sales do not count as a patient's slip.
    prompts->answer(platform::BoxAnswer::Ok);
    // The empty answer comes with a message box, so its reply has to be scripted before the call.
    EXPECT_FALSE(stockcard::SlipPatient("OR901"));
    EXPECT_EQ(prompts->last().text, "Slip # not found!");
    EXPECT_EQ(prompts->last().title, "MESSAGE");
}

TEST_F(StockCardTest, StampsTouchTheirRowsOnly)
{
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 2, 10);
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 1, 5);
    testsupport::postIssue(*drug, "26001202", "100101", "C16", 1, 5);
    postReturn("C15", "7", "21", "12/13/2026 10:00:00");
    postReturn("C15", "8", "21", "12/13/2026 10:05:00");

    // The issue stamp takes every row of the slip and item, earlier ones and returns included.
    stockcard::StampVerifier("9001", "C15", "100101");
    // Four is the two issues and two returns on C15; the issue on C16 stays unstamped.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE VerifyID = '9001'").toInt(), 4);
    // A memo number narrows the stamp to that return: of the four C15 rows just stamped, only the
    // one with memo 8 changes.
    stockcard::StampVerifier("", "C15", "100101", "8");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE VerifyID = ''").toInt(), 1);

    // The second stamp on memo 7 replaces the first, and the apostrophe must be stored as text and
    // not end an SQL string.
    stockcard::StampReturnRemarks("", "7");
    stockcard::StampReturnRemarks("torn pack, O'Neil", "7");
    EXPECT_EQ(conn().scalar("SELECT Remarks FROM tbInvStockCard WHERE CreditMemoNum = '7'").toString(), "torn pack, O'Neil");
    EXPECT_EQ(conn().scalar("SELECT Remarks FROM tbInvStockCard WHERE CreditMemoNum = '8'").toString(), "");
}
}
