#pragma once

#include "Game/Managers/ObjectManager.h"

class CAircraft;

// Stand-in: holds no aircraft yet.
class CAircraftManager : public ObjectManager<CAircraft *>
{
public:
    ~CAircraftManager() override;
};
