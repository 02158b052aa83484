#pragma once
#include <QString>
#include <atomic>
#include <QByteArray>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

// A network between a desk and a server of the test's own: listens on 127.0.0.1 (a port the
// system picks) and forwards each connection to a Unix socket. It can be made to swallow the
// traffic, as a pulled cable or a network that drops everything would: what either end sends
// is read and held, nothing reaches the other end, and no connection is closed. Once it flows
// again the held bytes go on; an end that closed meanwhile is closed on the other side then.
// Serves for `lifetime` at most, then closes everything by itself.
class TcpProxy {
public:
    explicit TcpProxy(QString unixSocket, std::chrono::seconds lifetime = std::chrono::minutes(5));
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return m_port; }
    // From any thread; takes effect for every byte sent after the call.
    void swallow() { m_swallowing = true; }
    void flow() { m_swallowing = false; }

    // How a line stops at a boundary between the desk's messages. Stall: nothing more passes
    // either way, and neither end is closed. Cut: the desk's end is closed at once, while the
    // server's is left open and silent, as when a line breaks far from the server: the server
    // reads on, unaware.
    enum class Stop { Stall, Cut };
    // The next connection whose desk sends a statement beginning with `from` (the first message
    // of a batch, a Parse) passes the desk's messages on up to the end of its `executes`-th
    // Execute counted from there, and then stops: a batch cut between two of its statements, or
    // before its Sync. The messages are read by the frontend protocol's framing. From any thread,
    // before the desk sends that statement; once only.
    void stopAt(const QByteArray& from, int executes, Stop how);
    // Waits until that line has stopped; false when it did not within `within`.
    bool waitStopped(std::chrono::milliseconds within) const;
    // Closes both ends of a line stopped as above: the desk sees it broken, the server's session
    // reads its end (unless it was ended meanwhile).
    void closeStopped() { m_closeStopped = true; }

    struct Rule {
        QByteArray from;
        int executes = 0;
        Stop how = Stop::Stall;
    };

private:
    void serve(std::chrono::seconds lifetime);
    QString m_target;
    mutable std::mutex m_ruleMutex;
    std::optional<Rule> m_rule;
    std::atomic<bool> m_stopped = false;
    std::atomic<bool> m_closeStopped = false;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_swallowing = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace testsupport
