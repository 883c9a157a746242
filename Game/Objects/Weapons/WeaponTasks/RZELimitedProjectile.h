#pragma once

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

#include <cstdint>

// "DUVProjectile": a projectile that hits a limited amount of Zorb health.
class CRZELimitedProjectile : public CProjectile
{
public:
    CWeaponTask *Clone() const override;

    std::int32_t m_maxDUV = 0;
    float m_minRequiredPathTraversal = 0.0f;
    CZorbTargetingFilter m_targetingFilter;
};
