/*
 * Feeds a running match's screen the records a peer or host would send, by calling its handlers
 * directly, and checks the state, events and log lines that follow. A test starts a headless match
 * in its own temporary folder, takes the screen from it and passes a sender's side index with each
 * record; the local side is 0 unless the start says otherwise, so records mostly come from side 1.
 * Results are read back through the screen, the two sides' bundles, or observers subscribed to a
 * side's event manager. The analytics sink, the event groups and the latency data outlive a match,
 * so tests that change them put them back.
 */
#include "Support/LogCapture.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace MatchScreenNetworkTestDetail
{
// RedGroup1's flag in the set-type table.
constexpr std::int32_t kRedGroup = 2;

// Collects the names of analytics events for as long as it lives. The sink's lambda captures this,
// so the object must stay where it was built, without being copied or moved. There is one sink per
// process: a second collector would replace the first, and the destructor of either would clear
// the sink for both.
struct SAnalyticsNames
{
    SAnalyticsNames()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned) { names.push_back(event.GetName()); });
    }
    ~SAnalyticsNames() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::size_t Count(const std::string &name) const
    {
        // std::count returns a signed difference type; the cast lets results be compared with
        // unsigned literals such as 1u.
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> names;
};

// The type is passed on unchecked, so that cases can also build waves that must be refused.
SOpponentSentZorbWave Wave(std::int32_t type, std::int32_t id, bool camo, bool regen)
{
    SOpponentSentZorbWave wave;
    wave.ZorbSetType = type;
    wave.WaveID = id;
    wave.IsCamo = camo ? 1 : 0;
    wave.IsRegen = regen ? 1 : 0;
    return wave;
}

// The delay is not checked here, so NaN and negative values reach the handler intact.
SDisconnectHostResume Resume(double seconds)
{
    SDisconnectHostResume resume;
    // The record carries the bit pattern of a double in a 64-bit integer. A numeric cast would
    // turn 0.4 into 0 and lose the fraction.
    resume.ResumeValue = std::bit_cast<std::uint64_t>(seconds);
    return resume;
}

// Counts the waves waiting to come at the given side, which is the side opposite the sender.
std::size_t Incoming(const CGameScreen &screen, std::int32_t side)
{
    return screen.GetBundle(side)->m_pRoundManager->GetIncomingQueue().size();
}

// Counts the mirrored waves on the sender's own side, a queue separate from the incoming one.
std::size_t OwnSide(const CGameScreen &screen, std::int32_t side)
{
    return screen.GetBundle(side)->m_pRoundManager->GetOwnSideQueue().size();
}

// Records the amount and kind of each income change posted on one side's event manager. It copies
// the values out and keeps no event pointer, so the list does not depend on how long an event
// lives.
struct SIncomeChanges : CObserver<CIncomeChangedEvent>
{
    explicit SIncomeChanges(CEventManager *events) { Subscribe(events); }
    void HandleEvent(CIncomeChangedEvent *event, bool &) override { changes.emplace_back(event->m_amount, event->m_kind); }
    std::vector<std::pair<float, std::int32_t>> changes;
};

TEST(MatchScreenNetwork, ZorbSetTypesNeedOneBitAtMostTheHighestSet)
{
    struct SCase
    {
        std::uint32_t type;
        bool valid;
    };
    // The highest set is bit 25, 0x2000000. 0x2000001 and 0x3 have two bits set; 0x4000000 and
    // 0x80000000 have a single bit but lie above the highest, so one check alone would let some of
    // these through.
    const SCase cases[] = {{0x2000000u, true}, {1u, true}, {0u, false}, {0x2000001u, false}, {0x3u, false},
                           {0x4000000u, false}, {0x80000000u, false}};
    for (const SCase &test : cases)
        EXPECT_EQ(CGameScreen::IsZorbSetTypeValid(test.type), test.valid) << test.type;
}

// The edge cases of what the match screen receives, each on a fresh match (playing side 0 unless told).
TEST(MatchScreenNetwork, ReceivedRecordsEdgeCases)
{
    // The folder is shared by all the cases, while each case gets its own match.
    CTempFolder folder {"zg_screen_network"};
    // One row of the table: the side played here, the rules JSON the match starts with, and a
    // check that runs once the match has started.
    struct SCase
    {
        const char *name;
        std::int32_t localSide;
        const char *rules;
        std::function<void(CHeadlessMatch &, CGameScreen &)> check;
    };
    const SCase cases[] = {
        {"a set type of 0, above 0x2000000 or of two bits is reported and dropped; 0x2000000 passes the check", 0,
         "",
         [](CHeadlessMatch &, CGameScreen &screen) {
             CLogCapture log;
             // The log prints types in decimal, so 0x2000001 appears as 33554433 in the lines
             // counted below.
             for (const std::int32_t type : {0, 0x2000001, 0x3})
                 screen.HandleSentZorbWave(1, Wave(type, 5, false, false));
             EXPECT_EQ(log.Count("Invalid zorb wave (0) when playing"), 1u) << log.Text();
             EXPECT_EQ(log.Count("Invalid zorb wave (33554433) when playing"), 1u) << log.Text();
             EXPECT_EQ(log.Count("Invalid zorb wave (3) when playing"), 1u) << log.Text();
             // The highest type names no set here: dropped with one line, without an assertion.
             screen.HandleSentZorbWave(1, Wave(0x2000000, 6, false, false));
             EXPECT_EQ(log.Count("no such set here"), 1u) << log.Text();
             // 33554432 is 0x2000000. It must fail at the lookup of the set and not at the range
             // check, so the invalid-wave line must be absent.
             EXPECT_EQ(log.Count("Invalid zorb wave (33554432)"), 0u);
             EXPECT_EQ(Incoming(screen, 0), 0u);
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 7, false, false));
             EXPECT_EQ(Incoming(screen, 0), 1u) << "a known set joins the receiving side's queue";
             EXPECT_EQ(Incoming(screen, 1), 0u);
         }},
        {"an early camo wave is reported once, a later early regen wave once more", 0,
         R"({"Rules":{"CamoUnlockRound":10,"RegenUnlockRound":10}})",
         [](CHeadlessMatch &, CGameScreen &screen) {
             // Created before the first wave so that no event is missed, and destroyed when the
             // check returns, which is before the match is torn down.
             SAnalyticsNames analytics;
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 1, true, false));
             // This wave brings two new names, Camo and Red, yet sends a single event: events are
             // counted per wave with something new, not per name.
             EXPECT_EQ(analytics.Count("receivedZorbWave"), 1u);
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 2, true, false));
             EXPECT_EQ(analytics.Count("receivedZorbWave"), 1u) << "camo and the Zorb type were reported";
             // Red is already in the reported set, so Regen alone is what causes the second event.
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 3, false, true));
             EXPECT_EQ(analytics.Count("receivedZorbWave"), 2u);
             EXPECT_EQ(screen.GetReportedEarlyWaves(), (std::set<std::string> {"Camo", "Red", "Regen"}));
             EXPECT_EQ(Incoming(screen, 0), 3u) << "every wave is accepted";
         }},
        {"in a card battle no early wave is reported, the wave still queues", 0,
         R"({"Rules":{"CamoUnlockRound":10}})",
         [](CHeadlessMatch &, CGameScreen &screen) {
             // The mode is changed on the running match, before the wave arrives. The wave is camo
             // ahead of round 10, which is reported once in the case above, so only the mode
             // explains the zero below.
             screen.GetGame(0)->GetGameProfile()->m_gameMode = eGameModes_CardBattle;
             SAnalyticsNames analytics;
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 1, true, false));
             EXPECT_EQ(analytics.Count("receivedZorbWave"), 0u);
             EXPECT_EQ(Incoming(screen, 0), 1u);
         }},
        {"sending to self fills both queues, the sender's mirrored", 0, R"({"Rules":{"ZorbSpawnSendToSelf":true}})",
         [](CHeadlessMatch &, CGameScreen &screen) {
             screen.HandleSentZorbWave(1, Wave(kRedGroup, 4, false, false));
             EXPECT_EQ(Incoming(screen, 0), 1u);
             // Side 1 is the sender. Its copy goes to the own-side queue, and its incoming queue
             // must stay empty.
             EXPECT_EQ(OwnSide(screen, 1), 1u);
             EXPECT_EQ(Incoming(screen, 1), 0u);
         }},
        {"the host's starts for one round at 4 s then 1 s keep both, reversed only the 1 s", 1, "",
         [](CHeadlessMatch &, CGameScreen &screen) {
             // Start times are absolute values of the match clock, so each one is built from the
             // current clock. The local side is 1 in this case, which makes side 0 the host.
             const double clock = screen.GetGame(1)->GetGameProfile()->m_matchClock;
             const std::size_t before = screen.GetRoundSchedule().size();
             SHostStartingARound start;
             start.Round = 5;
             start.StartTime = clock + 4.0;
             screen.HandleHostStartingARound(0, start);
             // The second start for round 5 is earlier than the first, so it is added beside it: 4
             // s then 1 s gives two entries.
             start.StartTime = clock + 1.0;
             screen.HandleHostStartingARound(0, start);
             EXPECT_EQ(screen.GetRoundSchedule().size(), before + 2);
             start.Round = 6;
             screen.HandleHostStartingARound(0, start);
             // For round 6 the order is reversed. The 4 s start comes after a 1 s start is already
             // scheduled and is dropped, so the total grows from two to three, not four.
             start.StartTime = clock + 4.0;
             screen.HandleHostStartingARound(0, start);
             EXPECT_EQ(screen.GetRoundSchedule().size(), before + 3);
             // Only the host starts rounds; a start beyond the host's longest break is brought nearer: the round's
             // after the one running here within that round's length, 10 s and the round number, one further
             // on within the unknown round's bound until the round before it starts here.
             CLogCapture log;
             // Side 1 is the local side here, not the host, so this start is refused with a log
             // line.
             screen.HandleHostStartingARound(1, start);
             EXPECT_EQ(log.Count("only the host starts rounds"), 1u);
             const CRoundManager &rounds = *screen.GetBundle(0)->m_pRoundManager;
             start.Round = rounds.m_roundNumber + 1;
             // A million seconds is more than eleven days, far past the limit, so the entry shows
             // the limit and not the sent time.
             start.StartTime = clock + 1.0e6;
             screen.HandleHostStartingARound(0, start);
             for (const CGameScreen::SRoundStart &entry : screen.GetRoundSchedule())
                 if (entry.round == start.Round)
                 {
                     // With round 0 running, start.Round is 1 and the limit is 8 + 10 + 1 = 19 s
                     // plus the length of the running round.
                     EXPECT_LE(entry.delay, 8.0f + 10.0f + static_cast<float>(start.Round) + rounds.GetRoundLength());
                 }
             start.Round = rounds.m_roundNumber + 2;
             // Counted afresh, because the steps above have already changed the schedule.
             const std::size_t queued = screen.GetRoundSchedule().size();
             screen.HandleHostStartingARound(0, start);
             // Asserted before back() is read, so that the entry examined is the newly added one.
             ASSERT_EQ(screen.GetRoundSchedule().size(), queued + 1);
             EXPECT_DOUBLE_EQ(screen.GetRoundSchedule().back().startClock, clock + CGameScreen::kMaxUnknownRoundDelay);
             // 30 s is within the unknown round's bound and earlier than the capped entry for the
             // same round, so it is added as sent.
             start.StartTime = clock + 30.0;
             screen.HandleHostStartingARound(0, start);
             ASSERT_EQ(screen.GetRoundSchedule().size(), queued + 2);
             EXPECT_DOUBLE_EQ(screen.GetRoundSchedule().back().startClock, clock + 30.0)
                 << "announced before the round ahead of it started here: kept as the host said";
         }},
        {"a local side 0.05, 1 and 2 s ahead of the tick runs at 1.0, 0.75 and 0.1", 0, "",
         [](CHeadlessMatch &match, CGameScreen &screen) {
             match.RunToEnd(1, 180);
             // Latency data is kept outside the match, so readings from earlier play are cleared
             // to leave the rows below unaffected.
             ResetLatencyData();
             const double clock = screen.GetGame(0)->GetGameProfile()->m_matchClock;
             const std::pair<double, float> rows[] = {{0.05, 1.0f}, {1.0, 0.75f}, {2.0, 0.1f}};
             for (const auto &[ahead, factor] : rows)
             {
                 LegacyNet::CGameNetTickMessage tick;
                 // A tick time behind the local clock means this side is ahead. The clock was read
                 // once and the match is not stepped between rows, so the leads stay exactly 0.05,
                 // 1 and 2 s.
                 tick.GameTime = clock - ahead;
                 screen.HandleGameNetTick(1, tick);
                 EXPECT_FLOAT_EQ(screen.GetSyncFactor(), factor) << ahead;
             }
         }},
        {"a resume of 0.4 s counts 1 s down, stores 0 s, drops the disconnect pop-ups and keeps a tip", 0, "",
         [](CHeadlessMatch &, CGameScreen &screen) {
             CDisconnectHelper *helper = screen.GetBundle(0)->m_pDisconnectHelper;
             ASSERT_NE(helper, nullptr);
             screen.QueuePopUp(new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
             // The tip stands between the two disconnect pop-ups, so removal has to search the
             // whole queue and not just its front.
             screen.QueuePopUp(new CTipPopupEvent(2, {2}, nullptr));
             screen.QueuePopUp(new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Local));
             // A non-zero value is stored first, so that the 0 expected below can only come from
             // the handler.
             helper->SetResumeTime(9);
             screen.HandleDisconnectHostResume(1, Resume(0.4));
             // The same 0.4 s gives two results: the countdown gets a full second, while the
             // helper, which holds whole seconds, gets 0.
             EXPECT_FLOAT_EQ(screen.GetPauseCountdown(), 1.0f);
             EXPECT_EQ(helper->GetResumeTime(), 0u);
             EXPECT_FALSE(screen.IsPopUpQueued(CDisconnectGameEvent::kPopupKind));
             EXPECT_TRUE(screen.IsPopUpQueued(CTipPopupEvent::kPopupKind));
             EXPECT_EQ(screen.GetPendingPopUpCount(), 1u);
         }},
        {"towers of types 1 and 0x800000 are not counted, 2 and 0x400000 are", 0, "",
         [](CHeadlessMatch &, CGameScreen &screen) {
             CTowerManager &towers = *screen.GetBundle(0)->m_pTowerManager;
             // Type 2 comes twice so that its count must reach 2. The map is compared whole, so an
             // entry for 1 or 0x800000 would fail the case too.
             for (const std::uint64_t type : {1ull, 0x800000ull, 2ull, 0x400000ull, 2ull})
             {
                 // The tower lives for one pass of the loop only, so the event's pointer to it
                 // must not be used after that; the screen's totals are keyed by type and outlast
                 // it.
                 CBaseTower tower(towers.GetTowerIds());
                 tower.m_properties.type = type;
                 screen.GetBundle(0)->m_pEventManager->SendEvent(new CTowerSpawnedEvent(&tower));
             }
             EXPECT_EQ(screen.GetTowersByType(), (std::map<std::uint64_t, std::int32_t> {{2, 2}, {0x400000, 1}}));
         }},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        SMatchStart start;
        start.localSide = test.localSide;
        start.rulesJson = test.rules;
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        // A failed start ends the whole test, so the remaining cases do not run either.
        ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
        test.check(match, match.GetScreen());
    }
}

// Peer values out of range are refused with one line each and change nothing.
TEST(MatchScreenNetwork, PeerValuesOutOfRangeAreRefused)
{
    CTempFolder folder {"zg_screen_peer"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CGameScreen &screen = match.GetScreen();
    CGameProfile &opponent = *screen.GetGame(1)->GetGameProfile();
    // A marker value: no tick below carries 50, so a tick that was wrongly applied would show in
    // the money.
    opponent.SetMoney(50.0);
    CLogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct STickCase
    {
        double time, money, income;
        std::uint32_t latency;
    };
    // Each row spoils one field and leaves the others acceptable, so every field's check has to
    // work by itself. Six rows must give six refusals.
    for (const STickCase &bad : {STickCase {nan, 1, 1, 0}, STickCase {1, nan, 1, 0}, STickCase {1, -1, 1, 0},
                                 STickCase {1, 2.0e12, 1, 0}, STickCase {1, 1, INFINITY, 0},
                                 STickCase {1, 1, 1, 60000}})
    {
        LegacyNet::CGameNetTickMessage tick;
        tick.GameTime = bad.time;
        tick.Cash = bad.money;
        tick.Income = bad.income;
        tick.LatencyMs = bad.latency;
        screen.HandleGameNetTick(1, tick);
    }
    EXPECT_EQ(log.Count("Opponent tick refused"), 6u) << log.Text();
    EXPECT_EQ(opponent.m_money, 50.0);
    // NaN compares false with every bound, so a test written only as below the minimum or above
    // the maximum would let it pass.
    for (const double delay : {nan, -0.5, 30.5})
        screen.HandleDisconnectHostResume(1, Resume(delay));
    EXPECT_EQ(log.Count("Host resume refused"), 3u) << log.Text();
    // -1 is the countdown's value while none is running; a refused resume must leave it there.
    EXPECT_FLOAT_EQ(screen.GetPauseCountdown(), -1.0f);
    SOpponentDeclaredLoadout loadout;
    loadout.TowerLoadout = {"../../Profile.save"};
    screen.HandleDeclaredLoadout(1, loadout);
    // Here the names are fine and their number, 33, is the reason for refusal.
    loadout.TowerLoadout.assign(33, "Dart");
    screen.HandleDeclaredLoadout(1, loadout);
    // One name of 65 characters is enough for a refusal, even after a good one.
    loadout.TowerLoadout = {"Dart", std::string(65, 'a')};
    screen.HandleDeclaredLoadout(1, loadout);
    EXPECT_EQ(log.Count("Opponent loadout"), 3u) << log.Text();
    loadout.TowerLoadout = {"Dart", "ZadiDaviv"};
    screen.HandleDeclaredLoadout(1, loadout);
    // The count stays at 3 because an acceptable loadout logs nothing.
    EXPECT_EQ(log.Count("Opponent loadout"), 3u);
    SOpponentSentCardZorbWave card;
    card.WaveID = 1;
    // A card name that looks like a path must be turned away as not being a card key.
    card.CardName = "../cards/x";
    screen.HandleSentCardZorbWave(1, card);
    EXPECT_EQ(log.Count("no card key"), 1u) << log.Text();
}

TEST(MatchScreenNetwork, TheTickRepairsTheOpponentCopysMoneyAndIncome)
{
    CTempFolder folder {"zg_screen_tick"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    CGameScreen &screen = match.GetScreen();
    CGameProfile &opponent = *screen.GetGame(1)->GetGameProfile();
    CGameProfile &local = *screen.GetGame(0)->GetGameProfile();
    const double localMoney = local.m_money;
    // Set before the observer subscribes, so that the list holds only changes caused by the tick.
    opponent.SetIncome(40.0);
    SIncomeChanges changes(screen.GetBundle(1)->m_pEventManager);
    LegacyNet::CGameNetTickMessage tick;
    tick.GameTime = 0.0;
    tick.Cash = 1234.0;
    tick.Income = 56.0;
    screen.HandleGameNetTick(1, tick);
    EXPECT_EQ(opponent.m_money, 1234.0);
    EXPECT_EQ(opponent.GetIncome(), 56.0);
    ASSERT_EQ(changes.changes.size(), 1u);
    // The event carries the difference and not the new income: 56 - 40 = 16.
    EXPECT_FLOAT_EQ(changes.changes[0].first, 16.0f);
    EXPECT_EQ(changes.changes[0].second, 4);
    // The income is already 56, so the difference is 0 and no second event may be posted.
    screen.HandleGameNetTick(1, tick);
    EXPECT_EQ(changes.changes.size(), 1u) << "the same income posts nothing";
    EXPECT_EQ(local.m_money, localMoney) << "the local side keeps its own money";
}

// The delay the opponent's tick reports is kept as the game's last opponent tick delay, in seconds.
TEST(MatchScreenNetwork, ThePlayersTickKeepsTheOpponentsReportedDelay)
{
    // The delay is kept outside the match; it is cleared here and again at the end so that no
    // value passes between tests.
    ResetLatencyData();
    CTempFolder folder {"zg_screen_tick_delay"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    LegacyNet::CGameNetTickMessage tick;
    tick.LatencyMs = 250;
    match.GetScreen().HandleGameNetTick(1, tick);
    // The message counts in milliseconds and the getter in seconds: 250 / 1000 = 0.25.
    EXPECT_DOUBLE_EQ(GetOpponentTickDelay(), 0.25);
    // 60000 ms is out of range and the whole tick is refused, so the earlier 0.25 must remain.
    tick.LatencyMs = 60000;
    match.GetScreen().HandleGameNetTick(1, tick);
    EXPECT_DOUBLE_EQ(GetOpponentTickDelay(), 0.25) << "a refused tick changes nothing";
    ResetLatencyData();
}

TEST(MatchScreenNetwork, TheSandboxRoundJumpsOnlyInASandboxGame)
{
    CTempFolder folder {"zg_screen_sandbox"};
    for (const bool sandbox : {false, true})
    {
        SCOPED_TRACE(sandbox);
        SMatchStart start;
        // Both variants set the rule to a non-zero number, so the test also shows that 2 does not
        // count as a sandbox.
        start.rulesJson = sandbox ? R"({"Rules":{"SandboxGame":1}})" : R"({"Rules":{"SandboxGame":2}})";
        start.localSide = 1; // a sandbox player plays side 1
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        ASSERT_TRUE(match.GetStartError().empty());
        CGameScreen &screen = match.GetScreen();
        screen.SetSandboxRound(7);
        // The jump moves the local side's round manager alone; side 0 stays at round 0 in both
        // variants.
        EXPECT_EQ(screen.GetBundle(1)->m_pRoundManager->m_roundNumber, sandbox ? 7 : 0);
        EXPECT_EQ(screen.GetBundle(0)->m_pRoundManager->m_roundNumber, 0);
    }
    // A sandbox match turns the match and round analytics groups off until it is left; this one is not.
    for (const int group : {0, 2})
        QFAnalytics::Instance()->SetEventGroupSelected(true, group);
}

TEST(MatchScreenNetwork, QueuedPopUpsAndTheLocalSidesBoostsAreTakenAndCounted)
{
    CTempFolder folder {"zg_screen_popups"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    CGameScreen &screen = match.GetScreen();
    // Side 0 is the local side, and its event manager is the one the screen listens to.
    CEventManager *local = screen.GetBundle(0)->m_pEventManager;
    local->SendEvent(new CQueueGamePopup(new CTipPopupEvent(5, {5}, nullptr)));
    local->SendEvent(new CQueueGamePopup(new COpponentSurrenderedEvent()));
    EXPECT_EQ(screen.GetPendingPopUpCount(), 2u);
    EXPECT_TRUE(screen.IsPopUpQueued(CTipPopupEvent::kPopupKind));
    local->SendEvent(new CTowerBoostFiredEvent(0));
    local->SendEvent(new CZorbBoostFiredEvent(0));
    local->SendEvent(new CZorbBoostFiredEvent(0));
    // The opponent's own event manager is not the screen's.
    screen.GetBundle(1)->m_pEventManager->SendEvent(new CTowerBoostFiredEvent(1));
    // Still 1 after side 1 posted its own tower boost. One tower boost against two Zorb boosts
    // also shows that the two counters are separate.
    EXPECT_EQ(screen.GetTowerBoostsFired(), 1);
    EXPECT_EQ(screen.GetZorbBoostsFired(), 2);
}

TEST(MatchScreenNetwork, TheEndOfTheMatchFromTheOpponentsNoticesGivesOneResult)
{
    CTempFolder folder {"zg_screen_end"};
    // One way for the match to end: the notice to deliver, the reason the win event must carry,
    // and whether a surrender pop-up is expected.
    struct SCase
    {
        const char *name;
        std::function<void(CGameScreen &)> notice;
        std::uint32_t reason;
        bool surrenderPopUp;
    };
    const SCase cases[] = {
        {"died", [](CGameScreen &s) { s.HandleOpponentDied(1); }, 0, false},
        {"gone", [](CGameScreen &s) { s.HandleOpponentDisconnectGone(1); }, 1, false},
        {"surrendered", [](CGameScreen &s) { s.HandleOpponentSurrendered(1, SOpponentSurrendered()); }, 2, true},
        {"surrendered for the other reason",
         [](CGameScreen &s) {
             SOpponentSurrendered surrendered;
             // The record's reason is translated and not copied: 4 becomes win reason 3, while a
             // default record gives 2.
             surrendered.Reason = 4;
             s.HandleOpponentSurrendered(1, surrendered);
         },
         3, true},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
        CGameScreen &screen = match.GetScreen();
        // Keeps the reason of each win posted to the local side. It is declared after the match,
        // so it is destroyed before the event manager it subscribes to.
        struct SWins : CObserver<CWonGameEvent>
        {
            void HandleEvent(CWonGameEvent *event, bool &) override { reasons.push_back(event->m_reason); }
            std::vector<std::uint32_t> reasons;
        } wins;
        // Must come before the notice, or the win would be posted with nobody listening.
        wins.Subscribe(screen.GetBundle(0)->m_pEventManager);
        test.notice(screen);
        // Comparing the whole list checks the reason and also that there was exactly one win.
        EXPECT_EQ(wins.reasons, std::vector<std::uint32_t> {test.reason});
        EXPECT_TRUE(screen.IsResultReported());
        EXPECT_EQ(screen.IsPopUpQueued(COpponentSurrenderedEvent::kPopupKind), test.surrenderPopUp);
        // A late notice that the opponent is gone awards nothing more, and a late resume counts nothing down.
        screen.HandleOpponentDisconnectGone(1);
        EXPECT_EQ(wins.reasons.size(), 1u);
        screen.HandleDisconnectHostResume(1, Resume(2.0));
        EXPECT_FLOAT_EQ(screen.GetPauseCountdown(), -1.0f);
    }
}
} // namespace MatchScreenNetworkTestDetail

namespace MatchScreenNetworkTestDetail
{
// Keeps the latest text the entry screen reports; accepting and cancelling have no effect here.
struct STextEntryDelegate final : ITextInputScreenDelegate
{
    STextEntryDelegate() = default;
    virtual ~STextEntryDelegate() = default;
    void TextChanged(const std::string &text) override { last = text; }
    void TextCancelled() override {}
    void TextAccepted() override {}
    std::string last;
};

TEST(MatchScreenNetwork, TheTextEntryOpensOverTheMatchWithItsLimits)
{
    CTempFolder folder {"zg_screen_entry"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    STextEntryDelegate delegate;
    // The 2 and the 1 come back below as the character limit and the letter case.
    auto *entry = dynamic_cast<CTextInputScreen *>(match.GetScreen().OpenTextEntry(&delegate, 2, 1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "TextInputScreen");
    EXPECT_EQ(entry->GetPriority(), -8.0f);
    const STextInputScreenData &data = entry->GetData();
    // The screen holds the caller's own pointer, so the delegate has to be alive whenever text is
    // typed.
    EXPECT_EQ(data.pDelegate, &delegate);
    EXPECT_EQ(data.iMaxCharacters, 2);
    EXPECT_EQ(data.eCase, 1);
    EXPECT_EQ(data.sButtonText, "Done");
    EXPECT_EQ(data.fMaxLines, 1.0f);
    EXPECT_EQ(data.fMaxWidth, 115.0f);
    EXPECT_EQ(data.iReturnKeyType, 9);
    EXPECT_EQ(data.iKeyboardType, 4);
    EXPECT_TRUE(data.sHintText.empty());
    EXPECT_TRUE(data.sText.empty());
    EXPECT_TRUE(data.bInGame);
    // Typed text is cut to two characters in upper case.
    entry->OnTextInput("abc", {});
    // Typing abc is cut to ab by the limit of two and raised to AB, and the delegate receives the
    // finished text, not the raw input.
    EXPECT_EQ(delegate.last, "AB");
}
} // namespace MatchScreenNetworkTestDetail
