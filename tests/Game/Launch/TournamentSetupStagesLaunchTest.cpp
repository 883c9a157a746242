#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/TextContrast.h"
#include "Game/Launch/TournamentWalk.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/RestrictedTowers.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"
#include "Game/UI/Widgets/RuleListItem.h"
#include "Game/UI/Widgets/SliderControl.h"
#include "Game/UI/Widgets/StatefulButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"

#include "Support/AnalyticsCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace TournamentSetupStagesLaunchTestDetail
{
using TournamentWalk::STournamentWalk;
namespace Rules = TournamentScreenRules;
using Page = CTournamentScreen_BaseSetup;

// Counts the create requests the servers were sent.
class CCreateCount : public CObserver<Tournament::CreateTournamentResultEvent>
{
public:
    void HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &) override
    {
        ++results;
        last = event->tournament;
    }
    int results = 0;
    Tournament::STournamentData last;
};

// Hears the state changes the servers answered.
class CModifyWatcher : public CObserver<Tournament::ModifyTournamentResultEvent>
{
public:
    void HandleEvent(Tournament::ModifyTournamentResultEvent *event, bool &) override
    {
        ++results;
        success = event->success;
        last = event->tournament;
    }
    int results = 0;
    bool success = false;
    Tournament::STournamentData last;
};

// The set-up page reached from the menu by taps, stepped through its stages by taps.
struct SSetupWalk
{
    STournamentWalk walk;
    CTournamentScreen *screen = nullptr;

    SSetupWalk()
    {
        // Every map draw takes the first map left in the pool.
        Page::SetRandomForTests([] { return 0u; });
    }
    ~SSetupWalk() { Page::SetRandomForTests(nullptr); }

    bool Reach()
    {
        if (!walk.Reach())
            return false;
        screen = walk.OpenSetup();
        return screen != nullptr && Idle(Tournament::eSetupStage_Settings) != nullptr;
    }
    CUIDriver &Driver() { return walk.Driver(); }
    Page *Current() { return screen != nullptr ? dynamic_cast<Page *>(screen->GetCurrentPage()) : nullptr; }
    // The page of that stage once it has slid in.
    Page *Idle(Tournament::eTournamentSetupStage stage)
    {
        Page *page = nullptr;
        walk.idle.run.RunUntil([&] {
            page = Current();
            return page != nullptr && page->GetStage() == stage && page->IsIdle() && !screen->HasPendingPage() &&
                   page->GetState() == CBaseScreen::eState_Running;
        });
        // The page's buttons take their places in its next input passes.
        Driver().RunFrames(2);
        return page != nullptr && page->GetStage() == stage && page->IsIdle() ? page : nullptr;
    }
    bool Forward()
    {
        return walk.idle.run.RunUntil([&] {
            CFlashingButton *forward = screen->GetForwardButton();
            return forward != nullptr && forward->IsShown() && !forward->IsDisabled() && Current() != nullptr &&
                   Current()->CanNavigate();
        }) && walk.Tap(CTournamentScreen::kName, "Forward");
    }
    bool Back()
    {
        return walk.idle.run.RunUntil(
                   [&] { return walk.BackButtonUsable() && Current() != nullptr && Current()->CanNavigate(); }) &&
               walk.Tap(CTournamentScreen::kName, "Back");
    }
    bool TapOption(CRadioButtons *group, const std::string &id)
    {
        if (group == nullptr)
            return false;
        for (CStatefulButton *option : group->GetOptions())
            if (option->GetName() == id)
            {
                const bool tapped = walk.TapButton(option);
                Driver().RunFrames(2);
                return tapped && group->GetSelectedID() == id;
            }
        return false;
    }
    bool TapPage(const std::string &button)
    {
        const bool tapped = walk.TapButton(Driver().FindButton(Rules::kSetupPage, button));
        Driver().RunFrames(2);
        return tapped;
    }
    // A drag of the slider's knob to a point far past one end.
    void Drag(CSliderControl *slider, bool toEnd)
    {
        CVec2 centre;
        ASSERT_TRUE(slider->GetWorldCentre(centre));
        const CVec2 end(centre.x + (toEnd ? 400.0f : -400.0f), centre.y);
        Driver().PressAt(centre);
        Driver().RunFrames(2);
        Driver().MoveTo(CVec2((centre.x + end.x) / 2.0f, centre.y));
        Driver().RunFrames(2);
        Driver().MoveTo(end);
        Driver().RunFrames(2);
        Driver().ReleaseAt(end);
        Driver().RunFrames(2);
    }
    static std::vector<std::string> Texts(const std::vector<CTextObject *> &texts)
    {
        std::vector<std::string> read;
        for (const CTextObject *text : texts)
            read.push_back(text->GetText());
        return read;
    }
    static CRestrictTowerListItem *Tower(Page *page, std::uint64_t flag)
    {
        for (CUIListItem *item : page->GetRestrictGrid()->GetItems())
            if (auto *tower = dynamic_cast<CRestrictTowerListItem *>(item); tower != nullptr && tower->GetTowerFlag() == flag)
                return tower;
        return nullptr;
    }
    bool TapTower(Page *page, std::uint64_t flag)
    {
        CRestrictTowerListItem *tower = Tower(page, flag);
        if (tower == nullptr)
            return false;
        for (CBasePositionableObject &child : tower->GetChildren())
            if (auto *button = dynamic_cast<CBaseButton *>(&child))
            {
                const bool tapped = walk.TapButton(button);
                Driver().RunFrames(2);
                return tapped;
            }
        return false;
    }
    std::string Forwardlabel() { return Driver().ReadText(CTournamentScreen::kName, "forward"); }
    CRuleListItem *ClubRule(Page *page, const std::string &name)
    {
        for (CUIListItem *item : page->GetClubRulesList()->GetItems())
            if (auto *rule = dynamic_cast<CRuleListItem *>(item); rule != nullptr && rule->GetRuleName() == name)
                return rule;
        return nullptr;
    }
    bool AlertShown() { return Driver().RunUntilPopupOpen(CAlertScreen::kName, 600); }
    // Messages sent on the tournaments' channel so far.
    std::size_t Sends()
    {
        std::size_t count = 0;
        for (const SWebAPICall &call : walk.idle.run.api->GetCalls())
            count += call.path == "/pubsub/global/send" ? 1 : 0;
        return count;
    }
    bool CloseAlert()
    {
        Driver().PressBack();
        return walk.idle.run.RunUntil([&] { return Driver().FindScreen(CAlertScreen::kName) == nullptr; });
    }
};

// The fresh flow from the menu: the defaults on the settings stage; OK to three rounds of distinct maps; OK to
// the towers (the dry draw bans both water towers); CREATE sends one create and one "tournamentCreate" with the
// keys in order, and staging opens. Every stage is photographed.
TEST(TournamentSetupStagesLaunch, AFreshFlowShowsTheDefaultsAndCreatesThroughEveryStage)
{
    CAnalyticsCapture analytics;
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    Page *page = setup.Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersRadio()->GetSelectedID(), "8");
    EXPECT_EQ(page->GetBestOfTick()->GetState(), ePoppingState_Hidden);
    EXPECT_EQ(page->GetRules().mapsPerGame, 1);
    EXPECT_EQ(page->GetGameTypeRadio()->GetSelectedID(), "assault");
    EXPECT_EQ(page->GetTournamentRadio()->GetSelectedID(), "private");
    EXPECT_EQ(page->GetHostTick()->GetState(), ePoppingState_Hidden);
    EXPECT_TRUE(page->GetRules().creatorIsPlayer);
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "round_limit_value"), "30");
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "lives_value"), "150");
    EXPECT_EQ(page->GetPowersRadio()->GetSelectedID(), "on");
    EXPECT_EQ(setup.Forwardlabel(), "OK");
    EXPECT_EQ(page->GetClubRulesList()->GetItemCount(), 5);
    setup.walk.Screenshot("tournament_setup_settings.png");
    // The stage labels along the top, the settings' names and values.
    TextContrast::ExpectTextsReadable(setup.Driver(), "tournament_setup_settings_texts.png");

    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "heading"), "MAP SELECT");
    EXPECT_EQ(setup.Forwardlabel(), "OK");
    EXPECT_EQ(SSetupWalk::Texts(page->GetRoundNames()),
              (std::vector<std::string> {"QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}));
    EXPECT_EQ(page->GetMapPool(), (std::vector<std::string> {"Meadow", "Harbour", "Canyon", "Lagoon"}));
    // Draws of 0: the first map left each time.
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));
    for (const CTextObject *name : page->GetRoundMapNames())
        EXPECT_FALSE(name->GetText().empty());
    setup.walk.Screenshot("tournament_setup_maps.png");
    TextContrast::ExpectTextsReadable(setup.Driver(), "tournament_setup_maps_texts.png");

    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_RestrictTowers);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "heading"), "RESTRICT TOWERS");
    EXPECT_EQ(setup.Forwardlabel(), "CREATE");
    // 22 towers and the empty cell before the third row.
    EXPECT_EQ(page->GetRestrictGrid()->GetItemCount(), 23);
    setup.walk.Screenshot("tournament_setup_towers.png");

    CCreateCount created;
    created.Subscribe(setup.walk.Events());
    ASSERT_TRUE(setup.Forward());
    ASSERT_NE(setup.walk.WaitForPage(Rules::kStagingPage), nullptr);
    EXPECT_EQ(created.results, 1);
    EXPECT_EQ(created.last.rules.maxPlayers, 8);
    EXPECT_EQ(created.last.rules.minPlayers, 4);
    EXPECT_EQ(created.last.rules.roundLimit, 30u);
    EXPECT_EQ(created.last.rules.initialLives, 150u);
    EXPECT_EQ(created.last.rules.maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));
    const auto creates = analytics.Named("tournamentCreate");
    ASSERT_EQ(creates.size(), 1u);
    ASSERT_EQ(creates[0].size(), 9u);
    const char *keys[] = {"success=1",     "id=",         "gameMode=Assault", "clubOnly=", "powersEnabled=1",
                          "roundLimit=30", "initialLives=150", "maxPlayers=8", "private=0"};
    for (std::size_t i = 0; i < creates[0].size(); ++i)
        EXPECT_EQ(creates[0][i].rfind(keys[i], 0), 0u) << creates[0][i];
    EXPECT_EQ(setup.screen->GetTournament().id, created.last.id);
    setup.walk.Screenshot("tournament_setup_created_staging.png");
    created.Unsubscribe(setup.walk.Events());

    // The staging page: the host alone reads QUIT and sees MAKE PUBLIC, the three stages of eight are named, the
    // towers show; the device's back key does nothing here.
    CUIDriver &driver = setup.Driver();
    auto *staging = dynamic_cast<CTournamentScreen_StagingArea *>(setup.screen->GetCurrentPage());
    ASSERT_NE(staging, nullptr);
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return staging->CanNavigate(); }));
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "players_waiting"), "1/8 PLAYERS WAITING...");
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "stage_0"), "QUARTER FINAL");
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "stage_2"), "FINAL");
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "best_of_0"), "Best of 1");
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "code"), created.last.id);
    EXPECT_EQ(driver.ReadText(CTournamentScreen::kName, "timer"), "Private Tournament");
    EXPECT_EQ(setup.Forwardlabel(), "QUIT");
    EXPECT_TRUE(staging->GetMakePublicButton()->IsShown());
    EXPECT_FALSE(staging->GetReadyButton()->IsShown());
    ASSERT_NE(staging->GetTowerGrid(), nullptr);
    EXPECT_EQ(staging->GetTowerGrid()->GetItemCount(), 23);
    EXPECT_EQ(staging->GetDeckImage(), nullptr);
    setup.walk.Screenshot("tournament_staging_host.png");
    driver.PressBackKey();
    driver.RunFrames(30);
    EXPECT_EQ(setup.walk.Screen(), setup.screen);
    EXPECT_EQ(setup.screen->GetCurrentPage(), staging);
    EXPECT_EQ(setup.screen->GetPhase(), CTournamentScreen::ePhase_Running);

    // MAKE PUBLIC asks first; YES sends the record's state made public and keeps the rest of it, the forward
    // button reads QUIT and MAKE PUBLIC is gone.
    const Tournament::STournamentState before = setup.screen->GetTournament().state;
    CModifyWatcher modified;
    modified.Subscribe(setup.walk.Events());
    ASSERT_TRUE(setup.walk.Tap(Rules::kStagingPage, "make_public"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(modified.results, 0);
    setup.walk.Screenshot("tournament_staging_make_public.png");
    ASSERT_TRUE(setup.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_MakePublic"));
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return modified.results > 0; }));
    EXPECT_EQ(modified.results, 1);
    EXPECT_TRUE(modified.success);
    EXPECT_TRUE(modified.last.state.isPublic);
    EXPECT_EQ(modified.last.state.startAt, before.startAt);
    EXPECT_EQ(modified.last.state.expiresIn, before.expiresIn);
    EXPECT_EQ(modified.last.state.completed, before.completed);
    EXPECT_EQ(setup.Forwardlabel(), "QUIT");
    EXPECT_FALSE(staging->GetMakePublicButton()->IsShown());
    modified.Unsubscribe(setup.walk.Events());
    setup.walk.Screenshot("tournament_staging_public.png");

    // Public and not yet ready (the servers' own refreshes held meanwhile): READY! shows for the joined host; a
    // tap sends the mark and hides the button.
    setup.walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    ASSERT_TRUE(setup.walk.WaitForHeldRead());
    Tournament::STournamentData unready = setup.screen->GetTournament();
    ASSERT_TRUE(unready.state.isPublic);
    unready.readyStates[Tournament::LocalPlayer()] = false;
    setup.walk.PostUpdate(unready);
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return staging->GetReadyButton()->IsShown(); }));
    EXPECT_EQ(driver.ReadText(Rules::kStagingPage, "set_ready_label"), "READY!");
    setup.walk.Screenshot("tournament_staging_ready.png");
    const std::size_t sentBeforeReady = setup.Sends();
    ASSERT_TRUE(setup.walk.Tap(Rules::kStagingPage, "set_ready"));
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return setup.Sends() > sentBeforeReady; }));
    EXPECT_FALSE(staging->GetReadyButton()->IsShown());
    setup.walk.ReleaseReads();

    // Back: out of the tournament screen to the screen it now returns to (the menu, once the tournament is
    // made here).
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return setup.walk.BackButtonUsable(); }));
    const std::string next = setup.screen->GetNextScreenName();
    ASSERT_TRUE(setup.walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return setup.walk.Screen() == nullptr; }));
    if (next == "MainMenuScreen")
        EXPECT_TRUE(setup.walk.idle.RunTo(CMainMenuScreen::eIdle));
    else
        EXPECT_TRUE(setup.walk.idle.run.RunUntil([&] {
            auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
            return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        })) << next;
}

// A card game: the map stage shows CREATE and creates from there, never showing the towers.
TEST(TournamentSetupStagesLaunch, ACardGameCreatesFromTheMapStage)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    Page *page = setup.Current();
    ASSERT_TRUE(setup.TapOption(page->GetGameTypeRadio(), "cards"));
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRules().gameMode, 3);
    EXPECT_EQ(setup.Forwardlabel(), "CREATE");
    setup.walk.Screenshot("tournament_setup_card_maps.png");
    if (setup.Driver().HasGraphics())
        CaptionLayout::ExpectCaptionsCentred(setup.Driver(), CTournamentScreen::kName, {"Forward"});
    CCreateCount created;
    created.Subscribe(setup.walk.Events());
    ASSERT_TRUE(setup.Forward());
    ASSERT_NE(setup.walk.WaitForPage(Rules::kStagingPage), nullptr);
    EXPECT_EQ(created.results, 1);
    EXPECT_EQ(created.last.rules.gameMode, 3);
    created.Unsubscribe(setup.walk.Events());
    // The staging page shows the card deck and no tower grid.
    auto *staging = dynamic_cast<CTournamentScreen_StagingArea *>(setup.screen->GetCurrentPage());
    ASSERT_NE(staging, nullptr);
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return staging->CanNavigate(); }));
    EXPECT_NE(staging->GetDeckImage(), nullptr);
    EXPECT_EQ(staging->GetTowerGrid(), nullptr);
    setup.walk.Screenshot("tournament_staging_cards.png");

    // A second player in the private tournament (the servers' own refreshes held meanwhile): the host's forward
    // button reads START, and a tap starts the tournament and hides the button.
    setup.walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    ASSERT_TRUE(setup.walk.WaitForHeldRead());
    Tournament::STournamentData pair = setup.screen->GetTournament();
    pair.players.push_back("DUMMY");
    setup.walk.PostUpdate(pair);
    EXPECT_EQ(setup.Driver().ReadText(Rules::kStagingPage, "players_waiting"), "2/8 PLAYERS WAITING...");
    EXPECT_EQ(setup.Forwardlabel(), "START");
    setup.walk.Screenshot("tournament_staging_start.png");
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] {
        CFlashingButton *forward = setup.screen->GetForwardButton();
        return forward != nullptr && forward->IsShown() && !forward->IsDisabled() && staging->CanNavigate();
    }));
    const std::size_t sentBefore = setup.Sends();
    ASSERT_TRUE(setup.walk.Tap(CTournamentScreen::kName, "Forward"));
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] { return setup.Sends() > sentBefore; }));
    ASSERT_TRUE(setup.walk.idle.run.RunUntil([&] {
        CFlashingButton *forward = setup.screen->GetForwardButton();
        return forward == nullptr || !forward->IsShown() || forward->IsDisabled();
    }));
    setup.walk.ReleaseReads();
}

// The map stage: 4 players give the semi-final and the final, 16 four stages from "ROUND 1"; 8 -> 4 -> 8 keeps
// the two maps and draws one more distinct; cycling wraps both ways and a map not in the pool cycles from the
// first; randomising makes the rounds distinct again; back from the towers shows the same maps.
TEST(TournamentSetupStagesLaunch, TheMapStageFollowsThePlayersAndCyclesAndDrawsDistinctMaps)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    Page *page = setup.Current();
    ASSERT_TRUE(setup.TapOption(page->GetPlayersRadio(), "16"));
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SSetupWalk::Texts(page->GetRoundNames()),
              (std::vector<std::string> {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}));
    setup.walk.Screenshot("tournament_setup_maps_16.png");

    ASSERT_TRUE(setup.Back());
    page = setup.Idle(Tournament::eSetupStage_Settings);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(setup.TapOption(page->GetPlayersRadio(), "4"));
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SSetupWalk::Texts(page->GetRoundNames()), (std::vector<std::string> {"SEMI\nFINAL", "FINAL"}));
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour"}));

    // Cycling: right of the last pool map shows the first, left of the first the last.
    ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    EXPECT_EQ(page->GetRules().maps[1], "Meadow");
    ASSERT_TRUE(setup.TapPage("map_stage_1_left"));
    EXPECT_EQ(page->GetRules().maps[1], "Lagoon");
    ASSERT_TRUE(setup.TapPage("map_stage_0_left"));
    EXPECT_EQ(page->GetRules().maps[0], "Lagoon");
    // Two rounds on one map; randomising makes them distinct.
    EXPECT_EQ(page->GetRules().maps[0], page->GetRules().maps[1]);
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "map_name_0"),
              setup.Driver().ReadText(Rules::kSetupPage, "map_name_1"));
    setup.walk.Screenshot("tournament_setup_maps_same.png");
    ASSERT_TRUE(setup.TapPage("random_maps"));
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour"}));

    // 4 -> 8: both kept, one more drawn from the rest.
    ASSERT_TRUE(setup.Back());
    page = setup.Idle(Tournament::eSetupStage_Settings);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(setup.TapOption(page->GetPlayersRadio(), "8"));
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));

    // A map no longer in the pool cycles as the first entry would.
    Tournament::STournamentRules rules = page->GetRules();
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_RestrictTowers);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(setup.Back());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRules().maps, rules.maps);
    EXPECT_EQ(TournamentSetupRules::CycleMap(page->GetMapPool(), "NoSuchMap", false), "Harbour");
    EXPECT_EQ(TournamentSetupRules::CycleMap(page->GetMapPool(), "NoSuchMap", true), "Lagoon");
}

// The map stage of eight players: cycling wraps both ways, two rounds may end on one map, randomising makes them
// distinct again, and back from the towers shows the same maps.
TEST(TournamentSetupStagesLaunch, TheMapArrowsWrapAndRandomisingMakesTheRoundsDistinct)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    ASSERT_TRUE(setup.Forward());
    Page *page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));
    ASSERT_TRUE(setup.TapPage("map_stage_2_right"));
    EXPECT_EQ(page->GetRules().maps[2], "Lagoon");
    ASSERT_TRUE(setup.TapPage("map_stage_2_right"));
    EXPECT_EQ(page->GetRules().maps[2], "Meadow");
    ASSERT_TRUE(setup.TapPage("map_stage_0_left"));
    EXPECT_EQ(page->GetRules().maps[0], "Lagoon");
    ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    EXPECT_EQ(page->GetRules().maps[1], "Lagoon");
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "map_name_0"),
              setup.Driver().ReadText(Rules::kSetupPage, "map_name_1"));
    setup.walk.Screenshot("tournament_setup_maps_same.png");
    ASSERT_TRUE(setup.TapPage("random_maps"));
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));
    ASSERT_TRUE(setup.Forward());
    ASSERT_NE(setup.Idle(Tournament::eSetupStage_RestrictTowers), nullptr);
    ASSERT_TRUE(setup.Back());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRules().maps, (std::vector<std::string> {"Meadow", "Harbour", "Canyon"}));
}

// The tower stage: only dry maps ban both water towers for good; a tap bans a tower and a second frees it; with
// 21 banned the last free tower is locked. Restricting all but the two support towers gives 269/270; leaving
// only water towers on a dry map gives 267/268 (reached through the filter directly, as dry maps ban them).
TEST(TournamentSetupStagesLaunch, TheTowerStageBansAndFreesAndTheFilterAlertsStopTheCreate)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    ASSERT_TRUE(setup.Forward());
    Page *page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    // Every round on a dry map (cycling may repeat a map).
    const CTrackList *tracks = setup.Driver().GetGame().GetSystemPointers()->m_pTrackList;
    std::vector<std::string> dry;
    for (const std::string &map : page->GetMapPool())
        if (!tracks->FindNamedEntry(map).water)
            dry.push_back(map);
    ASSERT_EQ(dry.size(), 2u);
    while (page->GetRules().maps[0] != dry[0])
        ASSERT_TRUE(setup.TapPage("map_stage_0_right"));
    while (page->GetRules().maps[1] != dry[1])
        ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    while (page->GetRules().maps[2] != dry[1])
        ASSERT_TRUE(setup.TapPage("map_stage_2_right"));
    setup.walk.Screenshot("tournament_setup_maps_dry.png");
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_RestrictTowers);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->AnyMapHasWater());
    EXPECT_EQ(page->GetForcedRestrictedMask(), RestrictedTowers::kWaterTowers);
    CRestrictTowerListItem *sub = SSetupWalk::Tower(page, 0x200000);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsRestricted());
    EXPECT_TRUE(sub->GetOverlay()->IsShown());
    ASSERT_TRUE(setup.TapTower(page, 0x200000));
    EXPECT_TRUE(sub->IsRestricted());
    EXPECT_EQ(page->GetRules().restrictedTowerMask & RestrictedTowers::kWaterTowers, RestrictedTowers::kWaterTowers);

    // A tap bans, a second frees.
    CRestrictTowerListItem *first = SSetupWalk::Tower(page, 0x2);
    ASSERT_TRUE(setup.TapTower(page, 0x2));
    EXPECT_TRUE(first->IsRestricted());
    EXPECT_NE(page->GetRules().restrictedTowerMask & 0x2, 0u);
    ASSERT_TRUE(setup.TapTower(page, 0x2));
    EXPECT_FALSE(first->IsRestricted());
    EXPECT_FALSE(first->GetOverlay()->IsShown());

    // Everything but the support towers: 20 of 22 banned (the two water towers among them); CREATE alerts.
    for (int bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t {1} << bit;
        if ((flag & (RestrictedTowers::kWaterTowers | RestrictedTowers::kSupportTowers)) == 0)
        {
            ASSERT_TRUE(setup.TapTower(page, flag)) << bit;
        }
    }
    EXPECT_EQ(CTournamentSubScreen::MaskToTowerSet(page->GetRules().restrictedTowerMask).size(), 20u);
    setup.walk.Screenshot("tournament_setup_towers_banned.png");
    ASSERT_TRUE(setup.Forward());
    ASSERT_TRUE(setup.AlertShown());
    EXPECT_EQ(setup.Driver().ReadText(CAlertScreen::kName, "title"), setup.Driver().GetGame().m_pLoc->GetText(269));
    setup.walk.Screenshot("tournament_setup_alert_support_only.png");
    ASSERT_TRUE(setup.CloseAlert());
    EXPECT_EQ(setup.Current(), page);

    // One support tower banned too: 21; the last one locks and cannot be banned.
    ASSERT_TRUE(setup.TapTower(page, 0x2000));
    CRestrictTowerListItem *last = SSetupWalk::Tower(page, 0x4000);
    EXPECT_TRUE(last->IsLocked());
    ASSERT_TRUE(setup.TapTower(page, 0x4000));
    EXPECT_FALSE(last->IsRestricted());
    EXPECT_EQ(CTournamentSubScreen::MaskToTowerSet(page->GetRules().restrictedTowerMask).size(), 21u);

    // The filter's answers for water towers alone: dry maps refuse, all-wet maps create.
    const std::uint64_t allButWater = RestrictedTowers::kRestrictableTowers & ~RestrictedTowers::kWaterTowers;
    std::vector<std::uint64_t> every;
    for (int bit = 1; bit <= 22; ++bit)
        every.push_back(std::uint64_t {1} << bit);
    EXPECT_EQ(FilterRestrictedTowers(every, allButWater, RestrictedTowers::kSupportTowers, false).reason,
              RestrictedTowers::eReason::eOnlyWaterTowersOnDryMaps);
    EXPECT_EQ(FilterRestrictedTowers(every, allButWater, RestrictedTowers::kSupportTowers, true).towers,
              (std::vector<std::uint64_t> {0x200, 0x200000}));
}

// Water towers alone on wet maps create; the same on a dry map shows 267/268. HOST on makes every tower a
// candidate (none unlocked is needed) and the public record counts no player.
TEST(TournamentSetupStagesLaunch, WaterTowersAloneCreateOnWetMapsAndHostOnlyCountsNoPlayer)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    Page *page = setup.Current();
    ASSERT_TRUE(setup.TapPage("host_only"));
    EXPECT_FALSE(page->GetRules().creatorIsPlayer);
    setup.Driver().RunFrames(10);
    EXPECT_EQ(page->GetHostTick()->GetState(), ePoppingState_Shown);
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_MapSelect);
    ASSERT_NE(page, nullptr);
    const CTrackList *tracks = setup.Driver().GetGame().GetSystemPointers()->m_pTrackList;
    std::vector<std::string> wet;
    for (const std::string &map : page->GetMapPool())
        if (tracks->FindNamedEntry(map).water)
            wet.push_back(map);
    ASSERT_EQ(wet.size(), 2u);
    while (page->GetRules().maps[0] != wet[0])
        ASSERT_TRUE(setup.TapPage("map_stage_0_right"));
    while (page->GetRules().maps[1] != wet[1])
        ASSERT_TRUE(setup.TapPage("map_stage_1_right"));
    while (page->GetRules().maps[2] != wet[1])
        ASSERT_TRUE(setup.TapPage("map_stage_2_right"));
    ASSERT_TRUE(setup.Forward());
    page = setup.Idle(Tournament::eSetupStage_RestrictTowers);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->AnyMapHasWater());
    EXPECT_EQ(page->GetForcedRestrictedMask(), 0u);
    for (int bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t {1} << bit;
        if ((flag & (RestrictedTowers::kWaterTowers | RestrictedTowers::kSupportTowers)) == 0)
        {
            ASSERT_TRUE(setup.TapTower(page, flag)) << bit;
        }
    }
    CAnalyticsCapture analytics;
    CCreateCount created;
    created.Subscribe(setup.walk.Events());
    ASSERT_TRUE(setup.Forward());
    ASSERT_NE(setup.walk.WaitForPage(Rules::kStagingPage), nullptr);
    EXPECT_EQ(created.results, 1);
    EXPECT_FALSE(created.last.rules.creatorIsPlayer);
    EXPECT_EQ(setup.screen->GetPublicData().playerCount, 0);
    EXPECT_EQ(analytics.Named("tournamentCreate").size(), 1u);
    created.Unsubscribe(setup.walk.Events());
}

// The settings stage: 4/8/16 store minPlayers 2/4/8; drags of the sliders' knobs past their ends store the
// settings' ends; the served club rules tick up to three (their rule sets combine them), the fourth locks, and
// unticking one frees it; DEFENSE unticks and locks the club rules; POWERS off in a card game without club rules
// stores the card game's no-powers rule set; the club rules' explanation shows its segments, also when its text
// names an unknown sprite or misses a '}', and back closes it only.
TEST(TournamentSetupStagesLaunch, TheSettingsStageStoresWhatTheRowsShow)
{
    SSetupWalk setup;
    ASSERT_TRUE(setup.Reach());
    Page *page = setup.Current();
    // The options are tapped by their row's name and id, as a UI script names them.
    const std::pair<const char *, int> players[] = {{"4", 2}, {"16", 8}, {"8", 4}};
    for (const auto &[id, minimum] : players)
    {
        ASSERT_TRUE(setup.walk.Tap(Rules::kSetupPage, std::string("players_") + id)) << id;
        setup.Driver().RunFrames(2);
        EXPECT_EQ(page->GetPlayersRadio()->GetSelectedID(), id);
        page->StoreSettings();
        EXPECT_EQ(page->GetRules().minPlayers, minimum) << id;
    }
    for (const char *missing : {"players_5", "players", "players_", "game_type_", "4", "tournament_private_"})
        EXPECT_EQ(setup.Driver().FindButton(Rules::kSetupPage, missing), nullptr) << missing;
    const std::vector<CStatefulButton *> &powers = page->GetPowersRadio()->GetOptions();
    ASSERT_EQ(powers.size(), 2u);
    EXPECT_EQ(setup.Driver().FindButton(Rules::kSetupPage, "powers_off"), powers[1]);
    EXPECT_EQ(setup.Driver().FindButton(Rules::kSetupPage, "game_type_cards"), page->GetGameTypeRadio()->GetOptions()[2]);
    setup.Drag(page->GetRoundLimitSlider(), true);
    setup.Drag(page->GetLivesSlider(), false);
    page->StoreSettings();
    EXPECT_EQ(page->GetRules().roundLimit, static_cast<std::uint32_t>(Tournament::Settings::map_round_limit_max));
    EXPECT_EQ(page->GetRules().initialLives, static_cast<std::uint32_t>(Tournament::Settings::initial_lives_min));
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "round_limit_value"),
              std::to_string(Tournament::Settings::map_round_limit_max));
    EXPECT_EQ(setup.Driver().ReadText(Rules::kSetupPage, "lives_value"),
              std::to_string(Tournament::Settings::initial_lives_min));

    // Every club rule is free at first. The first tap shows the one-time explanation alert, and ticks the rule.
    for (const char *rule : {"Speed", "Vovurez", "RandomTrio", "MegaBoosts", "PlayWithFire"})
    {
        ASSERT_NE(setup.ClubRule(page, rule), nullptr) << rule;
        EXPECT_FALSE(setup.ClubRule(page, rule)->IsLocked()) << rule;
    }
    ASSERT_TRUE(setup.walk.TapButton(setup.ClubRule(page, "Speed")->GetButton()));
    ASSERT_TRUE(setup.AlertShown());
    ASSERT_TRUE(setup.CloseAlert());
    EXPECT_TRUE(setup.ClubRule(page, "Speed")->IsSelected());
    // RandomTrio combines with no other rule.
    EXPECT_TRUE(setup.ClubRule(page, "RandomTrio")->IsLocked());
    for (const char *rule : {"Vovurez", "MegaBoosts", "PlayWithFire"})
    {
        ASSERT_TRUE(setup.walk.TapButton(setup.ClubRule(page, rule)->GetButton()));
        setup.Driver().RunFrames(2);
    }
    EXPECT_EQ(page->GetSelectedClubRules(), (std::set<std::string> {"Speed", "Vovurez", "MegaBoosts"}));
    EXPECT_FALSE(setup.ClubRule(page, "PlayWithFire")->IsSelected());
    EXPECT_TRUE(setup.ClubRule(page, "PlayWithFire")->IsLocked());
    EXPECT_EQ(page->GetRules().ruleSet, "Club_Speed_Vovurez_MegaBoosts");
    EXPECT_TRUE(page->GetRules().isClubOnly);
    setup.walk.Screenshot("tournament_setup_club_rules.png");
    ASSERT_TRUE(setup.walk.TapButton(setup.ClubRule(page, "MegaBoosts")->GetButton()));
    setup.Driver().RunFrames(2);
    EXPECT_EQ(page->GetSelectedClubRules(), (std::set<std::string> {"Speed", "Vovurez"}));
    EXPECT_FALSE(setup.ClubRule(page, "PlayWithFire")->IsLocked());
    EXPECT_EQ(page->GetRules().ruleSet, "Club_Speed_Vovurez");

    ASSERT_TRUE(setup.TapOption(page->GetGameTypeRadio(), "defense"));
    EXPECT_TRUE(page->GetSelectedClubRules().empty());
    for (CUIListItem *item : page->GetClubRulesList()->GetItems())
    {
        auto *rule = dynamic_cast<CRuleListItem *>(item);
        ASSERT_NE(rule, nullptr);
        EXPECT_FALSE(rule->IsSelected());
        EXPECT_TRUE(rule->IsLocked());
    }
    EXPECT_FALSE(page->GetRules().isClubOnly);
    // A tap on a locked rule in a defense game ticks nothing.
    ASSERT_TRUE(setup.walk.TapButton(setup.ClubRule(page, "Speed")->GetButton()));
    setup.Driver().RunFrames(2);
    EXPECT_TRUE(page->GetSelectedClubRules().empty());

    ASSERT_TRUE(setup.TapOption(page->GetGameTypeRadio(), "cards"));
    EXPECT_NE(setup.ClubRule(page, "RandomCards"), nullptr);
    ASSERT_TRUE(setup.TapOption(page->GetPowersRadio(), "off"));
    page->StoreSettings();
    EXPECT_EQ(page->GetRules().ruleSet, "Tournament_CardBattle_NoPowers");
    EXPECT_FALSE(page->GetRules().arePowersEnabled);

    // The explanation (text 276), as shipped and with an unknown sprite before a segment missing its '}'.
    const SLanguage *language = setup.Driver().GetGame().m_pLoc->GetCurrentLanguage();
    ASSERT_NE(language, nullptr);
    ASSERT_EQ(language->textsById.count(276), 1u);
    SLocText &explanation = *const_cast<SLanguage *>(language)->textsById.at(276);
    const std::string shipped = explanation.text;
    struct SText
    {
        const char *label;
        std::string text;
        std::vector<std::string> shown;
    };
    const SText texts[] = {
        {"shipped", shipped, {}},
        {"unknown sprite, missing brace",
         "{rule_icons:rulesIcon_Speed}Fast Zorbs.{rule_icons:no_such_icon}Unknown.{rule_icons:rulesIcon_Vovurez Cut",
         {"Fast Zorbs.", "Unknown."}},
    };
    for (const SText &entry : texts)
    {
        SCOPED_TRACE(entry.label);
        explanation.text = entry.text;
        ASSERT_TRUE(setup.TapPage("ClubRulesInfo"));
        ASSERT_TRUE(setup.Driver().RunUntilPopupOpen(TournamentRuleInfoPopup::kName, 600));
        auto *popup = dynamic_cast<TournamentRuleInfoPopup *>(setup.Driver().FindScreen(TournamentRuleInfoPopup::kName));
        ASSERT_NE(popup, nullptr);
        std::vector<std::string> shown;
        std::size_t sprites = 0;
        std::vector<CBasePositionableObject *> open {popup->GetContentHolder()};
        while (!open.empty())
        {
            CBasePositionableObject *at = open.back();
            open.pop_back();
            if (auto *text = dynamic_cast<CTextObject *>(at))
                shown.push_back(text->GetText());
            else if (dynamic_cast<CSprite *>(at) != nullptr)
                ++sprites;
            for (CBasePositionableObject &child : at->GetChildren())
                open.push_back(&child);
        }
        if (entry.shown.empty())
            EXPECT_FALSE(shown.empty());
        else
        {
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, entry.shown);
            EXPECT_EQ(sprites, 1u);
        }
        setup.walk.Screenshot(std::string("tournament_setup_club_rules_info_") + (entry.shown.empty() ? "shipped" : "broken") +
                              ".png");
        setup.Driver().PressBack();
        ASSERT_TRUE(setup.walk.idle.run.RunUntil(
            [&] { return setup.Driver().FindScreen(TournamentRuleInfoPopup::kName) == nullptr; }));
        EXPECT_EQ(setup.Current(), page);
        EXPECT_EQ(setup.screen->GetPhase(), CTournamentScreen::ePhase_Running);
    }
    explanation.text = shipped;
}

// Fewer maps than rounds: a pool of one map for four players (two rounds), and an empty pool for eight (the
// tournaments' rooms list only a map no build ships), give the alert once, with forward hidden and randomise
// disabled; the empty pool shows no thumbnail; nothing crashes.
TEST(TournamentSetupStagesLaunch, AShortMapPoolAlertsAndLeavesNoWayForward)
{
    const std::string fourMaps = R"("SelectableTrackList":["Meadow","Harbour","Canyon","Lagoon"])";
    struct SCase
    {
        const char *label;
        const char *list;
        std::size_t pool;
        const char *players;
        std::size_t rounds;
    };
    for (const SCase entry : {SCase {"one map", R"("SelectableTrackList":["Canyon"])", 1, "4", 2},
                              SCase {"no map", R"("SelectableTrackList":["NoSuchMap"])", 0, "8", 3}})
    {
        SCOPED_TRACE(entry.label);
        SSetupWalk setup;
        std::string &settings = setup.walk.settings;
        for (std::size_t at = settings.find(fourMaps); at != std::string::npos; at = settings.find(fourMaps))
            settings.replace(at, fourMaps.size(), entry.list);
        ASSERT_TRUE(setup.Reach());
        ASSERT_TRUE(setup.TapOption(setup.Current()->GetPlayersRadio(), entry.players));
        ASSERT_TRUE(setup.Forward());
        Page *page = setup.Idle(Tournament::eSetupStage_MapSelect);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetMapPool().size(), entry.pool);
        ASSERT_TRUE(setup.AlertShown());
        EXPECT_EQ(setup.Driver().ReadText(CAlertScreen::kName, "title"),
                  setup.Driver().GetGame().m_pLoc->GetText("LOC_TOURNAMENT_FEW_MAPS_TITLE"));
        setup.walk.Screenshot(std::string("tournament_setup_short_pool_") + (entry.pool == 0 ? "empty" : "one") +
                              ".png");
        ASSERT_TRUE(setup.CloseAlert());
        EXPECT_EQ(page->GetRules().maps.size(), entry.pool);
        EXPECT_FALSE(setup.screen->GetForwardButton()->IsShown());
        EXPECT_TRUE(setup.Driver().FindButton(Rules::kSetupPage, "random_maps")->IsDisabled());
        ASSERT_EQ(page->GetRoundThumbnails().size(), entry.rounds);
        for (const CSprite *thumb : page->GetRoundThumbnails())
            EXPECT_EQ(thumb->GetSpriteInfo() == nullptr, entry.pool == 0);
        // Randomise and the arrows change nothing and open no second alert; back still leads to the settings.
        ASSERT_TRUE(setup.TapPage("map_stage_0_right"));
        ASSERT_TRUE(setup.TapPage("random_maps"));
        setup.Driver().RunFrames(5);
        EXPECT_EQ(page->GetRules().maps.size(), entry.pool);
        EXPECT_EQ(setup.Driver().FindScreen(CAlertScreen::kName), nullptr);
        ASSERT_TRUE(setup.Back());
        ASSERT_NE(setup.Idle(Tournament::eSetupStage_Settings), nullptr);
    }
}

} // namespace TournamentSetupStagesLaunchTestDetail
