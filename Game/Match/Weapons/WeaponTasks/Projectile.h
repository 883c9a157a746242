#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CZorb;
struct SWeaponTaskSide;

// "Projectile": a missile carried by its movement. Each step the side's Zorb manager tests it against the
// Zorbs it touches; every hit spends one pierce and starts the collision sub-tasks at the Zorb. It starts its
// terminate sub-tasks when it ends, and reacts to round ends and starts and to its tower's removal.
// The simulation keeps its graphic by name, angle and animation time; the picture is built from them on the
// first draw and only ever read from the simulation.
class CProjectile : public CWeaponTask,
                    public CObserver<CRoundEndedEvent>,
                    public CObserver<CRoundStartedEvent>,
                    public CObserver<CTowerRemovedEvent>
{
public:
    // Collision types.
    static constexpr std::uint64_t kCollideOnce = 1;     // each Zorb is hit at most once
    static constexpr std::uint64_t kCollideContinual = 2; // a Zorb may be hit again in later steps
    static constexpr std::uint64_t kCollideNone = 4;     // never collides; sub-tasks start at the path's end
    // Task types this class and its movements tell apart.
    static constexpr std::uint32_t kProjectileType = 0;
    static constexpr std::uint32_t kDamageType = 2;

    // The animation time a compound graphic shows from a pierce level on.
    struct SPierceGraphic
    {
        std::int32_t pierceLevel = 0;
        float value = 0.0f;
    };

    // A radius for projectiles without one and without a sprite size.
    static constexpr float kDefaultRadius = 5.0f;

    // Prototypes take an id of the side-less counter; clones take the next id of their side.
    CProjectile();
    ~CProjectile() override;

    // The next projectile id of the task's side. Ids are compared for equality only: never sorted or sent.
    static std::uint32_t NextId(const SWeaponTaskSide *side);

    // A new projectile with a fresh id and the configuration; not its target, hits, elapsed time or templates.
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    // Stores the unit vector; a zero vector is stored as it is.
    void SetDirection(float x, float y) override;
    CVec2 GetDirection() const override { return m_direction; }
    void OnMovementFinished() override;
    CZorb *GetTarget() const override { return m_target; }
    CZorb **GetZorbReference() override { return &m_target; }
    // The graphic at the projectile's position, angle and animation time; nothing without a picture.
    void Draw() override;

    // The Zorb manager found the projectile touching the Zorb.
    virtual void OnCollision(CZorb *zorb);
    virtual void HandleRoundEnded(const CRoundEndedEvent &event);
    virtual void HandleRoundStarted(const CRoundStartedEvent &event);
    virtual void HandleTowerRemoved(const CTowerRemovedEvent &event);
    // The animation time for the pierce left (compound graphics only).
    virtual void UpdatePierceGraphic();
    // Under kCollideOnce: the Zorb, or one it came from, was hit by this projectile already. Without the
    // ring only the VARO-class ids the projectile keeps are asked.
    bool HasHit(const CZorb &zorb, bool askRing = true) const;

    using CWeaponTask::HandleEvent;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    std::int32_t m_numPersists = 0; // pierce left; -1 unlimited
    bool m_onlyCollidePastCutOff = false;
    bool m_terminateOnTowerRemoved = false;
    bool m_terminateOnZeroPersists = true;
    std::uint64_t m_collisionType = 0;      // collision-type flags
    std::uint64_t m_ignoreStatusEffect = 0; // status-effect flags
    bool m_loopAnimation = true;
    float m_spreadAngle = 0.0f; // degrees
    bool m_hasSpreadAngle = false;
    float m_spinRate = 0.0f; // degrees per second
    bool m_collidesOnlyWithTarget = false;
    bool m_forcePersists = false;
    bool m_onlyFireTerminateTasksOnZeroPersists = false;
    bool m_removeOnRoundEnd = false;
    std::int32_t m_roundsToLive = -1; // further round starts survived, when positive
    bool m_growsOnRoundEnd = false;
    std::int32_t m_amountToGrow = 0;
    std::int32_t m_maxGrowth = 0;
    bool m_hasRandomOrientation = false;
    bool m_hasFixedAngle = false;
    std::string m_graphicName; // sprite of the texture "InGame"
    std::string m_spriteFile;  // compound sprite of the weapon sprites
    float m_radius = 0.0f;
    bool m_hasLimitedDuration = false;
    float m_limitedDuration = 0.0f; // seconds
    float m_elapsed = 0.0f;         // seconds since FireAt, with a limited duration
    bool m_pastCutOff = false;
    std::vector<SPierceGraphic> m_graphicsAtPierceLevels; // by pierce level, ascending
    std::vector<std::int32_t> m_tasksToProcessOnCollision; // child positions; empty: all children
    std::vector<std::int32_t> m_tasksToProcessOnTerminate; // child positions; empty: none

    // In a match.
    std::uint32_t m_projectileId = 0;
    CZorb *m_target = nullptr; // not owned; the Zorb it was fired at
    CVec2 m_lastPosition;      // the fire position, then the position at the start of the latest step
    CVec2 m_direction;         // unit direction of flight
    std::vector<std::uint32_t> m_hitLargeZorbIds; // VARO-class Zorbs hit under kCollideOnce
    float m_angle = 0.0f;         // degrees: the direction's angle plus 90 unless the angle is fixed
    float m_graphicAngle = 0.0f;  // degrees: spin or random orientation of the graphic
    float m_animationTime = 0.0f; // seconds into a compound graphic's animation

protected:
    // The base part and a fresh id; the class's Clone copies its own fields.
    CProjectile(const CProjectile &other);
    void OnTerminate() override;
    // Copies the configuration a projectile clone takes (not the class's own).
    void CopyProjectileSettings(CProjectile &clone) const;
    // Takes the hit: pierce, the Once record of a VARO-class Zorb, the movement. False when the projectile
    // ended on it.
    bool SpendPierce(CZorb *zorb, bool blocked);
    void DropLeavingTarget();
    // The task's own sub-task filter, narrowed to the listed child positions.
    CEnabledSubtaskFilter OnlyPositions(const std::vector<std::int32_t> &positions) const;
    void Subscribe();
    void ReleaseTemplates();

    std::vector<CWeaponTask *> m_collisionTemplates; // owned; cloned at every hit

private:
    CTaskPicture m_picture;
};
