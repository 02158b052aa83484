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
#include <vector>

namespace testsupport {
namespace {
// A desk's connection and the server connection it is forwarded to: side 0 the desk, side 1
// the server. held[i] is what side i sent that the other side has not been given yet.
struct Link {
    int fd[2] = {-1, -1};
    QByteArray held[2];
    bool closed[2] = {false, false};

    void close(int side)
    {
        closed[side] = true;
        // What was on its way to a closed end goes nowhere.
        held[1 - side].clear();
    }
    // Once flowing: an end that closed, and everything it sent delivered, ends the link.
    bool over() const { return (closed[0] && held[0].isEmpty()) || (closed[1] && held[1].isEmpty()); }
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

void TcpProxy::serve(std::chrono::seconds lifetime)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + lifetime;
    std::vector<Link> links;
    std::vector<pollfd> fds;
    std::vector<char> buffer(65536);
    // Each turn waits 50 ms at most: the lifetime bounds the turns that find nothing to do.
    for (long turn = 0; turn < 5'000'000 && !m_stop && Clock::now() < deadline; ++turn) {
        fds.assign(1, pollfd{m_listener, POLLIN, 0});
        for (const Link& l : links)
            for (int side : {0, 1}) {
                short events = POLLIN;
                if (!m_swallowing && !l.held[1 - side].isEmpty())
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
                    if (n > 0)
                        l.held[side].append(buffer.data(), n);
                    else if (n == 0 || !wouldBlock())
                        l.close(side);
                }
                // Read again at the moment of sending: nothing sent after swallow() gets through.
                QByteArray& out = l.held[1 - side];
                if (!l.closed[side] && (got & POLLOUT) && !m_swallowing && !out.isEmpty()) {
                    const ssize_t n = ::send(l.fd[side], out.constData(), size_t(out.size()), MSG_NOSIGNAL);
                    if (n > 0)
                        out.remove(0, n);
                    else if (!wouldBlock())
                        l.close(side);
                }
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
                else
                    links.push_back(Link{{desk, server}, {}, {false, false}});
            }
        }
    }
    for (const Link& l : links) {
        ::close(l.fd[0]);
        ::close(l.fd[1]);
    }
}

} // namespace testsupport
