// The in-patient posting's logic over the demo hospital: the gates a found admission passes,
// the item and quantity commits of a line and the price rules, driven on the grid's cells.
#include "InPatientFixture.h"
#include "posting/DefaultInstance.h"
#include "shared/frmDeletePassword.h"
#include <QPushButton>

using platform::BoxAnswer;
using platform::BoxIcon;
using posting::InPatientEntry;
using Find = InPatientEntry::Find;

namespace {
using posting_test::InPatientPosting;

TEST_F(InPatientPosting, AnAcceptedAdmissionFillsTheHeaderBehindOneBlank)
{
    accept(" 26001203 ");
    const posting::PostingHeader& h = entry.header;
    EXPECT_EQ(h.admission, " 26001203");
    EXPECT_EQ(h.hospitalNumber, " 000453");
    EXPECT_EQ(h.station, " 4C - WARD 4C - PEDIATRICS");
    EXPECT_EQ(h.name, " AQUINO, MIGUEL TORRES");
    EXPECT_EQ(h.doctorCode, "D014");
    EXPECT_EQ(h.doctorName, " OCAMPO, RAFAEL");
    EXPECT_EQ(h.room, " 412 - PRIVATE ROOM");
    EXPECT_EQ(h.chargeSlip, mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip());
    EXPECT_TRUE(h.roomClassShown);
    EXPECT_EQ(h.roomClass, "PRIVATE");
    EXPECT_EQ(h.markUp, "20");
    EXPECT_FALSE(h.vip);
    EXPECT_TRUE(prompts->shown.isEmpty());
    ASSERT_TRUE(entry.patient());
    EXPECT_EQ(entry.patient()->admission, "26001203");
    EXPECT_EQ(entry.patient()->overrideApprover, "");
}

TEST_F(InPatientPosting, TheGatesRefuseInOrderAndForgetTheRefusedAdmission)
{
    const QString today = db::toDbDateTime(clock);
    const QString yesterday = db::toDbDateTime(clock.addDays(-1));
    const struct Case {
        const char* what;
        std::function<void()> arrange;
        QString text;
        QString title;
        BoxIcon icon;
        bool headerEmptied;
    } cases[] = {
        {"bill closed today (before the override)",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ? WHERE IDNum = '26001202'", {today, today}); },
         "Patient's bill has been closed today.  Please verify with Billing section.", "MESSAGE", BoxIcon::Information, false},
        {"discharged, no late charges (before the billed gate)",
         [&] {
             exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ?, LateCharges = 0 WHERE IDNum = '26001202'",
                  {yesterday, yesterday});
         },
         "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!", "MESSAGE",
         BoxIcon::Information, false},
        {"billed, override refused",
         [&] {
             exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'", {yesterday});
             platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
         },
         "Patient bill is closed.  You are not allowed to enter charges.", "MESSAGE", BoxIcon::Information, true},
        {"cash basis without the Unrestricted column",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0 WHERE IDNum = '26001202'"); },
         "VILLANUEVA, CORAZON MENDOZA ( with Admission # 26001202 ) is for cash basis only. Please verify with the billing "
         "section.",
         "WARNING", BoxIcon::Critical, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = NULL, DcrDate = NULL, OKDalvo = NULL WHERE IDNum = '26001202'");
        platform::clearModalHandlers();
        accept("26001203"); // an accepted patient before: the refusal must forget it
        prompts->shown.clear();
        c.arrange();
        EXPECT_EQ(entry.find("26001202"), Find::Refused);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->last().text, c.text);
        EXPECT_EQ(prompts->last().title, c.title);
        EXPECT_EQ(prompts->last().icon, c.icon);
        EXPECT_FALSE(entry.patient());
        EXPECT_FALSE(entry.header.roomClassShown); // the earlier patient's mark-up is gone
        EXPECT_EQ(entry.header.hospitalNumber.isEmpty(), c.headerEmptied);
        EXPECT_EQ(entry.header.admission.isEmpty(), c.headerEmptied);
        EXPECT_EQ(entry.header.chargeSlip.isEmpty(), c.headerEmptied);
    }
}

TEST_F(InPatientPosting, ABilledCashBasisPatientPassesTheOverrideAndTakesOnlyUnrestrictedItems)
{
    exec("ALTER TABLE tbInvMaster ADD COLUMN Unrestricted INTEGER");
    exec("UPDATE tbInvMaster SET Unrestricted = 0 WHERE ItemID = '100102'");
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, OKDalvo = 0 WHERE IDNum = '26001202'",
         {db::toDbDateTime(clock.addDays(-1))});
    entry.start();
    platform::setModalHandler("frmDeletePassword", [](QDialog& d) {
        auto& dlg = static_cast<frmDeletePassword&>(d);
        EXPECT_EQ(dlg.heightTwips(), frmDeletePassword::kFullHeight);
        dlg.txtUserID->setText("9001");
        dlg.txtPassword->setText("SUPER9");
        dlg.cmdEnter->click();
        return dlg.result();
    });
    accept("26001202");
    EXPECT_TRUE(entry.CashBasisOnly());
    EXPECT_EQ(entry.patient()->overrideApprover, "9001");
    EXPECT_EQ(prompts->texts(), QStringList{"VILLANUEVA, CORAZON MENDOZA ( with Admission # 26001202 ) is for cash basis "
                                            "only. Only non-restricted items are available for charging."});
    prompts->shown.clear();
    EXPECT_FALSE(line(1, "100102", ""));
    EXPECT_EQ(prompts->last().text, "Charging COTTON BALLS (100102) is not allowed for cash-basis patients.");
    EXPECT_TRUE(line(1, "100101", "2")); // restricted null or true: allowed
}

TEST_F(InPatientPosting, AFindWithLinesOnScreenAsksBeforeClearingThem)
{
    accept("26001201");
    ASSERT_TRUE(line(1, "100101", "2"));
    prompts->answer(BoxAnswer::No);
    EXPECT_EQ(entry.find("26001203"), Find::Kept);
    EXPECT_EQ(entry.patient()->admission, "26001201");
    EXPECT_EQ(entry.header.admission, " 26001201");
    EXPECT_EQ(cells.TextMatrix(1, 1), "100101");
    prompts->answer(BoxAnswer::Yes);
    accept("26001203");
    EXPECT_EQ(cells.TextMatrix(1, 1), "");
}

TEST_F(InPatientPosting, TheAdmissionPickerOpensForTextThatIsNoNumber)
{
    QString searched;
    pickerChooses("Ostley::frmPatientList", "", &searched);
    EXPECT_EQ(entry.find("aquino"), Find::Nothing);
    EXPECT_EQ(searched, "aquino");
    EXPECT_TRUE(prompts->shown.isEmpty());
    pickerChooses("Ostley::frmPatientList", "26001203");
    EXPECT_EQ(entry.find(""), Find::Accepted);
    EXPECT_EQ(entry.find("99999999"), Find::NotFound);
    EXPECT_EQ(prompts->texts(), QStringList{"Patient number not found!"});
    EXPECT_FALSE(entry.patient());
}

TEST_F(InPatientPosting, TheDoctorComesFromItsCodeOrThePicker)
{
    accept("26001201");
    EXPECT_EQ(entry.chooseDoctor("D022"), InPatientEntry::DoctorChoice::Chosen);
    EXPECT_EQ(entry.header.doctorName, " SALAZAR, TERESA");
    pickerChooses("Nimbrow::frmDoctorList", "");
    EXPECT_EQ(entry.chooseDoctor("BER"), InPatientEntry::DoctorChoice::Cancelled);
    EXPECT_EQ(entry.header.doctorCode, "D022");
    pickerChooses("Nimbrow::frmDoctorList", "D031");
    EXPECT_EQ(entry.chooseDoctor("BER"), InPatientEntry::DoctorChoice::Chosen);
    EXPECT_EQ(entry.header.doctorCode, "D031");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(InPatientPosting, ItemChoiceRefusesInItsOrder)
{
    exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '100105' AND LocationID = '21'");
    const struct Case {
        const char* code;
        bool accepted;
        QString message;
        QString title;
        QString cell; // the code the cell gets
    } cases[] = {
        {"48100103", true, "", "", "100103"}, // a barcode becomes its item code
        {"100103", false, "The same item was already requested", "Dalvo Vuzerevoze", ""},
        {"P100199", false, "Item code not found.", "Dalvo Vuzerevoze", ""}, // P ignored: searched, no picker
        {"100105", false, "Item was set to inactive.", "MESSAGE", ""},
        {"00100101", false, "Item code not found.", "Dalvo Vuzerevoze", ""}, // codes are texts
    };
    accept("26001201");
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompts->shown.clear();
        cells.setRow(row);
        QString code = c.code;
        EXPECT_EQ(entry.commitCode(row, code), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(code, c.cell);
            cells.setTextMatrix(row, 1, code);
            ++row;
            EXPECT_TRUE(prompts->shown.isEmpty());
        } else {
            ASSERT_EQ(prompts->shown.size(), 1);
            EXPECT_EQ(prompts->last().text, c.message);
            EXPECT_EQ(prompts->last().title, c.title);
        }
    }
    // A name opens the item picker with it; a cancelled picker leaves an empty code, which
    // another blank row already holds: refused without a message.
    QString searched;
    pickerChooses("Marquel::frmListDrugs", "", &searched);
    prompts->shown.clear();
    QString code = "gauze";
    EXPECT_FALSE(entry.commitCode(row, code));
    EXPECT_EQ(searched, "gauze");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(InPatientPosting, ACodeWithoutAPatientAsksForOne)
{
    QString code = "100101";
    EXPECT_FALSE(entry.commitCode(1, code));
    EXPECT_EQ(prompts->texts(), QStringList{"Please enter patient's ID number."});
}

TEST_F(InPatientPosting, QuantityCommit)
{
    // 100110 FOLEY CATHETER: 8 on hand at 98.00; 100101 GAUZE PAD 800 at 5.00; 100105 at 380.00.
    const struct Case {
        const char* what;
        const char* code;
        const char* quantity;
        bool allowZeroOnHand;
        QString overStock; // the answer given, empty when not asked
        short overQty;     // 0 when not asked
        bool accepted;
        QString message;
        QString amount;
    } cases[] = {
        {"empty", "100101", " ", false, "", 0, false, "Invalid Quantity.", ""},
        {"fraction", "100101", "2.5", false, "", 0, false, "Invalid quantity because of the decimal.", ""},
        {"zero passes", "100101", "0", false, "", 0, true, "", "0.00"},
        {"strict stock", "100110", "9", true, "", 0, false,
         "Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.", ""},
        {"over stock, proceed", "100110", "9", false, "1", 0, true, "", "882.00"},
        {"over stock, cancel", "100110", "9", false, "X", 0, false, "", ""},
        {"above 100, no", "100101", "101", false, "", 2, false, "", ""},
        {"above 100, yes", "100101", "101", false, "", 1, true, "", "505.00"},
        {"100 at 5.00: no question", "100101", "100", false, "", 0, true, "", "500.00"},
        {"amount above 5000", "100105", "14", false, "", 2, false, "", ""},
    };
    accept("26001201");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry.clearLines();
        prompts->shown.clear();
        platform::clearModalHandlers();
        mdlMain::AllowZeroOnHand = c.allowZeroOnHand;
        int overStockShown = 0, overQtyShown = 0;
        platform::setModalHandler("frmOverStock", [&](QDialog& d) {
            ++overStockShown;
            static_cast<frmOverStock&>(d).setChoice(c.overStock);
            return 1;
        });
        overQtyAnswers(c.overQty, &overQtyShown);
        ASSERT_TRUE(line(1, c.code, ""));
        EXPECT_EQ(entry.commitQuantity(1, c.quantity), c.accepted);
        EXPECT_EQ(overStockShown, c.overStock.isEmpty() ? 0 : 1);
        EXPECT_EQ(overQtyShown, c.overQty ? 1 : 0);
        EXPECT_EQ(prompts->texts().join(""), c.message);
        EXPECT_EQ(cells.TextMatrix(1, 6), c.amount);
    }
}

TEST_F(InPatientPosting, OnlyThisCommitsOverStockAnswerSkipsTheOverQuantityQuestion)
{
    accept("26001201");
    int overQtyShown = 0;
    overStockAnswers("X");
    ASSERT_TRUE(line(1, "100110", ""));
    EXPECT_FALSE(entry.commitQuantity(1, "9"));
    overQtyAnswers(1, &overQtyShown);
    ASSERT_TRUE(line(2, "100101", ""));
    EXPECT_TRUE(entry.commitQuantity(2, "500")); // within stock: asked, whatever the last over-stock answer
    EXPECT_EQ(overQtyShown, 1);
}

TEST_F(InPatientPosting, AFoundSubstitutePassesTheItemChecks)
{
    exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '100105' AND LocationID = '21'");
    accept("26001201");
    overStockAnswers("2");
    ASSERT_TRUE(line(1, "100101", "3"));
    ASSERT_TRUE(line(2, "100110", ""));
    for (const auto& [picked, message] : {std::pair{"100101", "The same item was already requested"},
                                          {"100105", "Item was set to inactive."},
                                          {"100199", "Item code not found!"}}) {
        SCOPED_TRACE(picked);
        prompts->shown.clear();
        pickerChooses("Marquel::frmListDrugs", picked);
        EXPECT_FALSE(entry.commitQuantity(2, "9"));
        EXPECT_EQ(prompts->texts(), QStringList{message});
        EXPECT_EQ(cells.TextMatrix(2, 1), "100110");
    }
    pickerChooses("Marquel::frmListDrugs", "100106");
    EXPECT_TRUE(entry.commitQuantity(2, "9"));
    EXPECT_EQ(cells.TextMatrix(2, 1), "100106");
    EXPECT_EQ(cells.TextMatrix(2, 5), "1500");
    EXPECT_EQ(cells.TextMatrix(2, 6), "81.00");
}

TEST_F(InPatientPosting, PriceRules)
{
    // 100103 ADHESIVE TAPE: average cost 35.00, in-patient price 70.00 at "21".
    const struct Case {
        const char* what;
        const char* client;
        const char* admission; // 26001203 is in a room classed with a 20% mark-up
        bool socialize;
        double fixedCharge;
        bool switch89;
        QString price;
        QString amountFor2; // with the quantity 2 already on the row
    } cases[] = {
        {"location price", "DEMO", "26001201", true, 0, false, "70.00", "140.00"},
        {"room mark-up", "DEMO", "26001203", true, 0, false, "84.00", "168.00"},
        {"room mark-up on average cost (KEB)", "KEB", "26001203", true, 0, false, "42.00", "84.00"},
        {"mark-up wins over a fixed charge", "DEMO", "26001203", true, 12.5, false, "84.00", "168.00"},
        {"mark-up off", "DEMO", "26001203", false, 0, false, "70.00", "140.00"},
        {"fixed charge", "DEMO", "26001201", true, 12.5, false, "12.5", "25.00"},
        {"switch 89: the item's own price", "DEMO", "26001201", true, 0, true, "70", "140.00"},
        {"VONT ward 3B: no surcharge", "VONT", "26001202", true, 0, false, "70.00", "140.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mdlMain::ClientName = c.client;
        mdlMain::isSocializePricing = c.socialize;
        exec("UPDATE tbInvSwitch SET KeyValue = ? WHERE IDKey = '89'", {c.switch89 ? 1 : 0});
        exec("UPDATE tbInvent SET FixedCharge = ? WHERE ItemID = '100103'", {c.fixedCharge});
        entry.clearLines();
        accept(c.admission);
        cells.setRow(1);
        cells.setTextMatrix(1, 4, "2");
        ASSERT_TRUE(mdlMain::DrugComponent->Drug.SearchDrug("100103", QString("21")));
        EXPECT_TRUE(entry.DisplayItem(1, "100103"));
        EXPECT_EQ(cells.TextMatrix(1, 2), "ADHESIVE TAPE 1 INCH X 10 YDS");
        EXPECT_EQ(cells.TextMatrix(1, 5), "60");
        EXPECT_EQ(cells.TextMatrix(1, 8), c.price);
        EXPECT_EQ(cells.TextMatrix(1, 6), c.amountFor2);
    }
}

TEST_F(InPatientPosting, VontWardsPayTheSurchargeOnceAndAnEmptyStockIsRefusedWhenStrict)
{
    exec("UPDATE Build_File.tbCoRoom SET StationID = '3E' WHERE RoomID = '301'");
    mdlMain::ClientName = "VONT";
    accept("26001201");
    ASSERT_TRUE(line(1, "100103", "2"));
    EXPECT_EQ(cells.TextMatrix(1, 6), "189"); // 140.00 × 1.35
    mdlMain::AllowZeroOnHand = true;
    prompts->shown.clear();
    QString code = "100114";
    cells.setRow(2);
    EXPECT_FALSE(entry.commitCode(2, code));
    EXPECT_EQ(prompts->texts(),
              QStringList{"NASOGASTRIC TUBE has no stocks left. The system can't process the specified item."});
    EXPECT_EQ(cells.TextMatrix(2, 2), "");
}

TEST(VipBanner, StepsThroughFourColoursBackToLightRed)
{
    QColor c(255, 192, 192);
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        c = InPatientEntry::nextVipColour(c);
        seen << c.name();
    }
    EXPECT_EQ(seen, (QStringList{"#ff0000", "#c00000", "#800000", "#ffc0c0", "#ff0000"}));
}

} // namespace
