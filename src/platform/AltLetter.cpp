#include "platform/AltLetter.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace platform {
namespace {

// The item an open menu's letter chose last, while the menu stays open.
constexpr const char* kLetterChose = "dalvoLetterChose";

// A letter that several items of an open menu share takes the first of them, where Qt would take
// the first after the item already lit (the first item, as a menu opens from the keyboard). The
// same letter pressed again goes on to the next, as before.
bool firstItemOfLetter(QMenu& menu, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) || key.text().size() != 1)
        return false;
    const char16_t letter = key.text().front().toUpper().unicode();
    QList<QAction*> items;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        if (!mnemonic.isEmpty() && (mnemonic[0].toCombined() & 0xffff) == letter)
            items << a;
    }
    if (items.size() < 2)
        return false;
    QAction* chosen = items.first();
    QAction* lit = menu.activeAction();
    if (lit && items.contains(lit) && menu.property(kLetterChose).value<QObject*>() == lit)
        chosen = items[(items.indexOf(lit) + 1) % items.size()];
    menu.setActiveAction(chosen);
    menu.setProperty(kLetterChose, QVariant::fromValue<QObject*>(chosen));
    return true;
}

// A button's or a menu's letter is a shortcut, taken before any key press is handed out; the
// key press that arrives is one no enabled button took. An open menu reads Alt-letters as its
// items' letters, so its keys pass. AltGr and Ctrl+Alt (AltGr on some keyboards) write
// characters of their own and pass too.
class AltLetterRule : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // Each opening starts from the first item again.
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                menu->setProperty(kLetterChose, QVariant());
            else if (event->type() == QEvent::KeyPress && firstItemOfLetter(*menu, *static_cast<QKeyEvent*>(event)))
                return true;
        }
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

// How deep the control stands in its window: a button of the window itself before a frame's.
int depthIn(const QWidget& w)
{
    int depth = 0;
    for (const QWidget* p = &w; !p->isWindow(); p = p->parentWidget())
        ++depth;
    return depth;
}

} // namespace

QPushButton* commandButtonOfLetter(const QWidget& inWindow, const QKeySequence& letter)
{
    QWidget* window = inWindow.window();
    QList<QPushButton*> buttons;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled() && b->shortcut() == letter)
            buttons << b;
    if (buttons.isEmpty())
        return nullptr;
    const auto readFirst = [window](const QPushButton* a, const QPushButton* b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        const int da = depthIn(*a), db = depthIn(*b);
        return da != db ? da < db : pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    };
    return *std::min_element(buttons.begin(), buttons.end(), readFirst);
}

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
