#pragma once

#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"
#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <string>

// Least forms of the states that join a match, connect to its relay, shake hands and follow a created rematch or
// tournament match, so that the manager's entries and the quick match can install them; each keeps what it is
// given and waits to be replaced. Their own work comes with later issues.

class CJoinMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "join_match";

    CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string matchID)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_matchID(std::move(matchID))
    {
        SetInfiniteAttempts(true);
    }
    // A private match named by an invitation or a battle code.
    CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string matchID, CPrivateMatchInvite invite)
        : CJoinMatchState(module, eventManager, blueprint, disconnectHelper, std::move(matchID))
    {
        m_invite = std::move(invite);
    }

    void Attempt() override {}
    const std::string &GetMatchID() const { return m_matchID; }
    const CPrivateMatchInvite &GetInvite() const { return m_invite; }
    // A quick match's search, kept to fall back into.
    void SetQuickMatch(std::string region, tExpansionSettings settings, tExpansionSchedule schedule)
    {
        m_region = std::move(region);
        m_settings = std::move(settings);
        m_schedule = std::move(schedule);
    }
    const std::string &GetRegion() const { return m_region; }
    const tExpansionSchedule &GetSchedule() const { return m_schedule; }

private:
    std::string m_matchID;
    CPrivateMatchInvite m_invite;
    std::string m_region;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
};

class CConnectToRelayState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "connect_to_relay";

    CConnectToRelayState(QXModuleMatchMaker *module, CEventManager *eventManager,
                         const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                         int playerLocalID)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
          m_playerLocalID(playerLocalID)
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    void SetNetworkQueue(CLegacyNetworkQueue *networkQueue) override { m_networkQueue = networkQueue; }
    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    int GetPlayerLocalID() const { return m_playerLocalID; }
    // A quick match's search, kept to fall back into.
    void SetQuickMatch(std::string region, tExpansionSettings settings, tExpansionSchedule schedule,
                       tFallbackState fallback)
    {
        m_region = std::move(region);
        m_settings = std::move(settings);
        m_schedule = std::move(schedule);
        m_fallback = fallback;
    }
    const std::string &GetRegion() const { return m_region; }
    tFallbackState GetFallback() const { return m_fallback; }

private:
    CMatchData m_match;
    int m_playerLocalID;
    CLegacyNetworkQueue *m_networkQueue = nullptr;
    std::string m_region;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    tFallbackState m_fallback = CMatchmakingManager::eNone;
};

// Lets the other player of a rematch know the new match.
class CRematchSyncState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "rematch_sync";

    CRematchSyncState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper, CMatchData match)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
};

// Tells the tournament service the created match of a tournament matchup.
class CUpdateTournamentState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "update_tournament";

    CUpdateTournamentState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
};

// Waits for the opponent on the relay connection of a match.
class CInitialHandshakeState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "initial_handshake";

    CInitialHandshakeState(QXModuleMatchMaker *module, CEventManager *eventManager,
                           const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                           CLegacyNetworkQueue *networkQueue)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match)),
          m_networkQueue(networkQueue)
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    void SetPlayerProfile(CPlayerProfileV1 *profile) { m_profile = profile; }
    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    CPlayerProfileV1 *GetPlayerProfile() const { return m_profile; }

private:
    CMatchData m_match;
    CLegacyNetworkQueue *m_networkQueue;
    CPlayerProfileV1 *m_profile = nullptr;
};
