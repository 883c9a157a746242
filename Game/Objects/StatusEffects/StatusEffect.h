#pragma once

#include <cstdint>

class CZorb;

// Stand-in: the base of the effects a Zorb carries, with the fields and operations the Zorb uses; it has
// no targeting filter or source tower yet.
class CStatusEffect
{
public:
    static constexpr std::int32_t kNoPersistLimit = -1;
    // Draw layers: drawn beneath the owner, or above it.
    static constexpr std::int32_t kDrawAbove = 0;
    static constexpr std::int32_t kDrawBeneath = 1;
    static constexpr float kDefaultDuration = 2.0f;

    // persistCount: the owner's layer pops the effect spans; kNoPersistLimit for no limit.
    explicit CStatusEffect(std::int32_t persistCount);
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

    CZorb *m_pOwner = nullptr; // set by the Zorb that accepts the effect
    bool m_stopsMovement = false;
    float m_duration = kDefaultDuration;      // seconds; what a refresh copies into the time remaining
    float m_timeRemaining = kDefaultDuration; // seconds
    bool m_finished = false;
    std::int32_t m_persistCount;
    std::int32_t m_persistRemaining;
    std::int32_t m_drawLayer = kDrawAbove;

protected:
    CStatusEffect(const CStatusEffect &) = default;
};
