#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/TowerStatModifier.h"

#include <cstdint>
#include <map>
#include <vector>

class CBaseTower;

// A tower's stat modifiers by priority level (bucket). Every stat operation folds the active modifiers over
// the base value: buckets in increasing number, within a bucket in increasing id (the order of addition); an
// empty stack returns the input. Copies carry the buckets, ids and owner but are never subscribed.
// Main thread only; the warm-up thread fills stacks of its own towers.
class CModifierStack : public ITowerStatModifier,
                       public CObserver<CTowerSpawnedEvent>,
                       public CObserver<CTowerRemovedEvent>
{
public:
    CModifierStack() = default;
    ~CModifierStack() override;
    CModifierStack(const CModifierStack &other);
    CModifierStack &operator=(const CModifierStack &other);

    // The tower whose stats the stack adjusts; set after a copy. Not owned.
    void SetOwner(CBaseTower *owner) { m_pOwner = owner; }
    CBaseTower *GetOwner() const { return m_pOwner; }

    // Stores a copy under the next id of this stack in the bucket (grown when needed); returns the id.
    std::int32_t AddModifier(const CTowerStatModifier &modifier, std::uint32_t bucket = 0);
    // Nothing for a bucket beyond the list or an id not in it.
    void RemoveModifier(std::uint32_t bucket, std::int32_t id);
    // Empties the bucket; the bucket stays.
    void ClearBucket(std::uint32_t bucket);
    // Re-evaluates tower requirements on the side's spawns and removals; nothing without an owner's side.
    void Subscribe();
    // Each modifier with a requirement is active while the owner's side has enough towers of its type, not
    // counting the leaving tower (null: none).
    void UpdateRequirements(const CBaseTower *leaving = nullptr);

    std::size_t GetBucketCount() const { return m_buckets.size(); }
    // No modifier in any bucket: every stat keeps its value.
    bool HoldsNoModifier() const
    {
        for (const auto &bucket : m_buckets)
        {
            if (!bucket.empty())
                return false;
        }
        return true;
    }
    // Null for a bucket or id not held.
    CTowerStatModifier *FindModifier(std::uint32_t bucket, std::int32_t id);

    void CloneDisplays(CBaseTower *) override {}
    void ReleaseDisplays() override {}
    float ModifyCost(float value) const override;
    float ModifyTargetRange(float value) const override;
    float ModifyFireDelay(float value) const override;
    float ModifyCooldown(float value) const override;
    float ModifyProjectileLifetime(float value) const override;
    float ModifyProjectileCutOff(float value) const override;
    float ModifyAbilityCooldown(float value) const override;
    float ModifyStatusDuration(float value) const override;
    float ModifyStatusSpeedScale(float value) const override;
    float ModifyWeaponTargetingArc(float value) const override;
    float ModifyAircraftSpeed(float value) const override;
    float ModifyProjectileSpeed(float value) const override;
    float ModifyExtraFloat(float value) const override;
    float ModifyCashPerPop(float value) const override;
    // At least 1.
    std::uint32_t ModifyPoppingPower(float value) const override;
    std::uint32_t ModifyDamage(float value) const override;
    std::uint32_t ModifyMotionCurveLoops(float value) const override;
    std::uint32_t ModifyExtraCount(std::uint32_t value) const override;
    std::uint32_t ModifyTargetMode(std::uint32_t mode) const override;
    bool ModifyCanTargetCamo(bool value) const override;
    bool ModifyCanPopAllZorbs(bool value) const override;
    bool ModifyIgnoreStatusImmunity(bool value) const override;
    CCompoundSprite *GetDisplay(CCompoundSprite *sprite) const override;
    CCompoundSprite *GetBaseDisplay(CCompoundSprite *sprite) const override;
    bool HasDisplay(bool value) const override;
    bool IsWeaponSlotActive(bool active, std::int32_t slotIndex, const CWeaponSlot *slot) const override;
    bool IsSubtaskEnabled(bool enabled, std::int32_t slot, const std::vector<std::int32_t> &path) const override;
    float ModifyPlacementW(float value) const override;
    float ModifyPlacementH(float value) const override;
    std::uint32_t ModifyCollectableMoney(std::uint32_t value) const override;
    bool ModifyIsEnabled(bool value) const override;
    bool ModifyIsFunctionallyEnabled(bool value) const override;
    // Over every modifier, active or not.
    bool HasEnabledSubtasks() const override;
    bool HasDisabledSubtasks() const override;

    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

private:
    // Runs op(modifier, value) over the active modifiers in fold order.
    template <class T, class Op>
    T Fold(T value, Op op) const;
    template <class Test>
    bool AnyModifier(Test test) const;

    std::vector<std::map<std::int32_t, CTowerStatModifier>> m_buckets;
    CBaseTower *m_pOwner = nullptr;
    // Ids only order the modifiers of this stack, so each stack counts its own: both devices and the
    // warm-up thread give the same additions the same ids.
    std::int32_t m_lastId = 0;
};
