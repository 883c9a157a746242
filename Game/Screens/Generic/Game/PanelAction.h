#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CAircraft;
class CGame;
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
        // The tutorial's changes of the match, as its overlays make them between steps:
        TutorialCash = 8,          // the local money is raised to `towerId` through the "Tutorial" cash source
        TutorialFreeSends = 9,     // the newest sends on the opponent's queue go until at most 5 - `slot` wait
        TutorialReadyPower = 10,   // the local power of category `slot` is ready at once
        TutorialOpponentLives = 11, // the opponent's lives become `slot`
        TutorialForceCard = 12,    // the local deck's card `name` becomes the forced next card (none: cleared)
        // The card tutorial's loop: the money is raised to `towerId`, the own towers go, the opponent's queue
        // is emptied.
        TutorialLoop = 13,
    };
    static constexpr std::int32_t kKindCount = 14;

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

// What an action needs of the match: the local side, the opponent's model, the local side's index and where
// the local side's records go.
struct SPanelActionSides
{
    CGameSystemPointers *local = nullptr;
    CGame *opponent = nullptr;
    std::int32_t localSide = 0;
    std::function<void(const SNetworkEventData &)> sendRecord;
};

// Applies the action to the match now; false, changing nothing, when the match refuses it (money short, a
// full queue, no such set, card or aircraft).
bool ApplyPanelAction(const SPanelActionSides &sides, const SPanelAction &action);

// The way a panel plays an action: through the local side's match (which applies and records it) when the
// side belongs to one, otherwise at once on the sides the panel knows.
bool SubmitPanelAction(const SPanelActionSides &fallback, const SPanelAction &action);
