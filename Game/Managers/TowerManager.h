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

// Stand-in: holds the side's towers without stepping them; it owns the side's tower ids, which towers made
// for the side take.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;

    // Appends the tower; a null tower is refused with a log line. Stand-in: binds nothing and posts no event.
    void Add(CBaseTower *tower) override;
    // One upgrade on path 0 or 1. Stand-in: raises the tower's level only, refusing a null tower, another
    // path and a path at its last level; it charges nothing and posts no event.
    bool UpgradeTower(CBaseTower *tower, int path, bool addPrice, bool report, bool notify);

    CTowerIdAllocator &GetTowerIds() { return m_towerIds; }

private:
    CTowerIdAllocator m_towerIds;
};
