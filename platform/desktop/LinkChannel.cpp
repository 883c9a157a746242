/*
 * Passes links between two processes through a Unix datagram socket file in the data folder. The
 * receiving side binds the socket with Open, drains it with Poll without blocking, and removes the
 * file again in Close. The sending side needs no object: Send makes a short-lived socket of its
 * own and addresses the same path. Both sides build that path with one helper and apply one length
 * limit, so they agree on where the socket is and on what fits.
 */
#include "platform/desktop/LinkChannel.h"

#include "Platform/Shared/DebugStream.h"
#include "platform/desktop/ShellOptions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The socket's address in the folder; false when the path does not fit an address.
bool SocketAddress(const std::string &folder, sockaddr_un &address, std::string &path)
{
    path = (std::filesystem::path(folder) / CLinkChannel::kSocketName).string();
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The array must also hold the ending zero, so a path exactly as long as the array is refused:
    // of Linux's 108 bytes, 107 are left for characters.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

CLinkChannel::~CLinkChannel() { Close(); }

bool CLinkChannel::Open(const std::string &folder)
{
    Close();
    sockaddr_un address;
    std::string path;
    if (!SocketAddress(folder, address, path))
    {
        QX_PRINT("Links from later launches cannot reach this game: the path %s is too long", path.c_str());
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        QX_PRINT("Links from later launches cannot reach this game: %s", std::strerror(errno));
        return false;
    }
    // The folder's lock is held: a socket there is a stopped game's.
    ::unlink(path.c_str());
    // bind creates the socket file and fails when the path already exists, which is why the unlink
    // comes first.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
    {
        // errno is read before the clean-up calls below, which could overwrite it.
        QX_PRINT("Links from later launches cannot reach this game: %s (%s)", std::strerror(errno), path.c_str());
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Set only once every step has succeeded, so an object whose Open failed stays closed.
    m_fd = fd;
    m_path = path;
    return true;
}

void CLinkChannel::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    m_fd = -1;
    m_path.clear();
}

std::vector<std::string> CLinkChannel::Poll()
{
    std::vector<std::string> links;
    if (m_fd < 0)
        return links;
    char buffer[kMaxOpenLinkLength + 1];
    for (std::size_t received = 0; received < kMaxLinksPerPoll; ++received)
    {
        // With MSG_TRUNC the result is the datagram's full length even when the buffer is shorter:
        // one of 3000 bytes returns 3000 and is dropped below, not taken as a cut link.
        const ssize_t size = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC);
        if (size < 0)
            break;
        if (size == 0 || static_cast<std::size_t>(size) > kMaxOpenLinkLength)
        {
            QX_PRINT("Link from a later launch dropped: %zd bytes (1 to %zu taken)", size, kMaxOpenLinkLength);
            continue;
        }
        links.emplace_back(buffer, static_cast<std::size_t>(size));
    }
    return links;
}

bool CLinkChannel::Send(const std::string &folder, const std::vector<std::string> &links)
{
    sockaddr_un address;
    std::string path;
    if (links.empty() || !SocketAddress(folder, address, path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = true;
    for (const std::string &link : links)
    {
        // The first failure ends the loop, so false can follow links that were already delivered.
        if (link.empty() || link.size() > kMaxOpenLinkLength ||
            ::sendto(fd, link.data(), link.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&address),
                     sizeof(address)) != static_cast<ssize_t>(link.size()))
        {
            sent = false;
            break;
        }
    }
    ::close(fd);
    return sent;
}
