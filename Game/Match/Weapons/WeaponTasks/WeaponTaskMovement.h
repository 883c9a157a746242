#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CModifierStack;
class CWeaponTask;
class CZorb;

// How a flying task moves: the kind (its flag in the weapon factory's movement table) and a speed; the
// kinds add their own data. The task attaches it when fired and updates it each step; it moves the task,
// may turn it, and tells it when its path is finished.
class CWeaponTaskMovement
{
public:
    virtual ~CWeaponTaskMovement();

    // A copy of the same kind, configuration and current values, with the same owner; the caller owns it.
    virtual CWeaponTaskMovement *Clone() const = 0;
    // The owning projectile hit the Zorb; nothing by default.
    virtual void OnCollision(CZorb *) {}
    // The owner's target was cleared; nothing by default.
    virtual void OnTargetLost() {}
    // The owner terminated, for whatever reason: undo what the movement did to others; nothing by default.
    virtual void OnOwnerTerminated() {}
    // Binds the movement to its owner at fire time; the base stores the owner.
    virtual void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction);
    // One step, dt in seconds; nothing by default.
    virtual void Update(const float &dt);
    virtual void Mirror() {}

    std::uint32_t GetKind() const { return m_kind; }
    CWeaponTask *GetOwner() const { return m_pOwner; }

    float m_speed = 0.0f;

protected:
    explicit CWeaponTaskMovement(std::uint32_t kind) : m_kind(kind) {}
    CWeaponTaskMovement(const CWeaponTaskMovement &) = default;
    CWeaponTaskMovement &operator=(const CWeaponTaskMovement &) = default;

    // The owner is there and still running.
    bool OwnerRuns() const;
    // Lets go of an owner that has terminated; whether one is left to move.
    bool KeepRunningOwner();
    // The tower modifiers the owner's values pass through (its snapshot); null without an owner.
    const CModifierStack *Modifiers() const;
    // Moves the owner toward the point at speed for dt, and exactly onto it when the step would pass it.
    void MoveOwnerToward(const CVec2 &point, float speed, float dt);

    CWeaponTask *m_pOwner = nullptr; // not owned

private:
    std::uint32_t m_kind;
};

// The unit vector of v; a zero vector stays as it is.
CVec2 NormalisedOrZero(const CVec2 &v);
// The angle of v in degrees, in [0, 360).
float DirectionDegrees(const CVec2 &v);
