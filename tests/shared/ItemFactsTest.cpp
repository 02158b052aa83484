/*
 * Tests the look-ups of single item facts: fixed charge and price per location, master data such
 * as brand, unit and VAT exemption, and the translation of barcodes. SetUp adds one fully filled
 * item and one made mostly of NULLs, and the case tables compare what each function returns for
 * them and for unknown items. The last test drops tables to see how a failed query is reported.
 */
#include "platform/AppError.h"
#include "shared/ItemFacts.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"

using testsupport::insertRow;

namespace {

const QVariant kNull;

class ItemFactsTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The dispensing location that the charge and price look-ups must use. It is set before
        // any of them runs.
        mdlMain::RuzoderoduLocationID = "21";
        insertRow(conn(), "tbInvUnitOfMeasure", {{"UnitOfMeasureID", "U1"}, {"UnitOfMeasure", "TAB"}});
        // isVATExempt is 2 on purpose: the flag has to count as true for a value other than 1.
        insertRow(conn(), "tbInvMaster", {{"ItemID", "00123"}, {"Barcode", "4800001"}, {"BrandName", "BRANDX"},
                                          {"UnitOfMeasureID", "U1"}, {"FixedEmp", 12.5}, {"isMDRP", 1},
                                          {"MDRPDrugPrice", 12.3456}, {"isVATExempt", 2}});
        // Its unit NOUNIT has no row in the units table, which is a different case from an item
        // that does not exist.
        insertRow(conn(), "tbInvMaster", {{"ItemID", "P1234"}, {"Barcode", kNull}, {"BrandName", kNull},
                                          {"UnitOfMeasureID", "NOUNIT"}, {"FixedEmp", kNull}, {"isMDRP", 0},
                                          {"MDRPDrugPrice", kNull}, {"isVATExempt", kNull}});
    }
};

TEST_F(ItemFactsTest, FixedChargeAndPriceAtTheDispensingLocation)
{
    // The other location's row is inserted first, so a look-up by item alone would find it.
    insertRow(conn(), "tbInvent", {{"ItemID", "00123"}, {"LocationID", "20"}, {"FixedCharge", 5}, {"FixedPrice", 6}});
    insertRow(conn(), "tbInvent", {{"ItemID", "00123"}, {"LocationID", "21"}, {"FixedCharge", 7.5}, {"FixedPrice", 8.25}});
    // P1234 is stocked only at location 20, so its charge and price must come back as 0 and not as
    // 5 and 6.
    insertRow(conn(), "tbInvent", {{"ItemID", "P1234"}, {"LocationID", "20"}, {"FixedCharge", 5}, {"FixedPrice", 6}});
    insertRow(conn(), "tbInvent", {{"ItemID", "NULLS"}, {"LocationID", "21"}, {"FixedCharge", kNull}, {"FixedPrice", kNull}});
    struct Case {
        const char* item;
        double charge, price;
    };
    // Item numbers are compared as text, so "123" does not find "00123". The quote in "00'123"
    // must simply match nothing instead of breaking the statement.
    const Case cases[] = {{"00123", 7.5, 8.25}, {"123", 0, 0}, {"P1234", 0, 0}, {"NULLS", 0, 0}, {"00'123", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_DOUBLE_EQ(mdlMain::GetFixedCharge(c.item), c.charge);
        EXPECT_DOUBLE_EQ(mdlMain::GetFixedPrice(c.item), c.price);
    }
}

TEST_F(ItemFactsTest, MasterFactsWithTheirDefaults)
{
    struct Case {
        const char* item;
        double fixedEmp;
        short mdrp;
        double mdrpPrice;
        bool vatExempt;
        const char* brand;
        const char* uom;
    };
    // A known item whose unit is missing gives "0" as its unit, while an unknown item gives empty
    // text. Callers can tell the two apart.
    const Case cases[] = {
        {"00123", 12.5, 1, 12.3456, true, "BRANDX", "TAB"},
        {"P1234", 0, 0, 0, false, "", "0"},
        {"NONE", 0, 0, 0, false, "", ""},
        {"O'NE", 0, 0, 0, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_DOUBLE_EQ(mdlMain::GetFixedEmpPrice(c.item), c.fixedEmp);
        EXPECT_EQ(mdlMain::isMDRP(c.item), c.mdrp);
        EXPECT_DOUBLE_EQ(mdlMain::GetMDRPPrice(c.item), c.mdrpPrice);
        EXPECT_EQ(mdlMain::CheckVATExempt(c.item), c.vatExempt);
        EXPECT_EQ(mdlMain::GetBrandName(c.item), c.brand);
        EXPECT_EQ(mdlMain::GetUOM(c.item), c.uom);
    }
}

TEST_F(ItemFactsTest, BarcodeTranslatesOrPassesThrough)
{
    // Only 4800001 is a barcode on file. The other codes, item numbers included, come back
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"4800001", "00123"}, {"00123", "00123"}, {"P1234", "P1234"}, {"48'01", "48'01"}};
    for (const auto& [code, item] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(mdlMain::BarcodeToItemID(code), item);
    }
    // An empty code is not even looked up.
    exec("DROP TABLE tbInvMaster");
    EXPECT_EQ(mdlMain::BarcodeToItemID(""), "");
}

TEST_F(ItemFactsTest, MasterFactFailureNamesTheRoutineAndStatement)
{
    // Only the units table goes at first, so the failure comes from the unit look-up while the
    // item master is still there.
    exec("DROP TABLE tbInvUnitOfMeasure");
    try {
        mdlMain::GetUOM("00123");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        // The error arrives under the common re-raised number, so the routine that failed is known
        // from the source and from the last line of the description.
        EXPECT_EQ(e.number(), platform::kReraisedNumber);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.GetUOM");
        EXPECT_TRUE(e.description().contains("tbInvUnitOfMeasure"));
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.GetUOM at line 106"));
    }
    exec("DROP TABLE tbInvMaster");
    try {
        mdlMain::isMDRP("00123");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.isMDRP");
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.isMDRP at line 104"));
    }
}

} // namespace
