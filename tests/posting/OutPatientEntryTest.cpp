// The out-patient posting's logic over the demo hospital: the visit chosen with its gates and
// what each path leaves on screen, the account charged, the out-patient price rules in their
// order and the quantity commit's price update, and the net labels.
#include "OutPatientFixture.h"
#include "shared/ChargeSlipNumbering.h"

using platform::BoxIcon;
using posting::OutPatientEntry;
using Account = OutPatientEntry::AccountChoice;

namespace {
using posting_test::OutPatientPosting;
using posting_test::Visit;

// Class names under which pickerChooses scripts the two dialogs. A handler is found by its name,
// so these strings have to match the dialogs that chooseVisit and chooseAccount open.
const char* kVisitPicker = "Drummage::frmOPDListPrevious";
const char* kCompanyPicker = "Brevane::frmCompanyList";

// Every path of the visit choice, each from visit 454B chosen with one line on the grid.
TEST_F(OutPatientPosting, VisitChoicePathsAndWhatStaysOnScreen)
{
    // The two master records need accounts for their cases: C200 lets the new visit of 000453 take
    // a company without opening the company list, and E001 is what turns 000452 into the employee
    // outcome.
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C200' WHERE HospNum = '000453'");
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'E001' WHERE HospNum = '000452'");
    const struct Case {
        const char* what;
        std::function<void()> arrange;
        QString box;
        // An empty string differs from none: the picker must then open once and is closed without
        // a choice.
        std::optional<QString> picked; // none: the previous-visit picker must not show
        Visit outcome;
        // Boxes the path itself raises. The question about clearing the lines is taken out before
        // the comparison, so it is not listed here.
        QStringList messages;
        // What the header shows afterwards.
        QString visit, name, hospitalNumber, sex, doctor, account, accountName;
        bool slipKept; // the forecast of 454B stays; else a refused visit leaves none
        QString chosen; // the visit lines go to; empty: none
        bool linesKept;
    } cases[] = {
        {"found by the component", {}, "455b", std::nullopt, Visit::Existing, {}, "455B", " MERCADO, JOSE RAMOS",
         " 000455", " M", "D022", "000455", "PERSONAL", false, "455B", false},
        {"picker cancelled", {}, "MERC", "", Visit::Nothing, {}, "454B", " NAVARRO, ELENA BAUTISTA", " 000454", " F",
         "D031", "C100", " EASTPORT SHIPPING LINES", true, "454B", true},
        {"chosen in the picker", {}, "MERC", "455B", Visit::Existing, {}, "455B", " MERCADO, JOSE RAMOS", " 000455",
         " M", "D022", "000455", "PERSONAL", false, "455B", false},
        {"closed, late charges not open",
         [&] { exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = '2026-12-12', LateCharges = 0 WHERE IDNum = '455B'"); },
         "455B", std::nullopt, Visit::LateCharges,
         {"The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!"}, "", "", "",
         "", "", "", "", false, "", false},
        {"closed, late charges open",
         [&] { exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = '2026-12-12', LateCharges = 1 WHERE IDNum = '455B'"); },
         "455B", std::nullopt, Visit::Existing, {}, "455B", " MERCADO, JOSE RAMOS", " 000455", " M", "D022", "000455",
         "PERSONAL", false, "455B", false},
        {"new visit from the master record", {}, "000453", "000453", Visit::New, {}, "NEW", " AQUINO, MIGUEL TORRES",
         " 000453", " M", "D031", "C200", " MERIDIAN HEALTH PLAN", false, "NEW", false},
        {"employee's account", {}, "000452", "000452", Visit::Employee, {"Pls. post medicine to employee`s entry."},
         "000452", "", "", "", "", "", "", false, "", false},
        {"no visit, no master record", {}, "ZZZ", "ZZZ", Visit::NotFound, {}, "", "", "", "", "", "", "", false, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the closing date and late-charge flag that an earlier case may have set, so that
        // 454B and the case's own visit start open. It has to run before the case's arrange step.
        exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = NULL, LateCharges = 0");
        // The cancelled case leaves its line on the grid. Emptying the code cell makes hasLines
        // answer false, so going back to 454B does not meet the clearing question.
        cells.setTextMatrix(1, 1, QString());
        choose("454B");
        // Written straight into the cell without commitCode, because hasLines looks at column 1
        // and nothing else. This test needs a line to be present, not a priced one.
        cells.setTextMatrix(1, 1, "100103");
        const QString slip = entry.header.chargeSlip;
        if (c.arrange)
            c.arrange();
        // The handler is installed even for cases where the picker must not open. If it opened,
        // the count would be 1 and the check after the choice would fail, instead of a dialog
        // going unanswered.
        int pickerShown = 0;
        pickerChooses(kVisitPicker, c.picked.value_or("(not shown)"), &pickerShown);
        prompts->shown.clear();
        // Each path but the cancelled picker gives up the line on the grid, even when the new
        // visit is then refused, so a Yes is queued for it. Cancelling keeps 454B and its line.
        if (c.outcome != Visit::Nothing)
            prompts->answer(platform::BoxAnswer::Yes); // clear the line for another visit

        // The box text is matched without regard to case: "455b" finds 455B at once, while a name
        // such as "MERC" goes on to the picker.
        EXPECT_EQ(entry.chooseVisit(c.box), c.outcome);
        EXPECT_EQ(pickerShown, c.picked ? 1 : 0);
        QStringList messages = prompts->texts();
        // Removes the clearing question, which belongs to the line placed on the grid, so that the
        // remaining texts are those of the path under test.
        messages.removeAll("The lines entered will be cleared for the new patient. Continue?");
        EXPECT_EQ(messages, c.messages);
        const posting::OutPatientHeader& h = entry.header;
        EXPECT_EQ(h.visit, c.visit);
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ(h.hospitalNumber, c.hospitalNumber);
        EXPECT_EQ(h.sex, c.sex);
        EXPECT_EQ(h.doctorCode, c.doctor);
        // Trimmed because the account code may carry spaces around it. The other header texts are
        // compared with their leading space, which is part of what the screen shows.
        EXPECT_EQ(h.accountCode.trimmed(), c.account);
        EXPECT_EQ(h.accountName, c.accountName);
        // Two of three situations are checked here: a cancelled choice keeps the forecast of 454B
        // and a refused one blanks it. For a newly accepted visit the number is checked in
        // FoundationBannerAndSlipForecast.
        if (c.slipKept)
            EXPECT_EQ(h.chargeSlip, slip);
        else if (c.chosen.isEmpty())
            EXPECT_EQ(h.chargeSlip, "");
        // A refused visit must leave no visit object behind, since lines entered afterwards would
        // go to it. A new visit has an object whose id is the word "NEW" until the save registers
        // it.
        EXPECT_EQ(entry.visit() ? entry.visit()->visitId : QString(), c.chosen);
        EXPECT_EQ(entry.NewVisit(), c.outcome == Visit::New);
        EXPECT_EQ(cells.TextMatrix(1, 1).isEmpty(), !c.linesKept);
    }
}

// Answering No must stop the change before anything is touched: the visit object, the header and
// the grid all stay with 454B. The line is committed in full here, so the grid holds a real entry.
TEST_F(OutPatientPosting, LinesOnScreenAreKeptWhenTheClerkSaysNo)
{
    choose("454B");
    ASSERT_TRUE(line(1, "100103", "2"));
    // Queued before the call because the question is raised, and has to be answered, inside
    // chooseVisit.
    prompts->answer(platform::BoxAnswer::No);
    EXPECT_EQ(entry.chooseVisit("455B"), Visit::Kept);
    EXPECT_EQ(prompts->last().text, "The lines entered will be cleared for the new patient. Continue?");
    EXPECT_EQ(entry.visit()->visitId, "454B");
    EXPECT_EQ(entry.header.visit, "454B");
    EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
}

// The cases run in order on one entry and build on each other: the third sets C200, and the last
// two expect that same account to have survived a cancelled picker and a code that no longer
// exists.
TEST_F(OutPatientPosting, TheAccountCharged)
{
    choose("455B");
    const struct Case {
        const char* what;
        QString box;
        std::optional<QString> picked;
        Account outcome;
        QStringList messages;
        // Expected header afterwards. The patient's own number is matched despite its spaces but
        // kept as typed, " 000455 ", while a company code is replaced by the stored spelling, so
        // "c100" becomes "C100".
        QString code, name;
    } cases[] = {
        {"the patient's own hospital number", " 000455 ", std::nullopt, Account::Personal, {}, " 000455 ", "PERSONAL"},
        {"a company found at once", "c100", std::nullopt, Account::Chosen, {}, "C100", " EASTPORT SHIPPING LINES"},
        {"a company through the picker", "MERID", "C200", Account::Chosen, {}, "C200", " MERIDIAN HEALTH PLAN"},
        {"picker cancelled: the account stays", "NOPE", "", Account::Cancelled, {}, "C200", " MERIDIAN HEALTH PLAN"},
        {"picked a code that is gone", "NOPE", "GONE", Account::NotFound, {"Account code does not exist."}, "C200",
         " MERIDIAN HEALTH PLAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        pickerChooses(kCompanyPicker, c.picked.value_or("(not shown)"), &shown);
        // Boxes are forgotten before each case, so the texts compared below belong to it alone.
        // The checks after the loop therefore rely on the last case being the one that raises a
        // box.
        prompts->shown.clear();
        EXPECT_EQ(entry.chooseAccount(c.box), c.outcome);
        EXPECT_EQ(shown, c.picked ? 1 : 0);
        EXPECT_EQ(prompts->texts(), c.messages);
        EXPECT_EQ(entry.header.accountCode, c.code);
        EXPECT_EQ(entry.header.accountName, c.name);
    }
    EXPECT_EQ(prompts->last().icon, BoxIcon::Exclamation);
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
}

TEST_F(OutPatientPosting, FoundationBannerAndSlipForecast)
{
    // 000455 and 000453 are flagged and 000454 is not. The banner needs both this flag and the
    // program-wide switch set next, and the test turns each of them off in turn.
    exec("UPDATE PATIENT_DATA.tbMaster SET Korvata = 1 WHERE HospNum IN ('000455', '000453')");
    mdlMain::IsKorvata = true;
    choose("455B");
    EXPECT_TRUE(entry.header.korvata);
    choose("454B");
    EXPECT_FALSE(entry.header.korvata);
    // Brings the banner back on, so that the new visit chosen next has something to clear. Coming
    // from 454B, a false result would prove nothing.
    choose("455B");
    pickerChooses(kVisitPicker, "000453");
    // The master record of 000453 has no account in this test, so a new visit opens the company
    // list. The empty code closes it.
    pickerChooses(kCompanyPicker, "");
    // A new visit carries no banner over from the visit before.
    choose("000453", Visit::New);
    // False although 000453 is itself flagged in the master table: a new visit starts without the
    // banner.
    EXPECT_FALSE(entry.header.korvata);
    // Nor does one refused.
    choose("455B");
    pickerChooses(kVisitPicker, "ZZZ");
    choose("ZZZ", Visit::NotFound);
    EXPECT_FALSE(entry.header.korvata);
    // Scripted again for the new visit chosen further down, since the handler still holds "ZZZ"
    // from the refused one.
    pickerChooses(kVisitPicker, "000453");
    mdlMain::IsKorvata = false;
    choose("455B");
    EXPECT_FALSE(entry.header.korvata);

    // The forecast: the shared counter, the visit's own with switch 22 ("NEW" for a new
    // visit), the clerk's own for JEM_old.
    Selvak::DrugCounters& counters = mdlMain::DrugComponent->Drug.Chargeslip;
    // The header was filled when 455B was chosen and the counter is read again here. The two agree
    // because forecasting a number does not use it up.
    EXPECT_EQ(entry.header.chargeSlip, counters.CurrentDalvoChargeSlip());
    exec("UPDATE tbPharmaSwitch SET KeyValue = 1 WHERE IDKey = '22'");
    choose("000453", Visit::New);
    EXPECT_EQ(entry.header.chargeSlip, counters.CurrentDalvoChargeSlip("NEW"));
    mdlMain::ClientName = "JEM_old";
    choose("455B");
    // The header shows this number with a space in front, so the space is added to the expected
    // value.
    EXPECT_EQ(entry.header.chargeSlip, " " + mdlMain::GetNextChargeSlipNo());
}

// 100103 ADHESIVE TAPE: in-patient price 70.00, out-patient 63.00 at "21"; plan prices (the
// out-patient HMO price) at "21".
TEST_F(OutPatientPosting, PriceRulesInTheirOrder)
{
    // Nearly every rule gets its own figure, so the price in the cell tells which rule won: 61.5
    // HMO, 52.25 VA, 66 OPRate. CompanyPrice is 0 so that the long-account case falls through to
    // OPRate.
    exec("UPDATE tbInvent SET HMOMarkupOutPrice = 61.5, VASellingPrice = 52.25, OPRate = 66, CompanyPrice = 0 "
         "WHERE ItemID = '100103'");
    // Accounts for the class-dependent rules. LONGACCT is there for its length, to be set against
    // the short code C100.
    exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Class) VALUES ('HMO1', 'P'), ('VA', 'P'), ('LONGACCT', 'C'), "
         "('DRASKI', 'I')");
    // Each case names just the settings that differ from the defaults. Where two rules give the
    // same amount, the text still tells them apart: "63.00" is the out-patient price and "63" is
    // the one behind switch 89.
    const struct Case {
        const char* what;
        const char* client = "DEMO";
        const char* account = "C100"; // of visit 454B
        bool er = false;
        double fixedCharge = 0;
        bool switch89 = false;
        bool hmoSwitch = false; // 103
        bool vaSwitch = false;  // 104
        QString price;          // at item entry
        // Kept apart from the price at item entry because the quantity commit writes the price
        // cell again under the HMO rule: "61.50" becomes "61.5", and the amount for 2 is 123.00.
        QString committed;      // after the quantity commit (2)
        QString amountFor2;
    } cases[] = {
        {.what = "out-patient price", .price = "63.00", .committed = "63.00", .amountFor2 = "126.00"},
        {.what = "switch 89: the item's out-patient price", .switch89 = true, .price = "63", .committed = "63",
         .amountFor2 = "126.00"},
        {.what = "DRASK, class I account: in-patient price", .client = "DRASK", .account = "DRASKI", .price = "70.00",
         .committed = "70.00", .amountFor2 = "140.00"},
        {.what = "KORB, short account code: in-patient price", .client = "KORB", .price = "70", .committed = "70",
         .amountFor2 = "140.00"},
        {.what = "KORB, long account code: company price 0, OPRate", .client = "KORB", .account = "LONGACCT",
         .price = "66", .committed = "66", .amountFor2 = "132.00"},
        {.what = "QELN HMO: in-patient price", .client = "QELN", .account = "HMO1", .price = "70",
         .committed = "70", .amountFor2 = "140.00"},
        {.what = "QELN E.R.: in-patient price", .client = "QELN", .er = true, .price = "70", .committed = "70",
         .amountFor2 = "140.00"},
        {.what = "QELN other: out-patient price", .client = "QELN", .price = "63.00", .committed = "63.00",
         .amountFor2 = "126.00"},
        {.what = "fixed charge over QELN's HMO price", .client = "QELN", .account = "HMO1", .fixedCharge = 12.5,
         .price = "12.5", .committed = "12.5", .amountFor2 = "25.00"},
        {.what = "HMO (103) over a fixed charge", .account = "HMO1", .fixedCharge = 12.5, .hmoSwitch = true,
         .price = "61.50", .committed = "61.5", .amountFor2 = "123.00"},
        {.what = "103 off: fixed charge", .account = "HMO1", .fixedCharge = 12.5, .price = "12.5", .committed = "12.5",
         .amountFor2 = "25.00"},
        {.what = "VA (104) over all", .account = "VA", .fixedCharge = 12.5, .hmoSwitch = true, .vaSwitch = true,
         .price = "52.25", .committed = "52.25", .amountFor2 = "104.50"},
        {.what = "104 off: HMO", .account = "VA", .hmoSwitch = true, .price = "61.50", .committed = "61.5",
         .amountFor2 = "123.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client name, switches and table values outlive a case, so all of them are written
        // every time, including those a case leaves at their default.
        mdlMain::ClientName = c.client;
        mdlMain::HMOMarkupPriceSwitch = c.hmoSwitch;
        mdlMain::VAPriceSwitch = c.vaSwitch;
        exec("UPDATE tbInvSwitch SET KeyValue = ? WHERE IDKey = '89'", {c.switch89 ? 1 : 0});
        exec("UPDATE tbInvent SET FixedCharge = ? WHERE ItemID = '100103'", {c.fixedCharge});
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = ?, ERNum = ? WHERE IDNum = '454B'",
             {c.account, c.er ? 7 : 0});
        // Empties the previous case's line before the visit is chosen, which avoids the clearing
        // question. It also removes the old quantity, without which the check for an empty amount
        // could not hold.
        entry.clearLines();
        pickerChooses(kCompanyPicker, "");
        choose("454B");
        prompts->shown.clear();

        cells.setRow(1);
        // The spaces are deliberate: the code must be found all the same. commitCode takes the
        // string by reference and may rewrite it, so the cell is filled from the variable
        // afterwards, as commitLine does.
        QString code = " 100103 ";
        ASSERT_TRUE(entry.commitCode(1, code));
        cells.setTextMatrix(1, 1, code);
        EXPECT_EQ(cells.TextMatrix(1, 8), c.price);
        EXPECT_EQ(cells.TextMatrix(1, 6), ""); // no quantity yet: no amount
        EXPECT_TRUE(entry.commitQuantity(1, "2"));
        EXPECT_EQ(cells.TextMatrix(1, 8), c.committed);
        EXPECT_EQ(cells.TextMatrix(1, 6), c.amountFor2);
        // None of the price rules may raise a box, neither at item entry nor at the quantity
        // commit.
        EXPECT_EQ(prompts->texts(), QStringList());
    }
}

TEST_F(OutPatientPosting, ItemEntryAndQuantityCommits)
{
    // No visit yet: nothing is looked up.
    QString code = "100103";
    // Without a visit there is no account to price for, so the code is refused with a single
    // message.
    EXPECT_FALSE(entry.commitCode(1, code));
    EXPECT_EQ(prompts->texts(), QStringList{"Please enter patient's ID number."});
    choose("454B");
    // A bar code becomes its item's code; a row that already has a quantity gets its amount.
    cells.setTextMatrix(1, 4, "3");
    code = "48100103";
    ASSERT_TRUE(entry.commitCode(1, code));
    EXPECT_EQ(code, "100103");
    // The quantity 3 was in the row before the code came, so the item entry works out the amount
    // itself: 3 × 63.00 = 189.00.
    EXPECT_EQ(cells.TextMatrix(1, 6), "189.00");
    cells.setTextMatrix(1, 1, code);
    // An empty quantity makes commitLine stop after the code, which leaves row 2 with an item but
    // no quantity for the cases below.
    ASSERT_TRUE(line(2, "100101", ""));

    int overQty = 0;
    platform::setModalHandler("frmOverQty", [&overQty](QDialog& d) {
        ++overQty;
        // Choice 2 is the No answer: the commit must then fail.
        static_cast<frmOverQty&>(d).setChoice(2);
        return 1;
    });
    platform::setModalHandler("frmOverStock", [](QDialog& d) {
        static_cast<frmOverStock&>(d).setChoice("X");
        return 1;
    });
    // 100101 GAUZE PAD: 800 on hand at 4.50 out-patient.
    exec("UPDATE tbInvent SET SellingPriceOut = 50 WHERE ItemID = '100101'");
    // Row 2 was priced at 4.50 before the table was changed, so its price cell is set by hand to
    // agree with the new 50.00.
    QString price = "50.00";
    cells.setTextMatrix(2, 8, price);
    // The limits are exclusive: 100 pieces at 50.00 make exactly 5000.00 and pass unasked. 900
    // exceeds the 800 on hand, and cancelling the over-stock dialog ends the commit before the
    // other question, hence a count of 0.
    const struct Case {
        QString quantity;
        bool committed;
        int overQtyAsked;
        QStringList messages;
    } cases[] = {
        {"", false, 0, {"Invalid Quantity."}},
        {"2.5", false, 0, {"Invalid quantity because of the decimal."}},
        {"100", true, 0, {}},  // 5000.00: no question
        {"101", false, 1, {}}, // above 100: asked, answered No
        {"900", false, 0, {}}, // above the stock: the over-stock dialog, cancelled
        {"5.0", true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        overQty = 0;
        prompts->shown.clear();
        EXPECT_EQ(entry.commitQuantity(2, c.quantity), c.committed);
        EXPECT_EQ(overQty, c.overQtyAsked);
        EXPECT_EQ(prompts->texts(), c.messages);
    }
    // Left by the last case: "5.0" passes as a whole number because its fraction is zero, and 5 ×
    // 50.00 = 250.00.
    EXPECT_EQ(cells.TextMatrix(2, 6), "250.00");
    // 100 at 50.01 is above 5000.00: asked.
    cells.setTextMatrix(2, 8, "50.01");
    overQty = 0;
    // The quantity is still at its limit of 100, so the amount alone raises the question: 100 ×
    // 50.01 = 5001.00.
    EXPECT_FALSE(entry.commitQuantity(2, "100"));
    EXPECT_EQ(overQty, 1);
}

// netTotals is static and works on texts alone, so this test needs neither the fixture nor a
// database.
TEST(OutPatientTotals, NetLabelsKeepOneFormat)
{
    // The three labels differ in form: gross has a leading space and keeps its zero, the discount
    // has the space but drops a zero before the point, and net has neither. An empty discount
    // counts as 0; 10 is a percentage, so 435 gives 43.50 off and 391.50 net.
    const struct Case {
        QString total, discount;
        QString gross, discountLabel, net;
    } cases[] = {
        {"12.50", "", " 12.50", " .00", "12.50"},
        {"0.50", "", " 0.50", " .00", ".50"},
        {"0.00", "", " 0.00", " .00", ".00"},
        {"150.00", "10", " 150.00", " 15.00", "135.00"},
        {"435", "10", " 435.00", " 43.50", "391.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total.toStdString());
        const auto t = OutPatientEntry::netTotals(c.total, c.discount);
        EXPECT_EQ(t.gross, c.gross);
        EXPECT_EQ(t.discount, c.discountLabel);
        EXPECT_EQ(t.net, c.net);
    }
}

} // namespace
