#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Online/Matchmaking/InviteListener.h"
#include "Game/Social/Tournaments/TournamentEvents.h"

#include <string>

class CMainMenuScreen;

// The main menu's requests to watch a match. A request that arrives while the replay browser or the
// spectate wait is open is left to them; any other is kept (a later one replaces it) until the menu can open
// the replay browser on it: in a resting state, the clan screens closed, no lobby and no menu popup open or
// queued. A request for the clan chat (a replay shared to the clan) is kept the same way until the menu can
// open its clan screens; one that finds them open is done. Main thread only.
class CMainMenuWatchRequests : public CObserver<CWatchMatchEvent>, public CObserver<COpenClanChatEvent>
{
public:
    explicit CMainMenuWatchRequests(CMainMenuScreen &menu);

    // Both requests, with one manager (null: none).
    void Subscribe(CEventManager *events);
    void HandleEvent(CWatchMatchEvent *event, bool &stop) override;
    void HandleEvent(COpenClanChatEvent *event, bool &stop) override;
    // Once a frame: opens the replay browser or the clan screens when the kept request can go.
    void Process();

    bool HasPending() const { return m_pending; }
    bool HasPendingClanChat() const { return m_clanChatPending; }
    const std::string &GetPendingMatch() const { return m_match; }
    // Where the kept request came from ("DeepLink", "ClanLink").
    const std::string &GetPendingSource() const { return m_owner; }

private:
    bool IsOpen(const char *name) const;
    bool IsResting() const;
    void ProcessClanChat();

    CMainMenuScreen &m_menu;
    bool m_clanChatPending = false;
    bool m_pending = false;
    std::string m_match;
    std::string m_owner;
};

// The main menu's part in private-match invitations: it lets invitations show while the menu rests (a sub-screen
// in place or over it, or idle) with none of the screens that hold the player open, shows them at once only
// outside the menu's own resting states with no menu popup open, and turns a joined match or an accepted
// invitation into the matchmaking screen, a failed acceptance into an alert in the popup queue. An invitation shown
// at once opens its notification bar over the screen the player is in. Main thread only.
class CMainMenuInvites : public Invites::Listener,
                         public CObserver<MatchmakingEvents::CShowInviteNotificationEvent>
{
public:
    CMainMenuInvites(CMainMenuScreen &menu, CGameSystemPointers *bundle);
    ~CMainMenuInvites() override;

    // Every frame: polls for invitations while no matchmaking, lobby or spectate-wait screen is open and the
    // internet skip is off; announces waiting invitations while the menu rests past its slide-out with no
    // matchmaking, lobby or loading screen open and no menu popup open or queued.
    void ProcessFrame();
    bool CanShowInvite() override;
    bool CanShowInviteNotification() override { return ShowInviteImmediately(); }
    bool ShowInviteImmediately();
    void HandlePrivateMatchJoined(const std::string &matchID, const CMatchmakingBlueprint &blueprint) override;
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &blueprint,
                                    RoomInfo *room) override;
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &invite, Invites::eInviteError error) override;
    void HandleEvent(MatchmakingEvents::CShowInviteNotificationEvent *event, bool &stop) override;
    using Invites::Listener::HandleEvent;

private:
    void SwitchTo(const std::string &target, std::unique_ptr<IScreenData> data);

    CMainMenuScreen &m_menu;
    CGameSystemPointers *m_pointers;
};

// The main menu's tournament notices: a waiting or ready tournament match asks "GO" through the popup queue (one
// question at a time), a request to go to a tournament opens its screen over the darkened menu; both are left to
// the tournament screen while it is open. Main thread only.
class CMainMenuTournamentEvents : public CObserver<Tournament::PendingMatchupEvent>,
                                  public CObserver<Tournament::GoToTournamentEvent>
{
public:
    explicit CMainMenuTournamentEvents(CMainMenuScreen &menu);
    ~CMainMenuTournamentEvents() override;

    void Subscribe(CEventManager *events);
    void HandleEvent(Tournament::PendingMatchupEvent *event, bool &stop) override;
    void HandleEvent(Tournament::GoToTournamentEvent *event, bool &stop) override;
    // The answers of its questions: GO opens the service's current tournament over the darkened menu, FORFEIT
    // leaves it, NOT YET does nothing; false for any other name.
    bool HandleAnswer(const std::string &name);

private:
    bool IsTournamentScreenOpen() const;
    // The sub-screens beside the menu play their exit; the tournament screen opens over the darkened menu.
    void OpenTournament(const Tournament::STournamentData &tournament);

    CMainMenuScreen &m_menu;
};
