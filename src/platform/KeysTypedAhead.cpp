#include "platform/KeysTypedAhead.h"
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Marks a key this filter gave again, in a byte the X server passes on and Qt does not read.
constexpr uint8_t kGivenAgain = 0xd7;
// A key held longer than this is given to the window that takes keys then, wherever the
// keyboard is (a dialog the X server never handed the keyboard to).
constexpr int kLongestHold = 1500;

bool isKey(uint8_t type) { return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE; }

QWindow* windowOf(xcb_window_t id)
{
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id)
            return w;
    return nullptr;
}

// Whether the window takes keys now: shown, and not under a modal dialog other than its own.
bool takesKeys(const QWindow* w)
{
    if (!w || !w->isVisible())
        return false;
    const QWindow* top = w;
    while (top->parent())
        top = top->parent();
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == top)
        return true;
    for (const QWindow* t = top->transientParent(); t; t = t->transientParent())
        if (t == modal)
            return true;
    return false;
}

// Keys go to Qt one at a time while more are waiting: a key handed on is followed by the next
// only once Qt has given it to a window, so that what that key does (a dialog opened or closed)
// is known before the next is addressed.
class KeyRouter : public QObject, public QAbstractNativeEventFilter {
public:
    KeyRouter()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // A key sent again that never came back (its window went meanwhile).
            m_inFlight = false;
            giveNext(true);
        });
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { giveNext(false); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if (!isKey(event->response_type & 0x7f))
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        const bool again = key->pad0 == kGivenAgain;
        if (again) {
            key->pad0 = 0;
            m_inFlight = false;
        } else if (!m_held.isEmpty() || m_inFlight) {
            return hold(key, false);
        }
        // A popup holds the keyboard by its grab; Qt hands it the keys itself.
        if (!m_handedOn && (QApplication::activePopupWidget() || takesKeys(target(*key)))) {
            m_handedOn = true;
            // Qt gives a key to its window before it reads the program's queue again; a key an
            // input method keeps (a dead key) reaches no window, and the next may go then too.
            const int handedOn = ++m_handedOnCount;
            QMetaObject::invokeMethod(this, [this, handedOn] {
                if (m_handedOn && handedOn == m_handedOnCount) {
                    m_handedOn = false;
                    giveNext(false);
                }
            }, Qt::QueuedConnection);
            return false;
        }
        return hold(key, again);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Qt gives the key handed on to its window: the next may go.
        const bool reached = ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && e->spontaneous()
                              && watched->isWindowType())
            || e->type() == QEvent::Shortcut; // a shortcut takes its key before any window does
        if (reached && m_handedOn) {
            m_handedOn = false;
            giveNext(false);
        }
        return false;
    }

private:
    static QWindow* target(const xcb_key_press_event_t& key)
    {
        QWindow* w = QGuiApplication::focusWindow();
        return w ? w : windowOf(key.event);
    }

    bool hold(const xcb_key_press_event_t* key, bool first)
    {
        const QByteArray raw(reinterpret_cast<const char*>(key), sizeof(xcb_key_press_event_t));
        if (first)
            m_held.prepend(raw);
        else
            m_held.append(raw);
        if (!m_timer.isActive())
            m_timer.start(kLongestHold);
        QTimer::singleShot(0, this, [this] { giveNext(false); });
        return true;
    }

    // The window that takes keys now, when one does.
    static QWindow* receiver(bool anyway)
    {
        if (QWindow* focus = QGuiApplication::focusWindow(); takesKeys(focus))
            return focus;
        if (!anyway)
            return nullptr;
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && modal->isVisible())
            return modal;
        if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle() && active->isVisible())
            return active->windowHandle();
        return nullptr;
    }

    // The first key held, sent again to the window that takes keys now, once the key before it
    // has reached its window.
    void giveNext(bool anyway)
    {
        if (m_held.isEmpty() || m_handedOn || m_inFlight)
            return;
        QWindow* to = receiver(anyway);
        if (!to) {
            if (anyway)
                m_held.clear(); // no window of the desk takes keys: the keyboard is elsewhere
            return;
        }
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        auto* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        // Sent as the event itself, 32 bytes, to the program's own window: the X server puts it
        // behind every event it already holds for the program.
        QByteArray raw = m_held.takeFirst();
        raw.resize(32, '\0');
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(raw.data());
        key->event = xcb_window_t(to->winId());
        key->child = XCB_NONE;
        key->pad0 = kGivenAgain;
        xcb_send_event(connection, 0, key->event, XCB_EVENT_MASK_NO_EVENT, raw.constData());
        xcb_flush(connection);
        m_inFlight = true;
        m_timer.start(kLongestHold);
    }

    QList<QByteArray> m_held;
    bool m_handedOn = false; // a key Qt has not yet given to a window
    int m_handedOnCount = 0;
    bool m_inFlight = false; // a held key on its way back from the X server
    QTimer m_timer;
};

} // namespace

void keepKeysTypedAhead()
{
    static QPointer<QObject> router;
    if (router || QGuiApplication::platformName() != "xcb" || !qApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    auto* r = new KeyRouter;
    r->setParent(qApp);
    qApp->installNativeEventFilter(r);
    qApp->installEventFilter(r);
    router = r;
}

} // namespace platform
