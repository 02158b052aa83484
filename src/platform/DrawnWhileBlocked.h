#pragma once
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

} // namespace platform
