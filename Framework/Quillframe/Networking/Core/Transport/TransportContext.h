#pragma once

#include "Networking/Core/Transport/TransportInterface.h"

#include <memory>

namespace Transport
{
enum eMethodKind
{
    eMethodKind_TCP = 0,
    eMethodKind_UDP = 1,
};

// What the connection manager holds: forwards every call to the one method it was created with.
class Context : public Interface
{
public:
    // ioRecordSlot is the manager's slot for the I/O record that its methods share.
    Context(SIORecord **ioRecordSlot, eMethodKind kind);
    ~Context() override;

    uint64_t NewConnectionHandle() override;
    void Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback) override;
    void DeleteConnection(const Connection &connection) override;
    uint64_t Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback) override;
    void DeleteListener(const Listener &listener) override;
    void Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback) override;
    void Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback) override;
    Timer StartTimer(TimerCallback callback, double periodSeconds) override;
    void StopTimer(Timer &timer) override;
    bool IsTimerActive(const Timer &timer) override;
    size_t Run() override;
    void Shutdown() override;
    std::string GetStats(const Connection &connection) override;
    std::string GetStats(const Listener &listener) override;
    tPortNumber GetLocalPort(const Listener &listener) override;

private:
    std::unique_ptr<Interface> m_method;
};
}
