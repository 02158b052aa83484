/*
 * Drives lists::PostedList over a bare grid, and the window frmListPosted around it, against the
 * stock card rows of ListsFixture. A find fills box, fields and the grid lines; reprint and
 * verifySlip then work from those lines, so a test has to find a patient before it can print or
 * check a row. Modal dialogs do not wait for a user here: a handler registered under the dialog's
 * name runs in their place, and its return value is the dialog's result. What the program would
 * say to the clerk is collected in prompts.
 */
#include "ListsFixture.h"
#include "components/PickList.h"
#include "lists/PostedList.h"
#include "lists/frmListPosted.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "printing/frmView.h"
#include "support/ColumnsInView.h"
#include "support/ItemBuilders.h"
#include "support/PasswordRows.h"
#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <optional>

using lists::Document;
using lists::PostedList;
using Found = PostedList::Found;

namespace {

// Each test gets a fixture object of its own and so a fresh grid. Inside a test the lists built
// one after the other share that grid, so a later case also shows that a list replaces the lines
// left by the one before.
class PostedListTest : public lists_test::ListsFixture {
protected:
    // The list's rows as "number word" texts.
    QStringList rows() const
    {
        QStringList r;
        // Row 0 holds the headings, so the lines start at 1. An empty list still has one blank
        // line, whose two empty cells give the single text " ".
        for (int i = 1; i < grid.Rows(); ++i)
            r << grid.TextMatrix(i, 1) + " " + grid.TextMatrix(i, 5);
        return r;
    }
    QStringList headers() const
    {
        QStringList h;
        for (int c = 0; c < grid.Cols(); ++c)
            h << grid.TextMatrix(0, c);
        return h;
    }
    platform::FlexGrid grid;
};

// The typed text is trimmed and put in upper case, and the box shows it behind one blank: "454b"
// becomes " 454B". An out-patient has no room or ward, so the last two fields stay empty.
TEST_F(PostedListTest, EachKindListsItsPatientUnderItsHeader)
{
    const struct {
        const lists::ListKind& kind;
        QString typed;
        QString box;
        QStringList fields;
        QStringList rows;
    } cases[] = {
        {lists::inPatientList(), "  26001201 ", " 26001201",
         {" 000451", " DELA PAZ, ROBERTO GARCIA", " OCAMPO, RAFAEL", " 2A - WARD 2A - MEDICAL", " 301 - WARD, 4 BEDS"},
         {"106 Issued", "106 Issued", "106 Issued", "108 Issued", "108 Issued",
          "108 Issued", "13 Returned", "110 Issued", "A1 Adjusted"}},
        {lists::outPatientList(), "454b", " 454B",
         {" 000454", " NAVARRO, ELENA BAUTISTA", " BERNARDO, LUIS", "", ""},
         {"114 Issued", "112 Issued", "112 Issued"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.title.toStdString());
        PostedList list(grid, c.kind);
        // The checks below need listed lines, so a failed find ends the whole test, the remaining
        // cases included.
        ASSERT_EQ(list.find(c.typed), Found::Listed);
        EXPECT_EQ(list.box, c.box);
        // Joined into one text, a wrong field shows in the failure message together with its
        // neighbours.
        EXPECT_EQ(QStringList(std::begin(list.fields), std::end(list.fields)).join('|').toStdString(), c.fields.join('|').toStdString());
        EXPECT_EQ(rows().join('|').toStdString(), c.rows.join('|').toStdString());
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_TRUE(prompts->shown.isEmpty());
    }
}

// The two kinds differ in their headings and in the width of the first column, which is 200 wider
// for in-patients. The other seven widths are common to both.
TEST_F(PostedListTest, AnEmptyListKeepsItsKindsHeadersAndWidths)
{
    const struct {
        const lists::ListKind& kind;
        QStringList headers;
        int firstWidth;
    } cases[] = {
        {lists::inPatientList(),
         {"Trans. Date", "Ref. #", "Issued by", "Drug Name", "Drug Code", "Transaction", "Quantity", "Encoder"},
         956 + 200},
        {lists::outPatientList(),
         {"Trans. Date", "Ref. #", "Encoder", "Drug Name", "Drug Code", "Transaction", "Quantity", ""},
         956},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.title.toStdString());
        PostedList list(grid, c.kind);
        list.ClearGridList();
        EXPECT_EQ(headers().join('|').toStdString(), c.headers.join('|').toStdString());
        // The heading row and one blank line: an empty list never shrinks to its headings alone.
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_EQ(rows(), QStringList{" "});
        QList<int> widths;
        for (int col = 0; col < 8; ++col)
            widths << grid.ColWidth(col);
        // Widths may be off by up to 15 either way, so for the in-patient list 1141 to 1171
        // passes.
        EXPECT_NEAR(widths[0], c.firstWidth, 15);
        // Starts at column 1, hence the index col - 1: column 1 is checked against 1056 and column
        // 7 against 2768.
        const QList<int> rest{1056, 2768, 2768, 956, 1056, 956, 2768};
        for (int col = 1; col < 8; ++col)
            EXPECT_NEAR(widths[col], rest[col - 1], 15) << col;
    }
    // A patient with nothing posted shows the empty list.
    PostedList list(grid, lists::inPatientList());
    // Only the movements go, the patient's own record stays. That is why the find answers Listed
    // and not NotFound.
    exec("DELETE FROM tbInvStockCard WHERE IdNum = '26001202'");
    ASSERT_EQ(list.find("26001202"), Found::Listed);
    EXPECT_EQ(rows(), QStringList{" "});
    list.reprint(); // nothing to print again
}

TEST_F(PostedListTest, AnUnknownPatientLeavesNoLineOfThePatientBefore)
{
    PostedList list(grid, lists::inPatientList());
    ASSERT_EQ(list.find("26001201"), Found::Listed);
    bool focused = false;
    QStringList shownAtTheMessage; // the focus comes back right after the message
    // Called by find itself, so rows() here reads the grid as it stands at that moment. It catches
    // a list that is cleared only after the focus has gone back to the box.
    list.focusPatientBox = [&] {
        focused = true;
        shownAtTheMessage = rows();
    };
    EXPECT_EQ(list.find("99999999"), Found::NotFound);
    EXPECT_EQ(prompts->texts(), QStringList{"Patient number not found!"});
    EXPECT_TRUE(focused);
    // Nothing of the patient before is left to reprint, also behind the message.
    EXPECT_EQ(QStringList(std::begin(list.fields), std::end(list.fields)).join("").toStdString(), "");
    EXPECT_EQ(rows(), QStringList{" "});
    EXPECT_EQ(shownAtTheMessage, QStringList{" "});
    list.reprint();
    // Row and fields are blank by now, so the line offers no document, and the reprint above had
    // nothing to send.
    EXPECT_EQ(list.reprintOfCurrentRow().document, lists::Document::None);
    // The refused find has not spoiled the list for the next one. It also fills the grid again, so
    // the blank rows after the cancelled picker below are the work of that second find.
    ASSERT_EQ(list.find("26001201"), Found::Listed);

    // A text that is no number goes to the admission picker; a cancelled picker stops quietly.
    QString searched;
    // Returning 0 stands for a picker closed without a choice. The search text is read while the
    // dialog still exists.
    platform::setModalHandler("Ostley::frmPatientList", [&](QDialog& d) {
        searched = static_cast<components::PickList&>(d).txtSearch->text();
        return 0;
    });
    // Nothing is the quiet end, NotFound the one with a message. Both leave box, fields and lines
    // empty.
    EXPECT_EQ(list.find("DELA"), Found::Nothing);
    EXPECT_EQ(searched, "DELA");
    EXPECT_EQ(list.box, "");
    EXPECT_EQ(list.fields[0], "");
    EXPECT_EQ(rows(), QStringList{" "});
}

// Both conditions must hold: the client is MOVREL and the box for discharged patients is ticked.
// Each of the other two cases lacks one of them.
TEST_F(PostedListTest, OnlyMovrelsClerksMayPickAnEarlierAdmission)
{
    // NAVARRO's admission 26001195 ended two days ago.
    const struct {
        QString client;
        bool ticked;
        bool discharged;
    } cases[] = {{"MOVREL", true, true}, {"MOVREL", false, false}, {"DEMO", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.client + (c.ticked ? " ticked" : "")).toStdString());
        // ClientName is state of the whole program, so each case sets it before its list is built.
        mdlMain::ClientName = c.client;
        QStringList listed;
        platform::setModalHandler("Ostley::frmPatientList", [&listed](QDialog& d) {
            auto& list = static_cast<components::PickList&>(d);
            // Column 0 of the picker holds the admission number. The handler only notes what is
            // offered and then cancels, so find ends with Nothing in each case and the offered
            // numbers make the difference.
            for (int r = 0; r < list.grdItems->model()->rowCount(); ++r)
                listed << list.grdItems->model()->index(r, 0).data().toString();
            return 0;
        });
        PostedList list(grid, lists::inPatientList());
        EXPECT_EQ(list.find("NAVARRO", c.ticked), Found::Nothing);
        EXPECT_EQ(listed.contains("26001195"), c.discharged) << listed.join(' ').toStdString();
    }
}

TEST_F(PostedListTest, AnUnknownVisitOpensThePreviousVisitPicker)
{
    QString searched;
    platform::setModalHandler("Drummage::frmOPDListPrevious", [&searched](QDialog& d) {
        auto& list = static_cast<components::PickList&>(d);
        searched = list.txtSearch->text();
        // The click closes the dialog with its own result, which is handed on below so that find
        // takes the row as chosen.
        list.cmdSelect->click(); // the newest visit of that patient
        return d.result();
    });
    PostedList list(grid, lists::outPatientList());
    ASSERT_EQ(list.find(" navarro "), Found::Listed);
    // The search text is trimmed but keeps its case, unlike the number shown in the box.
    EXPECT_EQ(searched, "navarro");
    EXPECT_EQ(list.box, " 454B");
    EXPECT_EQ(rows().first(), "114 Issued");

    // Closed without a choice: the find stops quietly.
    platform::setModalHandler("Drummage::frmOPDListPrevious", [](QDialog&) { return 0; });
    EXPECT_EQ(list.find("NOBODY"), Found::Nothing);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// reprint reads number and word from the current grid row, trims both and compares the word with
// its case: " Returned " prints a memo of type 1, "Adjusted" one of type 2, while "adjusted"
// prints nothing.
TEST_F(PostedListTest, ReprintFollowsTheWordOfTheCurrentLine)
{
    PostedList list(grid, lists::inPatientList());
    QStringList printed;
    // These two callbacks take the place of the real printing and write down their arguments. The
    // last figure is the in-patient flag, 1 for this list.
    list.chargeRecords = [&](const QString& id, const QString& slip, bool in) {
        printed << QString("charge %1 %2 %3").arg(id, slip).arg(in);
    };
    list.creditMemo = [&](const QString& id, const QString& memo, int type, bool in) {
        printed << QString("memo %1 %2 %3 %4").arg(id, memo).arg(type).arg(in);
    };
    ASSERT_EQ(list.find("26001201"), Found::Listed);
    const struct {
        QString number;
        QString word;
        QString printed;
    } cases[] = {
        {" 106 ", "Issued", "charge 26001201 106 1"},
        {"13", " Returned ", "memo 26001201 13 1 1"},
        {"A1", "Adjusted", "memo 26001201 A1 2 1"},
        {"A1", "adjusted", ""},
        {"X", "Corrected", ""},
    };
    for (const auto& c : cases) {
        // The cells are overwritten directly, without a new find, so the number printed can only
        // come from the grid.
        grid.setTextMatrix(1, 1, c.number);
        grid.setTextMatrix(1, 5, c.word);
        grid.setRow(1);
        // Without this a word that prints nothing would be judged by the text of the case before.
        printed.clear();
        list.reprint();
        EXPECT_EQ(printed.join(""), c.printed) << c.word.toStdString();
    }
}

TEST_F(PostedListTest, SlipVerificationFindsTheOwnerAndItsFirstLine)
{
    const struct {
        QString slip;
        bool found;
        QString box;
        // An in-patient fills all five fields, an out-patient only the first three, so this number
        // also tells the kind of the owner further down.
        int fieldsShown;
        // The first line of the slip in its owner's list. The list of 26001201 begins with three
        // lines of 106, so 108 starts at row 4; that of 454B begins with 114, so 112 starts at row
        // 2.
        int row;
    } cases[] = {
        {" 108", true, " 26001201", 5, 4},
        {"112", true, " 454B", 3, 2},
        {"115", false, "", 0, 0},  // a cash sale
        {"NOSUCH", false, "", 0, 0},
        {"13", false, "", 0, 0},  // a memo number is no slip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slip.toStdString());
        PostedList list(grid, lists::slipVerification());
        // The prompts of earlier cases would otherwise be counted with this one's.
        prompts->shown.clear();
        EXPECT_EQ(list.verifySlip(c.slip), c.found);
        if (!c.found) {
            ASSERT_EQ(prompts->shown.size(), 1);
            EXPECT_EQ(prompts->last().text, "Slip # not found!");
            EXPECT_EQ(prompts->last().title, "MESSAGE");
            continue;
        }
        EXPECT_EQ(list.box, c.box);
        int shown = 0;
        for (const QString& f : list.fields)
            shown += f.isEmpty() ? 0 : 1;
        EXPECT_EQ(shown, c.fieldsShown);
        EXPECT_EQ(grid.Row(), c.row);
        EXPECT_EQ(list.patientInPatient, c.fieldsShown == 5);
    }
    PostedList list(grid, lists::slipVerification());
    ASSERT_EQ(list.findTyped("454b"), Found::Listed);
    // A slip that is not among the lines gives the last row: with 114, 112 and 112 listed, Rows()
    // is 4 and the answer is 3.
    EXPECT_EQ(list.rowOfSlip("C000999C"), grid.Rows() - 1);
}

// The patient's number is handed to Show, so the find box is filled and locked. The nurse's print
// button depends on switch 31, and a missing switch counts as off.
TEST_F(PostedListTest, TheWindowOpenedWithAPatient)
{
    const struct {
        QVariant switch31;
        bool nurseShown;
    } cases[] = {{1, true}, {0, false}, {QVariant(), false}};
    for (const auto& c : cases) {
        exec("DELETE FROM tbPharmaSwitch WHERE IDKey = '31'");
        // An invalid QVariant stands for no row at all, which is not the same as a stored 0.
        if (c.switch31.isValid())
            exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('31', ?)", {c.switch31});
        frmListPosted window(lists::inPatientList());
        short report = 0;
        QString reportId;
        // The catalogue number and patient are read while the report window is open, because they
        // are only sure to be set then.
        platform::setModalHandler("frmView", [&](QDialog&) {
            report = frmView::defaultInstance().WhatReport;
            reportId = frmView::defaultInstance().IDnumber;
            return 0;
        });
        platform::setModalHandler("frmListPosted", [&](QDialog&) {
            EXPECT_FALSE(window.txtFind->isEnabled());
            EXPECT_EQ(window.txtFind->text(), " 26001201");
            EXPECT_EQ(window.flexMSHList->TextMatrix(1, 1), "106");
            // The window is never really shown in this test, so isVisible would be false for each
            // button. isVisibleTo tells whether the button would appear together with its window.
            EXPECT_EQ(window.cmdPrintNurse->isVisibleTo(&window), c.nurseShown);
            window.cdmPrintPosted_Click();
            EXPECT_EQ(report, 20);
            EXPECT_EQ(reportId, "26001201");
            window.cmdPrintNurse_Click();
            EXPECT_EQ(report, 49);
            return 0;
        });
        window.Show("26001201");
    }
}

// The window's list shows every column in its view (the desk's screen is 1366 x 768; the window
// keeps its designed size): long texts give up width, the other columns what they hold beyond
// their headings and values; a text cut shows whole in its tooltip.
TEST_F(PostedListTest, EveryColumnIsInViewWithoutAScrollBar)
{
    // A line posted by a clerk of a long name: the clerk's code, the item and the slip number.
    struct Line {
        QString clerk, item, slip;
    };
    const struct {
        const lists::ListKind& kind;
        QString id;
        // Left empty, the case uses only the fixture's lines. The cases with a posted line come
        // last because that line stays in the database for the cases after it.
        std::optional<Line> line;
    } cases[] = {
        {lists::inPatientList(), "26001201", {}},
        {lists::outPatientList(), "454B", {}},
        {lists::inPatientList(), "", {}},
        {lists::inPatientList(), "26001201", Line{"1099", "100199", "107"}},
        {lists::outPatientList(), "454B", Line{"EMP-2026-0000000001001", "SUP-100101-STERILE-0001", "CS-2026-12-000000000106"}},
    };
    for (const QString& clerk : QStringList{"1099", "EMP-2026-0000000001001"})
        testsupport::addPasswordRow(conn(), {clerk, QVariant(), "15", "A", "S", "DELA CRUZ-VILLANUEVA Y SANTISTEBAN",
                                             "MARIA CORAZON CONCEPCION"});
    for (const QString& item : QStringList{"100199", "SUP-100101-STERILE-0001"})
        testsupport::addItem(conn(), item, "STERILE GAUZE PADS, TEN BY TEN CENTIMETRES, TWELVE PLY, BOX OF ONE HUNDRED",
                             "21", 5000, 5);
    const std::vector<int> texts{1, 2, 3, 4, 7}; // Ref. #, Issued by, Drug Name, Drug Code, Encoder
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind.title + " " + c.id + (c.line ? " " + c.line->clerk : "")).toStdString());
        if (c.line) {
            // postIssue is not given a clerk, so the current user has to be set before the call.
            mdlMain::CurrentUserID = c.line->clerk;
            testsupport::postIssue(*mdlMain::DrugComponent, c.id, c.line->item, c.line->slip, 125000, 625000);
        }
        frmListPosted window(c.kind);
        bool shown = false;
        platform::setModalHandler("frmListPosted", [&](QDialog&) {
            shown = true;
            window.show();
            // Showing the window and handling its pending events lets the layout settle before the
            // columns are measured.
            QApplication::processEvents();
            const platform::FlexGrid& g = *window.flexMSHList;
            // A patient's list has more than the heading and one blank line; the window opened
            // without a patient has just these two.
            EXPECT_EQ(g.Rows() > 2, !c.id.isEmpty());
            testsupport::expectEveryColumnInView(g, texts);
            return 0;
        });
        window.Show(c.id);
        // The checks stand inside the handler and would be skipped without a word if the window
        // never opened.
        EXPECT_TRUE(shown);
    }
}

} // namespace

namespace {

// Each kind's listed dates show whole in their column.
TEST_F(PostedListTest, TheDatesShowWhole)
{
    const struct {
        const lists::ListKind& kind;
        QString typed;
    } cases[] = {
        {lists::inPatientList(), "26001201"},
        {lists::outPatientList(), "454b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.title.toStdString());
        PostedList list(grid, c.kind);
        ASSERT_EQ(list.find(c.typed), Found::Listed);
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString date = grid.TextMatrix(r, 0);
            // The text is measured in the grid's own font, and the column must be at least that
            // wide for each line.
            EXPECT_GE(grid.columnWidth(0), QFontMetrics(grid.font()).horizontalAdvance(date)) << date.toStdString();
        }
    }
}

} // namespace
