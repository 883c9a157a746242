#pragma once

#include "Game/Definitions/Factories/LobbyRules.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// The tower loadout's lists, random fills, bonus draws and bonus reel, apart from any widget. All draws take
// the lobby's generator. Main thread only.
namespace TowerSelectRules
{
constexpr std::uint64_t kFirstCandidate = 0x2;
constexpr std::uint64_t kLastCandidate = 0x400000;
constexpr std::uint64_t kWaterTowers = 0x200200;
constexpr std::uint64_t kCamoTowers = 0x2DB222;
constexpr std::uint64_t kLeadTowers = 0x3FBFD8;
constexpr std::uint64_t kFarmTower = 0x4000;
// A peer's tower value above it is a sentinel: the device randomises or draws by itself.
constexpr std::uint64_t kTowerSentinel = 0x7FFFFF;
// Power ids whose loadout brings the farm tower into the last random slot.
constexpr std::uint64_t kFirstFarmPower = 73;
constexpr std::uint64_t kLastFarmPower = 76;
// The lobby-data entry of the bonus tower, whatever the number of selectable slots.
constexpr std::int32_t kBonusEntry = 3;
constexpr std::int32_t kMaxSelectableSlots = 3;

// The candidate tower types in ascending bit order.
std::vector<std::uint64_t> Candidates();
// The rules' number of selectable slots, above 3 counted as 3; -1 (no slot row) stays.
std::int32_t SelectableSlotCount(const SLobbyRulesInfo &rules);
// True for a received tower value that stands for "draw it yourself", compared unsigned.
bool IsSentinel(std::int64_t tower);

// What the lists are built from besides the rules.
struct STowerFacts
{
    bool mapHasWater = false;
    // Unlocked in the profile; empty: every tower is.
    std::function<bool(std::uint64_t)> isUnlocked;
    // The definition's base cost; empty or no definition: 0.
    std::function<std::int32_t(std::uint64_t)> baseCost;
};

// A: candidates the rules and the map allow; B: A restricted to the unlocked towers; C: A less the local
// loadout (the bonus pool); D: B less the local loadout (what may still be chosen).
struct STowerLists
{
    std::vector<std::uint64_t> ruleTowers;
    std::vector<std::uint64_t> usableTowers;
    std::vector<std::uint64_t> bonusPool;
    std::vector<std::uint64_t> selectableTowers;
};

STowerLists BuildTowerLists(const SLobbyRulesInfo &rules, const STowerFacts &facts,
                            const std::vector<std::int64_t> &localLoadout);

// One random tower per slot (slotCount slots), each different: a slot's own list holds the allowed
// candidates (map, unlocks unless every tower is unlocked, not the shown bonus tower) less the locked towers
// and the slot's limits; an empty list falls back to the bonus pool, then to every allowed candidate. With the
// farm rule the last slot takes the farm tower when its list holds it (the earlier slots leave it). A zero entry: nothing left to pick.
std::vector<std::uint64_t> RandomTowers(const SLobbyRulesInfo &rules, const STowerFacts &facts, bool respectUnlocks,
                                        std::uint64_t shownBonusTower, std::vector<std::uint64_t> bonusPool,
                                        const std::vector<std::uint64_t> &localPowers, std::int32_t slotCount,
                                        std::mt19937 &random);

// generator() mod n of the list; 0 for an empty list.
std::uint64_t Draw(const std::vector<std::uint64_t> &list, std::mt19937 &random);

// The bonus reel: idle (timer < 0), spinning (steps -1) or slowing (steps 5..1).
struct SBonusReel
{
    static constexpr float kSpinWait = 0.1f;
    static constexpr std::int32_t kStops = 5;

    enum eStep
    {
        eStep_None,
        eStep_Draw,   // show another pool tower
        eStep_Finish, // the final draw
    };

    // The wait after a stop with the stops left, in float: 0.14, 0.18, 0.22, 0.26 s for 4..1.
    static float WaitAfterStop(std::int32_t stepsLeft);

    void Start();
    void BeginSlowdown() { steps = kStops; }
    void Stop();
    eStep Advance(float dt);
    bool IsRunning() const { return timer >= 0.0f; }
    bool IsSlowing() const { return steps >= 0; }

    std::int32_t steps = -1;
    float timer = -1.0f;
};
} // namespace TowerSelectRules
