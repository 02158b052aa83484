#include "platform/WorkWindow.h"
#include "platform/Prompter.h"
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace platform {
namespace {

void selectWhole(QWidget* box)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
}

// A box that takes typing: a line box not read-only, or a spin or date box (not the line box
// inside one).
bool takesTyping(QWidget* w)
{
    if (qobject_cast<QAbstractSpinBox*>(w))
        return true;
    auto* line = qobject_cast<QLineEdit*>(w);
    return line && !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget());
}

bool canTakeFocus(const QWidget& window, QWidget* w)
{
    return window.isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(&window) && (w->focusPolicy() & Qt::TabFocus);
}

QWidget* firstTypingBox(QWidget& window)
{
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (canTakeFocus(window, w) && takesTyping(w))
            return w;
    return nullptr;
}

// The box selects its whole text when the focus next comes to it: a date box selects only its
// first section as the focus comes, and a window activated again hands the focus back without
// a selection of its own.
class WholeTextOnFocus : public QObject {
public:
    explicit WholeTextOnFocus(QWidget* box)
        : QObject(box)
    {
        box->installEventFilter(this);
    }
    // Armed until the focus comes; a box that has the focus already is selected at once.
    static void arm(QWidget* box, bool armed)
    {
        WholeTextOnFocus* rule = nullptr;
        for (QObject* child : box->children())
            if (auto* r = dynamic_cast<WholeTextOnFocus*>(child))
                rule = r;
        if (!rule && armed)
            rule = new WholeTextOnFocus(box);
        if (rule)
            rule->m_armed = armed;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_armed || e->type() != QEvent::FocusIn || watched != parent())
            return false;
        // The box takes its focus as it would, then has its whole text selected. Once: the clerk
        // may click into the text afterwards.
        m_armed = false;
        auto* box = static_cast<QWidget*>(watched);
        static_cast<QObject*>(box)->event(e);
        selectWhole(box);
        return true;
    }

private:
    bool m_armed = false;
};

} // namespace

void readyForNextEntry(QWidget& window)
{
    QWidget* first = nullptr;
    for (QObject* child : window.children())
        if (auto* work = dynamic_cast<WorkWindow*>(child); work && work->firstBox())
            first = work->firstBox();
    if (first && !(first->isEnabled() && first->isVisibleTo(&window)))
        first = nullptr;
    if (!first)
        first = firstTypingBox(window);
    if (!first)
        return;
    WholeTextOnFocus::arm(first, true);
    first->setFocus(Qt::OtherFocusReason);
    if (first->hasFocus()) {
        WholeTextOnFocus::arm(first, false);
        selectWhole(first);
    }
}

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
            readyForNextEntry(*m_window);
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
