#pragma once
#include <QString>
#include <functional>

// Runs the ticks of one polled alert. A tick never starts while the previous one is still
// open (a modal window shown from it, say), and a tick that fails is told once: the next
// ticks try again quietly until one succeeds.
//
// A poll is a background read and never holds the clerk: its statements wait on another
// session's lock a moment only (db::BriefLockWait), a poll that meets one gives up in silence and
// tries again at its next round, and meanwhile (kBusyQuietMs) every other poll skips its round.
class AlertPoll {
public:
    using Report = std::function<void(const QString& message)>;
    // Shorter than the shortest round (ten seconds): the poll that met the lock tries again at
    // its next one.
    static constexpr quint32 kBusyQuietMs = 9000;

    AlertPoll(QString what, Report report)
        : m_what(std::move(what))
        , m_report(std::move(report))
    {
    }
    // False when the tick was skipped or failed.
    bool run(const std::function<void()>& tick);
    bool failing() const { return m_failing; }

private:
    QString m_what;
    Report m_report;
    bool m_running = false;
    bool m_failing = false;
};
