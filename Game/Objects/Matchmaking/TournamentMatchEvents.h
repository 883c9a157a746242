#pragma once

#include "Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"

namespace Tournament
{
class CService;
}

// Hands the matchmaking manager's answers to the tournament service's match step: a finished match ends the
// active match attempt, a room that does not exist, is invalid or is full backs it out. Main thread only.
class CTournamentMatchEvents : public CObserver<MatchmakingEvents::CFinishedMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                               public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchFullEvent>
{
public:
    // Neither is owned; both outlive this.
    CTournamentMatchEvents(Tournament::CService *service, CEventManager *events);
    ~CTournamentMatchEvents() override;
    CTournamentMatchEvents(const CTournamentMatchEvents &) = delete;
    CTournamentMatchEvents &operator=(const CTournamentMatchEvents &) = delete;

    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchFullEvent *event, bool &stop) override;

private:
    Tournament::CService *m_service;
};
