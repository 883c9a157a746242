#include "Game/Launch/LobbyLaunch.h"
#include "Game/Launch/TutorialMatch.h"
#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Match/TutorialOverlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/TransitionScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace NewPlayerRouteLaunchDetail
{
constexpr int kNprMenuFrames = 100000;
constexpr int kNprFrames = 3000;
// The tutorial's last tip, whose closing leaves the match.
constexpr std::int32_t kNprLastTip = 25;

// The room list's new-player room: played against the shipped recording, no live opponent.
constexpr const char *kNprRooms = R"([{"name": "NewPlayerRoom", "gameMode": "Assault", "entryCost": 0,
    "payout": 20, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0,
    "roomTypes": ["NewPlayerGame"],
    "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": false}, "Rules": {"GhostModeGame": true}}}])";

// The tips the tutorial asks for.
class CTlNprTips : public CObserver<CTipPopupEvent>
{
public:
    void HandleEvent(CTipPopupEvent *event, bool &) override { masks.push_back(event->m_tipMask); }
    std::vector<std::uint32_t> masks;
};
} // namespace NewPlayerRouteLaunchDetail

using namespace NewPlayerRouteLaunchDetail;

// A new player who wins the tutorial goes on to the new-player room: matchmaking asks the manager for nothing,
// builds the offline lobby on the recorded opponent's map, and the lobby runs into the match against it.
TEST(NewPlayerRouteLaunch, TheTutorialsEndLeadsThroughMatchmakingAndTheLobbyToTheRecordedOpponent)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kNprMenuFrames) &&
                driver.RunUntilMenuSettled(kNprMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    ASSERT_TRUE(LobbyLaunch::UseRooms(bundle, kNprRooms));
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    profile->m_unlocks.TipsSeen = 0;
    ASSERT_EQ(profile->m_levels.VornCore, 0u);
    ASSERT_EQ(profile->m_levels.Wins, 0u);

    ASSERT_TRUE(OpenLocalTutorialMatch(driver, {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"},
                                       0, false));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTutorialOverlayScreen::kName, kNprFrames));
    auto *tutorial = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(tutorial, nullptr);
    CGameSystemPointers *local = tutorial->GetBundle(0);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->m_pGameRules, nullptr);
    EXPECT_TRUE(local->m_pGameRules->m_values.startMatchAfterGame) << "the tutorial leads on to a match";

    // The win brings the last tip (queued behind the tutorial's first); its closing leaves the tutorial.
    CTlNprTips tips;
    tips.Subscribe(local->m_pEventManager);
    local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
    ASSERT_FALSE(tips.masks.empty());
    EXPECT_EQ(tips.masks.back(), 1u << kNprLastTip);
    profile->m_unlocks.TipsSeen =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) | (1u << kNprLastTip));
    local->m_pEventManager->SendEvent(new CTipScreenClosedEvent(kNprLastTip));
    // The match leaves for the menu, naming matchmaking as the menu's next screen.
    CTransitionScreen *leaving = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            leaving = dynamic_cast<CTransitionScreen *>(driver.FindScreen(CTransitionScreen::kName));
            return leaving != nullptr;
        },
        kNprFrames));
    const auto *menuData = dynamic_cast<const SMainMenuScreenData *>(leaving->GetData().targetData);
    ASSERT_NE(menuData, nullptr);
    EXPECT_EQ(menuData->sScreenName, CVeLOMatchmakingScreen::kName);

    // The menu opens matchmaking for the new-player room: an offline match, nothing asked of the manager.
    CVeLOMatchmakingScreen *matchmaking = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(driver.FindScreen(CVeLOMatchmakingScreen::kName));
            return matchmaking != nullptr;
        },
        kNprMenuFrames / 5))
        << "game " << (driver.FindScreen("GameScreen") != nullptr) << " menu "
        << (driver.FindScreen("MainMenuScreen") != nullptr);
    const SMatchMakingScreenData &data = matchmaking->GetMatchData();
    EXPECT_EQ(data.iRoomIndex, 0);
    EXPECT_EQ(data.iGameMode, 0);
    EXPECT_TRUE(data.bPatchMatch);
    EXPECT_TRUE(data.bPrivate);
    EXPECT_EQ(data.sBackScreen, "MainMenuScreen");
    EXPECT_EQ(matchmaking->GetKind(), NMatchmakingScreen::eKind_PrivateMatch);
    if (driver.HasGraphics())
    {
        driver.RunFrames(5);
        EXPECT_FALSE(driver.SaveScreenshot("new_player_matchmaking.png").empty());
    }

    // The lobby of the new-player room, on the map the recording was played on.
    CLobbyScreen *lobby = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            lobby = dynamic_cast<CLobbyScreen *>(driver.FindScreen("LobbyScreen"));
            return lobby != nullptr && lobby->GetModule() != nullptr;
        },
        kNprFrames));
    EXPECT_EQ(matchmaking->GetRequestCount(), 0);
    EXPECT_EQ(lobby->GetRoom().name, "NewPlayerRoom");
    EXPECT_EQ(lobby->GetLobbyData()->mapName, "Meadow");
    EXPECT_FALSE(lobby->GetLobbyData()->isPrivate);
    if (driver.HasGraphics())
    {
        // The picture of the lobby once its edges have slid in, not of them on the way.
        EXPECT_TRUE(driver.RunUntil(
            [&]
            {
                const CLobbyModule *module = lobby->GetModule();
                return module != nullptr && module->GetLobbyState() != eLobbyState_Setup &&
                       module->GetData().topLayer != nullptr && module->GetData().topLayer->GetPosition().y == 0.0f;
            },
            kNprFrames));
        EXPECT_FALSE(driver.SaveScreenshot("new_player_lobby.png").empty());
    }

    // The lobby ends in the match against the recorded opponent, on its map.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("GameScreen") != nullptr &&
                                             driver.FindScreen("LobbyScreen") == nullptr; },
                                20 * kNprFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kNprFrames));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetPacket().matchData.matchId, kNewPlayerGameMatchId);
    EXPECT_EQ(match->GetPacket().gameType, 99);
    EXPECT_EQ(match->GetPacket().mapName, "Meadow");
    if (driver.HasGraphics())
    {
        driver.RunFrames(30);
        EXPECT_FALSE(driver.SaveScreenshot("new_player_recorded_match.png").empty());
    }
}
