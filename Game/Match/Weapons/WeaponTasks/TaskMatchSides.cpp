/*
 * Resolves a task's own side and the opposing one through the match that side belongs to.
 */
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

bool STaskMatchSides::Find(const SWeaponTaskSide *side, const char *taskName)
{
    own = nullptr;
    opposite = nullptr;
    localSide = -1;
    if (side == nullptr || side->match == nullptr || side->sideIndex < 0 || side->sideIndex > 1)
    {
        QX_PRINT("%s: no match to act in", taskName);
        return false;
    }
    own = side->match->sides[side->sideIndex];
    // The index is 0 or 1 here, so 1 minus it names the other side.
    opposite = side->match->sides[1 - side->sideIndex];
    localSide = side->match->localSide;
    if (own == nullptr || opposite == nullptr)
    {
        // A half-found pair is cleared, so a failed call leaves both pointers null.
        QX_PRINT("%s: the match lacks a side", taskName);
        own = nullptr;
        opposite = nullptr;
        return false;
    }
    return true;
}
