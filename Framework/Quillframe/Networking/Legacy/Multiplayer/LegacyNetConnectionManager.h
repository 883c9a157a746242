#pragma once

#include "BaseApplication/GameTime.h"

// Stand-in: holds no connections yet.
class CLegacyNetConnectionManager
{
public:
    virtual ~CLegacyNetConnectionManager() = default;
    // Main thread, once per frame.
    virtual void Update(const GameTime &time) { (void)time; }
};
