/*
 * Holds the range, refund choice and duration of a forced sale, and declares its copy method.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "ForceSellTower": sells towers in range.
class CForceSellTowerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f;
    bool m_sellForFullRefund = false;
    float m_duration = 0.0f;
};
