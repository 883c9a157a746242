/*
 * Drives a headless match screen through round starts, round limits, sudden death, pausing and
 * peer messages, and checks what it posts, schedules and sends. Most tests build a CHeadlessMatch
 * on a temporary folder, shape it through rules JSON, a fixture or an edited packet, and then step
 * it, send an event on one side's event manager, or hand the screen a message as if a peer had
 * sent it. Bundles and games are indexed by side, and time is counted in steps of 1/60 s, so 6 s
 * is 360 steps. Event recorders, the sound observer, the analytics sink and the latency samples
 * hold state that must be set up before the action under test; the process-wide ones are put back
 * afterwards.
 */
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/TempFolder.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Definitions/Settings/AnalyticsSettings.h"
#include "Support/LogCapture.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Game/Definitions/Data/GameValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace MatchScreenRoundsTestDetail
{
constexpr std::uint64_t kStepLimit = 60ull * 60ull * 10ull;

// What the screen posts on the local side's event manager about the match's end.
struct SEndEvents : CObserver<CSuddenDeathEvent>, CObserver<CLostGameEvent>, CObserver<CWonGameEvent>
{
    // Each Subscribe is qualified with its base because the name is inherited from three CObserver
    // bases and would be ambiguous otherwise. Only events sent after construction are recorded, so
    // create this before the action under test.
    explicit SEndEvents(CEventManager *events)
    {
        CObserver<CSuddenDeathEvent>::Subscribe(events);
        CObserver<CLostGameEvent>::Subscribe(events);
        CObserver<CWonGameEvent>::Subscribe(events);
    }
    // The handlers copy the one field the tests compare and leave the bool untouched. Comparing
    // whole vectors later also catches an event that was posted twice.
    void HandleEvent(CSuddenDeathEvent *event, bool &) override { texts.push_back(event->m_text); }
    void HandleEvent(CLostGameEvent *event, bool &) override { lost.push_back(event->m_reason); }
    void HandleEvent(CWonGameEvent *event, bool &) override { won.push_back(event->m_popupKind); }
    std::vector<std::string> texts;
    std::vector<std::uint32_t> lost;
    std::vector<std::int32_t> won;
};

// Each case feeds both sides' lives into the round limit and reads back the posted events. 170 is
// capped to 150, so 150 against 170 is a tie; 100 against 120 is a defeat for the local side; 120
// against 100 posts neither event. Equal lives of 0 and 0 must not count as a tie.
TEST(MatchScreenRounds, TheRoundLimitTiesCappedLivesLosesTheSideBehindAndIgnoresNoLives)
{
    struct SCase
    {
        const char *name;
        std::int32_t local;
        std::int32_t opponent;
        bool tie;
        bool lost;
    };
    // The match starts with 150 lives: a side above it counts as 150.
    const SCase cases[] = {
        {"150 and 170 are both the starting lives: sudden death", 150, 170, true, false},
        {"no lives on either side: nothing", 0, 0, false, false},
        {"below the start and behind: the round limit's defeat", 100, 120, false, true},
        {"below the start but ahead: nothing", 120, 100, false, false},
    };
    CTempFolder folder {"zg_round_limit"};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
        CGameScreen &screen = match.GetScreen();
        SEndEvents events(screen.GetBundle(0)->m_pEventManager);
        screen.GetGame(0)->GetGameProfile()->m_lives = test.local;
        // Both slots are filled before ProcessRoundLimit, which compares the pair.
        screen.SetRoundLimitLives(0, test.local);
        screen.SetRoundLimitLives(1, test.opponent);
        screen.ProcessRoundLimit();
        EXPECT_EQ(events.texts, test.tie ? std::vector<std::string> {"TIE!\nSUDDEN DEATH"} : std::vector<std::string> {});
        EXPECT_EQ(events.lost, test.lost ? std::vector<std::uint32_t> {5} : std::vector<std::uint32_t> {});
        if (test.tie)
        {
            EXPECT_EQ(screen.GetGame(0)->GetGameProfile()->m_lives, 1) << "sudden death leaves one life";
            // Both slots return to -1, the value a slot also keeps when a peer's report is
            // dropped.
            EXPECT_EQ(screen.GetRoundLimitLives(), (std::array<std::int32_t, 2> {-1, -1}));
            EXPECT_EQ(screen.GetGame(0)->GetGameProfile()->m_lifeGainMultiplier, 0.0f);
        }
    }
}

// The configured round itself is still played normally: with 20, the start of round 20 leaves the
// limit time at 0 and the start of round 21 sets it. With -1 the rule is off, which needs its own
// check, since rounds 1 and 21 are both greater than -1.
TEST(MatchScreenRounds, TheSuddenDeathRoundStartsTheCountdownOneRoundLaterAndMinusOneNever)
{
    struct SCase
    {
        const char *rules;
        std::int32_t round;
        bool countdown;
    };
    const SCase cases[] = {
        {R"({"Rules":{"SuddenDeathRound":20}})", 20, false},
        {R"({"Rules":{"SuddenDeathRound":20}})", 21, true},
        {R"({"Rules":{"SuddenDeathRound":-1}})", 1, false},
        {R"({"Rules":{"SuddenDeathRound":-1}})", 21, false},
    };
    CTempFolder folder {"zg_sudden_death"};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(std::string(test.rules) + " round " + std::to_string(test.round));
        SMatchStart start;
        start.rulesJson = test.rules;
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        ASSERT_TRUE(match.GetStartError().empty());
        CGameScreen &screen = match.GetScreen();
        SEndEvents events(screen.GetBundle(0)->m_pEventManager);
        // Sending the event directly saves playing twenty rounds. The limit time is checked with
        // no step in between, so the screen has to react while the event is being sent.
        screen.GetBundle(0)->m_pEventManager->SendEvent(new CRoundStartedEvent(test.round));
        const double clock = screen.GetGame(0)->GetGameProfile()->m_matchClock;
        // The limit time is an absolute match clock value, six seconds after the round start, and
        // 0.0 while no countdown runs.
        EXPECT_EQ(screen.GetRoundLimitTime(), test.countdown ? clock + 6.0 : 0.0);
        if (!test.countdown)
            continue;
        // The countdown shows 5 ... 1, then the limit reports the local lives and waits for the opponent's.
        match.RunToEnd(1, 6 * 60 + 1);
        // 361 steps are the six seconds plus one step, enough for all five numbers and for the
        // limit to expire. The order matters as much as the texts.
        EXPECT_EQ(events.texts, (std::vector<std::string> {"5", "4", "3", "2", "1"}));
        EXPECT_EQ(screen.GetRoundLimitLives()[0], screen.GetGame(0)->GetGameProfile()->m_lives);
    }
}

// Reaching the target round is not enough: with target 30 the start of round 30 posts nothing and
// the start of round 31 posts the win. A target of 0 means no target, so even round 31 wins
// nothing.
TEST(MatchScreenRounds, AGhostMatchTakesTheChallengesLivesAndIsWonWhenTheRoundAfterItsTargetStarts)
{
    struct SCase
    {
        std::uint32_t target;
        std::int32_t round;
        bool won;
    };
    const SCase cases[] = {{30, 30, false}, {30, 31, true}, {0, 1, false}, {0, 31, false}};
    CTempFolder folder {"zg_ghost_target"};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(std::to_string(test.target) + " at round " + std::to_string(test.round));
        SMatchStart start;
        start.rulesJson = R"({"Rules":{"GhostModeGame":true}})";
        // The lives 90 and 40 differ from each other and from the usual 150, so swapped sides or
        // ignored packet values would show in the checks below.
        start.editPacket = [&test](SGameScreenPacket &packet) {
            packet.targetRound = test.target;
            packet.localStartingLives = 90;
            packet.opponentStartingLives = 40;
        };
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        ASSERT_TRUE(match.GetScreen().IsGhostMatch());
        EXPECT_EQ(match.GetScreen().GetGame(0)->GetGameProfile()->m_lives, 90) << "the challenge's lives";
        EXPECT_EQ(match.GetScreen().GetGame(1)->GetGameProfile()->m_lives, 40);
        SEndEvents events(match.GetScreen().GetBundle(0)->m_pEventManager);
        match.GetScreen().GetBundle(0)->m_pEventManager->SendEvent(new CRoundStartedEvent(test.round));
        EXPECT_EQ(events.won, test.won ? std::vector<std::int32_t> {5} : std::vector<std::int32_t> {});
    }
}

// Covers two things in one match: the step on which the first round starts together with the entry
// made for the second, and the seeds that towers get from ReseedTowers.
TEST(MatchScreenRounds, RoundsStartFromTheScheduleAndReseedingGivesTheTowersTheLehmerSequenceFromOne)
{
    CTempFolder folder {"zg_schedule"};
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    CGameScreen &screen = match.GetScreen();
    const CRoundManager &rounds = *screen.GetBundle(0)->m_pRoundManager;
    // The first round after the rules' initial delay of 6 s: 360 steps.
    match.RunToEnd(1, 359);
    // Pins the start to a single step: after 359 steps the round number is still 0, and step 360
    // makes it 1.
    EXPECT_EQ(rounds.m_roundNumber, 0);
    match.RunToEnd(1, 1);
    EXPECT_EQ(rounds.m_roundNumber, 1);
    ASSERT_FALSE(screen.GetRoundSchedule().empty()) << "the host scheduled the next round";
    EXPECT_EQ(screen.GetRoundSchedule().back().round, 2);
    // The next start lies a full round length plus 10 s plus the number of the round just started,
    // here 1, ahead.
    EXPECT_FLOAT_EQ(screen.GetRoundSchedule().back().delay, rounds.GetRoundLength() + 10.0f + 1.0f);
    // The opponent's list builds towers; the next round start gives them 16807, 16807^2 mod (2^31 - 1), ...
    while (screen.GetBundle(1)->m_pTowerManager->GetObjects().empty() && !match.IsOver())
        match.RunToEnd(1, 60);
    // Stepping one at a time stops the loop on the very step that starts the next round.
    const std::int32_t before = rounds.m_roundNumber;
    while (rounds.m_roundNumber == before && !match.IsOver())
        match.RunToEnd(1, 1);
    // Both loops above also stop when the match ends, so this rules out that they ended without a
    // tower or a new round.
    ASSERT_FALSE(match.IsOver());
    screen.ReseedTowers();
    // Kept in 64 bits because x stays below 2^31 and its product with 16807 can need about 46 bits
    // before the modulo. The first values are 16807, 282475249 and 1622650073.
    std::uint64_t x = 1;
    for (std::int32_t side = 0; side < 2; ++side)
        for (const CBaseTower *tower : screen.GetBundle(side)->m_pTowerManager->GetObjects())
        {
            // One running value serves both sides: side 0 first, then side 1, and each tower
            // before its own sub-towers. A change to this order in ReseedTowers gives towers
            // different seeds and fails here.
            x = x * 16807u % 2147483647u;
            EXPECT_EQ(tower->GetSeed(), x);
            for (const CBaseTower *sub : tower->m_subTowers)
            {
                x = x * 16807u % 2147483647u;
                EXPECT_EQ(sub->GetSeed(), x);
            }
        }
    // x is still 1 only if no tower was visited, in which case the loops above would have checked
    // nothing.
    EXPECT_NE(x, 1u) << "there were towers to seed";
}

// Listens to the sound manager across the first round start and expects the round sound exactly
// once; other sounds may play in the same time.
TEST(MatchScreenRounds, AStartingRoundPlaysTheNewRoundSound)
{
    CTempFolder folder {"zg_round_sound"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    std::vector<std::int32_t> played;
    // The manager is a shared instance and the lambda refers to a local vector, so the observer
    // has to be cleared before this test returns.
    C_GameSFXManager::GetInstance()->SetPlayObserver([&played](std::int32_t id) { played.push_back(id); });
    match.RunToEnd(1, 6 * 60 + 1);
    C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr);
    EXPECT_EQ(match.GetScreen().GetBundle(0)->m_pRoundManager->m_roundNumber, 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), C_GameSFXManager::GetSoundIndex("NEW_ROUND")), 1);
}

// Follows the sync factor through four ticks: behind with latency in the tick, level, behind with
// latency from the rolling average, and one with an infinite time.
TEST(MatchScreenRounds, AnOpponentTickBehindTheLocalSideSlowsTheLocalFrames)
{
    CTempFolder folder {"zg_sync"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    CGameScreen &screen = match.GetScreen();
    match.RunToEnd(1, 120);
    const double clock = screen.GetGame(0)->GetGameProfile()->m_matchClock;
    LegacyNet::CGameNetTickMessage tick;
    // The lead is the local clock minus the tick's time minus its latency: 1.2 s - 0.2 s = 1.0 s,
    // which gives a factor of 0.75.
    tick.GameTime = clock - 1.2;
    tick.LatencyMs = 200; // one second ahead once the latency is counted
    screen.HandleGameNetTick(1, tick);
    EXPECT_FLOAT_EQ(screen.GetSyncFactor(), 0.75f);
    // Four frames of one step's time at 0.75 run three steps.
    const std::uint64_t before = screen.GetStepCount();
    for (int frame = 0; frame < 4; ++frame)
        match.RunFrame(1);
    // Each frame adds 0.75 of a step, so the fractions must carry over between frames: 4 x 0.75 =
    // 3 steps.
    EXPECT_EQ(screen.GetStepCount() - before, 3u);
    // The clock is read again because the frames above moved it on; the lead is then 0 and the
    // factor returns to 1.
    tick.GameTime = screen.GetGame(0)->GetGameProfile()->m_matchClock;
    tick.LatencyMs = 0;
    screen.HandleGameNetTick(1, tick);
    EXPECT_FLOAT_EQ(screen.GetSyncFactor(), 1.0f);
    // The connection's rolling average latency counts on top of the tick's.
    ResetLatencyData();
    // The sample is in seconds, unlike the tick's milliseconds. With LatencyMs still 0, the lead
    // is 2.2 - 1.2 = 1.0 s, hence 0.75 again.
    AddLatencySample(1.2);
    tick.GameTime = screen.GetGame(0)->GetGameProfile()->m_matchClock - 2.2;
    screen.HandleGameNetTick(1, tick);
    EXPECT_FLOAT_EQ(screen.GetSyncFactor(), 0.75f);
    // The latency samples live outside the screen, so they are cleared here to keep them from
    // reaching later tests.
    ResetLatencyData();
    tick.GameTime = std::numeric_limits<double>::infinity();
    screen.HandleGameNetTick(1, tick);
    EXPECT_FLOAT_EQ(screen.GetSyncFactor(), 0.75f) << "a tick without a usable time changes nothing";
}

// An entry is {delay, elapsed, round} and its time left is delay minus elapsed. A new entry for a
// round already listed is added only if it has less time left; the earlier entry stays in the list
// beside it.
TEST(MatchScreenRounds, TwoEntriesForOneRoundKeepTheSoonerOnly)
{
    CGameScreen screen;
    screen.ScheduleRoundStart({4.5f, 0.0f, 3});
    screen.ScheduleRoundStart({9.0f, 1.0f, 3}); // 8 s left: later, not added
    screen.ScheduleRoundStart({2.0f, 0.0f, 3}); // sooner: added
    screen.ScheduleRoundStart({9.0f, 0.0f, 4}); // another round
    ASSERT_EQ(screen.GetRoundSchedule().size(), 3u);
    // Entries keep the order they were added in, not the order they are due: 4.5, 2.0, then round
    // 4's 9.0.
    EXPECT_EQ(screen.GetRoundSchedule()[1].delay, 2.0f);
    EXPECT_EQ(screen.GetRoundSchedule()[2].round, 4);
}

// Plays the host while the opponent reports its round complete, then compares the announced starts
// with the step on which round 1 really begins.
TEST(MatchScreenRounds, TheHostStartsTheNextRoundAfterAShortBreakOnlyWhenBothSidesAreDoneAndTheModeAsksForIt)
{
    struct SCase
    {
        const char *name;
        bool shortBreak;
        bool ownDone;
        std::vector<double> announced; // seconds ahead of the match clock, in the order sent
    };
    const SCase cases[] = {
        {"both done with the short break: 4 s, then 1 s", true, true, {4.0, 1.0}},
        {"both done without it: 4 s", false, true, {4.0}},
        {"the short break but the own round still running: 4 s", true, false, {4.0}},
    };
    CTempFolder folder {"zg_short_break"};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
        CGameScreen &screen = match.GetScreen();
        screen.GetBundle(0)->m_pGameRules->m_shortBreak = test.shortBreak;
        // Six steps leave the opening delay of 360 steps far from over, so round 1 can only start
        // this early because of the announcements.
        match.RunToEnd(1, 6);
        // Marks the local side's round as done. Without it the short break must not apply, even
        // when the mode asks for it.
        if (test.ownDone)
            screen.GetBundle(0)->m_pEventManager->SendEvent(new CRoundEndedEvent(0, 0.0f));
        std::vector<SHostStartingARound> starts;
        // Set just before the opponent's report, so earlier messages are not collected. The type
        // is checked as well as the read, because the observer sees other messages too.
        match.SetSentObserver([&starts](const SMatchMessage &message) {
            std::istringstream in(message.bytes);
            SHostStartingARound start;
            if (start.ReadBinary(in) && start.Type == eNET_HostStartingARound)
                starts.push_back(start);
        });
        SOpponentRoundComplete complete;
        complete.Round = screen.GetBundle(1)->m_pRoundManager->m_roundNumber;
        screen.HandleOpponentRoundComplete(1, complete);
        ASSERT_TRUE(screen.IsOpponentRoundDone());
        const double clock = screen.GetGame(0)->GetGameProfile()->m_matchClock;
        // An assertion, because the loop indexes the expected list by the number of messages
        // received.
        ASSERT_EQ(starts.size(), test.announced.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
        {
            EXPECT_EQ(starts[i].Round, 1);
            // StartTime is an absolute match clock value, so the clock is subtracted. The
            // tolerance is one and a half steps.
            EXPECT_NEAR(starts[i].StartTime - clock, test.announced[i], 1.5 / 60.0) << i;
            EXPECT_EQ(starts[i].RandSeed, starts[0].RandSeed) << "one seed for the round";
        }
        // The first round starts at the soonest announced start.
        const CRoundManager &rounds = *screen.GetBundle(0)->m_pRoundManager;
        std::uint64_t steps = 0;
        // The limit of 600 steps keeps a start that never comes from hanging the test.
        while (rounds.m_roundNumber == 0 && !match.IsOver() && steps < 10u * 60u)
            steps += match.RunToEnd(1, 1);
        EXPECT_EQ(rounds.m_roundNumber, 1);
        // The last announcement is also the soonest: with the short break the round starts after
        // about 60 steps although 4 s was announced first, otherwise after about 240.
        EXPECT_NEAR(static_cast<double>(steps) / 60.0, test.announced.back(), 1.5 / 60.0);
    }
}

TEST(MatchScreenRounds, TheSyncFactorSlowsALocalSideAheadOfTheOpponent)
{
    struct SCase
    {
        double ahead;
        float factor;
    };
    // The values fit 1 - ahead²/4: 1.0 gives 0.75 and 1.5 gives 0.4375. At 2.0 the curve would
    // reach 0, so the factor is held at 0.1 and the match never stops entirely. A lead of 0.05 s
    // is small enough to be ignored, giving exactly 1.
    const SCase cases[] = {{0.0, 1.0f}, {0.05, 1.0f}, {1.0, 0.75f}, {1.5, 0.4375f}, {2.0, 0.1f}, {5.0, 0.1f}};
    for (const SCase &test : cases)
        EXPECT_FLOAT_EQ(CGameScreen::SyncFactorFor(test.ahead), test.factor) << test.ahead;
}
// A countdown of 0.5 s is 30 frames: after 29 both sides are still paused, and two more take it
// past the end.
TEST(MatchScreenRounds, APausedMatchHoldsItsSidesAndScheduleUntilTheCountdownRunsOut)
{
    CTempFolder folder {"zg_pause"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    CGameScreen &screen = match.GetScreen();
    match.RunToEnd(1, 10);
    const double clock = screen.GetGame(0)->GetGameProfile()->m_matchClock;
    const float elapsed = screen.GetRoundSchedule().front().elapsed;
    screen.PauseGame();
    screen.SetPauseCountdown(0.5f);
    match.RunToEnd(1, 29);
    EXPECT_TRUE(screen.GetGame(0)->IsPaused());
    EXPECT_TRUE(screen.GetGame(1)->IsPaused());
    // Exact equality is intended here and for the schedule below: a single step run during the
    // pause would change both values.
    EXPECT_EQ(screen.GetGame(0)->GetGameProfile()->m_matchClock, clock);
    EXPECT_EQ(screen.GetRoundSchedule().front().elapsed, elapsed);
    // Half a second of frames in all resumes the match.
    match.RunToEnd(1, 2);
    EXPECT_FALSE(screen.GetGame(0)->IsPaused());
    EXPECT_GT(screen.GetGame(0)->GetGameProfile()->m_matchClock, clock);
}

// Sends a guest bad and then good values from the host. A bad message must be dropped whole, while
// a good one is scheduled at once but may have to wait before its seed is used.
TEST(MatchScreenRounds, PeerValuesOutOfRangeAreDroppedWithALogLine)
{
    CTempFolder folder {"zg_peer_values"};
    SMatchStart start;
    start.localSide = 1; // the guest applies the host's round starts
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    CGameScreen &screen = match.GetScreen();
    CLogCapture log;
    SOpponentRoundLimitHit hit;
    hit.Lives = -3;
    screen.HandleRoundLimitHit(0, hit);
    EXPECT_EQ(screen.GetRoundLimitLives()[0], -1);
    SHostStartingARound host;
    host.Round = 2;
    host.RandSeed = 99;
    // NaN compares false with everything, so a plain range comparison can let it through. The
    // message's seed of 99 must be dropped along with its time.
    host.StartTime = std::numeric_limits<double>::quiet_NaN();
    const std::size_t scheduled = screen.GetRoundSchedule().size();
    screen.HandleHostStartingARound(0, host);
    EXPECT_EQ(screen.GetRoundSchedule().size(), scheduled);
    EXPECT_NE(screen.GetBundle(0)->m_pRoundFactory->GetSeed(), 99);
    // One line for the negative lives and one for the NaN start.
    EXPECT_EQ(log.Count("dropped"), 2u) << log.Text();
    // A sound start is taken and waits for its match clock. Its seed is the host's once the round ahead of it
    // was made: heard before that round started here, both factories take it when that round starts, so the
    // round ahead is still made with the seed it had.
    // A start as far as 250 s is kept until that round starts, then brought within its length, 10 s and the
    // round number.
    host.StartTime = 250.0;
    const std::int32_t before = screen.GetBundle(0)->m_pRoundFactory->GetSeed();
    screen.HandleHostStartingARound(0, host);
    host.StartTime = 12.0;
    screen.HandleHostStartingARound(0, host);
    // Both starts for round 2 are kept, since 12.0 is sooner than the 250.0 added before it.
    ASSERT_EQ(screen.GetRoundSchedule().size(), scheduled + 2);
    EXPECT_EQ(screen.GetRoundSchedule()[scheduled].startClock, 250.0);
    EXPECT_EQ(screen.GetRoundSchedule().back().startClock, 12.0);
    EXPECT_EQ(screen.GetBundle(0)->m_pRoundFactory->GetSeed(), before);
    const CRoundManager &rounds = *screen.GetBundle(0)->m_pRoundManager;
    while (rounds.m_roundNumber < 1 && !match.IsOver())
        match.RunToEnd(1, 1);
    ASSERT_EQ(rounds.m_roundNumber, 1);
    // Both factories switch together; different seeds would let the two sides' rounds drift apart.
    EXPECT_EQ(screen.GetBundle(0)->m_pRoundFactory->GetSeed(), 99);
    EXPECT_EQ(screen.GetBundle(1)->m_pRoundFactory->GetSeed(), 99);
    // Side 1 is local in this match, so its clock is the base of the limit: round length, 10 s,
    // and 2 for the round number. The entry at 250 must have been pulled in to this.
    const double latest = screen.GetGame(1)->GetGameProfile()->m_matchClock +
                          static_cast<double>(rounds.GetRoundLength()) + 10.0 + 2.0;
    for (const CGameScreen::SRoundStart &entry : screen.GetRoundSchedule())
        if (entry.round == 2)
        {
            EXPECT_LE(entry.startClock, latest);
        }
    // Heard once the round ahead started, the seed is taken at once.
    host.Round = 2;
    host.RandSeed = 7;
    host.StartTime = 12.5;
    screen.HandleHostStartingARound(0, host);
    EXPECT_EQ(screen.GetBundle(0)->m_pRoundFactory->GetSeed(), 7);
    EXPECT_EQ(screen.GetBundle(1)->m_pRoundFactory->GetSeed(), 7);
}

// With a cutoff of 3, rounds 1 and 2 are reported and round 3 is not, although the match runs on
// to round 4 or beyond.
TEST(MatchScreenRounds, RoundStartedIsReportedOnlyBelowTheCutoff)
{
    CTempFolder folder {"zg_round_started"};
    std::vector<std::string> rounds;
    QFAnalytics::Instance()->SetEventSink([&rounds](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "roundStarted")
            rounds.push_back(event.GetValues()[3].second);
    });
    // The cutoff is a shared setting, so the old value is saved here and restored after the match.
    const std::int32_t cutoff = Analytics::Settings::round_started_event_cutoff;
    Analytics::Settings::round_started_event_cutoff = 3;
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    {
        // The inner scope destroys the match before the cutoff and the sink are put back.
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        const CRoundManager &local = *match.GetScreen().GetBundle(0)->m_pRoundManager;
        while (local.m_roundNumber < 4 && !match.IsOver())
            match.RunToEnd(1, 60);
        EXPECT_GE(local.m_roundNumber, 4);
    }
    Analytics::Settings::round_started_event_cutoff = cutoff;
    QFAnalytics::Instance()->SetEventSink(nullptr);
    EXPECT_EQ(rounds, (std::vector<std::string> {"1", "2"}));
}
} // namespace MatchScreenRoundsTestDetail
