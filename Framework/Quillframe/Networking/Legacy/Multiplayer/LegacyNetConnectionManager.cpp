/*
 * Forwards connection work to an implementation object and keeps a global pointer to the manager
 * built last, through which delegates sign off when destroyed. State changes reach a delegate
 * through ConnectionStateChanged_, which holds the delegate's own mutex around its handler.
 */
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"

#include "Platform/Shared/GameTime.h"
#include "Networking/IPv4_Helper.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManagerImpl.h"
#include "Platform/Shared/DebugStream.h"

#include <atomic>
#include <cstdarg>
#include <exception>

namespace
{
std::atomic<CLegacyNetConnectionManager *> s_current {nullptr};
}

CLegacyNetConnectionManager::IConnectionDelegate::~IConnectionDelegate()
{
    // With no current manager the pointer is null and there is nothing to sign off from.
    if (CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent())
        manager->RemoveDelegate(this);
}

void CLegacyNetConnectionManager::IConnectionDelegate::ConnectionStateChanged_(tConnectionHandle handle,
                                                                               eConnectionStatus status)
{
    // Locking is deferred into the try block, so a lock that throws costs this one notification
    // and the exception goes no further. The mutex is not recursive: a handler must not cause
    // another ConnectionStateChanged_ on the same delegate.
    std::unique_lock<std::mutex> lock(m_delegateMutex, std::defer_lock);
    try
    {
        lock.lock();
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Can't lock mutex: %s", error.what());
        return;
    }
    ConnectionStateChanged(handle, status);
}

CLegacyNetConnectionManager::CLegacyNetConnectionManager() : m_impl(std::make_shared<CNetMgrImpl>())
{
    s_current.store(this);
}

CLegacyNetConnectionManager::~CLegacyNetConnectionManager()
{
    CLegacyNetConnectionManager *self = this;
    // Clears the pointer only if it still names this manager: if B was built after A, destroying A
    // leaves B current. It happens before the reset, so a delegate destroyed during the teardown
    // finds null and does not call into the dying manager.
    s_current.compare_exchange_strong(self, nullptr);
    m_impl.reset();
}

CLegacyNetConnectionManager *CLegacyNetConnectionManager::GetCurrent()
{
    return s_current.load();
}

void CLegacyNetConnectionManager::Update(const float &dt)
{
    m_impl->Update(dt);
}

void CLegacyNetConnectionManager::Update(const GameTime &time)
{
    m_impl->Update(time.elapsed);
}

tConnectionHandle CLegacyNetConnectionManager::Connect(eRealtimeProtocol protocol, SNetworkHost host,
                                                       IConnectionDelegate *delegate)
{
    return m_impl->Connect(protocol, std::move(host), delegate);
}

bool CLegacyNetConnectionManager::Send(tConnectionHandle handle, const CNetworkMessage &message)
{
    return m_impl->Send(handle, message);
}

void CLegacyNetConnectionManager::Disconnect(tConnectionHandle handle)
{
    m_impl->Disconnect(handle);
}

SNetworkHost CLegacyNetConnectionManager::GetHost(tConnectionHandle handle) const
{
    return m_impl->GetHost(handle);
}

std::string CLegacyNetConnectionManager::GetStatusText(tConnectionHandle handle) const
{
    return m_impl->GetStatusText(handle);
}

void CLegacyNetConnectionManager::RemoveDelegate(IConnectionDelegate *delegate)
{
    m_impl->RemoveDelegate(delegate);
}

void CLegacyNetConnectionManager::SetResolver(tResolver resolver)
{
    m_impl->SetResolver(std::move(resolver));
}

bool CLegacyNetConnectionManager::IsIPv4Address(const std::string &text)
{
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::IsIPv4Address(text);
}

void CLegacyNetConnectionManager::Log(tConnectionHandle handle, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = CNetMgrImpl::FormatArgs(format, args);
    va_end(args);
    CNetMgrImpl::LogLine(handle, m_impl->GetHost(handle).host, text);
}
