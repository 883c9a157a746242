#pragma once

#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <array>
#include <cstdint>
#include <utility>

// Queries over tournament records that change nothing. Least form: the matchup tally and its result.
namespace Tournament
{
// Per side of a matchup, over its maps: wins count byes, losses count forfeits; TR_SKIP counts nowhere.
struct SMatchupTally
{
    std::array<std::int32_t, 2> wins {};
    std::array<std::int32_t, 2> byes {};
    std::array<std::int32_t, 2> losses {};
    std::array<std::int32_t, 2> forfeits {};
    std::int32_t mapCount = 0;
    std::int32_t decidedCount = 0; // maps where at least one side's result is not TR_TBD

    bool operator==(const SMatchupTally &) const = default;
};

SMatchupTally MatchupTally(const SMatchupData &matchup);
// Each side's overall result: undecided while fewer maps than half (rounded up) have a result; a side with that
// many wins has TR_WIN (TR_BYE when byes make up at least half of them), else with that many losses TR_LOSS
// (TR_FORFEIT when forfeits make up at least half of them), else TR_TBD.
std::pair<EResult::Enum, EResult::Enum> MatchupResult(const SMatchupTally &tally);
} // namespace Tournament
