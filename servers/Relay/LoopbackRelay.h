#pragma once

#include "servers/Relay/RelayCodec.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// What the loopback relay does to the frames it sends.
struct SRelayFaults
{
    bool byteWiseSplits = false;
    size_t framesPerWrite = 1;
    RelayCodec::Bytes junkBeforeMarker;
};

// A relay peer for tests on loopback: 127.0.0.1 and ::1 on one port of the system's choice (or one family only, to
// stand for a relay whose other address does not answer), so that "localhost" reaches it whatever the hosts file
// lists first. It speaks one of the three formats, echoes each message to its
// sender or pairs two clients (an "ECHO" latency test always goes back to its sender; in pair mode a defeat "PD"
// {u8 reason, u8 lost} goes back to its sender as sent and to the other with the lost flag turned, as the relay
// settles a match), and can damage what it
// sends: byte-wise splits, several frames per write, junk before each marker. Runs on its own thread
// ("Loopback Relay"); every wait has a deadline.
//
// In match-room mode a client's "TKT" puts it in the room of the ticket's match id (never its CRC, so two ids
// with one CRC cannot meet) and is answered with "TKR" {success 1, whether the other place's player is
// connected}. A room holds one host (guest flag 0) and one guest (1): a ticket whose CRC is not its id's, for a
// place that a connected client holds or that was taken first from another address, from a spectator, for a
// place whose player stayed away past its reconnect window, or that the admission check (the matchmaker's
// players and the addresses they called from) refuses is answered "TKR" with success 0 and joins nothing. A
// message whose tag's length does not fit it, or a "TKT", "SJR" or "SCT" whose items do not fill it exactly, is
// logged and dropped. Every
// other payload goes to the other members of the sender's room, except an "ECHO" latency test, which goes back
// to its sender, "SCT" and "ERPLY", which the relay keeps per room, and the relay's own notices, which a client
// cannot send. A player's close sends "DC" to the others and opens its reconnect window (the disconnect seconds
// of its "TKT", 0 to 300, else 30): back within it (a "TKT" for its place), both players hear "DHR" with the
// resume seconds of that "TKT" (0 to 30, else 6) once both places are held; still away when it closes, the
// others hear "DCD" and the place is lost. A reconnecting "TKT" ("TKT" with its reconnect flag) into a room
// whose other place nobody holds opens that place's window too (the relay lost both). The spectators and the
// room's replay get each of these notices as a message of the place it is about. Once a defeat went through or
// a place was lost, the match is decided: a leave only sends "DC" to the other player. A room left empty, once
// its players' reconnect windows have closed, for its last "SCT" seconds is reported closed once and removed
// (its spectators then watch nothing); a room whose players are silent past the idle timeout is ended. The
// backlogs are bounded, each and all together. Switches withhold "TKR", refuse connections (accepted, then
// closed at once) and close a client right after its "TKT".
// Refusing connections closes the listening port for good.
//
// Spectators: "SJR" with an int32 ticket (the CRC-32 the room's "TKT"s carried) is answered with "SJRR" {int32 code
// 0, joined, finished, full}: joined when exactly one room has that ticket (and is the match the spectator
// admission lists to the client's address) and has room for another spectator;
// finished when all its players have left. A joined spectator gets the room's backlog, then every later message
// of its players, as "RPLYD" {float32 seconds since the room opened, int32 player index (0 host, 1 guest), uint32
// size, bytes}, and "SSM" {int32 spectators, int32 likes} at once and every stats interval. A spectator's "SLM"
// counts a like of the match it watches, "SUM" takes one back.
class CLoopbackRelay
{
public:
    enum class Mode
    {
        Echo,
        Pair,
        MatchRoom,
    };

    enum class Families
    {
        Both,
        IPv4Only,
    };

    // On the port given when it can be had (0: the system's choice).
    CLoopbackRelay(RelayCodec::Format format, Mode mode = Mode::Echo, SRelayFaults faults = SRelayFaults(),
                   Families families = Families::Both, uint16_t port = 0);
    ~CLoopbackRelay();
    CLoopbackRelay(const CLoopbackRelay &) = delete;
    CLoopbackRelay &operator=(const CLoopbackRelay &) = delete;

    uint16_t GetPort() const { return m_port; }

    // A client that sends a frame of more than this (its framing included), holds more than this of a frame
    // not yet whole, or has more than kMaxOutboxBytes of frames it does not read, is dropped.
    static constexpr size_t kMaxFrameBytes = 1024 * 1024;
    static constexpr size_t kMaxOutboxBytes = 4 * 1024 * 1024;
    // What a room keeps of its players' messages for its spectators and its replay, and what all rooms keep
    // together: past either, later messages are relayed but not kept.
    static constexpr size_t kMaxBacklogBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxBacklogsBytes = 64 * 1024 * 1024;
    // A room none of whose players sent anything for this long is ended: its players and spectators are
    // dropped, and the room goes as an empty one does.
    static constexpr std::chrono::milliseconds kDefaultIdleRoomTimeout {10 * 60 * 1000};
    static constexpr int kMaxSpectatorTries = 3;
    // A player's reconnect window and the pause before its match resumes, when its "TKT" gives none in range.
    static constexpr double kDefaultDisconnectSeconds = 30.0;
    static constexpr double kMaxDisconnectSeconds = 300.0;
    static constexpr double kDefaultResumeSeconds = 6.0;
    static constexpr double kMaxResumeSeconds = 30.0;

    // Payloads received from all clients, in arrival order, and the refusals, while recording (the default): a
    // relay that runs for long turns it off, so that nothing a client sent is kept once routed.
    std::vector<RelayCodec::Bytes> GetReceived() const;
    void SetRecording(bool record);
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForClients(size_t count, std::chrono::milliseconds timeout) const;

    // Writes bytes as they are to every client.
    void SendRaw(const RelayCodec::Bytes &bytes);
    // Closes every client connection (the peers see an orderly close).
    void CloseClients();
    // Closes the connection of the client accepted at that position (0 the first), as a relay dropping it.
    void DropClient(size_t index);

    // Match-room mode.
    void SetWithholdTicketReply(bool withhold) { m_withholdTicketReply = withhold; }
    // Stops listening for good, so that new connections are refused; returns once the port is closed (bounded).
    bool RefuseConnections();
    void SetCloseAfterTicket(bool close) { m_closeAfterTicket = close; }
    // The "SCT" seconds and the number of "ERPLY" a room received, in arrival order.
    std::vector<float> GetCleanupTimers(const std::string &matchID) const;
    size_t GetReplayRequests(const std::string &matchID) const;
    // The clients that presented the match's ticket and are still connected.
    size_t GetRoomMembers(const std::string &matchID) const;
    // The places taken now: the room's ticket and the place (0 host, 1 guest) of each connected player.
    struct SSeat
    {
        uint32_t ticket;
        int32_t player;
    };
    std::vector<SSeat> GetSeats() const;
    // Payloads of one tag received so far, from every client.
    size_t CountReceived(const std::string &tag) const;
    // "SJR" goes unanswered, as from a relay that is silent.
    void SetWithholdSpectatorReply(bool withhold) { m_withholdSpectatorReply = withhold; }
    // Spectators a room takes at most (4 unless set).
    void SetSpectatorLimit(size_t limit) { m_spectatorLimit = limit; }
    void SetStatsInterval(std::chrono::milliseconds interval) { m_statsIntervalMs = interval.count(); }
    void SetIdleRoomTimeout(std::chrono::milliseconds timeout) { m_idleRoomTimeoutMs = timeout.count(); }
    // The rooms the relay holds now (open ones, and ended ones until they go).
    size_t GetRoomCount() const;
    // The bytes the rooms' backlogs hold together.
    size_t GetBacklogsBytes() const;
    // The spectators watching the match now.
    size_t GetSpectators(const std::string &matchID) const;
    // The likes its spectators sent ("SLM" less "SUM").
    size_t GetLikes(const std::string &matchID) const;

    // One message a player of a room sent, as spectators are given it.
    struct SReplayed
    {
        float seconds; // since the room opened
        int32_t player;
        RelayCodec::Bytes payload;
    };
    // What the room's players have sent so far, in arrival order; empty for an unknown match.
    std::vector<SReplayed> GetBacklog(const std::string &matchID) const;

    // Relay thread, with no lock of the relay held: whether the match has a player at that place (0 host,
    // 1 guest) who reached the matchmaker from the address the ticket's socket comes from. Without one every
    // place of every match may be taken. Either way a place, once taken, is taken again only from the address
    // of the socket that took it first.
    using tAdmission = std::function<bool(const std::string &matchID, int32_t player, const std::string &address)>;
    void SetAdmission(tAdmission admission);
    // Relay thread, with no lock of the relay held: the id of the match listed to a spectator of that address
    // whose ticket is the one given ("" for none). With one, a spectator joins only the room of that match;
    // without one, the one room with the ticket.
    using tSpectatorAdmission = std::function<std::string(uint32_t ticket, const std::string &address)>;
    void SetSpectatorAdmission(tSpectatorAdmission admission);
    // Relay thread, with no lock of the relay held: the room's players left, their reconnect windows closed and
    // its cleanup time passed. The room (its backlog) is there during the call and goes after it.
    using tRoomClosed = std::function<void(const std::string &matchID)>;
    void SetRoomClosed(tRoomClosed closed);
    // Relay thread, with no lock of the relay held: the room's match was settled by the first defeat a player
    // claimed ("PD" with its lost flag set), the loser's place (0 host, 1 guest); once a room.
    using tDefeatSettled = std::function<void(const std::string &matchID, int32_t loser)>;
    void SetDefeatSettled(tDefeatSettled settled);
    // Why tickets and notices from clients were refused, in order (each also a line on standard error).
    std::vector<std::string> GetRefusals() const;

private:
    struct SClient
    {
        int socket;
        RelayCodec::CDecoder decoder;
        RelayCodec::Bytes pending;
        size_t pendingFrames;
        std::string room;
        // Match-room mode: 0 host, 1 guest, from the "TKT".
        int32_t player = 0;
        // The room a spectator watches.
        std::string watching;
        // Frames the client has not taken yet; a client whose socket failed or who stopped reading is dropped.
        RelayCodec::Bytes outbox;
        bool broken = false;
        // "SJR"s that joined nothing: past kMaxSpectatorTries the client is dropped, so that tickets cannot be
        // tried one after another on a connection.
        int spectatorTries = 0;
        // The spectator's like of the match it watches counts once; an unlike takes back only that one.
        bool liked = false;
        // A player's reconnect window and resume pause, from its "TKT".
        double disconnectSeconds = kDefaultDisconnectSeconds;
        double resumeSeconds = kDefaultResumeSeconds;
        // The address of the socket's other end.
        std::string address {};
    };

    struct SRoom
    {
        std::vector<float> cleanupTimers;
        size_t replayRequests = 0;
        size_t members = 0;
        // Relay thread only.
        uint32_t ticket = 0;
        std::chrono::steady_clock::time_point opened;
        std::vector<SReplayed> backlog;
        bool finished = false;
        size_t spectators = 0;
        size_t likes = 0;
        std::chrono::steady_clock::time_point emptiedAt;
        // The last ticket or message of one of its players.
        std::chrono::steady_clock::time_point lastActivity;
        // The payload bytes in the backlog, at most kMaxBacklogBytes; once full, later messages are not kept.
        size_t backlogBytes = 0;
        bool backlogFull = false;
        // The places (0 host, 1 guest) connected clients hold, and the address each was first taken from.
        std::set<int32_t> seated;
        std::map<int32_t, std::string> seatAddresses;
        // Places whose player is away, with the end of its reconnect window; relay thread only.
        std::map<int32_t, std::chrono::steady_clock::time_point> away;
        // Places whose player stayed away past its window: their tickets are refused.
        std::set<int32_t> gone;
        // The match is decided (a defeat went through, or a player stayed away): a leave opens no window, and
        // the spectators and the replay, whose match has ended, hear nothing of it.
        bool settled = false;
        // A player's claimed defeat settled the match.
        bool defeatSettled = false;
    };

    // Relay thread.
    void Run();
    void Accept(int listenSocket);
    bool ReadFrom(size_t index);
    void Route(size_t from, const RelayCodec::Bytes &payload);
    void Queue(SClient &client, const RelayCodec::Bytes &payload);
    void Flush(SClient &client);
    // Sends what the socket takes now and keeps the rest in the client's outbox.
    void Write(SClient &client, const RelayCodec::Bytes &bytes);
    void SendOutbox(SClient &client);
    // Closes the clients marked broken (which may mark others: their "DC" goes to full outboxes too).
    void DropBroken();
    void RunCommands();
    // Match-room mode: false when the client is to be closed.
    bool RouteInRoom(size_t from, const RelayCodec::Bytes &payload);
    void LeaveRoom(size_t index);
    // A notice of the relay about the player at a place: to the room's members but the one at except as it is, to
    // its spectators and its replay as a message of that place.
    void Announce(const std::string &matchID, int32_t player, const RelayCodec::Bytes &notice, size_t except);
    // Under the lock: the entry for the room's backlog, kept while the backlog has room.
    SReplayed Backlogged(const std::string &matchID, SRoom &room, int32_t player, const RelayCodec::Bytes &payload);
    // "DCD" for every place whose reconnect window has closed.
    void SettleAbsences();
    void JoinAsSpectator(SClient &client, const RelayCodec::Bytes &payload, size_t at);
    static RelayCodec::Bytes Replayed(const SReplayed &entry);
    void SendStats(SClient &client, const SRoom &room);
    void SendStatsWhenDue();
    // Empty when the client may take the place.
    std::string AdmissionRefusal(const SClient &client, const std::string &matchID, int32_t player);
    void Refuse(const std::string &reason);
    // Reports and removes the rooms whose players left and whose windows and cleanup time are over; drops the
    // clients of idle rooms.
    void EndRooms();

    const RelayCodec::Format m_format;
    const Mode m_mode;
    const SRelayFaults m_faults;
    // The bytes a frame holds besides its payload.
    const size_t m_frameOverhead;
    // Listening sockets: 127.0.0.1, then ::1 when listened on.
    std::vector<int> m_listen;
    uint16_t m_port = 0;
    std::vector<SClient> m_clients;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RelayCodec::Bytes> m_received;
    size_t m_clientCount = 0;
    std::deque<RelayCodec::Bytes> m_rawSends;
    bool m_closeRequested = false;
    std::map<std::string, SRoom> m_rooms;
    std::atomic<bool> m_withholdTicketReply {false};
    bool m_refuseConnections = false;
    bool m_listenClosed = false;
    std::atomic<bool> m_closeAfterTicket {false};
    std::vector<size_t> m_drops;
    std::atomic<bool> m_withholdSpectatorReply {false};
    std::atomic<size_t> m_spectatorLimit {4};
    std::atomic<int64_t> m_statsIntervalMs {5000};
    std::atomic<int64_t> m_idleRoomTimeoutMs {kDefaultIdleRoomTimeout.count()};
    // The payload bytes of every room's backlog, at most kMaxBacklogsBytes; under the lock.
    size_t m_backlogsBytes = 0;
    std::chrono::steady_clock::time_point m_lastStats;
    tAdmission m_admission;
    tSpectatorAdmission m_spectatorAdmission;
    tRoomClosed m_roomClosed;
    tDefeatSettled m_defeatSettled;
    bool m_recording = true;
    std::vector<std::string> m_refusals;

    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
