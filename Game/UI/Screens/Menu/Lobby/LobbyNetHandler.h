#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Side/GameScreenPacket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDisconnectTracker;
class CGameSystemPointers;
class CLegacyNetworkQueue;
class CLobbyRules;
class CProfanityFilterConfig;
struct GameTime;
struct RoomInfo;
struct SLobbyData;

namespace LegacyNet
{
// "FIN" and one byte: 1 when the lobby ended because the opponent left or surrendered.
class CGameFinishedMessage : public CNetworkMessage
{
public:
    explicit CGameFinishedMessage(bool opponentLeft = false);
    // True only for a "FIN" item followed by its byte; a missing byte is refused.
    bool ReadFrom(const CNetworkMessage &received) override;

    bool opponentLeft = false;
};
} // namespace LegacyNet

// What the handler reaches: the match connection, the events, and what received values are checked against.
// LinksOf fills it from the game's systems; tests fill their own. Every member may be empty: a missing check
// refuses (a missing map list accepts no map), a missing service does nothing.
struct SLobbyNetLinks
{
    CEventManager *events = nullptr;
    CLegacyNetworkQueue *queue = nullptr;
    CDisconnectTracker *tracker = nullptr;
    CProfanityFilterConfig *profanity = nullptr;
    const CLobbyRules *rules = nullptr;
    std::int32_t roomIndex = -1;
    std::string localUserID;
    // The maps the receiver's own room offers; received map names must be one of them.
    std::vector<std::string> mapNames;
    std::function<bool(const std::string &)> isRuleSet;
    std::function<bool(const std::string &)> isTowerName;
    // A single tower-type bit the game defines.
    std::function<bool(std::uint64_t)> isTowerType;
    // A power id of the power table (0, an empty slot, is always accepted).
    std::function<bool(std::uint64_t)> isPowerType;
    // A battle card of the card list.
    std::function<bool(const std::string &)> isCardName;
    // A message of a loaded canned chat pack.
    std::function<bool(std::uint32_t pack, std::uint32_t message)> isChatMessage;
    std::function<void(const std::string &userID, const std::string &source)> requestStats;
    // An analytics event with its parameters in order.
    std::function<void(const std::string &name, const std::vector<std::pair<std::string, std::string>> &)> logEvent;
    // Clears the profile's matchmaking wait escalation once the opponent is gone for good.
    std::function<void()> clearWaitEscalation;
};

// The longest texts a lobby record may carry; longer ones are refused.
namespace LobbyNetLimits
{
constexpr std::size_t kMaxNameBytes = 128;
constexpr std::size_t kMaxUserIDBytes = 64;
// A received deck: at most a full deck of battle cards.
constexpr std::size_t kMaxDeckCards = 15;
} // namespace LobbyNetLimits

// The lobby's only connection to the opponent's device: sends the lobby's choices as network events, writes
// the opponent's received choices into the lobby data after checking them (a refused record logs one line and
// changes nothing), follows the relay connection and tells the relay when the lobby has finished the match.
// Main thread only.
class CLobbyNetHandler : public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>,
                         public CObserver<CGameNetworkEvent<eNET_PrivateMatchHostData>>,
                         public CObserver<CGameNetworkEvent<eNET_ChangeMap>>,
                         public CObserver<CGameNetworkEvent<eNET_SkipMap>>,
                         public CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>,
                         public CObserver<CGameNetworkEvent<eNET_HostConfirmedOptions>>,
                         public CObserver<CGameNetworkEvent<eNET_HostCancelledOptions>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentSelectedTower>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentDeselectedTower>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentSelectedPower>>,
                         public CObserver<CGameNetworkEvent<eNET_SharedBonusTowerRollComplete>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentRematchAccepted>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentRematchDeclined>>,
                         public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentReadyStatus>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentSelectedCards>>,
                         public CObserver<CGameNetworkEvent<eNET_RematchReady>>,
                         public CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>,
                         public CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>,
                         public CObserver<CGameNetworkEvent<eNET_OpponentRoomCRC>>,
                         public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                         public CObserver<CPlayerStatsReceivedEvent>,
                         public CObserver<CCannedChatMessageEvent>,
                         public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>
{
public:
    static constexpr float kCloseDelay = 1.0f;
    static constexpr float kMaxCloseStep = 0.1f;
    // The analytics back ends the lobby's events go to.
    static constexpr unsigned kAnalyticsBackEnds = 2;

    // Logs a lobby analytics event in the "alwaysSend" group.
    static void LogLobbyEvent(const std::string &name,
                              const std::vector<std::pair<std::string, std::string>> &parameters);

    // The links of the game's systems for the room at links.roomIndex under the rules.
    static SLobbyNetLinks LinksOf(CGameSystemPointers *pointers, const CLobbyRules *rules, std::int32_t roomIndex,
                                  bool privateMatch);

    // Stores the links and starts (Initialise). lobbyData and room are not owned; the room is the lobby's own
    // copy, which a custom room's host data changes.
    CLobbyNetHandler(SLobbyNetLinks links, SLobbyData *lobbyData, RoomInfo *room, bool hasLiveOpponent);
    // Without links: nothing is sent or received (tests of the modules).
    CLobbyNetHandler();
    ~CLobbyNetHandler() override;
    CLobbyNetHandler(const CLobbyNetHandler &) = delete;
    CLobbyNetHandler &operator=(const CLobbyNetHandler &) = delete;

    // (Re)starts the handler for the current match and announces the lobby to the opponent.
    void Initialise();
    // With a record: sent as it is. Without: built from the lobby data for the kinds that have a payload, a
    // bare type for the rest, and nothing (logged) for the kinds that need the caller's record.
    virtual void SendNetEvent(eNetworkEventType type, const SNetworkEventData *record = nullptr);
    void Process(const GameTime &time);
    void Process(float dt);
    void OnEnterGame();
    // Mode 0 closes the relay connection at once; mode 1 sends "FIN" once per connection and closes it after
    // the close delay; other modes do nothing.
    virtual void SendGameFinished(std::int32_t mode, bool opponentLeft);
    // A waiting private host's (or a rematch's) match got its second player.
    // The event's final integer is the game-start value (SetGameStartTime).
    void OnMatchReady(const SPlayerMatchInfo &opponent, std::int32_t startTime);
    // Asks for the public statistics of the opponent in the lobby data (answered by CPlayerStatsReceivedEvent).
    void RequestOpponentStatistics();

    bool HasSentGameFinished() const { return m_gameFinishedSent; }
    std::int32_t GetGameFinishedMode() const { return m_gameFinishedMode; }
    bool GetGameFinishedOpponentLeft() const { return m_gameFinishedOpponentLeft; }
    bool IsFinishPending() const { return m_finishSent; }

    using CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_PrivateMatchHostData>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_ChangeMap>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_SkipMap>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_HostConfirmedOptions>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_HostCancelledOptions>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentSelectedTower>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentDeselectedTower>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentSelectedPower>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_SharedBonusTowerRollComplete>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentRematchAccepted>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentRematchDeclined>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentReadyStatus>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentSelectedCards>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_RematchReady>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_ReconnectedMatch>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>::HandleEvent;
    using CObserver<CGameNetworkEvent<eNET_OpponentRoomCRC>>::HandleEvent;
    using CObserver<MatchmakingEvents::CMatchReadyEvent>::HandleEvent;
    using CObserver<CPlayerStatsReceivedEvent>::HandleEvent;
    using CObserver<CCannedChatMessageEvent>::HandleEvent;
    using CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::HandleEvent;

    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSurrendered> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_PrivateMatchHostData> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_ChangeMap> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SkipMap> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_HostConfirmedOptions> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_HostCancelledOptions> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedTower> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDeselectedTower> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedPower> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SharedBonusTowerRollComplete> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRematchAccepted> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRematchDeclined> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentReadyStatus> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSelectedCards> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_RematchReady> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_ReconnectedMatch> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_DisconnectHostResume> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoomCRC> *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    void HandleEvent(CCannedChatMessageEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *event, bool &stop) override;

    // "BS 250-500" and so on for a battle score; "BS 1000+" from 1000.
    static std::string BattleScoreBracket(float battleScore);
    // "Assault" ... "Sandbox"; empty outside 0-5.
    static const char *GameModeName(std::int32_t gameMode);

private:
    void SubscribeAll(CEventManager *manager);
    bool LocalIsHost() const;
    bool IsPrivateHost() const;
    bool WaitsForMatchReady() const;
    // Logs the refusal once; false.
    bool Refuse(eNetworkEventType type, const char *reason) const;
    bool AcceptHostOnly(eNetworkEventType type) const;
    bool AcceptMapName(eNetworkEventType type, const std::string &name) const;
    bool AcceptTower(eNetworkEventType type, std::uint64_t tower) const;
    void ClearWaitingGuest();
    void BuildAndSend(eNetworkEventType type);
    void Send(const SNetworkEventData &record);
    void LogMatchMade();
    void RequestOpponentStats(const std::string &userID);

    SLobbyNetLinks m_links;
    SLobbyData *m_lobbyData = nullptr;
    RoomInfo *m_room = nullptr;
    bool m_hasLiveOpponent = false;
    bool m_finishSent = false;
    float m_closeDelay = kCloseDelay;
    std::string m_matchReadyGuestID;
    bool m_gameFinishedSent = false;
    std::int32_t m_gameFinishedMode = -1;
    bool m_gameFinishedOpponentLeft = false;
};
