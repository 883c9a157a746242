#pragma once

#include <cstdint>
#include <string>

// The connection state of both players during one match, each accepted change reported as the analytics
// event "connectioninfo". One for the program's life, reset with the match id for each match connection.
// Main thread only.
class CDisconnectTracker
{
public:
    enum eState : std::int32_t
    {
        eState_NotSet = 0,
        eState_Connected = 1,
        eState_Disconnected = 2,
    };

    CDisconnectTracker() = default;
    virtual ~CDisconnectTracker();

    void Reset();
    void SetMatchId(const std::string &matchId) { m_matchId = matchId; }

    // A report is ignored when the player is already in that state and the outcome is empty or the last one.
    void OnPlayerConnected(const std::string &outcome);
    void OnPlayerDisconnected(const std::string &outcome);
    void OnOpponentConnected(const std::string &outcome);
    void OnOpponentDisconnected(const std::string &outcome);

    // "Not Set", "Connected", "Disconnected"; empty for any other value.
    static const char *GetStateName(std::int32_t state);

    std::uint32_t GetLocalDisconnects() const { return m_localDisconnects; }
    std::uint32_t GetLocalReconnects() const { return m_localReconnects; }
    std::uint32_t GetOpponentDisconnects() const { return m_opponentDisconnects; }
    std::uint32_t GetOpponentReconnects() const { return m_opponentReconnects; }
    std::int32_t GetLocalState() const { return m_localState; }
    std::int32_t GetOpponentState() const { return m_opponentState; }

private:
    // One player's state and counts.
    struct SPlayer
    {
        std::int32_t &state;
        std::uint32_t &disconnects;
        std::uint32_t &reconnects;
    };

    // True when accepted; the counts are changed by the caller.
    bool Report(SPlayer player, std::int32_t state, const std::string &outcome, const char *reason);
    void Connected(SPlayer player, const std::string &outcome, const char *reason);
    void Disconnected(SPlayer player, const std::string &outcome, const char *reason);
    void LogEvent() const;

    std::string m_matchId;
    std::uint32_t m_localDisconnects = 0;
    std::uint32_t m_localReconnects = 0;
    std::uint32_t m_opponentDisconnects = 0;
    std::uint32_t m_opponentReconnects = 0;
    std::int32_t m_localState = eState_NotSet;
    std::int32_t m_opponentState = eState_NotSet;
    std::string m_lastOutcome;
    std::string m_lastReason;
};
