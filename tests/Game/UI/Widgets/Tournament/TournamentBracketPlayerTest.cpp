/*
 * Checks the rules that turn a matchup into a state and a look, and then the bracket entries that
 * act on them. The rule tests run tables through plain functions. The entry tests build a small
 * bracket under one root, hand matchups to its entries and advance time by calling Step, while a
 * fake owner records what the entries ask of their page. First-round entries are connected to the
 * final's, which matters for timing: a later entry holds back its new state until the one feeding
 * it has finished.
 */
#include "Game/UI/Widgets/Tournament/TournamentBracketPlayer.h"

#include "Events/EventManager.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Shared/BasePointers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TournamentBracketPlayerTestDetail
{
using namespace TournamentBracketRules;
using Tournament::EMatchupState;
using Tournament::EResult;
using Tournament::SMatchupData;
using Tournament::SMatchupMapData;

// The first result belongs to side 0 and the second to side 1. An empty match id stands for a map
// without a match, which is what separates a walkover from a played win.
SMatchupMapData Map(const char *matchId, EResult::Enum a, EResult::Enum b, EMatchupState::Enum state)
{
    SMatchupMapData map;
    map.matchId = matchId;
    map.result = {a, b};
    map.state = state;
    return map;
}

// The players' order gives the sides. An empty name means no player yet, and "DUMMY" is the
// placeholder the rules recognise.
SMatchupData Matchup(const char *a, const char *b, std::vector<SMatchupMapData> maps)
{
    SMatchupData matchup;
    matchup.players = {a, b};
    matchup.maps = std::move(maps);
    return matchup;
}

constexpr auto kTBD = EResult::TR_TBD;
constexpr auto kWin = EResult::TR_WIN;
constexpr auto kLoss = EResult::TR_LOSS;
constexpr auto kForfeit = EResult::TR_FORFEIT;
constexpr auto kBye = EResult::TR_BYE;
constexpr auto kPending = EMatchupState::TMS_Pending;
constexpr auto kInGame = EMatchupState::TMS_InGame;
constexpr auto kComplete = EMatchupState::TMS_Complete;

// The state each side of a matchup takes: placeholders, walkovers, forfeits, running and waiting maps.
TEST(TournamentBracketRules, AMatchupGivesEachSideItsState)
{
    struct SCase
    {
        const char *name;
        SMatchupData matchup;
        int side;
        // When this is false the state and force columns of the row are not compared.
        bool change;
        eBracketPlayerState state;
        bool force;
    };
    // The match id decides between rows with equal results: win and loss with "m1" give won and
    // lost, but with an empty id they give bye and forfeit. In a series, one decided map followed
    // by two without a match changes nothing; once the second map runs, the side turns active.
    const SCase cases[] = {
        {"a decided placeholder is empty", Matchup("p1", "DUMMY", {Map("", kBye, kForfeit, kComplete)}), 1, true,
         eEmpty, false},
        {"an undecided placeholder waits", Matchup("p1", "DUMMY", {Map("", kTBD, kTBD, kPending)}), 1, true, eWaiting,
         false},
        {"no player yet waits", Matchup("p1", "", {Map("", kTBD, kTBD, kPending)}), 1, true, eWaiting, false},
        {"a walkover is a bye, not a win", Matchup("p1", "p2", {Map("", kWin, kLoss, kComplete)}), 0, true, eBye, false},
        {"a played win is won", Matchup("p1", "p2", {Map("m1", kWin, kLoss, kComplete)}), 0, true, eWon, false},
        {"a played loss is lost", Matchup("p1", "p2", {Map("m1", kWin, kLoss, kComplete)}), 1, true, eLost, false},
        {"a loss without a match is a forfeit", Matchup("p1", "p2", {Map("", kWin, kLoss, kComplete)}), 1, true,
         eForfeit, false},
        {"a forfeit", Matchup("p1", "p2", {Map("m1", kBye, kForfeit, kComplete)}), 1, true, eForfeit, false},
        {"a bye", Matchup("p1", "p2", {Map("m1", kBye, kForfeit, kComplete)}), 0, true, eBye, false},
        {"a running map is active and forced", Matchup("p1", "p2", {Map("m1", kTBD, kTBD, kInGame)}), 0, true, eActive,
         true},
        {"a map not started is filled", Matchup("p1", "p2", {Map("", kTBD, kTBD, kPending)}), 0, true, eFilled, false},
        {"a map played but not decided is pending", Matchup("p1", "p2", {Map("m1", kTBD, kTBD, kComplete)}), 0, true,
         ePending, false},
        {"a decided map of an undecided series changes nothing",
         Matchup("p1", "p2", {Map("m1", kWin, kLoss, kComplete), Map("", kTBD, kTBD, kPending),
                              Map("", kTBD, kTBD, kPending)}),
         0, false, eWaiting, false},
        {"the second map once started is the one shown",
         Matchup("p1", "p2", {Map("m1", kWin, kLoss, kComplete), Map("m2", kTBD, kTBD, kInGame),
                              Map("", kTBD, kTBD, kPending)}),
         0, true, eActive, true},
    };
    for (const SCase &c : cases)
    {
        const SStateChoice choice = ChooseState(c.matchup, c.side);
        EXPECT_EQ(choice.change, c.change) << c.name;
        if (c.change)
        {
            EXPECT_EQ(choice.state, c.state) << c.name;
            EXPECT_EQ(choice.force, c.force) << c.name;
        }
    }
    // Rows are picked by position, so a row inserted above would shift these: 13 is the running
    // second map, 10 the map not started. Maps count from 0, hence chosenMap 1 for the second.
    const SStateChoice second = ChooseState(cases[13].matchup, 0);
    EXPECT_EQ(second.chosenMap, 1);
    EXPECT_TRUE(second.watchAvailable);
    // A map without a match offers nothing to watch.
    EXPECT_FALSE(ChooseState(cases[10].matchup, 0).watchAvailable);
}

// Every state's look, the labels, and an unknown state.
TEST(TournamentBracketRules, EveryStateHasItsLook)
{
    struct SCase
    {
        int state;
        const char *label;
        bool nameShown;
        // One value per line of the entry; the last two are the lines that lead on to the next
        // matchup. Won and bye have 1 there, while lost, forfeit and empty have 2.
        std::array<std::int32_t, 3> lines;
        const char *word;
        // 1 is full colour and 0 is fully grey.
        float saturation;
    };
    const SCase cases[] = {
        {eWaiting, "waiting", false, {0, 0, 0}, nullptr, 1.0f}, {eFilled, "filled", true, {1, 0, 0}, nullptr, 1.0f},
        {eActive, "active", true, {1, 0, 0}, nullptr, 1.0f},    {ePending, "pending", true, {1, 0, 0}, nullptr, 1.0f},
        {eWon, "won", true, {1, 1, 1}, "WINNER", 1.0f},         {eBye, "bye", true, {1, 1, 1}, "WINNER", 1.0f},
        {eLost, "lost", true, {1, 2, 2}, "LOSER", 0.0f},        {eForfeit, "forfeit", true, {1, 2, 2}, "FORFEIT", 0.0f},
        {eEmpty, "empty", false, {2, 2, 2}, nullptr, 0.0f},
    };
    for (const SCase &c : cases)
    {
        const SLook look = LookOf(c.state);
        EXPECT_TRUE(look.known) << c.label;
        EXPECT_STREQ(StateLabel(c.state), c.label);
        EXPECT_EQ(look.nameShown, c.nameShown) << c.label;
        EXPECT_EQ(look.lines, c.lines) << c.label;
        EXPECT_EQ(look.word == nullptr, c.word == nullptr) << c.label;
        if (c.word != nullptr)
        {
            EXPECT_STREQ(look.word, c.word) << c.label;
        }
        EXPECT_FLOAT_EQ(look.saturation, c.saturation) << c.label;
    }
    // The fields the table leaves out are sampled here, each on a state that sets it.
    EXPECT_STREQ(LookOf(eActive).watchLabel, "LIVE");
    EXPECT_STREQ(LookOf(eWon).watchLabel, "WATCH");
    EXPECT_TRUE(LookOf(eWon).outgoing);
    EXPECT_TRUE(LookOf(eForfeit).quitFlag);
    EXPECT_TRUE(LookOf(ePending).spinner);
    // 9 and -1 lie on either side of the valid states. Both must come back as unknown, and the
    // label of an unknown state is null, so callers have to check before using it as text.
    EXPECT_FALSE(LookOf(9).known);
    EXPECT_FALSE(LookOf(-1).known);
    EXPECT_EQ(StateLabel(9), nullptr);
}

// Needing n wins means a best of 2n - 1: 1 is a best of 1 and has no column, 2 a best of 3, 3 a
// best of 5. The value 0 is treated like 1, and 5 wins still use the best-of-5 corner piece.
TEST(TournamentBracketRules, TheBestOfColumnFollowsTheWinsNeeded)
{
    EXPECT_FALSE(SeriesLookFor(1).shown);
    EXPECT_FALSE(SeriesLookFor(0).shown);
    EXPECT_STREQ(SeriesLookFor(2).middle, "best_of_fill");
    EXPECT_STREQ(SeriesLookFor(2).end, "best_of_fill");
    EXPECT_STREQ(SeriesLookFor(3).middle, "best_of_5_mid");
    EXPECT_STREQ(SeriesLookFor(3).end, "best_of_5_corner");
    EXPECT_STREQ(SeriesLookFor(5).end, "best_of_5_corner");
}

// Hears what the entries ask of their page.
class CFakeOwner : public IBracketOwner
{
public:
    void AddShake(float amount) override { shakes.push_back(amount); }
    void ShowWinner(bool atOnce) override { winners.push_back(atOnce); }
    void EmitSparkles(CBasePositionableObject *, const CRGBA &) override { ++sparkles; }
    // Position and colour are stored by value, so each record keeps what was true at the time of
    // its call.
    void SetTip(const CTournamentBracketPlayer *entry, bool emitting, const CVec2 &at, const CRGBA &colour) override
    {
        tips.push_back({entry, emitting, at, colour});
    }
    struct STip
    {
        const CTournamentBracketPlayer *entry = nullptr;
        bool emitting = false;
        CVec2 at;
        CRGBA colour;
    };
    // Calls from all entries land in one list in the order they came, so a test has to filter by
    // entry.
    std::vector<STip> tips;
    std::vector<float> shakes;
    // Holds the atOnce flag of each request; an empty list means that no plaque was asked for.
    std::vector<bool> winners;
    int sparkles = 0;
};

// Two first-round matchups feeding a final, laid out as the live page does.
class TournamentBracketPlayer : public testing::Test
{
protected:
    TournamentBracketPlayer()
    {
        // Set before the first entry is made, because every entry is handed m_pointers on
        // construction.
        m_pointers.m_pEventManager = &m_events;
        // Heights of the four entries relative to the root. Each matchup sits at the mean of its
        // pair and its sides 10 above and below: (-40 - 20) / 2 = -30, which puts the sides back
        // at -40 and -20.
        const float ys[2][2] = {{-40.0f, -20.0f}, {20.0f, 40.0f}};
        for (int m = 0; m < 2; ++m)
        {
            auto *matchup = new CPlayerMatchup();
            matchup->SetPosition(-120.0f, (ys[m][0] + ys[m][1]) / 2.0f);
            m_root.AddChild(matchup);
            for (int side = 0; side < 2; ++side)
            {
                m_first[m][side] = Entry(0, m, side, 1);
                m_first[m][side]->SetPosition(0.0f, side == 0 ? -10.0f : 10.0f);
                matchup->AddChild(m_first[m][side]);
            }
        }
        m_final = new CPlayerMatchup();
        m_root.AddChild(m_final);
        for (int side = 0; side < 2; ++side)
        {
            m_last[side] = Entry(1, 0, side, 2);
            // -30 and 30 are the heights of the two first-round matchups, so each final entry is
            // level with the middle of the pair that feeds it.
            m_last[side]->SetPosition(0.0f, side == 0 ? -30.0f : 30.0f);
            m_final->AddChild(m_last[side]);
        }
        // Runs last because the final's entries must exist by then. Both sides of matchup m lead
        // to side m of the final.
        for (int m = 0; m < 2; ++m)
            for (int side = 0; side < 2; ++side)
                m_first[m][side]->ConnectToNext(m_last[m]);
    }
    // The tree holds the matchups and entries made with new. Deleting them here, before any member
    // is destroyed, keeps the owner and pointers they were given alive until they are gone.
    ~TournamentBracketPlayer() override { m_root.DeleteChildren(); }

    // The name is built from round, matchup and side, so "p001" is side 1 of the first matchup.
    // The caller must add the result to the tree, which then deletes it. The wins passed are 1 in
    // the first round and 2 in the final, a best of 1 and a best of 3.
    CTournamentBracketPlayer *Entry(int round, int matchup, int side, int wins)
    {
        return new CTournamentBracketPlayer(&m_pointers, nullptr, &m_owner, "font", "font",
                                            "p" + std::to_string(round) + std::to_string(matchup) + std::to_string(side),
                                            false, round, matchup, side, wins, SBracketStyle());
    }
    void Step(float dt) { m_root.ProcessAll(dt); }

    CEventManager m_events;
    IBasePointers m_pointers;
    CFakeOwner m_owner;
    CBasePositionableObject m_root;
    // Indexed by matchup, then side.
    CTournamentBracketPlayer *m_first[2][2] {};
    CPlayerMatchup *m_final = nullptr;
    CTournamentBracketPlayer *m_last[2] {};
};

// Applied at once, a win ends its word, lines and greying in the one call: final values, no sparkle, no shake;
// the final's winner asks for the plaque at once.
TEST_F(TournamentBracketPlayer, AnInstantWinEndsEveryAnimationInTheSameCall)
{
    // Both entries receive the same data and each reads its own side, so one becomes won and the
    // other lost.
    const SMatchupData played = Matchup("p000", "p001", {Map("m1", kWin, kLoss, kComplete)});
    m_first[0][0]->SetMatchup(played, true);
    m_first[0][1]->SetMatchup(played, true);
    EXPECT_EQ(m_first[0][0]->GetAppliedState(), eWon);
    EXPECT_EQ(m_first[0][1]->GetAppliedState(), eLost);
    for (CTournamentBracketPlayer *entry : {m_first[0][0], m_first[0][1]})
    {
        EXPECT_FALSE(entry->IsAnimating());
        EXPECT_FALSE(entry->GetWordText()->IsShown());
        EXPECT_EQ(entry->GetSparkleCount(), 0);
    }
    EXPECT_FLOAT_EQ(m_first[0][1]->GetSaturation(), 0.0f);
    EXPECT_FLOAT_EQ(m_first[0][0]->GetSaturation(), 1.0f);
    const CRGBA white = SBracketStyle().winnerLineColour;
    // Indexes 1 and 2 are the outgoing lines, which must already have the winner's colour.
    for (std::size_t line : {1u, 2u})
    {
        const CRGBA &colour = m_first[0][0]->GetLines()[line].base->GetColour(0);
        EXPECT_EQ(colour.r, white.r);
        EXPECT_EQ(colour.g, white.g);
    }
    EXPECT_EQ(m_owner.sparkles, 0);
    EXPECT_TRUE(m_owner.shakes.empty());
    // Winning a first-round matchup asks for no plaque; the final's winner does so further down.
    EXPECT_TRUE(m_owner.winners.empty());
    // Nothing grew, so no tip sparkled, even a frame later.
    Step(1.0f / 60.0f);
    EXPECT_TRUE(m_owner.tips.empty());

    // The final won at once: the plaque at once, still no sparkle.
    const SMatchupData final = Matchup("p100", "p101", {Map("f1", kWin, kLoss, kComplete)});
    m_last[0]->SetMatchup(final, true);
    EXPECT_EQ(m_last[0]->GetAppliedState(), eWon);
    EXPECT_EQ(m_owner.winners, std::vector<bool> {true});
    EXPECT_EQ(m_owner.sparkles, 0);
}

// Animated, a win pops its word, sparkles once and shakes; its lines grow into the final, whose entry takes
// the next state only once the feeding entry has stopped animating and 0.1 s more have passed.
TEST_F(TournamentBracketPlayer, AResultWaitsForItsFeedersAndATenthOfASecond)
{
    const SMatchupData played = Matchup("p000", "p001", {Map("m1", kWin, kLoss, kComplete)});
    m_first[0][0]->SetMatchup(played, false);
    ASSERT_TRUE(m_first[0][0]->IsAnimating());
    const SMatchupData next = Matchup("p000", "p011", {Map("", kTBD, kTBD, kPending)});
    m_last[0]->SetMatchup(next, false);
    // The new state is remembered as the target straight away, but the applied one stays behind
    // while the feeding entry animates.
    EXPECT_EQ(m_last[0]->GetAppliedState(), eWaiting);
    EXPECT_EQ(m_last[0]->GetTargetState(), eFilled);

    constexpr float kFrame = 1.0f / 60.0f;
    float now = 0.0f;
    // -1 means not seen yet; each time is written once, on the first frame where its condition
    // holds.
    float feederDone = -1.0f;
    float lineStarted = -1.0f;
    // The limit is 30 simulated seconds, so an animation that never ends fails the assertions
    // below instead of looping forever.
    for (int frame = 0; frame < 60 * 30 && m_last[0]->GetAppliedState() != eFilled; ++frame)
    {
        Step(kFrame);
        now += kFrame;
        if (feederDone < 0.0f && !m_first[0][0]->IsAnimating())
            feederDone = now;
        if (lineStarted < 0.0f && m_last[0]->GetIncomingLineState() == eFilled)
            lineStarted = now;
    }
    ASSERT_EQ(m_last[0]->GetAppliedState(), eFilled);
    ASSERT_GE(feederDone, 0.0f);
    ASSERT_GE(lineStarted, 0.0f);
    // Both moments are read at the end of a frame, so the 0.1 s wait can only be measured to
    // within a frame or so. The accepted range is about 0.083 s to 0.133 s.
    EXPECT_GE(lineStarted - feederDone, 0.1f - kFrame);
    EXPECT_LE(lineStarted - feederDone, 0.1f + 2.0f * kFrame);
    EXPECT_EQ(m_first[0][0]->GetSparkleCount(), 1);
    EXPECT_EQ(m_owner.sparkles, 1);
    ASSERT_FALSE(m_owner.shakes.empty());
    EXPECT_FLOAT_EQ(m_owner.shakes.front(), 0.25f);
    EXPECT_TRUE(m_owner.winners.empty());
}

// A winner's tip sparkles at the growing end of its outgoing lines, in the winner colour: along line 2 from the
// entry's edge to the half gap, then down line 3 to the final's height; it stops once, when the lines end.
TEST_F(TournamentBracketPlayer, ATipFollowsTheGrowingLinesAndStopsWithThem)
{
    const SMatchupData played = Matchup("p000", "p001", {Map("m1", kWin, kLoss, kComplete)});
    m_first[0][0]->SetMatchup(played, false);
    // The tip is watched as well as the animation, so that its final stop call is recorded before
    // the loop ends.
    for (int frame = 0; frame < 60 * 30 && (m_first[0][0]->IsAnimating() || m_first[0][0]->IsTipEmitting()); ++frame)
        Step(1.0f / 60.0f);
    ASSERT_FALSE(m_first[0][0]->IsAnimating());
    std::vector<CFakeOwner::STip> tips;
    for (const CFakeOwner::STip &tip : m_owner.tips)
        if (tip.entry == m_first[0][0])
            tips.push_back(tip);
    // Besides asking for a real trail of positions, this makes the access to the second last
    // element below valid.
    ASSERT_GE(tips.size(), 10u);
    // The last record is the stop call, so the checks on positions leave it out.
    EXPECT_FALSE(tips.back().emitting);
    // The entry sits at (-120, -40), the final's entry at (0, -30): line 2 runs right from x -95, line 3 down at
    // the half gap.
    const float edge = -120.0f + CTournamentBracketPlayer::kWidth / 2.0f;
    // The entries' centres are 120 apart, so the gap is 120 minus one width. With the edge at -95
    // the width is 50, the gap 70 and the turn at -95 + 35 = -60.
    const float turn = edge + (120.0f - CTournamentBracketPlayer::kWidth) / 2.0f;
    const CRGBA white = SBracketStyle().winnerLineColour;
    // Both start just short of the first allowed point, so the first tip passes the check against
    // moving backwards.
    float lastX = edge - 1.0f;
    float lastY = -41.0f;
    for (std::size_t i = 0; i + 1 < tips.size(); ++i)
    {
        SCOPED_TRACE(i);
        const CFakeOwner::STip &tip = tips[i];
        EXPECT_TRUE(tip.emitting);
        EXPECT_EQ(tip.colour.r, white.r);
        EXPECT_EQ(tip.colour.b, white.b);
        // The tip may stand still or move on along either axis but not go back; 0.01 allows for
        // rounding.
        EXPECT_GE(tip.at.x, lastX - 0.01f);
        EXPECT_GE(tip.at.y, lastY - 0.01f);
        EXPECT_GE(tip.at.x, edge - 0.01f);
        EXPECT_LE(tip.at.x, turn + 0.01f);
        EXPECT_GE(tip.at.y, -40.01f);
        EXPECT_LE(tip.at.y, -29.99f);
        lastX = tip.at.x;
        lastY = tip.at.y;
    }
    EXPECT_NEAR(tips.front().at.y, -40.0f, 0.01f);
    // The second last record is the final position with the tip still on: x has reached the turn,
    // and y is past -35, the middle between -40 and -30.
    EXPECT_NEAR(tips[tips.size() - 2].at.x, turn, 0.01f);
    EXPECT_GT(tips[tips.size() - 2].at.y, -35.0f) << "the tip went down line 3";
    // The loser's lines do not grow out: no tip of its own.
    m_first[0][1]->SetMatchup(played, false);
    // Five simulated seconds give a wrong tip time to appear. The list still holds the winner's
    // records, so the check goes by entry rather than by count.
    for (int frame = 0; frame < 60 * 5; ++frame)
        Step(1.0f / 60.0f);
    for (const CFakeOwner::STip &tip : m_owner.tips)
        EXPECT_NE(tip.entry, m_first[0][1]);
}

// Best of 1 keeps the name in the middle without a column; best of 3 shows the column, facing its lines.
TEST_F(TournamentBracketPlayer, TheSeriesColumnShowsFromBestOfThree)
{
    EXPECT_EQ(m_first[0][0]->GetSeriesDisplay(), nullptr);
    // Must also work for an entry without a column, where it leaves the name centred.
    m_first[0][0]->UpdateSeriesDisplayPosition();
    EXPECT_FLOAT_EQ(m_first[0][0]->GetNameText()->GetPosition().x, 0.0f);
    // The final's entries were made with 2 wins needed, which is the smallest number that brings
    // up the column.
    ASSERT_NE(m_last[0]->GetSeriesDisplay(), nullptr);
    m_last[0]->UpdateSeriesDisplayPosition();
    EXPECT_NE(m_last[0]->GetNameText()->GetPosition().x, 0.0f);
    // Only side 0 holds the matchup's watch button, named after its place.
    ASSERT_NE(m_first[1][0]->GetWatchButton(), nullptr);
    // The name holds the round and then the matchup, both counted from 0: round 0, matchup 1.
    EXPECT_EQ(m_first[1][0]->GetWatchButton()->GetName(), "replay_0_1");
    EXPECT_EQ(m_first[1][1]->GetWatchButton(), nullptr);
}
} // namespace TournamentBracketPlayerTestDetail
