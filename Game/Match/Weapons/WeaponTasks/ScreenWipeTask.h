#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CZorb;

// "ScreenWipe": lays evenly spaced lanes over the width of its side's field, shuffles them with the tower's
// seed and starts its sub-tasks down one lane a step from the top edge, each lane at its own speed; once its
// duration has passed the remaining lanes go at once. Ends when no lane is left.
class CScreenWipeTask : public CWeaponTask
{
public:
    // The children's modifier level that carries the lane's speed.
    static constexpr std::uint32_t kLaneSpeedLevel = 1;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    // Shuffles the lane offsets with the tower's seed.
    void ShuffleLanes();
    // Starts the children at origin + (x, y), their projectile speed scaled by speed.
    void FireLane(float x, float y, float speed);

    float m_duration = 0.0f;
    CVec2 m_speedMultiplierRange {1.0f, 1.0f};
    std::int16_t m_count = 0; // lanes; none below 1

    // In a match.
    float m_elapsed = 0.0f;
    CVec2 m_origin;
    CVec2 m_direction {0.0f, 1.0f};
    std::vector<float> m_laneOffsets; // x offsets from the origin, in launch order
    std::vector<float> m_laneSpeeds;
};
