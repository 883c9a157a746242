/*
 * Gives UDP datagrams the shape of connections. An outgoing connection has its own socket and
 * receive chain, while an incoming one shares its listener's socket and is created by the first
 * datagram from an endpoint the listener does not know. UDP has no disconnect, so a periodic sweep
 * counts down on tracked connections and reports kUdpTimedOut for a silent peer. Datagrams reach
 * the caller once Read has set a buffer, and then renew the count. The sweep arms itself again
 * after each pass, so Shutdown has to stop it before Run can run out of work.
 */
#include "Networking/Core/Transport/Methods/UDP_BoostAsio.h"

#include "Networking/Core/Transport/Methods/AsioIORecord.h"
#include "Utilities/Strings/StringHelper.h"

#include <array>
#include <chrono>
#include <list>
#include <map>
#include <vector>

namespace Transport::Method
{
namespace
{
using boost::asio::ip::udp;
using boost::system::error_code;

// One byte more than the largest datagram taken, so that a longer one shows as such rather than arriving cut.
constexpr size_t kReceiveAreaSize = UDP_BoostAsio::kMaxDatagramSize + 1;
// Sweeps a silent connection lasts: the first takes the count to 1, the second to 0. The silence
// allowed therefore lies between one and two periods. With sweeps at 10 and 20 s, a peer last
// heard at 1 s times out after 19 s, one last heard at 9 s after 11 s.
constexpr int kInitialCountdown = 2;

using tReceiveArea = std::array<uint8_t, kReceiveAreaSize>;

struct SListenerRecord;

// Serves both directions. An outgoing record owns a socket and receives on it; an incoming one has
// a null socket and uses its listener's for sending and receiving.
struct SConnectionRecord : SRecord
{
    // Tells of an outgoing record freed without passing one of the paths that close its socket:
    // DeleteConnection, the method's destructor or a failed Connect.
    ~SConnectionRecord() override
    {
        if (outgoing && socket && socket->is_open())
            QX_PRINT("## UDP Transport - ERROR! Socket still open when cleaning up outgoing connection %llu",
                     (unsigned long long)handle);
    }

    uint64_t handle = 0;
    ReadCallback readCallback;
    udp::endpoint remote;
    // Borrowed from the caller of Read, who must keep it alive until the connection is deleted or
    // another buffer is given. While it is null, datagrams are dropped and do not renew the
    // countdown.
    tPacketReceiveBuffer *receiveBuffer = nullptr;
    // Sweeps left before the connection is reported as timed out.
    int countdown = kInitialCountdown;
    bool outgoing = false;
    // Outgoing connections only.
    ConnectCallback connectCallback;
    std::unique_ptr<udp::socket> socket;
    // Filled in by asio with the source of the datagram in area, and compared with remote before
    // the data is used.
    udp::endpoint sender;
    tReceiveArea area {};
    // Incoming connections only.
    std::weak_ptr<SListenerRecord> listener;
};

using tConnectionPtr = std::shared_ptr<SConnectionRecord>;

// Holds its connections strongly while they point back weakly, so the two do not keep each other
// alive in a cycle.
struct SListenerRecord : SRecord
{
    explicit SListenerRecord(boost::asio::io_context &io) : socket(io) {}

    uint64_t handle = 0;
    AcceptCallback acceptCallback;
    udp::socket socket;
    tReceiveArea area {};
    // Source of the datagram in area. Like area it is overwritten by the next receive, so both
    // must be dealt with before that is armed.
    udp::endpoint sender;
    // The listener's transport connections by remote endpoint.
    std::map<udp::endpoint, tConnectionPtr> connections;
};

using tListenerPtr = std::shared_ptr<SListenerRecord>;

Connection HandleOf(const tConnectionPtr &record)
{
    return Connection {record->handle, record.get()};
}
}

struct UDP_BoostAsio::SState
{
    // The timer is tied to the io_context, so this state has to be gone before the base class may
    // free the I/O record. Being a member of the derived class, it is released first.
    explicit SState(SIORecord &ioRecord) : io(&ioRecord), sweep(ioRecord.io) {}

    SIORecord *io;
    std::chrono::milliseconds sweepPeriod {0};
    boost::asio::steady_timer sweep;
    // Needed beside cancel: a sweep that had already expired when it was cancelled completes
    // without an error and would otherwise arm the next one.
    bool sweepStopped = false;
    // Connections whose inactivity is counted, in the order they started.
    std::list<std::weak_ptr<SConnectionRecord>> tracked;
    // The callers' references; pending receives and listener maps hold their own.
    std::map<uint64_t, tConnectionPtr> connections;
    std::map<uint64_t, tListenerPtr> listeners;

    // The record pointer is compared and not followed, so a handle kept after its connection was
    // deleted finds nothing, even when the memory is gone.
    tConnectionPtr FindConnection(const Connection &connection) const
    {
        auto found = connections.find(connection.handle);
        if (found == connections.end() || found->second.get() != connection.record || !found->second->IsValid())
            return nullptr;
        return found->second;
    }

    tListenerPtr FindListener(const Listener &listener) const
    {
        auto found = listeners.find(listener.handle);
        if (found == listeners.end() || found->second.get() != listener.record || !found->second->IsValid())
            return nullptr;
        return found->second;
    }

    // Drops entries whose connection no longer exists along with the one asked for. It must not
    // run while the sweep is walking the list.
    void Untrack(const SConnectionRecord *record)
    {
        tracked.remove_if([record](const std::weak_ptr<SConnectionRecord> &entry) {
            auto live = entry.lock();
            return !live || live.get() == record;
        });
    }
};

namespace
{
using tStatePtr = std::shared_ptr<UDP_BoostAsio::SState>;
using tWeakState = std::weak_ptr<UDP_BoostAsio::SState>;

// Arms one sweep, whose handler arms the next. The state is captured weakly, so the timer it
// contains does not keep it alive.
void ArmSweep(const tWeakState &weakState, std::chrono::steady_clock::time_point expiry)
{
    auto armed = weakState.lock();
    if (!armed || armed->sweepStopped)
        return;
    armed->sweep.expires_at(expiry);
    armed->sweep.async_wait([weakState, expiry](const error_code &code) {
        auto state = weakState.lock();
        if (!state || code == boost::asio::error::operation_aborted || state->sweepStopped)
            return;
        // Read callbacks may delete connections and so change tracked, which is why they wait
        // until the walk is over. The strong pointers keep the records alive until then, and a
        // connection deleted by an earlier callback has an empty readCallback and is passed over.
        std::vector<tConnectionPtr> expired;
        for (auto entry = state->tracked.begin(); entry != state->tracked.end();)
        {
            auto record = entry->lock();
            if (record && --record->countdown > 0)
            {
                ++entry;
                continue;
            }
            if (record)
                expired.push_back(record);
            // Leaving the list means a connection times out once. It stays in the maps until the
            // caller deletes it.
            entry = state->tracked.erase(entry);
        }
        for (const tConnectionPtr &record : expired)
            InvokeGuarded(record->readCallback, Error::Failure(kUdpTimedOut), HandleOf(record));
        // Each expiry a whole period after the previous one, whatever the callbacks took.
        ArmSweep(weakState, expiry + state->sweepPeriod);
    });
}

// Shared by both directions. The order of the checks matters: an empty or oversized datagram, or
// one arriving before a buffer is set, does not count as a sign of life, while one that merely
// finds the buffer full does.
void BufferReceivedData(const tConnectionPtr &record, const uint8_t *bytes, size_t count)
{
    if (count == 0)
    {
        QX_PRINT("## UDP Transport - ERROR! Unexpected code path");
        return;
    }
    if (count > UDP_BoostAsio::kMaxDatagramSize)
    {
        QX_PRINT("## UDP Transport - Dropped a datagram of more than %zu bytes on connection %llu",
                 UDP_BoostAsio::kMaxDatagramSize, (unsigned long long)record->handle);
        return;
    }
    if (record->receiveBuffer == nullptr)
        return;
    // The peer is alive even when its datagram has no room.
    record->countdown = kInitialCountdown;
    // A datagram goes in whole or not at all, since part of one would be useless to the reader.
    // With 100 bytes free, 100 bytes are stored and 101 are dropped. The connection goes on, as
    // UDP may lose datagrams anyway.
    if (tPacketReceiveBuffer::kCapacity - record->receiveBuffer->GetLength() < count)
    {
        QX_PRINT("## UDP Transport - Receive buffer full, dropped a datagram of %zu bytes on connection %llu", count,
                 (unsigned long long)record->handle);
        return;
    }
    record->receiveBuffer->Write(bytes, count);
    InvokeGuarded(record->readCallback, Error::Success(), HandleOf(record));
}

// Keeps one receive pending on an outgoing connection's socket; the captured record keeps area and
// sender in place meanwhile. An error ends the chain. After DeleteConnection that error is
// operation_aborted, which is not logged and finds the callback already empty.
void ReceiveOnConnection(const tConnectionPtr &record)
{
    record->socket->async_receive_from(
        boost::asio::buffer(record->area), record->sender, [record](const error_code &code, size_t count) {
            if (code)
            {
                if (code != boost::asio::error::operation_aborted)
                    QX_PRINT("## UDP Transport - An error occurred receiving data on UDP socket for connection %llu "
                             "(%s)",
                             (unsigned long long)record->handle, code.message().c_str());
                InvokeGuarded(record->readCallback, ToError(code), HandleOf(record));
                return;
            }
            // The socket is never connected, so the system delivers datagrams from other senders
            // too. Those are ignored, but receiving goes on.
            if (record->sender == record->remote)
                BufferReceivedData(record, record->area.data(), count);
            // The read callback may have deleted the connection and closed the socket.
            if (record->socket->is_open())
                ReceiveOnConnection(record);
        });
}

// Sorts the datagrams of one socket by sender, handing each to the connection of that endpoint or
// creating one. The next receive is armed last, because it reuses area and sender.
void ReceiveOnListener(const tWeakState &weakState, const tListenerPtr &listener)
{
    listener->socket.async_receive_from(
        boost::asio::buffer(listener->area), listener->sender,
        [weakState, listener](const error_code &code, size_t count) {
            auto state = weakState.lock();
            if (!state || !listener->IsValid())
            {
                QX_PRINT("## UDP Transport - Invalid listener data in _Listen_ReceiveFrom callback (%s)",
                         code.message().c_str());
                return;
            }
            // Deleted: the socket was closed under the pending receive.
            if (!listener->socket.is_open())
                return;

            const Listener listenerHandle {listener->handle, listener.get()};
            auto known = listener->connections.find(listener->sender);
            if (code)
            {
                if (known != listener->connections.end())
                {
                    InvokeGuarded(known->second->readCallback, ToError(code), HandleOf(known->second));
                }
                else
                {
                    SNetworkHost host;
                    host.host = listener->sender.address().to_string();
                    host.port = listener->sender.port();
                    InvokeGuarded(listener->acceptCallback, ToError(code), listenerHandle, Connection(), host);
                }
                if (IsTooManyOpenFiles(code))
                {
                    QX_PRINT("## UDP Transport - Cannot accept connection as too many files are open in system");
                    if (listener->socket.is_open())
                        ReceiveOnListener(weakState, listener);
                }
                return;
            }

            if (known != listener->connections.end())
            {
                BufferReceivedData(known->second, listener->area.data(), count);
            }
            else
            {
                // The sender's endpoint is what identifies an incoming connection, so a peer that
                // comes back from another port is a new one.
                auto record = std::make_shared<SConnectionRecord>();
                record->handle = ++state->io->connectionHandles;
                record->remote = listener->sender;
                record->listener = listener;
                // Tracked from its first datagram, so that a peer that falls silent right away
                // still times out. Tracking and both map entries come before the accept callback,
                // which may already call Read, Write or DeleteConnection on the handle.
                state->tracked.push_back(record);
                listener->connections[record->remote] = record;
                state->connections[record->handle] = record;
                SNetworkHost host;
                host.host = record->remote.address().to_string();
                host.port = record->remote.port();
                InvokeGuarded(listener->acceptCallback, Error::Success(), listenerHandle, HandleOf(record), host);
                // Kept only when the accept callback attached a buffer.
                BufferReceivedData(record, listener->area.data(), count);
            }
            // The callbacks above may have deleted the listener.
            if (listener->socket.is_open())
                ReceiveOnListener(weakState, listener);
        });
}
}

UDP_BoostAsio::UDP_BoostAsio(SIORecord **ioRecordSlot, double sweepPeriodSeconds)
    : AsioMethodBase(ioRecordSlot), m_state(std::make_shared<SState>(IO()))
{
    m_state->sweepPeriod = std::chrono::milliseconds(static_cast<int64_t>(sweepPeriodSeconds * 1000.0));
    // The first sweep is due at once and the later ones at whole periods from this moment: with a
    // period of 5 s, at 0, 5 and 10 s.
    ArmSweep(m_state, std::chrono::steady_clock::now());
}

// Closes the sockets while the io_context still exists; the base destructor, which may free it,
// runs later. Read, connect and accept callbacks are emptied first, so aborted receives that
// complete later call none of them.
UDP_BoostAsio::~UDP_BoostAsio()
{
    error_code ignored;
    m_state->sweepStopped = true;
    m_state->sweep.cancel();
    for (auto &entry : m_state->connections)
    {
        entry.second->readCallback.clear();
        entry.second->connectCallback.clear();
        entry.second->receiveBuffer = nullptr;
        if (entry.second->socket)
            entry.second->socket->close(ignored);
    }
    for (auto &entry : m_state->listeners)
    {
        entry.second->acceptCallback.clear();
        // A pending receive may still hold the listener; emptying its map releases the connection
        // records without waiting for that.
        entry.second->connections.clear();
        entry.second->socket.close(ignored);
    }
    m_state->connections.clear();
    m_state->listeners.clear();
    m_state->tracked.clear();
}

// Reports success as soon as a local socket is ready, which says nothing about whether a peer is
// there. One that never answers shows later as kUdpTimedOut, through the callback given to Read.
void UDP_BoostAsio::Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback)
{
    auto resolver = std::make_shared<udp::resolver>(IO().io);
    tWeakState weakState = m_state;
    resolver->async_resolve(
        AddressOf(host), std::to_string(host.port), udp::resolver::address_configured,
        [weakState, resolver, handle, callback](const error_code &code, const udp::resolver::results_type &results) {
            auto state = weakState.lock();
            if (!state)
                return;
            if (code || results.empty())
            {
                InvokeGuarded(callback, code ? ToError(code) : Error::Failure("No address to connect to"),
                              Connection {handle, nullptr});
                return;
            }
            auto record = std::make_shared<SConnectionRecord>();
            record->handle = handle;
            record->outgoing = true;
            // Only the first address is used. Without a handshake, nothing here would show that it
            // fails and that the next should be tried.
            record->remote = results.begin()->endpoint();
            record->connectCallback = callback;
            record->socket = std::make_unique<udp::socket>(state->io->io);
            state->tracked.push_back(record);
            state->connections[handle] = record;

            error_code openCode;
            record->socket->open(record->remote.protocol(), openCode);
            // Port 0 lets the system choose a free local port, so the receive below has an address
            // to listen on before anything has been sent.
            if (!openCode)
                record->socket->bind(udp::endpoint(record->remote.protocol(), 0), openCode);
            if (openCode)
            {
                // Nothing is left behind for the caller to delete.
                error_code ignored;
                record->socket->close(ignored);
                state->Untrack(record.get());
                state->connections.erase(handle);
                InvokeGuarded(callback, ToError(openCode), Connection {handle, nullptr});
                return;
            }
            // Started before the callback, which may delete the connection; closing the socket
            // then aborts this receive. In the other order it would be armed on a closed socket.
            ReceiveOnConnection(record);
            // Nothing is exchanged to establish a UDP connection.
            InvokeGuarded(callback, Error::Success(), HandleOf(record));
        });
}

// May be called from the connection's own callbacks, as the local pointer keeps the record alive
// past the erase. A send still pending has its own copy of its callback and reports even after the
// deletion.
void UDP_BoostAsio::DeleteConnection(const Connection &connection)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    if (!record)
    {
        QX_PRINT("## UDP Transport - ERROR! Connection data invalid");
        return;
    }
    error_code ignored;
    if (record->outgoing)
    {
        record->socket->close(ignored);
    }
    else if (auto listener = record->listener.lock())
    {
        // Once the endpoint is unmapped, the next datagram from it creates a new connection with a
        // new handle. Comparing the record spares an entry that belongs to another connection.
        auto entry = listener->connections.find(record->remote);
        if (entry != listener->connections.end() && entry->second == record)
            listener->connections.erase(entry);
    }
    record->receiveBuffer = nullptr;
    record->readCallback.clear();
    record->connectCallback.clear();
    m_state->Untrack(record.get());
    m_state->connections.erase(connection.handle);
}

// Returns the handle before anything is bound; listenCallback tells from the loop whether it
// worked. Only the first resolved address is used.
uint64_t UDP_BoostAsio::Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback)
{
    const uint64_t handle = NewListenerHandle();
    auto resolver = std::make_shared<udp::resolver>(IO().io);
    tWeakState weakState = m_state;
    resolver->async_resolve(
        AddressOf(host), std::to_string(host.port), udp::resolver::address_configured,
        [weakState, resolver, handle, listenCallback, acceptCallback](const error_code &code,
                                                                      const udp::resolver::results_type &results) {
            auto state = weakState.lock();
            if (!state)
                return;
            if (code || results.empty())
            {
                InvokeGuarded(listenCallback, code ? ToError(code) : Error::Failure("No address to listen on"),
                              Listener {handle, nullptr});
                return;
            }
            auto listener = std::make_shared<SListenerRecord>(state->io->io);
            listener->handle = handle;
            const udp::endpoint endpoint = results.begin()->endpoint();
            error_code setupCode;
            listener->socket.open(endpoint.protocol(), setupCode);
            if (!setupCode)
                listener->socket.bind(endpoint, setupCode);
            // The listener has not been mapped yet, so leaving the handler destroys it and closes
            // its socket.
            if (setupCode)
            {
                InvokeGuarded(listenCallback, ToError(setupCode), Listener {handle, nullptr});
                return;
            }
            listener->acceptCallback = acceptCallback;
            state->listeners[handle] = listener;
            InvokeGuarded(listenCallback, Error::Success(), Listener {handle, listener.get()});
            // The listen callback may have deleted the listener already.
            if (listener->socket.is_open())
                ReceiveOnListener(weakState, listener);
        });
    return handle;
}

// Incoming connections stay in the state's map until the caller deletes them. With the socket
// closed no datagram reaches them any more, so those still tracked time out in the sweep.
void UDP_BoostAsio::DeleteListener(const Listener &listener)
{
    tListenerPtr record = m_state->FindListener(listener);
    if (!record)
        return;
    record->acceptCallback.clear();
    error_code ignored;
    record->socket.close(ignored);
    m_state->listeners.erase(listener.handle);
}

// Starts no receive, unlike over TCP: the chains run from Connect or Listen on. Datagrams that
// came before the first Read are lost, except that a Read made inside the accept callback still
// gets the one that opened the connection.
void UDP_BoostAsio::Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    if (!record)
    {
        QX_PRINT("## UDP Transport - ERROR! Connection data invalid");
        return;
    }
    record->readCallback = callback;
    record->receiveBuffer = buffer;
}

// Sends one frame as one datagram.
void UDP_BoostAsio::Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    tListenerPtr listener = record && !record->outgoing ? record->listener.lock() : nullptr;
    // Sending an incoming connection's data through the listener's socket makes it come from the
    // port the peer wrote to, which a peer that checks the sender, as ReceiveOnConnection does,
    // needs. When the listener is gone there is no socket left and the write is reported as an
    // unknown connection.
    udp::socket *socket = record ? (record->outgoing ? record->socket.get() : listener ? &listener->socket : nullptr)
                                 : nullptr;
    auto frame = std::make_shared<std::vector<uint8_t>>();
    SRingBufferResult taken;
    if (socket != nullptr && buffer != nullptr)
    {
        // Copies the frame and seeks back to where it began, so it stays in the buffer; moving
        // past it is left to the caller.
        taken = buffer->Read(*frame);
        if (taken.status == eRingBufferResult_Success)
            buffer->Seek(taken.offsetBefore);
    }
    if (socket == nullptr || taken.status != eRingBufferResult_Success)
    {
        // Reported from the I/O loop, never from inside the caller's own call.
        const Error error = Error::Failure(socket != nullptr ? kNoPacketToWrite : "Unknown connection");
        boost::asio::post(IO().io, [callback, error, connection]() { InvokeGuarded(callback, error, connection, 0u); });
        return;
    }
    // The listener is held until the send completes: its socket sends for the incoming connection.
    socket->async_send_to(boost::asio::buffer(*frame), record->remote,
                          [record, listener, frame, callback](const error_code &code, size_t sent) {
                              InvokeGuarded(callback, ToError(code), HandleOf(record), static_cast<uint32_t>(sent));
                          });
}

// Ends the timeouts but closes no socket: receives still pending hold the run loop until their
// connections and listeners are deleted.
void UDP_BoostAsio::Shutdown()
{
    m_state->sweepStopped = true;
    m_state->sweep.cancel();
}

std::string UDP_BoostAsio::GetStats(const Connection &)
{
    return std::string();
}

std::string UDP_BoostAsio::GetStats(const Listener &listener)
{
    tListenerPtr record = m_state->FindListener(listener);
    if (!record)
        return StringHelper::Format("ERROR! Invalid listener data passed to GetStats() - handle was %llu",
                                    (unsigned long long)listener.handle);
    // Counts the endpoints mapped at this moment, including connections that timed out but have
    // not been deleted.
    return StringHelper::Format("Listener %llu has %zu transport connections", (unsigned long long)listener.handle,
                                record->connections.size());
}

// Gives the port the system chose when Listen was asked for port 0, or 0 when the listener is
// unknown or the query fails.
tPortNumber UDP_BoostAsio::GetLocalPort(const Listener &listener)
{
    tListenerPtr record = m_state->FindListener(listener);
    if (!record)
        return 0;
    error_code code;
    const udp::endpoint local = record->socket.local_endpoint(code);
    return code ? 0 : local.port();
}
}
