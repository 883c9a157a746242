#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Reconnect.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "LobbyTestSupport.h"
#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/GameTime.h"
#include "Support/GameBundle.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace lobby_reconnect_relay_test
{
constexpr const char *kMatchID = "M7";
constexpr float kFrameSeconds = 0.1f;

// The disconnect helpers' clock: frame time, advanced by the test.
double s_relayNow = 0.0;
double RelayClock()
{
    return s_relayNow;
}

// One device in a match room of the loopback relay: its queue on the transitional path (the one that
// reconnects), its lobby and handler, and a bundle (with its own event manager) whose disconnect helper runs on
// the test's clock.
struct SRelayDevice
{
    SRelayDevice(std::shared_ptr<CConnectionManager> connections, std::int32_t local)
        : queue(std::move(connections), 60.0f, 1000.0f, 1446, false, true), lobby(&screenData, nullptr),
          rules(SLobbyRulesInfo{}), screen(lobby)
    {
        lobby.opponentIndex = static_cast<std::uint8_t>(1 - local);
        lobby.matchData.isHost = local == 0;
        lobby.matchData.matchId = kMatchID;
        lobby.opponentLobbyLoaded = true;
        lobby.entryCharged = true;
        // The ticket the game computes: the CRC-32 of the match id.
        queue.matchNumber = static_cast<std::int32_t>(RelayCodec::TicketOf(kMatchID));
        queue.matchText = kMatchID;
        IBasePointers base;
        base.m_pNetworkQueue = &queue;
        auto *helper = new CDisconnectHelper(&RelayClock);
        // As the relay connection's state sets it: a reconnection presents this device's side.
        helper->SetLocalSide(local);
        bundle = test_bundle::MakeGameBundle(base, gifting, helper);
        data.pointers = bundle.get();
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.lobbyScreen = &screen;
        data.leftLayer = &left;
        guestFlag = local;
    }

    void Start()
    {
        SLobbyNetLinks links;
        links.events = bundle->m_pEventManager;
        links.queue = &queue;
        handler = std::make_unique<CLobbyNetHandler>(std::move(links), &lobby, &room, true);
        data.netHandler = handler.get();
    }

    void SendTicket()
    {
        queue.Send(LegacyNet::CSpecifyMatchTicketMessage(queue.matchNumber, guestFlag, 0, kMatchID, 30.0f, 6.0f));
    }

    void Deliver()
    {
        CNetworkMessage message;
        while (queue.Receive(message))
            NetworkMessageTranslator(bundle->m_pEventManager, message, LegacyNet::CGameNetTickMessage());
    }

    CLegacyNetworkQueue queue;
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    lobby_test::CFakeLobbyScreen screen;
    CBasePositionableObject left;
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    std::unique_ptr<CLobbyNetHandler> handler;
    std::unique_ptr<CLobbyModule_Reconnect> module;
    SLobbyModuleData data;
    std::int32_t guestFlag = 0;
};

// Two devices of one match on the relay's match room; each frame is 0.1 s of frame time on both devices and
// on the helpers' clock, which stands still while a queue is connecting, so that how long a connection takes
// on a loaded machine does not decide the outcome.
class LobbyReconnectRelay : public ::testing::Test
{
protected:
    LobbyReconnectRelay()
        : relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom),
          connections(std::make_shared<CConnectionManager>(&connectionEvents, nullptr)), host(connections, 0),
          guest(connections, 1)
    {
        s_relayNow = 0.0;
        connections->SetDeliverOnNetworkThread(false);
        connections->StartNetworkThread();
    }

    ~LobbyReconnectRelay() override { connections->StopNetworkThread(); }

    void Frame()
    {
        ++frame;
        if (!host.queue.IsConnecting() && !guest.queue.IsConnecting())
            s_relayNow += kFrameSeconds;
        connections->DispatchReceived();
        GameTime step;
        step.elapsed = kFrameSeconds;
        for (SRelayDevice *device : {&host, &guest})
        {
            device->queue.Update(frame, kFrameSeconds);
            device->Deliver();
            if (device->handler)
                device->handler->Process(kFrameSeconds);
            if (device->module)
                device->module->Process(step);
        }
        std::this_thread::sleep_for(1ms);
    }

    bool FrameUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
        }
        return true;
    }

    // Both devices in the room, each with a tower chosen, the guest then dropped by the relay and in its
    // reconnect step, the host in its own.
    void MeetThenDropTheGuest()
    {
        SNetworkHost address;
        address.host = "localhost";
        address.port = relay.GetPort();
        for (SRelayDevice *device : {&host, &guest})
        {
            device->queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, address);
            ASSERT_TRUE(FrameUntil([&] { return device->queue.IsConnected(); }));
            device->Start();
            device->SendTicket();
        }
        ASSERT_TRUE(FrameUntil([&] { return relay.GetRoomMembers(kMatchID) == 2; }));
        host.lobby.SetPlayerTower(0, 0, 4);
        guest.lobby.SetPlayerTower(1, 0, 8);
        relay.DropClient(1);
        ASSERT_TRUE(FrameUntil([&] { return !guest.lobby.connected && !host.lobby.opponentConnected; }));
        for (SRelayDevice *device : {&host, &guest})
        {
            device->module =
                std::make_unique<CLobbyModule_Reconnect>(eLobbyState_Reconnect, eLobbyState_Loadout, device->data);
            device->module->Enter();
        }
    }

    CLoopbackRelay relay;
    CEventManager connectionEvents;
    std::shared_ptr<CConnectionManager> connections;
    SRelayDevice host;
    SRelayDevice guest;
    std::uint32_t frame = 0;
};

bool Resumed(const SRelayDevice &device)
{
    return device.module->GetStatus() == eLobbyModuleStatus_Done && device.screen.alerts.empty();
}
} // namespace lobby_reconnect_relay_test

using namespace lobby_reconnect_relay_test;

TEST_F(LobbyReconnectRelay, AGuestBackWithinTheRetriesResumesItsLoadoutWithItsTowers)
{
    MeetThenDropTheGuest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FrameUntil([&] { return Resumed(guest) || !guest.screen.alerts.empty(); }));
    EXPECT_TRUE(Resumed(guest)) << (guest.screen.alerts.empty() ? "" : guest.screen.alerts.front());
    EXPECT_EQ(guest.module->GetNextLobbyState(), eLobbyState_Loadout) << "the step it left";
    EXPECT_EQ(guest.lobby.GetPlayerTower(1, 0), 8) << "its chosen tower is kept";
    EXPECT_TRUE(guest.lobby.connected);
    // The relay reads the ticket on its own thread, maybe after the guest has gone on.
    EXPECT_TRUE(FrameUntil([&] { return relay.CountReceived("TKT") >= 3u; })) << "the ticket presented again";
}

TEST_F(LobbyReconnectRelay, AGuestGoneForGoodIsReportedToTheHostOnce)
{
    MeetThenDropTheGuest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(relay.RefuseConnections());
    ASSERT_TRUE(FrameUntil([&] { return !host.screen.alerts.empty(); }, 30s));
    for (int extra = 0; extra < 20; ++extra)
        Frame();
    EXPECT_EQ(host.screen.alerts, (std::vector<std::string>{"_DC OPPONENT DISCONNECTED! +id"}));
    EXPECT_EQ(host.lobby.GetPlayerTower(0, 0), 4);
    EXPECT_GE(s_relayNow, 30.0) << "not before the opponent's resume deadline";
}
