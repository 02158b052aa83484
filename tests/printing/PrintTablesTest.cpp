/*
 * Checks the rows that the charge and credit memo routines leave in the two print tables. The
 * tests write through mdlMain and read the tables back in order of PrintID, so a row's index is
 * its place in the order of writing. User, patient and slip number together decide which charge
 * rows a routine may touch, and most tests plant neighbouring rows that differ in one of these to
 * show that they stay as they were. One test swaps a registered procedure and must put it back,
 * and the last drops both tables to see how errors travel.
 */
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "printing/EmployeeSlip.h"
#include "printing/PrintTables.h"
#include "support/DeskFixture.h"

namespace {

// Holds the two helpers the tests share: one writes a charge line on a fixed slip, the other reads
// the table back.
class PrintTablesTest : public testsupport::DeskFixture {
protected:
    // One charge line with the marks that drive the follow-up update.
    void append(const QString& user, const QString& id, const QString& item, short mdrp = 0, const QString& scpwd = {},
                const QString& s2 = {}, const QString& description = "Gauze", const QString& quantity = "2")
    {
        // The slip number and amounts are fixed, so tests vary the key through user, patient and
        // item alone.
        mdlMain::AppendCharge(user, "C0042C", description, quantity, 25.5, id, item, 12.75, 0, "CF", "", "NURSE ANA", "SC-1",
                              0, false, mdrp, scpwd, s2, 0, 0, 12.75, 25.5);
    }
    // Returns the matching rows in the order they were written, which the tests rely on when they
    // use row indexes. The condition becomes part of the SQL text, so values belong in p, bound to
    // its question marks.
    db::Recordset rows(const QString& where = "1 = 1", const db::Params& p = {})
    {
        return conn().query("SELECT * FROM tbPharmaChargePrint WHERE " + where + " ORDER BY PrintID", p);
    }
};

// Overlong texts are cut instead of refused: 250 characters of description become 200, 120 of the
// nurse's name 100, and a 30-digit SC number 20.
TEST_F(PrintTablesTest, AppendChargeKeepsTheLineWithItsTruncations)
{
    mdlMain::AppendCharge("0001", "C0042C", QString(250, 'D'), "two", 25.5, "1001", "IT'01", 12.75, 1.5, "CF", "1 tab",
                          QString(120, 'N'), QString(30, '9'), 10, true, 0, "", "", 20, 2.4, 13, 24);
    db::Recordset rs = rows();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Description"), QString(200, 'D'));
    EXPECT_EQ(rs.number("Quantity"), 0); // not a number
    EXPECT_EQ(rs.text("Nurse").size(), 100);
    EXPECT_EQ(rs.text("SCNumber").size(), 20);
    // The apostrophe comes back as given, so the value did not break the statement that stored it.
    EXPECT_EQ(rs.text("ItemID"), "IT'01");
    EXPECT_EQ(rs.text("DiscountType"), "CF"); // the procedure declares a text parameter
    EXPECT_EQ(rs.number("isVATExempt"), 1);
    EXPECT_EQ(rs.number("NetAmount"), 24);
    EXPECT_EQ(rs.number("isMDRP"), 0);
}

TEST_F(PrintTablesTest, ParametersAreMatchedByNameWhateverTheProcedureDeclares)
{
    // This is a copy, taken before the entry is replaced, so the real procedure can be registered
    // again afterwards.
    const db::Procedure original = *db::ProcedureRegistry::instance().find("Pharma_AppendCharge");
    QVariantMap seen;
    db::ProcedureRegistry::instance().add(
        "Pharma_AppendCharge",
        {{"@StrUserId", QMetaType::QString, 10}, {"@discounttype", QMetaType::Double, 0}, {"@Extra", QMetaType::QString, 10}},
        [&seen](db::ProcCall& c) {
            // The names are asked for in capitals although they were declared in mixed and lower
            // case, so the lookup must ignore case.
            seen = {{"user", c.arg("@STRUSERID")}, {"type", c.arg("@DISCOUNTTYPE")}, {"extra", c.arg("@EXTRA")}};
            return db::Recordset();
        });
    append("0001", "1001", "IT01");
    db::ProcedureRegistry::instance().add(original.name, original.params, original.body);
    EXPECT_EQ(seen["user"].toString(), "0001");
    EXPECT_EQ(seen["type"], QVariant(0.0)); // "CF" as a number
    // A declared parameter for which the caller has no value arrives as null, not as an error.
    EXPECT_TRUE(seen["extra"].isNull());
}

// A line appended with marks also updates earlier rows with the same user, patient, slip and item.
// Five rows are written per case, and only the last two share the full key.
TEST_F(PrintTablesTest, FollowUpUpdateMarksOnlyTheRowsOfTheSameUserPatientAndSlip)
{
    struct Case {
        short mdrp;
        QString scpwd, s2;
        int isMDRP;
        QString wantScpwd, wantS2;
    };
    // Only an mdrp of exactly 1 sets the flag; 2 and -1 leave it at 0. The two texts are stored
    // independently of it, as the second case shows.
    const std::vector<Case> cases{
        {1, "", "", 1, "", ""},
        {0, "PWD-7", "", 0, "PWD-7", ""},
        {1, "SC'9", "S2-3", 1, "SC'9", "S2-3"},
        {2, "", "", 0, "", ""},
        {-1, "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Emptying the table for each case makes the row indexes start from 0 again.
        exec("DELETE FROM tbPharmaChargePrint");
        append("0002", "1001", "IT01");  // another clerk holding the same slip number
        append("0001", "1002", "IT01");  // another patient under the same slip number
        append("0001", "1001", "IT02");  // another item of the slip
        append("0001", "1001", "IT01");  // an earlier row of the same key
        append("0001", "1001", "IT01", c.mdrp, c.scpwd, c.s2);
        db::Recordset rs = rows();
        ASSERT_EQ(rs.recordCount(), 5);
        // Row 3 was appended without marks and gets them from the append of row 4.
        for (int r : {3, 4}) {
            EXPECT_EQ(rs.at(r, "isMDRP").toInt(), c.isMDRP) << c.mdrp;
            EXPECT_EQ(rs.at(r, "SCPWDID").toString(), c.wantScpwd);
            EXPECT_EQ(rs.at(r, "S2ID").toString(), c.wantS2);
        }
        for (int r : {0, 1, 2}) {
            EXPECT_EQ(rs.at(r, "isMDRP").toInt(), 0) << r;
            // Rows without marks hold null in these columns, not an empty text.
            EXPECT_TRUE(rs.at(r, "SCPWDID").isNull()) << r;
            EXPECT_TRUE(rs.at(r, "S2ID").isNull()) << r;
        }
    }
}

// Charge rows are erased by user, patient and slip, whatever the item: of four rows the two of
// user 0001 and patient 1001 go. Credit memo rows go by user, patient and memo number.
TEST_F(PrintTablesTest, ErasingTakesOnlyTheKeysRows)
{
    append("0001", "1001", "IT01");
    append("0001", "1001", "IT02");
    append("0001", "1002", "IT01");
    append("0002", "1001", "IT01");
    mdlMain::ClearChargePrint("0001", "1001", "C0042C");
    EXPECT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(rows("UserID = ? AND IDNum = ?", {"0001", "1001"}).recordCount(), 0);

    // A credit memo's description is cut at 90 characters, not at the 200 of a charge line.
    mdlMain::AppendCM("0001", "CM0007", QString(100, 'R'), 2, 25.5, "C0042C", 0, "1001");
    mdlMain::AppendCM("0001", "CM0007", "Cotton", 1, 3, "C0042C", 0, "1002");
    db::Recordset cm = conn().query("SELECT * FROM tbPharmaCMPrint ORDER BY PrintID");
    ASSERT_EQ(cm.recordCount(), 2);
    EXPECT_EQ(cm.text("Description"), QString(90, 'R'));
    EXPECT_EQ(cm.text("ChargeSlip"), "C0042C");
    EXPECT_EQ(cm.number("Amount"), 25.5);
    // Both rows carry the same memo number, so it is the patient that saves the second one.
    mdlMain::ClearCMPrint("0001", "1001", "CM0007");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCMPrint").toInt(), 1);
}

// A slip's credit is shared over its rows in whole centavos that add up to it, each row's net
// its amount less its share; no row takes more than its amount, and another slip's or user's
// rows are left alone.
TEST_F(PrintTablesTest, ASlipsCreditIsSharedOverItsRowsToTheCentavo)
{
    // In the second case the exact part of each row is 0.1067; whole centavos cannot be equal, so
    // the earlier rows take 0.11 and the last 0.10. In the fourth, a single centavo goes to the
    // first row. In the fifth the credit equals the gross, 0.35 + 12.40 + 7.77 = 20.52, and each
    // net falls to zero.
    const struct {
        const char* what;
        QList<double> amounts;
        double credit;
        QList<double> shares;
    } cases[] = {
        {"one line", {45}, 4.5, {4.5}},
        {"rounded on the gross", {1.05, 1.05, 1.05}, 0.32, {0.11, 0.11, 0.10}},
        {"in proportion", {100, 50}, 15, {10, 5}},
        {"a centavo over many", {10, 10, 10, 10}, 0.01, {0.01, 0, 0, 0}},
        {"the whole gross", {0.35, 12.4, 7.77}, 20.52, {0.35, 12.4, 7.77}},
        {"none", {12.25, 3}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tbPharmaChargePrint");
        for (const double amount : c.amounts)
            mdlMain::AppendCharge("WS01", "C0042C", "Gauze", "1", amount, "1001", "IT01", amount, 0, "", "", "", "", 0,
                                  false, 0, "", "", 0, 0, 0, 0);
        // Two decoys follow, one differing from the slip in user and one in slip number. Their
        // item codes let the last check pick them out.
        mdlMain::AppendCharge("WS02", "C0042C", "Other user", "1", 9, "1001", "IT02", 9, 0, "", "", "", "", 0, false, 0,
                              "", "", 0, 0, 0, 0);
        mdlMain::AppendCharge("WS01", "C0043C", "Other slip", "1", 9, "1001", "IT03", 9, 0, "", "", "", "", 0, false, 0,
                              "", "", 0, 0, 0, 0);
        // The sharing works on stored rows, so it has to come after all lines of the slip are
        // written.
        mdlMain::ShareSlipDiscount(conn(), "WS01", "1001", "C0042C", c.credit);
        const db::Recordset rs = rows("UserID = ? AND RefNum = ?", {"WS01", "C0042C"});
        ASSERT_EQ(rs.recordCount(), c.amounts.size());
        for (int i = 0; i < rs.recordCount(); ++i) {
            // The tolerance absorbs binary rounding of the decimals and is far too small to hide a
            // centavo.
            EXPECT_NEAR(rs.at(i, "Discount").toDouble(), c.shares[i], 1e-9) << i;
            EXPECT_NEAR(rs.at(i, "NetAmount").toDouble(), c.amounts[i] - c.shares[i], 1e-9) << i;
        }
        const db::Recordset others = rows("ItemID <> ?", {"IT01"});
        for (int i = 0; i < others.recordCount(); ++i)
            EXPECT_EQ(others.at(i, "Discount").toDouble(), 0) << others.text("Description").toStdString();
    }
}

// With the tables gone each call must throw, and ADD_FAILURE marks a call that returns quietly.
// The two charge routines add their own name and a line number to the description; ClearCMPrint
// lets the original error through. The texts are compared literally, so rewording them breaks this
// test.
TEST_F(PrintTablesTest, FailuresAreReportedAsEachRoutineDoes)
{
    exec("DROP TABLE tbPharmaChargePrint");
    exec("DROP TABLE tbPharmaCMPrint");
    try {
        mdlMain::ClearChargePrint("0001", "1001", "C0042C");
        ADD_FAILURE();
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kReraisedNumber);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.ClearChargePrint");
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.ClearChargePrint at line 100"));
    }
    try {
        append("0001", "1001", "IT01");
        ADD_FAILURE();
    } catch (const platform::AppError& e) {
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.AppendCharge at line 104"));
    }
    try {
        mdlMain::ClearCMPrint("0001", "1001", "CM0007");
        ADD_FAILURE();
    } catch (const platform::AppError& e) {
        EXPECT_NE(e.number(), platform::kReraisedNumber); // passed on unchanged
    }
}

} // namespace
