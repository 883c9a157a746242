#pragma once

#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

// The legacy manager's connections, keyed by handle in ascending order. Main thread only, except that each
// connection's connect thread touches its own connection.
class CNetMgrImpl
{
public:
    class CConnection;

    CNetMgrImpl();
    ~CNetMgrImpl();
    CNetMgrImpl(const CNetMgrImpl &) = delete;
    CNetMgrImpl &operator=(const CNetMgrImpl &) = delete;

    tConnectionHandle Connect(eRealtimeProtocol protocol, SNetworkHost host, tNetMgr::IConnectionDelegate *delegate);
    // Adds a connection that is not connecting yet (status 0); socketHandle is an open socket or -1. Type 2 is
    // refused with 0.
    tConnectionHandle AddConnection(eRealtimeProtocol protocol, SNetworkHost host, tNetMgr::eConnectionType type,
                                    tNetMgr::IConnectionDelegate *delegate, int socketHandle);
    void Update(float dt);
    bool Send(tConnectionHandle handle, const CNetworkMessage &message);
    void Disconnect(tConnectionHandle handle);
    SNetworkHost GetHost(tConnectionHandle handle) const;
    std::string GetStatusText(tConnectionHandle handle) const;
    void RemoveDelegate(tNetMgr::IConnectionDelegate *delegate);
    void SetResolver(tNetMgr::tResolver resolver) { m_resolver = std::move(resolver); }

    // "(handle : host) " and the text as one raw log line, under the process-wide log lock. Any thread.
    static void LogLine(tConnectionHandle handle, const std::string &host, const std::string &text);
    // printf-style text, cut to the debug stream's line size.
    static std::string FormatArgs(const char *format, va_list args);

private:
    // A notification for a delegate, delivered after the step that raised it.
    struct SPostedCall
    {
        tNetMgr::IConnectionDelegate *delegate;
        std::function<void()> call;
    };

    CConnection *Find(tConnectionHandle handle) const;
    // Queues a call to the delegate (none when null).
    void Post(tNetMgr::IConnectionDelegate *delegate, std::function<void()> call);
    void PostStatus(tNetMgr::IConnectionDelegate *delegate, tConnectionHandle handle, eConnectionStatus status);
    // Delivers the queued calls in order, outside every step over the connections: a delegate may call back into
    // the manager (connect, send, disconnect) from its notification.
    void DeliverPosted();

    std::map<tConnectionHandle, std::unique_ptr<CConnection>> m_connections;
    uint32_t m_connectAttempt = 0;
    std::deque<SPostedCall> m_posted;
    bool m_delivering = false;
    tNetMgr::tResolver m_resolver = &tNetMgr::ResolveHostName;
};
