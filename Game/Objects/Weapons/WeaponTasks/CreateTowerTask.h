/*
 * Holds the settings of a task that creates a tower and declares its copy method.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>

// "CreateTower": creates a tower.
class CCreateTowerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::uint64_t m_towerType = 0; // tower-type flags
    float m_towerLifetime = 0.0f;
    // Kept beside the lifetime so that a lifetime set to 0 can be told from none.
    bool m_hasTowerLifetime = false;
    bool m_hasParentTower = false;
    bool m_useParentTowerUpgradeLevel = false;
    CRGBA m_towerColour {255, 255, 255, 255}; // tint
};
