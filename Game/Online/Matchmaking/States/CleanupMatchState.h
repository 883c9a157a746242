#pragma once

#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <string>

// Removes a whole match from the matchmaking service: public matches, and private ones for their creator. The
// remove is sent again every 6 s until an answer arrives; the first answer, error or not, leads to the
// internet test.
class CCleanupMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "cleanup_match";

    CCleanupMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                       CDisconnectHelper *disconnectHelper, std::string matchID);

    void Attempt() override;

    const std::string &GetMatchID() const { return m_matchID; }

private:
    std::string m_matchID;
    bool m_sent = false;
    bool m_answered = false;
};

// Takes the local player out of a private match it joined. Like the clean-up, the leave is sent again every 6 s
// until an answer arrives, which leads to the internet test.
class CLeaveMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "leave_match";

    CLeaveMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                     CDisconnectHelper *disconnectHelper, CMatchData match);

    void Attempt() override;

    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
    bool m_answered = false;
};

// Takes the opponent out of a private match whose creator stays, then waits on the same relay connection for
// the next opponent (initial handshake). Sent again every 6 s until an answer arrives; the answer's error is
// not examined.
class CRemovePlayerFromMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "remove_player_from_match";

    CRemovePlayerFromMatchState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                CMatchData match, CLegacyNetworkQueue *networkQueue, std::string opponentID);

    void Attempt() override;

    const CMatchData &GetMatch() const { return m_match; }

private:
    CMatchData m_match;
    CLegacyNetworkQueue *m_networkQueue;
    std::string m_opponentID;
    bool m_answered = false;
};
