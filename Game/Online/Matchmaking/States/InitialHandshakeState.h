#pragma once

#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class CPlayerProfileV1;
struct QXResponseMatchmakingInviteSet;
namespace LegacyNet
{
class CSpecifyMatchTicketMessage;
}

// Over the connected relay: sends the match ticket, the relay's clean-up timer and the local player's record,
// one per frame, and collects the opponent's. Once the exchange is complete and the screens ask, agrees on the
// host's map, announces the match as ready and moves to the in-game state. The own record answers the
// opponent's only until the opponent's first record arrived, so two devices never echo records. Names from the
// opponent's record are taken only when they are plain names (and a known map when a map catalogue is set);
// otherwise the handshake ends with the error events.
class CInitialHandshakeState : public CMatchmakingState,
                               public CObserver<MatchmakingEvents::CCheckMatchReadyEvent>,
                               public CObserver<MatchmakingEvents::CPrivateInviteSent>,
                               public CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>,
                               public CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>
{
public:
    static constexpr const char *kName = "initial_handshake";
    static constexpr float kDefaultCleanupTimer = 10.0f;
    static constexpr double kPrivateMaxWait = 60.0;
    using tTicket = std::shared_ptr<LegacyNet::CSpecifyMatchTicketMessage>;
    using tIsKnownMap = std::function<bool(const std::string &map)>;

    // A quick match: the wait is half the settings' maximum wait; fallback eNone or eFindMatch.
    CInitialHandshakeState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                           CMatchData match, CLegacyNetworkQueue *networkQueue, std::string region,
                           tExpansionSettings settings, tExpansionSchedule schedule, tFallbackState fallback,
                           tTicket ticket);
    // A private match, a rematch or a tournament match: waits 60 s. The ticket may be null (already presented).
    CInitialHandshakeState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                           CMatchData match, CLegacyNetworkQueue *networkQueue, CPrivateMatchInvite invite,
                           tTicket ticket);
    ~CInitialHandshakeState() override;

    using CMatchmakingState::HandleEvent;
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteSent *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *event, bool &stop) override;
    // The relay's notice that the opponent's connection closed: the handshake ends as at its time limit.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *event, bool &stop) override;
    void Process(const GameTime &gameTime) override;
    void Attempt() override;
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    std::string GetDebugText() const override;
    void Subscribe() override;
    void Unsubscribe() override;

    void SetPlayerProfile(CPlayerProfileV1 *profile) { m_profile = profile; }
    // The maps a peer may name; without one any plain name is taken.
    void SetMapCatalog(tIsKnownMap isKnownMap) { m_isKnownMap = std::move(isKnownMap); }
    void SendPlayerInfo();
    // The answer to the query of one watched invitation: it is declined when the answer no longer holds it.
    void RequestCallback(const std::shared_ptr<CPrivateMatchInvite> &asked, const QXError *error,
                         const QXResponseMatchmakingInviteSet &answer);

    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    CPlayerProfileV1 *GetPlayerProfile() const { return m_profile; }
    double GetMaxWait() const { return m_maxWait; }
    float GetCleanupTimer() const { return m_cleanupTimer; }
    int GetInfoSends() const { return m_infoSends; }
    const tTicket &GetTicket() const { return m_ticket; }
    bool IsComplete() const;

private:
    void ConnectionLost();
    // Leaves the relay and falls back to the search (a public match with a fallback) or ends.
    void GiveUp();
    void OpponentLeft();
    void Fail(const char *reason);
    bool CheckPeerNames(const SSendingPlayerInfo &record) const;

    CLegacyNetworkQueue *m_networkQueue;
    CPlayerProfileV1 *m_profile = nullptr;
    std::string m_region;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    tFallbackState m_fallback = CMatchmakingManager::eNone;
    bool m_infoSent = false;
    bool m_infoReceived = false;
    bool m_cleanupTimerSent = false;
    float m_cleanupTimer = kDefaultCleanupTimer;
    CMatchData m_match;
    SSendingPlayerInfo m_opponentInfo;
    double m_timeWaited = 0.0;
    double m_maxWait = kPrivateMaxWait;
    tTicket m_ticket;
    bool m_ticketPending;
    bool m_awaitingTicketReply;
    CPrivateMatchInvite m_invite;
    std::list<std::shared_ptr<CPrivateMatchInvite>> m_watchedInvites;
    tIsKnownMap m_isKnownMap;
    int m_infoSends = 0;
    bool m_valid = true;
};
