#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QDialog>
#include <QHash>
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
        m_window->activateWindow();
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
