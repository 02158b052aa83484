/*
 * Stands in front of the whole application's input-method traffic. Text aimed at a closed box is
 * swallowed, and a query about whether input is enabled is answered with no in the box's place;
 * everything else passes through. closedBox decides for both, afresh at each event, so no box
 * needs registering.
 */
#include "platform/InputMethodGuard.h"
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace platform {
namespace {

// Whether `o` is a text box (or a text box's viewport) the clerk may not type in.
bool closedBox(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return false;
    // Input-method events can arrive at a scroll area's viewport, while the read-only state
    // belongs to the area around it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
        w = area;
    bool readOnly = false;
    if (const auto* box = qobject_cast<const QLineEdit*>(w))
        readOnly = box->isReadOnly();
    else if (const auto* box = qobject_cast<const QTextEdit*>(w))
        readOnly = box->isReadOnly();
    else if (const auto* box = qobject_cast<const QPlainTextEdit*>(w))
        readOnly = box->isReadOnly();
    else if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w))
        readOnly = box->isReadOnly();
    else
        return !w->isEnabled();
    return readOnly || !w->isEnabled();
}

class Guard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::InputMethod:
            if (!closedBox(watched))
                return false;
            event->accept();
            return true;
        case QEvent::InputMethodQuery: {
            auto* query = static_cast<QInputMethodQueryEvent*>(event);
            // A query that leaves out ImEnabled goes to the box itself.
            if (!(query->queries() & Qt::ImEnabled) || !closedBox(watched))
                return false;
            // Answered as the box answers, but that it takes no input method.
            const auto* w = static_cast<const QWidget*>(watched);
            // Shifting past bit 31 leaves 0, which ends the loop.
            for (quint32 bit = 1; bit; bit <<= 1)
                if (query->queries() & bit)
                    query->setValue(Qt::InputMethodQuery(bit), w->inputMethodQuery(Qt::InputMethodQuery(bit)));
            // Must follow the loop, which has just stored the box's own answer for ImEnabled.
            query->setValue(Qt::ImEnabled, false);
            query->accept();
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void keepInputMethodsOutOfClosedBoxes()
{
    // Becomes null when the application deletes its guard, so a later call can install a new one.
    static QPointer<Guard> guard;
    if (guard)
        return;
    guard = new Guard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

} // namespace platform
