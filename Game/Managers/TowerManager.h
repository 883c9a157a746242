#pragma once

#include "Game/Managers/ObjectManager.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"

class CBaseTower;

template <>
struct SManagedObject<CBaseTower *>
{
    static void Delete(CBaseTower *object);
    static void Process(CBaseTower *object, const GameTime &time);
    static void Draw(CBaseTower *object);
};

// Stand-in: holds no towers yet; it owns the side's tower ids, which towers made for the side take.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;

    CTowerIdAllocator &GetTowerIds() { return m_towerIds; }

private:
    CTowerIdAllocator m_towerIds;
};
