/*
 * Brings two players on the relay to the point where the match can start. Process takes one
 * outgoing step per call, in the order ticket, clean-up timer, player info, while the event
 * handlers note what comes back. When CCheckMatchReadyEvent finds all of it done, the opponent's
 * data is published in a CMatchReadyEvent and CInGameState takes over. A timeout or a departed
 * opponent ends in GiveUp, a lost connection in ConnectionLost. In private matches, Attempt also
 * asks whether the invitations sent are still open.
 */
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Online/Matchmaking/States/FindMatchState.h"
#include "Game/Online/Matchmaking/States/InGameState.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
const char *YesNo(bool value) { return value ? "true" : "false"; }

// A cosmetic or map name from the peer: empty, or a plain name that cannot leave its folder.
bool IsPlainName(const std::string &name) { return name.empty() || DefinitionName::IsSafe(name, ""); }
} // namespace

// For public matches, which may fall back to a new search. Both ticket flags are initialised from
// m_ticket, not from the moved-from parameter, so the class has to declare m_ticket before them.
CInitialHandshakeState::CInitialHandshakeState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                               const CMatchmakingBlueprint *blueprint,
                                               CDisconnectHelper *disconnectHelper, CMatchData match,
                                               CLegacyNetworkQueue *networkQueue, std::string region,
                                               tExpansionSettings settings, tExpansionSchedule schedule,
                                               tFallbackState fallback, tTicket ticket)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_networkQueue(networkQueue),
        m_region(std::move(region)), m_settings(std::move(settings)), m_schedule(std::move(schedule)),
        m_fallback(fallback), m_match(std::move(match)), m_ticket(std::move(ticket)),
        m_ticketPending(m_ticket != nullptr), m_awaitingTicketReply(m_ticket != nullptr)
{
    if (blueprint->isPrivate)
        m_valid = QXAssert(false, "Wrong constructor called");
    else if (fallback != CMatchmakingManager::eNone && fallback != CMatchmakingManager::eFindMatch)
        m_valid = QXAssert(false, "Unsupported fallback state");
    else if (!m_settings || !m_schedule)
        m_valid = QXAssert(false, "Expansion schedule and settings not provided");
    // An invalid state stays without subscriptions of its own and without endless attempts, and
    // Process does no more than the base's work for it.
    if (!m_valid)
        return;
    SetInfiniteAttempts(true);
    // The handshake gets half of the configured maximum wait: with maxWaitTime 60 it gives up
    // after 30 seconds.
    m_maxWait = static_cast<double>(m_settings->maxWaitTime) / 2.0;
    Subscribe();
}

// For private matches, rematches and tournaments. It sets neither expansion settings nor a
// schedule nor a fallback, as no search follows a failed handshake here.
CInitialHandshakeState::CInitialHandshakeState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                               const CMatchmakingBlueprint *blueprint,
                                               CDisconnectHelper *disconnectHelper, CMatchData match,
                                               CLegacyNetworkQueue *networkQueue, CPrivateMatchInvite invite,
                                               tTicket ticket)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_networkQueue(networkQueue),
        m_match(std::move(match)), m_ticket(std::move(ticket)), m_ticketPending(m_ticket != nullptr),
        m_awaitingTicketReply(m_ticket != nullptr), m_invite(std::move(invite))
{
    m_valid = QXAssert(blueprint->isPrivate || blueprint->isRematch || blueprint->tournament.IsValid(),
                       "Wrong constructor called");
    if (!m_valid)
        return;
    SetInfiniteAttempts(true);
    Subscribe();
}

CInitialHandshakeState::~CInitialHandshakeState() { CInitialHandshakeState::Unsubscribe(); }

void CInitialHandshakeState::Subscribe()
{
    CMatchmakingState::Subscribe();
    // The constructors call this only after their checks passed; the test covers a later call on
    // an invalid state, which then gets the base's subscriptions only.
    if (!m_valid)
        return;
    CEventManager *events = GetEventManager();
    CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(events);
    if (GetBlueprint()->isPrivate)
        CObserver<MatchmakingEvents::CPrivateInviteSent>::Subscribe(events);
    if (m_ticketPending)
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(events);
}

// Covers the conditional observers as well, whichever of them Subscribe() or Process took up. An
// observer added to Subscribe() needs its counterpart here, because the destructor relies on this
// method.
void CInitialHandshakeState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CCheckMatchReadyEvent>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CPrivateInviteSent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateInviteSent>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::GetSubscribedManager());
}

void CInitialHandshakeState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const bool isPrivate = GetBlueprint()->isPrivate;
    const auto found = settings.find(isPrivate ? "private_matches" : "public_matches");
    if (found == settings.end() || found->second.type() != json_spirit::obj_type)
        return;
    const json_spirit::mObject &section = found->second.get_obj();
    float value = 0.0f;
    // Only private matches read their wait from the configuration; a public match keeps the half
    // computed in its constructor. Reading into a local leaves the members alone when a key is
    // absent.
    if (isPrivate && ReadFloat(section, "max_wait_time", value))
        m_maxWait = value;
    if (ReadFloat(section, "handshake_cleanup_timer", value))
        m_cleanupTimer = value;
}

// Both directions must be finished: the peer's record is in, ours and the timer are out, and a
// ticket, if there was one, has been sent and answered. Without a ticket the last two flags are
// false from the start.
bool CInitialHandshakeState::IsComplete() const
{
    return m_infoReceived && m_infoSent && m_cleanupTimerSent && !m_ticketPending && !m_awaitingTicketReply;
}

void CInitialHandshakeState::Process(const GameTime &gameTime)
{
    CMatchmakingState::Process(gameTime);
    // The base's Process may already have chosen a next state or stopped this one; going on would
    // send messages for a handshake that is over.
    if (!m_valid || HasNextState() || IsStopped())
        return;
    m_timeWaited += static_cast<double>(gameTime.elapsed);
    // This test has to come before the time limit, because GiveUp uses the queue without a null
    // check.
    if (m_networkQueue == nullptr || !m_networkQueue->IsConnected())
    {
        ConnectionLost();
        return;
    }
    if (m_timeWaited >= m_maxWait)
    {
        QX_PRINT("initial_handshake: no complete handshake with the opponent within %.0f s", m_maxWait);
        GiveUp();
        return;
    }
    if (m_ticketPending)
    {
        // Listening starts before the ticket goes out, so that the reply cannot be missed.
        CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(GetEventManager());
        // The relay's stream framing cannot carry the bytes "FN"; such a ticket is refused, never sent cut.
        if (!m_networkQueue->Send(*m_ticket))
            QX_PRINT("initial_handshake: the relay connection's framing cannot carry this match's ticket; not sent");
        // The ticket gets a single try, even if the send was refused. m_awaitingTicketReply stays
        // set until a reply comes, so without one the handshake cannot complete and runs into the
        // time limit.
        m_ticketPending = false;
        return;
    }
    // The return keeps this to one step per call. With a ticket, the first call sends the ticket,
    // the second the timer and the third the player info; without one, the timer goes first.
    if (!m_cleanupTimerSent)
    {
        m_networkQueue->Send(LegacyNet::CSetCleanupTimerMessage(m_cleanupTimer));
        m_cleanupTimerSent = true;
        return;
    }
    if (!m_infoSent)
    {
        SendPlayerInfo();
        m_infoSent = true;
    }
}

// Needs a queue that is not null; both callers check that first. The new search gets eNone as its
// fallback, so it gives up by itself instead of creating a match. In all other cases clearing the
// attempts ends the state.
void CInitialHandshakeState::GiveUp()
{
    m_networkQueue->Disconnect(false);
    if (m_settings && m_schedule && m_fallback == CMatchmakingManager::eFindMatch)
        SetNextState(CMatchmakingManager::eFindMatch,
                     new CFindMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_region,
                                         m_settings, m_schedule, CMatchmakingManager::eNone));
    else
        ClearAttempts();
}

// Shared by both disconnect events. The guards make a second event harmless once a next state is
// set or the state has stopped.
void CInitialHandshakeState::OpponentLeft()
{
    if (!m_valid || HasNextState() || IsStopped() || m_networkQueue == nullptr)
        return;
    QX_PRINT("initial_handshake: the opponent left the match before the handshake was complete");
    GiveUp();
}

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &) { OpponentLeft(); }

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *, bool &) { OpponentLeft(); }

void CInitialHandshakeState::SendPlayerInfo()
{
    QXAssert(m_profile != nullptr, "Player profile not set");
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    SSendingPlayerInfo record;
    record.PlayerName = blueprint.displayName;
    record.MapName = blueprint.map;
    record.ZorbDecal = blueprint.zorbDecal;
    record.ProfileSkin = blueprint.profileSkin;
    record.ProjectileSkin = blueprint.projectileSkin;
    record.ClanID = blueprint.guildID;
    record.Wins = blueprint.wins;
    record.CardWinStreak = blueprint.winsCard;
    record.WinStreak = blueprint.winsStandard;
    record.Losses = blueprint.losses;
    record.CardLossStreak = blueprint.lossesCard;
    record.LossStreak = blueprint.lossesStandard;
    record.Score = blueprint.battleScore;
    // These two fields have general names but fixed uses: the flag tells the peer that our match
    // is private, and the value carries our connection type. The ready handler reads them back in
    // the same sense.
    record.RequestFlag = blueprint.isPrivate ? 1 : 0;
    record.RequestValue = blueprint.connectionType;
    record.Avatar = blueprint.avatar;
    record.SessionUserID = blueprint.accountUserID;
    record.Medallions = blueprint.medallions;
    record.UserID = blueprint.analyticsUserID;
    // The receiver passes this text to CInGameState as the opponent's ID, which is what removing a
    // player from a private match works with.
    record.MatchInfoText = m_match.playerGlobalId;
    record.ActiveTowerSkins = blueprint.activeTowerSkins;
    SendNetworkEvent(record, m_networkQueue);
    // Counts actual sends. The step in Process and the answer to the first record each send once,
    // so the count can reach 2.
    ++m_infoSends;
}

// One unacceptable name rejects the whole record. Empty names pass, so a player without a skin is
// not refused; a guest's check for an empty map follows in the ready handler.
bool CInitialHandshakeState::CheckPeerNames(const SSendingPlayerInfo &record) const
{
    for (const std::string *name : {&record.MapName, &record.ZorbDecal, &record.ProfileSkin, &record.ProjectileSkin})
    {
        if (!IsPlainName(*name))
            return false;
    }
    for (const std::string &skin : record.ActiveTowerSkins)
    {
        if (!IsPlainName(skin))
            return false;
    }
    return true;
}

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo> *event, bool &)
{
    const SSendingPlayerInfo *record = event->GetRecord();
    if (record == nullptr || HasNextState())
        return;
    // Checked before anything is stored or answered, so a refused record never reaches
    // m_opponentInfo.
    if (!CheckPeerNames(*record))
    {
        Fail("the opponent's record names a map or skin that is not a plain name");
        return;
    }
    // Answer only the first record: a reply to every record would echo between two devices.
    if (!m_infoReceived)
        SendPlayerInfo();
    // m_infoSent is left alone on purpose of the step order: answering does not replace the send
    // in Process. A later record is not answered but still overwrites the stored one.
    m_infoReceived = true;
    m_opponentInfo = *record;
}

void CInitialHandshakeState::HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *, bool &)
{
    m_awaitingTicketReply = false;
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CPrivateInviteSent *event, bool &)
{
    // Keeps a shared pointer, which both holds the invitation alive and identifies it when an
    // answer arrives.
    if (event->m_invite)
        m_watchedInvites.push_back(event->m_invite);
}

void CInitialHandshakeState::Fail(const char *reason)
{
    QX_PRINT("initial_handshake: %s; the handshake ends", reason);
    ClearAttempts();
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent *, bool &)
{
    // The event is only a question and may come at any time; an unfinished handshake ignores it
    // and waits for the next one. The test for attempts left keeps a handshake that Fail or GiveUp
    // has ended from starting a match.
    if (!IsComplete() || HasNextState() || IsStopped() || !HasAttemptsLeft())
        return;
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    // The host's map counts on both sides: the host takes it from its blueprint, the guest from
    // the host's record. The guest's copy must not be empty and, if m_isKnownMap is set, must be
    // accepted by it.
    const std::string &map = m_match.isHost ? blueprint.map : m_opponentInfo.MapName;
    if (!m_match.isHost && (map.empty() || (m_isKnownMap && !m_isKnownMap(map))))
    {
        Fail("the host's map is not a map of this game");
        return;
    }
    // Stored first, because both the ready event and CInGameState receive m_match with the map
    // filled in.
    m_match.mapName = map;

    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_map = m_match.mapName;
    ready->m_match = m_match;
    ready->m_opponentPrivate = m_opponentInfo.RequestFlag != 0;
    if (blueprint.tournament.IsValid())
        ready->m_tournamentID = blueprint.tournament.id;
    ready->m_opponentUserID = m_opponentInfo.SessionUserID;
    ready->m_opponentName = m_opponentInfo.PlayerName;
    ready->m_opponentZorbDecal = m_opponentInfo.ZorbDecal;
    ready->m_opponentProfileSkin = m_opponentInfo.ProfileSkin;
    ready->m_opponentProjectileSkin = m_opponentInfo.ProjectileSkin;
    ready->m_opponentTowerSkins = m_opponentInfo.ActiveTowerSkins;
    ready->m_opponentClanID = m_opponentInfo.ClanID;
    ready->m_opponentWins = static_cast<std::uint32_t>(m_opponentInfo.Wins);
    ready->m_opponentCardWinStreak = static_cast<std::uint32_t>(m_opponentInfo.CardWinStreak);
    ready->m_opponentWinStreak = static_cast<std::uint32_t>(m_opponentInfo.WinStreak);
    ready->m_opponentLosses = static_cast<std::uint32_t>(m_opponentInfo.Losses);
    ready->m_opponentCardLossStreak = static_cast<std::uint32_t>(m_opponentInfo.CardLossStreak);
    ready->m_opponentLossStreak = static_cast<std::uint32_t>(m_opponentInfo.LossStreak);
    ready->m_opponentScore = static_cast<std::uint32_t>(m_opponentInfo.Score);
    ready->m_opponentMedallions = static_cast<std::uint32_t>(m_opponentInfo.Medallions);
    ready->m_opponentAnalyticsUserID = m_opponentInfo.UserID;
    ready->m_opponentConnectionType = m_opponentInfo.RequestValue;
    // Handed over before CInGameState is built, whose constructor already tells the matchmaker
    // that the match has started.
    GetEventManager()->SendEvent(ready);

    SetNextState(CMatchmakingManager::eInGame,
                 new CInGameState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_match,
                                  m_networkQueue, m_opponentInfo.MatchInfoText, m_invite));
}

// Also reached with a null queue, hence the check. The match handed on is m_match, so a caller
// with newer data has to store it beforehand.
void CInitialHandshakeState::ConnectionLost()
{
    CMatchmakingState::Unsubscribe();
    if (m_networkQueue != nullptr)
        m_networkQueue->Disconnect(false);
    RecordCleanupOrLeave(m_match);
}

void CInitialHandshakeState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &)
{
    // The event's match replaces ours if it has one. Without one the match of this handshake is
    // still recorded, where CInGameState would leave the case to its base.
    if (event->m_hasMatch)
        m_match = event->m_match;
    ConnectionLost();
}

// Sends one request per watched invitation. Each callback carries its own invitation, so answers
// can come back in any order.
void CInitialHandshakeState::Attempt()
{
    for (const auto &invite : m_watchedInvites)
    {
        QXMessageMatchmakingInviteGet request;
        request.providerIds.assign(invite->providerIDs.begin(), invite->providerIDs.end());
        request.type = "private";
        Module().InviteGet(request, [this, asked = invite](const QXError *error, QXResponseMatchmakingInviteGet answer)
                           { RequestCallback(asked, error, answer); });
    }
}

void CInitialHandshakeState::RequestCallback(const std::shared_ptr<CPrivateMatchInvite> &asked, const QXError *error,
                                             const QXResponseMatchmakingInviteSet &answer)
{
    if (m_watchedInvites.empty())
    {
        QXAssert(false, "Unexpected request callback (did not invite players)");
        return;
    }
    // No connection leads to the internet test. After any other error the invitation stays on the
    // list and is asked about again at the next attempt.
    const eErrorType kind = ProcessQXError(error, false);
    if (kind == eNoConnection)
    {
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        return;
    }
    if (kind != eNoError)
        return;
    // Only the invitation this answer was asked for: another's ids are not in it.
    const auto entry = std::find(m_watchedInvites.begin(), m_watchedInvites.end(), asked);
    if (entry == m_watchedInvites.end())
        return;
    const CPrivateMatchInvite &invite = **entry;
    // One recipient still holding an invitation to this match is enough. With recipients A and B,
    // the invitation stays open if only B's group lists our match ID; if neither does, or the
    // answer has no groups, it counts as declined.
    bool open = false;
    for (const auto &group : answer.invites)
    {
        if (invite.providerIDs.count(group.providerId) == 0)
            continue;
        open = open || std::any_of(group.invites.begin(), group.invites.end(),
                                   [&](const auto &held) { return held.memberData.matchID == m_match.matchId; });
    }
    if (open)
        return;
    GetEventManager()->SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(invite));
    // Taking the entry off the list ends the polling for it and keeps the declined event from
    // being sent twice.
    m_watchedInvites.erase(entry);
}

std::string CInitialHandshakeState::GetDebugText() const
{
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    std::string text = StringHelper::Format("Match ID: %s\n", m_match.matchId.c_str());
    text += StringHelper::Format("Match Ticket: %u\n", CConnectToRelayState::MatchTicket(m_match.matchId));
    text += m_match.isHost ? "Player is Host\n" : "Player is Guest\n";
    text += StringHelper::Format("Excluded Values: %s \n", blueprint.guildID.c_str());
    // Only the public constructor sets a schedule, so other matches show no bucket. Dots and
    // colons become blanks: "a.b:c" is shown as "a b c".
    if (m_schedule)
    {
        std::string bucket = m_schedule->GetIdealBucket();
        std::replace(bucket.begin(), bucket.end(), '.', ' ');
        std::replace(bucket.begin(), bucket.end(), ':', ' ');
        text += StringHelper::Format("Bucket: %s\n", bucket.c_str());
    }
    text += StringHelper::Format("Sent info: %s\n", YesNo(m_infoSent));
    text += StringHelper::Format("Recieved info: %s\n", YesNo(m_infoReceived));
    text += StringHelper::Format("Sent cleanup time (%f): %s\n", static_cast<double>(m_cleanupTimer),
                                 YesNo(m_cleanupTimerSent));
    text += StringHelper::Format("Should send match ticket: %s\n", YesNo(m_ticketPending));
    text += StringHelper::Format("Waiting for match ticket response: %s\n", YesNo(m_awaitingTicketReply));
    text += StringHelper::Format("time waited: %.2lfs\n", m_timeWaited);
    text += StringHelper::Format("will wait for %.2lfs\n", m_maxWait - m_timeWaited);
    return text;
}
