#pragma once

#include "Game/Managers/ObjectManager.h"

class CWeaponTask;

template <>
struct SManagedObject<CWeaponTask *>
{
    static void Delete(CWeaponTask *object);
    static void Process(CWeaponTask *object, const GameTime &time);
    static void Draw(CWeaponTask *object);
};

// Stand-in: holds no weapon tasks yet.
class CWeaponTaskManager : public ObjectManager<CWeaponTask *>
{
public:
    ~CWeaponTaskManager() override;

    // Clears the Zorb references that live tasks hold to Zorbs that are gone.
    virtual void CheckZorbReferences();
};
