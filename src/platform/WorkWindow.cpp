#include "platform/WorkWindow.h"
#include "platform/Prompter.h"
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

namespace platform {

WorkWindow::WorkWindow(QDialog* window, QWidget* firstBox, std::function<bool()> unsaved, std::function<bool()> held)
    : QObject(window)
    , m_window(window)
    , m_firstBox(firstBox)
    , m_unsaved(std::move(unsaved))
    , m_held(std::move(held))
{
    window->installEventFilter(this);
}

bool WorkWindow::confirmClose(bool held)
{
    return msgBox(held ? kHeldEntryQuestion : kUnsavedEntryQuestion, BoxIcon::Information, BoxButtons::YesNo)
        == BoxAnswer::Yes;
}

bool WorkWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (m_firstBox && m_firstBox->isEnabled())
            m_firstBox->setFocus(Qt::OtherFocusReason);
        return false;
    case QEvent::KeyPress:
        // Only keys no control took reach the window itself. A dialog's own Esc hides it
        // without asking; the close asks first.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_window->close();
            return true;
        }
        return false;
    case QEvent::Close:
        if (const bool held = m_held && m_held(); (held || (m_unsaved && m_unsaved())) && !confirmClose(held)) {
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace platform
