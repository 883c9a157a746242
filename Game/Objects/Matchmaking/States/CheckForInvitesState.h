#pragma once

#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <functional>
#include <map>
#include <string>

class CPlayerProfileV1;

// Holds the private-match invitations addressed to the local player and turns an accepted one into a join of
// its match. The polling of the matchmaker comes with a later change; until then invitations are only those
// handed in with HoldInvite.
class CCheckForInvitesState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "check_for_invites";
    using tNewInviteCallback = std::function<void(const std::string &inviterID)>;
    using tInviteMap = std::map<std::string, CPrivateMatchInvite>;

    CCheckForInvitesState(QXModuleMatchMaker *module, CEventManager *eventManager,
                          const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                          CPlayerProfileV1 *profile, tNewInviteCallback callback);

    void Attempt() override {}

    // Keeps the invitation under its match id and tells the callback its inviter.
    void HoldInvite(const CPrivateMatchInvite &invite);
    // False, with a log line, for an invitation not held. Otherwise every other invitation is declined on the
    // matchmaker and the join of the accepted one is recorded as successor.
    bool AcceptInvite(const CPrivateMatchInvite &invite);
    // Removes the invitation here and on the matchmaker; an id not held only logs.
    void DeclineInvite(const std::string &matchID);

    const tInviteMap &GetInvites() const { return m_invites; }
    CPlayerProfileV1 *GetPlayerProfile() const { return m_profile; }

private:
    enum eRemoveOp
    {
        eRemoveAndNotify = 0,
        eRemoveLocally = 1,
    };
    void RemoveInvite(tInviteMap::iterator entry, eRemoveOp op);

    CPlayerProfileV1 *m_profile;
    tNewInviteCallback m_callback;
    tInviteMap m_invites;
};
