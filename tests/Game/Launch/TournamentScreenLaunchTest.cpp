#include "Game/Launch/TournamentWalk.h"

#include "Events/Observer.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/Loc.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/SharedConstants.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TournamentScreenLaunchTestDetail
{
using TournamentWalk::FourPlayerRules;
using TournamentWalk::STournamentWalk;
namespace Rules = TournamentScreenRules;

// Hears the create result of a tournament the test makes as the set-up page will.
class CCreateWatcher : public CObserver<Tournament::CreateTournamentResultEvent>
{
public:
    void HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &) override
    {
        done = true;
        success = event->success;
        tournament = event->tournament;
    }
    bool done = false;
    bool success = false;
    Tournament::STournamentData tournament;
};

// Hears where a screen asks the match to leave to.
class CMoveWatcher : public CObserver<CMoveToMainMenuEvent>
{
public:
    void HandleEvent(CMoveToMainMenuEvent *event, bool &) override { destinations.push_back(event->m_destination); }
    std::vector<std::string> destinations;
};

// Drags the browser's grid up, a touch pressed, moved and released through the input, until done or the drags
// run out.
void DragGridUntil(CUIDriver &driver, int drags, const std::function<bool()> &done)
{
    const float w = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float h = static_cast<float>(GetScreenMetrics()->logicalHeight);
    for (int drag = 0; drag < drags && !done(); ++drag)
    {
        driver.PressAt(CVec2(w / 2.0f, h - 40.0f));
        driver.RunFrames(1);
        for (int step = 1; step <= 8; ++step)
        {
            driver.MoveTo(CVec2(w / 2.0f, h - 40.0f - 30.0f * static_cast<float>(step)));
            driver.RunFrames(1);
        }
        driver.ReleaseAt(CVec2(w / 2.0f, h - 280.0f));
        driver.RunFrames(10);
    }
}

// As the game stores a tournament: its public record in the search index (this game's versions, four places)
// and, unless told not to, its channel's create message from the creator, which the tournament screen reads.
void AddTournamentDocument(STournamentWalk &walk, const std::string &id, std::int32_t players, std::uint64_t createdAt,
                           std::uint64_t startAt, const std::string &ruleSet, const std::string &version,
                           bool withChannel = true)
{
    Tournament::STournamentPublicData record(id);
    record.tournamentVersion = version;
    record.matchmakingVersion = GetGameVersionString();
    record.creator = "creator-" + id;
    record.creatorName = "Host " + id;
    record.createdAt = createdAt;
    record.startAt = startAt;
    record.playerCount = players;
    record.maxPlayerCount = 4;
    record.mapsPerGame = 3;
    record.roundLimit = 20;
    record.ruleSet = ruleSet;
    record.isPublic = true;
    ASSERT_TRUE(walk.StoreRecord(record));
    if (!withChannel)
        return;
    Tournament::STournamentData created;
    created.id = id;
    created.creator = record.creator;
    created.creatorName = record.creatorName;
    created.rules = FourPlayerRules();
    created.rules.creatorIsPlayer = false;
    created.state.isPublic = true;
    std::string payload;
    ASSERT_TRUE(jsoncpp_archive().Serialize(created, payload, false));
    walk.idle.run.servers->GetPubSub().Publish(std::string(Tournament::kTournamentChannelPrefix) + id, payload,
                                               Tournament::Tournament_PubSub::EKind::kCreate, record.creator);
}

// BACK from a browser: the menu uncovers itself for the hub (its state 14), which is idle once the browser has
// slid out. The menu's states since the tap.
std::vector<CMainMenuScreen::eState> BackToTheHub(STournamentWalk &walk)
{
    CUIDriver &driver = *walk.idle.run.driver;
    const std::size_t mark = walk.idle.menu->GetStateHistory().size();
    EXPECT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "Back"));
    EXPECT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle &&
               driver.FindScreen(CTournamentSelectScreen::kName) == nullptr;
    }));
    return walk.idle.HistorySince(mark);
}

// Menu -> tournaments hub -> CREATE TOURNAMENT: the set-up page at once with no loading; the rule popup takes
// back; back returns to the hub. A tournament made on the servers: MY TOURNAMENT opens it loading, then on the
// staging page; updates choose staging or live and never make the current page again; back returns to the hub
// and the hub's back to the menu; the pending bar over the menu.
TEST(TournamentScreenLaunch, FromTheMenuThroughEveryPageAndBack)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();

    // CREATE TOURNAMENT: the set-up page at once, no loading layer, the back button shown by the page.
    CTournamentsMenuScreen *opened = walk.OpenHub();
    ASSERT_NE(opened, nullptr);
    walk.Screenshot("tournaments_hub.png");
    // No tournament and no open followed: join, create and view, alternating left and right of the centre,
    // their titles at most 160 wide.
    const std::pair<const char *, const char *> titles[] = {
        {"JoinTournament", "JOIN TOURNAMENT"}, {"CreateTournament", "CREATE TOURNAMENT"}, {"ViewTournaments", "VIEW TOURNAMENTS"}};
    ASSERT_EQ(opened->GetSlides().Get().size(), 3u);
    const float half = static_cast<float>(MenuSubScreenParts::ScreenWidth() / 2);
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(driver.ReadText(CTournamentsMenuScreen::kName, titles[k].first), titles[k].second);
        EXPECT_FLOAT_EQ(opened->GetSlides().Get()[k].button->GetPosition().x, half + (k % 2 == 0 ? -25.0f : 25.0f)) << k;
        CTextObject *title = opened->FindText(titles[k].first);
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->GetScaledWidth(), CTournamentsMenuScreen::kTitleWidth + 0.01f) << k;
    }
    EXPECT_EQ(opened->GetOpenInfoText(), nullptr);
    // The hub hands over to the full screen: the menu darkens under it (its state 9).
    std::size_t mark = walk.idle.menu->GetStateHistory().size();
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "CreateTournament"));
    CTournamentScreen *screen = walk.WaitForPage(Rules::kSetupPage);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(walk.idle.run.RunUntil([&] { return walk.idle.menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu; }));
    EXPECT_EQ(walk.idle.HistorySince(mark),
              (std::vector<CMainMenuScreen::eState> {CMainMenuScreen::eDarkenToSubScreen, CMainMenuScreen::eSubScreenOverMenu}));
    EXPECT_FALSE(screen->IsWaitingForData());
    EXPECT_FALSE(screen->IsLoadingShown());
    EXPECT_EQ(screen->GetNextScreenName(), "TournamentsMenuScreen");
    EXPECT_EQ(screen->GetPagesCreated(), 1);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    // The settings stage: forward reads OK.
    EXPECT_EQ(driver.ReadText(CTournamentScreen::kName, "forward"), "OK");
    walk.Screenshot("tournament_setup_page.png");

    // The rule popup of ROUND LIMIT's info button: its title, and its text in the content held from the title
    // block; a tap on the text changes nothing; back closes the popup and is not passed on.
    {
        // The page's buttons take their places once it has slid in.
        auto *setup = dynamic_cast<CTournamentScreen_BaseSetup *>(screen->GetCurrentPage());
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return setup->IsIdle(); }));
        driver.RunFrames(2);
        ASSERT_TRUE(walk.TapButton(driver.FindButton(Rules::kSetupPage, "RoundLimitInfo")));
        ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
        auto *popup = dynamic_cast<TournamentRuleInfoPopup *>(driver.FindScreen(TournamentRuleInfoPopup::kName));
        ASSERT_NE(popup, nullptr);
        const CLoc *loc = driver.GetGame().m_pLoc;
        ASSERT_NE(popup->GetTitle(), nullptr);
        EXPECT_EQ(driver.ReadText(TournamentRuleInfoPopup::kName, "title"), loc->GetText(271));
        ASSERT_NE(popup->GetContentHolder(), nullptr);
        EXPECT_FLOAT_EQ(popup->GetContentHolder()->GetPosition().y, -75.0f + popup->GetTitleBlockHeight());
        // The content starts below the title as drawn.
        EXPECT_GT(popup->GetTitle()->GetScaledHeight(), 0.0f);
        EXPECT_FLOAT_EQ(popup->GetTitleBlockHeight(), popup->GetTitle()->GetScaledHeight() + 10.0f);
        std::vector<CTextObject *> texts;
        std::vector<CBasePositionableObject *> open {popup->GetContentHolder()};
        while (!open.empty())
        {
            CBasePositionableObject *at = open.back();
            open.pop_back();
            if (auto *text = dynamic_cast<CTextObject *>(at))
                texts.push_back(text);
            for (CBasePositionableObject &child : at->GetChildren())
                open.push_back(&child);
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), loc->GetText(272));
        // The text hangs from its top edge.
        texts[0]->UpdateWorldMatrix(true);
        const CVec3 top = texts[0]->GetWorldPosition();
        driver.TapAt(CVec2(top.x, top.y + texts[0]->GetScaledHeight() / 2.0f));
        driver.RunFrames(2);
        EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);
        walk.Screenshot("tournament_rule_popup.png");
        driver.PressBack();
        EXPECT_EQ(screen->GetPhase(), CTournamentScreen::ePhase_Running);
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));
        EXPECT_EQ(walk.Screen(), screen);
        EXPECT_EQ(screen->GetPhase(), CTournamentScreen::ePhase_Running);
    }

    // Back: to the hub it came from, the menu uncovered again through its state 14.
    mark = walk.idle.menu->GetStateHistory().size();
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle &&
               walk.idle.menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace;
    }));
    EXPECT_EQ(walk.idle.HistorySince(mark),
              (std::vector<CMainMenuScreen::eState> {CMainMenuScreen::eReturnToPending, CMainMenuScreen::eSubScreenInPlace}));
    walk.Screenshot("tournament_back_at_hub.png");

    // A tournament made on the servers, as the set-up page makes it; the service follows it.
    CCreateWatcher created;
    created.Subscribe(walk.Events());
    Tournament::STournamentData draft;
    draft.creator = Tournament::LocalPlayer();
    draft.creatorName = "Host";
    draft.rules = FourPlayerRules();
    ASSERT_TRUE(Tournament::CreateTournament(walk.Events(), 1, draft.rules, draft.state,
                                             Tournament::MakePublicData(draft)));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return created.done; }));
    ASSERT_TRUE(created.success);
    const std::string id = created.tournament.id;
    ASSERT_FALSE(id.empty());
    created.Unsubscribe(walk.Events());

    // Back to the social play page, the menu, and in again: MY TOURNAMENT in place of join and create opens it,
    // loading first (back does nothing meanwhile).
    ASSERT_TRUE(walk.HubBack());
    ASSERT_TRUE(walk.Tap(CSocialPlayScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    opened = walk.OpenHub();
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->GetSlides().Get().size(), 2u);
    EXPECT_EQ(driver.ReadText(CTournamentsMenuScreen::kName, "CurrentTournament"), "MY TOURNAMENT");
    EXPECT_EQ(driver.FindButton(CTournamentsMenuScreen::kName, "JoinTournament"), nullptr);
    walk.Screenshot("tournaments_hub_my_tournament.png");
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "CurrentTournament"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.Screen() != nullptr; }));
    screen = walk.Screen();
    EXPECT_TRUE(screen->IsWaitingForData());
    EXPECT_EQ(screen->GetPublicData().id, id);
    driver.PressBack();
    EXPECT_NE(walk.Screen(), nullptr);
    screen = walk.WaitForPage(Rules::kStagingPage);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsWaitingForData());
    EXPECT_FALSE(screen->IsLoadingShown());
    EXPECT_EQ(screen->GetTournament().id, id);
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "players_waiting"), "1/4 PLAYERS WAITING...");
    EXPECT_TRUE(screen->GetRequestedStats().empty());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return screen->GetCurrentPage()->CanNavigate(); }));
    walk.Screenshot("tournament_staging_page.png");

    const Tournament::STournamentData gathering = screen->GetTournament();
    const std::uint64_t lossesBefore =
        driver.GetGame().GetSystemPointers()->m_pProfile->GetPlayerStats(true).WholeTournamentLosses;

    // The service's own refreshes wait meanwhile, so only the records the test hands over arrive.
    walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    ASSERT_TRUE(walk.WaitForHeldRead());
    // Updates: the same page is not made again; a start with a bracket round shows the live page; a start
    // whose bracket is still empty shows staging.
    const int made = screen->GetPagesCreated();
    walk.PostUpdate(screen->GetTournament());
    EXPECT_EQ(screen->GetPagesCreated(), made);
    Tournament::STournamentData live = screen->GetTournament();
    live.state.startAt = 1700000000000ull;
    live.bracket.rounds.resize(2);
    live.bracket.rounds[0].matchups.resize(2);
    live.bracket.rounds[0].matchups[0].players = {"tournament-host", "DUMMY"};
    live.bracket.rounds[0].matchups[1].players = {"DUMMY", "DUMMY"};
    walk.PostUpdate(live);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    EXPECT_EQ(screen->GetPagesCreated(), made + 1);
    EXPECT_FALSE(screen->IsWatchingOnly());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(Rules::kStagingPage) == nullptr; }));
    walk.Screenshot("tournament_live_page.png");
    Tournament::STournamentData started = live;
    started.bracket.rounds.clear();
    walk.PostUpdate(started);
    ASSERT_NE(walk.WaitForPage(Rules::kStagingPage), nullptr);
    EXPECT_EQ(screen->GetPagesCreated(), made + 2);

    // Results of other tournaments and a failed create change nothing.
    {
        Tournament::STournamentData other = live;
        other.id = "another-tournament";
        walk.PostUpdate(other);
        walk.Events()->SendEvent(new Tournament::CreateTournamentResultEvent(
            false, Tournament::ERR_TOURNAMENT_UNKNOWN, other, Tournament::MakePublicData(other)));
        driver.RunFrames(2);
        EXPECT_EQ(screen->GetTournament().id, id);
        EXPECT_EQ(screen->GetTournament().state.startAt, started.state.startAt);
        EXPECT_EQ(screen->GetPagesCreated(), made + 2);
        EXPECT_EQ(screen->GetNextScreenName(), "TournamentsMenuScreen");
    }

    walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::None);
    walk.idle.run.api->ReleaseHeld();

    // Quit before the start: the question with its texts, YES leaves without a loss and goes back to the hub.
    walk.PostUpdate(gathering);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    screen->ConfirmQuit(false);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), driver.GetGame().m_pLoc->GetText(243));
    walk.Screenshot("tournament_quit_question.png");
    ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Quit"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    EXPECT_EQ(driver.GetGame().GetSystemPointers()->m_pProfile->GetPlayerStats(true).WholeTournamentLosses,
              lossesBefore);

    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    ASSERT_TRUE(walk.HubBack());
    ASSERT_TRUE(walk.Tap(CSocialPlayScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    walk.Screenshot("tournament_back_to_menu.png");

    // The pending bar over the menu: a tap while it opens is not taken; another player's stats change nothing;
    // the opponent's at 5 s keep it open 7 s from then; "Home" asks for the tournament screen.
    CMoveWatcher moves;
    moves.Subscribe(walk.Events());
    // Nothing in the game opens the pending bar: opened here directly.
    const auto openBar = [&]() -> CTournamentGamePendingScreen * {
        TournamentGamePendingScreenData data;
        data.opponent = "rival-player";
        CZorbsBaseScreen *bar = GetScreenForParadigm(CTournamentGamePendingScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                     driver.GetGame().GetSystemPointers());
        walk.Screens()->AddScreen(bar, &data, 0, -10.0f);
        auto *pending = dynamic_cast<CTournamentGamePendingScreen *>(bar);
        // Activated once its assets are in.
        walk.idle.run.RunUntil([&] { return pending->GetPopupState() != CPopupScreenBase::ePopup_Hidden; });
        return pending;
    };
    CTournamentGamePendingScreen *bar = openBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    driver.TapAt(CVec2(static_cast<float>(GetScreenMetrics()->logicalWidth / 2), 20.0f));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CTournamentGamePendingScreen::kName, 600));
    EXPECT_TRUE(moves.destinations.empty());
    for (const auto &[name, text] : bar->GetNamedTexts())
        EXPECT_NE(text->GetText(), "Testing123") << name;
    SPlayerStats stranger("someone-else");
    stranger.Name = "Stranger";
    walk.Events()->SendEvent(new CPlayerStatsReceivedEvent(true, std::string(), stranger, std::string()));
    EXPECT_NE(driver.ReadText(CTournamentGamePendingScreen::kName, "name"), "Stranger");
    driver.RunFrames(5 * 60);
    SPlayerStats rival("rival-player");
    rival.Name = "Rival";
    walk.Events()->SendEvent(new CPlayerStatsReceivedEvent(true, std::string(), rival, std::string()));
    EXPECT_EQ(driver.ReadText(CTournamentGamePendingScreen::kName, "name"), "Rival");
    walk.Screenshot("tournament_pending_bar.png");
    driver.RunFrames(6 * 60);
    EXPECT_EQ(bar->GetPopupState(), CPopupScreenBase::ePopup_Open);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CTournamentGamePendingScreen::kName) == nullptr; }));
    EXPECT_TRUE(moves.destinations.empty());

    bar = openBar();
    ASSERT_TRUE(driver.RunUntilPopupOpen(CTournamentGamePendingScreen::kName, 600));
    ASSERT_TRUE(walk.Tap(CTournamentGamePendingScreen::kName, "Home"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !moves.destinations.empty(); }));
    EXPECT_EQ(moves.destinations, std::vector<std::string> {"TournamentScreen"});
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CTournamentGamePendingScreen::kName) == nullptr; }));
    moves.Unsubscribe(walk.Events());
}

// A screen opened with a back delay of 20 on a tournament the player only watches: the live page leaves the back
// button hidden and the screen's own countdown, stepped by the frames' time alone, shows it 20 s after the screen
// started running. The channel reads wait from the start, so no answer of the servers replaces the record the test
// hands over; the times are read from the countdown, so however many frames the waits for assets take, the
// button shows on the frame the 20 s end.
TEST(TournamentScreenLaunch, ABackDelayShowsTheBackButtonTwentySecondsAfterOpening)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    // Left opened with the test's data: no opener of the tournament screen gives it a back delay.
    CTournamentScreen *screen = walk.OpenFromHub("watched-elsewhere", 20.0f);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsWaitingForData());
    EXPECT_FALSE(walk.BackButtonUsable());

    const Tournament::STournamentData watched = STournamentWalk::WatchedRecord("watched-elsewhere", true);
    walk.PostUpdate(watched);
    ASSERT_NE(walk.WaitForPage(Rules::kLivePage), nullptr);
    EXPECT_TRUE(screen->IsWatchingOnly());
    EXPECT_FALSE(walk.BackButtonUsable());

    // The countdown only runs in frames: a frame or two short of its end (the steps are summed in float) the
    // button is still hidden; the frames that end it start the button's slide in, which takes 0.2 s.
    const double step = 1.0 / 60.0;
    const float left = screen->GetBackCountdown();
    ASSERT_GT(left, 1.0f);
    ASSERT_LE(left, 20.0f);
    const int frames = static_cast<int>(std::ceil(static_cast<double>(left) / step));
    driver.RunFrames(frames - 2);
    EXPECT_GT(screen->GetBackCountdown(), 0.0f);
    EXPECT_FALSE(walk.BackButtonUsable());
    driver.RunFrames(3);
    EXPECT_LE(screen->GetBackCountdown(), 0.0f);
    driver.RunFrames(static_cast<int>(std::ceil(0.2 / step)) + 1);
    EXPECT_TRUE(walk.BackButtonUsable());
    EXPECT_EQ(screen->GetTournament().state.startAt, watched.state.startAt);
    walk.Screenshot("tournament_back_after_delay.png");

    // The button is usable: a tap leaves toward the hub.
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    walk.ReleaseReads();
}

// Joining here (opened from the joining browser): the join result for this tournament and the signed-in player
// makes the screen lead back to the main menu rather than to the browser; a later join result for another
// tournament changes nothing. BACK then returns to the menu's home.
TEST(TournamentScreenLaunch, AJoinHereLeadsBackToTheMainMenu)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    // Its card in the joining browser, a tap on it opens the screen; the service's answer to its first read.
    const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    AddTournamentDocument(walk, "joined-here", 1, now, now + 3600000, "", "1.4", false);
    ASSERT_NE(walk.OpenBrowser(), nullptr);
    CTournamentScreen *screen = walk.OpenFromBrowser("joined-here");
    ASSERT_NE(screen, nullptr);
    walk.PostUpdate(STournamentWalk::WatchedRecord("joined-here", false));
    ASSERT_NE(walk.WaitForPage(Rules::kStagingPage), nullptr);
    EXPECT_EQ(screen->GetNextScreenName(), "TournamentSelectScreen");

    // A club-only tournament and no club access: JOIN opens the club popup and sends nothing.
    Tournament::STournamentData clubOnly = STournamentWalk::WatchedRecord("joined-here", false);
    clubOnly.rules.isClubOnly = true;
    walk.PostUpdate(clubOnly);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        CFlashingButton *forward = screen->GetForwardButton();
        return forward != nullptr && forward->IsShown() && !forward->IsDisabled() && screen->GetCurrentPage() != nullptr &&
               screen->GetCurrentPage()->CanNavigate();
    }));
    EXPECT_EQ(walk.Driver().ReadText(CTournamentScreen::kName, "forward"), "JOIN");
    const auto sends = [&walk] {
        std::size_t count = 0;
        for (const SWebAPICall &call : walk.idle.run.api->GetCalls())
            count += call.path == "/pubsub/global/send" ? 1 : 0;
        return count;
    };
    const std::size_t sentBefore = sends();
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Forward"));
    ASSERT_TRUE(walk.Driver().RunUntilPopupOpen(CClubJoinPopup::kName, 600));
    walk.Driver().RunFrames(10);
    EXPECT_EQ(sends(), sentBefore);
    walk.Screenshot("tournament_staging_club_popup.png");
    walk.Driver().PressBack();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.Driver().FindScreen(CClubJoinPopup::kName) == nullptr; }));

    Tournament::STournamentData joined = STournamentWalk::WatchedRecord("joined-here", false);
    joined.players.push_back(Tournament::LocalPlayer());
    walk.Events()->SendEvent(new Tournament::JoinTournamentResultEvent(true, Tournament::ERR_TOURNAMENT_NO_ERROR,
                                                                       joined, Tournament::LocalPlayer()));
    walk.Driver().RunFrames(2);
    EXPECT_EQ(screen->GetNextScreenName(), "MainMenuScreen");
    EXPECT_EQ(screen->GetTournament().players.size(), 2u);
    // Another tournament's join result: the record stays this one's.
    Tournament::STournamentData elsewhere = joined;
    elsewhere.id = "joined-elsewhere";
    elsewhere.players.push_back("DUMMY");
    walk.Events()->SendEvent(new Tournament::JoinTournamentResultEvent(true, Tournament::ERR_TOURNAMENT_NO_ERROR,
                                                                       elsewhere, Tournament::LocalPlayer()));
    walk.Driver().RunFrames(2);
    EXPECT_EQ(screen->GetTournament().id, "joined-here");
    EXPECT_EQ(screen->GetTournament().players.size(), 2u);

    // A join whose record does not list the player yet: the player's own row follows the others with the wait
    // wheel and counts in the players waiting.
    walk.Events()->SendEvent(new Tournament::JoinTournamentResultEvent(
        true, Tournament::ERR_TOURNAMENT_NO_ERROR, STournamentWalk::WatchedRecord("joined-here", false),
        Tournament::LocalPlayer()));
    walk.Driver().RunFrames(2);
    auto *staging = dynamic_cast<CTournamentScreen_StagingArea *>(screen->GetCurrentPage());
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(walk.Driver().ReadText(Rules::kStagingPage, "players_waiting"), "2/4 PLAYERS WAITING...");
    auto *other = dynamic_cast<CTourPlayerListItem *>(staging->GetPlayerList()->GetItem(0));
    auto *own = dynamic_cast<CTourPlayerListItem *>(staging->GetPlayerList()->GetItem(1));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(other->GetLoadingWheel()->IsShown());
    EXPECT_TRUE(own->GetLoadingWheel()->IsShown());
    EXPECT_EQ(own->GetStats().QXID, Tournament::LocalPlayer());
    walk.Screenshot("tournament_staging_joining.png");

    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(walk.Screen(), nullptr);
    EXPECT_EQ(walk.Driver().FindScreen(CTournamentsMenuScreen::kName), nullptr);
    EXPECT_EQ(walk.Browser(), nullptr);
    walk.Screenshot("tournament_joined_back_home.png");
    walk.ReleaseReads();
}
// The hub's JOIN TOURNAMENT opens the browser: its first page of 30 comes with 30 placeholders; dragging them into
// view asks for the next page at offset 30, whose short answer (the full and the started ones not listed) ends the
// list. A typed code that is no tournament id asks for nothing; BACK returns to the hub with the selection reset.
TEST(TournamentScreenLaunch, TheJoiningBrowserPagesItsCardsFromTheStoreAndGoesBackToTheHub)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    CLoopbackSearchStore &store = walk.idle.run.servers->GetSearchStore();
    const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    const auto add = [&](const std::string &id, std::int32_t players, std::uint64_t startAt, const char *ruleSet) {
        AddTournamentDocument(walk, id, players, now, startAt, ruleSet, "1.4");
    };
    for (int k = 0; k < 31; ++k)
        add("browse-" + std::string(k < 10 ? "0" : "") + std::to_string(k), 1 + k % 3, now + 3600000, k % 4 == 0 ? "DoubleCash" : "");
    add("full-1", 4, now + 3600000, "");
    add("started-1", 1, now - 60000, "");

    ASSERT_NE(walk.OpenHub(), nullptr);
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "JoinTournament"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    auto *browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->IsSpectating());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    std::vector<CLoopbackSearchStore::SSearch> searches = store.GetSearches("tournaments");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].limit, 30u);
    EXPECT_EQ(searches[0].offset, 0u);
    EXPECT_EQ(searches[0].hint, "TournamentSearch");
    EXPECT_NE(searches[0].query.find("isPublic:true"), std::string::npos);
    EXPECT_NE(searches[0].query.find("(startAt:>"), std::string::npos);
    EXPECT_EQ(browser->CountCards(true), 30u);
    EXPECT_EQ(browser->CountCards(false), 30u);
    EXPECT_FALSE(browser->GetNoResultsText()->IsShown());
    EXPECT_TRUE(browser->GetFilterButton() != nullptr && !browser->GetFilterButton()->IsDisabled());
    walk.Screenshot("tournament_browser_joining.png");

    // Dragging the grid up brings the placeholders into view.
    DragGridUntil(driver, 6, [&] { return store.GetSearches("tournaments").size() >= 2; });
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return store.GetSearches("tournaments").size() >= 2; }));
    searches = store.GetSearches("tournaments");
    EXPECT_EQ(searches[1].limit, 30u);
    EXPECT_EQ(searches[1].offset, 30u);
    EXPECT_EQ(searches[1].hint, "TournamentSearch");
    EXPECT_EQ(searches[1].query, searches[0].query);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !browser->IsWaitingForMore() && browser->CountCards(false) == 0; }));
    EXPECT_EQ(browser->CountCards(true), 31u);
    // The placeholders gave way to one blank row.
    EXPECT_EQ(browser->GetList()->GetItemCount(), 34);
    EXPECT_EQ(store.GetSearches("tournaments").size(), 2u);
    walk.Screenshot("tournament_browser_joining_end.png");

    // The filter cycles on and searches again; a card opens its tournament, whose back reopens the browser with
    // the selection it had.
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "filter"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return browser->GetState() == CTournamentSelectScreen::eIdle && store.GetSearches("tournaments").size() == 3u;
    }));
    EXPECT_EQ(browser->GetSelection().filter, 2);
    EXPECT_NE(store.GetSearches("tournaments")[2].query.find("gameMode:Assault"), std::string::npos);
    walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    CUIListItem *first = browser->GetList()->GetItems().front();
    first->UpdateWorldMatrix(true);
    const CVec3 place = first->GetWorldPosition();
    driver.TapAt(CVec2(place.x, place.y));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CTournamentSelectScreen::kName) == nullptr; }));
    ASSERT_NE(walk.Screen(), nullptr);
    EXPECT_EQ(walk.Screen()->GetPublicData().id, "browse-00");
    EXPECT_EQ(RememberedTournamentSelection().filter, 2);
    // The service's answer to the screen's first read, as it posts it.
    ASSERT_TRUE(walk.WaitForHeldRead());
    walk.PostUpdate(STournamentWalk::WatchedRecord("browse-00", false));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        CTournamentScreen *screen = walk.Screen();
        return walk.BackButtonUsable() && screen != nullptr && screen->GetCurrentPage() != nullptr &&
               screen->GetCurrentPage()->CanNavigate();
    }));
    walk.Screenshot("tournament_opened_from_browser.png");
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->IsSpectating());
    EXPECT_EQ(browser->GetSelection(), (STournamentSelectFilter {2, 1, ""}));
    walk.ReleaseReads();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    const std::size_t asked = store.GetSearches("tournaments").size();

    // A code that is no tournament id: nothing asked, nothing found.
    ASSERT_TRUE(walk.TypeInSearchBox("a\" OR isPublic:true"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return driver.FindScreen("TextInputScreen") == nullptr && browser->GetNoResultsText()->IsShown();
    }));
    driver.RunFrames(5);
    EXPECT_EQ(store.GetSearches("tournaments").size(), asked);
    EXPECT_EQ(driver.FindScreen(CTournamentScreen::kName), nullptr);

    // BACK: the hub through the menu's state 14.
    const std::vector<CMainMenuScreen::eState> states = BackToTheHub(walk);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), CMainMenuScreen::eReturnToPending);
    EXPECT_EQ(walk.idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);
    EXPECT_EQ(RememberedTournamentSelection(), STournamentSelectFilter());
    walk.Screenshot("tournament_browser_back_at_hub.png");

    // JOIN again, and a code that is one: the search by id finds that tournament, made with this game's
    // versions, and opens it.
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "JoinTournament"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    // The box holds the code typed before: erased first.
    const auto typeCode = [&](const std::string &code) {
        ASSERT_TRUE(walk.TypeInSearchBox(code, browser->GetSelection().searchText.size()));
    };
    // Codes of tournaments made by other versions: the alert for each, and nothing opened.
    struct SVersionCase
    {
        const char *id;
        const char *version;
        std::uint32_t title;
        std::uint32_t message;
    };
    const SVersionCase versions[] = {{"format-longer", "1.40", 221, 222},
                                     {"format-older", "1.3", 223, 224},
                                     {"format-newer", "1.5", 225, 226}};
    const CLoc *loc = driver.GetGame().m_pLoc;
    for (const SVersionCase &version : versions)
    {
        SCOPED_TRACE(version.id);
        AddTournamentDocument(walk, version.id, 1, now, now + 3600000, "", version.version);
        typeCode(version.id);
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(version.title));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), loc->GetText(version.message));
        if (version.title == 221)
            walk.Screenshot("tournament_browser_version_alert.png");
        ASSERT_TRUE(walk.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));
        EXPECT_EQ(driver.FindScreen(CTournamentScreen::kName), nullptr);
        EXPECT_EQ(store.GetSearches("tournaments").back().query, std::string("id:") + version.id);
    }

    // This game's versions open it.
    const std::size_t byCode = store.GetSearches("tournaments").size();
    typeCode("browse-07");
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    searches = store.GetSearches("tournaments");
    ASSERT_EQ(searches.size(), byCode + 1);
    EXPECT_EQ(searches.back().query, "id:browse-07");
    EXPECT_EQ(searches.back().hint, "TournamentSearchSpecific");
    ASSERT_NE(walk.Screen(), nullptr);
    EXPECT_EQ(walk.Screen()->GetPublicData().id, "browse-07");
    EXPECT_EQ(RememberedTournamentSelection(), (STournamentSelectFilter {1, 1, "browse-07"}));
    // Its channel's record comes: the staging page, and BACK leads to the joining browser with the code again.
    CTournamentScreen *opened = walk.WaitForPage(Rules::kStagingPage);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsLoadingShown());
    EXPECT_EQ(opened->GetTournament().id, "browse-07");
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable() && opened->GetCurrentPage()->CanNavigate(); }));
    walk.Screenshot("tournament_opened_by_code.png");
    const auto backToBrowser = [&](const std::string &code) {
        ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.Screen() == nullptr; }));
        browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
        ASSERT_NE(browser, nullptr);
        EXPECT_FALSE(browser->IsSpectating());
        EXPECT_EQ(browser->GetSelection(), (STournamentSelectFilter {1, 1, code}));
        EXPECT_EQ(driver.ReadText(CTournamentSelectScreen::kName, "search"), code);
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    };
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    backToBrowser("browse-07");

    // A code the index knows but whose tournament cannot be read (no record in its channel): no endless
    // loading, an alert, and its button leads back to the browser.
    AddTournamentDocument(walk, "gone-01", 1, now, now + 3600000, "", "1.4", false);
    typeCode("gone-01");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), "Tournament Not Found");
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), loc->GetText(CTournamentScreen::kUnavailableMessage));
    EXPECT_FALSE(loc->GetText(CTournamentScreen::kUnavailableMessage).empty());
    ASSERT_NE(walk.Screen(), nullptr);
    EXPECT_FALSE(walk.Screen()->IsLoadingShown());
    EXPECT_EQ(walk.Screen()->GetCurrentPage(), nullptr);
    walk.Screenshot("tournament_by_code_unavailable.png");
    ASSERT_TRUE(walk.Tap(CAlertScreen::kName, std::string(CAlertScreen::kButtonPrefix) + CTournamentScreen::kUnavailableTag));
    backToBrowser("gone-01");

    // Reads held: a first read that fails shows that alert too.
    walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    typeCode("browse-09");
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    ASSERT_TRUE(walk.WaitForHeldRead());
    ASSERT_TRUE(walk.Screen() != nullptr && walk.Screen()->IsWaitingForData());
    walk.Events()->SendEvent(new Tournament::UpdateTournamentResultEvent(
        false, Tournament::ERR_TOURNAMENT_UNKNOWN, STournamentWalk::WatchedRecord("browse-09", false), 0));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), "Tournament Not Found");
    ASSERT_TRUE(walk.Tap(CAlertScreen::kName, std::string(CAlertScreen::kButtonPrefix) + CTournamentScreen::kUnavailableTag));
    backToBrowser("browse-09");

    // Then a record chooses its page, and before that page is added an update with rules that are not valid
    // sends the screen back home; the page never added goes with the screen (the leak check at exit).
    typeCode("browse-08");
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    ASSERT_TRUE(walk.WaitForHeldRead());
    CTournamentScreen *held = walk.Screen();
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->IsWaitingForData());
    walk.Events()->SendEvent(new Tournament::UpdateTournamentResultEvent(
        true, Tournament::ERR_TOURNAMENT_NO_ERROR, STournamentWalk::WatchedRecord("browse-08", false), 0));
    ASSERT_TRUE(held->HasPendingPage());
    Tournament::STournamentData broken = STournamentWalk::WatchedRecord("browse-08", false);
    broken.rules.maxPlayers = 3;
    walk.Events()->SendEvent(new Tournament::UpdateTournamentResultEvent(true, Tournament::ERR_TOURNAMENT_NO_ERROR,
                                                                         broken, 0));
    EXPECT_EQ(held->GetPhase(), CTournamentScreen::ePhase_Leaving);
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(walk.Screen(), nullptr);
    EXPECT_EQ(driver.FindScreen(CTournamentSelectScreen::kName), nullptr);
    walk.ReleaseReads();
    ResetRememberedTournamentSelection();
}
// Watching, signed in: VIEW TOURNAMENTS opens the tournament browser on 80 started tournaments. REFRESH slides
// the list out, shows the loading layer and slides the new list in; pressed during that search it asks for
// nothing. A further page repeating ten cards drops them yet tops the placeholders up (it had 30 results); a
// full page once the cards reach the most shown ends the list. A category slides the list out and in on its own
// search; the filter cycles. BACK returns to the hub through the menu's state 14. The GAMES tab switches to the
// replay browser, whose TOURNAMENTS tab switches back (watching, to return to the replay browser); Back there
// returns the menu to its home.
TEST(TournamentScreenLaunch, TheBrowsersSwitchByTheirTabsAndBackFromTheReplayBrowsersCopyGoesHome)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    CLoopbackSearchStore &store = walk.idle.run.servers->GetSearchStore();
    const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    const auto watchId = [](int k) { return "watch-" + std::string(k < 10 ? "0" : "") + std::to_string(k); };
    for (int k = 0; k < 80; ++k)
        AddTournamentDocument(walk, watchId(k), 2, now - 1000 * static_cast<std::uint64_t>(k), now - 60000, "", "1.4");
    ASSERT_NE(walk.OpenHub(), nullptr);
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "ViewTournaments"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    auto *browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsSpectating());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    std::vector<CLoopbackSearchStore::SSearch> searches = store.GetSearches("tournaments");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].limit, 30u);
    EXPECT_EQ(searches[0].offset, 0u);
    EXPECT_EQ(browser->CountCards(true), 30u);
    EXPECT_EQ(browser->CountCards(false), 30u);

    // The search answers the first page, ten of its cards again and twenty new, then thirty new.
    std::vector<std::string> answer;
    for (int k = 0; k < 30; ++k)
        answer.push_back(watchId(k));
    for (int k = 20; k < 80; ++k)
        answer.push_back(watchId(k));
    store.RegisterAnswer("tournaments", searches[0].query, answer);
    const std::int32_t mostShown = Tournament::Settings::item_search_max_visible_results;
    Tournament::Settings::item_search_max_visible_results = 60;
    const auto searchCalls = [&] {
        std::size_t count = 0;
        for (const SWebAPICall &call : walk.idle.run.api->GetCalls())
            count += call.path == CLoopbackSearchStore::kSearchPath ? 1 : 0;
        return count;
    };

    // REFRESH with the search held: out, loading; REFRESH again asks for nothing; the answer slides in.
    walk.idle.run.api->SetFault(CLoopbackSearchStore::kSearchPath, eWebAPIFault::Held);
    const std::size_t callsBefore = searchCalls();
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "refresh"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return browser->GetState() == CTournamentSelectScreen::eWaiting && browser->GetLoadingLayer()->IsShown() &&
               !browser->GetList()->IsShown() && searchCalls() == callsBefore + 1;
    }));
    EXPECT_TRUE(browser->GetFilterButton()->IsDisabled());
    walk.Screenshot("tournament_browser_loading.png");
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "refresh"));
    driver.RunFrames(30);
    EXPECT_EQ(searchCalls(), callsBefore + 1);
    EXPECT_EQ(browser->GetState(), CTournamentSelectScreen::eWaiting);
    walk.idle.run.api->SetFault(CLoopbackSearchStore::kSearchPath, eWebAPIFault::None);
    walk.idle.run.api->ReleaseHeld();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    EXPECT_FALSE(browser->GetLoadingLayer()->IsShown());
    EXPECT_TRUE(browser->GetList()->IsShown());
    ASSERT_EQ(store.GetSearches("tournaments").size(), 2u);
    EXPECT_EQ(browser->CountCards(true), 30u);

    // Scrolled on: the page with ten repeats shows twenty more, and thirty placeholders wait again. The
    // placeholders topped up may be in view already and ask for the next page while the drag runs: the searches
    // are held, and only this page's answer released before the cards are counted.
    walk.idle.run.api->SetFault(CLoopbackSearchStore::kSearchPath, eWebAPIFault::Held);
    const std::size_t callsBeforeThird = searchCalls();
    DragGridUntil(driver, 8, [&] { return searchCalls() > callsBeforeThird; });
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return searchCalls() > callsBeforeThird; }));
    // Released and held again at once: a search asked for in a later frame waits.
    walk.idle.run.api->ReleaseHeld();
    walk.idle.run.api->SetFault(CLoopbackSearchStore::kSearchPath, eWebAPIFault::Held);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->CountCards(true) >= 50u; }));
    searches = store.GetSearches("tournaments");
    EXPECT_EQ(searches[2].offset, 30u);
    EXPECT_EQ(searches[2].limit, 30u);
    EXPECT_EQ(browser->CountCards(true), 50u);
    EXPECT_EQ(browser->CountCards(false), 30u);
    walk.idle.run.api->SetFault(CLoopbackSearchStore::kSearchPath, eWebAPIFault::None);
    walk.idle.run.api->ReleaseHeld();
    // A full page with the cards past the most shown: no placeholder is left, and nothing more is asked for.
    DragGridUntil(driver, 8, [&] { return store.GetSearches("tournaments").size() >= 4; });
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !browser->IsWaitingForMore() && store.GetSearches("tournaments").size() >= 4; }));
    EXPECT_EQ(store.GetSearches("tournaments")[3].offset, 60u);
    EXPECT_EQ(browser->CountCards(true), 80u);
    EXPECT_EQ(browser->CountCards(false), 0u);
    DragGridUntil(driver, 2, [] { return false; });
    driver.RunFrames(10);
    EXPECT_EQ(store.GetSearches("tournaments").size(), 4u);
    Tournament::Settings::item_search_max_visible_results = mostShown;
    walk.Screenshot("tournament_browser_watching_end.png");

    // TRENDING: the list slides out and its own first page slides in (the loading layer shows only while the
    // answer is awaited, which REFRESH showed above).
    bool slidOut = false;
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "category_trending"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        slidOut = slidOut || !browser->GetList()->IsShown();
        return slidOut && browser->GetState() == CTournamentSelectScreen::eIdle;
    }));
    EXPECT_EQ(browser->GetSelection().category, 2);
    searches = store.GetSearches("tournaments");
    ASSERT_EQ(searches.size(), 5u);
    EXPECT_EQ(searches[4].offset, 0u);
    EXPECT_EQ(RememberedTournamentSelection().category, 2);
    walk.Screenshot("tournament_browser_trending.png");

    // The filter cycles through the game modes and the club tournaments back to all, a search each time.
    struct SFilterCase
    {
        std::int32_t filter;
        const char *inQuery;
    };
    const SFilterCase filters[] = {{2, "gameMode:Assault"}, {3, "gameMode:Defense"}, {4, "gameMode:CardBattle"},
                                   {5, "isClubOnly:true"}, {1, nullptr}};
    for (const SFilterCase &step : filters)
    {
        SCOPED_TRACE(step.filter);
        const std::size_t asked = store.GetSearches("tournaments").size();
        ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "filter"));
        ASSERT_TRUE(walk.idle.run.RunUntil([&] {
            return browser->GetState() == CTournamentSelectScreen::eIdle && store.GetSearches("tournaments").size() == asked + 1;
        }));
        EXPECT_EQ(browser->GetSelection().filter, step.filter);
        const std::string query = store.GetSearches("tournaments").back().query;
        for (const char *mark : {"gameMode:", "isClubOnly:true"})
            EXPECT_EQ(query.find(mark) != std::string::npos,
                      step.inQuery != nullptr && std::string(step.inQuery).rfind(mark, 0) == 0)
                << query;
    }

    // BACK from the hub's copy: the hub again through the menu's state 14, the selection reset; VIEW again.
    const std::vector<CMainMenuScreen::eState> states = BackToTheHub(walk);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), CMainMenuScreen::eReturnToPending);
    EXPECT_EQ(RememberedTournamentSelection(), STournamentSelectFilter());
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "ViewTournaments"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetSelection(), STournamentSelectFilter());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));

    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "replays"));
    Replays::CReplaySelectScreen *replays = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        replays = dynamic_cast<Replays::CReplaySelectScreen *>(driver.FindScreen(Replays::CReplaySelectScreen::kName));
        return replays != nullptr && replays->GetSubState() == Replays::CReplaySelectScreen::eIdle &&
               driver.FindScreen(CTournamentSelectScreen::kName) == nullptr;
    }));
    walk.Screenshot("replay_browser_tabs_signed_in.png");

    ASSERT_TRUE(walk.Tap(Replays::CReplaySelectScreen::kName, Replays::CReplaySelectScreen::kTournamentsTabName));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsSpectating());
    EXPECT_EQ(browser->GetReturnScreen(), Replays::CReplaySelectScreen::kName);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return browser->GetState() == CTournamentSelectScreen::eIdle &&
               driver.FindScreen(Replays::CReplaySelectScreen::kName) == nullptr;
    }));
    walk.Screenshot("tournament_browser_from_replays.png");

    // POPULAR and a player's name typed: both searched; a card opens its tournament, whose BACK reopens the
    // watching browser with that category and that name (the replay browser still where its BACK leads).
    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "category_popular"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return browser->GetState() == CTournamentSelectScreen::eIdle && browser->GetSelection().category == 3;
    }));
    const std::size_t beforeName = store.GetSearches("tournaments").size();
    ASSERT_TRUE(walk.TypeInSearchBox("Host"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return driver.FindScreen("TextInputScreen") == nullptr && browser->GetState() == CTournamentSelectScreen::eIdle &&
               store.GetSearches("tournaments").size() == beforeName + 1;
    }));
    EXPECT_NE(store.GetSearches("tournaments").back().query.find("Host"), std::string::npos);
    EXPECT_EQ(driver.ReadText(CTournamentSelectScreen::kName, "search"), "Host");
    ASSERT_GT(browser->CountCards(true), 0u);
    CUIListItem *card = browser->GetList()->GetItems().front();
    card->UpdateWorldMatrix(true);
    const CVec3 at = card->GetWorldPosition();
    driver.TapAt(CVec2(at.x, at.y));
    CTournamentScreen *watched = walk.WaitForPage(Rules::kStagingPage);
    ASSERT_NE(watched, nullptr);
    EXPECT_TRUE(watched->IsWatchingOnly());
    EXPECT_EQ(RememberedTournamentSelection(), (STournamentSelectFilter {1, 3, "Host"}));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable() && watched->GetCurrentPage()->CanNavigate(); }));
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentSelectScreen::kName, 600));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.Screen() == nullptr; }));
    browser = dynamic_cast<CTournamentSelectScreen *>(driver.FindScreen(CTournamentSelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsSpectating());
    EXPECT_EQ(browser->GetSelection(), (STournamentSelectFilter {1, 3, "Host"}));
    EXPECT_EQ(browser->GetReturnScreen(), Replays::CReplaySelectScreen::kName);
    EXPECT_EQ(driver.ReadText(CTournamentSelectScreen::kName, "search"), "Host");
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return browser->GetState() == CTournamentSelectScreen::eIdle; }));
    EXPECT_NE(store.GetSearches("tournaments").back().query.find("Host"), std::string::npos);
    walk.Screenshot("tournament_browser_restored.png");

    ASSERT_TRUE(walk.Tap(CTournamentSelectScreen::kName, "Back"));
    bool home = false;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        home = home || walk.idle.menu->GetMenuState() == CMainMenuScreen::eReturnToMenu;
        return driver.FindScreen(CTournamentSelectScreen::kName) == nullptr;
    }));
    home = home || walk.idle.menu->GetMenuState() == CMainMenuScreen::eReturnToMenu;
    EXPECT_TRUE(home) << "the menu returns to its home";
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(driver.FindScreen(CTournamentsMenuScreen::kName), nullptr);
}
} // namespace TournamentScreenLaunchTestDetail
