#include "support/TcpProxy.h"
#include <QByteArray>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace testsupport {
namespace {
// The desk's side of a connection read message by message (the frontend protocol: after the
// untyped start-up packets, each message is a type byte and a 4-byte big-endian length that
// counts itself). Calls `ended(type, start of its body, offset after it)` as each one ends.
struct Framing {
    bool typed = false;
    QByteArray head; // the message's header, then the first bytes of a Parse's body
    qint64 left = -1; // body bytes still to come; -1: in the header
    qint64 read = 0;  // bytes of the stream read so far

    static qint64 number(const QByteArray& b, int at)
    {
        const auto* u = reinterpret_cast<const uchar*>(b.constData()) + at;
        return (qint64(u[0]) << 24) | (qint64(u[1]) << 16) | (qint64(u[2]) << 8) | qint64(u[3]);
    }

    template <class Ended>
    void take(const char* data, qint64 n, Ended&& ended)
    {
        const int headSize = typed ? 5 : 8;
        for (qint64 i = 0; i < n;) {
            if (left < 0) {
                const qint64 part = std::min<qint64>(headSize - head.size(), n - i);
                head.append(data + i, int(part));
                i += part;
                read += part;
                if (head.size() < headSize)
                    continue;
                left = std::max<qint64>(0, number(head, typed ? 1 : 0) - (typed ? 4 : 8));
            } else {
                const qint64 part = std::min(left, n - i);
                if (typed && head.size() < 5 + 256)
                    head.append(data + i, int(std::min<qint64>(part, 5 + 256 - head.size())));
                i += part;
                read += part;
                left -= part;
            }
            if (left != 0)
                continue;
            if (typed)
                ended(head.at(0), head.mid(5), read);
            // Protocol 3.0's start-up packet ends the untyped ones (an SSL or GSSAPI request
            // carries another code).
            else if (number(head, 4) == 196608) {
                head.clear();
                left = -1;
                typed = true;
                take(data + i, n - i, ended);
                return;
            }
            head.clear();
            left = -1;
        }
    }
};

// A desk's connection and the server connection it is forwarded to: side 0 the desk, side 1
// the server. held[i] is what side i sent that the other side has not been given yet.
struct Link {
    int fd[2] = {-1, -1};
    QByteArray held[2];
    bool closed[2] = {false, false};
    Framing desk;
    qint64 passed = 0; // the desk's bytes given to the server
    // Where the desk's stream stops (-1: nowhere), how, and whether it has; the Executes counted
    // since the statement the stop was set from.
    qint64 stopAt = -1;
    TcpProxy::Stop how = TcpProxy::Stop::Stall;
    bool stopped = false;
    int executes = -1;
    int target = 0;

    void close(int side)
    {
        closed[side] = true;
        // What was on its way to a closed end goes nowhere.
        held[1 - side].clear();
    }
    // Once flowing: an end that closed, and everything it sent delivered, ends the link. A
    // stopped line lives on until it is closed.
    bool over() const { return !stopped && ((closed[0] && held[0].isEmpty()) || (closed[1] && held[1].isEmpty())); }
    // How much of what side `from` sent may go on now.
    qint64 passing(int from) const
    {
        if (stopped)
            return 0;
        if (from == 0 && stopAt >= 0)
            return std::min<qint64>(held[0].size(), stopAt - passed);
        return held[from].size();
    }
};

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

int connectUnix(const QString& path)
{
    const QByteArray p = path.toLocal8Bit();
    sockaddr_un a{};
    if (p.size() >= qsizetype(sizeof a.sun_path))
        return -1;
    a.sun_family = AF_UNIX;
    std::copy(p.begin(), p.end(), a.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

TcpProxy::TcpProxy(QString unixSocket, std::chrono::seconds lifetime)
    : m_target(std::move(unixSocket))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t length = sizeof a;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("the test's proxy cannot listen on 127.0.0.1");
    }
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this, lifetime] { serve(lifetime); });
}

TcpProxy::~TcpProxy()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void TcpProxy::stopAt(const QByteArray& from, int executes, Stop how)
{
    std::lock_guard<std::mutex> lock(m_ruleMutex);
    m_rule = Rule{from, executes, how};
    m_stopped = false;
}

bool TcpProxy::waitStopped(std::chrono::milliseconds within) const
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (!m_stopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_stopped;
}

void TcpProxy::serve(std::chrono::seconds lifetime)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + lifetime;
    std::vector<Link> links;
    std::vector<pollfd> fds;
    std::vector<char> buffer(65536);
    // The desk's messages as they end: the statement a stop is counted from, and its Executes.
    const auto watch = [this](Link& l, char type, const QByteArray& body, qint64 end) {
        if (type == 'P' && l.executes < 0) {
            // A Parse: the statement's name, then its text.
            const QByteArray text = body.mid(body.indexOf('\0') + 1);
            std::lock_guard<std::mutex> lock(m_ruleMutex);
            if (m_rule && text.startsWith(m_rule->from)) {
                l.executes = 0;
                l.target = m_rule->executes;
                l.how = m_rule->how;
                m_rule.reset();
            }
        } else if (type == 'E' && l.executes >= 0 && l.stopAt < 0 && ++l.executes == l.target)
            l.stopAt = end;
    };
    // Each turn waits 50 ms at most: the lifetime bounds the turns that find nothing to do.
    for (long turn = 0; turn < 5'000'000 && !m_stop && Clock::now() < deadline; ++turn) {
        if (m_closeStopped.exchange(false))
            links.erase(std::remove_if(links.begin(), links.end(),
                                       [](const Link& l) {
                                           if (!l.stopped)
                                               return false;
                                           ::close(l.fd[0]);
                                           ::close(l.fd[1]);
                                           return true;
                                       }),
                        links.end());
        fds.assign(1, pollfd{m_listener, POLLIN, 0});
        for (const Link& l : links)
            for (int side : {0, 1}) {
                short events = POLLIN;
                if (!m_swallowing && l.passing(1 - side) > 0)
                    events |= POLLOUT;
                // A closed end is left out, or its hang-up would wake every turn.
                fds.push_back(pollfd{l.closed[side] ? -1 : l.fd[side], events, 0});
            }
        if (::poll(fds.data(), fds.size(), 50) < 0 && errno != EINTR)
            break;
        for (size_t k = 0; k < links.size(); ++k)
            for (int side : {0, 1}) {
                Link& l = links[k];
                const short got = fds[1 + 2 * k + side].revents;
                if (l.closed[side] || !got)
                    continue;
                if (got & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(l.fd[side], buffer.data(), buffer.size(), 0);
                    if (n > 0 && !l.stopped) {
                        l.held[side].append(buffer.data(), n);
                        if (side == 0)
                            l.desk.take(buffer.data(), n, [&](char type, const QByteArray& body, qint64 end) {
                                watch(l, type, body, end);
                            });
                    } else if (n == 0 || (n < 0 && !wouldBlock()))
                        l.close(side);
                }
                // Read again at the moment of sending: nothing sent after swallow() gets through.
                QByteArray& out = l.held[1 - side];
                const qint64 passing = l.passing(1 - side);
                if (!l.closed[side] && (got & POLLOUT) && !m_swallowing && passing > 0) {
                    const ssize_t n = ::send(l.fd[side], out.constData(), size_t(passing), MSG_NOSIGNAL);
                    if (n > 0) {
                        out.remove(0, n);
                        if (side == 1)
                            l.passed += n;
                    } else if (!wouldBlock())
                        l.close(side);
                }
            }
        for (Link& l : links)
            if (!l.stopped && l.stopAt >= 0 && l.passed == l.stopAt) {
                // Nothing more passes; a cut closes the desk's end alone.
                l.stopped = true;
                l.held[0].clear();
                l.held[1].clear();
                if (l.how == Stop::Cut && !l.closed[0]) {
                    ::shutdown(l.fd[0], SHUT_RDWR);
                    l.closed[0] = true;
                }
                m_stopped = true;
            }
        if (!m_swallowing)
            links.erase(std::remove_if(links.begin(), links.end(),
                                       [](const Link& l) {
                                           if (!l.over())
                                               return false;
                                           ::close(l.fd[0]);
                                           ::close(l.fd[1]);
                                           return true;
                                       }),
                        links.end());
        if (fds[0].revents & POLLIN) {
            const int desk = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (desk >= 0) {
                const int server = connectUnix(m_target);
                if (server < 0)
                    ::close(desk);
                else {
                    links.emplace_back();
                    links.back().fd[0] = desk;
                    links.back().fd[1] = server;
                }
            }
        }
    }
    for (const Link& l : links) {
        ::close(l.fd[0]);
        ::close(l.fd[1]);
    }
}

} // namespace testsupport
