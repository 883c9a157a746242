#pragma once

#include "Game/Managers/ObjectManager.h"

class CWeaponTask;

// Stand-in: holds no weapon tasks yet.
class CWeaponTaskManager : public ObjectManager<CWeaponTask *>
{
public:
    ~CWeaponTaskManager() override;

    // Clears the Zorb references that live tasks hold to Zorbs that are gone.
    virtual void CheckZorbReferences();
};
