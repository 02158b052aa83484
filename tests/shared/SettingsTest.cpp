/*
 * Checks how settings and switches are read from the database. Each test writes rows through the
 * fixture's exec, calls a reader or a load function, and compares the returned value, the mdlMain
 * globals or a clsPharmaSwitches object. Three separate tables are named tbHospitalInfo: one in
 * PATIENT_DATA, one in BILLING and one without a prefix, so the prefix decides which setting a row
 * feeds. The profile is loaded before the hospital flags, because the IsKorvata result depends on
 * the ClientName already in memory.
 */
#include "db/ServerFunctions.h"
#include "shared/Numbers.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/mdlMain.h"
#include "support/DeskFixture.h"

using namespace mdlMain;

class Settings : public testsupport::DeskFixture {};

TEST_F(Settings, ProfileRatesAndFlags)
{
    EXPECT_FALSE(LoadHospitalInfo()); // no profile row
    EXPECT_TRUE(ClientName.isEmpty());
    // AllowPriceChange is stored as null, which must read as false, while the two columns holding
    // 1 read as true.
    exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1, ClientName, AllowZeroOnHand, AllowPriceChange, "
         "isMarkUpGroup) VALUES (?, ?, ?, ?, ?, ?)",
         {"St. Anne's Hospital", "1 Main St", "GASKOLM", 1, QVariant(), 1});
    // Rates stay in percent: 20 is expected back as 20, not 0.2, and the null VAT becomes 0.
    exec("INSERT INTO tbPharmaDiscountType (SeniorCitizen, Cash, Employee, VAT) VALUES (20, 5, 10, NULL)");
    exec("INSERT INTO tbHospitalInfo (isSocializePricing, IsKorvata, IsHasAutoDetectShift) VALUES (1, NULL, 1)");
    ASSERT_TRUE(LoadHospitalInfo());
    LoadDiscountRates();
    LoadHospitalFlags();
    EXPECT_EQ(HospitalCompany, "St. Anne's Hospital");
    EXPECT_EQ(ClientName, "GASKOLM");
    EXPECT_TRUE(AllowZeroOnHand);
    EXPECT_FALSE(AllowPriceChange);
    EXPECT_TRUE(isMarkUpGroup);
    EXPECT_DOUBLE_EQ(SeniorCitizenRate, 20);
    EXPECT_DOUBLE_EQ(VATRate, 0);
    EXPECT_TRUE(isSocializePricing);
    EXPECT_FALSE(IsKorvata); // null reads False even for GASKOLM
    EXPECT_TRUE(IsHasAutoDetectShift);
}

TEST_F(Settings, KorvataFlagOnlyForTheExactClientCode)
{
    exec("INSERT INTO tbHospitalInfo (IsKorvata) VALUES (1)");
    // IsKorvata stays 1 in the table throughout, so only the client name varies: different case, a
    // trailing space and a missing last letter must each turn the flag off, and only the last
    // value leaves it on.
    for (const char* client : {"gaskolm", "GASKOLM ", "GASKOL", "GASKOLM"}) {
        exec("DELETE FROM PATIENT_DATA.tbHospitalInfo");
        exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (ClientName) VALUES (?)", {client});
        ASSERT_TRUE(LoadHospitalInfo());
        LoadHospitalFlags();
        EXPECT_EQ(ClientName, QString(client)); // kept exactly as stored
        EXPECT_EQ(IsKorvata, QString(client) == "GASKOLM") << client;
    }
}

TEST_F(Settings, ProfileWithoutTheMarkUpGroupColumnGivesFalse)
{
    exec("DROP TABLE PATIENT_DATA.tbHospitalInfo");
    exec("CREATE TABLE PATIENT_DATA.tbHospitalInfo (Company TEXT COLLATE CI, Address1 TEXT COLLATE CI, "
         "ClientName TEXT COLLATE CI, AllowZeroOnHand INTEGER, AllowPriceChange INTEGER, isPharmaOptDiscountType INTEGER)");
    exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (ClientName) VALUES ('X')");
    // Starts from true so that the false below shows the load resets the global when the column is
    // absent, rather than leaving the old value.
    isMarkUpGroup = true;
    ASSERT_TRUE(LoadHospitalInfo());
    EXPECT_FALSE(isMarkUpGroup);
    EXPECT_FALSE(ColumnExists("tbInvMaster", "Unrestricted"));
    EXPECT_TRUE(ColumnExists("tbInvMaster", "isMDRP"));
    // The quotes must count as part of the name. Pasted into a query as text, the OR would hold
    // for every row and give true.
    EXPECT_FALSE(ColumnExists("tbInvMaster", "x' OR '1'='1"));
}

TEST_F(Settings, GetFieldOrDefault)
{
    // One row with a null and a 5; the lookups below use another letter case than the column
    // names, and a column that isn't there gives the default just as a null does.
    db::Recordset rs({"isMarkUpGroup", "Other"}, {{QVariant(), 5}});
    EXPECT_EQ(GetFieldOrDefault(rs, "ISMARKUPGROUP", "dflt").toString(), "dflt"); // null gives the default
    EXPECT_EQ(GetFieldOrDefault(rs, "other", 0).toInt(), 5);
    EXPECT_EQ(GetFieldOrDefault(rs, "Missing", 9).toInt(), 9);
}

class Switches : public testsupport::DeskFixture {};

TEST_F(Switches, ReadersQueryEachTimeAndNullIsOff)
{
    // Null, 0 and a key without a row (12345) all read as off, while any value such as the 2 under
    // key 11 reads as on.
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('89', 1), ('97', NULL), ('99', 0)");
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('10', NULL), ('11', 2)");
    EXPECT_TRUE(GetInvSwitch("89"));
    EXPECT_FALSE(GetInvSwitch("97"));
    EXPECT_FALSE(GetInvSwitch("99"));
    EXPECT_FALSE(GetInvSwitch("12345"));
    EXPECT_FALSE(GetPharmaSwitchKey("10"));
    EXPECT_TRUE(GetPharmaSwitchKey("11"));
    EXPECT_FALSE(GetPharmaSwitch("22"));
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', 1)");
    EXPECT_TRUE(GetPharmaSwitch("22")); // no caching between uses
    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '89'");
    EXPECT_FALSE(GetInvSwitch("89"));
}

TEST_F(Switches, LoadTakesExactDecimalKeysAndTheLastRow)
{
    // Keys are compared as text: '022' doesn't set switch 22, nor ' 13' switch 13. For a repeated
    // key the later row wins, so 25 (1, then 0) ends off and 28 (0, then 1) ends on.
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES "
         "('022', 1), (' 13', 1), ('16', 1), ('17', NULL), ('150', 1), ('210', 1), ('25', 1), ('25', 0), ('28', 0), ('28', 1), "
         "('200', 1), ('24', 1)");
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('106', 1), ('103', NULL), ('104', 1)");
    exec("INSERT INTO BILLING.tbHospitalInfo (ActivateCashierRegularVATDeduction) VALUES ('1')");
    LoadSwitches();
    auto& s = PharmaSwitches();
    EXPECT_FALSE(s.Switch(22));
    EXPECT_FALSE(s.Switch13());
    EXPECT_TRUE(s.Switch16());
    EXPECT_FALSE(s.Switch17());
    EXPECT_FALSE(s.Switch25());
    EXPECT_TRUE(s.Switch28());
    EXPECT_TRUE(s.Switch200());
    EXPECT_TRUE(s.PharmacyCashStandAlone());
    EXPECT_TRUE(VATExemptSwitch);
    EXPECT_FALSE(HMOMarkupPriceSwitch);
    EXPECT_TRUE(VAPriceSwitch);
    EXPECT_TRUE(s.ActivateCashierRegularVATDeduction(""));
    EXPECT_FALSE(s.IsTrevantHospital());
}

TEST_F(Switches, ClientRulesAndTheHospitalFlags)
{
    const struct {
        const char* billingValue;
        // Only the exact text "1" turns the setting on; "1 " with a trailing space doesn't.
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {nullptr, false}, {"yes", false}, {"1 ", false}};
    for (const auto& c : cases) {
        exec("DELETE FROM BILLING.tbHospitalInfo");
        exec("INSERT INTO BILLING.tbHospitalInfo (ActivateCashierRegularVATDeduction) VALUES (?)",
             {c.billingValue ? QVariant(QString(c.billingValue)) : QVariant()});
        // A new object for each case, so no value loaded in the previous pass can affect the
        // result.
        clsPharmaSwitches s;
        s.Load(conn(), "");
        EXPECT_EQ(s.ActivateCashierRegularVATDeduction("HOLPRA"), c.expected) << (c.billingValue ? c.billingValue : "null");
        // This client gets true whatever the billing row holds, even for "0" or null.
        EXPECT_TRUE(s.ActivateCashierRegularVATDeduction("VYL"));
        EXPECT_EQ(s.ActivateCashierRegularVATDeduction("vyl"), c.expected); // the client code is exact
    }
    clsPharmaSwitches s;
    exec("DELETE FROM BILLING.tbHospitalInfo");
    s.Load(conn(), "");
    EXPECT_FALSE(s.ActivateCashierRegularVATDeduction("")); // empty table leaves it off
    EXPECT_TRUE(s.DisplaySupplierInCommunicationEntry("HOLPRA"));
    EXPECT_FALSE(s.DisplaySupplierInCommunicationEntry("holpra"));
    EXPECT_TRUE(s.DisplayPNFInCommunicationEntry("LUSVA"));
    EXPECT_FALSE(s.IsTrevantHospital()); // empty patient profile
    exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (Seafarer) VALUES (1)");
    // Loading the same object again must pick up the new profile row, turning the false above into
    // true.
    s.Load(conn(), "");
    EXPECT_TRUE(s.IsTrevantHospital());
}

TEST_F(Settings, ServerDateTimeIsTheServerClock)
{
    // The text form follows the regional locale's short format, so the expected value is built
    // with that locale instead of a fixed pattern.
    EXPECT_EQ(GetServerDateTime(), numbers::regional().toString(clock, QLocale::ShortFormat));
    EXPECT_EQ(ServerNow(), clock);
}
