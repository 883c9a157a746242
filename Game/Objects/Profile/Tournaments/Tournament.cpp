/*
 * Checks tournament rules and works out who won a matchup in two steps. MatchupTally first counts
 * the results of the maps per side, then MatchupResult turns those counts into one result per
 * side. Neither step keeps state, so a tally can be made once and evaluated repeatedly.
 */
#include "Game/Objects/Profile/Tournaments/Tournament.h"

#include <algorithm>

namespace Tournament
{
bool STournamentRules::IsValid() const
{
    // The bracket holds a power of two of players; other multiples of four would drop the players beyond one.
    const bool bracketSize =
        std::find(kBracketSizes.begin(), kBracketSizes.end(), maxPlayers) != kBracketSizes.end();
    // The cast also refuses negative modes: -1 becomes 4294967295, far above the maximum.
    return bracketSize && minPlayers <= maxPlayers && static_cast<std::uint32_t>(gameMode) <= kMaxGameMode &&
           mapsPerGame >= 1;
}

SMatchupTally MatchupTally(const SMatchupData &matchup)
{
    SMatchupTally tally;
    for (const SMatchupMapData &map : matchup.maps)
    {
        ++tally.mapCount;
        for (std::size_t side = 0; side < 2; ++side)
        {
            switch (map.result[side])
            {
            case EResult::TR_BYE:
                // A bye raises both counters, so wins minus byes gives the wins that were played.
                // Forfeits and losses work the same way.
                ++tally.byes[side];
                ++tally.wins[side];
                break;
            case EResult::TR_WIN:
                ++tally.wins[side];
                break;
            case EResult::TR_FORFEIT:
                ++tally.forfeits[side];
                ++tally.losses[side];
                break;
            case EResult::TR_LOSS:
                ++tally.losses[side];
                break;
            default:
                break;
            }
        }
        // One known side is enough. A result that takes the default branch without being TR_TBD
        // still makes the map decided, though it adds no win or loss.
        if (map.result[0] != EResult::TR_TBD || map.result[1] != EResult::TR_TBD)
            ++tally.decidedCount;
    }
    return tally;
}

std::pair<EResult::Enum, EResult::Enum> MatchupResult(const SMatchupTally &tally)
{
    // Half the maps, rounded up: 3 maps need 2, 4 maps need 2 and 5 maps need 3.
    const std::int32_t needed = (tally.mapCount + 1) / 2;
    if (tally.decidedCount < needed)
        return {EResult::TR_TBD, EResult::TR_TBD};
    std::array<EResult::Enum, 2> results {EResult::TR_TBD, EResult::TR_TBD};
    for (std::size_t side = 0; side < 2; ++side)
    {
        // Byes are compared with played wins, and a tie goes to the bye: 2 wins with 1 bye compare
        // 1 < 1 and give TR_BYE, while 3 wins with 1 bye compare 1 < 2 and give TR_WIN.
        if (tally.wins[side] >= needed)
            results[side] = tally.byes[side] < tally.wins[side] - tally.byes[side] ? EResult::TR_WIN : EResult::TR_BYE;
        else if (tally.losses[side] >= needed)
            results[side] = tally.forfeits[side] < tally.losses[side] - tally.forfeits[side] ? EResult::TR_LOSS
                                                                                           : EResult::TR_FORFEIT;
    }
    return {results[0], results[1]};
}
} // namespace Tournament
