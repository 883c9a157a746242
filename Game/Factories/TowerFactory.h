#pragma once

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

// Stand-in: builds no towers and runs no cache warm-up thread yet; holds its name tables.
class CTowerFactory : public CFlagStringConvertor
{
public:
    CTowerFactory();
    ~CTowerFactory() override;

    // Stops the tower cache warm-up thread and waits for it; there is none yet.
    virtual void StopWarmUp();
};
