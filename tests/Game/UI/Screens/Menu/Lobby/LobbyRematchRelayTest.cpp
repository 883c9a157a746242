#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/GameTime.h"
#include "Support/GameBundle.h"
#include "Support/LogCapture.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace lobby_rematch_relay_test
{
constexpr const char *kFinishedMatch = "match-1";
constexpr const char *kNewMatch = "match-2";
constexpr std::int32_t kRequestedState = 17;
constexpr std::int32_t kReadyState = 18;
// A frame of the lobby: the finished match's connection closes ten of them after its "FIN".
constexpr float kRematchFrameSeconds = 0.1f;

// One device's scripted matchmaking manager behind its lobby screen: idle until asked; a create or join
// request is answered by the server one frame later with the rematch ready (a create gets the new match's id,
// a join the id it asked for); it is in the new match once the test says so.
class CScriptedMatchmakingScreen : public lobby_test::CFakeLobbyScreen
{
public:
    using CFakeLobbyScreen::CFakeLobbyScreen;
    std::int32_t GetMatchmakingState() const override { return state; }
    bool RematchCreate() override { return Ask("create", kNewMatch, true); }
    bool RematchJoin(const std::string &matchId) override { return Ask("join " + matchId, matchId, false); }

    void Answer(CEventManager *events)
    {
        if (state != kRequestedState)
            return;
        state = kReadyState;
        events->SendEvent(new MatchmakingEvents::CRematchReadyEvent(pending));
    }

    std::int32_t state = CLobbyModule_Rematch::kIdleState;
    std::vector<std::string> requests;

private:
    bool Ask(const std::string &what, const std::string &matchId, bool host)
    {
        if (state != CLobbyModule_Rematch::kIdleState)
            return false;
        requests.push_back(what);
        pending.matchId = matchId;
        pending.isHost = host;
        state = kRequestedState;
        return true;
    }

    CMatchData pending;
};

// The post-match lobby of one device (local 0 is the finished match's host) with its own event manager,
// network handler and rematch step.
struct SRematchDevice
{
    explicit SRematchDevice(std::int32_t local) : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        lobby.opponentIndex = static_cast<std::uint8_t>(1 - local);
        lobby.matchData.isHost = local == 0;
        lobby.matchData.matchId = kFinishedMatch;
        lobby.postMatch = true;
        lobby.entryCharged = true;
        lobby.winnerIndex = 0;
        bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting);
        data.pointers = bundle.get();
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.lobbyScreen = &screen;
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.random = &random;
    }

    ~SRematchDevice()
    {
        module.reset();
        bottom.DeleteChildren();
        left.DeleteChildren();
    }

    void Start()
    {
        SLobbyNetLinks links;
        links.events = bundle->m_pEventManager;
        links.queue = &queue;
        links.rules = &rules;
        handler = std::make_unique<CLobbyNetHandler>(std::move(links), &lobby, &room, true);
        data.netHandler = handler.get();
    }

    void OpenRematchStep()
    {
        module = std::make_unique<CLobbyModule_Rematch>(eLobbyState_Rematch, eLobbyState_Leave, data);
        module->Enter();
    }

    void Press(const std::string &name)
    {
        CBaseButton button(nullptr, name, true);
        module->HandleButton(&button);
    }

    void Deliver()
    {
        CNetworkMessage message;
        while (queue.Receive(message))
            NetworkMessageTranslator(bundle->m_pEventManager, message, LegacyNet::CGameNetTickMessage());
    }

    void Step()
    {
        if (handler)
            handler->Process(kRematchFrameSeconds);
        if (module)
        {
            GameTime time;
            time.elapsed = kRematchFrameSeconds;
            module->Process(time);
        }
        screen.Answer(bundle->m_pEventManager);
    }

    bool Reported() const
    {
        return !screen.alerts.empty() ||
               std::any_of(screen.calls.begin(), screen.calls.end(),
                           [](const std::string &call) { return call.rfind("lobbyDisconnect", 0) == 0; });
    }

    CLegacyNetworkQueue queue {nullptr, 60.0f, 1000.0f, 1446, false, false};
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CScriptedMatchmakingScreen screen;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    std::mt19937 random {5u};
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    SLobbyModuleData data;
    std::unique_ptr<CLobbyNetHandler> handler;
    std::unique_ptr<CLobbyModule_Rematch> module;
};

// Host and guest after a match, their queues paired by the loopback relay, both in the rematch step.
class LobbyRematchRelay : public ::testing::Test
{
protected:
    LobbyRematchRelay() : relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair) {}

    // Both devices connected, each lobby told of the other, both rematch steps open and answering.
    void Meet()
    {
        Connect(host);
        Connect(guest);
        host.Start();
        guest.Start();
        ASSERT_TRUE(FramesUntil([&] { return host.lobby.opponentLobbyLoaded && guest.lobby.opponentLobbyLoaded; }));
        host.OpenRematchStep();
        guest.OpenRematchStep();
        ASSERT_TRUE(FramesUntil([&] {
            return host.module->GetStatus() == eLobbyModuleStatus_Active &&
                   guest.module->GetStatus() == eLobbyModuleStatus_Active;
        }));
    }

    void Connect(SRematchDevice &device)
    {
        SNetworkHost address;
        address.host = "localhost";
        address.port = relay.GetPort();
        device.queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, address);
        ASSERT_TRUE(FramesUntil([&] { return device.queue.IsConnected(); }));
    }

    void Frame()
    {
        ++frame;
        host.queue.Update(frame, kRematchFrameSeconds);
        guest.queue.Update(frame, kRematchFrameSeconds);
        manager.Update(kRematchFrameSeconds);
        for (SRematchDevice *device : {&host, &guest})
        {
            device->Deliver();
            device->Step();
        }
    }

    bool FramesUntil(const std::function<bool()> &done) { return PumpUntil([&] { Frame(); }, done, 10s); }

    CLogCapture log;
    CLegacyNetConnectionManager manager;
    CLoopbackRelay relay;
    SRematchDevice host {0};
    SRematchDevice guest {1};
    std::uint32_t frame = 0;
};
} // namespace lobby_rematch_relay_test

using namespace lobby_rematch_relay_test;

TEST_F(LobbyRematchRelay, TwoYesesGiveBothDevicesTheNewMatchAndTheWaitStep)
{
    Meet();
    ASSERT_FALSE(HasFatalFailure());

    // A rematch id far beyond the server's is dropped by the guest; the host's yes sent after it arrives.
    SRematchReady longID;
    longID.RematchText = std::string(300, 'm');
    host.handler->SendNetEvent(eNET_RematchReady, &longID);
    host.Press(CLobbyModule_Rematch::kRematchName);
    ASSERT_TRUE(FramesUntil([&] { return guest.module->GetBubbleCount() == 1; }));
    EXPECT_TRUE(guest.lobby.rematchMatchID.empty());
    EXPECT_TRUE(log.Contains("rematch match id is not a server id"));
    const std::string hostBubble = guest.module->GetBubbleText(0);

    // The host's yes again, twice, then a refused id as a marker: the guest's step shows the yes once and asks
    // nothing of matchmaking.
    host.handler->SendNetEvent(eNET_OpponentRematchAccepted);
    host.handler->SendNetEvent(eNET_OpponentRematchAccepted);
    host.handler->SendNetEvent(eNET_RematchReady, &longID);
    ASSERT_TRUE(FramesUntil([&] { return log.Count("rematch match id is not a server id") == 2; }));
    for (int extra = 0; extra < 5; ++extra)
        Frame();
    EXPECT_EQ(guest.module->GetBubbleText(0), hostBubble);
    EXPECT_EQ(guest.module->GetBubbleCount(), 1);
    EXPECT_TRUE(host.screen.requests.empty());
    EXPECT_TRUE(guest.screen.requests.empty());

    // The guest's yes: the host creates, announces the id, and only then the guest joins it.
    guest.Press(CLobbyModule_Rematch::kRematchName);
    ASSERT_TRUE(FramesUntil([&] { return !guest.screen.requests.empty(); }));
    EXPECT_EQ(host.screen.requests, std::vector<std::string>({"create"}));
    EXPECT_EQ(guest.screen.requests, std::vector<std::string>({std::string("join ") + kNewMatch}));

    // Both end the finished match with a "FIN"; its connection closes and neither reports the drop.
    ASSERT_TRUE(FramesUntil([&] {
        return host.module->GetSyncStep() == CLobbyModule_Rematch::eRematchSyncStep_Proceeding &&
               guest.module->GetSyncStep() == CLobbyModule_Rematch::eRematchSyncStep_Proceeding;
    }));
    EXPECT_EQ(relay.CountReceived("FIN"), 2u);
    for (int extra = 0; extra < 10; ++extra)
        Frame();
    EXPECT_FALSE(host.Reported()) << (host.screen.alerts.empty() ? "" : host.screen.alerts.front());
    EXPECT_FALSE(guest.Reported()) << (guest.screen.alerts.empty() ? "" : guest.screen.alerts.front());

    // Matchmaking puts both in the new match: each lobby is reset and tells the other it is loaded again.
    Connect(host);
    Connect(guest);
    ASSERT_FALSE(HasFatalFailure());
    host.screen.state = CLobbyModule_Rematch::kInGameState;
    guest.screen.state = CLobbyModule_Rematch::kInGameState;
    ASSERT_TRUE(FramesUntil([&] {
        return host.module->GetStatus() == eLobbyModuleStatus_Done && guest.module->GetStatus() == eLobbyModuleStatus_Done;
    }));
    ASSERT_TRUE(FramesUntil([&] { return host.lobby.opponentLobbyLoaded && guest.lobby.opponentLobbyLoaded; }));
    for (SRematchDevice *device : {&host, &guest})
    {
        SCOPED_TRACE(device == &host ? "host" : "guest");
        EXPECT_EQ(device->module->GetNextLobbyState(), eLobbyState_WaitForOpponent);
        EXPECT_EQ(device->lobby.matchData.matchId, kNewMatch);
        EXPECT_FALSE(device->lobby.postMatch);
        EXPECT_TRUE(device->lobby.connected);
        EXPECT_EQ(device->screen.entries, 1);
        EXPECT_FALSE(device->Reported());
    }
    EXPECT_TRUE(host.lobby.matchData.isHost);
    EXPECT_FALSE(guest.lobby.matchData.isHost);
}

TEST_F(LobbyRematchRelay, AGuestWhoCannotAffordTheEntryDeclinesOnceAndNoRematchIsAsked)
{
    guest.room.entryCost = 2000000000;
    Meet();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FramesUntil([&] { return host.lobby.GetPlayerDidRespondToRematch(1); }));
    for (int extra = 0; extra < 10; ++extra)
        Frame();
    EXPECT_FALSE(host.lobby.GetPlayerRematchResponse(1));
    EXPECT_EQ(host.module->GetTitle(), "Opponent\ndeclined");
    EXPECT_FALSE(host.module->IsRematchButtonActive());
    host.Press(CLobbyModule_Rematch::kRematchName);
    for (int extra = 0; extra < 10; ++extra)
        Frame();
    EXPECT_TRUE(host.screen.requests.empty());
    EXPECT_TRUE(guest.screen.requests.empty());
    EXPECT_EQ(guest.module->GetBubbleText(1), "Can't afford");
}
