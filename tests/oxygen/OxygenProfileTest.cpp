// The oxygen profile: its find rule, the listed records, the cancel by a reversing record, the
// reprints and the window over them.
#include "components/PickList.h"
#include "OxygenFixture.h"
#include "oxygen/OxygenProfile.h"
#include "oxygen/frmListPostedOxygen.h"
#include "platform/FlexGrid.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/clsCashInfo.h"
#include "support/ColumnsInView.h"
#include "support/ProgramFolder.h"
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Found = oxygen::OxygenProfile::Found;

// All tests work on the same grid member: a profile draws its list there and the checks read it
// back from there. A profile built later over the same grid overwrites what the one before it
// listed.
class OxygenProfileTest : public OxygenFixture {
protected:
    // The listed rows as "slip status quantity amount".
    QStringList rows() const
    {
        QStringList r;
        // Row 0 holds the headings. An empty list can still have one blank row, which comes back
        // as three spaces, the separators of four empty cells.
        for (int i = 1; i < grid.Rows(); ++i)
            r << QStringList{grid.TextMatrix(i, 1), grid.TextMatrix(i, 5), grid.TextMatrix(i, 6), grid.TextMatrix(i, 7)}.join(' ');
        return r;
    }
    platform::FlexGrid grid;
};

TEST(OxygenFindRule, TheTextLessItsLastCharacterDecides)
{
    // What is left without the last character must read as a number to skip the picker: "454B"
    // leaves 454 and "12.5X" leaves 12.5, while "45BB" leaves "45B" and opens it. A single
    // character such as "4" leaves nothing, so it opens the picker too.
    const struct {
        const char* typed;
        bool picker;
    } cases[] = {
        {"26001201", false}, {" 26001201", false}, {"454B", false}, {"4", true}, {"S", true},
        {"SANTOS", true},    {"45BB", true},       {"12.5X", false}, {"DELA PAZ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oxygen::findOpensPicker(c.typed), c.picker) << c.typed;
}

TEST(OxygenReprint, TheStatusChoosesTheSlip)
{
    // Spaces around the status are ignored but case is not, so " Posted " gives 7 and "posted"
    // gives 0. Zero means there is no slip to show.
    const struct {
        const char* status;
        short report;
    } cases[] = {{"Posted", 7}, {" Posted ", 7}, {"Adjusted", 17}, {"Cancelled", 0}, {"posted", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(oxygen::reprintReport(c.status), c.report) << c.status;
}

TEST_F(OxygenProfileTest, EachModeShowsItsPatientAndRecords)
{
    // The box and the fields carry a leading space once a patient is found, and a typed "454b"
    // comes back in capitals.
    const struct {
        bool inPatient;
        const char* typed;
        QString box;
        QStringList fields;
        QString row;
    } cases[] = {
        {true, "26001201", " 26001201",
         {" 000451", " DELA PAZ, ROBERTO GARCIA", " OCAMPO, RAFAEL", " 2A - WARD 2A - MEDICAL", " 301"},
         "117 Posted 250.00 2,000.00"},
        {false, "454b", " 454B", {" 000454", " NAVARRO, ELENA BAUTISTA", " BERNARDO, LUIS", " PERSONAL", " OP"},
         "118 Posted 150.00 1,200.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        oxygen::OxygenProfile profile(grid, c.inPatient);
        ASSERT_EQ(profile.find(c.typed), Found::Listed);
        EXPECT_EQ(profile.box, c.box);
        EXPECT_EQ(QStringList(std::begin(profile.fields), std::end(profile.fields)), c.fields);
        EXPECT_EQ(rows(), QStringList{c.row});
        EXPECT_EQ(grid.Cols(), 13);
        // No row is selected here first: after a find the current row is already the posted
        // charge.
        EXPECT_TRUE(profile.CanCancelRow());
    }
}

TEST_F(OxygenProfileTest, FindsThroughThePickerOrRefuses)
{
    prompts->allowUnscriptedOk();
    oxygen::OxygenProfile profile(grid, true);
    // Spaces alone count as nothing typed, so the user gets the message and no picker opens.
    EXPECT_EQ(profile.find("   "), Found::Nothing);
    EXPECT_EQ(prompts->last().text, "Please enter the LastName / IDNum of the Patient that you wanted to View.");
    EXPECT_EQ(prompts->last().title, "MESSAGE");

    QString searched;
    // This stands in for the user at the picker: it notes the search text handed over, then picks
    // a number and returns 1, as an accepted dialog would.
    platform::setModalHandler("Ostley::frmPatientList", [&](QDialog& d) {
        auto& list = static_cast<components::PickList&>(d);
        searched = list.txtSearch->text();
        list.Chosen = "26001202";
        return 1;
    });
    // The typed text is trimmed before it reaches the picker, and the search goes on with the
    // number picked there, not with the name.
    EXPECT_EQ(profile.find(" villa "), Found::Listed);
    EXPECT_EQ(searched, "villa");
    EXPECT_EQ(profile.box, " 26001202");
    // Listed says that the patient was found, not that there are records: this patient has none,
    // so there is nothing to cancel.
    EXPECT_FALSE(profile.hasRecords());
    EXPECT_FALSE(profile.CanCancelRow());

    // A patient not found leaves no record or field of the patient before to reprint, cancel or
    // print all: the box holds the number typed.
    ASSERT_EQ(profile.find("26001201"), Found::Listed);
    // The row must be cancellable before the failed find, or the refusals checked after it would
    // prove nothing.
    ASSERT_TRUE(profile.CanCancelRow());
    EXPECT_EQ(profile.find("26009999"), Found::NotFound);
    EXPECT_EQ(prompts->last().text, "Patient number not found!");
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    // Without a patient the number stays as typed, with no leading space.
    EXPECT_EQ(profile.box, "26009999");
    EXPECT_EQ(QStringList(std::begin(profile.fields), std::end(profile.fields)).join("").toStdString(), "");
    // At most one blank row passes: trimming removes its spaces, but a second row would leave a
    // "|" behind.
    EXPECT_EQ(rows().join("|").trimmed().toStdString(), "");
    EXPECT_FALSE(profile.hasRecords());
    EXPECT_FALSE(profile.CanCancelRow());

    oxygen::OxygenProfile visits(grid, false);
    platform::setModalHandler("Drummage::frmOPDListPrevious", [&](QDialog& d) {
        auto& list = static_cast<components::PickList&>(d);
        searched = list.txtSearch->text();
        list.Chosen = "";
        return 0;
    });
    // "N" less its last character is empty, so the picker opens. Leaving it without a choice ends
    // the find as Nothing, not as NotFound.
    EXPECT_EQ(visits.find("N"), Found::Nothing);
    EXPECT_EQ(searched, "N");
}

TEST_F(OxygenProfileTest, CancelWritesTheReversalAndShowsItsSlip)
{
    // A reversal keeps the readings and the consumption of its charge and negates only quantity
    // and amount. For slip 117, 2000 - 1750 = 250 consumed, stored as -250 and -2000; the empty
    // value after T-105 is Spare.
    const struct {
        bool inPatient;
        QString id;
        QString slip;
        QString reversal; // the stored values of the reversing record
    } cases[] = {
        {true, "26001201", "117", "26001201|117|900101|2000|1750|250|-250|-2000|T-105||%U|2|301|OX"},
        {false, "454B", "118", "454B|118|900101|1750|1600|150|-150|-1200|T-105||%U|2|OP|OX"},
    };
    // The shift is stored with the reversal, so it is set before any cancel: it is the 2 ahead of
    // the room in the values above.
    defaultInstance<frmShift>().setShift(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // The reports pile up over the whole test, so the slip of the first case must not count in
        // the second.
        reports.clear();
        oxygen::OxygenProfile profile(grid, c.inPatient);
        ASSERT_EQ(profile.find(c.id), Found::Listed);

        prompts->answer(platform::BoxAnswer::No);
        EXPECT_FALSE(profile.cancel());
        EXPECT_EQ(prompts->last().text, "Are you sure to cancel the transation?");
        EXPECT_EQ(prompts->last().title, "PLEASE CONFIRM");
        EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);
        // An empty string means no record at all, since a record found would give at least the
        // thirteen separators. Answering No must leave nothing written.
        EXPECT_EQ(stored(c.slip, "Adjusted"), "");

        prompts->answer(platform::BoxAnswer::Yes);
        EXPECT_TRUE(profile.cancel());
        EXPECT_EQ(stored(c.slip, "Adjusted").toStdString(), withUser(c.reversal).toStdString());
        EXPECT_EQ(reports, QStringList{"17 " + c.slip});
        // The list is read again: the charge is cancelled, the reversal listed, neither cancellable.
        ASSERT_EQ(grid.Rows(), 3);
        EXPECT_EQ(grid.TextMatrix(1, 5), "Cancelled");
        EXPECT_EQ(grid.TextMatrix(2, 5), "Adjusted");
        for (int row : {1, 2}) {
            // CanCancelRow answers for the grid's current row, so each row has to be selected
            // before asking.
            grid.setRow(row);
            EXPECT_FALSE(profile.CanCancelRow());
        }
    }
}

TEST_F(OxygenProfileTest, ACancelFromAListThatIsNoLongerCurrentIsRefused)
{
    oxygen::OxygenProfile mine(grid, true);
    ASSERT_EQ(mine.find("26001201"), Found::Listed);
    // Another desk cancels the same charge meanwhile.
    platform::FlexGrid otherGrid;
    // The second desk needs a grid of its own; on the shared one its cancel would refresh the
    // first list, and that list would no longer be stale.
    oxygen::OxygenProfile other(otherGrid, true);
    ASSERT_EQ(other.find("26001201"), Found::Listed);
    prompts->answer(platform::BoxAnswer::Yes);
    ASSERT_TRUE(other.cancel());

    prompts->answer(platform::BoxAnswer::Yes);
    prompts->allowUnscriptedOk();
    // CanCancelRow goes by the status in the list and not by the database, so cancel() has to
    // check the stored charge itself.
    EXPECT_TRUE(mine.CanCancelRow()); // the stale list still shows it posted
    EXPECT_FALSE(mine.cancel());
    EXPECT_EQ(prompts->last().text, "This charge has already been cancelled.");
    // Two records are the charge and its one reversal. A second reversal would make three and
    // credit the patient 2,000.00 too much.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen WHERE RefNum = '117'").toInt(), 2);
    EXPECT_EQ(reports, QStringList{"17 117"});
    // The refused cancel reads the list again too, so the stale row now shows as cancelled.
    EXPECT_EQ(rows(), (QStringList{"117 Cancelled 250.00 2,000.00", "117 Adjusted -250.00 -2,000.00"}));
}

TEST_F(OxygenProfileTest, ReprintFollowsTheStatusAndPrintAllThePatient)
{
    oxygen::OxygenProfile profile(grid, true);
    ASSERT_EQ(profile.find("26001201"), Found::Listed);
    prompts->answer(platform::BoxAnswer::Yes);
    ASSERT_TRUE(profile.cancel());
    // The cancel has already shown slip 17 once; it is dropped here so that only the reprints are
    // counted.
    reports.clear();
    for (int row : {1, 2}) {
        grid.setRow(row);
        profile.reprint();
    }
    // Print All goes by the patient and not by the selected row, so it shows report 8 once for
    // both records.
    profile.printAll();
    EXPECT_EQ(reports, (QStringList{"17 117", "8 26001201"})); // nothing for the cancelled charge
}

TEST_F(OxygenProfileTest, TheWindowOpensLockedOnItsPatient)
{
    reports.clear();
    bool shown = false;
    frmListPostedOxygen window(false);
    // The checks run inside this handler, while Show has the window open, because the buttons and
    // the list must be used before it closes.
    platform::setModalHandler("frmListPostedOxygen", [&](QDialog&) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), "Oxygen Profile ( OUT-PATIENT )");
        EXPECT_EQ(window.lblStation->text(), "Company");
        EXPECT_FALSE(window.txtFind->isEnabled());
        EXPECT_EQ(window.txtFind->text(), " 454B");
        EXPECT_EQ(window.lblPatInfo[4]->text(), " OP");
        EXPECT_TRUE(window.cmdCancel->isEnabled());
        EXPECT_TRUE(window.cmdPrint->isEnabled());
        prompts->answer(platform::BoxAnswer::Yes);
        window.cmdCancel->click();
        // After the cancel, row 1 is the cancelled charge and row 2 its reversal. Selecting the
        // reversal must switch the cancel button off by itself.
        window.flexMSHList->setCurrentCell(2, 0);
        EXPECT_FALSE(window.cmdCancel->isEnabled());
        window.cmdPrint->click();
        window.cmdPrintAll->click();
        window.grab().save(QDir::temp().filePath("oxygen-profile-op.png"));
        return 0;
    });
    window.Show("454B");
    EXPECT_TRUE(shown);
    // The first "17 118" comes from the cancel and the second from reprinting the selected
    // reversal.
    EXPECT_EQ(reports, (QStringList{"17 118", "17 118", "8 454B"}));

    // A patient that is not found leaves the list empty: only Print All and Exit act.
    prompts->allowUnscriptedOk();
    frmListPostedOxygen empty(true);
    platform::setModalHandler("frmListPostedOxygen", [&](QDialog&) {
        EXPECT_EQ(empty.windowTitle(), "Oxygen Profile ( IN-PATIENT )");
        EXPECT_EQ(empty.lblStation->text(), "Station");
        EXPECT_FALSE(empty.cmdCancel->isEnabled());
        EXPECT_FALSE(empty.cmdPrint->isEnabled());
        return 0;
    });
    empty.Show("26009999");
    EXPECT_EQ(prompts->last().text, "Patient number not found!");
}

TEST_F(OxygenProfileTest, TheOxygenReportsShowTheRecords)
{
    prompts->answer(platform::BoxAnswer::Yes);
    oxygen::OxygenProfile profile(grid, true);
    ASSERT_EQ(profile.find("26001201"), Found::Listed);
    ASSERT_TRUE(profile.cancel());
    // The cancel above still needed the fixture's handler to receive its slip. From here the
    // reports are loaded and rendered for real.
    platform::clearModalHandlers();

    testsupport::ProgramFolder folder(true);
    CashInfo().setHospitalName("Riverside General Hospital");
    frmView& view = frmView::defaultInstance();
    // One set of values serves all five reports; only the report number changes from case to case.
    view.StartDate = view.ReportDate = "12/01/2026";
    view.EndDate = "12/13/2026";
    view.IDnumber = "26001201";
    view.Chargeslip = "117";
    view.TankNum = "T-105";
    view.ItemID = "900101";
    // The text ruled out matters as much as the text expected: "2,000.00" is also found inside
    // "-2,000.00", so only ruling out the negative amount tells the charge from its reversal. The
    // tank tag goes by tank and item, so it shows the other patient, whose last reading is 1600.
    const struct {
        short number;
        QStringList shows;
        QString notShown;
    } cases[] = {
        {7, {"OXYGEN CHARGE SLIP", "DELA PAZ, ROBERTO", "T-105", "2,000.00"}, "-2,000.00"},
        {17, {"OXYGEN CANCEL SLIP", "DELA PAZ, ROBERTO", "-2,000.00"}, "OXYGEN CHARGE SLIP"},
        {8, {"Cancelled", "Adjusted", "GRAND TOTAL"}, "NAVARRO"},
        {22, {"OXYGEN, LARGE TANK (PER PSI)", "NAVARRO, ELENA", "GRAND TOTAL"}, "OXYGEN, PORTABLE"},
        {25, {"TANK TAG FORM", "NAVARRO, ELENA", "1600"}, "DELA PAZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        view.WhatReport = c.number;
        ASSERT_TRUE(view.Form_Load());
        QStringList text;
        for (const auto& page : view.shownReport()->render().pages)
            text << page.plainText();
        const QString all = text.join('\n');
        for (const QString& s : c.shows)
            EXPECT_TRUE(all.contains(s)) << s.toStdString() << "\n" << all.toStdString();
        EXPECT_FALSE(all.contains(c.notShown)) << all.toStdString();
        // The same view instance is loaded again for the next number, so each report is unloaded
        // first.
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

} // namespace

namespace {

// Every column the empty list shows has a heading, shown whole, and a find keeps them.
TEST_F(OxygenProfileTest, EveryShownColumnIsHeaded)
{
    oxygen::OxygenProfile profile(grid, true);
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found ? "after a find" : "empty");
        if (found)
            ASSERT_EQ(profile.find("26001201"), Found::Listed);
        else
            profile.ClearGridList();
        int shown = 0;
        for (int c = 0; c < grid.Cols(); ++c) {
            // A column counts as not shown when it is hidden and also when its width is zero.
            if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0)
                continue;
            ++shown;
            const QString heading = grid.TextMatrix(0, c);
            EXPECT_FALSE(heading.trimmed().isEmpty()) << "column " << c;
            EXPECT_GE(grid.columnWidth(c), QFontMetrics(grid.font()).horizontalAdvance(heading)) << heading.toStdString();
        }
        // Without this count the test would pass on a grid whose columns were all hidden.
        EXPECT_GE(shown, 10);
    }
}

} // namespace

namespace {

// The window's list shows every column in its view on the desk's screen (1366 x 768), the
// readings past the designed columns too: the description gives up width, the other columns
// what they hold beyond their headings and values.
TEST_F(OxygenProfileTest, EveryColumnIsInViewWithoutAScrollBar)
{
    // The empty id opens the window without a patient, so the headings must fit without any
    // records too.
    const struct {
        bool inPatient;
        QString id;
    } cases[] = {{true, "26001201"}, {false, "454B"}, {true, ""}};
    const int description = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        frmListPostedOxygen window(c.inPatient);
        bool shown = false;
        platform::setModalHandler("frmListPostedOxygen", [&](QDialog&) {
            shown = true;
            // The handler runs in place of the dialog's own loop, so the window is shown here and
            // its events processed to settle the layout before the columns are measured.
            window.show();
            QApplication::processEvents();
            const platform::FlexGrid& g = *window.flexMSHList;
            // This makes sure that the case is what it claims: records listed when an id is given,
            // one blank row when it is not.
            EXPECT_EQ(g.Rows() > 2 || !g.TextMatrix(1, 1).isEmpty(), !c.id.isEmpty());
            testsupport::expectEveryColumnInView(g, {description});
            return 0;
        });
        window.Show(c.id);
        EXPECT_TRUE(shown);
    }
}

} // namespace
