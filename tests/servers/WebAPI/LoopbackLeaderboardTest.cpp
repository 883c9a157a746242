#include "servers/WebAPI/LoopbackLeaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
// The number of scores above the user's, counted over the whole board.
uint64_t CountedRank(const std::map<std::string, uint64_t> &board, const std::string &user)
{
    uint64_t above = 0;
    for (const auto &[other, score] : board)
        above += score > board.at(user) ? 1 : 0;
    return above;
}

// Every user's kept rank and score against the board counted whole.
void ExpectSameAsCounted(const CLoopbackBoardScores &scores, const std::map<std::string, uint64_t> &board,
                         const std::string &step)
{
    ASSERT_EQ(scores.Size(), board.size()) << step;
    for (const auto &[user, score] : board)
    {
        ASSERT_TRUE(scores.Has(user)) << step << ": " << user;
        ASSERT_EQ(scores.Get(user), score) << step << ": " << user;
        ASSERT_EQ(scores.Above(scores.Get(user)), CountedRank(board, user)) << step << ": " << user;
    }
}
} // namespace

// A board's kept order gives the rank a walk of the board gives, through ties, a score set again to the same,
// lowered and raised, the lowest and highest scores and names that are prefixes of each other.
TEST(LoopbackBoardScoresTest, RanksMatchTheCountedBoardThroughEveryChange)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<std::string, uint64_t>> sets;
    } cases[] = {
        {"one player", {{"a", 5}}},
        {"ties share a rank", {{"a", 5}, {"b", 5}, {"c", 9}, {"d", 5}, {"e", 1}}},
        {"set again to the same", {{"a", 5}, {"b", 7}, {"a", 5}, {"b", 7}}},
        {"lowered past others", {{"a", 9}, {"b", 7}, {"c", 5}, {"a", 1}}},
        {"raised past others", {{"a", 1}, {"b", 7}, {"c", 5}, {"a", 9}}},
        {"into and out of a tie", {{"a", 3}, {"b", 5}, {"a", 5}, {"a", 6}, {"b", 6}, {"b", 2}}},
        {"zero and the highest score",
         {{"a", 0}, {"b", CLoopbackLeaderboard::kMaxScore}, {"c", 0}, {"b", 0}, {"a", CLoopbackLeaderboard::kMaxScore}}},
        {"names that are prefixes", {{"", 4}, {"a", 4}, {"ab", 4}, {"abc", 3}, {"", 2}, {"ab", 8}}},
    };
    for (const auto &test : cases)
    {
        CLoopbackBoardScores scores;
        std::map<std::string, uint64_t> board;
        for (size_t i = 0; i < test.sets.size(); ++i)
        {
            scores.Set(test.sets[i].first, test.sets[i].second);
            board[test.sets[i].first] = test.sets[i].second;
            ExpectSameAsCounted(scores, board, std::string(test.name) + ", set " + std::to_string(i));
        }
        EXPECT_FALSE(scores.Has("nobody")) << test.name;
        EXPECT_EQ(scores.Get("nobody"), 0u) << test.name;
    }
}

// Many players changing their scores among a few values (so most changes move a score into or out of a tie):
// the kept order stays the counted one after every change, and a score nobody holds ranks below every higher one.
TEST(LoopbackBoardScoresTest, ManyChangesAmongFewScoresKeepTheOrder)
{
    CLoopbackBoardScores scores;
    std::map<std::string, uint64_t> board;
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    for (int step = 0; step < 3000; ++step)
    {
        const std::string user = "player-" + std::to_string(next() % 60);
        const uint64_t score = (next() % 12) * 100;
        scores.Set(user, score);
        board[user] = score;
        if (step % 100 == 99)
            ExpectSameAsCounted(scores, board, "step " + std::to_string(step));
    }
    ExpectSameAsCounted(scores, board, "the end");
    uint64_t aboveFifty = 0;
    for (const auto &[user, score] : board)
        aboveFifty += score > 50 ? 1 : 0;
    EXPECT_EQ(scores.Above(50), aboveFifty);
    EXPECT_EQ(scores.Above(CLoopbackLeaderboard::kMaxScore), 0u);
    EXPECT_EQ(scores.Above(0), static_cast<uint64_t>(std::count_if(board.begin(), board.end(),
                                                                    [](const auto &entry) { return entry.second > 0; })));
}
