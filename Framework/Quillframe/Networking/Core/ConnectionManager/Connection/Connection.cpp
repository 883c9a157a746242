/*
 * Carries messages for one connection in both directions and, for QXMulti V2, runs the session as
 * a state machine around them. Outgoing messages pass from QueueMessage into the delivery queue,
 * and FlushSend takes them out, frames them and writes the frames to the send buffer. On the way
 * in, ZUVO and V1 messages go straight to the message queue, while V2 packets pass through
 * HandlePacket, which moves the state and feeds the delivery queue. V2 data leaves only in the
 * Active state, so queued messages wait there during a handshake. Update drives the resends and
 * the handshake wait.
 */
#include "Networking/Core/ConnectionManager/Connection/Connection.h"

#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

bool CConnection::SupportsTransport(eRealtimeProtocol protocol, bool useUDP)
{
    return !useUDP || protocol == eRealtimeProtocol_QXMultiV2;
}

CConnection::CConnection(bool server, bool useUDP, eRealtimeProtocol realtimeProtocol, const std::string &session)
    : deliveryQueue(std::make_shared<CDeliveryQueue>()), sessionId(session), protocol(realtimeProtocol),
      isUDP(useUDP), isServer(server)
{
    QXAssert(SupportsTransport(protocol, isUDP), "## Connection - UDP connections need the QXMulti V2 protocol");
    if (!isUDP)
        deliveryQueue->SetPassThrough(true);
    if (protocol == eRealtimeProtocol_QXMultiV2)
    {
        // ZUVO and V1 have no session and stay in Created. A V2 client opens the exchange, so its
        // first handshake is queued before the constructor returns; a server waits to hear from
        // one.
        state = isServer ? WaitClientHandshake : WaitServerHandshake;
        if (!isServer)
            SendHandshake();
    }
}

bool CConnection::CanCarry(eRealtimeProtocol protocol, bool useUDP, const CNetworkMessage &message)
{
    const size_t limit = useUDP ? kMaxUdpPayload : QXMulti::kMaxPayloadLength;
    if (message.IsEmpty() || message.GetSize() > limit)
    {
        QX_PRINT("## Connection - A message of %zu bytes is empty or too long for protocol %d", message.GetSize(),
                 static_cast<int>(protocol));
        return false;
    }
    // The stream framings refuse what they cannot frame (ZUVO: a payload holding its end marker).
    std::vector<uint8_t> frame;
    // For these two protocols a trial encoding into a throwaway frame is the test. V2 is judged by
    // size alone: over UDP a message of 1008 bytes passes and one of 1009 does not.
    if (protocol == eRealtimeProtocol_ZUVO)
        return ZUVO::EncodeMessage(frame, message);
    if (protocol == eRealtimeProtocol_QXMultiV1)
        return QXMulti::V1::EncodeMessage(frame, message);
    return true;
}

bool CConnection::QueueMessage(const CNetworkMessage &message)
{
    // Checked before queueing because a queued message takes a sequence number, and over UDP the
    // peer cannot get past a number whose message never arrives.
    if (!CanCarry(protocol, isUDP, message))
    {
        QX_PRINT("## Connection - Message of %zu bytes cannot travel on connection %llu - message was refused",
                 message.GetSize(), (unsigned long long)handle);
        return false;
    }
    return deliveryQueue->QueueMessage(message);
}

bool CConnection::EncodeData(std::vector<uint8_t> &frame, const CNetworkMessage &message, uint32_t sequence,
                             uint32_t ack)
{
    switch (protocol)
    {
    case eRealtimeProtocol_ZUVO:
        return ZUVO::EncodeMessage(frame, message);
    case eRealtimeProtocol_QXMultiV1:
        return QXMulti::V1::EncodeMessage(frame, message);
    case eRealtimeProtocol_QXMultiV2:
        return isUDP ? QXMulti::V2::EncodeData(frame, sequence, ack, message) : QXMulti::V2::EncodeData(frame, message);
    }
    return false;
}

bool CConnection::FlushSend()
{
    // True here means that there is nothing to retry, not that messages went out: they stay in the
    // delivery queue until the state is Active.
    if (protocol == eRealtimeProtocol_QXMultiV2 && state != Active)
        return true;
    if (isUDP && (state != Active || transportConnections.empty() || reconnecting))
        return true;

    for (;;)
    {
        if (deliveryQueue->GetUnsentCount() == 0)
            return true;
        // Room is checked before a message is taken, so that none is taken without a place for its frame.
        if (sendBuffer.GetLength() >= tPacketSendBuffer::kCapacity)
        {
            QX_PRINT("Connection %llu send buffer has reached maximum size (%lu)", (unsigned long long)handle,
                     (unsigned long)sendBuffer.GetLength());
            return false;
        }
        CNetworkMessage message;
        uint32_t sequence = 0;
        uint32_t ack = 0;
        if (!deliveryQueue->TakeNextToSend(message, sequence, ack))
            return true;
        std::vector<uint8_t> frame;
        if (!EncodeData(frame, message, sequence, ack))
        {
            QX_PRINT("## Connection - Could not frame a message of %zu bytes for connection %llu - message was "
                     "dropped",
                     message.GetSize(), (unsigned long long)handle);
            continue;
        }
        sendBuffer.Write(frame);
    }
}

void CConnection::QueueSessionFrame(const std::vector<uint8_t> &frame)
{
    // Callers learn of a failure from the state, as the hang-up case of HandlePacket does.
    // HungUpSaturated counts as closing, so a later Hangup does nothing.
    if (sendBuffer.Write(frame).status != eRingBufferResult_Success)
    {
        QX_PRINT("## Connection - Send buffer of connection %llu is full, ending the session",
                 (unsigned long long)handle);
        state = HungUpSaturated;
    }
}

void CConnection::SendHandshake()
{
    if (state == WaitHangupAck || state == HungUp || state == HungUpSaturated)
        return;
    std::vector<uint8_t> frame;
    // handshakeDone is false in a first handshake and true in a reconnect or after Adopt. The two
    // numbers say where this side's numbering stands and what it has received; over UDP the peer
    // primes its own queue with them.
    if (!QXMulti::V2::EncodeHandshake(frame, sessionId, handshakeDone, deliveryQueue->GetNextSequence(),
                                      deliveryQueue->GetLastReceived()))
    {
        QX_PRINT("## Connection - Could not build a handshake for connection %llu", (unsigned long long)handle);
        return;
    }
    QueueSessionFrame(frame);
}

void CConnection::SendHangup()
{
    std::vector<uint8_t> frame;
    QXMulti::V2::EncodeHangup(frame, hangupSequence, deliveryQueue->GetLastReceived());
    QueueSessionFrame(frame);
}

void CConnection::SendReconnectHandshake()
{
    if (isServer)
    {
        QX_PRINT("Only client connections can attempt to reconnect");
        return;
    }
    if (!handshakeDone)
    {
        QX_PRINT("Cannot reconnect an existing connection until the initial handshake has been completed");
        return;
    }
    // Leaving Active holds back FlushSend until the server answers. The delivery queue keeps its
    // numbers and unacknowledged messages, so the session can go on where it stopped.
    state = WaitServerHandshake;
    handshakeWait = 0.0f;
    SendHandshake();
}

void CConnection::Adopt(CConnection *old)
{
    if (state != WaitAdopt)
    {
        QX_PRINT("Cannot adopt a connection if we're not in the 'WaitAdopt' state");
        return;
    }
    if (!isServer || old == nullptr || !old->isServer)
    {
        QX_PRINT("Cannot adopt a connection into this one unless both are server connections");
        return;
    }
    previousHandle = old->handle;
    // The queue is shared with the old connection, not copied, and replaces the one made in the
    // constructor. It must be in place before SendHandshake, which reads the numbers from it;
    // otherwise the client would be told of a fresh numbering instead of the one it is continuing.
    deliveryQueue = old->deliveryQueue;
    handshakeDone = true;
    reconnecting = false;
    state = WaitHandshakeAck;
    SendHandshake();
}

void CConnection::Hangup()
{
    if (IsClosing())
        return;
    state = WaitHangupAck;
    // Fixed once, so that every repeat of the hang-up carries the same number and the answer to
    // any copy matches. With 7300 here, an acknowledgement of 7280 does not end the session.
    hangupSequence = deliveryQueue->GetNextSequence();
    resendTimer = resendInterval;
    SendHangup();
}

void CConnection::Update(float elapsedSeconds)
{
    if (protocol != eRealtimeProtocol_QXMultiV2 || state == Active)
    {
        deliveryQueue->Update(elapsedSeconds);
        return;
    }
    if (state != WaitServerHandshake && state != WaitHandshakeAck && state != WaitHangupAck)
        return;

    if (state == WaitServerHandshake && !isServer && !handshakeTimedOut)
    {
        // Only a client times its wait. With the default of 10 s and updates of 0.25 s, the
        // fortieth update sets the flag. That changes no state here, so UDP resends go on while
        // the state lasts.
        handshakeWait += elapsedSeconds;
        if (handshakeWait >= handshakeTimeout)
        {
            QX_PRINT("## Connection - No handshake answer on connection %llu after %.1f s",
                     (unsigned long long)handle, static_cast<double>(handshakeTimeout));
            handshakeTimedOut = true;
        }
    }
    // TCP delivers what it took: nothing is sent again, only the wait counts.
    if (!isUDP)
        return;

    resendTimer -= elapsedSeconds;
    if (resendTimer > 0.0f)
        return;
    if (state == WaitHangupAck)
        SendHangup();
    else
        SendHandshake();
    // Restarting from the full interval makes one very late update send a single frame, not one
    // for each interval missed.
    resendTimer = resendInterval;
}

bool CConnection::HasPendingSend() const
{
    // A client waiting for the server's handshake keeps resending its own until it is answered.
    if (state == WaitHandshakeAck || state == WaitHangupAck || state == WaitServerHandshake)
        return true;
    return deliveryQueue->HasUnacknowledged();
}

CConnection::eReceiveResult CConnection::Receive(CMessageQueue &messageQueue)
{
    if (protocol == eRealtimeProtocol_QXMultiV2)
        return ReceiveSession(messageQueue);
    if (protocol != eRealtimeProtocol_ZUVO && protocol != eRealtimeProtocol_QXMultiV1)
        return Nothing;

    int result = Nothing;
    for (;;)
    {
        CNetworkMessage message;
        const bool decoded = protocol == eRealtimeProtocol_ZUVO ? ZUVO::DecodeNextMessage(receiveBuffer, message)
                                                                : QXMulti::V1::DecodeNextMessage(receiveBuffer, message);
        if (!decoded)
            break;
        messageQueue.PushReceiveQueue(handle, message);
        result |= Received;
    }
    return static_cast<eReceiveResult>(result);
}

void CConnection::HandlePacket(const QXMulti::V2::SPacket &packet, int &result)
{
    switch (packet.type)
    {
    case QXMulti::V2::Handshake:
        if (state == WaitClientHandshake)
        {
            // Only the server takes the session ID from the wire; a client keeps the one it asked for.
            sessionId = packet.sessionId;
            if (packet.reconnect)
            {
                // The session's numbers live in the old connection's queue, so nothing is primed
                // and no answer goes out until Adopt has attached that queue.
                reconnecting = true;
                state = WaitAdopt;
            }
            else
            {
                if (isUDP)
                {
                    // The peer's current number becomes the base: after a handshake with 5000, a
                    // first message of 20 bytes carries 5020 and is next in order. This must
                    // precede SendHandshake, which sends the same number back as the
                    // acknowledgement.
                    deliveryQueue->SetLastReceived(packet.sequence);
                    deliveryQueue->Acknowledge(packet.ack);
                }
                state = WaitHandshakeAck;
                SendHandshake();
            }
            result |= HasOutput;
        }
        else if (state == WaitServerHandshake)
        {
            handshakeDone = true;
            state = Active;
            // A reconnect keeps the old base. Moving it up to the server's current number would
            // make messages that were sent but never arrived look already delivered, and their
            // resends would be refused.
            if (isUDP && !packet.reconnect)
            {
                deliveryQueue->SetLastReceived(packet.sequence);
                deliveryQueue->Acknowledge(packet.ack);
            }
        }
        break;

    case QXMulti::V2::Hangup:
        if (isUDP)
        {
            std::vector<uint8_t> frame;
            QXMulti::V2::EncodeAck(frame, packet.sequence);
            // Set before the frame is queued, since a full buffer changes the state to
            // HungUpSaturated; the test below then reports no output.
            state = WaitSendHangupAck;
            QueueSessionFrame(frame);
            if (state == WaitSendHangupAck)
                result |= HasOutput;
        }
        break;

    case QXMulti::V2::Data:
        deliveryQueue->ReceiveMessage(packet.message, packet.sequence, packet.ack);
        // Data shows that the client has the server's handshake, so it counts as the answer to it.
        if (state == WaitHandshakeAck)
        {
            handshakeDone = true;
            state = Active;
        }
        break;

    case QXMulti::V2::Ack:
        if (state == WaitHangupAck && packet.ack == hangupSequence)
            state = HungUp;
        else if (state == WaitHandshakeAck)
        {
            handshakeDone = true;
            state = Active;
        }
        if (isUDP)
            deliveryQueue->Acknowledge(packet.ack);
        break;

    default:
        break;
    }
}

CConnection::eReceiveResult CConnection::ReceiveSession(CMessageQueue &messageQueue)
{
    int result = Nothing;
    // The buffer is decoded completely before anything is delivered or acknowledged.
    // Acknowledgements are cumulative, so a single one covers the whole batch.
    for (;;)
    {
        QXMulti::V2::SPacket packet;
        if (!QXMulti::V2::DecodeNextPacket(packet, receiveBuffer))
            break;
        HandlePacket(packet, result);
    }

    CNetworkMessage message;
    while (deliveryQueue->TakeDelivered(message))
    {
        messageQueue.PushReceiveQueue(handle, message);
        result |= Received;
    }

    if (isUDP)
    {
        uint32_t ack = 0;
        // Messages waiting to be sent carry the acknowledgement themselves.
        if (deliveryQueue->TakeAck(ack) && deliveryQueue->GetUnsentCount() == 0)
        {
            std::vector<uint8_t> frame;
            QXMulti::V2::EncodeAck(frame, ack);
            // A full buffer drops it: a later acknowledgement covers it.
            if (sendBuffer.Write(frame).status == eRingBufferResult_Success)
                result |= HasOutput;
        }
    }
    return static_cast<eReceiveResult>(result);
}
