#pragma once
#include <QCursor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

// Every modal window is shown through showModal. Normally it runs the window's own loop;
// a test installs a handler per window class that fills the window, presses its buttons
// and returns the result instead.
using ModalHandler = std::function<int(QDialog&)>;

int showModal(QDialog& window);
void setModalHandler(const QString& className, ModalHandler handler);
void clearModalHandlers();
// True while any handler is installed: tests then refuse windows without a handler.
bool modalHandlersActive();
// Tests: told of every modal window just before it is shown, handled or not; clearing the
// handlers leaves it in place.
void setModalWatcher(std::function<void(const QDialog&)> watcher);

// While a box or modal window is open it holds the keyboard. Held over its showing, this gives
// the keyboard back to the window that had it once the box is gone: without a window manager,
// or when the box opened while the focus was on its way from one box to another, nothing else
// does, and the clerk's next keys would go nowhere.
class KeyboardGivenBack {
public:
    KeyboardGivenBack();
    ~KeyboardGivenBack();
    KeyboardGivenBack(const KeyboardGivenBack&) = delete;
    KeyboardGivenBack& operator=(const KeyboardGivenBack&) = delete;

private:
    QPointer<QWidget> m_window;
};

// While a box or modal window is open the clerk works in it: a wait pointer set for the work
// that opened it is lifted for as long as it is up, and set again once it is gone. Held over
// every box's and modal window's showing.
class PointerLifted {
public:
    PointerLifted();
    ~PointerLifted();
    PointerLifted(const PointerLifted&) = delete;
    PointerLifted& operator=(const PointerLifted&) = delete;

private:
    QList<QCursor> m_lifted; // the override pointers, bottom first
};

} // namespace platform
