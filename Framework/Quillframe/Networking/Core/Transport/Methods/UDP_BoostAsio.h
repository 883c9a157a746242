#pragma once

#include "Networking/Core/Transport/Methods/AsioMethodBase.h"

#include <memory>

namespace Transport::Method
{
// The transport over UDP sockets, emulating connections: an outgoing connection is a socket of its own talking
// to one remote endpoint (datagrams from anyone else are dropped), an incoming one is a remote endpoint seen by
// a listening socket. Each frame travels as one datagram of at most kMaxDatagramSize bytes; longer datagrams
// are dropped whole, as is a datagram that does not fit into the receive buffer, so a frame never arrives cut
// or stitched to another. A connection that receives nothing for one to two sweep periods times out.
// Network thread only.
class UDP_BoostAsio : public AsioMethodBase
{
public:
    static constexpr size_t kMaxDatagramSize = 1024;
    static constexpr double kDefaultSweepPeriod = 30.0;

    explicit UDP_BoostAsio(SIORecord **ioRecordSlot, double sweepPeriodSeconds = kDefaultSweepPeriod);
    ~UDP_BoostAsio() override;

    void Connect(uint64_t handle, const SNetworkHost &host, ConnectCallback callback) override;
    void DeleteConnection(const Connection &connection) override;
    uint64_t Listen(const SNetworkHost &host, ListenCallback listenCallback, AcceptCallback acceptCallback) override;
    void DeleteListener(const Listener &listener) override;
    // Datagrams are received all the time; this attaches the buffer and the callback.
    void Read(const Connection &connection, tPacketReceiveBuffer *buffer, ReadCallback callback) override;
    void Write(const Connection &connection, tPacketSendBuffer *buffer, WriteCallback callback) override;
    // Ends the time-out sweep: no connection times out any more.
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
