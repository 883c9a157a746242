#include "Game/Launch/LiveMatchDocument.h"
#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/TournamentWalk.h"

#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/SharedConstants.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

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

// What the first run leaves for the next: the records it showed and the losses it counted.
struct SLeftBehind
{
    Tournament::STournamentData record;
    Tournament::STournamentData lost;
    std::uint64_t losses = 0;
};

// The saved data of these runs goes at the end, whatever the outcome.
struct SForgetSavedData
{
    SForgetSavedData() { StartUpRunDetail::CStartUpRun::ForgetSavedData(); }
    ~SForgetSavedData() { StartUpRunDetail::CStartUpRun::ForgetSavedData(); }
};

// The first object under the tree of that type, or null.
template <typename T> T *FindUnder(CBasePositionableObject *object, const std::string &name = std::string())
{
    if (object == nullptr)
        return nullptr;
    if (auto *found = dynamic_cast<T *>(object))
    {
        if constexpr (std::is_base_of_v<CBaseButton, T>)
        {
            if (name.empty() || found->GetName() == name)
                return found;
        }
        else
            return found;
    }
    for (auto &child : object->GetChildren())
        if (T *found = FindUnder<T>(&child, name))
            return found;
    return nullptr;
}

constexpr const char *kLiveGame = "LIVE-TOUR-GAME2";

// The tournament's public record in the servers' search index, as its creator stored it (made a minute ago).
bool StoreLiveRecord(STournamentWalk &walk, const Tournament::STournamentData &record, std::uint64_t now)
{
    Tournament::STournamentPublicData card = Tournament::MakePublicData(record);
    card.createdAt = now - 60000;
    card.tournamentVersion = Tournament::kTournamentFormatVersion;
    card.matchmakingVersion = GetGameVersionString();
    return walk.StoreRecord(card);
}

// The watching browser (the one shown, else the hub's VIEW TOURNAMENTS, the hub reached by taps) and a tap on
// the tournament's card: the screen as the browser opens it, the channel reads held.
CTournamentScreen *WatchFromBrowser(STournamentWalk &walk, const std::string &id)
{
    CUIDriver &driver = walk.Driver();
    if (walk.Browser() == nullptr)
    {
        CTournamentsMenuScreen *hub = nullptr;
        walk.idle.run.RunUntil([&] {
            hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
            return hub == nullptr || hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
        if ((hub == nullptr && walk.OpenHub() == nullptr) ||
            !walk.Tap(CTournamentsMenuScreen::kName, "ViewTournaments") ||
            !driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600))
            return nullptr;
    }
    CTournamentSelectScreen *browser = walk.Browser();
    if (browser == nullptr || !browser->IsSpectating())
        return nullptr;
    const auto listed = [&] {
        if (browser->GetState() != CTournamentSelectScreen::eIdle || browser->GetList() == nullptr)
            return false;
        for (CUIListItem *item : browser->GetList()->GetItems())
            if (auto *card = dynamic_cast<CTournamentCardListItem *>(item);
                card != nullptr && card->HasData() && card->GetData()->id == id)
                return true;
        return false;
    };
    if (!walk.idle.run.RunUntil(listed))
        return nullptr;
    return walk.OpenFromBrowser(id);
}

// The tournament screen gone and the watching browser it came from idle again.
bool BackAtBrowser(STournamentWalk &walk)
{
    return walk.idle.run.RunUntil([&] {
        CTournamentSelectScreen *browser = walk.Browser();
        return walk.Screen() == nullptr && browser != nullptr && browser->IsSpectating() &&
               browser->GetState() == CTournamentSelectScreen::eIdle;
    });
}

// Menu -> hub -> VIEW TOURNAMENTS -> a running 16-player tournament's card: the bracket with its labels, the
// timer line with the stopwatch, back in the open window asks first and leads to the browser; the rules panel;
// the rival's forfeit told once; the loss counted once across updates and a page shown again, saved with its
// key; the winner's plaque; the matched map hands over to the lobby once, leaving the player's seat for the
// match.
void FromTheHubToTheLobby(STournamentWalk &walk, SLeftBehind &left)
{
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    CGameSystemPointers *systems = driver.GetGame().GetSystemPointers();
    const std::string me = Tournament::LocalPlayer();
    const auto now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    Tournament::STournamentData record = SixteenPlayers(me, now);
    ASSERT_TRUE(StoreLiveRecord(walk, record, now));

    // Watched: VIEW TOURNAMENTS and the tournament's card.
    CTournamentScreen *screen = WatchFromBrowser(walk, record.id);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetNextScreenName(), "TournamentSelectScreen");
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

    // Completed with fewer players than its minimum: the cancellation alert once, however many updates come;
    // its OK leads back to the watching browser, and the tournament's card opens it again.
    Tournament::STournamentData cancelled = record;
    cancelled.state.completed = true;
    cancelled.players.resize(1);
    walk.PostUpdate(cancelled);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), driver.GetGame().m_pLoc->GetText(239));
    walk.PostUpdate(cancelled);
    walk.PostUpdate(cancelled);
    int alerts = 0;
    for (CBaseScreen *child : screen->GetChildren())
        alerts += child->GetName() == CAlertScreen::kName ? 1 : 0;
    EXPECT_EQ(alerts, 1);
    ASSERT_TRUE(walk.Tap(CAlertScreen::kName, "AlertOk_Cancelled"));
    ASSERT_TRUE(BackAtBrowser(walk));
    screen = WatchFromBrowser(walk, record.id);
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));

    // YES leads back to the watching browser, and its BACK to the menu's home.
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_BackDuringMatchWindow"));
    ASSERT_TRUE(BackAtBrowser(walk));
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));

    // The player's own tournament, opened again: a player rather than a watcher, so the page tells and counts.
    // Opened by hand: MY TOURNAMENT needs the service to follow it, which in this match window starts the match.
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
    // No rule set named: the "Default" rule set, by its display name under its icon.
    const SRuleSetInfo *standard = systems->m_pRuleSetList->GetInfo("Default");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(driver.ReadText(Rules::kLivePage, "rules_set"), standard->displayName);
    ASSERT_NE(page->GetRulesIcon(), nullptr);
    EXPECT_NE(page->GetRulesIcon()->GetSpriteInfo(), nullptr) << TournamentLiveRules::RuleSetIcon(*standard);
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
    // The winners' lines grew into the next round with sparkles at their tips.
    std::size_t tips = 0;
    for (const auto &round : page->GetBracket())
        for (const CPlayerMatchup *matchup : round)
            for (const CTournamentBracketPlayer *entry : matchup->entries)
                if (const auto *tip = page->FindTip(entry))
                    tips += tip->emitter->GetParticles().empty() ? 0 : 1;
    EXPECT_GT(tips, 0u);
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
    profile->m_localPlayerIndex = 2;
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
    // The lobby's data names the opponent as player 0: the player sits at 1.
    EXPECT_EQ(profile->m_localPlayerIndex, 1);

    // The profile saves at most once a second: the next run starts after the last save.
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    left.record = record;
    left.lost = lost;
    left.losses = profile->GetPlayerStats(true).WholeTournamentLosses;
}

// The 16-player walk to the lobby, then a restart on the saved data it left: the page opened again shows the
// same forfeit and loss without telling or counting them again; a matchup of three decided games offers the
// game choice with three rows, and one whose second game runs starts watching it at once through the wait
// screen, which joins the game's relay as a spectator.
TEST(TournamentLiveLaunch, ASixteenPlayerBracketFromTheHubToTheLobbyAndAgainAfterARestart)
{
    SForgetSavedData forget;
    SLeftBehind left;
    {
        STournamentWalk first(true);
        FromTheHubToTheLobby(first, left);
        if (HasFatalFailure())
            return;
    }

    STournamentWalk walk(true);
    ASSERT_TRUE(walk.Reach());
    LiveMatchDocument::AddLiveMatch(*walk.idle.run.servers, kLiveGame);
    if (HasFatalFailure())
        return;
    CUIDriver &driver = walk.Driver();
    CGameSystemPointers *systems = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = systems->m_pProfile;
    // The profile as the first run saved it.
    const std::string &id = left.record.id;
    EXPECT_EQ(profile->GetPlayerStats(true).WholeTournamentLosses, left.losses);
    EXPECT_TRUE(profile->HasFeatureEntry(TournamentLiveRules::WholeLossKey(id)));
    EXPECT_TRUE(profile->HasFeatureEntry(TournamentLiveRules::NoticeKey(id, 0, 0)));
    EXPECT_EQ(profile->GetActiveTournamentID(), id);

    // Opened by hand: MY TOURNAMENT needs the service to follow it, which in this match window starts the match.
    CTournamentScreen *screen = walk.OpenFromHub(id, -1.0f);
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(left.record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    auto *page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    walk.PostUpdate(left.record);

    // In the open match window of the player's own (active) tournament, back goes straight to the hub.
    const std::string timer = driver.ReadText(CTournamentScreen::kName, "timer");
    EXPECT_TRUE(timer == driver.GetGame().m_pLoc->GetText(301) || timer == driver.GetGame().m_pLoc->GetText(302) ||
                timer == driver.GetGame().m_pLoc->GetText(303))
        << timer;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    // By hand again, as above.
    screen = walk.OpenFromHub(id, -1.0f);
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(left.record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    walk.PostUpdate(left.record);

    // The forfeit and the loss arrive again, with two watchable matchups: nothing told, nothing counted.
    Tournament::STournamentData watchable = left.lost;
    auto &choice = watchable.bracket.rounds[0].matchups[2];
    choice.maps.clear();
    for (const char *game : {"G1", "G2", "G3"})
    {
        Tournament::SMatchupMapData map;
        map.matchId = game;
        map.result = {choice.maps.size() == 1 ? EResult::TR_LOSS : EResult::TR_WIN,
                      choice.maps.size() == 1 ? EResult::TR_WIN : EResult::TR_LOSS};
        map.state = EMatchupState::TMS_Complete;
        choice.maps.push_back(map);
    }
    auto &running = watchable.bracket.rounds[0].matchups[3];
    running.maps.resize(2);
    running.maps[0].matchId = "G4";
    running.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    running.maps[0].state = EMatchupState::TMS_Complete;
    running.maps[1].matchId = kLiveGame;
    running.maps[1].state = EMatchupState::TMS_InGame;
    walk.PostUpdate(watchable);
    driver.RunFrames(10);
    EXPECT_EQ(page->GetNoticesShown(), 0);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
    EXPECT_EQ(profile->GetPlayerStats(true).WholeTournamentLosses, left.losses);

    // A card game's rules show the card deck in place of the tower grid (the page loaded the towers' sheet for
    // the game type it opened with, so the picture is not looked at).
    Tournament::STournamentData cards = watchable;
    cards.rules.gameMode = 3;
    walk.PostUpdate(cards);
    ASSERT_TRUE(walk.Tap(Rules::kLivePage, "show_rules"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
    EXPECT_NE(page->GetRulesDeck(), nullptr);
    EXPECT_EQ(page->GetRulesGrid(), nullptr);
    driver.PressBack();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));
    walk.PostUpdate(watchable);

    // Three decided games: the game choice, a row each, every one watchable.
    const auto watchReady = [](CTournamentBracketPlayer *entry) {
        const CSpriteChangeButton *button = entry->GetWatchButton();
        return button != nullptr && button->IsShown() && !button->IsDisabled();
    };
    CTournamentBracketPlayer *chooser = page->GetBracket()[0][2]->entries[0];
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return watchReady(chooser); }, 60));
    ASSERT_TRUE(walk.TapButton(chooser->GetWatchButton()));
    ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
    EXPECT_EQ(page->GetLastButtonName(), "replay_0_2");
    auto *popup = dynamic_cast<TournamentRuleInfoPopup *>(driver.FindScreen(TournamentRuleInfoPopup::kName));
    ASSERT_NE(popup, nullptr);
    const CUIList *rows = FindUnder<CUIList>(popup->GetContentHolder());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetItems().size(), 3u);
    for (const char *game : {"G1", "G2", "G3"})
    {
        const CBaseButton *button = FindUnder<CBaseButton>(popup->GetContentHolder(), std::string("watch_") + game);
        ASSERT_NE(button, nullptr) << game;
        EXPECT_FALSE(button->IsDisabled()) << game;
    }
    walk.Screenshot("tournament_live_game_choice.png");
    driver.PressBack();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));

    // The second game under way: watching starts at once, the wait screen joining its relay as a spectator.
    walk.idle.run.servers->GetRelay().SetWithholdSpectatorReply(true);
    CTournamentBracketPlayer *watcher = page->GetBracket()[0][3]->entries[0];
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return watchReady(watcher); }, 60));
    ASSERT_TRUE(walk.TapButton(watcher->GetWatchButton()));
    const bool waited = driver.RunUntilScreenRunning(CSpectateWaitScreen::kName, 1200);
    if (!waited)
    {
        std::function<void(CBaseScreen *, int)> dump = [&](CBaseScreen *at, int depth) {
            for (CBaseScreen *child : at->GetChildren())
            {
                std::fprintf(stderr, "%*s%s state %d\n", depth * 2, "", child->GetName().c_str(), static_cast<int>(child->GetState()));
                dump(child, depth + 1);
            }
        };
        dump(driver.GetGame().m_pScreenManager, 0);
        std::fprintf(stderr, "menu state %d last %s\n", static_cast<int>(walk.idle.menu->GetMenuState()), page->GetLastButtonName().c_str());
        StartUpRunDetail::PrintNewestLogLines(walk.idle.log.Lines(), 40);
    }
    ASSERT_TRUE(waited);
    auto *wait = dynamic_cast<CSpectateWaitScreen *>(driver.FindScreen(CSpectateWaitScreen::kName));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetMatchID(), kLiveGame);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return driver.ReadText(CSpectateWaitScreen::kName, CSpectateWaitScreen::kStatusTextName) ==
               "Waiting for response...";
    }, 60)) << driver.ReadText(CSpectateWaitScreen::kName, CSpectateWaitScreen::kStatusTextName);
    walk.Screenshot("tournament_live_watching.png");
    ASSERT_TRUE(walk.Tap(CSpectateWaitScreen::kName, CSpectateWaitScreen::kBackName));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CSpectateWaitScreen::kName) == nullptr; }, 60));
}

// The tournament watched from the browser: its live page's watch button opens a recorded game of a matchup, the
// replay browser finds it by its id and the match plays; the spectator HUD's quit leads back to the tournament
// screen, not to the replay browser, with the same tournament, watched as before, whose back still leads to the
// browser it was opened from.
TEST(TournamentWatchLaunch, AGameWatchedFromTheLivePageQuitsBackToTheTournament)
{
    ReplayWalk::SReset reset;
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    const auto now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    Tournament::STournamentData record = SixteenPlayers(Tournament::LocalPlayer(), now);
    // The fourth matchup's first game decided, its second the servers' recorded match.
    auto &watched = record.bracket.rounds[0].matchups[3];
    watched.maps.resize(2);
    watched.maps[0].matchId = "G4";
    watched.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    watched.maps[0].state = EMatchupState::TMS_Complete;
    watched.maps[1].matchId = CLocalServers::kRecordedMatchIDs[0];
    watched.maps[1].state = EMatchupState::TMS_InGame;
    ASSERT_TRUE(StoreLiveRecord(walk, record, now));

    CTournamentScreen *screen = WatchFromBrowser(walk, record.id);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->IsSpectatingRequested());
    walk.PostUpdate(record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    auto *page = dynamic_cast<CTournamentScreen_LiveArea *>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    CTournamentBracketPlayer *entry = page->GetBracket()[0][3]->entries[0];
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        const CSpriteChangeButton *button = entry->GetWatchButton();
        return button != nullptr && button->IsShown() && !button->IsDisabled();
    }, 60));
    ASSERT_TRUE(walk.TapButton(entry->GetWatchButton()));

    // The replay browser finds the game by its id and the match plays under the spectator HUD.
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, 3000));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetLocalSide(), -1);
    driver.RunFrames(30);
    walk.Screenshot("tournament_watch_match.png");

    // HOME and YES: back to the tournament.
    ASSERT_TRUE(walk.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kQuitButton));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Quit"));
    const auto running = [&](const char *name) {
        CBaseScreen *found = driver.FindScreen(name);
        return found != nullptr && found->GetState() == CBaseScreen::eState_Running;
    };
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return driver.FindScreen("GameScreen") == nullptr &&
               (running(CTournamentScreen::kName) || running(Replays::CReplaySelectScreen::kName));
    }));
    ASSERT_EQ(driver.FindScreen(Replays::CReplaySelectScreen::kName), nullptr) << "the quit led to the replays";
    ASSERT_NE(walk.Screen(), nullptr);
    // The match left for a new menu, which holds the tournament screen.
    walk.idle.menu = walk.idle.run.Menu();
    ASSERT_NE(walk.idle.menu, nullptr);
    screen = walk.Screen();
    EXPECT_EQ(screen->GetPublicData().id, record.id);
    EXPECT_TRUE(screen->IsSpectatingRequested());
    EXPECT_EQ(screen->GetNextScreenName(), "TournamentSelectScreen");
    walk.PostUpdate(record);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    page = dynamic_cast<CTournamentScreen_LiveArea *>(walk.Screen()->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    walk.Screenshot("tournament_watch_back.png");

    // Its back leads to the watching browser it was first opened from, asking first in the open match window.
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_BackDuringMatchWindow"));
    ASSERT_TRUE(BackAtBrowser(walk));
    walk.ReleaseReads();
}
} // namespace TournamentLiveLaunchTestDetail
