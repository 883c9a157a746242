#pragma once

#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include <cstdint>

class CBaseTower;
class CZorb;

// The base of the effects a Zorb carries. The Zorb owns an accepted effect: it steps it, lets it change its
// speed, draws it, removes it once finished and clones it onto its children when it pops. An effect never
// deletes itself. Simulation code: no clock, no random number.
class CStatusEffect
{
public:
    static constexpr std::int32_t kNoPersistLimit = -1;
    // Draw layers: drawn beneath the owner, or above it.
    static constexpr std::int32_t kDrawAbove = 0;
    static constexpr std::int32_t kDrawBeneath = 1;
    static constexpr float kDefaultDuration = 2.0f;

    // persistCount: the owner's layer pops the effect spans; 0 or below never runs out (kNoPersistLimit is
    // the usual value). A child layer inherits the effect only if it passes the filter; the default filter
    // accepts every Zorb.
    explicit CStatusEffect(std::int32_t persistCount, const CZorbTargetingFilter &filter = CZorbTargetingFilter());
    // Releases the source tower.
    virtual ~CStatusEffect();
    CStatusEffect &operator=(const CStatusEffect &) = delete;

    // A new effect of the same class for another Zorb; the caller owns it.
    virtual CStatusEffect *Clone() const = 0;
    // One status bit.
    virtual std::uint64_t GetType() const = 0;
    // The owner has accepted the effect and is set.
    virtual void OnApply() = 0;
    // The owner removes the effect (finished, removed by mask, or the owner is destroyed).
    virtual void OnRemove() = 0;
    // Once per step of the owner.
    virtual void Update(const float &dt) = 0;
    virtual void Draw() = 0;
    virtual float ModifySpeed(float speed) { return speed; }
    // Credits pops to the source tower; nothing without one.
    virtual void AddPops(std::int32_t count);

    // Holds one reference on the tower (the previous one is released); null lets go.
    void SetSourceTower(CBaseTower *tower);
    CBaseTower *GetSourceTower() const { return m_pSourceTower; }
    const CZorbTargetingFilter &GetTargetingFilter() const { return m_targetingFilter; }

    CZorb *m_pOwner = nullptr; // set by the Zorb that accepts the effect
    bool m_stopsMovement = false;
    float m_duration = kDefaultDuration;      // seconds; what a refresh copies into the time remaining
    float m_timeRemaining = kDefaultDuration; // seconds
    bool m_finished = false;
    std::int32_t m_persistCount;
    std::int32_t m_persistRemaining;
    std::int32_t m_drawLayer = kDrawAbove;

protected:
    // Copies the fields for a clone: no owner; the copy takes its own reference on the source tower.
    CStatusEffect(const CStatusEffect &other);
    // Both persist fields from the effect this one was cloned from.
    void CopyPersistCounts(const CStatusEffect &from);

private:
    CZorbTargetingFilter m_targetingFilter;
    CBaseTower *m_pSourceTower = nullptr; // counted reference
};
