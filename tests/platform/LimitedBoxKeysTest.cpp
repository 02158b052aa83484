// A limited box given the clerk's keys is a plain box given the same keys (in capitals, for a
// box that writes in capitals): the same text, cursor and selection after every key, and the
// same steps for undo and redo.
#include "platform/CharacterLimit.h"
#include "support/RoadsIntoABox.h"
#include "support/XServer.h"
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

namespace {

// What a box shows: its text, then the cursor, then the selection. Qt's redo leaves a plain box
// a cursor past its text's end (after a paste) or a selection from before its start (after a
// cut), where the next key then lands: a limited box mends both, and a plain box is read mended.
std::string seen(const QLineEdit& box)
{
    const bool selected = box.hasSelectedText() && box.selectionStart() >= 0;
    return box.text().toStdString() + " |" + std::to_string(std::min(box.cursorPosition(), int(box.text().size()))) + " ["
        + std::to_string(selected ? box.selectionStart() : -1) + "+" + std::to_string(selected ? box.selectedText().size() : 0) + "]";
}

// One of the clerk's acts, written as a word: 'text types each character of the text (in
// capitals where `capitals`), Click clicks at the box's right end, Commit(start,length) is an
// input method's empty commit, Paste(text) pastes it, Middle(text) pastes it from the X
// selection by a middle click at the box's right end (where the platform has one), anything
// else a key as Qt writes it (Ctrl+Shift+Z, Shift+End).
void act(QLineEdit& box, const QString& word, bool capitals)
{
    if (word.startsWith('\'')) {
        for (const QChar c : word.mid(1)) {
            const QString text = capitals ? QString(c).toUpper() : QString(c);
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key(QChar(c).toUpper().unicode()), text, Qt::NoModifier);
        }
    } else if (word == "Space") {
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
    } else if (word == "Click") {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 3, box.height() / 2));
    } else if (word.startsWith("Commit(")) {
        const QStringList numbers = word.mid(7).chopped(1).split(',');
        QInputMethodEvent commit;
        commit.setCommitString({}, numbers[0].toInt(), numbers[1].toInt());
        QApplication::sendEvent(&box, &commit);
    } else if (word.startsWith("Paste(")) {
        const QString text = word.mid(6).chopped(1);
        QApplication::clipboard()->setText(capitals ? text.toUpper() : text);
        QTest::keySequence(&box, QKeySequence::Paste);
    } else if (word.startsWith("Middle(")) {
        const QString text = word.mid(7).chopped(1);
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(capitals ? text.toUpper() : text, QClipboard::Selection);
        QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(box.width() - 3, box.height() / 2));
    } else {
        const QKeySequence key = QKeySequence::fromString(word, QKeySequence::PortableText);
        ASSERT_EQ(key.count(), 1) << word.toStdString();
        QTest::keyClick(&box, key[0].key(), key[0].keyboardModifiers());
    }
}

// The limited boxes the desk has: with a limit and without, as typed and in capitals.
const struct {
    const char* name;
    int limit;
    platform::LetterCase letters;
} kForms[] = {
    {"as typed", 30, platform::LetterCase::AsTyped},
    {"as typed, no limit", 0, platform::LetterCase::AsTyped},
    {"in capitals", 30, platform::LetterCase::Upper},
    {"in capitals, no limit", 0, platform::LetterCase::Upper},
};

TEST(LimitedBoxKeys, EveryKeyLeavesWhatAPlainBoxLeaves)
{
    const char* sequences[] = {
        // A key that moves nothing keeps the typing step.
        "'ab Shift+End 'c Ctrl+Z Ctrl+Y",
        "'ab Shift+Right 'c Ctrl+Z",
        "'ab Click 'c Ctrl+Z",
        "'ab Left Right 'c Ctrl+Z Ctrl+Z",
        // A redo puts the cursor where the redone edit put it.
        "'x Home Ctrl+Z Ctrl+Y 'q",
        "'ab Home 'c Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y 'd",
        // Qt's line keys, where the key scheme binds them.
        "'abc Home Right Ctrl+K 'xy Ctrl+Z Ctrl+Z",
        "'abc Left Ctrl+U 'xy Ctrl+Z Ctrl+Z Ctrl+Shift+Z",
        // A word key over a selection goes by a word from the selection's moving end.
        "'abc Space 'def Shift+Left Shift+Left Ctrl+Backspace Ctrl+Z",
        "'abc Space 'def Home Shift+Right Shift+Right Ctrl+Del Ctrl+Z Ctrl+Y",
        "'abc Space 'def Ctrl+Backspace 'x Ctrl+Z Ctrl+Z",
        "'abc Home Ctrl+Backspace 'x End Ctrl+Del 'y Ctrl+Z",
        // An input method's commit that takes out text before the cursor.
        "'aaaa Commit(-3,2) 'x Ctrl+Z Ctrl+Z",
        // Typing in the middle and over a selection, with undo and both redo keys.
        "'juan Space 'dela Home Right Right 'xy Ctrl+Z Ctrl+Y Ctrl+Z Ctrl+Shift+Z",
        "'juan Space 'dela Home Right Right Shift+Right Shift+Right 'xyz Ctrl+Z Ctrl+Y 'w Ctrl+Z Ctrl+Z",
        "'abc Ctrl+A 'de Ctrl+Z Ctrl+Z Ctrl+Y",
        "'stra Left 'ße Ctrl+Z 'x Ctrl+Z Ctrl+Y",
        "'abc Backspace Backspace 'd Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y",
        "'abc Home Del Del 'x Ctrl+Z Ctrl+Z Ctrl+Y",
        "'abc Shift+Left Shift+Left Backspace 'x Ctrl+Z Ctrl+Z",
        "'ab Paste(xy) 'c Ctrl+Z Ctrl+Z Ctrl+Y",
        "'abc Home Shift+Right Paste(xy) Ctrl+Z Ctrl+Y",
        "'abc Shift+Left Ctrl+X Ctrl+Z Ctrl+Y",
        "'abc Home Shift+Right Ctrl+X Ctrl+Z Ctrl+Y 'd Ctrl+Z",
        // A paste into a box a deletion has just emptied is a step of its own.
        "'juan Ctrl+A Backspace Paste(xy) Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y",
        "'juan Ctrl+A Del Paste(xy) Ctrl+Z Ctrl+Z",
        "'juan Ctrl+A Ctrl+X Ctrl+V Ctrl+Z Ctrl+Z Ctrl+Y",
        "'juan Ctrl+A Backspace Middle(xy) Ctrl+Z Ctrl+Z",
        "'ab Backspace Backspace Paste(xy) Ctrl+Z Ctrl+Z Ctrl+Y",
        "'juan Ctrl+A Backspace 'x Ctrl+Z",
    };
    // On an X screen Qt takes the X11 key scheme, where Ctrl+K and Ctrl+U are edits.
    if (QGuiApplication::platformName() == "xcb")
        ASSERT_FALSE(QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty());
    for (const auto& form : kForms) {
        const bool capitals = form.letters == platform::LetterCase::Upper;
        for (const char* sequence : sequences) {
            SCOPED_TRACE(std::string(form.name) + ": " + sequence);
            // Each in a window of its own: a box that loses the focus to the other loses its
            // selection.
            QLineEdit plainBox, limitedBox;
            QLineEdit* plain = &plainBox;
            QLineEdit* limited = &limitedBox;
            platform::limitCharacters(limited, form.limit, form.letters);
            for (QLineEdit* box : {plain, limited}) {
                box->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            }
            for (const QString& word : QString::fromUtf8(sequence).split(' ')) {
                act(*plain, word, capitals);
                act(*limited, word, false);
                EXPECT_EQ(seen(*limited), seen(*plain)) << "after " << word.toStdString();
                if (seen(*limited) != seen(*plain))
                    break;
            }
        }
    }
}

// A limited box greyed (itself, or with the frame it stands in) or read-only, holding what the
// clerk typed, takes nothing by any road (testsupport::expectTakesNothing).
TEST(LimitedBoxKeys, AGreyedOrReadOnlyBoxTakesNothing)
{
    enum class State { Greyed, InAGreyedFrame, ReadOnly };
    const struct {
        const char* name;
        State state;
    } states[] = {{"greyed", State::Greyed}, {"in a greyed frame", State::InAGreyedFrame}, {"read-only", State::ReadOnly}};
    for (const auto& form : kForms) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(form.name) + ", " + state.name);
            QWidget frame;
            auto* box = new QLineEdit(&frame);
            platform::limitCharacters(box, form.limit, form.letters);
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            box->setFocus();
            act(*box, "'juan", false);
            act(*box, "Left", false);
            switch (state.state) {
            case State::Greyed: box->setEnabled(false); break;
            case State::InAGreyedFrame: frame.setEnabled(false); break;
            case State::ReadOnly: box->setReadOnly(true); break;
            }
            testsupport::expectTakesNothing(*box);
        }
    }
}

// The same on an X screen: the key scheme Qt takes there, and its X selection.
TEST(LimitedBoxKeys, OnAnXScreenAsOnAnyOther)
{
    testsupport::expectPassOnAnXScreen(
        {"LimitedBoxKeys.EveryKeyLeavesWhatAPlainBoxLeaves", "LimitedBoxKeys.AGreyedOrReadOnlyBoxTakesNothing"});
}

} // namespace
