/*
 * Three states that take a match, the local player or an opponent off the matchmaking service.
 * Each repeats its request from Attempt until a callback sets m_answered, and that same callback
 * records the next state. Removing the match or leaving it leads to the internet test, while
 * removing an opponent leads back to the handshake with the same match and network queue.
 */
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"

#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

CCleanupMatchState::CCleanupMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                       const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                       std::string matchID)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_matchID(std::move(matchID))
{
    // The number of attempts is not limited, because a lost request has to be repeated until the
    // service answers.
    SetInfiniteAttempts(true);
}

void CCleanupMatchState::Attempt()
{
    // Having sent the remove is not enough to stop; without an answer the next attempt sends it
    // again.
    if (m_sent && m_answered)
        return;
    m_sent = true;
    Module().Remove(m_matchID,
                    [this](const QXError *error, QXResponseMatchmakingRemoveMatch)
                    {
                        // The returned error kind is not used: whether the remove succeeded or
                        // failed, the internet test follows.
                        ProcessQXError(error, false);
                        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
                        m_answered = true;
                    });
}

CLeaveMatchState::CLeaveMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                   const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                   CMatchData match)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
{
    SetInfiniteAttempts(true);
}

void CLeaveMatchState::Attempt()
{
    if (m_answered)
        return;
    // Names the local player by the global id stored in the match, so the match itself is not
    // removed.
    Module().Leave({m_match.matchId, m_match.playerGlobalId},
                   [this](const QXError *error, QXResponseMatchmakingLeave)
                   {
                       ProcessQXError(error, false);
                       SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
                       m_answered = true;
                   });
}

CRemovePlayerFromMatchState::CRemovePlayerFromMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                                         const CMatchmakingBlueprint *blueprint,
                                                         CDisconnectHelper *disconnectHelper, CMatchData match,
                                                         CLegacyNetworkQueue *networkQueue, std::string opponentID)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
      m_networkQueue(networkQueue), m_opponentID(std::move(opponentID))
{
    SetInfiniteAttempts(true);
}

void CRemovePlayerFromMatchState::Attempt()
{
    if (m_answered)
        return;
    // Same request as in CLeaveMatchState, but with the opponent's id in place of the local
    // player's.
    Module().Leave({m_match.matchId, m_opponentID},
                   [this](const QXError *, QXResponseMatchmakingLeave)
                   {
                       m_answered = true;
                       // The queue is handed on without being disconnected, so the creator keeps
                       // its relay connection. The invitation is empty and the message null,
                       // whereas CConnectToRelayState passes a ticket message after making a new
                       // connection.
                       SetNextState(CMatchmakingManager::eInitialHandshake,
                                    new CInitialHandshakeState(&Module(), GetEventManager(), GetBlueprint(),
                                                               GetDisconnectHelper(), m_match, m_networkQueue,
                                                               CPrivateMatchInvite(), nullptr));
                   });
}
