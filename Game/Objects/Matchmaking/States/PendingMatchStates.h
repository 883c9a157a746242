#pragma once

#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"

#include <string>

// The least form of the state that follows a created tournament match, so that the create state can install it;
// it keeps what it is given and waits to be replaced. The states of a joined match are included with it.

// Tells the tournament service the created match of a tournament matchup.
class CUpdateTournamentState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "update_tournament";

    CUpdateTournamentState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
};
