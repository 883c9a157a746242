#pragma once

#include "servers/Relay/LoopbackRelay.h"
#include "../Framework/Quillframe/Networking/Support/NetPump.h"

#include "Game/Match/Events/NetworkEvents.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>

class CEventManager;

// Two devices' network queues paired by a loopback relay. A frame updates both queues and hands what each
// received to its device's event manager, as the application's frame does. Every wait has a deadline.
class CRelayPair
{
public:
    CRelayPair()
    {
        for (std::unique_ptr<CLegacyNetworkQueue> &queue : m_queues)
        {
            queue = std::make_unique<CLegacyNetworkQueue>(nullptr, 60.0f, 1000.0f, 1446, true, false);
            SNetworkHost host;
            host.host = "localhost";
            host.port = m_relay.GetPort();
            queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
        }
    }
    // The receivers may be gone: what arrives while the queues close is dropped.
    ~CRelayPair()
    {
        m_receivers = {};
        for (std::unique_ptr<CLegacyNetworkQueue> &queue : m_queues)
            queue->Disconnect(false);
        Frame();
    }
    CRelayPair(const CRelayPair &) = delete;
    CRelayPair &operator=(const CRelayPair &) = delete;

    CLegacyNetworkQueue *Queue(std::size_t device) const { return m_queues[device].get(); }
    // Where the device's received messages go; null drops them.
    void SetReceiver(std::size_t device, CEventManager *events) { m_receivers[device] = events; }
    // Both queues connected and the relay holding both.
    bool Connect()
    {
        using namespace std::chrono_literals;
        return FrameUntil([this] { return m_queues[0]->IsConnected() && m_queues[1]->IsConnected(); }) &&
               m_relay.WaitForClients(2, 10s);
    }

    // The relay drops both devices.
    void CloseClients() { m_relay.CloseClients(); }

    void Frame()
    {
        ++m_frame;
        for (std::unique_ptr<CLegacyNetworkQueue> &queue : m_queues)
            queue->Update(m_frame, 0.02f);
        m_manager.Update(0.02f);
        for (std::size_t device = 0; device < 2; ++device)
        {
            CNetworkMessage message;
            while (m_queues[device]->IsConnected() && m_queues[device]->Receive(message))
                if (m_receivers[device] != nullptr)
                    NetworkMessageTranslator(m_receivers[device], message, LegacyNet::CGameNetTickMessage());
        }
    }

    template <typename Done> bool FrameUntil(Done done)
    {
        using namespace std::chrono_literals;
        return PumpUntil([this] { Frame(); }, done, 10s);
    }

private:
    CLoopbackRelay m_relay {RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair};
    CLegacyNetConnectionManager m_manager;
    std::array<std::unique_ptr<CLegacyNetworkQueue>, 2> m_queues;
    std::array<CEventManager *, 2> m_receivers {};
    int m_frame = 0;
};
