// Opening the request forms: the header, the pending lines listed and priced, the slip
// forecast, the supplier column.
#include "RequestFixture.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/clsPharmaSwitches.h"

using namespace requests;
using testsupport::insertRow;

namespace requests_test {
namespace {

// Files requests or sets patient, switch and client data first, then opens a form through the
// fixture's open(), which builds a RequestEntry and runs its load(), and checks the header and the
// cells of the shared grid. The order matters: load() works from the tables and the mdlMain
// globals as they stand at that moment, so a change made after open() needs another open() to
// show. The pricing test goes one step further and calls RequestLinePrice itself, after finding
// the item. A second open() replaces the fixture's entry, so a reference from an earlier one must
// not be used again.
TEST_F(RequestForms, InPatientFormListsThePendingLinesFoundAtTheLocationPriced)
{
    const QString first = request("26001202", "3B", "100101", 2, "O'Neil's dressing", "TID");
    request("26001202", "3B", "999999", 4); // not at the dispensing location
    const QString third = request("26001202", "3B", "100112", 1, {}, {}, "N305");
    request("26001202", "2A", "100106", 3); // another station's request
    // Read before the form opens, so the header is compared with the number that was next
    // beforehand.
    const QString forecast = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();

    RequestEntry& e = open(inPatientForm(), "26001202", "3B");

    const RequestHeader& h = e.header;
    EXPECT_EQ(h.admission, " 26001202");
    EXPECT_EQ(h.hospitalNumber, " 000452");
    EXPECT_EQ(h.name, " VILLANUEVA, CORAZON MENDOZA");
    EXPECT_EQ(h.doctorCode, "D022");
    EXPECT_EQ(h.doctorName, " SALAZAR, TERESA");
    EXPECT_EQ(h.station, " 3B - WARD 3B - SURGICAL");
    EXPECT_EQ(h.room, " 305 (3B)");
    EXPECT_EQ(h.chargeSlip, forecast);
    EXPECT_FALSE(h.senior);
    EXPECT_FALSE(h.vip);
    // Two lines, numbered without a gap, the total of their amounts as a plain number.
    ASSERT_EQ(cells.Rows(), 3);
    // The amount, 2 x 5.00 = 10.00, is worked out on opening: request() filed this line with an
    // amount of 2 x 10 = 20.
    EXPECT_EQ(row(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16}),
              QStringList({"1", "100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "EASTPORT MEDICAL SUPPLY CO.", "TID", "2", "2",
                           "800", "10.00", "O'Neil's dressing", "5.00", first, "N201", "", "20"}));
    EXPECT_EQ(row(2, {0, 1, 5, 6, 8, 10, 11, 13}),
              QStringList({"2", "100112", "1", "1", "115.00", "115.00", third, "N305"}));
    // The fixture files the n-th request at the clock less one hour plus n seconds; this line was
    // the third one filed, hence + 3.
    EXPECT_EQ(cells.TextMatrix(2, kRequestDate), clock.addSecs(-3600 + 3).toString("MM/dd/yyyy hh:mm AP"));
    EXPECT_EQ(RequestEntry::discountPicture(cells, 1), DiscountPicture::Open);
    EXPECT_EQ(h.total, " 125.00");
    EXPECT_EQ(e.requestingUser(), "N305");
}

// Same road for a visit. The station name is the one handed to open(), whereas the in-patient test
// passes none and still gets its ward's name.
TEST_F(RequestForms, OutPatientFormListsTheVisitsLinesAtTheOutPatientPrice)
{
    exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = 'C100' WHERE IDNum = '454B'");
    request("454B", "OPD", "100102", 1);
    request("454B", "OPD", "999999", 1);
    request("454B", "OPD", "100104", 2);

    RequestEntry& e = open(outPatientForm(), "454B", "OPD", "OUT-PATIENT DEPARTMENT");

    const RequestHeader& h = e.header;
    EXPECT_EQ(h.admission, " 454B");
    EXPECT_EQ(h.hospitalNumber, " 000454");
    EXPECT_EQ(h.name, " NAVARRO, ELENA BAUTISTA");
    EXPECT_EQ(h.doctorCode, "D031");
    EXPECT_EQ(h.doctorName, " BERNARDO, LUIS");
    EXPECT_EQ(h.station, " OUT-PATIENT DEPARTMENT");
    EXPECT_EQ(h.room, " OPD (OP)");
    EXPECT_EQ(h.account, " EASTPORT SHIPPING LINES");
    // The out-patient header puts a space before the slip number; the in-patient header shows the
    // number bare.
    EXPECT_EQ(h.chargeSlip, " " + mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip());
    ASSERT_EQ(cells.Rows(), 3);
    EXPECT_EQ(row(1, {0, 1, 6, 8, 10}), QStringList({"1", "100102", "1", "50.00", "50"}));
    EXPECT_EQ(row(2, {0, 1, 6, 8, 10}), QStringList({"2", "100104", "2", "68.00", "34"}));
    EXPECT_EQ(h.total, " 118.00");
}

// "C/O": the visit's company, "PERSONAL" when the patient's own hospital number is the account.
TEST_F(RequestForms, OutPatientFormNamesWhoPaysTheVisit)
{
    const struct {
        const char* account;
        const char* shows;
    } cases[] = {
        {"C100", " EASTPORT SHIPPING LINES"},
        {"000454", " PERSONAL"},
        {"X'99", " X'99"}, // no company of that code: the account as kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // The quote in X'99 goes in as a bound value here; opening the form must then cope with
        // the same quote when it works out who pays.
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = ? WHERE IDNum = '454B'", {c.account});
        EXPECT_EQ(open(outPatientForm(), "454B", "OPD", "OUT-PATIENT DEPARTMENT").header.account, c.shows);
    }
}

// The fixture's SetUp empties the pending requests and this test files none. Two rows are the
// heading and one blank line, so the grid keeps a line to type in, and the total is an empty text
// rather than 0.00.
TEST_F(RequestForms, APatientWithoutPendingLinesKeepsOneEmptyLineAndNoTotal)
{
    for (const RequestFormKind* kind : {&inPatientForm(), &outPatientForm()}) {
        RequestEntry& e = open(*kind, kind->outPatient ? "454B" : "26001203", "4C");
        EXPECT_EQ(cells.Rows(), 2);
        EXPECT_TRUE(e.BlankRow(1));
        EXPECT_EQ(e.header.total, "");
        EXPECT_FALSE(e.header.name.isEmpty());
    }
    // A patient the record cannot load: a blank header.
    RequestEntry& e = open(inPatientForm(), "99999999", "4C");
    // Empty without the leading space a loaded patient's fields carry.
    EXPECT_EQ(e.header.admission, "");
    EXPECT_FALSE(e.patient());
}

TEST_F(RequestForms, SeniorCitizensVIPsAndRoomClassesShowOnTheHeader)
{
    insertRow(conn(), "PATIENT_DATA.tbPatient2", {{"IDNum", "26001203"}, {"VIP", 1}});
    RequestEntry& senior = open(inPatientForm(), "26001201", "2A");
    EXPECT_TRUE(senior.header.senior);
    // The same 20 the fixture puts in SeniorCitizenDiscountOption; changing it there changes what
    // is expected here.
    EXPECT_EQ(senior.header.discount, "20");
    EXPECT_FALSE(senior.header.vip);
    EXPECT_TRUE(senior.header.roomClassShown);
    EXPECT_EQ(senior.header.markUp, "0");

    // This open() destroys the entry behind senior, so the checks on senior have to come before
    // it.
    RequestEntry& vip = open(inPatientForm(), "26001203", "4C");
    EXPECT_TRUE(vip.header.vip);
    EXPECT_FALSE(vip.header.senior);
    EXPECT_EQ(vip.header.roomClass, "PRIVATE");
    EXPECT_EQ(vip.header.markUp, "20");

    // The out-patient visit's senior-citizen state is its patient's.
    RequestEntry& visit = open(outPatientForm(), "455B", "OPD");
    EXPECT_TRUE(visit.header.senior);
    EXPECT_EQ(visit.header.discount, "20");
}

// JEM_old takes the per-user number whichever way switch 22 stands. For DEMO the switch decides:
// off gives the shared number, on gives the one asked for with the patient's own ID. The
// out-patient rows expect the same choice with a space in front.
TEST_F(RequestForms, SlipForecastFollowsTheClientAndSwitch22)
{
    const QString shared = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    const QString own = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip("26001202");
    const QString perUser = mdlMain::GetNextChargeSlipNo();
    const struct {
        const char* client;
        int switch22;
        bool outPatient;
        QString expected;
    } cases[] = {
        {"DEMO", 0, false, shared},
        {"DEMO", 1, false, own},
        {"JEM_old", 1, false, perUser},
        {"DEMO", 0, true, " " + shared},
        {"DEMO", 1, true, " " + mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip("454B")},
        {"JEM_old", 0, true, " " + perUser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " 22=" + std::to_string(c.switch22) + (c.outPatient ? " OP" : " IP"));
        mdlMain::ClientName = c.client;
        // Just the table row changes, with no PharmaSwitches().Load after it, so the next open()
        // has to pick up the new value by itself.
        exec("UPDATE tbPharmaSwitch SET KeyValue = ? WHERE IDKey = '22'", {c.switch22});
        RequestEntry& e = c.outPatient ? open(outPatientForm(), "454B", "OPD") : open(inPatientForm(), "26001202", "3B");
        EXPECT_EQ(e.header.chargeSlip, c.expected);
    }
}

// The unit price of the found item per form, client and switch.
TEST_F(RequestForms, RequestLinePriceFollowsEveryRuleInItsOrder)
{
    insertRow(conn(), "tbInvMaster", {{"ItemID", "P900"}, {"ItemName", "TEST ITEM"}, {"ItemStatus", 0}});
    // The in-patient, average cost, HMO and VA prices all differ, so the result tells which rule
    // supplied it. The row is at location 21, where SearchDrug looks for it below.
    insertRow(conn(), "tbInvent", {{"ItemID", "P900"}, {"LocationID", "21"}, {"OnHand", 50}, {"SellingPriceIn", 100},
                                   {"SellingPriceOut", 120}, {"AverageCost", 80}, {"HMOMarkupInPrice", 20},
                                   {"HMOMarkupOutPrice", 22}, {"VASellingPrice", 30}, {"FixedCharge", 0}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "HMO1"}, {"Class", "P"}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "VA"}, {"Class", "P"}});
    // A WARD room, not a private one, so that the 35% of station 3D is seen without a room mark-up
    // on top.
    insertRow(conn(), "Build_File.tbCoRoom", {{"RoomID", "3D1"}, {"RoomClass", "WARD"}, {"StationID", "3D"}});
    // The admissions share one hospital number; what varies is the room, which brings mark-up or
    // surcharge, and the account, which brings the HMO or VA price.
    const auto admit = [&](const char* id, const char* room, const char* account) {
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", id}, {"HospNum", "000452"}, {"RoomID", room}, {"AccountNum", account}});
    };
    admit("26009001", "305", "PERSONAL");
    admit("26009002", "412", "PERSONAL"); // a private room: 20% mark-up
    admit("26009003", "3D1", "PERSONAL");
    admit("26009004", "3D1", "HMO1");
    admit("26009005", "305", "HMO1");
    admit("26009006", "305", "VA");
    const auto visit = [&](const char* id, const char* account, int er) {
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", id}, {"HospNum", "000454"}, {"AccountNum", account}, {"ERNum", er}});
    };
    // The account equals the hospital number that visit() writes, which is what makes the patient
    // its own payer.
    visit("9001B", "000454", 0); // the patient is its own account
    visit("9002B", "CO1", 0);
    visit("9003B", "PERSONAL", 1);
    visit("9004B", "HMO1", 0);
    visit("9005B", "VA", 0);

    // Worked out: a private room gives 100 x 1.20 = 120 even with a fixed charge of 50, not 50 x
    // 1.20 = 60. KEB gives 80 x 1.20 = 96. Station 3D gives 100 x 1.35 = 135, and on the HMO price
    // 20 x 1.35 = 27.
    const struct Case {
        const char* client;
        const char* patient;
        bool hmo, va;
        double fixed;
        double price;
    } inPatient[] = {
        {"DEMO", "26009001", false, false, 0, 100},
        {"DEMO", "26009001", false, false, 50, 50},   // the fixed charge replaces the base price
        {"DEMO", "26009002", false, false, 50, 120},  // the mark-up excludes the fixed charge
        {"KEB", "26009002", false, false, 0, 96},     // KEB marks up the average cost
        {"VONT", "26009003", false, false, 0, 135},   // station 3D: 35% on top
        {"VONT", "26009004", true, false, 0, 27},     // ... also on the HMO price
        {"DEMO", "26009005", false, false, 0, 100},   // switch 103 off: no HMO price
        {"DEMO", "26009005", true, false, 50, 20},    // the HMO price beats the fixed charge
        {"DEMO", "26009006", true, true, 50, 30},     // the VA price beats the HMO price
        {"DEMO", "26009006", true, false, 0, 20},
    };
    for (const Case& c : inPatient) {
        SCOPED_TRACE(QString("IP %1 %2 fixed %3").arg(c.client, c.patient).arg(c.fixed).toStdString());
        mdlMain::ClientName = c.client;
        // Both switches, the client and the fixed charge are written on each pass, so no case
        // inherits a setting from the one before it.
        mdlMain::HMOMarkupPriceSwitch = c.hmo;
        mdlMain::VAPriceSwitch = c.va;
        exec("UPDATE tbInvent SET FixedCharge = ? WHERE ItemID = 'P900'", {c.fixed});
        // Opened from station 3B even for the patients in room 3D1: the surcharge follows the
        // patient's room, not the requesting station.
        RequestEntry& e = open(inPatientForm(), c.patient, "3B");
        // RequestLinePrice prices the item the Drug component has found, so the search must come
        // first; without a hit the price would mean nothing, hence the ASSERT.
        ASSERT_TRUE(mdlMain::DrugComponent->Drug.SearchDrug("P900", "21"));
        EXPECT_NEAR(e.RequestLinePrice("P900"), c.price, 1e-9);
    }
    // The out-patient base is 120. It drops to the in-patient 100 for DRASK when a company pays
    // and for QELN on an E.R. visit; DEMO keeps 120 for that same E.R. visit. The HMO price is the
    // out-patient one, 22, while the VA price is 30 on both forms.
    const Case outPatient[] = {
        {"DEMO", "9001B", false, false, 0, 120},
        {"DRASK", "9001B", false, false, 0, 120}, // its own account: the out-patient price
        {"DRASK", "9002B", false, false, 0, 100}, // a company's: the in-patient price
        {"QELN", "9003B", false, false, 0, 100},  // an E.R. visit: the in-patient price
        {"QELN", "9003B", false, false, 50, 50},  // ... which a fixed charge still replaces
        {"DEMO", "9003B", false, false, 0, 120},
        {"QELN", "9004B", true, false, 0, 22},    // an HMO patient: the HMO price
        {"DEMO", "9005B", true, true, 0, 30},
        {"VONT", "9001B", false, false, 0, 120},  // no station surcharge out-patient
    };
    for (const Case& c : outPatient) {
        SCOPED_TRACE(QString("OP %1 %2 fixed %3").arg(c.client, c.patient).arg(c.fixed).toStdString());
        mdlMain::ClientName = c.client;
        mdlMain::HMOMarkupPriceSwitch = c.hmo;
        mdlMain::VAPriceSwitch = c.va;
        exec("UPDATE tbInvent SET FixedCharge = ? WHERE ItemID = 'P900'", {c.fixed});
        RequestEntry& e = open(outPatientForm(), c.patient, "OPD");
        ASSERT_TRUE(mdlMain::DrugComponent->Drug.SearchDrug("P900", "21"));
        // Compared with a tolerance because the mark-ups are computed in floating point.
        EXPECT_NEAR(e.RequestLinePrice("P900"), c.price, 1e-9);
    }
}

TEST_F(RequestForms, LoadWritesTheUnitPriceAndAmountInEachFormsFormat)
{
    // The item's own price (switch 89), unrounded: the amount is formed from it.
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '89'");
    // Both selling prices are set alike, so a difference between the forms can come from the
    // format alone.
    exec("UPDATE tbInvent SET SellingPriceIn = 12.3456, SellingPriceOut = 12.3456 WHERE ItemID = '100101'");
    request("26001202", "3B", "100101", 3);
    request("454B", "OPD", "100101", 3);
    open(inPatientForm(), "26001202", "3B");
    // 3 x 12.3456 = 37.0368, shown as 37.04. Multiplying the rounded 12.35 instead would give
    // 37.05.
    EXPECT_EQ(row(1, {kUnitPrice, kAmount}), QStringList({"12.35", "37.04"}));
    open(outPatientForm(), "454B", "OPD");
    // The out-patient form keeps all four decimals of the unit price, yet rounds the amount in the
    // same way.
    EXPECT_EQ(row(1, {kUnitPrice, kAmount}), QStringList({"12.3456", "37.04"}));
}

TEST_F(RequestForms, SupplierColumnIsFilledWithOneQueryPerSupplier)
{
    insertRow(conn(), "tbInvMaster", {{"ItemID", "P901"}, {"ItemName", "NO SUPPLIER"}, {"ItemStatus", 0}});
    // The stock row at location 21 gets the item listed; an item not found there is left out, like
    // 999999 in the first test.
    insertRow(conn(), "tbInvent", {{"ItemID", "P901"}, {"LocationID", "21"}, {"OnHand", 5}, {"SellingPriceIn", 1}});
    request("26001202", "3B", "P901", 1);   // none
    request("26001202", "3B", "100101", 1); // S01
    request("26001202", "3B", "100106", 1); // S01
    request("26001202", "3B", "100108", 1); // S02
    int supplierQueries = 0;
    // Counts by the opening words of the statement, so rewording the supplier query means changing
    // this prefix too.
    conn().watchStatements([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith("SELECT * FROM tbInvSupplier"))
            ++supplierQueries;
    });
    open(inPatientForm(), "26001202", "3B");
    // The watcher holds a reference to the local counter, and the connection is used again below
    // and outlives this test body, so it is taken off here.
    conn().watchStatements({});
    EXPECT_EQ(row(1, {kSupplier}).first(), "");
    EXPECT_EQ(row(2, {kSupplier}).first(), "EASTPORT MEDICAL SUPPLY CO.");
    EXPECT_EQ(row(3, {kSupplier}).first(), "EASTPORT MEDICAL SUPPLY CO.");
    EXPECT_EQ(row(4, {kSupplier}).first(), "HARBOUR SURGICAL TRADING");
    // S01 once for its two lines, S02 once; the item without a supplier asks nothing.
    EXPECT_EQ(supplierQueries, 2);

    // Shown for HOLPRA, or where the desk's switch 203 says so.
    mdlMain::ClientName = "HOLPRA";
    EXPECT_TRUE(RequestEntry::supplierShown());
    mdlMain::ClientName = "DEMO";
    EXPECT_FALSE(RequestEntry::supplierShown());
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('203', 1, 'Supplier column')");
    // The new row counts once the switches are loaded again; the check above ran before that and
    // before the row existed.
    PharmaSwitches().Load(conn(), "DEMO");
    EXPECT_TRUE(RequestEntry::supplierShown());
}

} // namespace
} // namespace requests_test
