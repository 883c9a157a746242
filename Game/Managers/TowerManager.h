#pragma once

#include "Game/Managers/ObjectManager.h"

class CBaseTower;

template <>
struct SManagedObject<CBaseTower *>
{
    static void Delete(CBaseTower *object);
    static void Process(CBaseTower *object, const GameTime &time);
    static void Draw(CBaseTower *object);
};

// Stand-in: holds no towers yet.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;
};
