#pragma once

#include "Game/Online/Matchmaking/States/MatchmakingState.h"

// The resting state of the foreground and the background: waits to be replaced.
class CIdleState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "idle";

    CIdleState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
               CDisconnectHelper *disconnectHelper)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper)
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
};
