/*
 * Keeps the first game-finished request; later calls leave its mode and flag unchanged.
 */
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"

void CLobbyNetHandler::SendGameFinished(std::int32_t mode, bool opponentLeft)
{
    if (m_gameFinishedSent)
        return;
    m_gameFinishedSent = true;
    m_gameFinishedMode = mode;
    m_gameFinishedOpponentLeft = opponentLeft;
}
