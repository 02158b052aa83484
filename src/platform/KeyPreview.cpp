/*
 * Filters the whole application's key presses and offers those aimed at one window's widgets to a
 * handler, whose true result keeps the key from the widget.
 */
#include "platform/KeyPreview.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_window)
        return false;
    // The address alone proves nothing, since a new event may reuse it; only a move up to an
    // ancestor of the last receiver counts as the same key.
    const bool travelling = event == m_lastEvent && m_lastReceiver && w != m_lastReceiver && w->isAncestorOf(m_lastReceiver);
    m_lastEvent = event;
    m_lastReceiver = w;
    if (travelling)
        return false;
    return m_handler(*static_cast<QKeyEvent*>(event));
}

} // namespace platform
