#pragma once

#include "Events/EventManager.h"
#include "Game/Definitions/Data/PlayerStatsRecord.h"
#include "Game/Social/Leaderboards/LeaderboardSettings.h"
#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CBaseFileIO;
class CGameCenterInterface;
class CGameSystemPointers;
class CPlayerProfileV1;
class CWeeklyAwardsDataList;
class QXMassUserLookup;
struct QXError;
struct RoomInfo;

namespace NLeaderboard
{
// The leaderboard kinds 0 to 9.
constexpr std::size_t kLeaderboardKindCount = 10;
// A leaderboard period (the epoch week) in milliseconds of server time.
constexpr std::int64_t kPeriodMS = 604800000;
// The most the epoch answer's random extra adds to the time left, exclusive.
constexpr std::int64_t kEpochJitterMS = 120000;
constexpr const char *kOutageEventType = "zwqy_leaderboardOutage";
constexpr const char *kEpochWeekMarker = "{{EPOCH_WEEK}}";

enum class EType : std::int32_t
{
    FRIENDS = 0,
    REGION = 1,
    WORLD = 2,
    LADDER_RATING = 3,
    GUILD_WARCHEST_IAP_SPEND = 4,
    GUILD_OVERALL = 5,
    GUILD_STANDARD = 6,
    GUILD_CARD = 7,
    GUILD_CLUB = 8,
    OPEN_STAGE = 9,
};

// Which period of the weekly leaderboard a query means; SPECIFIED takes the query's own id.
enum class ESession : std::int32_t
{
    CURRENT = 0,
    PREVIOUS = 1,
    NEXT = 2,
    SPECIFIED = 3,
};

namespace EError
{
enum Enum : std::int32_t
{
    NONE = 0,
    OFFLINE = 1,     // no network, or no server time
    NO_SESSION = 2,  // the online account session is not open
    NOT_READY = 3,   // settings not read, no valid current leaderboard, profile not valid, unsupported query
    WEB_API = 4,     // the web API answered with an error
    NO_ENTRY = 5,    // the player's own entry is missing from an answer
    BAD_AWARDS = 6,  // the award data was unreadable
    NOT_OPEN = 9,    // an outage, or the week's start delay has not passed
};
}

// One player's line of a leaderboard; -1 where no answer gave a value.
struct SEntry
{
    SEntry() = default;
    explicit SEntry(const std::string &userID) : stats(userID) {}

    SPlayerStats stats;
    std::int64_t score = -1;
    std::int64_t rank = -1;
    std::int64_t banding = -1;
    std::string extraText;
    bool valid = true;
};

// A query for one leaderboard and, after an answer, its result.
struct SLeaderboardInfo
{
    SLeaderboardInfo() = default;
    SLeaderboardInfo(EType kind, ESession period, std::string baseID, std::string code, bool compiledBoard)
        : type(kind), session(period), id(std::move(baseID)), specificCode(std::move(code)), compiled(compiledBoard)
    {
    }
    void AddUser(const std::string &userID) { entries.emplace_back(userID); }
    // The first entry of the user; null when there is none.
    SEntry *FindUser(const std::string &userID);

    EType type = EType::WORLD;
    ESession session = ESession::CURRENT;
    std::string id;
    std::string specificCode;
    bool compiled = false;
    std::vector<SEntry> entries;
};

// An answer of the leaderboard service, sent at once; never waits for an observer.
class CLeaderboardEvent : public IEvent
{
public:
    CLeaderboardEvent() = default;
    CLeaderboardEvent(bool succeeded, EError::Enum code, std::string text, std::string id)
        : success(succeeded), error(code), message(std::move(text)), leaderboardID(std::move(id))
    {
    }

    bool success = false;
    EError::Enum error = EError::NONE;
    std::string message;
    std::string leaderboardID;
};

// The current weekly leaderboard: the stored epoch answer, or that answer brought up to the server time by
// GetCurrentLeaderboardInfo. Times are server milliseconds.
class CCurrentLeaderboardIDEvent : public CLeaderboardEvent
{
public:
    using CLeaderboardEvent::CLeaderboardEvent;

    bool requestPending = false;
    std::int64_t receivedAt = 0;
    bool expired = false;
    bool delayed = false;
    std::int64_t elapsed = 0;
    std::int64_t elapsedAfterDelay = 0;
    std::int64_t timeLeft = 0;
    // While delayed, until this week's delay has passed; else until the next week's has.
    std::int64_t untilOpen = 0;
    bool outage = false;
    std::int64_t outageStart = 0;
    std::int64_t outageEnd = 0;
    std::int64_t outageLeft = 0;
    std::int64_t displayTime = 0;
    // Texts with one "%s" for the time (fill them with FormatDisplayText, never printf).
    std::string buttonFormat;
    std::string buttonFormatShort;
    std::string screenFormat;
};

// The queries of one ranks request keyed by their leaderboard keys, with their entries filled by the answer.
class CRanksReceivedEvent : public CLeaderboardEvent
{
public:
    using CLeaderboardEvent::CLeaderboardEvent;

    std::map<std::string, SLeaderboardInfo> leaderboards;
    // The number FetchRanks returned for the request this answers; screens that share a key tell theirs by it.
    std::uint64_t request = 0;
};

// The key of a leaderboard from its period id, type, text and compiled flag; empty for an unknown type.
std::string BuildLeaderboardKey(const std::string &id, EType type, const std::string &text, bool compiled);
// The base id of the session's period: the template for CURRENT, the neighbouring week's id for PREVIOUS and
// NEXT while the current record is valid, else id.
std::string GetPeriodID(const CCurrentLeaderboardIDEvent &current, ESession session, const std::string &id);
std::string GetLeaderboardKey(CGameSystemPointers *pointers, const SLeaderboardInfo &info);
// The key with its first week marker replaced by the week of current's id (the text after its first ':').
std::string ResolveEpochWeek(CGameSystemPointers *pointers, const SLeaderboardInfo &info,
                             const CCurrentLeaderboardIDEvent &current);
// The number after the first ':' of an id; 0 without one or when it does not read.
std::uint32_t GetWeekNumber(const std::string &id);
std::int64_t GetMinimumScore();
// The order of leaderboard lists: higher score, then the signed-in user, then the name bytewise.
bool CompareEntries(const SEntry &a, const SEntry &b);
// Sorts with CompareEntries, keeping equal entries in order.
void SortEntries(std::vector<SEntry> &entries);

// The format filled with the one time text; empty when the format does not take exactly that.
std::string FormatDisplayText(const std::string &format, const std::string &timeText);

// Sets the event's failure and error, reports the text (a failed assertion when asserting, else a log line) and
// sends the event; the event keeps its own message. Nothing for a null event.
void SendLeaderboardError(CEventManager *events, CLeaderboardEvent *event, EError::Enum error,
                          const std::string &text, bool assert);

// The stored current record brought up to the server time; not valid (error 1) without a valid record or
// without the server time. The stored record is not changed.
CCurrentLeaderboardIDEvent GetCurrentLeaderboardInfo(CGameSystemPointers *pointers);
bool IsCurrentIDRequestPending(CGameSystemPointers *pointers);
// Asks the server for the current weekly leaderboard unless a request is under way; each outcome is sent as
// a CCurrentLeaderboardIDEvent.
void UpdateCurrentID(CGameSystemPointers *pointers);
void OnEpochReceived(CGameSystemPointers *pointers, const QXError *error, const QXResponseLeaderboardEpoch &answer);
void OnGeoIPReceived(CGameSystemPointers *pointers, const QXError *error, const QXResponseUtilityGeoIP &answer);

// The preconditions of one ranks query.
bool CanFetchRanks(CGameSystemPointers *pointers, bool needsSession, EError::Enum &error, std::string &text);
// One "/leaderboard/ranks/multi" request for every query, answered by one CRanksReceivedEvent; a refused list
// requests nothing. Queries with an empty id get their key as id. Returns the request's number (never 0), which
// its event carries, also when a refusal is sent at once.
std::uint64_t FetchRanks(CGameSystemPointers *pointers, std::vector<SLeaderboardInfo> &queries);
void FetchRank(CGameSystemPointers *pointers, const SLeaderboardInfo &query);
void OnRanksReceived(CGameSystemPointers *pointers, const std::vector<SLeaderboardInfo> &queries,
                     const QXError *error, const QXResponseLeaderboardRanksMulti &answer, std::uint64_t request = 0);
// The entry's award band: the position of the first band whose highest rank reaches the entry's rank, -1 when
// none does or the entry has no score or rank or is not valid. Nothing changes without bands.
void AssignBanding(SEntry &entry, const CWeeklyAwardsDataList *bands);
void AssignBandings(SLeaderboardInfo &info, const CWeeklyAwardsDataList *bands);
// Drops the answers of the rank requests this service made; other users of the leaderboard module keep theirs.
void CancelRequests();

// What the service reaches of the game's bundle, whose definition lies above this folder: the game installs the
// reader. Without one (or for a null bundle) nothing is reachable: no profile, no events, offline.
struct SBundleSystems
{
    CPlayerProfileV1 *profile = nullptr;
    CEventManager *events = nullptr;
    CBaseFileIO *files = nullptr;
    std::int32_t connectivity = 0;
    // What a friend list of the tasks is initialised with.
    CGameCenterInterface *gameCenter = nullptr;
    QXMassUserLookup *massUserLookup = nullptr;
    // The weekly-award lists by leaderboard type.
    std::array<CWeeklyAwardsDataList *, kLeaderboardKindCount> weeklyAwardLists{};
};
using tBundleReader = SBundleSystems (*)(CGameSystemPointers *pointers);
// Returns the reader installed before.
tBundleReader SetBundleReader(tBundleReader reader);
// The installed reader's systems of the bundle; empty ones without a reader or a bundle.
SBundleSystems SystemsOfBundle(CGameSystemPointers *pointers);

// Server time seam: now and whether it is synchronised. Empty functions: the web-API manager's.
struct SServerClock
{
    std::function<std::int64_t()> now;
    std::function<bool()> synced;
};
void SetServerClock(SServerClock clock);
// Whether the server time of the clock seam (else the web-API manager's) is synchronised.
bool IsServerTimeSynced();
// The server time of the clock seam (else the web-API manager's) in milliseconds.
std::int64_t GetServerTime();
// The extra of each epoch answer's time left, 0 to kEpochJitterMS - 1; empty: a spread fixed per device and week.
void SetEpochJitter(std::function<std::int64_t()> jitter);

// "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND", "GUILD_OVERALL", "GUILD_STANDARD",
// "GUILD_CARD", "GUILD_CLUB", "OPEN_STAGE" for 0 to 9; "INVALID" for any other.
std::string GetTypeName(int type);
// "CURRENT", "PREVIOUS", "NEXT", "SPECIFIED" for 0 to 3; "INVALID" for any other.
std::string GetPeriodName(int period);

// How the server combines a submitted score with the stored one.
enum class ESetModifier : std::uint32_t
{
    NONE = 0,
    NO_DECREASE = 1,
    INCREMENT = 2,
    DECREMENT = 3,
};
// "NONE", "NO_DECREASE", "INCREMENT", "DECREMENT"; "INVALID" for any other value.
std::string GetSetModifierName(ESetModifier modifier);

// The outcome of one score submission, with the set answer's two maps (empty for a refusal).
class CLeaderboardScoreSubmittedEvent : public CLeaderboardEvent
{
public:
    using CLeaderboardEvent::CLeaderboardEvent;

    std::map<std::string, QXResponseLeaderboardScore> results;
    std::map<std::string, std::string> leaderboardIDs;
};

// One score submission: its boards (only type and specific code matter), amount and modifier, and the id every
// key is built from. The id is the same on every retry and after a restart.
struct SScoreSubmission
{
    std::int32_t id = 0;
    std::int32_t retries = 0; // error answers so far
    std::vector<SLeaderboardInfo> leaderboards;
    std::uint32_t score = 0;
    ESetModifier setModifier = ESetModifier::NONE;
    std::string leaderboardID;
};
// The text the server deduplicates the submission's counted sets by: the queue's token and the id.
std::string SubmissionKey(const std::string &queueToken, std::int32_t id);

// Every board's type name and period name in order, each followed by ", " (so both end with it).
std::pair<std::string, std::string> DescribeTargets(const SScoreSubmission &submission);

// The core of every submission: one "/leaderboard/set/multi" request for the boards, or a refusal kept for a
// retry. retryID is -1 for a new submission, else the id of a waiting one, which is taken out and sent again
// with its stored boards, amount, modifier and id. Every outcome is sent as a CLeaderboardScoreSubmittedEvent.
// The score is clamped to 0..4294967295.
void SubmitScores(CGameSystemPointers *pointers, std::vector<SLeaderboardInfo> leaderboards, std::int64_t score,
                  ESetModifier modifier, std::string leaderboardID, int retryID = -1);
void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardInfo &leaderboard, std::int64_t score,
                 ESetModifier modifier, std::string leaderboardID);
// One board of the type (session CURRENT, not compiled) with the specific code (an open-tournament stage).
void SubmitTypedScore(CGameSystemPointers *pointers, EType type, std::int64_t score, ESetModifier modifier,
                      std::string leaderboardID, std::string specificCode);
// The boards of a finished match: world, region and, unless the opponent is of the own clan, the clan boards
// of the room's kind.
void SubmitMatchScores(CGameSystemPointers *pointers, const RoomInfo *room, std::int64_t score,
                       ESetModifier modifier, const std::string &opponentClanID);
// Sends the waiting submission with the smallest id whose back-off has passed, when none is in flight, and
// copies it out; false when none was sent. An in-flight one unanswered for kInFlightDeadlineMS waits again.
bool RetryPendingSubmission(CGameSystemPointers *pointers, SScoreSubmission &out);
// The answer to the submission's latest request.
void OnScoresSubmitted(CGameSystemPointers *pointers, SScoreSubmission submission, const QXError *error,
                       const QXResponseLeaderboardSetMulti &answer);

// Leaderboard kinds of SLeaderboardRecord.
constexpr std::int32_t kKind_World = 2;
constexpr std::int32_t kKind_Ladder = 3;
constexpr std::int32_t kKind_GuildOverall = 5;
constexpr std::int32_t kKind_GuildStandard = 6;

// A score for one board of a kind: the id names the leaderboard every key is built from (a ladder season),
// empty for the current week; the code is the board's text where its kind takes one (an open-tournament stage).
struct SLeaderboardRecord
{
    SLeaderboardRecord() = default;
    SLeaderboardRecord(std::int32_t boardKind, std::int64_t amount, std::string boardID = std::string(),
                       std::string code = std::string(), ESetModifier how = ESetModifier::INCREMENT)
        : kind(boardKind), score(amount), id(std::move(boardID)), specificCode(std::move(code)), modifier(how)
    {
    }
    bool operator==(const SLeaderboardRecord &) const = default;

    std::int32_t kind = 0;
    std::int64_t score = 0;
    std::string id;
    std::string specificCode;
    ESetModifier modifier = ESetModifier::INCREMENT;
};
// SubmitTypedScore with the record's fields.
void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardRecord &record);
} // namespace NLeaderboard
