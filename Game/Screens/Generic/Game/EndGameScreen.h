#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <array>
#include <cstdint>
#include <string>

// What "EndGameScreen" opens with: the result event's values, both players, the lives at the end and where the
// player goes next.
class SEndGameScreenData : public IScreenData
{
public:
    bool won = false;
    std::uint32_t reason = 0;
    std::uint32_t medallions = 0;
    std::uint64_t battleScore = 0;
    std::string returnScreen;
    bool returnToLobbyAfterGame = false;
    std::array<SPlayerMatchInfo, 2> players;
    std::int32_t localSide = 0;
    Tournament::STournamentData tournament;
    std::int32_t loserLives = 0;
    std::int32_t winnerLives = 0;
    bool ghost = false;
    bool ghostWin = false;
    // A loss: whether its return screen is "TournamentScreen", and whether it was out of lives or towers,
    // surrendered or at the round limit (not a disconnection).
    bool returnToTournament = false;
    bool normalDefeat = false;
};
