#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CCollectableTask;

// "CollectCollectables": claims one pending collectable near its destination, pulls it there and collects it.
class CCollectCollectableTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Destination: the pointer's (followPointer) or the tower's position; claims the first pending collectable
    // in range, or ends.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    // A pointer collector's destination; the side's controller sets it from a recorded command, never from
    // input read in the step.
    void SetPointerDestination(CVec2 destination) { m_pointerDestination = destination; }

    CCollectableTask *m_target = nullptr; // claimed, not owned
    CVec2 m_destination;
    CVec2 m_pointerDestination;
    float m_range = 0.0f;
    float m_speed = 0.0f;
    float m_collectionDelay = 0.0f;
    float m_elapsed = 0.0f;
    std::vector<std::int32_t> m_enableSlots;
    bool m_animateOnCollection = false;
    bool m_followPointer = false;

protected:
    void OnTerminate() override;

private:
    void Arrive();
};
