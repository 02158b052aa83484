// Saving and printing an in-patient manual posting: the lines posted to the stock card under
// one charge slip in one transaction, the verifier stamp, the refusals, and the slip printed
// from what was saved.
#include "InPatientFixture.h"
#include "PostingChecks.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "posting/frmEntry.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/Rendering.h"
#include "shared/DefaultInstance.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "platform/RegistryStore.h"
#include "shared/clsCashInfo.h"
#include "support/ProgramFolder.h"
#include "support/ViewedReport.h"
#include "support/AwaitedMarks.h"
#include "support/CapturedLog.h"
#include "support/RefusingTrigger.h"
#include "support/PrivateServer.h"
#include "db/Connection.h"
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using platform::BoxIcon;
using posting::InPatientEntry;
using Saved = InPatientEntry::Saved;

namespace {
using posting_test::Previewed;
using posting_test::previewInto;
using posting_test::CardValue;
using posting_test::expectCardValues;

class PostingSave : public posting_test::InPatientPosting {
protected:
    void SetUp() override
    {
        InPatientPosting::SetUp();
        defaultInstance<frmShift>().setShift(2);
        side.start(entry);
    }

    // 26001201 (no mark-up) with three lines: 2 × 70.00, 9 × 9.00 and 4 × 5.00.
    void enterThree(const QString& admission = "26001201")
    {
        accept(admission);
        ASSERT_TRUE(line(1, "100103", "2"));
        ASSERT_TRUE(line(2, "100106", "9"));
        ASSERT_TRUE(line(3, "100101", "4"));
        cells.setTextMatrix(1, 3, "TID");
        cells.setTextMatrix(1, 7, "O'Neil's dressing");
    }
    QString counter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); }
    db::Recordset card(const QString& admission = "26001201")
    {
        return conn().query("SELECT * FROM tbInvStockCard WHERE IdNum = ? AND TransDate >= ? ORDER BY StockCardID",
                            {admission, db::toDbDateTime(clock)});
    }
    double onHand(const QString& item)
    {
        return conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '21'", {item}).toDouble();
    }
    void approverSigns(const QString& user, const QString& password, int* shown = nullptr)
    {
        platform::setModalHandler("frmDeletePassword", [=](QDialog& d) {
            auto& dlg = static_cast<frmDeletePassword&>(d);
            if (shown)
                *shown = dlg.heightTwips();
            dlg.txtUserID->setText(user);
            dlg.txtPassword->setText(password);
            dlg.cmdEnter->click();
            return dlg.result();
        });
    }

    posting_test::SaveSide side;
};

TEST_F(PostingSave, ThreeLinesArePostedWithTheirValuesUnderOneSlip)
{
    enterThree();
    const QString slip = counter();
    const double tapes = onHand("100103");
    ASSERT_EQ(entry.save(" D014 ", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card();
    ASSERT_EQ(rows.recordCount(), 3);
    // The values the line hands to the stock card, by position (1 to 28).
    const std::vector<CardValue> first{
        {1, "HospNum", "000451"},         {2, "IdNum", "26001201"},        {3, "ItemID", "100103"},
        {4, "EntryDate", db::toDbDateTime(clock)}, {5, "RefNum", slip},   {6, "Quantity", 2.0},
        {7, "IssuedQuantity", 0.0},       {8, "Amount", 140.0},            {9, "UserID", "0001"},
        {10, "Dosage", "TID"},            {11, "DoctorID", "D014"},        {12, "LocationID", "21"},
        {13, "TargetLocationID", ""},     {14, "RoomID", "301"},           {15, "Shift", 2},
        {16, "SummaryCode", "CS"},        {17, "TransType", "CS"},         {18, "CreditAdvise", QVariant()},
        {19, "DebitCredit", QVariant()},  {20, "Remarks", "O'Neil's dressing"}, {21, "RequestNum", QVariant()},
        {22, "PatientType", QVariant()},  {23, "FromRequest", QVariant()}, {24, "EntryType", QVariant()},
        {25, "RequestedItemID", QVariant()}, {26, "ChargeFlag", QVariant()}, {27, "CashName", QVariant()},
        {28, "HostID", "WS01"},
    };
    expectCardValues(rows, 0, first);
    for (const auto& [row, item, quantity, amount] : {std::tuple{1, "100106", 9.0, 81.0}, {2, "100101", 4.0, 20.0}}) {
        EXPECT_EQ(rows.at(row, "ItemID").toString(), item);
        EXPECT_EQ(rows.at(row, "RefNum").toString(), slip);
        EXPECT_DOUBLE_EQ(rows.at(row, "Quantity").toDouble(), quantity);
        EXPECT_DOUBLE_EQ(rows.at(row, "Amount").toDouble(), amount);
    }
    EXPECT_DOUBLE_EQ(onHand("100103"), tapes - 2);
    // Moved once however many lines, and the number used is shown.
    EXPECT_EQ(counter().toLongLong(), slip.toLongLong() + 1);
    EXPECT_TRUE(entry.EntrySaved);
    EXPECT_EQ(side.cleared, 1);
    EXPECT_FALSE(entry.patient()); // the same lines cannot be posted twice
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The slip's print rows, keyed as the slip report reads them.
    const db::Recordset print = db::openProcedure(conn(), "Pharma_ChargeSlipPrint", {"26001201", "WS01", slip});
    ASSERT_EQ(print.recordCount(), 3);
    EXPECT_EQ(print.at(0, "Description").toString(), "ADHESIVE TAPE 1 INCH X 10 YDS");
    EXPECT_DOUBLE_EQ(print.at(0, "Amount").toDouble(), 140.0);
    EXPECT_DOUBLE_EQ(print.at(1, "UnitPrice").toDouble(), 9.0);
}

TEST_F(PostingSave, TheSlipSkipsNumbersAlreadyUsedOnTheCardOrByOxygen)
{
    for (const bool perAdmission : {false, true}) {
        SCOPED_TRACE(perAdmission ? "switch 22 on" : "switch 22 off");
        exec("UPDATE tbPharmaSwitch SET KeyValue = ? WHERE IDKey = '22'", {perAdmission ? 1 : 0});
        const auto current = [&] {
            return perAdmission ? mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip("26001201") : counter();
        };
        const auto next = [](const QString& n) {
            const qsizetype dash = n.lastIndexOf('-');
            return n.left(dash + 1) + QString::number(n.mid(dash + 1).toLongLong() + 1);
        };
        const QString shown = current();
        exec("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, SummaryCode) VALUES (?, '100112', 'OTHER', 'CC')", {shown});
        exec("INSERT INTO tbDalvoOxygen (RefNum, IdNum) VALUES (?, 'OTHER')", {next(shown)});
        entry.clearLines();
        enterThree();
        ASSERT_EQ(entry.save("D014", ""), Saved::Posted);
        const QString used = next(next(shown));
        EXPECT_EQ(card().at(card().recordCount() - 1, "RefNum").toString(), used);
        EXPECT_EQ(current(), next(used));
    }
}

TEST_F(PostingSave, OnlyThisSavesApprovalOrThePatientsOverrideIsStamped)
{
    const auto stamps = [&](const QString& admission) {
        QStringList ids;
        const db::Recordset rows = card(admission);
        for (int r = 0; r < rows.recordCount(); ++r)
            ids << rows.at(r, "VerifyID").toString();
        return ids;
    };
    // No approval: no stamp.
    enterThree();
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted);
    EXPECT_EQ(stamps("26001201"), QStringList({"", "", ""}));

    // A billed patient let through by a supervisor carries that supervisor.
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'",
         {db::toDbDateTime(clock.addDays(-1))});
    approverSigns("9001", "SUPER9");
    accept("26001202");
    ASSERT_TRUE(line(1, "100103", "1"));
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted);
    EXPECT_EQ(stamps("26001202"), QStringList{"9001"});

    // The dialog still holds 9001, but this patient had no override and this save no approval.
    exec("DELETE FROM tbInvStockCard WHERE IdNum = '26001201'");
    accept("26001201");
    ASSERT_TRUE(line(1, "100106", "1"));
    ASSERT_EQ(frmDeletePassword::VerifyID(), "9001");
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted);
    EXPECT_EQ(stamps("26001201"), QStringList{""});

    // GASKOLM asks who validated this save and stamps that user.
    mdlMain::ClientName = "GASKOLM";
    mdlMain::IsHasValidation = true;
    int height = 0;
    approverSigns("9001", "SUPER9", &height);
    exec("DELETE FROM tbInvStockCard WHERE IdNum = '26001201'");
    accept("26001201");
    ASSERT_TRUE(line(1, "100106", "1"));
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted);
    EXPECT_EQ(height, frmDeletePassword::kSaveHeight);
    EXPECT_EQ(stamps("26001201"), QStringList{"9001"});
}

TEST_F(PostingSave, RefusalsPostNothingAndKeepTheEntry)
{
    const QString zero = "Please check the quantity or amount of the entered items. Some entries have zero value!";
    const struct Case {
        const char* what;
        QString doctor;
        std::function<void()> arrange;
        QString text;
        QString title;
        BoxIcon icon;
    } cases[] = {
        {"no doctor", " ", {}, "pls add requesting doctor..", "Message", BoxIcon::Information},
        {"zero quantity", "D014", [this] { cells.setTextMatrix(2, 4, "0"); }, zero, "WARNING", BoxIcon::Critical},
        {"empty amount", "D014", [this] { cells.setTextMatrix(3, 6, ""); }, zero, "WARNING", BoxIcon::Critical},
        {"decimals", "D014", [this] { cells.setTextMatrix(2, 4, "1.5"); },
         "Some of the quantities entered have decimals in it. Please check quantities.", platform::kProgramTitle,
         BoxIcon::Information},
        {"verification cancelled", "D014",
         [] {
             mdlMain::IsHasValidation = true;
             platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
         },
         "Invalid Password.", "MESSAGE", BoxIcon::Information},
        {"item gone", "D014",
         [this] { exec("UPDATE tbInvent SET LocationID = 'GONE' WHERE ItemID = '100106' AND LocationID = '21'"); },
         "Line 2 (100106): the item is no longer found at this location. Nothing was saved.", platform::kProgramTitle,
         BoxIcon::Exclamation},
        {"negative quantity", "D014", [this] { cells.setTextMatrix(3, 4, "-4"); },
         "Line 3 (100101): the quantity must be above zero. Nothing was saved.", platform::kProgramTitle,
         BoxIcon::Exclamation},
        {"no lines", "D014", [this] { entry.clearLines(); }, "There is nothing to save.", platform::kProgramTitle,
         BoxIcon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mdlMain::IsHasValidation = false;
        entry.clearLines();
        enterThree();
        if (c.arrange)
            c.arrange();
        const QString slip = counter();
        const QString quantity = cells.TextMatrix(2, 4);
        prompts->shown.clear();
        EXPECT_EQ(entry.save(c.doctor, ""), Saved::Refused);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->last().text, c.text);
        EXPECT_EQ(prompts->last().title, c.title);
        EXPECT_EQ(prompts->last().icon, c.icon);
        EXPECT_TRUE(card().isEmpty());
        EXPECT_EQ(counter(), slip);
        EXPECT_FALSE(entry.EntrySaved);
        EXPECT_TRUE(entry.patient());
        EXPECT_EQ(cells.TextMatrix(2, 4), quantity);
        EXPECT_EQ(side.cleared, 0);
        exec("UPDATE tbInvent SET LocationID = '21' WHERE LocationID = 'GONE'");
    }
}

// The doctor and target location boxes are stored as typed: a control character pasted into
// either is refused in the window's words before a number is taken; typed again, the entry saves.
TEST_F(PostingSave, ADoctorOrTargetThatCannotBeStoredIsRefusedBeforeANumberIsTaken)
{
    const struct {
        const char* what;
        QString doctor, target, message;
    } cases[] = {
        {"a tab in the doctor's code", "D0\t14", "", "The doctor's code"},
        {"CR LF in the doctor's code", "D0\r\n14", "", "The doctor's code"},
        {"U+0001 in the doctor's code", QString("D01") + QChar(1) + "4", "", "The doctor's code"},
        {"U+0085 in the doctor's code", QString("D01") + QChar(0x85) + "4", "", "The doctor's code"},
        {"a line break in the target location", "D014", "2\n1", "The target location"},
        {"U+0001 in the target location", "D014", QString("2") + QChar(1) + "1", "The target location"},
    };
    enterThree();
    const QString slip = counter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts->shown.clear();
        EXPECT_EQ(entry.save(c.doctor, c.target), Saved::Refused);
        EXPECT_EQ(prompts->texts(),
                  QStringList{c.message + " holds a character that cannot be saved. Nothing was saved; please type it again."});
        EXPECT_TRUE(card().isEmpty());
        EXPECT_EQ(counter(), slip);
        EXPECT_TRUE(entry.patient());
    }
    ASSERT_EQ(entry.save("D014", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(card().at(0, "DoctorID").toString(), "D014");
}

TEST_F(PostingSave, AFailureInTheMiddleLeavesNothingPostedAndTheCounterUnmoved)
{
    enterThree();
    const QString slip = counter();
    const double tapes = onHand("100103");
    // The stock-card rows are written; the print rows after them fail.
    refuseWrites(conn(), "tbPharmaChargePrint", "INSERT", "The print table is full.");
    EXPECT_EQ(entry.save("D014", ""), Saved::Failed);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, testsupport::kRefusedSaveWords);
    EXPECT_TRUE(card().isEmpty());
    EXPECT_EQ(counter(), slip);
    EXPECT_DOUBLE_EQ(onHand("100103"), tapes);
    EXPECT_FALSE(entry.EntrySaved);
    EXPECT_TRUE(entry.patient());
    EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
    EXPECT_EQ(side.cleared, 0);
    EXPECT_EQ(programEnds, 0);
}

// The server refuses a statement in the middle of the save (a CHECK on the stock card, a
// trigger, a statement time limit): the clerk reads the desk's words, the server's own go to the
// log; nothing of the save is left, no mark of it stays on the workstation, and the entry saves
// once the fault is taken away.
TEST_F(PostingSave, AStatementTheServerRefusesIsToldInTheDesksWords)
{
    const QString condition = "ItemID <> '100106'"; // the second line's item breaks it
    for (const testsupport::StatementRefusal& refusal : testsupport::statementRefusals()) {
        if (refusal.serverOnly && !conn().isServer())
            continue;
        SCOPED_TRACE(refusal.name);
        enterThree();
        const QString slip = counter();
        const int lines = card().recordCount();
        const double tapes = onHand("100103");
        refusal.set(conn(), "tbInvStockCard", condition);
        prompts->shown.clear();
        {
            const testsupport::CapturedLog log;
            EXPECT_EQ(entry.save("D014", ""), Saved::Failed);
            EXPECT_TRUE(log.text().contains(refusal.logged)) << log.text().toStdString();
        }
        EXPECT_EQ(prompts->texts().join(" | ").toStdString(), testsupport::kRefusedSaveWords.toStdString());
        EXPECT_EQ(card().recordCount(), lines);
        EXPECT_EQ(counter(), slip);
        EXPECT_DOUBLE_EQ(onHand("100103"), tapes);
        EXPECT_EQ(testsupport::awaitedMarksHeld(), QStringList());
        EXPECT_EQ(conn().transactionDepth(), 0);
        EXPECT_EQ(cells.TextMatrix(2, 1), "100106");
        EXPECT_FALSE(entry.EntrySaved);

        refusal.remove(conn(), "tbInvStockCard", condition);
        ASSERT_EQ(entry.save("D014", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(card().recordCount(), lines + 3);
    }
}

TEST_F(PostingSave, PrintSavesThenPutsOutTheSlipOfWhatWasSaved)
{
    CashInfo().setHospitalName("St. Jude's Hospital");
    CashInfo().setHospitalAddress("Annex Bldg.");
    // Preview (switch 97): the report window, nothing printed directly.
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    Previewed seen;
    previewInto(seen);
    enterThree();
    const QString slip = counter();
    EXPECT_TRUE(entry.print("D014", "")) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(seen.shown, 1);
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    const QHash<QString, QString> expected{
        {"NAME", "DELA PAZ, ROBERTO GARCIA"}, {"ADMNUM", "26001201"}, {"HOSPNUM", "000451"},
        {"ROOM", "301 - WARD, 4 BEDS"}, {"ENCODER", "DELA CRUZ, JUAN"}, {"ISSUEDBY", ""},
        {"TRANSTYPE", "MP"}, {"INPUTUSERID", "WS01"}, {"REFNUM", slip},
        {"TRANSDATE", ""}, {"DOCTOR", ""}, {"STATION", ""},
        {"HOSPITALNAME", "St. Jude's Hospital"}, {"HOSPITALADDRESS", "Annex Bldg."},
        {"@IDNUM", "26001201"}, {"@VARUSERID", "WS01"}, {"@REFNUMBER", slip},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(seen.parameters.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(entry.SlipPrinted);
    EXPECT_FALSE(entry.PrintInProgress);
    EXPECT_EQ(side.cleared, 1);
    EXPECT_EQ(card().recordCount(), 3);

    // Direct print: HORVI prints the workstation's number of copies, everyone else one.
    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '97'");
    const struct Copies {
        const char* client;
        std::optional<QString> stored;
        int jobs;
    } copies[] = {{"HORVI", std::nullopt, 1}, {"HORVI", "0", 0}, {"HORVI", "1", 1}, {"HORVI", "3", 3}, {"DEMO", "3", 1}};
    for (const Copies& c : copies) {
        SCOPED_TRACE(std::string(c.client) + " " + c.stored.value_or("(none)").toStdString());
        mdlMain::ClientName = c.client;
        if (c.stored) // none stored: the first case
            platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", *c.stored);
        reportengine::clearPrintJobs();
        entry.clearLines();
        accept("26001203");
        ASSERT_TRUE(line(1, "100112", "1"));
        EXPECT_EQ(entry.print("D014", ""), true);
        EXPECT_EQ(reportengine::printJobs().size(), c.jobs);
    }
    EXPECT_EQ(seen.shown, 1);
}

TEST_F(PostingSave, PrintAfterARefusedSavePrintsNothingAndClearsNothing)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    Previewed seen;
    previewInto(seen);
    enterThree();
    cells.setTextMatrix(2, 6, "0");
    EXPECT_FALSE(entry.print("D014", ""));
    EXPECT_EQ(prompts->texts(),
              QStringList{"Please check the quantity or amount of the entered items. Some entries have zero value!"});
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_FALSE(entry.PrintInProgress);
    EXPECT_FALSE(entry.SlipPrinted);
    EXPECT_EQ(side.cleared, 0);
    EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
    EXPECT_TRUE(card().isEmpty());

    // Without a doctor Print stops at once.
    prompts->shown.clear();
    EXPECT_FALSE(entry.print("", ""));
    EXPECT_EQ(prompts->texts(), QStringList{"pls add requesting doctor.."});
}

// The whole road on the window: find, gates, three lines, Save; then a second posting printed.
TEST_F(PostingSave, TheRoadFromFindToPrintedSlip)
{
    frmEntry w;
    auto& g = *w.grid->flexMSEntry;
    const auto post = [&](const QString& admission, const QList<std::tuple<QString, QString>>& lines) {
        w.txtFind->setText(admission);
        w.cmdFind_Click();
        ASSERT_TRUE(g.isEnabled()) << prompts->texts().join(" | ").toStdString();
        int row = 1;
        for (const auto& [code, quantity] : lines)
            ASSERT_TRUE(enterLine(w.entry(), g, row++, code, quantity));
        w.cmdSave->setEnabled(true);
        w.cmdPrintSave->setEnabled(true);
    };

    // A used number stands where the counter is.
    const QString shown = counter();
    exec("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, SummaryCode) VALUES (?, '100112', 'OTHER', 'CS')", {shown});
    post("26001201", {{"100103", "2"}, {"100106", "9"}, {"100101", "4"}});
    EXPECT_EQ(w.lblPatInfo[5]->text().trimmed(), shown);
    w.cmdSave->click();
    const QString used = QString::number(shown.toLongLong() + 1);
    const db::Recordset rows = card();
    ASSERT_EQ(rows.recordCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows.at(r, "RefNum").toString(), used);
    EXPECT_EQ(counter(), QString::number(used.toLongLong() + 1));
    EXPECT_EQ(w.txtFind->text(), "");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(programEnds, 0);

    // The next patient's slip, previewed.
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    Previewed seen;
    previewInto(seen);
    post("26001203", {{"100103", "2"}, {"100106", "9"}, {"100112", "1"}});
    w.cmdPrintSave->click();
    ASSERT_EQ(seen.shown, 1);
    const QStringList text = seen.text.split('\n');
    for (const char* expected : {"100103  ADHESIVE TAPE 1 INCH X 10 YDS  2  168.00",
                                 "100106  DISPOSABLE SYRINGE 3 ML WITH NEEDLE G23  9  97.20",
                                 "100112  ALCOHOL 70% ISOPROPYL, 500 ML  1  138.00"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("TOTAL  403.20")) << seen.text.toStdString();
    EXPECT_EQ(card("26001203").recordCount(), 3);
    EXPECT_EQ(w.txtFind->text(), "");
    // The room class and mark-up of the patient printed for go with the rest of the header.
    EXPECT_TRUE(w.lblRoomClass->isHidden());
    EXPECT_TRUE(w.lblMarkUp->isHidden());
    EXPECT_EQ(w.lblMarkUp->text(), "");
    EXPECT_EQ(programEnds, 0);
}

} // namespace

namespace {
// The in-patient posting on a server of the test's own, which goes away at the save's commit.
using PostingSaveAcrossACut = testsupport::AcrossACut<PostingSave>;

// The server confirms the save only once it is back: at the clerk's next action, or at the
// next Save of the same entry. Either way the window is cleared as after its own save, the
// slip used is shown, and the lines are on the card once.
TEST_F(PostingSaveAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    for (const bool atAction : {true, false}) {
        SCOPED_TRACE(atAction ? "at the next action" : "at the next save");
        const int before = card().recordCount();
        enterThree();
        const int cleared = side.cleared;
        saveCutOff([&] { EXPECT_EQ(entry.save("D014", ""), Saved::Failed); });
        EXPECT_TRUE(entry.patient()) << "kept on screen meanwhile";
        ASSERT_FALSE(conn().unconfirmedSaves().isEmpty());
        EXPECT_TRUE(conn().unconfirmedSaves().last().label.startsWith("the charges of DELA PAZ, ROBERTO"))
            << qPrintable(conn().unconfirmedSaves().last().label) << ": named as the clerk knows the patient";
        EXPECT_EQ(side.cleared, cleared);
        auto aside = testsupport::secondConnection(conn());
        const QString slip = aside->scalar("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '26001201' ORDER BY StockCardID DESC").toString();
        nextStep(atAction, [&] { EXPECT_EQ(entry.save("D014", ""), Saved::Refused); });
        EXPECT_EQ(prompts->last().text.toStdString(), wentThrough("charge slip " + slip, "the patient's posted list"));
        EXPECT_EQ(side.cleared, cleared + 1);
        EXPECT_FALSE(entry.patient());
        EXPECT_TRUE(entry.EntrySaved);
        EXPECT_EQ(card().recordCount(), before + 3) << "posted once";
    }
}

// With the server away, the in-patient window's Save says so in the words every window uses
// for a server that cannot be reached, at the first press as at the next, and the entry stays.
TEST_F(PostingSaveAcrossACut, ASaveWithTheServerAwayIsToldInASavesWords)
{
    frmEntry w;
    auto& g = *w.grid->flexMSEntry;
    w.txtFind->setText("26001201");
    w.cmdFind_Click();
    ASSERT_TRUE(enterLine(w.entry(), g, 1, "100103", "2"));
    w.cmdSave->setEnabled(true);
    expectAwayAtEachPress([&] { w.cmdSave->click(); });
    EXPECT_EQ(g.TextMatrix(1, 1), "100103");
}

// The window whose save the server has not answered for takes no change: a line added, a
// quantity changed and a line removed are each refused, with the reason on the grid, and the
// patient and doctor are closed. Once the server answers, the entry that went through is cleared
// with its lines on the card once; the one that did not is open again, the clerk is told so, the
// change goes in, and Save posts every line on screen, once.
TEST_F(PostingSaveAcrossACut, AnEntryAwaitingItsAnswerTakesNoChangeAndNoLineIsLost)
{
    frmEntry w;
    auto& g = *w.grid->flexMSEntry;
    enum class Change { AddLine, ChangeQuantity, RemoveLine };
    struct Case {
        const char* name;
        Change change;
        QList<std::pair<QString, double>> postedAfterChange; // item, quantity
    };
    const QList<Case> cases{
        {"a line added", Change::AddLine, {{"100103", 2}, {"100106", 9}, {"100101", 4}}},
        {"a quantity changed", Change::ChangeQuantity, {{"100103", 5}, {"100106", 9}}},
        {"a line removed", Change::RemoveLine, {{"100103", 2}}},
    };
    const auto change = [&](Change c) {
        switch (c) {
        case Change::AddLine: return enterLine(w.entry(), g, 3, "100101", "4");
        case Change::ChangeQuantity: {
            g.setCurrentCell(1, posting::kQuantity);
            const bool ok = w.entry().commitQuantity(1, "5");
            if (ok)
                g.setTextMatrix(1, posting::kQuantity, "5");
            return ok;
        }
        case Change::RemoveLine:
            g.setCurrentCell(2, posting::kCode);
            if (!w.cmdClearRow->isEnabled())
                w.grid->cmdClearRow_Click(); // as its shortcut would
            else {
                prompts->answer(platform::BoxAnswer::Yes);
                w.cmdClearRow->click();
            }
            return g.TextMatrix(2, posting::kCode).isEmpty();
        }
        return false;
    };
    const auto posted = [&](qsizetype from) {
        QList<std::pair<QString, double>> lines;
        const db::Recordset rows = card();
        for (qsizetype r = from; r < rows.recordCount(); ++r)
            lines.append({rows.at(r, "ItemID").toString(), rows.at(r, "Quantity").toDouble()});
        return lines;
    };
    for (const bool recorded : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (recorded ? ", the save recorded" : ", the save not recorded"));
            const qsizetype before = card().recordCount();
            w.txtFind->setText("26001201");
            w.cmdFind_Click();
            ASSERT_TRUE(enterLine(w.entry(), g, 1, "100103", "2"));
            ASSERT_TRUE(enterLine(w.entry(), g, 2, "100106", "9"));
            w.txtDocCode->setText("D014");
            w.cmdSave->setEnabled(true);
            {
                testsupport::CommitCut cut(server(), conn(), recorded);
                w.cmdSave->click();
            }
            ASSERT_TRUE(prompts->last().text.startsWith(db::kUnconfirmedText)) << qPrintable(prompts->last().text);

            // Held: the grid says why, the editor stays shut, the patient and doctor are closed;
            // Save (which asks the server again) and Exit are not.
            const auto* note = w.findChild<QLabel*>("lblHeld");
            ASSERT_NE(note, nullptr);
            EXPECT_FALSE(note->isHidden());
            EXPECT_EQ(note->text(), savefailure::kHeldText);
            g.setCurrentCell(3, posting::kCode);
            w.grid->flexMSEntry_Click();
            EXPECT_TRUE(w.grid->txtEntry->isHidden());
            EXPECT_FALSE(w.txtFind->isEnabled());
            EXPECT_FALSE(w.txtDocCode->isEnabled());
            EXPECT_TRUE(w.cmdSave->isEnabled());
            EXPECT_TRUE(w.cmdClose->isEnabled());
            prompts->shown.clear();
            EXPECT_FALSE(change(k.change));
            EXPECT_EQ(prompts->texts(), QStringList{savefailure::kHeldText});
            EXPECT_EQ(g.TextMatrix(2, posting::kCode), "100106");

            server().start();
            conn().scalar("SELECT 1");
            EXPECT_TRUE(note->isHidden());
            if (recorded) {
                EXPECT_TRUE(prompts->last().text.startsWith("The earlier save went through: charge slip "))
                    << qPrintable(prompts->last().text);
                EXPECT_EQ(w.txtFind->text(), "");
                EXPECT_EQ(g.TextMatrix(1, posting::kCode), "");
                EXPECT_EQ(posted(before), (QList<std::pair<QString, double>>{{"100103", 2}, {"100106", 9}}));
                continue;
            }
            EXPECT_EQ(prompts->last().text, savefailure::kReopenedText);
            EXPECT_TRUE(w.txtFind->isEnabled());
            EXPECT_EQ(posted(before), (QList<std::pair<QString, double>>{})) << "nothing of it saved";
            EXPECT_TRUE(change(k.change));
            w.cmdSave->setEnabled(true);
            w.cmdSave->click();
            EXPECT_EQ(g.TextMatrix(1, posting::kCode), "") << qPrintable(prompts->texts().join(" | "));
            EXPECT_EQ(posted(before), k.postedAfterChange);
        }
}
} // namespace
