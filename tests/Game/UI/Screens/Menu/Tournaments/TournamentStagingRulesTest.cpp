/*
 * Checks the rules of the staging area, where players gather before a tournament starts. RoleOf
 * boils a record and a player id down to a role, and the button and action rules then work from
 * that role, with the time and cut-off passed in where they matter. Other tests cover the join
 * cut-off, the order of join refusals, the row layout, stage names and the shortening of player
 * names. Small builder functions put the records together, each adding one property.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"

#include "Game/Definitions/Factories/RestrictedTowers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tournament_staging_rules_test
{
using namespace TournamentStagingRules;
using Tournament::STournamentData;

constexpr const char *kMe = "me";
// A fixed current time, in milliseconds, keeps the results independent of the clock.
constexpr std::uint64_t kNow = 1'700'000'000'000ull;
constexpr std::uint64_t kCutoff = 5000;

// A valid private 4-player record of host "host" whose players are the ones given.
STournamentData Record(const std::string &creator, std::vector<std::string> players)
{
    STournamentData tournament("t1");
    tournament.creator = creator;
    // Four places with one or two players in means that the records are not full, so a visitor's
    // JOIN depends on the other conditions.
    tournament.rules.maxPlayers = 4;
    tournament.rules.minPlayers = 2;
    tournament.rules.creatorIsPlayer = true;
    tournament.rules.maps = {"Canyon", "Canyon"};
    tournament.players = std::move(players);
    return tournament;
}

// This and the two builders below take the record by value and return the changed copy. They can
// be nested, and a record such as hostNotPlaying can serve several rows without one row altering
// another.
STournamentData Public(STournamentData tournament)
{
    tournament.state.isPublic = true;
    return tournament;
}

STournamentData Open(STournamentData tournament)
{
    // The ids make the record count as an open, which turns a joined player's QUIT into FORFEIT
    // and offers visitors no JOIN.
    tournament.open.openId = "open-1";
    tournament.open.seasonId = "season-1";
    return tournament;
}

STournamentData StartingIn(STournamentData tournament, std::uint64_t ms)
{
    // Records that skip this builder keep their default start and stand for a tournament without a
    // start time.
    tournament.state.startAt = kNow + ms;
    return tournament;
}

// What each role sees and what forward does: the forward label (empty when the button keeps its look), how it shows,
// MAKE PUBLIC, READY! and the forward action.
TEST(TournamentStagingRules, EachRoleSeesItsButtonsAndForwardDoesItsAction)
{
    using S = SForward;
    struct SCase
    {
        const char *label;
        STournamentData tournament;
        bool watching;
        std::string forward;
        S::eShow show;
        bool makePublic;
        bool ready;
        eNext next;
    };
    // The host is outside the player list and does not play, so neither JOIN nor START is expected
    // for them, even with another player in.
    STournamentData hostNotPlaying = Record(kMe, {"a"});
    hostNotPlaying.rules.creatorIsPlayer = false;
    // The ready state is stored by player id. Setting it for the joined player removes READY! and
    // leaves the forward button as it was.
    STournamentData readyPlayer = Public(Record("host", {"host", kMe}));
    readyPlayer.readyStates[kMe] = true;
    // A label does not determine its action: QUIT asks first (eConfirmQuit) for a host alone in a
    // private tournament, but leaves at once for a joined player. START needs a second player, so
    // a host alone or with nobody in gets QUIT instead.
    const SCase cases[] = {
        {"host alone, private, no start: QUIT", Record(kMe, {kMe}), false, "QUIT", S::eShowWithTransition, true, false,
         eNext::eConfirmQuit},
        {"host with one more: START", Record(kMe, {kMe, "a"}), false, "START", S::eShowWithTransition, true, false,
         eNext::eStart},
        {"host, nobody in: QUIT", Record(kMe, {}), false, "QUIT", S::eShowWithTransition, true, false,
         eNext::eConfirmQuit},
        {"host made public, joined with another: QUIT at once", Public(Record(kMe, {kMe, "a"})), false, "QUIT",
         S::eShowAtOnce, false, true, eNext::eLeave},
        {"host of a started open, joined: FORFEIT", StartingIn(Open(Record(kMe, {kMe, "a"})), 60000), false, "FORFEIT",
         S::eShowWithTransition, false, false, eNext::eConfirmQuit},
        {"playing host not joined, start set: JOIN", StartingIn(Record(kMe, {"a"}), 60000), false, "JOIN", S::eShowAtOnce,
         false, false, eNext::eJoin},
        {"host who does not play, before a start: nothing", Public(hostNotPlaying), false, "", S::eHideAtOnce, false,
         false, eNext::eConfirmQuit},
        {"host who does not play, start set: QUIT", StartingIn(hostNotPlaying, 60000), false, "QUIT",
         S::eShowWithTransition, false, false, eNext::eConfirmQuit},
        {"joined player, private: QUIT, leaves at once", Record("host", {"host", kMe}), false, "QUIT", S::eShowAtOnce,
         false, false, eNext::eLeave},
        {"joined player, public: READY!", Public(Record("host", {"host", kMe})), false, "QUIT", S::eShowAtOnce, false,
         true, eNext::eLeave},
        {"ready player: no READY!", readyPlayer, false, "QUIT", S::eShowAtOnce, false, false, eNext::eLeave},
        {"joined player of an open: FORFEIT with the question", Open(Record("host", {"host", kMe})), false, "FORFEIT",
         S::eShowAtOnce, false, false, eNext::eConfirmQuit},
        {"visitor: JOIN", Record("host", {"host"}), false, "JOIN", S::eShowAtOnce, false, false, eNext::eJoin},
        {"visitor at 6 s with a 5 s cut-off: JOIN", StartingIn(Record("host", {"host"}), 6000), false, "JOIN",
         S::eShowAtOnce, false, false, eNext::eJoin},
        {"visitor at 4 s: JOIN hidden", StartingIn(Record("host", {"host"}), 4000), false, "JOIN",
         S::eHideWithTransition, false, false, eNext::eJoin},
        {"visitor of an open: nothing", Open(Record("host", {"host"})), false, "", S::eHideAtOnce, false, false,
         eNext::eJoin},
        {"watching only: nothing", Record(kMe, {kMe, "a"}), true, "", S::eHideAtOnce, true, false, eNext::eStart},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        // The start time must travel inside the role, because ChooseForward gets no record and
        // still tells the visitor at 6 s from the one at 4 s.
        const SRole role = RoleOf(entry.tournament, kMe);
        const SForward forward = ChooseForward(role, entry.watching, kNow, kCutoff);
        EXPECT_EQ(forward.label, entry.forward);
        EXPECT_EQ(forward.show, entry.show);
        EXPECT_EQ(ShowsMakePublic(role), entry.makePublic);
        EXPECT_EQ(ShowsReady(role), entry.ready);
        // ChooseNext sees neither the clock nor the watching flag, so it names an action even
        // where the button is hidden: eJoin for the visitor at 4 s and eStart when only watching.
        // The hidden button is what keeps these actions out of reach in the expected results.
        EXPECT_EQ(ChooseNext(role), entry.next);
    }
    // The layouts by label.
    EXPECT_EQ(ChooseForward(RoleOf(Record(kMe, {kMe, "a"}), kMe), false, kNow, kCutoff).file, kStartLayout);
    EXPECT_EQ(ChooseForward(RoleOf(Record(kMe, {kMe, "a"}), kMe), false, kNow, kCutoff).folder, kLayoutFolder);
    EXPECT_EQ(ChooseForward(RoleOf(Record("host", {"host"}), kMe), false, kNow, kCutoff).file, kJoinLayout);
    // A host alone gets QUIT, whose layout lies in another folder than START's. Folder and file
    // therefore have to be used as a pair.
    EXPECT_EQ(ChooseForward(RoleOf(Record(kMe, {kMe}), kMe), false, kNow, kCutoff).folder, kLobbyFolder);
}

// The cut-off: at most the start less the cut-off; a start of 0 never closes it.
TEST(TournamentStagingRules, TheJoinCutOffAndAStartOfZero)
{
    EXPECT_TRUE(JoinStillOpen(kNow, kNow + 6000, kCutoff));
    // The limit itself still counts as open: a start 5000 ms away less a cut-off of 5000 equals
    // the current time. One millisecond less, 4999, closes it.
    EXPECT_TRUE(JoinStillOpen(kNow, kNow + 5000, kCutoff));
    EXPECT_FALSE(JoinStillOpen(kNow, kNow + 4999, kCutoff));
    EXPECT_FALSE(JoinStillOpen(kNow, kNow + 4000, kCutoff));
    // A start already in the past is closed as well.
    EXPECT_FALSE(JoinStillOpen(kNow, kNow - 1000, kCutoff));
    // No start time set: open whatever the time.
    EXPECT_TRUE(JoinStillOpen(kNow, 0, kCutoff));
    // Even the largest possible time leaves joining open, which shows that 0 is handled as "not
    // set" and not compared as a time.
    EXPECT_TRUE(JoinStillOpen(~std::uint64_t {0}, 0, kCutoff));
    // A start earlier than the cut-off itself.
    EXPECT_TRUE(JoinStillOpen(kNow, 10, kCutoff));
}

// Make public keeps the rest of the state it modifies.
TEST(TournamentStagingRules, MakePublicKeepsTheStartTheExpiryAndTheCompletion)
{
    Tournament::STournamentState state;
    // Values other than zero and false are used so that a state built afresh, with just the public
    // flag set, would fail the checks.
    state.startAt = 123;
    state.expiresIn = 456;
    state.completed = true;
    const Tournament::STournamentState made = MakePublicState(state);
    EXPECT_TRUE(made.isPublic);
    EXPECT_EQ(made.startAt, 123u);
    EXPECT_EQ(made.expiresIn, 456u);
    EXPECT_TRUE(made.completed);
}

// The join checks in order, the first refusal winning.
TEST(TournamentStagingRules, TheJoinChecksRefuseInOrder)
{
    // A comparison left at its defaults means equal versions, and the ones below change only the
    // fields they need.
    Tournament::SVersionComparison same;
    Tournament::SVersionComparison longer;
    longer.gameLengthDiffers = true;
    // The order is set along with the length so that both would refuse. 221 must win over the 225
    // that an order of -1 gives by itself.
    longer.formatOrder = -1;
    Tournament::SVersionComparison older;
    older.gameOrder = -1;
    Tournament::SVersionComparison newer;
    newer.formatOrder = 1;
    struct SCase
    {
        const char *label;
        Tournament::SVersionComparison versions;
        bool archive, noTower, club;
        std::uint32_t title, message;
        bool popup;
    };
    // Rows also switch on checks that come later to prove the order: versions, data archive,
    // towers, then club access. The archive row has no tower and no club access either, yet it
    // still reports 213.
    const SCase cases[] = {
        {"nothing wrong: joins", same, false, false, false, 0, 0, false},
        {"lengths differ before the order", longer, true, true, true, 221, 222, false},
        {"this build orders before", older, true, false, false, 225, 226, false},
        {"this build orders after", newer, false, false, false, 223, 224, false},
        {"the data archive failed", same, true, true, true, 213, 214, false},
        {"no tower left", same, false, true, true, 263, 264, false},
        {"club only without access", same, false, false, true, 0, 0, true},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        const SJoinRefusal refusal = CheckJoin(entry.versions, entry.archive, entry.noTower, entry.club);
        EXPECT_EQ(refusal.title, entry.title);
        EXPECT_EQ(refusal.message, entry.message);
        EXPECT_EQ(refusal.clubPopup, entry.popup);
        // A club refusal has no title, only the popup, so a caller testing the title alone would
        // let that player through. Refused covers both forms.
        EXPECT_EQ(refusal.Refused(), entry.title != 0 || entry.popup);
    }
    // Only water towers allowed and a dry map: none left, so 263 and 264.
    std::vector<std::uint64_t> all;
    for (int bit = 1; bit <= 22; ++bit)
        all.push_back(std::uint64_t {1} << bit);
    // The mask forbids every restrictable tower except the water towers, so those remain as
    // candidates and the wet flag decides whether any are left.
    const std::uint64_t allButWater = RestrictedTowers::kRestrictableTowers & ~RestrictedTowers::kWaterTowers;
    EXPECT_TRUE(FilterRestrictedTowers(all, allButWater, 0, false).towers.empty());
    EXPECT_FALSE(FilterRestrictedTowers(all, allButWater, 0, true).towers.empty());
    // The empty result feeds the tower check directly, joining the two rules: a dry map ends in
    // title 263.
    EXPECT_EQ(CheckJoin(same, false, FilterRestrictedTowers(all, allButWater, 0, false).towers.empty(), false).title,
              263u);
}

// Rows: each column uses its first maxPlayers / 2 rows.
TEST(TournamentStagingRules, EightPlayersUseRowsZeroToThreeAndEightToEleven)
{
    std::vector<int> used8;
    std::vector<int> used4;
    std::vector<int> used16;
    // Each row is asked for three sizes in one pass, so the vectors list the rows in use in
    // ascending order.
    for (int i = 0; i < kRowCount; ++i)
    {
        if (!IsPlaceholderRow(i, 8))
            used8.push_back(i);
        if (!IsPlaceholderRow(i, 4))
            used4.push_back(i);
        if (!IsPlaceholderRow(i, 16))
            used16.push_back(i);
    }
    // The second column begins at row 8, so its used rows do not follow directly on the first
    // column's. With 8 players each column fills four rows: 0 to 3 and 8 to 11.
    EXPECT_EQ(used8, (std::vector<int> {0, 1, 2, 3, 8, 9, 10, 11}));
    EXPECT_EQ(used4, (std::vector<int> {0, 1, 8, 9}));
    // With 16 players both columns are full, eight rows each.
    EXPECT_EQ(used16.size(), 16u);
}

TEST(TournamentStagingRules, StageNamesAndBestOfFollowThePlayerCount)
{
    EXPECT_EQ(StageNames(4), (std::vector<std::string> {"SEMI FINAL", "FINAL"}));
    EXPECT_EQ(StageNames(8), (std::vector<std::string> {"QUARTER FINAL", "SEMI FINAL", "FINAL"}));
    EXPECT_EQ(StageNames(16), (std::vector<std::string> {"ROUND 1", "QUARTER FINAL", "SEMI FINAL", "FINAL"}));
    // The list stops at four names, although 32 players would take five halvings.
    EXPECT_EQ(StageNames(32).size(), 4u);
    // A single player has no match to play and so no stage.
    EXPECT_TRUE(StageNames(1).empty());
    // There is one text per stage, and the second argument is the number shown. Here both happen
    // to be 3; the next check, two texts of "Best of 1", tells them apart.
    EXPECT_EQ(BestOfTexts(8, 3), (std::vector<std::string>(3, "Best of 3")));
    EXPECT_EQ(BestOfTexts(4, 1), (std::vector<std::string>(2, "Best of 1")));
}

// Names shortened by code point: each code point 10 wide, so 100 holds ten, or seven and the "...".
TEST(TournamentStagingRules, LongNamesEndInDotsWithoutABrokenCharacter)
{
    // Stands in for measuring with a font. Bytes of the form 10xxxxxx continue a character and add
    // nothing, so a two-byte letter is as wide as an ASCII one.
    const auto width = [](const std::string &text) {
        float points = 0.0f;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
                points += 10.0f;
        return points;
    };
    struct SCase
    {
        const char *label;
        std::string name;
        float room;
        std::string expected;
    };
    // "ElevenChars" is 110 wide and does not fit in 100, so it keeps seven letters (70) plus three
    // dots (30). The five three-byte letters need 50; in a room of 40 just one fits beside the
    // dots. The dots count towards the width, except where a single character is kept and the
    // result may exceed the room.
    const SCase cases[] = {
        {"fits", "Short", 100.0f, "Short"},
        {"exactly fits", "TenLetters", 100.0f, "TenLetters"},
        {"one too long", "ElevenChars", 100.0f, "ElevenC..."},
        {"empty", "", 10.0f, ""},
        // Two-byte and three-byte characters are dropped whole.
        {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         100.0f, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."},
        {"three-byte letters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC", 40.0f,
         "\xE6\x97\xA5..."},
        // One character is kept however narrow the room.
        {"one character left", "Abcdef", 5.0f, "A..."},
        {"a one-character name is not shortened further", "\xE6\x97\xA5", 5.0f, "\xE6\x97\xA5..."},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        const std::string shortened = ShortenName(entry.name, entry.room, width);
        EXPECT_EQ(shortened, entry.expected);
        // Never a cut character: every lead byte has its continuation bytes.
        for (std::size_t i = 0; i < shortened.size();)
        {
            const auto lead = static_cast<unsigned char>(shortened[i]);
            // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes, and 0xE6
            // shifted right by 4 is 14, so three.
            const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
            // This is an assertion, not an expectation, because the loop after it would read
            // beyond the string if the last character were cut.
            ASSERT_LE(i + length, shortened.size());
            for (std::size_t k = 1; k < length; ++k)
                EXPECT_EQ(static_cast<unsigned char>(shortened[i + k]) & 0xC0u, 0x80u);
            // Stepping by whole characters puts the next pass on a lead byte again, which the
            // length calculation relies on.
            i += length;
        }
    }
}
} // namespace tournament_staging_rules_test
