#include "platform/Prompter.h"
#include "platform/KeysTypedAhead.h"
#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

namespace platform {
namespace {
QtPrompter g_real;
Prompter* g_current = nullptr;
}

Prompter& prompter() { return g_current ? *g_current : g_real; }
void setPrompter(Prompter* p) { g_current = p; }

BoxAnswer msgBox(const QString& text, BoxIcon icon, BoxButtons buttons, const QString& title)
{
    return prompter().box(text, title, icon, buttons);
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return prompter().input(prompt, title, defaultText);
}

namespace {
// A desk without a screen (a program under a QCoreApplication, such as a bench's worker) cannot
// show a window: its boxes are written to the error output, and answered as a box closed
// without a choice would be.
bool withoutWindows() { return !qobject_cast<QApplication*>(QCoreApplication::instance()); }

BoxAnswer toldWithoutWindow(const QString& text, const QString& title, BoxButtons buttons)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    std::fflush(stderr);
    switch (buttons) {
    case BoxButtons::Ok: return BoxAnswer::Ok;
    case BoxButtons::YesNo: return BoxAnswer::No;
    default: return BoxAnswer::Cancel;
    }
}
}

BoxAnswer QtPrompter::box(const QString& text, const QString& title, BoxIcon icon, BoxButtons buttons)
{
    if (withoutWindows())
        return toldWithoutWindow(text, title, buttons);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    // What a box says can be selected and copied: some carry lines for another person to run.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Seen before it is answered: no key typed before it came closes it.
    takesOnlyKeysTypedAfterShown(box);
    switch (icon) {
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Warning:
    case BoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case BoxButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case BoxButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case BoxButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case BoxButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    const int answer = [&] {
        const PointerLifted lifted;
        KeyboardGivenBack back;
        return box.exec();
    }();
    switch (answer) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    case QMessageBox::Cancel: return BoxAnswer::Cancel;
    case QMessageBox::Retry: return BoxAnswer::Retry;
    default: return BoxAnswer::Ok;
    }
}

std::optional<QString> QtPrompter::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (withoutWindows()) {
        toldWithoutWindow(prompt, title, BoxButtons::OkCancel);
        return std::nullopt;
    }
    bool ok = false;
    const PointerLifted lifted;
    KeyboardGivenBack back;
    QString s = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return s;
}

} // namespace platform
