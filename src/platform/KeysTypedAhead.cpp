#include "platform/KeysTypedAhead.h"
#include "platform/AltLetter.h"
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <cstring>

namespace platform {
namespace {

// Marks a key this filter gave again, in a byte the X server passes on and Qt does not read.
constexpr uint8_t kGivenAgain = 0xd7;
// How long a key waits for the keyboard to reach the window that is to take it (a window manager
// that never hands it over) before it goes where Qt would give it; and for a key sent again to
// come back.
constexpr int kLongestHold = 1500;
// How long the keyboard is kept for the desk while no window of its own holds it (one window gone,
// the next not come yet) before it is left to the window manager.
constexpr int kLongestKeep = 3000;
// The idle checks one key may take before the desk counts as done with it, however busy it stays
// (an animation that never rests).
constexpr int kMostIdleChecks = 40;
// The property that marks a box which takes only keys typed after it was shown, and the keys that
// answer it.
constexpr const char* kAfterShownOnly = "dalvoKeysTypedAfterShownOnly";
constexpr const char* kAnsweredBy = "dalvoKeysAnsweringTheBox";
// The keys' symbols a box looks for, as the X server names them.
constexpr xcb_keysym_t kReturnSym = 0xff0d, kKeypadEnterSym = 0xff8d, kEscapeSym = 0xff1b;

bool isKey(uint8_t type) { return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE; }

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

// Whether showing the window hands it the keyboard: a window of its own that takes focus, not a
// popup, a tooltip or a notice shown beside the work.
bool takesKeyboardWhenShown(const QWidget& w)
{
    if (!w.isWindow() || w.testAttribute(Qt::WA_ShowWithoutActivating) || w.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowFlags flags = w.windowFlags();
    const Qt::WindowType type = w.windowType();
    return !(flags & Qt::WindowDoesNotAcceptFocus) && !(flags & Qt::WindowTransparentForInput)
        && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The window that takes keys once `leaving` is gone: the first of its owners still shown.
QWindow* nextHolder(const QWindow* leaving)
{
    for (QWindow* t = leaving->transientParent(); t; t = t->transientParent())
        if (t->isVisible())
            return t;
    return nullptr;
}

// The button of a message box whose letter the key is, typed alone: a message box takes it so.
QAbstractButton* messageBoxButtonOfLetter(QObject* watched, const QKeyEvent& key)
{
    if (!watched->isWidgetType() || (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
        return nullptr;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    if (!box || key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->isVisible() && b->isEnabled() && !b->shortcut().isEmpty() && b->shortcut()[0].key() == key.key())
            return b;
    return nullptr;
}

// A button's Alt-letter clicks it at once, where Qt would click it a tenth of a second later:
// the keys typed after the Alt-letter then find the window as the click left it. A letter that
// captions share, which Qt would only move the keyboard with, presses their command button. A
// message box's letter typed alone clicks its button at once too.
class ShortcutsClickAtOnce : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            QAbstractButton* button = messageBoxButtonOfLetter(watched, *static_cast<QKeyEvent*>(e));
            if (!button)
                return false;
            button->click();
            return true;
        }
        if (e->type() != QEvent::Shortcut || !watched->isWidgetType())
            return false;
        auto* shortcut = static_cast<QShortcutEvent*>(e);
        QAbstractButton* button = shortcut->isAmbiguous()
            ? commandButtonOfLetter(*static_cast<QWidget*>(watched), shortcut->key())
            : qobject_cast<QAbstractButton*>(watched);
        if (!button || shortcut->key() != button->shortcut())
            return false;
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

// Keys go to Qt one at a time: a key handed on is followed by the next only once the desk has
// nothing left to do for it (no event, queued call or due timer waiting) and the keyboard has
// reached the window that takes keys then, as a key typed slowly would find it.
class KeyRouter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyRouter(xcb_connection_t* connection)
        : m_connection(connection)
    {
        m_mark = atomNamed("_DALVO_KEYS_TYPED_BEFORE");
        readModifierKeys();
        readKeyboardMap();
        makeKeeper();
        // A zero timer runs once Qt has handled every event and queued call it holds.
        m_idle.setSingleShot(true);
        m_idle.setInterval(0);
        QObject::connect(&m_idle, &QTimer::timeout, this, [this] { idleCheck(); });
        m_keyboardLimit.setSingleShot(true);
        m_keyboardLimit.setInterval(kLongestHold);
        QObject::connect(&m_keyboardLimit, &QTimer::timeout, this, [this] { keyboardLate(); });
        m_backLimit.setSingleShot(true);
        m_backLimit.setInterval(kLongestHold);
        QObject::connect(&m_backLimit, &QTimer::timeout, this, [this] {
            // A key sent again that never came back (its window went meanwhile).
            m_inFlight = false;
            m_dropInFlight = false;
            giveNext();
        });
        m_keepLimit.setSingleShot(true);
        m_keepLimit.setInterval(kLongestKeep);
        QObject::connect(&m_keepLimit, &QTimer::timeout, this, [this] { leaveKeyboard(); });
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w && w == m_awaited)
                m_awaited = nullptr;
            if (takesKeys(w))
                leaveKeyboard();
            giveNext();
        });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_PROPERTY_NOTIFY && m_keeper != XCB_NONE) {
            auto* mark = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (mark->window != m_keeper)
                return false;
            // Every key typed before the box was on the screen has now been read; the mark's time
            // is the server's when the box came.
            if (mark->atom == m_mark && m_dropping > 0 && --m_dropping == 0)
                m_unseen.boxCame(mark->time, m_boxWidget && answeredBy(*m_boxWidget) == AnsweredBy::Typing);
            giveNext();
            return true;
        }
        if (!isKey(kind))
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (key->pad0 == kGivenAgain) {
            key->pad0 = 0;
            m_inFlight = false;
            m_backLimit.stop();
            if (std::exchange(m_dropInFlight, false)) {
                giveNext();
                return true;
            }
            handOn();
            return false;
        }
        if (m_dropping > 0) {
            // Typed before a box that tells something was on the screen; its letting go with it.
            if (kind == XCB_KEY_PRESS)
                m_droppedKeys.insert(key->detail);
            else
                m_droppedKeys.remove(key->detail);
            return true;
        }
        if (!boxStands())
            m_unseen.boxGone();
        // Typed while the desk kept the keyboard: no window of Qt's is its address. While a box
        // stands every key waits, to be judged with the keys around it.
        const bool kept = key->event == m_keeper;
        if (m_unseen.up() || kept || !m_held.isEmpty() || m_inFlight || m_busy || !keyboardArrived()) {
            m_held.append(QByteArray(reinterpret_cast<const char*>(key), sizeof(xcb_key_press_event_t)));
            giveNext();
            return true;
        }
        handOn();
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &m_idle)
            return false;
        ++m_events;
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                shown(*w);
        }
        return false;
    }

private:
    // The key goes to Qt now; the next waits until the desk is done with it.
    void handOn()
    {
        m_busy = true;
        m_events = 0;
        m_idleChecks = 0;
        m_idle.start();
    }

    static xcb_key_press_event_t* keyOf(QByteArray& raw)
    {
        return reinterpret_cast<xcb_key_press_event_t*>(raw.data());
    }

    bool boxStands() const { return m_box && m_box->isVisible(); }

    // A key that only changes what the next key means (Shift, Ctrl, Alt) is not a key of a run: the
    // X server tells the key it qualifies with it held.
    void readModifierKeys()
    {
        xcb_get_modifier_mapping_reply_t* map =
            xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        if (!map)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
        for (int i = 0, n = xcb_get_modifier_mapping_keycodes_length(map); i < n; ++i)
            if (codes[i] != 0)
                m_modifierKeys.insert(codes[i]);
        std::free(map);
    }

    // The symbol on each key, unshifted, as the X server maps the keyboard now.
    void readKeyboardMap()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        m_firstKeycode = setup->min_keycode;
        m_keySyms.clear();
        for (int k = 0; k < count; ++k)
            m_keySyms.append(map->keysyms_per_keycode > 0 ? syms[k * map->keysyms_per_keycode] : 0);
        std::free(map);
    }

    xcb_keysym_t symOf(uint8_t keycode) const
    {
        const int at = int(keycode) - int(m_firstKeycode);
        return at >= 0 && at < m_keySyms.size() ? m_keySyms[at] : 0;
    }

    // Whether the key answers the box shown last: Esc, Enter, or a letter of one of its buttons, as
    // the box takes them; every key where the box is filled in.
    bool answersTheBox(const xcb_key_press_event_t& key) const
    {
        if (!m_boxWidget)
            return false;
        const AnsweredBy by = answeredBy(*m_boxWidget);
        if (by == AnsweredBy::Typing)
            return true;
        const xcb_keysym_t sym = symOf(key.detail);
        if (sym == kEscapeSym)
            return true;
        if (by == AnsweredBy::EscOnly)
            return false;
        if (sym == kReturnSym || sym == kKeypadEnterSym)
            return true;
        if (sym < 'a' || sym > 'z')
            return false;
        // A letter with Alt presses a button of any box; alone, only a message box's.
        const bool alt = key.state & XCB_MOD_MASK_1;
        if (!alt && !qobject_cast<QMessageBox*>(m_boxWidget))
            return false;
        const int letter = Qt::Key_A + int(sym - 'a');
        for (QAbstractButton* b : m_boxWidget->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->shortcut().isEmpty() && b->shortcut()[0].key() == letter)
                return true;
        return false;
    }

    static AnsweredBy answeredBy(const QWidget& box) { return AnsweredBy(box.property(kAnsweredBy).toInt()); }

    xcb_atom_t atomNamed(const char* name) const
    {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!atom)
            return XCB_NONE;
        const xcb_atom_t named = atom->atom;
        std::free(atom);
        return named;
    }

    bool isRunKeyPress(const QByteArray& raw) const
    {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(raw.constData());
        return (key->response_type & 0x7f) == XCB_KEY_PRESS && !m_modifierKeys.contains(key->detail);
    }

    // While a box stands, the keys at the head of those held that it does not take are dropped, the
    // letting go of each with it. True when the first key held is to be given now; false when none
    // is left.
    bool judgedForTheBox()
    {
        while (!m_held.isEmpty()) {
            xcb_key_press_event_t* key = keyOf(m_held.first());
            if (!isRunKeyPress(m_held.first())) {
                if ((key->response_type & 0x7f) == XCB_KEY_RELEASE && m_droppedKeys.remove(key->detail)) {
                    m_held.removeFirst();
                    continue;
                }
                return true;
            }
            if (m_unseen.judge(key->time, answersTheBox(*key)) == UnseenKeys::Verdict::Give) {
                m_droppedKeys.remove(key->detail);
                return true;
            }
            m_droppedKeys.insert(key->detail);
            m_held.removeFirst();
        }
        return false;
    }

    void idleCheck()
    {
        // Something ran since the last check: what it started may still be waiting its turn.
        if (m_events > 0 && ++m_idleChecks < kMostIdleChecks) {
            m_events = 0;
            m_idle.start();
            return;
        }
        m_busy = false;
        giveNext();
    }

    // Whether the keyboard is where a key typed now should go: at the window last shown that
    // takes it, and at a window that takes keys.
    bool keyboardArrived() const
    {
        if (m_awaited && m_awaited->isVisible() && QGuiApplication::focusWindow() != m_awaited)
            return false;
        if (QApplication::activePopupWidget())
            return true; // a popup holds the keyboard by its grab; Qt hands it the keys itself
        return takesKeys(QGuiApplication::focusWindow());
    }

    void shown(QWidget& w)
    {
        QWindow* window = w.windowHandle();
        if (!window)
            return;
        if (!window->property("dalvoKeyboardPassedOn").toBool()) {
            window->setProperty("dalvoKeyboardPassedOn", true);
            // Before a window that holds the keyboard leaves the screen, the keyboard goes to the
            // window that takes keys after it: a key typed meanwhile then reaches that window,
            // not the screen's background, which would lose it.
            QObject::connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
                if (visible || QGuiApplication::focusWindow() != window)
                    return;
                if (QWindow* next = nextHolder(window)) {
                    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(next->winId()),
                                        XCB_CURRENT_TIME);
                    xcb_flush(m_connection);
                } else {
                    keepKeyboard();
                }
            });
        }
        if (takesKeyboardWhenShown(w) && QGuiApplication::focusWindow() != window) {
            m_awaited = window;
            m_keyboardLimit.start();
        }
        if (w.property(kAfterShownOnly).toBool())
            dropKeysTypedBefore(w, *window);
    }

    // Every key typed so far is dropped: those held, the one on its way back, and those the
    // program has not read yet, up to a mark made on the X server behind them (a property
    // changed, whose notice carries the server's time). Keys typed on in the same burst after
    // the mark are dropped too, while the box stands.
    void dropKeysTypedBefore(QWidget& boxWidget, QWindow& box)
    {
        m_held.clear();
        if (m_inFlight)
            m_dropInFlight = true;
        m_box = &box;
        m_boxWidget = &boxWidget;
        m_unseen.boxGone();
        // The keys a box is answered by are read off the keyboard as it is mapped now.
        readKeyboardMap();
        if (m_mark == XCB_NONE || m_keeper == XCB_NONE)
            return;
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_keeper, m_mark, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        ++m_dropping;
    }

    // A window of the desk's own, never seen: an input-only pixel off the screen, left alone by
    // the window manager. It carries the marks, and holds the keyboard between two windows.
    void makeKeeper()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (!screens.rem)
            return;
        m_keeper = xcb_generate_id(m_connection);
        const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_keeper, screens.data->root, -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_keeper);
        xcb_flush(m_connection);
    }

    // The window that held the keyboard is gone and no window of the desk's takes it yet: the
    // desk keeps it, so that a key typed before the next window comes is not taken by the window
    // manager (which puts the keyboard on a window of its own meanwhile) and lost. Such keys are
    // held, and given to the next window once the keyboard reaches it.
    void keepKeyboard()
    {
        if (m_keeper == XCB_NONE)
            return;
        xcb_discard_reply(m_connection, xcb_grab_keyboard(m_connection, 0, m_keeper, XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                            .sequence);
        xcb_flush(m_connection);
        m_keeping = true;
        m_keepLimit.start();
    }

    void leaveKeyboard()
    {
        m_keepLimit.stop();
        if (!std::exchange(m_keeping, false))
            return;
        // A popup's own hold on the keyboard took the place of the desk's: it is the popup's to end.
        if (QApplication::activePopupWidget())
            return;
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // The keyboard did not reach the window that was to take it in time: that window is asked to
    // take it once more, and the keys then go where Qt gives them.
    void keyboardLate()
    {
        if (m_held.isEmpty()) {
            // No key waits for it: the keyboard is left where the window manager puts it.
            m_awaited = nullptr;
            m_askedAgain = false;
            return;
        }
        QWindow* want = m_awaited && m_awaited->isVisible() ? m_awaited.data() : fallbackReceiver();
        if (want && QGuiApplication::focusWindow() != want && !m_askedAgain) {
            m_askedAgain = true;
            want->requestActivate();
            m_keyboardLimit.start();
            return;
        }
        m_askedAgain = false;
        m_awaited = nullptr;
        giveNext(true);
    }

    static QWindow* fallbackReceiver()
    {
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && modal->isVisible())
            return modal;
        if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle() && active->isVisible())
            return active->windowHandle();
        return nullptr;
    }

    // The first key held, sent again through the X server, once the key before it is done with
    // and the keyboard has arrived (or is late: then to the window that takes keys anyway).
    void giveNext(bool late = false)
    {
        if (m_held.isEmpty() || m_inFlight || m_busy || m_dropping > 0)
            return;
        if (!boxStands())
            m_unseen.boxGone();
        else if (m_unseen.up() && !judgedForTheBox())
            return;
        if (!late && !keyboardArrived()) {
            if (!m_keyboardLimit.isActive())
                m_keyboardLimit.start();
            return;
        }
        m_keyboardLimit.stop();
        m_askedAgain = false;
        QWindow* to = takesKeys(QGuiApplication::focusWindow()) ? QGuiApplication::focusWindow() : fallbackReceiver();
        if (!to) {
            m_held.clear(); // no window of the desk takes keys: the keyboard is elsewhere
            return;
        }
        // Sent as the event itself, 32 bytes, to the program's own window: the X server puts it
        // behind every event it already holds for the program.
        QByteArray raw = m_held.takeFirst();
        raw.resize(32, '\0');
        xcb_key_press_event_t* key = keyOf(raw);
        key->event = xcb_window_t(to->winId());
        key->child = XCB_NONE;
        key->pad0 = kGivenAgain;
        xcb_send_event(m_connection, 0, key->event, XCB_EVENT_MASK_NO_EVENT, raw.constData());
        xcb_flush(m_connection);
        m_inFlight = true;
        m_backLimit.start();
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_mark = XCB_NONE;
    xcb_window_t m_keeper = XCB_NONE;
    bool m_keeping = false;        // the keyboard is held on the keeper between two windows
    QTimer m_keepLimit;
    UnseenKeys m_unseen;
    QPointer<QWindow> m_box;       // the box that tells something shown last
    QPointer<QWidget> m_boxWidget; // ... and its widget, which names the keys that answer it
    QSet<uint8_t> m_droppedKeys;   // keys whose press was dropped: their letting go is dropped too
    QSet<uint8_t> m_modifierKeys;
    QList<xcb_keysym_t> m_keySyms; // the unshifted symbol of each key, from m_firstKeycode on
    xcb_keycode_t m_firstKeycode = 0;
    QList<QByteArray> m_held;      // keys typed and not yet given, in the order typed
    bool m_busy = false;           // the desk still works on the key handed on last
    bool m_inFlight = false;       // a held key on its way back from the X server
    bool m_dropInFlight = false;   // ... typed before a box that tells something
    int m_dropping = 0;            // marks sent behind keys to drop, not yet back
    quint64 m_events = 0;          // events handled since the last idle check
    int m_idleChecks = 0;
    QPointer<QWindow> m_awaited;   // a window just shown that the keyboard is on its way to
    bool m_askedAgain = false;
    QTimer m_idle;
    QTimer m_keyboardLimit;
    QTimer m_backLimit;
};

} // namespace

void keepKeysTypedAhead()
{
    static QPointer<QObject> shortcuts;
    if (!shortcuts) {
        auto* s = new ShortcutsClickAtOnce;
        s->setParent(qApp);
        qApp->installEventFilter(s);
        shortcuts = s;
    }
    static QPointer<QObject> router;
    if (router || QGuiApplication::platformName() != "xcb")
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    auto* r = new KeyRouter(x11->connection());
    r->setParent(qApp);
    qApp->installNativeEventFilter(r);
    qApp->installEventFilter(r);
    router = r;
}

void takesOnlyKeysTypedAfterShown(QWidget& box, AnsweredBy answeredBy)
{
    box.setProperty(kAfterShownOnly, true);
    box.setProperty(kAnsweredBy, int(answeredBy));
}

void UnseenKeys::boxCame(quint32 cameAt, bool filledIn)
{
    m_up = true;
    m_filledIn = filledIn;
    m_cameAt = cameAt;
    m_last = cameAt;
    m_runAnswered = false;
}

// Differences are taken as signed: the clock wraps every 49 days.
UnseenKeys::Verdict UnseenKeys::judge(quint32 typedAt, bool answers)
{
    if (!m_up)
        return Verdict::Give;
    if (qint32(typedAt - m_cameAt) < 0)
        return Verdict::Drop;
    const bool inRun = qint32(typedAt - m_last) < qint32(kPause);
    m_last = typedAt;
    if (!inRun) {
        m_runAnswered = answers;
        return answers ? Verdict::Give : Verdict::Drop;
    }
    return m_runAnswered && m_filledIn ? Verdict::Give : Verdict::Drop;
}

} // namespace platform
