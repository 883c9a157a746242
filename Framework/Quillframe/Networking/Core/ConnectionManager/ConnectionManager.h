#pragma once

#include "Networking/Core/ConnectionManager/Connection/ConnectionMap.h"
#include "Networking/Core/ConnectionManager/ConnectionTables.h"
#include "Networking/Core/ConnectionManager/DisconnectCounter.h"
#include "Networking/Core/ConnectionManager/DisconnectReason.h"
#include "Networking/Core/ConnectionManager/TrackedDelegate.h"
#include "Networking/Core/NetworkTypes.h"
#include "Networking/Core/Transport/TransportContext.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CConnection;
class CDebugStream;
class CEventManager;
class CNetworkConfig;
class IConnectionDelegate;

// Runs the realtime connections of a match over the TCP and UDP transports. Everything that touches a socket
// runs on the manager's own thread ("Network Transport"); clients on other threads only queue work and read
// state under short locks. Received messages wait in each delegate's message queue until DispatchReceived hands
// them over. Session connections (QXMulti V2) survive the loss of their transport connection and reconnect
// under a new handle.
//
// Locks, always in this order: a delegate's lock, the pause lock (network thread only), the connection lock, one
// of the two tracking locks, a message queue's lock; the delivery lock is taken alone. Delegate calls raised
// under the connection lock are collected and delivered once the thread's outermost hold of it ends, each under
// the delegate's lock only: a delegate may call back into the manager from any notification, and what that
// raises is delivered after the notification returns.
//
// Must be owned by a std::shared_ptr: delegates and the network thread hold shared references.
class CConnectionManager : public std::enable_shared_from_this<CConnectionManager>
{
public:
    CConnectionManager(CEventManager *eventManager, CDebugStream *debugStream);
    ~CConnectionManager();
    CConnectionManager(const CConnectionManager &) = delete;
    CConnectionManager &operator=(const CConnectionManager &) = delete;

    // Main thread: control.
    void SetDeliverOnNetworkThread(bool deliver) { m_deliverOnNetworkThread = deliver; }
    bool GetDeliverOnNetworkThread() const { return m_deliverOnNetworkThread; }
    void StartNetworkThread();
    // Ends the sessions, resumes a paused thread and waits for it to end. Nothing on the network thread.
    void StopNetworkThread();
    bool IsRunning() const { return m_running; }
    // Holds the network thread at its next pending-work step until Resume.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    void DispatchReceived();

    // Clients. Connect writes the new handle at once (0 when the protocol cannot run on that transport); the
    // connection starts on the network thread.
    void Connect(tConnectionHandle &handle, IConnectionDelegate *delegate, eRealtimeProtocol protocol, bool useUDP,
                 SNetworkHost host, const std::string &sessionID);
    // Reconnects the session with that ID; with an empty ID, the connection of the handle.
    void Reconnect(tConnectionHandle &handle, const std::string &sessionID);
    // Closes the transport connection; the connection stays for a reconnect.
    void Disconnect(tConnectionHandle &handle);
    void EndSession(const std::string &sessionID);
    // Retires the connection of the handle as EndSession retires a session: for connections without a session ID.
    void EndConnection(tConnectionHandle handle);
    // Server half: queues a listener whose accepted connections go to the delegate.
    void Listen(IConnectionDelegate *delegate, eRealtimeProtocol protocol, bool useUDP, const SNetworkHost &host);
    bool GetHost(SNetworkHost &host, tConnectionHandle handle);
    void SetDisconnectReason(tConnectionHandle handle, eDisconnectReason reason);
    eDisconnectReason GetDisconnectReason(tConnectionHandle handle);
    void Log(tConnectionHandle handle, const char *format, ...) __attribute__((format(printf, 3, 4)));

    // Delegates.
    void TrackConnection(tConnectionHandle handle, IConnectionDelegate *delegate, eTrackKind kind);
    // Forgets the delegate and drops the calls on their way to it; a call to it under way on another thread ends
    // first, so the caller must not hold the delegate's lock (as its own notifications do).
    void RemoveDelegate(IConnectionDelegate *delegate);
    bool FlushDelegateReceive(const tConnectionHandle handle, IConnectionDelegate *delegate);

    // Inspection.
    size_t GetConnectionCount();
    bool HasConnection(tConnectionHandle handle);
    // The port of the delegate's first open listener (0 while none is open).
    tPortNumber GetListenerPort(IConnectionDelegate *delegate);
    CDisconnectCounter GetDisconnectCounter();
    size_t GetSendTrackingCount();
    size_t GetReceiveTrackingCount();

private:
    using tPending = std::pair<CConnection *, IConnectionDelegate *>;

    // A notification for a delegate, raised under the connection lock.
    struct SDelegateCall
    {
        IConnectionDelegate *delegate = nullptr;
        std::function<void()> call;
    };

    // What one thread is delivering: the calls left and the delegate of the call under way.
    struct SDelivery
    {
        std::thread::id thread;
        std::deque<SDelegateCall> calls;
        IConnectionDelegate *current = nullptr;
    };

    // Holds the connection lock; the outermost scope of a thread delivers the calls raised under it once the
    // lock is released.
    class CConnectionLock
    {
    public:
        explicit CConnectionLock(CConnectionManager &manager);
        ~CConnectionLock();
        CConnectionLock(const CConnectionLock &) = delete;
        CConnectionLock &operator=(const CConnectionLock &) = delete;

    private:
        CConnectionManager &m_manager;
    };

    // Connection lock held.
    void Raise(IConnectionDelegate *delegate, std::function<void()> call);
    // No lock held.
    void Deliver(std::vector<SDelegateCall> &raised);
    void ForgetDeliveries(IConnectionDelegate *delegate);
    void UnmapDelegate(IConnectionDelegate *delegate);

    // Network thread.
    void NetworkThreadMain();
    void _NetworkThread_CleanGarbage();
    void _NetworkThread_UpdateDelegates();
    void _NetworkThread_RunAsyncOps();
    void _NetworkThread_UpdateTrackedSendingDelegates();
    void _NetworkThread_ProcessPendingConnections();
    void _NetworkThread_ProcessPendingListeners();
    void _NetworkThread_ConnectCB(const Transport::Error &error, const Transport::Connection &connection,
                                  bool useUDP);
    void _NetworkThread_ReadCB(const Transport::Error &error, const Transport::Connection &connection);
    void _NetworkThread_WriteCB(const Transport::Error &error, const Transport::Connection &connection,
                                uint32_t bytesWritten);
    void _NetworkThread_ListenCB(const Transport::Error &error, const Transport::Listener &listener);
    void _NetworkThread_AcceptCB(const Transport::Error &error, const Transport::Listener &listener,
                                 const Transport::Connection &connection, const SNetworkHost &peer);
    void AssertNetworkThread() const;

    // Connection lock held.
    Transport::Interface &TransportOf(const CConnection *connection);
    void StartReading(CConnection *connection, const Transport::Connection &transportConnection);
    void StartWrite(CConnection *connection);
    void MarkGarbage(CConnection *connection, IConnectionDelegate *delegate);
    bool IsGarbage(tConnectionHandle handle);
    bool IsHangingUp(tConnectionHandle handle);
    void TrackDelegate(tConnectionHandle handle, IConnectionDelegate *delegate);
    // The current transport connection failed: a disconnection, or a failed connect before the handshake.
    void TransportLost(CConnection *connection);
    // A first connect or reconnect did not come up.
    void FailConnection(CConnection *connection, IConnectionDelegate *delegate);
    void CloseTransportConnections(CConnection *connection, tConnectionHandle handle);
    void Adopt(CConnection *connection, IConnectionDelegate *&delegate);
    void DestroyConnection(CConnection *connection);
    // Hangs up or retires the connection (null or already closing: nothing).
    void End(CConnection *connection);
    void DestroyListener(SListenerRecord *record);

    void UntrackDelegate(IConnectionDelegate *delegate, eTrackKind kind);
    // Removes the entries of the handle and those that cached the connection.
    void UntrackHandle(tConnectionHandle handle, const CConnection *connection);

    static constexpr float kGarbagePeriod = 1.0f;
    static constexpr float kDelegatePeriod = 0.0125f;
    static constexpr float kAsyncOpsPeriod = 0.0125f;

    CEventManager *m_eventManager;
    CDebugStream *m_debugStream;
    std::unique_ptr<CNetworkConfig> m_networkConfig;

    // Filled by the first transport context and emptied by the last.
    Transport::SIORecord *m_ioRecord = nullptr;
    std::unique_ptr<Transport::Context> m_tcp;
    std::unique_ptr<Transport::Context> m_udp;

    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stopRequested {false};
    bool m_paused = false;
    bool m_deliverOnNetworkThread = true;
    std::thread m_thread;

    std::recursive_mutex m_connectionLock;
    // Connection lock: how deep the holding thread is, and the calls it raised.
    int m_lockDepth = 0;
    std::vector<SDelegateCall> m_raised;
    std::mutex m_deliveryLock;
    std::condition_variable m_deliveryDone;
    std::list<SDelivery> m_deliveries;
    std::recursive_mutex m_sendTrackingLock;
    std::recursive_mutex m_receiveTrackingLock;
    std::mutex m_pauseLock;

    // Every connection the manager has not destroyed yet.
    std::vector<std::unique_ptr<CConnection>> m_ownedConnections;
    CConnectionMap m_connections;
    std::deque<tPending> m_pendingConnections;
    std::vector<CConnection *> m_garbage;
    std::vector<Transport::Connection> m_closeTcpConnections;
    std::vector<Transport::Connection> m_closeUdpConnections;
    std::vector<Transport::Listener> m_closeTcpListeners;
    std::vector<Transport::Listener> m_closeUdpListeners;

    std::vector<std::unique_ptr<SListenerRecord>> m_ownedListeners;
    ConnectionTables::tListenerList m_listeners;
    std::deque<std::pair<SListenerRecord *, IConnectionDelegate *>> m_pendingListeners;
    ConnectionTables::tConnectionDelegateMap m_connectionDelegates;
    ConnectionTables::tListenerDelegateMap m_listenerDelegates;
    CDisconnectCounter m_disconnectCounter;
    // The last retired connections' handles and disconnect reasons.
    std::deque<std::pair<tConnectionHandle, uint32_t>> m_retiredReasons;

    std::vector<STrackedDelegate> m_sendTracking;
    std::vector<STrackedDelegate> m_receiveTracking;

    Transport::Timer m_garbageTimer;
    Transport::Timer m_delegateTimer;
    Transport::Timer m_asyncOpsTimer;
};
