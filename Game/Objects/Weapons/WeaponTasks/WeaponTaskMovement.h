#pragma once

#include <cstdint>

// How a flying task moves: the kind (its flag in the weapon factory's movement table) and a speed; the
// kinds add their own data. Moving the task waits for the match.
class CWeaponTaskMovement
{
public:
    virtual ~CWeaponTaskMovement();

    // A copy of the same kind; the caller owns it.
    virtual CWeaponTaskMovement *Clone() const = 0;
    // The task let go of its target Zorb; nothing by default.
    virtual void OnTargetReleased() {}

    std::uint32_t GetKind() const { return m_kind; }

    float m_speed = 0.0f;

protected:
    explicit CWeaponTaskMovement(std::uint32_t kind) : m_kind(kind) {}
    CWeaponTaskMovement(const CWeaponTaskMovement &) = default;
    CWeaponTaskMovement &operator=(const CWeaponTaskMovement &) = default;

private:
    std::uint32_t m_kind;
};
