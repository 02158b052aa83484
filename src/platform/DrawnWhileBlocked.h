#pragma once
#include <QImage>
#include <QPoint>
#include <chrono>
#include <memory>

class QWidget;

namespace platform {

// Keeps a shown top-level widget's picture on the screen while the event loop is blocked (a
// wait on the server), when Qt can neither expose nor paint it: the picture is rendered once
// and put to the X server's window again every moment, from a thread of its own, until this
// ends. Nothing of the program runs meanwhile, so no key, click, timer or queued call is acted
// on out of turn: the X server's events wait in their queue. Nothing off X11.
class DrawnWhileBlocked {
public:
    explicit DrawnWhileBlocked(QWidget* window);
    ~DrawnWhileBlocked();
    DrawnWhileBlocked(const DrawnWhileBlocked&) = delete;
    DrawnWhileBlocked& operator=(const DrawnWhileBlocked&) = delete;

private:
    struct Painter;
    std::unique_ptr<Painter> m_painter;
};

// A picture shown in a window of its own once a wait that blocks the event loop has lasted a
// while, for a wait the program cannot see coming (a server that does not answer a statement):
// armed before each such wait and disarmed after it, cheaply, and shown from a thread of its own
// only when the wait outlasts `after`, with the wait pointer over it and over the window the
// clerk works in. Qt shows nothing meanwhile, so the X server is asked directly. Nothing off X11.
class DrawnIfBlocked {
public:
    explicit DrawnIfBlocked(std::chrono::milliseconds after);
    ~DrawnIfBlocked();
    DrawnIfBlocked(const DrawnIfBlocked&) = delete;
    DrawnIfBlocked& operator=(const DrawnIfBlocked&) = delete;

    // While disarmed: the picture of the waits that follow.
    void setPicture(const QImage& picture);
    // A wait begins: the picture's top-left corner on the screen, and the native window the
    // clerk works in (0: none).
    void arm(QPoint at, unsigned long over);
    // The wait is over. True when the picture was shown (the pointer of `over` was changed).
    bool disarm();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace platform
