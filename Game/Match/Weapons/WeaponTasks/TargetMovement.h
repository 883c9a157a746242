#pragma once

#include "Game/Match/Weapons/WeaponTasks/ZorbFollowingMovement.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CZorb;

// "Target": steers toward a Zorb with a limited turn rate. It keeps the Zorb it was fired at (when within its
// seek angle) and otherwise picks one each step by its targeting mode; it finishes after its cut-off distance,
// counted from inside the spotter's range when asked.
class CTargetMovement : public CZorbFollowingMovement
{
public:
    static constexpr std::uint32_t kKind = 8;
    // Targeting modes that choose a Zorb.
    static constexpr std::uint32_t kFirst = 1;
    static constexpr std::uint32_t kLast = 2;
    static constexpr std::uint32_t kClose = 4;
    static constexpr std::uint32_t kStrong = 8;

    CTargetMovement() : CZorbFollowingMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;
    void OnCollision(CZorb *zorb) override;
    void OnTargetLost() override;
    // The Zorb this step's choice would take: by the targeting mode among the valid Zorbs within range and
    // seek angle; null when none.
    CZorb *ChooseTarget() const;

    float m_cutOffDistance = -1.0f; // none when not above 0
    float m_turnSpeed = 0.0f;       // degrees per second
    float m_targetRange = 0.0f;
    bool m_seekNewTarget = false;
    std::uint64_t m_targetMode = kFirst; // targeting-mode flags
    float m_seekAngle = 0.0f;            // degrees
    bool m_terminateOnNoTarget = false;
    bool m_activateCutOffFromSpotter = false;
    CVec2 m_direction;
    float m_travelled = 0.0f; // -1 while waiting for the spotter's range
    CVec2 m_spotterPosition;
    float m_spotterRangeSquared = 0.0f;

protected:
    void HandleZorbPopped(const CZorbPoppedEvent &event) override;
    void HandleZorbUpgraded(const CZorbUpgradedEvent &event) override;

private:
    // The vector from the owner to the point lies within the seek angle of the direction.
    bool WithinSeekAngle(const CVec2 &point) const;
    // Turns the direction toward the point by at most the turn for dt.
    void TurnToward(const CVec2 &point, float dt);
};
