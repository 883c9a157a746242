/*
 * Names leaderboard types and periods for text output, and keeps an in-memory list of score
 * submissions. Each submit call appends one entry to that list, which stays in call order until it
 * is cleared.
 */
#include "Game/Objects/Profile/Leaderboards/Leaderboard.h"

#include <array>
#include <utility>

namespace NLeaderboard
{
std::string GetTypeName(int type)
{
    // The position is the type number: "GUILD_OVERALL" at 5 has to agree with kKind_GuildOverall.
    // Raising kLeaderboardKindCount without adding a name would leave a null pointer here, from
    // which no std::string can be built.
    static constexpr std::array<const char *, kLeaderboardKindCount> kNames = {
        "FRIENDS",       "REGION",         "WORLD",      "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND",
        "GUILD_OVERALL", "GUILD_STANDARD", "GUILD_CARD", "GUILD_CLUB",    "OPEN_STAGE"};
    return type >= 0 && static_cast<std::size_t>(type) < kNames.size() ? kNames[static_cast<std::size_t>(type)]
                                                                        : "INVALID";
}

std::string GetPeriodName(int period)
{
    static constexpr std::array<const char *, 4> kNames = {"CURRENT", "PREVIOUS", "NEXT", "SPECIFIED"};
    return period >= 0 && static_cast<std::size_t>(period) < kNames.size() ? kNames[static_cast<std::size_t>(period)]
                                                                            : "INVALID";
}

std::pair<std::string, std::string> DescribeTargets(const SPendingSubmission &submission)
{
    std::pair<std::string, std::string> names;
    for (const SPendingSubmission::STarget &target : submission.targets)
    {
        // Targets {2, 0} and {3, 1} give "WORLD, LADDER_RATING, " and "CURRENT, PREVIOUS, ". No
        // targets give two empty strings.
        names.first += GetTypeName(target.type) + ", ";
        names.second += GetPeriodName(target.period) + ", ";
    }
    return names;
}

bool RetryPendingSubmission(CGameSystemPointers *, SPendingSubmission &)
{
    return false;
}

} // namespace NLeaderboard

namespace NLeaderboard
{
namespace
{
std::vector<SScoreSubmission> &SubmittedScores()
{
    static std::vector<SScoreSubmission> submitted;
    return submitted;
}
} // namespace

void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardRecord &record) { SubmitScores(pointers, {record}); }

void SubmitScores(CGameSystemPointers *, const std::vector<SLeaderboardRecord> &records)
{
    // The whole list becomes one entry, so three records passed together count as one submission,
    // and an empty list still adds an entry.
    SScoreSubmission submission;
    submission.records = records;
    SubmittedScores().push_back(std::move(submission));
}

void SubmitMatchScore(CGameSystemPointers *, std::int64_t medallions, const std::string &room,
                      const std::string &opponentClan)
{
    SScoreSubmission submission;
    submission.records.push_back({kKind_World, medallions, {}});
    submission.room = room;
    submission.opponentClan = opponentClan;
    SubmittedScores().push_back(std::move(submission));
}

// The reference shows the live list: a later submission may move its elements, so copy an entry to
// keep it beyond the next submit or clear.
const std::vector<SScoreSubmission> &GetSubmittedScores() { return SubmittedScores(); }

void ClearSubmittedScores() { SubmittedScores().clear(); }
} // namespace NLeaderboard
