#include "platform/EnterKey.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <utility>

namespace platform {
namespace {

bool isEnter(const QEvent& e)
{
    if (e.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent&>(e).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether anything answers a signal of an object (Qt keeps the question to the object's own
// class).
struct SignalPeek : QObject {
    template <typename Signal>
    static bool answered(const QObject& o, Signal signal)
    {
        return (o.*(&SignalPeek::isSignalConnected))(QMetaMethod::fromSignal(signal));
    }
};

bool hasOwnEnter(const QWidget& w)
{
    const auto* box = qobject_cast<const QLineEdit*>(&w);
    return box
        && (SignalPeek::answered(*box, &QLineEdit::returnPressed)
            || SignalPeek::answered(*box, &QLineEdit::editingFinished));
}

class EnterRule : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button && !qobject_cast<QDialogButtonBox*>(button->parentWidget()))
                button->setAutoDefault(false);
            return false;
        }
        if (!isEnter(*event) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // The key a box is handling: the box has it, and a control it leaves it to (its parents,
        // the window last) does not.
        if (event == m_handled)
            return w != m_box ? (event->accept(), true) : false;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (!hasOwnEnter(*w))
            return false;
        // The box handles the key now, and it goes no further, whether the box used it or left it.
        const QEvent* before = std::exchange(m_handled, event);
        const QWidget* beforeBox = std::exchange(m_box, w);
        QCoreApplication::sendEvent(w, event);
        m_handled = before;
        m_box = beforeBox;
        event->accept();
        return true;
    }

private:
    const QEvent* m_handled = nullptr;
    const QWidget* m_box = nullptr;
};

} // namespace

void keepEnterToOneThing()
{
    static QPointer<EnterRule> rule;
    if (rule)
        return;
    rule = new EnterRule;
    rule->setParent(qApp);
    qApp->installEventFilter(rule);
}

} // namespace platform
