// The loopback relay's room routing in match-room mode, over loopback connections: each input is played by three
// fresh clients of one relay, as records of a client byte (which client; its top bit sends the bytes raw, not as a
// frame), a length byte and that many bytes of payload. Each client then presents a ticket the relay refuses and
// waits for its answer, so the relay has routed everything before the checks: a room seats at most a host and a
// guest, and once the clients have closed it holds none of them and no spectator.
#include "servers/Relay/LoopbackRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Bytes = RelayCodec::Bytes;
constexpr auto kAnswerLimit = std::chrono::seconds(10);
constexpr size_t kClients = 3;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

using RelayCodec::Item;
using RelayCodec::AppendU32;

Bytes RefusedTicket()
{
    Bytes ticket = Item("TKT");
    AppendU32(ticket, 0);
    AppendU32(ticket, 0);
    ticket.insert(ticket.end(), 20, 0);
    const Bytes id = Item("not-a-match");
    ticket.insert(ticket.end(), id.begin(), id.end());
    return RelayCodec::Frame(RelayCodec::Format::ZUVO, ticket);
}

int Connect(uint16_t port)
{
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Check(socketHandle >= 0 && ::connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
    return socketHandle;
}

bool SendAll(int socketHandle, const Bytes &bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        const ssize_t written = ::send(socketHandle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

// Reads until the refused ticket's answer ("TKR" with success 0) comes, the relay closes, or the limit passes.
void AwaitRefusal(int socketHandle)
{
    RelayCodec::CDecoder decoder(RelayCodec::Format::ZUVO);
    Bytes refused = Item("TKR");
    refused.insert(refused.end(), {0, 0});
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    Bytes payload;
    while (std::chrono::steady_clock::now() < deadline)
    {
        while (decoder.Next(payload))
            if (payload == refused)
                return;
        pollfd readable {socketHandle, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        uint8_t chunk[4096];
        const ssize_t got = ::recv(socketHandle, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return;
        decoder.Feed(chunk, static_cast<size_t>(got));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
    static const bool configured = [] {
        // Nothing of a client's bytes is kept across inputs; every client may take a place of match "m-1".
        relay.SetRecording(false);
        relay.SetAdmission([](const std::string &matchID, int32_t place, const std::string &)
                           { return matchID == "m-1" && place <= 1; });
        return true;
    }();
    Check(configured);
    std::array<int, kClients> clients {};
    for (int &client : clients)
        client = Connect(relay.GetPort());
    for (size_t at = 0; at + 2 <= size;)
    {
        const uint8_t who = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const Bytes payload(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        SendAll(clients[who % kClients], (who & 0x80) != 0 ? payload : RelayCodec::Frame(RelayCodec::Format::ZUVO, payload));
    }
    for (const int client : clients)
    {
        if (SendAll(client, RefusedTicket()))
            AwaitRefusal(client);
    }
    Check(relay.GetRoomMembers("m-1") <= 2);
    Check(relay.GetSeats().size() <= 2);
    for (const int client : clients)
        ::close(client);
    // The closes are routed as the relay reads them: wait (bounded) for the room to empty.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    while ((relay.GetRoomMembers("m-1") > 0 || relay.GetSpectators("m-1") > 0) &&
           std::chrono::steady_clock::now() < deadline)
    {
        pollfd nothing {-1, 0, 0};
        ::poll(&nothing, 0, 1);
    }
    Check(relay.GetRoomMembers("m-1") == 0 && relay.GetSpectators("m-1") == 0 && relay.GetSeats().empty());
    return 0;
}
