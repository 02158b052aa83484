#include "mainwindow/AlertPoll.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/IdleClock.h"
#include <optional>

namespace {
// When a poll last met another session's lock; none yet.
std::optional<quint32> g_lastBusy;
const bool g_resetRegistered = (mdlMain::addResetHook([] { g_lastBusy.reset(); }), true);

bool busyLately()
{
    return g_lastBusy && platform::tickCount() - *g_lastBusy < AlertPoll::kBusyQuietMs;
}
}

bool AlertPoll::run(const std::function<void()>& tick)
{
    // While the desk re-opens a lost server connection the checks wait; a tick while the
    // server is away tries it once, without pauses, and the checks go on once it answers.
    if (m_running || db::reconnecting() || busyLately())
        return false;
    m_running = true;
    QString error;
    try {
        db::QuickReconnect quick;
        std::optional<db::BriefLockWait> brief;
        if (mdlMain::SessionUser && mdlMain::SessionUser->hasConnection())
            brief.emplace(mdlMain::conn());
        tick();
    } catch (const platform::AppError& e) {
        error = e.description();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    m_running = false;
    if (error.isEmpty()) {
        if (m_failing && m_report)
            m_report({});
        m_failing = false;
        return true;
    }
    if (db::failureOf(error) == db::Failure::Busy) {
        // Nothing to tell: the clerk's own action that meets the lock says "busy".
        g_lastBusy = platform::tickCount();
        return false;
    }
    if (!m_failing && m_report)
        m_report("Could not check " + m_what + ": " + error.simplified());
    m_failing = true;
    return false;
}
