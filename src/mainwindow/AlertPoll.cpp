#include "mainwindow/AlertPoll.h"
#include "db/Connection.h"
#include "platform/AppError.h"

bool AlertPoll::run(const std::function<void()>& tick)
{
    // While the desk re-opens a lost server connection the checks wait; a tick while the
    // server is away tries it once, without pauses, and the checks go on once it answers.
    if (m_running || db::reconnecting())
        return false;
    m_running = true;
    QString error;
    try {
        db::QuickReconnect quick;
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
    if (!m_failing && m_report)
        m_report("Could not check " + m_what + ": " + error.simplified());
    m_failing = true;
    return false;
}
