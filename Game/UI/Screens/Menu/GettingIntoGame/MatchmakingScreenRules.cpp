/*
 * Makes the matchmaking screen's decisions as plain functions that keep no state between calls.
 * The kind of match, derived first, steers the error path: a failure and the kind give an error,
 * and the error and the kind give the popup's texts and whether it asks a question. The other
 * functions each answer one separate question from their arguments, such as how two versions
 * compare or whether a joined room can be hosted here.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>
#include <cstddef>
#include <utility>

namespace
{
// Indexed directly by the manager's state number, so the entries must keep the order of the
// states; one inserted out of place shifts every text after it.
constexpr const char *kStatusTexts[] = {
    nullptr,                // none
    "TWIDDLING THUMBS...",  // idle
    "BEACON FAR AWAY!",     // test internet access
    "CHECKING BEACON...",   // check for invites
    "CALLING OPPONENT...",  // invite player
    "FARMING ZORODOS...",   // timed wait
    "BRIEFING...",          // look up region
    "ON THE LOOKOUT...",    // find
    "SIZING UP...",         // join
    "LOADING BOMBS...",     // create
    "INFLATING ZORBS...",   // connect to relay
    "HANGING AROUND...",    // initial handshake
    "READY TO GO!",         // in game
    "CLEANING UP...",       // cleanup
};

constexpr std::int32_t kFirstLocalisedErrorText = 163;
constexpr const char *kNotConnectedBody =
    "Unable to detect an internet connection, please connect to a network.\n\n";

// One dot-separated part: its leading number and what follows it.
std::pair<unsigned long long, std::string> VersionPart(const std::string &version, std::size_t &at)
{
    // Stays 0 for a part without leading digits. For "1.12b.3" read from position 2, the result is
    // 12 with the tail "b", and the position moves to 6, the start of "3".
    unsigned long long number = 0;
    while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at])) != 0)
    {
        // Stops adding digits once the number reaches ten of them, so a long run can't overflow.
        // The position still advances, which keeps the surplus digits out of the tail.
        if (number < 1000000000ULL)
            number = number * 10 + static_cast<unsigned long long>(version[at] - '0');
        ++at;
    }
    std::string tail;
    while (at < version.size() && version[at] != '.')
        tail += version[at++];
    // Steps over the dot. Without this the next call would start on the same dot, read nothing,
    // and the loop in CompareVersions would not end.
    if (at < version.size())
        ++at;
    return {number, tail};
}
} // namespace

namespace NMatchmakingScreen
{
eMatchmakingKind DeriveKind(std::int32_t gameMode, bool privateMatch, bool validTournament)
{
    // The order of the checks sets the priority: a private training match is still training, and a
    // private match is never counted as a tournament one.
    if (gameMode == eGameModes_Training)
        return eKind_Training;
    if (gameMode == eGameModes_Sandbox)
        return eKind_Sandbox;
    if (privateMatch)
        return eKind_PrivateMatch;
    return validTournament ? eKind_TournamentMatch : eKind_QuickMatch;
}

const char *StatusTextForState(std::int32_t managerState)
{
    // Taken from the table so that the bound follows its size. With 14 entries, states 0 to 13 are
    // valid; a state outside them gives null, just as state 0 does.
    constexpr std::int32_t count = static_cast<std::int32_t>(sizeof(kStatusTexts) / sizeof(kStatusTexts[0]));
    return managerState >= 0 && managerState < count ? kStatusTexts[managerState] : nullptr;
}

int CompareVersions(const std::string &a, const std::string &b)
{
    std::size_t atA = 0;
    std::size_t atB = 0;
    // Runs until both strings are used up, and a missing part reads as 0 with no tail. So "1.2"
    // equals "1.2.0", and "1.10" is newer than "1.9" because 10 and 9 are compared as numbers.
    while (atA < a.size() || atB < b.size())
    {
        const auto partA = VersionPart(a, atA);
        const auto partB = VersionPart(b, atB);
        if (partA.first != partB.first)
            return partA.first < partB.first ? -1 : 1;
        // Tails compare as plain text and an empty one sorts first, so "1.2" counts as older than
        // "1.2b".
        if (partA.second != partB.second)
            return partA.second < partB.second ? -1 : 1;
    }
    return 0;
}

eMatchmakingError ErrorForFailure(eMatchmakingFailure failure, eMatchmakingKind kind, const std::string &localVersion,
                                  const std::string &remoteVersion)
{
    // For a quick match the reason is ignored: whatever failed, the player is told that no match
    // was found.
    if (kind == eKind_QuickMatch)
        return eError_NoMatchFound;
    // From here only a private match looks at the reason; training, sandbox and tournament matches
    // get the generic error.
    if (kind != eKind_PrivateMatch)
        return eError_Generic;
    switch (failure)
    {
    case eMatchmakingFailure::VersionMismatch:
        // With "1.9" here and "1.10" on the other side the comparison gives -1, so the local
        // version is the older. A result of 0 falls to the remote side.
        return CompareVersions(localVersion, remoteVersion) < 0 ? eError_LocalVersionOlder : eError_RemoteVersionOlder;
    case eMatchmakingFailure::SkuMismatch:
        return eError_SkuMismatch;
    case eMatchmakingFailure::MatchFull:
        return eError_MatchFull;
    case eMatchmakingFailure::MatchDoesNotExist:
        return eError_MatchNotFound;
    // Both leave the switch for the return below it, as does a value that matches no case.
    case eMatchmakingFailure::MatchmakingError:
    case eMatchmakingFailure::InvalidMatch:
        break;
    }
    return eError_UnableToMatch;
}

SErrorPopup PopupForError(eMatchmakingError error, eMatchmakingKind kind)
{
    SErrorPopup popup;
    switch (error)
    {
    case eError_NotConnected:
        // Only a quick match offers another try, and the question is added to the body on the same
        // condition, so a popup without a choice doesn't ask one.
        popup.confirmation = kind == eKind_QuickMatch;
        popup.title = "NOT CONNECTED";
        popup.body = std::string(kNotConnectedBody) + (popup.confirmation ? "Would you like to try again?" : "");
        popup.leftAligned = true;
        break;
    case eError_ConnectionIssue:
        popup.title = "CONNECTION ISSUE";
        popup.body = "There's a problem with server or internet connectivity.\nPlease ensure you're connected to the "
                     "internet and try again";
        break;
    case eError_NoMatchFound:
        popup.confirmation = true;
        popup.title = "NO MATCH FOUND";
        popup.body = "Unable to find a match in the allocated time.\n\nWould you like to try again?";
        popup.leftAligned = true;
        break;
    case eError_UnableToMatch:
        popup.title = "UNABLE TO MATCH WITH OPPONENT";
        popup.body = "Unable to match with your opponent.\nPlease try again";
        break;
    case eError_MatchNotFound:
        popup.title = "UNABLE TO JOIN MATCH";
        popup.body = "We could not find a match with that code. The code may be incorrect or the match may have "
                     "expired.";
        break;
    case eError_OpponentDisconnected:
        popup.title = "OPPONENT DISCONNECTED!";
        popup.body = "Lost connection to your opponent";
        break;
    // These four must stay next to each other in the enum with eError_SkuMismatch first, since the
    // text is found by distance: one place further on gives 163 + 2 * 1 = 165 for the title and
    // 166 for the body.
    case eError_SkuMismatch:
    case eError_MatchFull:
    case eError_LocalVersionOlder:
    case eError_RemoteVersionOlder:
        // Localised texts 163 to 170: a title and a body per error, in the errors' order.
        popup.titleTextId = kFirstLocalisedErrorText + 2 * (error - eError_SkuMismatch);
        popup.bodyTextId = popup.titleTextId + 1;
        break;
    case eError_Generic:
    default:
        popup.title = "ERROR";
        popup.body = "Something went wrong while preparing for a match.\nYou may need to close Zorbs TD Vorn before "
                     "trying again";
        break;
    }
    return popup;
}

bool IsJoinableRoom(std::int32_t gameMode, std::int64_t roomIndex, CRoomDataList *rooms)
{
    // Both ends are included, so this relies on the known modes lying between these two in the
    // enum.
    const bool modeKnown = gameMode >= eGameModes_Assault && gameMode <= eGameModes_Sandbox;
    // The range is checked while the index is still signed and 64 bits wide; the later cast to 32
    // unsigned bits would turn -1 into a huge index. The null check comes first because GetCount
    // needs the list.
    const bool indexKnown =
        rooms != nullptr && roomIndex >= 0 && roomIndex < static_cast<std::int64_t>(rooms->GetCount());
    const RoomInfo *room = indexKnown ? rooms->RecordAt(static_cast<std::uint32_t>(roomIndex)) : nullptr;
    if (modeKnown && room != nullptr && room->enabled && room->showInPrivateMatch)
        return true;
    QX_PRINT("Matchmaking: the joined match names game mode %d and room %lld, which this device cannot host; "
             "refused", gameMode, static_cast<long long>(roomIndex));
    return false;
}

bool ReportsMatchmakingEnded(eMatchmakingKind kind, std::int64_t millisecondsSpent)
{
    // The limit itself still counts: a quick match that waited exactly that long is reported, one
    // millisecond more is not.
    return kind == eKind_QuickMatch && millisecondsSpent <= kLongestReportedWaitMs;
}

eLoginOutcome OutcomeOfLogin(std::int32_t sessionState)
{
    switch (sessionState)
    {
    case QXSessionStateOpening:
    case QXSessionStateNoChange:
    case QXSessionStateClosed:
    case QXSessionStateClosedLoginFailed:
        return eLoginOutcome::Ignore;
    // A change of user goes back to the menu as well as resuming, whether or not the user is new.
    case QXSessionStateSwitched:
    case QXSessionStateSwitchedNewUser:
        return eLoginOutcome::ResumeAndReturnToMenu;
    // Any state not named above resumes, so a new session state lands here unless it gets its own
    // case.
    default:
        return eLoginOutcome::Resume;
    }
}
} // namespace NMatchmakingScreen
