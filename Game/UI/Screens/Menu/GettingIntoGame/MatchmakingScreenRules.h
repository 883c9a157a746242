#pragma once

#include <cstdint>
#include <string>

class CRoomDataList;

// The online matchmaking screen's decisions that need no widgets: the kind of match wanted, the status text
// of each manager state, the error each matchmaking event leads to and its popup, the check of a joined
// match's room, and when the time spent is reported. Main thread only.
namespace NMatchmakingScreen
{
enum eMatchmakingKind : std::int32_t
{
    eKind_Training = 0,
    eKind_QuickMatch = 1,
    eKind_PrivateMatch = 2,
    eKind_TournamentMatch = 3,
    eKind_Sandbox = 4,
};

enum eMatchmakingError : std::int32_t
{
    eError_Generic = 0,
    eError_NotConnected,
    eError_ConnectionIssue,
    eError_NoMatchFound,
    eError_UnableToMatch,
    eError_MatchNotFound,
    eError_OpponentDisconnected,
    eError_SkuMismatch,
    eError_MatchFull,
    eError_LocalVersionOlder,
    eError_RemoteVersionOlder,
};

// The matchmaking events that end in an error popup.
enum class eMatchmakingFailure
{
    MatchmakingError,
    VersionMismatch,
    SkuMismatch,
    InvalidMatch,
    MatchFull,
    MatchDoesNotExist,
};

// Training and sandbox by game mode, then private, then a valid tournament, else a quick match.
eMatchmakingKind DeriveKind(std::int32_t gameMode, bool privateMatch, bool validTournament);

constexpr const char *kInitialStatusText = "CONNECTING";
// The status text of a manager state (CMatchmakingManager::eState); null for a state that leaves the text.
const char *StatusTextForState(std::int32_t managerState);

// -1, 0 or 1 as version a is older than, the same as or newer than b, comparing the dot-separated numbers
// ("1.9" before "1.10"); a missing part counts as 0 and a part's non-digit tail is compared as text.
int CompareVersions(const std::string &a, const std::string &b);

// The error a failure leads to for the kind of match; a version mismatch of a private match names the
// older side.
eMatchmakingError ErrorForFailure(eMatchmakingFailure failure, eMatchmakingKind kind, const std::string &localVersion,
                                  const std::string &remoteVersion);

// An error's popup: an alert or a retry confirmation, its title and body (a localised text id where the
// number is not 0), and whether the body is laid out left-aligned at scale 0.9.
struct SErrorPopup
{
    bool confirmation = false;
    std::string title;
    std::string body;
    std::int32_t titleTextId = 0;
    std::int32_t bodyTextId = 0;
    bool leftAligned = false;
};
SErrorPopup PopupForError(eMatchmakingError error, eMatchmakingKind kind);

// A match joined by code names its game mode and room from metadata another client wrote: only a mode of 0
// to 5 and an enabled room that may host private matches are accepted.
bool IsJoinableRoom(std::int32_t gameMode, std::int64_t roomIndex, CRoomDataList *rooms);

// "matchmakingEnded" is reported for a quick match left within ten minutes of opening the screen.
constexpr std::int64_t kLongestReportedWaitMs = 599999;
bool ReportsMatchmakingEnded(eMatchmakingKind kind, std::int64_t millisecondsSpent);

// What a finished login (the session state it reports) means for the search: still opening, no change, closed
// or failed leave it; an open session resumes it; a switched user resumes it and goes back to the main menu.
enum class eLoginOutcome
{
    Ignore,
    Resume,
    ResumeAndReturnToMenu,
};
eLoginOutcome OutcomeOfLogin(std::int32_t sessionState);
} // namespace NMatchmakingScreen
