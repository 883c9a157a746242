#pragma once

#include "Events/Observer.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"
#include "Game/Profile/PlayerStats.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

class CPlayerProfileV1;
struct QXResponseMatchmakingInvite;
struct QXResponseMatchmakingInviteData;
struct QXResponseMatchmakingInviteSet;

// The match ids of every invitation removed so far; the manager owns it, so a later state removes again what an
// earlier one removed.
using tRemovedInvites = std::deque<std::string>;

// Polls the matchmaker for the private-match invitations addressed to the local player, keeps the valid ones
// (one per inviter), announces them one at a time once the inviter's statistics have arrived, and turns an
// accepted one into a join of its match.
class CCheckForInvitesState : public CMatchmakingState,
                              public CObserver<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>,
                              public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kName = "check_for_invites";
    using tNewInviteCallback = std::function<void(const std::string &inviterID)>;
    using tInviteMap = std::map<std::string, CPrivateMatchInvite>;
    using tNotifyInvites = MatchmakingEvents::CNotifyInvitedPrivateGamesEvent;
    using tResponseInviteData = QXResponseMatchmakingInviteData;

    // removed must outlive the state.
    CCheckForInvitesState(QXModuleMatchMaker *module, CEventManager *eventManager,
                          const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                          CPlayerProfileV1 *profile, tNewInviteCallback callback, tRemovedInvites *removed);
    ~CCheckForInvitesState() override;

    // "private_matches"."invite_check_interval" (seconds) becomes the poll interval.
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    // One poll, when the web-API session is open.
    void Attempt() override;
    void Subscribe() override;
    void Unsubscribe() override;

    void RequestCallback(const QXError *error, const QXResponseMatchmakingInviteSet &response);
    // Reads one invitation's metadata (another player's text); false, with a log line, when it is unusable.
    bool BuildInviteFromVeLOResponse(CPrivateMatchInvite &invite, const tResponseInviteData &data) const;

    // Keeps a new invitation under its match id as pending and tells the callback its inviter; one already held
    // is left as it is.
    void HoldInvite(const CPrivateMatchInvite &invite);
    // False, with a log line, for an invitation not held. Otherwise every other invitation is declined on the
    // matchmaker and the join of the accepted one is recorded as successor.
    bool AcceptInvite(const CPrivateMatchInvite &invite);
    // Removes the invitation here and on the matchmaker; an id not held only logs.
    void DeclineInvite(const std::string &matchID);

    using CMatchmakingState::HandleEvent;
    // Announces the oldest pending invitation whose inviter's statistics have arrived.
    void HandleEvent(tNotifyInvites *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    const tInviteMap &GetInvites() const { return m_invites; }
    const std::deque<std::string> &GetPending() const { return m_pending; }
    CPlayerProfileV1 *GetPlayerProfile() const { return m_profile; }

private:
    enum eRemoveOp
    {
        eRemoveAndNotify = 0,
        eRemoveLocally = 1,
    };
    void AddInviteGroup(const QXResponseMatchmakingInvite &group);
    void RemoveDuplicateInvites();
    void RemoveInvite(tInviteMap::iterator entry, eRemoveOp op);
    bool WasRemoved(const std::string &matchID) const;

    CPlayerProfileV1 *m_profile;
    tNewInviteCallback m_callback;
    tRemovedInvites *m_removed;
    std::deque<std::string> m_pending;
    tInviteMap m_invites;
};
