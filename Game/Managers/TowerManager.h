#pragma once

#include "Game/Managers/ObjectManager.h"

class CBaseTower;

// Stand-in: holds no towers yet.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;
};
