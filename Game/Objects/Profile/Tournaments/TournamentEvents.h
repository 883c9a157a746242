#pragma once

#include "Events/EventManager.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tournament
{
// A bracket by its player ids: per level, per matchup, the players of that matchup.
using tBracket = std::vector<std::vector<std::vector<std::string>>>;

// The player ids of the matchup at the position; empty when the position is outside the bracket.
inline std::vector<std::string> GetMatchup(const tBracket &bracket, const SBracketPosition &position)
{
    if (position.roundIndex < 0 || position.matchupIndex < 0 ||
        static_cast<std::size_t>(position.roundIndex) >= bracket.size())
        return {};
    const auto &level = bracket[static_cast<std::size_t>(position.roundIndex)];
    if (static_cast<std::size_t>(position.matchupIndex) >= level.size())
        return {};
    return level[static_cast<std::size_t>(position.matchupIndex)];
}

// The local player's tournament match is waiting (bPending: the private battle waits to be started) or ready
// against the opponent at opponentIndex of the matchup at position.
class PendingMatchupEvent : public IEvent
{
public:
    tBracket bracket;
    SBracketPosition position;
    std::int32_t opponentIndex = 0;
    bool bPending = false;
};

// Opens the tournament screen on that tournament.
class GoToTournamentEvent : public IEvent
{
public:
    STournamentData tournament;
};
} // namespace Tournament
