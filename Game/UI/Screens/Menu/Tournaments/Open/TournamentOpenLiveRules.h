#pragma once

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Social/Tournaments/TournamentOpen.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The open-tournament live area's decisions that need no screen: the bracket's sizes and places, the looks of
// its buttons, the names its buttons carry and the line that tells the player where and when the next game is.
namespace TournamentOpenLiveRules
{
// A bracket larger than this (groups, or qualifiers of a group) is cut to it: the server's counts are not
// trusted to size the screen.
inline constexpr std::uint32_t kMaxGroups = 16;
inline constexpr std::uint32_t kMaxQualifiersPerGroup = 16;
inline constexpr float kRowSpacing = 26.0f;

struct SBracketSizes
{
    std::uint64_t product = 0;    // P
    std::uint32_t qualifiers = 0; // Q = P / m0
    std::uint32_t semiFinals = 0; // S = Q / m1, also the number of groups
    std::uint32_t perGroup = 0;   // O = Q / S
    std::uint32_t half = 0;       // h = S / 2
    bool cut = false;             // S or O was above its limit
    bool buildQualifiers = false; // Q >= m1: the groups get qualifier buttons
    bool operator==(const SBracketSizes &) const = default;
};
// From the stage definitions (three expected; missing counts are 0). A divisor of 0 gives 0.
SBracketSizes BracketSizes(const std::vector<TournamentSeason::SStageInfo> &stages);

// Integer division with a divisor of 0 giving 0.
std::uint64_t Divide(std::uint64_t value, std::uint64_t divisor);

// Groups and semi-finals below h are on the left (side 0), the others on the right (side 1).
std::uint32_t SideOf(std::uint32_t index, std::uint32_t half);
// The row of index i (i mod h, i itself when h is 0) placed (r - (h - 1) / 2) x 26, centred on 0.
float RowY(std::uint32_t index, std::uint32_t half);
// The row above a side's first row.
float TopRowY(std::uint32_t half);

// "group_" + n, read as a decimal number at the name's start.
std::optional<std::uint32_t> ParseGroupName(const std::string &name);
struct SQualifierName
{
    std::uint32_t side = 0;
    std::uint32_t group = 0;
    std::uint32_t index = 0;
    bool operator==(const SQualifierName &) const = default;
};
// "qualifier_" + side (two digits) + "_" + group (two digits) + "_" + k (two digits).
std::optional<SQualifierName> ParseQualifierName(const std::string &name);
std::string QualifierName(std::uint32_t side, std::uint32_t group, std::uint32_t index);

// The stage-0 tournament a group's qualifier button opens: k + group x q, q = qualifier list length / semi-final
// list length; none without semi-finals or without that tournament.
std::optional<std::uint32_t> QualifierTournament(const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists,
                                                 std::uint32_t group, std::uint32_t index);

// The looks of one group: a qualifier's light (active) and full colour (some qualifier up to it has players);
// the group's light and colour from all of them.
struct SQualifierLook
{
    bool light = false;
    bool players = false;
    bool operator==(const SQualifierLook &) const = default;
};
struct SGroupLook
{
    std::vector<SQualifierLook> qualifiers;
    bool light = false;
    bool players = false;
    bool operator==(const SGroupLook &) const = default;
};
// Qualifier tournaments the list lacks change no flag and light nothing.
SGroupLook GroupLook(const std::vector<Tournament::SOpenStageTournament> &qualifiers, std::uint32_t group,
                     std::uint32_t perGroup);

// The player's path turned into the bracket's marks: the group and, in it, the qualifier of stage 0 (-1 for none),
// the semi-final of stage 1 (-1 for none) and whether the final is on it.
struct SPathMarks
{
    std::int32_t group = -1;
    std::int32_t qualifier = -1;
    std::int32_t semiFinal = -1;
    bool final = false;
    bool operator==(const SPathMarks &) const = default;
};
SPathMarks PathMarks(const std::map<std::int32_t, std::int32_t> &path, std::uint32_t perGroup);

// A stage's mark: empty for a stage without tournaments (it does not exist yet); the start time text while it
// has not started; "[COMPLETE]" once all its tournaments are Complete or Done; else "[LIVE]".
std::string StageMark(const std::vector<Tournament::SOpenStageTournament> &list, std::uint64_t now,
                      const std::function<std::string(std::uint64_t)> &formatStart);

// The current match's part of the next-game line.
enum class EMatchDetail
{
    eNone,
    eStartsIn,     // seconds holds the whole seconds left
    eJoinNow,      // "Join now!"
    eJoinClosed,   // the localised text 306
    eUnavailable,  // the localised text 307
};
struct SMatchDetail
{
    EMatchDetail kind = EMatchDetail::eNone;
    std::uint64_t seconds = 0;
    bool operator==(const SMatchDetail &) const = default;
};
// From the player's next map in the record (none without a valid record or matchup); active: the player is in
// the record's players.
SMatchDetail MatchDetail(const Tournament::STournamentData &record, const std::string &playerId, std::uint64_t now);

// The stage walk's outcome: the detail to show, or the line emptied, or nothing (the line keeps its text).
struct SWalk
{
    std::optional<std::string> detail;
    bool empty = false;
    std::vector<std::string> logs;
};
inline constexpr const char *kStageNames[3] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
// From the last stage definition back: the latest started stage decides (still playing there, the next stage's
// start, or nothing once the final is completed); a stage not started writes its own start. A started stage
// whose list lacks the tournament the path points at (or the first one) gives no detail and the walk goes on.
SWalk StageWalk(const std::vector<TournamentSeason::SStageInfo> &stages,
                const std::vector<std::vector<Tournament::SOpenStageTournament>> &lists,
                const std::map<std::int32_t, std::int32_t> &path, std::uint64_t now,
                const std::function<std::string(std::uint64_t)> &formatStart);
} // namespace TournamentOpenLiveRules
