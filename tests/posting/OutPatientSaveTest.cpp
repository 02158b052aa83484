// Saving and printing an out-patient manual posting: the values each line posts, a new visit
// registered once inside the save, the late-charges allowance closed, the verifier, the
// refusals, the slip printed from what was saved, and the whole road on the window.
#include "OutPatientFixture.h"
#include "PostingChecks.h"
#include "db/Procedures.h"
#include "posting/frmEntryOP.h"
#include "shared/DefaultInstance.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "support/ProgramFolder.h"
#include "support/RefusingTrigger.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using platform::BoxAnswer;
using platform::BoxIcon;
using posting::OutPatientEntry;
using Saved = OutPatientEntry::Saved;

namespace {
using posting_test::OutPatientPosting;
using posting_test::Previewed;
using posting_test::previewInto;
using posting_test::CardValue;
using posting_test::expectCardValues;
using posting_test::Visit;

// Adds to the posting fixture what a save needs, a shift and the window's side, along with helpers
// that read back what was written. The tests compare those rows with the entry's own state, since
// a save must either change both or neither.
class OutPatientSave : public OutPatientPosting {
protected:
    void SetUp() override
    {
        // The base set-up opens the desk and connects the components, so it comes before the shift
        // and the save side.
        OutPatientPosting::SetUp();
        // The save takes the shift from the default frmShift instance. The 3 comes back in the
        // Shift column of the stock card.
        defaultInstance<frmShift>().setShift(3);
        side.start(entry);
    }

    // Three lines: 2 × 63.00, 9 × 8.00 and 4 × 4.50.
    void enterThree()
    {
        // Amounts 126.00, 72.00 and 18.00, together 216.00, which is the total expected on the
        // printed slip.
        ASSERT_TRUE(line(1, "100103", "2"));
        ASSERT_TRUE(line(2, "100106", "9"));
        ASSERT_TRUE(line(3, "100101", "4"));
        // Dosage and the text in column 7 are written straight into the cells, because commitLine
        // deals with the code and quantity alone.
        cells.setTextMatrix(1, 3, "TID");
        cells.setTextMatrix(1, 7, "O'Neil's dressing");
    }
    // A new visit for 000453 (master account C200).
    void chooseNewVisit()
    {
        // Must precede the choice: with an account in the master record the new visit takes the
        // company C200 and the company list stays closed.
        exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C200' WHERE HospNum = '000453'");
        pickerChooses("Drummage::frmOPDListPrevious", "000453");
        choose("000453", Visit::New);
    }
    // Reads the shared counter without moving it, so it can be called before and after a save to
    // see whether a number was used.
    QString counter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); }
    db::Recordset card(const QString& hospitalNumber)
    {
        // The time limit leaves out stock card rows dated before the desk's clock. Ordering by
        // StockCardID returns the lines in the order they were written, which the tests rely on
        // when they index rows.
        return conn().query("SELECT * FROM tbInvStockCard WHERE HospNum = ? AND TransDate >= ? ORDER BY StockCardID",
                            {hospitalNumber, db::toDbDateTime(clock)});
    }
    QStringList visitsOf(const QString& hospitalNumber)
    {
        QStringList ids;
        const db::Recordset rs =
            conn().query("SELECT IDNum FROM PATIENT_DATA.tbOutPatient WHERE HospNum = ? ORDER BY IDNum", {hospitalNumber});
        for (int r = 0; r < rs.recordCount(); ++r)
            ids << rs.at(r, "IDNum").toString();
        return ids;
    }

    posting_test::SaveSide side;
};

TEST_F(OutPatientSave, AnExistingVisitsLinesArePostedWithTheirValues)
{
    // Opened beforehand so that the 0 read after the save shows that the save closed it.
    exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 1 WHERE IDNum = '454B'");
    choose("454B");
    enterThree();
    // Taken before the save, which moves the counter on. The posted lines must carry this earlier
    // value.
    const QString slip = counter();
    // The doctor's code is passed with spaces around it; the card is expected to hold it trimmed,
    // as "D031".
    ASSERT_EQ(entry.save(" D031 ", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card("000454");
    ASSERT_EQ(rows.recordCount(), 3);
    // The values the line hands to the stock card, by position (1 to 28).
    const std::vector<CardValue> first{
        {1, "HospNum", "000454"},         {2, "IdNum", "454B"},            {3, "ItemID", "100103"},
        {4, "EntryDate", db::toDbDateTime(clock)}, {5, "RefNum", slip},   {6, "Quantity", 2.0},
        {7, "IssuedQuantity", 0.0},       {8, "Amount", 126.0},            {9, "UserID", "0001"},
        {10, "Dosage", "TID"},            {11, "DoctorID", "D031"},        {12, "LocationID", "21"},
        {13, "TargetLocationID", ""},     {14, "RoomID", "OPD"},           {15, "Shift", 3},
        {16, "SummaryCode", "CS"},        {17, "TransType", "CS"},         {18, "CreditAdvise", QVariant()},
        {19, "DebitCredit", QVariant()},  {20, "Remarks", QVariant()},     {21, "RequestNum", QVariant()},
        {22, "PatientType", "O"},         {23, "FromRequest", QVariant()}, {24, "EntryType", QVariant()},
        {25, "RequestedItemID", QVariant()}, {26, "ChargeFlag", QVariant()}, {27, "CashName", QVariant()},
        {28, "HostID", "WS01"},
    };
    expectCardValues(rows, 0, first);
    // The other two lines are checked for what differs, 9 × 8.00 and 4 × 4.50, and for the slip
    // number that all lines of one save share.
    for (const auto& [row, item, quantity, amount] : {std::tuple{1, "100106", 9.0, 72.0}, {2, "100101", 4.0, 18.0}}) {
        EXPECT_EQ(rows.at(row, "ItemID").toString(), item);
        EXPECT_EQ(rows.at(row, "RefNum").toString(), slip);
        EXPECT_DOUBLE_EQ(rows.at(row, "Amount").toDouble(), amount);
    }
    // The allowance is closed by the save; the counter moved once; the window side.cleared.
    EXPECT_EQ(conn().scalar("SELECT LateCharges FROM PATIENT_DATA.tbOutPatient WHERE IDNum = '454B'").toInt(), 0);
    // One number for the whole slip: three lines move the counter by 1, not by 3.
    EXPECT_EQ(counter().toLongLong(), slip.toLongLong() + 1);
    // An existing visit is used as it stands, so the save must not register another for this
    // patient.
    EXPECT_EQ(visitsOf("000454"), QStringList{"454B"});
    EXPECT_EQ(side.cleared, 1);
    EXPECT_FALSE(entry.visit());
    EXPECT_TRUE(entry.EntrySaved);
    // EntrySaved guards against a second press of Save: the call returns Skipped, and the row
    // count below shows that nothing was posted twice.
    EXPECT_EQ(entry.save("D031", ""), Saved::Skipped); // saved once
    EXPECT_EQ(card("000454").recordCount(), 3);
}

TEST_F(OutPatientSave, ANewVisitIsRegisteredOnceAndEveryLineAndPrintRowCarriesIt)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    Previewed seen;
    // Has to be in place before print, since it captures the preview: how often it was shown, its
    // parameters and its text.
    previewInto(seen);
    chooseNewVisit();
    ASSERT_EQ(entry.chooseDoctor("D014"), OutPatientEntry::DoctorChoice::Chosen);
    enterThree();
    // No save is called first: print posts the entry itself and then shows the slip, so the visit
    // and stock card rows read below come from this one call.
    ASSERT_TRUE(entry.print("D014", "")) << prompts->texts().join(" | ").toStdString();

    const QStringList visits = visitsOf("000453");
    // Three lines but one visit: registration happens once per save, not once per line.
    ASSERT_EQ(visits.size(), 1);
    const QString visit = visits.first();
    EXPECT_TRUE(visit.endsWith('B')) << visit.toStdString();
    EXPECT_EQ(conn().scalar("SELECT AccountNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {visit}).toString(), "C200");
    const db::Recordset rows = card("000453");
    ASSERT_EQ(rows.recordCount(), 3);
    // Taken from the posted row instead of the forecast, so the print rows and slip below are held
    // against what was really saved.
    const QString slip = rows.at(0, "RefNum").toString();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.at(r, "IdNum").toString(), visit);
        EXPECT_EQ(rows.at(r, "RefNum").toString(), slip);
    }
    // The print rows are stored under the registered visit number. Had they been written with the
    // placeholder, the next query would find them under "NEW" and the slip would come out empty.
    EXPECT_EQ(db::openProcedure(conn(), "Pharma_ChargeSlipPrint", {visit, "WS01", slip}).recordCount(), 3);
    EXPECT_TRUE(db::openProcedure(conn(), "Pharma_ChargeSlipPrint", {"NEW", "WS01", slip}).isEmpty());

    // The slip's parameters: the registered visit, the doctor in the room's place, the account.
    ASSERT_EQ(seen.shown, 1);
    // Parameters not listed here are not compared. The names lose the leading space they have on
    // screen, and DOCTOR stays empty because the doctor's name goes into ROOM.
    const QHash<QString, QString> expected{
        {"NAME", "AQUINO, MIGUEL TORRES"}, {"ADMNUM", visit}, {"@IDNUM", visit}, {"HOSPNUM", "000453"},
        {"ROOM", "OCAMPO, RAFAEL"}, {"ACCOUNT", "MERIDIAN HEALTH PLAN"}, {"TRANSTYPE", "MP"},
        {"INPUTUSERID", "WS01"}, {"@VARUSERID", "WS01"}, {"REFNUM", slip}, {"@REFNUMBER", slip}, {"DOCTOR", ""},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(seen.parameters.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(seen.text.contains("100103  ADHESIVE TAPE 1 INCH X 10 YDS  2  126.00")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("TOTAL  216.00")) << seen.text.toStdString();
    EXPECT_TRUE(entry.SlipPrinted);
    EXPECT_EQ(side.cleared, 1);
    // Printed once: a second Print for the same entry does nothing.
    EXPECT_FALSE(entry.print("D014", ""));
    EXPECT_EQ(seen.shown, 1);
}

// A new visit the patient pays himself is kept under his hospital number, so choosing it again
// reads "PERSONAL" at once instead of opening the company list.
TEST_F(OutPatientSave, ANewPersonalVisitIsChosenAgainAsPersonal)
{
    pickerChooses("Drummage::frmOPDListPrevious", "000453");
    int lists = 0;
    pickerChooses("Brevane::frmCompanyList", "", &lists); // the master record has no account
    choose("000453", Visit::New);
    // Opened once and closed without a choice, so the visit has no account until the patient's own
    // number is entered next.
    ASSERT_EQ(lists, 1);
    ASSERT_EQ(entry.chooseAccount("000453"), OutPatientEntry::AccountChoice::Personal);
    enterThree();
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const QStringList visits = visitsOf("000453");
    ASSERT_EQ(visits.size(), 1);
    // The hospital number itself is stored as the account, not the word "PERSONAL". That equality
    // is what lets the visit be recognised when it is chosen again.
    EXPECT_EQ(conn().scalar("SELECT AccountNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {visits.first()}).toString(),
              "000453");
    choose(visits.first());
    EXPECT_EQ(entry.header.accountName, "PERSONAL");
    // Still 1 from the first choice: the company list did not open for the registered visit.
    EXPECT_EQ(lists, 1);
}

// One entry goes through every refusal in turn, and each cell or switch is put back afterwards, so
// that the next attempt fails for its own reason. The checks at the end cover all attempts
// together.
TEST_F(OutPatientSave, RefusalsAndFailuresPostPrintAndRegisterNothing)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    Previewed seen;
    previewInto(seen);
    chooseNewVisit();
    enterThree();
    // Remembered to show at the end that none of the failed attempts used up a slip number.
    const QString slip = counter();
    int focusedDoctor = 0;
    entry.focusDoctorBox = [&focusedDoctor] { ++focusedDoctor; };

    // No doctor: Save asks, No stops it; Print stops at once.
    prompts->answer(BoxAnswer::No);
    EXPECT_EQ(entry.save("", ""), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "There is no requesting doctor provided. Do you want to proceed?");
    EXPECT_EQ(prompts->last().title, "Message");
    EXPECT_EQ(prompts->last().icon, BoxIcon::None);
    EXPECT_FALSE(entry.print("", ""));
    EXPECT_EQ(prompts->last().text, "pls add requesting doctor..");
    // Once for Save after the No and once for Print: both lead the clerk back to the doctor box.
    EXPECT_EQ(focusedDoctor, 2);

    // A zero amount, a decimal quantity.
    cells.setTextMatrix(2, 6, "0");
    EXPECT_FALSE(entry.print("D014", ""));
    EXPECT_EQ(prompts->last().text,
              "Please check the quantity or amount of the entered items. Some entries have zero value!");
    // Back to 9 × 8.00, so that the next refusal can come only from the decimal quantity in row 3.
    cells.setTextMatrix(2, 6, "72.00");
    cells.setTextMatrix(3, 4, "1.5");
    EXPECT_EQ(entry.save("D014", ""), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "Some of the quantities entered have decimals in it. Please check quantities.");
    cells.setTextMatrix(3, 4, "4");

    // The validation's supervisor refuses.
    mdlMain::IsHasValidation = true;
    // Returning 0 stands for a dialog closed without approval, which the save reports as an
    // invalid password.
    platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
    EXPECT_EQ(entry.save("D014", ""), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "Invalid Password.");
    // Switched off again so that the last attempt gets past the approval and reaches the database.
    mdlMain::IsHasValidation = false;

    // The print rows fail after the visit and the lines were written: all of it goes back.
    refuseWrites(conn(), "tbPharmaChargePrint", "INSERT", "The print table is full.");
    EXPECT_EQ(entry.print("D014", ""), false);
    EXPECT_EQ(prompts->last().text.toStdString(), testsupport::kRefusedSaveWords.toStdString());

    // Stock card, visit and counter are all as before, so they must share one transaction with the
    // print rows. Writing any of them outside it would leave a visit without lines or a gap in the
    // numbers.
    EXPECT_TRUE(card("000453").isEmpty());
    EXPECT_TRUE(visitsOf("000453").isEmpty());
    EXPECT_EQ(counter(), slip);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    // The screen keeps its lines so the clerk can try again. The entry must also still count as a
    // new visit: if it kept the number from the undone registration, the next save would post to a
    // visit that does not exist.
    EXPECT_EQ(side.cleared, 0);
    EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
    EXPECT_TRUE(entry.NewVisit());
    EXPECT_FALSE(entry.EntrySaved);
    EXPECT_FALSE(entry.SlipPrinted);
}

TEST_F(OutPatientSave, TheVerifierIsThisSavesApprovalOnly)
{
    // Reads the verifier of all the patient's rows since the clock, so the list grows with each
    // save: one entry after the first, two after the second. A missing verifier reads as an empty
    // string.
    const auto stamps = [&] {
        QStringList ids;
        const db::Recordset rows = card("000454");
        for (int r = 0; r < rows.recordCount(); ++r)
            ids << rows.at(r, "VerifyID").toString();
        return ids;
    };
    // The dialog holds an approval from before; this save asked for none.
    platform::setModalHandler("frmDeletePassword", [](QDialog& d) {
        auto& dlg = static_cast<frmDeletePassword&>(d);
        dlg.txtUserID->setText("9001");
        dlg.txtPassword->setText("SUPER9");
        dlg.cmdEnter->click();
        return dlg.result();
    });
    // Leaves an approval by 9001 behind in the dialog before any save. A save that simply read the
    // dialog's last user would stamp it on the line below.
    ASSERT_TRUE(frmDeletePassword::askApproval(true));
    choose("454B");
    ASSERT_TRUE(line(1, "100103", "1"));
    ASSERT_EQ(entry.save("D031", ""), Saved::Posted);
    EXPECT_EQ(stamps(), QStringList{""});

    // With validation on, the save asks for itself. The handler set above is still installed and
    // answers with the same supervisor.
    mdlMain::IsHasValidation = true;
    // The visit has to be chosen again, because a successful save drops it.
    choose("454B");
    ASSERT_TRUE(line(1, "100106", "1"));
    ASSERT_EQ(entry.save("D031", ""), Saved::Posted);
    // The first row remains unstamped: the second approval counts for its own save and does not
    // reach back.
    EXPECT_EQ(stamps(), (QStringList{"", "9001"}));
}

// The whole road on the window: a new visit, two lines, Print; the visit, the stock card and
// the slip agree.
TEST_F(OutPatientSave, TheRoadFromANewVisitToThePrintedSlip)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C200' WHERE HospNum = '000453'");
    Previewed seen;
    previewInto(seen);
    frmEntryOP w;
    // The window's own grid, not the fixture's cells. Likewise the lines below go through
    // w.entry() and not the fixture's entry.
    auto& g = *w.grid->flexMSEntry;
    // Disabled until a visit is accepted, so lines cannot be entered without one; it is disabled
    // again after the save.
    EXPECT_FALSE(g.isEnabled());
    pickerChooses("Drummage::frmOPDListPrevious", "000453");
    w.txtHospNum->setText("000453");
    w.cmdHospNum_Click();
    ASSERT_TRUE(g.isEnabled()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(w.txtHospNum->text(), "NEW");
    EXPECT_EQ(w.lblPatInfo[0]->text(), " AQUINO, MIGUEL TORRES");
    EXPECT_EQ(w.lblPatInfo[2]->text(), " M");
    EXPECT_EQ(w.lblAccount->text(), " MERIDIAN HEALTH PLAN");
    w.txtDocCode->setText("D022");
    w.cmdDocCode_Click();
    EXPECT_EQ(w.lblDoctor->text(), " SALAZAR, TERESA");
    ASSERT_TRUE(posting_test::commitLine(w.entry(), g, 1, "100103", "2"));
    ASSERT_TRUE(posting_test::commitLine(w.entry(), g, 2, "100106", "9"));
    // The label follows the commits: 2 × 63.00 + 9 × 8.00 = 198.00, with no discount.
    EXPECT_EQ(w.lblNet->text(), "198.00");
    // Enabled by hand because the lines were committed from the test and not typed into the grid.
    // In Qt, click() on a disabled button does nothing.
    w.cmdPrintSave->setEnabled(true);
    w.cmdPrintSave->click();

    const QStringList visits = visitsOf("000453");
    ASSERT_EQ(visits.size(), 1);
    const db::Recordset rows = card("000453");
    ASSERT_EQ(rows.recordCount(), 2);
    const QString slip = rows.at(0, "RefNum").toString();
    EXPECT_EQ(rows.at(1, "RefNum").toString(), slip);
    EXPECT_EQ(rows.at(0, "IdNum").toString(), visits.first());
    // The code from the doctor box on the window, which shows that the button hands the box's
    // content to the save.
    EXPECT_EQ(rows.at(0, "DoctorID").toString(), "D022");
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.parameters.value("ADMNUM"), visits.first());
    EXPECT_EQ(seen.parameters.value("REFNUM"), slip);
    EXPECT_TRUE(seen.text.contains("100106  DISPOSABLE SYRINGE 3 ML WITH NEEDLE G23  9  72.00")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("TOTAL  198.00")) << seen.text.toStdString();
    // Cleared for the next visit.
    EXPECT_EQ(w.txtHospNum->text(), "");
    EXPECT_EQ(w.lblNet->text(), "");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.isEnabled());
    // Printing and clearing must leave the program running, ready for the next patient.
    EXPECT_EQ(programEnds, 0);
}

} // namespace
