#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"

#include <string>

class CMainMenuScreen;

// The main menu's requests to watch a match. A request that arrives while the replay browser or the
// spectate wait is open is left to them; any other is kept (a later one replaces it) until the menu can open
// the replay browser on it: in a resting state, the clan screens closed, no lobby and no menu popup open or
// queued. Main thread only.
class CMainMenuWatchRequests : public CObserver<CWatchMatchEvent>
{
public:
    explicit CMainMenuWatchRequests(CMainMenuScreen &menu);

    void HandleEvent(CWatchMatchEvent *event, bool &stop) override;
    // Once a frame: opens the replay browser when the kept request can go.
    void Process();

    bool HasPending() const { return m_pending; }
    const std::string &GetPendingMatch() const { return m_match; }

private:
    bool IsOpen(const char *name) const;

    CMainMenuScreen &m_menu;
    bool m_pending = false;
    std::string m_match;
    std::string m_owner;
};
