/*
 * Drives the tournament service against a loopback web API and checks what it writes to the
 * profile, the channel, analytics and its regular and open contexts. One fixture swaps the profile
 * for plain fields behind callbacks and the clock for a number, so the outcome hangs on scripted
 * input. A second builds on it with a scripted matchmaking port and steps the match state at
 * chosen times. Tests run frames until an answer is in, or hand a result event straight to the
 * service. The callbacks point into the fixture, so the service goes before what it refers to.
 */
#include "Game/Social/Tournaments/TournamentService.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Game/Social/Tournaments/Tournament.h"

#include "TournamentLoopback.h"

#include <map>
#include <string>
#include <vector>

namespace TournamentServiceTest
{
using namespace Tournament;
using namespace TournamentLoopback;

// The service with a profile of its own, a search over the loopback store and the server clock the test sets.
class TournamentService : public CTournamentLoopbackTest
{
protected:
    void SetUp() override
    {
        CTournamentLoopbackTest::SetUp();
        Settings::enabled = true;
        // The clock is passed as a callback that reads the field, so a test that changes the time
        // later needs no new search.
        search = std::make_unique<CTournamentSearch>(nullptr, [this] { return now; });
        CService::SProfileLink link;
        // The link's callbacks write to plain fields, where an empty id means that no tournament
        // of that kind is active.
        link.setActiveTournamentID = [this](const std::string &id) { profile.regular = id; };
        link.setActiveOpenTournamentID = [this](const std::string &id) { profile.open = id; };
        link.save = [this] { ++profile.saves; };
        link.requestUpload = [this] { ++profile.uploads; };
        link.getInboxTime = [this] { return profile.inbox; };
        link.setInboxTime = [this](std::uint64_t time) { profile.inbox = time; };
        // The map's index operator adds a zero for a key not yet there, so a tournament never
        // viewed reads as time 0.
        link.getLastViewed = [this](bool open) { return profile.viewed[open]; };
        link.setLastViewed = [this](bool open, std::uint64_t time) { profile.viewed[open] = time; };
        service = std::make_unique<CService>(std::move(link));
        service->SetServerClock([this] { return now; });
        // The service gets a raw pointer while the fixture keeps ownership, so the search has to
        // live as long as the service does.
        service->SetSearch(search.get());
        // Read through the field on each call, so a test can switch the archive error on in the
        // middle of a run.
        service->SetArchiveErrorSource([this] { return archiveError; });
        service->Subscribe(&events);
        // The analytics object is shared by the whole process and the sink captures this fixture;
        // events are tallied by name.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            ++analytics[event.GetName()];
        });
    }
    // Undoes the set-up from the outside in: the sink goes first because it captures this fixture,
    // then the service, then the search it points to, and the base last.
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        service.reset();
        search.reset();
        CTournamentLoopbackTest::TearDown();
    }

    // Frames of the given length until done() holds (bounded).
    bool Frames(const std::function<bool()> &done, float frameTime = 1.0f)
    {
        // Each round updates the web-API manager before the service. The frame time reaches the
        // service alone, so a test can speed up its timers without moving the manager's.
        return client->RunUntil(done, [&] {
            QXManager::Instance()->Update(0.0f);
            service->Process(frameTime);
        });
    }
    void StoreRecord(const STournamentPublicData &record)
    {
        // The serializer gives text while the store takes a parsed object, hence the way through a
        // string. A failing assertion here leaves this helper but not the test that called it.
        std::string text;
        ASSERT_TRUE(jsoncpp_archive().Serialize(record, text, false));
        json_spirit::mValue document;
        ASSERT_TRUE(json_spirit::read(text, document));
        ASSERT_TRUE(store->AddDocument("tournaments", document.get_obj(), record.creator));
    }
    // A running tournament of four with the host in it, on its channel and in the store.
    STournamentData Running(const std::string &id, bool open)
    {
        // Lays the same tournament down twice, as messages on its channel and as a public record
        // in the store, since the service reads both.
        STournamentData tournament = Tournament4(id);
        tournament.players = {"host", "p1", "p2", "p3"};
        if (open)
        {
            tournament.open.openId = "open-1";
            tournament.open.seasonId = "season-1";
            tournament.open.stage = 0;
            tournament.open.index = 0;
            tournament.open.groupSize = 4;
        }
        std::string text;
        EXPECT_TRUE(jsoncpp_archive().Serialize(tournament, text, false));
        pubSub->PublishAt("tournament_" + id, "host", Tournament_PubSub::EKind::kCreate, text, 100);
        // The joins get times of their own after the create at 100: host 101, p1 102, p2 103 and
        // p3 104, which fixes their order.
        std::uint64_t joinedAt = 101;
        for (const std::string &player : tournament.players)
            pubSub->PublishAt("tournament_" + id, player, Tournament_PubSub::EKind::kJoin, player, joinedAt++);
        // Derived from the same data as the channel messages, so the two sources cannot disagree.
        STournamentPublicData record = MakePublicData(tournament);
        StoreRecord(record);
        return tournament;
    }
    std::size_t Count(const std::string &path) const { return Calls(path); }

    // Holds what the link's callbacks wrote. Set-up does not clear it, so a test that sets up
    // again has to assign a fresh one.
    struct SProfile
    {
        std::string regular;
        std::string open;
        int saves = 0;
        int uploads = 0;
        std::uint64_t inbox = 0;
        // Keyed by whether the tournament is an open one: true for the open, false for the
        // regular.
        std::map<bool, std::uint64_t> viewed;
    } profile;
    // Both the search and the service read this field, so moving it moves time for the two
    // together.
    std::uint64_t now = kServerClock;
    std::uint64_t archiveError = 0;
    std::map<std::string, int> analytics;
    std::unique_ptr<CTournamentSearch> search;
    std::unique_ptr<CService> service;
};

TEST_F(TournamentService, SwitchedOffItDoesNothingNotEvenTheInbox)
{
    // Set-up switched the feature on, so it has to be switched off here, after set-up and before
    // the first frame.
    Settings::enabled = false;
    profile.regular.clear();
    // Fifty frames of 10 add up to 500 on the service's timers, to give a periodic read time to
    // fall due.
    for (int frame = 0; frame < 50; ++frame)
        service->Process(10.0f);
    client->counting.ProcessCompletedRequests();
    EXPECT_EQ(Count("/pubsub/user/read"), 0u);
    EXPECT_EQ(Count("/pubsub/global/read"), 0u);
}

TEST_F(TournamentService, TheInboxNamesATournamentTheServiceThenFollows)
{
    Running("t-9", false);
    pubSub->AddSession("session-host", "host");
    // Dated 40, which must come back below as the profile's inbox time, so that the same message
    // need not be taken again.
    pubSub->PostToUser("host", Tournament_PubSub::kInboxChannel, "tournament-service", Tournament_PubSub::EKind::kInbox,
                       R"({"tournamentID":"t-9"})", 40);
    // Messages meant to come from the service are accepted by sender name, so the poster above has
    // to be listed before frames run.
    Settings::service_senders = {"tournament-service"};
    // The channel and the store's record come in two answers, in either order.
    const auto followed = [&] {
        return service->GetRegularContext().data.IsValid() && service->GetRegularContext().IsSet();
    };
    // The text after the assertion is built only when it fails. It then lists the ids, the log and
    // the number of calls per path, to show how far the service got.
    ASSERT_TRUE(Frames(followed)) << [&] {
        std::string all = profile.regular + " " + service->GetRegularContext().data.id + " " + service->GetRegularContext().data.creator + "\n";
        for (const auto &l : log.Lines()) all += l + "\n";
        std::map<std::string, int> paths;
        for (const auto &c : client->api.GetCalls()) ++paths[c.path];
        for (const auto &[p, n] : paths) all += p + " " + std::to_string(n) + "\n";
        return all;
    }();
    EXPECT_EQ(profile.regular, "t-9");
    EXPECT_EQ(profile.inbox, 40u);
    EXPECT_TRUE(service->GetRegularContext().IsSet()) << "the store's record arrived";
    // The low 32 bits say which tournaments are set, 1 for the regular and 2 for the open. The
    // mask drops the phase held in the upper half.
    EXPECT_EQ(service->GetActiveTournamentState() & 0xffffffffu, 1u);
    // Compares addresses, not contents: the active data must be the regular context's own object
    // and not a copy.
    EXPECT_EQ(&service->GetActiveTournamentData(), &service->GetRegularContext().data);
    // A "LEAVE" marker resets the regular tournament.
    IsInTournamentEvent leave;
    // Dated 50, later than the inbox message at 40. The handler finishes within the call, so the
    // result can be checked straight after it.
    leave.m_success = true;
    leave.m_tournamentID = "LEAVE";
    leave.m_time = 50;
    bool stop = false;
    service->HandleEvent(&leave, stop);
    EXPECT_TRUE(profile.regular.empty());
    EXPECT_EQ(service->GetRegularTournamentPublicData(), nullptr);
}

TEST_F(TournamentService, TheActiveStatePacksWhichTournamentsAreSetAndTheOpenPhase)
{
    // Builds a public record without any channel data, because the packed state is worked out here
    // from the public records alone. The open fields are filled only on request.
    const auto withCreator = [](const std::string &id, bool open, std::uint64_t startAt) {
        auto record = std::make_shared<STournamentPublicData>(id);
        record->creator = "host";
        record->startAt = startAt;
        if (open)
        {
            record->open.openId = "open-1";
            record->open.seasonId = "season-1";
            record->open.stage = 0;
            record->open.index = 0;
            record->open.groupSize = 4;
        }
        return record;
    };
    // Beyond the span in which an open about to start blocks a new tournament, which gives phase
    // 4; a start one unit away gives phase 3 further down.
    const std::uint64_t far = now + Settings::time_to_prevent_new_tournament + 1000000;
    service->SetOpenTournamentPublicData(withCreator("o-1", true, far));
    // Phase 4 in the upper 32 bits and bit 2 for the open in the lower ones. With no regular
    // tournament set, the open is the active one.
    EXPECT_EQ(service->GetActiveTournamentState(), (std::uint64_t {4} << 32) | 2u);
    EXPECT_EQ(&service->GetActiveTournamentPublicData(), service->GetOpenTournamentPublicData().get());
    // Both set, the open one about to start: phase 3 and the regular one is the active one.
    service->SetOpenTournamentPublicData(withCreator("o-1", true, now + 1));
    service->SetRegularTournamentPublicData(withCreator("r-1", false, 0));
    EXPECT_EQ(service->GetActiveTournamentState(), (std::uint64_t {3} << 32) | 3u);
    EXPECT_EQ(&service->GetActiveTournamentPublicData(), service->GetRegularTournamentPublicData().get());
    // Neither set: phase 5.
    service->ResetOpenTournament(false);
    service->ResetRegularTournament(false);
    EXPECT_EQ(service->GetActiveTournamentState(), std::uint64_t {5} << 32);
}

TEST_F(TournamentService, AFailedArchiveCheckLeavesOnceAndReportsOnce)
{
    Settings::service_senders = {"tournament-service"};
    const STournamentData open = Running("o-7", true);
    // The context and the public record are both filled by hand, so the test begins in a joined
    // open without waiting for the inbox.
    service->GetOpenContext().InitialiseOpen("o-7", "open-1", "season-1");
    service->SetOpenTournamentPublicData(std::make_shared<STournamentPublicData>(MakePublicData(open)));
    // Stays at 7 to the end of the test, so it is the service's own memory of the leave, not a
    // vanished error, that keeps the report single.
    archiveError = 7;
    // The leave's answer is held back while frames go on.
    client->api.SetFault("/pubsub/global/send", eWebAPIFault::Held);
    // Reading a missing name adds it with a count of 0, so the condition is false until the first
    // report.
    ASSERT_TRUE(Frames([&] { return analytics["TournamentError"] > 0; }));
    // First round of extra frames: the error is still there and the leave has no answer, which is
    // when a second leave or report could slip out.
    for (int frame = 0; frame < 30; ++frame)
        service->Process(1.0f);
    EXPECT_EQ(analytics["TournamentError"], 1);
    // Makes sure that the leave's request has really gone out before the second round of frames
    // repeats the check.
    ASSERT_TRUE(client->RunUntil([&] { return Count("/pubsub/global/send") >= 1; }));
    for (int frame = 0; frame < 30; ++frame)
        service->Process(1.0f);
    EXPECT_EQ(analytics["TournamentError"], 1);
    // Counts requests and not accepted messages, so a repeated send would show here even though
    // its answer is held.
    EXPECT_EQ(Count("/pubsub/global/send"), 1u);
    EXPECT_EQ(service->GetLeaveCount(), 1);
    // The answer lets the tournament go.
    client->api.SetFault("/pubsub/global/send", eWebAPIFault::None);
    client->api.ReleaseHeld();
    ASSERT_TRUE(Frames([&] { return service->GetOpenTournamentPublicData() == nullptr; }));
    EXPECT_TRUE(profile.open.empty());
}

TEST_F(TournamentService, AFailedLeaveKeepsTheTournament)
{
    const STournamentData open = Running("o-8", true);
    service->GetOpenContext().InitialiseOpen("o-8", "open-1", "season-1");
    service->SetOpenTournamentPublicData(std::make_shared<STournamentPublicData>(MakePublicData(open)));
    // The leave events below carry this same data, so the context has to hold the same tournament
    // for them to apply to it.
    service->GetOpenContext().data = open;
    // Set by hand so that keeping the id after the failure and clearing it after the success can
    // both be seen.
    profile.open = "o-8";
    client->api.SetFault("/pubsub/global/send", eWebAPIFault::ServerError);
    bool stop = false;
    // A failed leave may mean that the player is still in the tournament, so neither the profile
    // id nor the public record may go.
    LeaveTournamentResultEvent failed(false, ERR_TOURNAMENT_UNKNOWN, open, "host");
    service->HandleEvent(&failed, stop);
    EXPECT_EQ(profile.open, "o-8");
    ASSERT_NE(service->GetOpenTournamentPublicData(), nullptr);
    LeaveTournamentResultEvent left(true, ERR_TOURNAMENT_NO_ERROR, open, "host");
    service->HandleEvent(&left, stop);
    EXPECT_TRUE(profile.open.empty());
    EXPECT_EQ(service->GetOpenTournamentPublicData(), nullptr);
}

TEST_F(TournamentService, TheLastViewedTimeNeverMovesBack)
{
    STournamentData tournament = Tournament4("r-2");
    tournament.players = {"host", "p1", "p2", "p3"};
    service->GetRegularContext().data = tournament;
    struct SCase
    {
        const char *name;
        std::uint64_t startAt;
        std::uint64_t serverTime;
        std::uint64_t viewed;
    };
    // The cases share one profile and run in order, so each starts from the time the last one
    // left. The time moves on when the start is later than the stored one and not later than the
    // read: 9000 is refused at 8000 and taken at 9000.
    const SCase cases[] = {
        {"a start read after it moves the time on", 5000, 6000, 5000},
        {"an earlier start leaves it", 4000, 6000, 5000},
        {"a start later than the read's time leaves it", 9000, 8000, 5000},
        {"a later start read after it", 9000, 9000, 9000},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        STournamentData read = tournament;
        read.state.startAt = c.startAt;
        bool stop = false;
        UpdateTournamentResultEvent event(true, ERR_TOURNAMENT_NO_ERROR, read, c.serverTime);
        service->HandleEvent(&event, stop);
        EXPECT_EQ(profile.viewed[false], c.viewed);
    }
    // A record with rules no longer valid drops the tournament.
    STournamentData expired = tournament;
    // The read itself succeeds below; a limit of no players is what makes the rules invalid.
    expired.rules.maxPlayers = 0;
    bool stop = false;
    UpdateTournamentResultEvent event(true, ERR_TOURNAMENT_NO_ERROR, expired, 9000);
    // Given an id first, so that its clearing shows that the profile is reset along with the
    // context.
    profile.regular = "r-2";
    service->HandleEvent(&event, stop);
    EXPECT_EQ(analytics["tournamentDataExpired"], 1);
    EXPECT_TRUE(profile.regular.empty());
    EXPECT_TRUE(service->GetRegularContext().data.id.empty());
}
} // namespace TournamentServiceTest

namespace TournamentServiceTest
{
using namespace Tournament;
using namespace TournamentLoopback;

// The match step over a scripted clock: one map starting at kStart, with the player on the side given.
class TournamentMatchFlow : public TournamentService,
                            public CObserver<PendingMatchupEvent>
{
protected:
    // With these numbers the notice begins at 970000, the window runs from 1000000 to 1060000 and
    // the grace ends at 1080000.
    static constexpr std::uint64_t kStart = 1000000;
    static constexpr std::uint64_t kDelay = 30000;
    static constexpr std::uint64_t kWindow = 60000;
    static constexpr std::uint64_t kGrace = 20000;

    void SetUp() override
    {
        // The base builds the service that the port is handed to, so it has to run first.
        TournamentService::SetUp();
        CService::SMatchPort port;
        port.getMatchmakingState = [this] { return manager; };
        // Creating only counts: matchmaking does not move by itself, and a test sets its state by
        // hand to play the answer.
        port.createMatch = [this](const STournamentData &, const SBracketPosition &) { ++creates; };
        port.joinMatch = [this](const STournamentData &, const SBracketPosition &, const std::string &id) {
            joins.push_back(id);
        };
        port.tournamentScreen = [this] { return screen; };
        port.discardConfirmations = [this] { ++discards; };
        port.showNotification = [this](const STournamentData &, const std::string &opponent) {
            notifications.push_back(opponent);
        };
        service->SetMatchPort(std::move(port));
        CObserver<PendingMatchupEvent>::Subscribe(&events);
    }
    void TearDown() override
    {
        // Detached before the base tears down, so no event can reach this fixture half way
        // through.
        CObserver<PendingMatchupEvent>::Subscribe(nullptr);
        TournamentService::TearDown();
    }
    void HandleEvent(PendingMatchupEvent *event, bool &) override { pending.push_back(event->bPending); }

    // Puts a one-round, one-match, one-map bracket into the regular context. Side 0 lists the host
    // first, the player who creates the room; any other side lists him second, the one who joins.
    // The match state is left as it was.
    CService::STournamentContext &Context(std::int32_t side, const std::string &matchId = std::string())
    {
        CService::STournamentContext &context = service->GetRegularContext();
        STournamentData tournament = Tournament4("t-m");
        tournament.rules.matchDelay = kDelay;
        tournament.rules.matchWindow = kWindow;
        tournament.rules.matchGrace = kGrace;
        SMatchupData matchup;
        matchup.players = side == 0 ? std::array<std::string, 2> {"host", "p1"} : std::array<std::string, 2> {"p1", "host"};
        SMatchupMapData map;
        map.startAt = kStart;
        map.matchId = matchId;
        matchup.maps = {map};
        SBracketRound round;
        round.matchups = {matchup};
        tournament.bracket.rounds = {round};
        context.data = tournament;
        return context;
    }
    // Refers into the live context, so a change is seen by the next step. Valid only after the
    // bracket has been filled in.
    SMatchupMapData &Map() { return service->GetRegularContext().data.bracket.rounds[0].matchups[0].maps[0]; }
    // Moves the clock and runs the match step directly, without the inbox, channel reads and
    // timers of a whole frame.
    void Step(std::uint64_t at)
    {
        now = at;
        service->ProcessMatchState(service->GetRegularContext());
    }

    std::int32_t manager = CService::kMatchmakingIdle;
    CService::STournamentScreenState screen;
    int creates = 0;
    int discards = 0;
    std::vector<std::string> joins;
    std::vector<std::string> notifications;
    std::vector<bool> pending;
};

TEST_F(TournamentMatchFlow, TheFirstPlayerWaitsThenStartsWhileTheScreenShowsUntilMatched)
{
    CService::STournamentContext &context = Context(0);
    // One unit before 970000 nothing happens and at 970000 the state is 1, so the lower bound is
    // inclusive.
    Step(kStart - kDelay - 1);
    EXPECT_EQ(context.matchState, 0) << "before the delay";
    Step(kStart - kDelay);
    EXPECT_EQ(context.matchState, 1);
    Step(kStart - 10);
    EXPECT_EQ(pending, std::vector<bool> {true}) << "once per map";
    EXPECT_EQ(notifications, std::vector<std::string> {"p1"});
    // The window opens with no tournament screen: pending, and no second notice for the same map.
    Step(kStart);
    EXPECT_EQ(context.matchState, 2);
    Step(kStart + 1);
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_EQ(creates, 0);
    // Watching this tournament, or looking at another, leaves the game pending.
    struct SLook
    {
        const char *label;
        bool browsing;
        const char *shows;
    };
    for (const SLook &look : {SLook {"watching", true, "t-m"}, SLook {"another tournament", false, "t-other"}})
    {
        SCOPED_TRACE(look.label);
        screen.shown = true;
        screen.browsing = look.browsing;
        screen.tournamentId = look.shows;
        // The same time for both looks, so the screen is the one thing that differs.
        Step(kStart + 1);
        EXPECT_EQ(context.matchState, 2);
        EXPECT_EQ(creates, 0);
        EXPECT_FALSE(context.present);
    }
    // On its own tournament's screen the host asks for a room whenever matchmaking is back to idle.
    screen.browsing = false;
    screen.tournamentId = "t-m";
    Step(kStart + 2);
    EXPECT_EQ(context.matchState, 3);
    EXPECT_TRUE(context.present);
    // Neither idle nor in a game: the count stays at one request while matchmaking is busy, and
    // the return to idle brings the second.
    manager = 5;
    Step(kStart + 3);
    EXPECT_EQ(creates, 1);
    manager = CService::kMatchmakingIdle;
    Step(kStart + 4);
    EXPECT_EQ(creates, 2);
    manager = CService::kMatchmakingInGame;
    Step(kStart + 5);
    EXPECT_EQ(context.matchState, 4) << "matched";
    Step(kStart + 6);
    EXPECT_EQ(context.matchState, 4);
    EXPECT_TRUE(joins.empty()) << "the first player never joins";
}

TEST_F(TournamentMatchFlow, TheSecondPlayerNeverCreatesAndRejoinsWhenTheMatchIdChanges)
{
    CService::STournamentContext &context = Context(1);
    screen.shown = true;
    screen.tournamentId = "t-m";
    Step(kStart);
    Step(kStart + 1);
    EXPECT_TRUE(joins.empty()) << "no room named yet";
    // Plays the part of a channel update that names the room. Two steps follow, and one join must
    // come of them.
    Map().matchId = "m1";
    Step(kStart + 2);
    Step(kStart + 3);
    EXPECT_EQ(joins, std::vector<std::string> {"m1"});
    EXPECT_EQ(context.matchState, 3);
    Map().matchId = "m2";
    Step(kStart + 4);
    EXPECT_EQ(joins, (std::vector<std::string> {"m1", "m2"}));
    EXPECT_TRUE(context.present) << "kept over a new room";
    // Matchmaking was idle throughout, the condition under which the first player would have
    // created a room.
    EXPECT_EQ(creates, 0);
}

TEST_F(TournamentMatchFlow, OneAcceptedPresencePerMapInsideTheGrace)
{
    Settings::service_senders = {"tournament-service"};
    CService::STournamentContext &context = Context(0);
    screen.shown = true;
    screen.tournamentId = "t-m";
    Step(kStart);
    // Being present at the window's start is a precondition: without it there would be no presence
    // to send later.
    ASSERT_TRUE(context.present);
    manager = 5; // never matched
    // Twenty steps, from 1060000 to 1079000, each of them a chance to send the presence again
    // while the first is unanswered.
    for (std::uint64_t at = kStart + kWindow; at < kStart + kWindow + kGrace; at += 1000)
        Step(at);
    ASSERT_TRUE(client->RunUntil([&] { return pubSub->CountMessages("tournament_t-m") >= 1; }));
    // At 1079999, the last moment inside the grace, with the first presence already accepted.
    for (int frame = 0; frame < 5; ++frame)
        Step(kStart + kWindow + kGrace - 1);
    // Waits until every call made has been delivered, so that a late second message would be
    // counted below.
    client->RunUntil([&] { return client->counting.delivered >= static_cast<int>(client->api.GetCallCount()); });
    EXPECT_EQ(pubSub->CountMessages("tournament_t-m"), 1u);
    // After the grace nothing more goes out.
    Step(kStart + kWindow + kGrace);
    EXPECT_EQ(Calls("/pubsub/global/send"), 1u);
    // A window no longer in play clears the match record's state and, leaving a state of 2 or more, drops the
    // confirmation popups once.
    ASSERT_GE(context.matchState, 2);
    context.data.state.completed = true;
    Step(kStart + kWindow + kGrace + 1);
    EXPECT_EQ(context.matchState, 0);
    // A second step from state 0 must not drop the popups again.
    Step(kStart + kWindow + kGrace + 2);
    EXPECT_EQ(discards, 1);
}
} // namespace TournamentServiceTest

namespace TournamentServiceTest
{
using namespace Tournament;
using namespace TournamentLoopback;

// A completed open stage whose final the host played against p1 with the host's result given.
TEST_F(TournamentService, ACompletedStageIsScoredOnceAndItsWinnerMovesOn)
{
    for (const EResult::Enum result : {EResult::TR_WIN, EResult::TR_LOSS})
    {
        SCOPED_TRACE(result == EResult::TR_WIN ? "the winner" : "the loser");
        // Rebuilds the fixture for each result. The test framework's own set-up and tear-down
        // enclose the loop, so the calls stay paired.
        TearDown();
        SetUp();
        profile = SProfile();
        std::vector<std::pair<std::int64_t, std::string>> scores;
        // Only the callbacks this test needs are filled, and the score goes to a list that is new
        // for each result.
        CService::SProfileLink link;
        link.setActiveOpenTournamentID = [this](const std::string &id) { profile.open = id; };
        link.submitStageScore = [&](std::int64_t score, const std::string &board, const std::string &) {
            scores.emplace_back(score, board);
        };
        service = std::make_unique<CService>(std::move(link));
        service->SetServerClock([this] { return now; });
        service->SetSearch(search.get());
        // No archive error, so the service has no cause to leave the open before scoring it.
        service->SetArchiveErrorSource([] { return std::uint64_t {0}; });
        service->Subscribe(&events);

        STournamentData done = Tournament4("o-done");
        done.players = {"host", "p1"};
        done.state.completed = true;
        done.open.openId = "open-1";
        done.open.seasonId = "season-1";
        done.open.stage = 0;
        done.open.index = 0;
        done.open.groupSize = 4;
        done.open.nextTournament = "o-next";
        done.open.openStagePoints.mapWin = 10;
        done.open.openStagePoints.mapLoss = 1;
        SMatchupMapData map;
        // The results follow the order of the players, so the first belongs to the host and the
        // second to p1.
        map.result = {result, result == EResult::TR_WIN ? EResult::TR_LOSS : EResult::TR_WIN};
        map.state = kStateResultRecorded;
        SMatchupData finalMatch;
        finalMatch.players = {"host", "p1"};
        finalMatch.maps = {map};
        SBracketRound round;
        round.matchups = {finalMatch};
        done.bracket.rounds = {round};
        auto record = std::make_shared<STournamentPublicData>(MakePublicData(done));
        service->SetOpenTournamentPublicData(record);
        service->GetOpenContext().data = done;

        // Several frames, since a score sent once per frame would pass a test of a single one.
        for (int frame = 0; frame < 3; ++frame)
            service->Process(0.1f);
        ASSERT_FALSE(scores.empty());
        // The two totals differ by 9, the gap between 10 for a map won and 1 for a map lost; the
        // other 100 is common to both.
        EXPECT_EQ(scores.front().first, result == EResult::TR_WIN ? 110 : 101);
        EXPECT_EQ(scores.front().second, "open-1:stage:0");
        EXPECT_EQ(scores.size(), 1u) << "an unchanged score is not sent again";
        if (result == EResult::TR_WIN)
        {
            // The winner's context and profile both move to the next tournament. The loser's
            // context keeps the finished one, and his profile names none.
            EXPECT_EQ(service->GetOpenContext().data.id, "o-next");
            EXPECT_EQ(profile.open, "o-next");
        }
        else
        {
            EXPECT_EQ(service->GetOpenContext().data.id, "o-done");
            EXPECT_TRUE(profile.open.empty());
        }
    }
}
} // namespace TournamentServiceTest
