/*
 * Calls the mdlMain functions that post late charges, cancel nursing requests, write the user log,
 * read a station setting and work out a unit amount, then checks the outcome with plain queries or
 * the returned value. Each test fills the tables it needs through the fixture's connection. The
 * expected rows rely on the fixture's fixed clock, its signed-in user 0001 and its workstation
 * name. Failures matter as much as results: some functions must raise platform::AppError, while
 * the station setting must quietly answer false.
 */
#include "platform/AppError.h"
#include "shared/WriteBacks.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"

using testsupport::insertRow;

namespace {

// An invalid QVariant, stored as SQL NULL. The tests keep it apart from an empty string, since a
// pending request may hold either.
const QVariant kNull;

class WriteBacksTest : public testsupport::DeskFixture {
protected:
    // Adds one stock-card line for a slip and an item. A return is given as a negative quantity
    // with a negative amount, and an amount may be null.
    void stockCardLine(const QString& ref, const QString& item, const QString& id, const QString& code,
                       const QVariant& quantity, const QVariant& amount)
    {
        insertRow(conn(), "tbInvStockCard", {{"RefNum", ref}, {"ItemID", item}, {"IDNum", id}, {"SummaryCode", code},
                                             {"Quantity", quantity}, {"Amount", amount}});
    }

    // The ledger's rows as "type|id|hosp|slip|revenue|item|qty|amount|user|room|drcr|ar|doc|date".
    QStringList ledger()
    {
        QStringList rows;
        // LedgerID order puts the rows in the order they were posted, which the comparison with
        // the expected list depends on.
        db::Recordset rs = conn().query("SELECT * FROM BILLING.tbBillingLedger ORDER BY LedgerID");
        for (; !rs.eof(); rs.moveNext()) {
            QStringList r;
            for (const char* f : {"PatientType", "IDNum", "HospNum", "RefNum", "RevenueID", "ItemID", "Quantity", "Amount",
                                  "UserID", "RoomID", "DrCr", "ARCode", "RequestDocID", "TransDate"})
                r << rs.text(f);
            rows << r.join('|');
        }
        return rows;
    }

    int ledgerCount() { return conn().scalar("SELECT COUNT(*) FROM BILLING.tbBillingLedger").toInt(); }
};

TEST_F(WriteBacksTest, BillingLedgerGetsOneLinePerCharge)
{
    // Gives slip C55C a patient id, 123B, for the NEWOPD charge below to pick up.
    stockCardLine("C55C", "00123", "123B", "CS", 1, 10);
    struct Case {
        const char* id;
        const char* hosp;
        const char* slip;
        double amount;
        const char* idAfter;
        const char* row;
    };
    // The id decides the patient type: 1001 posts as I, while OP5B and 123B post as O. NEWOPD is a
    // placeholder, replaced through the slip's stock-card line before the row is written. The
    // third case also has a hospital number of exactly 10 characters, the longest accepted, and an
    // amount whose three decimals must survive.
    const Case cases[] = {
        {"1001", "H001", "C1C", 150.75, "1001", "I|1001|H001|C1C|DISC||1|150.75|0001|OPD|C|||2026-12-13 09:30:00"},
        {"OP5B", "H'02", "C2C", 20, "OP5B", "O|OP5B|H'02|C2C|DISC||1|20|0001|OPD|C|||2026-12-13 09:30:00"},
        {"NEWOPD", "0123456789", "C55C", 1234567.891, "123B",
         "O|123B|0123456789|C55C|DISC||1|1234567.891|0001|OPD|C|||2026-12-13 09:30:00"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The function takes the id by reference and changes it, so each case needs a variable of
        // its own.
        QString id = c.id;
        mdlMain::SaveLateChargeToBilling(conn(), id, c.hosp, c.slip, "DISC", c.amount, "0001", "OPD");
        EXPECT_EQ(id, c.idAfter);
        expected << c.row;
    }
    EXPECT_EQ(ledger(), expected);
    // In SQL a null never equals an empty string, so finding all 3 rows proves that these columns
    // hold empty text, a difference the joined rows might not show.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbBillingLedger WHERE ItemID = ? AND ARCode = ? AND RequestDocID = ?",
                            {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}).toInt(), 3);
}

TEST_F(WriteBacksTest, BillingLedgerRefusesWhatWouldPostToTheWrongPatient)
{
    struct Case {
        const char* id;
        const char* hosp;
        const char* message;
    };
    // Each case is stopped by something else: no stock-card line to replace NEWOPD, a hospital
    // number of 11 characters where 10 fit, and an id of 16 characters. Cutting a long number
    // short could turn it into another patient's.
    const Case cases[] = {
        {"NEWOPD", "H001", "Charge slip C9C has no stock-card line"},
        {"1001", "H0011223344", "The value for @HospNum (\"H0011223344\") is longer than its 10 characters."},
        {"1001234567890123", "H001", "The value for @IDNum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString id = c.id;
        try {
            mdlMain::SaveLateChargeToBilling(conn(), id, c.hosp, "C9C", "DISC", 5, "0001", "OPD");
            ADD_FAILURE() << "no error raised";
        } catch (const platform::AppError& e) {
            EXPECT_TRUE(e.description().startsWith(c.message)) << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith("The charge was not posted to billing."));
        }
        // A refused charge must leave the caller's id as it was, NEWOPD included.
        EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(ledgerCount(), 0);
}

TEST_F(WriteBacksTest, BillingLedgerLineJoinsTheSaveOnItsConnection)
{
    stockCardLine("C55C", "00123", "123B", "CS", 1, 10);
    for (const bool commit : {false, true}) {
        // On the first pass this goes out of scope without a commit and rolls back; on the second
        // it commits.
        db::Transaction save(conn());
        QString id = "NEWOPD";
        mdlMain::SaveLateChargeToBilling(conn(), id, "H001", "C55C", "DISC", 5, "0001", "OPD");
        EXPECT_EQ(id, "123B");
        // The uncommitted line is visible because the query runs on the same connection. Finding 1
        // again on the second pass shows that the first line is gone.
        EXPECT_EQ(ledgerCount(), 1);
        if (commit)
            save.commit();
    }
    EXPECT_EQ(ledgerCount(), 1); // the save that rolled back took its line with it
}

TEST_F(WriteBacksTest, CancelNursingRequestTakesThePendingLinesOff)
{
    struct Case {
        const char* client;
        short number;
        QStringList cancelled;
    };
    const Case cases[] = {
        {"", 2, {"1", "2"}},       // the number goes to client QO only
        {"QO", 0, {"1", "2"}},     // sent as '0': every pending line of the item
        {"QO", 2, {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.client).arg(c.number).toStdString());
        exec("DELETE FROM tbPharmaCommunication");
        const auto line = [&](int n, const char* id, const char* dept, const char* item, const QVariant& status) {
            insertRow(conn(), "tbPharmaCommunication", {{"RequestNum", n}, {"IDNum", id}, {"RevenueID", dept},
                                                        {"ItemID", item}, {"RecordStatus", status}});
        };
        // Requests 1 and 2 are both pending, one with a null status and one with an empty one.
        // Requests 3 to 6 each differ from them in one thing, namely item, patient, department or
        // a status already set, so a condition dropped from the update would cancel one too many.
        line(1, "1001", "CS", "00'12", kNull);
        line(2, "1001", "CS", "00'12", "");
        line(3, "1001", "CS", "00999", kNull);
        line(4, "1002", "CS", "00'12", kNull);
        line(5, "1001", "CC", "00'12", kNull);
        line(6, "1001", "CS", "00'12", "C");
        mdlMain::ClientName = c.client;
        mdlMain::CancelNursingRequest("1001", "CS", "00'12", "E'01", c.number);
        db::Recordset rs = conn().query("SELECT RequestNum, ProcessBy, ProcessDate FROM tbPharmaCommunication "
                                        "WHERE RecordStatus = ? ORDER BY RequestNum",
                                        {"X"});
        QStringList cancelled;
        for (; !rs.eof(); rs.moveNext()) {
            cancelled << rs.text("RequestNum");
            EXPECT_EQ(rs.text("ProcessBy"), "E'01");
            EXPECT_EQ(rs.text("ProcessDate"), "2026-12-13 09:30:00");
        }
        EXPECT_EQ(cancelled, c.cancelled);
    }
}

TEST_F(WriteBacksTest, UserLogStoresTheTextAsTyped)
{
    const QString text = "Saved Assessment under Patient : O'NEIL, MARY | Assessment# : CS000012";
    mdlMain::Save_UserLog(text);
    db::Recordset rs = conn().query("SELECT * FROM tbInvUserLog");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(QStringList({rs.text("UserID"), rs.text("Module"), rs.text("Activity"), rs.text("HostID"), rs.text("LogDate")}),
              QStringList({"0001", "Dalvo Vuzerevoze", text, "WS01", "2026-12-13 09:30:00"}));

    // With the table gone the insert must fail, and the error has to reach the caller instead of
    // being swallowed.
    exec("DROP TABLE tbInvUserLog");
    try {
        mdlMain::Save_UserLog(text);
        FAIL() << "no error raised";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kReraisedNumber);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.Save_UserLog");
        // The database's own message comes first and varies, so only the place added at the end is
        // compared.
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.Save_UserLog at line 100"))
            << e.description().toStdString();
    }
}

TEST_F(WriteBacksTest, StationReturnSetting)
{
    EXPECT_FALSE(mdlMain::IsNoDirectReturnSupplies());
    insertRow(conn(), "STATION.tbNurseSetup", {{"FIELD", "NoDirectReturnSupplies"}, {"value", "0"}});
    EXPECT_FALSE(mdlMain::IsNoDirectReturnSupplies());
    exec("UPDATE STATION.tbNurseSetup SET value = ?", {"1"});
    EXPECT_TRUE(mdlMain::IsNoDirectReturnSupplies());
    exec("DROP TABLE STATION.tbNurseSetup");
    // A missing table counts as the setting being off and raises nothing, unlike the user log
    // above.
    EXPECT_FALSE(mdlMain::IsNoDirectReturnSupplies());
}

TEST_F(WriteBacksTest, ActualAmountIsTheUnitAmountIssuedOnTheSlip)
{
    stockCardLine("C1C", "00123", "1001", "CS", 2, 25);
    stockCardLine("C1C", "00123", "1001", "CC", -1, -12.5); // a return does not change the unit amount
    stockCardLine("C1C", "00456", "1001", "CS", 3, 30);
    stockCardLine("C1C", "00789", "1001", "CS", 1, kNull);
    // The amount divided by the quantity: 25 / 2 gives 12.5, and the return gives the same, -12.5
    // / -1. The next item gives 30 / 3, written "10" without decimals.
    EXPECT_EQ(mdlMain::GetActualAmount("C1C", "00123"), "12.5");
    EXPECT_EQ(mdlMain::GetActualAmount("C1C", "00456"), "10");
    // An item or slip without a line answers "0", but a line whose amount is null raises an error,
    // so an unknown amount is not mistaken for zero.
    EXPECT_EQ(mdlMain::GetActualAmount("C1C", "00999"), "0");
    EXPECT_EQ(mdlMain::GetActualAmount("C'2C", "00123"), "0");
    EXPECT_THROW(mdlMain::GetActualAmount("C1C", "00789"), platform::AppError);
}

} // namespace
