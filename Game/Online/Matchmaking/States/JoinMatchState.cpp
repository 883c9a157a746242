/*
 * Joins a match whose id is already known and turns the matchmaker's answer into the CMatchData
 * the next state works with. Each constructor serves its own kind of blueprint and grants attempts
 * only when the blueprint fits. Attempt sends the request; RequestCallback reads the metadata,
 * compares version and privacy, checks the relay host and only then calls RecordSuccessor, which
 * picks the next state. An answer that is turned down either goes through Refuse, with an event
 * and a stop, or just clears the attempts. ApplyConfiguration must come first, because it sets up
 * the relay list and both timers.
 */
#include "Game/Online/Matchmaking/States/JoinMatchState.h"

#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cmath>

namespace
{
// Null stands for both a missing key and a value of another type, so callers can use the matching
// getter without a type exception. The pointer leads into the object and lasts only as long as its
// entry. Integers and reals are distinct types here: a port written as 7000.0 counts as absent.
const json_spirit::mValue *FindTyped(const json_spirit::mObject &object, const char *key, json_spirit::Value_type type)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != type)
        return nullptr;
    return &found->second;
}

// Clamps instead of failing: 1.5 gives 1500; zero, negative numbers and NaN give 0; 5000000
// seconds, which would be 5000000000 ms, gives 4294967295. Without the upper limit the cast would
// be undefined for such values.
std::uint32_t SecondsToMS(float seconds)
{
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0);
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(ms);
}
} // namespace

CJoinMatchState::CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                 const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                 std::string matchID, std::string region, tExpansionSettings settings,
                                 tExpansionSchedule schedule)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_matchID(std::move(matchID)),
        m_settings(std::move(settings)), m_schedule(std::move(schedule)), m_region(std::move(region))
{
    // Both shared objects are required because RecordSuccessor passes them on to the relay state
    // of a quick match.
    if (blueprint->isPrivate)
        QXAssert(false, "Wrong constructor called");
    else if (!m_settings || !m_schedule)
        QXAssert(false, "Expansion schedule and expansion settings not provided");
    else
        SetAttempts(kDefaultAttempts);
}

CJoinMatchState::CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                 const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                 std::string matchID, CPrivateMatchInvite invite)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_matchID(std::move(matchID)),
        m_invite(std::move(invite))
{
    if (QXAssert(blueprint->isPrivate, "Wrong constructor called"))
        SetAttempts(kDefaultAttempts);
}

CJoinMatchState::CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                 const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                 std::string matchID)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_matchID(std::move(matchID))
{
    if (QXAssert(blueprint->isRematch || blueprint->tournament.IsValid(), "Wrong constructor called"))
        SetAttempts(kDefaultAttempts);
}

void CJoinMatchState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    m_relays.ApplyConfiguration(settings);
    const json_spirit::mObject *section = FindSection(settings);
    if (section == nullptr)
        return;
    float seconds = 0.0f;
    if (ReadFloat(*section, "expires_in", seconds))
        m_expiresIn = SecondsToMS(seconds);
    if (ReadFloat(*section, "leave_match_in", seconds))
        m_leaveMatchIn = SecondsToMS(seconds);
}

void CJoinMatchState::Attempt()
{
    QXMessageMatchmakingJoin request;
    request.matchID = m_matchID;
    request.maxPlayers = 2;
    request.expiresIn = m_expiresIn;
    request.leaveMatchIn = m_leaveMatchIn;
    Module().Join(request, [this](const QXError *error, QXMatch answer) { RequestCallback(error, answer); });
}

void CJoinMatchState::Refuse(IEvent *event)
{
    GetEventManager()->SendEvent(event);
    SetStopped();
    ClearAttempts();
}

void CJoinMatchState::RequestCallback(const QXError *error, const QXMatch &answer)
{
    switch (ProcessQXError(error, false))
    {
    case eNoError:
        break;
    case eNoConnection:
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        return;
    case eMatchFull:
        Refuse(new MatchmakingEvents::CMatchFullEvent());
        return;
    case eMatchDoesNotExist:
        Refuse(new MatchmakingEvents::CMatchDoesNotExist());
        return;
    // Other errors record no next state and clear nothing here, so a remaining attempt can send
    // the same request again.
    default:
        return;
    }

    const json_spirit::mObject &metadata = answer.metadata;
    CMatchData match;
    const json_spirit::mValue *address = FindTyped(metadata, "relay_server_ip", json_spirit::str_type);
    // Port and protocol are looked up only beside an address; when either is missing, match keeps
    // the value CMatchData starts with.
    if (address != nullptr)
    {
        match.relayAddress = address->get_str();
        if (const auto *port = FindTyped(metadata, "relay_server_port", json_spirit::int_type))
            match.relayPort = static_cast<std::int32_t>(port->get_int64());
        if (const auto *protocol = FindTyped(metadata, "relay_server_protocol", json_spirit::str_type))
            match.relayProtocol = protocol->get_str();
    }

    // Read in order up to the first key missing or of another type.
    bool complete = false;
    std::string matchVersion;
    bool matchPrivate = false;
    // The flag turns true only at the innermost step. With match_room_index missing, for example,
    // gameMode is already filled in but complete stays false, and the version and privacy
    // comparisons below are passed over.
    if (const auto *mode = FindTyped(metadata, "match_game_mode", json_spirit::int_type))
    {
        match.gameMode = static_cast<std::int32_t>(mode->get_int64());
        if (const auto *room = FindTyped(metadata, "match_room_index", json_spirit::int_type))
        {
            match.roomIndex = static_cast<std::int32_t>(room->get_int64());
            if (FindTyped(metadata, "match_room_crc", json_spirit::int_type) != nullptr)
            {
                if (const auto *privacy = FindTyped(metadata, "match_is_private", json_spirit::bool_type))
                {
                    matchPrivate = privacy->get_bool();
                    if (const auto *version = FindTyped(metadata, "matchmaking_version", json_spirit::str_type))
                    {
                        matchVersion = version->get_str();
                        complete = true;
                    }
                }
            }
        }
    }

    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    if (complete)
    {
        const std::string localVersion = GetGameVersionString();
        // The version is compared first, so a match that differs in both version and privacy is
        // reported as a version mismatch.
        if (matchVersion != localVersion)
        {
            Refuse(new MatchmakingEvents::CMatchmakingVersionMismatchEvent(localVersion, matchVersion));
            return;
        }
        if (matchPrivate != blueprint.isPrivate)
        {
            Refuse(new MatchmakingEvents::CInvalidMatchEvent());
            QXAssert(false, blueprint.isPrivate ? "I think i'm joining a private match, but it is public"
                                                : "I think i'm joining a public match, but it is private");
            return;
        }
    }
    // A join that is not private can go on with nothing but the relay address, whereas a private
    // one needs the whole chain of keys. This exit sends no event.
    if (address == nullptr || (blueprint.isPrivate && !complete))
    {
        QX_PRINT("all data not present in metadata for joined match");
        QX_PRINT("%s", json_spirit::write(metadata).c_str());
        ClearAttempts();
        return;
    }
    // Tested ahead of the allow-list, so this marker clears the attempts quietly instead of being
    // reported as an invalid match.
    if (match.relayAddress == CCreateMatchState::kRelayError)
    {
        QX_PRINT("VeLO returned an invalid relay server IP");
        ClearAttempts();
        return;
    }
    // The host is text from the match's metadata, so it has to pass the configured list before a
    // state that connects to it is built.
    if (!m_relays.Allows(match.relayAddress))
    {
        QX_PRINT("join_match: the match names a relay host outside the relay domain and allow-list");
        Refuse(new MatchmakingEvents::CInvalidMatchEvent());
        return;
    }

    match.matchId = answer.matchID;
    match.matchName = answer.matchName;
    match.playerGlobalId = answer.playerGlobalID;
    match.isHost = answer.playerLocalID == 1;
    RecordSuccessor(match);
}

// Rematch is tested first, then private, then tournament, so a blueprint with several of these
// marks follows the first. RequestCallback calls this only after its checks have passed.
void CJoinMatchState::RecordSuccessor(const CMatchData &match)
{
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    QXModuleMatchMaker *module = &Module();
    if (blueprint.isRematch)
    {
        SetNextState(CMatchmakingManager::eRematchSync,
                     new CRematchSyncState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match));
        return;
    }
    CConnectToRelayState *relay = nullptr;
    // The invitation goes along only for a private match; region, settings and schedule go along
    // only for a quick match.
    if (blueprint.isPrivate)
        relay =
            new CConnectToRelayState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match, m_invite);
    else if (blueprint.tournament.IsValid())
        relay = new CConnectToRelayState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match);
    else
        relay = new CConnectToRelayState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match,
                                         m_region, m_settings, m_schedule, CMatchmakingManager::eNone);
    SetNextState(CMatchmakingManager::eConnectToRelay, relay);
}
