#pragma once

#include "RelayCodec.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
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
// sender or pairs two clients (an "ECHO" latency test always goes back to its sender), and can damage what it
// sends: byte-wise splits, several frames per write, junk before each marker. Runs on its own thread
// ("Loopback Relay"); every wait has a deadline.
class CLoopbackRelay
{
public:
    enum class Mode
    {
        Echo,
        Pair,
    };

    enum class Families
    {
        Both,
        IPv4Only,
    };

    CLoopbackRelay(RelayCodec::Format format, Mode mode = Mode::Echo, SRelayFaults faults = SRelayFaults(),
                   Families families = Families::Both);
    ~CLoopbackRelay();
    CLoopbackRelay(const CLoopbackRelay &) = delete;
    CLoopbackRelay &operator=(const CLoopbackRelay &) = delete;

    uint16_t GetPort() const { return m_port; }

    // Payloads received from all clients, in arrival order.
    std::vector<RelayCodec::Bytes> GetReceived() const;
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForClients(size_t count, std::chrono::milliseconds timeout) const;

    // Writes bytes as they are to every client.
    void SendRaw(const RelayCodec::Bytes &bytes);
    // Closes every client connection (the peers see an orderly close).
    void CloseClients();
    // Closes the connection of the client accepted at that position (0 the first), as a relay dropping it.
    void DropClient(size_t index);

private:
    struct SClient
    {
        int socket;
        RelayCodec::CDecoder decoder;
        RelayCodec::Bytes pending;
        size_t pendingFrames;
    };

    // Relay thread.
    void Run();
    void Accept(int listenSocket);
    bool ReadFrom(size_t index);
    void Route(size_t from, const RelayCodec::Bytes &payload);
    void Queue(SClient &client, const RelayCodec::Bytes &payload);
    void Flush(SClient &client);
    void Write(int socket, const RelayCodec::Bytes &bytes);
    void RunCommands();

    const RelayCodec::Format m_format;
    const Mode m_mode;
    const SRelayFaults m_faults;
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
    std::vector<size_t> m_drops;

    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
