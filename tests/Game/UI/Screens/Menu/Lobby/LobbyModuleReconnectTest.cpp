/*
 * Steps CLobbyModule_Reconnect frame by frame against a fake lobby screen and checks how a lost
 * connection ends: back to the interrupted step, or an alert with one reported reason. A test sets
 * the connection flags in the lobby data, enters the module and processes frames until the module
 * is Done or the screen holds an alert. The fake screen's alerts and calls, together with the
 * module's status, are the evidence the tests read. One fixture runs without a disconnect helper,
 * so a decision comes within a few seconds. The other adds a helper on a hand-moved clock, which
 * lets a test pass through long retry windows without real waiting.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Reconnect.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Platform/Shared/GameTime.h"
#include "Support/GameBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lobby_reconnect_test
{
// A lobby whose loadout step lost a connection: data, rules, room, screen and texts; no disconnect helper.
struct SReconnectFixture
{
    // The data block is filled with pointers to the fixture's own members, so a fixture must stay
    // where it was built and outlive the modules made from it. The pointer to the game's systems
    // is not set here; the helper fixture adds it.
    SReconnectFixture() : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        lobby.opponentIndex = 0;
        lobby.opponentLobbyLoaded = true;
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        data.leftLayer = &left;
        data.infoText = &info;
        data.timerText = &timer;
        data.loadingSpinner = &spinner;
    }

    std::unique_ptr<CLobbyModule_Reconnect> Entered()
    {
        // Loadout is passed as the interrupted step, which is why a successful reconnect is
        // expected to name eLobbyState_Loadout as the next state.
        auto module = std::make_unique<CLobbyModule_Reconnect>(eLobbyState_Reconnect, eLobbyState_Loadout, data);
        module->Enter();
        return module;
    }

    // Frames of 0.1 s until the step has decided (an alert, or Done); at most limit.
    int RunUntilDecided(CLobbyModule_Reconnect &module, int limit = 30)
    {
        GameTime step;
        step.elapsed = 0.1f;
        int frames = 0;
        // The default limit of 30 frames covers 3 s. Reaching it is not a failure here, so callers
        // must check the outcome themselves. An alert left over from an earlier step ends the loop
        // before its first frame.
        while (frames < limit && module.GetStatus() != eLobbyModuleStatus_Done && screen.alerts.empty())
        {
            module.Process(step);
            ++frames;
        }
        return frames;
    }

    std::vector<std::string> Reports() const
    {
        std::vector<std::string> reports;
        // rfind with position 0 matches only at the start of the call. The prefix with its space
        // is 16 characters long, so "lobbyDisconnect OpponentDisconnected" yields
        // "OpponentDisconnected".
        for (const std::string &call : screen.calls)
            if (call.rfind("lobbyDisconnect ", 0) == 0)
                reports.push_back(call.substr(16));
        return reports;
    }

    // Members are built in declaration order: lobby takes the address of screenData, and screen is
    // constructed from lobby, so these three must keep this order.
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    lobby_test::CFakeLobbyScreen screen;
    CBasePositionableObject left;
    CTextObject info;
    CTextObject timer;
    CBasePositionableObject spinner;
    SLobbyModuleData data;
};
} // namespace lobby_reconnect_test

using namespace lobby_reconnect_test;

TEST(LobbyModuleReconnect, OutcomesInTheirOrderOfPrecedence)
{
    struct Case
    {
        const char *what;
        std::int32_t disconnects;
        bool forced, connected, opponentConnected;
        const char *alert;  // empty: none
        const char *reason; // empty: none
        const char *info;
    };
    // The upper rows leave weaker causes switched on as well. The first has 3 disconnects, a
    // refusal and both connections down, yet only the limit may be reported; the second drops to 1
    // disconnect, so the refusal wins over the same two flags.
    const Case cases[] = {
        {"limit beats refusal and flags", 3, true, false, false, "_DC DISCONNECTED +id", "ReachedDisconnectLimit",
         "Disconnected"},
        {"refusal beats the flags", 1, true, false, false, "_DC DISCONNECTED +id", "ForceDisconnected", "Disconnected"},
        {"local connection down", 1, false, false, true, "_DC DISCONNECTED +id", "DisconnectedFromRelay", ""},
        {"opponent gone", 1, false, true, false, "_DC OPPONENT DISCONNECTED! +id", "OpponentDisconnected", ""},
        {"both back", 1, false, true, true, "", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SReconnectFixture fixture;
        fixture.lobby.disconnectCount = c.disconnects;
        fixture.lobby.forceDisconnected = c.forced;
        fixture.lobby.connected = c.connected;
        fixture.lobby.opponentConnected = c.opponentConnected;
        // The flags are set before the step is entered, so each case starts with its whole
        // situation in place.
        auto module = fixture.Entered();
        fixture.RunUntilDecided(*module);
        if (*c.alert == '\0')
        {
            EXPECT_TRUE(fixture.screen.alerts.empty());
            EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Done) << "left for the interrupted step";
            EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Loadout);
        }
        else
        {
            EXPECT_EQ(fixture.screen.alerts, std::vector<std::string> {c.alert});
        }
        // The whole list is compared, so a second report, or a weaker reason reported beside the
        // right one, fails the case too.
        EXPECT_EQ(fixture.Reports(), *c.reason == '\0' ? std::vector<std::string> {}
                                                       : std::vector<std::string> {c.reason});
        EXPECT_EQ(fixture.info.GetText(), c.info);
    }
}

TEST(LobbyModuleReconnect, DecidesOnlyAfterQuitHasSlidInAndReportsOncePerStep)
{
    SReconnectFixture fixture;
    fixture.lobby.connected = false;
    auto module = fixture.Entered();
    GameTime step;
    step.elapsed = 0.1f;
    // Five frames make 0.5 s, during which the lost connection is already known but must not yet
    // raise the alert.
    for (int frame = 0; frame < 5; ++frame)
        module->Process(step);
    EXPECT_TRUE(fixture.screen.alerts.empty()) << "still sliding in";
    fixture.RunUntilDecided(*module);
    ASSERT_EQ(fixture.screen.alerts.size(), 1u);
    // Processing goes on for another second after the alert, since a step that decided afresh each
    // frame would add reports here.
    for (int frame = 0; frame < 10; ++frame)
        module->Process(step);
    EXPECT_EQ(fixture.Reports().size(), 1u) << "the lobby is ending: nothing more";
    EXPECT_FALSE(fixture.timer.IsShown());
    EXPECT_TRUE(fixture.spinner.IsShown());

    // A second reconnect step in the same lobby reports again.
    fixture.screen.ending = false;
    // RunUntilDecided stops as soon as an alert is present, so the old one has to go or the second
    // step would get no frames. The recorded calls are kept, which is why the total below is 2 and
    // not 1.
    fixture.screen.alerts.clear();
    auto second = fixture.Entered();
    fixture.RunUntilDecided(*second);
    EXPECT_EQ(fixture.Reports().size(), 2u);
}

TEST(LobbyModuleReconnect, BackWithoutTheOpponentsQuitDeadlineDoesNothing)
{
    SReconnectFixture fixture;
    auto module = fixture.Entered();
    GameTime step;
    step.elapsed = 0.1f;
    module->Process(step);
    EXPECT_FALSE(module->HandleBackButton());
    EXPECT_TRUE(fixture.screen.calls.empty());
}

namespace lobby_reconnect_test
{
// The helper is given a plain function as its clock, so the time it returns lives outside the
// fixture and keeps its value from one fixture to the next.
double s_reconnectNow = 0.0;
double ReconnectClock()
{
    return s_reconnectNow;
}

// The fixture with a bundle holding a disconnect helper on the test's clock.
struct SHelperFixture : SReconnectFixture
{
    SHelperFixture()
    {
        // Back to zero for each fixture; otherwise a scenario would start at the time where the
        // previous one stopped, and its deadlines would be measured wrongly.
        s_reconnectNow = 0.0;
        bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting, new CDisconnectHelper(&ReconnectClock));
        data.pointers = bundle.get();
    }

    // Frames of 0.1 s on the helper's clock too, until the step decided or the time is reached.
    void RunUntil(CLobbyModule_Reconnect &module, double until)
    {
        GameTime step;
        step.elapsed = 0.1f;
        // The bound is a reading of the clock, not a duration: a call with 10.0 followed by one
        // with 20.0 runs about ten seconds more. The loop also ends early on a decision, leaving
        // the clock at the moment it fell.
        while (s_reconnectNow < until && module.GetStatus() != eLobbyModuleStatus_Done && screen.alerts.empty())
        {
            // The clock moves before the frame is processed, so the helper and the module see the
            // same 0.1 s pass within one frame.
            s_reconnectNow += 0.1;
            module.Process(step);
        }
    }

    // Declared before the bundle that is made with it, so it is destroyed after the bundle.
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
};
} // namespace lobby_reconnect_test

TEST(LobbyModuleReconnect, WaitsForTheHelpersRetriesBeforeGivingUp)
{
    {
        SCOPED_TRACE("the connection comes back within the resume window");
        SHelperFixture fixture;
        fixture.lobby.connected = false;
        auto module = fixture.Entered();
        // Ten seconds is well past the 3 s within which the fixture without a helper must have
        // decided, so the missing alert shows that the retries are holding the decision back.
        fixture.RunUntil(*module, 10.0);
        EXPECT_TRUE(fixture.screen.alerts.empty()) << "still retrying";
        EXPECT_NE(module->GetStatus(), eLobbyModuleStatus_Done);
        fixture.lobby.connected = true;
        fixture.RunUntil(*module, 20.0);
        EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Done);
        EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Loadout) << "the interrupted step again";
        EXPECT_TRUE(fixture.screen.alerts.empty());
        EXPECT_TRUE(fixture.Reports().empty());
    }
    {
        SCOPED_TRACE("the connection stays down");
        SHelperFixture fixture;
        fixture.lobby.connected = false;
        auto module = fixture.Entered();
        // 60 s is only an upper bound. The alert ends the run, so the clock checked below tells
        // when the module gave up.
        fixture.RunUntil(*module, 60.0);
        EXPECT_EQ(fixture.screen.alerts, std::vector<std::string> {"_DC DISCONNECTED +id"});
        EXPECT_GE(s_reconnectNow, 30.0) << "only after the helper's resume deadline";
        EXPECT_EQ(fixture.Reports(), std::vector<std::string> {"DisconnectedFromRelay"});
    }
    {
        SCOPED_TRACE("a reconnecting opponent who never returns");
        SHelperFixture fixture;
        fixture.lobby.opponentConnected = false;
        // The local connection stays up here; only the opponent is away and marked as
        // reconnecting, so the wait is for the other player.
        fixture.lobby.opponentReconnecting = true;
        auto module = fixture.Entered();
        fixture.RunUntil(*module, 10.0);
        EXPECT_FALSE(module->HandleBackButton()) << "before the opponent's quit deadline";
        fixture.RunUntil(*module, 60.0);
        EXPECT_EQ(fixture.screen.alerts, std::vector<std::string> {"_DC OPPONENT DISCONNECTED! +id"});
        EXPECT_EQ(fixture.Reports(), std::vector<std::string> {"OpponentDisconnected"});
    }
}
