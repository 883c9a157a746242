#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>

class CAircraftManager;
class CEventManager;
class CMap;
class CTowerManager;
class CZorbManager;

// What a tower reads of its side. The side fills one from its bundle; none of it is owned, and a member left
// empty turns off what needs it.
struct STowerSide
{
    CEventManager *eventManager = nullptr;
    CZorbManager *zorbManager = nullptr;
    CTowerManager *towerManager = nullptr;
    // The side's aircraft: their flight patterns and the aircraft that keep apart.
    CAircraftManager *aircraftManager = nullptr;
    // The side's map as the match sets it, read at each use: the board aircraft stay on, the placement test
    // and mask of a redeployment.
    CMap *const *map = nullptr;
    // The round manager's round-running flag; no round runs without it.
    const bool *roundRunning = nullptr;
    // Whether the side's match has ended (its match profile's flag, whichever profile the match has); towers stand
    // still from then on. Without it the match never ends for them.
    std::function<bool()> matchEnded;
    // The match rules make the match a sandbox game.
    bool sandbox = false;
    // Reports a tower's target point to the opponent, as an offset from the tower.
    std::function<void(std::uint32_t towerId, CVec2 offset)> sendTargetPosition;
    // Reports an aircraft's movement point to the opponent, as an offset from the aircraft's owner.
    std::function<void(std::uint32_t towerId, CVec2 offset)> sendMovementPosition;
};
