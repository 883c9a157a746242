#pragma once

#include "Game/Match/Weapons/WeaponTasks/ZorbFollowingMovement.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "ReturnToSender": flies out to the Zorb it was fired at, seizes it and drags it back to where it was
// fired from. The seized Zorb is held captured (out of collisions and targeting) and flies on the air layer
// until the owner ends, whatever ends it; then the hold is given back. A Zorb that pops or is carried to the
// other side on the way ends the owner.
class CReturnToSenderMovement : public CZorbFollowingMovement
{
public:
    static constexpr std::uint32_t kKind = 32;
    // The Zorb layer a dragged Zorb flies on.
    static constexpr std::uint32_t kAirLayer = 4;
    static constexpr float kCaptureRadius = 10.0f;

    CReturnToSenderMovement() : CZorbFollowingMovement(kKind) {}
    ~CReturnToSenderMovement() override;

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;
    // Clears the Zorb and ends the owner.
    void OnTargetLost() override;
    void OnOwnerTerminated() override;

    float m_returnSpeed = 0.0f;
    bool m_targetShouldFaceWeapon = false;
    float m_targetSize = 1.0f;           // arrival radius at home with m_hasTargetSize
    float m_targetSizeFactor = kCaptureRadius; // the capture radius: 1 when "TargetSize" is given
    bool m_hasTargetSize = false;
    bool m_startOnTarget = false;
    CVec2 m_direction;
    CVec2 m_home;
    bool m_returning = false;

private:
    void StartReturning(CZorb &target);
    // Gives a held Zorb its hold and layer back; nothing when none is held.
    void Release();

    bool m_layerSaved = false; // this movement seized the Zorb and gives its layer back
    std::uint32_t m_previousLayer = 0;
};
