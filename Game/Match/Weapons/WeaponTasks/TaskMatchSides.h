#pragma once

#include <cstdint>

struct SWeaponTaskSide;

// The two sides of the match a task's side plays in, as a task that acts across the match sees them.
struct STaskMatchSides
{
    SWeaponTaskSide *own = nullptr;
    SWeaponTaskSide *opposite = nullptr;
    std::int32_t localSide = -1; // the side played on this device; -1 when only watching

    // Finds both sides through the side's match. Without a side, a match or either side of it, it logs the
    // task's name and returns false: the caller leaves its action across the match off.
    bool Find(const SWeaponTaskSide *side, const char *taskName);
};
