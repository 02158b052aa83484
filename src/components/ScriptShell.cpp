/*
 * Turns a key text into a focus change or into press and release events, sent synchronously to the
 * widget that has the focus at the call; with no focused widget the text is dropped.
 */
#include "components/ScriptShell.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
void press(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}
}

void ScriptShell::SendKeys(const QString& keys)
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    const QString k = keys.toLower();
    if (k == "{tab}") {
        // The next widget in the focus chain that takes the focus by Tab.
        QWidget* next = w->nextInFocusChain();
        // The focus chain is a ring, so the walk ends back at w when no other widget qualifies.
        while (next && next != w && !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
    } else if (k == "{pgup}") {
        press(w, Qt::Key_PageUp);
    } else if (k == "{pgdn}") {
        press(w, Qt::Key_PageDown);
    } else if (k == "{enter}" || k == "~") {
        press(w, Qt::Key_Return, "\r");
    } else if (k == "{esc}") {
        press(w, Qt::Key_Escape);
    } else {
        // Qt's key codes for Latin letters are those of the capitals: "a" goes out as Key_A with
        // the text "a".
        for (QChar c : keys)
            press(w, c.toUpper().unicode(), QString(c));
    }
}
