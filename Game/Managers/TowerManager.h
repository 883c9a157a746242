#pragma once

#include "Game/Managers/ObjectManager.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"

class CBaseTower;

// Stand-in: holds no towers yet; it owns the side's tower ids, which towers made for the side take.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;

    CTowerIdAllocator &GetTowerIds() { return m_towerIds; }

private:
    CTowerIdAllocator m_towerIds;
};
