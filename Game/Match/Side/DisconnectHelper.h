#pragma once

#include "Platform/Shared/LocalTimer.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameSystemPointers;
class CNetworkMessage;
struct GameTime;

// The match connection as the disconnect helper drives it. The program's is the bundle's network queue; tests
// hand in their own.
class IReconnectQueue
{
public:
    virtual ~IReconnectQueue() = default;

    // 0 to 4 (eConnectionStatus); 2 is connected to the relay.
    virtual std::int32_t GetConnectionStatus() const = 0;
    virtual void Send(const CNetworkMessage &message) = 0;
    virtual void Reconnect() = 0;
    virtual std::int32_t GetMatchNumber() const = 0;
    virtual std::string GetMatchTicket() const = 0;
};

// The connection flags and disconnect counts of both players during a match, the deadlines the disconnect
// screen counts down, and, while the local player is disconnected, the retries of the relay connection with
// the match ticket presented again. Deadlines are seconds on the helper's running clock; "never" is DBL_MAX.
// One for the program's life, reset for each match connection. Main thread only.
class CDisconnectHelper
{
public:
    // The "reconnect" section of the server settings; every value whole seconds but the limit.
    struct SSettings
    {
        std::uint32_t disconnectLimit = 3;
        std::uint32_t reconnectTimer = 2;
        std::uint32_t disconnectTimer = 30;
        std::uint32_t resumeTimer = 6;
        std::uint32_t quitTimer = 45;
    };

    // The running clock reads the injected clock (null: the platform's media clock) from construction on.
    explicit CDisconnectHelper(tMediaClock clock = nullptr);
    virtual ~CDisconnectHelper();
    CDisconnectHelper(const CDisconnectHelper &) = delete;
    CDisconnectHelper &operator=(const CDisconnectHelper &) = delete;

    // Without a bundle every clock reading is DBL_MAX, reported, so that no deadline is ever reached.
    void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }
    // Not owned; null goes back to the bundle's network queue.
    void SetQueue(IReconnectQueue *queue) { m_pQueue = queue; }
    // The side the local player plays (0 or 1), sent with the match ticket as the host flag.
    void SetLocalSide(std::int32_t side) { m_localSide = side; }
    // While set (the match screen stopped waiting for the relay), Process does nothing.
    void SetStopped(bool stopped) { m_stopped = stopped; }
    // Set when the match connection was down as the match was about to show: the local player loses it.
    void SetForcedLoss(bool forcedLoss) { m_forcedLoss = forcedLoss; }
    bool IsForcedLoss() const { return m_forcedLoss; }

    // Every default but the bundle, queue and side, then the settings again.
    void Reset();
    // A missing key keeps its value; a mistyped section or value is logged and keeps every value.
    void ReloadSettings();

    // Once a frame from the disconnect screen and the lobby's reconnect module.
    void Process(const GameTime &time);

    double GetTotalRunningTime() const;

    void OnPlayerDisconnected(bool opponent);
    void OnPlayerConnected(bool opponent);
    bool IsPlayerConnected(bool opponent) const { return opponent ? m_opponentConnected : m_localConnected; }
    // Player 0 is the local player, 1 the opponent.
    std::uint32_t GetDisconnectCount(std::int32_t player) const;
    bool HasExceededDisconnectLimit(std::int32_t player) const;
    // False while the local player is disconnected, and while no deadline can be measured.
    bool HasOpponentQuitTimeExpired() const;

    // The whole seconds the host's last resume gave.
    void SetResumeTime(std::uint32_t seconds) { m_resumeTime = seconds; }
    std::uint32_t GetResumeTime() const { return m_resumeTime; }
    const SSettings &GetSettings() const { return m_settings; }
    double GetRetryDeadline() const { return m_retryDeadline; }
    double GetLocalResumeDeadline() const { return m_localResumeDeadline; }
    double GetOpponentResumeDeadline() const { return m_opponentResumeDeadline; }
    double GetOpponentQuitDeadline() const { return m_opponentQuitDeadline; }

    CGameSystemPointers *m_pSystemPointers = nullptr;

private:
    IReconnectQueue *GetQueue();
    void SendMatchTicket(IReconnectQueue &queue);

    IReconnectQueue *m_pQueue = nullptr;
    // Serves the bundle's network queue when no queue was handed in.
    std::unique_ptr<IReconnectQueue> m_bundleQueue;
    CLocalTimer m_runningTime;
    std::int32_t m_localSide = 0;

    bool m_localConnected = true;
    bool m_opponentConnected = true;
    bool m_ticketSent = false;
    std::uint32_t m_localDisconnects = 0;
    std::uint32_t m_opponentDisconnects = 0;
    bool m_stopped = false;
    bool m_forcedLoss = false;
    std::uint32_t m_resumeTime = 0;
    double m_retryDeadline;
    double m_opponentQuitDeadline;
    double m_opponentResumeDeadline;
    double m_localResumeDeadline;
    SSettings m_settings;
};
