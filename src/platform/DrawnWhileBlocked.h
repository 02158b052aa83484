#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <memory>

class QWidget;

namespace platform {

// Keeps a top-level widget's picture on the screen while the event loop is blocked (a wait on
// the server), when Qt can neither show nor paint anything: the widget is rendered once and shown
// at its place in a window of the desk's own on a connection of its own to the X server, which
// draws the picture again by itself whenever it was covered, until this ends. Qt's connection
// and windows are left alone: Qt shows nothing of the widget. Nothing of the program runs
// meanwhile, so no key, click, timer or queued call is acted on out of turn: the X server's
// events wait in their queue. Nothing off X11.
class DrawnWhileBlocked {
public:
    explicit DrawnWhileBlocked(QWidget* window);
    ~DrawnWhileBlocked(); // gone from the screen before it returns
    DrawnWhileBlocked(const DrawnWhileBlocked&) = delete;
    DrawnWhileBlocked& operator=(const DrawnWhileBlocked&) = delete;

private:
    struct Shown;
    std::unique_ptr<Shown> m_shown;
};

// A picture shown in a window of its own once a wait that blocks the event loop has lasted a
// while, for a wait the program cannot see coming (a server that does not answer a statement):
// armed before each such wait and disarmed after it, cheaply, and shown from a thread of its own
// only when the wait outlasts `after`, with the wait pointer over it and over the window the
// clerk works in. Qt shows nothing meanwhile, so the X server is asked directly, on a connection
// of the watch's own: Qt's connection and windows are never touched from the watch's thread. The
// pointer comes from a window over the clerk's, so a click there meanwhile reaches no window
// rather than being acted on once the wait is over.
class DrawnIfBlocked {
public:
    explicit DrawnIfBlocked(std::chrono::milliseconds after);
    ~DrawnIfBlocked();
    DrawnIfBlocked(const DrawnIfBlocked&) = delete;
    DrawnIfBlocked& operator=(const DrawnIfBlocked&) = delete;

    // While disarmed: the picture of the waits that follow.
    void setPicture(const QImage& picture);
    // A wait begins: the picture's top-left corner on the screen, and where on the screen the
    // window the clerk works in is (empty: none).
    void arm(QPoint at, QRect over);
    // The wait is over: whatever was shown is gone from the screen when this returns.
    void disarm();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace platform
