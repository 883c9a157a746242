#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "Forward": flies straight on, slowing by a factor each step, optionally bouncing off the board's edges,
// and finishes after its cut-off distance.
class CForwardMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 1;
    // The board edges a bouncing flight keeps off: the top (the lower y) and the side's own inner edge.
    static constexpr float kTopMargin = 30.0f;
    static constexpr float kSideMargin = 10.0f;

    CForwardMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;

    float m_cutOffDistance = -1.0f; // none when not above 0
    float m_speedDecay = 1.0f;
    bool m_keepOnScreen = false;
    bool m_terminateOnCutOffEnd = true;
    CVec2 m_direction;
    bool m_hasDirection = false;
    float m_travelled = 0.0f;

private:
    // Clamps the point into the side's board and turns the direction back at the edge it crossed.
    void Bounce(CVec2 &point);
};
