#include "StalledListener.h"

#include <arpa/inet.h>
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
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        listen(m_listen, 0) != 0)
        return;
    socklen_t length = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Connect until one stays pending: from then on the accept queue is full and new SYNs go unanswered.
    for (int i = 0; i < kMaxFillers && !m_stalled; ++i)
    {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        m_fillers.push_back(filler);
        if (connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 || errno != EINPROGRESS)
            continue;
        pollfd waiting {filler, POLLOUT, 0};
        m_stalled = poll(&waiting, 1, kPendingWaitMs) == 0;
    }
}

CStalledListener::~CStalledListener()
{
    for (int filler : m_fillers)
        close(filler);
    if (m_listen >= 0)
        close(m_listen);
}
