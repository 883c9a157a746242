/*
 * Plays the relay's end of a session on one background thread, which polls the sockets, parses
 * frames, updates the sessions and answers. A received frame goes from ReadTcp or ReadUdp through
 * Incoming, where the fault schedule acts, to Handle; answers go through Send, which applies the
 * outgoing schedule, to Write. Over UDP, sequence numbers, acknowledgements and timed resends make
 * the exchange reliable, while TCP data goes without numbers. Each round holds m_mutex while it
 * changes sessions and counters, and the getters and waits called by a test take the same mutex.
 */
#include "V2RelayPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace
{
using tBytes = std::vector<uint8_t>;
using tClock = std::chrono::steady_clock;

const char kMarker[] = "QXMlt";
// Leaves out the terminating zero of the kMarker array, which is not sent.
constexpr size_t kMarkerLength = 5;
// Flag bit beside the two type bits. On a handshake it marks a reconnect, and on data it means
// that no sequence and ack fields follow.
constexpr uint8_t kNoNumbers = 0x10;
constexpr auto kResendInterval = std::chrono::milliseconds(500);

enum PacketType
{
    kHandshake = 0,
    kHangup = 1,
    kData = 2,
    kAck = 3,
};

struct SPacket
{
    int type = 0;
    bool noNumbers = false;
    std::string sessionId;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    std::string payload;
};

void PutU16(tBytes &out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Least significant byte first on every host: 70000 (0x00011170) goes out as 70 11 01 00.
void PutU32(tBytes &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

tBytes Start(uint8_t flags)
{
    tBytes frame(kMarker, kMarker + kMarkerLength);
    frame.push_back(flags);
    return frame;
}

// A first handshake carries both stream positions so that the two sides agree where counting
// starts. A reconnect leaves them out, because the session found by its ID still has them.
tBytes Handshake(const std::string &sessionId, bool reconnect, uint32_t sequence, uint32_t ack)
{
    tBytes frame = Start(reconnect ? kNoNumbers : 0);
    frame.push_back(2);
    PutU16(frame, static_cast<uint16_t>(sessionId.size()));
    frame.insert(frame.end(), sessionId.begin(), sessionId.end());
    if (!reconnect)
    {
        PutU32(frame, sequence);
        PutU32(frame, ack);
    }
    return frame;
}

tBytes Data(bool numbers, uint32_t sequence, uint32_t ack, const std::string &payload)
{
    tBytes frame = Start(numbers ? kData : kData | kNoNumbers);
    if (numbers)
    {
        PutU32(frame, sequence);
        PutU32(frame, ack);
    }
    PutU16(frame, static_cast<uint16_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

tBytes Ack(uint32_t ack)
{
    tBytes frame = Start(kAck);
    PutU32(frame, ack);
    return frame;
}

// Reads one packet at the front of bytes (after skipping anything before a marker). Returns the bytes used,
// 0 when the packet is not complete yet.
size_t Parse(const tBytes &bytes, SPacket &packet)
{
    auto marker = std::search(bytes.begin(), bytes.end(), kMarker, kMarker + kMarkerLength);
    if (marker == bytes.end())
        return 0;
    size_t at = static_cast<size_t>(marker - bytes.begin()) + kMarkerLength;
    // Checked before each read, because TCP can end a chunk in the middle of any field. Returning
    // 0 then leaves the caller's buffer whole for the next attempt.
    auto need = [&](size_t count) { return at + count <= bytes.size(); };
    auto u16 = [&]() {
        const uint16_t value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return value;
    };
    // Each byte is widened to 32 bits before the shift; as a plain int, a top byte of 0x80 or more
    // would overflow when shifted by 24.
    auto u32 = [&]() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        return value;
    };
    if (!need(1))
        return 0;
    const uint8_t flags = bytes[at++];
    packet.type = flags & 0x03;
    packet.noNumbers = (flags & kNoNumbers) != 0;
    if (packet.type == kHandshake)
    {
        if (!need(3))
            return 0;
        // Steps over the byte that Handshake writes as 2; its value is not checked.
        ++at;
        const uint16_t length = u16();
        if (!need(length))
            return 0;
        packet.sessionId.assign(bytes.begin() + at, bytes.begin() + at + length);
        at += length;
    }
    // A hang-up has both numbers whatever the flag says; handshakes and data have them unless
    // kNoNumbers is set.
    const bool sequence = packet.type == kHangup || ((packet.type == kHandshake || packet.type == kData) &&
                                                     !packet.noNumbers);
    if (sequence)
    {
        if (!need(8))
            return 0;
        packet.sequence = u32();
        packet.ack = u32();
    }
    if (packet.type == kAck)
    {
        if (!need(4))
            return 0;
        packet.ack = u32();
    }
    if (packet.type == kData)
    {
        if (!need(2))
            return 0;
        const uint16_t length = u16();
        if (!need(length))
            return 0;
        packet.payload.assign(bytes.begin() + at, bytes.begin() + at + length);
        at += length;
    }
    // Counts the skipped bytes before the marker too: 3 stray bytes and a 10-byte ack frame give
    // 13.
    return at;
}
}

// Orders TCP peers by socket and UDP peers by address and port, since the fields of the other
// transport keep their defaults. SessionAt also derives equality from it.
bool CV2RelayPeer::SPeerAddress::operator<(const SPeerAddress &other) const
{
    return std::tie(tcpSocket, udpAddress, udpPort) < std::tie(other.tcpSocket, other.udpAddress, other.udpPort);
}

CV2RelayPeer::CV2RelayPeer(Transport transport, SOptions options) : m_transport(transport), m_options(options)
{
    m_socket = socket(AF_INET, transport == Transport::TCP ? SOCK_STREAM : SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    if (transport == Transport::TCP)
        listen(m_socket, 16);
    // The bind used port 0, so the system picked a free port; reading it back is how GetPort can
    // tell the test where to connect.
    socklen_t length = sizeof(address);
    getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    const int receiveBuffer = 4 << 20;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    // ReadUdp reads until recvfrom fails, so a blocking socket would hang the peer thread there
    // while it holds the mutex.
    fcntl(m_socket, F_SETFL, O_NONBLOCK);
    // Started last, because Run uses the socket straight away and GetPort reads m_port without a
    // lock.
    m_thread = std::thread([this]() { Run(); });
}

CV2RelayPeer::~CV2RelayPeer()
{
    // Run sees the flag after at most one poll timeout and the rest of its round. The sockets are
    // closed after the join, when the thread can no longer use them.
    m_stop = true;
    m_thread.join();
    for (auto &client : m_tcpBuffers)
        close(client.first);
    close(m_socket);
}

void CV2RelayPeer::Run()
{
    pthread_setname_np(pthread_self(), "V2 Relay Peer");
    while (!m_stop)
    {
        // Built without the lock, as the peer thread alone touches m_tcpBuffers while it runs.
        // Waiting in poll outside the lock lets the getters in.
        std::vector<pollfd> polled {{m_socket, POLLIN, 0}};
        for (auto &client : m_tcpBuffers)
            polled.push_back({client.first, POLLIN, 0});
        // The 5 ms limit keeps resends and the stop flag moving when no traffic arrives.
        poll(polled.data(), polled.size(), 5);

        std::lock_guard<std::mutex> lock(m_mutex);
        if (polled[0].revents & POLLIN)
        {
            if (m_transport == Transport::TCP)
                AcceptTcp();
            else
                ReadUdp();
        }
        // Walks the list made before AcceptTcp, so a new connection is first read in the next
        // round. Accepting comes before reading, so a descriptor closed here cannot be reused for
        // a new client within the round.
        for (size_t i = 1; i < polled.size(); ++i)
        {
            if (polled[i].revents & (POLLIN | POLLHUP | POLLERR))
                ReadTcp(polled[i].fd);
        }
        Resend();
        m_changed.notify_all();
    }
}

void CV2RelayPeer::AcceptTcp()
{
    const int client = accept(m_socket, nullptr, nullptr);
    if (client < 0)
        return;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // Creates the empty buffer, whose key also marks the connection as open for Run and Write.
    m_tcpBuffers[client];
}

void CV2RelayPeer::ReadTcp(int socket)
{
    uint8_t chunk[4096];
    const ssize_t count = recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT);
    // Zero means that the client closed the connection. The session itself stays, so a reconnect
    // handshake can move it to another socket.
    if (count <= 0)
    {
        close(socket);
        m_tcpBuffers.erase(socket);
        return;
    }
    tBytes &buffer = m_tcpBuffers[socket];
    buffer.insert(buffer.end(), chunk, chunk + count);
    SPacket packet;
    // One chunk may hold several frames or just part of one; an incomplete tail stays in the
    // buffer for the next read.
    while (size_t used = Parse(buffer, packet))
    {
        // Cuts off stray bytes before the marker, so the schedule and Handle get exactly one
        // frame.
        const auto marker = std::search(buffer.begin(), buffer.end(), kMarker, kMarker + kMarkerLength);
        const tBytes frame(marker, buffer.begin() + static_cast<ptrdiff_t>(used));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used));
        SPeerAddress from;
        from.tcpSocket = socket;
        Incoming(from, frame);
        packet = SPacket();
    }
}

void CV2RelayPeer::ReadUdp()
{
    for (;;)
    {
        uint8_t datagram[2048];
        sockaddr_in sender {};
        socklen_t length = sizeof(sender);
        const ssize_t count =
            recvfrom(m_socket, datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr *>(&sender), &length);
        if (count <= 0)
            return;
        SPeerAddress from;
        from.udpAddress = sender.sin_addr.s_addr;
        from.udpPort = ntohs(sender.sin_port);
        Incoming(from, tBytes(datagram, datagram + count));
    }
}

void CV2RelayPeer::Incoming(const SPeerAddress &from, const tBytes &frame)
{
    // The index counts each frame from all clients, resends included, and moves on whatever the
    // fate.
    Fate fate = m_options.incoming ? m_options.incoming(m_incomingCount) : Fate::Pass;
    ++m_incomingCount;
    SPacket packet;
    if (m_transport == Transport::UDP && Parse(frame, packet) != 0 && packet.type == kData)
    {
        // The highest number is noted even for a frame about to be dropped. If 105 is dropped on
        // its first arrival, its resend finds 105 <= 105 and passes. The key is the address, so a
        // client on a new port starts with no history.
        auto highest = m_highestIncoming.find(from);
        if (highest != m_highestIncoming.end() && packet.sequence <= highest->second)
        {
            if (fate == Fate::Drop)
                fate = Fate::Pass;
        }
        else
        {
            m_highestIncoming[from] = packet.sequence;
        }
    }
    if (fate == Fate::Drop)
        return;
    if (fate == Fate::Delay)
    {
        m_heldIncoming.emplace_back(from, frame);
        return;
    }
    Handle(from, frame);
    if (fate == Fate::Duplicate)
        Handle(from, frame);
    // Held frames come out after the next frame that is neither dropped nor delayed, which is what
    // swaps their order. If no such frame follows, they stay held.
    std::vector<std::pair<SPeerAddress, tBytes>> held;
    held.swap(m_heldIncoming);
    for (auto &late : held)
        Handle(late.first, late.second);
}

CV2RelayPeer::SSession *CV2RelayPeer::SessionAt(const SPeerAddress &address)
{
    for (auto &session : m_sessions)
    {
        if (!(session.second.address < address) && !(address < session.second.address))
            return &session.second;
    }
    return nullptr;
}

void CV2RelayPeer::Handle(const SPeerAddress &from, const tBytes &frame)
{
    SPacket packet;
    if (Parse(frame, packet) == 0)
        return;
    const bool numbers = m_transport == Transport::UDP;

    if (packet.type == kHandshake)
    {
        if (packet.noNumbers)
        {
            auto found = m_sessions.find(packet.sessionId);
            // A reconnect for an unknown ID gets no answer and creates no session.
            if (found == m_sessions.end())
                return;
            ++m_reconnectHandshakes;
            found->second.address = from;
            Send(from, Handshake(packet.sessionId, true, 0, 0));
            // Makes the pending echoes due at once, so the Resend at the end of this round sends
            // them to the new address.
            found->second.resendAt = tClock::now();
            return;
        }
        // emplace keeps an existing session, so a client repeating its handshake after a lost
        // answer gets the current positions and no restarted stream.
        auto inserted = m_sessions.emplace(packet.sessionId, SSession());
        SSession &session = inserted.first->second;
        if (inserted.second)
        {
            session.lastReceived = packet.sequence;
            session.nextSequence = m_options.firstSequence;
        }
        ++m_firstHandshakes;
        session.address = from;
        Send(from, Handshake(packet.sessionId, false, session.nextSequence, session.lastReceived));
        return;
    }

    // Other packets carry no session ID, so the sender's address has to identify the session;
    // before a handshake they are ignored.
    SSession *session = SessionAt(from);
    if (session == nullptr)
        return;
    // Acknowledgements are cumulative: with 70005 and 70012 pending, an ack of 70005 leaves just
    // 70012. Progress restarts the resend timer, while a repeated ack leaves it alone.
    auto acknowledge = [&](uint32_t ack) {
        const size_t before = session->unacknowledged.size();
        auto &pending = session->unacknowledged;
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [ack](const std::pair<uint32_t, std::string> &entry) {
                                         return entry.first <= ack;
                                     }),
                      pending.end());
        if (pending.size() != before)
            session->resendAt = tClock::now() + kResendInterval;
    };

    switch (packet.type)
    {
    case kData:
        if (!numbers)
        {
            session->received.push_back(packet.payload);
            if (m_options.echo)
                Send(from, Data(false, 0, 0, packet.payload));
            break;
        }
        acknowledge(packet.ack);
        // Messages ahead of a gap wait for it; copies of anything taken or held already are dropped.
        if (packet.sequence > session->lastReceived)
            session->ahead.emplace(packet.sequence, packet.payload);
        // A sequence number is the stream position after the message's last byte. With
        // lastReceived at 100, a 5-byte message numbered 105 fits, since 105 - 5 = 100; one
        // numbered 112 with 7 bytes waits in ahead until 105 arrives, and then both are taken in
        // this loop.
        while (!session->ahead.empty())
        {
            auto next = session->ahead.begin();
            if (next->first - static_cast<uint32_t>(next->second.size()) != session->lastReceived)
                break;
            session->lastReceived = next->first;
            session->received.push_back(next->second);
            if (m_options.echo)
            {
                session->nextSequence += static_cast<uint32_t>(next->second.size());
                // The timer starts for the first pending echo only; restarting it for each new one
                // would keep postponing the resend of older ones.
                if (session->unacknowledged.empty())
                    session->resendAt = tClock::now() + kResendInterval;
                // Recorded before sending, so an echo that the schedule drops is still resent
                // later.
                session->unacknowledged.emplace_back(session->nextSequence, next->second);
                Send(from, Data(true, session->nextSequence, session->lastReceived, next->second));
            }
            session->ahead.erase(next);
        }
        // Sent even when nothing new was taken, because a resent message may mean that the earlier
        // ack was lost.
        Send(from, Ack(session->lastReceived));
        break;
    case kAck:
        acknowledge(packet.ack);
        break;
    case kHangup:
        session->hungUp = true;
        // Acknowledges the hang-up's own number, not lastReceived. Over TCP there is no answer.
        if (numbers)
            Send(from, Ack(packet.sequence));
        break;
    default:
        break;
    }
}

void CV2RelayPeer::Resend()
{
    const auto now = tClock::now();
    for (auto &entry : m_sessions)
    {
        SSession &session = entry.second;
        if (session.unacknowledged.empty() || now < session.resendAt)
            continue;
        // The whole pending list goes out again in order, each frame with the current lastReceived
        // as its ack, and always to the session's latest address.
        session.resendAt = now + kResendInterval;
        for (const auto &pending : session.unacknowledged)
            Send(session.address, Data(true, pending.first, session.lastReceived, pending.second), true);
    }
}

void CV2RelayPeer::Send(const SPeerAddress &to, const tBytes &frame, bool again)
{
    const Fate fate = m_options.outgoing ? m_options.outgoing(m_outgoingCount) : Fate::Pass;
    ++m_outgoingCount;
    // A resend scheduled for dropping is written after all, but it can still be delayed or
    // duplicated.
    if (fate == Fate::Drop && !again)
        return;
    if (fate == Fate::Delay)
    {
        m_heldOutgoing.emplace_back(to, frame);
        return;
    }
    Write(to, frame);
    if (fate == Fate::Duplicate)
        Write(to, frame);
    std::vector<std::pair<SPeerAddress, tBytes>> held;
    held.swap(m_heldOutgoing);
    for (auto &late : held)
        Write(late.first, late.second);
}

void CV2RelayPeer::Write(const SPeerAddress &to, const tBytes &frame)
{
    if (m_transport == Transport::TCP)
    {
        // A session may still name a connection that ReadTcp has closed, so frames for it are
        // discarded. MSG_NOSIGNAL turns a write to a broken connection into an error, where
        // SIGPIPE would end the test process.
        if (m_tcpBuffers.count(to.tcpSocket) != 0)
            send(to.tcpSocket, frame.data(), frame.size(), MSG_NOSIGNAL);
        return;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The address was stored in network order and the port in host order, so just the port is
    // converted.
    address.sin_addr.s_addr = to.udpAddress;
    address.sin_port = htons(to.udpPort);
    sendto(m_socket, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr *>(&address), sizeof(address));
}

std::vector<std::string> CV2RelayPeer::GetReceived(const std::string &sessionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_sessions.find(sessionId);
    return found == m_sessions.end() ? std::vector<std::string>() : found->second.received;
}

bool CV2RelayPeer::WaitForReceived(const std::string &sessionId, size_t count,
                                   std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The peer thread notifies after each round, so the condition is checked again every few
    // milliseconds; an unknown session counts as not there yet.
    return m_changed.wait_for(lock, timeout, [&]() {
        auto found = m_sessions.find(sessionId);
        return found != m_sessions.end() && found->second.received.size() >= count;
    });
}

bool CV2RelayPeer::WaitForEchoesAcknowledged(const std::string &sessionId, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&]() {
        auto found = m_sessions.find(sessionId);
        // Also true before anything was echoed, so wait for the messages first. Each message and
        // its pending echo are recorded under one lock, which leaves no gap between the two waits.
        return found != m_sessions.end() && found->second.unacknowledged.empty();
    });
}

bool CV2RelayPeer::WaitForHangup(const std::string &sessionId, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&]() {
        auto found = m_sessions.find(sessionId);
        return found != m_sessions.end() && found->second.hungUp;
    });
}

size_t CV2RelayPeer::GetFramesReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_incomingCount;
}

size_t CV2RelayPeer::GetFirstHandshakes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firstHandshakes;
}

size_t CV2RelayPeer::GetReconnectHandshakes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reconnectHandshakes;
}

uint16_t CV2RelayPeer::GetClientPort(const std::string &sessionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_sessions.find(sessionId);
    // The address changes with handshakes alone, and over TCP its port stays 0.
    return found == m_sessions.end() ? 0 : found->second.address.udpPort;
}
