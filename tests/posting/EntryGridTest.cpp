/*
 * Drives the posting entry grid with key, mouse, drop and wheel events inside a trial window and
 * checks the cells, the editor that lies over the current cell, the total and the buttons. A
 * fixture builds the window from a column table through open(), which also sets the grid and flex
 * pointers the tests work with. Text typed in the editor reaches a cell by a commit, through
 * Enter, the look-up button or a double-click; moving away or scrolling drops it. The buttons are
 * worked out when a cell is entered, so many tests write cells first and then move the current
 * cell. The first tests use the manual posting table, the later ones a table whose column 0 is
 * open to the editor.
 */
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/UpDown.h"
#include "posting/DefaultInstance.h"
#include "posting/EntryGrid.h"
#include "posting/frmPriceInOut.h"
#include "shared/Numbers.h"
#include "support/DeskFixture.h"
#include "Driving.h"
#include "EntryTrialWindow.h"
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

namespace {

// Positions in the manual posting table. Code, description, quantity and amount stand at the same
// places in the return-shaped table further down, but there the unit price is in column 10, so
// kUnitPrice must not be used with it.
constexpr int kCode = 1, kDescription = 2, kQuantity = 4, kAmount = 6, kUnitPrice = 8;

class EntryGridTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the window is built on what it sets up; TearDown
        // runs the other way round.
        DeskFixture::SetUp();
        open(posting::manualPostingTable());
    }
    // Tests that need a changed table call this again. The new window is built before the
    // assignment destroys the old one, and both pointers are then set anew, so a copy of grid or
    // flex taken before the call must not be used after it.
    void open(posting::EntryTable table)
    {
        window = std::make_unique<EntryTrialWindow>(std::move(table));
        ASSERT_TRUE(drive::showActive(*window));
        grid = window->grid;
        flex = grid->flexMSEntry;
    }
    void TearDown() override
    {
        window.reset();
        DeskFixture::TearDown();
    }

    // A line as the item look-up and the quantity commit leave it.
    void fillLine(int row, const QString& code, const QString& quantity, const QString& amount,
                  const QString& price = "2.50")
    {
        // The cells are written directly, so no look-up and no quantity commit runs. Tests that
        // read the total afterwards call refreshTotal() themselves. With an empty code the
        // description stays empty too, but the default price of 2.50 is still written.
        flex->setTextMatrix(row, kCode, code);
        flex->setTextMatrix(row, kDescription, code.isEmpty() ? QString() : "ITEM " + code);
        flex->setTextMatrix(row, kQuantity, quantity);
        flex->setTextMatrix(row, kAmount, amount);
        flex->setTextMatrix(row, kUnitPrice, price);
    }

    // The change-price dialog, answered with a new price; gives the price it proposed and the
    // quantity it showed.
    void answerPriceDialog(const QString& newPrice, QString* proposed = nullptr, QString* quantity = nullptr)
    {
        // This only registers the handler, so it has to be called before the double-click that
        // opens the dialog. The lambda copies the two pointers, not the strings, so the strings
        // must still exist when the dialog runs.
        platform::setModalHandler("frmPriceInOut", [=](QDialog& d) {
            auto& dialog = static_cast<frmPriceInOut&>(d);
            d.show();
            // Read before the new price is typed, because the same box holds the proposal and the
            // answer.
            if (proposed)
                *proposed = dialog.txtNewPrice->text();
            if (quantity)
                *quantity = dialog.lblQuantity->text();
            dialog.txtNewPrice->setText(newPrice);
            // Enter is pressed in the price box and then in the total box, after which the
            // dialog's result is handed back as the answer of the modal call.
            QTest::keyClick(dialog.txtNewPrice, Qt::Key_Return);
            QTest::keyClick(dialog.txtTotalAmount, Qt::Key_Return);
            return d.result();
        });
    }

    void clickCell(int row, int col) { QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, flex->cellRect(row, col).center()); }
    // A single click comes before the double-click, as from a real mouse, so the grid also handles
    // the first click on the cell. The events go to the viewport itself and so reach the cell even
    // where the editor covers it. The last release leaves no button held down.
    void doubleClickCell(int row, int col)
    {
        const QPoint at = flex->cellRect(row, col).center();
        QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(flex->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(flex->viewport(), Qt::LeftButton, {}, at);
    }

    // The editor (with its button or spinner) covers exactly the cell, in view, with the focus.
    void expectEditorOver(int row, int col)
    {
        // A failed ASSERT ends this helper and not the calling test. It stops here on a wrong
        // cell, because the geometry checks below would then be made against a cell the editor was
        // not meant to cover.
        ASSERT_EQ(flex->Row(), row);
        ASSERT_EQ(flex->Col(), col);
        ASSERT_TRUE(grid->txtEntry->isVisible());
        QRect covered = grid->txtEntry->geometry();
        // The button and the spinner are checked when visible, and each one extends the covered
        // area. QRect::right() is left + width - 1, hence the + 1: an editor at x 50 and 80 wide
        // has right() 129, so its button must start at 130, with neither gap nor overlap.
        for (QWidget* side : {static_cast<QWidget*>(grid->cmdEntry), static_cast<QWidget*>(grid->UpDown)})
            if (side->isVisible()) {
                EXPECT_EQ(side->geometry().left(), covered.right() + 1);
                EXPECT_EQ(side->geometry().top(), covered.top());
                EXPECT_EQ(side->geometry().height(), covered.height());
                covered = covered.united(side->geometry());
            }
        // The widgets' geometry is in their parent's coordinates, so the cell is asked for in
        // those. The check for a cell in full view, on the next line, is made in viewport
        // coordinates instead.
        EXPECT_EQ(covered, flex->cellRectInParent(row, col));
        EXPECT_TRUE(flex->viewport()->rect().contains(flex->cellRect(row, col)));
        EXPECT_EQ(drive::focus(), grid->txtEntry);
    }

    // Says nothing about the focus, which may be on the grid or on another control; tests that
    // care check it themselves.
    void expectEditorHidden()
    {
        EXPECT_FALSE(grid->txtEntry->isVisible());
        EXPECT_FALSE(grid->cmdEntry->isVisible());
        EXPECT_FALSE(grid->UpDown->isVisible());
    }

    // grid and flex below are taken from this window, and open() sets them together with it.
    std::unique_ptr<EntryTrialWindow> window;
    EntryGrid* grid = nullptr;
    platform::FlexGrid* flex = nullptr;
};

TEST_F(EntryGridTest, OpensOnTheFirstCodeWithTheTableApplied)
{
    // One header row and thirty entry lines, so entry lines are counted from 1 and the last is 30.
    EXPECT_EQ(flex->Rows(), 31);
    EXPECT_EQ(flex->Cols(), 9);
    const QStringList headers = {"#", "Code", "Product Description", "Dosage Frq.", "Quantity", "Stock", "Amount", "Remarks", ""};
    const int widths[] = {400, 1035, 4445, 0, 1270, 1270, 1270, 0, 0};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(flex->TextMatrix(0, c), headers[c]);
        // A width may be off by up to 15 either way: 1035 passes from 1020 to 1050. The columns of
        // width 0 still exist and hold values, such as the unit price in column 8.
        EXPECT_NEAR(flex->ColWidth(c), widths[c], 15) << "column " << c;
    }
    EXPECT_EQ(flex->ColAlignment(kQuantity), Qt::AlignRight);
    // The line number is written with a space before it, and clearing a line must leave it in that
    // form.
    EXPECT_EQ(flex->TextMatrix(1, 0), " 1");
    EXPECT_EQ(flex->TextMatrix(30, 0), " 30");
    expectEditorOver(1, kCode);
    EXPECT_TRUE(grid->cmdEntry->isVisible());
    EXPECT_EQ(grid->cmdEntry->text(), "...");
    EXPECT_EQ(grid->txtEntry->palette().color(QPalette::Base), QColor(255, 255, 192));
    // Every line is blank on opening, so there is nothing to save, print or clear.
    EXPECT_FALSE(window->cmdSave->isEnabled());
    EXPECT_FALSE(window->cmdPrintSave->isEnabled());
    EXPECT_FALSE(window->cmdClearRow->isEnabled());
}

struct Move {
    int row, col;
    Qt::Key key;
    int toRow, toCol; // -1: a page away
    // False where Up or Down has no line to go to: the editor closes and the grid takes the focus.
    bool editorShown;
};

TEST_F(EntryGridTest, EditorKeysMoveAndTheEditorFollows)
{
    // Taken from the grid, since the number of lines on a page depends on the size of the window.
    const int page = grid->linesPerPage();
    ASSERT_GT(page, 1);
    const Move moves[] = {
        {1, kCode, Qt::Key_End, 1, kQuantity, true},
        {15, kCode, Qt::Key_End, 15, kQuantity, true},
        {30, kCode, Qt::Key_End, 30, kQuantity, true},
        {1, kQuantity, Qt::Key_End, 2, kCode, true},
        {15, kQuantity, Qt::Key_End, 16, kCode, true},
        {30, kQuantity, Qt::Key_End, 30, kCode, true},
        {1, kQuantity, Qt::Key_Home, 1, kCode, true},
        {15, kQuantity, Qt::Key_Home, 15, kCode, true},
        {30, kQuantity, Qt::Key_Home, 30, kCode, true},
        {15, kCode, Qt::Key_Home, 15, kCode, true},
        {1, kCode, Qt::Key_Up, 1, kCode, false},
        {15, kQuantity, Qt::Key_Up, 14, kQuantity, true},
        {30, kCode, Qt::Key_Up, 29, kCode, true},
        {1, kCode, Qt::Key_Down, 2, kCode, true},
        {15, kQuantity, Qt::Key_Down, 16, kQuantity, true},
        {30, kCode, Qt::Key_Down, 30, kCode, false},
        {1, kCode, Qt::Key_PageUp, 1, kCode, true},
        {15, kCode, Qt::Key_PageUp, 15 - page, kCode, true},
        {30, kQuantity, Qt::Key_PageUp, 30 - page, kQuantity, true},
        {1, kCode, Qt::Key_PageDown, 1 + page, kCode, true},
        {15, kQuantity, Qt::Key_PageDown, std::min(30, 15 + page), kQuantity, true},
        {30, kCode, Qt::Key_PageDown, 30, kCode, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "line " << m.row << " column " << m.col << " key " << m.key);
        // Moving the current cell from code opens the editor as a click would, and the check after
        // it makes sure that the key really starts from the editor over that cell.
        flex->setCurrentCell(m.row, m.col);
        expectEditorOver(m.row, m.col);
        drive::key(m.key);
        if (m.editorShown) {
            expectEditorOver(m.toRow, m.toCol);
        } else {
            EXPECT_EQ(flex->Row(), m.toRow);
            EXPECT_EQ(flex->Col(), m.toCol);
            expectEditorHidden();
            EXPECT_EQ(drive::focus(), flex);
            // The next key on the grid opens the editor on the same cell.
            drive::key(Qt::Key_Return);
            expectEditorOver(m.row, m.col);
        }
    }
}

// Down leaves the cell, so its text is dropped and the editor is empty on the way back. A move
// that goes nowhere drops nothing, and the text is still there to be committed.
TEST_F(EntryGridTest, WhatIsTypedAndNotCommittedNeverReachesTheCell)
{
    flex->setCurrentCell(3, kCode);
    drive::type("1002");
    drive::key(Qt::Key_Down);
    EXPECT_EQ(flex->TextMatrix(3, kCode), "");
    drive::key(Qt::Key_Up);
    expectEditorOver(3, kCode);
    EXPECT_EQ(grid->txtEntry->text(), "");
    // Home on the code column has nowhere to go: the editor comes back with its text.
    drive::type("77");
    drive::key(Qt::Key_Home);
    expectEditorOver(3, kCode);
    EXPECT_EQ(grid->txtEntry->text(), "77");
    EXPECT_EQ(flex->TextMatrix(3, kCode), "");
}

TEST_F(EntryGridTest, GridKeysAndClicks)
{
    // Arrows on the grid move the cell and the editor follows; fixed cells are out of reach.
    flex->setCurrentCell(5, kQuantity);
    drive::key(Qt::Key_Up); // editor: request up
    expectEditorOver(4, kQuantity);
    // Hiding the editor hands the focus to the grid, so the next key is handled by the grid and
    // not by the editor. The same step is repeated before each grid key below.
    grid->hideEditor();
    EXPECT_EQ(drive::focus(), flex);
    drive::key(Qt::Key_Left); // grid: opens the editor, then moves onto the closed description
    EXPECT_EQ(flex->Col(), kDescription);
    expectEditorHidden();
    EXPECT_EQ(drive::focus(), flex);
    drive::key(Qt::Key_Left);
    expectEditorOver(4, kCode);
    grid->hideEditor();
    drive::key(Qt::Key_Left); // the line number is out of reach
    expectEditorOver(4, kCode);

    // Tab leaves the grid for the next control.
    grid->hideEditor();
    drive::key(Qt::Key_Tab);
    EXPECT_NE(drive::focus(), flex);
    EXPECT_FALSE(grid->txtEntry->isVisible());

    // A click on a closed column hides the editor and leaves the focus on the grid.
    clickCell(6, kDescription);
    EXPECT_EQ(flex->Row(), 6);
    expectEditorHidden();
    EXPECT_EQ(drive::focus(), flex);
    clickCell(6, kQuantity);
    expectEditorOver(6, kQuantity);
    // The kind of editor is set by the column: a quantity gets the spinner, a code the look-up
    // button.
    EXPECT_TRUE(grid->UpDown->isVisible());
    EXPECT_FALSE(grid->cmdEntry->isVisible());
}

TEST_F(EntryGridTest, WindowCanKeepTheEditorOffALine)
{
    grid->setEditorAllowed([](int row, int) { return row != 5; });
    clickCell(5, kQuantity);
    expectEditorHidden();
    EXPECT_EQ(drive::focus(), flex);
    clickCell(6, kQuantity);
    expectEditorOver(6, kQuantity);
}

TEST_F(EntryGridTest, AFailingCommitEndsTheProgramNamingTheWindow)
{
    // The error is thrown while a key press is being handled. It has to be caught before it leaves
    // the handler, as Qt does not support exceptions passing through its event loop.
    grid->setCommit([](int, int, QString&) -> bool { throw platform::AppError(13, "test", "Type mismatch"); });
    prompts->answer(BoxAnswer::Ok);
    drive::type("1001");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(prompts->last().title, "Application Error");
    EXPECT_TRUE(prompts->last().text.startsWith("Type mismatch"));
    // The place given in the box is the window's class and the editor's handler, so a user's
    // report tells which window failed, though the grid does the work for it.
    EXPECT_TRUE(prompts->last().text.contains("EntryTrialWindow.txtEntry_KeyPress")) << prompts->last().text.toStdString();
    // The end of the program is counted by the fixture here, and the test process goes on.
    EXPECT_EQ(programEnds, 1);
}

TEST_F(EntryGridTest, EditorStaysOverItsCellWhenTheGridScrollsOrResizes)
{
    // Moving down to a line below the visible part scrolls the grid first.
    flex->setCurrentCell(10, kCode);
    for (int i = 0; i < 12; ++i)
        drive::key(Qt::Key_Down);
    expectEditorOver(22, kCode);
    EXPECT_GT(flex->verticalScrollBar()->value(), 0);

    flex->resize(flex->width() - 80, flex->height() - 40);
    expectEditorOver(22, kCode);
    flex->setColWidth(kCode, 2000);
    expectEditorOver(22, kCode);

    // The clerk's own scrolling hides the editor; a click brings it back over the clicked cell.
    flex->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    expectEditorHidden();
    clickCell(2, kQuantity);
    expectEditorOver(2, kQuantity);
}

TEST_F(EntryGridTest, ScrollingNeverWritesAnUncommittedQuantity)
{
    fillLine(1, "1001", "3", "7.50");
    // fillLine() wrote the amount without a commit, so the total label has to be brought up to
    // date before it can be compared.
    grid->refreshTotal();
    flex->setCurrentCell(1, kQuantity);
    drive::type("99");
    // triggerAction() emits actionTriggered, as a user's move of the bar does, while setValue()
    // would not. That separates the clerk's scrolling, which closes the editor, from the grid's
    // own scrolling to follow the current cell, which keeps it open.
    flex->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    expectEditorHidden();
    EXPECT_EQ(flex->TextMatrix(1, kQuantity), "3");
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "7.50");
    EXPECT_EQ(window->lblTotal->text(), " 7.50");
    // Opened again, the editor shows the cell's own value.
    drive::key(Qt::Key_Return);
    expectEditorOver(1, kQuantity);
    EXPECT_EQ(grid->txtEntry->text(), "3");

    // The wheel scrolls as the bar does.
    drive::type("8");
    const QPointF at = flex->viewport()->rect().center();
    // An angle of -120 is one notch of the wheel downwards. The event is sent to the viewport,
    // where a wheel turned over the cells arrives, with an uncommitted 8 in the editor.
    QWheelEvent wheel(at, flex->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(flex->viewport(), &wheel);
    expectEditorHidden();
    EXPECT_EQ(flex->TextMatrix(1, kQuantity), "3");
}

// Whatever rewrites the current cell while the editor stands on it (a discount applied, a
// window's own recomputation), the editor shows what the cell now holds, open or opened again.
TEST_F(EntryGridTest, EditorShowsWhatItsCellHoldsAfterARewrite)
{
    struct Case {
        const char* what;
        bool closed;         // the editor was closed on the cell before the rewrite
        QString typed;       // left in the editor, not committed, before the rewrite
        int rewrittenColumn; // on the editor's line
        QString shown;
    };
    // A rewrite of the editor's own cell replaces whatever stood in the editor, typed or not: 3 or
    // 9 becomes 5. A rewrite of the amount next to it leaves the typed 9 alone, since the quantity
    // cell itself did not change.
    const Case cases[] = {
        {"its own cell", false, "", kQuantity, "5"},
        {"its own cell over an uncommitted text", false, "9", kQuantity, "5"},
        {"its own cell while closed", true, "", kQuantity, "5"},
        {"another cell of its line", false, "9", kAmount, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillLine(1, "1001", "3", "7.50");
        flex->setCurrentCell(2, kCode);
        flex->setCurrentCell(1, kQuantity);
        expectEditorOver(1, kQuantity);
        if (!c.typed.isEmpty())
            grid->txtEntry->setText(c.typed);
        if (c.closed)
            grid->hideEditor();
        flex->setTextMatrix(1, c.rewrittenColumn, "5");
        if (c.closed)
            drive::key(Qt::Key_Return);
        expectEditorOver(1, kQuantity);
        EXPECT_EQ(grid->txtEntry->text(), c.shown);
    }

    // A refused commit keeps the clerk's text for correction, whatever the window wrote meanwhile.
    grid->setCommit([this](int row, int col, QString&) {
        // The hook empties the very cell being committed and then refuses. By the rule tested
        // above the editor would turn empty; the refusal has to win, so the 7 stays.
        flex->setTextMatrix(row, col, "");
        return false;
    });
    grid->txtEntry->setText("7");
    drive::key(Qt::Key_Return);
    expectEditorOver(1, kQuantity);
    EXPECT_EQ(grid->txtEntry->text(), "7");
}

// A code cell takes every character, in capitals; a quantity cell digits and one point, and a
// letter or a sign typed there is refused in words, never dropped in silence.
TEST_F(EntryGridTest, TypingFilter)
{
    // The number of refusal boxes differs from case to case, so they are answered with OK without
    // a script and counted afterwards.
    prompts->allowUnscriptedOk();
    struct Case {
        int col;
        QString typed;
        QString shown;
        int told; // refusals in words
    };
    // Each refused character brings its own box: in a%1.5 the letter and the percent sign are
    // refused, which makes two, and 1.5 remains. In -12 the sign alone is refused. The code column
    // takes all of ab%1.x and only raises the letters.
    const Case cases[] = {
        {kCode, "ab%1.x", "AB%1.X", 0},
        {kQuantity, "a%1.5", "1.5", 2},
        {kQuantity, "-12", "12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        flex->setCurrentCell(2, c.col);
        prompts->shown.clear();
        drive::type(c.typed);
        EXPECT_EQ(grid->txtEntry->text(), c.shown);
        EXPECT_EQ(prompts->shown.size(), c.told) << prompts->texts().join(" | ").toStdString();
        for (const auto& told : prompts->shown)
            EXPECT_TRUE(told.text.startsWith("The quantity typed holds a character the box does not take")) << told.text.toStdString();
        // Backspace must get past the filter as an editing key: AB%1.X becomes AB%1. with nothing
        // refused.
        drive::key(Qt::Key_Backspace);
        EXPECT_EQ(grid->txtEntry->text(), c.shown.chopped(1));
        grid->txtEntry->clear();
        flex->setCurrentCell(3, kCode);
    }
}

TEST_F(EntryGridTest, TextPastedDroppedOrComposedPassesTheTypingFilter)
{
    struct Case {
        int col;
        QString text;
        QString kept;
    };
    // A figure cell takes a text whole or refuses it whole in words: what it cannot take never
    // leaves another number behind ("1e3" is not 13, "3,000" not 3000), and a figure past the
    // column's limit is not cut to it.
    prompts->allowUnscriptedOk();
    // Spaces around a figure are trimmed and are no reason to refuse it, so " 2.5 " gives 2.5. A
    // code is treated character by character: the tab is dropped and the letters raised, so ab,
    // tab, c-1 gives ABC-1.
    const Case cases[] = {
        {kQuantity, "1e3", ""},
        {kQuantity, "-5", ""},
        {kQuantity, "3,000", ""},
        {kQuantity, " 2.5 ", "2.5"},
        {kQuantity, "12345678", ""},
        {kCode, "ab\tc-1", "ABC-1"},
    };
    QLineEdit* editor = grid->txtEntry;
    auto clipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    // Five ways to bring text into the editor, each run with all six cases. Drop, menu and input
    // method send no key press for the text, so a filter tied to key presses alone would let it
    // through.
    const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
        {"Ctrl+V", [&](const QString& t) { clipboard(t); drive::key(Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [&](const QString& t) { clipboard(t); drive::key(Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu",
         [&](const QString& t) {
             clipboard(t);
             QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
             QApplication::sendEvent(editor, &open);
             // The menu is looked up after sendEvent() has returned, so the editor has to open it
             // with popup(); a blocking exec() would hold the test inside the event.
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             ASSERT_TRUE(menu);
             const QList<QAction*> actions = menu->actions();
             // Compared by its beginning, because Qt adds the shortcut to the text of the action.
             auto paste = std::find_if(actions.begin(), actions.end(),
                                       [](QAction* a) { return a->text().startsWith("&Paste"); });
             ASSERT_NE(paste, actions.end());
             (*paste)->trigger();
             // Left open, the menu would remain the active popup and take the input meant for the
             // next case.
             menu->close();
         }},
        {"drop",
         [&](const QString& t) {
             QMimeData data;
             data.setText(t);
             const QPoint at = editor->rect().center();
             // Qt delivers a drop to the widget that took the drag, so the enter event has to come
             // first.
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(editor, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(editor, &drop);
         }},
        {"input method",
         [&](const QString& t) {
             QInputMethodEvent composed;
             composed.setCommitString(t);
             QApplication::sendEvent(editor, &composed);
         }},
    };
    for (const auto& [way, enter] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << way << ": " << c.text.toStdString());
            flex->setCurrentCell(2, c.col);
            // Consecutive cases often use the same cell, and going to the cell already current
            // does not promise an empty editor. The focus is set as well, since the two keyboard
            // ways send their keys to the focused widget and a box or a menu may have taken it.
            editor->clear();
            editor->setFocus();
            prompts->shown.clear();
            enter(c.text);
            EXPECT_EQ(editor->text(), c.kept);
            // Refused in words: the figure cell says why, once.
            const bool refused = c.col == kQuantity && c.kept.isEmpty();
            EXPECT_EQ(prompts->shown.size(), refused ? 1 : 0) << prompts->texts().join(" | ").toStdString();
        }
    }
    // None of the ways commits, so after all the rounds the cell is as empty as before.
    EXPECT_EQ(flex->TextMatrix(2, kQuantity), "");
}

TEST_F(EntryGridTest, SpinnerWorksOnTheEditorTextOnly)
{
    struct Case {
        QString text;
        bool up;
        QString after;
    };
    // Up rounds to a whole number, halves to the even one, and adds 1: 2.5 gives 2 + 1 = 3, and
    // 3.5 gives 4 + 1 = 5. Down takes 1 from the figure as it stands, so 2.5 gives 1.5 and 0.6
    // gives -0.4, but zero and negative figures stay. An empty box counts as 0. Figures too large,
    // and texts that are not a plain number, are left untouched, as is 32767 on the way up.
    const Case cases[] = {
        {"", true, "1"},          {"1", false, "0"},       {"0", false, "0"},          {"-3", false, "-3"},
        {"2.5", true, "3"},       {"2.5", false, "1.5"},   {"0.6", false, "-0.4"},     {"3.5", true, "5"},
        {"32767", true, "32767"}, {"99999", false, "99999"}, {"9e99", true, "9e99"},       {"-9e99", false, "-9e99"},
        {"3,000", true, "3,000"}, {"1e308", false, "1e308"}, {"0x10", true, "0x10"},   {"2 bx", true, "2 bx"},
    };
    flex->setTextMatrix(4, kQuantity, "7");
    flex->setCurrentCell(4, kQuantity);
    ASSERT_TRUE(grid->UpDown->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // setText() goes past the typing filter, which is how texts such as "2 bx" get into a
        // quantity editor here.
        grid->txtEntry->setText(c.text);
        QTest::mouseClick(c.up ? grid->UpDown->upButton() : grid->UpDown->downButton(), Qt::LeftButton);
        EXPECT_EQ(grid->txtEntry->text(), c.after);
        EXPECT_EQ(drive::focus(), grid->txtEntry);
    }
    // The 7 put there at the start is still in the cell: the spinner changes the editor's text,
    // and a commit is still needed to store it.
    EXPECT_EQ(flex->TextMatrix(4, kQuantity), "7");
}

TEST_F(EntryGridTest, RowChecks)
{
    struct Case {
        QString code, quantity, remarks;
        bool blank, canSave;
    };
    // The quantity counts by the number at its start: " 2 pcs" is 2 and can be saved, "abc" has no
    // number and cannot. It must be above zero, so 0.5 passes and 0 does not. Spaces alone count
    // as empty, and a remark alone is enough to make the line not blank though it cannot be saved.
    const Case cases[] = {
        {"", "", "", true, false},          {"  ", " ", "", true, false},        {"1001", "0.5", "", false, true},
        {"1001", "abc", "", false, false},  {"", "2", "", false, false},          {"1001", "0", "", false, false},
        {"", "", "NOTE", false, false},     {"1001", " 2 pcs", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + "/" + c.quantity + "/" + c.remarks).toStdString());
        flex->setTextMatrix(7, kCode, c.code);
        flex->setTextMatrix(7, kQuantity, c.quantity);
        flex->setTextMatrix(7, 7, c.remarks);
        EXPECT_EQ(grid->BlankRow(7), c.blank);
        EXPECT_EQ(grid->CanSaveRow(7), c.canSave);
        EXPECT_EQ(grid->CanSave(), c.canSave);
        // Save and Print follow the lines each time a cell is entered.
        flex->setCurrentCell(flex->Row() == 8 ? 9 : 8, kCode);
        EXPECT_EQ(window->cmdSave->isEnabled(), c.canSave);
        EXPECT_EQ(window->cmdPrintSave->isEnabled(), c.canSave);
    }
}

TEST_F(EntryGridTest, TotalCharges)
{
    struct Case {
        QStringList amounts;
        QString total;
    };
    // An amount that is not a number adds nothing: 10.00, abc, an empty text and 5.5 give 15.50.
    // The total has two decimals and no thousands separator.
    const Case cases[] = {
        {{}, "0.00"},
        {{"1234.5"}, "1234.50"},
        {{"10.00", "abc", "", " 5.5"}, "15.50"},
        {{"1000", "2000.25"}, "3000.25"},
    };
    for (const Case& c : cases) {
        // All thirty lines are written each time, so amounts of the case before cannot stay in the
        // sum. Lines start at 1 and the list at 0, hence r - 1.
        for (int r = 1; r <= 30; ++r)
            flex->setTextMatrix(r, kAmount, r <= c.amounts.size() ? c.amounts[r - 1] : QString());
        EXPECT_EQ(grid->TotalCharges(), c.total);
        grid->refreshTotal();
        EXPECT_EQ(window->lblTotal->text(), " " + c.total);
    }
}

TEST_F(EntryGridTest, CommittingALine)
{
    drive::type("1001");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, kCode), "1001");
    EXPECT_EQ(flex->TextMatrix(1, kDescription), "PARACETAMOL 500MG TABLET");
    expectEditorOver(1, kQuantity);
    // The line has a code but no quantity yet, so it cannot be saved.
    EXPECT_FALSE(window->cmdSave->isEnabled());

    drive::type("3");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, kQuantity), "3");
    // The price of 2.50 came in with the code: 3 × 2.50 = 7.50.
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "7.50");
    EXPECT_EQ(window->lblTotal->text(), " 7.50");
    expectEditorOver(2, kCode);
    EXPECT_TRUE(window->cmdSave->isEnabled());
    EXPECT_TRUE(window->cmdPrintSave->isEnabled());
    EXPECT_FALSE(window->cmdClearRow->isEnabled());

    // Refused: the editor stays over the cell with its text, the cell stays empty.
    prompts->answer(BoxAnswer::Ok);
    drive::type("9999");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(prompts->last().text, "Item code not found.");
    expectEditorOver(2, kCode);
    EXPECT_EQ(grid->txtEntry->text(), "9999");
    EXPECT_EQ(flex->TextMatrix(2, kCode), "");

    // The look-up button and a double-click on the editor commit as well.
    grid->txtEntry->setText("1003");
    QTest::mouseClick(grid->cmdEntry, Qt::LeftButton);
    EXPECT_EQ(flex->TextMatrix(2, kCode), "1003");
    expectEditorOver(2, kQuantity);
    grid->txtEntry->setText("2");
    QTest::mouseDClick(grid->txtEntry, Qt::LeftButton);
    EXPECT_EQ(flex->TextMatrix(2, kAmount), "90.00");
    expectEditorOver(3, kCode);
    // 7.50 from the first line and 90.00 from the second.
    EXPECT_EQ(window->lblTotal->text(), " 97.50");

    // An accepted quantity on the last line goes back to its code.
    flex->setTextMatrix(30, kUnitPrice, "1.00");
    flex->setCurrentCell(30, kQuantity);
    drive::type("4");
    drive::key(Qt::Key_Return);
    expectEditorOver(30, kCode);
}

TEST_F(EntryGridTest, ClearRowAsksAndKeepsTheLineInPlace)
{
    fillLine(1, "1001", "3", "7.50");
    fillLine(2, "1002", "2", "17.50", "8.75");
    grid->refreshTotal();
    flex->setCurrentCell(2, kCode);
    ASSERT_TRUE(window->cmdClearRow->isEnabled());

    // The answer is given before the click, because the question is asked and answered while the
    // click is being handled.
    prompts->answer(BoxAnswer::No);
    QTest::mouseClick(window->cmdClearRow, Qt::LeftButton);
    EXPECT_EQ(flex->TextMatrix(2, kCode), "1002");

    prompts->answer(BoxAnswer::Yes);
    QTest::mouseClick(window->cmdClearRow, Qt::LeftButton);
    EXPECT_EQ(prompts->last().text, "Are you sure to delete the request?");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Question);
    EXPECT_EQ(prompts->last().buttons, BoxButtons::YesNo);
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    // The line is emptied and not taken out: its number stays, the lines around it do not move,
    // and the total falls from 25.00 to 7.50.
    EXPECT_TRUE(grid->BlankRow(2));
    EXPECT_EQ(flex->TextMatrix(2, 0), " 2");
    EXPECT_EQ(flex->TextMatrix(1, kCode), "1001");
    EXPECT_EQ(window->lblTotal->text(), " 7.50");
    EXPECT_FALSE(window->cmdClearRow->isEnabled());
    expectEditorHidden();
    EXPECT_EQ(grid->txtEntry->text(), "");
    EXPECT_EQ(drive::focus(), flex);

    // A blank line asks nothing.
    grid->cmdClearRow_Click();
    // The two boxes are those answered with No and Yes; the call on the blank line has added none.
    EXPECT_EQ(prompts->shown.size(), 2);
}

TEST_F(EntryGridTest, ClearAllEmptiesTheLinesAndKeepsTheNumbers)
{
    fillLine(1, "1001", "3", "7.50");
    fillLine(30, "1002", "2", "17.50");
    // Remarks are in a column of no width, but a remark alone keeps a line from being blank, so
    // clearing has to reach it too.
    flex->setTextMatrix(5, 7, "REMARK");
    grid->refreshTotal();
    flex->setCurrentCell(2, kCode);
    ASSERT_TRUE(window->cmdSave->isEnabled());
    grid->ClearAll();
    for (int r = 1; r <= 30; ++r) {
        EXPECT_TRUE(grid->BlankRow(r)) << r;
        EXPECT_EQ(flex->TextMatrix(r, 0), " " + QString::number(r));
    }
    // The total is emptied and does not show 0.00, which is what refreshTotal() would give for
    // blank lines.
    EXPECT_EQ(window->lblTotal->text(), "");
    EXPECT_FALSE(window->cmdSave->isEnabled());
    EXPECT_FALSE(window->cmdPrintSave->isEnabled());
    expectEditorHidden();
    EXPECT_EQ(grid->txtEntry->text(), "");
    // Clearing leaves the current line where it was.
    EXPECT_EQ(flex->Row(), 2);
}

TEST_F(EntryGridTest, EscAndTheQuestionOnClosing)
{
    // Only incomplete lines: the window closes without asking.
    fillLine(1, "", "4", "");
    drive::key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The same window is shown again, as closing hides it and keeps its lines.
    ASSERT_TRUE(drive::showActive(*window));
    fillLine(1, "1001", "4", "10.00");
    prompts->answer(BoxAnswer::No);
    drive::key(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
    EXPECT_EQ(prompts->last().buttons, BoxButtons::YesNo);

    prompts->answer(BoxAnswer::Yes);
    // Closed directly this time and not with Esc, to show that both ways lead to the same
    // question.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // One question for Esc and one for close(); the first closing, with a line that had no code,
    // asked none.
    EXPECT_EQ(prompts->shown.size(), 2);
}

TEST_F(EntryGridTest, ChangingALinePrice)
{
    // This setting lies outside the window, so a test that depends on it sets it for itself.
    mdlMain::AllowPriceChange = true;
    fillLine(1, "1001", "3", "7.50");
    fillLine(2, "1002", "1", "8.75", "8.75");
    grid->refreshTotal();
    // Another window left its own proposal in the dialog.
    posting::defaultInstance<frmPriceInOut>().setNewItemPrice(99);
    QString shownPrice, shownQuantity;
    // Both strings are declared above because the handler fills them through pointers once the
    // double-click opens the dialog.
    answerPriceDialog("4", &shownPrice, &shownQuantity);
    doubleClickCell(1, kAmount);
    EXPECT_EQ(shownPrice, "2.50");
    EXPECT_EQ(shownQuantity, "3");
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "12.00");
    EXPECT_EQ(flex->TextMatrix(1, kUnitPrice), "4.00");
    EXPECT_EQ(window->lblTotal->text(), " 20.75");
}

TEST_F(EntryGridTest, PriceChangeOnlyWhereItApplies)
{
    struct Case {
        bool allowed;
        int col;
        QString quantity;
        QString message; // empty: the dialog does not open and nothing is said
    };
    // Without the permission, or on another column, the double-click passes in silence. With both
    // in order a bad quantity is told in words, and a number may be bad by its size alone: 40000
    // is refused like an empty text.
    const Case cases[] = {
        {false, kAmount, "3", ""},
        {true, kQuantity, "3", ""},
        {true, kAmount, "", "Please enter a valid quantity before changing the price."},
        {true, kAmount, "40000", "Please enter a valid quantity before changing the price."},
        {true, kAmount, "9e99", "Please enter a valid quantity before changing the price."},
    };
    // Stands in for the dialog in every case: if it is opened at all the test fails, and the 0
    // lets the modal call return.
    platform::setModalHandler("frmPriceInOut", [](QDialog&) -> int {
        ADD_FAILURE() << "the price dialog opened";
        return 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        mdlMain::AllowPriceChange = c.allowed;
        fillLine(1, "1001", c.quantity, "7.50");
        prompts->shown.clear();
        // An answer is scripted just where a message is due.
        if (!c.message.isEmpty())
            prompts->answer(BoxAnswer::Ok);
        flex->setCurrentCell(1, c.col);
        doubleClickCell(1, c.col);
        if (c.message.isEmpty())
            EXPECT_TRUE(prompts->shown.isEmpty());
        else
            EXPECT_EQ(prompts->texts(), QStringList{c.message});
        EXPECT_EQ(flex->TextMatrix(1, kAmount), "7.50");
    }
    // A blank line is left alone as well.
    mdlMain::AllowPriceChange = true;
    fillLine(1, "", "", "", "");
    prompts->shown.clear();
    doubleClickCell(1, kAmount);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(EntryGridTest, StationSurchargeIsTheWindowsAmountRule)
{
    mdlMain::ClientName = "VONT";
    // The client and the station together switch on the surcharge; further down another station
    // alone switches it off.
    window->station = "3D";

    // Typing leaves a blank line blank: the grid itself writes no amount.
    drive::type("1");
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "");
    EXPECT_TRUE(grid->BlankRow(1));

    // Committed by Enter or by a double-click, the amount is 35% above quantity × price, once.
    fillLine(2, "X", "", "", "10.00");
    flex->setCurrentCell(2, kQuantity);
    drive::type("2");
    drive::key(Qt::Key_Return);
    // 2 × 10.00 = 20.00, and 35% more is 27. The cell holds the shortest text of the figure, while
    // the total label has two decimals.
    EXPECT_EQ(flex->TextMatrix(2, kAmount), "27");
    EXPECT_EQ(window->lblTotal->text(), " 27.00");
    fillLine(3, "X", "", "", "10.00");
    flex->setCurrentCell(3, kQuantity);
    grid->txtEntry->setText("2");
    QTest::mouseDClick(grid->txtEntry, Qt::LeftButton);
    EXPECT_EQ(flex->TextMatrix(3, kAmount), "27");
    drive::type("5");
    EXPECT_EQ(flex->TextMatrix(3, kAmount), "27");
    EXPECT_EQ(flex->TextMatrix(4, kAmount), "");

    // A price change goes through the same rule: 2 × 4.00 and 35%.
    mdlMain::AllowPriceChange = true;
    answerPriceDialog("4");
    doubleClickCell(2, kAmount);
    EXPECT_EQ(flex->TextMatrix(2, kAmount), "10.8");
    EXPECT_EQ(flex->TextMatrix(2, kUnitPrice), "4.00");
    EXPECT_EQ(window->lblTotal->text(), " 37.80");

    window->station = "4A";
    fillLine(4, "X", "", "", "10.00");
    flex->setCurrentCell(4, kQuantity);
    drive::type("2");
    drive::key(Qt::Key_Return);
    // Without the surcharge 2 × 10.00 is stored with two decimals, unlike the surcharged amounts.
    EXPECT_EQ(flex->TextMatrix(4, kAmount), "20.00");
}

// A second column table, shaped like the return windows': no line numbers, the charge slip in
// column 0 open to the editor, the advance wrapping to it, lines that need a charge slip, the
// unit amount in column 10 and the total as the shortest decimal text.
posting::EntryTable returnShapedTable()
{
    using posting::EditorKind;
    using posting::Typing;
    // A column's width is given as a function; this helper makes one that ignores its argument and
    // returns a fixed width.
    auto w = [](int twips) { return [twips](int) { return twips; }; };
    posting::EntryTable t;
    // The flag after the width is true for a column closed to the editor, so the slip, the code
    // and the quantity are the ones the keys stop at. The order here is the column numbering that
    // the rules below and the tests rely on.
    t.columns = {
        {"Charge Slip", Qt::AlignLeft, w(1270), false, EditorKind::Lookup},
        {"Code", Qt::AlignLeft, w(1035), false, EditorKind::Lookup, 10, Typing::Digits},
        {"Product Description", Qt::AlignLeft, w(3175), true},
        {"Qty. Issued", Qt::AlignLeft, w(1270), true},
        {"Quantity", Qt::AlignLeft, w(1270), false, EditorKind::Spinner, 5, Typing::Digits},
        {"Stock", Qt::AlignLeft, w(1270), true},
        {"Amount", Qt::AlignLeft, w(1270), true, EditorKind::Plain, 0, Typing::Digits},
        {"Remarks", Qt::AlignLeft, w(0), true},
        {"SellPriceIn", Qt::AlignLeft, w(0), true},
        {"", Qt::AlignLeft, w(0), true},
        {"UnitAmount", Qt::AlignLeft, w(0), true},
        {"", Qt::AlignLeft, w(0), true},
    };
    t.lineNumbers = false;
    t.firstColumn = 0;
    t.unitPriceColumn = 10;
    // own is the grid's verdict on the line. Joining it with && lets the window add a condition,
    // the charge slip, without loosening the grid's rule on code and quantity.
    t.canSaveRow = [](const platform::FlexGrid& cells, int row, bool own) {
        return own && !cells.TextMatrix(row, 0).trimmed().isEmpty();
    };
    t.totalText = [](double total) { return numbers::plain(total); };
    return t;
}

constexpr int kSlip = 0;

class ReturnShapedGridTest : public EntryGridTest {
protected:
    void SetUp() override
    {
        // Calls the base of EntryGridTest and not EntryGridTest::SetUp(), which would open a
        // window with the manual posting table first. TearDown() is inherited as it is.
        DeskFixture::SetUp();
        open(returnShapedTable());
    }
    void fillReturnLine(int row, const QString& slip, const QString& code, const QString& quantity,
                        const QString& amount = {})
    {
        // Covers columns 0 to 6, with issued quantity and stock left empty. Remarks, selling price
        // and unit amount lie beyond it and are written by the tests that need them.
        const QString cells[] = {slip, code, code.isEmpty() ? QString() : "ITEM " + code, {}, quantity, {}, amount};
        for (int c = 0; c < 7; ++c)
            flex->setTextMatrix(row, c, cells[c]);
    }
};

TEST_F(ReturnShapedGridTest, ColumnZeroIsAnOpenCellAndTheAdvanceWrapsToIt)
{
    // Without line numbers there is no fixed column, which is what makes column 0 a cell like the
    // others.
    EXPECT_EQ(flex->FixedCols(), 0);
    EXPECT_EQ(flex->Cols(), 12);
    EXPECT_EQ(flex->TextMatrix(0, kSlip), "Charge Slip");
    EXPECT_EQ(flex->TextMatrix(1, kSlip), "");
    expectEditorOver(1, kSlip);
    EXPECT_TRUE(grid->cmdEntry->isVisible());

    // Charge slip, code, quantity, then the charge slip of the next line.
    drive::type("cs-7");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, kSlip), "CS-7");
    expectEditorOver(1, kCode);
    drive::type("1001");
    drive::key(Qt::Key_Return);
    expectEditorOver(1, kQuantity);
    drive::type("2");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "5.00");
    // The amount cell has two decimals, but the label goes through the table's totalText, so 5.00
    // is shown as 5.
    EXPECT_EQ(window->lblTotal->text(), " 5");
    expectEditorOver(2, kSlip);
    EXPECT_TRUE(window->cmdSave->isEnabled());

    // Home runs back down to column 0 and stops there; End on line 30 wraps to its own slip.
    const Move moves[] = {
        {2, kQuantity, Qt::Key_Home, 2, kCode, true},
        {2, kCode, Qt::Key_Home, 2, kSlip, true},
        {2, kSlip, Qt::Key_Home, 2, kSlip, true},
        {2, kSlip, Qt::Key_End, 2, kCode, true},
        {30, kQuantity, Qt::Key_End, 30, kSlip, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "line " << m.row << " column " << m.col << " key " << m.key);
        flex->setCurrentCell(m.row, m.col);
        drive::key(m.key);
        expectEditorOver(m.toRow, m.toCol);
    }

    // Column 0 is reached by click and by the grid's arrows as well.
    clickCell(5, kSlip);
    expectEditorOver(5, kSlip);
    clickCell(6, kCode);
    // With the editor closed, Left goes to the grid and moves the cell; left open, the editor
    // would get the key as a text cursor move.
    grid->hideEditor();
    drive::key(Qt::Key_Left);
    expectEditorOver(6, kSlip);
}

TEST_F(ReturnShapedGridTest, TheWindowsLineRulesAndTotal)
{
    struct Case {
        QString slip, code, quantity;
        bool blank, canSave;
    };
    // The grid's blank check takes no notice of the slip in column 0, but the table's rule for
    // saving asks for it. So a slip alone is blank, and a code with a quantity but no slip is
    // neither blank nor ready to save.
    const Case cases[] = {
        {"CS-7", "", "", true, false}, // only a charge slip: still blank
        {"", "1001", "2", false, false},
        {"CS-7", "1001", "0", false, false},
        {"CS-7", "1001", "2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.slip + "/" + c.code + "/" + c.quantity).toStdString());
        fillReturnLine(7, c.slip, c.code, c.quantity);
        EXPECT_EQ(grid->BlankRow(7), c.blank);
        EXPECT_EQ(grid->CanSaveRow(7), c.canSave);
        EXPECT_EQ(grid->CanSave(), c.canSave);
        flex->setCurrentCell(7, flex->Col() == kSlip ? kCode : kSlip);
        EXPECT_EQ(window->cmdClearRow->isEnabled(), !c.blank);
        EXPECT_EQ(window->cmdSave->isEnabled(), c.canSave);
    }

    fillReturnLine(7, "", "", "");
    EXPECT_EQ(grid->TotalCharges(), "0");
    fillReturnLine(3, "CS-7", "1001", "1", "10.00");
    fillReturnLine(4, "CS-7", "1002", "1", "2.5");
    // 10.00 + 2.5 = 12.5, written without a closing zero; with no amounts the total is 0.
    EXPECT_EQ(grid->TotalCharges(), "12.5");
}

TEST_F(ReturnShapedGridTest, ClearingEmptiesColumnZeroToo)
{
    fillReturnLine(3, "CS-7", "1001", "2", "5.00");
    fillReturnLine(4, "CS-8", "1002", "1", "8.75");
    // The unit amount is in a column of no width; the loop below runs over all columns, so a value
    // left behind there would be found.
    flex->setTextMatrix(4, 10, "8.75");
    grid->refreshTotal();
    flex->setCurrentCell(4, kCode);
    prompts->answer(BoxAnswer::Yes);
    QTest::mouseClick(window->cmdClearRow, Qt::LeftButton);
    for (int c = 0; c < flex->Cols(); ++c)
        EXPECT_EQ(flex->TextMatrix(4, c), "") << c;
    EXPECT_EQ(flex->TextMatrix(3, kSlip), "CS-7");
    EXPECT_EQ(window->lblTotal->text(), " 5");

    grid->ClearAll();
    EXPECT_EQ(flex->TextMatrix(3, kSlip), "");
    EXPECT_TRUE(grid->BlankRow(3));
}

TEST_F(ReturnShapedGridTest, OwnBlankRowAndCanSaveReplaceTheGrids)
{
    // A window whose lines count once the charge slip is in, and which saves only with a doctor.
    QString doctor;
    auto table = returnShapedTable();
    // own is the grid's verdict that the line is blank; with this rule a slip makes the line count
    // although code and quantity are empty.
    table.blankRow = [](const platform::FlexGrid& cells, int row, bool own) {
        return own && cells.TextMatrix(row, kSlip).trimmed().isEmpty();
    };
    // doctor is captured by reference, so filling it in later changes the answer without opening
    // the window again.
    table.canSave = [&doctor](const platform::FlexGrid&, bool own) { return own && !doctor.isEmpty(); };
    open(table);
    fillReturnLine(2, "CS-7", "", "");
    flex->setCurrentCell(2, kCode);
    EXPECT_FALSE(grid->BlankRow(2));
    EXPECT_TRUE(window->cmdClearRow->isEnabled());

    fillReturnLine(3, "CS-7", "1001", "2");
    EXPECT_TRUE(grid->CanSaveRow(3));
    // The line is complete, but the window's condition is on the whole entry, and the question on
    // closing follows that too.
    EXPECT_FALSE(grid->CanSave());
    EXPECT_TRUE(grid->confirmClose()); // nothing that can be saved: no question
    doctor = "D01";
    EXPECT_TRUE(grid->CanSave());
    // Filling in the doctor does not touch the buttons by itself; entering another cell does.
    flex->setCurrentCell(3, kCode);
    EXPECT_TRUE(window->cmdSave->isEnabled());
}

TEST_F(ReturnShapedGridTest, SaveAndPrintCanStayAsTheWindowSetThem)
{
    for (bool follows : {true, false}) {
        SCOPED_TRACE(follows);
        auto table = returnShapedTable();
        // With true, entering a cell sets the buttons both ways. With false it can still enable
        // them when a line can be saved, but leaves them on when none can, so a window may enable
        // them on its own terms.
        table.saveFollowsCellEntry = follows;
        open(table);
        window->cmdSave->setEnabled(true);
        window->cmdPrintSave->setEnabled(true);
        flex->setCurrentCell(3, kCode); // no line can be saved
        EXPECT_EQ(window->cmdSave->isEnabled(), !follows);
        EXPECT_EQ(window->cmdPrintSave->isEnabled(), !follows);

        // A line that can be saved enables them either way.
        window->cmdSave->setEnabled(false);
        fillReturnLine(5, "CS-7", "1001", "2");
        flex->setCurrentCell(4, kCode);
        EXPECT_TRUE(window->cmdSave->isEnabled());
        EXPECT_TRUE(window->cmdPrintSave->isEnabled());
    }
}

TEST_F(ReturnShapedGridTest, PriceProposalAndToolTipFromTheWindow)
{
    auto table = returnShapedTable();
    // The proposal comes from column 8 plus 1, so 4.00 there must show as 5.00 in the dialog. The
    // unit amount in column 10 is left empty in this test and plays no part in it.
    table.priceProposal = [](const platform::FlexGrid& cells, int row) {
        return numbers::numberAtStart(cells.TextMatrix(row, 8)) + 1;
    };
    table.toolTip = [](const platform::FlexGrid& cells, int row, int col) {
        return col == kCode ? "REMARKS: " + cells.TextMatrix(row, 7) : QString();
    };
    open(table);
    mdlMain::AllowPriceChange = true;
    fillReturnLine(2, "CS-7", "1001", "3", "7.50");
    flex->setTextMatrix(2, 8, "4.00");
    flex->setTextMatrix(2, 7, "HANDLE WITH CARE");
    QString proposed;
    answerPriceDialog("2", &proposed);
    doubleClickCell(2, kAmount);
    EXPECT_EQ(proposed, "5.00");
    // 3 × 2.00 = 6.00, from the price typed in the dialog and not from the proposed 5.00.
    EXPECT_EQ(flex->TextMatrix(2, kAmount), "6.00");
    EXPECT_EQ(window->lblTotal->text(), " 6");

    // Sends the tool-tip event directly, so the test need not wait for the pointer to rest, and
    // gives an empty text when no tip is up.
    auto hover = [&](int row, int col) {
        const QPoint at = flex->cellRect(row, col).center();
        QHelpEvent help(QEvent::ToolTip, at, flex->viewport()->mapToGlobal(at));
        QApplication::sendEvent(flex->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The column without a tip is tried first, while none is on screen, because Qt may keep a tip
    // up for a moment after it is told to hide.
    EXPECT_EQ(hover(2, kQuantity), "");
    EXPECT_EQ(hover(2, kCode), "REMARKS: HANDLE WITH CARE");
    EXPECT_EQ(hover(3, kCode), "REMARKS: ");
}

} // namespace
