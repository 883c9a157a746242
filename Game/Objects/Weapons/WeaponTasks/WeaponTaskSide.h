#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CAircraftManager;
class CEnabledSubtaskFilter;
class CEventManager;
class CGameProfile;
class CGameRules;
class CMap;
class CPathManager;
class CRoundManager;
class CTowerManager;
class CWeaponTask;
class CWeaponTaskManager;
class CZorbManager;
struct SMatchSides;

// What weapons and their tasks reach of the side they run on. The side's bundle owns one and fills it; none
// of it is owned here, and a member left null turns off what needs it.
struct SWeaponTaskSide
{
    std::int32_t sideIndex = 0; // 0 or 1
    CEventManager *eventManager = nullptr;
    CZorbManager *zorbManager = nullptr;
    CWeaponTaskManager *weaponTaskManager = nullptr;
    CTowerManager *towerManager = nullptr;
    CAircraftManager *aircraftManager = nullptr;
    CRoundManager *roundManager = nullptr;
    CGameProfile *profile = nullptr; // the side's per-match profile
    const CGameRules *rules = nullptr;
    CMap *map = nullptr;
    CPathManager *pathManager = nullptr;
    // Both sides of the match this side plays in; null outside a match.
    const SMatchSides *match = nullptr;
    // Appends clones of the children of the task's node that pass the filter (null: the task's own), bound
    // to the task's side; the caller owns them. Empty: tasks start no children.
    std::function<void(CWeaponTask &task, const CEnabledSubtaskFilter *filter, std::vector<CWeaponTask *> &out)>
        createChildTasks;
    // The last projectile id handed out on this side. Ids are compared for equality only, never sorted or
    // sent; counted per side, so both devices hand out the same ones.
    mutable std::uint32_t lastProjectileId = 0;
};

// The two sides of a match, by side number, and the side played on this device (-1: only watching). The
// match screen owns it.
struct SMatchSides
{
    SWeaponTaskSide *sides[2] = {nullptr, nullptr};
    std::int32_t localSide = -1;

    // The other side of the match, or null.
    SWeaponTaskSide *Opposite(const SWeaponTaskSide &side) const
    {
        return side.sideIndex == 0 ? sides[1] : side.sideIndex == 1 ? sides[0] : nullptr;
    }
};
