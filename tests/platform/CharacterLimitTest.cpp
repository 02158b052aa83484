// A box with a length limit counts characters as the clerk sees them: what is typed or pasted
// past it is left out whole, never at the cost of what the box held, and the box holds exactly
// what it shows.
#include "platform/CharacterLimit.h"
#include "platform/ShownAsNothing.h"
#include "support/CostInStep.h"
#include "support/WholeCharacters.h"
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <functional>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMenu>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace {

using testsupport::halfACharacter;
using testsupport::typeCharacter;

void paste(QLineEdit& box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// The text pasted with the box's context menu.
void menuPaste(QLineEdit& box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&box, &menu);
    QMenu* shownMenu = box.findChild<QMenu*>();
    ASSERT_TRUE(shownMenu);
    for (QAction* action : shownMenu->actions())
        if (action->text().startsWith("&Paste"))
            action->trigger();
    shownMenu->close();
    delete shownMenu;
}

const QString kFlags = QStringLiteral("\U0001F1F5\U0001F1ED\U0001F1EF\U0001F1F5"); // two flags
const QString kKa = QStringLiteral("\u0915"); // a Devanagari letter

// A character beyond U+FFFF (an emoji, a Sinhala number Qt's grapheme tables break in two) and
// a letter with its accent as a second code point, typed and pasted into a box one short of its
// limit of five: it goes in whole, and one more is left out whole; a text the program sets
// longer is shown whole.
TEST(CharacterLimit, ACharacterAtTheLimitGoesInWholeOrNotAtAll)
{
    const struct {
        const char* name;
        QString character;
    } characters[] = {
        {"an emoji", QStringLiteral("\U0001F600")},
        {"N and a combining tilde", QStringLiteral("N\u0303")},
        {"U+111E1", QStringLiteral("\U000111E1")},
    };
    for (const auto& c : characters) {
        SCOPED_TRACE(c.name);
        const QString full = "ABCD" + c.character;
        QLineEdit box;
        platform::limitCharacters(&box, 5);
        QTest::keyClicks(&box, "ABCD");
        typeCharacter(box, c.character);
        EXPECT_EQ(box.text().toStdString(), full.toStdString()) << "typed";
        typeCharacter(box, c.character);
        EXPECT_EQ(box.text().toStdString(), full.toStdString()) << "typed past the limit";
        EXPECT_EQ(box.cursorPosition(), full.size());

        box.clear();
        paste(box, full + c.character + "E");
        EXPECT_EQ(box.text().toStdString(), full.toStdString()) << "pasted";
        box.clear();
        paste(box, "ABC");
        box.setCursorPosition(1);
        paste(box, c.character + c.character + c.character);
        EXPECT_EQ(box.text().toStdString(), (QString("A") + c.character + c.character + "BC").toStdString())
            << "pasted inside";
        EXPECT_EQ(box.cursorPosition(), 1 + 2 * c.character.size());

        box.setText(full + c.character);
        EXPECT_EQ(box.text().toStdString(), (full + c.character).toStdString()) << "set";
        EXPECT_FALSE(halfACharacter(box.text()));
    }
}

// A letter of an Indic script typed between two flags makes Qt's grapheme tables break the
// flags (and any character beyond U+FFFF near it) unit by unit: the flags still count as one
// character each and are never cut. A box that has room takes the letter with the flags whole;
// a full box refuses it and keeps all it held, typed or pasted.
TEST(CharacterLimit, AnIndicLetterTypedBetweenTwoFlagsLeavesWhatTheBoxHeld)
{
    const struct {
        int limit;
        QString held;
        QString after;
    } cases[] = {
        {4, kFlags + "AB", kFlags + "AB"},
        {15, kFlags + "ABCDEFGHIJKLM", kFlags + "ABCDEFGHIJKLM"},
        {12, kFlags + "AB", kFlags.left(4) + kKa + kFlags.mid(4) + "AB"},
        {2, kFlags, kFlags},
        {3, kFlags, kFlags.left(4) + kKa + kFlags.mid(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        QLineEdit box;
        platform::limitCharacters(&box, c.limit);
        box.setText(c.held);
        ASSERT_EQ(box.text().toStdString(), c.held.toStdString());
        box.setCursorPosition(4);
        typeCharacter(box, kKa);
        EXPECT_EQ(box.text().toStdString(), c.after.toStdString());
        EXPECT_FALSE(halfACharacter(box.text()));
        box.setCursorPosition(4);
        paste(box, kKa + kFlags);
        EXPECT_FALSE(halfACharacter(box.text()));
        EXPECT_TRUE(box.text().startsWith(c.after.left(4)) && box.text().endsWith(c.after.mid(4)));
    }
}

// Next to an Indic letter Qt's cursor stops inside a character beyond U+FFFF, and Delete takes
// half of it: whatever the cursor does, a key typed goes in beside the character, and Delete or
// Backspace takes it whole.
TEST(CharacterLimit, QtsCursorInsideACharacterNeverLeavesHalfOfIt)
{
    const struct {
        const char* name;
        QString character;
    } characters[] = {
        {"an emoji", QStringLiteral("\U0001F600")},
        {"U+11FC0", QStringLiteral("\U00011FC0")},
        {"U+111E1", QStringLiteral("\U000111E1")},
        {"a flag", kFlags.left(4)},
    };
    const struct {
        const char* keys; // > Right, < Left, X a key typed, d Delete, b Backspace
        bool typed; // whether the X stands in the box after
        bool kept; // whether the character stands in the box after
    } edits[] = {
        {">X", true, true}, {"<X", true, true}, {"d", false, false}, {">b", false, false}, {"<d", false, false},
    };
    for (const auto& c : characters) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.keys);
            QLineEdit box;
            platform::limitCharacters(&box, 10);
            box.setText("A" + kKa + c.character);
            // After the letter, or after the character for a key to the left.
            box.setCursorPosition(e.keys[0] == '<' ? int(box.text().size()) : 1 + int(kKa.size()));
            for (const char* k = e.keys; *k; ++k) {
                switch (*k) {
                case '>': QTest::keyClick(&box, Qt::Key_Right); break;
                case '<': QTest::keyClick(&box, Qt::Key_Left); break;
                case 'd': QTest::keyClick(&box, Qt::Key_Delete); break;
                case 'b': QTest::keyClick(&box, Qt::Key_Backspace); break;
                default: typeCharacter(box, QString(QChar::fromLatin1(*k))); break;
                }
            }
            const QString text = box.text();
            EXPECT_FALSE(halfACharacter(text)) << text.toUtf8().toHex().toStdString();
            EXPECT_TRUE(text.startsWith("A" + kKa));
            EXPECT_EQ(text.contains(c.character), e.kept);
            EXPECT_EQ(text.contains('X'), e.typed);
            EXPECT_EQ(text.size(), 1 + kKa.size() + (e.kept ? c.character.size() : 0) + (e.typed ? 1 : 0));
        }
    }
}

// Flags pasted over a lone regional indicator (half a flag Backspace left) selected in a full box,
// after Latin or Indic letters: as many flags as fit go in whole, counted with what stands beside
// them; Backspace after a flag takes it whole.
TEST(CharacterLimit, FlagsPastedOverALoneIndicatorGoInWhole)
{
    const QString lone = kFlags.mid(4, 2); // the J of the second flag
    const struct {
        const char* name;
        QString letters;
        QString pasted;
    } cases[] = {
        {"Latin, two flags", "ABCD", kFlags},
        {"Latin, three flags", "ABCD", kFlags + kFlags.mid(4)},
        {"Latin, a flag starting with the same letter", "ABCD", kFlags.mid(4) + kFlags},
        {"Indic, two flags", kKa + kKa + kKa + kKa, kFlags},
        {"Indic, a flag starting with the same letter", kKa + kKa + kKa + kKa, kFlags.mid(4) + kFlags},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        platform::limitCharacters(&box, 5);
        box.setText(c.letters + lone);
        box.setSelection(int(c.letters.size()), 2);
        paste(box, c.pasted);
        EXPECT_EQ(box.text().toStdString(), (c.letters + c.pasted.left(4)).toStdString());
        box.setCursorPosition(int(box.text().size()));
        QTest::keyClick(&box, Qt::Key_Backspace);
        EXPECT_EQ(box.text().toStdString(), c.letters.toStdString()) << "after Backspace";
    }
}

// A text set or pasted that shares half a character with what the box held (the high surrogate
// of every emoji of a block, a flag's first indicator) goes in as it is, the shared half with it.
TEST(CharacterLimit, ATextSharingHalfACharacterWithTheBoxGoesInAsItIs)
{
    const QString jp = kFlags.mid(4), ph = kFlags.left(4);
    const QString jh = jp.left(2) + ph.mid(2); // the flag of J and H
    const struct {
        QString held;
        QString after;
    } cases[] = {
        {"X" + jp, "X" + jh},
        {QStringLiteral("A\U0001F600"), QStringLiteral("A\U0001F601")},
        {jp.left(2), jp + ph},
        {kKa + jp, kKa + jh},
        {kKa + jp + "B", kKa + jh + "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.toUtf8().toHex().toStdString());
        QLineEdit box;
        platform::limitCharacters(&box, 10);
        box.setText(c.held);
        box.setText(c.after);
        EXPECT_EQ(box.text().toStdString(), c.after.toStdString()) << "set";
        box.setText(c.held);
        box.selectAll();
        paste(box, c.after);
        EXPECT_EQ(box.text().toStdString(), c.after.toStdString()) << "pasted over it";
    }
}

// A box that keeps its letters upper case counts them as they then stand: "ß" is "SS", and
// where only one more character fits it is refused whole rather than cut to "S".
TEST(CharacterLimit, UpperCasingCountsTheLettersItMakes)
{
    const struct {
        const char* name;
        const char* held;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"room for both", "abc", "ß", "ABCSS"},
        {"room for one", "abcd", "ß", "ABCD"},
        {"a plain letter", "abcd", "e", "ABCDE"},
        {"full", "abcde", "f", "ABCDE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        platform::limitCharacters(&box, 5, platform::LetterCase::Upper);
        QTest::keyClicks(&box, c.held);
        typeCharacter(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text().toStdString(), c.shown);
        box.clear();
        paste(box, QString::fromUtf8(c.held) + QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text().toStdString(), c.shown) << "pasted";
    }
}

// A limited box (a plain one for a limit of 0) on a shown, active window, and the clerk's keys on
// it (testsupport::pressKeys).
struct ShownBox {
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);

    explicit ShownBox(int limit)
    {
        if (limit > 0)
            platform::limitCharacters(box, limit);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::OtherFocusReason);
    }
    void press(const QString& keys) { testsupport::pressKeys(*box, keys); }
};

// The box holds no half of a character, is within its limit, and takes the clerk's next key
// from what it shows: the text it went on from is the one it holds.
void expectWholeWithin(ShownBox& shown, int limit)
{
    const QString text = shown.box->text();
    SCOPED_TRACE(text.toUtf8().toHex().toStdString());
    EXPECT_FALSE(halfACharacter(text));
    EXPECT_LE(platform::visibleCharacters(text), limit);
    shown.press("e");
    shown.press("Q");
    const QString next = platform::visibleCharacters(text) < limit ? text + "Q" : text;
    EXPECT_EQ(shown.box->text().toStdString(), next.toStdString()) << "the next key";
}

// Qt's redo hands the box a cursor past the end of its text.
TEST(CharacterLimit, UndoAndRedoAfterAPasteLeaveTheBoxWhole)
{
    ShownBox shown(10);
    QApplication::clipboard()->setText("XYZ");
    shown.press("ABCbvzzzyy");
    expectWholeWithin(shown, 10);
}

// Undo and redo after a typed, pasted, cut or refused edit, each character ASCII, beyond
// U+FFFF, or a run Qt's own keys stop inside next to an Indic letter. Where no edit reached the
// limit or cut into a character, the box ends as one without a limit does.
TEST(CharacterLimit, UndoAndRedoAfterAnyEditLeaveTheBoxWhole)
{
    const QString ka = kKa, smile = QStringLiteral("\U0001F600"), thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    const struct {
        const char* name;
        int limit;
        QString pasted;
        QString keys;
        bool asAPlainBox;
    } cases[] = {
        {"typed", 5, "", "ABCzyzzyyy", true},
        {"typed and deleted", 5, "", "ABCbbzyzyzz", true},
        {"typed beyond U+FFFF", 5, "", "A" + smile + smile + "bzzyyzy", true},
        {"typed after an Indic letter", 5, "", ka + thumb + "h>dzyzzy", false},
        {"pasted", 5, "XYZ", "ABvvzyzzyyy", false},
        {"pasted inside", 6, "XYZ", "AB<vzzyy", true},
        {"pasted beyond U+FFFF", 5, smile + "X" + smile, "Avzyzyy", true},
        {"pasted over a selection", 5, "XY", "ABCD[[vzzyy", true},
        {"cut", 5, "", "ABCD[[xzyzyy", true},
        {"cut all", 5, "", "ABCaxvzzzyyy", true},
        {"cut beyond U+FFFF", 5, "", "A" + smile + "B" + "[[[xzyzy", true},
        {"refused when typed", 3, "", "ABCDzyzzyy", false},
        {"refused when pasted", 3, "XYZW", "ABvzyzzyy", false},
        {"refused, deleted and typed again", 3, "", "ABCDbEzzzyyy", false},
        {"refused beyond U+FFFF", 3, "", "AB" + smile + smile + "bzzyy", false},
        {"all undone", 5, "XY", "ABvbzzzzzzyyyyyy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBox plain(0);
        QApplication::clipboard()->setText(c.pasted);
        plain.press(c.keys);
        ShownBox shown(c.limit);
        QApplication::clipboard()->setText(c.pasted);
        shown.press(c.keys);
        if (c.asAPlainBox)
            EXPECT_EQ(shown.box->text().toStdString(), plain.box->text().toStdString());
        expectWholeWithin(shown, c.limit);
    }
}

// Qt keeps what an undo brings back though the box's validator refuses it: the box still holds
// it to the limit, and goes on from what it then shows.
TEST(CharacterLimit, AnUndoTheBoxRefusesIsHeldToTheLimit)
{
    ShownBox shown(10);
    auto* letters = new QRegularExpressionValidator(QRegularExpression("[A-Z]*"), shown.box);
    shown.box->setValidator(letters);
    platform::limitCharacters(shown.box, 10);
    shown.press("ABCDEbb");
    platform::limitCharacters(shown.box, 3);
    letters->setRegularExpression(QRegularExpression("[A-C]*"));
    shown.press("z");
    EXPECT_EQ(shown.box->text().toStdString(), "ABC");
    expectWholeWithin(shown, 3);
}

// After an Indic letter Qt's keys stop inside an emoji before its skin tone, its variation
// selector or a joiner: Delete takes the character whole, Backspace its last code point where
// what stays is whole (an emoji without its skin tone or selector) and the whole character where
// it would leave a joiner, a key typed after a cursor move goes in before or after it, and a
// selection Qt ends inside it takes it whole.
TEST(CharacterLimit, QtsKeysInsideAnEmojiTakeOrKeepItWhole)
{
    const struct {
        const char* name;
        QString character;
        QString backspaced; // what Backspace after it leaves of it
    } characters[] = {
        {"a skin-toned emoji", QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F44D")},
        {"an emoji with U+FE0F", QStringLiteral("\u2764\uFE0F"), QStringLiteral("\u2764")},
        {"a ZWJ sequence", QStringLiteral("\U0001F468\u200D\U0001F469"), ""},
    };
    const struct {
        const char* keys;
        const char* after; // k the Indic letter, c the character, r what Backspace leaves of it
    } edits[] = {
        {"h>d", "k"}, {"eb", "kr"}, {"e<d", "k"}, {"h>>b", "kr"}, {"h>>X", "kcX"}, {"e<X", "kXc"},
        {"h>]d", "k"}, {"e[b", "k"}, {"h>]X", "kX"},
    };
    for (const auto& c : characters) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.keys);
            ShownBox shown(10);
            shown.box->setText(kKa + c.character);
            shown.press(e.keys);
            QString after;
            for (const char* a = e.after; *a; ++a)
                after += *a == 'k' ? kKa
                    : *a == 'c'    ? c.character
                    : *a == 'r'    ? c.backspaced
                                   : QString(QChar::fromLatin1(*a));
            EXPECT_EQ(shown.box->text().toUtf8().toHex().toStdString(), after.toUtf8().toHex().toStdString());
        }
    }
}

// Set again, the limit is the new one, and 0 lifts it. A text the program sets is shown whole
// however long; what the clerk types is held to the limit, and what the clerk takes out of it
// always goes.
TEST(CharacterLimit, ALimitSetAgainReplacesTheOldOne)
{
    QLineEdit box;
    platform::limitCharacters(&box, 3);
    box.setText("ABCDE");
    EXPECT_EQ(box.text(), "ABCDE");
    typeCharacter(box, "F");
    EXPECT_EQ(box.text(), "ABCDE");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "ABCD");
    platform::limitCharacters(&box, 0);
    typeCharacter(box, "F");
    EXPECT_EQ(box.text(), "ABCDF");
    platform::limitCharacters(&box, 4);
    EXPECT_EQ(box.text(), "ABCDF");
    QTest::keyClick(&box, Qt::Key_Backspace);
    typeCharacter(box, "G");
    EXPECT_EQ(box.text(), "ABCD");
}

// Text that comes by another road than a key (an input method's commit, a drop, the context
// menu's Paste) is held like a paste: as many whole characters as fit, counted with what
// stands beside them; the menu's Undo takes back what the box's own history holds.
TEST(CharacterLimit, ACommitADropAndTheMenusPasteAreHeldLikeAPaste)
{
    const QString flags = kFlags + kFlags.left(4); // three flags
    ShownBox shown(3);
    QLineEdit& box = *shown.box;
    const struct {
        const char* road;
        std::function<void()> put;
    } roads[] = {
        {"an input method's commit",
         [&] {
             QInputMethodEvent composing(kFlags.left(2), {});
             QApplication::sendEvent(&box, &composing);
             QInputMethodEvent commit;
             commit.setCommitString(flags);
             QApplication::sendEvent(&box, &commit);
         }},
        {"a drop",
         [&] { testsupport::dropText(box, flags, QPoint(box.width() - 2, box.height() / 2)); }},
        {"the menu's Paste", [&] { menuPaste(box, flags); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        box.setText("A");
        box.end(false);
        r.put();
        EXPECT_EQ(box.text().toUtf8().toHex().toStdString(), ("A" + kFlags).toUtf8().toHex().toStdString());
        EXPECT_EQ(box.cursorPosition(), box.text().size());
        shown.press("z");
        EXPECT_EQ(box.text(), "A") << "undone";
    }
}

// A rule that judges what is put where it goes is shown the selection it replaces, by every
// road (a key, Ctrl+V, the menu's Paste, an input method's commit): a figure put over a selected
// figure replaces it; what the rule refuses (there, and from a drop) leaves the box and its
// selection as they were, and tells no edit.
TEST(CharacterLimit, ARuleJudgesWhatIsPutWhereItGoes)
{
    ShownBox shown(12);
    QLineEdit& box = *shown.box;
    QString seen;
    platform::judgeWhatIsPut(&box, [&seen](const QString& text, qsizetype from, qsizetype to, const QString& put) {
        seen = QString("%1 [%2, %3) %4").arg(text).arg(from).arg(to).arg(put);
        const bool digits = std::all_of(put.begin(), put.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        return digits ? put : QString();
    });
    const struct {
        const char* road;
        std::function<void(const QString&)> put;
    } roads[] = {
        {"a key", [&box](const QString& t) { QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, t, Qt::NoModifier); }},
        {"Ctrl+V", [&box](const QString& t) { paste(box, t); }},
        {"the menu's Paste", [&box](const QString& t) { menuPaste(box, t); }},
        {"an input method's commit",
         [&box](const QString& t) {
             QInputMethodEvent commit;
             commit.setCommitString(t);
             QApplication::sendEvent(&box, &commit);
         }},
    };
    int edits = 0;
    QObject::connect(&box, &QLineEdit::textEdited, [&edits] { ++edits; });
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        box.setText("2000.00");
        box.setSelection(0, 4);
        edits = 0;
        r.put(QStringLiteral("\u00e9"));
        EXPECT_EQ(box.text(), "2000.00");
        EXPECT_EQ(box.selectedText(), "2000");
        EXPECT_EQ(edits, 0);
        r.put("7");
        EXPECT_EQ(seen, "2000.00 [0, 4) 7");
        EXPECT_EQ(box.text(), "7.00");
        EXPECT_EQ(box.cursorPosition(), 1);
        EXPECT_EQ(edits, 1);
    }
    box.setText("2000.00");
    box.end(false);
    testsupport::dropText(box, QStringLiteral("8\u00e9"), QPoint(box.width() - 2, box.height() / 2));
    EXPECT_EQ(box.text(), "2000.00");
}

// An input method's commit with a replacement start goes where a plain box puts it, the
// selection taken out first, with the cursor after it; one that starts inside a character goes
// in before it whole.
TEST(CharacterLimit, ACommitGoesWhereItsReplacementSays)
{
    const QString ph = kFlags.left(4);
    const struct {
        QString held;
        int cursor, selected; // the cursor, and how far back from it the selection goes
        int start, length;
        QString after; // where a plain box would cut a character; else as a plain box
    } cases[] = {
        {"AB", 2, 0, -1, 0, {}},
        {"ABCD", 4, 0, -3, 1, {}},
        {"ABCD", 3, 2, -1, 0, {}},
        {"ABCD", 1, 0, 2, 0, {}},
        {"ABCD", 4, 0, 0, 0, {}},
        {"A" + ph, 5, 0, -1, 0, "AX" + ph},
        {"A" + ph, 5, 0, -3, 2, "AX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.held + QString(" %1 %2 %3 %4").arg(c.cursor).arg(c.selected).arg(c.start).arg(c.length)).toStdString());
        QLineEdit plain, box;
        platform::limitCharacters(&box, 10);
        for (QLineEdit* b : {&plain, &box}) {
            b->setText(c.held);
            b->setSelection(c.cursor - c.selected, c.selected);
            if (!c.selected)
                b->setCursorPosition(c.cursor);
            QInputMethodEvent commit;
            commit.setCommitString("X", c.start, c.length);
            QApplication::sendEvent(b, &commit);
        }
        const QString after = c.after.isNull() ? plain.text() : c.after;
        EXPECT_EQ(box.text().toUtf8().toHex().toStdString(), after.toUtf8().toHex().toStdString());
        EXPECT_EQ(box.cursorPosition(), after.indexOf('X') + 1);
    }
}

// A paste's cost grows with its length: 100,000 characters pasted into a box, limited or not,
// upper-casing or not, cost no more than five times their share of 1,000 pasted alike (a cost
// that grew with the square of the paste would be a hundred times its share), and what fits goes
// in whole (an unlimited box holds what its line holds, 32,767 units).
TEST(CharacterLimit, ALongPasteAnswersAtOnce)
{
    const auto textOf = [](int length) {
        QString pasted;
        for (int i = 0; pasted.size() < length; ++i)
            pasted += i % 7 == 0    ? QStringLiteral("\u00DF")
                      : i % 11 == 0 ? QStringLiteral("\U0001F600")
                                    : QString(QChar('a' + i % 26));
        return pasted;
    };
    const QString pasted = textOf(100000);
    const QString shortPaste = textOf(1000);
    const struct {
        int limit;
        platform::LetterCase letters;
    } boxes[] = {
        {20, platform::LetterCase::AsTyped}, {20, platform::LetterCase::Upper},
        {0, platform::LetterCase::AsTyped}, {0, platform::LetterCase::Upper},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::to_string(b.limit) + (b.letters == platform::LetterCase::Upper ? " upper" : ""));
        QLineEdit box;
        platform::limitCharacters(&box, b.limit, b.letters);
        EXPECT_TRUE(testsupport::costsInStep(
            [&](int length) {
                box.setText("AB");
                paste(box, length == pasted.size() ? pasted : shortPaste);
            },
            int(shortPaste.size()), int(pasted.size()), 5));
        const QString cased = b.letters == platform::LetterCase::Upper ? pasted.toUpper() : pasted;
        const QString text = box.text();
        EXPECT_FALSE(halfACharacter(text));
        EXPECT_TRUE(text.startsWith("AB") && cased.startsWith(text.mid(2)));
        if (b.limit > 0) {
            EXPECT_EQ(platform::visibleCharacters(text), b.limit);
        } else {
            EXPECT_GE(text.size(), box.maxLength() - 2);
        }
    }
}

// A limited box deleted while it has the focus: its watcher calls nothing of it as it goes
// (the sanitized build catches a call into the half-destroyed box), and the window goes on.
TEST(CharacterLimit, ABoxDestroyedWithTheFocusLeavesItsWatcherNothingToCall)
{
    ShownBox shown(5);
    QLineEdit* other = new QLineEdit(&shown.window);
    other->show();
    shown.box->setFocus(Qt::OtherFocusReason);
    shown.press("AB[");
    ASSERT_TRUE(shown.box->hasFocus());
    delete shown.box;
    shown.box = other;
    other->setFocus(Qt::OtherFocusReason);
    typeCharacter(*other, "C");
    EXPECT_EQ(other->text(), "C");
}

// An independent reading of a text's characters: Qt's grapheme finder, put right where its
// tables go wrong next to an Indic letter: no break inside a surrogate pair, before a mark, a
// joiner, a variation selector, a skin tone or a tag, nor inside a joined emoji, and regional
// indicators paired from the start of their run.
std::vector<qsizetype> readCharacters(const QString& text)
{
    std::vector<bool> breaks(size_t(text.size() + 1), false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        breaks[size_t(finder.position())] = true;
    std::vector<qsizetype> starts;
    std::vector<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        starts.push_back(i);
        points.push_back(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode()));
        if (pair)
            breaks[size_t(++i)] = false;
    }
    const auto extends = [](char32_t c) {
        const QChar::Category k = QChar::category(c);
        return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing || c == 0x200D
            || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
    };
    const auto pictographic = [](char32_t c) {
        return ((c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF)) && !(c >= 0x1F3FB && c <= 0x1F3FF);
    };
    const auto indicator = [](char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
    int run = 0; // regional indicators in a row
    for (size_t k = 0; k < points.size(); ++k) {
        run = indicator(points[k]) ? run + 1 : 0;
        if (k == 0)
            continue;
        bool joined = extends(points[k]) || (run > 0 && run % 2 == 0);
        if (points[k - 1] == 0x200D && pictographic(points[k])) {
            size_t base = k - 1;
            while (base > 0 && extends(points[base]))
                --base;
            joined = joined || pictographic(points[base]);
        }
        if (run > 0 && indicator(points[k - 1]))
            joined = run % 2 == 0;
        breaks[size_t(starts[k])] = !joined && (breaks[size_t(starts[k])] || (run > 0 && indicator(points[k - 1])));
    }
    std::vector<qsizetype> bounds{0};
    for (qsizetype at = 1; at < text.size(); ++at)
        if (breaks[size_t(at)])
            bounds.push_back(at);
    if (!text.isEmpty())
        bounds.push_back(text.size());
    return bounds;
}

bool onABound(const std::vector<qsizetype>& bounds, qsizetype at)
{
    return std::binary_search(bounds.begin(), bounds.end(), at);
}
qsizetype boundAtOrBefore(const std::vector<qsizetype>& bounds, qsizetype at)
{
    return *std::prev(std::upper_bound(bounds.begin(), bounds.end(), at));
}
qsizetype boundAtOrAfter(const std::vector<qsizetype>& bounds, qsizetype at)
{
    return *std::lower_bound(bounds.begin(), bounds.end(), at);
}

// Random edits of a clerk's (keys, Delete, Backspace, moves, selections, pastes, cuts, undo and
// redo) over texts of letters, marks, Indic vowel signs and viramas, flags, joined emoji, skin
// tones, keycaps, tag sequences and lone surrogates, at random limits. After every event the
// independent reading finds the box within its limit, its cursor and selection on boundaries,
// no lone surrogate, and what the box held kept but for whole characters the event took out;
// an undo or a redo brings back a text the box held, a redo right after an undo the text before it.
TEST(CharacterLimit, RandomEditsKeepWholeCharactersWithinTheLimit)
{
    const QString pieces[] = {
        "A", "b", "Z", QStringLiteral("\u00E9"), QStringLiteral("\u00DF"), QStringLiteral("\u0301"), QStringLiteral("\u0303"),
        QStringLiteral("\u0915"), QStringLiteral("\u092E"), QStringLiteral("\u093F"), QStringLiteral("\u093E"),
        QStringLiteral("\u094D"), QStringLiteral("\u0995"), QStringLiteral("\u09BF"), QStringLiteral("\u09CD"),
        QStringLiteral("\U0001F1F5\U0001F1ED"), QStringLiteral("\U0001F1EF\U0001F1F5"), QStringLiteral("\U0001F1FA"),
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), QStringLiteral("\U0001F469\u200D\U0001F4BB"),
        QStringLiteral("\u200D"), QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F3FD"),
        QStringLiteral("1\uFE0F\u20E3"), QStringLiteral("#\uFE0F\u20E3"), QStringLiteral("\u2764\uFE0F"),
        QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
        QStringLiteral("\U0001F600"),
    };
    const QString halves[] = {QString(QChar(0xD83D)), QString(QChar(0xDE00))};
    enum Event { Type, Paste, Delete, Backspace, WordBack, Left, Right, Home, End, ShiftLeft, ShiftRight, All, Cut, Undo, Redo };
    const Event deck[] = {Type,  Type,      Type,     Type,  Type,  Paste, Paste,      Delete,     Delete, Backspace, Backspace,
                          Left,  Right,     Home,     End,   ShiftLeft, ShiftRight, All, Cut,   Undo,   Undo,      Redo,
                          Redo,  WordBack};
    std::mt19937 random(101);
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const auto hex = [](const QString& t) { return t.toUtf8().toHex(' ').toStdString(); };
    for (int round = 0; round < 250 && !HasFailure(); ++round) {
        const int limit = 1 + pick(8);
        const bool upper = pick(2) == 1;
        QLineEdit box;
        platform::limitCharacters(&box, limit, upper ? platform::LetterCase::Upper : platform::LetterCase::AsTyped);
        std::vector<QString> held{QString()};
        std::string log;
        std::optional<QString> beforeUndo; // the text an undo just took back
        for (int step = 0; step < 30 && !HasFailure(); ++step) {
            const QString before = box.text();
            const auto bounds = readCharacters(before);
            const qsizetype cursor = box.cursorPosition();
            const bool selected = box.hasSelectedText();
            const bool cursorAtStart = selected && cursor == box.selectionStart();
            const qsizetype from = boundAtOrBefore(bounds, selected ? box.selectionStart() : cursor);
            const qsizetype to = boundAtOrAfter(bounds, selected ? box.selectionEnd() : cursor);
            const Event event = deck[pick(int(std::size(deck)))];
            QString put;
            switch (event) {
            case Type:
                put = pieces[pick(int(std::size(pieces)))];
                typeCharacter(box, put);
                break;
            case Paste:
                for (int n = 1 + pick(4); n > 0; --n)
                    put += pick(6) == 0 ? halves[pick(2)] : pieces[pick(int(std::size(pieces)))];
                paste(box, put);
                break;
            case Delete: QTest::keyClick(&box, Qt::Key_Delete); break;
            case Backspace: QTest::keyClick(&box, Qt::Key_Backspace); break;
            case WordBack: QTest::keyClick(&box, Qt::Key_Backspace, Qt::ControlModifier); break;
            case Left: QTest::keyClick(&box, Qt::Key_Left); break;
            case Right: QTest::keyClick(&box, Qt::Key_Right); break;
            case Home: QTest::keyClick(&box, Qt::Key_Home); break;
            case End: QTest::keyClick(&box, Qt::Key_End); break;
            case ShiftLeft: QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier); break;
            case ShiftRight: QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier); break;
            case All: QTest::keySequence(&box, QKeySequence::SelectAll); break;
            case Cut: QTest::keySequence(&box, QKeySequence::Cut); break;
            case Undo: QTest::keySequence(&box, QKeySequence::Undo); break;
            case Redo: QTest::keySequence(&box, QKeySequence::Redo); break;
            }
            log += " " + std::to_string(int(event)) + (put.isEmpty() ? "" : "[" + hex(put) + "]");
            const QString after = box.text();
            SCOPED_TRACE("round " + std::to_string(round) + ", limit " + std::to_string(limit) + (upper ? " upper" : "")
                         + ", events" + log + "\n before " + hex(before) + " at " + std::to_string(cursor) + "\n after  " + hex(after)
                         + " at " + std::to_string(box.cursorPosition()));
            const auto now = readCharacters(after);
            ASSERT_FALSE(halfACharacter(after));
            ASSERT_LE(qsizetype(now.size()) - 1, limit);
            ASSERT_TRUE(onABound(now, box.cursorPosition()));
            if (box.hasSelectedText()) {
                ASSERT_TRUE(onABound(now, box.selectionStart()));
                ASSERT_TRUE(onABound(now, box.selectionEnd()));
            }
            // What stays of the text before the event: all of it but [cut, cutEnd), and what went
            // in there.
            const auto keptAround = [&](qsizetype cut, qsizetype cutEnd) {
                const qsizetype tail = before.size() - cutEnd;
                return after.size() >= cut + tail && after.startsWith(before.left(cut)) && after.endsWith(before.mid(cutEnd));
            };
            const auto inserted = [&](qsizetype cut, qsizetype cutEnd) {
                return after.mid(cut, after.size() - cut - (before.size() - cutEnd));
            };
            switch (event) {
            case Type:
            case Paste: {
                QString whole;
                for (qsizetype i = 0; i < put.size(); ++i)
                    if (!put[i].isSurrogate() || (put[i].isHighSurrogate() && i + 1 < put.size() && put[i + 1].isLowSurrogate()))
                        whole += put[i];
                    else if (put[i].isLowSurrogate() && i > 0 && put[i - 1].isHighSurrogate())
                        whole += put[i];
                if (upper)
                    whole = whole.toUpper();
                ASSERT_TRUE(after == before || keptAround(from, to));
                if (after != before)
                    ASSERT_TRUE(inserted(from, to).isEmpty() || whole.startsWith(inserted(from, to)));
                break;
            }
            case Delete:
            case Backspace:
            case Cut:
            case WordBack: {
                if (after == before)
                    break;
                ASSERT_LT(after.size(), before.size());
                if (selected && event == WordBack) {
                    // As in Qt's box: the selection goes on by a word from its cursor, whole
                    // characters from its other end.
                    const qsizetype gone = before.size() - after.size();
                    const qsizetype start = cursorAtStart ? to - gone : from;
                    ASSERT_TRUE(start >= 0 && after == before.left(start) + before.mid(start + gone));
                    ASSERT_TRUE(onABound(bounds, start) && onABound(bounds, start + gone));
                    ASSERT_TRUE(cursorAtStart ? start <= from : start + gone <= to);
                } else if (selected) {
                    ASSERT_TRUE(keptAround(from, to) && inserted(from, to).isEmpty());
                } else if (event == Delete) {
                    ASSERT_TRUE(keptAround(cursor, boundAtOrAfter(bounds, cursor + 1)));
                    ASSERT_TRUE(inserted(cursor, boundAtOrAfter(bounds, cursor + 1)).isEmpty());
                } else {
                    // Backward from the cursor: a code point where what stays of its character is
                    // whole, else whole characters.
                    const qsizetype start = after.size() - (before.size() - cursor);
                    ASSERT_TRUE(after.startsWith(before.left(start)) && after.endsWith(before.mid(cursor)));
                    const qsizetype character = boundAtOrBefore(bounds, start);
                    if (start != character) {
                        ASSERT_EQ(event, Backspace);
                        const QString rest = before.mid(character, start - character);
                        const char32_t last = rest.back().isLowSurrogate() ? QChar::surrogateToUcs4(rest[rest.size() - 2], rest.back())
                                                                           : char32_t(rest.back().unicode());
                        ASSERT_FALSE(platform::isDefaultIgnorable(last) || (last >= 0x1F1E6 && last <= 0x1F1FF));
                        ASSERT_EQ(boundAtOrAfter(bounds, start), cursor);
                    }
                }
                break;
            }
            case Undo:
            case Redo:
                ASSERT_NE(std::find(held.begin(), held.end(), after), held.end());
                if (event == Redo && beforeUndo && after != before)
                    ASSERT_EQ(hex(after), hex(*beforeUndo));
                break;
            default: ASSERT_EQ(after, before);
            }
            beforeUndo = event == Undo && after != before ? std::optional<QString>(before) : std::nullopt;
            if (std::find(held.begin(), held.end(), after) == held.end())
                held.push_back(after);
        }
    }
}

} // namespace
