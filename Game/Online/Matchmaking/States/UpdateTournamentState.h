#pragma once

#include "Events/Observer.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"
#include "Game/Social/Tournaments/TournamentService.h"

#include <cstdint>

// Tells the tournament service that the created match of a tournament pairing is ready, every retry interval,
// and connects to the match's relay once the service confirms this match. It shares the invite-player state's
// name, and so its settings and the name in its error event.
class CUpdateTournamentState : public CMatchmakingState, public CObserver<Tournament::MapStateResultEvent>
{
public:
    static constexpr const char *kName = "invite_player";
    static constexpr std::uint8_t kDefaultAttempts = 3;
    // The reachability the notice reports: not known.
    static constexpr std::int32_t kReachableViaUnknown = 4;

    CUpdateTournamentState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match);
    ~CUpdateTournamentState() override;

    void Attempt() override;
    void Subscribe() override;
    void Unsubscribe() override;

    using CMatchmakingState::HandleEvent;
    // A success without error for this match hands over to the relay connection; anything else is ignored.
    void HandleEvent(Tournament::MapStateResultEvent *event, bool &stop) override;

    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
};
