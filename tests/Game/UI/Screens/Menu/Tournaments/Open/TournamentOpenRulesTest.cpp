/*
 * Checks the functions that decide what the open-tournament screens show: which sub-screen, how
 * the staging list is laid out and labelled, which forward button appears and whether the entry
 * cost can be paid. The functions receive the time, the text measure and the id counter as
 * arguments, so the tables below can set them freely. Open() and View() build small valid data
 * that the cases then vary. For the staging list the results build on each other: Capacity() feeds
 * ColumnLayout(), whose column count bounds VisibleRows().
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
namespace Rules = TournamentOpenRules;
using Tournament::ETournamentState;

// Has two stages, both ids and two adjoining entry windows, which is enough for HasOpenData() to
// accept it. Only the end of the last window varies, since that decides whether entry has closed.
TournamentSeason::SSeasonStage Open(std::uint64_t lastWindowEnd)
{
    TournamentSeason::SSeasonStage open;
    open.id = "open";
    open.seasonId = "season";
    open.stages.resize(2);
    TournamentSeason::SStagedEntry first;
    first.startTime = 100;
    first.endTime = 200;
    TournamentSeason::SStagedEntry last;
    last.startTime = 200;
    last.endTime = lastWindowEnd;
    open.stagedEntry = {first, last};
    return open;
}

// Creates players "p0", "p1" and so on, one for each status. A negative firstState leaves the view
// without stages; any other value gives stage 0 a single tournament in that state.
Tournament::SOpenViewData View(const std::vector<std::int32_t> &statuses, int firstState)
{
    Tournament::SOpenViewData view;
    for (std::size_t i = 0; i < statuses.size(); ++i)
    {
        const std::string id = "p" + std::to_string(i);
        view.players.push_back(id);
        view.playerInfo[id].userID = id;
        view.playerInfo[id].status = statuses[i];
    }
    if (firstState >= 0)
    {
        view.stages.resize(1);
        view.stages[0].resize(1);
        view.stages[0][0].tournamentState = static_cast<ETournamentState::Enum>(firstState);
    }
    return view;
}
} // namespace

// The sub-screen follows the manager's data: nothing until it is loaded, live once the first stage runs or entry
// has closed with nobody pending, staging otherwise.
TEST(TournamentOpenRules, TheSubScreenIsChosenFromTheLoadedDataAndTheEntryWindows)
{
    // Lies between the two window ends used below: 900 means entry has closed, 5000 that it is
    // still open.
    constexpr std::uint64_t kNow = 1000;
    struct SCase
    {
        const char *what;
        bool loaded;
        std::uint64_t lastWindowEnd;
        std::vector<std::int32_t> statuses;
        int firstState; // -1: no tournament in stage 0
        const char *chosen;
    };
    // Status 1 is the pending one. An active or complete first stage is enough for the live area,
    // even with no players. After entry has closed, an empty player list does not count as "none
    // pending" and stays in staging.
    const SCase cases[] = {
        {"not loaded", false, 5000, {2}, 2, ""},
        {"first stage active, entry open", true, 5000, {2}, ETournamentState::Active, Rules::kLiveArea},
        {"first stage complete", true, 5000, {}, ETournamentState::Complete, Rules::kLiveArea},
        {"entry closed, players, none pending, waiting",
         true,
         900,
         {2, 3},
         ETournamentState::WaitingForStartTime,
         Rules::kLiveArea},
        {"entry closed, players, none pending, pending state",
         true,
         900,
         {2},
         ETournamentState::Pending,
         Rules::kLiveArea},
        {"entry closed, one pending", true, 900, {2, 1}, ETournamentState::Pending, Rules::kStagingArea},
        {"entry closed, nobody", true, 900, {}, ETournamentState::WaitingForStartTime, Rules::kStagingArea},
        {"entry open", true, 5000, {2, 2}, ETournamentState::Pending, Rules::kStagingArea},
        {"no stage tournament yet", true, 5000, {2}, -1, Rules::kStagingArea},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(Rules::ChooseSubScreen(entry.loaded, Open(entry.lastWindowEnd),
                                         View(entry.statuses, entry.firstState), kNow),
                  entry.chosen);
    }
    // Rebuilt before the second removal, so that each refusal has exactly one missing part as its
    // cause.
    TournamentSeason::SSeasonStage missing = Open(5000);
    EXPECT_TRUE(Rules::HasOpenData(missing));
    missing.stages.clear();
    EXPECT_FALSE(Rules::HasOpenData(missing));
    missing = Open(5000);
    missing.seasonId.clear();
    EXPECT_FALSE(Rules::HasOpenData(missing));
}

// Columns of ten, an odd number of items (a spacer after an even count), started on the middle one; the rows of
// a column past the places are hidden.
TEST(TournamentOpenRules, TheStagingListHasAnOddNumberOfColumnsOfTenStartedInTheMiddle)
{
    struct SCase
    {
        std::vector<std::int32_t> counts;
        std::uint64_t capacity;
        std::uint32_t columns;
        bool spacer;
        std::uint32_t startItem;
        std::uint32_t lastRows;
    };
    // For 64 places: 7 columns, the middle one is item 3, and the last column shows 64 - 60 = 4
    // rows. For 60 places, 6 full columns plus a spacer make 7 items, again starting at 3. A stage
    // count of 0 leaves the product alone, so {0, 8} gives 8, while no stages at all give 0.
    const SCase cases[] = {
        {{64}, 64, 7, false, 3, 4},  {{60}, 60, 6, true, 3, 10},  {{8, 8}, 64, 7, false, 3, 4},
        {{1, 1}, 1, 1, false, 0, 1}, {{0, 8}, 8, 1, false, 0, 8}, {{}, 0, 0, true, 0, 0},
        {{10}, 10, 1, false, 0, 10}, {{11}, 11, 2, true, 1, 1},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.capacity);
        std::vector<TournamentSeason::SStageInfo> stages;
        for (std::int32_t count : entry.counts)
            stages.push_back({0, count});
        ASSERT_EQ(Rules::Capacity(stages), entry.capacity);
        const Rules::SColumnLayout layout = Rules::ColumnLayout(entry.capacity);
        EXPECT_EQ(layout.columns, entry.columns);
        EXPECT_EQ(layout.spacer, entry.spacer);
        EXPECT_EQ(layout.items, entry.columns + (entry.spacer ? 1u : 0u));
        // Holds even for zero columns, where the spacer is the one item; an even count would have
        // no middle to start on.
        EXPECT_EQ(layout.items % 2, 1u);
        EXPECT_EQ(layout.startItem, entry.startItem);
        // With zero columns the unsigned subtraction below would wrap to a huge column index.
        if (entry.columns > 0)
        {
            EXPECT_EQ(Rules::VisibleRows(entry.capacity, entry.columns - 1), entry.lastRows);
        }
        EXPECT_EQ(Rules::VisibleRows(entry.capacity, entry.columns), 0u);
    }
    // Absurd counts from a server stop growing the product instead of wrapping.
    const std::vector<TournamentSeason::SStageInfo> huge(4, {0, std::numeric_limits<std::int32_t>::max()});
    // Two such counts multiply to almost 2^62, which 64 bits still hold; a third factor would
    // overflow. The result is held at the 32-bit maximum.
    EXPECT_EQ(Rules::Capacity(huge), std::numeric_limits<std::uint32_t>::max());
}

// Column 2 of 23 players: "21: " to "23: ", then seven empty rows; an id without record keeps its number.
TEST(TournamentOpenRules, AColumnShowsItsTenPlacesNumberedFromItsFirst)
{
    Tournament::SOpenViewData view = View(std::vector<std::int32_t>(23, 2), -1);
    view.playerInfo["p20"].displayName = "Ann";
    view.playerInfo["p21"].status = 3;
    view.playerInfo.erase("p22");
    const auto rows = Rules::ColumnRows(view.players, view.playerInfo, 2, "p20");
    // Columns count from 0, so column 2 begins at place 2 x 10 + 1 = 21. The last field is true
    // because "p20" is also the user id passed in.
    EXPECT_EQ(rows[0], (Rules::SRow{"p20", "21: Ann", false, true}));
    // Status 3 sets the third field; without a display name the label ends after the number.
    EXPECT_EQ(rows[1], (Rules::SRow{"p21", "22: ", true, false}));
    EXPECT_EQ(rows[2], (Rules::SRow{"p22", "23: ", false, false}));
    for (std::size_t i = 3; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], Rules::SRow()) << i;
    // Column 5 would begin at place 51, far past the 23 players, and must give empty rows instead
    // of reading beyond the list.
    const auto past = Rules::ColumnRows(view.players, view.playerInfo, 5, "p20");
    for (const Rules::SRow &row : past)
        EXPECT_EQ(row, Rules::SRow());
    EXPECT_EQ(Rules::ColumnRows(view.players, view.playerInfo, 0, "p20")[9].label, "10: ");
}

// A name too wide loses whole code points before "..." until it fits; never a cut inside a character.
TEST(TournamentOpenRules, ANameTooWideIsCutAtCodePointsBeforeTheDots)
{
    // One unit a code point, whatever its bytes.
    const auto measure = [](const std::string &text)
    {
        float width = 0.0f;
        // In UTF-8 a byte of the form 10xxxxxx continues a character and adds no width, so a
        // three-byte character still measures 1.
        for (unsigned char c : text)
            width += (c & 0xC0u) != 0x80u ? 1.0f : 0.0f;
        return width;
    };
    struct SCase
    {
        const char *text;
        float limit;
        const char *shown;
    };
    // The dots take 3 units of the limit: with 10 units, "a much longer name" keeps 7 characters,
    // the trailing space included. With 6 units, the mixed text keeps "ab" and one three-byte
    // character. Text that fits exactly is not cut.
    const SCase cases[] = {
        {"short", 10.0f, "short"},
        {"exactly10!", 10.0f, "exactly10!"},
        {"a much longer name", 10.0f, "a much ..."},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5.0f, "\xC3\xA9\xC3\xA9..."},
        {"ab\xE2\x82\xAC\xE2\x82\xAC\xF0\x9F\x98\x80xyz", 6.0f, "ab\xE2\x82\xAC..."},
        {"wide", 2.0f, "..."},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        const std::string shown = Rules::CutToWidth(entry.text, entry.limit, measure);
        EXPECT_EQ(shown, entry.shown);
        // The dots are never shortened, so with a limit below 3 the result is still 3 wide.
        EXPECT_LE(measure(shown), std::max(entry.limit, 3.0f));
    }
}

// JOIN shows while places remain within the window's share; a removed player sees nothing; one in sees QUIT.
TEST(TournamentOpenRules, TheForwardButtonShowsJoinWithinTheWindowsShareAndQuitOnceIn)
{
    using Rules::EForward;
    struct SCase
    {
        bool record;
        std::int32_t status;
        std::uint64_t players;
        std::uint64_t maxPlayers;
        std::uint32_t percent;
        EForward look;
    };
    // Half of 64 places is 32: the 32nd player may still join when 31 are in, but with 32 in the
    // button is hidden. A share of 0 hides it even in an empty open. With a record, status 3 hides
    // the button, while 1 and 2 show QUIT however full the open is.
    const SCase cases[] = {
        {false, 0, 31, 64, 50, EForward::eJoinShown},   {false, 0, 32, 64, 50, EForward::eJoinHidden},
        {false, 0, 64, 64, 100, EForward::eJoinHidden}, {false, 0, 63, 64, 100, EForward::eJoinShown},
        {false, 0, 0, 64, 0, EForward::eJoinHidden},    {true, 3, 10, 64, 100, EForward::eHidden},
        {true, 1, 10, 64, 100, EForward::eQuitShown},   {true, 2, 64, 64, 0, EForward::eQuitShown},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(::testing::Message() << entry.players << "/" << entry.maxPlayers << " at " << entry.percent);
        EXPECT_EQ(Rules::ForwardLook(entry.record, entry.status, entry.players, entry.maxPlayers, entry.percent),
                  entry.look);
    }
}

// The cost is compared in 64 bits: above what 32-bit bank values hold it is refused, not wrapped to negative.
TEST(TournamentOpenRules, TheEntryCostIsCheckedIn64BitsAndTheRankNeverGoesNegative)
{
    using Rules::ECost;
    struct SCase
    {
        std::int32_t tokens;
        std::uint64_t cost;
        ECost result;
    };
    // A cost above the 32-bit maximum is reported as too large before the balance is considered,
    // so 5 tokens against 2^32 + 5 is not "too few". A balance of -1 fails even a cost of 0;
    // converted to unsigned it would look enormous and pass.
    const SCase cases[] = {
        {5, 5, ECost::eAffordable},
        {4, 5, ECost::eTooFew},
        {0, 0, ECost::eAffordable},
        {std::numeric_limits<std::int32_t>::max(), 2147483647ull, ECost::eAffordable},
        {std::numeric_limits<std::int32_t>::max(), 2147483648ull, ECost::eTooLarge},
        {5, 4294967301ull, ECost::eTooLarge}, // 2^32 + 5: would read as 5 in 32 bits
        {-1, 0, ECost::eTooFew},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.cost);
        EXPECT_EQ(Rules::CheckCost(entry.tokens, entry.cost), entry.result);
    }
    // With 70 players for 64 places an unsigned subtraction would wrap, so the rank stops at 0;
    // with 31 players it is 64 - 31 = 33.
    EXPECT_EQ(Rules::JoinRank(64, 70), 0u);
    EXPECT_EQ(Rules::JoinRank(64, 64), 0u);
    EXPECT_EQ(Rules::JoinRank(64, 31), 33u);
}

// The arrows dim to half at their end of the range; the group ids start at 10000 from a negative counter.
TEST(TournamentOpenRules, ArrowsDimAtTheirEndAndGroupIdsAreReservedFromTheCounter)
{
    // Seven items: two items either way of the middle.
    EXPECT_EQ(Rules::ArrowScales(7, 0.0f), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(Rules::ArrowScales(7, 2.0f), std::make_pair(0.5f, 1.0f));
    EXPECT_EQ(Rules::ArrowScales(7, -2.0f), std::make_pair(1.0f, 0.5f));
    // The dimming is gradual over the last item: an offset of 1 is still full, 2 is half, and 1.5
    // lies midway at 0.75.
    EXPECT_EQ(Rules::ArrowScales(7, 1.5f), std::make_pair(0.75f, 1.0f));
    EXPECT_EQ(Rules::ArrowScales(0, 0.0f), std::make_pair(1.0f, 1.0f));

    int counter = -5;
    // The counter is passed by reference and keeps the id just handed out, so the next call
    // continues from 10000 to 10001.
    EXPECT_EQ(Rules::ReserveGroupId(counter), 10000);
    EXPECT_EQ(Rules::ReserveGroupId(counter), 10001);
    EXPECT_EQ(counter, 10001);
    // A counter that is not negative is simply advanced, not lifted to 10000.
    counter = 3;
    EXPECT_EQ(Rules::ReserveGroupId(counter), 4);
}
