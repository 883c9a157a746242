#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>

class CEventManager;
class CTowerManager;
class CZorbManager;

// What a tower reads of its side. The side fills one from its bundle; none of it is owned, and a member left
// empty turns off what needs it.
struct STowerSide
{
    CEventManager *eventManager = nullptr;
    CZorbManager *zorbManager = nullptr;
    CTowerManager *towerManager = nullptr;
    // The round manager's round-running flag; no round runs without it.
    const bool *roundRunning = nullptr;
    // The match profile's end-of-match flag; the match runs without it.
    const bool *matchEnded = nullptr;
    // The match rules make the match a sandbox game.
    bool sandbox = false;
    // Reports a tower's target point to the opponent, as an offset from the tower.
    std::function<void(std::uint32_t towerId, CVec2 offset)> sendTargetPosition;
};
