// The oxygen component's records, statuses and list, the item picker's search and a tank's
// last reading.
#include "DemoHospital.h"
#include "components/clsOxygen.h"
#include "oxygen/TankInfo.h"
#include "support/DeskFixture.h"

namespace {

using Haskerel::OxygenRecord;

// Drives the oxygen component against a database filled with demo hospital data and checks both
// what it stores and what it reads back. Each test writes or searches through the one component
// made in SetUp, then looks at the result through its posted list, a direct query of tbDalvoOxygen
// or the tank look-up. Charges and reversals share a slip number, so the tests follow a slip's
// status as well as its figures.
class OxygenRecordTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        oxygen = testsupport::connected<Haskerel::clsOxygen>();
        // The global holds the same object as the fixture's member, so code going through mdlMain
        // works on the component under test.
        mdlMain::OxygenComponent = oxygen;
    }
    // Amounts passed here follow a rate of 8 per unit, as 1250.5 gives 10004. The readings stay
    // fixed at 2000 and 1750 whatever the quantity, so only quantity and amount are meaningful in
    // these rows.
    static OxygenRecord charge(const QString& idNum, const QString& refNum, double quantity, double amount)
    {
        OxygenRecord r{idNum, refNum, "900101", "2000", "1750", "250", quantity, amount, "T-7", "", QVariant("1001"), 2,
                       "301 - WARD, 4 BEDS", "OX"};
        return r;
    }
    // Each listed row as "slip status quantity amount".
    QStringList listed(const QString& idNum)
    {
        QStringList rows;
        db::Recordset rs = oxygen->ListPosted(idNum);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows << rs.text("Ref. #") + " " + rs.text("Status") + " " + rs.text("Quantity") + " " + rs.text("Amount");
        return rows;
    }
    std::shared_ptr<Haskerel::clsOxygen> oxygen;
};

TEST_F(OxygenRecordTest, ARecordKeepsItsFourteenValuesStampedWithTheServerTime)
{
    // The spaces and comma in " 1,000 " show that a reading is stored as typed, and the
    // apostrophes that quotes in values survive the insert.
    OxygenRecord r{"454B", "C9C", "900101", " 1,000 ", "800", "200", 200, 1600, "O'NEIL-3", "", QVariant("1001"), 3,
                   "ACCT'7", "OX"};
    ASSERT_TRUE(oxygen->AddOxygenRecord(r));
    const db::Recordset rs = conn().query(
        "SELECT IdNum, RefNum, ItemID, InitialReading, LastReading, Consumed, Quantity, Amount, TankNum, Spare, UserID, "
        "Shift, Room, ChargeCode, TransDate, Status, CreditMemoNum FROM tbDalvoOxygen WHERE RefNum = 'C9C'");
    ASSERT_EQ(rs.recordCount(), 1);
    const QVariantList expected{"454B", "C9C", "900101", " 1,000 ", "800", "200", 200, 1600, "O'NEIL-3", "", "1001",
                                3, "ACCT'7", "OX", "2026-12-13 09:30:00", "Posted"};
    // Values are matched by position, so the SELECT must keep the order of the expected list.
    // CreditMemoNum comes after those sixteen and is tested apart, because as text a null would
    // look the same as an empty value.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rs.value(i).toString(), expected[i].toString()) << rs.fields().at(i).toStdString();
    EXPECT_TRUE(rs.isNull("CreditMemoNum"));
}

TEST_F(OxygenRecordTest, AReversalCancelsThePostedChargeOnceOnly)
{
    ASSERT_TRUE(oxygen->AddOxygenRecord(charge("26001202", "C50C", 1250.5, 10004)));
    ASSERT_TRUE(oxygen->AddOxygenRecord(charge("26001202", "C51C", 200, 1600)));
    const QStringList charged{"C50C Posted 1,250.50 10,004.00", "C51C Posted 200.00 1,600.00"};
    EXPECT_EQ(listed("26001202"), charged);

    // A charge of a negative quantity is refused: it cancels nothing and writes nothing.
    EXPECT_FALSE(oxygen->AddOxygenRecord(charge("26001202", "C50C", -1250.5, -10004)));
    // A new slip with a positive amount: the negative quantity alone is enough for the refusal.
    EXPECT_FALSE(oxygen->AddOxygenRecord(charge("26001202", "C52C", -5, 40)));
    EXPECT_EQ(listed("26001202"), charged);

    // The reversal is passed with negated figures. The charge keeps its own figures and turns
    // Cancelled, while an Adjusted row is added, so the two sum to zero.
    ASSERT_TRUE(oxygen->CancelOxygenRecord(charge("26001202", "C50C", -1250.5, -10004)));
    const QStringList afterCancel{"C50C Cancelled 1,250.50 10,004.00", "C50C Adjusted -1,250.50 -10,004.00",
                                  "C51C Posted 200.00 1,600.00"};
    EXPECT_EQ(listed("26001202"), afterCancel);

    // Neither the charge again nor the reversal can be reversed: nothing is written.
    EXPECT_FALSE(oxygen->CancelOxygenRecord(charge("26001202", "C50C", -1250.5, -10004)));
    EXPECT_EQ(listed("26001202"), afterCancel);
    // Another patient's slip of the same number is not touched.
    EXPECT_FALSE(oxygen->CancelOxygenRecord(charge("26001203", "C51C", -200, -1600)));
    // Two charges and one reversal make three rows; the refused calls added none.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen WHERE IdNum = '26001202'").toInt(), 3);
}

TEST_F(OxygenRecordTest, ItemSearchAndListHeaders)
{
    EXPECT_FALSE(oxygen->Search("900199"));
    // The spaces around the code are ignored, and the item found is left in the component's own
    // fields.
    ASSERT_TRUE(oxygen->Search(" 900102 "));
    EXPECT_EQ(oxygen->Code, "900102");
    EXPECT_EQ(oxygen->Description, "OXYGEN, PORTABLE TANK (PER LITER)");
    EXPECT_DOUBLE_EQ(oxygen->RateA, 0.5);
    const db::Recordset rs = oxygen->ListPosted("26001201");
    EXPECT_EQ(rs.fields(), (QStringList{"Trans. Date", "Ref. #", "Posted by", "Description", "Code", "Status", "Quantity",
                                        "Amount", "Room", "Initial", "Last", "Consumed", "Tank #"}));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Trans. Date"), "12/11/2026 10:00");
    EXPECT_EQ(rs.text("Posted by"), "SANTOS, MARIA");
    EXPECT_EQ(oxygen->ListPosted("26001203").recordCount(), 0);
}

TEST_F(OxygenRecordTest, TankLookUpGivesTheLastStandingReading)
{
    // The demo tank T-105 of 900101 was last read at 1600 (visit 454B, yesterday).
    EXPECT_EQ(oxygen::LastTankReading("T-105", "  900101"), std::optional<double>(1600));
    EXPECT_EQ(oxygen::LastTankReading("T-105", "900102"), std::nullopt);
    EXPECT_EQ(oxygen::LastTankReading("T-999", "900101"), std::nullopt);

    // A newer charge becomes the last reading; once cancelled, the one before counts again.
    OxygenRecord r{"26001202", "C60C", "900101", "1600", "1450.5 PSI", "149.5", 149.5, 1196, "T-105", "", QVariant("1001"),
                   1, "305 - WARD, 4 BEDS", "OX"};
    db::setServerClock(QDateTime(QDate(2026, 12, 13), QTime(11, 0)));
    ASSERT_TRUE(oxygen->AddOxygenRecord(r));
    // The number is taken from "1450.5 PSI" without its unit.
    EXPECT_EQ(oxygen::LastTankReading("T-105", "900101"), std::optional<double>(1450.5));
    r.Quantity = -r.Quantity;
    r.Amount = -r.Amount;
    ASSERT_TRUE(oxygen->CancelOxygenRecord(r));
    // The reversal was passed with the same 1450.5 reading, so neither it nor the cancelled charge
    // may count for 1600 to return.
    EXPECT_EQ(oxygen::LastTankReading("T-105", "900101"), std::optional<double>(1600));
}

} // namespace
