#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

class CBaseTower;

// What opens the tower upgrade menu ("TowerUpgradeMenu"): the tower to show (not owned).
class STowerUpgradeData : public IScreenData
{
public:
    explicit STowerUpgradeData(CBaseTower *shown = nullptr) : tower(shown) {}
    CBaseTower *tower;
};
