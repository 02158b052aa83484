#include "platform/EnterKey.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <vector>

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
        // A key its control leaves travels on to the control's parents, the window last: one
        // that a box has used stops at the first of them.
        std::erase_if(m_used, [](const Used& u) { return !u.box; });
        for (auto it = m_used.begin(); it != m_used.end(); ++it) {
            if (it->key == event && it->box != w && w->isAncestorOf(it->box)) {
                m_used.erase(it);
                return true;
            }
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (hasOwnEnter(*w)) {
            // A key the box keeps is not seen again: its mark stays behind, a few at most.
            std::erase_if(m_used, [event](const Used& u) { return u.key == event; });
            if (m_used.size() >= 16)
                m_used.erase(m_used.begin());
            m_used.push_back({event, w});
        }
        return false;
    }

private:
    struct Used {
        const QEvent* key;
        QPointer<QWidget> box;
    };
    std::vector<Used> m_used;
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
