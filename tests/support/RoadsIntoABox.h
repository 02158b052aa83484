#pragma once
#include "support/WholeCharacters.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// A greyed or read-only box takes nothing: "PASTED" brought to it by every road a clerk has,
// one after the other (a middle click with it in the X selection where the platform has one, a
// drop, Ctrl+V, Shift+Insert, the context menu's Paste, an input method's commit, a typed key,
// and the keys that take out or undo: Backspace, Delete, Ctrl+Backspace, Ctrl+X over the whole
// text, Ctrl+Z) leaves its text as it held it and tells no edit. `alsoKept` checks, after each
// road, what else must stay as it was (the window's entry).
inline void expectTakesNothing(QLineEdit& box, const std::function<void()>& alsoKept = {})
{
    const QString text = QStringLiteral("PASTED");
    const QString held = box.text();
    int edits = 0;
    const auto told = QObject::connect(&box, &QLineEdit::textEdited, &box, [&edits] { ++edits; });
    const QPoint middle(box.width() / 2, box.height() / 2);
    const auto key = [&box](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&box, k, modifiers);
    };
    const struct {
        const char* name;
        std::function<void()> put;
    } roads[] = {
        {"a middle click",
         [&] {
             if (QApplication::clipboard()->supportsSelection())
                 QApplication::clipboard()->setText(text, QClipboard::Selection);
             QTest::mouseClick(&box, Qt::MiddleButton, {}, middle);
         }},
        {"a drop", [&] { dropText(box, text, middle); }},
        {"Ctrl+V",
         [&] {
             QApplication::clipboard()->setText(text);
             QTest::keySequence(&box, QKeySequence::Paste);
         }},
        {"Shift+Insert",
         [&] {
             QApplication::clipboard()->setText(text);
             key(Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"the menu's Paste",
         [&] {
             QApplication::clipboard()->setText(text);
             QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, box.mapToGlobal(middle));
             QApplication::sendEvent(&box, &menu);
             for (QMenu* shown : box.findChildren<QMenu*>()) {
                 for (QAction* action : shown->actions())
                     if (action->text().startsWith("&Paste"))
                         action->trigger();
                 shown->close();
                 delete shown;
             }
         }},
        {"an input method's commit",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(&box, &commit);
         }},
        {"a typed key", [&] { QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Q, QStringLiteral("q"), Qt::NoModifier); }},
        {"Backspace", [&] { key(Qt::Key_Backspace); }},
        {"Delete",
         [&] {
             box.home(false);
             key(Qt::Key_Delete);
         }},
        {"Ctrl+Backspace",
         [&] {
             box.end(false);
             key(Qt::Key_Backspace, Qt::ControlModifier);
         }},
        {"Ctrl+X",
         [&] {
             box.selectAll();
             QTest::keySequence(&box, QKeySequence::Cut);
             box.end(false);
         }},
        {"Ctrl+Z", [&] { QTest::keySequence(&box, QKeySequence::Undo); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        road.put();
        QApplication::processEvents();
        EXPECT_EQ(box.text().toStdString(), held.toStdString());
        EXPECT_EQ(edits, 0);
        if (alsoKept)
            alsoKept();
    }
    QObject::disconnect(told);
}

} // namespace testsupport
