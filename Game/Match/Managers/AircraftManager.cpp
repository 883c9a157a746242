/*
 * Builds three flight patterns around a pad in unit size, and adds to the tower manager what
 * aircraft need. Add and BeginPlacement let the base do its work first and then give the aircraft
 * a movement point below its position. Until an aircraft is added, the waiting list m_beginPlaced
 * is what holds it, so Clear and DiscardWaiting delete from there. SteerToTouch runs over the
 * added aircraft and passes the touched point to those that follow the player.
 */
#include "Game/Match/Managers/AircraftManager.h"

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

namespace
{
// 200 steps of 1.8 degrees make 360, so the last of the 201 points falls on the first and closes
// the circle.
constexpr float kPatternStep = 1.8f; // degrees between the points of a circle
constexpr float kBoardMargin = 1.0f;

// One circle of a pattern: its centre, radius, and the angle of its first point in degrees, stepping up or
// down.
struct SPatternCircle
{
    CVec2 centre;
    float radius;
    float startDegrees;
    float stepSign;
};

void AppendCircle(const SPatternCircle &circle, std::vector<CVec2> &points)
{
    for (int i = 0; i < CAircraftManager::kPointsPerCircle; ++i)
    {
        // For the first circle of pattern 0 (centre 0, -0.5, start 90, stepping down) i = 0 gives
        // (0, 0), i = 50 gives angle 0 and (0.5, -0.5), and i = 200 is back at (0, 0), where the
        // second circle begins.
        const float degrees = circle.startDegrees + circle.stepSign * kPatternStep * static_cast<float>(i);
        const float radians = MathHelper::DegreesToRadians(degrees);
        points.emplace_back(circle.centre.x + circle.radius * MathHelper::Cos(radians),
                            circle.centre.y + circle.radius * MathHelper::Sin(radians));
    }
}

SGraphNode MakePattern(std::initializer_list<SPatternCircle> circles)
{
    SGraphNode node;
    for (const SPatternCircle &circle : circles)
        AppendCircle(circle, node.points);
    return node;
}
} // namespace

CAircraftManager::CAircraftManager()
{
    // 0: upright figure of eight, 1: lying figure of eight (both through the centre), 2: a circle round it.
    m_flightPatterns.AddNode(MakePattern({{{0.0f, -0.5f}, 0.5f, 90.0f, -1.0f}, {{0.0f, 0.5f}, 0.5f, 270.0f, 1.0f}}));
    m_flightPatterns.AddNode(MakePattern({{{0.5f, 0.0f}, 0.5f, 180.0f, -1.0f}, {{-0.5f, 0.0f}, 0.5f, 0.0f, 1.0f}}));
    // The upright figure of eight may be flown round and round.
    m_flightPatterns.AddLink(0, 0, 0, 1);
    m_flightPatterns.AddNode(MakePattern({{{0.0f, 0.0f}, 0.75f, 0.0f, 1.0f}}));
}

CAircraftManager::~CAircraftManager()
{
    // Once the base destructor runs, this override can no longer be reached, so the waiting
    // aircraft have to be released here.
    CAircraftManager::Clear();
}

void CAircraftManager::Add(CBaseTower *tower)
{
    CTowerManager::Add(tower);
    if (auto *aircraft = dynamic_cast<CAircraft *>(tower))
    {
        // A tower at (100, 200) gets the movement point (100, 185); towers that are no aircraft
        // keep what the base gave them.
        const CVec2 position = aircraft->GetPosition();
        aircraft->SetMovementTarget(false, position.x, position.y - kStartDrop);
    }
}

void CAircraftManager::BeginPlacement(CBaseTower *tower)
{
    CTowerManager::BeginPlacement(tower);
    if (auto *aircraft = dynamic_cast<CAircraft *>(tower))
    {
        const CVec2 position = aircraft->GetPosition();
        aircraft->SetMovementTarget(false, position.x, position.y - kStartDrop);
    }
}

void CAircraftManager::QueueAdd(CAircraft *aircraft)
{
    BeginPlacement(aircraft);
}

void CAircraftManager::Clear()
{
    for (CBaseTower *tower : m_objects)
    {
        const auto *aircraft = dynamic_cast<const CAircraft *>(tower);
        if (aircraft != nullptr && aircraft->GetOwner() != nullptr)
            aircraft->GetOwner()->RemoveSubTower(tower);
    }
    // Handed over but never added: still ours alone.
    const std::vector<CBaseTower *> waiting = m_beginPlaced;
    // Emptied before the deletes, so the member never holds a freed pointer while destructors run.
    m_beginPlaced.clear();
    const std::vector<CBaseTower *> &owned = GetOwnedTowers();
    for (CBaseTower *tower : waiting)
    {
        // An aircraft that is both waiting and owned is left to the base's Clear; deleting it here
        // as well would free it twice.
        if (tower != nullptr && std::find(owned.begin(), owned.end(), tower) == owned.end())
            delete tower;
    }
    CTowerManager::Clear();
}

void CAircraftManager::DiscardWaiting(CBaseTower &pad)
{
    // Deleting an aircraft takes it out of its pad's sub-towers: walk a copy.
    const std::vector<CBaseTower *> subTowers = pad.m_subTowers;
    for (CBaseTower *subTower : subTowers)
    {
        // Sub-towers that are not waiting have already been added and stay untouched.
        const auto found = std::find(m_beginPlaced.begin(), m_beginPlaced.end(), subTower);
        if (found == m_beginPlaced.end())
            continue;
        m_beginPlaced.erase(found);
        delete subTower;
    }
}

CPath *CAircraftManager::CreateFlightPath() const
{
    return new CPath(&m_flightPatterns);
}

void CAircraftManager::SteerToTouch(const STowerTouch &touch)
{
    const CVec2 point = touch.Point();
    const CMap *map = GetMap();
    // Without a map the board test is skipped and the touch counts.
    if (map != nullptr && map->IsOutsideBoard(point, kBoardMargin))
        return;
    for (CBaseTower *tower : m_objects)
    {
        auto *aircraft = dynamic_cast<CAircraft *>(tower);
        if (aircraft == nullptr || aircraft->GetFlightMode() != CAircraft::kFollowPlayer)
            continue;
        const CBaseTower *pad = aircraft->GetOwner();
        // While the pad is still being placed, only a touch of mode 1 steers its aircraft.
        if (pad == nullptr || (touch.mode != 1 && pad->m_beingPlaced))
            continue;
        const SPlacementRect rect = pad->GetPlacementRect();
        // The edges count as off the pad: with x = 10 and w = 20, a touch at 30 steers and one at
        // 29 may not.
        const bool onPad = point.x > rect.x && point.x < rect.x + rect.w && point.y > rect.y && point.y < rect.y + rect.h;
        if (!onPad)
            aircraft->SetMovementTarget(false, point.x, point.y);
    }
}
