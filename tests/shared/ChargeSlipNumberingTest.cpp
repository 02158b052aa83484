/*
 * Tests how charge slip numbers are shown, taken and looked up again, mostly against the fixture's
 * test database. The helpers write stock card, oxygen and counter rows directly, and the numbering
 * functions then read those same tables. Which counter is used follows the global ClientName:
 * "JEM_old" numbers per user in the form C5C, while an empty client takes its numbers from
 * DrugComponent, which has to be connected first. Taking a number needs an open transaction on the
 * connection passed in, so the counter and the rows posted under the number are kept or dropped
 * together.
 */
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/DefaultInstance.h"
#include "shared/frmChargeSlipNumber.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <atomic>

using namespace mdlMain;

namespace {

// The helpers write through conn(), so rows added while a db::Transaction is open on it vanish
// again if that transaction is not committed.
class SlipNumbers : public testsupport::DeskFixture {
protected:
    void stockCardLine(const QString& refNum, const QString& item = "ITM1", const QString& location = "21",
                       const QString& idNum = "1001", const QString& summary = "CS",
                       const QString& date = "2026-12-13 08:00:00", const QVariant& memo = {})
    {
        exec("INSERT INTO tbInvStockCard (RefNum, ItemID, LocationID, IDNum, SummaryCode, TransDate, CreditMemoNum) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {refNum, item, location, idNum, summary, date, memo});
    }
    void oxygenRecord(const QString& refNum, const QVariant& memo = {})
    {
        exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum, CreditMemoNum) VALUES ('1001', ?, ?)", {refNum, memo});
    }
    // Clears the counters of all users, not just 0001, so a test that needs a second user's row
    // must insert it after this call.
    void setCounter(const QVariant& value)
    {
        exec("DELETE FROM tbChargeSlipTerminal");
        exec("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('0001', ?)", {value});
    }
    // A NULL or missing counter also reads as 0 here, so compare only where a number is known to
    // be stored.
    int counter() { return conn().scalar("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = '0001'").toInt(); }
};

TEST_F(SlipNumbers, PerUserCounter)
{
    EXPECT_EQ(GetNextChargeSlipNo(), "C1C"); // no row yet
    // A missing row counts as 1, so the first increment has to leave 2, or the number just shown
    // would come up again.
    IncrementChargeSlipNo();
    EXPECT_EQ(GetNextChargeSlipNo(), "C2C");
    // NULL shows as 1 but a stored 0 stays 0: an unset counter and a zero one are different cases.
    for (const auto& [stored, shown] : {std::pair{QVariant(), "C1C"}, {0, "C0C"}, {1234, "C1234C"}}) {
        setCounter(stored);
        EXPECT_EQ(GetNextChargeSlipNo(), shown);
    }
    setCounter(QVariant());
    IncrementChargeSlipNo();
    EXPECT_EQ(GetNextChargeSlipNo(), "C2C");
    // Another user's counter is their own.
    exec("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('0002', 50)");
    EXPECT_EQ(GetNextChargeSlipNo(), "C2C");
    // The procedure sets the counter instead of adding to it, and the padded text "000007" comes
    // back as plain 7.
    db::callProcedure(conn(), "sp_SaveChargeSlipNumber", QVariantList{"000007", "0001"});
    EXPECT_EQ(GetNextChargeSlipNo(), "C7C");
}

TEST_F(SlipNumbers, TakenSlipAndMemoNumbers)
{
    // Each slip and memo number sits in one table only, C10C and M5 on the stock card, C11C and M6
    // on the oxygen record, so a look-up that skipped either table would fail.
    stockCardLine("C10C", "ITM1", "21", "1001", "CS", "2026-12-13 08:00:00", "M5");
    oxygenRecord("C11C", "M6");
    for (const char* client : {"", "JEM_old"}) {
        ClientName = client;
        EXPECT_TRUE(ChargeSlipExists("C10C")) << client;
        EXPECT_TRUE(ChargeSlipExists("  C11C ")) << client; // oxygen only, blanks trimmed
        EXPECT_FALSE(ChargeSlipExists("C12C")) << client;
        // The quote must be compared as part of the number. Spliced into the SQL, the OR would
        // hold for every row and the slip would seem to exist.
        EXPECT_FALSE(ChargeSlipExists("C10C' OR '1'='1")) << client;
    }
    EXPECT_TRUE(CreditMemoExists(" M5"));
    EXPECT_TRUE(CreditMemoExists("M6"));
    EXPECT_FALSE(CreditMemoExists("M7"));
}

TEST_F(SlipNumbers, StockCardLookUps)
{
    // The fallback location, expected below whenever no line matches or the matching line has no
    // location.
    StockLocationID = "21";
    stockCardLine("C20C", "ITM1", "30", "1001", "CS", "2026-12-10 08:00:00");
    stockCardLine("C20C", "ITM1", "31", "1001", "CC", "2026-12-12 08:00:00");
    stockCardLine("C20C", "ITM1", "32", "1001", "AJ", "2026-12-13 08:00:00"); // neither issue nor return
    stockCardLine("C21C", "ITM1", QString(), "1002", "CS");
    // The later of the CS and CC lines wins: 12 December at 31 over 10 December at 30. The AJ line
    // of 13 December is newer still but does not count.
    EXPECT_EQ(GetStockCardLocation("C20C", "ITM1", "1001"), "31");
    EXPECT_EQ(GetStockCardLocation(" C20C", "ITM1", "1001"), "21"); // blanks count here
    EXPECT_EQ(GetStockCardLocation("C20C", "ITM2", "1001"), "21");
    // Makes the location a true NULL, whatever the insert stored for the null QString.
    exec("UPDATE tbInvStockCard SET LocationID = NULL WHERE RefNum = 'C21C'");
    EXPECT_EQ(GetStockCardLocation("C21C", "ITM1", "1002"), "21");

    EXPECT_EQ(GetStockCardIdNum("C21C"), "1002");
    EXPECT_EQ(GetStockCardIdNum("C99C"), "");
    EXPECT_EQ(GetIdNumByRefNum(conn(), "C20C"), "1001");
    EXPECT_EQ(GetIdNumByRefNum(conn(), "C99C"), "");
}

TEST_F(SlipNumbers, TakingSkipsUsedNumbersAndMovesOnlyWithTheSave)
{
    ClientName = "JEM_old";
    // The counter starts at 5, C5C is on the stock card and C6C on an oxygen record, so the first
    // free number is C7C and the counter ends one past it, at 8.
    setCounter(5);
    stockCardLine("C5C");
    oxygenRecord("C6C");
    {
        db::Transaction save(conn());
        EXPECT_EQ(TakeChargeSlipNumber("1001"), "C7C");
        stockCardLine("C7C");
        save.commit();
    }
    EXPECT_EQ(counter(), 8);
    {
        // A save that fails leaves neither the counter nor rows behind.
        db::Transaction save(conn());
        // The block ends without a commit, so the destructor rolls back and the counter is at 8
        // again, ready to give C8C to the next save.
        EXPECT_EQ(TakeChargeSlipNumber("1001"), "C8C");
        stockCardLine("C8C");
    }
    EXPECT_EQ(counter(), 8);
    EXPECT_FALSE(ChargeSlipExists("C8C"));

    // A counter that does not move is reported instead of looping.
    NumberCounter stuck{[] { return QStringLiteral("C5C"); }, [] {}};
    // Opened so that the error expected below cannot come from a missing transaction. The stuck
    // counter keeps offering C5C, which was posted above, and its advance step does nothing.
    db::Transaction save(conn());
    EXPECT_THROW(TakeFreeNumber(conn(), stuck, [](const QString& n) { return ChargeSlipExists(n); }),
                 platform::AppError);
}

TEST_F(SlipNumbers, NumbersAreTakenOnlyInsideTheSaveOnItsOwnConnection)
{
    ClientName = "JEM_old";
    setCounter(5);
    DrugComponent = testsupport::connectedDrug();
    // Reads the component's next number without taking it, so it can be checked before and after
    // each attempt.
    const auto drugCounter = [] { return DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); };
    // Outside a save nothing is taken, whichever counter the client uses.
    for (const char* client : {"JEM_old", ""}) {
        ClientName = client;
        try {
            TakeChargeSlipNumber("1001");
            ADD_FAILURE() << "taken outside a transaction for client " << client;
        } catch (const platform::AppError& e) {
            // The exact text tells this refusal apart from any other AppError the call might
            // raise.
            EXPECT_EQ(e.description(), "A number is taken only inside the transaction of the save that posts under it.");
        }
    }
    EXPECT_EQ(counter(), 5);
    EXPECT_EQ(drugCounter(), "1");

    // Another desk's save takes the drug component's number on its own connection: the
    // counter moves with that save alone.
    auto other = testsupport::secondConnection(conn());
    // The first pass rolls back and the second commits. Both are given "1", because the rollback
    // hands the number back, and only the commit moves the counter to 2.
    for (const bool commit : {false, true}) {
        db::Transaction save(*other);
        // ClientName is still empty from the loop above, which is what selects the drug
        // component's counter here.
        EXPECT_EQ(TakeChargeSlipNumber("1001", *other), "1");
        if (commit)
            save.commit();
    }
    EXPECT_EQ(drugCounter(), "2");
}

TEST_F(SlipNumbers, OtherClientsTakeTheDrugComponentsNumbers)
{
    DrugComponent = testsupport::connectedDrug();
    // Numbers 1 and 2 are used, one in each table, so the take below skips to 3 and leaves the
    // counter at 4.
    stockCardLine("1");
    oxygenRecord("2");
    {
        db::Transaction save(conn());
        EXPECT_EQ(TakeChargeSlipNumber(" 1001 "), "3");
        save.commit();
    }
    EXPECT_EQ(DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), "4");

    // Desk switch 22: the patient's own counter.
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', 1)");
    // With 1001-1 posted, the patient's counter moves on to 1001-2. The blanks typed around the
    // patient number must not end up in the slip number.
    stockCardLine("1001-1");
    db::Transaction save(conn());
    EXPECT_EQ(TakeChargeSlipNumber(" 1001 "), "1001-2");
    save.commit();
    EXPECT_EQ(DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip("1001"), "1001-3");
    // The shared counter stays at 4: numbers taken per patient do not use it up.
    EXPECT_EQ(DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), "4");
}

// Runs without the fixture, so it opens its own database and resets the globals itself, before and
// after.
TEST(SlipNumbersOnTwoDesks, TakeDifferentNumbersAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    mdlMain::resetGlobals();
    ClientName = "JEM_old";
    CurrentUserID = "0001";
    auto first = db::Connection::openFolder(dir.path());
    first->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('0001', 1)");
    first->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum) VALUES ('C3C', 'ITM1', '1001')");

    constexpr int kSaves = 15;
    // Each desk saves on its own connection: take a number, post a line under it, commit.
    auto desk = [&](db::Connection& c, QStringList& taken) {
        for (int i = 0; i < kSaves; ++i) {
            db::Transaction save(c);
            const QString n = TakeChargeSlipNumber("1001", c);
            // The pause between taking and posting gives the other desk time to reach for the same
            // number.
            QThread::usleep(200);
            c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum) VALUES (?, 'ITM1', '1001')", {n});
            save.commit();
            taken << n;
        }
    };
    QStringList byFirst;
    QStringList bySecond;
    std::atomic<bool> secondFailed{false};
    QThread* other = QThread::create([&] {
        // An exception leaving the thread's function would end the whole program, so it is turned
        // into a flag that the main thread checks after wait().
        try {
            auto second = testsupport::secondConnection(*first);
            desk(*second, bySecond);
        } catch (...) {
            secondFailed = true;
        }
    });
    other->start();
    desk(*first, byFirst);
    other->wait();
    delete other;
    ASSERT_FALSE(secondFailed);

    QStringList all = byFirst + bySecond;
    ASSERT_EQ(all.size(), 2 * kSaves);
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 2 * kSaves);
    EXPECT_FALSE(all.contains("C3C"));
    // Starting at 1 and skipping C3C, 30 saves use C1C to C31C, which leaves the counter at 32, or
    // 2 * 15 + 2.
    EXPECT_EQ(first->scalar("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = '0001'").toInt(), 2 * kSaves + 2);
    // Lets go of the database before the temporary folder is deleted at the end of the test.
    first.reset();
    mdlMain::resetGlobals();
}

class SlipNumberDialog : public testsupport::DeskFixture {};

TEST_F(SlipNumberDialog, ShowsTheNumberLarge)
{
    auto& f = defaultInstance<frmChargeSlipNumber>();
    f.setChargeslip("CS000123");
    // The handler stands in for the user and must be set before ShowModal. The click on OK has to
    // set the result first, since that result is what ShowModal returns.
    platform::setModalHandler("frmChargeSlipNumber", [](QDialog& d) {
        auto& dlg = static_cast<frmChargeSlipNumber&>(d);
        EXPECT_EQ(dlg.lblChargeslip->text(), "CS000123");
        EXPECT_EQ(dlg.lblChargeslip->font().pointSize(), 48);
        EXPECT_EQ(dlg.windowTitle(), "Chargeslip Number");
        dlg.cmdOK->click();
        return dlg.result();
    });
    EXPECT_EQ(f.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(f.Chargeslip(), "CS000123");
}

} // namespace
