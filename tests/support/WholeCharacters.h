#pragma once
#include <QApplication>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QString>
#include <QTest>

namespace testsupport {

// A character typed with one key: the keyboard hands over the whole of it, two UTF-16 units
// beyond U+FFFF or a letter with its accent.
inline void typeCharacter(QLineEdit& box, const QString& character)
{
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, character, Qt::NoModifier);
}

// True when the text holds half of a character beyond U+FFFF.
inline bool halfACharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// Text dragged from another program and dropped on the box at `at`.
inline void dropText(QLineEdit& box, const QString& text, QPoint at)
{
    QMimeData dropped;
    dropped.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &drop);
}

// The clerk's keys on a box, written as characters: capitals typed, < > Left and Right, h Home,
// e End, b Backspace, d Delete, [ ] Shift+Left and Shift+Right, a Ctrl+A, x Ctrl+X, v Ctrl+V,
// z Ctrl+Z, y Ctrl+Y, _ before a character to type it as it is, anything else typed as it is (a
// Devanagari letter, an emoji, a flag: a character beyond U+FFFF or a flag comes with one key).
inline void pressKeys(QLineEdit& box, const QString& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        switch (keys[i].unicode()) {
        case '<': QTest::keyClick(&box, Qt::Key_Left); break;
        case '>': QTest::keyClick(&box, Qt::Key_Right); break;
        case 'h': QTest::keyClick(&box, Qt::Key_Home); break;
        case 'e': QTest::keyClick(&box, Qt::Key_End); break;
        case 'b': QTest::keyClick(&box, Qt::Key_Backspace); break;
        case 'd': QTest::keyClick(&box, Qt::Key_Delete); break;
        case '[': QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier); break;
        case ']': QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier); break;
        case 'a': QTest::keySequence(&box, QKeySequence::SelectAll); break;
        case 'x': QTest::keySequence(&box, QKeySequence::Cut); break;
        case 'v': QTest::keySequence(&box, QKeySequence::Paste); break;
        case 'z': QTest::keySequence(&box, QKeySequence::Undo); break;
        case 'y': QTest::keySequence(&box, QKeySequence::Redo); break;
        case '_': typeCharacter(box, keys.mid(++i, 1)); break;
        default: {
            qsizetype units = keys[i].isHighSurrogate() && i + 1 < keys.size() ? 2 : 1;
            // A flag's two regional indicators.
            const auto indicator = [&](qsizetype at) {
                return at + 1 < keys.size() && keys[at] == QChar(0xD83C) && keys[at + 1].unicode() >= 0xDDE6
                    && keys[at + 1].unicode() <= 0xDDFF;
            };
            if (indicator(i) && indicator(i + 2))
                units = 4;
            typeCharacter(box, keys.mid(i, units));
            i += units - 1;
        }
        }
    }
}

} // namespace testsupport
