/*
 * Keeps the lobby in step with the opponent's lobby over the network queue. Incoming records
 * arrive as observed events, are checked against the lists and rules in SLobbyNetLinks, and only
 * then change the shared SLobbyData or RoomInfo; in the other direction SendNetEvent builds
 * records from that same state. Initialise subscribes only when there is lobby data, so most
 * handlers use it without a null check. The two lobbies find each other by exchanging
 * OpponentLobbyLoaded, after which a private host repeats its choices. Process must run regularly,
 * because it asks for the match-ready event, notices a lost connection and closes the queue after
 * a finished game.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace LegacyNet
{
namespace
{
constexpr const char *kFinishedTag = "FIN";
}

// Writes the tag first and then one byte for the flag. ReadFrom reads the items back in exactly
// this order, so the two have to change together.
CGameFinishedMessage::CGameFinishedMessage(bool left) : opponentLeft(left)
{
    AddItem(kFinishedTag);
    AddByte(left ? 1 : 0);
}

// Works on its own copy of the bytes, because reading advances through the message and the
// received one is const. A wrong tag or a missing byte returns false and leaves opponentLeft as it
// was; a byte other than 0 counts as true.
bool CGameFinishedMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::string tag;
    if (!ReadItem(tag) || tag != kFinishedTag)
        return false;
    std::uint8_t value = 0;
    if (!ReadByte(value))
        return false;
    opponentLeft = value != 0;
    return true;
}
} // namespace LegacyNet

namespace
{
using tParams = std::vector<std::pair<std::string, std::string>>;

// A player without losses gets the win count instead of a division by zero: 7 wins and 0 losses
// give 7, 6 wins and 4 losses give 1.5.
float WinLossRatio(float wins, float losses)
{
    return losses == 0.0f ? wins : wins / losses;
}

// The limit counts bytes, not characters, so a UTF-8 name with accented letters reaches it sooner.
// A name of exactly kMaxNameBytes still fits.
bool FitsName(const std::string &text)
{
    return text.size() <= LobbyNetLimits::kMaxNameBytes;
}

// [A-Za-z0-9_]+ within the name limit: a definition name that stays inside its folder.
bool IsPlainName(const std::string &text)
{
    // The ranges are spelled out so that the result does not depend on the locale. Dots and
    // slashes fall outside them, so a name such as "../x" is refused, and so is an empty one.
    return !text.empty() && FitsName(text) && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}
} // namespace

// Gathers what the handler needs from the game into plain pointers and callbacks. The lambdas
// capture raw pointers, so the lists, factories and profile must outlive the links. A null list
// makes its check answer false, which means that names or types from the peer are refused when
// there is nothing to check them against. Without game pointers just the rules and the room index
// are filled in.
SLobbyNetLinks CLobbyNetHandler::LinksOf(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                         std::int32_t roomIndex, bool privateMatch)
{
    SLobbyNetLinks links;
    links.rules = rules;
    links.roomIndex = roomIndex;
    if (pointers == nullptr)
        return links;
    links.events = pointers->m_pEventManager;
    links.queue = pointers->m_pNetworkQueue;
    links.tracker = pointers->m_pDisconnectTracker;
    links.profanity = pointers->m_pProfanityFilterConfig.get();
    // The names are taken once, when the links are made. AcceptMapName compares the peer's map
    // with this list, so a map that enters the room's list later is not accepted by an existing
    // handler.
    links.mapNames = GetLobbyMapList(pointers, rules, roomIndex, privateMatch).trackNames;
    CRuleSetDataList *ruleSets = pointers->m_pRuleSetList;
    links.isRuleSet = [ruleSets](const std::string &name) {
        // The qualified name calls the base list's GetInfo directly, whatever CRuleSetDataList
        // itself declares under that name.
        return ruleSets != nullptr && !name.empty() && ruleSets->CBaseDataList<SRuleSetInfo>::GetInfo(name, false) != nullptr;
    };
    CTowerFactory *towers = pointers->m_pTowerFactory;
    links.isTowerName = [towers](const std::string &name) {
        // The order matters: IsPlainName runs before the factory sees the name, so text from the
        // peer with path characters never reaches GetInfo.
        return towers != nullptr && IsPlainName(name) && towers->GetInfo(name) != nullptr;
    };
    links.isTowerType = [towers](std::uint64_t type) { return towers != nullptr && towers->GetInfoForType(type) != nullptr; };
    CPowerFactory *powers = pointers->m_pPowerFactory;
    links.isPowerType = [powers](std::uint64_t type) { return powers != nullptr && powers->GetInfoForType(type) != nullptr; };
    CBattleCardDataList *cards = pointers->m_pBattleCardList;
    links.isCardName = [cards](const std::string &name) {
        return cards != nullptr && !name.empty() && cards->GetInfo(name, false) != nullptr;
    };
    CCannedChatDataList *chat = pointers->m_pCannedChatList;
    links.isChatMessage = [chat](std::uint32_t pack, std::uint32_t message) {
        const SChatPackInfo *info = chat != nullptr ? chat->FindPack(pack) : nullptr;
        // The index has to lie inside the pack: with 5 messages, 0 to 4 pass and 5 is refused. An
        // unknown pack is refused before its messages are looked at.
        return info != nullptr && message < info->messages.size();
    };
    links.logEvent = LogLobbyEvent;
    // Without a profile both callbacks stay empty, which is why their callers test them before the
    // call.
    if (CPlayerProfileV1 *profile = pointers->m_pProfile)
    {
        links.requestStats = [profile](const std::string &userID, const std::string &source) {
            NPlayerStats::RequestPlayerStats(profile->GetPlayerStatsAccess(), userID, source);
        };
        links.clearWaitEscalation = [profile]() { profile->m_matchmakingWaitGrows = false; };
    }
    return links;
}

void CLobbyNetHandler::LogLobbyEvent(const std::string &name,
                                     const std::vector<std::pair<std::string, std::string>> &parameters)
{
    AnalyticsEventBuilder event(name);
    for (const auto &parameter : parameters)
        event.AddAnalyticsString(parameter.first, parameter.second);
    QFAnalytics::Instance()->LogEvent(event, false, QFAnalytics::kAlwaysSendGroup, kAnalyticsBackEnds);
}

CLobbyNetHandler::CLobbyNetHandler() = default;

// The lobby data and the room are passed as raw pointers and are changed in place by the handlers,
// so both must outlive this object. Either may be null: without lobby data Initialise subscribes
// to nothing.
CLobbyNetHandler::CLobbyNetHandler(SLobbyNetLinks links, SLobbyData *lobbyData, RoomInfo *room, bool hasLiveOpponent)
      : m_links(std::move(links)), m_lobbyData(lobbyData), m_room(room), m_hasLiveOpponent(hasLiveOpponent)
{
    Initialise();
}

CLobbyNetHandler::~CLobbyNetHandler()
{
    SubscribeAll(nullptr);
}

// Every event type has its own CObserver base, so each Subscribe call has to name its base to be
// unambiguous. A new HandleEvent overload needs a line here as well; the destructor goes through
// the same list, so one entry serves both ends.
void CLobbyNetHandler::SubscribeAll(CEventManager *manager)
{
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_PrivateMatchHostData>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_ChangeMap>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_SkipMap>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_HostConfirmedOptions>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_HostCancelledOptions>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSelectedTower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDeselectedTower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSelectedPower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_SharedBonusTowerRollComplete>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRematchAccepted>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRematchDeclined>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentReadyStatus>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSelectedCards>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_RematchReady>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRoomCRC>>::Subscribe(manager);
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(manager);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(manager);
    CObserver<CCannedChatMessageEvent>::Subscribe(manager);
    CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(manager);
}

// Subscribes before it announces the lobby, so that the observers are already in place when the
// opponent's answer comes. The tracker is reset before it gets the match id and the connection
// states, since those belong to the new match.
void CLobbyNetHandler::Initialise()
{
    m_finishSent = false;
    m_closeDelay = kCloseDelay;
    if (m_lobbyData == nullptr)
        return;
    SubscribeAll(m_links.events);
    SLobbyData &lobby = *m_lobbyData;
    // In a private match the opponent's stats are asked for later, from OnMatchReady or when the
    // opponent's lobby announces itself.
    if (!lobby.isPrivate)
        RequestOpponentStats(lobby.players[lobby.opponentIndex].stats.QXID);
    if (m_hasLiveOpponent)
    {
        if (m_links.tracker != nullptr)
        {
            m_links.tracker->Reset();
            m_links.tracker->SetMatchId(lobby.matchData.matchId);
            m_links.tracker->OnPlayerConnected("In Lobby");
            // A private host may still be without a guest at this point, so only its own
            // connection is reported to the tracker.
            if (!IsPrivateHost())
                m_links.tracker->OnOpponentConnected("In Lobby");
        }
        LogMatchMade();
    }
    SendNetEvent(eNET_OpponentLobbyLoaded);
}

// Player index 0 is the host and 1 the guest, so an opponent at index 1 means that the local
// player hosts. It reads the lobby data unchecked; callers must have made sure that there is some.
bool CLobbyNetHandler::LocalIsHost() const
{
    return m_lobbyData->opponentIndex == 1;
}

bool CLobbyNetHandler::IsPrivateHost() const
{
    return m_lobbyData->isPrivate && LocalIsHost();
}

// Two lobbies have an opponent who is still to be named by a match-ready event: a private host's,
// and one waiting for the match of a rematch. This decides whether OnMatchReady accepts the event,
// whether Process keeps asking for it and whether ClearWaitingGuest resets anything.
bool CLobbyNetHandler::WaitsForMatchReady() const
{
    return IsPrivateHost() || m_lobbyData->awaitingRematchMatch;
}

const char *CLobbyNetHandler::GameModeName(std::int32_t gameMode)
{
    static constexpr const char *kNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    // The number is the index into the table, so 3 gives "CardBattle". The bound 6 has to follow
    // the table's length. Anything outside gives an empty string, for example the -1 that
    // LogMatchMade passes when there is no room.
    return gameMode >= 0 && gameMode < 6 ? kNames[gameMode] : "";
}

// The brackets include their lower bound and exclude the upper one: 50 gives "BS 50-100", not "BS
// 0-50", and 1000 or more gives "BS 1000+". A negative score matches no bracket and gives an empty
// string. Nine bounds make eight brackets, hence the loop limit of 8.
std::string CLobbyNetHandler::BattleScoreBracket(float battleScore)
{
    static constexpr int kBounds[] = {0, 50, 100, 150, 200, 250, 500, 750, 1000};
    char text[32] = {};
    for (int i = 0; i < 8; ++i)
    {
        if (static_cast<float>(kBounds[i]) <= battleScore && battleScore < static_cast<float>(kBounds[i + 1]))
        {
            std::snprintf(text, sizeof(text), "BS %d-%d", kBounds[i], kBounds[i + 1]);
            return text;
        }
    }
    if (battleScore >= 1000.0f)
        std::snprintf(text, sizeof(text), "BS %d+", 1000);
    return text;
}

void CLobbyNetHandler::LogMatchMade()
{
    if (!m_links.logEvent)
        return;
    const SLobbyData &lobby = *m_lobbyData;
    const SPlayerStats &own = lobby.players[static_cast<std::size_t>(lobby.LocalIndex())].stats;
    const SPlayerStats &other = lobby.players[lobby.opponentIndex].stats;
    const float b = static_cast<float>(own.Battlescore);
    const float b2 = static_cast<float>(other.Battlescore);
    const float ratio = WinLossRatio(static_cast<float>(own.Wins), static_cast<float>(own.Losses));
    const float ratio2 = WinLossRatio(static_cast<float>(other.Wins), static_cast<float>(other.Losses));
    // The differences are absolute and lose their fraction in the cast to int: ratios of 1.5 and 7
    // differ by 5.5 and are logged as "5". The bracket comes from the local player's score alone.
    m_links.logEvent("matchMade", {{"battlescoreDifference", std::to_string(static_cast<int>(std::fabs(b2 - b)))},
                                   {"winLossDifference", std::to_string(static_cast<int>(std::fabs(ratio2 - ratio)))},
                                   {"gameMode", GameModeName(m_room != nullptr ? m_room->gameMode : -1)},
                                   {"battleScoreBracket", BattleScoreBracket(b)}});
}

void CLobbyNetHandler::RequestOpponentStatistics()
{
    if (m_lobbyData != nullptr)
        RequestOpponentStats(m_lobbyData->players[m_lobbyData->opponentIndex].stats.QXID);
}

// The match id goes along as the source of the request. The stats handler compares the source of
// the answer with the current match id, so an answer meant for another match is dropped.
void CLobbyNetHandler::RequestOpponentStats(const std::string &userID)
{
    if (m_links.requestStats)
        m_links.requestStats(userID, m_lobbyData->matchData.matchId);
}

void CLobbyNetHandler::Send(const SNetworkEventData &record)
{
    if (m_links.queue != nullptr)
        SendNetworkEvent(record, m_links.queue);
}

// A given record is sent as it is and decides its own type; the type argument then plays no part,
// and no lobby data is needed. Without a record the content is taken from the lobby state by
// BuildAndSend.
void CLobbyNetHandler::SendNetEvent(eNetworkEventType type, const SNetworkEventData *record)
{
    if (record != nullptr)
    {
        Send(*record);
        return;
    }
    if (m_lobbyData == nullptr)
        return;
    BuildAndSend(type);
}

// Fills the record from the local player's entry, the map and the room. Events whose content
// cannot be taken from there, such as which slot a tower went into, are not sent; callers have to
// pass a finished record for them. Types without a case of their own go out as a bare type with no
// fields.
void CLobbyNetHandler::BuildAndSend(eNetworkEventType type)
{
    const SLobbyData &lobby = *m_lobbyData;
    const std::int32_t local = lobby.LocalIndex();
    switch (type)
    {
    case eNET_OpponentDisconnected:
        QXAssert(false, "CLobbyNetHandler::SendNetEvent() eNET_OpponentDisconnected not handled");
        return;
    case eNET_OpponentSelectedTower:
        QXAssert(false, "CLobbyNetHandler::SendNetEvent() eNET_OpponentSelectedTower with no event data not handled");
        return;
    case eNET_OpponentDeselectedTower:
        QXAssert(false, "CLobbyNetHandler::SendNetEvent() eNET_OpponentDeselectedTower with no event data not handled");
        return;
    case eNET_CannedChatMessage:
        QXAssert(false, "CLobbyNetHandler::SendNetEvent() eNET_CannedChatMessage with no event data not handled");
        return;
    case eNET_OpponentSurrendered:
    case eNET_ReconnectedMatch:
    case eNET_RematchReady:
    case eNET_OpponentSelectedPower:
        // These carry fields only the caller knows; a bare type would reach the peer as a short record.
        QX_PRINT("CLobbyNetHandler::SendNetEvent() type %d with no event data not sent", static_cast<int>(type));
        return;
    case eNET_OpponentReadyStatus: {
        SOpponentReadyStatus record;
        record.Ready = lobby.GetPlayerReady(local) ? 1 : 0;
        Send(record);
        return;
    }
    case eNET_ChangeMap: {
        SChangeMap record;
        record.MapName = lobby.mapName;
        Send(record);
        return;
    }
    case eNET_SkipMapComplete: {
        SSkipMapComplete record;
        record.MapName = lobby.mapName;
        Send(record);
        return;
    }
    case eNET_SharedBonusTowerRollComplete: {
        SSharedBonusTowerRollComplete record;
        const std::vector<std::int64_t> towers = lobby.GetPlayerTowerLoadout(local);
        // The last entry of the loadout goes out as the shared tower, and the receiver puts it
        // into its own lottery slot. An empty loadout sends 0, which the receiver's AcceptTower
        // refuses because no bit is set.
        record.BonusTowerType = towers.empty() ? 0 : static_cast<std::uint64_t>(towers.back());
        Send(record);
        return;
    }
    case eNET_OpponentLobbyLoaded: {
        SOpponentLobbyLoaded record;
        record.RoomID = m_links.roomIndex;
        record.UserID = m_links.localUserID;
        record.RoomName = m_room != nullptr ? m_room->name : std::string();
        Send(record);
        return;
    }
    case eNET_PrivateMatchHostData: {
        SPrivateMatchHostData record;
        if (m_room != nullptr)
        {
            record.RuleSet = m_room->ruleSet;
            record.RuleTexts.assign(m_room->restrictedTowers.begin(), m_room->restrictedTowers.end());
            // The cooldown travels as on or off, not as a number. It counts as on unless the room
            // holds a numeric 0: 4.0 sends 1, 0.0 sends 0, and a missing entry or a text sends 1.
            // The guest turns the flag back into 4.0 or 0.0.
            record.PowerGlobalCooldown = 1;
            const auto rules = m_room->additionalRules.find("Rules");
            // json_spirit's getters throw when the value has another type, so each type is checked
            // first. An entry that is missing or of the wrong type leaves the record's default
            // standing. An integer is also accepted where get_real is used, but StartingRound has
            // to be an integer.
            if (rules != m_room->additionalRules.end() && rules->second.type() == json_spirit::obj_type)
            {
                const auto &object = rules->second.get_obj();
                const auto cooldown = object.find("PowerGlobalCooldown");
                if (cooldown != object.end() &&
                    (cooldown->second.type() == json_spirit::int_type || cooldown->second.type() == json_spirit::real_type))
                    record.PowerGlobalCooldown = cooldown->second.get_real() != 0.0 ? 1 : 0;
            }
            const auto lobbyRules = m_room->additionalRules.find("LobbyRules");
            if (lobbyRules != m_room->additionalRules.end() && lobbyRules->second.type() == json_spirit::obj_type)
            {
                const auto &object = lobbyRules->second.get_obj();
                const auto lottery = object.find("CanRollLottery");
                if (lottery != object.end() && lottery->second.type() == json_spirit::bool_type)
                    record.CanRollLottery = lottery->second.get_bool() ? 1 : 0;
                const auto round = object.find("StartingRound");
                if (round != object.end() && round->second.type() == json_spirit::int_type)
                    record.StartingRound = round->second.get_int();
                const auto money = object.find("StartingMoney");
                if (money != object.end() &&
                    (money->second.type() == json_spirit::int_type || money->second.type() == json_spirit::real_type))
                    record.StartingMoney = static_cast<float>(money->second.get_real());
            }
        }
        record.MapName = lobby.mapName;
        record.LobbyStateFlag = lobby.lobbyState == eLobbyState_Loadout ? 1 : 0;
        Send(record);
        return;
    }
    case eNET_OpponentSelectedCards: {
        SOpponentSelectedCards record;
        record.CardNames = lobby.players[static_cast<std::size_t>(local)].deck;
        Send(record);
        return;
    }
    case eNET_OpponentRoomCRC: {
        SOpponentRoomCRC record;
        record.RoomCRC = m_room != nullptr ? m_room->roomCRC : 0;
        Send(record);
        return;
    }
    default:
        Send(SNetworkEventData(type));
        return;
    }
}

// Logs the reason and returns false every time, so that a check can end with "return Refuse(...)".
// The handlers call it before they write anything, so a refused event leaves the lobby state
// unchanged.
bool CLobbyNetHandler::Refuse(eNetworkEventType type, const char *reason) const
{
    QX_PRINT("Lobby refused network event %d: %s", static_cast<int>(type), reason);
    return false;
}

// Events that the host sends make sense on the guest alone. If one arrives where the local player
// hosts, it is refused, so the guest cannot choose the map, the room rules or the rematch id for
// the host.
bool CLobbyNetHandler::AcceptHostOnly(eNetworkEventType type) const
{
    if (LocalIsHost())
        return Refuse(type, "a host-only event reached the host");
    return true;
}

// The length is tested before the list is searched and the name is stored nowhere until both pass.
// With no map names in the links every name is refused.
bool CLobbyNetHandler::AcceptMapName(eNetworkEventType type, const std::string &name) const
{
    if (!FitsName(name))
        return Refuse(type, "map name too long");
    if (std::find(m_links.mapNames.begin(), m_links.mapNames.end(), name) == m_links.mapNames.end())
        return Refuse(type, "map not offered by this room");
    return true;
}

// Tower types are bit flags with one bit per tower: 4 passes the first test, while 6 (two bits)
// and 0 (none) fail. Since exactly one bit is left after that, the test against the lockedTowers
// mask speaks for one tower; with a mask of 12, tower 4 is refused because 12 & 4 is not 0.
// Without rules nothing is locked.
bool CLobbyNetHandler::AcceptTower(eNetworkEventType type, std::uint64_t tower) const
{
    if (!std::has_single_bit(tower))
        return Refuse(type, "tower is not a single tower type");
    if (!m_links.isTowerType || !m_links.isTowerType(tower))
        return Refuse(type, "unknown tower type");
    if (m_links.rules != nullptr && (m_links.rules->m_values.lockedTowers & tower) != 0)
        return Refuse(type, "tower locked by the lobby rules");
    return true;
}

// Makes a lobby that waits for match-ready start over with its guest. Clearing opponentLobbyLoaded
// lets the next announcement run the full exchange again instead of being ignored, and clearing
// matchReady makes Process ask for the match once more. Other lobbies keep both flags.
void CLobbyNetHandler::ClearWaitingGuest()
{
    if (WaitsForMatchReady())
    {
        m_lobbyData->opponentLobbyLoaded = false;
        m_lobbyData->matchReady = false;
    }
}

// The opponent may still come back, so opponentReconnecting is set. When the opponent is gone for
// good, the DisconnectGone handler clears that flag and tells the rest of the game through an
// event.
void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &)
{
    m_lobbyData->opponentConnected = false;
    ClearWaitingGuest();
    m_lobbyData->opponentReconnecting = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *, bool &)
{
    m_lobbyData->opponentConnected = false;
    ClearWaitingGuest();
    m_lobbyData->opponentReconnecting = false;
    if (m_links.clearWaitEscalation)
        m_links.clearWaitEscalation();
    if (m_links.events != nullptr)
    {
        m_links.events->SendEvent(new MatchmakingEvents::CLobbyOpponentDisconnected());
    }
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded> *event, bool &)
{
    const SOpponentLobbyLoaded &record = *event->GetRecord();
    if (record.UserID.size() > LobbyNetLimits::kMaxUserIDBytes || !FitsName(record.RoomName))
    {
        Refuse(eNET_OpponentLobbyLoaded, "user id or room name too long");
        return;
    }
    SLobbyData &lobby = *m_lobbyData;
    // The flag ends the exchange of announcements. If A opens first, its announcement may find
    // nobody; B opens and announces, A answers and marks B as loaded, B receives the answer, marks
    // A and answers once more, and A ignores that one because its flag is set. Without this check
    // the two would answer each other forever.
    if (lobby.opponentLobbyLoaded || IsInternetSkipSet())
        return;
    SendNetEvent(eNET_OpponentLobbyLoaded);
    lobby.opponentConnected = true;
    lobby.opponentWasConnected = true;
    lobby.opponentLobbyLoaded = true;
    const std::int32_t local = lobby.LocalIndex();
    if (IsPrivateHost())
    {
        // The map has to go before the confirmation: the guest's ChangeMap handler sets
        // awaitingHostOptions, and HostConfirmedOptions clears it. In the reverse order the guest
        // would be left waiting for options that the host has already confirmed.
        SendNetEvent(eNET_ChangeMap);
        if (!lobby.awaitingHostOptions)
            SendNetEvent(eNET_HostConfirmedOptions);
        // The host may have chosen towers and powers before the guest's lobby was there to hear of
        // it, so the whole loadout is repeated slot by slot, with the ready state after it.
        if (lobby.lobbyState == eLobbyState_Loadout)
        {
            const std::vector<std::int64_t> towers = lobby.GetPlayerTowerLoadout(local);
            for (std::size_t slot = 0; slot < towers.size(); ++slot)
            {
                // An empty tower slot holds 0 and is skipped; the receiver would refuse it, since
                // AcceptTower wants exactly one bit. The slot number is sent along, so gaps do not
                // shift the later towers.
                if (towers[slot] == 0)
                    continue;
                SOpponentSelectedTower tower;
                tower.Slot = static_cast<std::int32_t>(slot);
                tower.TowerType = static_cast<std::uint64_t>(towers[slot]);
                SendNetEvent(eNET_OpponentSelectedTower, &tower);
            }
            const std::vector<std::uint64_t> powers = lobby.GetPlayerPowerLoadout(local);
            for (std::size_t slot = 0; slot < powers.size(); ++slot)
            {
                if (powers[slot] == 0)
                    continue;
                SOpponentSelectedPower power;
                power.Slot = static_cast<std::int32_t>(slot);
                power.PowerType = powers[slot];
                SendNetEvent(eNET_OpponentSelectedPower, &power);
            }
            if (lobby.GetPlayerReady(local))
                SendNetEvent(eNET_OpponentReadyStatus);
        }
    }
    if (m_room != nullptr && m_room->roomTypes.count("Custom") != 0 && LocalIsHost())
        SendNetEvent(eNET_PrivateMatchHostData);
    // An accepted rematch is repeated for an opponent who was not there when it was given. Without
    // a response, or after a refusal, nothing is sent here.
    if (lobby.GetPlayerDidRespondToRematch(local) && lobby.GetPlayerRematchResponse(local))
        SendNetEvent(eNET_OpponentRematchAccepted);
    SendNetEvent(eNET_OpponentRoomCRC);
    // The announced id merely starts a request. The stats handler compares the id in the answer
    // with the opponent it expects, so announcing another player's id does not change whose stats
    // are shown.
    RequestOpponentStats(record.UserID);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentSurrendered> *, bool &)
{
    m_lobbyData->opponentSurrendered = true;
}

// All checks come before the first write, so the room takes the host's data as a whole or not at
// all. The data is taken just by the guest of a custom room and before the map step, because a
// later change would alter rules that the lobby has already moved past.
void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_PrivateMatchHostData> *event, bool &)
{
    const SPrivateMatchHostData &record = *event->GetRecord();
    if (!AcceptHostOnly(eNET_PrivateMatchHostData))
        return;
    if (m_room == nullptr || m_room->roomTypes.count("Custom") == 0)
    {
        Refuse(eNET_PrivateMatchHostData, "host data outside a custom room");
        return;
    }
    // The comparison relies on the order of the eLobbyState values: states that follow the map
    // step must have higher values than it.
    if (m_lobbyData->lobbyState >= eLobbyState_Map || m_lobbyData->postMatch)
    {
        Refuse(eNET_PrivateMatchHostData, "host data after the map step");
        return;
    }
    if (!FitsName(record.RuleSet) || !m_links.isRuleSet || !m_links.isRuleSet(record.RuleSet))
    {
        Refuse(eNET_PrivateMatchHostData, "unknown rule set");
        return;
    }
    for (const std::string &tower : record.RuleTexts)
    {
        // Empty entries are let through here and left out when the set is filled below, so one of
        // them does not cost the host's whole record.
        if (!tower.empty() && (!FitsName(tower) || !m_links.isTowerName || !m_links.isTowerName(tower)))
        {
            Refuse(eNET_PrivateMatchHostData, "unknown restricted tower");
            return;
        }
    }
    m_room->ruleSet = record.RuleSet;
    m_room->restrictedTowers.clear();
    for (const std::string &tower : record.RuleTexts)
    {
        if (!tower.empty())
            m_room->restrictedTowers.insert(tower);
    }
    // Returns the object stored under the key and creates it if needed. The index operator adds a
    // null value for a missing key, and a value that is not an object is replaced, because get_obj
    // would throw on it. An existing object keeps its other entries. The reference points into the
    // parent map and stays valid when further keys are added.
    auto objectAt = [](json_spirit::mObject &parent, const char *key) -> json_spirit::mObject & {
        json_spirit::mValue &value = parent[key];
        if (value.type() != json_spirit::obj_type)
            value = json_spirit::mObject();
        return value.get_obj();
    };
    json_spirit::mObject &rules = objectAt(m_room->additionalRules, "Rules");
    rules["PowerGlobalCooldown"] = record.PowerGlobalCooldown != 0 ? 4.0 : 0.0;
    json_spirit::mObject &lobbyRules = objectAt(m_room->additionalRules, "LobbyRules");
    lobbyRules["CanRollLottery"] = record.CanRollLottery != 0;
    lobbyRules["StartingRound"] = record.StartingRound;
    lobbyRules["StartingMoney"] = static_cast<double>(record.StartingMoney);
    // Set last, once the room is complete, since this flag tells the waiting lobby that the host's
    // data has arrived.
    m_lobbyData->hostDataReceived = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_ChangeMap> *event, bool &)
{
    const std::string &name = event->GetRecord()->MapName;
    if (!AcceptHostOnly(eNET_ChangeMap) || !AcceptMapName(eNET_ChangeMap, name))
        return;
    m_lobbyData->SetMapName(name);
    // A new map has to be confirmed again, so an earlier confirmation ends here. The flag is
    // cleared by the next HostConfirmedOptions.
    m_lobbyData->awaitingHostOptions = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_SkipMap> *, bool &)
{
    // A request that arrives while the map is already being randomised is dropped, so one skip
    // does not trigger a second one.
    if (!m_lobbyData->randomisingMap)
        m_lobbyData->mapSkipRequested = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete> *event, bool &)
{
    const std::string &name = event->GetRecord()->MapName;
    if (!AcceptHostOnly(eNET_SkipMapComplete) || !AcceptMapName(eNET_SkipMapComplete, name))
        return;
    // The host's result can arrive before this side has begun to randomise, so the skip is
    // requested here too. The map name is stored before skippedMapReceived is set.
    if (!m_lobbyData->randomisingMap)
        m_lobbyData->mapSkipRequested = true;
    m_lobbyData->SetMapName(name);
    m_lobbyData->skippedMapReceived = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_HostConfirmedOptions> *, bool &)
{
    if (AcceptHostOnly(eNET_HostConfirmedOptions))
        m_lobbyData->awaitingHostOptions = false;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_HostCancelledOptions> *, bool &)
{
    if (AcceptHostOnly(eNET_HostCancelledOptions))
        m_lobbyData->awaitingHostOptions = true;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedTower> *event, bool &)
{
    const SOpponentSelectedTower &record = *event->GetRecord();
    // The slot comes from the peer and is signed, so both ends are tested before it is used as an
    // index.
    if (record.Slot < 0 || record.Slot >= static_cast<std::int32_t>(SLobbyData::kTowerSlots))
    {
        Refuse(eNET_OpponentSelectedTower, "tower slot out of range");
        return;
    }
    if (!AcceptTower(eNET_OpponentSelectedTower, record.TowerType))
        return;
    m_lobbyData->SetPlayerTower(m_lobbyData->opponentIndex, record.Slot, static_cast<std::int64_t>(record.TowerType));
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentDeselectedTower> *event, bool &)
{
    const std::int32_t slot = event->GetRecord()->Slot;
    if (slot < 0 || slot >= static_cast<std::int32_t>(SLobbyData::kTowerSlots))
    {
        Refuse(eNET_OpponentDeselectedTower, "tower slot out of range");
        return;
    }
    // Writing 0 empties the slot. SelectedTower cannot do this, because AcceptTower refuses 0.
    m_lobbyData->SetPlayerTower(m_lobbyData->opponentIndex, slot, 0);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedPower> *event, bool &)
{
    const SOpponentSelectedPower &record = *event->GetRecord();
    if (record.Slot < 0 || record.Slot >= static_cast<std::int32_t>(SLobbyData::kPowerSlots))
    {
        Refuse(eNET_OpponentSelectedPower, "power slot out of range");
        return;
    }
    // Unlike a tower, a power of 0 is accepted: it empties the slot, as there is no separate event
    // for taking a power away. Other values must be known to the power factory.
    if (record.PowerType != 0 && (!m_links.isPowerType || !m_links.isPowerType(record.PowerType)))
    {
        Refuse(eNET_OpponentSelectedPower, "unknown power");
        return;
    }
    m_lobbyData->SetPlayerPower(m_lobbyData->opponentIndex, record.Slot, record.PowerType);
}

// Writes the local player's lottery slot, not the opponent's: the peer's roll decides the bonus
// tower for both sides. That is why it is accepted only under rules that force the same last
// tower.
void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_SharedBonusTowerRollComplete> *event, bool &)
{
    if (m_links.rules == nullptr || !m_links.rules->m_values.shouldForceSameLastTower)
    {
        Refuse(eNET_SharedBonusTowerRollComplete, "shared bonus tower outside a shared lottery");
        return;
    }
    const std::uint64_t tower = event->GetRecord()->BonusTowerType;
    if (!AcceptTower(eNET_SharedBonusTowerRollComplete, tower))
        return;
    m_lobbyData->SetPlayerTower(m_lobbyData->LocalIndex(), static_cast<std::int32_t>(SLobbyData::kLotteryTowerSlot),
                                static_cast<std::int64_t>(tower));
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentRematchAccepted> *, bool &)
{
    m_lobbyData->SetPlayerRematchResponse(m_lobbyData->opponentIndex, true);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentRematchDeclined> *, bool &)
{
    m_lobbyData->SetPlayerRematchResponse(m_lobbyData->opponentIndex, false);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage> *event, bool &)
{
    const SCannedChatMessage &record = *event->GetRecord();
    // Tested before the casts below, because a negative index turns into a huge unsigned one: -1
    // becomes 4294967295.
    if (record.PackIndex < 0 || record.MessageIndex < 0)
    {
        Refuse(eNET_CannedChatMessage, "negative chat pack or message");
        return;
    }
    const auto pack = static_cast<std::uint32_t>(record.PackIndex);
    const auto message = static_cast<std::uint32_t>(record.MessageIndex);
    if (!m_links.isChatMessage || !m_links.isChatMessage(pack, message))
    {
        Refuse(eNET_CannedChatMessage, "chat pack or message not loaded here");
        return;
    }
    m_lobbyData->SetPendingPlayerCannedChatMessage(m_lobbyData->opponentIndex, pack, message);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentReadyStatus> *event, bool &)
{
    m_lobbyData->SetPlayerReady(m_lobbyData->opponentIndex, event->GetRecord()->Ready != 0);
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedCards> *event, bool &)
{
    const std::vector<std::string> &cards = event->GetRecord()->CardNames;
    if (cards.size() > LobbyNetLimits::kMaxDeckCards)
    {
        Refuse(eNET_OpponentSelectedCards, "more cards than a deck holds");
        return;
    }
    // All cards are checked before any is stored, so one unknown name leaves the previous cards in
    // place. An empty list passes and clears them.
    for (const std::string &card : cards)
    {
        if (!FitsName(card) || !m_links.isCardName || !m_links.isCardName(card))
        {
            Refuse(eNET_OpponentSelectedCards, "not a battle card");
            return;
        }
    }
    m_lobbyData->opponentCards = cards;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_RematchReady> *event, bool &)
{
    const std::string &matchID = event->GetRecord()->RematchText;
    if (!AcceptHostOnly(eNET_RematchReady))
        return;
    // The server checks membership; here only a short id of the server's characters is taken.
    if (!RematchRules::IsServerId(matchID))
    {
        Refuse(eNET_RematchReady, "rematch match id is not a server id");
        return;
    }
    m_lobbyData->rematchMatchID = matchID;
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *event, bool &)
{
    // Success: the relay took the ticket; WaitForResume: the opponent holds its place, so only the resume is
    // waited for (the match's disconnect pop-up reads it the same way).
    const SReconnectedMatch &record = *event->GetRecord();
    // The relay answers a ticket only after the local connection was lost and came back; the same bytes at any
    // other time are the peer's, forwarded.
    if (m_lobbyData->connected)
    {
        Refuse(eNET_ReconnectedMatch, "a reconnect answer with no reconnect under way");
        return;
    }
    // A refused ticket leaves connected false and sets forceDisconnected, so this match is not
    // resumed.
    if (record.Success == 0)
    {
        m_lobbyData->forceDisconnected = true;
        return;
    }
    const bool opponentPresent = record.WaitForResume != 0;
    // Setting the flag again also arms Process to notice and count the next loss. If the opponent
    // is absent, a waiting host goes back to waiting for its guest.
    m_lobbyData->connected = true;
    m_lobbyData->opponentConnected = opponentPresent;
    if (!opponentPresent)
        ClearWaitingGuest();
}

void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_DisconnectHostResume> *, bool &)
{
    m_lobbyData->opponentConnected = true;
}

// Equal checksums need no action. A difference is only logged, and the lobby goes on with its own
// room. The logged "isHost" is the opponent's index, which is 1 exactly when the local player
// hosts.
void CLobbyNetHandler::HandleEvent(CGameNetworkEvent<eNET_OpponentRoomCRC> *event, bool &)
{
    const std::uint32_t crc = event->GetRecord()->RoomCRC;
    if (m_room == nullptr || crc == m_room->roomCRC || !m_links.logEvent)
        return;
    const SLobbyData &lobby = *m_lobbyData;
    m_links.logEvent("roomCRCMismatch", {{"gameMode", GameModeName(m_room->gameMode)},
                                         {"isHost", std::to_string(static_cast<int>(lobby.opponentIndex))},
                                         {"matchID", lobby.matchData.matchId},
                                         {"roomCRC", std::to_string(m_room->roomCRC)},
                                         {"roomName", m_room->name},
                                         {"roomEndTime", std::to_string(m_room->endTime)},
                                         {"roomIndex", std::to_string(static_cast<std::uint32_t>(m_links.roomIndex))}});
}

void CLobbyNetHandler::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    SLobbyData &lobby = *m_lobbyData;
    SPlayerMatchInfo &opponent = lobby.players[lobby.opponentIndex];
    // Runs before the success check, so that the name already on show is filtered even when the
    // stats could not be fetched.
    opponent.stats.Name = CProfanityFilter::GetCensored(m_links.profanity, opponent.stats.Name);
    if (!event->Success)
        return;
    if (event->Source != lobby.matchData.matchId)
    {
        QX_PRINT("Got a player stats response with a non-matching source");
        return;
    }
    const std::string &received = event->Stats.QXID;
    // An empty local id switches this test off; the comparison with the expected id below still
    // applies.
    if (!m_links.localUserID.empty() && received == m_links.localUserID)
    {
        QX_PRINT("Got *this* player's stats in lobby after requesting opponent stats");
        return;
    }
    // A private host takes only the guest its match-ready event named.
    const std::string &expected = IsPrivateHost() ? m_matchReadyGuestID : opponent.stats.QXID;
    if (expected.empty() || received != expected)
    {
        QX_PRINT("Got player stats response for unexpected player (expected: %s, got: %s)", expected.c_str(),
                 received.c_str());
        return;
    }
    opponent.stats = event->Stats;
    // The assignment has just replaced the filtered name with the received one, so it has to be
    // filtered again.
    opponent.stats.Name = CProfanityFilter::GetCensored(m_links.profanity, opponent.stats.Name);
}

// Handles the local player's own message: it is put up for display here and then sent to the peer,
// whose handler checks the pack and the message against its own list.
void CLobbyNetHandler::HandleEvent(CCannedChatMessageEvent *event, bool &)
{
    if (event->m_packIndex < 0 || event->m_messageIndex < 0)
        return;
    m_lobbyData->SetPendingPlayerCannedChatMessage(m_lobbyData->LocalIndex(),
                                                   static_cast<std::uint32_t>(event->m_packIndex),
                                                   static_cast<std::uint32_t>(event->m_messageIndex));
    SCannedChatMessage record;
    record.PackIndex = event->m_packIndex;
    record.MessageIndex = event->m_messageIndex;
    SendNetEvent(eNET_CannedChatMessage, &record);
}

void CLobbyNetHandler::HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &)
{
    if (event->m_opponentUserID.size() > LobbyNetLimits::kMaxUserIDBytes || !FitsName(event->m_opponentName))
    {
        QX_PRINT("Lobby refused a match-ready event: opponent id or name too long");
        return;
    }
    OnMatchReady(LobbyScreenDataBuilders::OpponentMatchInfo(*event), event->m_opponentConnectionType);
}

void CLobbyNetHandler::HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *, bool &)
{
    if (m_lobbyData != nullptr)
        m_lobbyData->inviteDeclined = true;
}

// Fills in the opponent named by a match-ready event. It is meant for lobbies that wait for one;
// elsewhere it asserts and returns before the known opponent could be overwritten.
void CLobbyNetHandler::OnMatchReady(const SPlayerMatchInfo &opponentInfo, std::int32_t startTime)
{
    if (m_lobbyData == nullptr)
        return;
    if (!WaitsForMatchReady())
    {
        QXAssert(false, "Lobby should only receive 'match ready' events for private matches in which the local player "
                        "is hosting");
        return;
    }
    SPlayerMatchInfo &opponent = m_lobbyData->players[m_lobbyData->opponentIndex];
    // The name is copied before the whole entry is replaced, as opponent refers to that entry. A
    // name already on show is kept unless it is empty or the default of a fresh SPlayerStats;
    // otherwise the event's name is taken.
    const std::string shownName = opponent.stats.Name;
    const bool keepName = !shownName.empty() && shownName != SPlayerStats().Name;
    opponent = opponentInfo;
    if (keepName)
        opponent.stats.Name = shownName;
    opponent.stats.Name = CProfanityFilter::GetCensored(m_links.profanity, opponent.stats.Name);
    SetGameStartTime(startTime);
    // Stored before the stats request, because a private host's stats handler accepts an answer
    // for this id alone.
    m_matchReadyGuestID = opponentInfo.stats.QXID;
    if (LocalIsHost())
        RequestOpponentStats(m_matchReadyGuestID);
    m_lobbyData->matchReady = true;
}

void CLobbyNetHandler::Process(const GameTime &time)
{
    Process(time.elapsed);
}

void CLobbyNetHandler::Process(float dt)
{
    if (m_lobbyData == nullptr)
        return;
    // While the finish message is on its way this is all that runs: no match is asked for and no
    // lost connection is counted, since the queue is about to be closed on purpose.
    if (m_finishSent)
    {
        // The step is capped so that one long frame cannot use up the whole delay and close the
        // queue before the message had time to leave.
        m_closeDelay -= std::min(dt, kMaxCloseStep);
        if (m_closeDelay <= 0.0f)
        {
            m_finishSent = false;
            if (m_links.queue != nullptr)
                m_links.queue->Disconnect(false);
        }
        return;
    }
    SLobbyData &lobby = *m_lobbyData;
    // Asked again on each call until OnMatchReady sets matchReady; ClearWaitingGuest starts the
    // asking anew.
    if (WaitsForMatchReady() && !lobby.matchReady && m_links.events != nullptr)
    {
        m_links.events->SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
    }
    if (IsInternetSkipSet() || m_links.queue == nullptr)
        return;
    // Counts a loss once: connected is cleared here, so later calls skip the block until a
    // successful reconnect sets it again. A queue that is still connecting is not treated as lost.
    if (lobby.connected && !m_links.queue->IsConnected() && !m_links.queue->IsConnecting())
    {
        lobby.connected = false;
        ++lobby.disconnectCount;
        if (m_links.tracker != nullptr)
        {
            // The loss is a "Forfeit" if the opponent's lobby never loaded, or if the opponent had
            // been connected and was already gone. With the opponent loaded and still connected it
            // is "Lose".
            const bool forfeit =
                !lobby.opponentLobbyLoaded || (lobby.opponentWasConnected && !lobby.opponentConnected);
            m_links.tracker->OnPlayerDisconnected(forfeit ? "Forfeit" : "Lose");
        }
    }
}

void CLobbyNetHandler::OnEnterGame()
{
    if (!m_hasLiveOpponent || m_links.tracker == nullptr)
        return;
    m_links.tracker->OnPlayerConnected("Game Running");
    m_links.tracker->OnOpponentConnected("Game Running");
}

// Mode 0 disconnects at once. Mode 1 first sends the finish message and leaves the disconnect to
// Process after kCloseDelay. Other modes do nothing.
void CLobbyNetHandler::SendGameFinished(std::int32_t mode, bool opponentLeft)
{
    // The first valid result is kept, and later calls do not change it. It is recorded before the
    // queue is checked, so it is known even when there is no connection to send it over.
    if (!m_gameFinishedSent && (mode == 0 || mode == 1))
    {
        m_gameFinishedSent = true;
        m_gameFinishedMode = mode;
        m_gameFinishedOpponentLeft = opponentLeft;
    }
    if (m_links.queue == nullptr || !m_links.queue->IsConnected() || m_finishSent)
        return;
    if (mode == 0)
    {
        m_links.queue->Disconnect(true);
    }
    else if (mode == 1)
    {
        m_links.queue->Send(LegacyNet::CGameFinishedMessage(opponentLeft));
        m_finishSent = true;
        m_closeDelay = kCloseDelay;
    }
}
