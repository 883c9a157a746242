/*
 * Runs a host and a guest lobby in one process over a loopback relay and checks that both end on
 * the same map, whether the host chooses it or draws it at random. Each SAgreementSide holds one
 * device's lobby, network handler and current module. Frame moves both on: the queues are updated,
 * Deliver turns received messages into events for their side, and Step runs the handler and then
 * the module. SetUp connects the queues and waits until each side knows the other's lobby is
 * loaded; only then does a test start modules with Run.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapRandomise.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapSelect.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/GameTime.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace lobby_map_agreement_test
{
// These names must agree with the track list the fixture writes. Their order also matters, since
// the arrow buttons step through it and wrap at the ends.
const std::vector<std::string> kAgreementMaps = {"Meadow", "Harbour", "Lagoon"};

// One device's lobby at the map step: its data, rules, room, handler and the module running now.
struct SAgreementSide
{
    // data is filled with addresses of this object's own members, so a side must not be copied or
    // moved. The index is the other player's slot: the host is built with 1 and the guest with 0.
    SAgreementSide(std::uint8_t opponentIndex, CGameSystemPointers *pointers)
          : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        lobby.opponentIndex = opponentIndex;
        lobby.mapName = "Meadow";
        lobby.matchData.matchId = "M9";
        rules.m_values.useCustomMapBorder = false;
        data.pointers = pointers;
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.roomIndex = 0;
        data.lobbyScreen = &screen;
        data.random = &random;
        data.topLayer = &top;
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.rightLayer = &right;
    }

    ~SAgreementSide()
    {
        // The module goes first, while the layers it was given still exist; the children left in
        // the layers are deleted after it.
        module.reset();
        top.DeleteChildren();
        bottom.DeleteChildren();
    }

    // Has to be called before Run, because it is what puts the handler into the data that modules
    // receive. The handler keeps the queue's address, so the queue must outlive this side.
    void Start(CLegacyNetworkQueue *queue, const std::string &userID)
    {
        SLobbyNetLinks links;
        links.events = &events;
        links.queue = queue;
        links.rules = &rules;
        links.roomIndex = 0;
        links.localUserID = userID;
        links.mapNames = kAgreementMaps;
        handler = std::make_unique<CLobbyNetHandler>(std::move(links), &lobby, &room, true);
        data.netHandler = handler.get();
    }

    // The running module is destroyed before the next is built, so two never share the layers, and
    // a pointer returned by an earlier Run is dangling from then on. The data is read back after
    // construction and handed to the module of the next Run.
    template <typename TModule> TModule *Run()
    {
        module.reset();
        module = std::make_unique<TModule>(eLobbyState_Map, eLobbyState_Loadout, data);
        data = module->GetData();
        module->Enter();
        return static_cast<TModule *>(module.get());
    }

    // Either part may be absent: there is no handler while the queues are still connecting, and no
    // module before Run. The handler goes first, so what it writes to the lobby is visible to the
    // module in the same frame.
    void Step(float dt)
    {
        if (handler)
            handler->Process(dt);
        if (module)
        {
            GameTime time;
            time.elapsed = dt;
            module->Process(time);
        }
    }

    // Declaration order counts here. lobby takes the address of screenData and screen takes lobby,
    // while handler and module come last so that they are destroyed before the members they point
    // to.
    CEventManager events;
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    lobby_test::CFakeLobbyScreen screen;
    std::mt19937 random {11u};
    CBasePositionableObject top;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    CBasePositionableObject right;
    SLobbyModuleData data;
    std::unique_ptr<CLobbyNetHandler> handler;
    std::unique_ptr<CLobbyModule> module;
};

// Host and guest at the map step, their queues paired by the loopback relay; one bundle's track list and room
// list serve both.
class CLobbyMapAgreement : public ::testing::Test
{
protected:
    CLobbyMapAgreement() : relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair)
    {
        folder.Write("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Meadow", "Meadow Loop", 0, "grass", false],
            [1, "Harbour", "Harbour Docks", 2, "water", true], [2, "Lagoon", "Blue Lagoon", 6, "water", true]]})");
        bundle->m_pFileIO = folder.FileIO();
        auto *tracks = new CTrackList();
        tracks->Load(folder.FileIO());
        bundle->m_pTrackList = tracks;
        auto *ruleSets = new CRuleSetDataList();
        json_spirit::mValue sets;
        json_spirit::read(R"([{"name": "Default", "rules": []}])", sets);
        ruleSets->RebuildCache(sets.get_array(), false);
        bundle->m_pRuleSetList = ruleSets;
        auto *rooms = new CRoomDataList();
        // The room refers to its rule set by the name "Default", so the list holding that set is
        // supplied before the rooms are built.
        rooms->SetRuleSetList(ruleSets);
        json_spirit::mValue roomList;
        json_spirit::read(R"([{"name": "Plain", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
                               "RuleSet": "Default", "ImageIndex": 0}])",
                          roomList);
        rooms->RebuildCache(roomList.get_array(), true);
        bundle->m_pRoomList = rooms;
    }

    void SetUp() override
    {
        Connect(hostQueue);
        Connect(guestQueue);
        host.Start(&hostQueue, "host-user");
        guest.Start(&guestQueue, "guest-user");
        ASSERT_TRUE(FramesUntil([&] { return host.lobby.opponentLobbyLoaded && guest.lobby.opponentLobbyLoaded; }));
    }

    void Connect(CLegacyNetworkQueue &queue)
    {
        SNetworkHost address;
        address.host = "localhost";
        address.port = relay.GetPort();
        queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, address);
        ASSERT_TRUE(PumpUntil([&] { Frame(0.02f); }, [&] { return queue.IsConnected(); }, 10s));
    }

    // Takes every waiting message in one frame. Each side has its own event manager, which keeps
    // host and guest apart although they share a process.
    static void Deliver(CLegacyNetworkQueue &queue, SAgreementSide &side)
    {
        CNetworkMessage message;
        while (queue.Receive(message))
            NetworkMessageTranslator(&side.events, message, LegacyNet::CGameNetTickMessage());
    }

    // Both queues are updated and emptied before either side steps. What a side sends during its
    // step can therefore reach the other in the next frame at the earliest, and tests wait with
    // FramesUntil instead of expecting an instant answer.
    void Frame(float dt)
    {
        ++frame;
        hostQueue.Update(frame, dt);
        guestQueue.Update(frame, dt);
        manager.Update(dt);
        Deliver(hostQueue, host);
        Deliver(guestQueue, guest);
        host.Step(dt);
        guest.Step(dt);
    }

    bool FramesUntil(const std::function<bool()> &done) { return PumpUntil([&] { Frame(0.02f); }, done, 10s); }

    CLogCapture log;
    CDefinitionFolder folder;
    CTestMatchSide bundle;
    CLegacyNetConnectionManager manager;
    CLoopbackRelay relay;
    CLegacyNetworkQueue hostQueue {nullptr, 60.0f, 1000.0f, 1446, false, false};
    CLegacyNetworkQueue guestQueue {nullptr, 60.0f, 1000.0f, 1446, false, false};
    // The sides are declared after the bundle, whose pointer their initialisers read, and after
    // the queues, so that their handlers are destroyed before the queues they use.
    SAgreementSide host {1, bundle.get()};
    SAgreementSide guest {0, bundle.get()};
    std::uint32_t frame = 0;
};
} // namespace lobby_map_agreement_test

using namespace lobby_map_agreement_test;

TEST_F(CLobbyMapAgreement, TheGuestFollowsTheHostsChoiceAndLeavesOnItsConfirmation)
{
    auto *hostStep = host.Run<CLobbyModule_MapSelect>();
    auto *guestStep = guest.Run<CLobbyModule_MapSelect>();
    ASSERT_TRUE(FramesUntil([&] {
        return hostStep->GetStatus() == eLobbyModuleStatus_Active && guestStep->GetStatus() == eLobbyModuleStatus_Active;
    }));
    CBaseButton previous(nullptr, "PrevMap", true);
    // Both lobbies start on Meadow, the first of the three maps, so one step back wraps round to
    // Lagoon.
    hostStep->HandleButton(&previous);
    ASSERT_EQ(host.lobby.mapName, "Lagoon");
    ASSERT_TRUE(FramesUntil([&] { return guestStep->GetCurrentMap() == "Lagoon"; }));
    EXPECT_EQ(guest.lobby.mapName, "Lagoon");
    EXPECT_EQ(guestStep->GetStatus(), eLobbyModuleStatus_Active) << "still waiting for the confirmation";

    // The guest's arrows change nothing and send nothing.
    CBaseButton next(nullptr, "NextMap", true);
    // If the guest's press counted, it would wrap from Lagoon to Meadow, so the Lagoon checks at
    // the end show that it was ignored on both sides.
    guestStep->HandleButton(&next);
    CBaseButton confirm(nullptr, "Confirm", true);
    hostStep->HandleButton(&confirm);
    ASSERT_TRUE(FramesUntil([&] { return guestStep->GetStatus() != eLobbyModuleStatus_Active; }));
    EXPECT_EQ(host.lobby.mapName, "Lagoon");
    EXPECT_EQ(guestStep->GetCurrentMap(), "Lagoon");
    EXPECT_FALSE(guest.lobby.awaitingHostOptions);
}

// In the first half both modules are running when the roll arrives. In the second the guest has
// none, so the result has to wait in its lobby data until its step starts.
TEST_F(CLobbyMapAgreement, BothSettleOnTheHostsRollAlsoWhenTheResultCameBeforeTheGuestsStep)
{
    auto *hostRoll = host.Run<CLobbyModule_MapRandomise>();
    auto *guestRoll = guest.Run<CLobbyModule_MapRandomise>();
    ASSERT_TRUE(FramesUntil([&] { return guestRoll->GetStatus() == eLobbyModuleStatus_Exiting; }));
    EXPECT_EQ(hostRoll->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_EQ(guestRoll->GetCurrentMap(), host.lobby.mapName);
    EXPECT_EQ(guest.lobby.mapName, host.lobby.mapName);
    const std::string first = host.lobby.mapName;

    // A skip: the host rolls again before the guest's step starts; the guest settles on its first Active frame.
    ASSERT_TRUE(FramesUntil([&] { return host.module->GetStatus() == eLobbyModuleStatus_Done; }));
    // Without a module only the guest's handler can take in the new roll, which it notes in
    // skippedMapReceived. From here guestRoll is dangling until Run assigns it again.
    guest.module.reset();
    hostRoll = host.Run<CLobbyModule_MapRandomise>();
    ASSERT_TRUE(FramesUntil([&] { return guest.lobby.skippedMapReceived; }));
    EXPECT_NE(host.lobby.mapName, first) << "a map already shown is not drawn again";
    guestRoll = guest.Run<CLobbyModule_MapRandomise>();
    ASSERT_TRUE(FramesUntil([&] { return guestRoll->GetStatus() == eLobbyModuleStatus_Exiting; }));
    EXPECT_EQ(guestRoll->GetCurrentMap(), host.lobby.mapName);
    // Settling uses up the flag; if it stayed set, a later roll could be mistaken for one already
    // received.
    EXPECT_FALSE(guest.lobby.skippedMapReceived);
}
