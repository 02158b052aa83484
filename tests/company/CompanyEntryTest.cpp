// The company supplies' logic: the admission's gates and the visit's branches with what each
// leaves behind, and the marked-up price of a line in both twins with the mark-up box's
// refusals.
#include "CompanyFixture.h"
#include "shared/ChargeSlipNumbering.h"

using platform::BoxIcon;

namespace {
using company_test::CompanyEntry;
using company_test::CompanyPosting;
using company_test::Find;
using company_test::Twin;
using company_test::Visit;

// Each case first accepts admission 26001203, then arranges its own data and asks find for a
// different number. The checks therefore cover both the gate's answer and what is left of the
// earlier admission.
TEST_F(CompanyPosting, TheAdmissionsGatesAndWhatEachLeaves)
{
    const QString today = db::toDbDateTime(clock);
    const QString yesterday = db::toDbDateTime(clock.addDays(-1));
    // Read once, before the loop: both accepted cases expect this same number, so finding a
    // patient must not move the slip counter. The leading space is part of the header's text.
    const QString slip = " " + mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    const struct Case {
        const char* what;
        // Empty for the number that is not found, which needs no data changed; the loop tests it
        // before calling.
        std::function<void()> arrange;
        QString box;
        Find outcome;
        QString message, title;
        // Compared when a message is expected; the None of the accepted cases stands for no box at
        // all.
        BoxIcon icon;
        // The header afterwards; the approver stamped on the lines.
        QString admission, name, chargeSlip, approver;
        bool vip;
    } cases[] = {
        {"not found", {}, "26009999", Find::NotFound, "Patient number not found!", "Dalvo Vuzerevoze",
         BoxIcon::Information, "26009999", "", "", "", false},
        {"bill closed today",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ? WHERE IDNum = '26001202'", {today, today}); },
         "26001202", Find::Refused, "Patient's bill has been closed today.  Please verify with Billing section.",
         "MESSAGE", BoxIcon::Information, "26001202", "", "", "", false},
        {"discharged without late charges",
         [&] {
             // BillingDate stays NULL from the reset, so the refusal comes from the discharge. The
             // reset does not restore LateCharges, so later cases also run with 0; their DcrDate
             // is NULL again.
             exec("UPDATE PATIENT_DATA.tbPatient SET DcrDate = ?, LateCharges = 0 WHERE IDNum = '26001202'", {yesterday});
         },
         "26001202", Find::Refused,
         "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!", "MESSAGE",
         BoxIcon::Information, "26001202", "", "", "", false},
        {"billed, the supervisor refuses: the header is emptied",
         [&] {
             // The same billing date as in the approved case below: the supervisor's answer alone
             // separates the two outcomes.
             exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'", {yesterday});
             // Closing the dialog empties even the admission number, while the other refusals keep
             // the number asked for in the header.
             supervisorApproves(false);
         },
         "26001202", Find::Refused, "Patient bill is closed.  You are not allowed to enter charges.", "MESSAGE",
         BoxIcon::Information, "", "", "", "", false},
        {"billed, the supervisor approves",
         [&] {
             exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'", {yesterday});
             // The scripted dialog signs in as 9001, and that id must come back from
             // overrideApprover.
             supervisorApproves(true);
         },
         "26001202", Find::Accepted, "", "", BoxIcon::None, " 26001202", " VILLANUEVA, CORAZON MENDOZA", slip, "9001", false},
        {"cash basis",
         [&] { exec("UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0 WHERE IDNum = '26001202'"); },
         "26001202", Find::Refused,
         "VILLANUEVA, CORAZON MENDOZA ( with Admission # 26001202 ) is for cash basis only. Please verify with the billing "
         "section.",
         "WARNING", BoxIcon::Critical, "26001202", "", "", "", false},
        {"a VIP", [&] { exec("INSERT INTO PATIENT_DATA.tbPatient2 (IDNum, VIP) VALUES ('26001202', 1)"); }, "26001202",
         Find::Accepted, "", "", BoxIcon::None, " 26001202", " VILLANUEVA, CORAZON MENDOZA", slip, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one patient row, so what one wrote must be undone before the next. Left
        // at 0, for example, the OKDalvo of the cash basis case would still be there when the VIP
        // is looked up.
        exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = NULL, DcrDate = NULL, OKDalvo = NULL WHERE IDNum = '26001202'");
        exec("DELETE FROM PATIENT_DATA.tbPatient2");
        // A supervisor scripted by an earlier case would otherwise still answer here. This has to
        // come before arrange, which may script a new one.
        platform::clearModalHandlers();
        acceptPatient(Twin::InPatient); // an admission accepted before: a refusal forgets it
        // Drops whatever accepting the first admission showed, so that the texts compared below
        // come from the find under test.
        prompts->shown.clear();
        // Calling an empty std::function throws, hence the test.
        if (c.arrange)
            c.arrange();
        EXPECT_EQ(in.find(c.box), c.outcome);
        // The whole list is compared: an accepted patient must raise no box, and a refused one
        // exactly one.
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts->last().title, c.title);
            EXPECT_EQ(prompts->last().icon, c.icon);
        }
        const bool accepted = c.outcome == Find::Accepted;
        EXPECT_EQ(in.hasAcceptedPatient(), accepted);
        // A refusal leaves no text of the admission accepted before beside the number asked for.
        if (!accepted)
            EXPECT_EQ(in.admissionHeader.hospitalNumber + in.admissionHeader.room + in.admissionHeader.doctorName, "");
        // The spacing tells the two states apart: " 26001202" once accepted, "26001202" as typed
        // after a refusal.
        EXPECT_EQ(in.admissionHeader.admission, c.admission);
        EXPECT_EQ(in.admissionHeader.name, c.name);
        EXPECT_EQ(in.admissionHeader.chargeSlip, c.chargeSlip);
        EXPECT_EQ(in.admissionHeader.vip, c.vip);
        // Also proves that an approval is not carried over: the cash basis and VIP cases follow
        // the approved one and expect no approver.
        EXPECT_EQ(in.overrideApprover(), c.approver);
    }
}

// Visit 454B is accepted in a plain state before each case, then given the case's late charges
// flag and age, and chosen again or replaced by another entry. The header must then show the new
// outcome and nothing of the visit accepted before.
TEST_F(CompanyPosting, TheVisitsBranches)
{
    // Gives the new visit's patient a company account, whose code and name the header must show
    // without a separate account check.
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C200' WHERE HospNum = '000453'");
    // This account code is what turns the choice of 000452 into the Employee outcome.
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'E001' WHERE HospNum = '000452'");
    const QString closed = "Patient bill is closed.  You are not allowed to enter charges.";
    const QString notOpen = "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!";
    const struct Case {
        const char* what;
        // The visit's age is counted back from the fixture's clock: 0 is today, 3 is an old visit.
        int lateCharges, daysAgo;
        std::optional<bool> supervisor; // none: the dialog must not show
        // An empty picked means that no picker is scripted for the case.
        QString box, picked;
        Visit outcome;
        QStringList messages;
        // The header afterwards.
        QString visit, name, sex, account, accountName, doctor;
        QString approver;
    } cases[] = {
        {"registered today, late charges on", 1, 0, std::nullopt, "454B", "", Visit::Existing, {}, "454B",
         " NAVARRO, ELENA BAUTISTA", " F", "C100", "", "D031", ""},
        {"registered today, late charges off", 0, 0, std::nullopt, "454B", "", Visit::Existing, {}, "454B",
         " NAVARRO, ELENA BAUTISTA", " F", "C100", "", "D031", ""},
        {"an old visit reopened: the supervisor approves", 1, 3, true, "454B", "", Visit::Existing, {}, "454B",
         " NAVARRO, ELENA BAUTISTA", " F", "C100", "", "D031", "9001"},
        {"an old visit reopened: the supervisor refuses", 1, 3, false, "454B", "", Visit::LateCharges, {closed}, "", "",
         "", "", "", "", ""},
        {"an old visit not reopened", 0, 3, std::nullopt, "454B", "", Visit::LateCharges, {notOpen}, "", "", "", "", "",
         "", ""},
        {"a new visit: one sex letter, the account checked at once", 0, 0, std::nullopt, "000453", "000453", Visit::New, {},
         "NEW", " AQUINO, MIGUEL TORRES", " M", "C200", " MERIDIAN HEALTH PLAN", "D031", ""},
        {"an employee's account", 0, 0, std::nullopt, "000452", "000452", Visit::Employee,
         {"Pls. post medicine to employee`s entry."}, "000452", "", "", "", "", "", ""},
        {"neither a visit nor a patient", 0, 0, std::nullopt, "ZZZ", "ZZZ", Visit::NotFound, {}, "", "", "", "", "", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::clearModalHandlers();
        // Undoes the previous case first: a visit left three days old with late charges on would
        // ask for a supervisor, and the handlers have just been cleared.
        exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 0, AdmDate = ? WHERE IDNum = '454B'", {db::toDbDateTime(clock)});
        acceptPatient(Twin::OutPatient);
        exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = ?, AdmDate = ? WHERE IDNum = '454B'",
             {c.lateCharges, db::toDbDateTime(clock.addDays(-c.daysAgo))});
        // The scripted dialog keeps this counter's address, so the handlers are cleared at the
        // start of the next round, before anything can show a dialog.
        int dialogs = 0;
        if (c.supervisor)
            supervisorApproves(*c.supervisor, &dialogs);
        if (!c.picked.isEmpty())
            pickerChooses("Drummage::frmOPDListPrevious", c.picked);
        prompts->shown.clear();
        EXPECT_EQ(out.chooseVisit(c.box), c.outcome);
        // One showing per choice, whether the supervisor approves or refuses.
        EXPECT_EQ(dialogs, c.supervisor ? 1 : 0);
        EXPECT_EQ(prompts->texts(), c.messages);
        const posting::OutPatientHeader& h = out.visitHeader;
        EXPECT_EQ(h.visit, c.visit);
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ(h.sex, c.sex);
        // Trimmed because padding around the code does not matter here; the name and sex are
        // compared with their leading space.
        EXPECT_EQ(h.accountCode.trimmed(), c.account);
        EXPECT_EQ(h.accountName, c.accountName);
        EXPECT_EQ(h.doctorCode, c.doctor);
        // An employee or an unknown number must also drop the visit accepted before, although it
        // was valid.
        EXPECT_EQ(out.hasAcceptedPatient(), c.outcome == Visit::Existing || c.outcome == Visit::New);
        EXPECT_EQ(out.NewVisit(), c.outcome == Visit::New);
        EXPECT_EQ(out.overrideApprover(), c.approver);
    }
    // The patient's own hospital number as the account: "PERSONAL".
    EXPECT_EQ(out.chooseVisit("454B"), Visit::Existing);
    // 000454 is the hospital number behind visit 454B, and the leading space must not hinder the
    // match. The visit is accepted without a supervisor because the last case left it dated today.
    EXPECT_EQ(out.chooseAccount(" 000454"), posting::AccountChoice::Personal);
    EXPECT_EQ(out.visitHeader.accountName, "PERSONAL");
}

TEST_F(CompanyPosting, TheMarkedUpPriceInBothTwins)
{
    const struct Case {
        Twin twin;
        // The in-patient price is shown with two decimals, the out-patient price unrounded. At
        // 12.5 %, 63.00 becomes 70.875, and three of them make 212.625, shown as 212.63; rounding
        // the unit price first would give 212.64.
        QString markUp, code, unitPrice, amount; // the amount of 3
    } cases[] = {
        {Twin::InPatient, "15", "100112", "115.00", "345.00"},  {Twin::OutPatient, "15", "100112", "115", "345.00"},
        {Twin::InPatient, "0", "100112", "100.00", "300.00"},   {Twin::OutPatient, "0", "100112", "100", "300.00"},
        {Twin::InPatient, "12.5", "100103", "78.75", "236.25"}, {Twin::OutPatient, "12.5", "100103", "70.875", "212.63"},
        {Twin::InPatient, "100", "100101", "10.00", "30.00"},   {Twin::OutPatient, ".5", "100101", "4.5225", "13.57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.markUp + " " + c.code + (c.twin == Twin::InPatient ? " in" : " out")).toStdString());
        CompanyEntry& e = twin(c.twin);
        acceptPatient(c.twin);
        // Must be set before the line is entered, since the price is worked out at entry.
        e.markUpBox = c.markUp;
        ASSERT_TRUE(line(e, 1, c.code, "3")) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(cells.TextMatrix(1, 8), c.unitPrice);
        EXPECT_EQ(cells.TextMatrix(1, 6), c.amount);
        // Serves both twins: they write to the same grid, and the fixture gives out a copy of this
        // same function.
        in.clearLines();
    }

    // A row keeps its price when the mark-up changes; a row entered afterwards takes the new one.
    acceptPatient(Twin::InPatient);
    in.markUpBox = "15";
    ASSERT_TRUE(line(in, 1, "100112", "1"));
    // Changed between the two entries: row 1 stays at 100.00 plus 15 %, while row 2 becomes 70.00
    // plus 20 %, which is 84.00.
    in.markUpBox = "20";
    ASSERT_TRUE(line(in, 2, "100103", "1"));
    EXPECT_EQ(cells.TextMatrix(1, 8), "115.00");
    EXPECT_EQ(cells.TextMatrix(2, 8), "84.00");
    in.clearLines();

    // The mark-up box must hold a number of zero or more before an item is entered.
    int focused = 0;
    // Counts how often the entry sends the clerk back to the mark-up box.
    in.focusMarkUp = [&focused] { ++focused; };
    // An empty box has its own message; a single space already counts as content and is refused as
    // not a number.
    const struct Refusal {
        QString markUp, message;
    } refusals[] = {
        {"", "Please enter the mark-up percentage."},
        {" ", "The mark-up percentage must be a number of zero or more."},
        {".", "The mark-up percentage must be a number of zero or more."},
        {"15%", "The mark-up percentage must be a number of zero or more."},
        {"-5", "The mark-up percentage must be a number of zero or more."},
        {"1.2.3", "The mark-up percentage must be a number of zero or more."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.markUp.toStdString());
        in.markUpBox = r.markUp;
        prompts->shown.clear();
        EXPECT_FALSE(line(in, 1, "100112", "1"));
        EXPECT_EQ(prompts->texts(), QStringList{r.message});
        EXPECT_EQ(prompts->last().title, "MARK-UP");
        // The refusal comes before the row is filled, so the grid, cleared above, stays empty
        // here.
        EXPECT_EQ(cells.TextMatrix(1, 2), "");
    }
    // Six refusals, one return to the box for each.
    EXPECT_EQ(focused, 6);
}

} // namespace
