#include "servers/Relay/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace
{
// Another program may hold the IPv4 port's number on ::1; a new port is drawn this many times.
constexpr int kPortDraws = 16;

// On the port given (0: the system's choice), which receives the port listened on.
int ListenV4(int backlog, uint16_t &port)
{
    const int listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A port given is the one a run before listened on: its closed connections may still wait out their time.
    const int on = 1;
    if (listenSocket >= 0 && port != 0)
        setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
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
    setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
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
uint16_t Open(std::vector<int> &sockets, bool bothFamilies, int backlog, uint16_t preferred)
{
    for (int draw = 0; draw < kPortDraws; ++draw)
    {
        // The preferred port first; when it cannot be had, one of the system's choice.
        uint16_t port = draw == 0 ? preferred : 0;
        int v4 = ListenV4(backlog, port);
        if (v4 < 0 && port != 0)
        {
            std::fprintf(stderr, "loopback listener: port %u is taken; listening on another\n", unsigned(port));
            port = 0;
            v4 = ListenV4(backlog, port);
        }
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

std::string PeerAddress(int socket)
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    if (getpeername(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return "";
    char text[INET6_ADDRSTRLEN] = {};
    const void *bytes = address.ss_family == AF_INET
                            ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in &>(address).sin_addr)
                            : static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr);
    if ((address.ss_family != AF_INET && address.ss_family != AF_INET6) ||
        inet_ntop(address.ss_family, bytes, text, sizeof(text)) == nullptr)
        return "";
    return text;
}
}
