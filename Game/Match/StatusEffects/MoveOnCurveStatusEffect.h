#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/BezierCurve.h"
#include "Game/Match/Zorbs/ZorbHolds.h"

// "MoveOnCurve": throws the Zorb out of its source tower along a curve back onto its path, at its path distance
// plus the offset; it walks on from there once the effect ends. Draws twice from the tower's seed at apply.
class CMoveOnCurveStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x1000000;
    static constexpr float kFlightTime = 0.8f; // seconds along the curve
    static constexpr std::uint32_t kFlightLayer = 4;

    CMoveOnCurveStatusEffect(float duration, float pathOffset);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    // Unless the Zorb popped or leaves play: its look and walk come back, and an early end puts it on its path
    // at once instead of leaving it hanging off it.
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}

    float GetElapsed() const { return m_elapsed; }

private:
    void PlaceOwner();

    CBezierCurve m_curve;
    bool m_hasCurve = false; // without a tower there is no curve: the Zorb stays where it is
    std::uint32_t m_savedDrawLayer = 0;
    float m_elapsed = 0.0f;
    float m_pathOffset;
    CZorbHolds m_holds;
};
