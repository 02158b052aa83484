#include "platform/IdleClock.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <cmath>

namespace platform {
namespace {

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

} // namespace

void installIdleClock()
{
    auto* app = QCoreApplication::instance();
    if (!app || g_watcher)
        return;
    g_watcher = new InputWatcher(app);
    app->installEventFilter(g_watcher);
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
    if (!g_lastInput)
        g_lastInput = tickCount();
    return *g_lastInput;
}

void noteInput() { g_lastInput = tickCount(); }

quint32 idleMilliseconds(quint32 now, quint32 lastInput) { return now - lastInput; }

qint64 idleSeconds() { return std::llround(idleMilliseconds(tickCount(), lastInputTick()) / 1000.0); }

void setTickCount(std::optional<quint32> tick) { g_fixedTick = tick; }

void setLastInputTick(quint32 tick) { g_lastInput = tick; }

} // namespace platform
