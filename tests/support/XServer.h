#pragma once
#include <QImage>
#include <QList>
#include <QStringList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace testsupport {

// An X server of a test's own (Xvfb, which scripts/setup.sh installs) on a display no one else
// uses, for a desk that must be seen on a real screen: its windows are exposed and drawn by the
// X server, and the test looks at the screen as the X server holds it.
class XServer {
public:
    XServer(); // started; started() says whether it could be
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool started() const { return m_connection != nullptr; }
    // ":N", for a desk's DISPLAY.
    QString display() const { return ":" + QString::number(m_number); }
    // The whole screen, read from the root window.
    QImage screenshot() const;
    // A key pressed and released on a window, as the X server delivers it to the program that
    // owns the window.
    void typeKey(uint32_t window, uint32_t keysym) const;
    // Each character typed by the X server itself, as a hand types it on the keyboard, to the
    // window that has the keyboard: Shift held for a character its key gives shifted; "\t" Tab,
    // "\n" Enter, "\b" Backspace, "\x7f" Delete, "\x1b" Esc, and the keys' own arrows: "←" Left,
    // "→" Right, "↖" Home, "↘" End.
    void typeOnScreen(const QString& text) const;
    // The pointer moved to a point of the screen and the first button pressed and let go there,
    // delivered to the program that owns `window` (a top-level window at the screen's origin).
    void click(uint32_t window, int x, int y) const;
    // The pointer moved to a point of the screen and a button (the first, or 2 the middle one)
    // pressed and let go there by the X server itself, as a hand's click: it goes to whatever
    // window the X server finds under the pointer, a window over the one meant included.
    void clickOnScreen(int x, int y, unsigned button = 1) const;
    // The pointer's picture with the pointer moved to a point of the screen.
    QImage pointerAt(int x, int y) const;

    struct Window {
        uint32_t id = 0;
        QRect geometry;
        bool mapped = false;
    };
    // The windows at the top of the screen's tree, bottom first, as the X server stacks them.
    QList<Window> windows() const;
    // Whether two windows were made on the same connection to the server: by the same program,
    // and by the same connection of it.
    bool sameConnection(uint32_t a, uint32_t b) const;

private:
    int m_number = -1;
    QProcess m_process;
    xcb_connection_t* m_connection = nullptr;
};

// Runs the named tests of this test program again on an X server of their own, under Qt's X11
// platform (its key scheme, its X selection): each must pass there. Skipped where the tests
// already run on an X screen or no X server starts.
// Each character typed on the X screen this program runs on ($DISPLAY), as typeOnScreen types
// them, without a pause: the X server holds them all before the program reads the first, as a
// quick clerk's or a barcode reader's keys come.
void typeAheadOnThisScreen(const QString& text);
// The steps typed so, each `pause` ms after the one before (0: all at once, without a pause),
// and the desk given the time to read them all. A modal window a lost key leaves open is closed
// and fails the test.
void typeStepsOnThisScreen(const QStringList& steps, int pause = 0);
// `opening` typed at once; then, once `up` holds (the search or dialog it opened is on the
// screen), each character of `keys` typed `pause` ms after the one before, as a quick clerk
// types; and the desk given the time to read them all, as above.
void typeOnceUpOnThisScreen(const QString& opening, const std::function<bool()>& up, const QString& keys, int pause);
// The character that stands for a letter typed with Alt held, in a text typed on the screen.
QChar alt(char letter);

// A clerk typing on the X screen this program runs on, from timers: the keys come while the desk
// runs whatever it runs, a box's own loop included. Each step's keys are typed at once, `after` ms
// after the step before (the first: after the start), and once `when` holds where given (looked
// at every 20 ms).
class Typist {
public:
    struct Step {
        int after;
        QString keys;
        std::function<bool()> when = {};
    };
    explicit Typist(std::vector<Step> steps);
    // Each character of `keys` a step of its own, `pause` ms after the one before.
    static std::vector<Step> eachKey(const QString& keys, int pause);
    bool done() const { return m_next >= m_steps.size(); }

private:
    void next();
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

void expectPassOnAnXScreen(const QStringList& tests);

} // namespace testsupport
