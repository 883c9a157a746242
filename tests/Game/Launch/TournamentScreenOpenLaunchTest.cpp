#include "Game/Launch/TournamentWalk.h"
#include "Game/UI/Screens/Screens.h"

#include "Events/Observer.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackTournament.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "servers/WebAPI/LoopbackBank.h"

#include <json/value.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TournamentScreenOpenLaunchTestDetail
{
using TournamentWalk::STournamentWalk;
namespace Rules = TournamentScreenRules;

constexpr const char *kOpenId = "alpha-open-1";
constexpr const char *kSeasonId = "qx-season-alpha";
// The loopback season names its one tournament after the open.
constexpr const char *kOpenTournament = "alpha-open-1-1";

// The debug-menu changes posted, as (first word, second word).
class CDebugMenuProbe : public CObserver<CChangeDebugMenu>
{
public:
    explicit CDebugMenuProbe(CEventManager *events) { Subscribe(events); }
    ~CDebugMenuProbe() override { Subscribe(nullptr); }
    void HandleEvent(CChangeDebugMenu *event, bool &) override
    {
        changes.emplace_back(event->m_flags, event->m_moreFlags);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
};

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
        // The first open's prize tiers as the served opens name them: the final stage's winner (band 0) the gold
        // badge, its loser (band 10) the silver one.
        std::string text = CLoopbackAppDocs::SeasonEventsFixture();
        const std::string tiers =
            R"([{"name": "champion", "bandTournament": 1, "bandRound": 2, "prizeNames": ["alpha_badge_gold"]},
                   {"name": "finalist", "bandTournament": 1, "bandRound": 1, "prizeNames": ["alpha_badge_silver"]},)";
        const std::size_t at = text.find(tiers);
        if (at == std::string::npos)
            return false;
        text.replace(at, tiers.size(),
                     R"([{"name": "champion", "bandTournament": 0, "bandRound": 0, "prizeNames": ["alpha_badge_gold"]},
                         {"name": "finalist", "bandTournament": 1, "bandRound": 0, "prizeNames": ["alpha_badge_silver"]},)");
        json_spirit::mValue seasons;
        if (!json_spirit::read(text, seasons))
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
    // An eight-player tournament of that stage of the open (the first by default) that the player is in.
    static Tournament::STournamentData OpenRecord(bool bracket, int stage = 0)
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
        open.open.stage = stage;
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
    // The open tournament's record in the servers' search index, as the open's service stores it.
    bool StoreOpenRecord()
    {
        if (walk.idle.run.servers->GetSearchStore().GetDocument("tournaments", kOpenTournament).has_value())
            return true;
        Tournament::STournamentPublicData record = Tournament::MakePublicData(OpenRecord(false));
        record.tournamentVersion = Tournament::kTournamentFormatVersion;
        record.matchmakingVersion = GetGameVersionString();
        return walk.StoreRecord(record);
    }
    // The open tournament's code typed in the joining browser (the one shown, else opened from the hub): the
    // browser opens the screen with an open manager of its own following the open; the record the service
    // answers with follows.
    CTournamentScreen *Open(bool bracket, int stage = 0)
    {
        if (!StoreOpenRecord())
            return nullptr;
        CTournamentSelectScreen *browser = walk.Browser();
        if (browser == nullptr)
            browser = walk.OpenBrowser();
        if (browser == nullptr ||
            !walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }))
            return nullptr;
        CTournamentScreen *screen = walk.OpenByCode(kOpenTournament, browser->GetSelection().searchText.size());
        // The servers' view of the open is in before the record.
        if (screen == nullptr || !walk.idle.run.RunUntil([&] {
                return screen->GetOpenManager() != nullptr && screen->GetOpenManager()->IsViewLoaded();
            }))
            return nullptr;
        walk.PostUpdate(OpenRecord(bracket, stage));
        return walk.WaitForPage(bracket ? Rules::kLivePage : Rules::kStagingPage);
    }
    // The browser's BACK: the hub, slid in.
    bool BrowserBack()
    {
        CTournamentSelectScreen *browser = nullptr;
        return walk.idle.run.RunUntil([&] {
                   browser = walk.Browser();
                   return browser != nullptr && browser->GetState() == CTournamentSelectScreen::eIdle;
               }) &&
               walk.Tap(CTournamentSelectScreen::kName, "Back") && walk.idle.run.RunUntil([&] {
                   auto *hub = dynamic_cast<CTournamentsMenuScreen *>(
                       walk.Driver().FindScreen(CTournamentsMenuScreen::kName));
                   return walk.Browser() == nullptr && hub != nullptr &&
                          hub->GetPageState() == CMenuSlidingPage::ePageIdle;
               });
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
    int Badges(const std::string &id)
    {
        int count = 0;
        for (const SBadgeWinData &badge : Bundle()->m_pProfile->GetBadges())
            count += badge.id == id ? badge.count : 0;
        return count;
    }
    int GoldBadges() { return Badges("alpha_badge_gold"); }
    int SilverBadges() { return Badges("alpha_badge_silver"); }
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
    // Photographed once it has slid in.
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    open.walk.Screenshot("tournament_open_page_panel.png");
    // Back to the browser that opened it, and its back to the hub.
    ASSERT_TRUE(open.walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return open.walk.Screen() == nullptr; }));
    ASSERT_TRUE(open.BrowserBack());

    // The service's open manager following the open: a hub opened now puts "TAVROCK OPEN" with its status line
    // first, its title and line on the screen's centre.
    ASSERT_NE(open.Bundle()->m_pOpenTournamentManager, nullptr);
    // The open is set by hand, not by the season's clock: the service's open poll, which would set it back to the
    // stage live now (none in the fixture's past season) once enough frames have passed, is held off.
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(1.0e6f);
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

    // A regular tournament's card in the joining browser of a hub opened anew, tapped.
    ASSERT_TRUE(open.walk.HubBack());
    ASSERT_TRUE(open.walk.Tap(CSocialPlayScreen::kName, "Tournaments"));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] {
        hub = dynamic_cast<CTournamentsMenuScreen *>(open.walk.Driver().FindScreen(CTournamentsMenuScreen::kName));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    Tournament::STournamentData regular = STournamentWalk::WatchedRecord("regular-one", false);
    regular.createdAt = serverNow();
    regular.state.startAt = serverNow() + 3600000ull;
    regular.state.isPublic = true;
    Tournament::STournamentPublicData card = Tournament::MakePublicData(regular);
    card.tournamentVersion = Tournament::kTournamentFormatVersion;
    card.matchmakingVersion = GetGameVersionString();
    ASSERT_TRUE(open.walk.StoreRecord(card));
    ASSERT_NE(open.walk.OpenBrowser(), nullptr);
    screen = open.walk.OpenFromBrowser("regular-one");
    ASSERT_NE(screen, nullptr);
    open.walk.PostUpdate(STournamentWalk::WatchedRecord("regular-one", false));
    ASSERT_NE(open.walk.WaitForPage(Rules::kStagingPage), nullptr);
    page = screen->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetThemeSheet(), "");
    EXPECT_EQ(page->GetPanelSheet(), "lobby_screen");
    EXPECT_EQ(page->GetPanelPrefix(), "notes_");
    // Photographed once it has slid in.
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return page->CanNavigate(); }));
    open.walk.Screenshot("tournament_regular_page_panel.png");
    open.walk.ReleaseReads();
}

// Quitting an open's final stage before its bracket exists ranks as losing the final: the finalist's silver badge,
// never the champion's gold, once, and the quit leaves; another award for the open, also with the profile read
// back from its file as the next run reads it, pays nothing more. Once the bracket exists the quit forfeits
// instead and awards nothing.
TEST(TournamentScreenOpenLaunch, QuittingAnOpenBeforeTheBracketAwardsOneBadgeEverAndAfterItForfeits)
{
    SOpenWalk open;
    ASSERT_TRUE(open.Reach());
    CQuitWatcher quits;
    quits.Subscribe(open.walk.Events());
    CPlayerProfileV1 *profile = open.Bundle()->m_pProfile;
    ASSERT_EQ(open.GoldBadges(), 0);
    ASSERT_EQ(open.SilverBadges(), 0);

    // Stage 1, the last of two: tournament band 1, round band 0, the "finalist" tier's silver badge.
    CTournamentScreen *screen = open.Open(false, 1);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(open.QuitOpen(screen));
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return quits.leaves >= 1; }));
    EXPECT_EQ(open.SilverBadges(), 1);
    EXPECT_EQ(open.GoldBadges(), 0);
    EXPECT_TRUE(profile->HasFeatureEntry(Rules::OpenPrizeKey(kOpenId)));
    ASSERT_TRUE(open.walk.Driver().RunUntilScreenRunning("TournamentOpen_BadgeRewardScreen", 600));
    CUIDriver &driver = open.walk.Driver();
    auto *reward = dynamic_cast<TournamentOpen_BadgeRewardScreen *>(driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName));
    ASSERT_NE(reward, nullptr);
    // The season has no award text: "Badge Awarded", twelve letters; the space of "TAVROCK OPEN" is no letter.
    EXPECT_EQ(driver.ReadText(TournamentOpen_BadgeRewardScreen::kName, "title"), "Badge Awarded");
    ASSERT_EQ(reward->GetTitleText()->GetCharacters().size(), 12u);
    EXPECT_EQ(reward->GetBrandText()->GetCharacters().size(), 11u);
    // Its first reveal may have ended while the quit was answered. "Refresh" plays it again: the title's middle
    // letter (index 6) at once, 5 and 7 after 0.05 s, 0 after 0.3 s.
    const CVec2 centre(static_cast<float>(GetScreenMetrics()->logicalWidth) / 2.0f,
                       static_cast<float>(GetScreenMetrics()->logicalHeight) / 2.0f + 40.0f);
    const auto revealEnds = [&] {
        return open.walk.idle.run.RunUntil([&] {
            driver.RunFrameWithStep(0.25);
            return !reward->IsRevealing();
        });
    };
    ASSERT_TRUE(revealEnds());
    const int reveals = reward->GetReveals();
    ASSERT_TRUE(driver.Tap(TournamentOpen_BadgeRewardScreen::kName, "Refresh"));
    EXPECT_EQ(reward->GetReveals(), reveals + 1);
    ASSERT_TRUE(reward->IsRevealing());
    const std::vector<CTextObject *> &letters = reward->GetTitleText()->GetCharacters();
    const auto started = [&](std::size_t index) { return letters[index]->GetScale().x > 0.0f; };
    EXPECT_TRUE(started(6));
    EXPECT_FALSE(started(5));
    EXPECT_FALSE(started(0));
    driver.RunFrameWithStep(0.06);
    EXPECT_TRUE(started(5));
    EXPECT_TRUE(started(7));
    EXPECT_FALSE(started(4));
    driver.RunFrameWithStep(0.2);
    EXPECT_TRUE(started(1));
    EXPECT_FALSE(started(0));
    driver.RunFrameWithStep(0.05);
    EXPECT_TRUE(started(0));
    // A tap during this reveal does nothing either; once it has ended one closes the reward.
    driver.TapAt(centre);
    driver.RunFrames(2);
    EXPECT_FALSE(reward->IsClosing());
    ASSERT_TRUE(revealEnds());
    driver.RunFrames(1);
    open.walk.Screenshot("tournament_open_badge_award.png");
    const SBadgeWinData badge = reward->GetBadge();
    driver.TapAt(centre);
    ASSERT_TRUE(open.walk.idle.run.RunUntil(
        [&] { return open.walk.Driver().FindScreen("TournamentOpen_BadgeRewardScreen") == nullptr; }));
    ASSERT_EQ(open.walk.Screen(), screen);

    // Opened again with a title, the back key closes it during its reveal; a badge that cannot be drawn and a
    // record of another kind close it at once.
    struct SRewardCase
    {
        const char *what;
        bool record;
        std::string badgeID;
        const char *title;
        bool byX; // closed with "X" rather than the back key
    };
    const SRewardCase rewards[] = {
        {"a title", true, badge.id, "Champion Of Alpha", false},
        {"X", true, badge.id, "Closed With X", true},
        {"a badge that cannot be drawn", true, "../x", "", false},
        {"no record", false, badge.id, "", false},
    };
    // The game opens the reward once per band, with the season's text and the prize's badge, never with another
    // kind of data: these are opened here directly.
    for (const SRewardCase &c : rewards)
    {
        SCOPED_TRACE(c.what);
        TournamentOpen_BadgeRewardScreenData data;
        data.badge = badge;
        data.badge.id = c.badgeID;
        data.description = c.title;
        CZorbsBaseScreen *again = GetScreenForParadigm(TournamentOpen_BadgeRewardScreen::kName,
                                                       GetDeviceUserInterfaceParadigm(), open.Bundle());
        ASSERT_NE(again, nullptr);
        STournamentScreenData other;
        driver.GetGame().m_pScreenManager->AddScreen(again, c.record ? static_cast<IScreenData *>(&data) : &other, 0,
                                                     -10.0f);
        if (*c.title != '\0')
        {
            ASSERT_TRUE(driver.RunUntilScreenRunning(TournamentOpen_BadgeRewardScreen::kName, 600));
            EXPECT_EQ(driver.ReadText(TournamentOpen_BadgeRewardScreen::kName, "title"), c.title);
            // Its reveal starts as it runs; a tap during it does nothing.
            auto *shown = dynamic_cast<TournamentOpen_BadgeRewardScreen *>(again);
            ASSERT_TRUE(shown->IsRevealing());
            driver.TapAt(centre);
            driver.RunFrames(2);
            EXPECT_FALSE(shown->IsClosing());
            EXPECT_TRUE(shown->IsRevealing());
            if (c.byX)
            {
                ASSERT_TRUE(driver.Tap(TournamentOpen_BadgeRewardScreen::kName, "Close"));
            }
            else
                driver.PressBack();
        }
        ASSERT_TRUE(open.walk.idle.run.RunUntil(
            [&] { return driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName) == nullptr; }));
    }
    ASSERT_EQ(open.walk.Screen(), screen);
    EXPECT_EQ(quits.forfeits, 0);

    // The award again in this run, also for the champion's band: no second badge.
    screen->AwardOpenBadge(1, 0);
    screen->AwardOpenBadge(0, 0);
    open.walk.Driver().RunFrames(2);
    EXPECT_EQ(open.SilverBadges(), 1);
    EXPECT_EQ(open.GoldBadges(), 0);

    // The next run's profile, read from the saved file: the award is remembered there. Later changes to the
    // profile may wait for a later frame's save; the next run starts after them.
    ASSERT_TRUE(open.walk.idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(profile->LoadFromCurrentDirectory(open.Bundle()->m_pFileIO, true));
    EXPECT_EQ(open.SilverBadges(), 1);
    ASSERT_TRUE(profile->HasFeatureEntry(Rules::OpenPrizeKey(kOpenId)));
    screen->AwardOpenBadge(0, 0);
    open.walk.Driver().RunFrames(2);
    EXPECT_EQ(open.SilverBadges(), 1);
    EXPECT_EQ(open.GoldBadges(), 0);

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
    EXPECT_EQ(open.SilverBadges(), 1);
    EXPECT_EQ(open.GoldBadges(), 0);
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
        // Left opened by hand: a browser opens only a tournament it found, so none could come back to an empty list.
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

// The open-tournament screen's staging area with entry and withdrawal, reached from the hub's TAVROCK OPEN:
// an open of 8 x 8 places whose entry window (half the places, 2 tokens) is open now, 23 players listed.
struct SStagingOpen
{
    struct SPlayer
    {
        std::string id;
        std::string status;
        std::string name;
    };

    SOpenWalk open;
    std::uint64_t windowStart = 0;
    std::vector<SPlayer> players;

    static std::uint64_t Now()
    {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
    }
    std::string ViewText(bool withLocal) const
    {
        Json::Value tournament(Json::objectValue);
        tournament["id"] = kOpenTournament;
        tournament["completed"] = false;
        tournament["startAt"] = Json::UInt64(Now() + 3600000);
        tournament["nextTournament"] = "";
        tournament["tournamentState"] = "open";
        tournament["playerCount"] = Json::UInt64(players.size());
        Json::Value openData(Json::objectValue);
        openData["loaded"] = true;
        openData["stages"] = Json::Value(Json::arrayValue);
        openData["stages"].append(Json::Value(Json::arrayValue));
        openData["stages"][0].append(tournament);
        openData["players"] = Json::Value(Json::arrayValue);
        std::vector<SPlayer> listed = players;
        if (withLocal)
            listed.push_back({Tournament::LocalPlayer(), "joined", "Me"});
        for (const SPlayer &player : listed)
        {
            Json::Value metadata(Json::objectValue);
            metadata["status"] = player.status;
            metadata["displayName"] = player.name;
            Json::Value record(Json::objectValue);
            record["userID"] = player.id;
            record["score"] = Json::UInt64(0);
            record["isNew"] = false;
            record["metadata"] = Json::writeString(Json::StreamWriterBuilder(), metadata);
            openData["players"].append(record);
        }
        openData["maximumPlayers"] = Json::UInt64(64);
        Json::Value answer(Json::objectValue);
        answer["open"] = openData;
        return Json::writeString(Json::StreamWriterBuilder(), answer);
    }
    void SetView(bool withLocal)
    {
        open.walk.idle.run.servers->GetTournament().SetCannedData("/tournament/season/open/view", ViewText(withLocal));
    }
    CGameSystemPointers *Bundle() { return open.Bundle(); }
    CBankData *Bank() { return Bundle()->m_pBankData[0]; }
    std::int32_t Tokens() { return Bank()->GetCurrency("QX_OPEN", "Tokens"); }
    // The servers' token count, and the game's after a refresh.
    bool SetTokens(std::int64_t tokens)
    {
        if (!open.walk.idle.run.RunUntil([&] { return Bank()->GetPendingUpdates().empty(); }))
            return false;
        open.walk.idle.run.bank->SetValue(Bank()->GetAccountHolder(), "QX_OPEN", "Tokens", tokens);
        Bank()->Refresh(open.walk.Events());
        return open.walk.idle.run.RunUntil([&] { return Tokens() == tokens; });
    }

    // The alpha season with 8 x 8 places and one entry window (half the places, that cost) open now; announced,
    // the managers following it read it again.
    bool LoadSeason(std::uint64_t cost, bool announce = false)
    {
        // The alpha season with 8 x 8 places and one entry window open now.
        std::string events = CLoopbackAppDocs::SeasonEventsFixture();
        const auto replace = [&events](const std::string &from, const std::string &to) {
            const std::size_t at = events.find(from);
            if (at != std::string::npos)
                events.replace(at, from.size(), to);
            return at != std::string::npos;
        };
        // The season and its first open run now, so the tournament service keeps its manager on that open.
        if (!replace(R"("start": 1000000, "end": 9000000)", R"("start": )" + std::to_string(Now() - 1000000) +
                                                                  R"(, "end": )" + std::to_string(Now() + 90000000)) ||
            !replace(R"("startTime": 1000000, "endTime": 5000000)",
                     R"("startTime": )" + std::to_string(Now() - 1000000) + R"(, "endTime": )" +
                         std::to_string(Now() + 50000000)) ||
            !replace(R"(["alpha_badge_gold"])", R"(["open_champion"])") ||
            !replace(R"(["alpha_badge_silver"])", R"(["open_finalist"])") ||
            !replace(R"({"maxPlayerCount": 64, "optional": {"startTime": 1500000}})",
                     R"({"maxPlayerCount": 8, "optional": {"startTime": 1500000}})") ||
            !replace(R"([{"startTime": 1200000, "endTime": 1400000, "percent": 50, "cost": 2},)",
                     R"([{"startTime": )" + std::to_string(windowStart) + R"(, "endTime": )" +
                         std::to_string(Now() + 36000000) + R"(, "percent": 50, "cost": )" + std::to_string(cost) + "},"))
            return false;
        json_spirit::mValue seasons;
        if (!json_spirit::read(events, seasons))
            return false;
        open.events.LoadSpecialEventList(seasons);
        Bundle()->m_pTournamentSeasonData->UpdateFromEvents(&open.events, announce ? open.walk.Events() : nullptr);
        return true;
    }

    bool Reach()
    {
        if (!open.walk.Reach())
            return false;
        windowStart = Now() - 60000;
        if (!LoadSeason(2))
            return false;
        json_spirit::mValue prizes;
        // Prizes the badge pictures exist for.
        if (!json_spirit::read(R"([{"Name": "open_champion", "Type": "Badge", "Id": "open_champion"},
                                   {"Name": "open_finalist", "Type": "Badge", "Id": "open_finalist"}])",
                               prizes))
            return false;
        Tournament::Settings::prize_definitions = prizes.get_array();
        RebuildTournamentPrizes();
        Bundle()->m_pPrizeList = Tournament::Settings::prizes.get();
        open.walk.idle.run.servers->GetTournament().AddSeason(kSeasonId, kOpenId, 64);
        for (int i = 1; i <= 23; ++i)
            players.push_back({"player-" + std::to_string(i), "joined", "Player " + std::to_string(i)});
        players[20].status = "removed";
        // Wider than a row, with two-byte and four-byte characters where it is cut.
        players[21].name = "\xC3\x9Cnic\xC3\xB8\x64\xC3\xA9 W\xC3\xA4nderer \xF0\x9F\x8F\x86\xF0\x9F\x8F\x86 of the Far Seas";
        SetView(false);
        const std::shared_ptr<CTournamentOpenManager> &service = Bundle()->m_pOpenTournamentManager;
        return service != nullptr && service->SetCurrentTournament(kOpenId) &&
               open.walk.idle.run.RunUntil([&] { return service->IsViewLoaded(); }) &&
               service->GetOpenView().players.size() == 23u;
    }
    CTournamentOpenScreen *Screen()
    {
        return dynamic_cast<CTournamentOpenScreen *>(open.walk.Driver().FindScreen(CTournamentOpenScreen::kName));
    }
    CTournamentOpenSubScreen_StagingArea *Staging()
    {
        CTournamentOpenScreen *screen = Screen();
        return screen != nullptr
                   ? dynamic_cast<CTournamentOpenSubScreen_StagingArea *>(screen->GetCurrentSubScreen())
                   : nullptr;
    }
    bool StagingRunning()
    {
        return open.walk.idle.run.RunUntil([&] { return Staging() != nullptr && Staging()->CanGoForward(); });
    }
    // The hub's TAVROCK OPEN tapped: the staging area running, its FORWARD usable.
    bool OpenStaging()
    {
        return open.walk.OpenHub() != nullptr && open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen") &&
               open.walk.Driver().RunUntilScreenRunning(CTournamentOpenScreen::kName, 600) && StagingRunning() &&
               open.walk.idle.run.RunUntil([&] { return ForwardUsable(); });
    }
    bool ForwardUsable()
    {
        CTournamentOpenScreen *screen = Screen();
        CFlashingButton *forward = screen != nullptr ? screen->GetForwardButton() : nullptr;
        return forward != nullptr && forward->IsShown() && !forward->IsDisabled() &&
               open.walk.Driver().FindScreen(CAlertScreen::kName) == nullptr &&
               open.walk.Driver().FindScreen(CConfirmationScreen::kName) == nullptr;
    }
    std::string RowLabel(std::uint32_t column, int row)
    {
        CTourPlayerColumnListItem *item = Staging()->GetColumn(column);
        auto *entry = item != nullptr && item->rows != nullptr
                          ? dynamic_cast<COpenPlayerListItem *>(item->rows->GetItem(row))
                          : nullptr;
        return entry != nullptr ? entry->GetLabel()->GetText() : std::string("(none)");
    }
    COpenPlayerListItem *Row(std::uint32_t column, int row)
    {
        CTourPlayerColumnListItem *item = Staging()->GetColumn(column);
        return item != nullptr && item->rows != nullptr ? dynamic_cast<COpenPlayerListItem *>(item->rows->GetItem(row))
                                                        : nullptr;
    }
    // FORWARD pressed and the confirmation answered YES.
    bool ConfirmForward(const std::string &answer)
    {
        CUIDriver &driver = open.walk.Driver();
        return open.walk.idle.run.RunUntil([&] { return ForwardUsable(); }) &&
               open.walk.Tap(CTournamentOpenScreen::kName, "Forward") &&
               driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600) &&
               open.walk.Tap(CConfirmationScreen::kName, answer);
    }
    bool CloseAlert()
    {
        open.walk.Driver().PressBack();
        return open.walk.idle.run.RunUntil(
            [&] { return open.walk.Driver().FindScreen(CAlertScreen::kName) == nullptr; });
    }
    const SWebAPICall *LastCall(const std::string &path, std::vector<SWebAPICall> &calls)
    {
        calls = open.walk.idle.run.api->GetCalls();
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->path == path)
                return &*call;
        return nullptr;
    }
};

// TAVROCK OPEN opens the staging area: 23 of 64 waiting in columns of ten built as they scroll into view, JOIN
// for 2 tokens. Paying in records the charge on file first and spends through the bank's queue; the joined
// player sees QUIT and leaves; with no tokens left the alert gives FORWARD back when it closes; a join the
// servers refuse is refunded once, by the open manager, with a second manager following the open.
TEST(TournamentScreenOpenLaunch, TheStagingAreaListsTheOpenAndJoinsPaysLeavesAndIsRefundedOnce)
{
    SStagingOpen staging;
    ASSERT_TRUE(staging.Reach());
    CUIDriver &driver = staging.open.walk.Driver();
    auto &run = staging.open.walk.idle.run;
    const CLoc *loc = driver.GetGame().m_pLoc;
    ASSERT_TRUE(staging.SetTokens(2));
    std::vector<AnalyticsEventBuilder> spends;
    QFAnalytics::Instance()->SetEventSink([&spends](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "CurrencySpend")
            spends.push_back(event);
    });

    ASSERT_NE(staging.open.walk.OpenHub(), nullptr);
    ASSERT_TRUE(staging.open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
    ASSERT_TRUE(staging.StagingRunning());
    CTournamentOpenScreen *screen = staging.Screen();
    CTournamentOpenSubScreen_StagingArea *area = staging.Staging();
    EXPECT_EQ(screen->GetTargetScreen(), CTournamentsMenuScreen::kName);
    EXPECT_EQ(area->GetCapacity(), 64u);
    EXPECT_EQ(area->GetColumnList()->GetItemCount(), 7);
    EXPECT_EQ(driver.ReadText(TournamentOpenRules::kStagingArea, "players_waiting"), "23/64 PLAYERS WAITING...");
    EXPECT_EQ(driver.ReadText(TournamentOpenRules::kStagingArea, "title"), "TAVROCK OPEN 1");
    // Started on the middle item: columns 2 to 4 in view, 0 and 1 not built.
    EXPECT_EQ(area->GetColumn(0)->rows, nullptr);
    EXPECT_EQ(area->GetColumn(1)->rows, nullptr);
    ASSERT_NE(area->GetColumn(2)->rows, nullptr);
    EXPECT_EQ(staging.RowLabel(2, 0), "21: Player 21");
    EXPECT_TRUE(staging.Row(2, 0)->IsRemoved());
    const std::string cut = staging.RowLabel(2, 1);
    ASSERT_GE(cut.size(), 6u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string full = "22: " + staging.players[21].name;
    EXPECT_EQ(full.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << cut;
    EXPECT_LT(cut.size(), full.size());
    // Whole code points only: the byte before the dots is no lead byte of a longer character.
    const unsigned char last = static_cast<unsigned char>(cut[cut.size() - 4]);
    EXPECT_TRUE(last < 0x80u || (last & 0xC0u) == 0x80u) << cut;
    EXPECT_EQ(staging.RowLabel(2, 2), "23: Player 23");
    for (int row = 3; row < 10; ++row)
        EXPECT_EQ(staging.RowLabel(2, row), "") << row;
    // Column 6 holds places 61 to 64 only.
    ASSERT_TRUE(staging.open.walk.Tap(TournamentOpenRules::kStagingArea, "scroll_right"));
    ASSERT_TRUE(run.RunUntil([&] { return area->GetColumn(6)->rows != nullptr; }));
    EXPECT_TRUE(staging.Row(6, 3)->IsShown());
    EXPECT_FALSE(staging.Row(6, 4)->IsShown());
    EXPECT_EQ(area->GetColumn(0)->rows, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return std::fabs(area->GetScrollItems() + 2.0f) < 0.01f; }));
    for (int i = 0; i < 2; ++i)
    {
        const float before = area->GetScrollItems();
        ASSERT_TRUE(staging.open.walk.Tap(TournamentOpenRules::kStagingArea, "scroll_left"));
        ASSERT_TRUE(run.RunUntil([&] { return area->GetScrollItems() > before + 0.5f ; }));
    }
    ASSERT_TRUE(run.RunUntil([&] { return area->GetColumn(0)->rows != nullptr && staging.RowLabel(0, 0) == "1: Player 1"; }));
    EXPECT_EQ(staging.RowLabel(0, 9), "10: Player 10");

    // JOIN for the window's cost: 23 of the 32 places the window lets fill.
    ASSERT_TRUE(run.RunUntil([&] { return staging.ForwardUsable(); }));
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward"), "JOIN");
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward_sub"), "2");
    staging.open.walk.Screenshot("tournament_open_staging.png");

    // Entry with tokens equal to the cost.
    ASSERT_TRUE(run.RunUntil([&] { return staging.ForwardUsable(); }));
    ASSERT_TRUE(staging.open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), loc->GetText(320));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "message"),
              LocFormat::FormatArguments(loc->GetText(321), {LocFormat::SArgument(2)}));
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(staging.open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Entry"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(322));
    EXPECT_EQ(staging.Tokens(), 0);
    const SOpenEntryCharge *charge = staging.Bundle()->m_pProfile->FindOpenEntryCharge(kOpenId, staging.windowStart);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->amount, 2u);
    EXPECT_FALSE(charge->failed);
    EXPECT_FALSE(staging.Bundle()->m_pProfile->IsDirty());
    std::vector<SWebAPICall> calls;
    const SWebAPICall *join = staging.LastCall("/tournament/season/open/join", calls);
    ASSERT_NE(join, nullptr);
    EXPECT_NE(join->data.find("\"rank\":41"), std::string::npos) << join->data;
    EXPECT_NE(join->data.find("\"maxPercentPlayers\":50"), std::string::npos) << join->data;
    ASSERT_EQ(spends.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Currency", "OpenTokens"}, {"Description", "Bought into open"}, {"Cost", "2"}, {"Remaining", "0"},
        {"Previous", "2"}};
    EXPECT_EQ(spends[0].GetValues(), expected);
    ASSERT_TRUE(run.RunUntil([&] {
        return staging.Bank()->GetPendingUpdates().empty() &&
               run.bank->GetValue(staging.Bank()->GetAccountHolder(), "QX_OPEN", "Tokens") == 0;
    }));
    ASSERT_TRUE(staging.CloseAlert());

    // Joined: QUIT; the next view lists the player after the removed one.
    staging.SetView(true);
    staging.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(run.RunUntil([&] { return staging.RowLabel(2, 3) == "24: Me"; }));
    EXPECT_TRUE(staging.Row(2, 3)->IsLocal());
    ASSERT_TRUE(run.RunUntil([&] { return staging.ForwardUsable(); }));
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward"), "QUIT");
    EXPECT_EQ(driver.ReadText(TournamentOpenRules::kStagingArea, "players_waiting"), "24/64 PLAYERS WAITING...");
    staging.open.walk.Screenshot("tournament_open_staging_local_and_removed.png");

    // Withdrawal: QUIT, YES; the servers' view without the player shows JOIN again.
    ASSERT_TRUE(staging.ConfirmForward("ConfirmYes_Leave"));
    staging.SetView(false);
    ASSERT_TRUE(run.RunUntil([&] { return staging.LastCall("/tournament/season/open/leave", calls) != nullptr; }));
    staging.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(run.RunUntil([&] {
        return staging.ForwardUsable() && driver.ReadText(CTournamentOpenScreen::kName, "forward") == "JOIN";
    }));

    // No tokens left: the alert, and FORWARD back once it closes.
    ASSERT_TRUE(staging.open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(318));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), loc->GetText(319));
    ASSERT_TRUE(staging.CloseAlert());
    ASSERT_TRUE(run.RunUntil([&] { return staging.ForwardUsable(); }));

    // A refused join: alert 326/327 and the tokens as before, credited once though two managers follow the open.
    auto other = std::make_shared<CTournamentOpenManager>(staging.Bundle());
    ASSERT_TRUE(other->SetCurrentTournament(kOpenId));
    ASSERT_TRUE(staging.SetTokens(2));
    run.servers->GetTournament().SetCannedData("/tournament/season/open/join", R"({"success": false})");
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(staging.ConfirmForward("ConfirmYes_Entry"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(326));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), loc->GetText(327));
    ASSERT_TRUE(run.RunUntil([&] {
        return staging.Bank()->GetPendingUpdates().empty() &&
               run.bank->GetValue(staging.Bank()->GetAccountHolder(), "QX_OPEN", "Tokens") == 2;
    }));
    EXPECT_EQ(staging.Tokens(), 2);
    charge = staging.Bundle()->m_pProfile->FindOpenEntryCharge(kOpenId, staging.windowStart);
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->refunded);
    EXPECT_EQ(spends.size(), 2u);
    ASSERT_TRUE(staging.CloseAlert());
    driver.RunFrames(10);
    EXPECT_EQ(staging.Tokens(), 2);
    run.servers->GetTournament().SetCannedData("/tournament/season/open/join", "");

    // A window costing 2^31 tokens, more than a 32-bit count holds: refused with the join-failed alert, nothing
    // spent and no join sent.
    const auto joins = [&] {
        std::size_t count = 0;
        for (const SWebAPICall &call : run.api->GetCalls())
            count += call.path == "/tournament/season/open/join" ? 1 : 0;
        return count;
    };
    const std::size_t joinsBefore = joins();
    ASSERT_TRUE(staging.LoadSeason(2147483648ull, true));
    ASSERT_TRUE(run.RunUntil([&] {
        return staging.ForwardUsable() && driver.ReadText(CTournamentOpenScreen::kName, "forward_sub") == "2147483648";
    }));
    ASSERT_TRUE(staging.open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(324));
    ASSERT_TRUE(staging.CloseAlert());
    ASSERT_TRUE(run.RunUntil([&] { return staging.ForwardUsable(); }));
    EXPECT_EQ(staging.Tokens(), 2);
    EXPECT_EQ(joins(), joinsBefore);
    EXPECT_EQ(spends.size(), 2u);

    // An update that chooses the staging area again makes nothing new; a failed one goes back to the menu.
    const int made = screen->GetSubScreensCreated();
    staging.open.walk.Events()->SendEvent(
        new Tournament::COpenManagerUpdatedEvent(staging.Bundle()->m_pOpenTournamentManager.get(), 0));
    driver.RunFrames(3);
    EXPECT_EQ(screen->GetSubScreensCreated(), made);
    EXPECT_EQ(staging.Staging(), area);
    staging.open.walk.Events()->SendEvent(
        new Tournament::COpenManagerUpdatedEvent(staging.Bundle()->m_pOpenTournamentManager.get(), 2));
    ASSERT_TRUE(staging.open.walk.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(staging.Screen(), nullptr);
    QFAnalytics::Instance()->SetEventSink(nullptr);
    other.reset();
    staging.open.walk.ReleaseReads();
}

// A join the servers answer only after the next entry window opened, and then refuse: the refund is found by the
// charge's own window, so the tokens come back once, and the new window's entry is untouched.
TEST(TournamentScreenOpenLaunch, AJoinRefusedAfterAWindowChangeIsRefundedByItsOwnCharge)
{
    SStagingOpen staging;
    ASSERT_TRUE(staging.Reach());
    CUIDriver &driver = staging.open.walk.Driver();
    auto &run = staging.open.walk.idle.run;
    const CLoc *loc = driver.GetGame().m_pLoc;
    ASSERT_TRUE(staging.SetTokens(2));
    ASSERT_TRUE(staging.OpenStaging());
    const std::uint64_t paidWindow = staging.windowStart;

    // The join waits at the servers while the window changes under it.
    run.api->SetFault("/tournament/season/open/join", eWebAPIFault::Held);
    run.servers->GetTournament().SetCannedData("/tournament/season/open/join", R"({"success": false})");
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(staging.ConfirmForward("ConfirmYes_Entry"));
    std::vector<SWebAPICall> calls;
    ASSERT_TRUE(run.RunUntil([&] { return staging.LastCall("/tournament/season/open/join", calls) != nullptr; }));
    ASSERT_TRUE(run.RunUntil([&] { return staging.Bank()->GetPendingUpdates().empty(); }));
    EXPECT_EQ(staging.Tokens(), 0);
    EXPECT_EQ(run.bank->GetValue(staging.Bank()->GetAccountHolder(), "QX_OPEN", "Tokens"), 0);
    staging.windowStart = SStagingOpen::Now() - 1000;
    ASSERT_NE(staging.windowStart, paidWindow);
    ASSERT_TRUE(staging.LoadSeason(2, true));
    ASSERT_EQ(staging.Bundle()->m_pOpenTournamentManager->GetCurrentEntry(SStagingOpen::Now()).startTime,
              staging.windowStart);

    run.api->SetFault("/tournament/season/open/join", eWebAPIFault::None);
    run.api->ReleaseHeld();
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(326));
    ASSERT_TRUE(run.RunUntil([&] {
        return staging.Bank()->GetPendingUpdates().empty() &&
               run.bank->GetValue(staging.Bank()->GetAccountHolder(), "QX_OPEN", "Tokens") == 2;
    }));
    EXPECT_EQ(staging.Tokens(), 2);
    const SOpenEntryCharge *charge = staging.Bundle()->m_pProfile->FindOpenEntryCharge(kOpenId, paidWindow);
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->failed);
    EXPECT_TRUE(charge->refunded);
    EXPECT_EQ(staging.Bundle()->m_pProfile->FindOpenEntryCharge(kOpenId, staging.windowStart), nullptr);
    ASSERT_TRUE(staging.CloseAlert());
    driver.RunFrames(10);
    EXPECT_EQ(staging.Tokens(), 2);
    staging.open.walk.Screenshot("tournament_open_refund_after_window_change.png");
    run.servers->GetTournament().SetCannedData("/tournament/season/open/join", "");
    staging.open.walk.ReleaseReads();
}

// The open fills while the player confirms the entry: 70 players listed for its 64 places when YES is pressed,
// the join goes with rank 0 (no place count below zero) and the window's percent.
TEST(TournamentScreenOpenLaunch, AnOpenOverfilledWhileThePlayerConfirmsIsJoinedWithRankZero)
{
    SStagingOpen staging;
    ASSERT_TRUE(staging.Reach());
    CUIDriver &driver = staging.open.walk.Driver();
    auto &run = staging.open.walk.idle.run;
    ASSERT_TRUE(staging.SetTokens(2));
    ASSERT_TRUE(staging.OpenStaging());
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward"), "JOIN");
    ASSERT_TRUE(staging.open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));

    // Meanwhile the servers list 70 players, and the manager reads them.
    for (int i = 24; i <= 70; ++i)
        staging.players.push_back({"player-" + std::to_string(i), "joined", "Player " + std::to_string(i)});
    staging.SetView(false);
    const std::shared_ptr<CTournamentOpenManager> &service = staging.Bundle()->m_pOpenTournamentManager;
    staging.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(run.RunUntil([&] { return service->GetOpenView().players.size() == 70u; }));
    ASSERT_NE(driver.FindScreen(CConfirmationScreen::kName), nullptr);

    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(staging.open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Entry"));
    std::vector<SWebAPICall> calls;
    ASSERT_TRUE(run.RunUntil([&] { return staging.LastCall("/tournament/season/open/join", calls) != nullptr; }));
    const std::string sent = staging.LastCall("/tournament/season/open/join", calls)->data;
    const std::string rank = "\"rank\":0";
    const std::size_t at = sent.find(rank);
    ASSERT_NE(at, std::string::npos) << sent;
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(sent[at + rank.size()]))) << sent;
    EXPECT_NE(sent.find("\"maxPercentPlayers\":50"), std::string::npos) << sent;
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    ASSERT_TRUE(staging.CloseAlert());
    staging.open.walk.ReleaseReads();
}

// Back from the open-tournament screen: ignored while the staging area slides in, to the hub it came from, to the
// tournament list of the replays with that list's own way back; without a manager it leaves at once; with no data
// BACK slides in after its 3 s delay (frame time) and a failed update goes back to the menu.
TEST(TournamentScreenOpenLaunch, BackIsIgnoredUntilTheStagingRunsAndLeadsWhereTheScreenCameFrom)
{
    SStagingOpen staging;
    ASSERT_TRUE(staging.Reach());
    CUIDriver &driver = staging.open.walk.Driver();
    auto &walk = staging.open.walk;
    auto &run = walk.idle.run;
    const auto hubIdle = [&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle ? hub : nullptr;
    };
    // The hub slid away and the screen opened in the menu's place with that data, as the hub opens it. Opened
    // directly: its QXOpen hands only the running manager with the hub as the way back, never these records (for
    // the replays, without a manager, with a delay).
    const auto openWith = [&](std::shared_ptr<CTournamentOpenManager> manager, const std::string &returnScreen,
                              bool fromReplays, float delay) {
        CTournamentsMenuScreen *hub = nullptr;
        if (!run.RunUntil([&] { return (hub = hubIdle()) != nullptr; }))
            return false;
        hub->StartTransitionOut("Stay");
        if (!run.RunUntil([&] { return driver.FindScreen(CTournamentsMenuScreen::kName) == nullptr; }))
            return false;
        auto data = std::make_unique<STournamentOpenScreenData>();
        data->openManager = std::move(manager);
        data->returnScreen = returnScreen;
        data->spectating = fromReplays;
        data->delay = delay;
        walk.idle.menu->OpenSubScreen(CTournamentOpenScreen::kName, std::move(data));
        return true;
    };

    // While the staging area slides in, the back key does nothing. Opening the screen switches the debug menu
    // to its sixth flag alone.
    ASSERT_NE(walk.OpenHub(), nullptr);
    CDebugMenuProbe debugMenu(walk.Events());
    const CChangeDebugMenu opened(CTournamentOpenScreen::kDebugMenuFlags);
    const std::pair<std::uint32_t, std::uint32_t> openFlags(opened.m_flags, opened.m_moreFlags);
    const std::pair<std::uint32_t, std::uint32_t> menuFlags(CChangeDebugMenu::kMenuFlags, 0u);
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(run.RunUntil([&] { return staging.Staging() != nullptr; }));
    EXPECT_EQ(openFlags, std::make_pair(0u, 0x100u));
    EXPECT_EQ(debugMenu.changes, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {openFlags}));
    ASSERT_FALSE(staging.Staging()->CanGoForward());
    driver.PressBack();
    driver.RunFrames(2);
    ASSERT_NE(staging.Screen(), nullptr);
    EXPECT_NE(staging.Screen()->GetScreenState(), CTournamentOpenScreen::eState_TransitionOut);
    // Running: the base's two group ids from a fresh counter, built once however often refreshed.
    ASSERT_TRUE(staging.StagingRunning());
    EXPECT_EQ(staging.Staging()->GetOpeningGroup(), 10000);
    EXPECT_EQ(staging.Staging()->GetClosingGroup(), 10001);
    EXPECT_EQ(staging.Staging()->GetVisualisationBuilds(), 1);
    ASSERT_TRUE(run.RunUntil([&] {
        CFlashingButton *back = staging.Screen()->GetBackButton();
        return back->IsShown() && !back->IsDisabled();
    }));
    // A rule popup over the screen takes the back key alone; the screen stays.
    // Nothing in the open-tournament screen opens a rule popup: opened here directly.
    CZorbsBaseScreen *rules =
        GetScreenForParadigm(TournamentRuleInfoPopup::kName, GetDeviceUserInterfaceParadigm(), staging.Bundle());
    ASSERT_NE(rules, nullptr);
    TournamentRuleInfoPopupData rulesData;
    rulesData.title = "RULES";
    staging.Screen()->AddScreen(rules, &rulesData, 0, -20.0f);
    ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
    driver.PressBack();
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));
    driver.RunFrames(2);
    ASSERT_NE(staging.Screen(), nullptr);
    EXPECT_EQ(staging.Screen()->GetScreenState(), CTournamentOpenScreen::eState_Active);
    EXPECT_EQ(staging.Staging()->GetVisualisationBuilds(), 1);
    // BACK leads to the hub, over the menu uncovered again, the debug menu the menu's again.
    ASSERT_TRUE(walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(run.RunUntil([&] { return hubIdle() != nullptr && staging.Screen() == nullptr; }));
    EXPECT_EQ(debugMenu.changes, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {openFlags, menuFlags}));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("tournament_open_back_to_hub.png").empty());

    // Opened for the replays: BACK opens the tournament list with the replays as its way back.
    ASSERT_TRUE(openWith(staging.Bundle()->m_pOpenTournamentManager, "ReplaySelectScreen", true, -1.0f));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
    ASSERT_TRUE(staging.StagingRunning());
    ASSERT_TRUE(run.RunUntil([&] {
        CFlashingButton *back = staging.Screen()->GetBackButton();
        return back->IsShown() && !back->IsDisabled();
    }));
    ASSERT_TRUE(walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("TournamentSelectScreen", 600));
    auto *browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen("TournamentSelectScreen"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsSpectating());
    EXPECT_EQ(browser->GetReturnScreen(), "ReplaySelectScreen");
    ASSERT_TRUE(run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));

    // A staging area added without its screen data builds nothing and closes.
    // The open screen always hands its sub-screens their data: added here directly.
    CZorbsBaseScreen *bare =
        GetScreenForParadigm(TournamentOpenRules::kStagingArea, GetDeviceUserInterfaceParadigm(), staging.Bundle());
    ASSERT_NE(dynamic_cast<CTournamentOpenSubScreen_StagingArea *>(bare), nullptr);
    walk.idle.menu->AddScreen(bare, nullptr, 0, 5.0f);
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(TournamentOpenRules::kStagingArea) == nullptr; }));

    // No manager: the screen leaves to its target (the hub) at once.
    ASSERT_NE(walk.OpenHub(), nullptr);
    ASSERT_TRUE(openWith(nullptr, CTournamentsMenuScreen::kName, false, -1.0f));
    ASSERT_TRUE(run.RunUntil([&] { return hubIdle() != nullptr && staging.Screen() == nullptr; }));

    // A manager whose data never came: no sub-screen, BACK hidden for 3 s of frame time, then sliding in.
    auto idleManager = std::make_shared<CTournamentOpenManager>(staging.Bundle());
    ASSERT_TRUE(openWith(idleManager, CTournamentsMenuScreen::kName, false, 3.0f));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
    CTournamentOpenScreen *screen = staging.Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->GetBackCountdown(), 2.5f);
    for (int i = 0; i < 10; ++i)
        driver.RunFrameWithStep(0.25);
    EXPECT_FALSE(screen->GetBackButton()->IsShown());
    for (int i = 0; i < 4; ++i)
        driver.RunFrameWithStep(0.25);
    EXPECT_TRUE(screen->GetBackButton()->IsShown());
    EXPECT_EQ(screen->GetCurrentSubScreen(), nullptr);
    EXPECT_EQ(screen->GetSubScreensCreated(), 0);
    // Its failed update (an error) goes back to the menu.
    walk.Events()->SendEvent(new Tournament::COpenManagerUpdatedEvent(idleManager.get(), 1));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(staging.Screen(), nullptr);
    idleManager.reset();
    walk.ReleaseReads();
}
} // namespace TournamentScreenOpenLaunchTestDetail
