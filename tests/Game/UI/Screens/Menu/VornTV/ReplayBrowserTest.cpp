/*
 * Exercises the rules behind the replay browser as free functions and small state objects, without
 * creating a screen. For a view, IsAdDue is asked first, then the view is counted, and
 * TakeBackFailedView may undo that count if the open fails. COpening holds a chosen match back
 * until an interstitial has ended or a tournament record has arrived, and refuses further cards
 * while a match is opening. Settings are global and are reset around each test, while the watch
 * statics are a separate shared object with a reset of their own.
 */
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"

#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Platform/Shared/SharedConstants.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace Replays;
using namespace Replays::Browse;

// Settings are reset on both sides of a test, so a value one test writes, such as
// compatible_matchmaking_versions, cannot reach the next.
class ReplayBrowserTest : public testing::Test
{
protected:
    void SetUp() override { Settings::Reset(); }
    void TearDown() override { Settings::Reset(); }
};

TEST_F(ReplayBrowserTest, TheFilterButtonCyclesAndCategoryButtonsNameTheirCategories)
{
    std::vector<std::int32_t> cycle;
    std::int32_t filter = 1;
    // Five presses from filter 1 go once round the four filters and one step further, which shows
    // the wrap from 4 to 1.
    for (int press = 0; press < 5; ++press)
        cycle.push_back(filter = NextFilter(filter));
    EXPECT_EQ(cycle, (std::vector<std::int32_t> {2, 3, 4, 1, 2}));
    // Values outside 1 to 4 start the cycle again at 1, so a stray filter number recovers with one
    // press.
    EXPECT_EQ(NextFilter(0), 1);
    EXPECT_EQ(NextFilter(7), 1);

    struct SCase
    {
        std::int32_t category;
        const char *button;
    };
    // Each pair is checked in both directions, because a button's name is the only link back to
    // its category. Number 6 has a name too, although it sits between two real categories.
    for (const SCase &c : {SCase {1, "category_live"}, SCase {2, "category_trending"}, SCase {3, "category_popular"},
                           SCase {4, "category_followed"}, SCase {5, "category_myreplays"},
                           SCase {6, "category_COUNT"}, SCase {7, "category_usersearch"}})
    {
        EXPECT_EQ(CategoryButton(c.category), c.button);
        EXPECT_EQ(CategoryOfButton(c.button), c.category);
    }
    // A number without a category yields the text "NULL", not an empty string.
    EXPECT_EQ(CategoryButton(0), "NULL");
    EXPECT_EQ(CategoryButton(9), "NULL");
    // The whole name must match, including its case; anything else gives 0, which no button stands
    // for.
    EXPECT_EQ(CategoryOfButton("category_"), 0);
    EXPECT_EQ(CategoryOfButton("category_Live"), 0);
}

TEST_F(ReplayBrowserTest, EachCategoryAndFilterBuildsItsSearchFilter)
{
    struct SCase
    {
        const char *name;
        std::int32_t category, filter;
        const char *state;
        const char *gameMode;
        std::vector<std::string> players;
        // Milliseconds: 1800000 is 30 minutes, 86400000 one day, 604800000 seven days and
        // 2419200000 twenty-eight days. The last does not fit a signed 32-bit integer.
        std::uint64_t maxAge;
        // One minute in every row except the "long" filter, which asks for 480000 ms, or eight
        // minutes.
        std::uint64_t minLive;
        // Stays at -1 unless the prestige filter is chosen, which sets 1000.
        std::int64_t maxPrestige;
        const char *sort;
    };
    const std::vector<std::string> followed = {"f1", "f2"};
    const SCase cases[] = {
        {"live any", 1, 1, "running", "", {}, 1800000, 60000, -1, "createdAt"},
        {"trending prestige", 2, 2, "", "", {}, 86400000, 60000, 1000, "metadata.likes"},
        {"popular assault", 3, 3, "", "Assault", {}, 604800000, 60000, -1, "metadata.likes"},
        {"followed long", 4, 4, "", "", followed, 2419200000, 480000, -1, "createdAt"},
        {"my replays", 5, 1, "", "", {"me"}, 2419200000, 60000, -1, "createdAt"},
        {"user search by likes", 7, 1, "", "", {"u9"}, 2419200000, 60000, -1, "metadata.likes"},
        {"null", 0, 1, "finished", "", {}, 2419200000, 60000, -1, "createdAt"},
        {"count", 6, 1, "finished", "", {}, 2419200000, 60000, -1, "createdAt"},
    };
    for (const SCase &c : cases)
    {
        // Every row gets the same arguments, so the category alone decides which player IDs are
        // used: the followed list for 4, "me" for 5, "u9" for 7 and none otherwise. The closing
        // true asks for sorting by likes, yet only the user search obeys it; live stays on
        // "createdAt" and trending sorts by likes regardless.
        const SReplaySearchFilter f = BuildSearchFilter(c.category, c.filter, "zorb", followed, "me", "u9", true);
        EXPECT_EQ(f.state, c.state) << c.name;
        EXPECT_EQ(f.gameMode, c.gameMode) << c.name;
        EXPECT_EQ(f.playerIDs, c.players) << c.name;
        EXPECT_EQ(f.maxAgeMs, c.maxAge) << c.name;
        EXPECT_EQ(f.minLiveDurationMs, c.minLive) << c.name;
        EXPECT_EQ(f.maxPrestige, c.maxPrestige) << c.name;
        EXPECT_EQ(f.sortField, c.sort) << c.name;
        EXPECT_EQ(f.searchText, "zorb") << c.name;
        EXPECT_TRUE(f.includeOpenTournaments) << c.name;
        EXPECT_EQ(f.matchmakingVersions, std::vector<std::string> {GetGameVersionString()}) << c.name;
    }
    EXPECT_EQ(BuildSearchFilter(7, 1, "", {}, "", "u9", false).sortField, "createdAt");
    // An empty own ID must leave the player list empty, not holding one empty string.
    EXPECT_TRUE(BuildSearchFilter(5, 1, "", {}, "", "", true).playerIDs.empty()) << "signed out";
    // A filled list replaces the game's own version, which was the single entry in the loop above.
    Settings::compatible_matchmaking_versions = {"1.2", "1.3"};
    EXPECT_EQ(BuildSearchFilter(1, 1, "", {}, "", "", true).matchmakingVersions,
              (std::vector<std::string> {"1.2", "1.3"}));
}

TEST_F(ReplayBrowserTest, TheAdScheduleOfARunAsATable)
{
    struct SCase
    {
        const char *name;
        bool allowed;
        // The ad falls on views whose preceding count is a multiple of this: with 3, counts 0 and
        // 3 show it, which are views 1 and 4. With 0 just the first view qualifies.
        std::uint64_t perAd;
        // Views opened in a row, each as the browser counts it; true where the interstitial shows.
        std::vector<bool> shown;
    };
    const SCase cases[] = {
        {"every second view from the first", true, 2, {true, false, true, false, true}},
        {"setting 0: only the first", true, 0, {true, false, false, false}},
        {"ads off", false, 2, {false, false, false}},
        {"every third", true, 3, {true, false, false, true}},
    };
    for (const SCase &c : cases)
    {
        std::uint32_t session = 0;
        bool skip = false;
        for (std::size_t view = 0; view < c.shown.size(); ++view)
        {
            // Asked before the view is counted, so the first view is judged with a count of 0.
            EXPECT_EQ(IsAdDue(c.allowed, session, c.perAd, skip), c.shown[view]) << c.name << " view " << view + 1;
            skip = false;
            ++session;
        }
    }
    // The same count of 4 is due with a setting of 2, and the skip flag alone turns it off.
    EXPECT_TRUE(IsAdDue(true, 4, 2, false));
    EXPECT_FALSE(IsAdDue(true, 4, 2, true));
}

TEST_F(ReplayBrowserTest, AFailedOpenTakesItsViewBackUnlessAnAdIsDueNext)
{
    struct SCase
    {
        const char *name;
        // Already includes the failed view, so it is also the count the next view would be judged
        // by. With 1 and a setting of 2 no ad is due, and the count drops to 0; with 2 an ad is
        // due, and the count stays so that it still shows.
        std::uint32_t sessionBefore; // as counted by the failed view
        bool allowed;
        std::uint64_t perAd;
        bool adDue;
        std::uint32_t sessionAfter;
        // Set exactly when the view is taken back, since the lowered count could make an ad due a
        // second time.
        bool skipAfter;
    };
    const SCase cases[] = {
        {"first view failed, setting 2: taken back", 1, true, 2, false, 0, true},
        {"second view failed: an ad is due next, kept", 2, true, 2, true, 2, false},
        {"ads off: always taken back", 2, false, 2, false, 1, true},
        {"never below zero", 0, false, 2, false, 0, true},
    };
    for (const SCase &c : cases)
    {
        SWatchStatics statics;
        statics.sessionMatches = c.sessionBefore;
        // The return value tells whether an ad is due next; the count and the flag are changed in
        // the passed object.
        EXPECT_EQ(TakeBackFailedView(statics, c.allowed, c.perAd), c.adDue) << c.name;
        EXPECT_EQ(statics.sessionMatches, c.sessionAfter) << c.name;
        EXPECT_EQ(statics.skipNextAd, c.skipAfter) << c.name;
    }
    // After the failed first view the next open shows no interstitial and counts as the same number.
    SWatchStatics statics;
    statics.sessionMatches = 1;
    TakeBackFailedView(statics, true, 2);
    // The count is back at 0, which would normally be due, so here the flag is what holds the ad
    // back.
    EXPECT_FALSE(IsAdDue(true, statics.sessionMatches, 2, statics.skipNextAd));
    EXPECT_EQ(statics.sessionMatches + 1, 1u);
}

TEST_F(ReplayBrowserTest, ListPagingAndTheResetNotice)
{
    struct SList
    {
        std::size_t replays, items;
    };
    // Up to two replays the list has one item for each; from three on it has two more, so 3 gives
    // 5 and 100 gives 102.
    for (const SList &c : {SList {0, 0}, SList {1, 1}, SList {2, 2}, SList {3, 5}, SList {4, 6}, SList {100, 102}})
        EXPECT_EQ(ListItemCount(c.replays), c.items) << c.replays;

    struct SNotice
    {
        const char *name;
        std::vector<std::string> versions;
        std::string manual;
        // Keys have the form "VTV_" + version + "_RESET". One seen version settles the whole
        // version list, but a manual key is judged by itself: with 1.2 seen and "m" not, the
        // notice is still due.
        std::set<std::string> seen;
        bool due;
    };
    const SNotice notices[] = {
        {"empty version list: no notice", {}, "", {}, false},
        {"empty version list with a manual key: no notice", {}, "m", {}, false},
        {"no version seen", {"1.2", "1.3"}, "", {}, true},
        {"one version seen", {"1.2", "1.3"}, "", {"VTV_1.3_RESET"}, false},
        {"manual key not seen", {"1.2"}, "m", {"VTV_1.2_RESET"}, true},
        {"all seen", {"1.2"}, "m", {"VTV_1.2_RESET", "VTV_m_RESET"}, false},
    };
    // The lookup is passed in as a function, so a plain set can stand for the record of seen
    // notices.
    for (const SNotice &c : notices)
        EXPECT_EQ(IsResetNoticeDue(c.versions, c.manual, [&](const std::string &key) { return c.seen.count(key) != 0; }),
                  c.due)
            << c.name;
}

TEST_F(ReplayBrowserTest, BadSearchRecordsAreNamedAndDropped)
{
    // Fills the match ID, the state and the first player's name, the fields the rows vary;
    // everything else keeps its default.
    const auto replay = [](std::string id, std::string state, std::string host) {
        CReplay r;
        r.matchID = std::move(id);
        r.state = std::move(state);
        r.metadata.players[0].name = std::move(host);
        return r;
    };
    struct SCase
    {
        const char *name;
        CReplay replay;
        bool accepted;
    };
    // Each refused row spoils one thing in an otherwise acceptable record, so a failure points to
    // a single rule. Sixty-five characters are too many for an ID as well as for a name. Format
    // signs and markup in a name are accepted, but a line break is not.
    const SCase cases[] = {
        {"a finished match", replay("M-1_a", "finished", "Ana"), true},
        {"a running match", replay("M2", "running", "Ana"), true},
        {"a names' own text is only text", replay("M3", "finished", "%s%n <b>"), true},
        {"an empty id", replay("", "finished", "Ana"), false},
        {"an id with a path", replay("../M4", "finished", "Ana"), false},
        {"an id too long", replay(std::string(65, 'a'), "finished", "Ana"), false},
        {"an unknown state", replay("M5", "paused", "Ana"), false},
        {"an empty name", replay("M6", "finished", ""), false},
        {"a name too long", replay("M7", "finished", std::string(65, 'n')), false},
        {"a control character", replay("M8", "finished", "An\na"), false},
        {"listed twice", replay("SEEN", "finished", "Ana"), false},
    };
    // RecordProblem returns a description, and an empty one means the record is accepted. Its
    // second argument holds the IDs already listed, which is what refuses "SEEN".
    for (const SCase &c : cases)
        EXPECT_EQ(RecordProblem(c.replay, {"SEEN"}).empty(), c.accepted) << c.name;
}

TEST_F(ReplayBrowserTest, TheWatchingStaticsReset)
{
    // Each field is first moved off its reset value, as otherwise a reset that missed one would go
    // unnoticed.
    WatchStatics().sessionMatches = 4;
    WatchStatics().skipNextAd = true;
    WatchStatics().openedByMatchID = true;
    ResetWatchStatics();
    EXPECT_EQ(WatchStatics().sessionMatches, 0u);
    EXPECT_FALSE(WatchStatics().skipNextAd);
    EXPECT_FALSE(WatchStatics().openedByMatchID);
}
TEST_F(ReplayBrowserTest, ASecondCardDuringADownloadDoesNothing)
{
    COpening opening;
    int downloads = 0;
    // A finished match's opening starts its download at once.
    const auto download = [&] {
        ++downloads;
        opening.openingMatch = true;
    };
    ASSERT_TRUE(opening.TakesCard(false, true));
    // With false there is no interstitial to wait for, so Start runs the function before it
    // returns, and the flag is already set at the next check.
    opening.Start(download, false);
    EXPECT_EQ(downloads, 1);
    EXPECT_FALSE(opening.TakesCard(false, true)) << "a second card while the replay downloads";
    // The download's result clears the flag: the next card opens again.
    opening.openingMatch = false;
    EXPECT_TRUE(opening.TakesCard(false, true));

    struct SCase
    {
        // A card is taken only when no button waits, the page is idle and no match is opening.
        // Each refused row breaks exactly one of the three.
        bool buttonWaits, idle, openingMatch, takes;
    };
    for (const SCase &c : {SCase {false, true, false, true}, SCase {true, true, false, false},
                           SCase {false, false, false, false}, SCase {false, true, true, false}})
    {
        opening.openingMatch = c.openingMatch;
        EXPECT_EQ(opening.TakesCard(c.buttonWaits, c.idle), c.takes)
            << c.buttonWaits << " " << c.idle << " " << c.openingMatch;
    }
}

TEST_F(ReplayBrowserTest, BothAdEventsOpenTheMatchOnce)
{
    COpening opening;
    int opened = 0;
    // With true the function is stored, not run; AdDone runs it later.
    opening.Start([&] { ++opened; }, true);
    EXPECT_TRUE(opening.IsWaitingForAd());
    EXPECT_EQ(opened, 0) << "the opening waits for the interstitial";
    // The interstitial's end, then its will-not-show event (either order).
    EXPECT_TRUE(opening.AdDone());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(opening.IsWaitingForAd());
    // The first AdDone used up the stored function, so the second event returns false and cannot
    // open the match again.
    EXPECT_FALSE(opening.AdDone());
    EXPECT_EQ(opened, 1);

    // A new opening while one waits replaces it: only the last chosen match opens.
    int first = 0;
    int second = 0;
    opening.Start([&] { ++first; }, true);
    // Overwrites the function stored by the line before, which is then never run.
    opening.Start([&] { ++second; }, true);
    EXPECT_TRUE(opening.AdDone());
    EXPECT_FALSE(opening.AdDone());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An end event with no interstitial asked for does nothing.
    COpening idle;
    EXPECT_FALSE(idle.AdDone());
}
TEST_F(ReplayBrowserTest, ATournamentMatchWaitsForItsRecordAsATable)
{
    const auto record = [](const char *id) {
        auto found = std::make_shared<Tournament::STournamentPublicData>();
        found->id = id;
        return found;
    };
    struct SCase
    {
        const char *name;
        const char *tournament; // the match's tournament_id
        Tournament::tSharedTourPublicData found;
        // The outcome separates an answer without a usable record (eNoRecord) from an answer that
        // no replay was waiting for (eNoReplay).
        COpening::eRecord result;
        bool opens;
    };
    const SCase cases[] = {
        {"its record opens it", "T7", record("T7"), COpening::eRecord::eOpen, true},
        {"no record", "T7", nullptr, COpening::eRecord::eNoRecord, false},
        {"a record without an id", "T7", record(""), COpening::eRecord::eNoRecord, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        COpening opening;
        auto replay = std::make_shared<CReplay>();
        replay->matchID = "M1";
        replay->metadata.tournament_id = c.tournament;
        // True means the replay is now held back. The opening flag is set at the same time, which
        // is why cards are refused until the answer comes.
        ASSERT_TRUE(opening.WaitForRecord(replay));
        EXPECT_TRUE(opening.openingMatch);
        EXPECT_FALSE(opening.TakesCard(false, true)) << "no card while the lookup runs";
        EXPECT_EQ(opening.record, nullptr) << "nothing opens before the record";
        tSharedReplay open;
        // Any answer ends the wait and clears the flag, so a failed lookup does not block later
        // cards. The replay is handed out through open only when the record has an ID.
        EXPECT_EQ(opening.RecordArrived(c.found, open), c.result);
        EXPECT_FALSE(opening.openingMatch);
        EXPECT_EQ(open == replay, c.opens);
        // The record is kept only for a match that opens; after a failed lookup it stays null.
        EXPECT_EQ(opening.record, c.opens ? c.found : nullptr);
        // A second answer finds no waiting replay.
        EXPECT_EQ(opening.RecordArrived(c.found, open), COpening::eRecord::eNoReplay);
        // In the first row open still held the replay from the earlier answer, so the late answer
        // must have cleared it.
        EXPECT_EQ(open, nullptr);
    }
    // A match of no tournament does not wait.
    COpening opening;
    auto replay = std::make_shared<CReplay>();
    // A default replay names no tournament, so there is nothing to look up; a null replay is
    // refused the same way. Neither sets the flag, so cards stay available.
    EXPECT_FALSE(opening.WaitForRecord(replay));
    EXPECT_FALSE(opening.WaitForRecord(nullptr));
    EXPECT_FALSE(opening.openingMatch);
}
} // namespace
