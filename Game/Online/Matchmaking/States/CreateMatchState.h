#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/RelayAllowList.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <memory>
#include <string>

class CPlayerProfileV1;
struct QXMatch;

namespace Tournament
{
struct SBracketPosition;
}

// Opens a match room on the matchmaker with its metadata document, then hands the match to the relay
// connection (quick and private matches), the rematch synchronisation or the tournament update. A create is
// kept in flight across attempts: an answer slower than the retry interval is waited for, never answered by a
// second room. A room whose answer names no usable relay is removed and the next attempt creates again.
class CCreateMatchState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "create_match";
    static constexpr std::uint8_t kDefaultAttempts = 3;
    static constexpr std::uint32_t kPrivateExpiresInMS = 60000;
    static constexpr const char *kRelayError = "ERROR";

    // Quick match: the bucket is the schedule's ideal bucket, the room lives half the maximum wait.
    CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper, std::string region, tExpansionSettings settings,
                      tExpansionSchedule schedule, tFallbackState fallback);
    // Private match: bucket "private".
    CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile);
    // Tournament match or rematch: "rematch" without valid tournament data, else the tournament's bucket.
    CCreateMatchState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper);
    ~CCreateMatchState() override;

    using CMatchmakingState::HandleEvent;
    // With a created room: its clean-up; otherwise idle.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void Attempt() override;

    const std::string &GetBucket() const { return m_bucket; }
    std::uint32_t GetExpiresIn() const { return m_expiresIn; }
    bool IsCreated() const { return m_created; }
    bool IsCreateInFlight() const { return m_createInFlight; }
    const std::string &GetMatchID() const { return m_matchID; }
    CPlayerProfileV1 *GetProfile() const { return m_profile; }

    // The match document written at creation.
    static json_spirit::mObject BuildMatchDocument(const CMatchmakingBlueprint &blueprint);
    // "Assault" ... "Sandbox" for 0 to 5, "INVALID" otherwise.
    static const char *GetGameModeName(std::int32_t gameMode);
    // Compact JSON with the members in name order and a closing line feed.
    static std::string BracketPositionText(const Tournament::SBracketPosition &position);
    // The relay named by a create answer's metadata into match; false (logged) when it is missing, "ERROR", not
    // allowed, or its port or protocol is not one.
    static bool ReadRelay(const QXMatch &answer, const CRelayAllowList &relays, CMatchData &match);

private:
    void RequestCallback(const QXError *error, const QXMatch &match);
    void RecordSuccessor(const CMatchData &match);

    CPlayerProfileV1 *m_profile = nullptr;
    std::string m_region;
    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    tFallbackState m_fallback = CMatchmakingManager::eNone;
    bool m_quick = false;
    bool m_created = false;
    std::uint32_t m_expiresIn = 0;
    std::string m_bucket;
    std::string m_matchID;
    CRelayAllowList m_relays;
    // Not the base's module: the base disarms its requests before every attempt.
    std::unique_ptr<QXModuleMatchMaker> m_createModule;
    bool m_createInFlight = false;
};
