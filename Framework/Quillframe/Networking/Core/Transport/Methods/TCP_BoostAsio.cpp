/*
 * Carries the transport's connections over TCP streams with asio sockets. Calls find or create a
 * record and start an operation, whose completion handler later reports from the loop through the
 * user's callback. The maps in SState hold the callers' references while pending socket operations
 * hold their own, so deleting a connection closes its socket and the last handler to finish frees
 * the memory. Handlers that need SState reach it through a weak pointer and cope with the method
 * being gone. Reads and accepts form chains, in which a completion arms the next operation until
 * an error or a deletion ends them.
 */
#include "Networking/Core/Transport/Methods/TCP_BoostAsio.h"

#include "Networking/Core/Transport/Methods/AsioIORecord.h"

#include <array>
#include <map>
#include <set>
#include <vector>

namespace Transport::Method
{
namespace
{
using boost::asio::ip::tcp;
using boost::system::error_code;

// Limit of one read, not of a frame. TCP keeps no message boundaries, so 2500 bytes sent at once
// take at least three reads, and one read may hold parts of two frames.
constexpr size_t kReadSize = 1024;
constexpr int kListenBacklog = 128;

// Must outlive the call that starts an operation, since asio works on the socket and readArea
// until the handler runs. That is why the handlers capture a shared pointer to it.
struct SConnectionRecord : SRecord
{
    explicit SConnectionRecord(boost::asio::io_context &io) : socket(io) {}

    uint64_t handle = 0;
    ConnectCallback connectCallback;
    ReadCallback readCallback;
    std::array<uint8_t, kReadSize> readArea {};
    tcp::socket socket;
    // Borrowed from the caller of Read, who must keep it alive until the connection is deleted or
    // another buffer is given.
    tPacketReceiveBuffer *receiveBuffer = nullptr;
    // True while a read is pending. Read checks it so that two reads never fill readArea at the
    // same time.
    bool reading = false;
    // True until async_connect completes; Shutdown uses it to tell unfinished connects from
    // established connections.
    bool connecting = false;
};

struct SListenerRecord : SRecord
{
    explicit SListenerRecord(boost::asio::io_context &io) : acceptor(io), prepared(io) {}

    uint64_t handle = 0;
    AcceptCallback acceptCallback;
    tcp::acceptor acceptor;
    // The socket the next accepted connection lands in. It has to be unopened when an accept
    // starts.
    tcp::socket prepared;
};

using tConnectionPtr = std::shared_ptr<SConnectionRecord>;
using tListenerPtr = std::shared_ptr<SListenerRecord>;

// The pointer in the handle owns nothing. It serves as a second key beside the number when the
// handle comes back.
Connection HandleOf(const tConnectionPtr &record)
{
    return Connection {record->handle, record.get()};
}

// A failing option is logged and the connection kept, since it works without it. Keep-alive is not
// tried once no_delay has failed.
void SetConnectionOptions(tcp::socket &socket, uint64_t handle)
{
    error_code code;
    socket.set_option(tcp::no_delay(true), code);
    if (!code)
        socket.set_option(boost::asio::socket_base::keep_alive(true), code);
    if (code)
        QX_PRINT("## Transport - Could not set options on connection %llu: %s", (unsigned long long)handle,
                 code.message().c_str());
}
}

struct TCP_BoostAsio::SState
{
    SIORecord *io = nullptr;
    // The callers' references; pending operations hold their own.
    std::map<uint64_t, tConnectionPtr> connections;
    std::map<uint64_t, tListenerPtr> listeners;
    // Resolves under way, so that Shutdown can cancel them.
    std::set<std::shared_ptr<tcp::resolver>> resolvers;

    // The caller's pointer is compared but not followed; IsValid is called on the map's own
    // record. A stale handle whose record has been freed is thus turned away without touching its
    // memory, and the null record given out with a failed connect matches nothing.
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
};

namespace
{
// Must not be called while a read is pending. After DeleteConnection the aborted read still
// completes here, but it finds the callback empty and so reports to nobody.
void StartRead(const tConnectionPtr &record)
{
    record->reading = true;
    record->socket.async_read_some(
        boost::asio::buffer(record->readArea), [record](const error_code &code, size_t count) {
            record->reading = false;
            // An orderly close by the peer arrives as eof and is reported as kDisconnected. No
            // further read is armed, and the record stays mapped until the caller deletes it.
            if (code == boost::asio::error::eof || (!code && count == 0))
            {
                InvokeGuarded(record->readCallback, Error::Failure(kDisconnected), HandleOf(record));
                return;
            }
            if (code)
            {
                InvokeGuarded(record->readCallback, ToError(code), HandleOf(record));
                return;
            }
            if (record->receiveBuffer == nullptr)
                return;
            // A full buffer ends the chain instead of skipping data: with bytes missing from the
            // middle of the stream, the frames after them could not be told apart.
            if (record->receiveBuffer->Write(record->readArea.data(), count).status == eRingBufferResult_Full)
            {
                InvokeGuarded(record->readCallback, Error::Failure(kReceiveBufferOverflowed), HandleOf(record));
                return;
            }
            // Armed before the callback, so that reading is true if the callback calls Read, which
            // then only swaps callback and buffer. If the callback deletes the connection instead,
            // closing the socket aborts this new read.
            StartRead(record);
            InvokeGuarded(record->readCallback, Error::Success(), HandleOf(record));
        });
}

// Keeps one accept pending per listener. The lambda holds the listener strongly but the state
// weakly, so a pending accept does not keep a destroyed method's state alive.
void StartAccept(const std::weak_ptr<TCP_BoostAsio::SState> &weakState, const tListenerPtr &listener)
{
    listener->acceptor.async_accept(listener->prepared, [weakState, listener](const error_code &code) {
        auto state = weakState.lock();
        // DeleteListener empties the callback, so the accept it aborted ends here without a
        // report.
        if (!state || !listener->acceptCallback)
            return;
        const Listener listenerHandle {listener->handle, listener.get()};
        if (code)
        {
            InvokeGuarded(listener->acceptCallback, ToError(code), Listener {listener->handle, nullptr},
                          Connection(), SNetworkHost());
            // Running out of descriptors may pass, so accepting goes on. Any other error ends the
            // chain for this listener.
            if (IsTooManyOpenFiles(code) && listener->acceptor.is_open())
            {
                listener->prepared = tcp::socket(state->io->io);
                StartAccept(weakState, listener);
            }
            return;
        }

        auto record = std::make_shared<SConnectionRecord>(state->io->io);
        // Moving the accepted socket into its own record makes the connection independent of the
        // listener, but leaves prepared unusable until it is replaced.
        record->socket = std::move(listener->prepared);
        record->handle = ++state->io->connectionHandles;
        SetConnectionOptions(record->socket, record->handle);
        // Mapped before the accept callback runs, so that the callback can already call Read,
        // Write or DeleteConnection with the new handle.
        state->connections[record->handle] = record;

        SNetworkHost host;
        error_code endpointCode;
        const tcp::endpoint remote = record->socket.remote_endpoint(endpointCode);
        if (!endpointCode)
            host.host = remote.address().to_string();
        const tcp::endpoint local = record->socket.local_endpoint(endpointCode);
        if (!endpointCode)
            host.port = local.port();

        InvokeGuarded(listener->acceptCallback, Error::Success(), listenerHandle, HandleOf(record), host);
        // The callback may have deleted the listener, and a closed acceptor must not be armed
        // again.
        if (listener->acceptor.is_open())
        {
            listener->prepared = tcp::socket(state->io->io);
            StartAccept(weakState, listener);
        }
    });
}
}

TCP_BoostAsio::TCP_BoostAsio(SIORecord **ioRecordSlot)
    : AsioMethodBase(ioRecordSlot), m_state(std::make_shared<SState>())
{
    m_state->io = &IO();
}

// Runs before the base destructor, which may free the io_context these sockets belong to. Connect,
// read and accept callbacks are emptied before the close, so aborted handlers that run later, on a
// record shared with another method, call none of them.
TCP_BoostAsio::~TCP_BoostAsio()
{
    error_code ignored;
    for (auto &entry : m_state->connections)
    {
        entry.second->connectCallback.clear();
        entry.second->readCallback.clear();
        entry.second->receiveBuffer = nullptr;
        entry.second->socket.close(ignored);
    }
    for (auto &entry : m_state->listeners)
    {
        entry.second->acceptCallback.clear();
        entry.second->acceptor.close(ignored);
        entry.second->prepared.close(ignored);
    }
    m_state->connections.clear();
    m_state->listeners.clear();
}

// Resolves and then connects, reporting from the loop. The caller supplies the handle, which
// becomes the map key, so it must not be that of a live connection: its entry would be replaced.
void TCP_BoostAsio::Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback)
{
    auto resolver = std::make_shared<tcp::resolver>(IO().io);
    m_state->resolvers.insert(resolver);
    std::weak_ptr<SState> weakState = m_state;
    resolver->async_resolve(
        AddressOf(host), std::to_string(host.port), tcp::resolver::address_configured,
        [weakState, resolver, handle, callback](const error_code &code, const tcp::resolver::results_type &results) {
            auto state = weakState.lock();
            if (!state)
                return;
            state->resolvers.erase(resolver);
            // Cancelled by Shutdown.
            if (code == boost::asio::error::operation_aborted)
                return;
            if (code)
            {
                InvokeGuarded(callback, ToError(code), Connection {handle, nullptr});
                return;
            }
            auto record = std::make_shared<SConnectionRecord>(state->io->io);
            record->handle = handle;
            record->connectCallback = callback;
            record->connecting = true;
            // Mapped before the outcome is known, so that Shutdown and the destructor can find and
            // close a connect still under way.
            state->connections[handle] = record;
            // Every resolved address in turn, IPv6 and IPv4 alike, until one accepts.
            boost::asio::async_connect(
                record->socket, results, [weakState, record](const error_code &connectCode, const tcp::endpoint &) {
                    record->connecting = false;
                    // Emptied by Shutdown or the destructor: the connect was given up and nobody
                    // is told.
                    if (!record->connectCallback)
                        return;
                    if (!connectCode)
                    {
                        SetConnectionOptions(record->socket, record->handle);
                        InvokeGuarded(record->connectCallback, Error::Success(), HandleOf(record));
                        return;
                    }
                    // A failed connect leaves nothing behind: no socket, no record for the caller to delete.
                    const ConnectCallback failed = record->connectCallback;
                    record->connectCallback.clear();
                    error_code ignored;
                    record->socket.close(ignored);
                    if (auto owner = weakState.lock())
                    {
                        auto found = owner->connections.find(record->handle);
                        // The handle may by now map to a different record, which has to stay.
                        if (found != owner->connections.end() && found->second == record)
                            owner->connections.erase(found);
                    }
                    InvokeGuarded(failed, ToError(connectCode), Connection {record->handle, nullptr});
                });
        });
}

// May be called from the connection's own callbacks: InvokeGuarded runs a copy, and the local
// pointer keeps the record alive past the erase. A write still pending has its own copy of its
// callback and reports even after the deletion, normally with an aborted code.
void TCP_BoostAsio::DeleteConnection(const Connection &connection)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    if (!record)
        return;
    record->connectCallback.clear();
    record->readCallback.clear();
    record->receiveBuffer = nullptr;
    error_code ignored;
    record->socket.close(ignored);
    m_state->connections.erase(connection.handle);
}

// Returns the handle before anything is bound; success or failure is known when listenCallback
// runs from the loop. Only the first resolved address is used.
uint64_t TCP_BoostAsio::Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback)
{
    const uint64_t handle = NewListenerHandle();
    auto resolver = std::make_shared<tcp::resolver>(IO().io);
    std::weak_ptr<SState> weakState = m_state;
    resolver->async_resolve(
        AddressOf(host), std::to_string(host.port), tcp::resolver::address_configured,
        [weakState, resolver, handle, listenCallback, acceptCallback](const error_code &code,
                                                                      const tcp::resolver::results_type &results) {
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
            const tcp::endpoint endpoint = results.begin()->endpoint();
            error_code setupCode;
            listener->acceptor.open(endpoint.protocol(), setupCode);
            // Has to come before bind to have an effect. On POSIX systems it lets a restarted
            // listener take its port while old connections linger in TIME_WAIT.
            if (!setupCode)
                listener->acceptor.set_option(tcp::acceptor::reuse_address(true), setupCode);
            if (!setupCode)
                listener->acceptor.bind(endpoint, setupCode);
            if (!setupCode)
                listener->acceptor.listen(kListenBacklog, setupCode);
            // The first failing step skips the rest. The listener has not been mapped yet, so
            // leaving the handler destroys it and closes its acceptor.
            if (setupCode)
            {
                InvokeGuarded(listenCallback, ToError(setupCode), Listener {handle, nullptr});
                return;
            }
            listener->acceptCallback = acceptCallback;
            state->listeners[handle] = listener;
            InvokeGuarded(listenCallback, Error::Success(), Listener {handle, listener.get()});
            // The listen callback may have deleted the listener already.
            if (listener->acceptor.is_open())
                StartAccept(weakState, listener);
        });
    return handle;
}

// Accepted connections have their own sockets and records and stay open.
void TCP_BoostAsio::DeleteListener(const Listener &listener)
{
    tListenerPtr record = m_state->FindListener(listener);
    if (!record)
        return;
    record->acceptCallback.clear();
    error_code ignored;
    record->acceptor.close(ignored);
    record->prepared.close(ignored);
    m_state->listeners.erase(listener.handle);
}

// Starts the read chain or, when one is running, just replaces the callback and buffer that its
// next completion will use.
void TCP_BoostAsio::Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    if (!record)
    {
        QX_PRINT("## Transport - Read on unknown connection %llu", (unsigned long long)connection.handle);
        return;
    }
    record->readCallback = callback;
    record->receiveBuffer = buffer;
    if (!record->reading)
        StartRead(record);
}

// Sends one frame. Writes are not queued here, so the next Write on a connection has to wait for
// this one's callback: overlapping async_write calls can mix their bytes in the stream.
void TCP_BoostAsio::Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback)
{
    tConnectionPtr record = m_state->FindConnection(connection);
    auto frame = std::make_shared<std::vector<uint8_t>>();
    SRingBufferResult taken;
    if (record && buffer != nullptr)
    {
        // Copies the frame out and then seeks back to where it began, so it stays in the buffer;
        // moving past it is left to the caller.
        taken = buffer->Read(*frame);
        if (taken.status == eRingBufferResult_Success)
            buffer->Seek(taken.offsetBefore);
    }
    if (!record || taken.status != eRingBufferResult_Success)
    {
        // Reported from the I/O loop, never from inside the caller's own call.
        const Error error = Error::Failure(record ? kNoPacketToWrite : "Unknown connection");
        boost::asio::post(IO().io, [callback, error, connection]() { InvokeGuarded(callback, error, connection, 0u); });
        return;
    }
    // The lambda holds frame only to keep the bytes alive until the write ends. On an error,
    // written may be less than the frame's size.
    boost::asio::async_write(record->socket, boost::asio::buffer(*frame),
                             [record, frame, callback](const error_code &code, size_t written) {
                                 InvokeGuarded(callback, ToError(code), HandleOf(record),
                                               static_cast<uint32_t>(written));
                             });
}

void TCP_BoostAsio::Shutdown()
{
    // A resolve or connect still under way would hold the run loop until the system gives up on it (a connect
    // to an address that never answers: minutes). They end without their callbacks.
    for (const auto &resolver : m_state->resolvers)
        resolver->cancel();
    error_code ignored;
    for (auto it = m_state->connections.begin(); it != m_state->connections.end();)
    {
        // Established connections are left open for their owners to delete.
        if (!it->second->connecting)
        {
            ++it;
            continue;
        }
        it->second->connectCallback.clear();
        it->second->socket.close(ignored);
        it = m_state->connections.erase(it);
    }
}

std::string TCP_BoostAsio::GetStats(const Connection &)
{
    return std::string();
}

std::string TCP_BoostAsio::GetStats(const Listener &)
{
    return std::string();
}

// Tells which port the system picked when Listen was given port 0. An unknown listener or a failed
// query gives 0.
tPortNumber TCP_BoostAsio::GetLocalPort(const Listener &listener)
{
    tListenerPtr record = m_state->FindListener(listener);
    if (!record)
        return 0;
    error_code code;
    const tcp::endpoint local = record->acceptor.local_endpoint(code);
    return code ? 0 : local.port();
}
}
