#pragma once

#include "Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"
#include "TransportLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A client connection driven the way the connection manager drives one: connect, read and decode on each
// arrival, every 12.5 ms flush the message queue into it and update it, one write in flight, written frames
// removed. Its work runs on the loop's network thread; the test thread sends and receives through the message
// queue and inspects the connection through Inspect.
class CSessionClient
{
public:
    CSessionClient(CTransportLoop &loop, bool udp, const std::string &sessionId,
                   eRealtimeProtocol protocol = eRealtimeProtocol_QXMultiV2);
    ~CSessionClient();

    void Connect(uint16_t port);
    // Drops the current transport connection and resumes the session on a new one (a new local port).
    void Reconnect(uint16_t port);
    void Hangup();
    // Ends the driving: stops the timer and deletes the transport connection.
    void Close();

    bool Send(const std::string &text);
    std::vector<std::string> TakeReceived();
    // Everything taken so far, in order.
    std::vector<std::string> GetAllReceived();
    // Waits until the condition holds for the connection (checked on the network thread).
    bool WaitFor(const std::function<bool(const CConnection &)> &condition, std::chrono::milliseconds timeout);
    // Waits until count messages in all have been taken with TakeReceived.
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout);
    void Inspect(const std::function<void(CConnection &)> &inspect);
    std::vector<std::string> GetReadErrors();

private:
    // Network thread.
    void Open(uint16_t port);
    void Step();
    void WriteNext();
    void OnRead(const Transport::Error &error, const Transport::Connection &connection);
    void OnWrite(const Transport::Error &error, const Transport::Connection &connection, uint32_t written);

    CTransportLoop &m_loop;
    Transport::Interface *m_transport;
    std::unique_ptr<CConnection> m_connection;
    CMessageQueue m_queue;
    Transport::Connection m_current;
    bool m_writeInFlight = false;
    Transport::Timer m_timer;
    bool m_closed = false;
    // The reconnect handshake went out on the new transport connection: Active now means it was answered.
    bool m_reconnectSent = true;

    std::mutex m_mutex;
    std::vector<std::string> m_readErrors;
    std::vector<std::string> m_taken;
};
