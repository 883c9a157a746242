/*
 * Opens loopback listeners and uses up their accept queues with connections of its own that nobody
 * accepts. These filler sockets stay open until the destructor, so the queues remain full for the
 * object's lifetime.
 */
#include "StalledListener.h"

#include "servers/Relay/LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
constexpr int kMaxFillers = 16;
constexpr int kPendingWaitMs = 300;
}

CStalledListener::CStalledListener()
{
    m_port = LoopbackListener::Open(m_listen, true, 0);
    if (m_port == 0)
        return;
    m_stalled = true;
    for (int listenSocket : m_listen)
        m_stalled = m_stalled && Fill(listenSocket);
}

CStalledListener::~CStalledListener()
{
    for (int filler : m_fillers)
        close(filler);
    for (int listenSocket : m_listen)
        close(listenSocket);
}

bool CStalledListener::Fill(int listenSocket)
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    if (getsockname(listenSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    // Connect until one stays pending: from then on the accept queue is full and new SYNs go unanswered.
    for (int i = 0; i < kMaxFillers; ++i)
    {
        const int filler = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        m_fillers.push_back(filler);
        // Only EINPROGRESS leaves a connect undecided. One that succeeds at once has taken a place
        // in the queue, so the next filler is tried.
        if (connect(filler, reinterpret_cast<sockaddr *>(&address), length) == 0 || errno != EINPROGRESS)
            continue;
        pollfd waiting {filler, POLLOUT, 0};
        // Zero means that 300 ms passed without the connect succeeding or failing, so it counts as
        // pending.
        if (poll(&waiting, 1, kPendingWaitMs) == 0)
            return true;
    }
    return false;
}
