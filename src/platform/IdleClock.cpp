/*
 * Measures idle time as the gap between a millisecond clock and the tick of the last input. An
 * application-wide event filter stamps that tick on key, mouse, wheel and touch events; where the
 * X server reports idle time, the tick is worked out from its figure instead. A tick fixed through
 * setTickCount replaces the clock and turns the X server's answer off.
 */
#include "platform/IdleClock.h"
#include "platform/IdleClockX11.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <cmath>

namespace platform {
namespace {

// Starts on the first call, so ticks count from first use.
QElapsedTimer& realClock()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

std::optional<quint32> g_fixedTick;
std::optional<quint32> g_lastInput;

class InputWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            noteInput();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

InputWatcher* g_watcher = nullptr;
// On X11 the X server tells the workstation's idle time; elsewhere the filter above measures
// input to this program only.
bool g_fromX11 = false;

} // namespace

void installIdleClock()
{
    auto* app = QCoreApplication::instance();
    if (!app || g_watcher)
        return;
    g_watcher = new InputWatcher(app);
    app->installEventFilter(g_watcher);
    // The platform name is tested first, so no X connection is opened under another Qt platform.
    g_fromX11 = QGuiApplication::platformName() == "xcb" && x11::openScreenSaverExtension();
    if (!g_lastInput)
        noteInput();
}

quint32 tickCount()
{
    if (g_fixedTick)
        return *g_fixedTick;
    return quint32(quint64(realClock().elapsed()) & 0xFFFFFFFFu);
}

quint32 lastInputTick()
{
    // A clock fixed by a test keeps the input it was given.
    if (g_fromX11 && !g_fixedTick)
        if (const auto idle = x11::idleMilliseconds())
            return tickCount() - quint32(*idle & 0xFFFFFFFFu);
    // With no input noted yet, the first call stamps the present, and idle time runs from there.
    if (!g_lastInput)
        g_lastInput = tickCount();
    return *g_lastInput;
}

void noteInput() { g_lastInput = tickCount(); }

// Unsigned subtraction carries across the wrap: now 5 and lastInput 4294967290 give 11.
quint32 idleMilliseconds(quint32 now, quint32 lastInput) { return now - lastInput; }

// Halves round up: 1500 ms gives 2, 1499 ms gives 1.
qint64 idleSeconds() { return std::llround(idleMilliseconds(tickCount(), lastInputTick()) / 1000.0); }

void setTickCount(std::optional<quint32> tick) { g_fixedTick = tick; }

bool idleTimeFromX11() { return g_fromX11; }

void setLastInputTick(quint32 tick) { g_lastInput = tick; }

} // namespace platform
