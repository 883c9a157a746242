/*
 * Exercises the first step of a lobby. The static rules for signal level, title and energy cost
 * are checked with plain values, while one test runs a whole module. There the constructor builds
 * the texts into the module data, Enter puts the top layer off screen, and Process slides the
 * layers in until the status is Done. Only then is the next module asked for.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Setup.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/SignalDisplayObject.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

TEST(LobbyModuleSetup, SignalLevelsByAverageLatency)
{
    // Each limit belongs to the weaker level: 0.249 s still gives 2, but exactly 0.25 s gives 1
    // and exactly 1.0 s gives 0.
    const std::pair<double, int> cases[] = {{0.0, 2}, {0.249, 2}, {0.25, 1}, {0.999, 1}, {1.0, 0}, {3.0, 0}};
    for (const auto &[seconds, level] : cases)
        EXPECT_EQ(CSignalDisplayObject::SignalLevel(seconds), level) << seconds;
}

TEST(LobbyModuleSetup, TitleFromTheRuleSetUnlessACustomRoomsGuest)
{
    EXPECT_EQ(CLobbyModule_Setup::LobbyTitle("Blitz", 0, true, 0), "BLITZ") << "the host sees its rule set";
    EXPECT_EQ(CLobbyModule_Setup::LobbyTitle("Blitz", 2, true, 1), "BATTLE ARENA") << "the guest the mode";
    // Without a rule set name the title comes from the game mode, here 3, even for index 0.
    EXPECT_EQ(CLobbyModule_Setup::LobbyTitle("", 3, false, 0), "CARD VORN");
    // Index 1 alone does not bring up the mode title; the flag before it must be set as well, so
    // the rule set name stays.
    EXPECT_EQ(CLobbyModule_Setup::LobbyTitle("Blitz", 1, false, 1), "BLITZ");
}

TEST(LobbyModuleSetup, BuildsTheTextsAndSlidesTheLayersIn)
{
    SLobbyScreenData screenData;
    screenData.mapName = "Lagoon";
    SLobbyData lobby(&screenData, nullptr);
    lobby.players[0].stats.Name = "Left";
    lobby.players[1].stats.Name = "Right";
    SLobbyRulesInfo info;
    info.countdown = 0;
    CLobbyRules rules(info);
    RoomInfo room;
    room.gameMode = 1;
    lobby_test::CFakeLobbyScreen screen(lobby);
    CBasePositionableObject top, bottom, left, right;
    SLobbyModuleData data;
    data.lobbyData = &lobby;
    data.lobbyRules = &rules;
    data.room = &room;
    data.lobbyScreen = &screen;
    data.topLayer = &top;
    data.bottomLayer = &bottom;
    data.leftLayer = &left;
    data.rightLayer = &right;
    CLobbyModule_Setup module(eLobbyState_Setup, eLobbyState_WaitForOpponent, data);
    const SLobbyModuleData &built = module.GetData();
    ASSERT_NE(built.titleText, nullptr);
    // The rules info was given no name, so the title falls back to the one for game mode 1.
    EXPECT_EQ(static_cast<CTextObject *>(built.titleText)->GetText(), "DEFENSE");
    EXPECT_EQ(static_cast<CTextObject *>(built.timerText)->GetText(), "VS");
    EXPECT_EQ(static_cast<CTextObject *>(built.playerStatusTexts[1])->GetText(), "Right");
    EXPECT_EQ(static_cast<CTextObject *>(built.mapNameText)->GetText(), "Lagoon");
    EXPECT_EQ(screen.texts.size(), 6u);

    module.Enter();
    const SScreenMetrics *metrics = GetScreenMetrics();
    EXPECT_FLOAT_EQ(top.GetPosition().y, -static_cast<float>(metrics->logicalHeight)) << "starts off screen";
    GameTime step;
    // Four steps of 0.125 s make up the expected 0.5 s slide. 0.125 has an exact binary form, so
    // the sum carries no rounding error that could cost a fifth frame.
    step.elapsed = 0.125f;
    int frames = 0;
    // The cap of 20 ends the loop if the module never reports Done, so a stuck slide fails the
    // frame count instead of hanging the test.
    while (module.GetStatus() != eLobbyModuleStatus_Done && frames < 20)
    {
        module.Process(step);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_FLOAT_EQ(top.GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(right.GetPosition().x, 0.0f);
    EXPECT_NE(module.CreateNextModule(), nullptr) << "the wait step follows with the texts";
    top.DeleteChildren();
    bottom.DeleteChildren();
}

TEST(LobbyModuleSetup, EnergyShowsOnlyWhenSomeActionCostsIt)
{
    auto rulesWith = [](bool lottery, std::int32_t roll, std::int32_t reroll, bool skip, std::int32_t skipCost,
                        bool spy, std::int32_t spyCost) {
        SLobbyRulesInfo info;
        info.canRollLottery = lottery;
        info.costToRollLottery = roll;
        info.costToRerollLottery = reroll;
        info.canSkipMap = skip;
        info.costToSkipMap = skipCost;
        info.canSpy = spy;
        info.costToSpy = spyCost;
        return CLobbyRules(info);
    };
    EXPECT_FALSE(CLobbyModule_Setup::CanCostEnergy(rulesWith(true, 0, 0, true, 0, true, 0)));
    EXPECT_FALSE(CLobbyModule_Setup::CanCostEnergy(rulesWith(false, 2, 3, false, 2, false, 2))) << "nothing allowed";
    // The first roll is free, yet the reroll cost of 3 is enough because the lottery is allowed.
    EXPECT_TRUE(CLobbyModule_Setup::CanCostEnergy(rulesWith(true, 0, 3, false, 0, false, 0))) << "a reroll";
    EXPECT_TRUE(CLobbyModule_Setup::CanCostEnergy(rulesWith(false, 0, 0, true, 1, false, 0)));
    EXPECT_TRUE(CLobbyModule_Setup::CanCostEnergy(rulesWith(false, 0, 0, false, 0, true, -1))) << "any nonzero spy cost";
}
