#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "ChangeTerrain": changes the terrain kinds of an area of the map.
class CChangeTerrainTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_radius = 0.0f;
    bool m_hasRadius = false;
    CVec2 m_area;
    bool m_hasArea = false;
    std::uint64_t m_mask = 0; // terrain-kind flags
};
