#pragma once
#include <QString>
#include <atomic>
#include <chrono>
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

private:
    void serve(std::chrono::seconds lifetime);
    QString m_target;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_swallowing = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace testsupport
