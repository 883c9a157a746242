/*
 * Opens outgoing relay connections, moves their bytes through non-blocking sockets and turns
 * status changes and received messages into delegate notifications. Connect registers a connection
 * and starts a thread that resolves the host and tries its addresses; the thread leaves its
 * outcome in fields under the status lock, and the next Update joins it and takes over the socket.
 * Update then reads, frames and writes for each connected entry, while Send only queues framed
 * bytes. Notifications go into one queue that is drained after the loop over the connections, and
 * ended connections are erased last, so a delegate can still query them from its handler.
 */
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManagerImpl.h"

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/IPv4_Helper.h"
#include "Networking/Legacy/Multiplayer/LegacyPacketBuffer.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// The most one connection reads in one Update, since Receive calls recv once; larger input stays
// in the kernel until later frames.
constexpr size_t kReadChunk = 4096;
// With a first interval of 0.01 s that doubles each time, the nine attempts come after waits of
// 0.01, 0.02 and so on up to 2.56 s. The tenth expiry, 5.12 s later, drops the connection, about
// 10.23 s after the queue stopped emptying.
constexpr uint32_t kMaxWriteAttempts = 9;
constexpr float kBaseRetryInterval = 0.01f;
constexpr float kRetryMultiplier = 2.0f;
constexpr double kDefaultConnectTimeout = 5.0;
// The connect thread looks at its stop flag at least this often while it waits for a connect.
constexpr int kConnectPollSliceMs = 50;

using Clock = std::chrono::steady_clock;

// Shared by the whole process, so handles stay distinct across managers. Counting starts at 1
// because 0 is what AddConnection returns for a refusal.
std::atomic<tConnectionHandle> s_nextHandle {1};
// Connect threads and the main thread both write log lines; this keeps them from running into each
// other inside LogLine.
std::mutex s_logMutex;

// "settings"."network" of the settings document; read on the main thread when a connection starts.
struct SConnectSettings
{
    // When false, the connect thread ignores the deadline and waits for the system's own verdict,
    // still waking regularly to look at the stop flag.
    bool useCustomConnect = true;
    double timeoutSeconds = kDefaultConnectTimeout;
    tNetMgr::tResolver resolver;
};

// A missing key or a value of an unexpected type leaves the default in place, so a partial
// settings document is enough.
SConnectSettings ReadConnectSettings()
{
    SConnectSettings result;
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return result;
    const auto network = settings.get_obj().find("network");
    if (network == settings.get_obj().end() || network->second.type() != json_spirit::obj_type)
        return result;
    const json_spirit::mObject &object = network->second.get_obj();
    const auto custom = object.find("use_custom_connect");
    if (custom != object.end() && custom->second.type() == json_spirit::bool_type)
        result.useCustomConnect = custom->second.get_bool();
    // The number may be written as a real or an integer, so 3 and 3.0 give the same limit. An
    // integer held as unsigned 64-bit is not taken and the default stays. Negative values pass
    // through here and are raised to 0 in ConnectThread.
    const auto timeout = object.find("custom_connect_timeout");
    if (timeout != object.end())
    {
        if (timeout->second.type() == json_spirit::real_type)
            result.timeoutSeconds = timeout->second.get_real();
        else if (timeout->second.type() == json_spirit::int_type && !timeout->second.is_uint64())
            result.timeoutSeconds = static_cast<double>(timeout->second.get_int64());
    }
    return result;
}

// The socket address of a numeric address text with the port, or empty when the text is no address.
std::vector<uint8_t> ParseAddress(const std::string &text, uint16_t port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The numeric flags rule out a name lookup, so this call does not go to the network and text
    // that is not an address simply fails.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *result = nullptr;
    if (getaddrinfo(text.c_str(), std::to_string(port).c_str(), &hints, &result) != 0)
        return {};
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(result->ai_addr);
    // Copying the raw bytes keeps the family and the length together, so one vector type serves
    // IPv4 and IPv6. The vector's size is later passed to connect as the address length.
    std::vector<uint8_t> address(raw, raw + result->ai_addrlen);
    freeaddrinfo(result);
    return address;
}

// Expects an IPv4 or IPv6 address, as any family other than AF_INET is read as IPv6. The buffer
// size fits the longest text of either.
std::string AddressText(const sockaddr *address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void *raw = address->sa_family == AF_INET
                          ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr)
                          : static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
    inet_ntop(address->sa_family, raw, text, sizeof(text));
    return text;
}
}

std::vector<std::string> CLegacyNetConnectionManager::ResolveHostName(const std::string &name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Asking for one socket type keeps getaddrinfo from listing the same address again for each
    // type it knows.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *results = nullptr;
    const int resolveError = getaddrinfo(name.c_str(), nullptr, &hints, &results);
    if (resolveError != 0)
        throw std::runtime_error(gai_strerror(resolveError));
    std::vector<std::string> addresses;
    for (const addrinfo *result = results; result != nullptr; result = result->ai_next)
    {
        if (result->ai_family == AF_INET || result->ai_family == AF_INET6)
            addresses.push_back(AddressText(result->ai_addr));
    }
    freeaddrinfo(results);
    return addresses;
}

// One relay connection. The connect thread owns the socket until it has finished; the main thread uses it only
// after joining that thread.
class CNetMgrImpl::CConnection
{
public:
    // Stores the delegate as a plain pointer without owning it; RemoveDelegate clears it before it
    // can dangle. The status stays at not connected until Connect sets it.
    CConnection(CNetMgrImpl &owner, tConnectionHandle handle, eRealtimeProtocol protocol, SNetworkHost host,
                tNetMgr::IConnectionDelegate *delegate, int socketHandle)
        : m_owner(owner), m_host(std::move(host)), m_socket(socketHandle), m_handle(handle), m_delegate(delegate),
          m_protocol(protocol)
    {
    }

    // Close has to run before the members go, because destroying a std::thread that is still
    // joinable terminates the process.
    ~CConnection() { Close(); }

    const SNetworkHost &GetHost() const { return m_host; }
    tNetMgr::IConnectionDelegate *GetDelegate() const { return m_delegate; }
    void ClearDelegate() { m_delegate = nullptr; }
    eRealtimeProtocol GetProtocol() const { return m_protocol; }

    // Status and text change under one lock, so a reader cannot pair a new status with an old
    // text. The mutex is not recursive: callers must not hold it already.
    void SetStatus(eConnectionStatus status, const std::string &text)
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_status = status;
        m_statusText = text;
    }

    eConnectionStatus GetStatus() const
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        return m_status;
    }

    std::string GetStatusText() const
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        return m_statusText;
    }

    // Usable from both threads without a lock of its own, since the handle and the host are const
    // and LogLine serializes the output.
    void Log(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        const std::string text = CNetMgrImpl::FormatArgs(format, args);
        va_end(args);
        CNetMgrImpl::LogLine(m_handle, m_host.host, text);
    }

    // The thread gets its own copy of the settings, resolver included, so a later SetResolver does
    // not affect a connect in progress. It uses this object through a plain pointer, which holds
    // because Close joins it before destruction.
    void StartConnectThread(uint32_t attempt, SConnectSettings settings)
    {
        m_connectThread = std::thread([this, attempt, settings] { ConnectThread(attempt, settings); });
    }

    // Main thread: once the connect thread has ended, its outcome (2 or 3) applies while the connection is still
    // connecting; a connection that was dropped meanwhile keeps its status.
    void ApplyConnectOutcome()
    {
        eConnectionStatus outcome = eConnectionStatus_NotConnected;
        {
            std::lock_guard<std::mutex> lock(m_statusMutex);
            // The status test makes an earlier Disconnect win: if the delegate dropped the
            // connection while the thread was connecting, a late success is not announced.
            if (!m_connectFinished || m_status != eConnectionStatus_Connecting)
                return;
            outcome = m_connectOutcome;
            // Clearing the flag makes the outcome apply once. The lock ends with this block
            // because SetStatus below takes the same mutex.
            m_connectFinished = false;
        }
        // The thread has already published its outcome, so the join is short. It also makes the
        // thread's writes to the socket field visible here, which the reads and writes that follow
        // in Update rely on.
        if (m_connectThread.joinable())
            m_connectThread.join();
        if (outcome != eConnectionStatus_Connected && outcome != eConnectionStatus_ConnectionFailed)
            return;
        SetStatus(outcome, "");
        m_owner.PostStatus(m_delegate, m_handle, outcome);
    }

    // Reads once (status 2 only) and delivers every complete message; returns how many reached the delegate.
    size_t Receive();
    void FlushOutgoing(float dt);
    void Queue(std::vector<uint8_t> frame) { m_outgoing.push_back({std::move(frame), 0}); }

    // Stops the connect thread first and touches the socket only after the join. A second call
    // finds no thread and no socket and does nothing.
    void Close()
    {
        {
            // The lock is released before the join, because the connect thread takes the same
            // mutex to look at the flag; holding it across the join would deadlock.
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stop = true;
        }
        if (m_connectThread.joinable())
            m_connectThread.join();
        if (m_socket < 0)
            return;
        Log("Cleaning up connection");
        // Only a connection still in status 2 is shut down in both directions; one already marked
        // disconnected is just closed. ENOTCONN means the peer's side is already gone and is not
        // worth a log line.
        if (GetStatus() == eConnectionStatus_Connected && shutdown(m_socket, SHUT_RDWR) != 0 && errno != ENOTCONN)
            Log("ERROR: when shutting down socket: %s", CCore::GetErrorString(errno).c_str());
        close(m_socket);
        m_socket = -1;
        SetStatus(eConnectionStatus_NotConnected, "");
    }

private:
    struct SOutgoingFrame
    {
        std::vector<uint8_t> bytes;
        size_t written; // a frame the socket took only in part resumes here
    };

    // Done lets FlushOutgoing drop the front frame and go on. Blocked and Failed both leave it at
    // the front for the next attempt, so a send error does not end the connection by itself;
    // running out of attempts does.
    enum eWriteResult
    {
        eWriteResult_Done,
        eWriteResult_Blocked,
        eWriteResult_Failed,
    };

    // Connect thread ("Net Connection").
    void ConnectThread(uint32_t attempt, SConnectSettings settings);
    // Connect thread: opens the socket and connects it by the deadline. The error text, or empty once connected;
    // interrupted is set when Close asked it to stop.
    std::string ConnectSocket(const sockaddr *address, socklen_t length, const SConnectSettings &settings,
                              Clock::time_point deadline, bool &interrupted);
    // Connect thread: drops the socket of an address that did not connect.
    void CloseSocket();
    // Connect thread.
    bool StopRequested()
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        return m_stop;
    }
    // Connect thread: hands the outcome to the main thread's next Update.
    void FinishConnect(eConnectionStatus outcome)
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_connectOutcome = outcome;
        m_connectFinished = true;
    }

    // Only marks the connection; the next Update posts the notification and removes the entry. The
    // text stays readable through GetStatusText until then.
    void ReadFailed(const char *text) { SetStatus(eConnectionStatus_Disconnected, text); }
    void Deliver(const uint8_t *bytes, size_t count, size_t &delivered);
    eWriteResult WriteFront();

    CNetMgrImpl &m_owner;
    const SNetworkHost m_host;
    // -1 while no socket is open. After a successful connect it stays open when the thread ends,
    // and the main thread continues with it.
    int m_socket;
    const tConnectionHandle m_handle;
    tNetMgr::IConnectionDelegate *m_delegate;
    // Keeps the bytes of an incomplete message from one Receive to the next.
    CLegacyPacketBuffer m_packetBuffer;
    std::thread m_connectThread;
    // Guards the status, its text and the two connect outcome fields, which both threads use.
    mutable std::mutex m_statusMutex;
    std::mutex m_stopMutex;
    bool m_stop = false;
    eConnectionStatus m_status = eConnectionStatus_NotConnected;
    bool m_connectFinished = false;
    eConnectionStatus m_connectOutcome = eConnectionStatus_NotConnected;
    const eRealtimeProtocol m_protocol;
    // Frames leave in the order they were queued. They may be queued before the connection is up
    // and wait here, as Update flushes only in status 2.
    std::deque<SOutgoingFrame> m_outgoing;
    // Counts flush attempts since the queue was last empty, not attempts per frame.
    uint32_t m_attempts = 0;
    const uint32_t m_maxAttempts = kMaxWriteAttempts;
    double m_elapsed = 0.0;
    float m_retryInterval = kBaseRetryInterval;
    const float m_baseInterval = kBaseRetryInterval;
    const float m_retryMultiplier = kRetryMultiplier;
    std::string m_statusText;
};

void CNetMgrImpl::CConnection::ConnectThread(uint32_t attempt, SConnectSettings settings)
{
    CCore::SetThreadName("Net Connection");
    CCore::SetThreadID(THREAD_ID_LEGACY_RECEIVE);
    eConnectionStatus outcome = eConnectionStatus_ConnectionFailed;
    try
    {
        // An explicit address takes precedence, and the host name is resolved only when there is
        // none.
        const std::string &name = m_host.address.empty() ? m_host.host : m_host.address;
        std::vector<std::vector<uint8_t>> addresses;
        for (const std::string &text : settings.resolver(name))
        {
            std::vector<uint8_t> address = ParseAddress(text, m_host.port);
            // A resolver may be supplied by the caller, so text that does not parse as an address
            // is skipped and the remaining results are still used.
            if (address.empty())
                continue;
            Log(IsIPv4Address(text) ? "DNS result was an IPv4 address: %s" : "DNS result was an IPv6 address: %s",
                text.c_str());
            addresses.push_back(std::move(address));
        }
        if (addresses.empty())
            throw std::runtime_error("Host not found");

        // Every address in turn, starting with the one this attempt rotates to, all within one time limit.
        const Clock::time_point deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(std::max(0.0, settings.timeoutSeconds)));
        std::string error;
        for (size_t tried = 0; tried < addresses.size(); ++tried)
        {
            // The attempt number comes from a counter shared by the manager's connections. With
            // three addresses and attempt 4, the order is 1, 2, 0, so successive connects begin at
            // different addresses.
            const std::vector<uint8_t> &chosen = addresses[(attempt + tried) % addresses.size()];
            const sockaddr *address = reinterpret_cast<const sockaddr *>(chosen.data());
            Log("Proceeding with %s", AddressText(address).c_str());
            bool interrupted = false;
            error = ConnectSocket(address, static_cast<socklen_t>(chosen.size()), settings, deadline, interrupted);
            // Must be tested before the error text, because an interrupted connect also returns an
            // empty text, which would otherwise count as success.
            if (interrupted)
            {
                Log("Connect() thread interrupted");
                outcome = eConnectionStatus_NotConnected;
                break;
            }
            if (error.empty())
            {
                outcome = eConnectionStatus_Connected;
                break;
            }
            Log("Could not connect to %s (%s)", AddressText(address).c_str(), error.c_str());
            // The next ConnectSocket overwrites the socket field, so the failed descriptor has to
            // be closed first or it would leak.
            CloseSocket();
        }
        if (outcome == eConnectionStatus_ConnectionFailed)
            throw std::runtime_error(error);
    }
    catch (const std::exception &error)
    {
        Log("ERROR: Can't connect (%s)", error.what());
        outcome = eConnectionStatus_ConnectionFailed;
    }
    catch (...)
    {
        Log("ERROR: Can't connect (unknown error)");
        outcome = eConnectionStatus_ConnectionFailed;
    }
    // Every path above leads here. Without it the connection would remain in status 1, as Update
    // waits for the finished flag.
    FinishConnect(outcome);
    CCore::ClearThreadID();
}

std::string CNetMgrImpl::CConnection::ConnectSocket(const sockaddr *address, socklen_t length,
                                                    const SConnectSettings &settings, Clock::time_point deadline,
                                                    bool &interrupted)
{
    {
        // The stop check and the opening of the socket share one lock, so no socket is opened once
        // Close has set the flag.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        if (m_stop)
        {
            m_stop = false;
            interrupted = true;
            return "";
        }
        m_socket = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_socket < 0)
            return CCore::GetErrorString(errno);
        const int on = 1;
        // Sends small frames at once and does not hold them back to be merged with later ones.
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        setsockopt(m_socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    }
    if (connect(m_socket, address, length) == 0)
        return "";
    // On a non-blocking socket these two errors mean the connect is under way; anything else is
    // final for this address.
    if (errno != EINPROGRESS && errno != EWOULDBLOCK)
        return CCore::GetErrorString(errno);

    for (;;)
    {
        if (StopRequested())
        {
            interrupted = true;
            return "";
        }
        int slice = kConnectPollSliceMs;
        if (settings.useCustomConnect)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Still pending when the time is up: a failure, not a connection.
            if (left <= 0)
                return CCore::GetErrorString(ETIMEDOUT);
            // The wait never runs past the deadline: with 3000 ms left it is 50 ms, with 20 ms
            // left it is 20 ms.
            slice = static_cast<int>(std::min<long long>(left, kConnectPollSliceMs));
        }
        pollfd waiting {m_socket, POLLOUT, 0};
        const int ready = poll(&waiting, 1, slice);
        if (ready < 0 && errno != EINTR)
            return CCore::GetErrorString(errno);
        // Writable only means the connect has ended, well or badly; SO_ERROR tells which. A
        // timeout of the slice or an interrupting signal falls through to another round.
        if (ready > 0)
        {
            int error = 0;
            socklen_t errorLength = sizeof(error);
            if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0)
                return CCore::GetErrorString(errno);
            return error == 0 ? "" : CCore::GetErrorString(error);
        }
    }
}

void CNetMgrImpl::CConnection::CloseSocket()
{
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

size_t CNetMgrImpl::CConnection::Receive()
{
    uint8_t chunk[kReadChunk];
    const ssize_t count = recv(m_socket, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (count < 0)
    {
        // Saved at once, since the logging calls below may change errno.
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return 0;
        if (error == ECONNRESET)
            ReadFailed("connection reset");
        else if (error == ENOTCONN)
            ReadFailed("not connected");
        else
        {
            Log("Unhandled boost error when reading from socket %s: %s", m_host.host.c_str(),
                CCore::GetErrorString(error).c_str());
            ReadFailed("unhandled error");
        }
        return 0;
    }
    // Zero bytes from a stream socket mean the peer has closed its sending side.
    if (count == 0)
    {
        ReadFailed("client closed connection");
        return 0;
    }
    const size_t bytesRead = static_cast<size_t>(count);
    // When the buffer refuses the bytes, nothing is framed in this round and the connection stays
    // up.
    if (!m_packetBuffer.Append(chunk, bytesRead))
    {
        Log("ERROR: Packet buffer full - dropping buffered data");
        return 0;
    }

    size_t delivered = 0;
    const CLegacyPacketBuffer::tDeliver deliver = [this, &delivered](const uint8_t *bytes, size_t size) {
        Deliver(bytes, size, delivered);
    };
    const CLegacyPacketBuffer::tLog log = [this](const std::string &line) { Log("%s", line.c_str()); };
    switch (m_protocol)
    {
    case eRealtimeProtocol_QXMultiV1:
        m_packetBuffer.FrameQXMultiV1(deliver);
        break;
    case eRealtimeProtocol_QXMultiV2:
        // Not spoken on this path: the bytes wait until the buffer overflows.
        break;
    case eRealtimeProtocol_ZUVO:
        m_packetBuffer.FrameZUVO(bytesRead, deliver, log);
        break;
    default:
        QXAssert(false, "Unsupported protocol");
        m_packetBuffer.FrameZUVO(bytesRead, deliver, log);
        break;
    }
    return delivered;
}

// Runs for each message the framing step completes. It queues the notification and does not call
// the delegate, because Update is still iterating over the connections.
void CNetMgrImpl::CConnection::Deliver(const uint8_t *bytes, size_t count, size_t &delivered)
{
    CNetworkMessage message;
    message.SetBytes(bytes, count);
    // The media time is in seconds, so 12.5 becomes 12500 ms.
    message.SetReceiveTimeMs(static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0));
    if (m_delegate == nullptr)
    {
        Log("ERROR: No delegate set, received message has been dropped");
        return;
    }
    tNetMgr::IConnectionDelegate *delegate = m_delegate;
    const tConnectionHandle handle = m_handle;
    // The call captures delegate, handle and message by value and not this connection, so it does
    // not depend on the connection when it runs.
    m_owner.Post(delegate, [delegate, handle, message]() { delegate->MessageReceived(handle, message); });
    ++delivered;
}

CNetMgrImpl::CConnection::eWriteResult CNetMgrImpl::CConnection::WriteFront()
{
    SOutgoingFrame &frame = m_outgoing.front();
    while (frame.written < frame.bytes.size())
    {
        // MSG_NOSIGNAL makes a closed peer show up as EPIPE; without it the SIGPIPE signal would
        // end the process by default.
        const ssize_t sent = send(m_socket, frame.bytes.data() + frame.written, frame.bytes.size() - frame.written,
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
        {
            // If a 1000-byte frame is taken only up to byte 600, the next send offers the
            // remaining 400, now or in a later flush.
            frame.written += static_cast<size_t>(sent);
            continue;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return eWriteResult_Blocked;
        if (error == EPIPE)
        {
            Log("Broken pipe");
            SetStatus(eConnectionStatus_Disconnected, "broken pipe");
            // Reported as done so that the frame is discarded: with the status set to
            // disconnected, nothing is left to retry.
            return eWriteResult_Done;
        }
        Log("ERROR: Couldn't send data - %s", CCore::GetErrorString(error).c_str());
        return eWriteResult_Failed;
    }
    return eWriteResult_Done;
}

void CNetMgrImpl::CConnection::FlushOutgoing(float dt)
{
    if (m_outgoing.empty())
        return;
    // Time counts only while something is queued. A dt of 0 adds nothing and so cannot use up an
    // attempt unless the interval has already passed.
    m_elapsed += dt;
    if (m_elapsed < m_retryInterval)
        return;
    m_elapsed = 0.0;
    // The limit is checked before writing, so nine flushes are tried and the tenth expiry gives
    // up.
    if (++m_attempts > m_maxAttempts)
    {
        SetStatus(eConnectionStatus_Disconnected, "client will not ack");
        Log("Unreliable connection dropped");
        return;
    }
    // Lengthened before the write is tried; the reset below undoes it when the whole queue goes
    // out. If anything remains, the longer wait stands.
    m_retryInterval *= m_retryMultiplier;
    while (!m_outgoing.empty())
    {
        if (WriteFront() != eWriteResult_Done)
            break;
        m_outgoing.pop_front();
    }
    if (m_outgoing.empty())
    {
        m_attempts = 0;
        m_retryInterval = m_baseInterval;
    }
}

CNetMgrImpl::CNetMgrImpl() = default;

CNetMgrImpl::~CNetMgrImpl()
{
    // Closes every connection and joins its connect thread while the manager's other members still
    // exist.
    m_connections.clear();
}

CNetMgrImpl::CConnection *CNetMgrImpl::Find(tConnectionHandle handle) const
{
    const auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second.get();
}

tConnectionHandle CNetMgrImpl::Connect(eRealtimeProtocol protocol, SNetworkHost host,
                                       tNetMgr::IConnectionDelegate *delegate)
{
    // Done before the connection is created, as it keeps its host as a const copy.
    if (IsIPv4Address(host.host))
        host.host = IPv4_to_domain_name(host.host);
    const tConnectionHandle handle =
        AddConnection(protocol, std::move(host), tNetMgr::eConnectionType_Outgoing, delegate, -1);
    CConnection *connection = Find(handle);
    // Set before the notification, so that a handler asking back finds the connection registered
    // and connecting. The delegate therefore learns the handle from its handler before Connect
    // returns it.
    connection->SetStatus(eConnectionStatus_Connecting, "");
    PostStatus(delegate, handle, eConnectionStatus_Connecting);
    DeliverPosted();
    // The delegate may have dropped the connection from inside its handler.
    connection = Find(handle);
    if (connection != nullptr)
    {
        SConnectSettings settings = ReadConnectSettings();
        // The connect thread starts only after this copy, so it never reads the manager's resolver
        // while the main thread replaces it.
        settings.resolver = m_resolver;
        connection->StartConnectThread(m_connectAttempt, settings);
        ++m_connectAttempt;
        connection->Log("Attempting connection");
    }
    return handle;
}

tConnectionHandle CNetMgrImpl::AddConnection(eRealtimeProtocol protocol, SNetworkHost host,
                                             tNetMgr::eConnectionType type, tNetMgr::IConnectionDelegate *delegate,
                                             int socketHandle)
{
    // Refused before a handle is drawn, so the counter does not move.
    if (type == tNetMgr::eConnectionType_Invalid)
    {
        QX_PRINT("ERROR: Can't add connection for %s (invalid type)", host.host.c_str());
        return kInvalidConnectionHandle;
    }
    const tConnectionHandle handle = s_nextHandle++;
    m_connections[handle] =
        std::make_unique<CConnection>(*this, handle, protocol, std::move(host), delegate, socketHandle);
    return handle;
}

void CNetMgrImpl::Update(float dt)
{
    // Ended connections stay in the map until their delegates have heard of them and could read their status.
    std::vector<tConnectionHandle> ended;
    for (auto &[handle, owned] : m_connections)
    {
        CConnection &connection = *owned;
        if (connection.GetStatus() == eConnectionStatus_Connecting)
            connection.ApplyConnectOutcome();

        // Read again because ApplyConnectOutcome may just have changed it; a fresh connection is
        // thus read and flushed in the same Update.
        const eConnectionStatus status = connection.GetStatus();
        if (status == eConnectionStatus_Disconnected)
        {
            PostStatus(connection.GetDelegate(), handle, eConnectionStatus_Disconnected);
            connection.Log("Disconnected");
            ended.push_back(handle);
            continue;
        }
        if (status == eConnectionStatus_ConnectionFailed)
        {
            // No notification here, as ApplyConnectOutcome has already posted the failure.
            ended.push_back(handle);
            continue;
        }
        // Only a connected socket is read or written; before that the connect thread owns it.
        if (status == eConnectionStatus_Connected)
        {
            // A disconnect found by either call is announced by the next Update, which sees the
            // new status at the top of its loop.
            connection.Receive();
            connection.FlushOutgoing(dt);
        }
    }
    // Runs after the loop because a handler may call Connect, which inserts into the map. A
    // connection that a handler disconnects now is not in the ended list and goes through the next
    // Update.
    DeliverPosted();
    for (tConnectionHandle handle : ended)
        m_connections.erase(handle);
}

bool CNetMgrImpl::Send(tConnectionHandle handle, const CNetworkMessage &message)
{
    CConnection *connection = Find(handle);
    if (connection == nullptr)
    {
        LogLine(handle, "", "ERROR: Couldn't send message - connection doesn't exist (host may have disconnected)");
        return true;
    }
    if (message.IsEmpty())
    {
        connection->Log("ERROR: Tried to send a zero-length message");
        return true;
    }
    std::vector<uint8_t> frame;
    bool framed = false;
    switch (connection->GetProtocol())
    {
    // A false result tells the caller that this path does not carry the protocol; a missing
    // connection or an empty message is answered with true before this point.
    case eRealtimeProtocol_QXMultiV2:
        return false;
    case eRealtimeProtocol_QXMultiV1:
        framed = QXMulti::V1::EncodeMessage(frame, message);
        break;
    // Any other protocol is framed as ZUVO, matching the fallback in Receive.
    default:
        framed = ZUVO::EncodeMessage(frame, message);
        break;
    }
    // A message that cannot be framed is dropped (the encoder logged why); offering it again cannot help.
    if (framed)
        connection->Queue(std::move(frame));
    else
        connection->Log("ERROR: Message of %zu bytes dropped", message.GetSize());
    return true;
}

void CNetMgrImpl::Disconnect(tConnectionHandle handle)
{
    // Only marks the entry, so it can be called from a handler without destroying anything in use.
    // Unknown handles are ignored, and repeated calls before the next Update lead to one
    // notification.
    if (CConnection *connection = Find(handle))
        connection->SetStatus(eConnectionStatus_Disconnected, "");
}

SNetworkHost CNetMgrImpl::GetHost(tConnectionHandle handle) const
{
    const CConnection *connection = Find(handle);
    return connection == nullptr ? SNetworkHost() : connection->GetHost();
}

std::string CNetMgrImpl::GetStatusText(tConnectionHandle handle) const
{
    const CConnection *connection = Find(handle);
    return connection == nullptr ? std::string() : connection->GetStatusText();
}

void CNetMgrImpl::Post(tNetMgr::IConnectionDelegate *delegate, std::function<void()> call)
{
    // The null check sits here so that callers can pass on a connection's delegate without testing
    // it.
    if (delegate != nullptr)
        m_posted.push_back(SPostedCall {delegate, std::move(call)});
}

void CNetMgrImpl::PostStatus(tNetMgr::IConnectionDelegate *delegate, tConnectionHandle handle,
                             eConnectionStatus status)
{
    Post(delegate, [delegate, handle, status]() { delegate->ConnectionStateChanged_(handle, status); });
}

void CNetMgrImpl::DeliverPosted()
{
    // A call made from inside a notification leaves its own to this loop: one notification at a time.
    if (m_delivering)
        return;
    m_delivering = true;
    while (!m_posted.empty())
    {
        // Taken off the queue before the call, since the handler may append to the queue or,
        // through RemoveDelegate, erase from it.
        const SPostedCall next = std::move(m_posted.front());
        m_posted.pop_front();
        next.call();
    }
    m_delivering = false;
}

void CNetMgrImpl::RemoveDelegate(tNetMgr::IConnectionDelegate *delegate)
{
    // Queued calls hold the plain delegate pointer, so they must go before the delegate does.
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(),
                                  [delegate](const SPostedCall &posted) { return posted.delegate == delegate; }),
                   m_posted.end());
    for (auto &[handle, connection] : m_connections)
    {
        if (connection->GetDelegate() != delegate)
            continue;
        connection->SetStatus(eConnectionStatus_Disconnected, "Delegate destroyed");
        // With the pointer cleared, the next Update removes the connection without notifying
        // anyone.
        connection->ClearDelegate();
    }
}

std::string CNetMgrImpl::FormatArgs(const char *format, va_list args)
{
    char text[CDebugStream::kBufferSize];
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    // The returned length is that of the uncut text and can exceed the buffer, so the string is
    // built from the terminated buffer. A formatting error gives an empty text.
    return length < 0 ? std::string() : std::string(text);
}

void CNetMgrImpl::LogLine(tConnectionHandle handle, const std::string &host, const std::string &text)
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    const std::string line =
        StringHelper::Format("(%llu : %s) ", static_cast<unsigned long long>(handle), host.c_str()) + text;
    // The finished line goes in as an argument and not as the format, so a percent sign in a host
    // name or message is printed as it is.
    CDebugStream::Instance()->PrintRaw("%s", line.c_str());
}
