#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>

class CBaseTower;

// "CreateTower": places a new tower of a type on its side through the side's tower factory, optionally a
// child of the firing tower with its upgrade levels, optionally for a limited life counted in round steps.
// A created tower takes the firing tower's next created id (CBaseTower::NextCreatedTowerId).
class CCreateTowerTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    CCreateTowerTask() = default;
    CCreateTowerTask &operator=(const CCreateTowerTask &) = delete;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    using CWeaponTask::HandleEvent;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    CBaseTower *GetCreatedTower() const { return m_pCreatedTower; }

    std::uint64_t m_towerType = 0; // tower-type flags
    float m_towerLifetime = 0.0f;
    bool m_hasTowerLifetime = false;
    bool m_hasParentTower = false;
    bool m_useParentTowerUpgradeLevel = false;
    CRGBA m_towerColour {255, 255, 255, 255}; // tint

protected:
    CCreateTowerTask(const CCreateTowerTask &other);

private:
    CBaseTower *m_pCreatedTower = nullptr; // the tower manager's; cleared when it is removed
};
