#include "platform/desktop/UIDriver.h"

#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/Game/Game.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/ZorbsXR9Game.h"
#include "Support/RecordingBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameScreenEntryLaunchTestDetail
{
constexpr int kMenuFrames = 100000;
constexpr int kOpenFrames = 600;
constexpr int kRunningFrames = 60 * 10;

Replays::tSharedSpectateClients RecordedStreams()
{
    auto clients = std::make_shared<Replays::tSpectateClients>();
    SSendingPlayerInfo left;
    left.MapName = "Meadow";
    left.PlayerName = "Left";
    recording_bytes::ReadyRecordingClient((*clients)[0], left);
    SSendingPlayerInfo right;
    right.PlayerName = "Right";
    recording_bytes::ReadyRecordingClient((*clients)[1], right);
    return clients;
}

SMatchMetadata AssaultMetadata()
{
    SMatchMetadata metadata;
    metadata.match_game_mode_string = "Assault";
    metadata.map = "Meadow";
    return metadata;
}

TEST(GameScreenEntryLaunch, SpectateOpensTheMatchBehindTheLoadingScreenAndASecondClosesTheFirst)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();

    ASSERT_TRUE(CGameScreen::EnterSpectateGame("first", RecordedStreams(), AssaultMetadata(), nullptr, bundle));
    EXPECT_NE(driver.FindScreen("LoadingScreen"), nullptr);
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", kOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kOpenFrames));
    auto *first = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLocalSide(), -1);
    EXPECT_EQ(first->GetPacket().matchData.matchId, "first");
    // Both watched sides are built, each on its own bundle and driven by its stream.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        ASSERT_NE(first->GetGame(side), nullptr);
        EXPECT_NE(first->GetBundle(side), bundle);
        EXPECT_FALSE(first->GetGame(side)->IsStopped());
        EXPECT_NE(first->GetController(side), nullptr);
        EXPECT_EQ(first->GetControllerKinds()[static_cast<std::size_t>(side)], CGameScreen::eControllerKind::Network);
    }
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("game_screen_spectate.png").empty());
    }

    ASSERT_TRUE(CGameScreen::EnterSpectateGame("second", RecordedStreams(), AssaultMetadata(), nullptr, bundle));
    EXPECT_GE(first->GetState(), CBaseScreen::eState_CloseRequested) << "the first match screen closes";
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *open = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
            return open != nullptr && open->GetPacket().matchData.matchId == "second" &&
                   open->GetState() == CBaseScreen::eState_Running && driver.FindScreen("LoadingScreen") == nullptr;
        },
        kOpenFrames));
}

TEST(GameScreenEntryLaunch, PlayedMatchOpensBehindTheLoadingScreenWithItsHud)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    ASSERT_TRUE(CGameScreen::OpenBehindTransition(std::move(packet), bundle));
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", kOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kOpenFrames));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetBundle(0), bundle) << "the local side plays on the game's own bundle";
    EXPECT_NE(match->GetBundle(1), bundle);
    ASSERT_NE(match->GetGame(0), nullptr);
    ASSERT_NE(match->GetGame(1), nullptr);
    EXPECT_EQ(match->GetControllerKinds()[0], CGameScreen::eControllerKind::Player);
    EXPECT_EQ(match->GetControllerKinds()[1], CGameScreen::eControllerKind::Network);
    auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen("GameHudScreen"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetParent(), match);
    EXPECT_EQ(hud->GetPanelArea(), match->GetBoardLayout().boards[0]);
    EXPECT_TRUE(match->IsLoadedMessageSent());
    if (driver.HasGraphics())
    {
        EXPECT_NE(hud->GetLayout(), nullptr);
        EXPECT_FALSE(driver.SaveScreenshot("game_screen_hud.png").empty());
    }
    // The match runs: its first round starts after the rules' initial delay, and both boards are drawn.
    ASSERT_TRUE(match->IsStarted());
    ASSERT_TRUE(driver.RunUntil([&] { return match->GetBundle(0)->m_pRoundManager->m_roundNumber >= 1; }, kRunningFrames));
    driver.RunFrames(120);
    EXPECT_GT(match->GetStepCount(), 360u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("game_screen_running.png").empty());
    }
}

TEST(GameScreenEntryLaunch, AnUnshippedModeIsRefusedAndOpensNothing)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames));
    SMatchMetadata metadata = AssaultMetadata();
    metadata.match_game_mode_string = "../x";
    EXPECT_FALSE(CGameScreen::EnterSpectateGame("m", RecordedStreams(), metadata, nullptr,
                                                driver.GetGame().GetSystemPointers()));
    EXPECT_EQ(driver.FindScreen("LoadingScreen"), nullptr);
}
} // namespace GameScreenEntryLaunchTestDetail
