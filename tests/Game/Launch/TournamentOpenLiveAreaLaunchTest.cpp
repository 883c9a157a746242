#include "Game/Launch/TournamentWalk.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Support/UI/ScreenshotPixel.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace TournamentOpenLiveAreaLaunchTestDetail
{
constexpr const char *kOpenId = "alpha-open-1";
constexpr const char *kSeasonId = "qx-season-alpha";
constexpr const char *kLive = CTournamentOpenSubScreen_LiveArea::kName;
constexpr std::uint64_t kHour = 3600000ull;
constexpr std::uint64_t kDay = 24ull * kHour;
constexpr std::int64_t kHourOffset = 3600000;
constexpr std::int64_t kDayOffset = 24 * kHourOffset;

// The live area's timer clock: seconds the test moves on by hand.
double g_seconds = 0.0;
double TestClock() { return g_seconds; }

std::uint64_t Now() { return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0)); }

// One stage tournament of the fixture's view.
struct SStageTour
{
    std::string id;
    std::string state = "Pending";
    bool completed = false;
    std::uint64_t players = 0;
};

// The alpha season's first open with stages of 8, 4 and 4 (16 qualifiers in four groups, 4 semi-finals, the
// final) whose view has players at every stage: the local player in qualifier 9 (group 2), semi-final 2 and the
// final; group 3 and semi-final 3 without players. Started: qualifier 0 plays.
struct SLiveOpen
{
    TournamentWalk::STournamentWalk walk;
    CSpecialEvents events;
    std::vector<std::vector<SStageTour>> stages;
    std::uint64_t starts[3] = {0, 0, 0};
    std::string savedTz;

    SLiveOpen()
    {
        // Times shown to the player are local time.
        if (const char *tz = std::getenv("TZ"))
            savedTz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        g_seconds = 0.0;
        CTournamentOpenSubScreen_LiveArea::SetTimerClock(&TestClock);
        stages.resize(3);
        for (int i = 0; i < 16; ++i)
            stages[0].push_back({"q-" + std::to_string(i), i == 0 ? "Active" : "Pending", false, i < 12 ? 8u : 0u});
        stages[0][5].players = 0;
        for (int i = 0; i < 4; ++i)
            stages[1].push_back({"s-" + std::to_string(i), "WaitingForStartTime", false, i < 3 ? 4u : 0u});
        stages[2].push_back({"f-0", "WaitingForStartTime", false, 4});
    }
    ~SLiveOpen()
    {
        CTournamentOpenSubScreen_LiveArea::SetTimerClock(nullptr);
        if (savedTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", savedTz.c_str(), 1);
        tzset();
    }
    CGameSystemPointers *Bundle() { return walk.Driver().GetGame().GetSystemPointers(); }
    CUIDriver &Driver() { return walk.Driver(); }
    Tournament::CService *Service() { return Bundle()->m_pTournamentService; }
    const std::shared_ptr<CTournamentOpenManager> &Manager() { return Bundle()->m_pOpenTournamentManager; }
    bool RunUntil(const std::function<bool()> &done) { return walk.idle.run.RunUntil(done); }

    // The season with the three stages' start times; announced, the managers read it again.
    bool LoadSeason(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, bool announce,
                    std::array<int, 3> counts = {8, 4, 4})
    {
        starts[0] = s0;
        starts[1] = s1;
        starts[2] = s2;
        std::string text = CLoopbackAppDocs::SeasonEventsFixture();
        const auto replace = [&text](const std::string &from, const std::string &to) {
            const std::size_t at = text.find(from);
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
            return at != std::string::npos;
        };
        const std::uint64_t now = Now();
        const auto stage = [](int count, std::uint64_t start) {
            return R"({"maxPlayerCount": )" + std::to_string(count) + R"(, "optional": {"startTime": )" +
                   std::to_string(start) + "}}";
        };
        // The season and its first open run now, so the tournament service keeps its manager on that open.
        if (!replace(R"("start": 1000000, "end": 9000000)", R"("start": )" + std::to_string(now - kDay) +
                                                                  R"(, "end": )" + std::to_string(now + 9 * kDay)) ||
            !replace(R"("startTime": 1000000, "endTime": 5000000)", R"("startTime": )" + std::to_string(now - kDay) +
                                                                         R"(, "endTime": )" +
                                                                         std::to_string(now + 8 * kDay)) ||
            !replace(R"([{"maxPlayerCount": 64, "optional": {"startTime": 1500000}}, {"maxPlayerCount": 8}])",
                     "[" + stage(counts[0], s0) + ", " + stage(counts[1], s1) + ", " + stage(counts[2], s2) + "]"))
            return false;
        json_spirit::mValue seasons;
        if (!json_spirit::read(text, seasons))
            return false;
        events.LoadSpecialEventList(seasons);
        Bundle()->m_pTournamentSeasonData->UpdateFromEvents(&events, announce ? walk.Events() : nullptr);
        return true;
    }
    // The servers' view of the open: the fixture's first lists, each starting at its stage's time.
    void ServeStages(std::size_t lists)
    {
        std::vector<std::vector<CLoopbackTournament::SStageTournament>> served;
        for (std::size_t s = 0; s < lists && s < stages.size(); ++s)
        {
            served.emplace_back();
            for (const SStageTour &tour : stages[s])
                served.back().push_back({tour.id, tour.state, tour.completed, starts[s], tour.players, ""});
        }
        walk.idle.run.servers->GetTournament().SetStages(kSeasonId, kOpenId, std::move(served));
    }
    // The servers answer the view with the fixture's first lists; the service asks again at once.
    bool SetView(std::size_t lists = 3)
    {
        ServeStages(lists);
        const std::size_t expected = lists;
        Service()->SetOpenPollDelay(0.0f);
        return RunUntil([&] {
            const auto &view = Manager()->GetOpenView();
            if (view.stages.size() != expected)
                return false;
            for (std::size_t s = 0; s < expected; ++s)
                for (std::size_t i = 0; i < stages[s].size() && i < view.stages[s].size(); ++i)
                    if (view.stages[s][i].completed != stages[s][i].completed)
                        return false;
            return true;
        });
    }
    // The player's way through the open: qualifier 9, semi-final 2, the final.
    void SendPath()
    {
        auto *event = new Tournament::OpenProgressionUpdateEvent();
        event->m_success = true;
        event->m_first = kSeasonId;
        event->m_second = kOpenId;
        event->m_third = Tournament::LocalPlayer();
        event->m_progressions = {{Tournament::LocalPlayer(), "q-9", "s-2"}, {Tournament::LocalPlayer(), "s-2", "f-0"}};
        walk.Events()->SendEvent(event);
    }
    // The stages start at those offsets (ms) from the server time once signed in.
    bool Reach(std::int64_t d0, std::int64_t d1, std::int64_t d2)
    {
        if (!walk.Reach())
            return false;
        const auto at = [](std::int64_t offset) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(Now()) + offset); };
        if (!LoadSeason(at(d0), at(d1), at(d2), false))
            return false;
        CLoopbackTournament &servers = walk.idle.run.servers->GetTournament();
        servers.AddSeason(kSeasonId, kOpenId, 128);
        servers.SetPlayerMetadata(Tournament::LocalPlayer(), R"({"status": "joined", "displayName": "Me"})");
        if (!servers.AddPlayer(kSeasonId, kOpenId, Tournament::LocalPlayer()))
            return false;
        ServeStages(3);
        Bundle()->m_pProfile->SetActiveOpenTournamentID("q-9");
        if (Manager() == nullptr || !Manager()->SetCurrentTournament(kOpenId) ||
            !RunUntil([&] { return Manager()->IsViewLoaded() && Manager()->GetOpenView().stages.size() == 3u; }))
            return false;
        SendPath();
        return RunUntil([&] { return Manager()->GetPlayerPath(Tournament::LocalPlayer()).size() == 3u; });
    }
    CTournamentOpenScreen *Screen()
    {
        return dynamic_cast<CTournamentOpenScreen *>(Driver().FindScreen(CTournamentOpenScreen::kName));
    }
    CTournamentOpenSubScreen_LiveArea *Live()
    {
        CTournamentOpenScreen *screen = Screen();
        return screen != nullptr ? dynamic_cast<CTournamentOpenSubScreen_LiveArea *>(screen->GetCurrentSubScreen())
                                 : nullptr;
    }
    // Menu -> SOCIAL PLAY -> TOURNAMENTS -> TAVROCK OPEN: the live area running.
    CTournamentOpenSubScreen_LiveArea *Open()
    {
        if (walk.OpenHub() == nullptr || !walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"))
            return nullptr;
        RunUntil([&] { return LiveRunning(); });
        return LiveRunning() ? Live() : nullptr;
    }
    // The live area opened and taking taps (a tap while it opens is lost).
    bool LiveRunning()
    {
        return Live() != nullptr && Live()->GetSubState() == CTournamentOpenSubScreen_Base::eSub_Running;
    }
    // Both sides settled.
    bool Settled()
    {
        return RunUntil([&] { return Live() != nullptr && !Live()->IsSideMoving(0) && !Live()->IsSideMoving(1); });
    }
    bool TapGroup(std::uint32_t group)
    {
        return Settled() && walk.Tap(kLive, "group_" + std::to_string(group)) && Settled();
    }
    // The tournament screen opened on that stage tournament.
    bool TournamentOpened(const std::string &id)
    {
        return RunUntil([&] {
            CTournamentScreen *screen = walk.Screen();
            return screen != nullptr && screen->GetPublicData().id == id;
        });
    }
    // The service's open record: the player's next map in state state, starting at startAt, joinable for a
    // minute.
    void SetMatch(std::int32_t state, std::uint64_t startAt)
    {
        Tournament::STournamentData open("q-9");
        open.creator = "open-service";
        open.creatorName = "Open";
        open.rules.maxPlayers = 8;
        open.rules.minPlayers = 8;
        open.rules.maps = {"Canyon", "Canyon", "Canyon"};
        open.rules.matchWindow = 60000;
        open.players = {Tournament::LocalPlayer(), "rival"};
        open.open.openId = kOpenId;
        open.open.seasonId = kSeasonId;
        open.bracket.rounds.resize(3);
        open.bracket.rounds[0].matchups.resize(4);
        open.bracket.rounds[0].matchups[0].players = {Tournament::LocalPlayer(), "rival"};
        open.bracket.rounds[0].matchups[0].maps.resize(1);
        open.bracket.rounds[0].matchups[0].maps[0].state = static_cast<Tournament::EMatchupState::Enum>(state);
        open.bracket.rounds[0].matchups[0].maps[0].startAt = startAt;
        Service()->GetOpenContext().data = open;
    }
    void ClearMatch() { Service()->GetOpenContext().data = Tournament::STournamentData(); }
    std::string NextGame() { return Driver().ReadText(kLive, "next_game"); }
};

std::string TimeText(const CLoc *loc, std::uint64_t start)
{
    return TournamentTime::GetTimeText(loc, start, Now(), Tournament::Settings::qxopen_show_countdown_time_seconds,
                                       "%b %d %H:%M %Z", true);
}

// TAVROCK OPEN while the stages run: 16 qualifiers in four groups, 4 semi-finals in two columns and the final;
// group 2 on the right holds qualifiers 8 to 11 and, with the player's qualifier 9, wears the season's colour;
// group 3 without players is grey and its qualifiers take no taps; both sides open at once, a tap of another
// group on a side only closes the open one, a qualifier tapped while its group closes does nothing and, once
// open, goes to its tournament.
TEST(TournamentOpenLiveAreaLaunch, TheBracketShowsThePathAndOpensAGroupOnEachSide)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(-kHourOffset, 2 * kDayOffset, 3 * kDayOffset));
    CTournamentOpenSubScreen_LiveArea *live = open.Open();
    ASSERT_NE(live, nullptr);
    CUIDriver &driver = open.Driver();

    const TournamentOpenLiveRules::SBracketSizes &sizes = live->GetSizes();
    EXPECT_EQ(sizes.qualifiers, 16u);
    EXPECT_EQ(sizes.semiFinals, 4u);
    EXPECT_EQ(sizes.perGroup, 4u);
    EXPECT_EQ(live->GetVisualisationBuilds(), 1);
    ASSERT_EQ(live->GetGroups().size(), 4u);
    ASSERT_EQ(live->GetSemiFinals().size(), 4u);
    ASSERT_EQ(live->GetQualifiers().size(), 4u);
    // Two columns of two semi-finals; the groups outside them, group 2 on the right, holding qualifiers 8 to 11.
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const float semiX = live->GetSemiFinals()[i].button->GetPosition().x;
        const float groupX = live->GetGroups()[i].button->GetPosition().x;
        EXPECT_FLOAT_EQ(semiX, i < 2 ? -90.0f : 90.0f);
        EXPECT_FLOAT_EQ(groupX, i < 2 ? -180.0f : 180.0f);
        EXPECT_EQ(live->GetQualifiers()[i].size(), 4u);
        EXPECT_EQ(driver.FindButton(kLive, "semi_" + std::to_string(i)), live->GetSemiFinals()[i].button);
    }
    EXPECT_EQ(live->GetQualifiers()[2][1].button->GetName(), "qualifier_01_02_01");
    EXPECT_EQ(driver.ReadText(kLive, "qualifier_time_0"), "[LIVE]");
    EXPECT_EQ(driver.ReadText(kLive, "semi_time_1"),
              TournamentTime::FormatLocalTime(static_cast<std::int64_t>(open.starts[1] / 1000), "%b %d %H:%M %Z"));
    // The player's group and qualifier in the season's colour; the group without players grey.
    EXPECT_EQ(live->GetGroups()[2].playerQualifier, 1);
    const CRGBA seasonColour = open.Manager()->GetCurrentSeason().brackets_local_winner_line_colour;
    EXPECT_EQ(live->GetGroups()[2].arrow->GetColour(0), seasonColour);
    EXPECT_FLOAT_EQ(*live->GetGroups()[2].saturation, 1.0f);
    EXPECT_FLOAT_EQ(*live->GetGroups()[3].saturation, 0.25f);
    EXPECT_FLOAT_EQ(*live->GetSemiFinals()[3].saturation, 0.25f);
    EXPECT_TRUE(live->GetSemiFinals()[3].button->IsDisabled());
    EXPECT_FALSE(live->GetSemiFinals()[2].button->IsDisabled());
    EXPECT_TRUE(live->GetQualifiers()[0][0].light->IsShown());
    EXPECT_TRUE(driver.FindButton(CTournamentOpenScreen::kName, "Forward") != nullptr);
    ASSERT_TRUE(open.RunUntil([&] { return driver.ReadText(CTournamentOpenScreen::kName, "forward") == "GO"; }));

    // No group open; the season's colour on the player's group's arrow.
    open.walk.Screenshot("tournament_open_live_closed.png");
    if (driver.HasGraphics())
    {
        const std::string path = driver.SaveScreenshot("tournament_open_live_arrow.png");
        const CVec3 at = live->GetGroups()[2].arrow->GetWorldPosition();
        const std::array<int, 3> pixel = ScreenshotPixelAt(path, CVec2(at.x, at.y));
        EXPECT_NEAR(pixel[0], seasonColour.r, 40) << at.x << "," << at.y;
        EXPECT_NEAR(pixel[1], seasonColour.g, 40);
        EXPECT_NEAR(pixel[2], seasonColour.b, 40);
    }

    // Left, then right: both stay open.
    ASSERT_TRUE(open.TapGroup(0));
    EXPECT_EQ(live->GetOpenGroup(0), 0);
    ASSERT_TRUE(open.TapGroup(2));
    EXPECT_EQ(live->GetOpenGroup(0), 0);
    EXPECT_EQ(live->GetOpenGroup(1), 2);
    EXPECT_TRUE(live->GetClip(0)->IsShown());
    EXPECT_TRUE(live->GetClip(1)->IsShown());
    EXPECT_EQ(live->GetQualifierPanel(2)->GetParent(), live->GetClip(1));
    // The group slid to the top row; its qualifiers below it, those with players taking taps.
    EXPECT_FLOAT_EQ(live->GetGroups()[2].button->GetPosition().y, -39.0f);
    EXPECT_FALSE(live->GetQualifiers()[2][1].button->IsDisabled());
    EXPECT_FALSE(live->GetQualifiers()[0][0].button->IsDisabled());
    open.walk.Screenshot("tournament_open_live_both_open.png");

    // The side's other group is faded out and takes no tap while one is open; the open one's tap closes it and a
    // further tap opens the other, grey with no qualifier to tap.
    EXPECT_TRUE(live->GetGroups()[3].button->IsDisabled());
    CVec2 place;
    EXPECT_FALSE(driver.FindPlace(kLive, "group_3", place));
    ASSERT_TRUE(open.TapGroup(2));
    EXPECT_EQ(live->GetOpenGroup(1), -1);
    EXPECT_FALSE(live->GetGroups()[3].button->IsDisabled());
    EXPECT_EQ(live->GetQualifierPanel(2)->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(live->GetGroups()[2].button->GetPosition().y, -13.0f);
    EXPECT_EQ(live->GetOpenGroup(0), 0);
    ASSERT_TRUE(open.TapGroup(3));
    EXPECT_EQ(live->GetOpenGroup(1), 3);
    for (const SOpenQualifierEntry &entry : live->GetQualifiers()[3])
        EXPECT_TRUE(entry.button->IsDisabled()) << entry.button->GetName();
    // Group 2's qualifiers are not in view: a tap finds nothing to press.
    EXPECT_FALSE(driver.FindPlace(kLive, "qualifier_01_02_01", place));
    open.walk.Screenshot("tournament_open_live_grey_group.png");
    ASSERT_TRUE(open.TapGroup(3));
    ASSERT_TRUE(open.TapGroup(2));
    ASSERT_EQ(live->GetOpenGroup(1), 2);

    // While the group closes its qualifier does nothing.
    ASSERT_TRUE(open.walk.Tap(kLive, "group_2"));
    ASSERT_TRUE(live->IsSideMoving(1));
    driver.PressAt(CVec2(live->GetQualifiers()[2][1].button->GetWorldPosition().x,
                         live->GetQualifiers()[2][1].button->GetWorldPosition().y));
    driver.RunFrames(1);
    driver.ReleaseAt(CVec2(live->GetQualifiers()[2][1].button->GetWorldPosition().x,
                           live->GetQualifiers()[2][1].button->GetWorldPosition().y));
    driver.RunFrames(1);
    ASSERT_TRUE(open.Settled());
    EXPECT_EQ(open.Screen()->GetScreenState(), CTournamentOpenScreen::eState_Active);
    EXPECT_EQ(live->GetOpenGroup(1), -1);

    // Open: qualifier 1 of group 2 is stage tournament 9.
    ASSERT_TRUE(open.TapGroup(2));
    ASSERT_TRUE(open.walk.Tap(kLive, "qualifier_01_02_01"));
    ASSERT_TRUE(open.TournamentOpened("q-9"));
    open.walk.ReleaseReads();
}

// The next-game line as one table of the player's map and the stages' times: before the qualifiers their start,
// once started the stage alone, a qualifier done the semi-finals' start, a passed join window 306, a map in state
// 4 307, the final completed nothing.
TEST(TournamentOpenLiveAreaLaunch, TheNextGameLineFollowsTheMapAndTheStages)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(2 * kDayOffset, 3 * kDayOffset, 4 * kDayOffset));
    ASSERT_NE(open.Open(), nullptr);
    const CLoc *loc = open.Driver().GetGame().m_pLoc;
    const std::string prefix = "Your Next Game:\n";

    struct SCase
    {
        const char *what;
        std::int64_t s0, s1, s2; // hours from now
        bool qualifierDone, semiDone, finalDone;
        std::int32_t mapState; // -1: no match record
        std::int64_t mapStart; // minutes from now
        std::string expected;  // "@0" / "@1": the stage's start time follows
    };
    const SCase cases[] = {
        {"before the qualifiers", 48, 72, 96, false, false, false, -1, 0, "QUALIFIERS: @0"},
        {"qualifier playing", -1, 72, 96, false, false, false, -1, 0, "QUALIFIERS"},
        {"qualifier done", -2, 72, 96, true, false, false, -1, 0, "SEMI-FINALS: @1"},
        {"join window passed", -2, 72, 96, true, false, false, 0, -10, "#306"},
        {"map unavailable", -2, 72, 96, true, false, false, 4, -10, "#307"},
        {"final completed", -30, -20, -10, true, true, true, -1, 0, ""},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::uint64_t at = Now();
        const auto hours = [at](std::int64_t h) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + h * static_cast<std::int64_t>(kHour)); };
        ASSERT_TRUE(open.LoadSeason(hours(c.s0), hours(c.s1), hours(c.s2), true));
        open.stages[0][9].completed = c.qualifierDone;
        open.stages[1][2].completed = c.semiDone;
        open.stages[2][0].completed = c.finalDone;
        ASSERT_TRUE(open.SetView());
        if (c.mapState < 0)
            open.ClearMatch();
        else
            open.SetMatch(c.mapState, static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + c.mapStart * 60000));
        std::string expected = c.expected;
        if (expected.size() > 2 && expected.substr(expected.size() - 2) == "@0")
            expected = prefix + expected.substr(0, expected.size() - 2) + TimeText(loc, hours(c.s0));
        else if (expected.size() > 2 && expected.substr(expected.size() - 2) == "@1")
            expected = prefix + expected.substr(0, expected.size() - 2) + TimeText(loc, hours(c.s1));
        else if (!expected.empty() && expected[0] == '#')
            expected = prefix + loc->GetText(static_cast<std::uint32_t>(std::stoul(expected.substr(1))));
        else if (!expected.empty())
            expected = prefix + expected;
        EXPECT_TRUE(open.RunUntil([&] { return open.NextGame() == expected; }))
            << "shown: " << open.NextGame() << "\nexpected: " << expected;
    }
    open.walk.Screenshot("tournament_open_live_final_done.png");
    open.walk.ReleaseReads();
}

// The player's match joinable on arrival: the question once; NOT YET leaves the screen as it was and it never
// asks again; arriving again asks again, and GO opens the player's tournament. Waiting 5 s until the match
// becomes joinable opens it without asking.
TEST(TournamentOpenLiveAreaLaunch, AJoinableMatchAsksOnceOnArrivalAndGoesAtOnceAfterWaiting)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(-kHourOffset, 2 * kDayOffset, 3 * kDayOffset));
    const std::uint64_t now = Now();
    CUIDriver &driver = open.Driver();
    const CLoc *loc = driver.GetGame().m_pLoc;
    open.SetMatch(0, now - 1000);

    CTournamentOpenSubScreen_LiveArea *live = open.Open();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), loc->GetText(235));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "message"), loc->GetText(236));
    EXPECT_EQ(open.NextGame(), "Your Next Game:\nJoin now!");
    open.walk.Screenshot("tournament_open_live_prompt.png");
    ASSERT_TRUE(open.walk.Tap(CConfirmationScreen::kName, "ConfirmNo_PendingTournamentMatch"));
    ASSERT_TRUE(open.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }));
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(live->GetPromptsShown(), 1);
    EXPECT_EQ(open.Live(), live);
    EXPECT_EQ(open.Screen()->GetScreenState(), CTournamentOpenScreen::eState_Active);

    // Back to the hub and in again: a new live area asks again; GO opens the player's tournament.
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(open.RunUntil([&] { return open.Screen() == nullptr; }));
    open.SetMatch(0, Now() - 1000);
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_PendingTournamentMatch"));
    ASSERT_TRUE(open.TournamentOpened("q-9"));
    open.walk.ReleaseReads();
}

TEST(TournamentOpenLiveAreaLaunch, WaitingFiveSecondsUntilTheMatchIsJoinableGoesWithoutAsking)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(-kHourOffset, 2 * kDayOffset, 3 * kDayOffset));
    const std::uint64_t now = Now();
    CUIDriver &driver = open.Driver();
    open.SetMatch(0, now + kHour);
    CTournamentOpenSubScreen_LiveArea *live = open.Open();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(open.RunUntil([&] { return open.NextGame().rfind("Your Next Game:\nStarts in ", 0) == 0; }))
        << open.NextGame();
    g_seconds += 6.0;
    open.SetMatch(0, Now() - 1000);
    int prompts = 0;
    ASSERT_TRUE(open.RunUntil([&] {
        prompts += driver.FindScreen(CConfirmationScreen::kName) != nullptr ? 1 : 0;
        return open.walk.Screen() != nullptr;
    }));
    EXPECT_EQ(prompts, 0);
    ASSERT_TRUE(open.TournamentOpened("q-9"));
    open.walk.ReleaseReads();
}

// The live area slides in and takes taps while the menu under it still darkens: a press on the final then,
// released once the menu has darkened, opens the final.
TEST(TournamentOpenLiveAreaLaunch, APressWhileTheMenuUnderItDarkensIsKept)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(-kHourOffset, 2 * kDayOffset, 3 * kDayOffset));
    CUIDriver &driver = open.Driver();
    CMainMenuScreen *menu = open.walk.idle.menu;
    ASSERT_NE(open.walk.OpenHub(), nullptr);
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(open.RunUntil([&] { return open.LiveRunning(); }));
    ASSERT_EQ(menu->GetMenuState(), CMainMenuScreen::eDarkenToSubScreen);
    // Where the button stands now (its place for touches follows at its next drawing).
    CSpriteButton *final = open.Live()->GetFinal().button;
    ASSERT_NE(final, nullptr);
    final->UpdateWorldMatrix(true);
    const CVec2 place(final->GetWorldPosition().x, final->GetWorldPosition().y);
    driver.PressAt(place);
    ASSERT_TRUE(open.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu; }));
    driver.RunFrames(1);
    driver.ReleaseAt(place);
    ASSERT_TRUE(open.TournamentOpened("f-0"));
    open.walk.ReleaseReads();
}

// Two stage lists build only the final (its tap opens nothing); an empty semi-final list and a second stage of
// no players (no groups, O = 0) navigate nowhere and do not crash.
TEST(TournamentOpenLiveAreaLaunch, ShortListsAndEmptyStagesBuildLittleAndNavigateNowhere)
{
    SLiveOpen open;
    ASSERT_TRUE(open.Reach(-kHourOffset, 2 * kDayOffset, 3 * kDayOffset));
    CUIDriver &driver = open.Driver();
    ASSERT_TRUE(open.SetView(2));
    CTournamentOpenSubScreen_LiveArea *live = open.Open();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->GetGroups().empty());
    EXPECT_TRUE(live->GetSemiFinals().empty());
    EXPECT_TRUE(live->GetQualifiers().empty());
    ASSERT_NE(live->GetFinal().button, nullptr);
    open.walk.Screenshot("tournament_open_live_final_only.png");
    ASSERT_TRUE(open.Settled());
    ASSERT_TRUE(open.walk.Tap(kLive, "final"));
    driver.RunFrames(30);
    EXPECT_EQ(open.Live(), live);
    EXPECT_EQ(open.Screen()->GetScreenState(), CTournamentOpenScreen::eState_Active);
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(open.RunUntil([&] { return open.Screen() == nullptr; }));

    // Three lists, the semi-finals' empty: a qualifier and a semi-final go nowhere.
    open.stages[1].clear();
    ASSERT_TRUE(open.SetView(3));
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(open.RunUntil([&] { return open.LiveRunning(); }));
    live = open.Live();
    ASSERT_TRUE(open.TapGroup(1));
    ASSERT_TRUE(open.walk.Tap(kLive, "qualifier_00_01_00"));
    ASSERT_TRUE(open.walk.Tap(kLive, "semi_0"));
    driver.RunFrames(30);
    EXPECT_EQ(open.Live(), live);
    EXPECT_EQ(open.Screen()->GetScreenState(), CTournamentOpenScreen::eState_Active);
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(open.RunUntil([&] { return open.Screen() == nullptr; }));

    // Semi-finals of no places: no groups and no qualifiers a group (O = 0); the player's qualifier marks
    // nothing; the final still goes.
    const std::uint64_t at = Now();
    ASSERT_TRUE(open.LoadSeason(at - kHour, at + 2 * kDay, at + 3 * kDay, true, {8, 0, 4}));
    open.stages[1].assign(4, {"s-x", "Pending", false, 0});
    ASSERT_TRUE(open.SetView(3));
    ASSERT_TRUE(open.RunUntil([&] { return open.Manager()->GetCurrentOpen().stages.size() == 3u &&
                                            open.Manager()->GetCurrentOpen().stages[1].maxPlayerCount == 0; }));
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(open.RunUntil([&] { return open.LiveRunning(); }));
    EXPECT_EQ(open.Live()->GetSizes().perGroup, 0u);
    EXPECT_TRUE(open.Live()->GetGroups().empty());
    // A tap while the sides still slide in is lost.
    ASSERT_TRUE(open.Settled());
    ASSERT_TRUE(open.walk.Tap(kLive, "final"));
    ASSERT_TRUE(open.TournamentOpened("f-0"));
    open.walk.ReleaseReads();
}
} // namespace TournamentOpenLiveAreaLaunchTestDetail
