/*
 * Checks the leaderboard service first as plain functions (keys, period ids, entry order), then
 * end to end against a web API that runs inside the test. The later tests store a record of the
 * current week in the profile, set the server clock through web.nowMS and web.synced, call the
 * service and read the events recorded in current and ranks. They wait for an answer with
 * web.Pump, whereas a refusal sends its event within the call itself. The signed-in session and
 * SSettings belong to no test object, so what one test sets there can reach the next.
 */
#include "LeaderboardLoopback.h"

#include "../../App/ProfileSyncGame.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LeaderboardTests
{
using namespace NLeaderboard;

// The marker is left in place when a key is built. Only ResolveEpochWeek, given the current
// record, puts a week number there.
constexpr const char *kTemplate = "WeeklyMedallions:{{EPOCH_WEEK}}";
constexpr std::int64_t kHourMS = 3600000;

// Counts log lines and not occurrences, so a line that held the phrase twice would still count
// once.
int CountRefusals(const CLogCapture &log)
{
    int count = 0;
    for (const std::string &line : log.Lines())
        count += line.find("is not a text with one %s") != std::string::npos ? 1 : 0;
    return count;
}

// Builds each key twice from the same template, once raw and once compiled. Plain numbers are cast
// to EType so that the table can also hold 10, which yields an empty key in both forms.
TEST(LeaderboardKey, TheKeyOfEveryTypeRawAndCompiled)
{
    struct Case
    {
        int type;
        const char *text;
        const char *raw;
        const char *compiled;
    };
    // For types 4 to 8 the raw key ends in the text and the compiled one drops it: type 5 with
    // "c1" gives "guild:agg:raw:...:c1" against "guild:compiled:...". Type 1 also loses its ":GB"
    // when compiled. Types 0, 2 and 3 ignore the text, and type 9 keeps "S1" in both forms.
    const Case cases[] = {
        {0, "GB", "WeeklyMedallions:{{EPOCH_WEEK}}", "WeeklyMedallions:{{EPOCH_WEEK}}"},
        {1, "GB", "WeeklyMedallions:{{EPOCH_WEEK}}:GB", "WeeklyMedallions:{{EPOCH_WEEK}}"},
        {2, "GB", "WeeklyMedallions:{{EPOCH_WEEK}}", "WeeklyMedallions:{{EPOCH_WEEK}}"},
        {3, "GB", "ladder:WeeklyMedallions:{{EPOCH_WEEK}}:Rating", "ladder:WeeklyMedallions:{{EPOCH_WEEK}}:Rating"},
        {4, "c1", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend:c1",
         "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend"},
        {5, "c1", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:c1", "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}"},
        {6, "c1", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Standard:c1",
         "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}:Standard"},
        {7, "c1", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Card:c1",
         "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}:Card"},
        {8, "c1", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Club:c1",
         "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}:Club"},
        {9, "S1", "season:WeeklyMedallions:{{EPOCH_WEEK}}:open:S1:Points",
         "season:WeeklyMedallions:{{EPOCH_WEEK}}:open:S1:Points"},
        {10, "GB", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BuildLeaderboardKey(kTemplate, static_cast<EType>(c.type), c.text, false), c.raw);
        EXPECT_EQ(BuildLeaderboardKey(kTemplate, static_cast<EType>(c.type), c.text, true), c.compiled);
    }
}

TEST(LeaderboardKey, PeriodIdsWeekNumbersAndTheEpochWeek)
{
    // CURRENT answers with the template itself and not with week 2712, while the neighbours are
    // counted from the record: 2712 - 1 = 2711 and 2712 + 1 = 2713. SPECIFIED hands back the
    // caller's text.
    CCurrentLeaderboardIDEvent current(true, EError::NONE, "", "WeeklyMedallions:2712");
    EXPECT_EQ(GetPeriodID(current, ESession::CURRENT, "x"), kTemplate);
    EXPECT_EQ(GetPeriodID(current, ESession::PREVIOUS, "x"), "WeeklyMedallions:2711");
    EXPECT_EQ(GetPeriodID(current, ESession::NEXT, "x"), "WeeklyMedallions:2713");
    EXPECT_EQ(GetPeriodID(current, ESession::SPECIFIED, "x"), "x");
    // An id without ':' reads as week 0, and then both neighbours are 0 as well: PREVIOUS does not
    // wrap below zero and NEXT does not become 1.
    current.leaderboardID = "Weekly";
    EXPECT_EQ(GetWeekNumber(current.leaderboardID), 0u);
    EXPECT_EQ(GetPeriodID(current, ESession::PREVIOUS, "x"), "WeeklyMedallions:0");
    EXPECT_EQ(GetPeriodID(current, ESession::NEXT, "x"), "WeeklyMedallions:0");
    // With no valid record there is no week to count from, so the caller's text comes back even
    // for PREVIOUS.
    current.success = false;
    EXPECT_EQ(GetPeriodID(current, ESession::PREVIOUS, "x"), "x");
    EXPECT_EQ(GetWeekNumber("a:99999999999"), 0u) << "a number beyond 32 bits does not read";
    // Reading stops at the second ':', so the trailing 3 is not part of the number.
    EXPECT_EQ(GetWeekNumber("a:12:3"), 12u);
}

TEST(LeaderboardKey, TheEpochWeekOfTheCurrentRecordFillsTheTemplatesMarker)
{
    // The record is passed in directly, which is why the first argument can be null here. The
    // REGION key "WeeklyMedallions:{{EPOCH_WEEK}}:GB" is built first, then 2712 takes the marker's
    // place.
    const CCurrentLeaderboardIDEvent current(true, EError::NONE, "", "WeeklyMedallions:2712");
    SLeaderboardInfo region(EType::REGION, ESession::CURRENT, "", "GB", false);
    EXPECT_EQ(ResolveEpochWeek(nullptr, region, current), "WeeklyMedallions:2712:GB");
    const CCurrentLeaderboardIDEvent bare(true, EError::NONE, "", "2713");
    EXPECT_EQ(ResolveEpochWeek(nullptr, region, bare), "WeeklyMedallions:2713:GB") << "an id without ':'";
    SLeaderboardInfo fixed(EType::WORLD, ESession::SPECIFIED, "W:5", "", false);
    EXPECT_EQ(ResolveEpochWeek(nullptr, fixed, current), "W:5") << "no marker: unchanged";
}

TEST(LeaderboardEntries, HigherScoreThenTheSignedInPlayerThenTheNameBytewise)
{
    // The session has to be stored before sorting, because the comparison looks up who is signed
    // in to lift that entry above others of equal score.
    StoreSignedInSession("me");
    const auto entry = [](const char *id, std::int64_t score, const char *name) {
        SEntry made(id);
        made.score = score;
        made.stats.Name = name;
        return made;
    };
    // Six entries share score 5 so that the later rules decide. "me" goes first despite the name
    // "zed"; then bytes count, so "Bo" (0x42) precedes "bo" (0x62), and the accented letter, whose
    // first byte is 0xC3, comes last. That last place needs bytes compared as unsigned values.
    std::vector<SEntry> entries = {entry("b", 5, "bob"),   entry("c", 5, "Bo"), entry("me", 5, "zed"),
                                   entry("d", 9, "dee"),   entry("e", 5, "bo"), entry("f", 5, "bob"),
                                   entry("g", 5, "\xc3\xa9")};
    SortEntries(entries);
    std::vector<std::string> order;
    for (const SEntry &sorted : entries)
        order.push_back(sorted.stats.QXID);
    // "b" and "f" are equal in score and name, and "b" is expected first, as it was in the input.
    EXPECT_EQ(order, (std::vector<std::string> {"d", "me", "c", "e", "b", "f", "g"}));
    // An entry must not sort before itself: std::sort and its relatives require a strict ordering,
    // and the signed-in player's rule could easily break it.
    EXPECT_FALSE(CompareEntries(entries[1], entries[1]));
    // Signs out again so that later tests do not inherit the player "me".
    StoreSignedInSession("");
}

// The game's bundle with its profile on the loopback web API, the events the service sends recorded.
class LeaderboardLoopbackTest : public ::testing::Test
{
protected:
    // Connectivity 2 lets requests through, in contrast to the 0 that the refusal test uses for
    // offline. Saving is enabled so that a test can see the profile become clean after an update,
    // and both observers listen before any request is made.
    LeaderboardLoopbackTest()
    {
        game.Game().SetConnectivity(2);
        game.Profile().EnableSaving();
        current.Subscribe(game.Game().m_pEventManager);
        ranks.Subscribe(game.Game().m_pEventManager);
    }
    // Unsubscribes while the members still exist. The observers are destroyed before game, so the
    // event manager reached through game would otherwise still refer to them.
    ~LeaderboardLoopbackTest() override
    {
        current.Unsubscribe(game.Game().m_pEventManager);
        ranks.Unsubscribe(game.Game().m_pEventManager);
    }
    CGameSystemPointers *Pointers() { return game.Pointers(); }
    CPlayerProfileV1 &Profile() { return game.Profile(); }
    // A stored record of an answer at web.nowMS.
    void Store(const std::string &id, std::int64_t elapsed, std::int64_t timeLeft)
    {
        CCurrentLeaderboardIDEvent record(true, EError::NONE, "", id);
        record.elapsed = elapsed;
        record.timeLeft = timeLeft;
        // The service measures elapsed time from this stamp, so moving web.nowMS after Store ages
        // the record.
        record.receivedAt = web.nowMS;
        Profile().OnCurrentLeaderboardID(record, false);
    }

    ProfileSyncTests::CSyncGame game;
    // Stands in for the server: nowMS is its clock, synced tells whether that clock may be used,
    // and board and geoIP hold what the endpoints answer.
    CLeaderboardLoopback web;
    ProfileSyncTests::CSyncGame::SObserver<CCurrentLeaderboardIDEvent> current;
    ProfileSyncTests::CSyncGame::SObserver<CRanksReceivedEvent> ranks;
};

// Checks the values derived from a stored record as the server clock moves, then how an outage
// window overlays them, and last what happens without a valid server time.
TEST_F(LeaderboardLoopbackTest, TheTimingOnTheServerClock)
{
    // The setting is given in hours and kept in milliseconds: 2 * 3600000 = 7200000. The cases
    // below rely on this two-hour delay.
    ASSERT_TRUE(SSettings::ReadFromSKU(json_spirit::mObject {{"start_delay_hours", 2}}));
    EXPECT_EQ(SSettings::iStartDelay, 7200000) << "hours, as the key says";
    web.synced = true;
    struct Case
    {
        const char *what;
        std::int64_t elapsed;  // at the answer
        std::int64_t timeLeft; // at the answer
        std::int64_t step;     // server time since the answer
        // Set once the step has used up the time left, meaning that the stored week is over.
        bool expired;
        // True while less than the start delay has passed in the running week, including a new
        // week that began after the record was stored.
        bool delayed;
        std::int64_t nowElapsed;
        std::int64_t nowLeft;
        // Within the delay this is the delay minus the time elapsed; after it, the time left in
        // this week plus the delay of the next one.
        std::int64_t untilOpen;
        const char *button;
        // Follows the button text: the wait until the start while delayed, otherwise the time left
        // in the week.
        std::int64_t displayTime;
    };
    const std::int64_t week = kPeriodMS;
    // In the first case one hour plus 600000 ms have passed, 4200000 in all, so 3000000 of the
    // 7200000 delay remain. In the wrapping case 5000 ms pass with 1000 left: elapsed runs on to
    // week + 4000, timeLeft stops at 0, and the new week has used 4000 of its delay, leaving
    // 7196000. A clock that stepped back counts as no step, or timeLeft would grow from 2000 to
    // 7000.
    const Case cases[] = {
        {"within the delay", kHourMS, week - kHourMS, 600000, false, true, kHourMS + 600000, week - kHourMS - 600000,
         7200000 - kHourMS - 600000, "Starts in %s", 7200000 - kHourMS - 600000},
        {"after the delay", 3 * kHourMS, week - 3 * kHourMS, 1000, false, false, 3 * kHourMS + 1000,
         week - 3 * kHourMS - 1000, 7200000 + week - 3 * kHourMS - 1000, "Ends in %s", week - 3 * kHourMS - 1000},
        {"the week wraps", week - 1000, 1000, 5000, true, true, week + 4000, 0, 7200000 - 4000, "Starts in %s",
         7200000 - 4000},
        {"the clock stepped back 5 s", 3 * kHourMS, 2000, -5000, false, false, 3 * kHourMS, 2000, 7200000 + 2000,
         "Ends in %s", 2000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Store stamps the record with the present time, so it must run before the clock is moved
        // by the case's step.
        Store("WeeklyMedallions:2712", c.elapsed, c.timeLeft);
        const std::int64_t received = web.nowMS;
        web.nowMS += c.step;
        const CCurrentLeaderboardIDEvent record = GetCurrentLeaderboardInfo(Pointers());
        // Puts the clock back so that each case starts from the same moment. The record is a copy
        // and is not affected.
        web.nowMS = received;
        EXPECT_TRUE(record.success);
        EXPECT_EQ(record.expired, c.expired);
        EXPECT_EQ(record.delayed, c.delayed);
        EXPECT_EQ(record.elapsed, c.nowElapsed);
        EXPECT_EQ(record.timeLeft, c.nowLeft);
        EXPECT_EQ(record.untilOpen, c.untilOpen);
        EXPECT_EQ(record.buttonFormat, c.button);
        EXPECT_EQ(record.displayTime, c.displayTime);
        EXPECT_FALSE(record.outage);
    }

    // An outage window: its texts and its time left, once the week's delay has passed.
    CVornSpecialEvents events;
    json_spirit::mValue list;
    // The window began 1 s ago and ends 90 s from now, so it covers the present moment, and its
    // end gives the expected outageLeft of 90000.
    ASSERT_TRUE(json_spirit::read(R"([{"type":"zwqy_leaderboardOutage","id":"o1","start":)" +
                                      std::to_string(web.nowMS - 1000) + R"(,"end":)" + std::to_string(web.nowMS + 90000) +
                                      R"(,"rewards":[],"metadata":{"buttonDisplayString":"Back in %s"}}])",
                                  list));
    // Loading is what makes the window known to the service, since events is not handed to
    // GetCurrentLeaderboardInfo.
    events.LoadSpecialEventList(list);
    Store("WeeklyMedallions:2712", 3 * kHourMS, week - 3 * kHourMS);
    CCurrentLeaderboardIDEvent record = GetCurrentLeaderboardInfo(Pointers());
    EXPECT_TRUE(record.outage);
    EXPECT_EQ(record.buttonFormat, "Back in %s");
    // The metadata gives a button text only. The short button takes it over, while the screen text
    // has a wording of its own.
    EXPECT_EQ(record.buttonFormatShort, "Back in %s");
    EXPECT_EQ(record.screenFormat, "Leaderboard resumes in %s");
    EXPECT_EQ(record.outageLeft, 90000);
    EXPECT_EQ(record.displayTime, 90000);
    // Within the delay the delay's texts win and the longer wait is shown.
    Store("WeeklyMedallions:2712", 7200000 - 5000, week);
    record = GetCurrentLeaderboardInfo(Pointers());
    EXPECT_TRUE(record.outage);
    EXPECT_EQ(record.buttonFormat, "Starts in %s");
    // The delay has 5000 ms left and the outage 90000, so the larger one is shown beneath the
    // delay's text.
    EXPECT_EQ(record.displayTime, 90000);

    // The stored record is still there, but without a server clock its age cannot be worked out,
    // so the answer is an error and not old timings.
    web.synced = false;
    record = GetCurrentLeaderboardInfo(Pointers());
    EXPECT_FALSE(record.success);
    EXPECT_EQ(record.error, EError::OFFLINE);
    EXPECT_EQ(record.message, "Server Time Invalid");
}

TEST_F(LeaderboardLoopbackTest, OutageTextsAreFilledAsDataAndAForeignFormatIsRefused)
{
    EXPECT_EQ(FormatDisplayText("Resumes in %s", "1h 5m"), "Resumes in 1h 5m");
    EXPECT_EQ(FormatDisplayText("Resumes in %s", "%n%s"), "Resumes in %n%s") << "the time is text, not a format";
    // A display text must hold one %s and no other conversion. "%s%n" has one too many and "%d"
    // has none of the right kind; handed to printf, either would read arguments that were not
    // passed.
    for (const char *format : {"%s%n", "%d"})
    {
        SCOPED_TRACE(format);
        CLogCapture log;
        CVornSpecialEvents events;
        json_spirit::mValue list;
        ASSERT_TRUE(json_spirit::read(R"([{"type":"zwqy_leaderboardOutage","id":"o1","start":0,"end":)" +
                                          std::to_string(web.nowMS + 90000) +
                                          R"(,"rewards":[],"metadata":{"buttonDisplayString":")" + format + R"("}}])",
                                      list));
        events.LoadSpecialEventList(list);
        // Counted before FormatDisplayText is called with the same bad text, so the one refusal
        // belongs to loading.
        EXPECT_EQ(CountRefusals(log), 1) << log.Text();
        EXPECT_TRUE(FormatDisplayText(format, "1h").empty());
        web.synced = true;
        Store("WeeklyMedallions:2712", 3 * kHourMS, kPeriodMS - 3 * kHourMS);
        const CCurrentLeaderboardIDEvent record = GetCurrentLeaderboardInfo(Pointers());
        // After the refusal a default text with a single %s takes its place, so the button can
        // still be filled.
        EXPECT_EQ(record.buttonFormat, "Resumes in %s");
        EXPECT_EQ(FormatDisplayText(record.buttonFormat, "1h"), "Resumes in 1h");
    }
}

// Follows one update through its chain: the epoch answer changes the stored week and starts a
// location request, whose answer then changes the country.
TEST_F(LeaderboardLoopbackTest, ANewEpochIdIsStoredSavedLocatedAndStartsTheWeek)
{
    web.synced = true;
    // The server is one week ahead of the 2711 set in the profile below, which makes its answer a
    // new id.
    web.board.SetCurrentPeriod(2712);
    web.geoIP.SetCountry("GB");
    Profile().m_levels.CurrentLeaderboard = "WeeklyMedallions:2711";
    Profile().m_levels.LeaderboardCountryCode = "FR";
    Profile().m_levels.MedallionWinsWeekly = 40;
    CPlayerProfileV1::ForgetLastSaveSecond();
    UpdateCurrentID(Pointers());
    EXPECT_TRUE(IsCurrentIDRequestPending(Pointers()));
    // An assertion that ends the test is needed here, because back() on an empty list is
    // undefined.
    ASSERT_TRUE(web.Pump([&] { return !current.seen.empty(); }));
    const CCurrentLeaderboardIDEvent &sent = current.seen.back();
    EXPECT_TRUE(sent.success);
    EXPECT_FALSE(sent.requestPending);
    EXPECT_EQ(sent.leaderboardID, "WeeklyMedallions:2712");
    EXPECT_EQ(sent.receivedAt, web.nowMS);
    // The loopback's jitter is part of the time it reports, so the expected value includes it.
    EXPECT_EQ(sent.timeLeft, kPeriodMS + CLeaderboardLoopback::kJitterMS);
    EXPECT_FALSE(Profile().IsDirty()) << "saved";
    EXPECT_EQ(Profile().m_levels.CurrentLeaderboard, "WeeklyMedallions:2712");
    // The finished week moves to the awaiting-reward fields together with the country it was
    // played in. That copy has to happen before the location answer replaces "FR" with "GB".
    EXPECT_EQ(Profile().m_levels.LeaderboardAwaitingReward, "WeeklyMedallions:2711");
    EXPECT_EQ(Profile().m_levels.LeaderboardAwaitingRewardCountryCode, "FR");
    EXPECT_EQ(Profile().m_levels.MedallionWinsWeekly, 0u);
    const std::vector<SWebAPICall> epoch = web.CallsTo("/leaderboard/epoch");
    ASSERT_EQ(epoch.size(), 1u);
    EXPECT_EQ(epoch[0].data, R"({"offset":0,"templateID":"WeeklyMedallions:{{EPOCH_WEEK}}"})");
    // The country comes with a second answer, requested after the epoch one, so it needs its own
    // wait.
    ASSERT_TRUE(web.Pump([&] { return Profile().m_levels.LeaderboardCountryCode == "GB"; }));
    const std::vector<SWebAPICall> geo = web.CallsTo("/utility/geoIP");
    ASSERT_EQ(geo.size(), 1u);
    EXPECT_EQ(geo[0].data, R"({"distances":false,"ips":[],"ownIP":true})");

    // The same id again moves nothing and locates nobody.
    Profile().m_levels.MedallionWinsWeekly = 3;
    UpdateCurrentID(Pointers());
    ASSERT_TRUE(web.Pump([&] { return current.seen.size() == 2; }));
    // The weekly wins survive because the answered id equals the stored one; only a change of week
    // sets them to zero.
    EXPECT_EQ(Profile().m_levels.MedallionWinsWeekly, 3u);
    EXPECT_EQ(web.CallsTo("/utility/geoIP").size(), 1u);
}

TEST_F(LeaderboardLoopbackTest, AnErrorClearsOnlyThePendingFlagAndASecondCallWaits)
{
    web.synced = true;
    Store("WeeklyMedallions:2712", 1000, 5000);
    web.client.api.SetFault("/leaderboard/epoch", eWebAPIFault::ServerError);
    // The first call sends the request without an event. The second finds it pending, so it sends
    // no other request and repeats the stored record with requestPending set.
    UpdateCurrentID(Pointers());
    UpdateCurrentID(Pointers());
    ASSERT_EQ(current.seen.size(), 1u) << "the second call only re-sends the record";
    EXPECT_TRUE(current.seen[0].requestPending);
    ASSERT_TRUE(web.Pump([&] { return current.seen.size() == 2; }));
    EXPECT_FALSE(current.seen[1].requestPending);
    EXPECT_EQ(web.CallsTo("/leaderboard/epoch").size(), 1u);
    // A failed answer must not cost the player a good record, so success, id and both times are
    // still those passed to Store.
    const CCurrentLeaderboardIDEvent &stored = Profile().GetCurrentLeaderboardInfo();
    EXPECT_FALSE(stored.requestPending);
    EXPECT_TRUE(stored.success);
    EXPECT_EQ(stored.leaderboardID, "WeeklyMedallions:2712");
    EXPECT_EQ(stored.elapsed, 1000);
    EXPECT_EQ(stored.timeLeft, 5000);
    EXPECT_EQ(web.CallsTo("/utility/geoIP").size(), 0u);
}

TEST_F(LeaderboardLoopbackTest, RefusalsSendOneErrorAndRequestNothing)
{
    struct Case
    {
        const char *what;
        int connectivity;
        bool settings;
        EError::Enum error;
    };
    for (const Case &c : {Case {"offline", 0, true, EError::OFFLINE}, Case {"no settings", 2, false, EError::NOT_READY}})
    {
        SCOPED_TRACE(c.what);
        current.seen.clear();
        game.Game().SetConnectivity(c.connectivity);
        SSettings::bInitialised = c.settings;
        UpdateCurrentID(Pointers());
        // The event is there without pumping, so the refusal happens inside the call. The list was
        // cleared first, which makes the count belong to this case.
        ASSERT_EQ(current.seen.size(), 1u);
        EXPECT_FALSE(current.seen[0].success);
        EXPECT_EQ(current.seen[0].error, c.error);
        EXPECT_FALSE(IsCurrentIDRequestPending(Pointers()));
    }
    EXPECT_TRUE(web.client.api.GetCalls().empty());
}

TEST_F(LeaderboardLoopbackTest, ACountryCodeThatIsNotTwoLettersKeepsTheOldOne)
{
    Profile().m_levels.LeaderboardCountryCode = "GB";
    // One code for each way to fail: a sign that is no letter, three letters, nothing at all, and
    // a digit in second place.
    for (const char *code : {"G/", "GBR", "", "g1"})
    {
        SCOPED_TRACE(code);
        CLogCapture log;
        QXResponseUtilityGeoIP answer;
        answer.geoIP.emplace_back();
        answer.geoIP.back().country_code = code;
        // The handler is called directly, with null in the error's place, so no request is needed
        // to feed it a bad answer.
        OnGeoIPReceived(Pointers(), nullptr, answer);
        EXPECT_EQ(Profile().m_levels.LeaderboardCountryCode, "GB");
        // Only its own line: the local web API's thread may log about an earlier test's request meanwhile.
        EXPECT_EQ(log.Count("Leaderboard: "), 1u);
        EXPECT_EQ(log.Count("country code is not two letters"), 1u);
    }
    QXResponseUtilityGeoIP answer;
    answer.geoIP.emplace_back();
    answer.geoIP.back().country_code = "us";
    OnGeoIPReceived(Pointers(), nullptr, answer);
    // Lower case is accepted and stored as upper case.
    EXPECT_EQ(Profile().m_levels.LeaderboardCountryCode, "US");
}

TEST_F(LeaderboardLoopbackTest, AnEpochAnswerOutOfRangeLeavesTheRecord)
{
    web.synced = true;
    Store("WeeklyMedallions:2712", 1000, 5000);
    // Each answer has one fault: an empty id, a time left one millisecond longer than the period,
    // and an id with a space. The other value is acceptable, so the refusal can be traced to the
    // faulty one.
    for (const auto &[id, left] : {std::pair {std::string(), std::uint64_t {10}},
                                   std::pair {std::string("W:1"), std::uint64_t(kPeriodMS) + 1},
                                   std::pair {std::string("W 1"), std::uint64_t {10}}})
    {
        QXResponseLeaderboardEpoch answer;
        answer.leaderboardID = id;
        answer.timeLeft.EPOCH_WEEK = left;
        OnEpochReceived(Pointers(), nullptr, answer);
        // The answer is refused as a whole: in the second case the usable id "W:1" is not stored
        // either.
        EXPECT_EQ(Profile().GetCurrentLeaderboardInfo().leaderboardID, "WeeklyMedallions:2712");
        EXPECT_EQ(Profile().GetCurrentLeaderboardInfo().timeLeft, 5000);
    }
}

TEST_F(LeaderboardLoopbackTest, RanksRequestAndAnswer)
{
    web.synced = true;
    Store("WeeklyMedallions:2712", 1000, kPeriodMS);
    web.client.api.WithState([] { return 0; });
    // Scores of two other players on the loopback's boards.
    web.board.SetScore("WeeklyMedallions:{{EPOCH_WEEK}}", "u1", 70);
    web.board.SetScore("WeeklyMedallions:{{EPOCH_WEEK}}", "u3", 90);

    SLeaderboardInfo world(EType::WORLD, ESession::CURRENT, "", "", false);
    world.AddUser("u1");
    world.AddUser("u2");
    SLeaderboardInfo earlier(EType::REGION, ESession::SPECIFIED, "W:1", "GB", false);
    earlier.AddUser("u1");
    // Both queries resolve to the key "W:1:GB" but list different users, which sets up two queries
    // competing for one place in the answer.
    SLeaderboardInfo later = earlier;
    later.AddUser("u3");
    std::vector<SLeaderboardInfo> queries = {world, earlier, later};
    // Writes into the list it is given: an empty id is filled with the key, while "W:1" stays as
    // it was and gets its ":GB" only in the request.
    FetchRanks(Pointers(), queries);
    EXPECT_EQ(queries[0].id, "WeeklyMedallions:{{EPOCH_WEEK}}") << "an empty id takes the key";
    EXPECT_EQ(queries[1].id, "W:1");
    ASSERT_TRUE(web.Pump([&] { return !ranks.seen.empty(); }));
    const std::vector<SWebAPICall> calls = web.CallsTo("/leaderboard/ranks/multi");
    ASSERT_EQ(calls.size(), 1u);
    // Queries with the same key are not merged before sending, so three go out although two boards
    // come back.
    EXPECT_EQ(calls[0].data, R"({"ranks":[{"leaderboardID":"WeeklyMedallions:{{EPOCH_WEEK}}","userIDs":["u1","u2"]},)"
                             R"({"leaderboardID":"W:1:GB","userIDs":["u1"]},)"
                             R"({"leaderboardID":"W:1:GB","userIDs":["u1","u3"]}]})");
    const CRanksReceivedEvent &answer = ranks.seen[0];
    EXPECT_TRUE(answer.success);
    ASSERT_EQ(answer.leaderboards.size(), 2u);
    const SLeaderboardInfo &board = answer.leaderboards.at("WeeklyMedallions:{{EPOCH_WEEK}}");
    EXPECT_EQ(board.entries[0].score, 70);
    EXPECT_EQ(board.entries[0].rank, 1) << "u3 is first (rank 0), u1 second";
    // "u2" was asked for but has no score on the board; -1 in both fields tells that apart from a
    // real score or from rank 0.
    EXPECT_EQ(board.entries[1].score, -1) << "not in the answer";
    EXPECT_EQ(board.entries[1].rank, -1);
    EXPECT_EQ(answer.leaderboards.at("W:1:GB").entries.size(), 2u) << "the later query of a key wins";
}

TEST_F(LeaderboardLoopbackTest, FriendsAndRefusalsSendOneErrorAndRequestNothing)
{
    web.synced = true;
    Store("WeeklyMedallions:2712", 1000, kPeriodMS);
    // The FRIENDS query fails the whole batch, so the PREVIOUS query ahead of it is not sent
    // either.
    std::vector<SLeaderboardInfo> queries = {SLeaderboardInfo(EType::WORLD, ESession::PREVIOUS, "", "", false),
                                             SLeaderboardInfo(EType::FRIENDS, ESession::CURRENT, "", "", false)};
    FetchRanks(Pointers(), queries);
    ASSERT_EQ(ranks.seen.size(), 1u);
    EXPECT_FALSE(ranks.seen[0].success);
    EXPECT_EQ(ranks.seen[0].error, EError::NOT_READY);
    EXPECT_EQ(ranks.seen[0].message, "UNKNOWN ERROR");
    // A CURRENT query needs the session, a PREVIOUS one only a valid record.
    StoreSignedInSession("");
    std::vector<SLeaderboardInfo> thisWeek = {SLeaderboardInfo(EType::WORLD, ESession::CURRENT, "", "", false)};
    FetchRanks(Pointers(), thisWeek);
    ASSERT_EQ(ranks.seen.size(), 2u);
    EXPECT_EQ(ranks.seen[1].error, EError::NO_SESSION);
    // An invalid clock makes the record invalid, and PREVIOUS needs its week number. The session
    // is still empty here, yet the error is NOT_READY, which shows that PREVIOUS does not ask for
    // one.
    web.synced = false;
    std::vector<SLeaderboardInfo> previous = {SLeaderboardInfo(EType::WORLD, ESession::PREVIOUS, "", "", false)};
    FetchRanks(Pointers(), previous);
    ASSERT_EQ(ranks.seen.size(), 3u);
    EXPECT_EQ(ranks.seen[2].error, EError::NOT_READY);
    EXPECT_TRUE(web.CallsTo("/leaderboard/ranks/multi").empty());
}

TEST_F(LeaderboardLoopbackTest, CancellingDropsOnlyTheServicesOwnRequests)
{
    web.synced = true;
    Store("WeeklyMedallions:2712", 1000, kPeriodMS);
    // The service sends through this same module, so a request made on it directly plays the part
    // of another caller's.
    auto *shared = dynamic_cast<QXModuleLeaderboard *>(QXManager::Instance()->GetModules()->GetModuleLeaderboard());
    ASSERT_NE(shared, nullptr);
    bool othersAnswered = false;
    shared->RanksMulti({{{"other", {"u1"}}}}, [&](const QXError *, QXResponseLeaderboardRanksMulti) { othersAnswered = true; });
    std::vector<SLeaderboardInfo> queries = {SLeaderboardInfo(EType::WORLD, ESession::SPECIFIED, "W:1", "", false)};
    FetchRanks(Pointers(), queries);
    CancelRequests();
    // Waits until nothing is outstanding as well. Otherwise the empty event list below might only
    // mean that the service's answer had not come yet.
    ASSERT_TRUE(web.Pump([&] { return othersAnswered && shared->GetOutstandingCount() == 0; }));
    EXPECT_TRUE(ranks.seen.empty());
}
} // namespace LeaderboardTests
