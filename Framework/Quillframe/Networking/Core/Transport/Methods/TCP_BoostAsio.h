#pragma once

#include "Networking/Core/Transport/Methods/AsioMethodBase.h"

#include <memory>

namespace Transport::Method
{
// The transport over TCP sockets: reads of up to 1024 bytes appended to the connection's receive buffer, one
// write per frame, TCP_NODELAY and SO_KEEPALIVE on every connection. Network thread only.
class TCP_BoostAsio : public AsioMethodBase
{
public:
    explicit TCP_BoostAsio(SIORecord **ioRecordSlot);
    ~TCP_BoostAsio() override;

    void Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback) override;
    void DeleteConnection(const Connection &connection) override;
    uint64_t Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback) override;
    void DeleteListener(const Listener &listener) override;
    void Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback) override;
    void Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback) override;
    // Ends resolves and connects under way, without their callbacks.
    void Shutdown() override;
    std::string GetStats(const Connection &connection) override;
    std::string GetStats(const Listener &listener) override;
    tPortNumber GetLocalPort(const Listener &listener) override;

    // Shared with the completion handlers, which outlive calls; defined in the source.
    struct SState;

private:
    std::shared_ptr<SState> m_state;
};
}
