#pragma once

#include "Game/Managers/ObjectManager.h"

class CAircraft;

template <>
struct SManagedObject<CAircraft *>
{
    static void Delete(CAircraft *object);
    static void Process(CAircraft *object, const GameTime &time);
    static void Draw(CAircraft *object);
};

// Stand-in: holds no aircraft yet.
class CAircraftManager : public ObjectManager<CAircraft *>
{
public:
    ~CAircraftManager() override;
};
