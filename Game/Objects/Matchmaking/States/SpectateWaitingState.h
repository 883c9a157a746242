#pragma once

#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <cstdint>

// A spectator connected to the match's relay. Its waiting for both streams comes with a later change; the state
// keeps the match, the connected queue and the ticket.
class CSpectateWaitingState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "spectate_waiting";

    CSpectateWaitingState(QXModuleMatchMaker *module, CEventManager *eventManager,
                          const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                          CLegacyNetworkQueue *networkQueue, std::uint32_t ticket)
          : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
            m_networkQueue(networkQueue), m_ticket(ticket)
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    std::uint32_t GetTicket() const { return m_ticket; }

private:
    CMatchData m_match;
    CLegacyNetworkQueue *m_networkQueue;
    std::uint32_t m_ticket;
};
