#pragma once

#include "Events/EventManager.h"
#include "Game/Events/GameNetTickMessage.h"
#include "Game/Events/NetworkEventRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Replays
{
struct CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;

// The player one stream carries: what a watched or replayed side shows and loads.
struct SSpectatePlayer
{
    std::string name;
    std::string displayName;
    std::vector<std::string> towers;
    std::string clan;
    std::vector<std::int32_t> values0;
    std::vector<std::int32_t> values1;
    std::string avatar;
};

// Least form: one side's recorded stream of a watched, replayed or ghost match, played back from a list of
// (time, "GE" record) entries. Advancing delivers every buffered record due by the playback time through the
// network-message translator onto the client's own event manager, in order. A record that is not a known
// network event puts the stream in error (state 1) and stops it. A live stream is also fed realtime messages
// while the match is watched. Main thread only.
class CSpectateClient
{
public:
    // Seconds a finished stream must be advanced before it counts as caught up.
    static constexpr float kCaughtUpSeconds = 3.0f;

    struct SRecord
    {
        float time = 0.0f; // seconds from the stream's start
        std::string payload; // the binary form of one network-event record
    };

    CSpectateClient() = default;
    CSpectateClient(const CSpectateClient &) = delete;
    CSpectateClient &operator=(const CSpectateClient &) = delete;

    // Appends a record; one earlier than the last buffered one is refused (logged, false).
    bool AddRecord(float time, std::string payload);
    // Delivers the records due at playbackTime (seconds from the stream's start); a finished stream counts
    // the frame step towards being caught up.
    void Advance(float frameStep, float playbackTime);

    CEventManager *GetEventManager() { return &m_events; }
    SSpectatePlayer &GetPlayer() { return m_player; }
    const SSpectatePlayer &GetPlayer() const { return m_player; }

    // The time of the last buffered record; 0 with none.
    float GetLatestTime() const { return m_records.empty() ? 0.0f : m_records.back().time; }
    // The stream's end: the latest buffered time once finished, else 0.
    float GetEndTime() const { return m_finished ? GetLatestTime() : 0.0f; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }
    bool IsCaughtUp() const { return m_finished && m_finishedAdvance >= kCaughtUpSeconds; }
    // 0 while healthy.
    std::int32_t GetErrorState() const { return m_errorState; }
    // The time of the first buffered record of the type; false when there is none.
    bool FindFirstMessage(eNetworkEventType type, float &time) const;
    // Records delivered so far.
    std::size_t GetDeliveredCount() const { return m_next; }

    // The side the stream carries: 0 or 1.
    void SetPlayerIndex(std::int32_t index) { m_playerIndex = index; }
    std::int32_t GetPlayerIndex() const { return m_playerIndex; }
    // A live stream is a match being watched, not a recording.
    void SetLive(bool live) { m_live = live; }
    bool IsLive() const { return m_live; }
    // A realtime message of the side with its time (seconds from the stream's start). Until the stream is ready it
    // is translated at once onto the client's event manager; the side's player info ("GE" record of
    // eNET_SendingPlayerInfo) makes it ready. Afterwards a "GE" record is buffered for playback and anything else
    // is translated at once.
    void HandleRealtimeMessage(const CNetworkMessage &message, float time);
    bool IsReady() const { return m_ready; }
    // The time of the latest message consumed before the stream became ready; 0 with none.
    float GetReadyTime() const { return m_readyTime; }
    // Where playback of a live stream begins: the later of the two sides' ready times.
    void SetStartTime(float time) { m_startTime = time; }
    float GetStartTime() const { return m_startTime; }

    // 1: the stream plays a recording; 0: a live match.
    void SetReplay(std::int32_t recorded) { m_recorded = recorded; }
    std::int32_t GetReplay() const { return m_recorded; }
    // The highest round the stream's game ticks carried; 0 with none.
    std::int32_t GetHighestRecordedRound() const { return m_highestRound; }

    // Splits a recording's data into the two streams (side 0 first); true when the data parsed whole and both
    // streams are ready. Both start times become the later ready time, also after a parse error.
    static bool DigestReplay(const std::shared_ptr<std::array<CSpectateClient, 2>> &clients,
                             const tSharedReplay &replay);
    // The same over the data bytes.
    static bool DigestReplayData(std::array<CSpectateClient, 2> &clients, const std::string &data);

    // What the first stream says of the match.
    bool m_privateMatch = false;
    std::int32_t m_roomIndex = 0;
    std::string m_mapName;

private:
    // A game tick becomes the delta base of the next and may raise the highest round.
    void NoteTick(const CNetworkMessage &message);

    CEventManager m_events;
    SSpectatePlayer m_player;
    std::vector<SRecord> m_records;
    std::size_t m_next = 0;
    bool m_finished = false;
    float m_finishedAdvance = 0.0f;
    std::int32_t m_errorState = 0;
    LegacyNet::CGameNetTickMessage m_lastTick;
    std::int32_t m_playerIndex = 0;
    bool m_live = false;
    bool m_ready = false;
    float m_readyTime = 0.0f;
    float m_startTime = 0.0f;
    std::int32_t m_recorded = 0;
    std::int32_t m_highestRound = 0;
};

// The two streams of a match, side 0 first.
using tSpectateClients = std::array<CSpectateClient, 2>;
using tSharedSpectateClients = std::shared_ptr<tSpectateClients>;
} // namespace Replays
