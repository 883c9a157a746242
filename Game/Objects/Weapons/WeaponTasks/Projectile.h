#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CZorb;
struct SWeaponTaskSide;

// "Projectile": a missile carried by its movement; it hits Zorbs and fires its collision and terminate sub-tasks.
// Stand-in in a match: it holds its place and its hit record, and a hit only spends pierce; it neither moves
// nor fires sub-tasks yet.
class CProjectile : public CWeaponTask
{
public:
    // Collision types.
    static constexpr std::uint64_t kCollideOnce = 1; // each Zorb is hit at most once
    static constexpr std::uint64_t kCollideNone = 4; // never collides

    // The graphic a projectile shows from a pierce level on.
    struct SPierceGraphic
    {
        std::int32_t pierceLevel = 0;
        float value = 0.0f;
    };

    // A radius for projectiles without one and without a sprite size.
    static constexpr float kDefaultRadius = 5.0f;

    // Takes the next projectile id.
    CProjectile();
    // The next projectile id of the task's side. Ids are compared for equality only: never sorted or sent.
    static std::uint32_t NextId(const SWeaponTaskSide *side);

    // A clone takes a fresh projectile id.
    CWeaponTask *Clone() const override;
    // The Zorb manager found the projectile touching the Zorb: pierce is spent, and under kCollideOnce a
    // VARO-class Zorb is remembered. Nothing once the pierce is 0.
    virtual void OnCollision(CZorb *zorb);
    // Under kCollideOnce: the Zorb, or one it came from, was hit by this projectile already.
    bool HasHit(const CZorb &zorb) const;

    std::int32_t m_numPersists = 0;
    bool m_onlyCollidePastCutOff = false;
    bool m_terminateOnTowerRemoved = false;
    bool m_terminateOnZeroPersists = false;
    std::uint64_t m_collisionType = 0; // collision-type flags
    std::uint64_t m_ignoreStatusEffect = 0; // status-effect flags
    std::uint64_t m_drawLayer = 0; // draw-layer flags
    bool m_loopAnimation = false;
    float m_spreadAngle = 0.0f;
    bool m_hasSpreadAngle = false;
    float m_spinRate = 0.0f;
    bool m_collidesOnlyWithTarget = false;
    bool m_forcePersists = false;
    bool m_onlyFireTerminateTasksOnZeroPersists = false;
    bool m_removeOnRoundEnd = false;
    bool m_growsOnRoundEnd = false;
    std::int32_t m_amountToGrow = 0;
    std::int32_t m_maxGrowth = 0;
    bool m_hasRandomOrientation = false;
    bool m_hasFixedAngle = false;
    std::string m_graphicName; // sprite of the texture "InGame"
    std::string m_spriteFile; // compound sprite of the weapon sprites
    float m_radius = 0.0f;
    bool m_hasLimitedDuration = false;
    float m_limitedDuration = 0.0f; // seconds
    std::vector<SPierceGraphic> m_graphicsAtPierceLevels; // by pierce level, ascending
    std::vector<std::int32_t> m_tasksToProcessOnCollision; // child indices
    std::vector<std::int32_t> m_tasksToProcessOnTerminate; // child indices

    // In a match. Ids are compared for equality only.
    std::uint32_t m_projectileId;
    CZorb *m_target = nullptr; // not owned; the Zorb it was fired at
    CVec2 m_position;
    CVec2 m_lastPosition; // the position at the start of the latest step
    std::vector<std::uint32_t> m_hitLargeZorbIds; // VARO-class Zorbs hit under kCollideOnce
};
