/*
 * Tests how a location is searched for and loaded. SearchLocation takes a single match at once and
 * otherwise opens the look-up dialog; the ID picked there is left in modLookup::LookupResult, and
 * the record is then loaded by that ID. The dialog is driven by a step given to onLookup, which
 * must be set before the search. The last two tests work on the shared frmLookup instance
 * directly, calling Load after setting the search text and type.
 */
#include "db/Recordset.h"
#include "shared/clsTargetLocation.h"
#include "shared/frmLookup.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

using testsupport::insertRow;

namespace {

class TargetLocationTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // CENTRAL begins two of these names and only occurs inside the third. A search for it
        // therefore lists 21 and 22 but not 136, since names match from their start.
        insertRow(conn(), "tbInvLocation", {{"LocationID", "21"}, {"Location", "CENTRAL SERVICE"}});
        insertRow(conn(), "tbInvLocation", {{"LocationID", "22"}, {"Location", "CENTRAL SUPPLY"}});
        insertRow(conn(), "tbInvLocation", {{"LocationID", "136"}, {"Location", "O.R. CENTRAL SERVICE"}});
    }

    // Scripts the look-up dialog: the step runs on the shown dialog and counts the showings.
    void onLookup(std::function<void(frmLookup&)> step)
    {
        // The step is copied into the handler because it runs later, during SearchLocation. The
        // handler returns 0 whatever was clicked, so the choice has to reach the caller through
        // LookupResult and not through the modal result.
        platform::setModalHandler("frmLookup", [this, step](QDialog& d) {
            ++lookupsShown;
            step(static_cast<frmLookup&>(d));
            return 0;
        });
    }

    static QString cell(frmLookup& f, int row, int col) { return f.grdLookup->model()->index(row, col).data().toString(); }
    // Sends the key straight to the widget, so no window needs to be active. Typed characters need
    // their text as well as the key code.
    static void press(QWidget* w, int key, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &e);
    }

    int lookupsShown = 0;
};

TEST_F(TargetLocationTest, ExactMatchIsTakenWithoutTheDialog)
{
    onLookup([](frmLookup&) { ADD_FAILURE() << "dialog shown"; });
    clsTargetLocation target;
    ASSERT_TRUE(target.SearchLocation("21"));
    EXPECT_EQ(target.LocationID(), 21);
    EXPECT_EQ(target.Location(), "CENTRAL SERVICE");
    // Finds 136 by the start of its name, with letter case ignored; the search above found 21 by
    // its ID.
    ASSERT_TRUE(target.SearchLocation("o.r."));
    EXPECT_EQ(target.LocationID(), 136);
    EXPECT_EQ(lookupsShown, 0);
}

TEST_F(TargetLocationTest, PickInTheDialogTakesTheSecondColumnOfTheCurrentRow)
{
    onLookup([](frmLookup& f) {
        EXPECT_EQ(f.windowTitle(), "LOCATION");
        EXPECT_EQ(f.txtSearch->text(), "CENTRAL");
        EXPECT_FALSE(f.blnExactMatch);
        ASSERT_EQ(f.grdLookup->model()->rowCount(), 2);
        EXPECT_EQ(cell(f, 0, 0), "CENTRAL SERVICE");
        // The current cell is in the name column, yet the pick must give 22, the ID from the
        // second column of that row.
        f.grdLookup->setCurrentIndex(f.grdLookup->model()->index(1, 0));
        f.cmdOptions[1]->click();
    });
    clsTargetLocation target;
    ASSERT_TRUE(target.SearchLocation("CENTRAL"));
    EXPECT_EQ(modLookup::LookupResult, "22");
    EXPECT_EQ(target.LocationID(), 22);
    EXPECT_EQ(target.Location(), "CENTRAL SUPPLY");
    EXPECT_EQ(lookupsShown, 1);
    EXPECT_EQ(frmLookup::defaultInstance().grdLookup->model()->rowCount(), 0); // released on unload
}

TEST_F(TargetLocationTest, CancelAndNoMatchChooseNothing)
{
    clsTargetLocation target;
    // Loaded first so that the end of the test can show that neither a cancel nor an empty search
    // disturbs the record.
    ASSERT_TRUE(target.LoadLocation(21));

    onLookup([](frmLookup& f) { f.cmdOptions[0]->click(); });
    EXPECT_FALSE(target.SearchLocation("CENTRAL"));
    EXPECT_EQ(modLookup::LookupResult, "");

    // With no match the dialog still opens, but its grid and select button are disabled, so the
    // step leaves with Esc.
    onLookup([](frmLookup& f) {
        EXPECT_EQ(f.txtSearch->text(), "NOWHERE'S");
        EXPECT_EQ(f.grdLookup->model()->rowCount(), 0);
        EXPECT_FALSE(f.grdLookup->isEnabled());
        EXPECT_FALSE(f.cmdOptions[1]->isEnabled());
        press(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(target.SearchLocation("NOWHERE'S"));
    EXPECT_EQ(lookupsShown, 2);
    EXPECT_EQ(target.LocationID(), 21);
    EXPECT_EQ(target.Location(), "CENTRAL SERVICE");
}

TEST_F(TargetLocationTest, AChosenLocationThatIsGoneEmptiesTheRecord)
{
    clsTargetLocation target;
    ASSERT_TRUE(target.LoadLocation(136));
    onLookup([this](frmLookup& f) {
        // The row goes after the grid was filled, so 22 can still be picked but no longer loaded.
        // Unlike a cancel, this empties the record that held 136.
        exec("DELETE FROM tbInvLocation WHERE LocationID = ?", {"22"}); // removed meanwhile
        f.grdLookup->setCurrentIndex(f.grdLookup->model()->index(1, 0));
        f.cmdOptions[1]->click();
    });
    EXPECT_FALSE(target.SearchLocation("CENTRAL"));
    EXPECT_EQ(target.LocationID(), 0);
    EXPECT_EQ(target.Location(), "");
}

TEST_F(TargetLocationTest, LoadLocationAnswersHeldAndEmptyIdsWithoutReading)
{
    clsTargetLocation target;
    // With the table gone any read must fail, so the True answers below prove that none was made.
    exec("DROP TABLE tbInvLocation");
    EXPECT_TRUE(target.LoadLocation(0));
    EXPECT_EQ(target.LocationID(), 0);
    EXPECT_EQ(target.Location(), "");
    // The setters put 21 in the record without a read, so LoadLocation(21) finds it already held.
    target.setLocationID(21);
    target.setLocation("CENTRAL SERVICE");
    EXPECT_TRUE(target.LoadLocation(21));
    EXPECT_EQ(target.Location(), "CENTRAL SERVICE");
    // A failed read answers False and leaves the record as it was.
    EXPECT_FALSE(target.LoadLocation(22));
    EXPECT_EQ(target.LocationID(), 21);
}

TEST_F(TargetLocationTest, LookupKeys)
{
    frmLookup& f = frmLookup::defaultInstance();
    f.setSearchString("central");
    f.setLookupType(1);
    f.Load();
    ASSERT_EQ(f.grdLookup->model()->rowCount(), 2);

    struct Case {
        const char* before;
        int key;
        const char* text;
        const char* after;
    };
    // Keys typed in the grid edit the search box. Backspace first drops trailing spaces and then
    // one character, so "CEN " becomes "CEN" and then "CE"; a box of spaces alone has nothing to
    // remove and stays. A letter starts a new entry in upper case, so K replaces CENTRAL.
    const Case cases[] = {
        {"CEN ", Qt::Key_Backspace, "", "CE"},
        {"   ", Qt::Key_Backspace, "", "   "},
        {"CENTRAL", Qt::Key_K, "k", "K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        f.txtSearch->setText(c.before);
        press(f.grdLookup, c.key, c.text);
        EXPECT_EQ(f.txtSearch->text(), c.after);
        EXPECT_EQ(f.grdLookup->model()->rowCount(), 2); // no search ran
    }

    f.txtSearch->clear();
    // In the box itself letters are added to the entry, also in upper case, and the search waits
    // for Enter.
    press(f.txtSearch, Qt::Key_O, "o");
    press(f.txtSearch, Qt::Key_Period, ".");
    EXPECT_EQ(f.txtSearch->text(), "O.");
    press(f.txtSearch, Qt::Key_Return);
    EXPECT_EQ(f.grdLookup->model()->rowCount(), 1);
    EXPECT_TRUE(f.blnExactMatch);
    // A single match replaces the typed "O." with the ID of the row found.
    EXPECT_EQ(f.SearchString(), "136");

    // Enter in the grid selects.
    press(f.grdLookup, Qt::Key_Return);
    EXPECT_EQ(modLookup::LookupResult, "136");
}

TEST_F(TargetLocationTest, AFailedSearchShowsItsDescription)
{
    exec("DROP TABLE tbInvLocation");
    // Load reports the database error in a message box and does not throw it, so a reply must be
    // ready.
    prompts->answer(platform::BoxAnswer::Ok);
    frmLookup& f = frmLookup::defaultInstance();
    f.setSearchString("21");
    f.setLookupType(1);
    f.Load();
    EXPECT_FALSE(f.blnExactMatch);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.contains("tbInvLocation")) << prompts->last().text.toStdString();
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::Ok);
}

} // namespace
