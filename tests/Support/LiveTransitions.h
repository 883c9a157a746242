#pragma once

#include "Math/Transitions/Transitions.h"

// The transitions alive in a pool (held, running, finished or kept), to check that a widget gives back every
// transition it made.
inline int CountLiveTransitions(const CTransitions &pool)
{
    int live = 0;
    for (TRANS_ID id = 1; id < pool.GetSlotCount(); ++id)
        live += pool.IsPending(id) || pool.IsActive(id) || pool.IsFinished(id) ? 1 : 0;
    return live;
}
