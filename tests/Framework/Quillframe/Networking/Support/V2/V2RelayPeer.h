#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The relay's half of a QXMulti V2 session, for tests on 127.0.0.1 (port 0), over TCP or UDP. It reads and
// writes the packets with a codec of its own (sharing no code with the engine's framing or session), answers
// handshakes, takes data in order and acknowledges the last in-order number (messages ahead of a gap wait for
// it, copies are dropped), echoes each message back over its own reliable stream with
// resends every 0.5 s, answers hang-ups, and resumes a session by its ID when a client reconnects from a new
// port or connection. Fixed fault schedules decide what happens to each frame it receives and sends.
// Runs on its own thread ("V2 Relay Peer").
class CV2RelayPeer
{
public:
    enum class Transport
    {
        TCP,
        UDP,
    };

    enum class Fate
    {
        Pass,
        Drop,
        Duplicate,
        Delay, // held back and handled after the next frame
    };

    // Index of the frame (counted per direction from 0) -> what happens to it. A schedule is periodic, so a
    // frame sent again is never dropped: a resend round whose length is a multiple of the period would
    // otherwise lose the same message every round, and the link would never recover.
    using tSchedule = std::function<Fate(size_t index)>;

    struct SOptions
    {
        bool echo = true;
        uint32_t firstSequence = 70000;
        tSchedule incoming;
        tSchedule outgoing;
    };

    CV2RelayPeer(Transport transport, SOptions options);
    ~CV2RelayPeer();
    CV2RelayPeer(const CV2RelayPeer &) = delete;
    CV2RelayPeer &operator=(const CV2RelayPeer &) = delete;

    uint16_t GetPort() const { return m_port; }

    // Payloads taken in order, per session ID.
    std::vector<std::string> GetReceived(const std::string &sessionId) const;
    bool WaitForReceived(const std::string &sessionId, size_t count, std::chrono::milliseconds timeout) const;
    // True once every echoed payload of the session has been acknowledged.
    bool WaitForEchoesAcknowledged(const std::string &sessionId, std::chrono::milliseconds timeout) const;
    bool WaitForHangup(const std::string &sessionId, std::chrono::milliseconds timeout) const;
    // Frames received so far (before the incoming schedule), and how many handshakes of each kind were answered.
    size_t GetFramesReceived() const;
    size_t GetFirstHandshakes() const;
    size_t GetReconnectHandshakes() const;
    // The UDP port the session's client last wrote from (0 when unknown).
    uint16_t GetClientPort(const std::string &sessionId) const;

private:
    struct SPeerAddress
    {
        int tcpSocket = -1;
        uint32_t udpAddress = 0;
        uint16_t udpPort = 0;
        bool operator<(const SPeerAddress &other) const;
    };

    struct SSession
    {
        SPeerAddress address;
        uint32_t lastReceived = 0;
        uint32_t nextSequence = 0;
        std::vector<std::pair<uint32_t, std::string>> unacknowledged;
        std::chrono::steady_clock::time_point resendAt;
        std::vector<std::string> received;
        // Messages that arrived ahead of a gap, by sequence number.
        std::map<uint32_t, std::string> ahead;
        bool hungUp = false;
    };

    using tBytes = std::vector<uint8_t>;

    // Peer thread.
    void Run();
    void AcceptTcp();
    void ReadTcp(int socket);
    void ReadUdp();
    void Incoming(const SPeerAddress &from, const tBytes &frame);
    void Handle(const SPeerAddress &from, const tBytes &frame);
    void Send(const SPeerAddress &to, const tBytes &frame, bool again = false);
    void Write(const SPeerAddress &to, const tBytes &frame);
    void Resend();
    SSession *SessionAt(const SPeerAddress &address);

    const Transport m_transport;
    const SOptions m_options;
    int m_socket = -1;
    uint16_t m_port = 0;
    std::map<int, tBytes> m_tcpBuffers;
    size_t m_incomingCount = 0;
    size_t m_outgoingCount = 0;
    // Highest data sequence number seen from each address: a data frame at or below it is a resend.
    std::map<SPeerAddress, uint32_t> m_highestIncoming;
    std::vector<std::pair<SPeerAddress, tBytes>> m_heldIncoming;
    std::vector<std::pair<SPeerAddress, tBytes>> m_heldOutgoing;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::string, SSession> m_sessions;
    size_t m_firstHandshakes = 0;
    size_t m_reconnectHandshakes = 0;

    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
