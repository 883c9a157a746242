#pragma once

// Stand-in: builds no towers and runs no cache warm-up thread yet.
class CTowerFactory
{
public:
    virtual ~CTowerFactory();

    // Stops the tower cache warm-up thread and waits for it; there is none yet.
    virtual void StopWarmUp();
};
