/*
 * Listens for four matchmaking events and passes each on to the tournament service. A finished
 * match goes to OnFinishedMatch, while the three failures share OnMatchmakingFailed.
 */
#include "Game/Objects/Matchmaking/TournamentMatchEvents.h"

#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Platform/Shared/Assert.h"

CTournamentMatchEvents::CTournamentMatchEvents(Tournament::CService *service, CEventManager *events)
    : m_service(service)
{
    // Each base is named because all four observer bases offer Subscribe, and an unqualified call
    // would be ambiguous.
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(events);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(events);
}

CTournamentMatchEvents::~CTournamentMatchEvents()
{
    // Mirrors the constructor base by base; an event added there needs its line here too.
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(nullptr);
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &)
{
    // Without a service the event is ignored.
    if (m_service != nullptr)
        m_service->OnFinishedMatch();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CMatchDoesNotExist *, bool &)
{
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CInvalidMatchEvent *, bool &)
{
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}

void CTournamentMatchEvents::HandleEvent(MatchmakingEvents::CMatchFullEvent *, bool &)
{
    // A full room is asserted on as well as handled: where execution continues past the assert,
    // the attempt is backed out like the other failures.
    QXAssert(false, "[Tournaments] CMatchFullEvent");
    if (m_service != nullptr)
        m_service->OnMatchmakingFailed();
}
