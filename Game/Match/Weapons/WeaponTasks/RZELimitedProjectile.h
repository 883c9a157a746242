#pragma once

#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include <cstdint>

// "DUVProjectile": a projectile that takes a limited amount of Zorb worth (in single-layer pops) and hands what
// it took to the collectables it starts when it ends.
class CRZELimitedProjectile : public CProjectile
{
public:
    CWeaponTask *Clone() const override;
    // As a projectile; then takes the collectable id its collectables get.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Charges the Zorb against the limit instead of spending pierce; ends once the limit is reached.
    void OnCollision(CZorb *zorb) override;

    std::int32_t m_maxDUV = 0;
    std::uint32_t m_duvConsumed = 0;
    float m_minRequiredPathTraversal = 0.0f; // fraction of its path a Zorb must have covered
    std::uint64_t m_collectableId = 0;
    CZorbTargetingFilter m_targetingFilter;

protected:
    // Starts the terminate sub-tasks once, collectables paying what was taken.
    void OnTerminate() override;

private:
    bool LimitReached() const;
};
