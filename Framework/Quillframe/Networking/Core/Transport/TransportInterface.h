#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/NetworkTypes.h"

#include <boost/function.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// The byte transports under the realtime connections. Everything here runs on the connection manager's network
// thread: it calls the operations and Run, and every callback is invoked from inside Run.
namespace Transport
{
// The I/O service and handle counters that the two methods of a manager share. The manager owns a slot holding a
// pointer to it; the first method constructed fills the slot and the last one destroyed empties it.
struct SIORecord;

// Base of the records that asynchronous work refers to. The marker is cleared when the record goes, as a guard
// against stale handles.
struct SRecord
{
    static constexpr uint32_t kValidMarker = 0xBAADF00D;

    SRecord() = default;
    SRecord(const SRecord &) = delete;
    SRecord &operator=(const SRecord &) = delete;
    virtual ~SRecord() { marker = 0; }
    bool IsValid() const { return marker == kValidMarker; }

    uint32_t marker = kValidMarker;
};

// Outcome of an operation; the message is empty on success.
struct Error
{
    bool failed = false;
    std::string message;

    static Error Success() { return Error(); }
    static Error Failure(const std::string &text) { return Error {true, text}; }
};

// Handles of a transport connection, a listener and a timer: cheap copies passed by value. Handles are never 0
// for live objects; the records belong to the method.
struct Connection
{
    uint64_t handle = 0;
    SRecord *record = nullptr;
};

struct Listener
{
    uint64_t handle = 0;
    SRecord *record = nullptr;
};

struct Timer
{
    uint64_t handle = 0;
    SRecord *record = nullptr;
};

using ConnectCallback = boost::function<void(const Error &, const Connection &)>;
// After each arrival of bytes (success), and once on a read failure, a disconnection or a time-out.
using ReadCallback = boost::function<void(const Error &, const Connection &)>;
using WriteCallback = boost::function<void(const Error &, const Connection &, uint32_t bytesWritten)>;
using ListenCallback = boost::function<void(const Error &, const Listener &)>;
using AcceptCallback =
    boost::function<void(const Error &, const Listener &, const Connection &, const SNetworkHost &)>;
using TimerCallback = boost::function<void()>;

// Texts of the methods' own failures.
constexpr char kReceiveBufferOverflowed[] = "Receive buffer overflowed";
constexpr char kDisconnected[] = "Disconnected";
constexpr char kNoPacketToWrite[] = "Unable to read packet from provided send buffer";
constexpr char kUdpTimedOut[] = "UDP connection timed out";

class Interface
{
public:
    virtual ~Interface() = default;

    // Next value of the counter shared by both methods; the first is 1.
    virtual uint64_t NewConnectionHandle() = 0;
    // Resolves and connects; the callback reports the outcome with a connection carrying the given handle. A failed
    // connect leaves nothing behind: its connection has no record and needs no DeleteConnection.
    virtual void Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback) = 0;
    // Closes the connection and forgets its read callback; pending work ends without callbacks.
    virtual void DeleteConnection(const Connection &connection) = 0;
    // Returns the new listener's handle at once; the callback reports whether listening started.
    virtual uint64_t Listen(const SNetworkHost &host, ListenCallback listenCallback,
                            AcceptCallback acceptCallback) = 0;
    virtual void DeleteListener(const Listener &listener) = 0;
    // From now on received bytes are appended to the buffer, which must outlive the connection's reading.
    virtual void Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback) = 0;
    // Writes the oldest frame of the buffer and leaves it there: the caller removes written frames.
    virtual void Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback) = 0;
    virtual Timer StartTimer(TimerCallback callback, double periodSeconds) = 0;
    // Clears the record in the caller's copy; the callback is not invoked again.
    virtual void StopTimer(Timer &timer) = 0;
    virtual bool IsTimerActive(const Timer &timer) = 0;
    // Runs completions of both methods until no work is left; returns how many ran. A callback that throws is
    // logged and running goes on.
    virtual size_t Run() = 0;
    // Stops the method's own background timers and ends connects still under way, without their callbacks.
    virtual void Shutdown() = 0;
    virtual std::string GetStats(const Connection &connection) = 0;
    virtual std::string GetStats(const Listener &listener) = 0;
    // The port a listener is bound to (0 when unknown): what a listener on port 0 was given.
    virtual tPortNumber GetLocalPort(const Listener &listener) = 0;
};
}
