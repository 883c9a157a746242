#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAircraft;
class CAircraftManager;
class CBaseTower;
class CEnabledSubtaskFilter;
class CEventManager;
class CFontManager;
class CGameProfile;
class CGameRules;
class CLegacyNetworkQueue;
class CMap;
class CPathManager;
class CRoundManager;
class CTextureManager;
class CTowerManager;
class CWeapon;
class CWeaponTask;
class CWeaponTaskManager;
class CZorb;
class CZorbManager;
struct SMatchSides;
struct SOpponentOverclock;
struct SOpponentPlayerDamage;
struct SOpponentZorbLeaks;

// Where fired tasks come from: clones of the task prototypes of a weapon's definition. The caller owns what is
// appended.
class IWeaponTaskSource
{
public:
    virtual ~IWeaponTaskSource() = default;
    // The enabled top-level tasks of the weapon, after its tower's modifiers switched children 0 to 19.
    virtual void GetWeaponTasks(CWeapon *weapon, std::vector<CWeaponTask *> &list) = 0;
    // The children of a running task's node that pass the filter (the task's own when null), after the task's
    // modifier snapshot switched children 0 to 19; children that end with their parent are tied to it.
    virtual void GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list,
                             const CEnabledSubtaskFilter *filter) = 0;
};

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
    IWeaponTaskSource *taskSource = nullptr; // the side's weapon factory
    // Seconds the round being played lasts; none: 0.
    std::function<float()> roundLength;
    CTextureManager *textures = nullptr; // pictures of the effects tasks create
    CFontManager *fonts = nullptr;       // faces of the texts tasks show
    // The health a fresh first child of the Zorb has in the current round (its definition's initial health
    // times the rules' multiplier); negative when the Zorb has no child.
    std::function<float(const CZorb &zorb)> firstChildHealth;
    // A new tower of the type from the side's tower factory, its id from the side's allocator; the caller
    // owns it. None, or null: nothing is created.
    std::function<CBaseTower *(std::uint64_t towerType)> createTower;
    // A new aircraft of the named definition, the same way.
    std::function<CAircraft *(const std::string &name)> createAircraft;
    // The side's match model loses lives for the reason and reports them to the opponent; none: nothing is lost.
    std::function<void(std::uint32_t amount, const std::string &reason)> loseLives;
    // Sends the overclock record to the opponent; none: nothing is sent.
    std::function<void(const SOpponentOverclock &record)> sendOverclock;
    // Sends the drain this side took from a player-damage firing of the opponent; none: nothing is sent.
    std::function<void(const SOpponentPlayerDamage &record)> sendPlayerDamage;
    // Sends a leaks-paid-for report; none: the side's network queue takes it.
    std::function<void(const SOpponentZorbLeaks &record)> sendLeaks;
    // The side is played on the other device of a network match: what befalls it (a player-damage drain) is
    // decided there from its own lives and arrives in its records.
    bool decidedOnPeer = false;
    // Opens the tower-target screen for the overclock task with the prompt (the screen sets the task's target);
    // none: the task waits.
    std::function<void(CWeaponTask &task, const char *prompt)> pickTowerTarget;
    // Opens the screen on which the player places the redeploying task's tower; none: nothing opens.
    std::function<void(CWeaponTask &task)> pickRedeployPlace;
    // Closes the open screen of that name (the manual target screen of a tower taken away); none: nothing.
    std::function<void(const char *screenName)> closeScreen;
    // Both sides of the match this side plays in; null outside a match.
    const SMatchSides *match = nullptr;
    // Where the side's reports to the other device go; null sends nothing.
    CLegacyNetworkQueue *networkQueue = nullptr;
    // The last projectile id handed out on this side. Ids are compared for equality only, never sorted or
    // sent; counted per side, so both devices hand out the same ones.
    mutable std::uint32_t lastProjectileId = 0;
    // The last spawn-modifier id handed out on this side, the same way.
    mutable std::int32_t lastSpawnModifierId = 0;
    // The last player-damage firing counted on this side, the same way; the drained device's record names it.
    mutable std::uint32_t lastPlayerDamageId = 0;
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
