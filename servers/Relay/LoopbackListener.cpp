#include "servers/Relay/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// Another program may hold the IPv4 port's number on ::1; a new port is drawn this many times.
constexpr int kPortDraws = 16;

int ListenV4(int backlog, uint16_t &port)
{
    const int listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listenSocket < 0 || bind(listenSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        listen(listenSocket, backlog) != 0 ||
        getsockname(listenSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    {
        if (listenSocket >= 0)
            close(listenSocket);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listenSocket;
}

// -1 with unavailable set when the machine has no IPv6 loopback.
int ListenV6(int backlog, uint16_t port, bool &unavailable)
{
    const int listenSocket = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket < 0)
    {
        unavailable = errno == EAFNOSUPPORT;
        return -1;
    }
    const int on = 1;
    setsockopt(listenSocket, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
    sockaddr_in6 address {};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(port);
    if (bind(listenSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
    {
        unavailable = errno == EADDRNOTAVAIL;
        close(listenSocket);
        return -1;
    }
    if (listen(listenSocket, backlog) != 0)
    {
        close(listenSocket);
        return -1;
    }
    return listenSocket;
}
}

namespace LoopbackListener
{
uint16_t Open(std::vector<int> &sockets, bool bothFamilies, int backlog)
{
    for (int draw = 0; draw < kPortDraws; ++draw)
    {
        uint16_t port = 0;
        const int v4 = ListenV4(backlog, port);
        if (v4 < 0)
            return 0;
        if (!bothFamilies)
        {
            sockets.push_back(v4);
            return port;
        }
        bool unavailable = false;
        const int v6 = ListenV6(backlog, port, unavailable);
        if (v6 >= 0 || unavailable)
        {
            sockets.push_back(v4);
            if (v6 >= 0)
                sockets.push_back(v6);
            return port;
        }
        close(v4);
    }
    return 0;
}
}
