// The company-supplies windows: each twin's layout per client with its mark-up box, and the
// road of an entry on the real window from the admission to the printed slip. The main
// window's Company Supplies commands open them.
#include "CompanyFixture.h"
#include "company/frmEntryMarkUp.h"
#include "platform/CharacterLimit.h"
#include "posting/Driving.h"
#include "posting/PostingChecks.h"
#include "platform/Twips.h"
#include "reportengine/Report.h"
#include "support/OnCharacter.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::BoxAnswer;
using platform::twipsToPixels;

namespace {
using company_test::CompanyPosting;
using company_test::Twin;

// Holds the one window a test works on. flex points into the grid that w owns, so it is good only
// from open until w is reset, and each new window needs a new call of open.
class CompanyWindow : public CompanyPosting {
protected:
    void open(Twin twin)
    {
        // The old window, if there is one, is destroyed only after the new one has been built,
        // because make_unique runs before the assignment.
        w = std::make_unique<frmEntryMarkUp>(twin);
        ASSERT_TRUE(drive::showActive(*w));
        flex = w->grid->flexMSEntry;
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes its own things down, so nothing
        // the window uses from the fixture disappears under it.
        w.reset();
        CompanyPosting::TearDown();
    }
    void shot(const QString& name)
    {
        // Pictures are written only when DALVO_SHOTS names a folder. The result of save is not
        // looked at, so a folder that cannot be written to fails no test.
        if (!qEnvironmentVariableIsEmpty("DALVO_SHOTS"))
            w->grab().save(qEnvironmentVariable("DALVO_SHOTS") + "/" + name + ".png");
    }
    std::unique_ptr<frmEntryMarkUp> w;
    platform::FlexGrid* flex = nullptr;
};

TEST_F(CompanyWindow, EachTwinLoadsWithItsLayoutPerClient)
{
    // Tops are in twips and go through twipsToPixels before they are compared. The location frame
    // shown for JEM_old pushes the rest down: on the in-patient twin the grid moves from 2385 to
    // 2985 and the buttons from 5940 to 6645.
    const struct Case {
        Twin twin;
        const char* client;
        QString title, posted;
        int gridTop, buttonsTop;
    } cases[] = {
        {Twin::InPatient, "TAV", "Manual Posting ( IN-PATIENT )", "&List of Posted Medicines", 2385, 5940},
        {Twin::InPatient, "JEM_old", "Manual Posting ( IN-PATIENT )", "&List of Posted Medicines", 2985, 6645},
        {Twin::OutPatient, "TAV", "Manual Posting ( OUT-PATIENT )", "&List of Posted Items", 3150, 6750},
        {Twin::OutPatient, "JEM_old", "Manual Posting ( OUT-PATIENT )", "&List of Posted Items", 3780, 7335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + c.client);
        // The client is set before the window is built, so the window that open shows is already
        // laid out for it.
        mdlMain::ClientName = c.client;
        open(c.twin);
        const bool in = c.twin == Twin::InPatient;
        EXPECT_EQ(w->objectName(), in ? "frmEntryMarkUp" : "frmEntryOPMarkUp");
        EXPECT_EQ(w->windowTitle(), c.title);
        // isVisible is true only for a widget whose window is on screen too, so this check and
        // those below need the window that open has shown.
        EXPECT_EQ(w->fralocation->isVisible(), QString(c.client) == "JEM_old");
        EXPECT_EQ(w->Frame1->y(), twipsToPixels(c.gridTop));
        for (QPushButton* b : {w->cmdClearRow, w->cmdPrintSave, w->cmdSave})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(w->cmdSave->y(), twipsToPixels(c.buttonsTop));
        // Each twin is reached through its own part, admission for in-patients and visit for
        // out-patients, so the button is picked by the twin before its text is read.
        QPushButton* posted = in ? w->admission.cmdPosted : w->visit.cmdPosted;
        EXPECT_EQ(posted->text(), c.posted);
        EXPECT_EQ(w->lblMarkUpCaption->text(), "COMPANY MARKUP:");
        EXPECT_EQ(platform::characterLimit(w->txtMarkUp), 5);
        EXPECT_TRUE(w->txtMarkUp->font().bold());
        // The mask leaves out the vertical flags, so only the horizontal centring is checked.
        EXPECT_EQ(w->txtMarkUp->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // The pointer itself is the answer: the label must exist on the in-patient twin and be
        // null on the other.
        EXPECT_EQ(w->admission.lblVIP != nullptr, in);
        if (!in) {
            EXPECT_FALSE(w->visit.txtDiscount->isVisible());
            EXPECT_TRUE(w->visit.lblNet->isVisible());
        }
        EXPECT_FALSE(flex->isEnabled());
        EXPECT_EQ(flex->TextMatrix(0, 8), "SellPriceIn");
        // Only digits and one decimal point go into the mark-up box, five at most: a letter, a
        // second point or a sixth character refuses the typing whole, in words, and what stood
        // before it stands again.
        w->txtMarkUp->setFocus();
        // The refusals below raise boxes that have no scripted answer, so OK is allowed for them
        // until the end of the round.
        prompts->allowUnscriptedOk();
        prompts->shown.clear();
        // The box was empty before this typing, so it ends empty: the 1 goes together with the
        // letter.
        drive::type("1a");
        EXPECT_EQ(w->txtMarkUp->text(), "");
        EXPECT_EQ(prompts->texts(), QStringList{"The mark-up typed holds a character the box does not take (only digits and "
                                                "one point go in), so it was not taken. Type the mark-up again."});
        drive::type("12.5");
        EXPECT_EQ(w->txtMarkUp->text(), "12.5");
        prompts->shown.clear();
        // Nothing ends the typing between 12.5 and this second point, so the text that stood
        // before it is still the empty box, and the 12.5 already taken goes as well.
        drive::type(".");
        EXPECT_EQ(w->txtMarkUp->text(), "");
        EXPECT_EQ(prompts->texts(), QStringList{"The mark-up typed cannot go into the figure the box holds, so it was not "
                                                "taken. Type the mark-up again."});
        // setText gives the box a figure to fall back on, and the click puts the cursor after its
        // first character, so the typing is inserted and not written over a selection. The text
        // grows from 15 to 115, 1125 and 112.5, which still fits in five characters; the last 5
        // would make 112.55, the sixth character, and brings 15 back.
        w->txtMarkUp->setText("15");
        QTest::mouseClick(w->txtMarkUp, Qt::LeftButton, {}, testsupport::onCharacter(*w->txtMarkUp, 1));
        ASSERT_EQ(w->txtMarkUp->cursorPosition(), 1);
        prompts->shown.clear();
        drive::type("12.5");
        EXPECT_EQ(w->txtMarkUp->text(), "15");
        EXPECT_EQ(w->txtMarkUp->selectedText(), "15");
        EXPECT_EQ(prompts->texts(), QStringList{"The mark-up typed is longer than the box holds (5 characters), so it was "
                                                "not taken. The figure before it stands again, selected: type the mark-up "
                                                "again."});
        prompts->allowUnscriptedOk(false);
        // The window goes now, before the next case changes the client's name under it.
        w.reset();
    }
}

// A mark-up belongs to one patient's entry: another patient, accepted or refused, starts
// without it.
TEST_F(CompanyWindow, TheMarkUpDoesNotCarryOverToAnotherPatient)
{
    open(Twin::InPatient);
    // 26001201 is found and 26009999 is not. Each round first loads 26001203 again and sets 20, so
    // there is a mark-up to lose both times.
    for (const char* next : {"26001201", "26009999"}) {
        SCOPED_TRACE(next);
        w->admission.txtFind->setText("26001203");
        w->cmdFind_Click();
        ASSERT_TRUE(flex->isEnabled());
        w->txtMarkUp->setText("20");
        w->admission.txtFind->setText(next);
        w->cmdFind_Click();
        EXPECT_EQ(w->txtMarkUp->text(), "");
        // The entry keeps its own mark-up text apart from the box on screen, so an empty box alone
        // would not show that the old figure is gone.
        EXPECT_EQ(w->entry().markUpBox, "");
    }
}

// The whole road: the admission, the mark-up, two lines typed into the grid, Print.
TEST_F(CompanyWindow, TheRoadFromTheAdmissionToThePrintedSlip)
{
    // Lives for the whole test, because the slip is printed into its folder.
    posting_test::SaveSide side;
    mdlMain::ClientName = "TAV";
    defaultInstance<frmShift>().setShift(1);
    open(Twin::InPatient);
    // Slips print into the side's folder, straight away (the demo's preview off); the window
    // clears itself.
    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '97'");
    reportengine::setPrintToFolder(side.printed.path());
    // The list of print jobs outlives a window, so it is emptied here for the count of one at the
    // end to mean this slip alone.
    reportengine::clearPrintJobs();
    w->admission.txtFind->setFocus();
    drive::type("26001203");
    drive::key(Qt::Key_Return);
    ASSERT_TRUE(flex->isEnabled()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(w->admission.lblPatInfo[2]->text(), " AQUINO, MIGUEL TORRES");
    EXPECT_FALSE(w->admission.cmdFind->isEnabled());

    // An item before the mark-up is refused, and the box gets the focus.
    EXPECT_TRUE(drive::focus() == flex || drive::focus() == w->grid->txtEntry);
    // The focus may be on the grid or already in its editor; the click handler is called only when
    // the editor is not open yet.
    if (drive::focus() != w->grid->txtEntry)
        w->grid->flexMSEntry_Click();
    ASSERT_EQ(drive::focus(), w->grid->txtEntry) << (drive::focus() ? drive::focus()->objectName().toStdString() : "none")
                                                 << " row " << flex->Row() << " col " << flex->Col();
    drive::type("100112");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(prompts->last().text, "Please enter the mark-up percentage.");
    // Lets the waiting events run, so a focus change queued behind the message has happened before
    // it is checked.
    QTest::qWait(0);
    EXPECT_EQ(drive::focus(), w->txtMarkUp);
    drive::type("15");
    drive::key(Qt::Key_Return);
    flex->setFocus();
    flex->setCurrentCell(1, 1);
    if (drive::focus() != w->grid->txtEntry)
        w->grid->flexMSEntry_Click();
    ASSERT_EQ(drive::focus(), w->grid->txtEntry);
    // Whatever the refused try left in the editor is selected, so the code replaces it and is not
    // added to it.
    w->grid->txtEntry->selectAll();
    drive::type("100112");
    drive::key(Qt::Key_Return);
    // The price column already holds the mark-up: 100.00 raised by 15 percent is 115.00.
    EXPECT_EQ(flex->TextMatrix(1, 8), "115.00");
    // Enter on an item's code moves to the quantity by itself, so the 3 typed next lands there: 3
    // x 115.00 = 345.00. Enter on the quantity then moves to the next row's code.
    ASSERT_EQ(flex->Col(), 4);
    drive::type("3");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, 6), "345.00");
    drive::type("100103");
    drive::key(Qt::Key_Return);
    drive::type("1");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(2, 8), "80.50");
    // The total of both lines: 345.00 + 80.50 = 425.50. The same figure must stand on the printed
    // slip.
    EXPECT_EQ(w->admission.lblPatInfo[6]->text(), " 425.50");
    EXPECT_TRUE(w->cmdPrintSave->isEnabled());
    shot("company-inpatient-entry");

    // Esc with lines on screen asks; No keeps the window.
    prompts->answer(BoxAnswer::No);
    drive::key(Qt::Key_Escape);
    EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
    EXPECT_TRUE(w->isVisible());

    // The slip's number is read before Print, since the window clears itself afterwards. Labels
    // carry a leading blank, which would spoil the comparison with RefNum.
    const QString slip = w->admission.lblPatInfo[5]->text().trimmed();
    QTest::mouseClick(w->cmdPrintSave, Qt::LeftButton);
    // One stock card for each of the two lines, and below one company record for each, with the
    // mark-up stored as it was typed.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '26001203' AND RefNum = ?", {slip}).toInt(), 2)
        << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCompanyMeds WHERE IDNum = '26001203' AND RefNum = ? AND "
                            "MarkUp = '15'",
                            {slip})
                  .toInt(),
              2);
    // Stops the test if there is no job, because the checks below index the first one.
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "ChargeSlip.rpt");
    EXPECT_TRUE(reportengine::printJobs()[0].text.contains("TOTAL  425.50")) << reportengine::printJobs()[0].text.toStdString();
    // Cleared for the next patient, the mark-up with it; closing asks nothing.
    EXPECT_EQ(w->admission.txtFind->text(), "");
    EXPECT_EQ(w->txtMarkUp->text(), "");
    EXPECT_EQ(w->admission.lblPatInfo[6]->text(), "");
    EXPECT_EQ(flex->TextMatrix(1, 1), "");
    EXPECT_FALSE(flex->isEnabled());
    EXPECT_TRUE(w->admission.cmdFind->isEnabled());
    // Forgets the earlier messages, so the empty list below speaks for the closing alone.
    prompts->shown.clear();
    w->cmdClose->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(programEnds, 0);
}

} // namespace
