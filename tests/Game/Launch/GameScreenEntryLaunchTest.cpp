#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/MenuTaps.h"

#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Game/Match/Side/Game.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Support/RecordingBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>

namespace GameScreenEntryLaunchTestDetail
{
using Replays::CReplaySelectScreen;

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

// Where the browser shows the card of that match; false when it lists none.
bool EntryCardPlace(CUIDriver &driver, const CReplaySelectScreen &browser, const std::string &matchID,
                    CVec2 &place)
{
    int index = 0;
    for (CUIListItem *item : browser.GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item))
        {
            if (card->GetReplay()->matchID == matchID)
                return driver.FindPlace(CReplaySelectScreen::kName,
                                        std::string(CReplaySelectScreen::kCardPlacePrefix) +
                                            std::to_string(index),
                                        place);
            ++index;
        }
    return false;
}

// Whether the screen is still in the tree (so that it may be read).
bool EntryScreenInTree(CUIDriver &driver, const CBaseScreen *screen)
{
    std::list<CBaseScreen *> all;
    driver.GetGame().m_pScreenManager->CollectDescendants(all);
    return std::find(all.begin(), all.end(), screen) != all.end();
}

// A player opens a recorded match from the replay browser (the local servers' Trending list): the match screen
// opens behind the loading screen, watching both sides; the spectator HUD's restart (the only input that enters
// a match while one is open; its own stop closes the first too) enters it again: the first match screen closes
// and a second runs.
TEST(GameScreenEntryLaunch, SpectateOpensTheMatchBehindTheLoadingScreenAndASecondClosesTheFirst)
{
    ReplayWalk::SReset reset;
    StartUpRunDetail::SIdleMenu idle;
    CReplaySelectScreen *browser = ReplayWalk::OpenBrowser(idle, CLocalServers::ShippedSettings(ReplayWalk::NowMS()));
    ASSERT_NE(browser, nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    const std::string watched = CLocalServers::kRecordedMatchIDs[0];
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_trending"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle;
    }, 60));
    CVec2 place;
    ASSERT_TRUE(EntryCardPlace(driver, *browser, watched, place)) << "the servers list the recorded match";
    driver.TapAt(place);
    // The replay's download comes first; the match then opens behind the loading screen.
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("LoadingScreen") != nullptr; }, 120));
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kOpenFrames));
    auto *first = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLocalSide(), -1);
    EXPECT_EQ(first->GetPacket().matchData.matchId, watched);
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

    // The HUD's restart enters the same match again: the first screen closes (it may already be gone), and the
    // second, made while the first was still open, runs once the loading screen has gone.
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, kOpenFrames));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CSpectatorHudScreen::kName, CSpectatorHudScreen::kRestartButton));
    EXPECT_TRUE(!EntryScreenInTree(driver, first) || first->GetState() >= CBaseScreen::eState_CloseRequested)
        << "the first match screen closes";
    ASSERT_TRUE(idle.run.RunUntil(
        [&] {
            auto *open = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
            return open != nullptr && open != first && open->GetPacket().matchData.matchId == watched &&
                   open->GetState() == CBaseScreen::eState_Running && driver.FindScreen("LoadingScreen") == nullptr;
        },
        120));
    EXPECT_FALSE(EntryScreenInTree(driver, first)) << "the first match screen is gone";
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

constexpr const char *kEntryModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};

// A match recorded in that room: its game mode and the rule names its rule set publishes, as the match screen
// writes them into the metadata.
SMatchMetadata RoomMetadata(const RoomInfo &room, CRuleSetDataList &ruleSets)
{
    SMatchMetadata metadata = AssaultMetadata();
    metadata.match_game_mode_string = kEntryModeNames[std::clamp(room.gameMode, 0, 5)];
    if (const SRuleSetInfo *rules = ruleSets.GetInfo(room.ruleSet))
        metadata.rules = rules->rules;
    return metadata;
}

// Every room the local servers serve, club rules among them (served as rules, with no mode file), gives a
// recording that can be watched and played as a ghost; a watched club match runs under its served rules.
TEST(GameScreenEntryLaunch, AMatchOfEveryServedRoomCanBeWatchedAndItsClubRulesApply)
{
    ReplayWalk::SReset reset;
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(ReplayWalk::OpenBrowser(idle, CLocalServers::ShippedSettings(ReplayWalk::NowMS())), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    ASSERT_NE(bundle->m_pRoomList, nullptr);
    ASSERT_NE(bundle->m_pRuleSetList, nullptr);
    const CGameScreen::SEntryCatalog catalog = CGameScreen::MakeCatalog(bundle);
    std::size_t served = 0;
    bool clubRules = false;
    for (std::uint32_t index = 0; index < bundle->m_pRoomList->GetCount(); ++index)
    {
        const RoomInfo &room = *bundle->m_pRoomList->RecordAt(index);
        SCOPED_TRACE(room.name);
        const SMatchMetadata metadata = RoomMetadata(room, *bundle->m_pRuleSetList);
        clubRules =
            clubRules || std::find(metadata.rules.begin(), metadata.rules.end(), "Vovurez") != metadata.rules.end();
        auto watched = CGameScreen::BuildSpectatePacket("m", RecordedStreams(), metadata, nullptr, catalog);
        EXPECT_NE(watched, nullptr) << "the recording of a served room is watched";
        for (const std::string &rule : watched != nullptr ? metadata.rules : std::vector<std::string>())
            EXPECT_NE(
                std::find(watched->gameModeFiles.begin(), watched->gameModeFiles.end(), "Modes/" + rule + ".mode"),
                watched->gameModeFiles.end())
                << rule;
        EXPECT_NE(CGameScreen::BuildGhostPacket("m", RecordedStreams(), metadata, catalog,
                                                CGameScreen::SGhostLocalPlayer(), 1, 3, 3, 0, {0, 0}),
                  nullptr)
            << "and played as a ghost";
        ++served;
    }
    EXPECT_GE(served, 10u) << "the served rooms are listed";
    EXPECT_TRUE(clubRules) << "a served room plays under club rules";

    // A recorded club match (speed and cheaper towers) opens and its sides play under the served values.
    RoomInfo *club = bundle->m_pRoomList->FindRoom("ClubArena");
    ASSERT_NE(club, nullptr);
    const SMatchMetadata metadata = RoomMetadata(*club, *bundle->m_pRuleSetList);
    ASSERT_EQ(metadata.rules, (std::vector<std::string> {"Speed", "Vovurez"}));
    ASSERT_TRUE(CGameScreen::EnterSpectateGame("club", RecordedStreams(), metadata, nullptr, bundle));
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        ASSERT_NE(match->GetGame(side), nullptr);
        const CGameRules *rules = match->GetGame(side)->GetGameRules();
        ASSERT_NE(rules, nullptr);
        EXPECT_FLOAT_EQ(rules->m_values.speedModifier, 1.5f);
        EXPECT_FLOAT_EQ(rules->m_values.priceModifier, 0.8f);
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
