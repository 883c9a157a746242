/*
 * Holds the settings for launching aircraft along a path and declares the copy method.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

// "LaunchAircraft": launches aircraft of its tower.
class CLaunchAircraftTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::string m_aircraft;
    std::int32_t m_pathIndex = 0;
    std::int32_t m_maxAircraft = 0;
    bool m_useTargetPath = false;
    bool m_evenlySpace = false;
    bool m_resetToIdle = false;
    CVec2 m_pathOrigin;
    bool m_hasPathOrigin = false;
    // The list is flat: three entries take six elements, so step through it in twos and keep its
    // size even.
    std::vector<CVec2> m_path; // two points per entry
    bool m_hasPath = false;
};
