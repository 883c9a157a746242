/*
 * Holds the settings of a task that gathers collectables and declares its copy method.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <vector>

// "CollectCollectables": collects the collectables around its tower.
class CCollectCollectableTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f;
    float m_speed = 0.0f;
    float m_collectionDelay = 0.0f;
    // Starts empty, which names no slot; several can be listed.
    std::vector<std::int32_t> m_enableSlots;
    bool m_animateOnCollection = false;
};
