// The cash assessment's rules over the demo hospital: loading per client, the buyer boxes and
// their cascades, the patient look-up, the row states, the reset, the price rules, the
// discounts and VAT and the rounding.
#include "CashFixture.h"
#include "platform/AppError.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QLineEdit>
#include "cash/frmPatientList.h"
#include "posting/frmOverStock.h"
#include "shared/Numbers.h"
#include "shared/clsAssessInfo.h"
#include "shared/mdlMain.h"
#include <cmath>

using cash::CashEntry;
using cash::DiscountOption;
using platform::BoxIcon;

namespace {
using cash_test::CashAssessment;

// Each case runs Form_Load for one client and one discount panel, then reads the form's state from
// entry.form. The two DEMO cases differ in the panel switch alone, so they show which values
// depend on it: optionsShown, typeAShown and the others list. GERLU is the case that starts with
// the class box ticked and a class and percent already chosen.
TEST_F(CashAssessment, LoadingFillsTheListsPerClientAndStartsAWalkIn)
{
    const struct Case {
        const char* client;
        bool optionsPanel;
        bool dialysisShown;
        // The caption depends on the client even while the box is hidden: DEMO hides it and still
        // has the default text, while FASK shows it under another text.
        QString dialysisCaption;
        QString classText, percentText;
        bool typeA;
        // Filled for the options panel alone, and then starting with a blank entry. For the class
        // panel it must stay empty, although form.classes holds the same five entries in both.
        QStringList others;
    } cases[] = {
        {"DEMO", false, false, "Dialysis Patient / Senior Citizen", "", "5.00", false, {}},
        {"VONT", false, true, "Dialysis Patient / Senior Citizen", "", "5.00", false, {}},
        {"FASK", false, true, "In-Patient Price", "", "5.00", false, {}},
        {"GERLU", false, false, "Dialysis Patient / Senior Citizen", "CZ-CASH DISCOUNT", "10.00", true, {}},
        {"DEMO", true, false, "Dialysis Patient / Senior Citizen", "", "5.00", false,
         {"", "AC-AT COST", "CZ-CASH DISCOUNT", "PW-PWD DISCOUNT", "CF-SENIOR CITIZENS DISCOUNT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + (c.optionsPanel ? " options panel" : " class panel"));
        // Client and panel switch are set before the entry is built and loaded, because Form_Load
        // is expected to shape the form by them.
        mdlMain::ClientName = c.client;
        mdlMain::isPharmaOptDiscountType = c.optionsPanel;
        platform::FlexGrid grid;
        // The extra row is row 0. Assessed lines run from 1 to kLines, so a grid of just kLines
        // rows would lack the last line.
        grid.setRows(cash::kLines + 1);
        grid.setCols(cash::kColumns);
        // A new grid and entry per case keep one client's lists and ticks from passing for the
        // next client's result.
        CashEntry e(grid);
        e.Form_Load();
        const cash::CashForm& f = e.form;
        EXPECT_EQ(f.caption, "WALK-IN");
        EXPECT_EQ(f.idNumber, "ASSESS");
        EXPECT_EQ(f.hospNum, "CASH");
        EXPECT_EQ(f.patName, "CASH");
        EXPECT_FALSE(f.masterInfoEnabled);
        EXPECT_TRUE(f.patNameEnabled);
        EXPECT_EQ(f.optionsShown, c.optionsPanel);
        EXPECT_EQ(f.typeAShown, !c.optionsPanel);
        EXPECT_EQ(f.dialysisShown, c.dialysisShown);
        EXPECT_EQ(f.dialysisCaption, c.dialysisCaption);
        EXPECT_EQ(f.percents, (QStringList{"5.00", "10.00"}));
        EXPECT_EQ(f.classes, (QStringList{"", "AC-AT COST", "CZ-CASH DISCOUNT", "PW-PWD DISCOUNT",
                                          "CF-SENIOR CITIZENS DISCOUNT"}));
        EXPECT_EQ(f.classText, c.classText);
        EXPECT_EQ(f.percentText, c.percentText);
        EXPECT_EQ(f.typeA, c.typeA);
        EXPECT_EQ(f.others, c.others);
        EXPECT_EQ(f.option, DiscountOption::None);
        EXPECT_EQ(f.rateText, "0");
        EXPECT_FALSE(e.IsLoading);
    }
    // Checked once after the loop: prompts collects over the five loads, so a message from
    // whichever client fails here.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The boxes are driven through their setters, which carry the cascade: untick the others, change
// the caption, empty the grid and reset the identity fields. Writing form.inPatient directly, as
// later tests do, changes the field and none of the rest.
TEST_F(CashAssessment, BuyerBoxesCascadeAndEveryCategoryChangeEmptiesTheGrid)
{
    entry.Form_Load();
    QList<CashEntry::Focus> focused;
    // Focus moves are reported through this callback, so the test can read them without a window.
    // Only the last one is checked below.
    entry.focus = [&](CashEntry::Focus f) { focused << f; };
    ASSERT_TRUE(line(1, "100101", "2"));
    ASSERT_TRUE(line(2, "100102", "1"));
    // Two filled lines and a chosen discount are put in place first; on an empty entry the checks
    // for clearing would pass without proving anything.
    entry.form.option = DiscountOption::SeniorCitizen;

    entry.setInPatient(true);
    EXPECT_TRUE(entry.form.inPatient);
    EXPECT_EQ(entry.form.caption, "IN-PATIENT");
    EXPECT_EQ(at(1, cash::kCode), "");
    EXPECT_EQ(entry.form.total, "");
    EXPECT_EQ(entry.form.option, DiscountOption::None);
    // A walk-in carries the fixed ASSESS and CASH texts, but an in-patient must be looked up, so
    // id and name go empty, the name box closes and the focus moves to the id.
    EXPECT_EQ(entry.form.idNumber, "");
    EXPECT_EQ(entry.form.patName, "");
    EXPECT_TRUE(entry.form.masterInfoEnabled);
    EXPECT_FALSE(entry.form.patNameEnabled);
    EXPECT_EQ(focused.last(), CashEntry::Focus::IdBox);

    // Out-Patient unticks In-Patient; Dialysis unticks both and goes back to a walk-in.
    entry.setOutPatient(true);
    EXPECT_FALSE(entry.form.inPatient);
    EXPECT_EQ(entry.form.caption, "OUT-PATIENT");
    entry.setDialysis(true);
    EXPECT_FALSE(entry.form.outPatient);
    EXPECT_EQ(entry.form.caption, "WALK-IN");
    EXPECT_EQ(entry.form.idNumber, "ASSESS");

    // Client ZUL: In-Patient leaves the other boxes and the caption, but still clears.
    entry.setDialysis(false);
    mdlMain::ClientName = "ZUL";
    entry.setOutPatient(true);
    entry.form.idNumber = "454B";
    ASSERT_TRUE(line(1, "100101", "1"));
    entry.setInPatient(true);
    // Under ZUL both boxes end up ticked and the caption still says OUT-PATIENT. The emptied line
    // shows that clearing does not hang on the caption or on the unticking.
    EXPECT_TRUE(entry.form.outPatient);
    EXPECT_EQ(entry.form.caption, "OUT-PATIENT");
    EXPECT_EQ(at(1, cash::kCode), "");

    // Korvata shows its plan and closes the discounts box, and is independent of the others.
    entry.setKorvata(true);
    EXPECT_EQ(entry.form.plan, "KORVATA PATIENT");
    EXPECT_TRUE(entry.form.planShown);
    EXPECT_FALSE(entry.form.typeAEnabled);
    entry.setKorvata(false);
    EXPECT_FALSE(entry.form.planShown);
    EXPECT_TRUE(entry.form.typeAEnabled);
}

// The look-up has two steps: idChanged takes the typed text and drops the old patient, then
// cmdIdnum_Click searches. The three outcomes follow one another on the same entry, so values left
// over from the earlier patient would show up in the later checks.
TEST_F(CashAssessment, TheIdLookUpFindsThePatientOrOpensTheListWithTheTypedText)
{
    entry.Form_Load();
    // With this switch on, the found patient brings a mark-up of 20. That gives the cancelled
    // search at the end something to take away.
    mdlMain::isSocializePricing = true;
    entry.setInPatient(true);
    entry.idChanged("26001203");
    entry.cmdIdnum_Click();
    EXPECT_EQ(entry.form.idNumber, "26001203");
    EXPECT_EQ(entry.form.hospNum, "000453");
    EXPECT_EQ(entry.form.patName, "AQUINO, MIGUEL TORRES");
    EXPECT_EQ(entry.form.room, AssessInfo().RoomID() + " - " + AssessInfo().RoomClass());
    // The expected room above is built from AssessInfo itself. Were both parts empty, " - " would
    // equal " - " and that check would pass for a patient without a room, so the room id is tested
    // on its own.
    EXPECT_FALSE(AssessInfo().RoomID().isEmpty());
    EXPECT_TRUE(entry.form.markUpShown);
    EXPECT_EQ(entry.form.markUp, "20");

    // Changing the id empties the name and hospital number at once.
    entry.idChanged("2600120");
    EXPECT_EQ(entry.form.patName, "");
    EXPECT_EQ(entry.form.hospNum, "");

    // Not found: the list opens on the typed text; a pick fills the same fields.
    QStringList searched;
    // The handler takes the place of the user in the dialog. It is looked up by the dialog's name,
    // and the static_cast is valid only while that name belongs to frmPatientList.
    platform::setModalHandler("frmPatientList", [&](QDialog& d) {
        auto& list = static_cast<frmPatientList&>(d);
        searched << list.SearchString + "/" + QString::number(list.ListOption) + "/" + list.windowTitle();
        // The picked value goes into HospNumber, yet it is an id number and comes back as
        // form.idNumber. isCancel must be false as well for the pick to count.
        list.HospNumber = "26001201";
        list.isCancel = false;
        return 1;
    });
    entry.idChanged("VILLA");
    entry.cmdIdnum_Click();
    // Comparing with a list of one also proves that the list opened once, for VILLA, and not for
    // the id found directly before.
    EXPECT_EQ(searched, QStringList{"VILLA/3/PatientList (Registered IN-PATIENT )"});
    EXPECT_EQ(entry.form.idNumber, "26001201");
    EXPECT_FALSE(entry.form.patName.isEmpty());

    // A cancelled list empties id, name and hospital number; the room shows " - ", and no
    // mark-up of the patient found before is left to show or to price a line.
    platform::setModalHandler("frmPatientList", [](QDialog& d) {
        static_cast<frmPatientList&>(d).isCancel = true;
        return 0;
    });
    entry.idChanged("NOBODY");
    entry.cmdIdnum_Click();
    EXPECT_EQ(entry.form.idNumber, "");
    EXPECT_EQ(entry.form.patName, "");
    EXPECT_EQ(entry.form.hospNum, "");
    // The room is joined from two parts with " - " between them, so with both parts empty the
    // separator remains and the field is not an empty string.
    EXPECT_EQ(entry.form.room, " - ");
    EXPECT_FALSE(entry.form.markUpShown);
    EXPECT_EQ(entry.form.markUp, "");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Each case breaks one rule and names the message Save must show first, with its title and icon.
// Only the first prompt is compared, so the order of the checks matters: a check moved ahead of
// another changes the message wherever both apply.
TEST_F(CashAssessment, SaveChecksRunInOrderWithTheirTexts)
{
    entry.Form_Load();
    // A BRIX walk-in named as typed; "CASH" is no name, whatever shows as nothing around it.
    const auto brixBuyer = [&](const QString& name) {
        // The name is captured by copy because the parameter refers to a temporary that is gone
        // once the case table is built, while the returned function runs later in the loop. A
        // captured reference would dangle.
        return [&, name] {
            mdlMain::ClientName = "BRIX";
            entry.form.patName = name;
        };
    };
    const struct Case {
        const char* what;
        // Runs after the entry was reset to a DEMO walk-in named CASH. That is why the plain BRIX
        // case needs to change only the client to be refused.
        std::function<void()> arrange;
        QString text;
        QString title;
        BoxIcon icon;
    } cases[] = {
        {"Others without an entry", [&] { entry.form.option = DiscountOption::Others; }, "Please select discount type!",
         "Discount Type", BoxIcon::Information},
        {"BRIX walk-in named CASH", [&] { mdlMain::ClientName = "BRIX"; }, "Enter Patient's Name", "Dalvo Vuzerevoze",
         BoxIcon::None},
        {"BRIX walk-in named CASH and a zero-width space", brixBuyer(QString("CASH") + QChar(0x200B)),
         "Enter Patient's Name", "Dalvo Vuzerevoze", BoxIcon::None},
        {"BRIX walk-in named a word joiner and CASH", brixBuyer(QString(QChar(0x2060)) + "CASH"),
         "Enter Patient's Name", "Dalvo Vuzerevoze", BoxIcon::None},
        {"BRIX walk-in named CASH between direction marks", brixBuyer(QString(QChar(0x200E)) + "CASH" + QChar(0x200F)),
         "Enter Patient's Name", "Dalvo Vuzerevoze", BoxIcon::None},
        {"BRIX walk-in named nothing but U+1D173 and a tag", brixBuyer(QString::fromUcs4(U"\U0001D173\U000E0041")),
         "Enter Patient's Name", "Dalvo Vuzerevoze", BoxIcon::None},
        {"in-patient before a look-up", [&] { entry.setInPatient(true); },
         "Incomplete Data. Please search registered patient.", "Message", BoxIcon::Information},
        {"GASKOLM without a name", [&] { mdlMain::ClientName = "GASKOLM"; entry.form.patName.clear(); },
         "Please inser value for Patient/Business Name before saving.", "MESSAGE", BoxIcon::Information},
        {"a line without quantity", [&] { ASSERT_TRUE(line(1, "100101")); },
         "Please check the quantity or amount of the assessed items. Some entries have zero value!", "WARNING",
         BoxIcon::Critical},
        {"an empty grid", [] {}, "Item list empty.", "Dalvo Vuzerevoze", BoxIcon::Information},
        {"a blank line with text in a hidden column", [&] { cells.setTextMatrix(3, 29, "1"); },
         "Incomplete entry in line # 3", "Dalvo Vuzerevoze", BoxIcon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client goes back to DEMO before ClearAll, since several cases change it and ClearAll
        // treats some clients differently.
        mdlMain::ClientName = "DEMO";
        entry.ClearAll(true);
        entry.form.option = DiscountOption::None;
        prompts->shown.clear();
        // The prompts are emptied just before this, so the first one recorded comes from the
        // case's own set-up or from Save.
        c.arrange();
        EXPECT_FALSE(entry.Save(false));
        // An assertion rather than an expectation: calling first() on an empty list below would be
        // invalid.
        ASSERT_FALSE(prompts->shown.isEmpty());
        EXPECT_EQ(prompts->shown.first().text, c.text);
        EXPECT_EQ(prompts->shown.first().title, c.title);
        EXPECT_EQ(prompts->shown.first().icon, c.icon);
    }
    // The look-up covers the whole run of refused saves. A number taken before the checks had
    // passed would leave a row here, whichever case caused it.
    EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbAssessmentNum").isEmpty()) << "no number was taken";
}

// cellsLine writes a row's cells directly as code, quantity, gross and the two flags, which allows
// states that typing would refuse, such as the negative quantity in row 4.
TEST_F(CashAssessment, RowStatesFollowTheirCells)
{
    entry.Form_Load();
    cellsLine(1, "100101", 2, 10, false, false);
    cellsLine(2, "100102", 0, 0, false, false);
    cellsLine(3, "100104", 1, 38, false, false);
    cellsLine(4, "100105", -2, -700, false, false);
    cells.setTextMatrix(6, 29, "1"); // only a hidden column: not blank
    EXPECT_FALSE(entry.BlankRow(6));
    EXPECT_TRUE(entry.BlankRow(5));
    // CanSave is true although three rows are not fit to save, so it does not mean that the whole
    // grid is good. NoSaveRows names the offenders: zero quantity in 2, negative in 4, no code in
    // 6. The blank row 5 is not listed.
    EXPECT_TRUE(entry.CanSave());
    EXPECT_EQ(entry.NoSaveRows(), "2, 4, 6");
    // Rows 1, 2, 3, 4 and 6 hold something, hence five fewer than kLines; row 6 counts as filled
    // through its hidden column alone.
    EXPECT_EQ(entry.BlankRows(), cash::kLines - 5);
    // Only the first zero quantity is reported; a negative one passes this check.
    cells.setTextMatrix(5, cash::kCode, "100106");
    EXPECT_FALSE(entry.ValidateQuantity());
    EXPECT_EQ(prompts->texts(), QStringList{"Enter quantity for ITEM 100102."});
    // On these same rows ValidateQuantity returned false and this returns true, so the two results
    // must not be read the same way.
    EXPECT_TRUE(entry.ValidateZeroQuantity());

    // Clearing a row keeps its code only.
    entry.ClearRow(3);
    EXPECT_EQ(at(3, cash::kCode), "100104");
    EXPECT_EQ(at(3, cash::kDescription), "");
    EXPECT_EQ(at(3, cash::kAmount), "");

    entry.ClearAll(true);
    EXPECT_EQ(entry.BlankRows(), cash::kLines);
    EXPECT_FALSE(entry.CanSave());
    EXPECT_EQ(entry.NoSaveRows(), "");
    // An empty grid passes the quantity check; that nothing is there to save is told by CanSave
    // instead.
    EXPECT_TRUE(entry.ValidateQuantity());
}

// ClearAll(true) must bring back the walk-in state whatever was set before. The fields below are
// given values that differ from that state, so a field it forgets to reset shows up.
TEST_F(CashAssessment, ClearAllLeavesAnEmptyWalkInWithNone)
{
    const struct Case {
        const char* client;
        bool korvata;
    } cases[] = {{"DEMO", false}, {"ZUL", false}, {"GASKOLM", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        mdlMain::ClientName = c.client;
        // The Korvata box is shown or hidden by this global switch, while its tick is cleared in
        // each case. For GASKOLM the box therefore stays visible and unticked.
        mdlMain::IsKorvata = c.korvata;
        mdlMain::isPharmaOptDiscountType = true;
        entry.Form_Load();
        entry.setOutPatient(true);
        entry.form.scNumber = "SC-1";
        entry.form.gsisNumber = "G-1";
        entry.form.zulNumbersShown = true;
        entry.form.markUp = "20";
        entry.form.markUpShown = true;
        entry.form.option = DiscountOption::Others;
        // Text and flag of a charge-at-cost choice are set together; both must go, or the next
        // buyer's lines would still be priced at cost.
        entry.form.rateText = "At Cost";
        entry.IsChargeAtCost = true;
        entry.form.korvata = c.korvata;
        cellsLine(1, "100101", 1, 5, false, false);
        entry.ClearAll(true);
        const cash::CashForm& f = entry.form;
        EXPECT_EQ(at(1, cash::kCode), "");
        EXPECT_EQ(f.caption, "WALK-IN");
        EXPECT_EQ(f.idNumber, "ASSESS");
        EXPECT_EQ(f.hospNum, "CASH");
        EXPECT_EQ(f.patName, "CASH");
        EXPECT_FALSE(f.outPatient);
        EXPECT_EQ(f.discount, "");
        EXPECT_EQ(f.scNumber, "");
        EXPECT_FALSE(f.markUpShown);
        EXPECT_EQ(f.option, DiscountOption::None);
        EXPECT_EQ(f.rateText, "0");
        EXPECT_FALSE(entry.IsChargeAtCost);
        // The std::string makes this compare the characters; == between two char pointers would
        // compare addresses. The GSIS number and the ZUL number fields are reset for ZUL alone and
        // stay as they were for the other two clients.
        EXPECT_EQ(f.gsisNumber, c.client == std::string("ZUL") ? "" : "G-1");
        EXPECT_EQ(f.zulNumbersShown, c.client != std::string("ZUL"));
        EXPECT_FALSE(f.korvata);
        EXPECT_EQ(f.korvataShown, c.korvata);
    }
}

// ---- Prices --------------------------------------------------------------------------------

TEST_F(CashAssessment, TheSellingPriceRulesTakeTheFirstThatApplies)
{
    using namespace mdlMain;
    // GAUZE PAD: in 5.00, out 4.50, average cost 2.50.
    const struct Case {
        // The leading number is the rank of the rule being tried; labels sharing a number are
        // variants of one rule. Later ranks apply only when the earlier ones do not.
        const char* what;
        std::function<void()> arrange;
        QString price;
    } cases[] = {
        {"10 out-patient price", [] {}, "4.5"},
        {"1 fixed price over MDRP and buyer", [&] {
             // Three rules compete here: fixed price 7, MDRP price 6 and the dialysis price 5. The
             // result 7 shows that the fixed price is asked first.
             exec("UPDATE tbInvent SET FixedPrice = 7 WHERE ItemID = '100101'");
             exec("UPDATE tbInvMaster SET isMDRP = 1, MDRPDrugPrice = 6 WHERE ItemID = '100101'");
             entry.form.dialysis = true;
         }, "7"},
        {"2 MDRP price", [&] { exec("UPDATE tbInvMaster SET isMDRP = 1, MDRPDrugPrice = 6 WHERE ItemID = '100101'"); },
         "6"},
        {"3 room-class mark-up on the in price", [&] { isSocializePricing = true; entry.form.markUp = "10"; }, "5.5"},
        {"3 KEB: mark-up on the average cost", [&] {
             // The mark-up of 10 percent applies to the average cost for this client: 2.50 x 1.10
             // = 2.75. The case before applies it to the in price: 5.00 x 1.10 = 5.5.
             ClientName = "KEB";
             isSocializePricing = true;
             entry.form.markUp = "10";
         }, "2.75"},
        {"3 VONT in-patient of 3D: 1.35 times", [&] {
             // The mark-up comes first and the station factor on top: 5.00 x 1.10 = 5.50, then
             // 5.50 x 1.35 = 7.425. StationID is written after LoadInfo so that 3D is the value in
             // force when the line is priced.
             ClientName = "VONT";
             isSocializePricing = true;
             entry.form.markUp = "10";
             entry.form.inPatient = true;
             entry.form.idNumber = "26001201";
             PatientComponent->LoadInfo("26001201");
             PatientComponent->StationID = "3D";
         }, "7.425"},
        {"4 Korvata ticked: foundation price", [&] {
             // Both are needed: the global switch and the buyer's tick. The price is read from the
             // item's row at location 20, not from the row at 21 that other cases change, and that
             // extra row is deleted again in the loop.
             IsKorvata = true;
             entry.form.korvata = true;
             exec("INSERT INTO tbInvent (ItemID, LocationID, KorvataPrice) VALUES ('100101', '20', 3)");
         }, "3"},
        {"4 Korvata on, buyer outside: out price even as dialysis", [&] {
             // The switch without the tick still settles the price at 4.5. The dialysis rule
             // further down, which would give 5, is not reached.
             IsKorvata = true;
             entry.form.dialysis = true;
         }, "4.5"},
        {"5 HMO buyer", [&] {
             // The buyer counts as HMO through data: the patient's account number leads to a
             // company of class P. The 4.8 wins over the in-patient price of 5. Company and
             // account stay in place for later cases, where the reset switch turns the rule off.
             IsHasHMOMarkup = true;
             entry.form.inPatient = true;
             entry.form.idNumber = "26001201";
             exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Company, Class) VALUES ('HMO1', 'AN HMO', 'P')");
             exec("UPDATE PATIENT_DATA.tbPatient SET AccountNum = 'HMO1' WHERE IDNum = '26001201'");
             exec("UPDATE tbInvent SET HMOPrice = 4.8 WHERE ItemID = '100101' AND LocationID = '21'");
         }, "4.8"},
        {"5 HMO on, buyer outside: out price as in-patient", [&] {
             // The ticked in-patient box alone would give 5. With the HMO switch on and a buyer
             // who is not HMO, rule 5 ends the search with the out price.
             IsHasHMOMarkup = true;
             entry.form.inPatient = true;
             entry.form.idNumber = "26001299";
         }, "4.5"},
        {"6 dialysis", [&] { entry.form.dialysis = true; }, "5"},
        {"7 mark-up group", [&] {
             // Base rate plus the out-patient mark-up: 4 x 1.25 = 5.
             isMarkUpGroup = true;
             exec("UPDATE tbInvent SET RateA = 4, MarkupOut = 25 WHERE ItemID = '100101' AND LocationID = '21'");
         }, "5"},
        {"8 in-patient", [&] { entry.form.inPatient = true; entry.form.idNumber = "26001201"; }, "5"},
        {"9 VAT-exempt item under switch 25", [&] {
             // The rule needs the program switch, pharmacy switch 25 and the item's own flag
             // together; the line then takes the in price, 5.
             VATExemptSwitch = true;
             setSwitch("tbPharmaSwitch", "25", true);
             exec("UPDATE tbInvMaster SET isVATExempt = 1 WHERE ItemID = '100101'");
         }, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientName = "DEMO";
        // The cases share one database and the same globals, so switches and item columns go back
        // to neutral first. A fixed price left over from one case would win over the rules tried
        // after it.
        isSocializePricing = IsKorvata = IsHasHMOMarkup = isMarkUpGroup = VATExemptSwitch = false;
        setSwitch("tbPharmaSwitch", "25", false);
        exec("UPDATE tbInvent SET FixedPrice = NULL, HMOPrice = NULL, RateA = NULL, MarkupOut = NULL WHERE ItemID = '100101'");
        exec("DELETE FROM tbInvent WHERE ItemID = '100101' AND LocationID = '20'");
        exec("UPDATE tbInvMaster SET isMDRP = 0, MDRPDrugPrice = NULL, isVATExempt = 0 WHERE ItemID = '100101'");
        entry.ClearAll(true);
        // A fresh form also drops the buyer ticks and the mark-up. It replaces what ClearAll put
        // in place, so the walk-in id has to be written again on the next line.
        entry.form = cash::CashForm{};
        entry.form.idNumber = "ASSESS";
        c.arrange();
        // If the line is refused, the collected prompts are printed with the failure, which tells
        // the rule that refused it.
        ASSERT_TRUE(line(1, "100101")) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(at(1, cash::kUnitPrice), c.price);
        EXPECT_EQ(at(1, cash::kWorkingPrice), c.price);
        // The row keeps its own in- and out-patient prices for the dialysis repricing.
        EXPECT_EQ(at(1, cash::kInPrice), "5");
        EXPECT_EQ(at(1, cash::kOutPrice), "4.5");
    }
}

TEST_F(CashAssessment, ItemLookUpOutcomes)
{
    entry.Form_Load();
    QString searched;
    platform::setModalHandler("Marquel::frmListDrugs", [&](QDialog& d) {
        auto& list = static_cast<components::PickList&>(d);
        searched = list.txtSearch->text();
        // An empty Chosen with a result of 0 stands for closing the list without a pick.
        list.Chosen = QString();
        return 0;
    });
    // A barcode becomes its item; the line is filled and coloured by its price kind.
    ASSERT_TRUE(line(1, "48100101"));
    EXPECT_EQ(at(1, cash::kCode), "100101");
    EXPECT_EQ(at(1, cash::kDescription), "GAUZE PAD 4 X 4 STERILE, 12 PLY");
    EXPECT_EQ(at(1, cash::kStock), "800");
    EXPECT_EQ(at(1, cash::kAtCost), "2.5");
    // A text that is no number opens the item list on it; closing the list says nothing.
    EXPECT_FALSE(line(2, "GAUZE"));
    EXPECT_EQ(searched, "GAUZE");
    EXPECT_TRUE(prompts->shown.isEmpty());
    // The same code again, an unknown number, and an inactive item are refused.
    EXPECT_FALSE(line(2, "100101"));
    EXPECT_FALSE(line(2, "999999"));
    exec("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '100102'");
    EXPECT_FALSE(line(2, "100102"));
    // Asserted because the entries are read by index below. The count also shows that the list
    // search added no message of its own.
    ASSERT_EQ(prompts->shown.size(), 3);
    EXPECT_EQ(prompts->shown[0].text, "The same item was already requested");
    EXPECT_EQ(prompts->shown[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(prompts->shown[1].text, "Item code not found.");
    EXPECT_TRUE(prompts->shown[2].text.endsWith(" was set to inactive."));
    EXPECT_EQ(prompts->shown[2].title, "Tarnwell Vuzerevoze");

    // Strict stock: an item without stock is refused and its line taken out.
    prompts->shown.clear();
    // Read the flag by its effect: set to true, an item with nothing on hand is refused.
    mdlMain::AllowZeroOnHand = true;
    exec("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '100104' AND LocationID = '21'");
    ASSERT_TRUE(line(2, "100103", "1"));
    EXPECT_FALSE(line(1, "100104"));
    EXPECT_EQ(prompts->texts(), QStringList{"SURGICAL GLOVES has no stocks left. The system can't process the specified item."});
    // The refused line is taken out: the line below moves up.
    EXPECT_EQ(at(1, cash::kCode), "100103");
    EXPECT_EQ(at(2, cash::kCode), "");

    // An in-patient buyer without an id: refused before any search.
    prompts->shown.clear();
    // Set on the form directly, so the cascade of setInPatient does not run and the state is
    // exactly a ticked box with no id.
    entry.form.inPatient = true;
    entry.form.idNumber = "";
    EXPECT_FALSE(line(5, "100101"));
    EXPECT_EQ(prompts->texts(), QStringList{"Please enter patient's ID number."});
}

// Quantities are committed to one line that keeps its item throughout. A refused commit must leave
// the cells as they were: empty at first, later the last good quantity of 25.
TEST_F(CashAssessment, QuantityCommitsAndTheirMessages)
{
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100105")); // stock 25, out price 350
    const struct Case {
        QString typed;
        QString message;
    } refused[] = {{"0", "Quantity is invalid."}, {"-1", "Quantity is invalid."}, {"abc", "Quantity is invalid."},
                   {"2.5", "Invalid quantity because of the decimal."}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts->shown.clear();
        EXPECT_FALSE(commitQuantity(1, c.typed));
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        EXPECT_EQ(at(1, cash::kAmount), "");
    }
    // The stock itself passes without a question; one more asks, and X commits nothing.
    ASSERT_TRUE(commitQuantity(1, "25"));
    // 25 x 350 = 8750. Without a discount, amount, gross and total agree.
    EXPECT_EQ(at(1, cash::kAmount), "8750.00");
    EXPECT_EQ(at(1, cash::kGross), "8750.00");
    EXPECT_EQ(entry.form.total, "8750.00");
    int asked = 0;
    platform::setModalHandler("frmOverStock", [&](QDialog& d) {
        ++asked;
        static_cast<frmOverStock&>(d).setChoice("X");
        // The dialog returns 1 and still nothing is committed, so the choice X decides and not the
        // dialog's result.
        return 1;
    });
    EXPECT_FALSE(commitQuantity(1, "26"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(at(1, cash::kQuantity), "25");
    // Strict stock: the message and nothing committed.
    prompts->shown.clear();
    mdlMain::AllowZeroOnHand = true;
    EXPECT_FALSE(commitQuantity(1, "26"));
    EXPECT_EQ(prompts->texts(), QStringList{"Stock is not available to fill Prescription. Please enter quantity not greater "
                                            "than the stock on hand."});
    // Still 1 from before: under strict stock the refusal comes without opening the over-stock
    // question.
    EXPECT_EQ(asked, 1);
}

TEST_F(CashAssessment, DeletingALineMovesTheLinesBelowUp)
{
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100101", "2"));
    ASSERT_TRUE(line(2, "100102", "1"));
    ASSERT_TRUE(line(3, "100104", "1"));
    entry.clearFields(1);
    EXPECT_EQ(at(1, cash::kCode), "100102");
    EXPECT_EQ(at(2, cash::kCode), "100104");
    EXPECT_EQ(at(3, cash::kCode), "");
    // The deleted line's 2 x 4.50 = 9.00 is gone from the total, which shows that deleting also
    // recomputes it.
    EXPECT_EQ(entry.form.total, "84.00");
    // Every line is filled, with a code that tells its old row. Deleting row 5 must bring 200006
    // up to it and leave the last row empty, since no line below it can fill the gap.
    for (int r = 1; r <= cash::kLines; ++r)
        cellsLine(r, QString::number(200000 + r), 1, 1, false, false);
    entry.clearFields(5);
    EXPECT_EQ(at(cash::kLines, cash::kCode), "");
    EXPECT_EQ(at(5, cash::kCode), "200006");
}

// ---- Discounts and VAT ---------------------------------------------------------------------

struct DiscountCase {
    const char* what;
    const char* client; // VYL: the cashier's VAT deduction, five decimals
    bool vatExemptSwitch;
    // Called after the line is written and before the computation. It sets the panel switch as
    // well as the choice, since the same discount is read from different form fields in the two
    // panels.
    std::function<void(CashEntry&)> choose;
    // Gross is for the whole line, atCost for one piece. At 3 pieces costing 40, the line costs
    // 120; a gross of 150 leaves a discount of 30, while a gross of 100 lies below cost and gets
    // 0, not a negative discount.
    double quantity, gross, atCost;
    bool senior, exempt;
    // Expected cell texts: VYL shows five decimals and DEMO two. The working price is per piece,
    // before the discount and with up to four decimals: 100 / 3 gives 33.3333.
    QString vat, taxable, discount, amount, workingPrice;
    bool vatShown;
};

TEST_F(CashAssessment, DiscountsAndVATByTheDesignsCases)
{
    using mdlMain::isPharmaOptDiscountType;
    const auto classPanel = [](const QString& entryText, const QString& percent) {
        // Captured by copy, because the strings passed in are temporaries and the returned
        // function is called later, from the loop.
        return [=](CashEntry& e) {
            mdlMain::isPharmaOptDiscountType = false;
            e.form.typeA = true;
            e.form.classText = entryText;
            e.form.percentText = percent;
        };
    };
    const auto option = [](DiscountOption o, const QString& others = {}) {
        return [=](CashEntry& e) {
            mdlMain::isPharmaOptDiscountType = true;
            e.form.option = o;
            // Picking an entry goes through the handler, which also sets the charge-at-cost flag;
            // the option alone would leave that flag false.
            if (!others.isEmpty())
                e.cboOthers_Click(others);
        };
    };
    // Senior cases: a gross of 112 holds 12 VAT at 12 percent, leaving 100. A flagged item gets 20
    // percent off that, so 80 is paid. Unflagged, the VAT still comes out but the discount is 0.
    // For an exempt item nothing is taken out and the 20 percent falls on 112, giving 22.40 and
    // 89.60.
    const DiscountCase cases[] = {
        {"class 10%", "DEMO", false, classPanel("CZ-CASH DISCOUNT", "10"), 1, 250, 0, false, false, "0.00", "250.00",
         "25.00", "225.00", "250", false},
        {"senior, flagged", "DEMO", true, option(DiscountOption::SeniorCitizen), 2, 112, 0, true, false, "12.00", "100.00",
         "20.00", "80.00", "50", true},
        {"senior, not flagged", "DEMO", true, option(DiscountOption::SeniorCitizen), 2, 112, 0, false, false, "12.00",
         "100.00", "0.00", "100.00", "50", true},
        {"senior, VAT-exempt item", "DEMO", true, option(DiscountOption::SeniorCitizen), 2, 112, 0, true, true, "0.00",
         "112.00", "22.40", "89.60", "56", true},
        {"senior, VAT switch off", "DEMO", false, option(DiscountOption::SeniorCitizen), 4, 112, 0, false, false, "0.00",
         "112.00", "0.00", "112.00", "28", true},
        {"cashier VAT, Others 10%", "VYL", true, option(DiscountOption::Others, "CZ-CASH DISCOUNT"), 1, 100, 0, false,
         false, "10.71429", "89.28571", "8.92857", "91.07143", "89.2857", true},
        {"PW class is computed as senior", "DEMO", true, classPanel("PW-PWD DISCOUNT", "5"), 2, 112, 0, true, false,
         "12.00", "100.00", "20.00", "80.00", "50", true},
        {"at cost, gross above cost", "DEMO", false, option(DiscountOption::Others, "AC-AT COST"), 3, 150, 40, false,
         false, "0.00", "150.00", "30.00", "120.00", "50", false},
        {"at cost, gross below cost", "DEMO", false, option(DiscountOption::Others, "AC-AT COST"), 3, 100, 40, false,
         false, "0.00", "100.00", "0.00", "100.00", "33.3333", false},
        {"at cost under the cashier's VAT", "VYL", true, option(DiscountOption::Others, "AC-AT COST"), 2, 112, 40, false,
         false, "12.00000", "100.00000", "20.00000", "92.00000", "50", true},
        {"class ticked, no class chosen", "DEMO", false, classPanel("", "10"), 1, 250, 0, false, false, "0.00", "250.00",
         "0.00", "250.00", "250", false},
        {"class unticked: no discount", "DEMO", false,
         [](CashEntry& e) {
             // Class and percent are filled in as for a real discount and only the tick is
             // missing, so the tick alone decides whether they count.
             mdlMain::isPharmaOptDiscountType = false;
             e.form.typeA = false;
             e.form.classText = "CZ-CASH DISCOUNT";
             e.form.percentText = "10";
         },
         1, 250, 0, false, false, "0.00", "250.00", "0.00", "250.00", "250", false},
        {"None", "DEMO", true, option(DiscountOption::None), 1, 112, 0, true, false, "0.00", "112.00", "0.00", "112.00",
         "112", false},
    };
    for (const DiscountCase& c : cases) {
        SCOPED_TRACE(c.what);
        mdlMain::ClientName = c.client;
        mdlMain::VATExemptSwitch = c.vatExemptSwitch;
        loadSwitches();
        entry.form = cash::CashForm{};
        entry.IsChargeAtCost = false;
        entry.ClearAll(true);
        // The cells are written directly, so gross, flags and cost are exactly those of the case
        // and do not come from the item's record.
        cellsLine(1, "100101", c.quantity, c.gross, c.senior, c.exempt, c.atCost);
        c.choose(entry);
        entry.ComputeAllDiscounts();
        EXPECT_EQ(at(1, cash::kVAT), c.vat);
        EXPECT_EQ(at(1, cash::kTaxable), c.taxable);
        EXPECT_EQ(at(1, cash::kDiscount), c.discount);
        // For a senior the amount is the taxable part less the discount. Under the VYL cashier's
        // VAT it is the gross less the discount: 100 - 8.92857 = 91.07143, with the VAT shown but
        // not deducted. At cost the same holds: 112 - 20 = 92.
        EXPECT_EQ(at(1, cash::kAmount), c.amount);
        EXPECT_EQ(at(1, cash::kWorkingPrice), c.workingPrice);
        EXPECT_EQ(entry.form.vatColumnsShown, c.vatShown);
        // The total has two decimals even where the amount has five, so 91.07143 becomes 91.07.
        // nearbyint rounds an exact half to the even digit in the default rounding mode.
        EXPECT_EQ(entry.form.total, numbers::money(std::nearbyint(mdlMain::ValD(c.amount) * 100) / 100));
    }
}

// Computing again must start from the gross, not from its own last result. Taking VAT out of 100 a
// second time would leave about 89.29 as taxable.
TEST_F(CashAssessment, VATComesOutOnceAndALineWithoutQuantityIsLeftAlone)
{
    mdlMain::VATExemptSwitch = true;
    mdlMain::isPharmaOptDiscountType = true;
    // The item needs this flag to get the 20 percent; without it only the VAT would come out and
    // the amount would be 100.
    exec("UPDATE tbInvMaster SET SeniorCitizenDiscounted = 1 WHERE ItemID = '100102'");
    entry.Form_Load();
    // An out price of 56 makes two pieces 112, which gives round figures: 100 taxable and 12 VAT.
    exec("UPDATE tbInvent SET SellingPriceOut = 56 WHERE ItemID = '100102' AND LocationID = '21'");
    ASSERT_TRUE(line(1, "100102", "2")); // gross 112
    ASSERT_TRUE(line(2, "100101"));      // no quantity yet
    const auto amounts = [&] {
        return QStringList{at(1, cash::kVAT), at(1, cash::kTaxable), at(1, cash::kDiscount), at(1, cash::kAmount),
                           at(1, cash::kWorkingPrice)};
    };
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.ComputeAllDiscounts();
    const QStringList first = amounts();
    EXPECT_EQ(first, (QStringList{"12.00", "100.00", "20.00", "80.00", "50"}));
    // The line without a quantity keeps its cells (no division by its quantity).
    EXPECT_EQ(at(2, cash::kAmount), "");
    // Still the price from the look-up. Dividing this line's taxable amount by its missing
    // quantity is what must be avoided here.
    EXPECT_EQ(at(2, cash::kWorkingPrice), "4.5");

    entry.form.option = DiscountOption::None;
    entry.ComputeAllDiscounts();
    // None brings the working price back to 56, so the change to 50 is undone and the next senior
    // run starts from the same gross.
    EXPECT_EQ(amounts(), (QStringList{"0.00", "112.00", "0.00", "112.00", "56"}));
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.ComputeAllDiscounts();
    EXPECT_EQ(amounts(), first);
    // Committing the quantity again starts from the gross unit price.
    ASSERT_TRUE(commitQuantity(1, "2"));
    EXPECT_EQ(amounts(), first);

    // Removing the discount restores the gross.
    entry.RemoveDiscounts();
    // RemoveDiscounts leaves VAT and discount empty, where computing under None writes 0.00. Code
    // that reads these cells has to cope with both.
    EXPECT_EQ(amounts(), (QStringList{"", "112.00", "", "112.00", "56"}));
    EXPECT_EQ(entry.form.total, "112.00");
}

// The option is written to the form before its handler is called, since the handlers act on a
// choice already made.
TEST_F(CashAssessment, OptionHandlersAndTheirChecks)
{
    mdlMain::isPharmaOptDiscountType = true;
    setSwitch("tbPharmaSwitch", "200", true);
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100101", "2"));
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.optSeniorCitizen_Click();
    EXPECT_TRUE(entry.form.scpwdIdShown);
    EXPECT_FALSE(entry.form.scNumberLocked);
    entry.form.option = DiscountOption::Others;
    entry.optManual_Click();
    EXPECT_FALSE(entry.form.scpwdIdShown);
    EXPECT_TRUE(entry.form.rateShown);
    // Others is chosen with no entry picked yet, the same state that Save refuses first. Picking
    // an entry below makes the check pass.
    EXPECT_FALSE(entry.checkDiscountType());
    entry.cboOthers_Click("AC-AT COST");
    EXPECT_EQ(entry.form.rateText, "At Cost");
    EXPECT_TRUE(entry.IsChargeAtCost);
    // The charge-at-cost answer belongs to its entry only.
    entry.cboOthers_Click("ZZ-NO RATE");
    // An entry without a rate shows one blank, not an empty text, and it still counts as a chosen
    // discount type.
    EXPECT_EQ(entry.form.rateText, " ");
    EXPECT_FALSE(entry.IsChargeAtCost);
    EXPECT_TRUE(entry.checkDiscountType());

    // A line without quantity: the option shows but nothing is recomputed.
    ASSERT_TRUE(line(2, "100102"));
    prompts->shown.clear();
    entry.form.option = DiscountOption::None;
    entry.optNone_Click();
    EXPECT_EQ(prompts->texts(), QStringList{"Enter quantity for COTTON BALLS 100 PCS PER PACK."});
    // The lock state is handled even though the quantity message stopped the recomputation.
    EXPECT_FALSE(entry.form.scNumberLocked);
}

// ---- Rounding and plans --------------------------------------------------------------------

TEST_F(CashAssessment, RoundingInBothPrecisionModes)
{
    const struct Case {
        const char* client;
        // 0.125 and 0.375 are exact in binary and so real ties; they go to the even digit, 0.12
        // and 0.38. In five decimals 10.123455 goes up to the even 6 and 0.000045 down to the even
        // 4. Plain half-up rounding would give 0.13 and 0.00005.
        double value;
        double rounded;
        QString shown;
    } cases[] = {
        {"DEMO", 0.125, 0.12, "0.12"}, {"DEMO", 0.375, 0.38, "0.38"}, {"DEMO", -2, -2, "-2.00"},
        {"DEMO", 7, 7, "7.00"},        {"VYL", 10.123455, 10.12346, "10.12346"},
        {"VYL", 7, 7, "7.00000"},      {"VYL", 0.000045, 0.00004, "0.00004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " " + std::to_string(c.value));
        mdlMain::ClientName = c.client;
        EXPECT_DOUBLE_EQ(entry.Round2(c.value), c.rounded);
        EXPECT_EQ(entry.FormatNumber2(c.value), c.shown);
    }
    // Totals are two decimals in both modes; None shows no discount whatever the cells hold.
    mdlMain::ClientName = "VYL";
    mdlMain::isPharmaOptDiscountType = true;
    cells.setTextMatrix(1, cash::kAmount, "10.12345");
    cells.setTextMatrix(2, cash::kAmount, "0.00004");
    cells.setTextMatrix(2, cash::kDiscount, "5.00");
    entry.form.option = DiscountOption::None;
    // 10.12345 + 0.00004 = 10.12349, shown as 10.12 although this client works with five decimals.
    EXPECT_DOUBLE_EQ(entry.GetTotalCharges(), 10.12);
    EXPECT_DOUBLE_EQ(entry.GetTotalDiscount(), 0);
    entry.form.option = DiscountOption::SeniorCitizen;
    EXPECT_DOUBLE_EQ(entry.GetTotalDiscount(), 5);
}

TEST_F(CashAssessment, PlansMarkUpsAndTheDialysisRepricing)
{
    // The plan flag sits on the master record, reached through the patient's hospital number. An
    // empty flag and an id that does not exist both give an empty plan.
    exec("UPDATE PATIENT_DATA.tbMaster SET Korvata = 1 WHERE HospNum = (SELECT HospNum FROM PATIENT_DATA.tbPatient "
         "WHERE IDNum = '26001201')");
    exec("UPDATE PATIENT_DATA.tbMaster SET Korvata = NULL WHERE HospNum = (SELECT HospNum FROM PATIENT_DATA.tbPatient "
         "WHERE IDNum = '26001202')");
    EXPECT_EQ(CashEntry::GetHospitalPlan("26001201"), "KORVATA");
    EXPECT_EQ(CashEntry::GetHospitalPlan("26001202"), "");
    EXPECT_EQ(CashEntry::GetHospitalPlan("NOBODY"), "");

    exec("INSERT INTO tbInvMarkUpGroup (ItemID, CASH, Employee, SeniorCitizenIn, SeniorCitizenOut, VAT) "
         "VALUES ('100101', 1, 2, 3, 4, 12)");
    entry.GetMarkUp("100101");
    EXPECT_EQ(entry.MarkUpVATRate, 12);
    EXPECT_EQ(entry.MarkUpSeniorOut, 4);
    // This item has no mark-up row. The members must go to zero; otherwise the 12 read for the
    // item before would be applied to it.
    entry.GetMarkUp("100102");
    EXPECT_EQ(entry.MarkUpVATRate, 0);
    EXPECT_EQ(entry.MarkUpCash, 0);

    // The repricing uses the prices the row kept: in-patient for dialysis, else out-patient.
    mdlMain::ClientName = "VONT";
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100102", "2")); // in 55, out 50
    // The field is set directly because setDialysis would empty the grid, and there would be no
    // line left to reprice.
    entry.form.dialysis = true;
    entry.ComputeDialysisPatient();
    EXPECT_EQ(at(1, cash::kUnitPrice), "55");
    // Two pieces at the in price of 55; back at the out price of 50 the amount is 100.00. No new
    // look-up of the item is needed for either.
    EXPECT_EQ(at(1, cash::kAmount), "110.00");
    EXPECT_EQ(entry.form.total, "110.00");
    entry.form.dialysis = false;
    entry.ComputeDialysisPatient();
    EXPECT_EQ(at(1, cash::kAmount), "100.00");
    // A line without quantity stops the repricing at its message.
    ASSERT_TRUE(line(2, "100101"));
    prompts->shown.clear();
    entry.form.dialysis = true;
    entry.ComputeDialysisPatient();
    EXPECT_EQ(at(1, cash::kAmount), "100.00");
    EXPECT_EQ(prompts->texts(), QStringList{"Enter quantity for GAUZE PAD 4 X 4 STERILE, 12 PLY."});
}

} // namespace
