#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QWidget>
#include <xcb/xcb.h>
#include <cstdlib>
#include <stdexcept>

namespace platform {
namespace {
QHash<QString, ModalHandler>& handlers()
{
    static QHash<QString, ModalHandler> h;
    return h;
}
bool g_strict = false;
std::function<void(const QDialog&)> g_watcher;

// The window takes the keyboard. A window that left the screen just before (a dialog that the box
// over it answered) hands the keyboard to the screen's background as it goes, and the X server
// ignores a request dated before that moment, as Qt's is: where the keyboard did not arrive, it
// is asked for again at the server's own time.
void giveKeyboardTo(QWidget& window)
{
    window.activateWindow();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool arrived = focus && focus->focus == id;
    std::free(focus);
    if (arrived)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}
}

int showModal(QDialog& window)
{
    if (g_watcher)
        g_watcher(window);
    const QString cls = QString::fromLatin1(window.metaObject()->className());
    const PointerLifted lifted;
    auto it = handlers().find(cls);
    if (it != handlers().end()) {
        ModalHandler h = it.value(); // copy: the handler may replace itself
        return h(window);
    }
    if (g_strict)
        throw std::logic_error(("no test handler for modal window " + cls).toStdString());
    KeyboardGivenBack back;
    return window.exec();
}

void setModalHandler(const QString& className, ModalHandler handler)
{
    handlers().insert(className, std::move(handler));
    g_strict = true;
}

void clearModalHandlers()
{
    handlers().clear();
    g_strict = false;
}

bool modalHandlersActive() { return g_strict; }

KeyboardGivenBack::KeyboardGivenBack()
    : m_window(QApplication::activeWindow())
{
}

KeyboardGivenBack::~KeyboardGivenBack()
{
    if (m_window && m_window->isVisible() && !m_window->isActiveWindow())
        giveKeyboardTo(*m_window);
}

PointerLifted::PointerLifted()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    while (const QCursor* pointer = QGuiApplication::overrideCursor()) {
        m_lifted.prepend(*pointer);
        QGuiApplication::restoreOverrideCursor();
    }
}

PointerLifted::~PointerLifted()
{
    for (const QCursor& pointer : m_lifted)
        QGuiApplication::setOverrideCursor(pointer);
}

void setModalWatcher(std::function<void(const QDialog&)> watcher) { g_watcher = std::move(watcher); }

} // namespace platform
