#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tournament
{
// A place in a bracket; -1 for none.
struct SBracketPosition
{
    std::int32_t roundIndex = -1;
    std::int32_t matchupIndex = -1;
    std::int32_t mapIndex = -1;
    std::int32_t sideIndex = -1;
};

// One map of a matchup: the match played on it and where it stands (0 pending, 1 matching, 2 in game,
// 3 complete; the round update also sets 4 and 5).
struct SMatchupMapData
{
    std::string matchId;
    std::array<std::int32_t, 2> result {}; // per player of the matchup: 0 undecided, 1 win, 2 loss, ...
    std::int32_t state = 0;
    std::uint64_t startAt = 0;
    std::uint64_t endAt = 0;
};

// Two players (the placeholder "DUMMY" fills a free slot) and the maps they play, in order.
struct SMatchupData
{
    std::array<std::string, 2> players;
    std::vector<SMatchupMapData> maps;
};

struct SBracketRound
{
    std::int32_t round = 0;
    std::vector<SMatchupData> matchups;
};

// The rounds of a tournament, the first first; the last round's first matchup is the final.
struct SBracketData
{
    std::vector<SBracketRound> rounds;
};

// The matchup at the position's round and matchup, or null when either is outside the bracket.
inline const SMatchupData *GetMatchup(const SBracketData &bracket, const SBracketPosition &position)
{
    if (position.roundIndex < 0 || position.matchupIndex < 0 ||
        static_cast<std::size_t>(position.roundIndex) >= bracket.rounds.size())
        return nullptr;
    const std::vector<SMatchupData> &matchups = bracket.rounds[static_cast<std::size_t>(position.roundIndex)].matchups;
    if (static_cast<std::size_t>(position.matchupIndex) >= matchups.size())
        return nullptr;
    return &matchups[static_cast<std::size_t>(position.matchupIndex)];
}

// Stand-in: the tournament rules the lobby and its checks read.
struct STournamentRules
{
    static constexpr std::int32_t kMaxGameMode = 5;
    static constexpr std::int32_t kPlayerGroup = 4;

    std::int32_t maxPlayers = 0;
    std::int32_t minPlayers = 0;
    std::int32_t gameMode = 0;
    std::int32_t mapsPerGame = 0;
    bool arePowersEnabled = true;
    bool powerGlobalCooldown = true; // the tournament keeps the rules' power global cooldown
    std::int32_t initialLives = 150;
    std::int32_t roundLimit = -1; // the sudden-death round; -1 for none
    bool boostsOnly = false;
    bool fourthTower = true;
    std::uint64_t restrictedTowerMask = 0; // tower-type flags
    std::vector<std::string> maps;         // one per round

    bool IsValid() const
    {
        return maxPlayers > 0 && maxPlayers % kPlayerGroup == 0 && maxPlayers >= minPlayers &&
               gameMode <= kMaxGameMode && mapsPerGame > 0;
    }
};

// Stand-in: the tournament record as far as the lobby rules read it.
struct STournamentData
{
    std::string id;
    std::string creator;
    // The tournament format and game versions it was made with ("tournamentVersion", "matchmakingVersion").
    std::string tournamentVersion;
    std::string matchmakingVersion;
    STournamentRules rules;
    std::string matchId;
    std::int32_t state = 0;
    std::vector<std::string> players; // in order of joining
    SBracketData bracket;

    bool IsValid() const { return !id.empty() && !creator.empty() && rules.IsValid(); }
};

// A tournament's public record as the spectating screens share it.
using tSharedTourPublicData = std::shared_ptr<STournamentData>;

// Where a tournament sits in an open-tournament season.
struct STournamentOpenInfo
{
    std::string seasonID;
    std::string openID;
    std::int32_t stage = -1;
    std::int32_t stageTournamentIndex = -1;
    std::int32_t stageGroupSize = 0;

    bool IsValid() const
    {
        return !openID.empty() && !seasonID.empty() && stage >= 0 && stageTournamentIndex >= 0 && stageGroupSize > 0;
    }
};
} // namespace Tournament
