#include "support/XServer.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace testsupport {
namespace {
// Characters of the private use area stand for Alt and a letter.
constexpr char16_t kAltLetters = 0xE000;
const xcb_screen_t* firstScreen(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }

// The process an X server's lock file names for a display; 0 while there is none yet.
qint64 lockHolder(int display)
{
    QFile lock("/tmp/.X" + QString::number(display) + "-lock");
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}
}

XServer::XServer()
{
    // A display whose socket and lock are free; another program may take it meanwhile, so the
    // next is tried when the server does not start.
    for (int n = 171; n < 400 && !m_connection; ++n) {
        if (QFile::exists("/tmp/.X11-unix/X" + QString::number(n)) || QFile::exists("/tmp/.X" + QString::number(n) + "-lock"))
            continue;
        m_process.start("Xvfb", {":" + QString::number(n), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!m_process.waitForStarted(5000))
            return; // not installed
        const QDeadlineTimer deadline(10000);
        while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
            // The display is this server's only once its lock names it: two tests starting at once
            // may both find a number free, and the one whose server lost would draw on the other's.
            const qint64 holder = lockHolder(n);
            if (holder != 0 && holder != m_process.processId())
                break;
            if (holder == m_process.processId() && QFile::exists("/tmp/.X11-unix/X" + QString::number(n))) {
                xcb_connection_t* c = xcb_connect((":" + QString::number(n)).toLatin1().constData(), nullptr);
                if (c && !xcb_connection_has_error(c)) {
                    m_connection = c;
                    m_number = n;
                    break;
                }
                if (c)
                    xcb_disconnect(c);
            }
            QThread::msleep(50);
        }
        if (!m_connection) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

XServer::~XServer()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

QImage XServer::screenshot() const
{
    const xcb_screen_t* screen = firstScreen(m_connection);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u),
        nullptr);
    if (!reply)
        return {};
    // Xvfb's 24-bit screen: 32 bits a pixel, in the order of a little-endian RGB32 image.
    const QImage image(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                       screen->width_in_pixels * 4, QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

void XServer::typeKey(uint32_t window, uint32_t keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map)
        return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t code = 0;
    for (int k = 0; k < count && !code; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (syms[k * map->keysyms_per_keycode + i] == keysym) {
                code = xcb_keycode_t(setup->min_keycode + k);
                break;
            }
    std::free(map);
    const xcb_screen_t* screen = firstScreen(m_connection);
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        // Sent as the event itself: 32 bytes, as the protocol sends every event.
        char raw[32] = {};
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(raw);
        e->response_type = type;
        e->detail = code;
        e->time = XCB_CURRENT_TIME;
        e->root = screen->root;
        e->event = window;
        e->child = XCB_NONE;
        e->same_screen = 1;
        xcb_send_event(m_connection, 0, window,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE, raw);
    }
    xcb_flush(m_connection);
}

void XServer::click(uint32_t window, int x, int y) const
{
    const xcb_screen_t* screen = firstScreen(m_connection);
    xcb_warp_pointer(m_connection, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
        char raw[32] = {};
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);
        e->response_type = type;
        e->detail = 1;
        e->time = XCB_CURRENT_TIME;
        e->root = screen->root;
        e->event = window;
        e->child = XCB_NONE;
        e->root_x = e->event_x = int16_t(x);
        e->root_y = e->event_y = int16_t(y);
        e->state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        e->same_screen = 1;
        // No event mask: the event goes to the program that made the window, whichever way it
        // asked for the pointer's events.
        xcb_send_event(m_connection, 0, window, 0, raw);
    }
    xcb_flush(m_connection);
}

void XServer::clickOnScreen(int x, int y, unsigned button) const
{
    Display* x11 = XOpenDisplay(display().toLatin1().constData());
    if (!x11)
        return;
    XTestFakeMotionEvent(x11, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(x11, button, True, CurrentTime);
    XTestFakeButtonEvent(x11, button, False, CurrentTime);
    XSync(x11, False);
    XCloseDisplay(x11);
}

namespace {
// Each character typed through the X server's test extension on that display, as a hand types it.
void typeWithXTest(const QByteArray& display, const QString& text)
{
    Display* x11 = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!x11)
        return;
    const KeyCode shift = XKeysymToKeycode(x11, XK_Shift_L);
    const KeyCode altKey = XKeysymToKeycode(x11, XK_Alt_L);
    // The keys that type no character, by the characters that stand for them.
    static const QHash<QChar, KeySym> keys = {
        {'\t', XK_Tab},          {'\n', XK_Return},       {'\b', XK_BackSpace},     {QChar(0x7f), XK_Delete},
        {QChar(0x1b), XK_Escape},
        {QChar(0x2190), XK_Left}, {QChar(0x2192), XK_Right}, {QChar(0x2196), XK_Home}, {QChar(0x2198), XK_End},
    };
    for (QChar c : text) {
        const bool withAlt = c.unicode() >= kAltLetters && c.unicode() < kAltLetters + 0x100;
        if (withAlt)
            c = QChar(c.unicode() - kAltLetters);
        // A Latin-1 character's keysym is its code.
        const KeySym sym = keys.value(c, KeySym(c.unicode()));
        const KeyCode code = XKeysymToKeycode(x11, sym);
        if (!code)
            continue;
        const bool shifted = XkbKeycodeToKeysym(x11, code, 0, 0) != sym;
        if (withAlt)
            XTestFakeKeyEvent(x11, altKey, True, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(x11, shift, True, CurrentTime);
        XTestFakeKeyEvent(x11, code, True, CurrentTime);
        XTestFakeKeyEvent(x11, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(x11, shift, False, CurrentTime);
        if (withAlt)
            XTestFakeKeyEvent(x11, altKey, False, CurrentTime);
        XSync(x11, False);
    }
    XCloseDisplay(x11);
}
} // namespace

void XServer::typeOnScreen(const QString& text) const { typeWithXTest(display().toLatin1(), text); }

void typeAheadOnThisScreen(const QString& text) { typeWithXTest(QByteArray(), text); }

QChar alt(char letter) { return QChar(kAltLetters + uchar(letter)); }

Typist::Typist(std::vector<Step> steps)
    : m_steps(std::move(steps))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { next(); });
    if (!done())
        m_timer.start(m_steps.front().after);
}

std::vector<Typist::Step> Typist::eachKey(const QString& keys, int pause)
{
    std::vector<Step> steps;
    for (const QChar c : keys)
        steps.push_back({pause, QString(c)});
    return steps;
}

void Typist::next()
{
    const Step& step = m_steps[m_next];
    if (step.when && !step.when()) {
        m_timer.start(20);
        return;
    }
    typeAheadOnThisScreen(step.keys);
    if (++m_next < m_steps.size())
        m_timer.start(m_steps[m_next].after);
}

namespace {
// When a key last reached a window of the desk.
class KeysReaching : public QObject {
public:
    KeysReaching()
    {
        m_last.start();
        qApp->installEventFilter(this);
    }
    ~KeysReaching() override { qApp->removeEventFilter(this); }
    KeysReaching(const KeysReaching&) = delete;
    KeysReaching& operator=(const KeysReaching&) = delete;
    qint64 quietFor() const { return m_last.elapsed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any key event: the X headers' names stand for their own key events here.
        if (watched->isWidgetType() && dynamic_cast<QKeyEvent*>(event))
            m_last.start();
        return false;
    }

private:
    QElapsedTimer m_last;
};

// Runs the typing `start` begins (it sets `done` once the last key is typed) and waits for the
// desk to read it all: a second and a half after the last key was typed and after the last that
// reached it, however long a busy machine makes the desk take to get there.
void waitForTyping(const std::function<void()>& start, const bool& done)
{
    const KeysReaching keys;
    QTimer::singleShot(0, start);
    // A dialog a lost key left open is closed, so that the test fails rather than hangs.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!done || keys.quietFor() < 4000)
            return;
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "left open: " << modal->metaObject()->className();
            modal->reject();
        }
    });
    watchdog.start(250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    QElapsedTimer sinceTyped;
    sinceTyped.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sinceTyped.elapsed() >= 1500 && keys.quietFor() >= 1500; }, 30000))
        << "keys reach the desk on and on";
}
} // namespace

void typeStepsOnThisScreen(const QStringList& steps, int pause)
{
    bool done = false;
    int next = 0;
    std::function<void()> step = [&] {
        typeAheadOnThisScreen(pause == 0 ? steps.join(QString()) : steps[next]);
        if (pause == 0 || ++next == steps.size())
            done = true;
        else
            QTimer::singleShot(pause, step);
    };
    waitForTyping(step, done);
}

void typeOnceUpOnThisScreen(const QString& opening, const std::function<bool()>& up, const QString& keys, int pause)
{
    bool done = false;
    qsizetype next = 0;
    const QDeadlineTimer limit(20000);
    std::function<void()> step = [&] {
        if (next == 0 && !up() && !limit.hasExpired()) {
            QTimer::singleShot(20, step);
            return;
        }
        typeAheadOnThisScreen(pause == 0 && next == 0 ? keys : keys.mid(next, 1));
        next = pause == 0 ? keys.size() : next + 1;
        if (next >= keys.size())
            done = true;
        else
            QTimer::singleShot(pause, step);
    };
    waitForTyping([&] {
        typeAheadOnThisScreen(opening);
        QTimer::singleShot(20, step);
    }, done);
}

QImage XServer::pointerAt(int x, int y) const
{
    const xcb_screen_t* screen = firstScreen(m_connection);
    xcb_warp_pointer(m_connection, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // The pointer's picture is read through the XFIXES extension, which Xlib offers.
    Display* x11 = XOpenDisplay(display().toLatin1().constData());
    if (!x11)
        return {};
    QImage picture;
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(x11)) {
        picture = QImage(cursor->width, cursor->height, QImage::Format_ARGB32);
        for (int row = 0; row < cursor->height; ++row)
            for (int col = 0; col < cursor->width; ++col)
                picture.setPixel(col, row, uint32_t(cursor->pixels[row * cursor->width + col]));
        XFree(cursor);
    }
    XCloseDisplay(x11);
    return picture;
}

QList<XServer::Window> XServer::windows() const
{
    QList<Window> out;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, firstScreen(m_connection)->root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        if (g && a)
            out.append({children[i], QRect(g->x, g->y, g->width, g->height), a->map_state == XCB_MAP_STATE_VIEWABLE});
        std::free(g);
        std::free(a);
    }
    std::free(tree);
    return out;
}

bool XServer::sameConnection(uint32_t a, uint32_t b) const
{
    // The server gives each connection a base of its own; the mask's bits are the connection's.
    const uint32_t mask = xcb_get_setup(m_connection)->resource_id_mask;
    return (a & ~mask) == (b & ~mask);
}

void expectPassOnAnXScreen(const QStringList& tests)
{
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "this is the run on the X screen";
    XServer x;
    if (!x.started())
        GTEST_SKIP() << "no X server";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"-platform", "xcb", "--gtest_filter=" + tests.join(':')});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString told = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << told.toStdString();
    for (const QString& test : tests)
        EXPECT_TRUE(told.contains("[       OK ] " + test)) << test.toStdString() << "\n" << told.toStdString();
}

} // namespace testsupport
