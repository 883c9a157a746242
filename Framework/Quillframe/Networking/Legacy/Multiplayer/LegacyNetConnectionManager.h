#pragma once

#include "Networking/Core/NetworkTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CNetworkMessage;
class CNetMgrImpl;
struct GameTime;

// Relay connections of the legacy networking path: outgoing TCP only, framed with ZUVO or QXMulti V1. Each
// connection has a short-lived thread ("Net Connection") that resolves and connects, trying every address of the
// host in turn (each attempt starts one further along) within the connect time limit; every read, write, framing
// step and notification happens on the main thread in Update. Constructing one makes it the process's current
// legacy manager, through which delegates and the network queue reach it.
class CLegacyNetConnectionManager
{
public:
    enum eConnectionType
    {
        eConnectionType_Outgoing = 0,
        eConnectionType_Accepted = 1,
        eConnectionType_Invalid = 2,
    };

    // The client of a connection. All notifications arrive on the main thread, one at a time and outside the
    // manager's own steps, so a notification may call back into the manager.
    class IConnectionDelegate
    {
    public:
        IConnectionDelegate() = default;
        IConnectionDelegate(const IConnectionDelegate &) = delete;
        IConnectionDelegate &operator=(const IConnectionDelegate &) = delete;
        // Detaches the delegate from the current manager's connections; they are then dropped as disconnected.
        virtual ~IConnectionDelegate();

        // For connections accepted from a listener; the legacy manager makes none.
        virtual void ConnectionAccepted(tConnectionHandle handle, eConnectionStatus status) = 0;
        virtual void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) = 0;
        virtual void MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) = 0;

        // ConnectionStateChanged under the delegate's lock.
        void ConnectionStateChanged_(tConnectionHandle handle, eConnectionStatus status);

    private:
        std::mutex m_delegateMutex;
    };

    // The addresses of a host name as texts, in the order to try them; throws with the reason when there are none.
    // Called on the connect threads.
    using tResolver = std::function<std::vector<std::string>(const std::string &name)>;
    // The system's resolver: both address families, those the machine has configured only.
    static std::vector<std::string> ResolveHostName(const std::string &name);

    CLegacyNetConnectionManager();
    ~CLegacyNetConnectionManager();
    CLegacyNetConnectionManager(const CLegacyNetConnectionManager &) = delete;
    CLegacyNetConnectionManager &operator=(const CLegacyNetConnectionManager &) = delete;

    // The manager constructed last and still alive, or null.
    static CLegacyNetConnectionManager *GetCurrent();

    // Once per frame with the frame time (0 when the application goes to the background).
    void Update(const float &dt);
    void Update(const GameTime &time);

    // Starts connecting; the delegate hears status 1 before this returns (called from inside a notification: right
    // after that notification returns).
    tConnectionHandle Connect(eRealtimeProtocol protocol, SNetworkHost host, IConnectionDelegate *delegate);
    // False only for a QXMulti V2 connection (nothing queued); other problems are logged and the message dropped.
    bool Send(tConnectionHandle handle, const CNetworkMessage &message);
    // Marks the connection disconnected; the next Update tells the delegate and forgets it.
    void Disconnect(tConnectionHandle handle);
    SNetworkHost GetHost(tConnectionHandle handle) const;
    std::string GetStatusText(tConnectionHandle handle) const;
    void RemoveDelegate(IConnectionDelegate *delegate);
    // For connections started from now on.
    void SetResolver(tResolver resolver);

    static bool IsIPv4Address(const std::string &text);

    // One line "(handle : host) text" through the raw debug stream.
    void Log(tConnectionHandle handle, const char *format, ...) __attribute__((format(printf, 3, 4)));

private:
    std::shared_ptr<CNetMgrImpl> m_impl;
};

using tNetMgr = CLegacyNetConnectionManager;
