/*
 * Drives one connection over a transport for tests. A timer step moves queued messages into the
 * connection, updates it and starts a write; arriving data is decoded into the message queue, from
 * which the test thread takes it. Connection and transport state is touched on the loop's network
 * thread, reached through Call, while the lists of errors and taken messages are guarded by a
 * mutex. Callbacks compare handles with the current transport connection, so late ones from a
 * dropped connection change nothing.
 */
#include "SessionClient.h"

#include <thread>

namespace
{
constexpr float kStepSeconds = 0.0125f;
constexpr tConnectionHandle kHandle = 1;
}

CSessionClient::CSessionClient(CTransportLoop &loop, bool udp, const std::string &sessionId,
                               eRealtimeProtocol protocol)
    : m_loop(loop), m_connection(std::make_unique<CConnection>(false, udp, protocol, sessionId))
{
    m_connection->handle = kHandle;
    // The handle and its send queue are in place before the timer starts, because the first Step
    // already flushes the queue into the connection.
    m_queue.AddSendQueue(kHandle);
    m_loop.Call([this]() {
        m_transport = m_connection->IsUDP() ? &m_loop.Udp() : &m_loop.Tcp();
        m_timer = m_transport->StartTimer([this]() { Step(); }, kStepSeconds);
    });
}

CSessionClient::~CSessionClient()
{
    // The timer and the transport callbacks hold this, so the driving is ended before the members
    // are destroyed.
    Close();
}

void CSessionClient::Connect(uint16_t port)
{
    m_loop.Call([this, port]() { Open(port); });
}

void CSessionClient::Reconnect(uint16_t port)
{
    m_loop.Call([this, port]() {
        m_transport->DeleteConnection(m_current);
        m_current = Transport::Connection();
        // OnWrite returns early for a connection that is no longer current and so never clears the
        // flag for it. Left set, it would block every write on the new connection.
        m_writeInFlight = false;
        m_connection->sendBuffer.Clear();
        m_connection->reconnecting = true;
        m_reconnectSent = false;
        Open(port);
    });
}

void CSessionClient::Hangup()
{
    m_loop.Call([this]() { m_connection->Hangup(); });
}

void CSessionClient::Close()
{
    m_loop.Call([this]() {
        // The destructor calls Close again after an explicit one; the second call does nothing.
        if (m_closed)
            return;
        m_closed = true;
        m_transport->StopTimer(m_timer);
        if (m_current.handle != 0)
            m_transport->DeleteConnection(m_current);
        m_current = Transport::Connection();
    });
}

void CSessionClient::Open(uint16_t port)
{
    SNetworkHost host;
    host.host = "127.0.0.1";
    host.port = port;
    const uint64_t handle = m_transport->NewConnectionHandle();
    m_transport->Connect(handle, host, [this](const Transport::Error &error, const Transport::Connection &connection) {
        // A Close made while the connect was pending ends here too. It had no current connection
        // to delete then, so the new one is deleted here, and a "connect: " entry is recorded in
        // both cases.
        if (error.failed || m_closed)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_readErrors.push_back("connect: " + error.message);
            m_transport->DeleteConnection(connection);
            return;
        }
        m_current = connection;
        m_connection->transportConnections.push_back(connection);
        if (m_connection->reconnecting)
        {
            m_connection->SendReconnectHandshake();
            m_reconnectSent = true;
        }
        m_transport->Read(connection, &m_connection->receiveBuffer,
                          [this](const Transport::Error &readError, const Transport::Connection &from) {
                              OnRead(readError, from);
                          });
        // Sends what already waits in the send buffer now, not up to 12.5 ms later at the next
        // Step.
        WriteNext();
    });
}

void CSessionClient::Step()
{
    // Flushing comes before the update and the write last, so what this step adds to the send
    // buffer can go out in the same step.
    m_queue.FlushSendQueueToConnection(m_connection.get());
    m_connection->Update(kStepSeconds);
    // Until the new transport connection is up the connection still shows its old state.
    if (m_connection->reconnecting && m_reconnectSent && m_connection->GetState() == CConnection::Active)
        m_connection->reconnecting = false;
    WriteNext();
}

void CSessionClient::WriteNext()
{
    // A handle of 0 stands for no transport connection, as before the first connect, during a
    // reconnect and after Close. Frames then stay in the buffer until a later call.
    if (m_writeInFlight || m_current.handle == 0 || m_connection->sendBuffer.GetLength() == 0)
        return;
    // Set before the write starts, so that its completion can only clear the flag afterwards.
    m_writeInFlight = true;
    m_transport->Write(m_current, &m_connection->sendBuffer,
                       [this](const Transport::Error &error, const Transport::Connection &connection,
                              uint32_t written) { OnWrite(error, connection, written); });
}

void CSessionClient::OnRead(const Transport::Error &error, const Transport::Connection &connection)
{
    if (connection.handle != m_current.handle)
        return;
    if (error.failed)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readErrors.push_back(error.message);
        return;
    }
    m_connection->Receive(m_queue);
    // Anything that decoding added to the send buffer goes out without waiting for the timer.
    WriteNext();
}

void CSessionClient::OnWrite(const Transport::Error &error, const Transport::Connection &connection,
                             uint32_t written)
{
    // A write of a transport connection dropped by a reconnect.
    if (connection.handle != m_current.handle)
        return;
    m_writeInFlight = false;
    std::vector<uint8_t> frame;
    // The front frame is read back and discarded only when its size equals the bytes written.
    // After an error or a different size it stays in front, and WriteNext sends it again.
    m_connection->sendBuffer.Seek(0);
    if (!error.failed && m_connection->sendBuffer.Read(frame).status == eRingBufferResult_Success &&
        frame.size() == written)
        m_connection->sendBuffer.Discard(1);
    m_connection->sendBuffer.Seek(0);
    WriteNext();
}

bool CSessionClient::Send(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(std::vector<uint8_t>(text.begin(), text.end()));
    // Called on the test thread; the message waits in the queue until the next Step flushes it.
    return m_queue.Send(kHandle, message);
}

std::vector<std::string> CSessionClient::TakeReceived()
{
    std::vector<std::string> texts;
    CNetworkMessage message;
    while (m_queue.Receive(message, kHandle))
    {
        texts.emplace_back(message.GetBytes().begin(), message.GetBytes().end());
        m_queue.PopReceiveQueue(kHandle);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // WaitForReceived takes messages too, and a later TakeReceived does not return those again.
    // Keeping a copy of each here lets GetAllReceived still list them.
    m_taken.insert(m_taken.end(), texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> CSessionClient::GetAllReceived()
{
    TakeReceived();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}

bool CSessionClient::WaitFor(const std::function<bool(const CConnection &)> &condition,
                             std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        bool holds = false;
        // The condition is checked before the deadline is, so even a timeout of zero gets one
        // check.
        m_loop.Call([&]() { holds = condition(*m_connection); });
        if (holds)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool CSessionClient::WaitForReceived(size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        TakeReceived();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The count covers the whole life of the client: two messages taken earlier and one
            // new one satisfy a count of 3.
            if (m_taken.size() >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CSessionClient::Inspect(const std::function<void(CConnection &)> &inspect)
{
    m_loop.Call([&]() { inspect(*m_connection); });
}

std::vector<std::string> CSessionClient::GetReadErrors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readErrors;
}
