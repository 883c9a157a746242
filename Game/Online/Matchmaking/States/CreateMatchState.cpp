/*
 * Asks the matchmaker for a two-player room and, once an answer passes the checks, records the
 * state that takes the match on. The constructor used sets the bucket and the expiry, Attempt
 * sends both with the metadata document, RequestCallback judges the answer and RecordSuccessor
 * picks the next state from the blueprint. Two flags steer the retries: m_createInFlight holds
 * back a second request while one is pending, and m_created ends the asking once a room is
 * accepted. HandleEvent relies on m_matchID, filled on acceptance, to tell whether a room needs
 * cleaning up.
 */
#include "Game/Online/Matchmaking/States/CreateMatchState.h"

#include "Game/Online/Matchmaking/MatchId.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Serialization/jsoncpp_archive.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// Indexed by the blueprint's gameMode number, so the order matters: BuildMatchDocument writes
// these words into the room's metadata, and moving an entry would relabel new rooms.
const char *const kGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
// The cap keeps the expiry in range: 86400 s gives 86,400,000 ms, which fits in 32 unsigned bits.
constexpr double kMaxPrivateWaitSeconds = 86400.0;
constexpr std::int64_t kMaxRelayPort = 65535;

// Empty stands for an answer that named no protocol; CConnectToRelayState::IsUDP then takes it as
// TCP. The comparison is case-sensitive, so "udp" is refused.
bool IsRelayProtocol(const std::string &protocol)
{
    return protocol.empty() || protocol == "TCP" || protocol == "UDP";
}

// Gives the state a second module of its own on the scheduler of the one passed in. A null module
// is tolerated here and leads to a null scheduler.
std::unique_ptr<QXModuleMatchMaker> MakeCreateModule(QXModuleMatchMaker *module)
{
    return std::make_unique<QXModuleMatchMaker>(module != nullptr ? module->GetScheduler() : nullptr);
}

// Both seats start with the same three empty lists, so the keys are present from creation instead
// of absent.
json_spirit::mObject EmptyPlayerEntry()
{
    json_spirit::mObject entry;
    entry["loadout"] = json_spirit::mArray();
    entry["powers"] = json_spirit::mArray();
    entry["hand"] = json_spirit::mArray();
    return entry;
}
} // namespace

CCreateMatchState::CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                     const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                     std::string region, tExpansionSettings settings, tExpansionSchedule schedule,
                                     tFallbackState fallback)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_region(std::move(region)),
      m_settings(std::move(settings)), m_schedule(std::move(schedule)), m_fallback(fallback), m_quick(true),
      m_createModule(MakeCreateModule(module))
{
    // Without a configured count the quick form would end in its first frame; it gets the others' count.
    SetAttempts(kDefaultAttempts);
    // Has to come before the two reads below, which dereference both pointers. On this path the
    // bucket stays empty and the expiry 0.
    if (!m_settings || !m_schedule)
    {
        QXAssert(false, "Expansion settings and schedule not provided");
        return;
    }
    m_bucket = m_schedule->GetIdealBucket();
    // Seconds to milliseconds: a maximum wait of 60 s gives 30000. CFindMatchState spends the
    // first half of that wait searching before it falls back to this state.
    m_expiresIn = static_cast<std::uint32_t>(m_settings->maxWaitTime * 0.5f * 1000.0f);
}

CCreateMatchState::CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                     const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                     CPlayerProfileV1 *profile)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_profile(profile),
      m_createModule(MakeCreateModule(module))
{
    // A null or non-private blueprint leaves before the bucket, the expiry and the attempt count
    // are set.
    if (blueprint == nullptr || !blueprint->isPrivate)
    {
        QXAssert(false, "Wrong constructor called");
        return;
    }
    m_bucket = "private";
    // Only a default: ApplyConfiguration replaces it when "private_matches" holds a valid
    // "max_wait_time".
    m_expiresIn = kPrivateExpiresInMS;
    SetAttempts(kDefaultAttempts);
}

CCreateMatchState::CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                     const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper),
      m_createModule(MakeCreateModule(module))
{
    if (blueprint == nullptr || (!blueprint->isRematch && !blueprint->tournament.IsValid()))
    {
        QXAssert(false, "Wrong constructor called");
        return;
    }
    // Valid tournament data decides the bucket even if the blueprint is also a rematch. An open
    // with season "s1", open id "o2" and tournament "t3" gives "QX-OPEN_s1_o2_t3"; a tournament
    // without open data gets the plain "tournament".
    if (!blueprint->tournament.IsValid())
        m_bucket = "rematch";
    else if (blueprint->tournamentOpenInfo.IsValid())
        m_bucket = "QX-OPEN_" + blueprint->tournamentOpenInfo.seasonId + "_" + blueprint->tournamentOpenInfo.openId +
                   "_" + blueprint->tournament.id;
    else
        m_bucket = "tournament";
    m_expiresIn = kPrivateExpiresInMS;
    SetAttempts(kDefaultAttempts);
}

// Defined here, where the module's header is included, so that the unique_ptr member deletes a
// complete type.
CCreateMatchState::~CCreateMatchState() = default;

void CCreateMatchState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &)
{
    // The id is also empty after a room was refused for its relay; RequestCallback has already
    // asked for that one to be removed.
    if (m_matchID.empty())
    {
        SetNextState(CMatchmakingManager::eIdle, nullptr);
        return;
    }
    Unsubscribe();
    SetNextState(CMatchmakingManager::eCleanupMatch,
                 new CCleanupMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_matchID));
}

void CCreateMatchState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    m_relays.ApplyConfiguration(settings);
    // The quick form's expiry comes from its expansion settings. Private matches, tournaments and
    // rematches share the section below.
    if (m_quick)
        return;
    const auto section = settings.find("private_matches");
    if (section == settings.end() || section->second.type() != json_spirit::obj_type)
        return;
    const json_spirit::mObject &privateMatches = section->second.get_obj();
    const auto wait = privateMatches.find("max_wait_time");
    if (wait == privateMatches.end())
        return;
    // Whole numbers count as well as reals. The finite test is needed beside the range test
    // because NaN would pass both comparisons.
    const bool number = wait->second.type() == json_spirit::real_type || wait->second.type() == json_spirit::int_type;
    const double seconds = number ? wait->second.get_real() : -1.0;
    if (!number || !std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxPrivateWaitSeconds)
    {
        QX_PRINT("private_matches: \"max_wait_time\" is not a number from 0 to %.0f; the expiry stays",
                 kMaxPrivateWaitSeconds);
        return;
    }
    // 45.5 s becomes 45500 ms, and 0 is accepted as 0. The range check must stay ahead of this
    // cast, since converting a double that does not fit is undefined.
    m_expiresIn = static_cast<std::uint32_t>(std::floor(seconds * 1000.0));
}

void CCreateMatchState::Attempt()
{
    if (m_created)
        return;
    if (m_createInFlight)
    {
        QX_PRINT("create_match: the create sent before is still awaiting its answer");
        return;
    }
    QXMessageMatchmakingCreate request;
    request.bucket = m_bucket;
    // Two seats, matching the "host" and "guest" entries of the document.
    request.maxPlayers = 2;
    request.metadata = BuildMatchDocument(*GetBlueprint());
    request.expiresIn = m_expiresIn;
    request.unique = false;
    request.saveMatch = true;
    request.prettyName = false;
    // Raised before the call, so a callback run from inside Create can lower it again. Raised
    // afterwards, it would stay up and block the later attempts.
    m_createInFlight = true;
    m_createModule->Create(request, [this](const QXError *error, QXMatch match) { RequestCallback(error, match); });
}

// Fills match only after the last check, so a false result leaves it as it was.
bool CCreateMatchState::ReadRelay(const QXMatch &answer, const CRelayAllowList &relays, CMatchData &match)
{
    const auto address = answer.metadata.find("relay_server_ip");
    if (address == answer.metadata.end() || address->second.type() != json_spirit::str_type)
    {
        QX_PRINT("relay_server_ip and relay_server_port not present in metadata for newly created match");
        return false;
    }
    const std::string &host = address->second.get_str();
    if (host == kRelayError || !relays.Allows(host))
    {
        QX_PRINT("The matchmaker returned an invalid relay server IP");
        return false;
    }
    // A missing port is accepted and stays 0, while one of another type becomes -1 and fails the
    // range test. Checking in 64 bits refuses 65536, which the 16-bit cast below would turn into
    // 0.
    std::int64_t port = 0;
    const auto portValue = answer.metadata.find("relay_server_port");
    if (portValue != answer.metadata.end())
    {
        port = portValue->second.type() == json_spirit::int_type ? portValue->second.get_int64() : -1;
        if (port < 0 || port > kMaxRelayPort)
        {
            QX_PRINT("The matchmaker returned a relay server port that is not a port");
            return false;
        }
    }
    std::string protocol;
    const auto protocolValue = answer.metadata.find("relay_server_protocol");
    if (protocolValue != answer.metadata.end())
    {
        // A value that is not text becomes "?", which IsRelayProtocol refuses, so a wrong type and
        // an unknown word share one exit.
        protocol = protocolValue->second.type() == json_spirit::str_type ? protocolValue->second.get_str() : "?";
        if (!IsRelayProtocol(protocol))
        {
            QX_PRINT("The matchmaker returned an unknown relay server protocol");
            return false;
        }
    }
    match.relayAddress = host;
    match.relayPort = static_cast<std::uint16_t>(port);
    match.relayProtocol = protocol;
    return true;
}

void CCreateMatchState::RequestCallback(const QXError *error, const QXMatch &answer)
{
    // Lowered before any return, so an answer that is refused below still lets the next attempt
    // send.
    m_createInFlight = false;
    if (IsStopped() || m_created)
        return;
    // A lost connection moves on to the internet test. Other errors stay in this state and leave
    // the retry to the next attempt.
    const eErrorType kind = ProcessQXError(error, false);
    if (kind == eNoConnection)
    {
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        return;
    }
    if (kind != eNoError)
        return;
    // Comes before the relay check because Remove below needs a well-formed match id.
    if (!MatchId::IsValid(answer.matchID) || !MatchId::IsValid(answer.playerGlobalID))
    {
        QX_PRINT("create_match: the answer's match or player id is not an id; the next attempt creates again");
        return;
    }
    CMatchData match;
    if (!ReadRelay(answer, m_relays, match))
    {
        // The room exists but cannot be hosted: take it away so that no one finds it.
        m_createModule->Remove(answer.matchID, [](const QXError *, QXResponseMatchmakingRemoveMatch) {});
        return;
    }
    // Set after the relay check: set earlier, a refused room would stop the attempts that should
    // replace it.
    m_created = true;
    match.matchId = answer.matchID;
    // The name is optional and falls back to the id, whereas a bad id fails the whole answer.
    match.matchName = MatchId::IsValid(answer.matchName) ? answer.matchName : answer.matchID;
    match.playerGlobalId = answer.playerGlobalID;
    match.isHost = answer.playerLocalID == 1;
    // -1 cannot be mistaken for a mode, since 0 is already "Assault".
    match.gameMode = -1;
    match.roomIndex = -1;
    m_matchID = answer.matchID;
    RecordSuccessor(match);
}

// The order of the tests counts when a blueprint fits several. A rematch that also has tournament
// data was opened in the tournament's bucket, yet goes to the rematch synchronisation.
void CCreateMatchState::RecordSuccessor(const CMatchData &match)
{
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    QXModuleMatchMaker *module = &Module();
    if (blueprint.isRematch)
    {
        SetNextState(CMatchmakingManager::eRematchSync,
                     new CRematchSyncState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match));
        return;
    }
    if (blueprint.isPrivate)
    {
        // The empty invite selects the private constructor. Without it the call would pick the
        // form that takes a blueprint with neither tournament nor rematch for a spectator's.
        SetNextState(CMatchmakingManager::eConnectToRelay,
                     new CConnectToRelayState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match,
                                              CPrivateMatchInvite()));
        return;
    }
    if (blueprint.tournament.IsValid())
    {
        SetNextState(CMatchmakingManager::eUpdateTournament,
                     new CUpdateTournamentState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                                match));
        return;
    }
    SetNextState(CMatchmakingManager::eConnectToRelay,
                 new CConnectToRelayState(module, GetEventManager(), GetBlueprint(), GetDisconnectHelper(), match,
                                          m_region, m_settings, m_schedule, m_fallback));
}

const char *CCreateMatchState::GetGameModeName(std::int32_t gameMode)
{
    // The bound follows the table's size, so adding a name there needs no change here.
    if (gameMode < 0 || static_cast<std::size_t>(gameMode) >= std::size(kGameModeNames))
        return "INVALID";
    return kGameModeNames[gameMode];
}

std::string CCreateMatchState::BracketPositionText(const Tournament::SBracketPosition &position)
{
    std::string text;
    jsoncpp_archive().Serialize(position, text, false);
    return text;
}

json_spirit::mObject CCreateMatchState::BuildMatchDocument(const CMatchmakingBlueprint &blueprint)
{
    json_spirit::mObject document;
    document["matchmaking_version"] = GetGameVersionString();
    document["guild_id"] = blueprint.guildID;
    const bool tournament = blueprint.tournament.IsValid();
    // Written for every match, empty outside tournaments; the season, open and position keys below
    // exist for tournaments only.
    document["tournament_id"] = tournament ? blueprint.tournament.id : std::string();
    if (tournament)
    {
        const Tournament::STournamentOpenInfo &open = blueprint.tournamentOpenInfo;
        document["season_id"] = open.seasonId;
        document["open_id"] = open.openId;
        document["open_stage"] = open.stage;
        document["stage_tournament_index"] = open.index;
        document["stage_group_size"] = open.groupSize;
        // Stored as JSON text inside a string, not as a nested object, so a reader has to parse it
        // a second time.
        document["tournament_position"] = BracketPositionText(blueprint.tournamentPosition);
    }
    document["match_room_index"] = blueprint.roomIndex;
    document["match_room_crc"] = static_cast<std::uint64_t>(blueprint.roomCRC);
    document["match_room_name"] = blueprint.roomName;
    document["match_room_icon"] = blueprint.roomIcon;
    document["starting_round"] = blueprint.advancedRules.startingRound;
    document["starting_money"] = static_cast<double>(blueprint.advancedRules.startingMoney);
    document["match_is_private"] = blueprint.isPrivate;
    document["match_game_mode"] = blueprint.gameMode;
    document["match_game_mode_string"] = std::string(GetGameModeName(blueprint.gameMode));
    document["views"] = 0;
    document["likes"] = 0;
    document["duration"] = 0;
    document["visible"] = true;
    json_spirit::mObject players;
    players["host"] = EmptyPlayerEntry();
    players["guest"] = EmptyPlayerEntry();
    document["players"] = players;
    return document;
}
