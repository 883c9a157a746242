#pragma once

#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <memory>

// Runs in the background while one private-match invitation is delivered to the matchmaker. The delivery itself
// comes with a later change; the state keeps the invitation the manager built.
class CInvitePlayerState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "invite_player";

    CInvitePlayerState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                       CDisconnectHelper *disconnectHelper, std::shared_ptr<CPrivateMatchInvite> invite)
          : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_invite(std::move(invite))
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    const std::shared_ptr<CPrivateMatchInvite> &GetInvite() const { return m_invite; }

private:
    std::shared_ptr<CPrivateMatchInvite> m_invite;
};
