// The date box shows the date it holds after every key it takes and after the clerk leaves it,
// so that the date shown is the date a report receives.
#include "platform/DateBox.h"
#include "support/DatesTyped.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate latest(2026, 12, 13);

QString text(QDate d) { return d.toString(platform::DateBox::displayFormat()); }

enum Selected { Whole, Month, Day, Year };

// The box in a window with a button to leave it for. Keys are written as characters: digits and
// "/" as typed, ^ v < > the arrows, b Backspace, d Delete, x a cut, e Enter, t Tab, c a click on
// the button, o the focus taken away by the program.
struct Desk {
    QWidget window;
    platform::DateBox* box = new platform::DateBox(&window);
    QPushButton* other = new QPushButton("Generate", &window);

    Desk()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setMaximumDate(latest);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QString shown() const { return box->findChild<QLineEdit*>()->text(); }
    std::string shownText() const { return shown().toStdString(); }
    void enter(Selected s)
    {
        box->setFocus(Qt::OtherFocusReason);
        if (s == Whole)
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        else
            box->setSelectedSection(s == Month ? QDateTimeEdit::MonthSection
                                    : s == Day ? QDateTimeEdit::DaySection
                                               : QDateTimeEdit::YearSection);
    }
    void press(char key)
    {
        switch (key) {
        case '^': QTest::keyClick(box, Qt::Key_Up); break;
        case 'v': QTest::keyClick(box, Qt::Key_Down); break;
        case '<': QTest::keyClick(box, Qt::Key_Left); break;
        case '>': QTest::keyClick(box, Qt::Key_Right); break;
        case 'b': QTest::keyClick(box, Qt::Key_Backspace); break;
        case 'd': QTest::keyClick(box, Qt::Key_Delete); break;
        case 'x': QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); break;
        case 'e': QTest::keyClick(box, Qt::Key_Return); break;
        case 't': QTest::keyClick(box, Qt::Key_Tab); break;
        case 'c':
            // Pressed and let go a moment later, as a hand clicks.
            QTest::mousePress(other, Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseRelease(other, Qt::LeftButton);
            break;
        case 'o': other->setFocus(Qt::OtherFocusReason); break;
        default: QTest::keyClick(box, key); break;
        }
        if (key == 'c' || key == 'o')
            QApplication::processEvents();
    }
    // The words under the box.
    QString words() const
    {
        const auto* w = box->findChild<QLabel*>("lblDateWords");
        return w && w->isVisible() ? w->text() : QString();
    }
};

TEST(DateBox, ASectionTypedShowsWhatWasTypedAndLeftShowsTheDateHeld)
{
    Desk desk;
    const QDate before(2026, 11, 20);
    const struct {
        QDate from;
        Selected selected;
        const char* keys;
        QString typing; // shown after the last key, before the clerk leaves
        QDate held;
        QString words;
    } cases[] = {
        {before, Month, "229", "2/29/2026", before, "2/29/2026 is not a date."},
        {before, Month, "231", "2/31/2026", before, "2/31/2026 is not a date."},
        {before, Month, "431", "4/31/2026", before, "4/31/2026 is not a date."},
        {before, Month, "1131", "11/31/2026", before, "11/31/2026 is not a date."},
        {before, Month, "230", "2/30/2026", before, "2/30/2026 is not a date."},
        {before, Day, "31", "11/31/2026", before, "11/31/2026 is not a date."},
        {before, Month, "228", "2/28/2026", {2026, 2, 28}, ""},
        {before, Month, "1", "1/20/2026", {2026, 1, 20}, ""},
        // Erased, a section is to be typed anew: it shows the date's own until then.
        {before, Year, "b", "11/20/2026", before, ""},
        {before, Whole, "b", "", before, ""},
        // A cut leaves the date whole.
        {before, Year, "x", "11/20/2026", before, ""},
        {before, Whole, "1/5", "1/5/", {2026, 1, 5}, ""},
        // A month stepped down to a shorter one, then another month typed.
        {{2026, 1, 31}, Month, "^3", "3/28/2026", {2026, 3, 28}, ""},
        // The date typed whole stays as typed until the clerk leaves the box.
        {before, Whole, "12202026", "12/20/2026", latest,
         "12/20/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {before, Whole, "01011700", "01/01/1700", before, "01/01/1700 is before the earliest date this box takes, 09/14/1752."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        desk.box->setDate(c.from);
        desk.enter(c.selected);
        for (const char* k = c.keys; *k; ++k)
            desk.press(*k);
        EXPECT_EQ(desk.shownText(), c.typing.toStdString());
        desk.press('c');
        EXPECT_EQ(desk.box->date(), c.held);
        EXPECT_EQ(desk.shownText(), text(c.held).toStdString());
        EXPECT_EQ(desk.words().toStdString(), c.words.toStdString());
    }
}

// A text typed over the whole box, then Tab: a date typed wrong is refused whole and told once,
// and the box keeps the date it held and the clerk; no section's digits run into the next, and
// no key after a refusal or a slip (a letter among the digits) starts a date of its own. Dates
// typed the usual ways are taken, their parts parted by slashes, dashes, dots or spaces, and Tab
// goes on to the next control.
TEST(DateBox, ADateTypedWrongIsRefusedWholeAndToldOnce)
{
    Desk desk;
    const QDate before(2026, 11, 20);
    const QString over = "12/20/2026 is after the latest date this box takes: it holds 12/13/2026.";
    struct Case {
        QString keys;
        QDate held;
        QString words;
        QString typing = {}; // shown before Tab, where given: no date is taken before it
    };
    std::vector<Case> cases;
    for (const auto& wrong : testsupport::datesTypedWrong)
        cases.push_back({wrong.keys, before, wrong.words});
    cases.insert(cases.end(), {
        {"1/45/202", before, "1/45/202 is not a date: the year takes four digits."},
        // A section longer than its own, or one section too many.
        {"45/10/2026", before, "45/10/2026 is not a date."},
        {"1/123/2026", before, "1/12/3/2026 is not a date."},
        {"1/5/20/26", before, "1/5/20/26 is not a date."},
        // Typed on past the year: the keys after it are the text's own.
        {"1/4/20266", before, "1/4/20266 is not a date."},
        {"13/45/20261/5/2026", before, "13/45/20261/5/2026 is not a date."},
        {"12/20/20261", before, "12/20/20261 is not a date."},
        {"10/15/2026x", before, "10/15/2026x is not a date."},
        // A letter among the digits (a capital typed with Shift held), or before them.
        {"10/15/2O26", before, "10/15/2O26 is not a date."},
        {"a1/5/2026", before, "a1/5/2026 is not a date."},
        {"10 15 2026", {2026, 10, 15}, ""},
        {"10.15.2026", {2026, 10, 15}, ""},
        {"1 5 2026", {2026, 1, 5}, ""},
        {"12 16 2026", latest, "12/16/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {"12.16.2026", latest, "12/16/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {"12-16-2026", latest, "12/16/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {"10/15/2026", {2026, 10, 15}, ""},
        {"10152026", {2026, 10, 15}, ""},
        {"10-15-2025", {2025, 10, 15}, ""},
        {"1/5/2026", {2026, 1, 5}, ""},
        {"4/5/2026", {2026, 4, 5}, ""},
        {"4/15/2026", {2026, 4, 15}, ""},
        {"5152026", {2026, 5, 15}, ""},
        {"1/42026", {2026, 1, 4}, ""},
        {"1/5", {2026, 1, 5}, ""},
        {"12202026", latest, over},
        // Within a typing the keys that move or edit act on the text typed as in a plain box, and
        // the typing goes on; Tab reads the text as it then stands. Ctrl+Z and Escape give it up;
        // the up and down keys and keys a text has no use for leave it as it is. A character an
        // input method commits is typed as a key is; a space before or after a date is passed over.
        {"10/1{Left}", {2026, 10, 1}, "", "10/1"},
        {"10/1{Left}5", before, "10/51 is not a date: the year takes four digits.", "10/51"},
        // The separator the box put after the 19 is a character of the text like any other: Left
        // goes back over it, and the slash typed after it is passed over as a stray one.
        {"10/19{Left}{Backspace}{End}/2026", {2026, 10, 1}, "", "10/1//2026"},
        {"10/1{Home}{End}5/2026", {2026, 10, 15}, ""},
        {"10/15/2{All}9/8/2026", {2026, 9, 8}, ""},
        {"10/1{ShiftHome}3/4/2026", {2026, 3, 4}, ""},
        {"10/1{Up}{Down}{PageUp}{Insert}5/2026", {2026, 10, 15}, ""},
        {"10/{Paste:15}/2026", {2026, 10, 15}, ""},
        {"10/1{Commit:5}/2026", {2026, 10, 15}, ""},
        {"10/1{Commit:é}5/2026", before, "10/1é5/2026 is not a date."},
        {"10/1{Undo}", before, "", text(before)},
        {"10/1{Left}{Esc}", before, "", text(before)},
        {"10/15/2026 ", {2026, 10, 15}, ""},
        {"10/15/2026 1", before, "10/15/20261 is not a date."},
        {"{Commit: }10/15/2026{Commit: }", {2026, 10, 15}, ""},
        // Mended as it is typed: right after its year Backspace takes off the last digit, as in a
        // plain box, and within a typing every key acts as in a plain box showing the same text
        // (the cursor where it puts it, Delete deleting forward, every character shown); spaces
        // around the date are passed over however the typing was edited. The date the box takes
        // is the one it shows when the clerk leaves.
        {"10/16/2025{Backspace}6", {2026, 10, 16}, "", "10/16/2026"},
        {"10/17/2062{Backspace}{Backspace}26", {2026, 10, 17}, "", "10/17/2026"},
        {"10/16/2026{Backspace}{Backspace}{Backspace}{Backspace}2025", {2025, 10, 16}, "", "10/16/2025"},
        {"10/17{Left}{Backspace}6{End}/2026", {2026, 10, 16}, "", "10/16//2026"},
        {"10/17{ShiftLeft}{ShiftLeft}6/2026", {2026, 10, 16}, "", "10/16/2026"},
        {"10/17{Home}{Delete}{Delete}11{End}2025", {2025, 11, 17}, "", "11/17/2025"},
        {"10/16{Delete}", {2026, 10, 16}, "", "10/16/"},
        {"3{Delete}", {2026, 3, 20}, "", "3/"},
        {"10/1{All} 10/16/2026", {2026, 10, 16}, "", " 10/16/2026"},
        {"10/16{Left}{End}  ", {2026, 10, 16}, "", "10/16/  "},
        {"10/16/2026{Left}{End} ", {2026, 10, 16}, "", "10/16/2026 "},
        {"10/1o", before, "10/1o is not a date.", "10/1o"},
        {"10/1o6/2026", before, "10/1o6/2026 is not a date.", "10/1o6/2026"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        desk.box->setDate(before);
        desk.enter(Whole);
        testsupport::DateWordsShown told;
        testsupport::pressKeys(c.keys);
        if (!c.typing.isEmpty()) {
            EXPECT_EQ(desk.shownText(), c.typing.toStdString());
            EXPECT_EQ(desk.box->date(), before);
        }
        desk.press('t');
        QApplication::processEvents();
        EXPECT_EQ(desk.box->date(), c.held);
        EXPECT_EQ(desk.shownText(), text(c.held).toStdString());
        EXPECT_EQ(desk.words().toStdString(), c.words.toStdString());
        // Tab leaves the box for the next control, unless the box refused what was typed.
        const bool refused = c.words.contains("not a date") || c.words.contains("before the earliest");
        EXPECT_EQ(QApplication::focusWidget() == desk.box, refused);
        EXPECT_EQ(told.times, c.words.isEmpty() ? 0 : 1);
    }
}

// Within a typing every key that moves or edits acts as in a plain box showing the same text:
// after it, and after a digit typed next, the box shows the text, the cursor and the selection
// a plain box would, and Ctrl+C and Ctrl+X put on the clipboard what a plain box would.
TEST(DateBox, WithinATypingEveryKeyActsAsInAPlainBoxShowingTheSameText)
{
    Desk desk;
    QLineEdit plain;
    const QDate before(2026, 11, 20);
    const struct {
        Selected selected;
        const char* typed;
    } typings[] = {
        {Whole, "12/17"}, {Whole, "10/16/2025"}, {Whole, "3"},      {Whole, "10/1o"},         {Whole, "1/4"},
        {Whole, "10/1"},  {Month, "1"},          {Month, "12"},     {Day, "5"},               {Year, "20"},
        {Whole, "10/17{Left}"}, {Whole, "10/17{ShiftLeft}"}, {Whole, "10/16/2026 "},
    };
    const char* const keys[] = {"{Left}",      "{Right}", "{Home}",      "{End}",    "{ShiftLeft}",
                                "{ShiftHome}", "{ShiftEnd}", "{CtrlLeft}", "{All}",    "{Backspace}",
                                "{Delete}",    "{CtrlBackspace}", "{Copy}", "{Cut}"};
    const QLineEdit* edit = desk.box->findChild<QLineEdit*>();
    const auto same = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(edit->text().toStdString(), plain.text().toStdString());
        EXPECT_EQ(edit->cursorPosition(), plain.cursorPosition());
        EXPECT_EQ(edit->selectedText().toStdString(), plain.selectedText().toStdString());
        EXPECT_EQ(edit->selectionStart(), plain.selectionStart());
    };
    for (const auto& t : typings) {
        for (const char* key : keys) {
            SCOPED_TRACE(QString("%1 typed from the %2, then %3").arg(t.typed, "WMDY"[t.selected]).arg(key).toStdString());
            desk.press('o');
            desk.box->setDate(before);
            desk.enter(t.selected);
            testsupport::pressKeys(t.typed);
            ASSERT_EQ(desk.box->date(), before);
            plain.setText(edit->text());
            const int cursor = edit->cursorPosition();
            const int anchor = !edit->hasSelectedText() ? cursor
                               : edit->selectionStart() == cursor ? edit->selectionEnd()
                                                                  : edit->selectionStart();
            plain.setSelection(anchor, cursor - anchor);
            QGuiApplication::clipboard()->setText("before");
            testsupport::pressKeys(key);
            const QString copied = QGuiApplication::clipboard()->text();
            QGuiApplication::clipboard()->setText("before");
            testsupport::pressKeys(key, &plain);
            EXPECT_EQ(copied.toStdString(), QGuiApplication::clipboard()->text().toStdString());
            same("the key");
            testsupport::pressKeys("6");
            testsupport::pressKeys("6", &plain);
            same("a digit after it");
            EXPECT_EQ(desk.box->date(), before) << "no date is taken within the typing";
        }
    }
}

// A click on a button that takes no focus (the stock card's Print and View Summary) ends the
// typing at its press, as leaving the box does: the button reads the date the box then shows.
TEST(DateBox, AClickOnAButtonThatTakesNoFocusReadsTheDateShown)
{
    Desk desk;
    auto* print = new QPushButton("Print", &desk.window);
    print->setFocusPolicy(Qt::NoFocus);
    desk.window.layout()->addWidget(print);
    QDate read;
    QString shown;
    QObject::connect(print, &QPushButton::clicked, [&] {
        read = desk.box->date();
        shown = desk.shown();
    });
    const QDate before(2026, 11, 20);
    const struct {
        Selected selected;
        const char* keys;
        QDate held;
        QString words;
    } cases[] = {
        {Whole, "10/16/2025", {2025, 10, 16}, ""},
        {Whole, "10/16/2025{Backspace}6", {2026, 10, 16}, ""},
        {Whole, "1/5", {2026, 1, 5}, ""},
        {Month, "3", {2026, 3, 20}, ""},
        {Whole, "13/45/2026", before, "13/45/2026 is not a date."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        desk.press('o');
        desk.box->setDate(before);
        desk.enter(c.selected);
        testsupport::pressKeys(c.keys);
        QTest::mouseClick(print, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(read, c.held);
        EXPECT_EQ(shown.toStdString(), text(c.held).toStdString());
        EXPECT_EQ(desk.words().toStdString(), c.words.toStdString());
        EXPECT_EQ(QApplication::focusWidget(), desk.box);
    }
}

struct PastedCase {
    Selected selected;
    QString pasted;
    QDate held;
    QString words;
};

// Each text pasted by the keys and by the text's menu into the box holding 11/20/2026, the section
// named selected: the date it then holds and shows, and the words told.
template <class Cases>
void run(const Cases& cases)
{
    Desk desk;
    const QDate before(2026, 11, 20);
    enum Way { Keys, Menu };
    for (const Way way : {Keys, Menu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(way == Keys ? "pasted" : "the menu's paste", c.pasted).toUtf8().toHex(' ').toStdString());
            desk.box->setDate(before);
            desk.enter(c.selected);
            QGuiApplication::clipboard()->setText(c.pasted);
            if (way == Keys) {
                QTest::keyClick(desk.box, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTimer::singleShot(0, &desk.window, [] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr);
                    for (QAction* action : menu->actions())
                        if (action->text().startsWith("&Paste"))
                            action->trigger();
                    menu->close();
                });
                QContextMenuEvent menuAsked(QContextMenuEvent::Keyboard, QPoint(4, 4), desk.box->mapToGlobal(QPoint(4, 4)));
                QApplication::sendEvent(desk.box, &menuAsked);
            }
            QApplication::processEvents();
            EXPECT_EQ(desk.box->date(), c.held);
            EXPECT_EQ(desk.shownText(), text(c.held).toStdString());
            EXPECT_EQ(desk.words().toStdString(), c.words.toStdString());
            desk.press('c');
            EXPECT_EQ(desk.box->date(), c.held);
            EXPECT_EQ(desk.shownText(), text(c.held).toStdString());
        }
    }
}

// A text pasted, by the keys or the text's menu, is read as the same text typed: over the whole
// box a date from its month, over one section that section's digits. What is no date, or a date
// before the box's earliest, is told and the box keeps its date; one after the latest is held at
// the latest and told, as typed.
TEST(DateBox, APastedTextIsReadAsTheSameTextTyped)
{
    const QDate before(2026, 11, 20);
    const PastedCase cases[] = {
        {Whole, "10/15/2025", {2025, 10, 15}, ""},
        {Whole, "10152025", {2025, 10, 15}, ""},
        {Whole, "10 15 2025", {2025, 10, 15}, ""},
        {Whole, "10.15.2025", {2025, 10, 15}, ""},
        {Whole, "1/5", {2026, 1, 5}, ""},
        {Whole, "10/15/2O25", before, "10/15/2O25 is not a date."},
        {Whole, "02/29/2026", before, "02/29/2026 is not a date."},
        {Whole, "01/01/1700", before, "01/01/1700 is before the earliest date this box takes, 09/14/1752."},
        {Whole, "12/20/2026", latest, "12/20/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {Whole, "10/15/2025/1", before, "10/15/2025/1 is not a date."},
        {Whole, "today", before, "today is not a date."},
        {Whole, "１０/15/2025", before, "１０/15/2025 is not a date."},
        {Year, "2025", {2025, 11, 20}, ""},
        {Day, "31", before, "11/31/2026 is not a date."},
        {Day, "5", {2026, 11, 5}, ""},
        {Month, "02/28/2025", {2025, 2, 28}, ""},
    };
    run(cases);
}

// A long text refused is told by its start cut between whole characters: a flag, an accent or an
// emoji across its 40th unit is quoted whole or not at all. Characters a screen shows as nothing
// (a zero-width space, a direction mark or override, a byte-order mark) are no part of a date.
TEST(DateBox, APastedTextIsReadAsTheClerkSeesIt)
{
    const QDate before(2026, 11, 20);
    const QString a39(39, 'A'), rest(17, 'B');
    const QString flag = QStringLiteral("\U0001F1F5\U0001F1ED"), emoji = QStringLiteral("\U0001F600");
    const QString refused = " is not a date.";
    std::vector<PastedCase> cases = {
        {Whole, a39 + flag + rest, before, a39 + "..." + refused},
        {Whole, a39 + "E\u0301" + rest, before, a39 + "..." + refused},
        {Whole, a39 + emoji + rest, before, a39 + "..." + refused},
        {Whole, a39.left(36) + flag + rest, before, a39.left(36) + flag + "..." + refused},
        {Whole, a39.left(38) + "E\u0301" + rest, before, a39.left(38) + "E\u0301..." + refused},
        {Whole, "02/29/2026\u200B", before, "02/29/2026" + refused},
        {Whole, "\u202Ehello", before, "hello" + refused},
    };
    for (const char16_t invisible : {u'\u200B', u'\u200F', u'\u202E', u'\uFEFF'}) {
        cases.push_back({Whole, QChar(invisible) + QString("10/15/2025"), {2025, 10, 15}, ""});
        cases.push_back({Whole, QString("10/15/2025") + QChar(invisible), {2025, 10, 15}, ""});
        cases.push_back({Whole, QString("10/15") + QChar(invisible) + "/2025", {2025, 10, 15}, ""});
    }
    run(cases);
}

// The words of a refused date stay when the clerk leaves the box by Tab or a click, or steps
// the date with the arrows, and go when the clerk types in the box again.
TEST(DateBox, ARefusedDatesWordsGoOnlyWhenTheClerkTypesInTheBox)
{
    Desk desk;
    const QString refused = "2/29/2026 is not a date.";
    const struct {
        const char* then;
        QString words;
    } cases[] = {{"t", refused}, {"c", refused}, {"^", refused}, {"v<", refused}, {"1", ""}, {"b", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        desk.press('o');
        desk.box->setDate(QDate(2026, 11, 20));
        desk.enter(Month);
        for (const char k : {'2', '2', '9', 'e'})
            desk.press(k);
        QApplication::processEvents();
        ASSERT_EQ(desk.words().toStdString(), refused.toStdString());
        for (const char* k = c.then; *k; ++k)
            desk.press(*k);
        QApplication::processEvents();
        EXPECT_EQ(desk.words().toStdString(), c.words.toStdString());
    }
}

// The date the box takes when the clerk ends the typing: the sections shown, the date held for
// those not shown; one that is no date leaves the date held, one after the latest is the latest.
QDate taken(const QString& shown, QDate held)
{
    const QStringList parts = shown.split('/');
    const auto part = [&](int i, int of) { return i < parts.size() && !parts[i].isEmpty() ? parts[i].toInt() : of; };
    if (parts.size() > 3 || (parts.size() > 2 && !parts[2].isEmpty() && parts[2].size() != 4))
        return held;
    const QDate d(part(2, held.year()), part(0, held.month()), part(1, held.day()));
    if (!d.isValid() || d < QDate(1752, 9, 14))
        return held;
    return std::min(d, latest);
}

// Mid-typing the box shows the sections typed so far in order, separated by "/": each section
// either as typed (up to its width in digits) or, not typed yet, the date held's own, none left
// empty before one typed.
bool typingShape(const QString& shown, QDate held)
{
    const QStringList parts = shown.split('/');
    const QStringList own = text(held).split('/');
    if (parts.size() > 3)
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        const bool digits = std::all_of(parts[i].begin(), parts[i].end(), [](QChar c) { return c.isDigit(); });
        if (parts[i] != own[i] && !(digits && parts[i].size() <= own[i].size()))
            return false;
        if (parts[i].isEmpty() && i + 1 < parts.size() && !parts[i + 1].isEmpty())
            return false;
    }
    return true;
}

// A text the clerk edited, read by its sections as taken() reads them: one of the typing's
// shape, no month or day in it of two digits whose first alone would end it (the box reads
// those by a rule of its own, which taken() does not model).
bool readBySections(const QString& shown, QDate held)
{
    const QStringList parts = shown.split('/');
    for (int i = 0; i < std::min(2, int(parts.size())); ++i)
        if (parts[i].size() == 2 && parts[i][0].digitValue() >= (i == 0 ? 2 : 4))
            return false;
    return typingShape(shown, held);
}

// The text up to its year's fourth digit: keys typed on past the year (a digit, a fourth
// section) are the text's own, shown as typed until the typing ends.
QString upToTheYear(const QString& shown)
{
    QStringList parts = shown.split('/');
    if (parts.size() < 3)
        return shown;
    parts = parts.mid(0, 3);
    parts[2] = parts[2].left(4);
    return parts.join('/');
}

TEST(DateBox, AfterEveryKeyOfRandomTypingItShowsTheDateItHoldsOrWhatIsBeingTyped)
{
    const quint32 seed = 81;
    QRandomGenerator random(seed);
    Desk desk;
    // Whole months, days and years now and then, as a clerk types them, among single keys.
    const auto nextKeys = [&]() -> QString {
        switch (random.bounded(6)) {
        case 0: return QString::number(random.bounded(1, 13));
        case 1: return QString::number(random.bounded(1, 32));
        case 2: return QString("%1").arg(random.bounded(28, 32), 2, 10, QChar('0'));
        case 3: return QString::number(random.bounded(2024, 2028));
        default: return QString(QChar::fromLatin1("0123456789//^v<>bbdetco"[random.bounded(23)]));
        }
    };
    for (int run = 0; run < 300; ++run) {
        QString pressed;
        const auto where = [&] { return QString("seed %1, sequence %2, keys %3").arg(seed).arg(run).arg(pressed).toStdString(); };
        desk.box->setDate(QDate(2025, 1, 1).addDays(random.bounded(qint64(QDate(2025, 1, 1).daysTo(latest)) + 1)));
        // The clerk moved or edited in the typing: it is the text shown, edited as in a plain box.
        bool movedIn = false;
        while (pressed.size() < 24) {
            for (const QChar k : nextKeys()) {
                if (!desk.box->hasFocus()) {
                    const auto s = Selected(random.bounded(4));
                    desk.enter(s);
                    pressed += QString("[%1]").arg("WMDY"[s]);
                }
                const char key = k.toLatin1();
                pressed += key;
                const QString shownBefore = desk.shown();
                const QDate heldBefore = desk.box->date();
                const bool typingBefore = shownBefore != text(heldBefore);
                desk.press(key);
                const QDate held = desk.box->date();
                if (QByteArray("etco").contains(key)) {
                    // A text the clerk moved in and edited is read whole by the box's own rule,
                    // which the sections model here only where the text has their shape.
                    if (!movedIn || readBySections(shownBefore, heldBefore))
                        ASSERT_EQ(text(held).toStdString(), text(taken(shownBefore, heldBefore)).toStdString()) << where();
                    ASSERT_EQ(desk.shownText(), text(held).toStdString()) << where();
                    movedIn = false;
                } else if (typingBefore && QByteArray("^v<>").contains(key)) {
                    // Within a typing the arrows take no date: up and down leave it as it is,
                    // left and right move in it.
                    ASSERT_EQ(held, heldBefore) << where();
                    if (key == '^' || key == 'v')
                        ASSERT_EQ(desk.shownText(), shownBefore.toStdString()) << where();
                    movedIn = movedIn || key == '<' || key == '>';
                } else if (QByteArray("^v<>").contains(key)) {
                    ASSERT_EQ(desk.shownText(), text(held).toStdString()) << where();
                    // Within a typing that shows the date held (a section erased), the next keys
                    // go in at the cursor moved.
                    movedIn = movedIn || key == '<' || key == '>';
                } else if (desk.shown() != text(held)) {
                    ASSERT_EQ(held, heldBefore) << where();
                    // Backspace and Delete within a typing edit the text shown as a plain box.
                    movedIn = movedIn || QByteArray("bd").contains(key);
                    if (!movedIn)
                        ASSERT_TRUE(typingShape(upToTheYear(desk.shown()), held)) << desk.shownText() << "; " << where();
                }
            }
        }
        desk.press('o');
        ASSERT_EQ(desk.shownText(), text(desk.box->date()).toStdString()) << where();
    }
}

// A date box reached by Tab or Shift+Tab, or left by Enter after a date, has its whole text
// selected as a plain box has: a date typed then is that date, and Tab or Shift+Tab leave it.
TEST(DateBox, ReachedByTabOrShiftTabOrAfterEnterADateTypedIsTakenWhole)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* box = new platform::DateBox(&window);
    auto* last = new QPushButton("Generate", &window);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(box), static_cast<QWidget*>(last)})
        layout->addWidget(w);
    box->setMaximumDate(latest);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QDate before(2026, 11, 20);
    const auto* edit = box->findChild<QLineEdit*>();
    const struct {
        const char* road;
        std::function<void()> reach;
        QWidget* shiftTabTo; // where Shift+Tab from the box then goes
    } roads[] = {
        {"Tab", [&] { first->setFocus(); testsupport::pressKeys("{Tab}"); }, first},
        {"Shift+Tab", [&] { last->setFocus(); testsupport::pressKeys("{Backtab}"); }, first},
        {"Enter", [&] { box->setFocus(); testsupport::pressKeys("{All}10/15/2026{Enter}"); }, first},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        box->setDate(before);
        r.reach();
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(edit->selectedText().toStdString(), edit->text().toStdString());
        testsupport::DateWordsShown told;
        testsupport::pressKeys("10/16/2026{Tab}");
        EXPECT_EQ(box->date(), QDate(2026, 10, 16));
        EXPECT_EQ(told.times, 0);
        EXPECT_EQ(QApplication::focusWidget(), last);
        // Back again, and Shift+Tab leaves as it leaves a plain box.
        testsupport::pressKeys("{Backtab}");
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(edit->selectedText().toStdString(), edit->text().toStdString());
        testsupport::pressKeys("{Backtab}");
        EXPECT_EQ(QApplication::focusWidget(), r.shiftTabTo);
    }
}

// However the clerk came into the box (a click on the day or the year, a double-click, one
// section selected) and whatever is typed there, a refusal quotes the text the box shows as the
// clerk leaves it, and the box keeps its date.
TEST(DateBox, ARefusalQuotesTheTextTheBoxShows)
{
    Desk desk;
    const QDate before(2026, 11, 20);
    QLineEdit* edit = desk.box->findChild<QLineEdit*>();
    // A point of the text within the characters before `chars` ends.
    const auto at = [&](const QString& chars) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        return QPoint(inside.left() + 2 + edit->fontMetrics().horizontalAdvance(chars) - 3, edit->height() / 2);
    };
    const struct {
        const char* road;
        std::function<void()> reach;
        const char* keys;
    } ways[] = {
        {"a click on the day", [&] { QTest::mouseClick(edit, Qt::LeftButton, {}, at("11/20")); }, "12/16/2026"},
        {"a click on the year", [&] { QTest::mouseClick(edit, Qt::LeftButton, {}, at("11/20/20")); }, "12/16/2026"},
        {"a double-click on the day", [&] { QTest::mouseDClick(edit, Qt::LeftButton, {}, at("11/20")); }, "12/16/2026"},
        {"the year selected", [&] { desk.enter(Year); }, "12/16/2026"},
        {"the month selected", [&] { desk.enter(Month); }, "229"},
        {"the whole box", [&] { desk.enter(Whole); }, "1/45/2026"},
        {"the whole box, its year short", [&] { desk.enter(Whole); }, "2/3/26"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.road);
        desk.box->setDate(before);
        desk.box->setFocus(Qt::OtherFocusReason);
        w.reach();
        testsupport::pressKeys(w.keys);
        const QString shown = desk.shown();
        desk.press('t');
        QApplication::processEvents();
        EXPECT_EQ(desk.box->date(), before);
        EXPECT_TRUE(desk.words().startsWith(shown + " is not a date")) << desk.words().toStdString() << " / " << shown.toStdString();
    }
}

} // namespace
