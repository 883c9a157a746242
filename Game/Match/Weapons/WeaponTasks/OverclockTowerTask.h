#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

// "OverclockTask": waits until a tower is picked, then tells the opponent (from the local side only) and fires
// its sub-tasks at the picked tower. The opponent's replay fires it with the target already chosen.
class COverclockTowerTask : public CWeaponTask
{
public:
    static constexpr const char *kPrompt = "Select tower\nto overclock...";

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    bool m_targetChosen = false;
    CVec2 m_targetPosition; // the picked tower's position

private:
    // The record goes out only from the side played on this device.
    bool IsLocalSide() const;
};
