/*
 * Holds the settings of a screen wipe, copied whole by Clone.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "ScreenWipe": wipes Zorbs off the screen.
class CScreenWipeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_duration = 0.0f;
    CVec2 m_speedMultiplierRange;
    // Only 16 bits wide: 32767 is the largest count.
    std::int16_t m_count = 0;
};
