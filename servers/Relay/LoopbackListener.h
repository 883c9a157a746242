#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Listening TCP sockets on loopback for the test servers that clients reach by the name "localhost", which a
// hosts file may list as 127.0.0.1, ::1 or both in either order.
namespace LoopbackListener
{
// Listens on 127.0.0.1 with the preferred port (when it is taken, or 0, one of the system's choice) and, when
// bothFamilies holds, on ::1 with the same port (left out on a machine without IPv6). Appends the sockets (IPv4
// first); returns the port, 0 on failure.
uint16_t Open(std::vector<int> &sockets, bool bothFamilies, int backlog, uint16_t preferred = 0);
// The address of a connected socket's other end as text ("127.0.0.1", "::1"); "" when it cannot be read.
std::string PeerAddress(int socket);
}
