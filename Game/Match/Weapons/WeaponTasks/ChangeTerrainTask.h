#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBaseTower;
class CMap;
class CMapMaskModifier;

// "ChangeTerrain": lays terrain kinds over a circle or rectangle of the side's map while its creating tower
// stands. Towers placed on the changed ground keep the creator from being sold, receive the creator's
// children, and go when the creator goes.
class CChangeTerrainTask : public CWeaponTask,
                           public CObserver<CTowerRemovedEvent>,
                           public CObserver<CTowerSpawnedEvent>
{
public:
    CChangeTerrainTask();
    ~CChangeTerrainTask() override;
    CChangeTerrainTask &operator=(const CChangeTerrainTask &) = delete;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    using CWeaponTask::HandleEvent;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;

    const CMapMaskModifier *GetTerrainModifier() const { return m_terrainModifier.get(); }
    // The towers standing on the changed ground, in the order they were placed.
    const std::vector<CBaseTower *> &GetTowersOnTerrain() const { return m_towersOn; }

    float m_radius = 0.0f;
    bool m_hasRadius = false;
    CVec2 m_area;
    bool m_hasArea = false;   // "Area" wins over "Radius"
    std::uint64_t m_mask = 0; // terrain-kind flags

protected:
    CChangeTerrainTask(const CChangeTerrainTask &other);
    // Gives the ground back.
    void OnTerminate() override;

private:
    CBaseTower *Creator() const { return m_pCreator; }

    CBaseTower *m_pCreator = nullptr; // counted reference, taken when fired
    CMap *m_pMap = nullptr;
    std::unique_ptr<CMapMaskModifier> m_terrainModifier;
    std::vector<CBaseTower *> m_towersOn; // the tower manager's
    bool m_creatorWasSellable = false;
};
