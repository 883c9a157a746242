/*
 * Runs the waiting step of the lobby on its own, against a fake screen that records its calls and
 * alerts as text. SWaitFixture builds the lobby and points SLobbyModuleData at its own members, so
 * a test sets the flags of the lobby, room or rules, enters the module and feeds it fixed time
 * steps. Nothing arrives over the network: a test plays the opponent by changing the lobby flags
 * between steps. Results are read from the module's status, the texts and the recorded calls.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_WaitForOpponent.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lobby_wait_test
{
using lobby_test::CFakeLobbyScreen;

// A waiting lobby: data, rules, room, screen, layers and texts.
struct SWaitFixture
{
    SWaitFixture() : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        lobby.opponentIndex = 0; // the local player is the guest
        lobby.opponentLobbyLoaded = false;
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        data.leftLayer = &left;
        data.infoText = &info;
        data.playerStatusTexts[0] = &status[0];
        data.playerStatusTexts[1] = &status[1];
    }

    std::unique_ptr<CLobbyModule_WaitForOpponent> Entered()
    {
        // The module is given pointers to the fixture's members through data, so the fixture must
        // outlive the returned module.
        auto module = std::make_unique<CLobbyModule_WaitForOpponent>(eLobbyState_WaitForOpponent, eLobbyState_PayIn, data);
        module->Enter();
        return module;
    }

    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    CFakeLobbyScreen screen;
    CBasePositionableObject left;
    CTextObject info;
    CTextObject status[2];
    SLobbyModuleData data;
};

GameTime WaitStep(float dt)
{
    GameTime time;
    time.elapsed = dt;
    return time;
}

// Frames until Done (at most limit); the count.
int FramesUntilDone(CLobbyModule_WaitForOpponent &module, int limit, float dt = 0.1f)
{
    // The status is tested before each step, so a module that is already done gives 0. A result
    // equal to limit doesn't tell whether the last step finished it, so callers check the status
    // as well.
    int frames = 0;
    while (module.GetStatus() != eLobbyModuleStatus_Done && frames < limit)
    {
        module.Process(WaitStep(dt));
        ++frames;
    }
    return frames;
}
} // namespace lobby_wait_test

using namespace lobby_wait_test;

TEST(LobbyModuleWaitForOpponent, EndsWhenThereIsNothingToWaitFor)
{
    struct Case
    {
        const char *name;
        bool hasLiveOpponent, postMatch, localIsHost, waitOnClientJoin, opponentLoaded;
        bool ends;
    };
    const Case cases[] = {
        {"no live opponent", false, false, false, true, false, true},
        {"after a match", true, true, false, true, false, true},
        {"host not waiting for the guest", true, false, true, false, false, true},
        {"host waiting for the guest", true, false, true, true, false, false},
        {"guest waiting", true, false, false, true, false, false},
        {"guest whose opponent arrived", true, false, false, true, true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SWaitFixture fixture;
        fixture.rules.m_values.hasLiveOpponent = c.hasLiveOpponent;
        fixture.rules.m_values.waitOnClientJoin = c.waitOnClientJoin;
        fixture.lobby.postMatch = c.postMatch;
        // The host is player 0, so an opponent at index 1 makes the local player the host.
        fixture.lobby.opponentIndex = c.localIsHost ? 1 : 0;
        fixture.lobby.opponentLobbyLoaded = c.opponentLoaded;
        auto module = fixture.Entered();
        // A case that keeps waiting uses up all 20 steps, 2 seconds in total, which stays below
        // the five seconds at which the quit group appears.
        const int frames = FramesUntilDone(*module, 20);
        EXPECT_EQ(module->GetStatus() == eLobbyModuleStatus_Done, c.ends);
        if (c.ends)
        {
            EXPECT_EQ(frames, 3) << "active, then out without a slide";
        }
    }
}

TEST(LobbyModuleWaitForOpponent, CustomGuestWaitsForTheHostsRoomThenAppliesIt)
{
    SWaitFixture fixture;
    fixture.room.roomTypes = {"Custom"};
    // The opponent has arrived, which ends the wait in a plain room. Here the "Custom" room type
    // adds a second condition, hostDataReceived, and both must hold.
    fixture.lobby.opponentLobbyLoaded = true;
    auto module = fixture.Entered();
    FramesUntilDone(*module, 10);
    EXPECT_NE(module->GetStatus(), eLobbyModuleStatus_Done) << "the host's room has not arrived";
    fixture.lobby.hostDataReceived = true;
    FramesUntilDone(*module, 10);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Done);
    const auto &calls = fixture.screen.calls;
    const auto hostRoom = std::find(calls.begin(), calls.end(), "host room");
    ASSERT_NE(hostRoom, calls.end());
    EXPECT_EQ(*(hostRoom + 1), "rule set popup");
}

TEST(LobbyModuleWaitForOpponent, QuitAndBackComeAfterFiveSeconds)
{
    // Steps of 1/8 s add up exactly.
    constexpr float kStep = 0.125f;
    SWaitFixture fixture;
    auto module = fixture.Entered();
    module->Process(WaitStep(kStep)); // becomes Active
    // The step that makes the module active does not count towards the wait. These 39 steps give
    // 39 * 0.125 = 4.875 s, and the single step further down reaches 5.0 s exactly.
    for (int i = 0; i < 39; ++i)
        module->Process(WaitStep(kStep));
    EXPECT_FALSE(module->HandleBackButton()) << "4.875 s";
    EXPECT_FALSE(module->IsQuitSliding());
    EXPECT_TRUE(fixture.screen.calls.empty());
    module->Process(WaitStep(kStep));
    EXPECT_TRUE(module->IsQuitSliding());
    EXPECT_EQ(fixture.info.GetText(), CLobbyModule_WaitForOpponent::kWaitingText);
    EXPECT_TRUE(module->HandleBackButton());
    EXPECT_EQ(fixture.screen.calls, std::vector<std::string> {"quit confirmation"});
    // Four steps of 0.125 s cover the half second of the slide, which brings the group to x = 0.
    for (int i = 0; i < 4; ++i)
        module->Process(WaitStep(kStep));
    EXPECT_FALSE(module->IsQuitSliding());
    EXPECT_FLOAT_EQ(module->GetQuitGroup()->GetPosition().x, 0.0f);

    // The opponent arrives: the quit group slides back out before the step ends.
    fixture.lobby.opponentLobbyLoaded = true;
    module->Process(WaitStep(kStep));
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_EQ(fixture.info.GetText(), "");
    EXPECT_EQ(FramesUntilDone(*module, 20, kStep), 4) << "half a second of slide";
    EXPECT_FLOAT_EQ(module->GetQuitGroup()->GetPosition().x, -static_cast<float>(GetScreenMetrics()->fullLogicalWidth));
}

TEST(LobbyModuleWaitForOpponent, AnOpponentWhoLeftGivesOneAlertAndOneReport)
{
    SWaitFixture fixture;
    // Connected once but not now is what marks an opponent who left, as opposed to one who has yet
    // to come.
    fixture.lobby.opponentWasConnected = true;
    fixture.lobby.opponentConnected = false;
    fixture.lobby.players[0].stats.Name = "Rival";
    auto module = fixture.Entered();
    // The condition holds through all 30 steps, so one alert and one report show that the module
    // remembers having raised them.
    for (int i = 0; i < 30; ++i)
        module->Process(WaitStep(0.1f));
    EXPECT_EQ(fixture.screen.alerts, std::vector<std::string> {"_DC OPPONENT FAILED TO CONNECT! +id"});
    EXPECT_EQ(std::count(fixture.screen.calls.begin(), fixture.screen.calls.end(), "lobbyDisconnect OpponentDisconnected"),
              1);
    EXPECT_EQ(fixture.status[0].GetText(), "Rival");
    // The button name ends in the same "_DC" that starts the recorded alert, which ties the answer
    // to that alert.
    CBaseButton ok(nullptr, "AlertOk_DC", true);
    module->HandleButton(&ok);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Leave);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
}

TEST(LobbyModuleWaitForOpponent, RoomTitles)
{
    // A room name wins over the index and is put in upper case. Only an empty name falls back to
    // the index, and even -3 and 9 give a title.
    EXPECT_EQ(CLobbyModule_WaitForOpponent::RoomTitle("Blitz Night", 0), "BLITZ NIGHT");
    EXPECT_EQ(CLobbyModule_WaitForOpponent::RoomTitle("", 2), "BATTLE ARENA");
    EXPECT_EQ(CLobbyModule_WaitForOpponent::RoomTitle("", -3), "ASSAULT");
    EXPECT_EQ(CLobbyModule_WaitForOpponent::RoomTitle("", 9), "SANDBOX");
}
