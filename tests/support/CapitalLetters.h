#pragma once
#include "platform/CharacterLimit.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The clerk's keys written as text: a character is typed as it stands (lower case stays lower
// case), and a key in braces is pressed: {Home}, {End}, {Left}, {Right}, {S-Left}, {S-Right},
// {S-Home}, {BS} (Backspace), {Del}, {C-A}, {C-X}, {C-Z}, {C-Y}, {C-S-Z}, and {Paste}: Ctrl+V of
// "xy".
struct ClerkKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text; // what a typed character puts in; empty for a pressed key
    QString name;
};

inline QList<ClerkKey> clerkKeys(const QString& keys)
{
    static const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } named[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier},         {"End", Qt::Key_End, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},         {"Right", Qt::Key_Right, Qt::NoModifier},
        {"S-Left", Qt::Key_Left, Qt::ShiftModifier},    {"S-Right", Qt::Key_Right, Qt::ShiftModifier},
        {"S-Home", Qt::Key_Home, Qt::ShiftModifier},    {"BS", Qt::Key_Backspace, Qt::NoModifier},
        {"Del", Qt::Key_Delete, Qt::NoModifier},        {"C-A", Qt::Key_A, Qt::ControlModifier},
        {"C-X", Qt::Key_X, Qt::ControlModifier},        {"C-Z", Qt::Key_Z, Qt::ControlModifier},
        {"C-Y", Qt::Key_Y, Qt::ControlModifier},        {"C-S-Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {"Paste", Qt::Key_V, Qt::ControlModifier},
    };
    QList<ClerkKey> out;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{') {
            const qsizetype end = keys.indexOf('}', i);
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            bool found = false;
            for (const auto& n : named) {
                if (name == n.name) {
                    out.append({n.key, n.modifiers, {}, name});
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "no key named " << name.toStdString();
            continue;
        }
        const QChar c = keys[i];
        const QChar upper = c.toUpper();
        const Qt::Key key = c == ' ' ? Qt::Key_Space
            : upper >= 'A' && upper <= 'Z' ? Qt::Key(Qt::Key_A + (upper.unicode() - 'A'))
                                            : Qt::Key_unknown;
        out.append({key, Qt::NoModifier, QString(c), QString(c)});
    }
    return out;
}

inline void pressClerkKey(QLineEdit& box, const ClerkKey& k, bool inCapitals)
{
    if (k.name == "Paste") {
        QApplication::clipboard()->setText(inCapitals ? "XY" : "xy");
        QTest::keySequence(&box, QKeySequence::Paste);
    } else if (k.text.isEmpty()) {
        QTest::keyClick(&box, k.key, k.modifiers);
    } else {
        QTest::sendKeyEvent(QTest::Click, &box, k.key, inCapitals ? k.text.toUpper() : k.text, k.modifiers);
    }
}

// A box that writes in capitals, given the clerk's keys with lower-case letters, ends every key
// as a plain QLineEdit of the same limit fed the same keys in capitals: the same text, cursor
// and selection, over selections and through undo and redo. The box is emptied first and is
// left empty.
inline void expectWritesAsAPlainBoxInCapitals(QLineEdit& box)
{
    static const char* const sequences[] = {
        "Juan dela{Home}{Right}{Right}xy{C-Z}{C-Z}{C-Y}{C-S-Z}{C-Z}",
        "Juan dela{Home}{Right}{Right}{S-Right}{S-Right}xyz{C-Z}{C-Z}{C-Y}{C-S-Z}",
        "abc{C-Z}{C-Y}{C-Z}{C-S-Z}",
        "ab cd{S-Home}x{C-Z}{C-Y}e{C-Z}",
        "abc{Left}{BS}d{End}{S-Left}q{Left}{Del}{C-Z}{C-Z}{C-Y}",
        "ab{Left}{Paste}c{S-Home}{Paste}{C-Z}{C-Z}{C-Y}",
        // A paste into the box a deletion has just emptied.
        "juan{C-A}{BS}{Paste}{C-Z}{C-Z}",
        "juan{C-A}{Del}{Paste}{C-Z}{C-Z}",
        "juan{C-A}{C-X}{Paste}{C-Z}{C-Z}",
    };
    // Not shown: a window of its own would take the focus from the box's window, which some
    // windows answer (a search on leaving the box).
    QLineEdit plain;
    plain.setEchoMode(box.echoMode());
    // The keys type letters only: a plain box's units are the box's characters.
    if (platform::characterLimit(&box) > 0)
        plain.setMaxLength(platform::characterLimit(&box));
    for (const char* keys : sequences) {
        SCOPED_TRACE(keys);
        // A text set by the program starts a plain box's history anew.
        box.setText(QString());
        plain.setText(QString());
        QString pressed;
        for (const ClerkKey& k : clerkKeys(QString::fromUtf8(keys))) {
            pressClerkKey(box, k, false);
            pressClerkKey(plain, k, true);
            QApplication::processEvents();
            pressed += k.text.isEmpty() ? "{" + k.name + "}" : k.name;
            SCOPED_TRACE("after " + pressed.toStdString());
            EXPECT_EQ(box.text().toStdString(), plain.text().toStdString());
            EXPECT_EQ(box.cursorPosition(), plain.cursorPosition());
            EXPECT_EQ(box.selectionStart(), plain.selectionStart());
            EXPECT_EQ(box.selectedText().toStdString(), plain.selectedText().toStdString());
        }
    }
    box.setText(QString());
}

} // namespace testsupport
