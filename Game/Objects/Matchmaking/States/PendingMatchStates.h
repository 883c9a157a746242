#pragma once

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

#include <string>

// Least forms of the states that find, create, join and connect to a match, so that the manager's entries can
// install them; each keeps what it is given and waits to be replaced. Their own work comes with later issues.

// Learns the player's region once and keeps it for later quick matches.
class CLookUpRegionState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "lookup_region";
    static constexpr std::uint8_t kAttempts = 3;

    CLookUpRegionState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                       CDisconnectHelper *disconnectHelper);

    void Attempt() override;

    void SetRegion(const std::string &region) { m_region = region; }
    const std::string &GetRegion() const { return m_region; }
    // 0: no override.
    void Debug_SetRegionOverrideIndex(int index) { m_regionOverrideIndex = index; }
    int Debug_GetRegionOverrideIndex() const { return m_regionOverrideIndex; }

private:
    std::string m_region;
    int m_regionOverrideIndex = 0;
};

class CCreateMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "create_match";

    // A null profile is the tournament-or-rematch construction.
    CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile)
        : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_profile(profile)
    {
        SetInfiniteAttempts(true);
    }

    void Attempt() override {}
    CPlayerProfileV1 *GetProfile() const { return m_profile; }

private:
    CPlayerProfileV1 *m_profile;
};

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

    void Attempt() override {}
    const std::string &GetMatchID() const { return m_matchID; }

private:
    std::string m_matchID;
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

private:
    CMatchData m_match;
    int m_playerLocalID;
    CLegacyNetworkQueue *m_networkQueue = nullptr;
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
