#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"

#include "Game/App/ProfileSyncGame.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TournamentsHubTest
{
// Server milliseconds: the season runs from 1 000 000 to 9 000 000; the three stages start at s0 < s1 < s2.
constexpr std::uint64_t kS0 = 3000000;
constexpr std::uint64_t kS1 = 4000000;
constexpr std::uint64_t kS2 = 5000000;

// One season "S1" whose open "O1" has those stage sizes (starts s0, s1, s2, ... by index) and entry windows.
std::string Seasons(const std::vector<int> &sizes, const std::string &entries)
{
    std::string stages;
    const std::uint64_t starts[] = {kS0, kS1, kS2, 6000000};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        stages += (i == 0 ? "" : ",") + std::string(R"({"maxPlayerCount": )") + std::to_string(sizes[i]) +
                  R"(, "optional": {"startTime": )" + std::to_string(starts[i]) + "}}";
    return R"([{"type": "zwqy_qxseason", "id": "S1", "start": 1000000, "end": 9000000, "rewards": [],
 "metadata": {"season_theme": {"theme_name": "alpha", "display_name": "Alpha Season"},
  "opens": [{"id": "O1", "startTime": 1000000, "endTime": 8000000, "stages": [)" +
           stages + R"(], "stagedEntry": [)" + entries + "]}]}}]";
}

std::vector<Tournament::SOpenStageTournament> Stage(std::size_t tournaments, bool completed)
{
    std::vector<Tournament::SOpenStageTournament> stage(tournaments);
    for (Tournament::SOpenStageTournament &tournament : stage)
        tournament.completed = completed;
    return stage;
}

// The status line of the hub over the game's season data and an open manager whose view the test sends.
class TournamentsHubStatusLine : public ::testing::Test
{
protected:
    void SetUp() override { m_game = std::make_unique<ProfileSyncTests::CSyncGame>(); }
    void TearDown() override
    {
        m_manager.reset();
        m_game.reset();
    }
    CGameSystemPointers *Pointers() { return m_game->Pointers(); }

    // The manager following O1 of those seasons, with that view.
    const CTournamentOpenManager &Follow(const std::string &seasons, std::size_t players,
                                         std::vector<std::vector<Tournament::SOpenStageTournament>> stages)
    {
        json_spirit::mValue events;
        EXPECT_TRUE(json_spirit::read(seasons, events));
        m_events.LoadSpecialEventList(events);
        Pointers()->m_pTournamentSeasonData->UpdateFromEvents(&m_events);
        m_manager = std::make_unique<CTournamentOpenManager>(Pointers());
        EXPECT_TRUE(m_manager->SetCurrentTournament("O1"));
        auto *view = new Tournament::ViewOpenResultEvent();
        view->m_success = true;
        view->m_data.openId = "O1";
        view->m_data.seasonId = "S1";
        for (std::size_t i = 0; i < players; ++i)
            view->m_data.players.push_back("p" + std::to_string(i));
        view->m_data.stages = std::move(stages);
        Pointers()->m_pEventManager->SendEvent(view);
        EXPECT_TRUE(m_manager->IsViewLoaded());
        return *m_manager;
    }
    std::string Time(std::uint64_t start, std::uint64_t now, const char *format)
    {
        return TournamentTime::GetTimeText(Pointers()->m_pLoc, start, now,
                                           Tournament::Settings::qxopen_show_countdown_time_seconds, format, true);
    }
    std::string Line(const CTournamentOpenManager &manager, std::uint64_t now)
    {
        return TournamentsHub::RefreshOpenInfoText(manager, manager.GetCurrentSeason(), now,
                                                   Tournament::Settings::qxopen_show_countdown_time_seconds,
                                                   Pointers()->m_pLoc, "before");
    }

    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
    CSpecialEvents m_events;
    std::unique_ptr<CTournamentOpenManager> m_manager;
};

TEST_F(TournamentsHubStatusLine, EntryWindowsAndTheStageWalk)
{
    const std::string window = R"({"startTime": 1500000, "endTime": 2500000, "percent": 50})";
    const std::string full = R"({"startTime": 1500000, "endTime": 2500000, "percent": 100})";
    const std::string later = R"({"startTime": 2600000, "endTime": 2900000, "percent": 50})";
    const auto finished = [](bool qualifiers, bool semis, bool finals) {
        return std::vector<std::vector<Tournament::SOpenStageTournament>> {Stage(8, qualifiers), Stage(2, semis),
                                                                            Stage(1, finals)};
    };
    struct SCase
    {
        const char *label;
        std::vector<int> sizes;
        std::string entries;
        std::size_t players;
        std::vector<std::vector<Tournament::SOpenStageTournament>> stages;
        std::uint64_t now;
        std::string expected;
    };
    const SCase cases[] = {
        {"8/4/2 make 64; half of it less 30 entered", {8, 4, 2}, window, 30, finished(false, false, false), 2000000,
         "Entry: 2 slots available."},
        {"32 entered: the next window", {8, 4, 2}, window + "," + later, 32, finished(false, false, false), 2000000,
         "Next entry: " + Time(2600000, 2000000, "%a %b %d %H:%M %Z")},
        {"32 entered, no next window: the stage walk", {8, 4, 2}, window, 32, finished(false, false, false), 2000000,
         "QUALIFIERS: " + Time(kS0, 2000000, "%b %d %H:%M %Z")},
        {"a first stage of 0 counts as 1", {0, 4, 2}, full, 0, finished(false, false, false), 2000000,
         "Entry: 8 slots available."},
        {"a last stage of 0 makes no place", {8, 4, 0}, full, 0, finished(false, false, false), 2000000,
         "QUALIFIERS: " + Time(kS0, 2000000, "%b %d %H:%M %Z")},
        {"the qualifiers running", {8, 4, 2}, window, 0, finished(false, false, false), kS0 + 1000, "QUALIFIERS"},
        {"the qualifiers over, the semi-finals waiting", {8, 4, 2}, window, 0, finished(true, false, false),
         kS0 + 1000, "SEMI-FINALS: " + Time(kS1, kS0 + 1000, "%b %d %H:%M %Z")},
        {"the view not one list a stage", {8, 4, 2}, window, 0, {Stage(8, true)}, kS0 + 1000, "QUALIFIERS"},
        {"the finals running", {8, 4, 2}, window, 0, finished(true, true, false), kS2 + 1000, "FINALS"},
        {"the finals over", {8, 4, 2}, window, 0, finished(true, true, true), kS2 + 1000, "Alpha Season"},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        const CTournamentOpenManager &manager = Follow(Seasons(entry.sizes, entry.entries), entry.players, entry.stages);
        EXPECT_EQ(Line(manager, entry.now), entry.expected);
    }
}

// Two stages and no entry window: both have the index 2, which is logged twice; the text stays.
TEST_F(TournamentsHubStatusLine, TwoStagesLogTheirIndexAndKeepTheText)
{
    const CTournamentOpenManager &manager = Follow(Seasons({8, 2}, ""), 0, {Stage(4, false), Stage(1, false)});
    CLogCapture log;
    EXPECT_EQ(Line(manager, 2000000), "before");
    EXPECT_EQ(log.Count("invaid stage index!: 2"), 2u);
}

// Without a valid season nothing changes.
TEST_F(TournamentsHubStatusLine, AnInvalidSeasonKeepsTheText)
{
    const CTournamentOpenManager &manager = Follow(Seasons({8, 4, 2}, ""), 0, {});
    EXPECT_EQ(TournamentsHub::RefreshOpenInfoText(manager, TournamentSeason::SSeason(), 2000000, 600,
                                                  Pointers()->m_pLoc, "before"),
              "before");
}

// The hub itself over the game's bundle, outside the main menu.
class TournamentsHubScreen : public ::testing::Test
{
protected:
    void SetUp() override { m_game = std::make_unique<ProfileSyncTests::CSyncGame>(); }
    void TearDown() override
    {
        for (std::unique_ptr<CTournamentsMenuScreen> &hub : m_hubs)
            hub->Uninit();
        m_hubs.clear();
        m_game.reset();
    }
    CGameSystemPointers *Pointers() { return m_game->Pointers(); }

    // A hub given the game's pointers as a parent gives them when it adds a screen, initialised and activated.
    CTournamentsMenuScreen &Start()
    {
        m_hubs.push_back(std::make_unique<CTournamentsMenuScreen>(Pointers()));
        CTournamentsMenuScreen &hub = *m_hubs.back();
        static_cast<IBasePointers &>(hub) = static_cast<const IBasePointers &>(*Pointers());
        hub.Init(nullptr);
        hub.Activate();
        return hub;
    }
    // A hub started and stepped until its buttons have slid in (a deadline of frames).
    CTournamentsMenuScreen &Open()
    {
        CTournamentsMenuScreen &hub = Start();
        for (int frame = 0; frame < 10000 && hub.GetPageState() == CMenuSlidingPage::ePageTransitionIn; ++frame)
            Step(hub);
        return hub;
    }
    // One frame: the application's transitions, then the hub.
    void Step(CTournamentsMenuScreen &hub)
    {
        GameTime time;
        time.elapsed = 1.0f / 60.0f;
        if (Pointers()->m_pTransitions != nullptr)
            Pointers()->m_pTransitions->Update(time.elapsed);
        hub.Process(time);
    }
    static bool Shows(const CTournamentsMenuScreen &hub, const std::string &title)
    {
        for (const char *name : {"QXOpen", "CurrentTournament", "JoinTournament", "CreateTournament", "ViewTournaments"})
            if (const CTextObject *text = hub.FindText(name); text != nullptr && text->GetText() == title)
                return true;
        return false;
    }

    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
    std::vector<std::unique_ptr<CTournamentsMenuScreen>> m_hubs;
};

// The buttons slide in from both sides over several frames, the first from the left and the second from the
// right, to W/2 -/+ 25; back is refused while they slide in, taken once they stand, then refused while they
// slide out, which takes frames too.
TEST_F(TournamentsHubScreen, TheButtonsSlideAndBackWaitsForThem)
{
    CTournamentsMenuScreen &hub = Start();
    const auto &slides = hub.GetSlides().Get();
    ASSERT_EQ(slides.size(), 3u);
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float half = static_cast<float>(GetScreenMetrics()->logicalWidth / 2);
    EXPECT_LT(slides[0].button->GetPosition().x, 0.0f);
    EXPECT_GT(slides[1].button->GetPosition().x, width);

    std::vector<float> lefts;
    for (int frame = 0; frame < 10000 && hub.GetPageState() == CMenuSlidingPage::ePageTransitionIn; ++frame)
    {
        EXPECT_FALSE(hub.HandleBackButton());
        Step(hub);
        lefts.push_back(slides[0].button->GetPosition().x);
    }
    ASSERT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageIdle);
    // 0.2 s at 60 frames a second, each frame further right.
    EXPECT_GE(lefts.size(), 10u);
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
    EXPECT_LT(lefts.front(), lefts.back());
    EXPECT_FLOAT_EQ(slides[0].button->GetPosition().x, half - 25.0f);
    EXPECT_FLOAT_EQ(slides[1].button->GetPosition().x, half + 25.0f);
    EXPECT_FLOAT_EQ(slides[2].button->GetPosition().x, half - 25.0f);

    EXPECT_TRUE(hub.HandleBackButton());
    EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    EXPECT_EQ(hub.GetTarget(), "Back");
    EXPECT_FALSE(hub.HandleBackButton());
    Step(hub);
    EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    EXPECT_LT(slides[0].button->GetPosition().x, half - 25.0f);
    EXPECT_FALSE(hub.HandleBackButton());
    EXPECT_EQ(hub.GetTarget(), "Back");
    for (int frame = 0; frame < 10000 && hub.GetPageState() == CMenuSlidingPage::ePageTransitionOut; ++frame)
        Step(hub);
    EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageDone);
    EXPECT_LT(slides[0].button->GetPosition().x + 0.0f, -width / 2.0f);
}

// The player's stored tournament arriving while the hub offers joining: the hub slides out towards a fresh hub,
// which shows "MY TOURNAMENT" instead of joining and creating.
TEST_F(TournamentsHubScreen, TheStoredTournamentArrivingReplacesTheHub)
{
    Tournament::CService *service = Pointers()->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    CTournamentsMenuScreen &first = Open();
    ASSERT_EQ(first.GetPageState(), CMenuSlidingPage::ePageIdle);
    EXPECT_TRUE(Shows(first, "JOIN TOURNAMENT"));
    EXPECT_FALSE(Shows(first, "MY TOURNAMENT"));

    // Another tournament's record changes nothing.
    Pointers()->m_pProfile->SetActiveTournamentID("T-mine");
    auto other = std::make_shared<Tournament::STournamentPublicData>();
    other->id = "T-other";
    other->creator = "host";
    service->GetRegularContext().publicData = other;
    Step(first);
    EXPECT_EQ(first.GetPageState(), CMenuSlidingPage::ePageIdle);

    auto mine = std::make_shared<Tournament::STournamentPublicData>();
    mine->id = "T-mine";
    mine->creator = "host";
    service->GetRegularContext().publicData = mine;
    Step(first);
    EXPECT_NE(first.GetPageState(), CMenuSlidingPage::ePageIdle);
    EXPECT_EQ(first.GetTarget(), CTournamentsMenuScreen::kName);

    CTournamentsMenuScreen &second = Open();
    EXPECT_TRUE(Shows(second, "MY TOURNAMENT"));
    EXPECT_FALSE(Shows(second, "JOIN TOURNAMENT"));
    EXPECT_FALSE(Shows(second, "CREATE TOURNAMENT"));
    // A hub that started with the tournament stays.
    Step(second);
    EXPECT_EQ(second.GetPageState(), CMenuSlidingPage::ePageIdle);
}

// MY TOURNAMENT pressed after the player's tournament has gone from the service (left, or cleared by the
// service while the hub stood) opens nothing, least of all the set-up page of a new tournament: the hub stays
// idle and takes the press again once the tournament is back.
TEST_F(TournamentsHubScreen, MyTournamentOpensNothingOnceTheTournamentHasGone)
{
    Tournament::CService *service = Pointers()->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    auto mine = std::make_shared<Tournament::STournamentPublicData>();
    mine->id = "T-mine";
    mine->creator = "host";
    service->GetRegularContext().publicData = mine;
    Pointers()->m_pProfile->SetActiveTournamentID("T-mine");
    CTournamentsMenuScreen &hub = Open();
    ASSERT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageIdle);
    ASSERT_TRUE(Shows(hub, "MY TOURNAMENT"));
    CBaseButton *button = nullptr;
    for (const auto &slide : hub.GetSlides().Get())
        if (auto *each = dynamic_cast<CBaseButton *>(slide.button); each != nullptr && each->GetName() == "CurrentTournament")
            button = each;
    ASSERT_NE(button, nullptr);
    const auto press = [&] {
        SButtonCB click;
        click.event = eButtonEvent_Clicked;
        hub.ButtonPressed(button, click);
        // The press is acted on once the button's flash has ended (a deadline of frames).
        for (int frame = 0; frame < 600 && hub.GetPageState() == CMenuSlidingPage::ePageIdle; ++frame)
            Step(hub);
    };

    for (const char *id : {"", "T-mine"})
    {
        auto gone = std::make_shared<Tournament::STournamentPublicData>();
        gone->id = id; // an id without a creator is no tournament either
        service->GetRegularContext().publicData = gone;
        press();
        EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageIdle) << id;
    }

    service->GetRegularContext().publicData = mine;
    press();
    EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    EXPECT_EQ(hub.GetTarget(), "CurrentTournament");
}

// The column's buttons keep the hub's scale through a touch reset (the menu resets the touches whenever it
// changes state, which set every button to its full size) and through a press and its release.
TEST_F(TournamentsHubScreen, TheButtonsKeepTheirScaleThroughAResetAndAPress)
{
    CTournamentsMenuScreen &hub = Open();
    auto *button = dynamic_cast<CFlashingButton *>(hub.GetSlides().Get()[0].button);
    ASSERT_NE(button, nullptr);
    const CVec2 scale = button->GetScale();
    ASSERT_LT(scale.x, 1.0f);
    // What the input does to every button when the menu resets the touches.
    button->ResetTouches();
    EXPECT_EQ(button->GetScale(), scale);
    button->ShowPressed();
    EXPECT_FLOAT_EQ(button->GetScale().x, scale.x * CFlashingButton::kPressScale);
    button->ShowPressed();
    EXPECT_FLOAT_EQ(button->GetScale().x, scale.x * CFlashingButton::kPressScale) << "pressed twice, scaled once";
    button->ShowReleased();
    EXPECT_EQ(button->GetScale(), scale);
    button->ShowReleased();
    EXPECT_EQ(button->GetScale(), scale);
}

// The names the hub leads on to when the menu asks it, and where its slide-out then goes; the hall of fame is
// told to return to the hub; other names, or a hub still sliding in, leave the data with the caller.
TEST_F(TournamentsHubScreen, CloseToScreenTakesTheNamesItLeadsOnTo)
{
    struct SCase
    {
        const char *name;
        bool accepted;
        const char *target;
    };
    for (const SCase &c : {SCase {"TournamentOpenHallOfFameScreen", true, "TournamentOpenHallOfFameScreen"},
                           SCase {"CreateTournamentScreen", true, "TournamentScreen"},
                           SCase {"JoinTournamentScreen", true, "TournamentScreen"},
                           SCase {"TournamentScreen", true, "TournamentScreen"},
                           SCase {"TournamentSelectScreen", true, "TournamentSelectScreen"},
                           SCase {"TournamentsMenuScreen", true, "TournamentsMenuScreen"},
                           SCase {"LeaderboardScreen", false, ""}})
    {
        SCOPED_TRACE(c.name);
        CTournamentsMenuScreen &hub = Open();
        ASSERT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageIdle);
        auto hallOfFame = std::make_unique<STournamentOpenHallOfFameScreenData>();
        STournamentOpenHallOfFameScreenData *kept = hallOfFame.get();
        std::unique_ptr<IScreenData> data = std::move(hallOfFame);
        EXPECT_EQ(hub.CloseToScreen(c.name, data), c.accepted);
        EXPECT_EQ(data == nullptr, c.accepted) << "the hub keeps what it accepts";
        if (!c.accepted)
            continue;
        EXPECT_EQ(hub.GetPageState(), CMenuSlidingPage::ePageTransitionOut);
        EXPECT_EQ(hub.GetTarget(), c.target);
        // The hall of fame comes back to the hub through the menu's return state.
        EXPECT_EQ(kept->sReturnScreen, "");
        EXPECT_EQ(kept->sMenuText, std::string(c.name) == "TournamentOpenHallOfFameScreen" ? "TournamentsMenu" : "");
    }
    std::unique_ptr<IScreenData> early = std::make_unique<STournamentOpenHallOfFameScreenData>();
    EXPECT_FALSE(Start().CloseToScreen("TournamentOpenHallOfFameScreen", early)) << "still sliding in";
    EXPECT_NE(early, nullptr);
}

// The screen metrics of a device for one case, put back afterwards.
class CMetricsScope
{
public:
    CMetricsScope(bool tablet, int width, int height, int threshold) : m_saved(*GetScreenMetrics())
    {
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->deviceClass = tablet ? SScreenMetrics::kDeviceTablet : SScreenMetrics::kDevicePhone;
        metrics->interfaceScale = 1.0f;
        metrics->widescreenThreshold = threshold;
        Resize(width, height);
    }
    ~CMetricsScope() { *GetScreenMetrics() = m_saved; }
    static void Resize(int width, int height)
    {
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->logicalWidth = metrics->fullLogicalWidth = width;
        metrics->logicalHeight = metrics->fullLogicalHeight = height;
    }

private:
    SScreenMetrics m_saved;
};

// Compact corners below 1.43125 : 1 on any device, else on phones narrower than the widescreen threshold.
TEST(TournamentsHubLayout, UseTabletLayoutByAspectThenByThePhonesWidth)
{
    struct SCase
    {
        bool tablet;
        int width;
        int height;
        int threshold;
        bool compact;
    };
    const SCase cases[] = {
        {true, 1024, 768, 512, true},   // 1.333
        {true, 1366, 768, 512, false},  // 1.779
        {true, 458, 320, 512, false},   // 1.43125 itself is not below
        {true, 457, 320, 512, true},    // 1.428
        {false, 480, 320, 512, true},   // 1.5, narrower than the threshold
        {false, 568, 320, 512, false},  // wide phone
        {false, 512, 320, 512, false},  // at the threshold
        {false, 568, 400, 512, true},   // a wide phone at 1.42
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.width) + "x" + std::to_string(entry.height));
        const CMetricsScope device(entry.tablet, entry.width, entry.height, entry.threshold);
        EXPECT_EQ(UseTabletLayout(), entry.compact);
    }
}

// A resize across the 1.43125 rule swaps the store button for the other sprite, kept in its corner.
TEST_F(TournamentsHubScreen, AResizeAcrossTheLayoutRuleSwapsTheStoreButton)
{
    const CMetricsScope device(false, 568, 320, 512);
    CTournamentsMenuScreen &hub = Open();
    ASSERT_NE(hub.GetStoreButton(), nullptr);
    EXPECT_FALSE(hub.IsSmallStoreButton());
    EXPECT_FALSE(hub.GetStoreButton()->m_compact);

    struct SStep
    {
        int width;
        int height;
        bool compact;
    };
    for (const SStep step : {SStep {568, 400, true}, SStep {568, 320, false}, SStep {600, 320, false}})
    {
        SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
        CMetricsScope::Resize(step.width, step.height);
        ScreenResizedEvent resized;
        bool stop = false;
        hub.HandleEvent(&resized, stop);
        ASSERT_NE(hub.GetStoreButton(), nullptr);
        EXPECT_EQ(hub.IsSmallStoreButton(), step.compact);
        EXPECT_EQ(hub.GetStoreButton()->m_compact, step.compact);
        EXPECT_FLOAT_EQ(hub.GetStoreButton()->GetPosition().x + hub.GetStoreButton()->GetScaledWidth(),
                        static_cast<float>(step.width) - 2.0f);
    }
}
} // namespace TournamentsHubTest
