#include "Game/Social/Tournaments/TournamentService.h"

#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Networking/Services/Notifications/NotificationManager.h"

#include "TournamentLoopback.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace TournamentRefreshTest
{
using namespace Tournament;
using namespace TournamentLoopback;

// The service signed in as "host" but with its channel reads failing at once (no usable session), so each
// refresh shows as one failed update result, counted here, with the pushes of a notification manager of its own.
class TournamentRefresh : public CTournamentLoopbackTest,
                          public CObserver<UpdateTournamentResultEvent>,
                          public CObserver<GoToTournamentEvent>
{
protected:
    void SetUp() override
    {
        CTournamentLoopbackTest::SetUp();
        Settings::enabled = true;
        CService::SProfileLink link;
        link.setActiveTournamentID = [this](const std::string &id) { regularId = id; };
        link.setActiveOpenTournamentID = [this](const std::string &id) { openId = id; };
        link.save = [this] { ++saves; };
        link.requestPlayerStats = [this](const std::string &id) { asked.push_back(id); };
        link.storeOwnStats = [this] { ++ownStats; };
        service = std::make_unique<CService>(std::move(link));
        service->SetServerClock([] { return kServerClock; });
        service->Subscribe(&events);
        service->SetNotifications(&notifications, [this] { return menuUp; });
        CObserver<UpdateTournamentResultEvent>::Subscribe(&events);
        CObserver<GoToTournamentEvent>::Subscribe(&events);
    }
    void TearDown() override
    {
        CObserver<UpdateTournamentResultEvent>::Subscribe(nullptr);
        CObserver<GoToTournamentEvent>::Subscribe(nullptr);
        service.reset();
        CTournamentLoopbackTest::TearDown();
    }
    void HandleEvent(UpdateTournamentResultEvent *event, bool &) override { refreshes += event->success ? 0 : 1; }
    void HandleEvent(GoToTournamentEvent *event, bool &) override { opened.push_back(event->tournament.id); }

    // A regular tournament of four with the host in it, followed by the service, its timer just restarted.
    CService::STournamentContext &Follow(const std::string &id)
    {
        CService::STournamentContext &context = service->GetRegularContext();
        context.data = Tournament4(id);
        context.data.players = {"host", "p1", "p2", "p3"};
        context.publicData = std::make_shared<STournamentPublicData>(MakePublicData(context.data));
        context.forceUpdate = false;
        return context;
    }
    static SRemoteNotification Push(const std::string &data, std::int32_t type = 2, bool launched = false)
    {
        SRemoteNotification push;
        push.type = type;
        push.payload["data"] = data;
        push.launched = launched;
        return push;
    }
    // Refreshes the context once with the channel read failing at once; the refreshes it made.
    int Refresh(CService::STournamentContext &context)
    {
        const int before = refreshes;
        StoreSignedInSession("");
        service->ProcessUpdateTournament(context);
        StoreSignedInSession("host");
        return refreshes - before;
    }

    CNotificationManager notifications;
    bool menuUp = true;
    int refreshes = 0;
    std::vector<std::string> opened;
    std::string regularId;
    std::string openId;
    int saves = 0;
    int ownStats = 0;
    std::vector<std::string> asked;
    std::unique_ptr<CService> service;
};

TEST_F(TournamentRefresh, PushesAboutTheTournamentForceOneRefreshAndAreConsumedOnce)
{
    struct SCase
    {
        const char *name;
        SRemoteNotification push;
        int refreshes; // at the refresh that examines it
        bool consumed; // gone from the manager afterwards
        bool opens;    // the menus are asked to open "r-1"
    };
    const std::string about = R"({"type":"tournament","tournament_id":"r-1"})";
    SRemoteNotification withUuid = Push(about);
    withUuid.payload["push_delivery_uuid"] = "u-1";
    SRemoteNotification fromBackground = Push(about);
    fromBackground.fromBackground = true;
    const SCase cases[] = {
        {"a push of this tournament", Push(about), 1, true, false},
        {"one with a delivery id", withUuid, 1, true, false},
        {"a launch push without a delivery id", Push(about, 2, true), 1, true, true},
        {"one that arrived in the background", fromBackground, 1, true, true},
        {"another tournament's", Push(R"({"type":"tournament","tournament_id":"r-2"})"), 0, true, false},
        {"a type not exactly tournament", Push(R"({"type":"Tournament","tournament_id":"r-1"})"), 0, false, false},
        {"another kind of notification", Push(about, 1), 0, false, false},
        {"data that is not an object", Push(R"(["tournament"])"), 0, false, false},
        {"malformed data", Push(R"({"type":"tournament",)"), 0, false, false},
        {"an id no tournament has", Push(R"({"type":"tournament","tournament_id":"../r-1"})", 2, true), 0, true, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CService::STournamentContext &context = Follow("r-1");
        opened.clear();
        notifications.TakeReceived([](const SRemoteNotification &) { return true; });
        notifications.OnNotificationReceived(c.push);
        EXPECT_EQ(Refresh(context), c.refreshes);
        EXPECT_EQ(notifications.GetReceived().empty(), c.consumed);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"r-1"} : std::vector<std::string>{});
        // Examined once: the next refresh neither refreshes again nor opens the tournament again.
        opened.clear();
        EXPECT_EQ(Refresh(context), 0);
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(TournamentRefresh, PushesWaitForTheMainMenuAndNeverClearAPendingRefresh)
{
    CService::STournamentContext &context = Follow("r-1");
    menuUp = false;
    notifications.OnNotificationReceived(Push(R"({"type":"tournament","tournament_id":"r-1"})", 2, true));
    EXPECT_EQ(Refresh(context), 0);
    EXPECT_EQ(notifications.GetReceived().size(), 1u);
    EXPECT_TRUE(opened.empty());
    menuUp = true;
    EXPECT_EQ(Refresh(context), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"r-1"});

    // A push about another tournament leaves this context's pending refresh in place.
    context.forceUpdate = true;
    notifications.OnNotificationReceived(Push(R"({"type":"tournament","tournament_id":"r-9"})"));
    EXPECT_EQ(Refresh(context), 1);

    // A malformed payload is reported once, however often it is examined, and stays for its other readers.
    notifications.OnNotificationReceived(Push("{not json"));
    log.Clear();
    for (int refresh = 0; refresh < 3; ++refresh)
        Refresh(context);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &line)
                            { return line.find("push's data is not JSON") != std::string::npos; }),
              1);
    EXPECT_EQ(notifications.GetReceived().size(), 1u);
}

TEST_F(TournamentRefresh, InboxLeaveMarkersResetTheirKindOfTournament)
{
    struct SCase
    {
        const char *name;
        const char *tournamentId;
        const char *openTournamentId;
        bool regularKept;
        bool openKept;
    };
    const SCase cases[] = {
        {"LEAVE with no open id resets the regular one", "LEAVE", "", false, true},
        {"an open LEAVE resets the open one whatever the tournament id", "r-1", "LEAVE", true, false},
        {"an open LEAVE with the id LEAVE too", "LEAVE", "LEAVE", true, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Follow("r-1");
        regularId = "r-1";
        service->GetOpenContext().InitialiseOpen("o-1", "open-1", "season-1");
        openId = "o-1";
        IsInTournamentEvent answer;
        answer.m_success = true;
        answer.m_tournamentID = c.tournamentId;
        answer.m_openTournamentID = c.openTournamentId;
        bool stop = false;
        service->HandleEvent(&answer, stop);
        EXPECT_EQ(service->GetRegularContext().data.id.empty(), !c.regularKept);
        EXPECT_EQ(regularId.empty(), !c.regularKept);
        EXPECT_EQ(service->GetOpenContext().data.id.empty(), !c.openKept);
        EXPECT_EQ(openId.empty(), !c.openKept);
    }
}

TEST_F(TournamentRefresh, ResultsOfOtherTournamentsAndRecordsThatDropThePlayer)
{
    CService::STournamentContext &context = Follow("r-1");
    regularId = "r-1";
    bool stop = false;

    // A create result while another regular tournament is followed changes nothing and names both.
    std::vector<std::string> rooms;
    CService::SMatchPort port;
    port.setupRoom = [&rooms](const STournamentData &tournament) { rooms.push_back(tournament.id); };
    service->SetMatchPort(std::move(port));
    log.Clear();
    CreateTournamentResultEvent created(true, ERR_TOURNAMENT_NO_ERROR, Tournament4("r-2"),
                                        MakePublicData(Tournament4("r-2")));
    service->HandleEvent(&created, stop);
    EXPECT_EQ(context.data.id, "r-1");
    EXPECT_EQ(regularId, "r-1");
    EXPECT_EQ(ownStats, 0);
    EXPECT_TRUE(rooms.empty());
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(std::any_of(
        lines.begin(), lines.end(),
        [](const std::string &line)
        {
            return line.find("Trying to handle creating a tournament (r-2) while in a different tournament (r-1)") !=
                   std::string::npos;
        }));

    // A record that no longer lists the player while the one held did is taken and read again at once.
    STournamentData dropped = context.data;
    dropped.creator = "p1";
    dropped.players = {"p1", "p2", "p3"};
    UpdateTournamentResultEvent read(true, ERR_TOURNAMENT_NO_ERROR, dropped, kServerClock);
    service->HandleEvent(&read, stop);
    EXPECT_EQ(context.data.players, dropped.players);
    EXPECT_TRUE(context.forceUpdate);
    EXPECT_EQ(regularId, "r-1");

    // Listed in neither: the tournament is dropped.
    context.forceUpdate = false;
    service->HandleEvent(&read, stop);
    EXPECT_TRUE(context.data.id.empty());
    EXPECT_TRUE(regularId.empty());

    // Accepted creates and joins set the match room up for the tournament.
    CreateTournamentResultEvent own(true, ERR_TOURNAMENT_NO_ERROR, Tournament4("r-3"), MakePublicData(Tournament4("r-3")));
    service->HandleEvent(&own, stop);
    EXPECT_EQ(rooms, std::vector<std::string> {"r-3"});
    JoinTournamentResultEvent joined(true, ERR_TOURNAMENT_NO_ERROR, Tournament4("r-3"), "host");
    service->HandleEvent(&joined, stop);
    EXPECT_EQ(rooms, (std::vector<std::string> {"r-3", "r-3"}));
}

TEST_F(TournamentRefresh, PlayersStatisticsAreAskedForOnceEachWithoutFillers)
{
    CService::STournamentContext &context = Follow("r-1");
    STournamentData read = context.data;
    read.players = {"host", "p1", "DUMMY", "", "p1"};
    SMatchupData first;
    first.players = {"p2", "DUMMY"};
    SMatchupData second;
    second.players = {"host", "p3"};
    SBracketRound round;
    round.matchups = {first, second};
    read.bracket.rounds = {round};
    bool stop = false;
    UpdateTournamentResultEvent event(true, ERR_TOURNAMENT_NO_ERROR, read, kServerClock);
    service->HandleEvent(&event, stop);
    const std::vector<std::string> all = {"host", "p1", "p2", "p3"};
    EXPECT_EQ(asked, all);
    EXPECT_EQ(service->GetRequestedStats(), all);

    // A read again asks nobody again; an answer takes its player off the list, an answer to another requester
    // is not this service's, and an answered player is not asked for again.
    service->HandleEvent(&event, stop);
    EXPECT_EQ(asked.size(), 4u);
    service->OnPlayerStatsReceived("p1");
    service->OnPlayerStatsReceived("stranger");
    EXPECT_EQ(service->GetRequestedStats(), (std::vector<std::string>{"host", "p2", "p3"}));
    service->HandleEvent(&event, stop);
    EXPECT_EQ(asked.size(), 4u);

    // A join stores the player's own statistics.
    service->ResetRegularTournament(false);
    JoinTournamentResultEvent joined(true, ERR_TOURNAMENT_NO_ERROR, read, "host");
    service->HandleEvent(&joined, stop);
    EXPECT_EQ(ownStats, 1);
    EXPECT_EQ(regularId, "r-1");
}
} // namespace TournamentRefreshTest

namespace TournamentOpenPollingTest
{
using namespace Tournament;

// The open polling against scripted manager answers; the service's clock is the frame time the test hands it.
class TournamentOpenPolling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::Reset();
        Settings::enabled = true;
        Settings::inbox_update_interval = 1000000;
        Settings::qxopen_background_update_interval = {{60000, 5.0f}, {10000, 2.0f}};
        Settings::qxopen_background_update_interval_low_prio = {{60000, 50.0f}, {10000, 20.0f}};
        Settings::qxopen_live_area_update_interval = {{60000, 7.0f}};
        Settings::qxopen_live_area_update_interval_low_prio = {{60000, 70.0f}};
        Settings::qxopen_staging_area_update_interval = {{60000, 3.0f}};
        Settings::qxopen_staging_area_update_interval_low_prio = {{60000, 30.0f}};
        CService::SOpenPort port;
        port.liveStageId = [this](std::uint64_t) { return live; };
        port.currentTournamentId = [this] { return current; };
        port.setCurrentTournament = [this](const std::string &id)
        {
            switched.push_back(id);
            current = id;
        };
        port.seasonValid = [this] { return seasonValid; };
        port.poll = [this] { ++polls; };
        port.startTimes = [this] { return startTimes; };
        port.otherStartTimes = [this] { return otherTimes; };
        port.playerListed = [this] { return listed; };
        port.hasViewData = [this] { return viewData; };
        port.screen = [this] { return screen; };
        service.SetServerClock([this] { return now; });
        service.SetOpenPort(std::move(port));
    }
    void TearDown() override { Settings::Reset(); }

    // Frames of a tenth of a second for the seconds given; the polls made.
    int Run(float seconds)
    {
        const int before = polls;
        for (int frame = 0; frame < static_cast<int>(seconds * 10.0f + 0.5f); ++frame)
            service.Process(0.1f);
        return polls - before;
    }
    // Seconds of frames until the next poll (bounded).
    float NextPoll()
    {
        const int before = polls;
        for (int frame = 1; frame <= 10000; ++frame)
        {
            service.Process(0.1f);
            if (polls != before)
                return static_cast<float>(frame) * 0.1f;
        }
        return -1.0f;
    }

    CLogCapture log;
    CService service;
    std::uint64_t now = 1000000;
    std::string live = "open-1";
    std::string current = "open-1";
    std::vector<std::string> switched;
    bool seasonValid = true;
    int polls = 0;
    std::vector<std::uint64_t> startTimes;
    std::vector<std::uint64_t> otherTimes;
    bool listed = true;
    bool viewData = true;
    CService::EOpenScreen screen = CService::EOpenScreen::None;
};

TEST_F(TournamentOpenPolling, TheTablesGiveTheIntervalOfTheDistance)
{
    const tUpdateIntervals table = {{60000, 5.0f}, {10000, 2.0f}};
    struct SCase
    {
        std::uint64_t distance;
        float seconds;
    };
    // The last entry whose distance is at least the given one; when none is, the first entry's.
    for (const SCase c :
         {SCase{5000, 2.0f}, SCase{10000, 2.0f}, SCase{30000, 5.0f}, SCase{60000, 5.0f}, SCase{90000, 5.0f}})
        EXPECT_EQ(CService::LookUpInterval(table, c.distance), c.seconds) << c.distance;
    EXPECT_EQ(CService::LookUpInterval({}, 5000), 0.0f);

    using EOpenScreen = CService::EOpenScreen;
    struct STableCase
    {
        const char *name;
        bool listed;
        bool viewData;
        EOpenScreen screen;
        float seconds;
    };
    const STableCase tables[] = {
        {"staging, listed", true, true, EOpenScreen::Staging, 3.0f},
        {"staging, not listed", false, true, EOpenScreen::Staging, 30.0f},
        {"live, not listed", false, true, EOpenScreen::Live, 70.0f},
        {"live, no view data yet", false, false, EOpenScreen::Live, 7.0f},
        {"no screen, no view data", false, false, EOpenScreen::None, 7.0f},
        {"background, listed", true, true, EOpenScreen::None, 5.0f},
        {"background, not listed", false, true, EOpenScreen::None, 50.0f},
    };
    for (const STableCase &c : tables)
        EXPECT_EQ(CService::OpenPollInterval(30000, c.listed, c.viewData, c.screen), c.seconds) << c.name;
}

TEST_F(TournamentOpenPolling, ItPollsAtTheRateOfTheNextStartAndFollowsTheLiveStage)
{
    // A start 30 s ahead: every 5 s (background, listed).
    startTimes = {now - 1000, now + 30000};
    EXPECT_NEAR(NextPoll(), 0.1f, 0.01f);
    EXPECT_NEAR(NextPoll(), 5.0f, 0.15f);
    // Closer than 10 s: every 2 s, from the poll after the one already set.
    now += 25000;
    EXPECT_NEAR(NextPoll(), 5.0f, 0.15f);
    EXPECT_NEAR(NextPoll(), 2.0f, 0.15f);
    // No start ahead: the interval of the distance since the last start, past the table its first entry's.
    startTimes = {now - 100000};
    NextPoll();
    EXPECT_NEAR(NextPoll(), 5.0f, 0.15f);
    // The manager's first list empty: its second one.
    startTimes.clear();
    otherTimes = {now + 5000};
    NextPoll();
    EXPECT_NEAR(NextPoll(), 2.0f, 0.15f);
    // Both empty: reported once while they stay empty, and polled at the interval of an hour away.
    otherTimes.clear();
    log.Clear();
    NextPoll();
    EXPECT_NEAR(NextPoll(), 5.0f, 0.15f);
    NextPoll();
    EXPECT_EQ(log.Count("Missing start times for open"), 1u);

    // Another stage live: the manager switches to it and that frame polls nothing; the next one polls.
    live = "open-2";
    startTimes = {now + 30000};
    const float wait = NextPoll();
    EXPECT_EQ(switched, std::vector<std::string>{"open-2"});
    EXPECT_NEAR(wait, 5.1f, 0.15f);

    // Without a valid season nothing is polled; the screen delays the next poll.
    seasonValid = false;
    EXPECT_EQ(Run(100.0f), 0);
    seasonValid = true;
    service.SetOpenPollDelay(30.0f);
    EXPECT_NEAR(NextPoll(), 30.0f, 0.15f);
}
} // namespace TournamentOpenPollingTest
