#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tournament
{
// The local player's tournament match is waiting (bPending: the private battle waits to be started) or ready
// against the opponent at opponentIndex of the matchup at position.
class PendingMatchupEvent : public IEvent
{
public:
    SBracketData bracket;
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
