#pragma once

#include "Game/Match/Towers/ITowerStatModifier.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CCompoundSprite;

// A change to the stats and abilities of the towers it is applied to: each stat becomes
// value x multiplier + addend (one fused multiply-add in single precision), flag pairs may force an ability,
// and it may switch weapons and weapon subtasks. The default is neutral. A copy draws its own sprites over the
// same compound definitions.
class CTowerStatModifier : public ITowerStatModifier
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
        kStat_ProjectileSpeed,
        kStatCount
    };

    enum eFlag : std::uint32_t
    {
        kFlag_CanTargetCamo,
        kFlag_CanPopAllZorbs,
        kFlag_IsEnabled,
        kFlag_IsFunctionallyEnabled,
        kFlag_IgnoreStatusImmunity,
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
    ~CTowerStatModifier() override;
    CTowerStatModifier(const CTowerStatModifier &other);
    CTowerStatModifier &operator=(const CTowerStatModifier &other);

    // Puts the subtask in the enabled (or disabled) list, once, and takes it out of the other.
    void SetSubtaskEnabled(const SSubtask &subtask, bool enabled);
    void SetDisplay(CCompoundSprite *sprite);
    void SetBaseDisplay(CCompoundSprite *sprite);
    CCompoundSprite *GetDisplay() const { return m_pDisplay.get(); }
    CCompoundSprite *GetBaseDisplay() const { return m_pBaseDisplay.get(); }

    // A count stat's multiply-add result truncated towards zero; negative and NaN give 0.
    static std::uint32_t TruncateCount(float value);

    void CloneDisplays(CBaseTower *tower) override;
    void ReleaseDisplays() override;
    float ModifyCost(float value) const override { return Apply(kStat_Cost, value); }
    float ModifyTargetRange(float value) const override { return Apply(kStat_TargetRange, value); }
    float ModifyFireDelay(float value) const override { return Apply(kStat_FireDelay, value); }
    float ModifyCooldown(float value) const override { return Apply(kStat_Cooldown, value); }
    float ModifyProjectileLifetime(float value) const override { return Apply(kStat_ProjectileLifetime, value); }
    float ModifyProjectileCutOff(float value) const override { return Apply(kStat_ProjectileCutOff, value); }
    float ModifyAbilityCooldown(float value) const override { return Apply(kStat_AbilityCooldown, value); }
    float ModifyStatusDuration(float value) const override { return Apply(kStat_StatusDuration, value); }
    float ModifyStatusSpeedScale(float value) const override { return Apply(kStat_StatusSpeedScale, value); }
    float ModifyWeaponTargetingArc(float value) const override { return Apply(kStat_WeaponTargetingArc, value); }
    float ModifyAircraftSpeed(float value) const override { return Apply(kStat_AircraftSpeed, value); }
    float ModifyProjectileSpeed(float value) const override { return Apply(kStat_ProjectileSpeed, value); }
    float ModifyExtraFloat(float value) const override { return Apply(m_extraFloat, value); }
    float ModifyCashPerPop(float value) const override { return Apply(kStat_CashPerPop, value); }
    std::uint32_t ModifyPoppingPower(float value) const override;
    std::uint32_t ModifyDamage(float value) const override;
    std::uint32_t ModifyMotionCurveLoops(float value) const override;
    std::uint32_t ModifyExtraCount(std::uint32_t value) const override;
    std::uint32_t ModifyTargetMode(std::uint32_t mode) const override;
    bool ModifyCanTargetCamo(bool value) const override { return Override(kFlag_CanTargetCamo, value); }
    bool ModifyCanPopAllZorbs(bool value) const override { return Override(kFlag_CanPopAllZorbs, value); }
    bool ModifyIgnoreStatusImmunity(bool value) const override
    {
        return Override(kFlag_IgnoreStatusImmunity, value);
    }
    CCompoundSprite *GetDisplay(CCompoundSprite *sprite) const override;
    CCompoundSprite *GetBaseDisplay(CCompoundSprite *sprite) const override;
    bool HasDisplay(bool value) const override { return m_pDisplay != nullptr || value; }
    // False for a null slot or one without a weapon; else the first override for the index, else the input.
    bool IsWeaponSlotActive(bool active, std::int32_t slotIndex, const CWeaponSlot *slot) const override;
    // Disabled beats enabled; a subtask in neither list keeps the input.
    bool IsSubtaskEnabled(bool enabled, std::int32_t slot, const std::vector<std::int32_t> &path) const override;
    float ModifyPlacementW(float value) const override { return Apply(m_placementRect[0], value); }
    float ModifyPlacementH(float value) const override { return Apply(m_placementRect[1], value); }
    std::uint32_t ModifyCollectableMoney(std::uint32_t value) const override;
    bool ModifyIsEnabled(bool value) const override { return Override(kFlag_IsEnabled, value); }
    bool ModifyIsFunctionallyEnabled(bool value) const override
    {
        return Override(kFlag_IsFunctionallyEnabled, value);
    }
    bool HasEnabledSubtasks() const override { return !m_enabledSubtasks.empty(); }
    bool HasDisabledSubtasks() const override { return !m_disabledSubtasks.empty(); }

    // Folded in while set; a tower requirement may clear it.
    bool m_active = true;

    std::array<SStatPair, kStatCount> m_stats;
    std::uint32_t m_targetMode = 0; // targeting-mode flag; 0 keeps the tower's
    std::array<SFlagPair, kFlagCount> m_flags;
    std::array<SStatPair, 2> m_placementRect; // width, height
    std::vector<SSubtask> m_enabledSubtasks;
    std::vector<SSubtask> m_disabledSubtasks;
    std::vector<std::pair<std::uint32_t, bool>> m_activeWeapons; // (slot, active)
    // The pairs no definition key sets.
    SStatPair m_extraFloat;
    SStatPair m_extraCount;
    // Above 0: active only while the side has at least this many towers of the type.
    std::uint64_t m_requiredTowerType = 0;
    std::int32_t m_requiredCount = 0;

    // The value with the pair applied (one fused multiply-add).
    static float Apply(const SStatPair &pair, float value) { return std::fmaf(value, pair.multiplier, pair.addend); }

private:
    float Apply(eStat stat, float value) const { return Apply(m_stats[stat], value); }
    bool Override(eFlag flag, bool value) const { return m_flags[flag].decides ? m_flags[flag].value : value; }

    std::unique_ptr<CCompoundSprite> m_pDisplay;
    std::unique_ptr<CCompoundSprite> m_pBaseDisplay;
};
