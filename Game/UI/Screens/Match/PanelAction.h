#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CAircraft;
class CBaseTower;
class CGame;
class CGameScreen;
class COverclockTowerTask;
class CGameSystemPointers;
struct SNetworkEventData;

// One action of the local player from an in-game panel, in a form that can be recorded and applied again:
// the match screen applies it between two steps and tells its observer, so a recording keeps it and a replay
// applies it after the same step.
struct SPanelAction
{
    enum class eKind : std::int32_t
    {
        SendSet = 0,     // the sending panel buys the Zorb set `name` (camo, regen) for the opponent's track
        CardZorbs = 1,   // the card in hand slot `slot` sends its Zorbs to the opponent
        CardPower = 2,   // the card in hand slot `slot` fires its power at `a` on side `targetSide`
        TrashCard = 3,   // the card in hand slot `slot` is discarded for the rules' fee
        Patrol = 4,      // aircraft `towerId` patrols between `a` and `b`
        MoveAircraft = 5, // aircraft `towerId` flies to `a`
        // The overclock of tower `towerId` waits for its target: its weapon's cooldown starts again.
        OverclockHold = 6,
        // The overclock of tower `towerId` takes the tower at `a`; with `restartCooldown` its weapon's cooldown
        // starts again.
        OverclockTarget = 7,
        UpgradeTower = 8, // tower `towerId` buys its next upgrade on path `value` (0 or 1)
        SellTower = 9,    // tower `towerId` is sold (a bank's balance collected first)
        CollectBank = 10, // the bank weapons of tower `towerId` pay out their balance
        TargetMode = 11,  // tower `towerId` targets by mode `value`
        FlightPath = 12,  // aircraft `towerId` follows path shape `value` (0..2) from its start
        FlightMode = 13,  // aircraft `towerId` flies in mode `value`, its patrol points where it is
        SwitchHand = 14,  // tower `towerId` holds its weapon in hand `value` (1: mirrored)
        // Aircraft `towerId` carries tower `otherId` to `a`; with `restartCooldown` the weapon in slot `value`
        // starts its cooldown.
        Redeploy = 15,
        // A tower of type `name` (its file name without ".tower") stands at `a`, raised to `levels`, for the price
        // `value`; with `pastMask` a path item snapped onto the path skips the map's mask test.
        PlaceTower = 16,
        // The tower card in hand slot `slot` (card `name`) stands at `a`.
        CardTower = 17,
        // The power `name` is played: at once, at `a` on side `targetSide`, or, with `otherId`, on that tower of
        // side `targetSide`; `value` 1 when a sandbox button played it.
        PlayPower = 18,
        // The weapon in slot `value` of aircraft `towerId` stands ready while the player picks a tower to move.
        RedeployHold = 19,
        ManualTarget = 20, // tower `towerId` aims at the point `a` the player lifted the reticule at
        // A power's tower of type `name` stands at `a`, raised to `levels`, once the device's energy check passed:
        // `value` its energy price, or -1 when one of the player's own stock paid; `pastMask` as a placement's.
        PowerTower = 21,
        // The tutorial's changes of the match, as its overlays make them between steps:
        TutorialCash = 22,          // the local money is raised to `towerId` through the "Tutorial" cash source
        TutorialFreeSends = 23,     // the newest sends on the opponent's queue go until at most 5 - `slot` wait
        TutorialReadyPower = 24,   // the local power of category `slot` is ready at once
        TutorialOpponentLives = 25, // the opponent's lives become `slot`
        TutorialForceCard = 26,    // the local deck's card `name` becomes the forced next card (none: cleared)
        // The card tutorial's loop: the money is raised to `towerId`, the own towers go, the opponent's queue
        // is emptied.
        TutorialLoop = 27,
        // The ability button: the ready weapon the player fires by hand in slot `value` of tower `towerId`
        // (UseAircraftAbility: of aircraft `towerId`) fires, and the other device is told (record 25).
        UseAbility = 28,
        UseAircraftAbility = 29,
        // The sandbox panel's actions, on the local side (side 1 of a sandbox match) only.
        SandboxSpawn = 40,       // one Zorb of the type `name` enters the local track as a sent one (camo, regen)
        SandboxRound = 41,       // the local send queue jumps to round `towerId` (1 to 99)
        SandboxReady = 42,       // every cooling ability of the local side is ready again
        SandboxClearTowers = 43, // every local tower is marked for removal
        SandboxClearZorbs = 44,  // weapon tasks end, stores empty, every local Zorb goes and the round ends
        SandboxTopUp = 45,       // the local money gets the top-up (see kSandboxTopUp) when below it
        SandboxPowers = 46,      // the local side's powers become those of power category `towerId`
    };
    static constexpr std::int32_t kKindCount = 30;
    // Recorded values at most: a tower's upgrade levels, a placement's price.
    static constexpr std::int32_t kMaxLevel = 16;
    static constexpr std::int32_t kMaxPrice = 10000000;
    static constexpr std::int32_t kSandboxFirst = 40;
    static constexpr std::int32_t kSandboxCount = 7;
    static constexpr double kSandboxTopUp = 300000.0;
    static constexpr std::uint32_t kSandboxLastRound = 99;
    // A kind number a recording may hold.
    static bool IsKind(std::int32_t kind)
    {
        return (kind >= 0 && kind < kKindCount) || (kind >= kSandboxFirst && kind < kSandboxFirst + kSandboxCount);
    }

    eKind kind = eKind::SendSet;
    std::string name; // SendSet: the set's file name without ".zorbset"
    bool camo = false;
    bool regen = false;
    std::int32_t slot = 0;
    std::uint32_t towerId = 0;
    std::int32_t targetSide = 0;
    CVec2 a;
    CVec2 b;
    bool restartCooldown = false;
    std::int32_t value = 0;
    std::uint32_t otherId = 0;
    std::int32_t levels[2] = {0, 0};
    bool pastMask = false;
    // Not recorded: where a placement tells its caller the tower it placed, whether it was free and its price.
    struct SPlacement
    {
        CBaseTower *tower = nullptr;
        bool free = false;
        std::int32_t finalCost = 0;
        bool chargePlayer = false; // a power's tower: the device takes the player's stock or energy
    };
    SPlacement *placementOut = nullptr;
    // Not recorded: the live objects the panel holds, taken only when the side lists none of the action's id
    // (a panel opened outside a match).
    CAircraft *liveAircraft = nullptr;
    COverclockTowerTask *liveOverclock = nullptr;

    // A set name that may become a file name: letters, digits and '_', 1 to 64 of them.
    static bool IsPlainName(const std::string &name)
    {
        if (name.empty() || name.size() > kNameLimit)
            return false;
        for (const char c : name)
            if ((c < 'a' || c > 'z') && (c < 'A' || c > 'Z') && (c < '0' || c > '9') && c != '_')
                return false;
        return true;
    }
    static constexpr std::size_t kNameLimit = 64;
};

// What an action needs of the match: the local side, the opponent's model, the local side's index, where
// the local side's records go and the match screen (the boosts of a power play go through it).
struct SPanelActionSides
{
    CGameSystemPointers *local = nullptr;
    CGame *opponent = nullptr;
    std::int32_t localSide = 0;
    std::function<void(const SNetworkEventData &)> sendRecord;
    CGameScreen *screen = nullptr;
};

// Applies the action to the match now; false, changing nothing, when the match refuses it (money short, a
// full queue, no such set, card or aircraft).
bool ApplyPanelAction(const SPanelActionSides &sides, const SPanelAction &action);

// The sandbox kinds of ApplyPanelAction; false, changing nothing, outside a sandbox match.
bool ApplySandboxAction(const SPanelActionSides &sides, const SPanelAction &action);

// The way a panel plays an action: through the local side's match (which applies and records it) when the
// side belongs to one, otherwise at once on the sides the panel knows.
bool SubmitPanelAction(const SPanelActionSides &fallback, const SPanelAction &action);
