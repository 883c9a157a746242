#pragma once

#include <cstdint>
#include <vector>

class CBaseTower;
class CCompoundSprite;
class CWeaponSlot;

// Every tunable stat of a tower, one operation each: the caller passes the base value (from the definition)
// and gets the effective value. One modifier transforms it; a tower's stack folds all of its modifiers.
class ITowerStatModifier
{
public:
    virtual ~ITowerStatModifier() = default;

    // Gives the modifier sprites of its own for its displays (nothing for a null tower).
    virtual void CloneDisplays(CBaseTower *tower) = 0;
    virtual void ReleaseDisplays() = 0;

    virtual float ModifyCost(float value) const = 0;
    virtual float ModifyTargetRange(float value) const = 0;
    virtual float ModifyFireDelay(float value) const = 0;
    virtual float ModifyCooldown(float value) const = 0;
    virtual float ModifyProjectileLifetime(float value) const = 0;
    virtual float ModifyProjectileCutOff(float value) const = 0;
    virtual float ModifyAbilityCooldown(float value) const = 0;
    virtual float ModifyStatusDuration(float value) const = 0;
    virtual float ModifyStatusSpeedScale(float value) const = 0;
    virtual float ModifyWeaponTargetingArc(float value) const = 0;
    virtual float ModifyAircraftSpeed(float value) const = 0;
    // The speed of the tower's projectiles' movements, board units per second.
    virtual float ModifyProjectileSpeed(float value) const = 0;
    virtual float ModifyExtraFloat(float value) const = 0;
    virtual float ModifyCashPerPop(float value) const = 0;
    virtual std::uint32_t ModifyPoppingPower(float value) const = 0;
    virtual std::uint32_t ModifyDamage(float value) const = 0;
    virtual std::uint32_t ModifyMotionCurveLoops(float value) const = 0;
    virtual std::uint32_t ModifyExtraCount(std::uint32_t value) const = 0;
    virtual std::uint32_t ModifyTargetMode(std::uint32_t mode) const = 0;
    virtual bool ModifyCanTargetCamo(bool value) const = 0;
    virtual bool ModifyCanPopAllZorbs(bool value) const = 0;
    // Whether the tower's status effects take hold of Zorbs immune to them.
    virtual bool ModifyIgnoreStatusImmunity(bool value) const = 0;
    virtual CCompoundSprite *GetDisplay(CCompoundSprite *sprite) const = 0;
    virtual CCompoundSprite *GetBaseDisplay(CCompoundSprite *sprite) const = 0;
    virtual bool HasDisplay(bool value) const = 0;
    virtual bool IsWeaponSlotActive(bool active, std::int32_t slotIndex, const CWeaponSlot *slot) const = 0;
    virtual bool IsSubtaskEnabled(bool enabled, std::int32_t slot, const std::vector<std::int32_t> &path) const = 0;
    virtual float ModifyPlacementW(float value) const = 0;
    virtual float ModifyPlacementH(float value) const = 0;
    virtual std::uint32_t ModifyCollectableMoney(std::uint32_t value) const = 0;
    virtual bool ModifyIsEnabled(bool value) const = 0;
    virtual bool ModifyIsFunctionallyEnabled(bool value) const = 0;
    virtual bool HasEnabledSubtasks() const = 0;
    virtual bool HasDisabledSubtasks() const = 0;
};
