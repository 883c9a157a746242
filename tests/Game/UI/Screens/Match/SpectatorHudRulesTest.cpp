/*
 * Tests the decisions behind the spectator HUD as plain functions and small state structs, with no
 * screen, sprite or event needed. Most tests walk a table of cases and put the case's name or
 * inputs in the failure text. The speed toggle, the dim counters, the shown winner, the like state
 * and the pending hand changes carry state from one call to the next, so the order of their steps
 * is part of what is tested. The texts, the share data and the loadout strips depend on their
 * arguments alone.
 */
#include "Game/UI/Screens/Match/SpectatorHudRules.h"

#include "Game/Match/Side/GameScreenPacket.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpectatorHudRulesTests
{
using namespace NSpectatorHud;

namespace
{
// One event with its inputs and the result expected from it.
struct SSpeedStep
{
    // True for a drag event, false for a click.
    bool drag;
    bool allSpeeds;
    float dtBefore; // frames of hold time before the event
    float factor;   // the factor after it
    // The value OnEvent should return; it is false when the event leaves the factor alone.
    bool refreshed;
};

// The steps of a case run on one toggle, so each expected factor builds on the steps before it.
struct SSpeedCase
{
    const char *name;
    bool nearEnd;
    std::vector<SSpeedStep> steps;
};

// A table that fails to parse is reported with its text. ASSERT cannot be used here, because it
// needs a function that returns void.
json_spirit::mObject Items(const std::string &json)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(json, value)) << json;
    return value.get_obj();
}
} // namespace

// Clicks step through 1, 2, 5, 10 (with the special key held through 50 as well), a replay's last half minute
// alternates 1 and 2, a drag held for a second resets to 1 and the click that ends it changes nothing.
TEST(SpectatorHudSpeed, ClicksDragsAndTheNearEndLatchStepTheFactor)
{
    // In the held drag two clicks reach 5, the first drag event keeps 5, a second of holding
    // brings 1, the click that ends the drag leaves 1 and the next click gives 2. After the short
    // drag of half a second nothing was reset, so the very next click counts and gives 2.
    const std::vector<SSpeedCase> cases = {
        {"four clicks", false,
         {{false, false, 0, 2, true}, {false, false, 0, 5, true}, {false, false, 0, 10, true}, {false, false, 0, 1, true}}},
        {"key held", false,
         {{false, true, 0, 2, true},
          {false, true, 0, 5, true},
          {false, true, 0, 10, true},
          {false, true, 0, 50, true},
          {false, true, 0, 1, true}}},
        {"near end", true, {{false, false, 0, 2, true}, {false, false, 0, 1, true}, {false, false, 0, 2, true}}},
        {"held drag", false,
         {{false, false, 0, 2, true},
          {false, false, 0, 5, true},
          {true, false, 0, 5, false},
          {true, false, 1.0f, 1, true},
          {false, false, 0, 1, false},
          {false, false, 0, 2, true}}},
        {"short drag", false, {{true, false, 0.5f, 1, false}, {false, false, 0, 2, true}}},
    };
    for (const SSpeedCase &c : cases)
    {
        SSpeedToggle toggle;
        if (c.nearEnd)
        {
            // Starts beyond the two factors still allowed near the end, so that entering it has
            // something to bring back to 1.
            toggle.index = 3;
            toggle.EnterNearEnd();
            EXPECT_EQ(toggle.Factor(), 1.0f) << c.name;
        }
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            // The hold time is spent in quarter seconds: 1.0 gives four ticks, 0.5 gives two. The
            // small margin in the loop keeps a rounding error from adding one more.
            const SSpeedStep &step = c.steps[i];
            // The hold timer runs while the last event was a drag.
            for (float t = 0.0f; t < step.dtBefore - 1e-4f; t += 0.25f)
                toggle.Tick(0.25f);
            EXPECT_EQ(toggle.OnEvent(step.drag, step.allSpeeds), step.refreshed) << c.name << " step " << i;
            EXPECT_EQ(toggle.Factor(), step.factor) << c.name << " step " << i;
        }
    }
}

TEST(SpectatorHudTexts, ClockLengthCountdownAndNearEnd)
{
    EXPECT_EQ(ClockText(0.0), "00:00");
    // The fraction is cut and not rounded: 74 whole seconds are 1 minute and 14.
    EXPECT_EQ(ClockText(74.9), "01:14");
    // A time before the start shows as zero.
    EXPECT_EQ(ClockText(-3.0), "00:00");
    // Lengths come in milliseconds: 190000 is 190 seconds, or 3:10.
    EXPECT_EQ(LengthText(190000), "[03:10]");
    EXPECT_EQ(LengthText(59999), "[00:59]");
    // Exactly 30 seconds left is not yet near the end; the limit is strict.
    EXPECT_FALSE(IsNearEnd(190000, 160.0));
    EXPECT_TRUE(IsNearEnd(190000, 160.5)) << "190 - 160.5 is under 30";
    // 190999 counts as 190 seconds, which leaves 29.5. With the fraction kept it would be about
    // 30.5 and the answer would be false.
    EXPECT_TRUE(IsNearEnd(190999, 160.5)) << "whole seconds of the length";
    // The countdown rounds up, so 2.1 shows 3, a whole 3.0 stays 3, and a time below zero shows 0.
    EXPECT_EQ(CountdownText(2.1f), "3");
    EXPECT_EQ(CountdownText(3.0f), "3");
    EXPECT_EQ(CountdownText(-0.5f), "0");
}

// Two reasons on a half need two undims; forced fades run whatever the count.
TEST(SpectatorHudDim, CountersFadeOnlyAtTheEdges)
{
    std::int32_t counter = 0;
    // The return value says whether a fade has to run. The step from 0 to 1 starts one, the step
    // from 1 to 2 only counts.
    EXPECT_TRUE(Dim(counter, false));
    EXPECT_FALSE(Dim(counter, false));
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(Undim(counter, false));
    EXPECT_TRUE(Undim(counter, false));
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(Undim(counter, false)) << "a counter at 0 stays at 0";
    EXPECT_EQ(counter, 0);
    // The count is first raised to -1 and then goes up by one to 0, which is not yet a reason to
    // be dark.
    counter = -4;
    EXPECT_FALSE(Dim(counter, false)) << "a negative count counts as -1 first";
    EXPECT_EQ(counter, 0);
    // At 3 an unforced call would only count, so a true here comes from the force flag.
    counter = 3;
    EXPECT_TRUE(Dim(counter, true));
    EXPECT_TRUE(Undim(counter, true));
}

TEST(SpectatorHudBanners, TheFirstWinnerMarksBothARepeatNothingAContradictionFlipsTheLoser)
{
    // For both winners, -1 stands for none. The sides are those to be marked, in the order
    // expected.
    struct SCase
    {
        std::int32_t shown;
        std::int32_t winner;
        std::vector<std::int32_t> sides;
        std::int32_t shownAfter;
        float duration;
    };
    // In the first case nothing is shown and side 0 wins: both sides are marked, the loser 1
    // first, over half a second. In {0, 1, ...} side 0 is shown as winner and then 1 is reported:
    // only side 0 is marked again, at once, and the shown winner goes back to -1.
    const std::vector<SCase> cases = {
        {-1, 0, {1, 0}, 0, 0.5f}, {-1, 1, {0, 1}, 1, 0.5f}, {0, 0, {}, 0, 0.0f},
        {-1, -1, {}, -1, 0.0f},   {0, 1, {0}, -1, 0.0f},    {1, 0, {1}, -1, 0.0f},
    };
    for (const SCase &c : cases)
    {
        // The function changes the shown winner in place, so it works on a copy of the constant
        // case.
        std::int32_t shown = c.shown;
        const SMarking marking = ChooseMarkedSides(shown, c.winner);
        EXPECT_EQ(marking.sides, c.sides) << c.shown << " then " << c.winner;
        EXPECT_EQ(shown, c.shownAfter) << c.shown << " then " << c.winner;
        EXPECT_EQ(marking.duration, c.duration) << c.shown << " then " << c.winner;
    }
    // With 1 as the first argument the second one matters too: 3 gives 375 and 0 gives 372.
    EXPECT_EQ(DefeatTextId(1, 3), 375);
    EXPECT_EQ(DefeatTextId(1, 0), 372);
    EXPECT_EQ(DefeatTextId(2, 0), 373);
    EXPECT_EQ(DefeatTextId(3, 5), 374);
}

TEST(SpectatorHudCentralText, TheFontFollowsTheTextLength)
{
    // 1 asks for the font of long texts, 2 for the way back from it, and 0 leaves the font alone.
    // Two short texts in a row, such as "3" and "2", need no switch.
    EXPECT_EQ(CentralFontSwitch("", "TIE!\nSUDDEN DEATH"), 1);
    EXPECT_EQ(CentralFontSwitch("TIE!\nSUDDEN DEATH", "3"), 2);
    EXPECT_EQ(CentralFontSwitch("3", "2"), 0);
    EXPECT_EQ(CentralFontSwitch("TIE!", "SUDDEN"), 0);
}

// A first change commits in the next frame and starts the cool-down; a like and an unlike within it commit
// nothing; a change during it waits for its end.
TEST(SpectatorHudLikes, CommitsWaitForTheCooldownAndOnlyTheLastStateCounts)
{
    SLikeState like;
    // Nothing is wanted that differs from what is committed, so there is nothing to do.
    EXPECT_FALSE(like.Tick(1.0f / 60, 10.0f));
    like.wanted = true;
    EXPECT_TRUE(like.Tick(1.0f / 60, 10.0f));
    // Tick only says that it is time; Commit takes over the wanted state and reports whether it
    // changed anything.
    EXPECT_TRUE(like.Commit());
    EXPECT_TRUE(like.committed);
    EXPECT_EQ(like.cooldown, 10.0f);
    // An unlike and a like within one cool-down end where they began.
    like.wanted = false;
    like.wanted = true;
    // 700 frames of a sixtieth are about 11.7 seconds, so the loop runs past the end of the
    // 10-second cool-down too.
    for (int frame = 0; frame < 700; ++frame)
        EXPECT_FALSE(like.Tick(1.0f / 60, 10.0f) && like.Commit()) << "frame " << frame;
    like.wanted = false;
    bool committed = false;
    // The frame limit turns a commit that fails to come into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 700 && !committed; ++frame)
        committed = like.Tick(1.0f / 60, 10.0f) && like.Commit();
    EXPECT_TRUE(committed);
    EXPECT_FALSE(like.committed);
    EXPECT_FALSE(like.Commit()) << "nothing left to commit";
}

// Like and unlike are counted for the tournament under the same condition, so a like taken back leaves its
// tournament where it was; the relay hears only a connected queue.
TEST(SpectatorHudLikes, LikeAndUnlikeCountForTheTournamentAlike)
{
    // The first three fields go into PlanLike, the last three are what the plan should say.
    struct SCase
    {
        bool liking;
        bool connected;
        const char *tournament;
        std::int32_t delta;
        bool relay;
        bool counted;
    };
    // The last case has a tournament but no connection: it still counts for the tournament, while
    // no relay message goes out. Without a tournament the change of 1 or -1 stands but is not
    // counted there.
    const std::vector<SCase> cases = {
        {true, false, "", 1, false, false},     {false, false, "", -1, false, false},
        {true, true, "T1", 1, true, true},      {false, true, "T1", -1, true, true},
        {false, false, "T1", -1, false, true},
    };
    for (const SCase &c : cases)
    {
        const SLikePlan plan = PlanLike(c.liking, c.connected, c.tournament);
        EXPECT_EQ(plan.delta, c.delta);
        EXPECT_EQ(plan.relayMessage, c.relay);
        EXPECT_EQ(plan.tournament, c.counted);
    }
    // Plus 1 for the like and minus 1 for the unlike must meet at 0. If only one of them counted,
    // the sum would be off by one.
    std::int32_t tournamentLikes = 0;
    for (const bool liking : {true, false})
        if (const SLikePlan plan = PlanLike(liking, false, "T1"); plan.tournament)
            tournamentLikes += plan.delta;
    EXPECT_EQ(tournamentLikes, 0) << "a like taken back leaves the tournament's likes as they were";

    // m1 is listed twice to show that an unlike takes out its first entry and leaves the second.
    std::vector<std::string> liked = {"m1", "m2", "m1"};
    ApplyLikeToList(liked, "m1", false);
    EXPECT_EQ(liked, (std::vector<std::string> {"m2", "m1"})) << "one occurrence removed";
    ApplyLikeToList(liked, "m2", true);
    EXPECT_EQ(liked.size(), 2u) << "a liked match is listed once";
    ApplyLikeToList(liked, "m3", true);
    EXPECT_EQ(liked.back(), "m3");
    // A match without an id is not listed, so the size stays at 3.
    ApplyLikeToList(liked, "", true);
    EXPECT_EQ(liked.size(), 3u);
}

TEST(SpectatorHudFollows, TheButtonNamesThePlayerAndTheOwnSideIsDisabled)
{
    EXPECT_EQ(FollowTarget("Follow_abc"), "abc");
    EXPECT_EQ(FollowTarget("Follow_"), "");
    // A name shorter than the prefix gives an empty target and no out-of-range cut.
    EXPECT_EQ(FollowTarget("Foll"), "");
    // An empty target, as FollowTarget returns for a name it cannot use, disables the button as
    // well.
    EXPECT_TRUE(FollowDisabled("", "me"));
    EXPECT_TRUE(FollowDisabled("me", "me"));
    EXPECT_FALSE(FollowDisabled("them", "me"));
}

TEST(SpectatorHudShare, ALiveMatchIsLiveAReplayFinishedAndCardHandsTravel)
{
    // The two players get different names, loadouts and hands, so swapped sides would show.
    SGameScreenPacket packet;
    packet.matchData.matchId = "match-7";
    packet.mapName = "Meadow";
    packet.metadata.rules_icon = "rulesIcon_Speed";
    packet.metadata.match_game_mode_string = "CardBattle";
    packet.players[0].stats.Name = "Ann";
    packet.players[1].stats.Name = "Bo";
    packet.players[0].towerLoadout = {"RodaReraru"};
    packet.players[1].towerLoadout = {"IceTower", "ZadiDaviv"};
    packet.metadata.players[0].hand = {1, 2, 3, 4, 5};
    packet.metadata.players[1].hand = {9, 8, 7, 6, 5};
    const SShareInfo live = BuildShareInfo(packet, true);
    EXPECT_EQ(live.state, "live");
    EXPECT_EQ(live.tournament_id, "") << "outside any tournament";
    // The same packet again with only the live flag changed, so the state text depends on that
    // flag alone.
    const SShareInfo replay = BuildShareInfo(packet, false);
    EXPECT_EQ(replay.state, "finished");
    EXPECT_EQ(replay.match_id, "match-7");
    EXPECT_EQ(replay.map, "Meadow");
    EXPECT_EQ(replay.rules_icon, "rulesIcon_Speed");
    EXPECT_EQ(replay.game_mode, "CardBattle");
    EXPECT_EQ(replay.name_p1, "Ann");
    EXPECT_EQ(replay.name_p2, "Bo");
    EXPECT_EQ(replay.loadout_p2, (std::vector<std::string> {"IceTower", "ZadiDaviv"}));
    EXPECT_EQ(replay.hand_p1, (std::vector<int> {1, 2, 3, 4, 5}));
    EXPECT_EQ(replay.hand_p2, (std::vector<int> {9, 8, 7, 6, 5}));
}

// An unknown tower or a mistyped entry takes the generic icon instead of failing the strip.
TEST(SpectatorLoadout, TowerIconsFallBackOnTheGenericIcon)
{
    // "Odd" is a number and "Empty" an empty string; with the absent "Unknown" these are three
    // ways to have no usable icon.
    const json_spirit::mObject items = Items(R"({"RodaReraru":"tower_icon_roda_reraru","Odd":5,"Empty":""})");
    EXPECT_EQ(TowerIcon(items, "RodaReraru", "icon_generic_tower"), "tower_icon_roda_reraru");
    for (const char *tower : {"Unknown", "Odd", "Empty"})
        EXPECT_EQ(TowerIcon(items, tower, "icon_generic_tower"), "icon_generic_tower") << tower;
    EXPECT_EQ(TowerOrder({"A", "B", "C"}, 0), (std::vector<std::string> {"A", "B", "C"}));
    // Side 1 lists its towers back to front.
    EXPECT_EQ(TowerOrder({"A", "B", "C"}, 1), (std::vector<std::string> {"C", "B", "A"}));
    // Four powers are given, but the strip has room for three.
    EXPECT_EQ(ShownPowers({"p1", "p2", "p3", "p4"}).size(), 3u);
    EXPECT_TRUE(ShownPowers({}).empty());
}

TEST(SpectatorLoadout, AbilitySlotsFollowTheLoadout)
{
    // An entry with IsTower stands for an extra tower and not for an ability. "Broken" mixes an
    // entry without a type and a bare number with one usable entry.
    const json_spirit::mObject items = Items(R"({
        "ZorodoVave":[{"Type":"DavoZovere","Icon":"tower_icon_davo_zovere","IsTower":true}],
        "Farmer":[{"Type":"Harvest","Icon":"ability_harvest"},{"Type":"Cart","Icon":"cart","IsTower":true}],
        "Bare":[],
        "Broken":[{"Icon":"no_type"},7,{"Type":"Good","Icon":"good"}]})");
    struct SCase
    {
        const char *name;
        std::vector<std::string> loadout;
        std::int32_t side;
        // This list and the two after it run in parallel, one element for each expected slot.
        std::vector<std::string> towers;      // the slots' towers in strip order
        std::vector<std::size_t> entryCounts; // entries per slot
        std::vector<bool> placeholders;
    };
    // The Farmer's Cart entry depends on the rest of the loadout: beside IceTower the Farmer has 1
    // entry, beside Cart it has 2. Cart itself has no array in the table and so gets a
    // placeholder. Bare has an array with nothing in it, which takes no slot at all.
    const std::vector<SCase> cases = {
        {"the Zorodo Vave brings the Davo Zovere", {"ZorodoVave"}, 0, {"ZorodoVave"}, {1}, {false}},
        {"an empty loadout", {}, 0, {}, {}, {}},
        {"a tower without an array keeps a placeholder", {"IceTower", "Farmer"}, 0, {"IceTower", "Farmer"},
         {0, 1}, {true, false}},
        {"an empty array takes no slot, side 1 reversed", {"Bare", "IceTower"}, 1, {"IceTower"}, {0}, {true}},
        {"broken entries are left out", {"Broken"}, 0, {"Broken"}, {1}, {false}},
        {"an extra tower in the loadout shows", {"Farmer", "Cart"}, 0, {"Farmer", "Cart"}, {2, 0},
         {false, true}},
    };
    for (const SCase &c : cases)
    {
        const std::vector<SAbilitySlot> slots = AbilitySlots(items, c.loadout, c.side);
        // Must stop the test on a mismatch, since the loop below uses the slot index in the case's
        // lists.
        ASSERT_EQ(slots.size(), c.towers.size()) << c.name;
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ(slots[i].tower, c.towers[i]) << c.name;
            EXPECT_EQ(slots[i].entries.size(), c.entryCounts[i]) << c.name;
            EXPECT_EQ(slots[i].placeholder, c.placeholders[i]) << c.name;
        }
    }
    const std::vector<SAbilitySlot> zorodo = AbilitySlots(items, {"ZorodoVave"}, 0);
    EXPECT_TRUE(zorodo[0].entries[0].extraTower);
    EXPECT_EQ(zorodo[0].entries[0].type, "DavoZovere");
}

TEST(SpectatorLoadout, HandEventsNeedFiveNamesAndASlotKeepsItsLatestChange)
{
    // Filled with the reason when the count is wrong.
    std::string message;
    EXPECT_TRUE(IsHandEventValid(5, message));
    EXPECT_FALSE(IsHandEventValid(4, message));
    EXPECT_EQ(message, "Incorrect card count, got 4, expected 5");
    EXPECT_FALSE(IsHandEventValid(6, message));
    EXPECT_EQ(message, "Incorrect card count, got 6, expected 5");

    const std::array<std::string, kHandSlots> shown = {"a", "b", "c", "d", "e"};
    std::array<std::vector<SHandChange>, kHandSlots> pending {};
    // Slot 1 first gets "x" at 3.0, then "y" at 4.0 takes its place. Slot 0 is marked as played,
    // yet keeps the card it shows and so queues nothing.
    QueueHandChange(shown, {"a", "x", "c", "d", "e"}, {true, true, false, false, false}, 3.0f, pending);
    QueueHandChange(shown, {"a", "y", "c", "d", "e"}, {false, false, false, false, false}, 4.0f, pending);
    EXPECT_TRUE(pending[0].empty()) << "the card already shown is no change, played or not";
    ASSERT_EQ(pending[1].size(), 1u) << "only the latest change waits";
    EXPECT_EQ(pending[1][0].card, "y");
    EXPECT_FALSE(pending[1][0].played);
    EXPECT_EQ(pending[1][0].time, 4.0f);
}
} // namespace SpectatorHudRulesTests
