/*
 * Follows an employee's rights from the caller to their row in tbDalvoUserSettings and back, first
 * by calling SaveEmployeeSettings and ReadUserRights, then by working the frmUserSetting window
 * and reading back what its Save button stored. Before each test the fixture adds three employees
 * and no rights row, so a row found later came from the test. The tests also share
 * mdlMain::ClientName, which decides which client-only right is written and which box is shown, so
 * it is set before the save or window that depends on it. Message-box answers are queued ahead of
 * the action that opens the box.
 */
#include "support/RefusingTrigger.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/UserRights.h"
#include "shared/frmUserSetting.h"
#include "support/DeskFixture.h"
#include "support/PasswordRows.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using platform::BoxAnswer;
using platform::BoxIcon;

class UserRightsTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The window lists these by name, not by code: DELA CRUZ, O'NEIL, SANTOS. Grid row 1 is
        // therefore 0001 and row 2 is O'NEIL, and the window tests below count on those numbers.
        testsupport::addPasswordRow(conn(), {"0001", "x", "76", "", "", "DELA CRUZ", "JUAN"});
        testsupport::addPasswordRow(conn(), {"0002", "x", "76", "", "", "SANTOS", "MARIA"});
        // The apostrophe would end a quoted SQL string early, so saving and reading this employee
        // shows that the code is passed as a value.
        testsupport::addPasswordRow(conn(), {"O'NEIL", "x", "76", "", "", "O'NEIL", "PAT"});
    }
    // Reads the raw column past ReadUserRights, which turns both null and 0 into a refusal; here a
    // column left unwritten can be told from one written as 0. The column name is joined into the
    // SQL because a name cannot be bound, so pass literals.
    QVariant stored(const QString& employee, const QString& column)
    {
        return conn().scalar("SELECT " + column + " FROM tbDalvoUserSettings WHERE EmployeeID = ?", {employee});
    }
    // Grants indexes 0, 2, 4 and so on and refuses those between, so two neighbouring columns
    // swapped in the save or the read would show up as a difference.
    static UserRights everyOther()
    {
        UserRights r;
        for (int i = 0; i < kRightCount; i += 2)
            r.granted[size_t(i)] = true;
        // Both client-only rights are asked for, which leaves the client as the sole reason for
        // one not being stored.
        r.canRevokeCash = r.canViewListofCorectedReports = true;
        return r;
    }
};

TEST_F(UserRightsTest, NoRowMeansNoRights)
{
    const UserRights r = ReadUserRights("0002");
    EXPECT_FALSE(r.hasRow);
    for (bool on : r.granted)
        EXPECT_FALSE(on);
    // This asks about the signed-in employee, 0001, who has no row here either.
    EXPECT_FALSE(mdlMain::CanRevokeCash());
}

TEST_F(UserRightsTest, SavedAndReadPerClient)
{
    // Each client writes the twelve rights, and only its own client-only right.
    struct Case {
        const char* client;
        bool revokeWritten, correctedWritten;
    } cases[] = {{"GASKOLM", false, false}, {"MOVREL", true, false}, {"VONT", false, true}};
    for (const Case& c : cases) {
        // A save overwrites an existing row, so without this the canRevokeCash written for MOVREL
        // would still be there, not null, when VONT is checked.
        exec("DELETE FROM tbDalvoUserSettings");
        mdlMain::ClientName = c.client;
        ASSERT_TRUE(SaveEmployeeSettings("O'NEIL", everyOther())) << c.client;
        const UserRights r = ReadUserRights("O'NEIL");
        EXPECT_TRUE(r.hasRow);
        EXPECT_EQ(r.granted, everyOther().granted) << c.client;
        EXPECT_EQ(stored("O'NEIL", "CanProcessRequest").toInt(), 1);
        EXPECT_EQ(stored("O'NEIL", "CanAutoDispense").toInt(), 0);
        // Null, not 0, is expected for the other clients: the save must leave a column that is not
        // theirs untouched.
        EXPECT_EQ(stored("O'NEIL", "canRevokeCash").isNull(), !c.revokeWritten) << c.client;
        EXPECT_EQ(stored("O'NEIL", "canViewListofCorectedReports").isNull(), !c.correctedWritten) << c.client;
        EXPECT_EQ(r.canRevokeCash, c.revokeWritten);
        EXPECT_EQ(r.canViewListofCorectedReports, c.correctedWritten);
    }

    // A second save overwrites the row.
    ASSERT_TRUE(SaveEmployeeSettings("O'NEIL", UserRights()));
    EXPECT_EQ(ReadUserRights("O'NEIL").granted, UserRights().granted);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoUserSettings").toInt(), 1);
}

TEST_F(UserRightsTest, StoredValuesReadAsRights)
{
    // The value 2 goes into both client-only columns on purpose: it grants canRevokeCash and
    // refuses canViewListofCorectedReports, so the two cannot share one conversion. The -1 shows
    // that a negative number grants as well.
    exec("INSERT INTO tbDalvoUserSettings (EmployeeID, CanList, CanAssess, CanViewReport, canRevokeCash, "
         "canViewListofCorectedReports) VALUES ('0001', 2, NULL, -1, 2, 2)");
    const UserRights r = ReadUserRights("0001");
    EXPECT_TRUE(r.can(Right::CanList));       // non-zero grants
    EXPECT_FALSE(r.can(Right::CanAssess));    // null refuses
    EXPECT_TRUE(r.can(Right::CanViewReport));
    EXPECT_TRUE(r.canRevokeCash);
    EXPECT_TRUE(mdlMain::CanRevokeCash());
    EXPECT_FALSE(r.canViewListofCorectedReports); // only exactly true grants this one
}

TEST_F(UserRightsTest, AFailedSaveWritesNothing)
{
    mdlMain::ClientName = "MOVREL";
    // An update trigger needs an existing row to fire on, so this refusal comes after the save has
    // already inserted one. The missing row at the end then proves a rollback. MOVREL is needed
    // because the other clients do not write canRevokeCash.
    refuseWrites(conn(), "tbDalvoUserSettings", "UPDATE OF canRevokeCash", "The disk is full.");
    prompts->answer(BoxAnswer::Ok);
    EXPECT_FALSE(SaveEmployeeSettings("0002", everyOther()));
    // The server's refusal is told in the desk's words, naming what was refused.
    EXPECT_EQ(prompts->last().text, "The database server refused the change of the rights of employee 0002. Please tell "
                                    "the person who looks after the server.");
    EXPECT_EQ(prompts->last().title, "Warning!");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
    EXPECT_FALSE(ReadUserRights("0002").hasRow);

    prompts->answer(BoxAnswer::Ok);
    // A code of nothing but spaces is refused with a message too, and the count of 0 covers this
    // save and the one before.
    EXPECT_FALSE(SaveEmployeeSettings("  ", everyOther()));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoUserSettings").toInt(), 0);
}

class UserSettingWindow : public UserRightsTest {
protected:
    QCheckBox* box(frmUserSetting& w, const char* name) { return w.findChild<QCheckBox*>(name); }
    void click(frmUserSetting& w, int row)
    {
        // The click handler takes no row, so the highlight has to be moved first. Row 0 holds the
        // headings; employees start at 1.
        w.grdList->setRow(row);
        w.grdList_Click();
    }
};

TEST_F(UserSettingWindow, ListsEmployeesAndSavesTheOneShown)
{
    frmUserSetting w;
    EXPECT_EQ(w.windowTitle(), "User Setting");
    // One heading row and three employees.
    ASSERT_EQ(w.grdList->Rows(), 4);
    EXPECT_EQ(w.grdList->TextMatrix(0, 1), "Employee Code");
    EXPECT_EQ(w.grdList->TextMatrix(1, 1), "0001");
    EXPECT_EQ(w.grdList->TextMatrix(1, 2), "DELA CRUZ, JUAN");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // The window is not shown in this test, so isVisible() would be false for every box;
    // isHidden() tells whether the box itself was hidden.
    EXPECT_TRUE(box(w, "chkRevokeCash")->isHidden());
    EXPECT_TRUE(box(w, "chkCanViewCorrected")->isHidden());

    // Row 1 is 0001, also the signed-in employee, which is what lets CurrentUserRights see the
    // saved boxes further down.
    click(w, 1);
    EXPECT_EQ(w.loadedEmployee(), "0001");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    box(w, "chkManualPosting")->setChecked(true);
    box(w, "chkViewReport")->setChecked(true);
    prompts->answer(BoxAnswer::Ok);
    w.cmdSave->click();
    EXPECT_EQ(prompts->last().text, "Data successfully saved!");
    EXPECT_EQ(prompts->last().title, "MESSAGE");
    EXPECT_EQ(prompts->last().icon, BoxIcon::None);
    EXPECT_FALSE(ReadUserRights("0002").hasRow);
    // The signed-in employee's own rights take effect for the next reader.
    const UserRights mine = CurrentUserRights();
    EXPECT_TRUE(mine.can(Right::CanManualPosting));
    EXPECT_TRUE(mine.can(Right::CanViewReport));
    EXPECT_FALSE(mine.can(Right::CanProcessRequest));

    // A new search lists another employee: nobody is chosen until the clerk clicks one.
    w.txtSearch->setText(" santos ");
    // The heading and one match: the search ignores the spaces around the text and the case of its
    // letters.
    ASSERT_EQ(w.grdList->Rows(), 2);
    EXPECT_EQ(w.grdList->TextMatrix(1, 1), "0002");
    EXPECT_EQ(w.loadedEmployee(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    click(w, 1); // 0002, no row
    // An employee without a row must get cleared boxes; ticks left over from 0001 would be saved
    // to 0002.
    EXPECT_FALSE(box(w, "chkManualPosting")->isChecked());
    w.txtSearch->setText("");
    click(w, 1); // 0001 again
    EXPECT_TRUE(box(w, "chkManualPosting")->isChecked());
    EXPECT_TRUE(box(w, "chkViewReport")->isChecked());
}

TEST_F(UserSettingWindow, ASearchFindingNobodyLeavesBlankRowsThatNameNobody)
{
    frmUserSetting w;
    click(w, 2);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    w.txtSearch->setText("zzz");
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // The grid keeps its four rows and its headings when nothing matches, so a blank row can still
    // be clicked and must not count as an employee.
    ASSERT_EQ(w.grdList->Rows(), 4); // rows stay, blank
    EXPECT_EQ(w.grdList->TextMatrix(2, 1), "");
    EXPECT_EQ(w.grdList->TextMatrix(0, 2), "Name");
    click(w, 2);
    EXPECT_EQ(w.loadedEmployee(), "");
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

// The boxes and Save are those of the employee the list highlights. Chosen with a click, an
// employee stays chosen while a search lists and highlights him; a search that highlights
// another, or finds nobody, or a key that moves the highlight, leaves nobody chosen: blank
// boxes, Save off. A click on the one highlighted then loads and saves him.
TEST_F(UserSettingWindow, TheBoxesAndSaveAreThoseOfTheEmployeeHighlighted)
{
    testsupport::addPasswordRow(conn(), {"0003", "x", "76", "", "", "LIM", "ROSA"});
    UserRights santos;
    // Of the employees here only 0002 has this right, so a ticked chkManualPosting below means
    // that his boxes are on show.
    santos.granted[size_t(Right::CanManualPosting)] = true;
    ASSERT_TRUE(SaveEmployeeSettings("0002", santos));
    // Looks the row up by code because the added LIM sorts between DELA CRUZ and O'NEIL and pushes
    // SANTOS from row 3 to row 4. Gives -1 when the code is not listed.
    const auto rowOf = [](frmUserSetting& w, const QString& code) {
        for (int r = 1; r < w.grdList->Rows(); ++r)
            if (w.grdList->TextMatrix(r, 1) == code)
                return r;
        return -1;
    };
    const struct {
        const char* way;
        std::function<void(frmUserSetting&)> move;
        QString chosen; // after the move; "" is nobody
    } ways[] = {
        {"LIM typed", [](frmUserSetting& w) { QTest::keyClicks(w.txtSearch, "LIM"); }, ""},
        {"LIM typed and Enter",
         [](frmUserSetting& w) {
             // Sent letter by letter, so the list is searched for L and LI on the way to LIM.
             QTest::keyClicks(w.txtSearch, "LIM");
             QTest::keyClick(w.txtSearch, Qt::Key_Return);
         },
         ""},
        {"a search listing SANTOS under another", [](frmUserSetting& w) { w.txtSearch->setText("0"); }, ""},
        {"a search finding nobody", [](frmUserSetting& w) { w.txtSearch->setText("ZZZ"); }, ""},
        {"the Up key in the list",
         [](frmUserSetting& w) {
             w.grdList->setFocus();
             // Moves the highlight from SANTOS to O'NEIL, the row above, without a click.
             QTest::keyClick(w.grdList, Qt::Key_Up);
         },
         ""},
        {"a search listing SANTOS on top", [](frmUserSetting& w) { w.txtSearch->setText("SANTOS"); }, "0002"},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        frmUserSetting w;
        w.show();
        click(w, rowOf(w, "0002"));
        // Without this starting point the ways that end with nobody chosen would pass even if the
        // click had loaded nothing.
        ASSERT_EQ(w.loadedEmployee(), "0002");
        ASSERT_TRUE(box(w, "chkManualPosting")->isChecked());
        w.txtSearch->setFocus();

        c.move(w);
        const QString highlighted = w.grdList->TextMatrix(w.grdList->Row(), 1);
        EXPECT_EQ(w.loadedEmployee(), c.chosen);
        EXPECT_EQ(w.cmdSave->isEnabled(), !c.chosen.isEmpty());
        EXPECT_EQ(box(w, "chkManualPosting")->isChecked(), !c.chosen.isEmpty());
        if (!c.chosen.isEmpty())
            EXPECT_EQ(highlighted, c.chosen);
        if (c.chosen.isEmpty()) {
            w.cmdSave->click(); // off: nothing is written
            // No answer is queued for these ways, so a box shown here would mean that the disabled
            // button had acted.
            EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
        }
        EXPECT_TRUE(ReadUserRights("0002").can(Right::CanManualPosting));
        EXPECT_FALSE(ReadUserRights("0003").hasRow);
    }

    // Clicking LIM loads LIM's boxes, and Save writes them to LIM.
    frmUserSetting w;
    w.show();
    click(w, rowOf(w, "0002"));
    QTest::keyClicks(w.txtSearch, "LIM");
    click(w, 1);
    EXPECT_EQ(w.loadedEmployee(), "0003");
    EXPECT_FALSE(box(w, "chkManualPosting")->isChecked());
    box(w, "chkViewReport")->setChecked(true);
    prompts->answer(BoxAnswer::Ok);
    w.cmdSave->click();
    // The list holds every box shown since the test began, so one entry also confirms that the
    // loop above raised none.
    EXPECT_EQ(prompts->texts(), QStringList{"Data successfully saved!"});
    EXPECT_TRUE(ReadUserRights("0003").can(Right::CanViewReport));
    EXPECT_FALSE(ReadUserRights("0002").can(Right::CanViewReport));
    EXPECT_TRUE(ReadUserRights("0002").can(Right::CanManualPosting));
}

TEST_F(UserSettingWindow, WildcardsTypedInTheSearchMatchThemselves)
{
    testsupport::addPasswordRow(conn(), {"10%", "x", "76", "", "", "LIM_TAN", "ROSE"});
    // The code is matched from its start and the name anywhere: "0" finds 0001 and 0002 but not
    // 10%, and "%" finds nobody although one code ends in it. As a wildcard "_" would list
    // everyone, and "0_0" would find 0001.
    const struct {
        QString text;
        QStringList codes;
    } cases[] = {
        {"%", {}}, {"_", {"10%"}}, {"0_0", {}}, {"10%", {"10%"}}, {"m_t", {"10%"}}, {"\\", {}}, {"0", {"0001", "0002"}},
    };
    frmUserSetting w;
    for (const auto& c : cases) {
        w.txtSearch->setText(c.text);
        QStringList listed;
        // Blank rows are passed over because a search without a match leaves them in the grid.
        for (int r = 1; r < w.grdList->Rows(); ++r)
            if (!w.grdList->TextMatrix(r, 1).isEmpty())
                listed << w.grdList->TextMatrix(r, 1);
        EXPECT_EQ(listed, c.codes) << c.text.toStdString();
    }
}

TEST_F(UserSettingWindow, ClientOnlyBoxesAndSelectAll)
{
    for (const char* client : {"GASKOLM", "MOVREL", "VONT"}) {
        mdlMain::ClientName = client;
        // Clears what the previous client saved, so the window starts with no rights for O'NEIL.
        exec("DELETE FROM tbDalvoUserSettings");
        frmUserSetting w;
        const bool movrel = QString(client) == "MOVREL", vont = QString(client) == "VONT";
        EXPECT_EQ(box(w, "chkRevokeCash")->isHidden(), !movrel) << client;
        EXPECT_EQ(box(w, "chkCanViewCorrected")->isHidden(), !vont) << client;

        click(w, 2);
        w.chkSelectAll->setChecked(true);
        for (QCheckBox* b : w.chkRights)
            EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_EQ(box(w, "chkRevokeCash")->isChecked(), movrel) << client;
        // Select All ticks this box for every client but chkRevokeCash only for MOVREL. The save
        // must therefore go by the client and not by the box, or a hidden tick would be stored.
        EXPECT_TRUE(box(w, "chkCanViewCorrected")->isChecked()) << client; // also when hidden
        prompts->answer(BoxAnswer::Ok);
        w.cmdSave->click();

        ASSERT_EQ(w.loadedEmployee(), "O'NEIL");
        const UserRights r = ReadUserRights("O'NEIL");
        EXPECT_TRUE(r.can(Right::CanOxygenEntry));
        EXPECT_EQ(r.canRevokeCash, movrel) << client;
        EXPECT_EQ(r.canViewListofCorectedReports, vont) << client;

        // Emptying the boxes first means that the ticks seen after the reload can only come from
        // the stored row.
        w.chkSelectAll->setChecked(false);
        for (QCheckBox* b : w.chkRights)
            EXPECT_FALSE(b->isChecked());
        click(w, 2); // reloading shows what was saved
        EXPECT_TRUE(box(w, "chkProcessRequest")->isChecked());
        EXPECT_EQ(box(w, "chkRevokeCash")->isChecked(), movrel) << client;
        EXPECT_EQ(box(w, "chkCanViewCorrected")->isChecked(), vont) << client;
    }
}
