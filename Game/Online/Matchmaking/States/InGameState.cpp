/*
 * Turns what happens during a running match into requests to the matchmaker and messages on the
 * relay queue. The constructor announces the start; after that Process sends what depends on the
 * configuration, and the event handlers send document changes through SendUpdate. The requests
 * made here name the match by m_match.matchId and ignore their answers, since their callbacks are
 * empty. The state is left through a next state or, once a finished-match event brings a match,
 * through RecordCleanupOrLeave.
 */
#include "Game/Online/Matchmaking/States/InGameState.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Utilities/Strings/StringHelper.h"

#include <limits>

CInGameState::CInGameState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                           CMatchData match, CLegacyNetworkQueue *networkQueue, std::string opponentID,
                           CPrivateMatchInvite invite)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
        m_networkQueue(networkQueue), m_opponentID(std::move(opponentID))
{
    // Waiting here is not a series of tries: Attempt() is empty, so the attempts are endless and
    // the interval is the largest float.
    SetInfiniteAttempts(true);
    SetRetryInterval(std::numeric_limits<float>::max());
    // Only a player who joined somebody else's private match has invitations to take back, one
    // removal for each provider ID. The match ID is read from m_match because the parameter has
    // already been moved from.
    if (blueprint->isPrivate && !blueprint->isPrivateMatchCreator)
    {
        for (const std::string &providerID : invite.providerIDs)
        {
            QXMessageMatchmakingInviteRemove remove;
            remove.matchID = m_match.matchId;
            remove.providerId = providerID;
            remove.type = "private";
            Module().InviteRemove(remove, [](const QXError *, QXResponseMatchmakingInviteRemove) {});
        }
    }
    Subscribe();
    Module().Start(m_match.matchId, [](const QXError *, QXResponseMatchmakingStart) {});
}

// Once this body is done the base destructor can no longer reach the override, so this class's
// three observers have to be detached here.
CInGameState::~CInGameState() { CInGameState::Unsubscribe(); }

void CInGameState::Subscribe()
{
    CMatchmakingState::Subscribe();
    CEventManager *events = GetEventManager();
    CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::Subscribe(events);
    CObserver<MatchmakingEvents::CUpdateMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CSetMatchDurationEvent>::Subscribe(events);
}

void CInGameState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::Unsubscribe(
        CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CUpdateMatchEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CUpdateMatchEvent>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CSetMatchDurationEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CSetMatchDurationEvent>::GetSubscribedManager());
}

// A missing key or a value of the wrong JSON type keeps the current setting, so several objects
// can be applied one after another. The replay switch sits at the top level, the clean-up timer in
// the section for the kind of match.
void CInGameState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const auto replays = settings.find("generate_replays");
    if (replays != settings.end() && replays->second.type() == json_spirit::bool_type)
        m_generateReplays = replays->second.get_bool();
    const auto section = settings.find(GetBlueprint()->isPrivate ? "private_matches" : "public_matches");
    if (section != settings.end() && section->second.type() == json_spirit::obj_type)
        ReadFloat(section->second.get_obj(), "cleanup_timer", m_cleanupTimer);
}

void CInGameState::DecideReplay()
{
    m_replayDecided = true;
    // The host hides the match when replays are off or its archive is damaged; a guest looks at
    // its archive alone. With replays off and both archives intact, the host sends "set:false" and
    // the guest sends nothing.
    const bool hide = m_match.isHost ? (!m_generateReplays || m_archiveDamaged) : m_archiveDamaged;
    if (hide)
    {
        json_spirit::mObject modify;
        modify["metadata.visible"] = "set:false";
        SendUpdate(std::move(modify));
    }
    else if (m_match.isHost && m_networkQueue != nullptr)
    {
        m_networkQueue->Send(LegacyNet::CEnableReplayMessage());
    }
}

void CInGameState::Process(const GameTime &gameTime)
{
    CMatchmakingState::Process(gameTime);
    // Once per match, after every configuration object was applied.
    if (!m_replayDecided)
        DecideReplay();
    // Tried again on each call until the queue is connected, then never repeated: a timer
    // configured later changes m_cleanupTimer but is not sent.
    if (!m_cleanupTimerSent && m_networkQueue != nullptr && m_networkQueue->IsConnected())
    {
        m_networkQueue->Send(LegacyNet::CSetCleanupTimerMessage(m_cleanupTimer));
        m_cleanupTimerSent = true;
    }
}

void CInGameState::SendUpdate(json_spirit::mObject modify)
{
    QXMessageMatchmakingUpdate update;
    update.matchID = m_match.matchId;
    update.modify = std::move(modify);
    Module().Update(update, [](const QXError *, QXResponseMatchmakingUpdate) {});
}

void CInGameState::HandleEvent(MatchmakingEvents::CSetMatchDurationEvent *event, bool &)
{
    json_spirit::mObject modify;
    modify["metadata.duration"] =
        StringHelper::Format("set:%llu", static_cast<unsigned long long>(event->m_durationMS));
    SendUpdate(std::move(modify));
}

// Both sides write only their own player's section; the map, rules and icons come from the host
// alone. The rules {"a", "b"} become "set:a;b;", and a guest named Ann yields
// metadata.players.guest.name = "setraw:Ann".
json_spirit::mObject CInGameState::BuildUpdate(const MatchmakingEvents::CUpdateMatchEvent &update, bool host)
{
    json_spirit::mObject modify;
    if (host)
    {
        std::string rules;
        for (const std::string &rule : update.m_rules)
            rules += rule + ";";
        modify["metadata.map"] = "set:" + update.m_map;
        modify["metadata.rules"] = "set:" + rules;
        modify["metadata.rules_icon"] = "set:" + update.m_rulesIcon;
        modify["metadata.room_icon"] = "set:" + update.m_roomIcon;
    }
    const std::string prefix = std::string("metadata.players.") + (host ? "host" : "guest");
    modify[prefix + ".name"] = "setraw:" + update.m_name;
    modify[prefix + ".prestige"] = StringHelper::Format("set:%lli", static_cast<long long>(update.m_prestige));
    // An empty list adds no key at all. A loadout of {"x", "y"} becomes the array ["add:x",
    // "add:y"].
    const auto addAll = [&](const char *key, const std::vector<std::string> &entries)
    {
        if (entries.empty())
            return;
        json_spirit::mArray adds;
        for (const std::string &entry : entries)
            adds.emplace_back("add:" + entry);
        modify[prefix + key] = adds;
    };
    addAll(".loadout", update.m_loadout);
    addAll(".powers", update.m_powers);
    addAll(".hand", update.m_hand);
    return modify;
}

void CInGameState::HandleEvent(MatchmakingEvents::CUpdateMatchEvent *event, bool &)
{
    SendUpdate(BuildUpdate(*event, m_match.isHost));
}

void CInGameState::HandleEvent(MatchmakingEvents::CLobbyOpponentDisconnected *, bool &)
{
    // Only the creator of a private match removes the opponent; for everybody else the event
    // changes nothing here.
    if (!GetBlueprint()->isPrivateMatchCreator)
        return;
    SetNextState(CMatchmakingManager::eRemovePlayerFromMatch,
                 new CRemovePlayerFromMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                                 m_match, m_networkQueue, m_opponentID));
}

void CInGameState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop)
{
    // Without a match in the event the base decides what happens. Otherwise the event's match, not
    // m_match, is handed on.
    if (!event->m_hasMatch)
    {
        CMatchmakingState::HandleEvent(event, stop);
        return;
    }
    // The qualified call drops the base's subscriptions only; it does not detach the three
    // observers of this class.
    CMatchmakingState::Unsubscribe();
    RecordCleanupOrLeave(event->m_match);
}

std::string CInGameState::GetDebugText() const { return StringHelper::Format("Match ID: %s", m_match.matchId.c_str()); }
