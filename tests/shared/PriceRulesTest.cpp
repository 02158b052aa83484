/*
 * Checks how mdlMain prices an item and classifies a patient's account, against inventory, company
 * and patient rows that each test writes. Two globals steer the answers, ClientName and
 * HMOMarkupPriceSwitch, so a test sets the one it depends on before calling. Most cases pin edges:
 * letter case, blanks, nulls, missing rows and rounding. The last two tests fix how failures
 * surface, since some routines show a box and return a neutral value while others raise to the
 * caller.
 */
#include "platform/AppError.h"
#include "shared/PriceRules.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"

using testsupport::insertRow;

namespace {

const QVariant kNull;

class PriceRulesTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The three prices differ so that the amount returned tells which column was read: 100.5
        // is SellingPriceIn, 120.25 SellingPriceOut and 90 CompanyPrice.
        insertRow(conn(), "tbInvent", {{"ItemID", "00123"}, {"LocationID", "21"}, {"SellingPriceIn", 100.5},
                                       {"SellingPriceOut", 120.25}, {"CompanyPrice", 90}});
        insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "CLASSI"}, {"Class", "I"}});
        insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "LOWERI"}, {"Class", "i"}});
        insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "OTHER"}, {"Class", "X"}});
    }

    // An item at location 21 with every special price column set to one value.
    void addSpecialPrices(const QString& item, const QVariant& v)
    {
        // With one value in all five columns, a test can call several price routines and expect
        // the same result, whichever column each reads.
        insertRow(conn(), "tbInvent", {{"ItemID", item}, {"LocationID", "21"}, {"HMOMarkupInPrice", v},
                                       {"HMOMarkupOutPrice", v}, {"HMOPrice", v}, {"VASellingPrice", v}, {"KorvataPrice", v}});
    }

    void addAdmission(const QString& id, const QVariant& account, const QString& hospNum = {})
    {
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", id}, {"AccountNum", account}, {"HospNum", hospNum}});
    }
    void addVisit(const QString& id, const QVariant& account, const QString& hospNum = {})
    {
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", id}, {"AccountNum", account}, {"HospNum", hospNum}});
    }
};

TEST_F(PriceRulesTest, ItemPriceFollowsTheClientBranches)
{
    struct Case {
        const char* client;
        const char* item;
        const char* account;
        bool selling, inPatient;
        double price;
        bool inPatientAfter;
    };
    const Case cases[] = {
        {"KORB", "00123", "CLASSI", true, false, 100.5, false},
        {"KORB", "00123", "CLASSI", false, true, 90, true},
        {"DRASK", "00123", "CLASSI", false, false, 100.5, true},
        {"DRASK", "00123", "LOWERI", false, false, 120.25, false},
        {"DRASK", "00123", "OTHER", false, false, 120.25, false},
        {"DRASK", "00123", "OTHER", false, true, 100.5, true},
        {"QELN", "00123", "CLASSI", true, false, 120.25, false},
        {"QELN", "00123", "", false, true, 100.5, true},
        {"QELN", " 00123 ", "", false, false, 120.25, false},
        // Codes stay text: no number conversion, and an apostrophe only finds nothing.
        {"DRASK", "123", "CLASSI", false, false, 0, false},
        {"DRASK", "00'123", "CLASSI", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.client, c.item, c.account).toStdString());
        mdlMain::ClientName = c.client;
        // Fresh copies for each row, because GetItemPrice may change the caller's inPatient;
        // selling must come back untouched.
        bool selling = c.selling, inPatient = c.inPatient;
        EXPECT_DOUBLE_EQ(mdlMain::GetItemPrice(c.item, "21", "OP", c.account, selling, inPatient), c.price);
        EXPECT_EQ(inPatient, c.inPatientAfter);
        EXPECT_EQ(selling, c.selling);
    }
}

TEST_F(PriceRulesTest, ItemPriceEdgesOfTheLookUp)
{
    // KORB never asks for the company class.
    mdlMain::ClientName = "KORB";
    // A query on the dropped table would fail, so getting the price back shows that the class was
    // not looked up.
    exec("DROP TABLE Build_File.tbCoCompany");
    bool selling = true, inPatient = false;
    EXPECT_DOUBLE_EQ(mdlMain::GetItemPrice("00123", "21", "201", "CLASSI", selling, inPatient), 100.5);

    // Another location's price is not this location's.
    EXPECT_DOUBLE_EQ(mdlMain::GetItemPrice("00123", "136", "201", "", selling, inPatient), 0);

    // A null price column reaches the caller.
    insertRow(conn(), "tbInvent", {{"ItemID", "P1234"}, {"LocationID", "21"}, {"SellingPriceIn", kNull}});
    // A missing row is priced 0, but a row with a null price raises. KORB with selling true reads
    // SellingPriceIn, which is why that is the column set to null.
    try {
        mdlMain::GetItemPrice("P1234", "21", "201", "", selling, inPatient);
        FAIL() << "expected the conversion to fail";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.description(), "Invalid use of Null");
    }
}

TEST_F(PriceRulesTest, CompanyCodeShortOnlyForKorb)
{
    addAdmission("1001", "  ABCD  ");
    addVisit("OP2", "ABCDEF");
    struct Case {
        const char* client;
        const char* id;
        bool shortCode;
    };
    // The code is measured without its outer blanks: as stored, the account of 1001 is 8
    // characters, longer than the 6 of ABCDEF, yet it is the one called short. An unknown patient
    // is not short, and for QELN the same ABCD is not either.
    const Case cases[] = {
        {"KORB", "1001", true}, {"KORB", "OP2", false}, {"KORB", "9999", false}, {"QELN", "1001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.client, c.id).toStdString());
        mdlMain::ClientName = c.client;
        EXPECT_EQ(mdlMain::IsCompanyCodeShort(c.id), c.shortCode);
    }
}

TEST_F(PriceRulesTest, HmoClassIsExactlyP)
{
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "HMO1"}, {"Class", "P"}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "HMO2"}, {"Class", "p"}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "NOCLASS"}, {"Class", kNull}});
    addAdmission("1001", "HMO1");
    addVisit("OP1", "HMO2");
    addVisit("OP2", "NOCLASS");
    // The class is reached through the patient's account, on an admission or a visit. Lower-case
    // p, a null class and an unknown patient all give an empty text.
    EXPECT_EQ(mdlMain::GetHMOClass("1001"), "HMO");
    EXPECT_EQ(mdlMain::GetHMOClass("OP1"), "");
    EXPECT_EQ(mdlMain::GetHMOClass("OP2"), "");
    EXPECT_EQ(mdlMain::GetHMOClass("9999"), "");
}

TEST_F(PriceRulesTest, HmoPriceBySwitchAndPatientKind)
{
    insertRow(conn(), "tbInvent", {{"ItemID", "H1"}, {"LocationID", "21"}, {"HMOMarkupInPrice", 11},
                                   {"HMOMarkupOutPrice", 12}, {"HMOPrice", 13}});
    insertRow(conn(), "tbInvent", {{"ItemID", "H2"}, {"LocationID", "21"}, {"HMOMarkupInPrice", kNull},
                                   {"HMOMarkupOutPrice", kNull}, {"HMOPrice", 13}});
    struct Case {
        bool switchOn;
        const char* id;
        const char* item;
        double price;
    };
    // With the switch on, the id alone picks the column: numeric 1001 gets the in price 11, OP1001
    // the out price 12. With it off, both get HMOPrice, 13. A null mark-up price on H2 gives 0 and
    // does not fall back to the 13 beside it.
    const Case cases[] = {
        {true, "1001", "H1", 11}, {true, "OP1001", "H1", 12}, {true, "1001", "H2", 0},  {true, "OP1", "H2", 0},
        {false, "1001", "H1", 13}, {false, "OP1", "H1", 13}, {false, "1001", "NONE", 0}, {true, "1001", "NONE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.switchOn).arg(c.id, c.item).toStdString());
        mdlMain::HMOMarkupPriceSwitch = c.switchOn;
        EXPECT_DOUBLE_EQ(mdlMain::GetHMOPrice(c.id, c.item, "21"), c.price);
    }
}

TEST_F(PriceRulesTest, SpecialPricesRoundHalvesOnTheDecimalValue)
{
    addSpecialPrices("R1", 10.125);
    addSpecialPrices("R2", 99);
    addSpecialPrices("R3", 2.675);
    // 10.125 is exact in binary, so rounding halves to even would give 10.12. 2.675 is stored
    // slightly below its decimal value, so rounding the raw double would give 2.67. Expecting
    // 10.13 and 2.68 holds the routines to rounding the decimal value with halves going up.
    const std::pair<const char*, double> cases[] = {{"R1", 10.13}, {"R2", 99}, {"R3", 2.68}};
    for (const auto& [item, price] : cases) {
        SCOPED_TRACE(item);
        mdlMain::HMOMarkupPriceSwitch = false;
        EXPECT_DOUBLE_EQ(mdlMain::GetHMOPrice("1001", item, "21"), price);
        mdlMain::HMOMarkupPriceSwitch = true;
        EXPECT_DOUBLE_EQ(mdlMain::GetHMOPrice("1001", item, "21"), price);
        EXPECT_DOUBLE_EQ(mdlMain::GetVAPrice("1001", item, "21"), price);
        EXPECT_DOUBLE_EQ(mdlMain::GetKorvataPriceOld(item, "21"), price);
        EXPECT_DOUBLE_EQ(mdlMain::GetKorvataPrice(item, "21"), price);
    }
    EXPECT_DOUBLE_EQ(mdlMain::GetVAPrice("1001", "NONE", "21"), 0);
    EXPECT_DOUBLE_EQ(mdlMain::GetKorvataPrice("NONE", "21"), 0);
}

TEST_F(PriceRulesTest, VaAccountIsExactlyVaOnTheRightTable)
{
    addAdmission("1001", "VA");
    addAdmission("1002", "va");
    addAdmission("1003", "VA ");
    addAdmission("1004", kNull);
    addAdmission("1005", "");
    addVisit("OP1", "VA");
    // The same id on both tables: a numeric id is the admission.
    addAdmission("3003", "X");
    addVisit("3003", "VA");
    const std::pair<const char*, bool> cases[] = {{"1001", true},  {"1002", false}, {"1003", false},
                                                  {"1004", false}, {"1005", false}, {"OP1", true},
                                                  {"3003", false}, {"9999", false}, {"O'1", false}};
    for (const auto& [id, va] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mdlMain::IsVAAccount(id), va);
    }
    // IsVAAccount also returns false after a failure, but shows a box then. An empty list proves
    // that the false answers above, O'1 included, are real ones.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(PriceRulesTest, KorvataPatientByMasterRecord)
{
    insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "H1"}, {"Korvata", 1}});
    insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "H2"}, {"Korvata", 0}});
    insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "H3"}, {"Korvata", kNull}});
    addAdmission("1001", "", "H1");
    addVisit("OP1", "", "H1");
    addAdmission("1002", "", "H2");
    addAdmission("1003", "", "H3");
    // The flag sits on the master record, reached by the patient's hospital number, so admission
    // 1001 and visit OP1 share the answer of H1. Flags of 0 and null both mean no.
    const std::pair<const char*, bool> cases[] = {
        {"1001", true}, {" 1001 ", true}, {"OP1", true}, {"1002", false}, {"1003", false}, {"9999", false}};
    for (const auto& [id, korvata] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mdlMain::IsKorvataPatient(id), korvata);
    }
}

TEST_F(PriceRulesTest, BoxFormShowsTheDescriptionAndGivesNeutral)
{
    addSpecialPrices("N1", kNull);
    mdlMain::HMOMarkupPriceSwitch = false;
    // One answer for each of the three calls below, since each is expected to fail and show one
    // box.
    prompts->answer(platform::BoxAnswer::Ok).answer(platform::BoxAnswer::Ok).answer(platform::BoxAnswer::Ok);
    EXPECT_DOUBLE_EQ(mdlMain::GetVAPrice("1001", "N1", "21"), 0);
    EXPECT_DOUBLE_EQ(mdlMain::GetHMOPrice("1001", "N1", "21"), 0);
    // Dropped only now, to make the third call fail in its query; OP1 is not numeric, so it is
    // looked up among the visits.
    exec("DROP TABLE PATIENT_DATA.tbOutPatient");
    EXPECT_FALSE(mdlMain::IsVAAccount("OP1"));

    ASSERT_EQ(prompts->shown.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prompts->shown[i].text, "Invalid use of Null");
        EXPECT_EQ(prompts->shown[i].title, "Dalvo Vuzerevoze");
        EXPECT_EQ(prompts->shown[i].buttons, platform::BoxButtons::Ok);
        EXPECT_EQ(prompts->shown[i].icon, platform::BoxIcon::None);
    }
    // This text comes from the database, so only the table name is compared.
    EXPECT_TRUE(prompts->shown[2].text.contains("tbOutPatient"));
}

TEST_F(PriceRulesTest, KorvataPriceFailuresByRoutine)
{
    addSpecialPrices("N1", kNull);
    try {
        mdlMain::GetKorvataPriceOld("N1", "21");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        // GetKorvataPriceOld lets the conversion error through with its own number, whereas
        // GetKorvataPrice below raises it again under kReraisedNumber and appends where it
        // happened.
        EXPECT_EQ(e.number(), 94);
        EXPECT_EQ(e.description(), "Invalid use of Null");
    }
    try {
        mdlMain::GetKorvataPrice("N1", "21");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kReraisedNumber);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.GetKorvataPrice");
        EXPECT_EQ(e.description(), "Invalid use of Null\nin prjDalvoRuzoderodu.mdlMain.GetKorvataPrice at line 110");
    }
    exec("DROP TABLE tbInvent");
    try {
        mdlMain::GetKorvataPrice("N1", "21");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        // With the table gone the query itself fails, so the trace says 106 instead of the 110 of
        // the null conversion. The text before it is the database's own, hence endsWith.
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.GetKorvataPrice at line 106"));
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

} // namespace
