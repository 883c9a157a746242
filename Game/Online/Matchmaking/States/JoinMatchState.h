#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/RelayAllowList.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <string>

struct QXMatch;

// Adds the local player to a known match, checks the match document against the wish, builds the match record
// and hands it to the relay connection or, for a rematch, to the rematch synchronisation. A relay host outside
// the configured relay domain and allow-list is refused like an invalid match.
class CJoinMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "join_match";
    static constexpr std::uint8_t kDefaultAttempts = 3;
    static constexpr std::uint32_t kDefaultTimerMS = 30000;

    // A match the quick-match search found; the search is kept to fall back into.
    CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string matchID, std::string region,
                    tExpansionSettings settings, tExpansionSchedule schedule);
    // A private match named by an invitation or a battle code.
    CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string matchID, CPrivateMatchInvite invite);
    // A tournament's or a rematch's match.
    CJoinMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                    CDisconnectHelper *disconnectHelper, std::string matchID);

    void Attempt() override;
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void RequestCallback(const QXError *error, const QXMatch &answer);

    const std::string &GetMatchID() const { return m_matchID; }
    const CPrivateMatchInvite &GetInvite() const { return m_invite; }
    const std::string &GetRegion() const { return m_region; }
    const tExpansionSchedule &GetSchedule() const { return m_schedule; }
    std::uint32_t GetExpiresIn() const { return m_expiresIn; }
    std::uint32_t GetLeaveMatchIn() const { return m_leaveMatchIn; }

private:
    // Stops with the event's kind of failure: nothing more is attempted until the attempt is finished.
    void Refuse(IEvent *event);
    void RecordSuccessor(const CMatchData &match);

    std::string m_matchID;
    std::uint32_t m_expiresIn = kDefaultTimerMS;
    std::uint32_t m_leaveMatchIn = kDefaultTimerMS;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    CPrivateMatchInvite m_invite;
    std::string m_region;
    CRelayAllowList m_relays;
};
