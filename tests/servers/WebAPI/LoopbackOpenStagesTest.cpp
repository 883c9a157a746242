#include "servers/WebAPI/LoopbackOpenStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace LoopbackOpenStagesTestDetail
{
constexpr uint64_t kEntryEnd = 1000;
constexpr uint64_t kStage = 100;

// Eight qualifiers of eight, two semi-finals of four, the final.
COpenStages::SPlan Plan(const std::string &openID = "open-a")
{
    return {openID, {8, 4, 2}, {8, 2, 1}, kEntryEnd, {kEntryEnd, kEntryEnd + kStage, kEntryEnd + 2 * kStage}};
}

std::vector<std::string> Seeded(size_t count = 64)
{
    std::vector<std::string> seeded;
    for (size_t i = 0; i < count; ++i)
        seeded.push_back("seed-" + std::to_string(i));
    return seeded;
}

using tResults = std::map<COpenStages::SMatchKey, std::string>;

COpenStages::SOutcome At(const std::set<std::string> &entrants, uint64_t now, const std::set<std::string> &gone = {},
                         const tResults &results = {}, const COpenStages::SPlan &plan = Plan())
{
    return COpenStages::At(plan, entrants, gone, Seeded(), results, now);
}

size_t Filled(const COpenStages::SGroup &group)
{
    return static_cast<size_t>(std::count_if(group.players.begin(), group.players.end(),
                                             [](const std::string &player) { return !player.empty(); }));
}
} // namespace LoopbackOpenStagesTestDetail

using namespace LoopbackOpenStagesTestDetail;

TEST(LoopbackOpenStagesTest, PlansThatDoNotFitAreRefused)
{
    EXPECT_TRUE(COpenStages::IsValid(Plan()));
    COpenStages::SPlan odd = Plan();
    odd.groupPlayers[0] = 6;
    COpenStages::SPlan unfed = Plan();
    unfed.groupCounts[0] = 6;
    COpenStages::SPlan twoFinals = Plan();
    twoFinals.groupCounts = {16, 4, 2};
    COpenStages::SPlan untimed = Plan();
    untimed.stageStartMS.pop_back();
    for (const COpenStages::SPlan &plan : {odd, unfed, twoFinals, untimed, COpenStages::SPlan()})
    {
        EXPECT_FALSE(COpenStages::IsValid(plan));
        EXPECT_TRUE(COpenStages::At(plan, {"me"}, {}, Seeded(), {}, 5000).stages.empty());
    }
}

// Each stage as it stands at a time of the timetable, for one entrant who plays through.
TEST(LoopbackOpenStagesTest, AStageIsDecidedAtItsStartAndItsWinnersGoOn)
{
    struct SCase
    {
        uint64_t now;
        bool formed;
        const char *states[3];
        size_t progressions;
        bool champion;
    };
    const SCase cases[] = {
        {kEntryEnd - 1, false, {"WaitingForStartTime", "WaitingForStartTime", "WaitingForStartTime"}, 0, false},
        {kEntryEnd, true, {"Complete", "WaitingForStartTime", "WaitingForStartTime"}, 1, false},
        {kEntryEnd + kStage, true, {"Complete", "Complete", "WaitingForStartTime"}, 2, false},
        {kEntryEnd + 2 * kStage, true, {"Complete", "Complete", "Complete"}, 2, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.now);
        const COpenStages::SOutcome outcome = At({"me"}, c.now);
        EXPECT_EQ(outcome.formed, c.formed);
        ASSERT_EQ(outcome.stages.size(), 3u);
        const size_t players[] = {8, 4, 2};
        for (size_t s = 0; s < 3; ++s)
            for (const COpenStages::SGroup &group : outcome.stages[s])
            {
                EXPECT_EQ(group.state, c.states[s]) << group.id;
                EXPECT_EQ(group.startAt, Plan().stageStartMS[s]);
                // Places stand once entry closed; a later stage's once the groups feeding it are decided.
                if (s == 0)
                {
                    EXPECT_EQ(Filled(group), c.formed ? players[s] : 0u) << group.id;
                }
            }
        EXPECT_EQ(outcome.progressions.size(), c.progressions);
        EXPECT_EQ(outcome.champion == "me", c.champion);
        EXPECT_TRUE(outcome.pending.empty());
    }
    // The seeded opponents never come: the entrant goes from a qualifier to a semi-final to the final.
    const COpenStages::SOutcome done = At({"me"}, kEntryEnd + 2 * kStage);
    ASSERT_EQ(done.progressions.size(), 2u);
    EXPECT_EQ(done.progressions[0].user, "me");
    EXPECT_EQ(done.progressions[1].source, done.progressions[0].destination);
    EXPECT_EQ(done.progressions[1].destination, "open-a-2-0");
    EXPECT_EQ(done.groupOf.at("me"), "open-a-2-0");
    EXPECT_EQ(done.stages[2][0].winner, "me");
    EXPECT_NE(done.finalist, "");
    EXPECT_NE(done.finalist, "me");
    // Every seeded player took a place once, and a stage's winners are the next stage's players.
    std::set<std::string> placed;
    for (const COpenStages::SGroup &group : done.stages[0])
        placed.insert(group.players.begin(), group.players.end());
    EXPECT_EQ(placed.size(), 64u);
    for (size_t index = 0; index < 2; ++index)
        for (size_t place = 0; place < 4; ++place)
            EXPECT_EQ(done.stages[1][index].players[place], done.stages[0][index * 4 + place].winner);
}

TEST(LoopbackOpenStagesTest, TheSameEntrantsAlwaysGiveTheSameStagesAndAnotherOpenAnotherDraw)
{
    const std::set<std::string> entrants = {"ann", "bob", "cy"};
    const COpenStages::SOutcome first = At(entrants, kEntryEnd + 2 * kStage);
    const COpenStages::SOutcome again = At(entrants, kEntryEnd + 2 * kStage);
    ASSERT_EQ(first.stages.size(), again.stages.size());
    for (size_t s = 0; s < first.stages.size(); ++s)
        for (size_t g = 0; g < first.stages[s].size(); ++g)
        {
            EXPECT_EQ(first.stages[s][g].players, again.stages[s][g].players);
            EXPECT_EQ(first.stages[s][g].winner, again.stages[s][g].winner);
        }
    const COpenStages::SOutcome other = COpenStages::At(Plan("open-b"), entrants, {}, Seeded(), {}, kEntryEnd);
    bool differs = false;
    for (size_t g = 0; g < other.stages[0].size(); ++g)
        differs = differs || other.stages[0][g].players != first.stages[0][g].players;
    EXPECT_TRUE(differs);
    // Entrants are dealt one to a group: none meets another in a qualifier.
    for (const COpenStages::SGroup &group : first.stages[0])
        EXPECT_LE(std::count_if(group.players.begin(), group.players.end(),
                                [&](const std::string &player) { return entrants.count(player) != 0; }),
                  1);
}

// Two entrants who meet wait for their result; one who withdrew forfeits to anyone.
TEST(LoopbackOpenStagesTest, EntrantsWhoMeetPlayAndOneWhoWithdrewForfeits)
{
    // Dealt to qualifiers 0 and 1 (in the order drawn), which both feed semi-final 0: they meet there first.
    const std::set<std::string> two = {"ann", "bob"};
    const COpenStages::SOutcome semi = At(two, kEntryEnd + kStage);
    ASSERT_EQ(semi.pending.size(), 1u);
    const COpenStages::SPending waiting = semi.pending[0];
    EXPECT_EQ(waiting.key.group, "open-a-1-0");
    EXPECT_EQ((std::set<std::string> {waiting.players[0], waiting.players[1]}), two);
    // Where the game's bracket of that semi-final seats them: the same first-round match, else the next round.
    const std::vector<std::string> seated =
        COpenStages::Seating(semi.stages[1][0].players, semi.stages[1][0].startAt);
    const auto at = [&](const std::string &player) {
        return static_cast<size_t>(std::find(seated.begin(), seated.end(), player) - seated.begin());
    };
    const bool together = at("ann") / 2 == at("bob") / 2;
    EXPECT_EQ(waiting.key.round, together ? 0u : 1u);
    EXPECT_EQ(waiting.key.match, together ? at("ann") / 2 : 0u);
    EXPECT_EQ(semi.stages[1][0].state, "Active");
    EXPECT_FALSE(semi.stages[1][0].completed);
    // The final waits for that semi-final, even at its own start.
    const COpenStages::SOutcome stalled = At(two, kEntryEnd + 5 * kStage);
    EXPECT_EQ(stalled.stages[2][0].state, "Active");
    EXPECT_EQ(stalled.champion, "");
    EXPECT_EQ(Filled(stalled.stages[2][0]), 1u);

    const std::string winner = waiting.players[1];
    const COpenStages::SOutcome played = At(two, kEntryEnd + 2 * kStage, {}, {{waiting.key, winner}});
    EXPECT_TRUE(played.pending.empty());
    EXPECT_EQ(played.champion, winner);
    EXPECT_EQ(played.groupOf.at(waiting.players[0]), "open-a-1-0");
    // A result naming someone else is no result.
    EXPECT_EQ(At(two, kEntryEnd + 2 * kStage, {}, {{waiting.key, "seed-3"}}).pending.size(), 1u);

    const COpenStages::SOutcome gone = At(two, kEntryEnd + 2 * kStage, {"ann"});
    EXPECT_TRUE(gone.pending.empty());
    EXPECT_EQ(gone.champion, "bob");
    for (const COpenStages::SProgression &move : gone.progressions)
        EXPECT_EQ(move.user, "bob");
    // Withdrawn at once: the first seeded opponent goes on in their place.
    const COpenStages::SOutcome alone = At({"ann"}, kEntryEnd, {"ann"});
    EXPECT_TRUE(alone.progressions.empty());
    for (const COpenStages::SGroup &group : alone.stages[0])
        EXPECT_NE(group.winner, "ann");
}

// A group is seated as the game's bracket seats it: every player once, byes last in each match, at least four
// places; the same players and start always give the same seats, in whatever order their places hold them.
TEST(LoopbackOpenStagesTest, AGroupIsSeatedAsTheGamesBracketSeatsIt)
{
    struct SCase
    {
        const char *what;
        std::vector<std::string> players;
        size_t places;
    };
    const SCase cases[] = {
        {"a final of two", {"ann", "bob"}, 4},
        {"a semi-final of four", {"d", "a", "c", "b"}, 4},
        {"a qualifier of eight with a bye", {"h", "g", "", "e", "d", "c", "b", "a"}, 8},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> seated = COpenStages::Seating(c.players, 1234);
        ASSERT_EQ(seated.size(), c.places);
        std::vector<std::string> real;
        for (const std::string &player : seated)
            if (!player.empty())
                real.push_back(player);
        std::vector<std::string> expected;
        for (const std::string &player : c.players)
            if (!player.empty())
                expected.push_back(player);
        EXPECT_TRUE(std::is_permutation(real.begin(), real.end(), expected.begin(), expected.end()));
        // A match's bye sits on its right, as the game fills the second half with byes.
        for (size_t match = 0; match < seated.size() / 2; ++match)
            EXPECT_FALSE(seated[match * 2].empty() && !seated[match * 2 + 1].empty());
        std::vector<std::string> reversed(c.players.rbegin(), c.players.rend());
        EXPECT_EQ(COpenStages::Seating(reversed, 1234), seated);
    }
    // Two players meet only in the last round.
    const std::vector<std::string> final = COpenStages::Seating({"ann", "bob"}, 99);
    EXPECT_TRUE(final[1].empty() && final[3].empty());
}

// Fewer players than places: the empty places are byes.
TEST(LoopbackOpenStagesTest, PlacesWithoutPlayersAreByes)
{
    const COpenStages::SOutcome outcome =
        COpenStages::At(Plan(), {"me"}, {}, Seeded(3), {}, kEntryEnd + 2 * kStage);
    EXPECT_EQ(outcome.champion, "me");
    EXPECT_EQ(Filled(outcome.stages[0][0]) + Filled(outcome.stages[0][1]) + Filled(outcome.stages[0][2]) +
                  Filled(outcome.stages[0][3]),
              4u);
    EXPECT_EQ(outcome.stages[0][7].state, "Complete");
}
