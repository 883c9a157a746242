#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CCompoundSprite;

// A change to the stats and abilities of the towers it is applied to: each stat becomes
// value x multiplier + addend, flag pairs may force an ability, and it may switch weapons and weapon subtasks.
// The default is neutral. A copy draws its own sprites over the same compound definitions.
class CTowerStatModifier
{
public:
    enum eStat : std::uint32_t
    {
        kStat_Cost,
        kStat_TargetRange,
        kStat_FireDelay,
        kStat_Cooldown,
        kStat_ProjectileLifetime,
        kStat_ProjectileCutOff,
        kStat_StatusDuration,
        kStat_StatusSpeedScale,
        kStat_WeaponTargetingArc,
        kStat_CashPerPop,
        kStat_Damage,
        kStat_MotionCurveLoops,
        kStat_AbilityCooldown,
        kStat_PoppingPower,
        kStat_DoublePierceChance,
        kStat_AircraftSpeed,
        kStat_CollectableMoney,
        kStatCount
    };

    enum eFlag : std::uint32_t
    {
        kFlag_CanTargetCamo,
        kFlag_CanPopAllZorbs,
        kFlag_IsEnabled,
        kFlag_IsFunctionallyEnabled,
        kFlagCount
    };

    struct SStatPair
    {
        float multiplier = 1.0f;
        float addend = 0.0f;
        bool operator==(const SStatPair &) const = default;
    };

    // When decides is set, the ability is forced to value.
    struct SFlagPair
    {
        bool decides = false;
        bool value = false;
        bool operator==(const SFlagPair &) const = default;
    };

    // A subtask of a weapon slot's task tree: the slot and the child indices down to it.
    struct SSubtask
    {
        std::uint32_t slot = 0;
        std::vector<std::int32_t> path;
        bool operator==(const SSubtask &) const = default;
    };

    CTowerStatModifier();
    ~CTowerStatModifier();
    CTowerStatModifier(const CTowerStatModifier &other);
    CTowerStatModifier &operator=(const CTowerStatModifier &other);

    // Puts the subtask in the enabled (or disabled) list, once, and takes it out of the other.
    void SetSubtaskEnabled(const SSubtask &subtask, bool enabled);
    void SetDisplay(CCompoundSprite *sprite);
    void SetBaseDisplay(CCompoundSprite *sprite);
    CCompoundSprite *GetDisplay() const { return m_pDisplay.get(); }
    CCompoundSprite *GetBaseDisplay() const { return m_pBaseDisplay.get(); }

    std::array<SStatPair, kStatCount> m_stats;
    std::uint32_t m_targetMode = 0; // targeting-mode flag; 0 keeps the tower's
    std::array<SFlagPair, kFlagCount> m_flags;
    std::array<SStatPair, 2> m_placementRect; // width, height
    std::vector<SSubtask> m_enabledSubtasks;
    std::vector<SSubtask> m_disabledSubtasks;
    std::vector<std::pair<std::uint32_t, bool>> m_activeWeapons; // (slot, active)
    std::uint64_t m_requiredTowerType = 0;
    std::int32_t m_requiredCount = 0;

private:
    std::unique_ptr<CCompoundSprite> m_pDisplay;
    std::unique_ptr<CCompoundSprite> m_pBaseDisplay;
};
