#pragma once
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <map>

namespace testsupport {

// Texts a clerk types over a whole date box that are no date, each refused whole in these
// words: a day or month that is none, a letter among the digits.
struct DateTypedWrong {
    const char* keys;
    const char* words;
};
inline constexpr DateTypedWrong datesTypedWrong[] = {
    {"13/45/2026", "13/45/2026 is not a date."}, {"1/45/2026", "1/45/2026 is not a date."},
    {"10/45/2026", "10/45/2026 is not a date."}, {"00/10/2026", "00/10/2026 is not a date."},
    {"02/30/2026", "02/30/2026 is not a date."}, {"12/32/2026", "12/32/2026 is not a date."},
    {"12/16/2O26", "12/16/2O26 is not a date."}, {"12/1o6/2026", "12/1o6/2026 is not a date."},
    {"1a/16/2026", "1a/16/2026 is not a date."},
};

// Counts the times a date box's refusal comes up while it lives: a refusal told once, not a
// flash at every key.
struct DateWordsShown : QObject {
    int times = 0;
    DateWordsShown() { qApp->installEventFilter(this); }
    ~DateWordsShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == "lblDateWords")
            ++times;
        return false;
    }
};

// Keys to whatever holds the focus (or to `to`), as a clerk presses them: each character typed
// as itself (a capital with Shift held), and between braces a key by its name ({Left},
// {ShiftHome}, {Undo}, {All}, {Esc}, {Delete}, {Copy}, {Cut}, ...), a text pasted ({Paste:10/15})
// or a text an input method or a dead key commits ({Commit:¹}), handed where an input method
// hands it.
inline void pressKeys(const QString& keys, QWidget* to = nullptr)
{
    static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
        {"Left", {Qt::Key_Left, Qt::NoModifier}},      {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Home", {Qt::Key_Home, Qt::NoModifier}},      {"End", {Qt::Key_End, Qt::NoModifier}},
        {"ShiftHome", {Qt::Key_Home, Qt::ShiftModifier}}, {"Up", {Qt::Key_Up, Qt::NoModifier}},
        {"Down", {Qt::Key_Down, Qt::NoModifier}},      {"PageUp", {Qt::Key_PageUp, Qt::NoModifier}},
        {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}}, {"Insert", {Qt::Key_Insert, Qt::NoModifier}},
        {"Undo", {Qt::Key_Z, Qt::ControlModifier}},    {"All", {Qt::Key_A, Qt::ControlModifier}},
        {"Esc", {Qt::Key_Escape, Qt::NoModifier}},     {"Delete", {Qt::Key_Delete, Qt::NoModifier}},
        {"ShiftLeft", {Qt::Key_Left, Qt::ShiftModifier}}, {"ShiftEnd", {Qt::Key_End, Qt::ShiftModifier}},
        {"CtrlLeft", {Qt::Key_Left, Qt::ControlModifier}}, {"CtrlBackspace", {Qt::Key_Backspace, Qt::ControlModifier}},
        {"Copy", {Qt::Key_C, Qt::ControlModifier}},    {"Cut", {Qt::Key_X, Qt::ControlModifier}},
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},        {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Enter", {Qt::Key_Return, Qt::NoModifier}},
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget* focus = to ? to : QApplication::focusWidget();
        if (keys[i] != '{') {
            QTest::keyClick(focus, keys[i].toLatin1(), keys[i].isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            continue;
        }
        const qsizetype close = keys.indexOf('}', i);
        const QString name = keys.mid(i + 1, close - i - 1);
        i = close;
        if (name.startsWith("Paste:")) {
            QGuiApplication::clipboard()->setText(name.mid(6));
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        } else if (name.startsWith("Commit:")) {
            QInputMethodEvent composing(name.mid(7), {});
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
            QInputMethodEvent committed;
            committed.setCommitString(name.mid(7));
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &committed);
        } else {
            const auto& [key, modifiers] = named.at(name);
            QTest::keyClick(focus, key, modifiers);
        }
    }
}

} // namespace testsupport
