/*
 * Runs one thread that polls the loopback sockets, decodes each client's bytes into payloads, and
 * either echoes them, passes them to the other clients or routes them by match room. Payloads flow
 * from ReadFrom to Route or RouteInRoom, then through Queue, Flush and Write, with the outbox
 * holding what the kernel would not take. That thread alone touches the client list while it runs;
 * rooms, records and callbacks are shared under m_mutex, and the public setters leave requests
 * that the thread picks up on its next pass. A client must leave its room before its socket is
 * closed and its entry erased.
 */
#include "servers/Relay/LoopbackRelay.h"

#include "servers/Relay/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <stdexcept>

namespace
{
// The longest a pass waits on quiet sockets, and so the bound on how late a stop, a posted command
// or an expired reconnect window is noticed when nothing arrives.
constexpr int kPollMs = 10;

using RelayCodec::AppendU32;
using RelayCodec::Item;
using RelayCodec::TagOf;

// A "TKT" after its tag: ticket, guest flag, disconnect and resume seconds (doubles), reconnect flag, the id.
constexpr size_t kTicketGuest = 4;
// Offsets count from the byte after the tag: the 4-byte ticket is at 0, the 4-byte guest flag at
// 4, the doubles at 8 and 8 + 8 = 16, the 4-byte reconnect flag at 24 and the id at 24 + 4 = 28.
constexpr size_t kTicketDisconnect = 8;
constexpr size_t kTicketResume = 16;
constexpr size_t kTicketReconnect = 24;
constexpr size_t kTicketID = 28;

// The match id of a "TKT", the last of its items: it ends where the payload does.
bool TicketMatchID(const RelayCodec::Bytes &payload, size_t at, std::string &matchID)
{
    // From here the offset points at the id's own length field.
    at += kTicketID;
    // Besides covering the id's length, this proves that every fixed field before it lies within
    // the payload, so a caller that got true may read the numbers at the lower offsets unchecked.
    if (payload.size() < at + 4)
        return false;
    // TagOf reads an item from the start of its argument, hence the copy of the tail.
    RelayCodec::Bytes rest(payload.begin() + static_cast<std::ptrdiff_t>(at), payload.end());
    size_t end = 0;
    matchID = TagOf(rest, end);
    // An end still at 0 counts as no item read, and an end short of the tail means stray bytes
    // after the id; both refuse the ticket, as does an empty id, which would look like "no room"
    // in a client.
    return end != 0 && end == rest.size() && !matchID.empty();
}

// A match message's tag: its first item, 1 to this many bytes, within the message.
constexpr size_t kMaxTagBytes = 64;

// Why the payload is no match message the relay takes ("" when it is one): its tag's length must fit the
// message, and the messages the relay reads must be as long as their items.
std::string MalformedMessage(const RelayCodec::Bytes &payload)
{
    // Must come before the subtraction below: with fewer than 4 bytes, the unsigned size() - 4
    // would wrap to a huge number and let any length pass.
    if (payload.size() < 4)
        return "a message shorter than its tag's length";
    const uint64_t length = static_cast<uint64_t>(payload[0]) | (static_cast<uint64_t>(payload[1]) << 8) |
                            (static_cast<uint64_t>(payload[2]) << 16) | (static_cast<uint64_t>(payload[3]) << 24);
    // A payload of 7 bytes may declare a tag of up to 7 - 4 = 3 bytes; a declared 4 is refused.
    // The length is held in 64 bits, so no declared value can overflow the comparison.
    if (length == 0 || length > kMaxTagBytes || length > payload.size() - 4)
        return "a message whose tag's length (" + std::to_string(length) + ") does not fit it";
    size_t end = 0;
    const std::string tag = TagOf(payload, end);
    std::string matchID;
    // RouteInRoom reads the ticket's fields without further length checks, relying on this test
    // having passed.
    if (tag == "TKT" && !TicketMatchID(payload, end, matchID))
        return "a \"TKT\" whose items do not fill it";
    // Each of the two carries one 4-byte value: a ticket for "SJR", a float of seconds for "SCT".
    if ((tag == "SJR" || tag == "SCT") && payload.size() != end + 4)
        return "a \"" + tag + "\" of " + std::to_string(payload.size() - end) + " bytes after its tag, not 4";
    return {};
}

// Little-endian, whatever the host's order: the bytes 01 02 00 00 give 1 + 2 * 256 = 513. There is
// no bounds check; the caller must know that at + 4 lies within the payload.
uint32_t ReadU32(const RelayCodec::Bytes &payload, size_t at)
{
    return static_cast<uint32_t>(payload[at]) | (static_cast<uint32_t>(payload[at + 1]) << 8) |
           (static_cast<uint32_t>(payload[at + 2]) << 16) | (static_cast<uint32_t>(payload[at + 3]) << 24);
}

// The relay's own notices: a client that sends one speaks for the relay, and it goes nowhere.
bool IsRelayNotice(const std::string &tag)
{
    static const char *const kNotices[] = {"DC", "DCD", "DHR", "TKR", "SJRR", "RPLYD", "SSM"};
    return std::find(std::begin(kNotices), std::end(kNotices), tag) != std::end(kNotices);
}

// Both flags travel as single bytes after the tag: (1, 1) admits a player whose opponent is
// seated, (1, 0) one who is alone, and (0, 0) refuses.
RelayCodec::Bytes TicketReply(uint8_t success, uint8_t otherConnected)
{
    RelayCodec::Bytes reply = Item("TKR");
    reply.push_back(success);
    reply.push_back(otherConnected);
    return reply;
}

// Builds the number from its highest byte down, as the wire has the lowest first, then copies the
// bits over, since a cast would convert the value instead. Needs 8 readable bytes at the offset.
double ReadDouble(const RelayCodec::Bytes &payload, size_t at)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | payload[at + static_cast<size_t>(i)];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A ticket's seconds when they lie within 0 to most; the fallback otherwise (NaN, negative, too long).
double SecondsOr(double seconds, double most, double fallback)
{
    return seconds >= 0.0 && seconds <= most ? seconds : fallback;
}

// "DHR" {uint64: the bits of the resume pause in seconds, as a double}.
RelayCodec::Bytes HostResume(double seconds)
{
    RelayCodec::Bytes notice = Item("DHR");
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof(bits));
    // Lowest byte first, the order in which ReadDouble takes a double apart.
    for (int shift = 0; shift < 64; shift += 8)
        notice.push_back(static_cast<uint8_t>(bits >> shift));
    return notice;
}

// A defeat ("PD" reason, lost flag) is the relay's to settle: its sender hears it back as sent, every other
// listener (the opponent, the watchers and the match's replay) as the opponent's news, the flag turned. True
// for a defeat, with the turned copy in told; told is the payload itself otherwise.
bool TurnedDefeat(const RelayCodec::Bytes &payload, size_t tagEnd, const std::string &tag, RelayCodec::Bytes &told)
{
    // Filled before the test, so that callers can pass told on whether or not the message was a
    // defeat.
    told = payload;
    if (tag != "PD" || payload.size() != tagEnd + 2)
        return false;
    // Any nonzero flag becomes 0 and 0 becomes 1, so the receiver reads the result from its own
    // side.
    told[tagEnd + 1] = told[tagEnd + 1] != 0 ? 0 : 1;
    return true;
}

// Matches the start of the payload: the length 4, then the four letters. Bytes after them are
// allowed and come back with the echo.
bool IsLatencyTest(const RelayCodec::Bytes &payload)
{
    return payload.size() >= 8 && payload[0] == 4 && payload[1] == 0 && payload[2] == 0 && payload[3] == 0 &&
           payload[4] == 'E' && payload[5] == 'C' && payload[6] == 'H' && payload[7] == 'O';
}
}

// The frame overhead is measured by framing an empty payload, so a payload's size plus the
// overhead gives the frame's size without framing it again.
CLoopbackRelay::CLoopbackRelay(RelayCodec::Format format, Mode mode, SRelayFaults faults, Families families,
                               uint16_t port)
    : m_format(format), m_mode(mode), m_faults(std::move(faults)),
      m_frameOverhead(RelayCodec::Frame(format, {}).size())
{
    m_port = LoopbackListener::Open(m_listen, families == Families::Both, 8, port);
    if (m_port == 0)
    {
        // The destructor does not run for an object whose constructor throws, so sockets gathered
        // so far are closed here.
        for (int listenSocket : m_listen)
            close(listenSocket);
        throw std::runtime_error("loopback relay cannot listen");
    }
    // Last, because Run uses the listeners and the settings as soon as it starts.
    m_thread = std::thread([this] { Run(); });
}

// The thread is joined before any socket is closed: it works on the client list and the listeners
// without a lock, and a descriptor closed under it could be reused by something else. The stop
// flag is seen once the current pass ends.
CLoopbackRelay::~CLoopbackRelay()
{
    m_stop = true;
    m_thread.join();
    for (SClient &client : m_clients)
        close(client.socket);
    for (int listenSocket : m_listen)
        close(listenSocket);
}

void CLoopbackRelay::SetRecording(bool record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = record;
    if (!record)
    {
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<RelayCodec::Bytes>().swap(m_received);
        std::vector<std::string>().swap(m_refusals);
    }
}

// Returns a copy, because the relay thread may append to the record as soon as the lock is
// released.
std::vector<RelayCodec::Bytes> CLoopbackRelay::GetReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

// Counts everything recorded so far, not what arrives after the call. False means the timeout
// passed first; while recording is off nothing is added, so a wait for more than is already there
// runs out.
bool CLoopbackRelay::WaitForReceived(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

// The count is of connections accepted since the start: Accept raises it and a client's departure
// does not lower it, so this does not tell how many are connected now.
bool CLoopbackRelay::WaitForClients(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_clientCount >= count; });
}

// Leaves the bytes for the relay thread, which writes them without framing to every client
// connected when it gets to them.
void CLoopbackRelay::SendRaw(const RelayCodec::Bytes &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawSends.push_back(bytes);
}

// Waits until the relay thread has really closed the listeners, so after true a new connection
// attempt finds nobody listening. Clients already connected stay. False means 5 seconds passed
// without it.
bool CLoopbackRelay::RefuseConnections()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_refuseConnections = true;
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_listenClosed; });
}

// Returns at once; the sockets are closed when the relay thread next runs its commands.
void CLoopbackRelay::CloseClients()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closeRequested = true;
}

// The index is the client's position when the command runs, not when it is posted. Positions close
// up after each drop: two posted drops of index 0 remove the first two clients. An index past the
// end is ignored.
void CLoopbackRelay::DropClient(size_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drops.push_back(index);
}

// One pass waits for the sockets, accepts, writes and reads per client, sends held frames if all
// was quiet, then runs the posted commands and the room timers. Clients marked broken are removed
// at two fixed points, not where the failure happens, since the code there still holds references
// and indices into the client list.
void CLoopbackRelay::Run()
{
    pthread_setname_np(pthread_self(), "Loopback Relay");
    while (!m_stop)
    {
        std::vector<pollfd> waiting;
        for (int listenSocket : m_listen)
            waiting.push_back({listenSocket, POLLIN, 0});
        // The listeners fill the front of the poll list, so client i is found at i + first.
        const size_t first = waiting.size();
        // Writability is asked for just while an outbox holds bytes: an idle socket is nearly
        // always writable, and poll would return at once on every pass.
        for (const SClient &client : m_clients)
            waiting.push_back({client.socket, static_cast<short>(client.outbox.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        const int ready = poll(waiting.data(), waiting.size(), kPollMs);
        for (size_t i = 0; ready > 0 && i < first; ++i)
        {
            if ((waiting[i].revents & POLLIN) != 0)
                Accept(waiting[i].fd);
        }
        // Backwards, so that erasing client i does not move those still to be visited. Clients
        // accepted just above have no poll entry and are skipped by the size test: with 1 listener
        // and 2 polled clients the list has 3 entries, and the new client's 2 + 1 = 3 lies past
        // its end.
        for (size_t i = m_clients.size(); i-- > 0;)
        {
            if (i + first < waiting.size() && (waiting[i + first].revents & POLLOUT) != 0)
                SendOutbox(m_clients[i]);
            // A hang-up or an error also leads to a read, as recv is what tells whether the
            // connection has ended.
            if (i + first < waiting.size() && (waiting[i + first].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                !ReadFrom(i))
            {
                // LeaveRoom needs the entry still in place, for the player's room and window and
                // to leave this index out of the notice.
                LeaveRoom(i);
                close(m_clients[i].socket);
                m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // Relaying a message may have broken clients other than its sender; they leave their rooms
        // before the commands and timers look at the list.
        DropBroken();
        // Frames held back for coalescing go out once the clients fall quiet.
        if (ready == 0)
        {
            for (SClient &client : m_clients)
                Flush(client);
        }
        RunCommands();
        if (m_mode == Mode::MatchRoom)
        {
            // The order matters: an expired window is settled and erased first, because EndRooms
            // keeps a room for as long as one is open. Rooms found idle there mark their clients
            // broken, and the DropBroken below removes them in the same pass.
            SettleAbsences();
            SendStatsWhenDue();
            EndRooms();
        }
        DropBroken();
    }
}

void CLoopbackRelay::DropBroken()
{
    // Repeats until a sweep finds nothing: LeaveRoom sends "DC" to others, and a failed send may
    // break a client the backward sweep has already passed.
    for (bool dropped = true; dropped;)
    {
        dropped = false;
        for (size_t i = m_clients.size(); i-- > 0;)
        {
            if (!m_clients[i].broken)
                continue;
            LeaveRoom(i);
            close(m_clients[i].socket);
            m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
        }
    }
}

void CLoopbackRelay::Accept(int listenSocket)
{
    // A connection that is gone again before it can be accepted is no reason to stop; the next
    // pass polls anew.
    const int socketHandle = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (socketHandle < 0)
        return;
    const int on = 1;
    // Small frames go out at once instead of waiting for earlier data to be acknowledged.
    setsockopt(socketHandle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    m_clients.push_back({socketHandle, RelayCodec::CDecoder(m_format), {}, 0, {}, 0, {}, {}, false, 0});
    m_clients.back().address = LoopbackListener::PeerAddress(socketHandle);
    // The lock is for the count, which other threads wait on; the client list itself belongs to
    // this thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_clientCount;
    m_changed.notify_all();
}

// Returns false when the client is to be removed; the caller then makes it leave its room and
// closes the socket. At most one chunk is read in a pass, so a busy sender does not hold up the
// others, and what remains makes the next poll return at once.
bool CLoopbackRelay::ReadFrom(size_t index)
{
    uint8_t chunk[4096];
    const ssize_t count = recv(m_clients[index].socket, chunk, sizeof(chunk), MSG_DONTWAIT);
    // A count of 0 is the peer's orderly close. An interrupted or empty read is no failure and
    // keeps the client.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    if (count < 0)
        return true;
    m_clients[index].decoder.Feed(chunk, static_cast<size_t>(count));
    RelayCodec::Bytes payload;
    // One chunk may complete several frames or none; an unfinished one stays in the decoder for
    // the next read.
    while (m_clients[index].decoder.Next(payload))
    {
        // A whole frame past the cap is refused as one still arriving would be.
        if (payload.size() + m_frameOverhead > kMaxFrameBytes)
        {
            Refuse("a client sent a frame of " + std::to_string(payload.size() + m_frameOverhead) + " bytes, past " +
                   std::to_string(kMaxFrameBytes) + "; dropped");
            return false;
        }
        {
            // Recorded before routing, so messages that are then refused or dropped appear in the
            // record too. Waiters are woken even when nothing is recorded.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_recording)
                m_received.push_back(payload);
            m_changed.notify_all();
        }
        if (m_mode == Mode::MatchRoom)
        {
            if (!RouteInRoom(index, payload))
                return false;
            continue;
        }
        Route(index, payload);
    }
    // The whole frames have been taken out by now, so what is buffered belongs to a frame still
    // arriving. Without this cap a client that never finishes one could grow the buffer without
    // end.
    if (m_clients[index].decoder.GetBuffered() > kMaxFrameBytes)
    {
        Refuse("a client sent more than " + std::to_string(kMaxFrameBytes) + " bytes without a whole frame; dropped");
        return false;
    }
    return true;
}

// Handles a message by who may send it: anyone may send a ticket or a latency test, a client
// without a place may ask to watch, a watcher may like, and what remains is taken from seated
// players. False asks for the connection to be closed, which happens just in the
// close-after-ticket setting; a bad message is dropped and its sender kept.
bool CLoopbackRelay::RouteInRoom(size_t from, const RelayCodec::Bytes &payload)
{
    SClient &sender = m_clients[from];
    if (const std::string malformed = MalformedMessage(payload); !malformed.empty())
    {
        Refuse(malformed + "; dropped");
        return true;
    }
    size_t end = 0;
    const std::string tag = TagOf(payload, end);
    if (tag == "TKT")
    {
        std::string matchID;
        if (!TicketMatchID(payload, end, matchID))
            return true;
        // The ticket must follow from the id sent with it. This comes before any room is looked
        // up, so a mismatch leaves the sender's present place untouched.
        if (ReadU32(payload, end) != RelayCodec::TicketOf(matchID))
        {
            Refuse("ticket for match '" + matchID + "' refused: its ticket is not its id's CRC-32");
            Queue(sender, TicketReply(0, 0));
            Flush(sender);
            return true;
        }
        // Set when this ticket ends an open reconnect window, which decides below between a fresh
        // arrival and a return.
        bool returned = false;
        // The timers of the player's latest ticket.
        const double window =
            SecondsOr(ReadDouble(payload, end + kTicketDisconnect), kMaxDisconnectSeconds, kDefaultDisconnectSeconds);
        const double resume =
            SecondsOr(ReadDouble(payload, end + kTicketResume), kMaxResumeSeconds, kDefaultResumeSeconds);
        // A repeated ticket for the room the sender already sits in skips admission and seating:
        // it renews the two timers and is answered again.
        if (sender.room != matchID)
        {
            const int32_t player = static_cast<int32_t>(ReadU32(payload, end + kTicketGuest));
            // Asked before the lock is taken below, as AdmissionRefusal locks the same mutex, and
            // before LeaveRoom, so that a refused player keeps the place it has.
            const std::string refusal = AdmissionRefusal(sender, matchID, player);
            if (!refusal.empty())
            {
                Refuse("ticket for match '" + matchID + "' refused: " + refusal);
                Queue(sender, TicketReply(0, 0));
                Flush(sender);
                return true;
            }
            LeaveRoom(from);
            sender.room = matchID;
            sender.player = player;
            const bool reconnecting = ReadU32(payload, end + kTicketReconnect) != 0;
            std::lock_guard<std::mutex> lock(m_mutex);
            // Creates the room when this is its first player.
            SRoom &room = m_rooms[matchID];
            room.seated.insert(player);
            // The place is bound to the address of the first socket that took it.
            room.seatAddresses.emplace(player, sender.address);
            // The clock for replay times starts with the first player. A room that emptied but
            // kept a backlog keeps its start, or later entries would carry smaller times than
            // earlier ones.
            if (room.members++ == 0 && room.backlog.empty())
                room.opened = std::chrono::steady_clock::now();
            room.ticket = ReadU32(payload, end);
            // A room that had emptied is live again, which also stops EndRooms from removing it.
            room.finished = false;
            room.lastActivity = std::chrono::steady_clock::now();
            returned = room.away.erase(player) > 0;
            // Back in a room that lost the other player too: that player gets its window from now.
            const int32_t other = 1 - player;
            // With host 0 reconnecting on a 30 s window, guest 1 gets until now + 30 s, unless it
            // is seated, already has a window running or has lost its place. Without this entry
            // nothing would ever settle the match if it stayed away.
            if (reconnecting && room.seated.count(other) == 0 && room.away.count(other) == 0 &&
                room.gone.count(other) == 0)
                room.away[other] = std::chrono::steady_clock::now() +
                                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(window));
            m_changed.notify_all();
        }
        if (sender.room == matchID)
        {
            // Kept per client: LeaveRoom takes the disconnect seconds for the window it opens, and
            // the resume seconds go into "DHR".
            sender.disconnectSeconds = window;
            sender.resumeSeconds = resume;
        }
        // The place is already taken at this point, so the close that follows counts as a seated
        // player leaving, and the client never sees a reply.
        if (m_closeAfterTicket)
            return false;
        bool otherSeated = false;
        bool otherGone = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const SRoom &room = m_rooms[matchID];
            otherSeated = room.seated.count(1 - sender.player) != 0;
            otherGone = room.gone.count(1 - sender.player) != 0;
        }
        // Withholding the reply does not undo the seating: the other player still finds this place
        // held.
        if (!m_withholdTicketReply)
        {
            Queue(sender, TicketReply(1, otherSeated ? 1 : 0));
            // Back after the other player's window closed: that player is gone.
            if (returned && otherGone)
                Queue(sender, Item("DCD"));
            Flush(sender);
        }
        // A player back within its window: once both places are held again, the match resumes.
        if (returned && otherSeated)
            Announce(matchID, sender.player, HostResume(sender.resumeSeconds), m_clients.size());
        return true;
    }
    if (IsLatencyTest(payload))
    {
        // The test counts as a sign of life for the room's idle timer, but it goes back to its
        // sender alone and into no backlog.
        if (!sender.room.empty())
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rooms[sender.room].lastActivity = std::chrono::steady_clock::now();
        }
        Queue(sender, payload);
        Flush(sender);
        return true;
    }
    if (IsRelayNotice(tag))
    {
        Refuse("a client's \"" + tag + "\" dropped: only the relay sends it");
        return true;
    }
    if (tag == "SJR" && sender.room.empty())
    {
        JoinAsSpectator(sender, payload, end);
        return true;
    }
    // A spectator's like or unlike of the match it watches, once each; a count never goes below 0.
    if ((tag == "SLM" || tag == "SUM") && !sender.watching.empty())
    {
        // Nothing to do when the state is already the one asked for: a second like finds liked
        // true, and an unlike without a like finds it false.
        if (sender.liked == (tag == "SLM"))
            return true;
        sender.liked = tag == "SLM";
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto watched = m_rooms.find(sender.watching);
        if (watched == m_rooms.end())
            return true;
        size_t &likes = watched->second.likes;
        likes = tag == "SLM" ? likes + 1 : (likes > 0 ? likes - 1 : 0);
        return true;
    }
    // From here on the sender holds a player's place; a watcher or a client without a ticket
    // cannot speak into a match.
    if (sender.room.empty())
        return true;
    if (tag == "SCT" || tag == "ERPLY")
    {
        // Both messages are addressed to the relay: they are noted in the room and not passed to
        // the other player or the watchers.
        std::lock_guard<std::mutex> lock(m_mutex);
        SRoom &room = m_rooms[sender.room];
        if (tag == "ERPLY")
            ++room.replayRequests;
        else if (payload.size() >= end + 4)
        {
            float seconds = 0.0f;
            std::memcpy(&seconds, payload.data() + end, sizeof(seconds));
            room.cleanupTimers.push_back(seconds);
        }
        m_changed.notify_all();
        return true;
    }
    RelayCodec::Bytes told;
    const bool defeat = TurnedDefeat(payload, end, tag, told);
    if (defeat)
    {
        // The sender gets its own wording back, since the loop below leaves it out.
        Queue(sender, payload);
        Flush(sender);
    }
    SReplayed entry;
    tDefeatSettled settled;
    const std::string settledRoom = sender.room;
    const int32_t settledPlayer = sender.player;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SRoom &room = m_rooms[sender.room];
        // The turned copy is what is stored, so late spectators and the replay read the same
        // outcome as those listening live.
        entry = Backlogged(sender.room, room, sender.player, told);
        room.settled = room.settled || defeat;
        // The first defeat a player claims for itself settles the match, as both players hear it.
        if (defeat && payload[end + 1] != 0 && !room.defeatSettled)
        {
            // Taking the callback just here, under the lock, limits it to one call per room: a
            // second claim finds the flag set. A defeat whose flag is 0 settles the room for
            // reconnection but reports nothing.
            room.defeatSettled = true;
            settled = m_defeatSettled;
        }
        room.lastActivity = std::chrono::steady_clock::now();
    }
    // Players get the message itself, watchers get it wrapped with its time and player so that
    // live and stored messages look alike to them.
    for (size_t i = 0; i < m_clients.size(); ++i)
    {
        if (i != from && m_clients[i].room == sender.room)
        {
            Queue(m_clients[i], told);
            Flush(m_clients[i]);
        }
        else if (m_clients[i].watching == sender.room)
        {
            Queue(m_clients[i], Replayed(entry));
            Flush(m_clients[i]);
        }
    }
    // Outside the lock: the report takes the web API's.
    if (settled)
        settled(settledRoom, settledPlayer);
    return true;
}

// Finds the one room the ticket names, then answers with the reply, the backlog so far and the
// counts, in that order. Live messages follow without a gap or a repeat, since this same thread
// relays them and cannot do so in between.
void CLoopbackRelay::JoinAsSpectator(SClient &client, const RelayCodec::Bytes &payload, size_t at)
{
    // No reply at all in these cases: the client already watches a match, the ticket is cut short,
    // or replies are being withheld.
    if (!client.watching.empty() || payload.size() < at + 4 || m_withholdSpectatorReply)
        return;
    const uint32_t ticket = ReadU32(payload, at);
    std::vector<SReplayed> backlog;
    uint8_t joined = 0;
    uint8_t finished = 0;
    uint8_t full = 0;
    tSpectatorAdmission listed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listed = m_spectatorAdmission;
    }
    // Outside the lock: the match listed to the spectator's address under that ticket, when they are asked.
    const std::string listedID = listed ? listed(ticket, client.address) : std::string();
    bool unlisted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Two ids with one CRC cannot be told apart: such a ticket joins neither.
        std::string found;
        size_t matches = 0;
        for (const auto &[id, room] : m_rooms)
        {
            // A room counts while it has a player or something to replay. When a listing is asked,
            // the id it gave must match as well, so a correct ticket alone is not enough.
            if (room.ticket == ticket && (room.members > 0 || !room.backlog.empty()) && (!listed || id == listedID))
            {
                found = id;
                ++matches;
            }
        }
        unlisted = listed && listedID.empty();
        if (matches == 1)
        {
            SRoom &room = m_rooms[found];
            // A finished match still answers joined = 1, but the client is not made a watcher and
            // gets neither backlog nor counts.
            finished = room.finished ? 1 : 0;
            // With a limit of 4, a spectator is let in while 0 to 3 are watching; the next one is
            // told full = 1 and joined = 0.
            full = room.spectators >= m_spectatorLimit ? 1 : 0;
            if (full == 0)
            {
                joined = 1;
                if (finished == 0)
                {
                    client.watching = found;
                    ++room.spectators;
                    backlog = room.backlog;
                }
            }
        }
        m_changed.notify_all();
    }
    if (unlisted)
        Refuse("a spectator's ticket named no match listed to its address; it joined nothing");
    RelayCodec::Bytes reply = Item("SJRR");
    // The reply is a 4-byte zero followed by three one-byte flags: joined, finished, full.
    AppendU32(reply, 0);
    reply.insert(reply.end(), {joined, finished, full});
    Queue(client, reply);
    for (const SReplayed &entry : backlog)
        Queue(client, Replayed(entry));
    if (!client.watching.empty())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SendStats(client, m_rooms[client.watching]);
    }
    Flush(client);
    // Told first, then dropped.
    if (joined == 0 && ++client.spectatorTries >= kMaxSpectatorTries)
    {
        Refuse("a client's " + std::to_string(kMaxSpectatorTries) + " spectator tickets joined nothing; dropped");
        // Just marked: the caller further up still uses this client by reference and index, so the
        // removal waits for DropBroken. Successful answers do not raise the count.
        client.broken = true;
    }
}

// After the tag come the time's bits, the player and the payload's length, 4 bytes each and lowest
// first, and then the payload as it was sent.
RelayCodec::Bytes CLoopbackRelay::Replayed(const SReplayed &entry)
{
    RelayCodec::Bytes bytes = Item("RPLYD");
    // The ZUVO framing ends at the bytes "FN": a time whose bits hold them moves on by the least step.
    float time = entry.seconds;
    uint32_t seconds = 0;
    for (;;)
    {
        std::memcpy(&seconds, &time, sizeof(seconds));
        const uint8_t b[4] = {static_cast<uint8_t>(seconds), static_cast<uint8_t>(seconds >> 8),
                              static_cast<uint8_t>(seconds >> 16), static_cast<uint8_t>(seconds >> 24)};
        // The three byte pairs within the time are tested. The pair reaching into the next field
        // needs no test: the player is 0 or 1, so its first byte is never 'N'.
        const bool marker = (b[0] == 'F' && b[1] == 'N') || (b[1] == 'F' && b[2] == 'N') || (b[2] == 'F' && b[3] == 'N');
        if (!marker)
            break;
        // When the two lowest bytes are 'F' 'N', one step raises the 'F' to 'G' and the marker is
        // gone. One byte higher, it takes up to 256 steps until the carry reaches the 'F', still a
        // tiny shift in time.
        time = std::nextafter(time, 1e9f);
    }
    AppendU32(bytes, seconds);
    AppendU32(bytes, static_cast<uint32_t>(entry.player));
    AppendU32(bytes, static_cast<uint32_t>(entry.payload.size()));
    bytes.insert(bytes.end(), entry.payload.begin(), entry.payload.end());
    return bytes;
}

// Under the lock.
void CLoopbackRelay::SendStats(SClient &client, const SRoom &room)
{
    // Queues the two counts, spectators and then likes, as 4 bytes each; sending what is queued is
    // left to the caller.
    RelayCodec::Bytes stats = Item("SSM");
    AppendU32(stats, static_cast<uint32_t>(room.spectators));
    AppendU32(stats, static_cast<uint32_t>(room.likes));
    Queue(client, stats);
}

void CLoopbackRelay::SendStatsWhenDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastStats < std::chrono::milliseconds(m_statsIntervalMs.load()))
        return;
    // Set whether or not anyone is watching, so that all watchers are told on one common beat.
    m_lastStats = now;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SClient &client : m_clients)
    {
        // Players, and watchers whose room no longer exists, both end up with end() and are passed
        // over.
        const auto watched = client.watching.empty() ? m_rooms.end() : m_rooms.find(client.watching);
        if (watched == m_rooms.end())
            continue;
        SendStats(client, watched->second);
        Flush(client);
    }
}

// Takes the client out of its match but neither closes nor erases it; callers do that afterwards.
// Both names are cleared on the way, so a second call finds nothing to leave.
void CLoopbackRelay::LeaveRoom(size_t index)
{
    SClient &leaving = m_clients[index];
    if (!leaving.watching.empty())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A watcher leaves quietly: its count goes down, and no window opens and no notice is
        // sent.
        const auto watched = m_rooms.find(leaving.watching);
        if (watched != m_rooms.end() && watched->second.spectators > 0)
            --watched->second.spectators;
        leaving.watching.clear();
        m_changed.notify_all();
    }
    if (leaving.room.empty())
        return;
    const std::string matchID = leaving.room;
    bool settled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SRoom &room = m_rooms[matchID];
        room.seated.erase(leaving.player);
        settled = room.settled;
        // An undecided match holds the place open: with 30 disconnect seconds the player has until
        // now + 30 s before SettleAbsences gives the place up. A settled match has nothing to
        // return to.
        if (!settled)
            room.away[leaving.player] = std::chrono::steady_clock::now() +
                                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(leaving.disconnectSeconds));
        if (--room.members == 0)
        {
            // The last player out starts the wait after which EndRooms removes the room; a player
            // who returns before that clears the flag again.
            room.finished = true;
            room.emptiedAt = std::chrono::steady_clock::now();
        }
        m_changed.notify_all();
    }
    // The other player waits for a reconnection, and so do the spectators; after the match, only the other hears.
    if (!settled)
        Announce(matchID, leaving.player, Item("DC"), index);
    for (size_t i = 0; settled && i < m_clients.size(); ++i)
    {
        if (i != index && m_clients[i].room == matchID)
        {
            // Sent directly and not through Announce, so this "DC" enters no backlog and reaches
            // no watcher.
            Queue(m_clients[i], Item("DC"));
            Flush(m_clients[i]);
        }
    }
    leaving.room.clear();
}

// Stores the notice in the match's backlog under the given player, then sends it plain to the
// players and wrapped to the watchers. The index in except is left out; passing the number of
// clients leaves out nobody. Takes the mutex itself.
void CLoopbackRelay::Announce(const std::string &matchID, int32_t player, const RelayCodec::Bytes &notice,
                              size_t except)
{
    SReplayed entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entry = Backlogged(matchID, m_rooms[matchID], player, notice);
    }
    for (size_t i = 0; i < m_clients.size(); ++i)
    {
        if (i != except && m_clients[i].room == matchID)
        {
            Queue(m_clients[i], notice);
            Flush(m_clients[i]);
        }
        else if (m_clients[i].watching == matchID)
        {
            Queue(m_clients[i], Replayed(entry));
            Flush(m_clients[i]);
        }
    }
}

// To be called with the mutex held. The entry is returned even when there was no space to store
// it, so those watching live still get the message that the replay will lack.
CLoopbackRelay::SReplayed CLoopbackRelay::Backlogged(const std::string &matchID, SRoom &room, int32_t player,
                                                     const RelayCodec::Bytes &payload)
{
    // The time is seconds since the room opened, which is what makes entries replayable at their
    // original pace.
    SReplayed entry {std::chrono::duration<float>(std::chrono::steady_clock::now() - room.opened).count(), player,
                     payload};
    // Two caps apply: one for this room and one for all rooms together, so many small matches
    // cannot use up memory either. Both count payload bytes, not the bookkeeping around them.
    if (room.backlogBytes + payload.size() <= kMaxBacklogBytes &&
        m_backlogsBytes + payload.size() <= kMaxBacklogsBytes)
    {
        room.backlog.push_back(entry);
        room.backlogBytes += payload.size();
        m_backlogsBytes += payload.size();
    }
    else if (!room.backlogFull)
    {
        // Once: the room's replay and late spectators see the match up to here.
        room.backlogFull = true;
        std::fprintf(stderr, "relay: the backlog of match '%s' is full (%s); later messages are not kept\n",
                     matchID.c_str(), room.backlogBytes + payload.size() > kMaxBacklogBytes ? "the room's" : "all rooms'");
    }
    return entry;
}

// Expired places are collected under the lock and announced after it is released, because Announce
// takes the same mutex.
void CLoopbackRelay::SettleAbsences()
{
    std::vector<std::pair<std::string, int32_t>> lost;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        for (auto &[id, room] : m_rooms)
        {
            for (auto away = room.away.begin(); away != room.away.end();)
            {
                // The iterator is moved by hand, as the branch below erases the entry and
                // continues from the one after it.
                if (away->second > now)
                {
                    ++away;
                    continue;
                }
                // The first place lost decides the match; a later one is lost without a word.
                room.gone.insert(away->first);
                if (!room.settled)
                    lost.emplace_back(id, away->first);
                // Also makes a second place lost in this pass go unannounced, and keeps later
                // departures from opening windows.
                room.settled = true;
                away = room.away.erase(away);
            }
        }
        if (!lost.empty())
            m_changed.notify_all();
    }
    // The number of clients as the index to leave out means that everyone in the match hears it.
    for (const auto &[id, player] : lost)
        Announce(id, player, Item("DCD"), m_clients.size());
}

// An empty text admits the player. The tests run from the cheapest to the outside callback, and
// reach the callback just for a place that is free, not forfeited and not bound to another
// address.
std::string CLoopbackRelay::AdmissionRefusal(const SClient &client, const std::string &matchID, int32_t player)
{
    // The index is signed, so FF FF FF FF on the wire arrives as -1 and is refused here. Later
    // code relies on 0 or 1 when it takes 1 - player for the opponent.
    if (player != 0 && player != 1)
        return "player index " + std::to_string(player) + " is neither host nor guest";
    if (!client.watching.empty())
        return "a spectator cannot take a player's place";
    for (const SClient &other : m_clients)
    {
        if (&other != &client && other.room == matchID && other.player == player)
            return player == 0 ? "the host's place is taken" : "the guest's place is taken";
    }
    {
        // In a scope of its own, so the mutex is free again before the callback is fetched and
        // called.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto room = m_rooms.find(matchID);
        if (room != m_rooms.end() && room->second.gone.count(player) != 0)
            return "its player stayed away past the reconnect window";
        // Back into a place taken before: only from the address that first took it.
        if (room != m_rooms.end())
        {
            const auto bound = room->second.seatAddresses.find(player);
            if (bound != room->second.seatAddresses.end() && bound->second != client.address)
                return "the place was taken from another address";
        }
    }
    // Copied under the lock and called outside it, so the callback may take locks of its own or
    // ask this relay for its state. Without a callback the tests above are enough.
    tAdmission admission;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        admission = m_admission;
    }
    if (admission && !admission(matchID, player, client.address))
        return "the matchmaker seated no player of this address at that place of that match";
    return {};
}

// The reason goes to stderr in any case, but is kept for GetRefusals just while recording is on.
void CLoopbackRelay::Refuse(const std::string &reason)
{
    std::fprintf(stderr, "relay: %s\n", reason.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording)
        m_refusals.push_back(reason);
    m_changed.notify_all();
}

// Lists the places held at this moment; a player within its reconnect window is not among them.
std::vector<CLoopbackRelay::SSeat> CLoopbackRelay::GetSeats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SSeat> seats;
    for (const auto &[id, room] : m_rooms)
        for (const int32_t player : room.seated)
            seats.push_back({room.ticket, player});
    return seats;
}

// The relay thread calls a copy outside the lock, so the former function may still be running when
// this returns. What it uses must outlive that call; the same holds for the three setters below.
void CLoopbackRelay::SetAdmission(tAdmission admission)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_admission = std::move(admission);
}

void CLoopbackRelay::SetSpectatorAdmission(tSpectatorAdmission admission)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_spectatorAdmission = std::move(admission);
}

void CLoopbackRelay::SetRoomClosed(tRoomClosed closed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomClosed = std::move(closed);
}

void CLoopbackRelay::SetDefeatSettled(tDefeatSettled settled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defeatSettled = std::move(settled);
}

std::vector<std::string> CLoopbackRelay::GetRefusals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusals;
}

// Removes rooms that have been empty long enough, and breaks up those whose players fell silent.
// The latter are not erased here: their clients are marked broken, their leaving empties the room,
// and a later pass finds it ended.
void CLoopbackRelay::EndRooms()
{
    std::vector<std::string> ended;
    std::set<std::string> idle;
    tRoomClosed report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        report = m_roomClosed;
        const auto now = std::chrono::steady_clock::now();
        const auto idleAfter = std::chrono::milliseconds(m_idleRoomTimeoutMs.load());
        for (auto &[id, room] : m_rooms)
        {
            // The last timer received counts, and a negative one is taken as 0: after 30 and then
            // 5 the room is kept 5 seconds from when it emptied; with no timer it goes at once.
            const float keep = room.cleanupTimers.empty() ? 0.0f : std::max(room.cleanupTimers.back(), 0.0f);
            // An open reconnect window keeps an empty room alive, or the returning player would
            // find a new room without its backlog.
            if (room.members == 0 && room.finished && room.away.empty() &&
                now - room.emptiedAt >= std::chrono::duration<float>(keep))
                ended.push_back(id);
            else if (room.members > 0 && now - room.lastActivity >= idleAfter)
            {
                // Its players left nothing to wait for: their leave opens no window.
                room.settled = true;
                idle.insert(id);
            }
        }
    }
    for (SClient &client : m_clients)
    {
        // Room ids are never empty, so a client that neither plays nor watches matches nothing
        // here.
        if (idle.count(client.room) != 0 || idle.count(client.watching) != 0)
            client.broken = true;
    }
    for (const std::string &id : idle)
        std::fprintf(stderr, "relay: the players of match '%s' sent nothing for %lld s; its room is ended\n", id.c_str(),
                     static_cast<long long>(m_idleRoomTimeoutMs.load() / 1000));
    // Outside the lock: the matchmaker takes its own, and the replay reads the backlog.
    for (const std::string &id : ended)
    {
        // Before the erase below, so the callback can still fetch the room's backlog and timers.
        if (report)
            report(id);
        // Watchers outlive the room: they stay connected and may ask to watch another match.
        for (SClient &client : m_clients)
        {
            if (client.watching == id)
                client.watching.clear();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto room = m_rooms.find(id);
        // The total is unsigned; taking off no more than it holds keeps it from wrapping to a huge
        // number, which would close the backlog to every room.
        m_backlogsBytes -= std::min(m_backlogsBytes, room->second.backlogBytes);
        m_rooms.erase(room);
        m_changed.notify_all();
    }
}

// Includes rooms without players that wait for a reconnection or for their cleanup time.
size_t CLoopbackRelay::GetRoomCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rooms.size();
}

size_t CLoopbackRelay::GetBacklogsBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_backlogsBytes;
}

// A copy, as the relay thread may add to the backlog or erase the room after the lock is released.
// An unknown or already ended match gives an empty list.
std::vector<CLoopbackRelay::SReplayed> CLoopbackRelay::GetBacklog(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? std::vector<SReplayed>() : room->second.backlog;
}

std::vector<float> CLoopbackRelay::GetCleanupTimers(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? std::vector<float>() : room->second.cleanupTimers;
}

size_t CLoopbackRelay::GetReplayRequests(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? 0 : room->second.replayRequests;
}

// Counts connected players, so one within its reconnect window is not included; 0 also stands for
// an unknown match.
size_t CLoopbackRelay::GetRoomMembers(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? 0 : room->second.members;
}

// Looks at recorded payloads alone, so switching recording off resets the count to 0.
size_t CLoopbackRelay::CountReceived(const std::string &tag) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const RelayCodec::Bytes &payload : m_received)
    {
        size_t end = 0;
        count += TagOf(payload, end) == tag ? 1 : 0;
    }
    return count;
}

// Routing without rooms: an echo goes back to its sender, anything else to every other client.
// Nothing is flushed here, so frames may gather until Queue has enough of them or a pass finds all
// sockets quiet.
void CLoopbackRelay::Route(size_t from, const RelayCodec::Bytes &payload)
{
    if (m_mode == Mode::Echo || IsLatencyTest(payload))
    {
        Queue(m_clients[from], payload);
        return;
    }
    size_t end = 0;
    const std::string tag = TagOf(payload, end);
    RelayCodec::Bytes turned;
    // The sender is answered just for a defeat. For other messages turned is the payload
    // unchanged, which is why the loop can send it in both cases.
    if (TurnedDefeat(payload, end, tag, turned))
        Queue(m_clients[from], payload);
    for (size_t i = 0; i < m_clients.size(); ++i)
    {
        if (i != from)
            Queue(m_clients[i], turned);
    }
}

// Gathers frames, each preceded by the configured junk, and sends them as one block once enough
// are waiting: with framesPerWrite at 3, two frames are held and the third sends all three
// together. With 1 each goes out at once.
void CLoopbackRelay::Queue(SClient &client, const RelayCodec::Bytes &payload)
{
    client.pending.insert(client.pending.end(), m_faults.junkBeforeMarker.begin(), m_faults.junkBeforeMarker.end());
    const RelayCodec::Bytes frame = RelayCodec::Frame(m_format, payload);
    client.pending.insert(client.pending.end(), frame.begin(), frame.end());
    if (++client.pendingFrames >= m_faults.framesPerWrite)
        Flush(client);
}

void CLoopbackRelay::Flush(SClient &client)
{
    if (client.pending.empty())
        return;
    Write(client, client.pending);
    client.pending.clear();
    client.pendingFrames = 0;
}

// Sends what the kernel takes now and leaves the rest in the outbox, never blocking: of 100 bytes
// with space for 60, the last 40 wait for SendOutbox. Failure shows as the broken flag, not as a
// return value.
void CLoopbackRelay::Write(SClient &client, const RelayCodec::Bytes &bytes)
{
    if (client.broken)
        return;
    size_t at = 0;
    // Behind what is already waiting, the bytes wait too.
    const size_t step = m_faults.byteWiseSplits ? 1 : bytes.size();
    // A non-empty outbox skips the loop, since sending now would put these bytes ahead of older
    // ones. The no-signal flag turns a write to a closed connection into an error instead of a
    // SIGPIPE that would end the process.
    while (client.outbox.empty() && at < bytes.size())
    {
        const ssize_t sent = send(client.socket, bytes.data() + at, std::min(step, bytes.size() - at),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (sent <= 0)
        {
            client.broken = true;
            return;
        }
        at += static_cast<size_t>(sent);
        // The pause makes it likelier that the receiver reads the bytes one by one instead of in a
        // single piece.
        if (m_faults.byteWiseSplits)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    client.outbox.insert(client.outbox.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    // A client that stops reading is given up here, before its unread data can take up memory
    // without limit.
    if (client.outbox.size() > kMaxOutboxBytes)
    {
        Refuse("a client left more than " + std::to_string(kMaxOutboxBytes) + " bytes unread; dropped");
        client.broken = true;
    }
}

// Called when poll reports space. It goes on until the outbox is empty or the kernel is full
// again, and keeps the unsent tail in order.
void CLoopbackRelay::SendOutbox(SClient &client)
{
    size_t at = 0;
    while (at < client.outbox.size())
    {
        const ssize_t sent =
            send(client.socket, client.outbox.data() + at, client.outbox.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (sent <= 0)
        {
            client.broken = true;
            break;
        }
        at += static_cast<size_t>(sent);
    }
    client.outbox.erase(client.outbox.begin(), client.outbox.begin() + static_cast<std::ptrdiff_t>(at));
    // Swapped instead of cleared, so a client that once fell far behind does not keep a large
    // buffer.
    if (client.outbox.empty())
        RelayCodec::Bytes().swap(client.outbox);
}

// Takes the requests of other threads in one step under the lock and carries them out after
// releasing it, since LeaveRoom locks again. Drops come first, then raw bytes, then the closing of
// all. The local flag close hides the system call of that name, hence ::close.
void CLoopbackRelay::RunCommands()
{
    std::deque<RelayCodec::Bytes> sends;
    std::vector<size_t> drops;
    bool close = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sends.swap(m_rawSends);
        drops.swap(m_drops);
        close = m_closeRequested;
        m_closeRequested = false;
        if (m_refuseConnections && !m_listenClosed)
        {
            for (int listenSocket : m_listen)
                ::close(listenSocket);
            // With the list empty, later passes poll no listener and the destructor has none left
            // to close.
            m_listen.clear();
            m_listenClosed = true;
            m_changed.notify_all();
        }
    }
    for (size_t index : drops)
    {
        if (index < m_clients.size())
        {
            LeaveRoom(index);
            ::close(m_clients[index].socket);
            m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    // Straight to Write, past Queue: the bytes get no frame and may overtake frames still held
    // back for a fuller block.
    for (const RelayCodec::Bytes &bytes : sends)
    {
        for (SClient &client : m_clients)
            Write(client, bytes);
    }
    if (close)
    {
        // Nobody is left to hear a "DC", so the clients go without LeaveRoom, and no reconnect
        // window opens for them.
        for (SClient &client : m_clients)
            ::close(client.socket);
        m_clients.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &room : m_rooms)
            room.second.members = 0;
        m_changed.notify_all();
    }
}

// Those watching now; 0 also stands for a match that is unknown or already removed.
size_t CLoopbackRelay::GetSpectators(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? 0 : room->second.spectators;
}

// The likes go with the room: after EndRooms has erased it, the answer is 0.
size_t CLoopbackRelay::GetLikes(const std::string &matchID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto room = m_rooms.find(matchID);
    return room == m_rooms.end() ? 0 : room->second.likes;
}
