#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

// "MultiFire": fires its sub-tasks several times, fanned out by angle or at fixed offsets.
class CMultiFireTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_angleIncrement = 0.0f;
    float m_initialOffset = 0.0f;
    std::int32_t m_fireCount = 0;
    float m_shotDelay = 0.0f;
    bool m_acquireTarget = false;
    bool m_aimAtTarget = false;
    bool m_markIDForProjectiles = false;
    bool m_aimOffsetsAtTarget = false;
    std::vector<CVec2> m_offsets;
    std::vector<float> m_offsetAngles; // radians in [0, 2 pi), one per offset
};
