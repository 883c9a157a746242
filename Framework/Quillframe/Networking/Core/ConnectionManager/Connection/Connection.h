#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/ConnectionManager/Connection/DeliveryQueue.h"
#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"
#include "Networking/Core/Transport/TransportInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMessageQueue;

namespace QXMulti::V2
{
struct SPacket;
}

// One logical realtime connection of the connection manager: its buffers, the framing of its protocol and, for
// QXMulti V2, the session (handshake, reconnect under the same session ID, adoption by the server, hang-up).
// It outlives the transport connections under it. A plain record: the manager reads and writes its fields and
// calls everything on its network thread under its connection lock. Large (both buffers are inline): allocate
// it on the heap.
class CConnection
{
public:
    enum eState
    {
        Created = 0,
        WaitClientHandshake = 1,
        WaitServerHandshake = 2,
        WaitHandshakeAck = 3,
        WaitAdopt = 4,
        Active = 5,
        WaitHangupAck = 6,
        WaitSendHangupAck = 7,
        HungUp = 8,
        HungUpSaturated = 9,
    };

    // A set of two bits.
    enum eReceiveResult
    {
        Nothing = 0,
        Received = 1,
        HasOutput = 2,
        ReceivedAndHasOutput = 3,
    };

    // A client that hears no handshake answer for this long gives up (HasHandshakeTimedOut), over UDP or TCP.
    static constexpr float kDefaultHandshakeTimeout = 10.0f;
    // The largest payload one frame of a V2 data packet with numbers can carry in a UDP datagram.
    static constexpr size_t kMaxUdpPayload = 1008;

    // Reliable delivery over UDP needs the V2 session: ZUVO and V1 over UDP would never send anything, so the
    // manager refuses them before connecting.
    static bool SupportsTransport(eRealtimeProtocol protocol, bool useUDP);

    // Whether the protocol's framing on that transport can carry the message: not empty, not too long, and for
    // ZUVO without its end marker. Logs why not.
    static bool CanCarry(eRealtimeProtocol protocol, bool useUDP, const CNetworkMessage &message);

    CConnection(bool server, bool useUDP, eRealtimeProtocol realtimeProtocol, const std::string &session);
    CConnection(const CConnection &) = delete;
    CConnection &operator=(const CConnection &) = delete;

    // Hands the message to the delivery queue; false when its send queue is full, and (logged) for a message
    // that this connection's framing cannot carry (CanCarry), which no retry will ever take.
    bool QueueMessage(const CNetworkMessage &message);
    // Encodes queued messages into the send buffer; false when the buffer filled before all were encoded.
    bool FlushSend();
    // Decodes the receive buffer and hands complete messages to the queue under this connection's handle.
    eReceiveResult Receive(CMessageQueue &messageQueue);
    // Client: starts a reconnect handshake on a new transport connection.
    void SendReconnectHandshake();
    // Server: takes over the delivery state of the connection that this one replaces.
    void Adopt(CConnection *old);
    // Starts an orderly close of a V2 session.
    void Hangup();
    // Advances the handshake, hang-up and delivery resend timers; over TCP only the handshake wait.
    void Update(float elapsedSeconds);

    // True while the manager should keep writing: a handshake or hang-up waits for its answer, or messages
    // wait for their acknowledgement.
    bool HasPendingSend() const;
    // A client's handshake went unanswered for handshakeTimeout: the manager fails the connection.
    bool HasHandshakeTimedOut() const { return handshakeTimedOut; }

    eState GetState() const { return state; }
    bool IsUDP() const { return isUDP; }
    bool IsServer() const { return isServer; }
    eRealtimeProtocol GetProtocol() const { return protocol; }
    bool IsClosing() const { return state >= WaitHangupAck; }

    bool garbage = false;
    bool handshakeDone = false;
    bool reconnecting = false;
    tConnectionHandle handle = kInvalidConnectionHandle;
    tConnectionHandle previousHandle = kInvalidConnectionHandle;
    SNetworkHost host;
    tPacketSendBuffer sendBuffer;
    tPacketReceiveBuffer receiveBuffer;
    uint32_t disconnectReason = 0;
    std::shared_ptr<CDeliveryQueue> deliveryQueue;
    float resendInterval = 1.0f;
    float resendTimer = 1.0f;
    // Every transport connection that has carried this one; the last is the current one.
    std::vector<Transport::Connection> transportConnections;
    std::string sessionId;
    eRealtimeProtocol protocol;
    eState state = Created;
    bool isUDP;
    bool isServer;
    uint32_t hangupSequence = 0;
    // Time spent waiting for the server's handshake, and how long that may be.
    float handshakeWait = 0.0f;
    float handshakeTimeout = kDefaultHandshakeTimeout;
    bool handshakeTimedOut = false;

private:
    void SendHandshake();
    void SendHangup();
    // Appends a session frame; a full buffer ends the session.
    void QueueSessionFrame(const std::vector<uint8_t> &frame);
    bool EncodeData(std::vector<uint8_t> &frame, const CNetworkMessage &message, uint32_t sequence, uint32_t ack);
    void HandlePacket(const QXMulti::V2::SPacket &packet, int &result);
    eReceiveResult ReceiveSession(CMessageQueue &messageQueue);
};
