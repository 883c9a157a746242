/*
 * Checks how leaderboard answers are read into records by QXJSON::TryParse and how requests are
 * written, with the JSON built from small helpers that can leave out one member. Each answer is
 * judged by the return value together with what the record holds afterwards, because the readers
 * keep partial results. An incomplete entry in a list or map of records is dropped and the answer
 * still succeeds, whereas a missing or mistyped part of the answer itself makes it fail. Requests
 * go the other way, through RecordText, and are compared as exact text.
 */
#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A score entry; withIsNew false leaves "isNew" out.
std::string BoardScore(const std::string &userID, bool withIsNew = true)
{
    // The comma belongs to the optional piece, so the text remains valid JSON with or without
    // "isNew". The score 10 and the metadata "m" are the same for each user, which lets the tests
    // check them without knowing which entry they have.
    return R"({"userID":")" + userID + R"(","score":10)" + (withIsNew ? R"(,"isNew":false)" : "") +
           R"(,"metadata":"m"})";
}

// The list "above" has an incomplete second entry, a2, so whoever reads these scores should end up
// with a1 alone. Without below, the whole member is missing, which is different from an empty
// list.
std::string BoardScores(bool withBelow = true)
{
    return R"({"above":[)" + BoardScore("a1") + "," + BoardScore("a2", false) + R"(],"equal":[)" + BoardScore("e") +
           "]" + (withBelow ? R"(,"below":[)" + BoardScore("b") + "]" : "") + "}";
}

std::string BoardRank(bool withRank)
{
    // The first piece has to be made a std::string, since two character pointers cannot be added.
    // Rank and score are negative so that reading them as unsigned would show.
    return std::string(R"({"leaderboardID":"lb")") + (withRank ? R"(,"rank":-5)" : "") +
           R"(,"total":100,"userID":"u","score":-3})";
}

std::string EpochTime(bool withWeek)
{
    // Either branch closes the object, so the text is valid JSON both with and without the week.
    return std::string(R"({"EPOCH_DAY":1)") + (withWeek ? R"(,"EPOCH_WEEK":7})" : "}");
}

// Reduces the entries to their ids, so one comparison covers the number of entries, their order
// and who they are.
std::vector<std::string> UserIDs(const std::vector<QXResponseLeaderboardScore> &scores)
{
    std::vector<std::string> ids;
    for (const QXResponseLeaderboardScore &score : scores)
        ids.push_back(score.userID);
    return ids;
}
}

TEST(QXLeaderboardRecords, BandingDocuments)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        // True when the lists "above" and "equal" are expected to be filled. They stay filled even
        // where a later part of the document fails.
        bool aboveAndEqual;
        std::vector<std::string> below;
        std::vector<int64_t> bandings;
        const char *missing; // logged twice when set
    };
    // Bandings are cut to their low 32 bits and taken as signed: 4294967297 is 2^32+1 and gives 1,
    // and 18446744073709551615 has all bits set and gives -1. Reading stops at the first banding
    // that is not a whole number and keeps those before it, so [3,"4"] leaves {3} and [1.5] leaves
    // nothing. Either way the document fails.
    const Case cases[] = {
        {"whole",
         R"({"scores":)" + BoardScores() + R"(,"map":{"bandings":[1,2]}})",
         true,
         true,
         {"b"},
         {1, 2},
         nullptr},
        {"low 32 bits",
         R"({"scores":)" + BoardScores() + R"(,"map":{"bandings":[4294967297,-1,18446744073709551615]}})",
         true,
         true,
         {"b"},
         {1, -1, -1},
         nullptr},
        {"a banding as text",
         R"({"scores":)" + BoardScores() + R"(,"map":{"bandings":[3,"4"]}})",
         false,
         true,
         {"b"},
         {3},
         nullptr},
        {"a banding with a fraction",
         R"({"scores":)" + BoardScores() + R"(,"map":{"bandings":[1.5]}})",
         false,
         true,
         {"b"},
         {},
         nullptr},
        // "map" is not read when the scores fail.
        {"scores without below",
         R"({"scores":)" + BoardScores(false) + R"(,"map":{"bandings":[1]}})",
         false,
         true,
         {},
         {},
         nullptr},
        {"without map",
         R"({"scores":)" + BoardScores() + "}",
         false,
         true,
         {"b"},
         {},
         "object has no member called 'map'"},
        {"map without bandings", R"({"scores":)" + BoardScores() + R"(,"map":{}})", false, true, {"b"}, {}, nullptr},
        {"without scores", R"({"map":{"bandings":[1]}})", false, false, {}, {}, "object has no member called 'scores'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseLeaderboardBanding banding;
        EXPECT_EQ(QXJSON::TryParse(banding, RecordObject(c.text)), c.result);
        // The entry without "isNew" is left out of its list.
        EXPECT_EQ(UserIDs(banding.above),
                  c.aboveAndEqual ? std::vector<std::string>{"a1"} : std::vector<std::string>{});
        // Checked apart from "above" because this list has no incomplete entry and so has to come
        // through whole.
        EXPECT_EQ(UserIDs(banding.equal), c.aboveAndEqual ? std::vector<std::string>{"e"} : std::vector<std::string>{});
        EXPECT_EQ(UserIDs(banding.below), c.below);
        EXPECT_EQ(banding.bandings, c.bandings);
        if (c.missing != nullptr)
        {
            EXPECT_EQ(log.Count(c.missing), 2u) << log.Text();
        }
    }

    QXResponseLeaderboardTop top;
    // The same scores with an empty "map" succeed here, while the banding document fails without
    // its bandings: this record does not need them.
    EXPECT_TRUE(QXJSON::TryParse(top, RecordObject(R"({"scores":)" + BoardScores() + R"(,"map":{}})")));
    EXPECT_EQ(UserIDs(top.above), std::vector<std::string>({"a1"}));
    EXPECT_EQ(top.above[0].score, 10u);
    EXPECT_EQ(top.above[0].metadata, "m");
    QXResponseLeaderboardTop noScores;
    EXPECT_FALSE(QXJSON::TryParse(noScores, RecordObject("{}")));
}

TEST(QXLeaderboardRecords, SetAnswers)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::vector<std::string> results;
        // Only the number of ids is compared. A value that is no text is not stored, so {"a":5}
        // leaves 0.
        size_t leaderboardIDs;
        const char *logged;
    };
    // An incomplete result is dropped without harm, but a wrong type among the ids fails the
    // answer. The result "a" is still there afterwards, since a failure does not empty the map. An
    // empty "leaderboardIDs" object is enough for success; leaving it out is not.
    const Case cases[] = {
        {"whole",
         R"({"scores":{"results":{"a":)" + BoardScore("u1") + R"(},"leaderboardIDs":{"a":"lb1"}}})",
         true,
         {"a"},
         1,
         nullptr},
        // The entry without "isNew" is left out; the answer still reads.
        {"an entry without isNew",
         R"({"scores":{"results":{"a":)" + BoardScore("u1") + R"(,"b":)" + BoardScore("u2", false) +
             R"(},"leaderboardIDs":{}}})",
         true,
         {"a"},
         0,
         nullptr},
        {"a number among the leaderboard ids",
         R"({"scores":{"results":{"a":)" + BoardScore("u1") + R"(},"leaderboardIDs":{"a":5}}})",
         false,
         {"a"},
         0,
         nullptr},
        {"a number among the results",
         R"({"scores":{"results":{"a":)" + BoardScore("u1") + R"(,"b":5}}})",
         false,
         {"a"},
         0,
         nullptr},
        {"no leaderboardIDs",
         R"({"scores":{"results":{}}})",
         false,
         {},
         0,
         "object has no member called 'leaderboardIDs'"},
        {"no results", R"({"scores":{"leaderboardIDs":{}}})", false, {}, 0, "object has no member called 'results'"},
        {"no scores", "{}", false, {}, 0, "object has no member called 'scores'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseLeaderboardSetMulti response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        std::vector<std::string> keys;
        // The rows expect at most one key, so the comparison below does not depend on the order in
        // which the map is walked.
        for (const auto &[key, score] : response.results)
        {
            keys.push_back(key);
            EXPECT_EQ(score.metadata, "m");
        }
        EXPECT_EQ(keys, c.results);
        EXPECT_EQ(response.leaderboardIDs.size(), c.leaderboardIDs);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(QXLeaderboardRecords, RankAnswers)
{
    // The name "ranks" occurs on two levels: the outer object holds "results", keyed by
    // leaderboard, and each of those has its own list of ranks beside its leaderboardID.
    QXResponseLeaderboardRanksMulti response;
    EXPECT_TRUE(QXJSON::TryParse(response, RecordObject(R"({"ranks":{"results":{"lb":{"ranks":[)" + BoardRank(true) +
                                                        "," + BoardRank(false) + R"(],"leaderboardID":"lb"}}}})")));
    // Has to stop the test when the key is missing, because at() below would throw.
    ASSERT_EQ(response.results.count("lb"), 1u);
    const QXResponseLeaderboardRanks &ranks = response.results.at("lb");
    // The entry without "rank" is left out.
    ASSERT_EQ(ranks.ranks.size(), 1u);
    EXPECT_EQ(ranks.ranks[0].rank, -5);
    EXPECT_EQ(ranks.ranks[0].total, 100u);
    EXPECT_EQ(ranks.ranks[0].score, -3);
    EXPECT_EQ(ranks.ranks[0].userID, "u");
    EXPECT_EQ(ranks.leaderboardID, "lb");

    QXResponseLeaderboardRankRank partial;
    // Read alone, the same incomplete entry shows where reading stops: leaderboardID comes before
    // rank and is kept, while total, score and userID keep their defaults although the text
    // contains them.
    EXPECT_FALSE(QXJSON::TryParse(partial, RecordObject(BoardRank(false))));
    EXPECT_EQ(partial.leaderboardID, "lb");
    EXPECT_EQ(partial.rank, 0);
    EXPECT_EQ(partial.total, 0u);
    EXPECT_EQ(partial.score, 0);
    EXPECT_EQ(partial.userID, "");

    // One capture serves both failing reads. This works because each of them names a different
    // missing member.
    CLogCapture log;
    QXResponseLeaderboardRanksMulti none;
    EXPECT_FALSE(QXJSON::TryParse(none, RecordObject(R"({"ranks":{}})")));
    EXPECT_TRUE(log.Contains("object has no member called 'results'"));
    EXPECT_FALSE(QXJSON::TryParse(none, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object has no member called 'ranks'"));
}

TEST(QXLeaderboardRecords, EpochAnswers)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        uint64_t timeLeftDay;
        uint64_t endsAtWeek;
        const char *logged;
    };
    // Builds the answer with a complete time in the other places, so a row breaks just one thing:
    // the time left it passes in, or the missing timeConsumed.
    const auto epoch = [](const std::string &timeLeft, bool withConsumed = true)
    {
        return std::string(R"({"leaderboardID":"lb")") +
               (withConsumed ? R"(,"timeConsumed":)" + EpochTime(true) : std::string()) + R"(,"startedAtMS":)" +
               EpochTime(true) + R"(,"timeLeft":)" + timeLeft + R"(,"endsAtMS":)" + EpochTime(true) + "}";
    };
    // The two failures differ in how far they get. An incomplete timeLeft keeps its day, 1, and
    // endsAtMS is still read with week 7. A missing timeConsumed ends the read, so both numbers
    // stay 0 although the text has them.
    const Case cases[] = {
        {"whole", epoch(EpochTime(true)), true, 1, 7, nullptr},
        // Read to the end, then false.
        {"timeLeft without a week", epoch(EpochTime(false)), false, 1, 7, "object is missing key: EPOCH_WEEK"},
        {"no timeConsumed", epoch(EpochTime(true), false), false, 0, 0, "object has no member called 'timeConsumed'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseLeaderboardEpoch response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        // The id is expected in the failing rows too, so it has to be read before any of the
        // times.
        EXPECT_EQ(response.leaderboardID, "lb");
        EXPECT_EQ(response.timeLeft.EPOCH_DAY, c.timeLeftDay);
        EXPECT_EQ(response.endsAtMS.EPOCH_WEEK, c.endsAtWeek);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(QXLeaderboardRecords, RequestsWritten)
{
    struct Case
    {
        const char *name;
        std::string written;
        const char *expected;
    };
    // The metadata is itself JSON text, so its quotes have to be escaped once more when the
    // request is written. The score is 2^64-1, the largest value that has to come out unrounded.
    const QXMessageLeaderboardSetScore score{"lb1", "max", 18446744073709551615ull, "{\"tower\":3}", 60, "Zo\xC3\xAB"};
    // Nothing is left out for being empty: a default score is written with each of its members as
    // 0 or "", and empty lists appear as []. Members come out in alphabetical order, so "offset"
    // precedes "templateID" although the struct is filled the other way round.
    const Case cases[] = {
        {"set without scores", RecordText(QXMessageLeaderboardSetMulti{}), R"({"scores":[]})"},
        {"set", RecordText(QXMessageLeaderboardSetMulti{{score, QXMessageLeaderboardSetScore{}}}),
         "{\"scores\":[{\"expiresIn\":60,\"leaderboardID\":\"lb1\",\"metadata\":\"{\\\"tower\\\":3}\",\"score\":"
         "18446744073709551615,\"setModifier\":\"max\",\"userID\":\"Zo\xC3\xAB\"},{\"expiresIn\":0,\"leaderboardID\":"
         "\"\","
         "\"metadata\":\"\",\"score\":0,\"setModifier\":\"\",\"userID\":\"\"}]}"},
        {"ranks without users", RecordText(QXMessageLeaderboardRanksMulti{{{"lb", {}}}}),
         R"({"ranks":[{"leaderboardID":"lb","userIDs":[]}]})"},
        {"ranks", RecordText(QXMessageLeaderboardRanksMulti{{{"lb", {"u1", "u2"}}, {"lb2", {"u3"}}}}),
         R"({"ranks":[{"leaderboardID":"lb","userIDs":["u1","u2"]},{"leaderboardID":"lb2","userIDs":["u3"]}]})"},
        {"ranks without entries", RecordText(QXMessageLeaderboardRanksMulti{}), R"({"ranks":[]})"},
        {"epoch", RecordText(QXMessageLeaderboardEpoch{"weekly", 1}), R"({"offset":1,"templateID":"weekly"})"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}
