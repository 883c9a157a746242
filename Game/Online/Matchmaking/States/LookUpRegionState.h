#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

struct QXResponseMatchmakingRegion;

// Quick match: learns the player's region (once; the manager remembers it), builds this attempt's expansion
// settings and schedule, then tosses the early-create coin: find a waiting match, or create one at once.
class CLookUpRegionState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "lookup_region";
    static constexpr std::uint8_t kAttempts = 3;
    static constexpr float kDefaultEarlyCreateChance = 0.25f;
    // The matchmaker's answer while it cannot place the player yet.
    static constexpr const char *kNoRegion = "NONE";

    // Draws the coin's number; the state's own, used until one is set, always starts from the same seed.
    using tCoinSource = std::function<std::uint32_t()>;

    CLookUpRegionState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                       CDisconnectHelper *disconnectHelper);

    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void Attempt() override;

    // The remembered region, "" when none.
    void SetRegion(const std::string &region) { m_region = region; }
    const std::string &GetRegion() const { return m_region; }
    // 0: no override.
    void Debug_SetRegionOverrideIndex(std::uint32_t value);
    void SetCoinSource(tCoinSource source) { m_coin = std::move(source); }

    float GetEarlyCreateChance() const { return m_earlyCreateChance; }
    const tExpansionSettings &GetSettings() const { return m_settings; }
    const tExpansionSchedule &GetSchedule() const { return m_schedule; }

    // Whether a draw creates: the chance is clamped to [0, 1], 0 never creates and 1 always does.
    static bool ShouldCreate(float chance, std::uint32_t draw);

private:
    void RequestCallback(const QXError *error, const QXResponseMatchmakingRegion &answer);
    void Decide(const std::string &region);

    tExpansionSettings m_settings;
    tExpansionSchedule m_schedule;
    std::string m_region;
    float m_earlyCreateChance = kDefaultEarlyCreateChance;
    tCoinSource m_coin;
};
