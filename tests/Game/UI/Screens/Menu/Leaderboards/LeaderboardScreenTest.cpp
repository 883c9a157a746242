/*
 * Pins down how the leaderboard screen turns scores, ranks and status codes into what it shows, by
 * calling the free functions of NLeaderboardView without building a screen. Most tests run in a
 * fixture, because those functions read score limits from static settings that the whole process
 * shares. The row tests pass a server answer and the player's own entry through BuildRows, which
 * may also write a new rank into the own entry. The last two tests use no fixture, and one of them
 * listens to analytics through a sink that it has to remove again.
 */
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/LeaderboardSettings.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LeaderboardScreenTestDetail
{
using NLeaderboard::EType;
using NLeaderboard::SEntry;
namespace View = NLeaderboardView;

// The user ends up in stats.QXID, which the row tests use to tell entries apart. Ranks count from
// zero, so rank 0 is shown as "1"; the default of -1 means no rank and is shown as an empty text.
SEntry Entry(const std::string &user, std::int64_t score, std::int64_t rank = -1)
{
    SEntry entry(user);
    entry.score = score;
    entry.rank = rank;
    return entry;
}

// The ladder and weekly settings of one test, put back afterwards.
class LeaderboardScreenRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting before the test as well as after it keeps values left by a test outside this
        // fixture from shifting the expected numbers.
        NLadder::SSettings::Reset();
        NLeaderboard::SSettings::Reset();
        // With a minimum of 1, a score of 0 lies below the threshold. The row tests rely on this
        // when they expect zero entries to vanish.
        NLeaderboard::SSettings::iMinimumScore = 1;
    }
    // GoogleTest runs this even when an ASSERT has ended the test body early, so a changed
    // multiplier or minimum does not reach the next test.
    void TearDown() override
    {
        NLadder::SSettings::Reset();
        NLeaderboard::SSettings::Reset();
    }
};
} // namespace LeaderboardScreenTestDetail

using namespace LeaderboardScreenTestDetail;

TEST_F(LeaderboardScreenRules, TheStatusTableDecidesAtLoadAndOnceLoaded)
{
    // Being closed wins over being offline: {0, true, false} gives 9, not 1. Being offline
    // replaces code 0 but not an error that is already known, so 4 with the same flags stays 4.
    struct Case
    {
        std::int32_t code;
        bool closed;
        bool reachable;
        std::int32_t atLoad;
    };
    // A closed competition takes 9 before any request; no network 1; other codes stay.
    const Case atLoad[] = {
        {0, true, true, 9}, {0, true, false, 9}, {8, true, true, 9}, {0, false, false, 1},
        {0, false, true, 0}, {4, false, false, 4}, {9, false, true, 9},
    };
    for (const Case &c : atLoad)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(View::StatusAtLoad(c.code, c.closed, c.reachable), c.atLoad);
    }
    // Code 9 stops the request, while code 1 still lets one go out, so having no network at load
    // does not rule out a try.
    EXPECT_FALSE(View::Requests(9));
    EXPECT_TRUE(View::Requests(1));

    // Without a session, 0 and 1 turn into 2 whatever the score is, while 3 and 9 stay. With a
    // session, a score under the threshold turns 0 and 4 into 5, but 8 keeps its own message.
    struct Loaded
    {
        std::int32_t code;
        std::int64_t score;
        std::int64_t threshold;
        bool session;
        std::int32_t shown;
    };
    // The last row has a positive score of 35 against a threshold of 50 and still gives 5, so the
    // comparison is with the threshold and not with zero.
    const Loaded loaded[] = {
        {0, 500, 1, true, 0},  {0, 0, 1, true, 5},  {4, 0, 1, true, 5},  {8, 0, 1, true, 8},
        {0, 500, 1, false, 2}, {1, 500, 1, false, 2}, {0, 0, 1, false, 2}, {3, 500, 1, false, 3},
        {9, 0, 1, false, 9},   {0, 35, 50, true, 5},
    };
    for (const Loaded &c : loaded)
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.score));
        EXPECT_EQ(View::StatusWhenLoaded(c.code, c.score, c.threshold, c.session), c.shown);
    }

    // What each code shows: lists for 0, 2 and 5 (the last two 40 shorter), fixed texts for 1 and 8.
    for (std::int32_t code = 0; code <= 9; ++code)
    {
        SCOPED_TRACE(code);
        const View::SStatusLook &look = View::StatusLook(code);
        // The look carries its own code, so a table row put in out of order fails here instead of
        // showing the text of another code.
        EXPECT_EQ(look.code, code);
        EXPECT_EQ(look.lists, code == 0 || code == 2 || code == 5);
        EXPECT_EQ(look.shorter, code == 2 || code == 5);
    }
    EXPECT_STREQ(View::StatusLook(1).text, "Could not connect to leaderboard.");
    EXPECT_STREQ(View::StatusLook(8).text, "Connect to a social network to challenge your friends!");
    EXPECT_STREQ(View::StatusLook(4).text, "");
    // Code -3 gets the look of code 3, whose text is empty. A caller therefore has a usable
    // reference even for a code outside the table.
    EXPECT_EQ(View::StatusLook(-3).code, 3) << "an unknown code shows an empty message";
}

TEST_F(LeaderboardScreenRules, MessagesAndCountdownGoThroughTheCheckedFormats)
{
    // The ladder threshold is the product of both settings, 10 x 5 = 50 in raw points. The message
    // speaks in shown points instead: raw 35 becomes 35 / 10 = 3 with the remainder dropped, and
    // the goal is given as 5, not 50.
    NLadder::SSettings::iScoreMultiplier = 10;
    NLadder::SSettings::iScoreMinimum = 5;
    EXPECT_EQ(View::Threshold(EType::LADDER_RATING), 50);
    EXPECT_EQ(View::ScoreMessage(35, EType::LADDER_RATING),
              "\nYou currently have a score of 3.\nReach 5 to enter the leaderboards");
    // The threshold is now 10 x 1 = 10 and a raw 5 is still below it, but the text asks for a
    // positive score instead of naming a goal of 1.
    NLadder::SSettings::iScoreMinimum = 1;
    EXPECT_EQ(View::ScoreMessage(5, EType::LADDER_RATING),
              "\n\nYou need a positive score to place in the leaderboards.");
    // A score of -1 means that there is none, so the text invites the player to play rather than
    // reporting a negative number.
    EXPECT_EQ(View::ScoreMessage(-1, EType::WORLD), "Win Arena games for leaderboard rewards");
    // Both numbers are larger than 32 bits can hold, so a narrowing anywhere between the setting
    // and the text would show up here.
    NLeaderboard::SSettings::iMinimumScore = 7000000000;
    EXPECT_EQ(View::ScoreMessage(6000000000, EType::WORLD),
              "\nYou currently have a score of 6000000000.\nReach 7000000000 to enter the leaderboards");

    EXPECT_EQ(View::SignInMessage(0),
              "Win Arena games for leaderboard rewards!\nHowever you must sign in to post scores and win prizes!");
    EXPECT_EQ(View::SignInMessage(3), "You could be earning badges and prizes!\nLog in to submit your score!");
    // The second argument is the prize bracket, and -1 stands for none. With no score the
    // invitation is put in the middle, and its line break before "However" becomes a space, unlike
    // in SignInMessage(0).
    EXPECT_EQ(View::PromptText(0, -1), "Your current score is 0.\nWin Arena games for leaderboard rewards! However you "
                                       "must sign in to post scores and win prizes!");
    EXPECT_EQ(View::PromptText(250, 2), "Your current score is 250, which places you in a prize bracket. However you "
                                        "must sign in to post scores and win prizes!");
    EXPECT_EQ(View::PromptText(250, -1),
              "Your current score is 250.\nHowever you must sign in to post scores and win prizes!");

    // The format must hold a single %s and no other conversion. Anything else gives an empty text,
    // because %d or %n would make printf read, or even write through, arguments that were not
    // passed.
    EXPECT_EQ(View::CountdownText("Leaderboard starts in %s", "1h 2m"), "Leaderboard starts in 1h 2m");
    EXPECT_EQ(View::CountdownText("starts in %d %s", "1h"), "") << "a server text is never a printf format";
    EXPECT_EQ(View::CountdownText("%n", "1h"), "");
}

TEST_F(LeaderboardScreenRules, RankAndScoreTextsAreWholeSixtyFourBitNumbers)
{
    EXPECT_EQ(View::RankText(0), "1");
    EXPECT_EQ(View::RankText(-1), "");
    // The shown rank is the stored one plus 1, and this value proves that the addition is done in
    // 64 bits.
    EXPECT_EQ(View::RankText(4999999999), "5000000000");
    EXPECT_EQ(View::ScoreText(-1, EType::WORLD), "NO SCORE");
    EXPECT_EQ(View::ScoreText(8000000000, EType::WORLD), "8000000000");
    NLadder::SSettings::iScoreMultiplier = 10;
    // The multiplier applies to the ladder tab: 1234 / 10 is shown as 123 there, while the same
    // score on the world tab stays 1234.
    EXPECT_EQ(View::ScoreText(1234, EType::LADDER_RATING), "123");
    EXPECT_EQ(View::ScoreText(1234, EType::WORLD), "1234");
    // A multiplier of 0 must be caught before the division, since dividing an integer by zero is
    // undefined; the score then counts as 0.
    NLadder::SSettings::iScoreMultiplier = 0;
    EXPECT_EQ(View::DisplayScore(1234, EType::LADDER_RATING), 0);
}

TEST_F(LeaderboardScreenRules, TheOwnEntryIsInsertedOnlyWhenItBeatsTheLowestPositiveScore)
{
    // The own 500 lies between 900 and 400, so it goes in at index 1. It takes rank 1 in place of
    // its old 7, and "b" moves from rank 1 to 2.
    const std::vector<SEntry> answer = {Entry("a", 900, 0), Entry("b", 400, 1), Entry("c", 0, 2)};
    // The entry has no id and the signed-in id passed below is empty as well, so the own row can
    // be placed by score alone.
    SEntry own = Entry("", 500, 7);
    own.stats.Name = "Me";
    std::vector<View::SRow> rows = View::BuildRows(answer, own, "", EType::WORLD, SPlayerStats());
    // 0 is below the minimum of 1: it takes no row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].entry.stats.QXID, "a");
    EXPECT_EQ(rows[1].entry.stats.Name, "Me");
    EXPECT_EQ(rows[2].entry.stats.QXID, "b");
    EXPECT_EQ(rows[1].entry.rank, 1);
    EXPECT_EQ(rows[2].entry.rank, 2);
    // BuildRows takes the own entry by reference and writes the new rank back, so that the
    // player's separate rank text agrees with the list.
    EXPECT_EQ(own.rank, 1);
    EXPECT_EQ(View::RankText(own.rank), "2");
    const View::SColours colours = View::ColoursOf(EType::WORLD);
    // Colours alternate by the position of the shown row, starting with odd, and the inserted row
    // counts as one of them.
    EXPECT_EQ(rows[0].colour.r, colours.odd.r);
    EXPECT_EQ(rows[1].colour.r, colours.even.r);
    EXPECT_EQ(rows[2].colour.r, colours.odd.r);

    // 300 does not beat 400, the lowest positive score in the answer, so nothing is inserted and
    // the entry's rank is left alone. The zero of "c" does not count as the score to beat.
    SEntry low = Entry("", 300, 7);
    rows = View::BuildRows(answer, low, "", EType::WORLD, SPlayerStats());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(low.rank, 7) << "the own row keeps the rank of the ranks answer";

    // A skipped entry takes no colour: the first shown row is odd.
    const std::vector<SEntry> zeroFirst = {Entry("z", 0, 0), Entry("y", 0, 1)};
    // An own score of 0 is not inserted either, even though the answer holds no positive score
    // that would keep it out.
    SEntry none = Entry("", 0);
    EXPECT_TRUE(View::BuildRows(zeroFirst, none, "", EType::WORLD, SPlayerStats()).empty());
    const std::vector<SEntry> mixed = {Entry("p", 0, 0), Entry("q", 10, 1)};
    rows = View::BuildRows(mixed, none, "", EType::WORLD, SPlayerStats());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].colour.r, colours.odd.r);
}

TEST_F(LeaderboardScreenRules, TheSignedInPlayersRowTakesTheOwnScoreAndColour)
{
    // The answer still has an old score of 100 for "me". The row stays at index 1 but takes the
    // local 700, the local name and the own colour, so a late server answer does not hide the
    // player's newest result.
    const std::vector<SEntry> answer = {Entry("a", 900, 0), Entry("me", 100, 1), Entry("b", 50, 2)};
    SEntry own = Entry("", 700, 1);
    SPlayerStats mine("me");
    mine.Name = "Local";
    const std::vector<View::SRow> rows = View::BuildRows(answer, own, "me", EType::WORLD, mine);
    // 700 would beat the lowest score of 50, so without the match by id the player would be listed
    // twice.
    ASSERT_EQ(rows.size(), 3u) << "found in the answer: not inserted again";
    EXPECT_TRUE(rows[1].player);
    EXPECT_EQ(rows[1].entry.score, 700);
    EXPECT_EQ(rows[1].entry.stats.Name, "Local");
    EXPECT_EQ(rows[1].colour.b, View::ColoursOf(EType::WORLD).own.b);
}

TEST_F(LeaderboardScreenRules, AtMostOneHundredRowsAndPrestigeUsesItsThreshold)
{
    std::vector<SEntry> many;
    // The scores run from 1000 down to 871, all above the minimum, so the cap on rows is the
    // reason for the shorter list.
    for (std::int64_t i = 0; i < 130; ++i)
        many.push_back(Entry("u" + std::to_string(i), 1000 - i, i));
    SEntry own = Entry("", 0);
    EXPECT_EQ(View::BuildRows(many, own, "", EType::WORLD, SPlayerStats()).size(), View::kMaxRows);

    NLadder::SSettings::iScoreMultiplier = 10;
    NLadder::SSettings::iScoreMinimum = 5;
    const std::vector<SEntry> ladder = {Entry("a", 1234, 0), Entry("b", 49, 1)};
    const std::vector<View::SRow> rows = View::BuildRows(ladder, own, "", EType::LADDER_RATING, SPlayerStats());
    ASSERT_EQ(rows.size(), 1u) << "49 is below 5 x 10";
    // The row keeps the raw score and the division happens when the text is made. Dividing in
    // BuildRows too would shrink it twice.
    EXPECT_EQ(View::ScoreText(rows[0].entry.score, EType::LADDER_RATING), "123");
    EXPECT_EQ(rows[0].colour.r, View::ColoursOf(EType::LADDER_RATING).odd.r);
}

TEST_F(LeaderboardScreenRules, BandingColumnAndRowVisibility)
{
    // World and region use at most 8 banding rows, while the ladder takes all 10 it is given; a
    // shorter list is taken whole.
    EXPECT_EQ(View::BandingRowsTaken(10, EType::WORLD), 8u);
    EXPECT_EQ(View::BandingRowsTaken(10, EType::REGION), 8u);
    EXPECT_EQ(View::BandingRowsTaken(10, EType::LADDER_RATING), 10u);
    EXPECT_EQ(View::BandingRowsTaken(3, EType::WORLD), 3u);

    // A row fades over 20 units around either edge of the 400 high view. At the top alpha is (y +
    // 10) / 20, so -5 gives 0.25; at the bottom it is (410 - y) / 20, so 395 gives 0.75. Beyond
    // that it is held between 0 and 1.
    struct Case
    {
        float y;
        float alpha;
    };
    const Case cases[] = {{-5.0f, 0.25f}, {-10.0f, 0.0f}, {0.0f, 0.5f}, {10.0f, 1.0f}, {200.0f, 1.0f},
                          {395.0f, 0.75f}, {410.0f, 0.0f}, {-20.0f, 0.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_NEAR(View::RowAlpha(c.y, 400.0f), c.alpha, 1e-4f);
    }
}

TEST_F(LeaderboardScreenRules, BandingRowsCrowdAtTheTopAndTheConnectorFollowsTheOwnScore)
{
    struct Spacing
    {
        std::size_t rows;
        bool tablet;
        EType tab;
        std::vector<float> offsets;
    };
    // Rows at h x (the sum to j of 1 + e x g(k)) / (the sum to n of 1 + e x max(0, k - 2)).
    const Spacing spacings[] = {
        {4, false, EType::WORLD, {0.0f, 100.0f / 4.3f, 200.0f / 4.3f, 310.0f / 4.3f}},
        {4, true, EType::WORLD, {0.0f, 100.0f / 4.6f, 200.0f / 4.6f, 320.0f / 4.6f}},
        {8, false, EType::LADDER_RATING, {0.0f, 1000.0f / 101.0f, 2000.0f / 101.0f, 3000.0f / 101.0f,
                                          4000.0f / 101.0f, 5000.0f / 101.0f, 6100.0f / 101.0f, 7300.0f / 101.0f}},
        {1, false, EType::WORLD, {0.0f}},
        {0, false, EType::WORLD, {}},
    };
    for (const Spacing &c : spacings)
    {
        SCOPED_TRACE(std::to_string(c.rows) + (c.tablet ? " tablet" : " phone"));
        const std::vector<float> offsets = View::BandingOffsets(c.rows, 100.0f, c.tablet, c.tab);
        // This has to be an ASSERT, because the loop below indexes the expected offsets by the
        // size of the actual ones.
        ASSERT_EQ(offsets.size(), c.offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.offsets[i], 1e-3f) << i;
    }

    struct Connector
    {
        const char *name;
        std::vector<std::int64_t> scores;
        std::int32_t ownRow;
        std::int64_t score;
        float y;
    };
    // The bands sit at 0, 10 and 30 on a bar that ends at 50. A score of 750 is half way from 500
    // to 1000, so y is half way from 10 to 0. Without a band, 50 is half of the last band's 100,
    // which gives 50 - 0.5 x (50 - 30) = 40.
    const std::vector<float> rows = {0.0f, 10.0f, 30.0f};
    const Connector connectors[] = {
        {"the best band: its row", {1000, 500, 100}, 0, 5000, 0.0f},
        {"half way to the band above", {1000, 500, 100}, 1, 750, 5.0f},
        {"at the band's score", {1000, 500, 100}, 2, 100, 30.0f},
        {"past the band above: held at it", {1000, 500, 100}, 1, 2000, 0.0f},
        {"no band: between the bar's end and the last band", {1000, 500, 100}, -1, 50, 40.0f},
        {"a band past the column counts as none", {1000, 500, 100}, 7, 100, 30.0f},
        {"equal band scores: the own band's row", {500, 500, 100}, 1, 700, 10.0f},
    };
    // The case with equal band scores guards the interpolation: the distance between 500 and 500
    // is zero and must not be divided by.
    for (const Connector &c : connectors)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(View::ConnectorY(rows, c.scores, c.ownRow, c.score, 50.0f), c.y, 1e-3f);
    }

    EXPECT_EQ(View::ListOffset(EType::FRIENDS, 480.0f, 90.0f), 0.0f) << "no column on Friends";
    EXPECT_EQ(View::ListOffset(EType::WORLD, 480.0f, 90.0f), 60.0f) << "a narrow screen makes room for the column";
    EXPECT_EQ(View::ListOffset(EType::LADDER_RATING, 1024.0f, 90.0f), 0.0f);
}

TEST(LeaderboardScreenAccountMismatch, TheOwnIdSendsNothingUnlessForcedAndTheParametersKeepTheirOrder)
{
    struct Case
    {
        const char *name;
        const char *found;
        bool force;
        bool sent;
    };
    const Case cases[] = {
        {"own id, flag clear", "me", false, false},
        {"own id, flag set", "me", true, true},
        {"another id", "other", false, true},
        {"another id, flag set", "other", true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each event as its name, its "key=value" texts in order and its send arguments.
        std::vector<std::string> sent;
        // The sink holds a reference to the vector of this pass of the loop, so it must not
        // outlive the pass.
        QFAnalytics::Instance()->SetEventSink(
            [&sent](const AnalyticsEventBuilder &event, bool named, int group, unsigned backEnds) {
                std::string text = event.GetName();
                // The values are joined in the order the event holds them, which makes the order
                // of the parameters part of what is compared.
                for (const auto &[key, value] : event.GetValues())
                    text += " " + key + "=" + value;
                sent.push_back(text + " / " + std::to_string(named) + "," + std::to_string(group) + "," +
                               std::to_string(backEnds));
            });
        EXPECT_EQ(View::ReportAccountMismatch("me", c.found, c.force), c.sent);
        // Clearing the sink comes before the comparison and follows only an EXPECT, which does not
        // leave the loop, so the dangling reference is never called.
        QFAnalytics::Instance()->SetEventSink(nullptr);
        // The social network id is sent as an empty value rather than left out. The tail "1,0,2"
        // is the named flag, the group and the back-end mask.
        const std::vector<std::string> expected =
            c.sent ? std::vector<std::string> {std::string("socialnetVeLOMismatch socialnet_id= local_qxapi_id=me "
                                                           "linked_qxapi_id=") +
                                               c.found + " / 1,0,2"}
                   : std::vector<std::string> {};
        EXPECT_EQ(sent, expected);
    }
}

TEST(LeaderboardScreenTabs, TabButtonsNameTheirTypes)
{
    // The start value differs from the first expected type, so the check proves that the call
    // really wrote to it.
    EType type = EType::WORLD;
    EXPECT_TRUE(View::TabOfButton("Type_Local", type));
    EXPECT_EQ(type, EType::REGION);
    EXPECT_TRUE(View::TabOfButton("Type_Prestige", type));
    EXPECT_EQ(type, EType::LADDER_RATING);
    // An unknown button returns false and leaves the argument alone, so the type still holds the
    // result of the call before.
    EXPECT_FALSE(View::TabOfButton("Type_Other", type));
    EXPECT_EQ(type, EType::LADDER_RATING);
    EXPECT_STREQ(View::TabOf(EType::FRIENDS).rewards, "FRIEND\nREWARDS");
    EXPECT_STREQ(View::TabOf(EType::WORLD).button, "Type_Global");
    // A tab's notification is named after its button.
    EXPECT_EQ(View::NewFeatureId(EType::WORLD), "Type_Global_LB");
    EXPECT_EQ(View::NewFeatureId(EType::LADDER_RATING), "Type_Prestige_LB");
}
