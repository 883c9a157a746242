#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/ZorbHolds.h"
#include "Math/MathematicTypes/Vec2.h"

// "MoveToPath": sets the Zorb back to a fraction of its path distance, drawn once from the source tower's seed
// between the two fractions, and pushes it in a straight line to that point of its path at the speed (0: the
// Zorb's base speed, taken at the first step). It removes the Zorb's effects of the mask when it chooses.
class CMoveToPathStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 16;
    // Ice, glue and stun.
    static constexpr std::uint64_t kHeldEffects = 67;

    CMoveToPathStatusEffect(std::uint64_t removeMask, std::uint32_t drawLayerWhileMoving, float minFraction,
                            float maxFraction, float speed);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}

    const CVec2 &GetTarget() const { return m_target; }

protected:
    // Copies what a clone keeps into the other effect (built with (0, 2, 0, 1, 0)).
    void CopyProgressTo(CMoveToPathStatusEffect &clone) const;

private:
    CVec2 m_position;
    CVec2 m_target;
    CVec2 m_direction;
    bool m_initialised = false;
    std::uint32_t m_drawLayerWhileMoving;
    std::uint32_t m_savedDrawLayer = 0;
    std::uint64_t m_removeMask;
    float m_minFraction;
    float m_maxFraction;
    float m_speed;
    CZorbHolds m_holds;
};
