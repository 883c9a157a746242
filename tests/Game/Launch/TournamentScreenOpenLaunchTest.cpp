#include "Game/Launch/TournamentWalk.h"

#include "Events/Observer.h"
#include "Game/Data/TournamentSeasonData.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/Tournaments/TournamentOperations.h"
#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/SocialPlayScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTime.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Game/Settings/TournamentSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TournamentScreenOpenLaunchTestDetail
{
using TournamentWalk::STournamentWalk;
namespace Rules = TournamentScreenRules;

constexpr const char *kOpenId = "alpha-open-1";
constexpr const char *kSeasonId = "qx-season-alpha";
// The loopback season names its one tournament after the open.
constexpr const char *kOpenTournament = "alpha-open-1-1";

// Counts the leave and forfeit results of one tournament.
class CQuitWatcher : public CObserver<Tournament::LeaveTournamentResultEvent>,
                     public CObserver<Tournament::ForfeitTournamentResultEvent>
{
public:
    void HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &) override
    {
        leaves += event->tournament.id == kOpenTournament ? 1 : 0;
    }
    void HandleEvent(Tournament::ForfeitTournamentResultEvent *event, bool &) override
    {
        forfeits += event->tournament.id == kOpenTournament ? 1 : 0;
    }
    void Subscribe(CEventManager *events)
    {
        CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(events);
        CObserver<Tournament::ForfeitTournamentResultEvent>::Subscribe(events);
    }
    void Unsubscribe(CEventManager *events)
    {
        CObserver<Tournament::LeaveTournamentResultEvent>::Unsubscribe(events);
        CObserver<Tournament::ForfeitTournamentResultEvent>::Unsubscribe(events);
    }
    int leaves = 0;
    int forfeits = 0;
};

// Counts the hiding of the currency overlay's earn buttons.
class CEarnHideWatcher : public CObserver<CHideEarnEnergyEvent>, public CObserver<CHideEarnMedallionsEvent>
{
public:
    void HandleEvent(CHideEarnEnergyEvent *, bool &) override { ++energy; }
    void HandleEvent(CHideEarnMedallionsEvent *, bool &) override { ++medallions; }
    void Subscribe(CEventManager *events)
    {
        CObserver<CHideEarnEnergyEvent>::Subscribe(events);
        CObserver<CHideEarnMedallionsEvent>::Subscribe(events);
    }
    void Unsubscribe(CEventManager *events)
    {
        CObserver<CHideEarnEnergyEvent>::Unsubscribe(events);
        CObserver<CHideEarnMedallionsEvent>::Unsubscribe(events);
    }
    int energy = 0;
    int medallions = 0;
};

// The walk with the servers' alpha season in the game's season data, its badges in the tournament prize list,
// and an open manager following the season's first open, whose view (from the servers) holds kOpenTournament
// in stage 0.
struct SOpenWalk
{
    STournamentWalk walk;
    CSpecialEvents events;
    std::shared_ptr<CTournamentOpenManager> manager;
    std::optional<json_spirit::mArray> savedPrizes = Tournament::Settings::prize_definitions;

    ~SOpenWalk()
    {
        manager.reset();
        Tournament::Settings::prize_definitions = savedPrizes;
        RebuildTournamentPrizes();
    }
    CGameSystemPointers *Bundle() { return walk.Driver().GetGame().GetSystemPointers(); }

    bool Reach()
    {
        if (!walk.Reach())
            return false;
        json_spirit::mValue seasons;
        if (!json_spirit::read(CLoopbackAppDocs::SeasonEventsFixture(), seasons))
            return false;
        events.LoadSpecialEventList(seasons);
        Bundle()->m_pTournamentSeasonData->UpdateFromEvents(&events);
        json_spirit::mValue prizes;
        if (!json_spirit::read(R"([{"Name": "alpha_badge_gold", "Type": "Badge", "Id": "alpha_gold"},
                                   {"Name": "alpha_badge_silver", "Type": "Badge", "Id": "alpha_silver"}])",
                               prizes))
            return false;
        Tournament::Settings::prize_definitions = prizes.get_array();
        RebuildTournamentPrizes();
        // As the settings reader hands it to the bundle.
        Bundle()->m_pPrizeList = Tournament::Settings::prizes.get();

        // The servers' season: its view holds the open's one tournament in stage 0.
        walk.idle.run.servers->GetTournament().AddSeason(kSeasonId, kOpenId, 64);
        manager = std::make_shared<CTournamentOpenManager>(Bundle());
        if (!manager->SetCurrentTournament(kOpenId))
            return false;
        return walk.idle.run.RunUntil([&] { return manager->IsViewLoaded(); }) &&
               manager->IsTournamentInOpen(kOpenTournament) && manager->GetCurrentOpen().stages.size() == 2u;
    }
    // An eight-player tournament of the open's first stage that the player is in.
    static Tournament::STournamentData OpenRecord(bool bracket)
    {
        Tournament::STournamentData open(kOpenTournament);
        open.creator = "open-service";
        open.creatorName = "Open";
        open.rules.maxPlayers = 8;
        open.rules.minPlayers = 8;
        open.rules.maps = {"Canyon", "Canyon", "Canyon"};
        open.players = {Tournament::LocalPlayer(), "DUMMY"};
        open.open.openId = kOpenId;
        open.open.seasonId = kSeasonId;
        open.open.stage = 0;
        open.open.index = 0;
        open.open.groupSize = 8;
        if (bracket)
        {
            open.state.startAt = 1700000000000ull;
            open.bracket.rounds.resize(3);
            open.bracket.rounds[0].matchups.resize(4);
            open.bracket.rounds[0].matchups[0].players = {Tournament::LocalPlayer(), "DUMMY"};
        }
        return open;
    }
    CTournamentScreen *Open(bool bracket)
    {
        auto data = std::make_unique<STournamentScreenData>(manager);
        data->publicData.id = kOpenTournament;
        data->returnScreen = "TournamentsMenuScreen";
        CTournamentScreen *screen = walk.OpenFromHubWith(std::move(data));
        if (screen == nullptr)
            return nullptr;
        walk.PostUpdate(OpenRecord(bracket));
        return walk.WaitForPage(bracket ? Rules::kLivePage : Rules::kStagingPage);
    }
    // The quit question for the open, answered YES.
    bool QuitOpen(CTournamentScreen *screen)
    {
        if (!walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }))
            return false;
        screen->ConfirmQuit(false);
        if (!walk.Driver().RunUntilPopupOpen(CConfirmationScreen::kName, 600))
            return false;
        return walk.Tap(CConfirmationScreen::kName, "ConfirmYes_QuitOpen");
    }
    int GoldBadges()
    {
        int count = 0;
        for (const SBadgeWinData &badge : Bundle()->m_pProfile->GetBadges())
            count += badge.id == "alpha_badge_gold" ? badge.count : 0;
        return count;
    }
};

// A page of a tournament of the current open draws its panel from the season's sheet with "panel_" pieces; a
// regular tournament's page from "lobby_screen" with "notes_" pieces.
TEST(TournamentScreenOpenLaunch, AnOpensPageUsesTheSeasonsPanelAndARegularOneTheLobbyNotes)
{
    SOpenWalk open;
    ASSERT_TRUE(open.Reach());
    CTournamentScreen *screen = open.Open(false);
    ASSERT_NE(screen, nullptr);
    CTournamentSubScreen *page = screen->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetThemeSheet(), "qx_open_ui_alpha");
    EXPECT_EQ(page->GetPanelSheet(), "qx_open_ui_alpha");
    EXPECT_EQ(page->GetPanelPrefix(), "panel_");
    open.walk.Screenshot("tournament_open_page_panel.png");
    ASSERT_TRUE(open.walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return open.walk.Screen() == nullptr; }));

    // The service's open manager following the open: a hub opened now puts "TAVROCK OPEN" with its status line
    // first, its title and line on the screen's centre.
    ASSERT_NE(open.Bundle()->m_pOpenTournamentManager, nullptr);
    ASSERT_TRUE(open.Bundle()->m_pOpenTournamentManager->SetCurrentTournament(kOpenId));
    auto *hub = dynamic_cast<CTournamentsMenuScreen *>(open.walk.Driver().FindScreen(CTournamentsMenuScreen::kName));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] {
        hub = dynamic_cast<CTournamentsMenuScreen *>(open.walk.Driver().FindScreen(CTournamentsMenuScreen::kName));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    // Back to the social play page and in again: a fresh hub, slid in. The hub's BACK hides the earn-medallions
    // button, and the earn-energy one only at an energy of 5 or more: the first time at 5, the second at 4.
    CPlayerProfileV1 *profile = open.Bundle()->m_pProfile;
    CEarnHideWatcher hides;
    hides.Subscribe(open.walk.Events());
    const auto reopenHub = [&] {
        const std::uint64_t energy = hides.medallions == 0 ? 5u : 4u;
        if (profile->GetEnergy() > energy)
            profile->SpendEnergy(profile->GetEnergy() - energy, "test");
        const int energyHides = hides.energy;
        const int medallionHides = hides.medallions;
        if (profile->GetEnergy() != energy || !open.walk.HubBack())
            return false;
        EXPECT_EQ(hides.medallions, medallionHides + 1);
        EXPECT_EQ(hides.energy, energyHides + (energy >= 5 ? 1 : 0)) << energy;
        if (!open.walk.Tap(CSocialPlayScreen::kName, "Tournaments"))
            return false;
        return open.walk.idle.run.RunUntil([&] {
            hub = dynamic_cast<CTournamentsMenuScreen *>(open.walk.Driver().FindScreen(CTournamentsMenuScreen::kName));
            return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
    };
    ASSERT_TRUE(reopenHub());
    ASSERT_EQ(hub->GetSlides().Get().size(), 4u);
    auto *first = dynamic_cast<CBaseButton *>(hub->GetSlides().Get()[0].button);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "QXOpen");
    EXPECT_EQ(open.walk.Driver().ReadText(CTournamentsMenuScreen::kName, "QXOpen"), "TAVROCK OPEN");
    // The open's button wears the season's own look, the left one as the first of the column; the others the menu's.
    const auto lookOf = [&](std::size_t k) {
        auto *sprite = dynamic_cast<CCompoundSprite *>(hub->GetSlides().Get()[k].button);
        SCompoundSprite *definition = sprite != nullptr ? sprite->GetDefinition() : nullptr;
        return definition != nullptr ? definition->folder + definition->name : std::string();
    };
    EXPECT_EQ(lookOf(0), std::string("Assets/JSON/UILayout/QX Open/Season_alpha/UI/") + CTournamentsMenuScreen::kOpenButtonLeft);
    EXPECT_EQ(lookOf(1), "Assets/JSON/UILayout/Main Menu/main_menu_button_right.json");
    EXPECT_NE(hub->GetOpenInfoText(), nullptr);
    open.walk.Screenshot("tournaments_hub_open.png");

    // The player's open tournament starts in half an hour, within the time no new tournament may start in
    // (open status 3): the hub opened now offers joining and creating, and each press alerts with the start
    // time instead.
    Tournament::CService *service = open.Bundle()->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    const auto serverNow = [] {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
    };
    const std::uint64_t startAt = serverNow() + 30ull * 60ull * 1000ull + 20000ull;
    auto held = std::make_shared<Tournament::STournamentPublicData>();
    held->id = kOpenTournament;
    held->creator = "open-service";
    held->startAt = startAt;
    service->GetOpenContext().publicData = held;
    ASSERT_EQ(service->GetActiveTournamentState(), (std::uint64_t {3} << 32) | 2u);
    ASSERT_TRUE(reopenHub());
    ASSERT_EQ(hub->GetSlides().Get().size(), 4u);
    const CLoc *loc = open.walk.Driver().GetGame().m_pLoc;
    struct SAlertCase
    {
        const char *button;
        std::uint32_t title;
        std::uint32_t message;
    };
    for (const SAlertCase &entry : {SAlertCase {"JoinTournament", 308, 309}, SAlertCase {"CreateTournament", 310, 311}})
    {
        SCOPED_TRACE(entry.button);
        ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, entry.button));
        ASSERT_TRUE(open.walk.Driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
        const std::string when = TournamentTime::GetTimeText(
            loc, startAt, serverNow(), Tournament::Settings::qxopen_show_countdown_time_seconds, "%a %b %d %H:%M %Z",
            false);
        EXPECT_FALSE(when.empty());
        EXPECT_EQ(open.walk.Driver().ReadText(CAlertScreen::kName, "title"), loc->GetText(entry.title));
        EXPECT_EQ(open.walk.Driver().ReadText(CAlertScreen::kName, "message"),
                  LocFormat::FormatArguments(loc->GetText(entry.message), {LocFormat::SArgument(when)}));
        if (entry.message == 309)
            open.walk.Screenshot("tournaments_hub_open_starting_alert.png");
        // The hub stays while the alert is up.
        EXPECT_EQ(hub->GetPageState(), CMenuSlidingPage::ePageIdle);
        open.walk.Driver().PressBack();
        ASSERT_TRUE(open.walk.idle.run.RunUntil(
            [&] { return open.walk.Driver().FindScreen(CAlertScreen::kName) == nullptr; }));
        EXPECT_EQ(open.walk.Driver().FindScreen(CTournamentsMenuScreen::kName), hub);
        EXPECT_EQ(open.walk.Screen(), nullptr);
    }
    service->GetOpenContext().publicData = std::make_shared<Tournament::STournamentPublicData>();
    EXPECT_EQ(hides.medallions, 2);
    hides.Unsubscribe(open.walk.Events());

    screen = open.walk.OpenFromHub("regular-one", -1.0f);
    ASSERT_NE(screen, nullptr);
    open.walk.PostUpdate(STournamentWalk::WatchedRecord("regular-one", false));
    ASSERT_NE(open.walk.WaitForPage(Rules::kStagingPage), nullptr);
    page = screen->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetThemeSheet(), "");
    EXPECT_EQ(page->GetPanelSheet(), "lobby_screen");
    EXPECT_EQ(page->GetPanelPrefix(), "notes_");
    open.walk.Screenshot("tournament_regular_page_panel.png");
    open.walk.ReleaseReads();
}

// Quitting an open before its bracket exists awards the first badge of the reached tier once and leaves; the
// same quit again, also with the profile read back from its file as the next run reads it, awards nothing
// more. Once the bracket exists the quit forfeits instead and awards nothing.
TEST(TournamentScreenOpenLaunch, QuittingAnOpenBeforeTheBracketAwardsOneBadgeEverAndAfterItForfeits)
{
    SOpenWalk open;
    ASSERT_TRUE(open.Reach());
    CQuitWatcher quits;
    quits.Subscribe(open.walk.Events());
    CPlayerProfileV1 *profile = open.Bundle()->m_pProfile;
    ASSERT_EQ(open.GoldBadges(), 0);

    // Stage 0 of two, eight players: tournament band 1, round band 2, the "champion" tier's gold badge.
    CTournamentScreen *screen = open.Open(false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(open.QuitOpen(screen));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return quits.leaves >= 1; }));
    EXPECT_EQ(open.GoldBadges(), 1);
    EXPECT_TRUE(profile->HasFeatureEntry(Rules::BadgeAwardKey(kOpenId, 1, 2)));
    ASSERT_TRUE(open.walk.Driver().RunUntilScreenRunning("TournamentOpen_BadgeRewardScreen", 600));
    open.walk.Screenshot("tournament_open_badge_award.png");
    // The reward closes on the back key; the tournament screen stays.
    open.walk.Driver().PressBack();
    ASSERT_TRUE(open.walk.idle.run.RunUntil(
        [&] { return open.walk.Driver().FindScreen("TournamentOpen_BadgeRewardScreen") == nullptr; }));
    ASSERT_EQ(open.walk.Screen(), screen);
    EXPECT_EQ(quits.forfeits, 0);

    // The award again in this run: no second badge.
    screen->AwardOpenBadge(1, 2);
    open.walk.Driver().RunFrames(2);
    EXPECT_EQ(open.GoldBadges(), 1);

    // The next run's profile, read from the saved file: the award is remembered there. The profile saves at
    // most once a second, so the award's save may wait for a later frame; the next run starts after it.
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(profile->LoadFromCurrentDirectory(open.Bundle()->m_pFileIO, true));
    EXPECT_EQ(open.GoldBadges(), 1);
    ASSERT_TRUE(profile->HasFeatureEntry(Rules::BadgeAwardKey(kOpenId, 1, 2)));
    screen->AwardOpenBadge(1, 2);
    open.walk.Driver().RunFrames(2);
    EXPECT_EQ(open.GoldBadges(), 1);

    // Opened again once the bracket exists: the quit forfeits, no leave and no badge.
    ASSERT_TRUE(open.walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return open.walk.Screen() == nullptr; }));
    const int leaves = quits.leaves;
    screen = open.Open(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(open.QuitOpen(screen));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return quits.forfeits == 1; }));
    open.walk.Driver().RunFrames(5);
    EXPECT_EQ(quits.leaves, leaves);
    EXPECT_EQ(open.GoldBadges(), 1);
    quits.Unsubscribe(open.walk.Events());
    open.walk.ReleaseReads();
}

// Back leads where the screen came from: opened by the browser, to "TournamentSelectScreen" with the browser's
// remembered selection; opened from the replays side (watching), to the browser with "ReplaySelectScreen" as the
// browser's own way back.
TEST(TournamentScreenOpenLaunch, BackReturnsToTheBrowserWithTheSelectionOrToTheBrowserOfTheReplays)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    struct SCase
    {
        const char *returnScreen;
        bool spectating;
        const char *browserReturn;
    };
    const SCase cases[] = {{"TournamentSelectScreen", false, ""}, {"ReplaySelectScreen", true, "ReplaySelectScreen"}};
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.returnScreen);
        STournamentSelectFilter selection;
        selection.filter = 3;
        selection.category = 2;
        selection.searchText = "zorb cup";
        RememberedTournamentSelection() = selection;

        auto data = std::make_unique<STournamentScreenData>();
        data->returnScreen = entry.returnScreen;
        data->spectating = entry.spectating;
        CTournamentScreen *screen = walk.OpenFromHubWith(std::move(data));
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(walk.WaitForPage(Rules::kSetupPage), nullptr);
        // The page takes back once it has slid in.
        ASSERT_TRUE(walk.idle.run.RunUntil([&] {
            return walk.BackButtonUsable() && screen->GetCurrentPage() != nullptr &&
                   screen->GetCurrentPage()->CanNavigate();
        }));
        ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
        ASSERT_TRUE(driver.RunUntilScreenRunning("TournamentSelectScreen", 600));
        EXPECT_EQ(walk.Screen(), nullptr);
        auto *browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen("TournamentSelectScreen"));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->GetSelection(), selection);
        EXPECT_EQ(browser->IsSpectating(), entry.spectating);
        EXPECT_EQ(browser->GetReturnScreen(), entry.browserReturn);
        EXPECT_EQ(RememberedTournamentSelection(), selection);
        // The browser's back: the joining one to the hub, the one of the replays to the menu.
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
        // Nothing stored: the list says so and the grid does not scroll.
        EXPECT_TRUE(browser->GetNoResultsText()->IsShown());
        EXPECT_TRUE(browser->GetScroller()->m_locked);
        walk.Screenshot(std::string("tournament_back_to_browser_") + (entry.spectating ? "watching" : "joining") +
                        ".png");
        ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "Back"));
        if (entry.spectating)
            ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
        else
            ASSERT_TRUE(walk.idle.run.RunUntil([&] {
                auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
                return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
            }));
        EXPECT_EQ(RememberedTournamentSelection(), STournamentSelectFilter());
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen("TournamentSelectScreen") == nullptr; }));
    }
    ResetRememberedTournamentSelection();
    walk.ReleaseReads();
}
} // namespace TournamentScreenOpenLaunchTestDetail
