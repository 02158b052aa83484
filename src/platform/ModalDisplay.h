#pragma once
#include <QString>
#include <functional>

class QDialog;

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

} // namespace platform
