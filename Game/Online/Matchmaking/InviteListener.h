#pragma once

#include "Events/Observer.h"
#include "Game/Online/Matchmaking/InviteHandler.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"

#include <string>

class CGameSystemPointers;
struct RoomInfo;

namespace Invites
{
enum eInviteError
{
    eInviteError_None = 0,
    // The matchmaking manager did not accept the invitation.
    eInviteError_AcceptFailed = 1,
    // The room list has no room with the invitation's CRC; the join goes on.
    eInviteError_NoRoomInfo = 2,
};

// A private match's blueprint with the local player's public face from the profile (name, account id, avatar,
// clan, counters and win/loss ratio) and the connection type; no game mode (6).
CMatchmakingBlueprint LocalPrivateMatchBlueprint(const CGameSystemPointers *bundle);

// The part a menu screen takes in private-match invitations: it presents announced invitations through its
// handler, forwards accepts and declines to the matchmaking manager, starts invitation polling, and turns
// platform invitations into an immediate poll. The screen supplies the hooks. Main thread only.
class Listener : public CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>
{
public:
    using tPrivateInviteAcceptedEvent = MatchmakingEvents::CPrivateInviteAcceptedEvent;

    // The handler's clock is the media clock unless one is given.
    explicit Listener(CGameSystemPointers *bundle, CInviteHandler::tClock clock = {});
    ~Listener() override;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    void HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent *event, bool &stop) override;
    void HandleEvent(tPrivateInviteAcceptedEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent *event, bool &stop) override;

    // Whether the screen deals with invitations now.
    virtual bool CanShowInvite() = 0;
    // Whether a received invitation may open its notification bar directly.
    virtual bool CanShowInviteNotification() = 0;
    virtual void HandlePrivateMatchJoined(const std::string &matchID, const CMatchmakingBlueprint &blueprint) = 0;
    virtual void HandlePrivateMatchAccepted(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &blueprint,
                                            RoomInfo *room) = 0;
    virtual void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &invite, eInviteError error) = 0;
    // Polls in the foreground while idle, in the background while waiting to spectate; harmless every frame.
    // The tag goes with the inviters' statistics requests.
    virtual void StartInviteChecks(const std::string &tag);

    // Asks the invite-checking state to announce one invitation.
    void NotifyInvites();
    CMatchmakingBlueprint BuildPrivateMatchBlueprint() const;
    // Each platform with a pending invitation and a signed-in player drops one and triggers a poll.
    void CheckPlatformInvites();

    CInviteHandler &GetHandler() { return m_handler; }

private:
    CGameSystemPointers *m_bundle;
    CInviteHandler m_handler;
};
} // namespace Invites
