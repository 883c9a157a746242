#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/RelayAllowList.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace LegacyNet
{
class CSpecifyMatchTicketMessage;
}

// Opens the realtime connection to the match's relay through the network queue, then hands the queue and the
// match ticket to the handshake, or the queue to the spectate wait for a spectator. A relay host outside the
// configured relay domain and allow-list is never connected to. Each attempt restarts the connection.
class CConnectToRelayState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "connect_to_relay";
    static constexpr std::uint8_t kDefaultAttempts = 6;

    // A quick match; fallback eNone or eFindMatch.
    CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                         const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                         std::string region, tExpansionSettings settings, tExpansionSchedule schedule,
                         tFallbackState fallback);
    // A private match.
    CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                         const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                         CPrivateMatchInvite invite);
    // A tournament match, a rematch, or (neither) a spectator.
    CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                         const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match);

    using CMatchmakingState::HandleEvent;
    // Disconnects and cleans the match up (a public match or the creator's) or leaves it.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void Process(const GameTime &gameTime) override;
    void Attempt() override;
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    std::string GetDebugText() const override;
    // Keeps the queue and closes what it still holds.
    void SetNetworkQueue(CLegacyNetworkQueue *networkQueue) override;

    // The CRC-32 of the match id's bytes, as the relay computes it.
    static std::uint32_t MatchTicket(const std::string &matchID);
    // "UDP" exactly; any other text means TCP.
    static bool IsUDP(const std::string &protocol) { return protocol == "UDP"; }

    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    const std::string &GetRegion() const { return m_region; }
    tFallbackState GetFallback() const { return m_fallback; }
    const CPrivateMatchInvite &GetInvite() const { return m_invite; }
    bool IsSpectator() const { return m_spectator; }

private:
    void RecordHandshake();

    CMatchData m_match;
    CLegacyNetworkQueue *m_networkQueue = nullptr;
    std::string m_region;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    tFallbackState m_fallback = CMatchmakingManager::eNone;
    CPrivateMatchInvite m_invite;
    bool m_spectator = false;
    std::string m_lastHost;
    std::uint16_t m_lastPort = 0;
    CRelayAllowList m_relays;
    // The total of the frame being processed, the base of the identity text's milliseconds.
    double m_now = 0.0;
};
