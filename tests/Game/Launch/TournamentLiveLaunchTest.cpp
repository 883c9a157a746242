#include "Game/Launch/TournamentWalk.h"

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/Tournaments/TournamentOperations.h"
#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>

namespace TournamentLiveLaunchTestDetail
{
using TournamentWalk::STournamentWalk;
using Tournament::EMatchupState;
using Tournament::EResult;
namespace Rules = TournamentScreenRules;

// A started 16-player record: the local player against "rival-0" in the first matchup, its map started 20 s
// ago with a minute to join; every other slot a player of its own.
Tournament::STournamentData SixteenPlayers(const std::string &me, std::uint64_t now)
{
    Tournament::STournamentData t("live-tour");
    t.creator = "someone-else";
    t.creatorName = "Someone";
    t.rules.maxPlayers = 16;
    t.rules.minPlayers = 2;
    t.rules.maps = {"Canyon", "Canyon", "Canyon", "Canyon"};
    t.rules.matchWindow = 60000;
    t.rules.matchGrace = 30000;
    t.state.startAt = now - 60000;
    t.bracket.rounds.resize(4);
    for (int r = 0; r < 4; ++r)
    {
        auto &round = t.bracket.rounds[static_cast<std::size_t>(r)];
        round.round = r;
        round.matchups.resize(static_cast<std::size_t>(8 >> r));
        for (std::size_t m = 0; m < round.matchups.size(); ++m)
        {
            Tournament::SMatchupMapData map;
            map.startAt = now - 20000 + static_cast<std::uint64_t>(r) * 600000;
            round.matchups[m].maps = {map};
            if (r == 0)
                round.matchups[m].players = {m == 0 ? me : "left-" + std::to_string(m), m == 0 ? "rival-0" : "right-" + std::to_string(m)};
        }
    }
    for (const auto &matchup : t.bracket.rounds[0].matchups)
        for (const std::string &p : matchup.players)
        {
            t.players.push_back(p);
            t.joinedPlayers[p] = true;
        }
    return t;
}

// Menu -> hub -> a running 16-player tournament: the bracket with its labels, the timer line with the stopwatch,
// back in the open window asks first; the rules panel; the rival's forfeit told once; the loss counted once
// across updates and a page shown again, saved with its key; the winner's plaque; the matched map hands over
// to the lobby once.
TEST(TournamentLiveLaunch, ASixteenPlayerBracketFromTheHubToTheLobby)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    CGameSystemPointers *systems = driver.GetGame().GetSystemPointers();
    const std::string me = Tournament::LocalPlayer();
    const auto now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    Tournament::STournamentData record = SixteenPlayers(me, now);

    CTournamentScreen *screen = walk.OpenFromHub(record.id, -1.0f);
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    auto *page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    driver.RunFrames(3);

    // Sixteen players: four rounds on every row, x unscaled; labels from "ROUND 1" to "FINAL".
    ASSERT_EQ(page->GetBracket().size(), 4u);
    EXPECT_EQ(page->GetBracket()[0].size(), 8u);
    const auto layout = TournamentLiveRules::BuildBracketLayout(CTournamentScreen_LiveArea::kFrameWidth,
                                                                CTournamentScreen_LiveArea::kFrameHeight);
    EXPECT_FLOAT_EQ(page->GetBracket()[0][0]->GetPosition().x, layout[0][0].x);
    ASSERT_FALSE(page->GetRoundLabels().empty());
    EXPECT_EQ(page->GetRoundLabels().front()->GetText(), "ROUND 1");
    EXPECT_EQ(page->GetRoundLabels().back()->GetText(), "FINAL");
    EXPECT_EQ(page->GetBracket()[0][0]->entries[0]->GetAppliedState(), TournamentBracketRules::eFilled);
    // Started 20 s ago with the window open: text 302 and the stopwatch.
    EXPECT_EQ(driver.ReadText(CTournamentScreen::kName, "timer"), driver.GetGame().m_pLoc->GetText(302));
    ASSERT_NE(screen->GetTimerIcon(), nullptr);
    EXPECT_TRUE(screen->GetTimerIcon()->IsShown());
    walk.Screenshot("tournament_live_sixteen.png");

    // Back in the open match window asks first; NO stays.
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), driver.GetGame().m_pLoc->GetText(241));
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmNo_BackDuringMatchWindow"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }));
    EXPECT_EQ(walk.Screen(), screen);
    // YES leads back to the hub.
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_BackDuringMatchWindow"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));

    // The player's own tournament, opened again: a player rather than a watcher, so the page tells and counts.
    systems->m_pProfile->SetActiveTournamentID(record.id);
    screen = walk.OpenFromHub(record.id, -1.0f);
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    EXPECT_FALSE(screen->IsWatchingOnly());
    page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));

    // VIEW RULES: the panel in its popup, the stage labels of 16 players, the lines and "Default".
    ASSERT_TRUE(walk.Tap(Rules::kLivePage, "show_rules"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
    EXPECT_EQ(driver.ReadText(Rules::kLivePage, "rules_stage_0"), "ROUND 1");
    EXPECT_EQ(driver.ReadText(Rules::kLivePage, "rules_stage_3"), "FINAL");
    EXPECT_EQ(driver.ReadText(Rules::kLivePage, "rules_set"), "Default");
    EXPECT_EQ(driver.ReadText(Rules::kLivePage, "rules_line_0"), "Best of 1 Games");
    EXPECT_NE(page->GetRulesGrid(), nullptr);
    walk.Screenshot("tournament_live_rules.png");
    driver.PressBack();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));

    // The first update after opening was compared by the page itself; the rival's forfeit is told once.
    walk.PostUpdate(record);
    Tournament::STournamentData forfeited = record;
    forfeited.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
    forfeited.bracket.rounds[0].matchups[0].maps[0].state = EMatchupState::TMS_Complete;
    walk.PostUpdate(forfeited);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), driver.GetGame().m_pLoc->GetText(257));
    EXPECT_EQ(page->GetNoticesShown(), 1);
    ASSERT_TRUE(walk.Tap(CAlertScreen::kName, "AlertOk"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));
    walk.PostUpdate(forfeited);
    driver.RunFrames(10);
    EXPECT_EQ(page->GetNoticesShown(), 1);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);

    // Lost in round 1: one whole-tournament loss, kept under the tournament's key in the same save; a repeated
    // update and the page shown again count nothing more.
    CPlayerProfileV1 *profile = systems->m_pProfile;
    const auto lossesBefore = profile->GetPlayerStats(true).WholeTournamentLosses;
    Tournament::STournamentData lost = forfeited;
    lost.bracket.rounds[1].matchups[0].players = {me, "left-1"};
    lost.bracket.rounds[1].matchups[0].maps[0].matchId = "lost-match";
    lost.bracket.rounds[1].matchups[0].maps[0].result = {EResult::TR_LOSS, EResult::TR_WIN};
    lost.bracket.rounds[1].matchups[0].maps[0].state = EMatchupState::TMS_Complete;
    walk.PostUpdate(lost);
    EXPECT_EQ(profile->GetPlayerStats(true).WholeTournamentLosses, lossesBefore + 1);
    EXPECT_TRUE(profile->HasFeatureEntry(TournamentLiveRules::WholeLossKey(record.id)));
    walk.PostUpdate(lost);
    Tournament::STournamentData staging = lost;
    staging.bracket.rounds.clear();
    walk.PostUpdate(staging);
    ASSERT_NE(walk.WaitForPage(Rules::kStagingPage), nullptr);
    walk.PostUpdate(lost);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    walk.PostUpdate(lost);
    EXPECT_EQ(profile->GetPlayerStats(true).WholeTournamentLosses, lossesBefore + 1);

    // The final decided: the winner's plaque shows once the result has travelled.
    Tournament::STournamentData decided = lost;
    for (std::size_t r = 1; r < 4; ++r)
        for (auto &matchup : decided.bracket.rounds[r].matchups)
            if (matchup.players[0].empty())
                matchup.players = {"left-" + std::to_string(r), "right-" + std::to_string(r)};
    for (auto &round : decided.bracket.rounds)
        for (auto &matchup : round.matchups)
            if (matchup.maps[0].result[0] == EResult::TR_TBD)
            {
                matchup.maps[0].matchId = "m";
                matchup.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
                matchup.maps[0].state = EMatchupState::TMS_Complete;
            }
    // The page shown again told nothing twice.
    EXPECT_EQ(page->GetNoticesShown(), 0);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
    walk.PostUpdate(decided);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->GetPlaque() != nullptr && page->GetPlaque()->IsShown(); }, 120));
    // The reveal fires the eight cannons' confetti, then the rain starts and lasts; the plaque sparkles.
    const auto alive = [](const CTournamentScreen_LiveArea::SCelebrationEmitter &each) {
        std::size_t count = 0;
        for (const auto &particle : each.emitter->GetParticles())
            count += particle->m_dead ? 0 : 1;
        return count;
    };
    ASSERT_EQ(page->GetCannons().size(), 8u);
    ASSERT_EQ(page->GetRain().size(), 2u);
    const float revealedAt = page->GetPlaque()->GetPosition().y;
    ASSERT_TRUE(walk.idle.run.RunUntil(
        [&] {
            std::size_t cannons = 0;
            for (const auto &cannon : page->GetCannons())
                cannons += alive(cannon);
            return cannons > 0;
        },
        120));
    walk.Screenshot("tournament_live_confetti.png");
    ASSERT_TRUE(walk.idle.run.RunUntil(
        [&] { return alive(page->GetRain()[0]) + alive(page->GetRain()[1]) > 0 && alive(page->GetPlaqueSparkles()) > 0; },
        600));
    EXPECT_TRUE(page->GetRain()[0].emitter->m_emitting) << "the rain lasts";
    driver.RunFrames(120);
    // Each step followed the end of the one before: the plaque settled 100 lower at its own size.
    EXPECT_FLOAT_EQ(page->GetPlaque()->GetPosition().y, revealedAt + 100.0f);
    EXPECT_FLOAT_EQ(page->GetPlaque()->GetScale().x, 1.0f);
    walk.Screenshot("tournament_live_winner.png");

    // The player's next map matched: the lobby opens once, even with updates arriving meanwhile.
    Tournament::CService *service = systems->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    service->GetRegularContext().data = record;
    service->GetRegularContext().matchState = 4;
    walk.PostUpdate(record);
    ASSERT_TRUE(driver.RunUntilScreenRunning(CLobbyScreen::kName, 1200));
    EXPECT_EQ(service->GetRegularContext().matchState, 5);
    // The page and its screen closed behind the lobby.
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.Screen() == nullptr; }));
    int lobbies = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        driver.RunFrames(1);
        lobbies = 0;
        if (CBaseScreen *menu = driver.FindScreen("MainMenuScreen"))
            for (CBaseScreen *child : menu->GetChildren())
                lobbies += child->GetName() == CLobbyScreen::kName ? 1 : 0;
        EXPECT_LE(lobbies, 1) << frame;
    }
    EXPECT_EQ(lobbies, 1);
}
} // namespace TournamentLiveLaunchTestDetail
