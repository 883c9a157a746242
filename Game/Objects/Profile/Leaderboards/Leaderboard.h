#pragma once

#include "Events/EventManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CGameSystemPointers;

namespace NLeaderboard
{
// The leaderboard kinds 0 to 9, one leaderboard object each.
constexpr std::size_t kLeaderboardKindCount = 10;

// One leaderboard kind: the id of its current leaderboard, which names the current period.
class CLeaderboard
{
public:
    const std::string &GetCurrentLeaderboardID() const { return m_currentID; }
    void SetCurrentLeaderboardID(std::string id) { m_currentID = std::move(id); }

private:
    std::string m_currentID;
};

// An answer of the leaderboard service.
class CLeaderboardEvent : public IEvent
{
public:
    bool m_success = false;
    std::int32_t m_number = 0;
    std::string m_leaderboardID;
    std::string m_message;
};

// The current leaderboard was learnt; its leaderboard id identifies the period.
class CCurrentLeaderboardIDEvent : public CLeaderboardEvent
{
public:
    bool m_flag = false;
    std::array<std::int64_t, 4> m_data{};
};
// The leaderboard settings of the server settings ("leaderboard_settings"). Least form: no setting is kept
// yet, so nothing changes.
struct SSettings
{
    static bool ReadFromSKU(json_spirit::mObject section);
};

// "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND", "GUILD_OVERALL", "GUILD_STANDARD",
// "GUILD_CARD", "GUILD_CLUB", "OPEN_STAGE" for 0 to 9; "INVALID" for any other.
std::string GetTypeName(int type);
// "CURRENT", "PREVIOUS", "NEXT", "SPECIFIED" for 0 to 3; "INVALID" for any other.
std::string GetPeriodName(int period);

// A failed score submission waiting to be sent again.
struct SPendingSubmission
{
    struct STarget
    {
        std::int32_t type = 0;
        std::int32_t period = 0;
    };
    std::int32_t failureCount = 0;
    std::vector<STarget> targets;
    std::int64_t score = 0;
};
// Every target's type name and period name in order, each followed by ", " (so both end with it).
std::pair<std::string, std::string> DescribeTargets(const SPendingSubmission &submission);
// Resubmits the waiting failed submission and copies it out; false when none waits or a retry runs. No
// submission is kept yet: always false.
bool RetryPendingSubmission(CGameSystemPointers *pointers, SPendingSubmission &out);

// What is known of the current leaderboards: valid once the server time is synchronised and a current-id
// request has answered; the id may be empty (no current leaderboard).
struct SCurrentLeaderboardInfo
{
    bool valid = false;
    std::string currentID;
    bool updating = false;
};
SCurrentLeaderboardInfo GetCurrentLeaderboardInfo(CGameSystemPointers *pointers);
bool IsCurrentIDUpdating();
// Whether the server time is known (the seam of SetServerTimeKnown, else the web-API manager's).
bool IsServerTimeKnown();
// Asks for the current leaderboard ids unless a request runs. Least form: no leaderboard service exists, so
// without a requester the request answers at once with no current id.
void UpdateCurrentID(CGameSystemPointers *pointers);
// The request of the current ids; it answers through CompleteCurrentIDRequest (tests script it). Null: the
// least form's answer.
using tCurrentIDRequester = std::function<void(CGameSystemPointers *pointers)>;
void SetCurrentIDRequester(tCurrentIDRequester requester);
// The answer of the running request: on success the ids are known (the id may be empty).
void CompleteCurrentIDRequest(bool success, const std::string &currentID);
// Forgets the ids and any running request, as at program start.
void ResetCurrentID();
// Whether the server time is known; null: the web-API manager's. Tests step it.
void SetServerTimeKnown(std::function<bool()> known);

// Leaderboard kinds a finished match scores on.
constexpr std::int32_t kKind_World = 2;
constexpr std::int32_t kKind_Ladder = 3;
constexpr std::int32_t kKind_GuildOverall = 5;
constexpr std::int32_t kKind_GuildStandard = 6;

// A score for one leaderboard kind; the id names a leaderboard of the kind (a ladder season), empty for the
// current one.
struct SLeaderboardRecord
{
    bool operator==(const SLeaderboardRecord &) const = default;

    std::int32_t kind = 0;
    std::int64_t score = 0;
    std::string id;
};

// One submission: its records, and for a match's score the room and the opponent's clan id.
struct SScoreSubmission
{
    bool operator==(const SScoreSubmission &) const = default;

    std::vector<SLeaderboardRecord> records;
    std::string room;
    std::string opponentClan;
};

// Score submissions. Least form: no leaderboard service exists, so each submission is recorded, in order, for
// the tests to read.
void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardRecord &record);
// Several records in one submission.
void SubmitScores(CGameSystemPointers *pointers, const std::vector<SLeaderboardRecord> &records);
// A won match's medallions on the world leaderboard, for the room and against the opponent's clan.
void SubmitMatchScore(CGameSystemPointers *pointers, std::int64_t medallions, const std::string &room,
                      const std::string &opponentClan);
const std::vector<SScoreSubmission> &GetSubmittedScores();
void ClearSubmittedScores();
} // namespace NLeaderboard
