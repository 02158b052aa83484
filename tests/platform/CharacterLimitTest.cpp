// A box with a length limit counts characters as the clerk sees them: what is typed or pasted
// past it is left out whole, never at the cost of what the box held, and the box holds exactly
// what it shows.
#include "platform/CharacterLimit.h"
#include "support/WholeCharacters.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::halfACharacter;
using testsupport::typeCharacter;

void paste(QLineEdit& box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

const QString kFlags = QStringLiteral("\U0001F1F5\U0001F1ED\U0001F1EF\U0001F1F5"); // two flags
const QString kKa = QStringLiteral("\u0915"); // a Devanagari letter

// A character beyond U+FFFF (an emoji, a Sinhala number Qt's grapheme tables break in two) and
// a letter with its accent as a second code point, typed and pasted into a box one short of its
// limit of five: it goes in whole, and one more is left out whole; a text set longer is cut
// after it.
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
        EXPECT_EQ(box.text().toStdString(), full.toStdString()) << "set";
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

// Set again, the limit is the new one, and 0 lifts it; a text longer than a new limit is cut.
TEST(CharacterLimit, ALimitSetAgainReplacesTheOldOne)
{
    QLineEdit box;
    platform::limitCharacters(&box, 3);
    box.setText("ABCDE");
    EXPECT_EQ(box.text(), "ABC");
    platform::limitCharacters(&box, 0);
    box.setText("ABCDE");
    EXPECT_EQ(box.text(), "ABCDE");
    platform::limitCharacters(&box, 4);
    EXPECT_EQ(box.text(), "ABCD");
    typeCharacter(box, "F");
    EXPECT_EQ(box.text(), "ABCD");
}

} // namespace
