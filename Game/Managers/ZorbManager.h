#pragma once

#include "Game/Managers/ObjectManager.h"

class CZorb;

// Stand-in: holds no Zorbs and creates no pop effects yet.
class CZorbManager : public ObjectManager<CZorb *>
{
public:
    ~CZorbManager() override;

    // Creates the pool of pop and bounty effects.
    virtual void CreatePopText();
};
