/*
 * Connects the network queue to the relay named by a match and chooses what follows. Settings and
 * the queue have to be supplied before Attempt can succeed: with neither a relay domain nor an
 * allow-list, no host is accepted. Attempt starts the connection, and Process watches for it and
 * records either the spectator's waiting state or, through RecordHandshake, the initial handshake.
 * A finished-match event ends the attempt and leads to clean-up or leaving instead.
 */
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"

#include "BaseApplication/LegacyFeatures.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Online/Matchmaking/States/SpectateWaitingState.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

#include <zlib.h>

#include <cmath>

// For public matches. The region, expansion settings, schedule and fallback are not used for
// connecting; they are kept for the handshake state. The attempt count is set only when the
// arguments fit, so a wrong call does not receive the default attempts.
CConnectToRelayState::CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                           CMatchData match, std::string region, tExpansionSettings settings,
                                           tExpansionSchedule schedule, tFallbackState fallback)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
        m_region(std::move(region)), m_settings(std::move(settings)), m_schedule(std::move(schedule)),
        m_fallback(fallback)
{
    if (blueprint->isPrivate)
        QXAssert(false, "Wrong constructor called");
    else if (fallback != CMatchmakingManager::eNone && fallback != CMatchmakingManager::eFindMatch)
        QXAssert(false, "Unsupported fallback state passed to ConnectToRelay");
    else if (!m_settings || !m_schedule)
        QXAssert(false, "Expansion schedule and expansion settings not provided");
    else
        SetAttempts(kDefaultAttempts);
}

// For private matches; the invitation is carried along to the handshake state.
CConnectToRelayState::CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                           CMatchData match, CPrivateMatchInvite invite)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
        m_invite(std::move(invite))
{
    if (QXAssert(blueprint->isPrivate, "Wrong constructor called"))
        SetAttempts(kDefaultAttempts);
}

// Serves rematches, tournament matches and spectators. A blueprint that is neither a rematch nor a
// valid tournament makes this a spectator, who gets no handshake.
CConnectToRelayState::CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                           CMatchData match)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
        m_spectator(!blueprint->isRematch && !blueprint->tournament.IsValid())
{
    SetAttempts(kDefaultAttempts);
}

// Derives the ticket from the match id alone, so everyone who knows the id computes the same
// number without exchanging it. For the id "123456789" the result is 0xCBF43926; an empty id gives
// 0.
std::uint32_t CConnectToRelayState::MatchTicket(const std::string &matchID)
{
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef *>(matchID.data()), static_cast<uInt>(matchID.size())));
}

void CConnectToRelayState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    m_relays.ApplyConfiguration(settings);
}

void CConnectToRelayState::SetNetworkQueue(CLegacyNetworkQueue *networkQueue)
{
    // An existing connection is closed because Process takes any connected queue as proof that
    // this match's relay was reached.
    m_networkQueue = networkQueue;
    if (m_networkQueue != nullptr)
        m_networkQueue->Disconnect(false);
}

void CConnectToRelayState::Attempt()
{
    if (!QXAssert(m_networkQueue != nullptr, "No network queue has been set"))
        return;
    if (m_networkQueue->IsConnected())
        return;
    // Checked before the queue is touched. Another attempt would meet the same address, so the
    // match is reported as invalid and the remaining attempts are dropped.
    if (!m_relays.Allows(m_match.relayAddress))
    {
        QX_PRINT("connect_to_relay: the relay host is outside the relay domain and allow-list; not connecting");
        GetEventManager()->SendEvent(new MatchmakingEvents::CInvalidMatchEvent());
        ClearAttempts();
        return;
    }
    const auto port = static_cast<std::uint16_t>(m_match.relayPort);
    m_networkQueue->ClearQueues();
    // The protocol is settled before it is used twice, in useUDP and in the connection call, so
    // that the two agree.
    bool udp = IsUDP(m_match.relayProtocol);
    if (udp && !m_networkQueue->IsTransitional())
    {
        // The legacy queue has no UDP transport.
        QX_PRINT("connect_to_relay: the legacy network queue connects a UDP match over TCP");
        udp = false;
    }
    m_networkQueue->useUDP = udp;
    m_networkQueue->matchText = m_match.matchId;
    const std::string userID = QXSession::Instance()->GetUserID().qxapiID;
    // Joins user, match, role and time. User "u1" hosting match "m7" at m_now 12.3456 gives
    // "u1:m7:host:12345", since 12345.6 is rounded down. The time sets apart sessions of the same
    // user and match.
    m_networkQueue->sessionID = StringHelper::Format("%s:%s:%s:%llu", userID.empty() ? "NO_VELO" : userID.c_str(),
                                                     m_match.matchId.c_str(), m_match.isHost ? "host" : "guest",
                                                     static_cast<unsigned long long>(std::floor(m_now * 1000.0)));
    const eRealtimeProtocol framing =
        LegacyFeatures::UseQXMultiProtocol() ? eRealtimeProtocol_QXMultiV2 : eRealtimeProtocol_ZUVO;
    SNetworkHost host;
    host.host = m_match.relayAddress;
    host.port = port;
    m_networkQueue->AttemptConnection(framing, udp, host);
    m_lastHost = host.host;
    m_lastPort = port;
}

void CConnectToRelayState::Process(const GameTime &gameTime)
{
    // Stored before the base class runs, so that an attempt made during its processing puts the
    // current time in the session id.
    m_now = gameTime.total;
    CMatchmakingState::Process(gameTime);
    // A successor that is already recorded, for instance by the base class just above, is not
    // replaced by the handshake.
    if (m_networkQueue == nullptr || !m_networkQueue->IsConnected() || HasNextState())
        return;
    if (m_spectator)
    {
        SetNextState(CMatchmakingManager::eSpectateWaiting,
                     new CSpectateWaitingState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                               m_match, m_networkQueue, MatchTicket(m_match.matchId)));
        return;
    }
    RecordHandshake();
}

void CConnectToRelayState::RecordHandshake()
{
    const std::uint32_t ticket = MatchTicket(m_match.matchId);
    // The signed cast keeps the bits: 0xCBF43926 becomes -873187034. The ticket message below
    // carries the same signed value.
    m_networkQueue->matchNumber = static_cast<std::int32_t>(ticket);
    // These timers apply only without a disconnect helper; otherwise its settings replace them, so
    // the values sent match those used locally.
    double disconnectSeconds = 30.0;
    double resumeSeconds = 6.0;
    if (CDisconnectHelper *helper = GetDisconnectHelper())
    {
        helper->Reset();
        // A reconnection presents the ticket again for this side: the relay seats a guest only as the guest.
        helper->SetLocalSide(m_match.isHost ? 0 : 1);
        disconnectSeconds = helper->GetSettings().disconnectTimer;
        resumeSeconds = helper->GetSettings().resumeTimer;
    }
    // The host is side 0 and the guest side 1, as given to the helper above; the two have to stay
    // in step.
    auto message = std::make_shared<LegacyNet::CSpecifyMatchTicketMessage>(
        static_cast<std::int32_t>(ticket), m_match.isHost ? 0 : 1, 0, m_match.matchId,
        static_cast<float>(disconnectSeconds), static_cast<float>(resumeSeconds));

    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    QXModuleMatchMaker *module = &Module();
    CInitialHandshakeState *handshake = nullptr;
    // These matches have a fixed opponent or invitation, so their handshake gets m_invite, which
    // is empty unless the private constructor filled it. Public matches take the other branch and
    // pass on the expansion data.
    if (blueprint.isRematch || blueprint.isPrivate || blueprint.tournament.IsValid())
    {
        // A rematch of a private match does not announce a newly created match.
        if (!blueprint.isRematch && blueprint.isPrivateMatchCreator)
            GetEventManager()->SendEvent(new MatchmakingEvents::CPrivateMatchCreatedEvent(m_match, &blueprint));
        handshake = new CInitialHandshakeState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                               m_match, m_networkQueue, m_invite, message);
    }
    else
    {
        handshake =
            new CInitialHandshakeState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_match,
                                       m_networkQueue, m_region, m_settings, m_schedule, m_fallback, message);
    }
    SetNextState(CMatchmakingManager::eInitialHandshake, handshake);
}

void CConnectToRelayState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &)
{
    // The event's match, when it has one, replaces the stored one, so that the clean-up below acts
    // on the match that was reported.
    if (event->m_hasMatch)
        m_match = event->m_match;
    // Unsubscribing comes first, so that events raised from here on do not reach this state again.
    // Closing the connection also keeps Process from recording a handshake for a finished match.
    Unsubscribe();
    if (m_networkQueue != nullptr)
        m_networkQueue->Disconnect(false);
    RecordCleanupOrLeave(m_match);
}

std::string CConnectToRelayState::GetDebugText() const
{
    // Shows the host and port of the latest connection attempt; a refused host does not appear
    // here.
    return StringHelper::Format("Connecting to relay: %s:%d", m_lastHost.c_str(), static_cast<int>(m_lastPort));
}
