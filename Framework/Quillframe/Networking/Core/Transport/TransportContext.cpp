/*
 * Forwards each transport call to a single method object, TCP or UDP, chosen once in the
 * constructor and kept in m_method for the life of the context. No connection, listener or timer
 * state is kept here: handles, records and callbacks go straight through. Rules about order and
 * lifetime are therefore those of the method behind it.
 */
#include "Networking/Core/Transport/TransportContext.h"

#include "Networking/Core/Transport/Methods/TCP_BoostAsio.h"
#include "Networking/Core/Transport/Methods/UDP_BoostAsio.h"

namespace Transport
{
// The slot pointer is passed on and not kept. Two contexts built on the same slot, one for each
// kind, share one I/O service and one handle counter.
Context::Context(SIORecord **ioRecordSlot, eMethodKind kind)
{
    // Every value other than eMethodKind_UDP selects TCP.
    if (kind == eMethodKind_UDP)
        m_method = std::make_unique<Method::UDP_BoostAsio>(ioRecordSlot);
    else
        m_method = std::make_unique<Method::TCP_BoostAsio>(ioRecordSlot);
}

Context::~Context() = default;

uint64_t Context::NewConnectionHandle()
{
    return m_method->NewConnectionHandle();
}

void Context::Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback)
{
    m_method->Connect(handle, host, callback);
}

void Context::DeleteConnection(const Connection &connection)
{
    m_method->DeleteConnection(connection);
}

uint64_t Context::Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback)
{
    return m_method->Listen(host, listenCallback, acceptCallback);
}

void Context::DeleteListener(const Listener &listener)
{
    m_method->DeleteListener(listener);
}

void Context::Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback)
{
    m_method->Read(connection, buffer, callback);
}

void Context::Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback)
{
    m_method->Write(connection, buffer, callback);
}

Timer Context::StartTimer(TimerCallback callback, double periodSeconds)
{
    return m_method->StartTimer(callback, periodSeconds);
}

// The timer is passed on by reference because the method clears the record in the caller's own
// variable; a copy here would leave the caller's timer looking active.
void Context::StopTimer(Timer &timer)
{
    m_method->StopTimer(timer);
}

bool Context::IsTimerActive(const Timer &timer)
{
    return m_method->IsTimerActive(timer);
}

size_t Context::Run()
{
    return m_method->Run();
}

void Context::Shutdown()
{
    m_method->Shutdown();
}

std::string Context::GetStats(const Connection &connection)
{
    return m_method->GetStats(connection);
}

std::string Context::GetStats(const Listener &listener)
{
    return m_method->GetStats(listener);
}

tPortNumber Context::GetLocalPort(const Listener &listener)
{
    return m_method->GetLocalPort(listener);
}
}
