// The in-patient posting's logic over the demo hospital: the gates a found admission passes,
// the item and quantity commits of a line and the price rules, driven on the grid's cells.
#include "InPatientFixture.h"
#include "posting/DefaultInstance.h"
#include "posting/frmEntry.h"
#include "shared/frmDeletePassword.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::BoxAnswer;
using platform::BoxIcon;
using posting::InPatientEntry;
using Find = InPatientEntry::Find;

namespace {
using posting_test::InPatientPosting;

// The number goes in with a blank on either side and is found all the same. The header texts come
// back behind one blank, but the doctor's code, the room class and the mark-up do not, and the
// patient record keeps the bare number for look-ups.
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
    // Compared with the component's own current number and not a literal, so the check holds
    // whatever the demo data has reached.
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

// Two of the cases satisfy a later gate as well, so the message shown proves which gate came
// first. A bill closed today is also a billed account, for instance, yet it must be refused
// without the override dialog being offered.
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
        bool boxEmptied; // else the box keeps the number asked for
    } cases[] = {
        {"bill closed today (before the override)",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ? WHERE IDNum = '26001202'", {today, today}); },
         "Patient's bill has been closed today.  Please verify with Billing section.", "MESSAGE", BoxIcon::Information, false},
        {"discharged, no late charges (before the billed gate)",
         [&] {
             // Yesterday's dates step past the closed-today gate, and the billing date alone would
             // lead to the override, so this message shows that the late charges gate stands
             // before it. The loop does not reset LateCharges; the cases after this one leave
             // DcrDate null.
             exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ?, LateCharges = 0 WHERE IDNum = '26001202'",
                  {yesterday, yesterday});
         },
         "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!", "MESSAGE",
         BoxIcon::Information, false},
        {"billed, override refused",
         [&] {
             // DcrDate stays null here, so the late charges gate does not apply and the find
             // reaches the override. The handler stands in for the dialog and returns 0, which
             // counts as the override refused.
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
        // The cases share one patient row, so the dates and the cash-basis flag of the case before
        // must go, or an earlier gate would answer for the one under test.
        exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = NULL, DcrDate = NULL, OKDalvo = NULL WHERE IDNum = '26001202'");
        platform::clearModalHandlers();
        accept("26001203"); // an accepted patient before: the refusal must forget it
        // Empties what the accepted find may have shown, so that the count of one below is the
        // refusal's message alone.
        prompts->shown.clear();
        c.arrange();
        EXPECT_EQ(entry.find("26001202"), Find::Refused);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->last().text, c.text);
        EXPECT_EQ(prompts->last().title, c.title);
        EXPECT_EQ(prompts->last().icon, c.icon);
        EXPECT_FALSE(entry.patient());
        // No text of the patient accepted before is left beside the number refused.
        const posting::PostingHeader& h = entry.header;
        // A refused number stands without the leading blank an accepted one gets. Only the refused
        // override empties the box.
        EXPECT_EQ(h.admission, c.boxEmptied ? "" : "26001202");
        // Joined so that one comparison covers all ten texts. The accepted header puts a blank
        // before many of them, and a blank left behind would fail here too: cleared means empty.
        EXPECT_EQ(QStringList({h.hospitalNumber, h.station, h.name, h.doctorCode, h.doctorName, h.room, h.chargeSlip,
                               h.execPackage, h.roomClass, h.markUp})
                      .join(""),
                  "");
        EXPECT_FALSE(h.roomClassShown);
        EXPECT_FALSE(h.vip);
    }
}

// The window after a find that is refused or finds nothing, over a patient found before (a VIP
// with a room class): beside the number asked for, no label or banner of that patient is left,
// and nothing is open to charge.
TEST_F(InPatientPosting, ARefusedFindLeavesNoLabelOfThePatientBefore)
{
    // Any row the demo data holds for this admission goes first, so the insert leaves exactly one,
    // with the VIP flag set. Without the flag there would be no banner whose hiding could be
    // checked.
    exec("DELETE FROM PATIENT_DATA.tbPatient2 WHERE IDNum = '26001201'");
    exec("INSERT INTO PATIENT_DATA.tbPatient2 (IDNum, VIP) VALUES ('26001201', 1)");
    const QString today = db::toDbDateTime(clock);
    const struct Case {
        const char* what;
        QString box;
        std::function<void()> arrange;
    } cases[] = {
        {"discharged, not open for late charges", "26001198", {}},
        {"not found", "26009999", {}},
        {"bill closed today", "26001202",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ? WHERE IDNum = '26001202'", {today, today}); }},
        {"cash basis", "26001202", [&] { exec("UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0 WHERE IDNum = '26001202'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = NULL, DcrDate = NULL, OKDalvo = NULL WHERE IDNum = '26001202'");
        // A new window for each case, so that the labels and the enabled state come from this
        // case's two finds only.
        frmEntry w;
        w.txtFind->setText("26001201");
        w.cmdFind_Click();
        ASSERT_TRUE(w.grid->flexMSEntry->isEnabled()) << prompts->texts().join(" | ").toStdString();
        ASSERT_TRUE(w.lblPatInfo[2]->text().contains("DELA PAZ"));
        // isHidden() tells whether the label itself was hidden. isVisible() would be false for
        // every label here, since the test never shows the window.
        ASSERT_FALSE(w.lblVIP->isHidden());
        ASSERT_FALSE(w.lblRoomClass->isHidden());
        // The first two cases bring an empty function, and calling one throws
        // std::bad_function_call. The change is made only after the first find, and matters to the
        // cases that search 26001202.
        if (c.arrange)
            c.arrange();
        prompts->shown.clear();
        QStringList besideTheBox;
        // Reads the labels at the moment the message is up, to prove that they are cleared before
        // the message and not just after it. The hook holds references to this case's window and
        // list, so it must be taken off before they go out of scope.
        prompts->whileShown = [&](const auto&) {
            for (int i = 0; i <= 5; ++i)
                besideTheBox << w.lblPatInfo[i]->text();
            besideTheBox << w.txtDocCode->text();
        };
        w.txtFind->setText(c.box);
        w.cmdFind_Click();
        prompts->whileShown = nullptr;
        EXPECT_EQ(prompts->shown.size(), 1);
        // Blanks are let pass while the message is up. Once the find is over, the checks below
        // want the labels truly empty.
        EXPECT_EQ(besideTheBox.join("").trimmed(), "") << "the patient before, beside the box";
        EXPECT_EQ(w.txtFind->text(), c.box);
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(w.lblPatInfo[i]->text(), "") << "lblPatInfo(" << i << ")";
        EXPECT_EQ(w.txtDocCode->text(), "");
        EXPECT_TRUE(w.lblVIP->isHidden());
        EXPECT_TRUE(w.lblExecPackage->isHidden());
        EXPECT_TRUE(w.lblRoomClass->isHidden());
        EXPECT_TRUE(w.lblMarkUp->isHidden());
        EXPECT_FALSE(w.entry().patient());
        EXPECT_FALSE(w.grid->flexMSEntry->isEnabled());
        EXPECT_FALSE(w.cmdSave->isEnabled());
        EXPECT_FALSE(w.cmdPrintSave->isEnabled());
    }
}

// Follows an admission through two gates in a row: the override lets the closed bill pass, then
// the cash-basis gate lets the patient in with a notice, because the item table now has the
// Unrestricted column. Without that column the same patient is refused, as in the gates test.
TEST_F(InPatientPosting, ABilledCashBasisPatientPassesTheOverrideAndTakesOnlyUnrestrictedItems)
{
    exec("ALTER TABLE tbInvMaster ADD COLUMN Unrestricted INTEGER");
    // The added column is null for the other items, so 100102 is the only one marked 0 and the
    // only one this patient may not be charged.
    exec("UPDATE tbInvMaster SET Unrestricted = 0 WHERE ItemID = '100102'");
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, OKDalvo = 0 WHERE IDNum = '26001202'",
         {db::toDbDateTime(clock.addDays(-1))});
    entry.start();
    // The handler fills in the real dialog and clicks its button, then hands back the dialog's own
    // result, so the dialog's check decides and not the test. The cast relies on the handler being
    // registered under this dialog's name.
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
    // The approver is the user ID entered in the dialog. It stays empty for an admission that
    // needed no override.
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
    // No must leave everything as it was: the admission, its header and the lines. Yes goes on to
    // the new admission, and the line entered for the old patient must not be carried over to it.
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
    // An empty choice stands for a picker closed without choosing, which ends the find without a
    // message. The text typed is handed to the picker as its search.
    pickerChooses("Ostley::frmPatientList", "", &searched);
    EXPECT_EQ(entry.find("aquino"), Find::Nothing);
    EXPECT_EQ(searched, "aquino");
    EXPECT_TRUE(prompts->shown.isEmpty());
    pickerChooses("Ostley::frmPatientList", "26001203");
    EXPECT_EQ(entry.find(""), Find::Accepted);
    // A number is looked up directly, so an unknown one gets a message and no picker. The
    // admission accepted just before is forgotten as well.
    EXPECT_EQ(entry.find("99999999"), Find::NotFound);
    EXPECT_EQ(prompts->texts(), QStringList{"Patient number not found!"});
    EXPECT_FALSE(entry.patient());
}

// A known code is taken at once, while other text opens the picker. A cancelled picker must leave
// the doctor chosen before, so D022 still stands after the first "BER".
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
    // Inactive at location "21" only: the status is kept for each item and location, not for the
    // item alone.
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
            // commitCode changes the code through its reference, and the test writes it into the
            // cell itself. The duplicate check of the next case needs it there.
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

// No admission is accepted first. The code is one that other tests accept, so the refusal comes
// from the missing patient and not from the item.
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
        // True is the strict setting: a quantity above the stock is refused with a message and
        // frmOverStock is not shown. With false the dialog asks, and its answer decides.
        bool allowZeroOnHand;
        QString overStock; // the answer given, empty when not asked
        // 1 answers yes and 2 answers no. The question comes above 100 pieces or above an amount
        // of 5000: 101 at 5.00 is asked for its count, and 14 at 380.00 makes 5320.00 and is asked
        // for its amount. 100 at 5.00 makes 500.00 and is not asked.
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
            // The dialog's choice carries the answer. The handler returns 1 both for "1", which
            // proceeds, and for "X", which cancels.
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
        // A refused substitute must leave the line's own item in place, so that another can be
        // picked for the same line.
        EXPECT_EQ(cells.TextMatrix(2, 1), "100110");
    }
    pickerChooses("Marquel::frmListDrugs", "100106");
    EXPECT_TRUE(entry.commitQuantity(2, "9"));
    EXPECT_EQ(cells.TextMatrix(2, 1), "100106");
    EXPECT_EQ(cells.TextMatrix(2, 5), "1500");
    // 9 pieces at the substitute's 9.00 make 81.00; the old item's 98.00 would have given 882.00.
    EXPECT_EQ(cells.TextMatrix(2, 6), "81.00");
}

// For an item typed in, the room mark-up wins over VA, VA over HMO and HMO over a fixed charge. A
// foundation patient's price wins over switch 89, a fixed charge and HMO. A substitute is priced
// in another order: VA comes after the mark-up, and the fixed charge after the foundation price.
TEST_F(InPatientPosting, PriceRules)
{
    // 100103 ADHESIVE TAPE: average cost 35.00, in-patient price 70.00 at "21" and "136"; the plan
    // prices below differ by location so that a look-up at the wrong one shows.
    exec("UPDATE tbInvent SET HMOMarkupInPrice = 0, VASellingPrice = 0, KorvataPrice = 0");
    for (const auto& [location, hmo, va, korvata] : {std::tuple{"21", 61.5, 52.25, 40.5}, {"136", 99.0, 98.0, 45.0}})
        exec("UPDATE tbInvent SET HMOMarkupInPrice = ?, VASellingPrice = ?, KorvataPrice = ? "
             "WHERE ItemID = '100103' AND LocationID = ?",
             {hmo, va, korvata, location});
    // An HMO company; the VA account is one as well.
    exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Class) VALUES ('HMO1', 'P'), ('VA', 'P')");
    // A case names only what differs from these defaults. Designated initializers must follow the
    // order of the members, so a new member has to be placed with the existing cases in mind.
    const struct Case {
        const char* what;
        const char* client = "DEMO";
        const char* admission = "26001201"; // 26001203 is in a room classed with a 20% mark-up
        // With the 20% mark-up, 70.00 becomes 84.00. Client KEB marks up the average cost instead,
        // so 35.00 becomes 42.00.
        const char* account = "PERSONAL";
        bool socialize = true;
        double fixedCharge = 0;
        bool switch89 = false;
        bool hmoSwitch = false;
        bool vaSwitch = false;
        bool hmoPriced = true;      // the item has an HMO price at "21"
        bool korvataClient = false; // IsKorvata
        bool korvataPatient = false;
        // HMO and VA prices are read at "21" whatever the desk, so desk "136" still gives 61.50
        // and not 99.00. The foundation price follows the desk: 45 at "136" and 40.5 at "21".
        const char* location = "21"; // the desk's
        bool substitute = false;     // placed in place of an item without stock
        // Compared as text. The fixed charge, the switch 89 price and the foundation price appear
        // as plain numbers, such as "12.5" or "70", and the others with two decimals. The amount
        // has two decimals in every case here.
        QString price;
        QString amountFor2;
    } cases[] = {
        {.what = "location price", .price = "70.00", .amountFor2 = "140.00"},
        {.what = "room mark-up", .admission = "26001203", .price = "84.00", .amountFor2 = "168.00"},
        {.what = "room mark-up on average cost (KEB)", .client = "KEB", .admission = "26001203", .price = "42.00",
         .amountFor2 = "84.00"},
        {.what = "mark-up wins over a fixed charge", .admission = "26001203", .fixedCharge = 12.5, .price = "84.00",
         .amountFor2 = "168.00"},
        {.what = "mark-up off", .admission = "26001203", .socialize = false, .price = "70.00", .amountFor2 = "140.00"},
        {.what = "fixed charge", .fixedCharge = 12.5, .price = "12.5", .amountFor2 = "25.00"},
        {.what = "switch 89: the item's own price", .switch89 = true, .price = "70", .amountFor2 = "140.00"},
        {.what = "VONT ward 3B: no surcharge", .client = "VONT", .admission = "26001202", .price = "70.00",
         .amountFor2 = "140.00"},

        {.what = "HMO", .account = "HMO1", .hmoSwitch = true, .price = "61.50", .amountFor2 = "123.00"},
        {.what = "HMO switch off: location price", .account = "HMO1", .price = "70.00", .amountFor2 = "140.00"},
        {.what = "HMO wins over a fixed charge", .account = "HMO1", .fixedCharge = 12.5, .hmoSwitch = true,
         .price = "61.50", .amountFor2 = "123.00"},
        {.what = "HMO item without an HMO price at 21", .account = "HMO1", .hmoSwitch = true, .hmoPriced = false,
         .price = "0.00", .amountFor2 = "0.00"},
        {.what = "HMO priced at 21 from another desk", .account = "HMO1", .hmoSwitch = true, .location = "136",
         .price = "61.50", .amountFor2 = "123.00"},
        {.what = "VA", .account = "VA", .vaSwitch = true, .price = "52.25", .amountFor2 = "104.50"},
        {.what = "HMO and VA: VA wins", .account = "VA", .hmoSwitch = true, .vaSwitch = true, .price = "52.25",
         .amountFor2 = "104.50"},
        {.what = "VA switch off: HMO", .account = "VA", .hmoSwitch = true, .price = "61.50", .amountFor2 = "123.00"},
        {.what = "VA priced at 21 from another desk", .account = "VA", .vaSwitch = true, .location = "136",
         .price = "52.25", .amountFor2 = "104.50"},
        {.what = "mark-up wins over HMO and VA", .admission = "26001203", .account = "VA", .hmoSwitch = true,
         .vaSwitch = true, .price = "84.00", .amountFor2 = "168.00"},
        {.what = "substitute: VA after the mark-up", .admission = "26001203", .account = "VA", .hmoSwitch = true,
         .vaSwitch = true, .substitute = true, .price = "52.25", .amountFor2 = "104.50"},

        {.what = "foundation patient: over switch 89 and a fixed charge", .fixedCharge = 12.5, .switch89 = true,
         .korvataClient = true, .korvataPatient = true, .price = "40.5", .amountFor2 = "81.00"},
        {.what = "foundation patient: over HMO", .account = "HMO1", .hmoSwitch = true, .korvataClient = true,
         .korvataPatient = true, .price = "40.5", .amountFor2 = "81.00"},
        {.what = "foundation price at the desk's location", .korvataClient = true, .korvataPatient = true,
         .location = "136", .price = "45", .amountFor2 = "90.00"},
        {.what = "foundation client, other patient, switch 89", .fixedCharge = 12.5, .switch89 = true,
         .korvataClient = true, .price = "70", .amountFor2 = "140.00"},
        {.what = "foundation client, other patient: location price, no fixed charge", .fixedCharge = 12.5,
         .korvataClient = true, .price = "70.00", .amountFor2 = "140.00"},
        {.what = "foundation patient, not a foundation client", .korvataPatient = true, .price = "70.00",
         .amountFor2 = "140.00"},
        {.what = "substitute: fixed charge after the foundation price", .fixedCharge = 12.5, .korvataClient = true,
         .korvataPatient = true, .substitute = true, .price = "12.5", .amountFor2 = "25.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets all of these globals, not just those it changes, so that nothing carries
        // over from the case before.
        mdlMain::ClientName = c.client;
        mdlMain::isSocializePricing = c.socialize;
        mdlMain::HMOMarkupPriceSwitch = c.hmoSwitch;
        mdlMain::VAPriceSwitch = c.vaSwitch;
        mdlMain::IsKorvata = c.korvataClient;
        mdlMain::RuzoderoduLocationID = c.location;
        exec("UPDATE tbInvSwitch SET KeyValue = ? WHERE IDKey = '89'", {c.switch89 ? 1 : 0});
        exec("UPDATE tbInvent SET FixedCharge = ? WHERE ItemID = '100103'", {c.fixedCharge});
        exec(c.hmoPriced ? "UPDATE tbInvent SET HMOMarkupInPrice = 61.5 WHERE ItemID = '100103' AND LocationID = '21'"
                         : "UPDATE tbInvent SET HMOMarkupInPrice = NULL WHERE ItemID = '100103' AND LocationID = '21'");
        exec("UPDATE PATIENT_DATA.tbPatient SET AccountNum = ? WHERE IDNum = ?", {c.account, c.admission});
        exec("UPDATE PATIENT_DATA.tbMaster SET Korvata = ?", {c.korvataPatient ? 1 : 0});
        // The lines must go before the find, which would otherwise ask whether to clear them. The
        // account and the foundation flag are already written by then, so the find meets the
        // case's own values.
        entry.clearLines();
        accept(c.admission);
        prompts->shown.clear();

        // Entered with the quantity 2 already on the row: priced and its amount placed at once.
        // A substitute replaces an item without stock at the quantity commit.
        cells.setRow(1);
        cells.setTextMatrix(1, 4, "2");
        // 100114 has no stock, so its quantity commit leads to the over-stock dialog and from
        // there to the picker, which gives 100103. Both routes end with the same item on the line,
        // priced by different orders.
        QString code = c.substitute ? "100114" : "100103";
        ASSERT_TRUE(entry.commitCode(1, code));
        cells.setTextMatrix(1, 1, code);
        if (!c.substitute) {
            EXPECT_EQ(cells.TextMatrix(1, 8), c.price);
            EXPECT_EQ(cells.TextMatrix(1, 6), c.amountFor2);
        }
        // The quantity commit charges the quantity at the price the row shows.
        cells.setTextMatrix(1, 6, QString());
        // Only the substitute cases reach these two answers. For the others, 2 pieces are within
        // the stock of 100103 at either location.
        overStockAnswers("2");
        pickerChooses("Marquel::frmListDrugs", "100103");
        EXPECT_TRUE(entry.commitQuantity(1, "2"));
        EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
        EXPECT_EQ(cells.TextMatrix(1, 2), "ADHESIVE TAPE 1 INCH X 10 YDS");
        EXPECT_EQ(cells.TextMatrix(1, 5), QString(c.location) == "21" ? "60" : "15");
        EXPECT_EQ(cells.TextMatrix(1, 8), c.price);
        EXPECT_EQ(cells.TextMatrix(1, 6), c.amountFor2);
        EXPECT_EQ(prompts->texts(), QStringList());
    }
}

TEST_F(InPatientPosting, VontWardsPayTheSurchargeOnceAndAnEmptyStockIsRefusedWhenStrict)
{
    exec("UPDATE Build_File.tbCoRoom SET StationID = '3E' WHERE RoomID = '301'");
    mdlMain::ClientName = "VONT";
    accept("26001201");
    ASSERT_TRUE(line(1, "100103", "2"));
    // Charged once: a second surcharge would make it 255.15. The amount appears here without
    // decimals, unlike the amounts in PriceRules.
    EXPECT_EQ(cells.TextMatrix(1, 6), "189"); // 140.00 × 1.35
    // Under the strict setting an item with no stock is refused as soon as its code is entered,
    // before any quantity, and its description does not reach the line.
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
    // Five steps over four colours: the fourth comes back to the starting light red, and the fifth
    // shows that the round begins again at full red.
    for (int i = 0; i < 5; ++i) {
        c = InPatientEntry::nextVipColour(c);
        seen << c.name();
    }
    EXPECT_EQ(seen, (QStringList{"#ff0000", "#c00000", "#800000", "#ffc0c0", "#ff0000"}));
}

} // namespace
