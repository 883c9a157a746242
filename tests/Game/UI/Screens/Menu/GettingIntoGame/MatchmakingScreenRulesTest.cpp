/*
 * Fixes the rules a matchmaking screen decides by, each called as a plain function with no screen
 * built. The kind of match comes first, because failures, popups and the end report depend on it.
 * A failure is turned into an error for that kind, and the error into a popup that either offers a
 * retry or only informs. The other tests cover status texts, version order, which rooms can be
 * joined and what a login leads to.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace MatchmakingScreenRulesTests
{
using namespace NMatchmakingScreen;

TEST(MatchmakingScreenRules, TheKindComesFromTheModeThenPrivateThenTheTournament)
{
    // Modes 4 and 5 win even with both flags set, and the private flag wins over the tournament
    // one; a quick match is what remains.
    EXPECT_EQ(DeriveKind(4, true, true), eKind_Training);
    EXPECT_EQ(DeriveKind(5, true, true), eKind_Sandbox);
    EXPECT_EQ(DeriveKind(0, true, true), eKind_PrivateMatch);
    EXPECT_EQ(DeriveKind(3, false, true), eKind_TournamentMatch);
    EXPECT_EQ(DeriveKind(2, false, false), eKind_QuickMatch);
}

TEST(MatchmakingScreenRules, TheStatusFollowsStatesOneToThirteenAndNoOther)
{
    EXPECT_STREQ(StatusTextForState(1), "TWIDDLING THUMBS...");
    EXPECT_STREQ(StatusTextForState(7), "ON THE LOOKOUT...");
    EXPECT_STREQ(StatusTextForState(10), "INFLATING ZORBS...");
    EXPECT_STREQ(StatusTextForState(13), "CLEANING UP...");
    // States outside the range give a null pointer and no text, so a caller has to test the result
    // before using it.
    for (int state : {0, 14, 15, 16, 17, 18, -1, 99})
        EXPECT_EQ(StatusTextForState(state), nullptr) << state;
}

TEST(MatchmakingScreenRules, VersionsCompareByTheirNumbers)
{
    // Parts compare as numbers, so 1.9 comes before 1.10. A missing part counts as zero, which
    // makes 2 equal to 2.0, and a trailing letter decides between equal numbers.
    const struct
    {
        const char *a;
        const char *b;
        int order;
    } cases[] = {{"1.9", "1.10", -1}, {"1.10", "1.9", 1}, {"2.0", "2.0", 0}, {"2", "2.0", 0},
                 {"2.0.1", "2.0", 1}, {"1.2b", "1.2c", -1}, {"", "0.1", -1}, {"10.0", "9.99", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
}

TEST(MatchmakingScreenRules, EachFailureMapsByTheKindOfMatch)
{
    const struct
    {
        eMatchmakingFailure failure;
        eMatchmakingError privateError;
    } cases[] = {
        {eMatchmakingFailure::MatchmakingError, eError_UnableToMatch},
        {eMatchmakingFailure::SkuMismatch, eError_SkuMismatch},
        {eMatchmakingFailure::InvalidMatch, eError_UnableToMatch},
        {eMatchmakingFailure::MatchFull, eError_MatchFull},
        {eMatchmakingFailure::MatchDoesNotExist, eError_MatchNotFound},
        {eMatchmakingFailure::VersionMismatch, eError_LocalVersionOlder},
    };
    for (const auto &c : cases)
    {
        // Only a private match tells the failures apart. A quick match turns each of these into no
        // match found, and tournament and training turn them into the generic error.
        EXPECT_EQ(ErrorForFailure(c.failure, eKind_QuickMatch, "1.9", "1.10"), eError_NoMatchFound);
        // The local version is passed before the remote one: 1.9 against 1.10 makes the local side
        // older, and swapping them below gives the opposite error.
        EXPECT_EQ(ErrorForFailure(c.failure, eKind_PrivateMatch, "1.9", "1.10"), c.privateError);
        EXPECT_EQ(ErrorForFailure(c.failure, eKind_TournamentMatch, "1.9", "1.10"), eError_Generic);
        EXPECT_EQ(ErrorForFailure(c.failure, eKind_Training, "1.9", "1.10"), eError_Generic);
    }
    // "1.10" is the newer version, though it sorts first as bytes.
    EXPECT_EQ(ErrorForFailure(eMatchmakingFailure::VersionMismatch, eKind_PrivateMatch, "1.10", "1.9"),
              eError_RemoteVersionOlder);
}

TEST(MatchmakingScreenRules, PopupsAreAlertsButTheQuickMatchRetries)
{
    const SErrorPopup retry = PopupForError(eError_NotConnected, eKind_QuickMatch);
    EXPECT_TRUE(retry.confirmation);
    EXPECT_TRUE(retry.leftAligned);
    EXPECT_EQ(retry.body, "Unable to detect an internet connection, please connect to a network.\n\n"
                          "Would you like to try again?");
    const SErrorPopup alert = PopupForError(eError_NotConnected, eKind_PrivateMatch);
    EXPECT_FALSE(alert.confirmation);
    // The alert keeps the body up to its two line breaks; the retry popup adds its question after
    // them.
    EXPECT_EQ(alert.body, "Unable to detect an internet connection, please connect to a network.\n\n");
    EXPECT_TRUE(PopupForError(eError_NoMatchFound, eKind_QuickMatch).confirmation);
    EXPECT_EQ(PopupForError(eError_ConnectionIssue, eKind_QuickMatch).title, "CONNECTION ISSUE");
    EXPECT_EQ(PopupForError(eError_UnableToMatch, eKind_PrivateMatch).title, "UNABLE TO MATCH WITH OPPONENT");
    const struct
    {
        eMatchmakingError error;
        std::int32_t title;
    } localised[] = {{eError_SkuMismatch, 163}, {eError_MatchFull, 165}, {eError_LocalVersionOlder, 167},
                     {eError_RemoteVersionOlder, 169}};
    for (const auto &l : localised)
    {
        const SErrorPopup popup = PopupForError(l.error, eKind_PrivateMatch);
        EXPECT_EQ(popup.titleTextId, l.title);
        // The body's text id directly follows the title's, so title 163 goes with body 164. The
        // ids have to stay in such pairs.
        EXPECT_EQ(popup.bodyTextId, l.title + 1);
        EXPECT_FALSE(popup.confirmation);
    }
    EXPECT_EQ(PopupForError(eError_Generic, eKind_QuickMatch).title, "ERROR");
}

TEST(MatchmakingScreenRules, AJoinedMatchMustNameAKnownModeAndAnEnabledPrivateRoom)
{
    json_spirit::mValue rooms;
    // Parsing must succeed before going on, because get_array below needs the value to be an
    // array.
    ASSERT_TRUE(json_spirit::read(
        R"([{"name":"Open","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default"},)"
        R"({"name":"Shut","entryCost":0,"payout":0,"enabled":false,"hidden":false,"RuleSet":"Default"},)"
        R"({"name":"Public","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default",)"
        R"("ShowInPrivateMatch":false}])",
        rooms));
    CRoomDataList list;
    ASSERT_TRUE(list.RebuildCache(rooms.get_array(), true));
    CLogCapture log;
    // Rooms are named by their place in the list: 0 is open, 1 is disabled and 2 is enabled but
    // kept out of private matches.
    EXPECT_TRUE(IsJoinableRoom(0, 0, &list));
    EXPECT_TRUE(IsJoinableRoom(5, 0, &list));
    const struct
    {
        std::int32_t mode;
        std::int64_t room;
    } refused[] = {{7, 0}, {-1, 0}, {0, 99}, {0, -1}, {0, 1}, {0, 2}};
    for (const auto &r : refused)
        EXPECT_FALSE(IsJoinableRoom(r.mode, r.room, &list)) << r.mode << " " << r.room;
    EXPECT_FALSE(IsJoinableRoom(0, 0, nullptr));
    // Six refused pairs and the missing list make seven lines, so each refusal logs once and the
    // two accepted calls log none.
    EXPECT_EQ(log.Count("which this device cannot host"), 7u);
}

TEST(MatchmakingScreenRules, MatchmakingEndedIsReportedUpToTenMinutesOfQuickMatch)
{
    EXPECT_TRUE(ReportsMatchmakingEnded(eKind_QuickMatch, 0));
    EXPECT_TRUE(ReportsMatchmakingEnded(eKind_QuickMatch, 599999));
    // The limit itself is excluded: 10 * 60 * 1000 = 600000 ms is no longer reported, while one
    // millisecond less is.
    EXPECT_FALSE(ReportsMatchmakingEnded(eKind_QuickMatch, 600000));
    EXPECT_FALSE(ReportsMatchmakingEnded(eKind_PrivateMatch, 1000));
}

// Every session state a login can end in: only an open session resumes the search; a switched user also goes
// back to the menu; an unknown state counts as open.
TEST(MatchmakingScreenRules, ALoginResumesTheSearchOnlyWhenItOpenedTheSession)
{
    // The place in the array is the session state, so the order of the entries matters and the
    // loop's bound of 9 must match their number.
    const eLoginOutcome expected[] = {
        eLoginOutcome::Ignore,                // 0 opening
        eLoginOutcome::Resume,                // 1 open
        eLoginOutcome::Resume,                // 2 open, new user
        eLoginOutcome::Ignore,                // 3 no change
        eLoginOutcome::ResumeAndReturnToMenu, // 4 switched
        eLoginOutcome::ResumeAndReturnToMenu, // 5 switched, new user
        eLoginOutcome::Ignore,                // 6 closed
        eLoginOutcome::Ignore,                // 7 closed, login failed
        eLoginOutcome::Resume,                // 8 unknown
    };
    for (std::int32_t state = 0; state < 9; ++state)
        EXPECT_EQ(OutcomeOfLogin(state), expected[state]) << "session state " << state;
}
} // namespace MatchmakingScreenRulesTests
