#include "platform/AltLetter.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace platform {
namespace {

// A button's or a menu's letter is a shortcut, taken before any key press is handed out; the
// key press that arrives is one no enabled button took. An open menu reads Alt-letters as its
// items' letters, so its keys pass. AltGr and Ctrl+Alt (AltGr on some keyboards) write
// characters of their own and pass too.
class AltLetterRule : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != Qt::AltModifier)
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.front().isPrint())
            return false;
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched))
            return false;
        event->accept();
        return true;
    }
};

} // namespace

void keepAltLettersFromTyping()
{
    static QPointer<AltLetterRule> rule;
    if (rule)
        return;
    rule = new AltLetterRule;
    rule->setParent(qApp);
    qApp->installEventFilter(rule);
}

} // namespace platform
