// The out-patient posting window: its layout per client, the grid's table, the header's keys,
// the editor's moves, the spinner and Clear Row with its totals, Esc with the question, and Print by
// its letter.
#include "Driving.h"
#include "OutPatientFixture.h"
#include "PostingChecks.h"
#include "platform/UpDown.h"
#include "posting/frmEntryOP.h"
#include "platform/Twips.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using platform::BoxAnswer;
using platform::twipsToPixels;

namespace {
using posting_test::OutPatientPosting;

constexpr int kCode = 1, kQuantity = 4;

class OutPatientWindow : public OutPatientPosting {
protected:
    void open()
    {
        w = std::make_unique<frmEntryOP>();
        ASSERT_TRUE(drive::showActive(*w));
        grid = w->grid;
        flex = grid->flexMSEntry;
    }
    void chooseVisit(const QString& box)
    {
        w->txtHospNum->setFocus();
        w->txtHospNum->setText(box);
        drive::key(Qt::Key_Return);
    }
    void TearDown() override
    {
        w.reset();
        OutPatientPosting::TearDown();
    }
    std::unique_ptr<frmEntryOP> w;
    EntryGrid* grid = nullptr;
    platform::FlexGrid* flex = nullptr;
};

TEST_F(OutPatientWindow, LoadsWithItsLayoutPerClient)
{
    for (const char* client : {"DEMO", "JEM_old"}) {
        SCOPED_TRACE(client);
        mdlMain::ClientName = client;
        open();
        const bool jem = QString(client) == "JEM_old";
        EXPECT_EQ(w->windowTitle(), "Manual Posting ( OUT-PATIENT )");
        EXPECT_EQ(w->fralocation->isVisible(), jem);
        EXPECT_EQ(w->Frame1->y(), twipsToPixels(jem ? 3780 : 3150));
        for (QPushButton* b : {w->cmdClearRow, w->cmdPrintSave, w->cmdSave, w->cmdClose}) {
            EXPECT_EQ(b->y(), twipsToPixels(jem ? 7335 : 6750));
            EXPECT_FALSE(b == w->cmdClose ? false : b->isEnabled());
        }
        EXPECT_EQ(w->cmdClearRow->text(), "&Clear Row");
        EXPECT_EQ(w->cmdPosted->text(), "&List of Posted Items");
        EXPECT_FALSE(flex->isEnabled());
        EXPECT_FALSE(w->txtDiscount->isVisible());
        EXPECT_FALSE(w->lblGross->isVisible());
        EXPECT_TRUE(w->lblNet->isVisible());
        EXPECT_EQ(w->PatientID(), "");
        const QStringList headers = {"#", "Code", "Product Description", "Dosage Frq.", "Quantity", "Stock",
                                     "Amount", "Remarks", ""};
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(flex->TextMatrix(0, c), headers[c]);
        EXPECT_EQ(flex->TextMatrix(30, 0), " 30");
        for (int c : {0, 2, 3, 5, 6, 7})
            EXPECT_TRUE(grid->ExcemptCol(c)) << c;
        for (int c : {1, 4, 8})
            EXPECT_FALSE(grid->ExcemptCol(c)) << c;
        drive::expectVisitGridWidths(*flex);
        w.reset();
    }
}

TEST_F(OutPatientWindow, HeaderKeysChooseTheVisitAndTheAccount)
{
    open();
    // Letters typed in the visit box are upper case; Enter chooses the visit.
    w->txtHospNum->setFocus();
    drive::type("455b");
    EXPECT_EQ(w->txtHospNum->text(), "455B");
    drive::key(Qt::Key_Return);
    EXPECT_TRUE(flex->isEnabled());
    EXPECT_EQ(w->lblPatInfo[0]->text(), " MERCADO, JOSE RAMOS");
    EXPECT_EQ(w->lblAccount->text(), "PERSONAL");
    EXPECT_EQ(drive::focus(), w->txtAcctNum);
    // Enter in the account box looks it up and hands the focus to the grid.
    w->txtAcctNum->selectAll();
    drive::type("c100");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(w->lblAccount->text(), " EASTPORT SHIPPING LINES");
    EXPECT_TRUE(drive::focus() == flex || drive::focus() == grid->txtEntry);

    // A refused visit empties the patient and closes the grid.
    exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = '2026-12-12', LateCharges = 0 WHERE IDNum = '454B'");
    chooseVisit("454B");
    EXPECT_EQ(prompts->last().title, "MESSAGE");
    EXPECT_EQ(w->txtHospNum->text(), "");
    EXPECT_EQ(w->lblPatInfo[0]->text(), "");
    EXPECT_FALSE(flex->isEnabled());
    EXPECT_EQ(drive::focus(), w->txtHospNum);
    EXPECT_EQ(programEnds, 0);
}

// On a freshly opened window, Enter in the account box hands the grid its first focus: the
// editor opens on line 1's code and the code typed arrives whole.
TEST_F(OutPatientWindow, TheCodeTypedAfterTheAccountArrivesWhole)
{
    int pickerShown = 0; // a code not found opens the item list
    pickerChooses("Marquel::frmListDrugs", "", &pickerShown);
    for (const char* visit : {"455B", "454B"}) { // personal, and charged to C100
        SCOPED_TRACE(visit);
        open();
        chooseVisit(visit);
        ASSERT_EQ(drive::focus(), w->txtAcctNum);
        drive::key(Qt::Key_Return);
        EXPECT_EQ(drive::focus(), grid->txtEntry);
        EXPECT_EQ(flex->Row(), 1);
        EXPECT_EQ(flex->Col(), kCode);
        drive::typeEach("100113");
        drive::key(Qt::Key_Return);
        EXPECT_EQ(flex->TextMatrix(1, kCode), "100113");
        EXPECT_EQ(flex->TextMatrix(1, 2), QString("FACE MASK 3-PLY SURGICAL, 50S"));
        EXPECT_FALSE(prompts->texts().contains("Item code not found.")) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(pickerShown, 0);
        // The quantity of the same line is next.
        EXPECT_EQ(drive::focus(), grid->txtEntry);
        EXPECT_EQ(flex->Col(), kQuantity);
        if (!qEnvironmentVariableIsEmpty("DALVO_SHOTS"))
            w->grab().save(qEnvironmentVariable("DALVO_SHOTS") + "/out-patient-first-key-" + visit + ".png");
        w.reset();
    }
    EXPECT_EQ(programEnds, 0);
}

// Alt+P, whose letter the "&Patient Information" frame shares with "&Print": the slip is saved
// once, and the window is cleared for the next patient.
TEST_F(OutPatientWindow, AltPPrintsAndSavesTheSlipOnce)
{
    QTemporaryDir printed;
    const testsupport::ProgramFolder program{true};
    reportengine::setPrintToFolder(printed.path());
    pickerChooses("Marquel::frmListDrugs", "");
    platform::setModalHandler("frmView", [](QDialog&) { return 1; }); // the slip's preview, closed
    const auto lines = [&] { return conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '454B'").toInt(); };
    const int before = lines();
    open();
    chooseVisit("454B");
    drive::key(Qt::Key_Return);
    ASSERT_EQ(drive::focus(), grid->txtEntry);
    for (const char* typed : {"100113", "3"}) {
        drive::typeEach(typed);
        drive::key(Qt::Key_Return);
    }
    ASSERT_EQ(flex->TextMatrix(1, kQuantity), "3");
    w->txtDocCode->setText("D014");
    drive::key(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(lines(), before + 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(flex->TextMatrix(1, kCode), "");
    platform::clearModalHandlers();
    reportengine::setPrintToFolder({});
}

// The doctor chosen after the account gives the grid the focus with its editor closed (its
// first focus is spent): the first character typed opens the editor and arrives in it.
TEST_F(OutPatientWindow, TheCodeTypedAfterTheDoctorArrivesWhole)
{
    int pickerShown = 0;
    pickerChooses("Marquel::frmListDrugs", "", &pickerShown);
    open();
    chooseVisit("454B");
    drive::key(Qt::Key_Return); // the account
    w->txtDocCode->setFocus();
    w->txtDocCode->selectAll();
    drive::type("d014");
    drive::key(Qt::Key_Return);
    ASSERT_EQ(w->txtDocCode->text(), "D014");
    ASSERT_EQ(drive::focus(), flex);
    drive::typeEach("100113");
    EXPECT_EQ(grid->txtEntry->text(), "100113");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, kCode), "100113");
    EXPECT_EQ(flex->TextMatrix(1, 2), QString("FACE MASK 3-PLY SURGICAL, 50S"));
    EXPECT_EQ(pickerShown, 0);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(OutPatientWindow, EditorMovesSpinnerAndClearRow)
{
    open();
    chooseVisit("454B");
    ASSERT_TRUE(flex->isEnabled());
    flex->setFocus();
    struct Move {
        int row, col;
        Qt::Key key;
        int toRow, toCol;
    };
    const Move moves[] = {
        {1, kCode, Qt::Key_End, 1, kQuantity},   {1, kQuantity, Qt::Key_End, 2, kCode},
        {30, kCode, Qt::Key_End, 30, kQuantity}, {30, kQuantity, Qt::Key_End, 30, kCode},
        {5, kQuantity, Qt::Key_Home, 5, kCode},  {5, kCode, Qt::Key_Home, 5, kCode},
        {5, kCode, Qt::Key_Up, 4, kCode},        {5, kQuantity, Qt::Key_Down, 6, kQuantity},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "line " << m.row << " column " << m.col << " key " << m.key);
        flex->setCurrentCell(m.row, m.col);
        if (drive::focus() != grid->txtEntry)
            grid->flexMSEntry_Click();
        ASSERT_EQ(drive::focus(), grid->txtEntry);
        drive::key(m.key);
        EXPECT_EQ(flex->Row(), m.toRow);
        EXPECT_EQ(flex->Col(), m.toCol);
        EXPECT_EQ(drive::focus(), grid->txtEntry);
    }

    // The spinner works on the editor's text: a half goes to the even number, Down never
    // below 0.
    flex->setCurrentCell(3, kQuantity);
    ASSERT_TRUE(grid->UpDown->isVisible());
    const struct {
        QString text;
        bool up;
        QString after;
    } spins[] = {{"2.5", true, "3"}, {"3.5", true, "5"}, {"", true, "1"}, {"2.5", false, "1.5"}, {"0", false, "0"},
                 {"0.4", false, "0.4"}};
    for (const auto& s : spins) {
        SCOPED_TRACE(s.text.toStdString());
        grid->txtEntry->setText(s.text);
        QTest::mouseClick(s.up ? grid->UpDown->upButton() : grid->UpDown->downButton(), Qt::LeftButton);
        EXPECT_EQ(grid->txtEntry->text(), s.after);
    }
    // A letter in the quantity editor refuses the typing in words, never leaving 12 of 1a2.
    grid->txtEntry->clear();
    grid->txtEntry->setFocus();
    prompts->answer(BoxAnswer::Ok);
    drive::type("1a");
    EXPECT_EQ(grid->txtEntry->text(), "");
    EXPECT_EQ(prompts->last().text, "The quantity typed holds a character the box does not take (only digits and one point "
                                    "go in), so it was not taken. Type the quantity again.");

    // Clear Row: the line emptied in place and the totals in the labels' one format.
    const auto fill = [&](int row, const QString& code, const QString& amount) {
        flex->setTextMatrix(row, 1, code);
        flex->setTextMatrix(row, 2, "ITEM " + code);
        flex->setTextMatrix(row, 4, "1");
        flex->setTextMatrix(row, 6, amount);
    };
    fill(1, "100101", "12.50");
    fill(2, "100103", "63.00");
    flex->setCurrentCell(2, kCode);
    ASSERT_TRUE(w->cmdClearRow->isEnabled());
    prompts->answer(BoxAnswer::Yes);
    QTest::mouseClick(w->cmdClearRow, Qt::LeftButton);
    EXPECT_EQ(prompts->last().text, "Are you sure to delete the request?");
    EXPECT_EQ(flex->TextMatrix(2, 1), "");
    EXPECT_EQ(flex->TextMatrix(2, 0), " 2");
    EXPECT_EQ(w->lblNet->text(), "12.50");
    EXPECT_EQ(w->lblGross->text(), " 12.50");
    EXPECT_EQ(w->lblDiscount->text(), " .00");
    EXPECT_FALSE(w->cmdClearRow->isEnabled());

    // Esc with a line that can be saved asks; No keeps the window.
    flex->setCurrentCell(1, kCode);
    prompts->answer(BoxAnswer::No);
    drive::key(Qt::Key_Escape);
    EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(programEnds, 0);
}

} // namespace
