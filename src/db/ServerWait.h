#pragma once
#include <QString>
#include <functional>

namespace db {

// Told as the desk starts to wait on the server's answer (a statement, a commit, a connection
// being opened) with true, and with false once the answer is in or the wait is over. The event
// loop waits meanwhile: the listener itself shows a wait that lasts (one listener for the
// program, told on the thread that set it). Waits within a wait are not told again.
using ServerWaitListener = std::function<void(bool waiting)>;
void setServerWaitListener(ServerWaitListener listener);
// The words of a wait on a server that has not answered.
extern const QString kServerWaitText;
class ServerAnswerWait {
public:
    ServerAnswerWait();
    ~ServerAnswerWait();
    ServerAnswerWait(const ServerAnswerWait&) = delete;
    ServerAnswerWait& operator=(const ServerAnswerWait&) = delete;

private:
    bool m_told = false;
};
// What `wait` gives, waited for as above.
template <class Wait>
auto awaitingServer(Wait&& wait)
{
    const ServerAnswerWait waiting;
    return wait();
}

} // namespace db
