#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Replays
{
struct CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;

// One player's stream of a watched or recorded match. The hand-shake and lobby records are decoded at once
// (pre-match); once the player information, lobby loaded, opponent loaded and farmer declaration have arrived the
// client is ready and every later message is queued with its stream time. Process releases the due messages,
// decoded onto the output event manager, where the match screen's controller of that side hears them; played
// messages are kept so that Restart can play the stream again without a new download. Main thread only.
class CSpectateClient : public CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRaziriFarmers>>,
                        public CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>,
                        public CObserver<CGameNetworkEvent<eNET_ChangeMap>>,
                        public CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
public:
    static constexpr float kDefaultEndDelay = 3.0f;
    // Messages one stream holds at most, played and pending (hours of a match): a relay that sends more is cut
    // off there.
    static constexpr std::size_t kMaxMessages = std::size_t{1} << 18;
    // A message's time, seconds from the stream's start, lies within a day: later or earlier ones are dropped
    // (one far off would hold every later message back, or a base time far off every message).
    static constexpr float kMaxMessageSeconds = 86400.0f;

    // One received message with its time in seconds on the stream clock.
    struct STimedMessage
    {
        CNetworkMessage message;
        float time = 0.0f;
    };

    explicit CSpectateClient(std::int32_t playerIndex = 0);
    ~CSpectateClient() override;
    CSpectateClient(const CSpectateClient &) = delete;
    // Copies the stream and its state; the target keeps event managers of its own (two new ones).
    CSpectateClient &operator=(const CSpectateClient &other);

    // Splits a recording's data bytes into the two clients (index 0 plays player 0); true when the data parsed
    // and both clients are ready. Both base times become the later ready time, also after a parse error.
    static bool DigestReplay(const std::shared_ptr<std::array<CSpectateClient, 2>> &clients,
                             const tSharedReplay &replay);
    // The same over the data bytes.
    static bool DigestReplayData(std::array<CSpectateClient, 2> &clients, const std::string &data);

    // One message of this client's player with its stream time.
    void AddMessage(const CNetworkMessage &message, float time);
    // Releases the messages due at playTime (seconds after the base time); once the end was seen the end timer
    // counts the frame time up to the end delay.
    void Process(float frameTime, float playTime);
    // Puts every played message back in front of the pending ones and decodes the next tick against a default
    // one; the end flags stay.
    void Restart();

    bool IsReady() const;
    float GetReadyTime() const { return m_readyTime; }
    void SetBaseTime(float time) { m_baseTime = time; }
    float GetBaseTime() const { return m_baseTime; }
    float GetLastQueuedTime() const { return m_lastQueuedTime - m_baseTime; }
    float GetEndTime() const { return m_endTime - m_baseTime; }
    // The time (after the base time) of the first pending message of the type; false when there is none.
    bool FindMessageTime(eNetworkEventType type, float &time) const;

    bool HasEnded() const { return m_endSeen; }
    void MarkEnded() { m_endSeen = true; }
    bool EndDelayElapsed() const { return m_endTimer >= m_endDelay; }
    float GetEndTimer() const { return m_endTimer; }

    // Nonzero for a downloaded replay, 0 for a live match.
    void SetRecorded(std::int32_t recorded) { m_recorded = recorded; }
    std::int32_t IsRecorded() const { return m_recorded; }
    void SetPlayerIndex(std::int32_t index) { m_playerIndex = index; }
    std::int32_t GetPlayerIndex() const { return m_playerIndex; }

    // Where the played stream's records arrive.
    CEventManager *GetEventManager() const { return m_output.get(); }
    const SSendingPlayerInfo &GetPlayerInfo() const { return m_playerInfo; }
    std::int32_t GetRoomIndex() const { return m_roomIndex; }
    const std::string &GetRoomText() const { return m_roomText; }
    std::array<std::int32_t, 2> GetFarmerDeclaration() const { return m_farmers; }
    // The newest tick played, the delta base of the next.
    const LegacyNet::CGameNetTickMessage &GetLastTick() const { return m_lastTick; }
    // The highest round the pending ticks carry; 0 with none.
    std::int32_t GetHighestTickRound() const;
    std::size_t GetPendingCount() const { return m_pending.size(); }
    std::size_t GetReleasedCount() const { return m_released.size(); }

    void HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredRaziriFarmers> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_ChangeMap> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &stop) override;

private:
    // Two new event managers with this client's observers subscribed; the old ones are disposed of.
    void AttachManagers();
    void DetachManagers();

    std::unique_ptr<CEventManager> m_input;
    std::unique_ptr<CEventManager> m_output;
    // Player information, lobby loaded, opponent loaded, farmer declaration.
    std::array<bool, 4> m_readyFlags{};
    bool m_endSeen = false;
    std::int32_t m_recorded = 0;
    float m_baseTime = 0.0f;
    float m_readyTime = 0.0f;
    float m_lastQueuedTime = 0.0f;
    float m_endTime = 0.0f;
    float m_endDelay = kDefaultEndDelay;
    float m_endTimer = 0.0f;
    std::int32_t m_playerIndex = 0;
    SSendingPlayerInfo m_playerInfo;
    std::array<std::int32_t, 2> m_farmers{};
    std::int32_t m_roomIndex = 0;
    std::string m_roomText;
    LegacyNet::CGameNetTickMessage m_lastTick;
    std::deque<STimedMessage> m_pending;
    std::deque<STimedMessage> m_released;
    bool m_overflowLogged = false;
};

// The two clients of one match: index 0 plays player 0.
using tSpectateClients = std::array<CSpectateClient, 2>;
using tSharedSpectateClients = std::shared_ptr<tSpectateClients>;
} // namespace Replays
