/*
 * Flies an aircraft, a tower that can belong to another tower, one step per Process call. Process
 * drops target ids whose Zorbs are gone, then FlightStep acts on the flight mode. Path and sortie
 * flight set the position themselves; the other modes choose a goal and leave the travel, the
 * clamp to the board and the turning to CommonMove. Zorb targets and the tower to redeploy are
 * kept as ids and looked up when needed, while SPursuitInfo uses events to follow its Zorb through
 * pops and upgrades. Path points are stored in units of m_radius around m_padPosition.
 */
#include "Game/Match/Towers/Aircraft.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Match/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Towers/TowerAngles.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <cmath>

using namespace TowerAngles;

namespace
{
constexpr float kFacingOffset = 90.0f; // degrees: an object faces its direction plus this
// Joining a path: the steering search's turn limit, the distance over which the wanted heading blends from
// the point to the path's direction, and the closeness that counts as on the path.
constexpr float kJoinSearchTurn = 45.0f; // degrees
constexpr float kJoinBlendDistance = 75.0f;
constexpr float kJoinMinBlend = 0.6f;
// A new steering point replaces the stored one only if its squared distance is at most 98 percent
// of the stored one's, which keeps the aircraft from flickering between two points about equally
// near.
constexpr float kSteeringKeep = 0.02f;
constexpr float kJoinedSquared = 1.5f;
constexpr float kJoinedAlignment = 0.05f; // radians
// Sorties: search radius round the owner and the curves' control offsets.
constexpr float kSortieRange = 1000.0f;
const CVec2 kSortieOutControl(200.0f, -50.0f);
const CVec2 kSortieSide(200.0f, 0.0f);
// Pursuit: the offset from the target is 4.8 over this clamp of (40 - distance).
constexpr float kPursuitScale = 4.8f;
constexpr float kPursuitReach = 40.0f;
constexpr float kPursuitClampLow = 0.1f;
constexpr float kPursuitClampHigh = 0.5f;
// Separation: push strength and the speed of the mean push.
constexpr float kSeparationPush = 100.0f;
constexpr float kSeparationSpeed = 35.0f;
// The camo and underground exclusions of the pursuit search.
const STargetingFilterEntry kUndergroundExclusion {CZorbTargetingFilter::kKindUnderground, 1,
                                                   STargetingFilterEntry::kExclude};
const STargetingFilterEntry kCamoExclusion {CZorbTargetingFilter::kKindStatusEffects, 0x800,
                                            STargetingFilterEntry::kExclude};

// The angle moved by one turn of 2 pi, if needed, to lie within pi of the reference.
float Near(float angle, float reference)
{
    // One turn is enough only while the angles are less than three pi apart. An angle of 6.0 with
    // a reference of 0.2 becomes about -0.28.
    if (angle - reference > MathHelper::kPi)
        return angle - kTwoPi;
    if (angle - reference < -MathHelper::kPi)
        return angle + kTwoPi;
    return angle;
}

bool IsTarget(const CZorb *zorb, std::uint32_t id)
{
    // Id 0 stands for no target and must not match a Zorb.
    return id != 0 && zorb != nullptr && zorb->GetId() == id;
}

std::uint32_t IdOf(const CZorb *zorb)
{
    return zorb != nullptr ? zorb->GetId() : 0;
}

CVec2 Unit(CVec2 v)
{
    const float length = v.Length();
    // A zero vector is handed back unchanged, which avoids a division by zero; callers may
    // therefore get a result without unit length.
    return length != 0.0f ? v / length : v;
}
} // namespace

// Without an event manager the owner is still recorded, but the target is then not passed on to
// children or upgraded Zorbs.
void SPursuitInfo::Start(CEventManager *eventManager, CAircraft *aircraft)
{
    targetId = 0;
    owner = aircraft;
    if (eventManager == nullptr)
        return;
    CObserver<CZorbEscapedEvent>::Subscribe(eventManager);
    CObserver<CZorbPoppedEvent>::Subscribe(eventManager);
    CObserver<CZorbUpgradedEvent>::Subscribe(eventManager);
    CObserver<CZorbMisdirectedEvent>::Subscribe(eventManager);
}

namespace
{
template <class TEvent>
void LeaveManager(CObserver<TEvent> &observer)
{
    if (CEventManager *manager = observer.GetSubscribedManager())
        observer.Unsubscribe(manager);
}
} // namespace

// Each observer leaves the manager it reports itself subscribed to, so this needs no side and does
// nothing for an observer without a subscription.
void SPursuitInfo::Stop()
{
    targetId = 0;
    owner = nullptr;
    LeaveManager<CZorbEscapedEvent>(*this);
    LeaveManager<CZorbPoppedEvent>(*this);
    LeaveManager<CZorbUpgradedEvent>(*this);
    LeaveManager<CZorbMisdirectedEvent>(*this);
}

void SPursuitInfo::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (!IsTarget(event->m_zorb, targetId))
        return;
    if (owner != nullptr)
    {
        // The weapons hold plain pointers to their targets, so clearing the id alone would leave
        // them aimed at the escaped Zorb.
        for (CWeaponSlot *slot : owner->m_weaponSlots)
        {
            CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            if (weapon != nullptr && weapon->m_pTarget == event->m_zorb)
                weapon->m_pTarget = nullptr;
        }
    }
    targetId = 0;
}

void SPursuitInfo::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    // The pursuit passes to the first child. With no child the id becomes 0, and FlightStep looks
    // for a new target.
    if (IsTarget(event->m_zorb, targetId))
        targetId = IdOf(event->m_firstChild);
}

void SPursuitInfo::HandleEvent(CZorbUpgradedEvent *event, bool &)
{
    if (IsTarget(event->m_zorb, targetId))
        targetId = IdOf(event->m_newZorb);
}

void SPursuitInfo::HandleEvent(CZorbMisdirectedEvent *event, bool &)
{
    if (IsTarget(event->m_zorb, targetId))
        targetId = 0;
}

CAircraft::CAircraft(CTowerIdAllocator &ids) : CBaseTower(ids)
{
}

// Leaves the owner's list and gives back its reference, then takes the mask off the map, which was
// given only a plain pointer to it.
CAircraft::~CAircraft()
{
    SetOwner(nullptr);
    RemoveRedeployMask();
}

CBaseTower *CAircraft::Clone(CTowerIdAllocator &ids) const
{
    // Settings are copied here, not the flight under way: the owner, the path objects, the targets
    // and a redeployment are not carried over by these lines.
    auto *clone = new CAircraft(ids);
    clone->CopyDefinitionFrom(*this);
    clone->m_flightMode = m_flightMode;
    clone->m_defaultFlightPath = m_defaultFlightPath;
    clone->m_radius = m_radius;
    clone->m_speed = m_speed;
    clone->m_terminateAtEndOfPath = m_terminateAtEndOfPath;
    clone->m_availableFlightModes = m_availableFlightModes;
    return clone;
}

CEventManager *CAircraft::GetEventManager() const
{
    return GetSide() != nullptr ? GetSide()->eventManager : nullptr;
}

// Returns null for id 0, without a side or manager, and for a Zorb that is still listed but marked
// as removed by sync.
CZorb *CAircraft::FindLiveZorb(std::uint32_t id) const
{
    const CZorbManager *zorbs = GetSide() != nullptr ? GetSide()->zorbManager : nullptr;
    CZorb *zorb = id != 0 && zorbs != nullptr ? zorbs->FindZorb(id) : nullptr;
    return zorb != nullptr && !zorb->m_removedBySync ? zorb : nullptr;
}

CZorb *CAircraft::GetPursuitTarget() const
{
    return FindLiveZorb(m_pursuit.targetId);
}

// The link has two halves that must change together: the aircraft holds a counted reference on the
// owner, and the owner lists the aircraft as a sub-tower.
void CAircraft::SetOwner(CBaseTower *owner)
{
    if (m_pOwner != nullptr)
    {
        m_pOwner->RemoveSubTower(this);
        m_pOwner->ReleaseRef();
    }
    m_pOwner = owner;
    if (owner != nullptr)
    {
        owner->AddRef();
        owner->AddSubTower(this);
    }
}

// The owner is being deleted and no longer lists the aircraft: its reference goes with it.
void CAircraft::ParentDestroyed()
{
    m_pOwner = nullptr;
}

void CAircraft::ResetAircraft()
{
    // This comes first because the calls below take their managers from the side.
    AttachToSide();
    SetFlightMode(m_flightMode, true);
    if (!m_sortieMode)
        return;
    // If no target is found the curves stay as they are; with none built, the first FlySortie step
    // searches once more and removes the aircraft if that fails too.
    const CZorb *target = FindSortieTarget();
    m_sortieTargetId = IdOf(target);
    if (target != nullptr)
        BuildSortieCurves(*target);
}

// With apply false only the mode is stored: no subscriptions change and no tower's upgrade menu is
// blocked.
void CAircraft::SetFlightMode(std::uint32_t mode, bool apply)
{
    m_flightMode = mode;
    if (!apply)
        return;
    // Redeployment leaves the pursuit's subscriptions alone. RedeployStep later restores the
    // earlier mode by plain assignment, so an interrupted pursuit goes on with its target still
    // tracked.
    if (mode != kRedeployTower)
    {
        if (mode == kPursuit)
            m_pursuit.Start(GetEventManager(), this);
        else
            m_pursuit.Stop();
        return;
    }
    if (CBaseTower *tower = FindRedeployTower())
    {
        // The flag has to be saved before it is cleared; DropTower and an abandoned pickup both
        // restore it from here.
        m_savedCanUpgradeInMenu = tower->m_properties.canUpgradeInMenu;
        tower->m_properties.canUpgradeInMenu = false;
    }
}

void CAircraft::StartRedeploy(std::uint32_t towerId, CVec2 target, std::uint32_t previousMode)
{
    // The redeployment under way lets go of its tower: a carried one is put down where it was going (or it
    // would stay disabled), one not yet picked up gets its upgrade menu back.
    if (m_flightMode == kRedeployTower)
    {
        if (CBaseTower *previous = FindRedeployTower())
        {
            if (m_carrying)
                DropTower(*previous);
            else
                previous->m_properties.canUpgradeInMenu = m_savedCanUpgradeInMenu;
        }
    }
    // The old mask still blocks the former drop place, so it goes before the new target is stored.
    RemoveRedeployMask();
    m_redeployTowerId = towerId;
    m_redeployTarget = target;
    m_previousFlightMode = previousMode;
    m_carrying = false;
    m_pickupPause = false;
    m_pickupPauseTimer = 0.0f;
    // A default for the case that SetFlightMode finds no tower to read the flag from.
    m_savedCanUpgradeInMenu = true;
    SetFlightMode(kRedeployTower, true);
}

void CAircraft::SetPadPosition(float x, float y)
{
    m_flightGraph.reset();
    m_padPosition = CVec2(x, y);
    CAircraftManager *aircraft = GetSide() != nullptr ? GetSide()->aircraftManager : nullptr;
    m_flightPath.reset(aircraft != nullptr ? aircraft->CreateFlightPath() : nullptr);
    if (m_flightPath != nullptr)
        m_flightPath->SetNodes({m_defaultFlightPath});
}

void CAircraft::SetFlightPath(std::int32_t index, bool onPath)
{
    m_flightGraph.reset();
    m_flightPath.reset();
    m_defaultFlightPath = index;
    CAircraftManager *aircraft = GetSide() != nullptr ? GetSide()->aircraftManager : nullptr;
    if (aircraft != nullptr)
    {
        m_flightPath.reset(aircraft->CreateFlightPath());
        m_flightPath->SetNodes({index});
    }
    m_onPath = onPath;
    // JoinPath reads a zero point together with a zero direction as unset, so the next join takes
    // a point on the new path instead of keeping one from the old.
    m_steeringPoint = CVec2();
    m_steeringDirection = CVec2();
}

void CAircraft::SetCustomFlightGraph(std::unique_ptr<CSparseGraph> graph)
{
    // The path was built on a plain pointer to the graph, so it must go before the graph is
    // replaced.
    m_flightPath.reset();
    m_flightGraph = std::move(graph);
    if (m_flightGraph == nullptr)
        return;
    m_flightPath = std::make_unique<CPath>(m_flightGraph.get());
    m_flightPath->SetNodes({0});
}

void CAircraft::SetCustomPath(const std::vector<CVec2> &points)
{
    if (points.empty())
    {
        SetCustomFlightGraph(nullptr);
        return;
    }
    // The points are board positions already; a pad offset left over from before would shift the
    // whole route.
    m_padPosition = CVec2();
    // Without a scale no path is ridden; the points are kept as they are.
    const float scale = m_radius > 0.0f ? m_radius : 1.0f;
    SGraphNode route;
    route.points.reserve(points.size());
    // RidePath multiplies by m_radius again. With a radius of 200 the point (300, 100) is stored
    // as (1.5, 0.5).
    for (const CVec2 &point : points)
        route.points.push_back(point / scale);
    auto graph = std::make_unique<CSparseGraph>();
    graph->AddNode(route);
    SetCustomFlightGraph(std::move(graph));
}

float CAircraft::GetPathLength() const
{
    return m_flightPath != nullptr ? m_flightPath->GetLength() : 0.0f;
}

void CAircraft::SetMovementTarget(bool silent, float x, float y)
{
    const CVec2 point(x, y);
    // A silent change moves the goal without marking it for sending, but does not cancel an
    // earlier change still waiting to be sent.
    if (!silent && point != m_movementPoint)
        m_movementChanged = true;
    m_movementPoint = point;
}

void CAircraft::SendTargetPosition()
{
    CBaseTower::SendTargetPosition();
    if (!m_movementChanged)
        return;
    // The point is sent relative to the owner: with the owner at (100, 50), the point (130, 90)
    // goes out as (30, 40). Without an owner it is sent as it is.
    const CVec2 origin = m_pOwner != nullptr ? m_pOwner->GetPosition() : CVec2();
    if (GetSide() != nullptr && GetSide()->sendMovementPosition)
        GetSide()->sendMovementPosition(GetId(), m_movementPoint - origin);
    // Cleared even if the side has no callback, so an unsent change is not held back for later.
    m_movementChanged = false;
}

std::uint32_t CAircraft::GetPops() const
{
    return m_pOwner != nullptr ? m_pOwner->GetPops() : CBaseTower::GetPops();
}

void CAircraft::AddPops(std::uint32_t pops)
{
    // Pops are added to the aircraft and to its owner. GetPops shows the owner's total while there
    // is one, so the aircraft of one owner all report the same number.
    CBaseTower::AddPops(pops);
    if (m_pOwner != nullptr)
        m_pOwner->AddPops(pops);
}

void CAircraft::ReleaseSubTowers()
{
    CBaseTower::ReleaseSubTowers();
    // Only the listing ends here; the pointer and the counted reference stay until SetOwner lets
    // go of them.
    if (m_pOwner != nullptr)
        m_pOwner->RemoveSubTower(this);
    if (m_flightMode != kRedeployTower || !m_carrying)
        return;
    m_carrying = false;
    if (CBaseTower *tower = FindRedeployTower())
        DropTower(*tower);
    RemoveRedeployMask();
}

CBaseTower *CAircraft::FindRedeployTower() const
{
    const CTowerManager *towers = GetSide() != nullptr ? GetSide()->towerManager : nullptr;
    return towers != nullptr ? towers->GetTowerByID(m_redeployTowerId) : nullptr;
}

void CAircraft::RemoveRedeployMask()
{
    if (m_redeployMask == nullptr)
        return;
    // The map must forget the modifier before it is deleted, because the map was handed only its
    // address.
    CMap *map = GetSide() != nullptr && GetSide()->map != nullptr ? *GetSide()->map : nullptr;
    if (map != nullptr)
        map->RemoveMaskModifier(m_redeployMask.get());
    m_redeployMask.reset();
}

// Puts the tower down and undoes the changes made for the pickup. It leaves m_carrying and the
// mask alone, so callers have to clear both.
void CAircraft::DropTower(CBaseTower &tower)
{
    tower.SetPosition(m_redeployTarget);
    tower.m_enabled = true;
    tower.m_beingPlaced = false;
    tower.m_properties.canUpgradeInMenu = m_savedCanUpgradeInMenu;
}

void CAircraft::Process(const float &dt)
{
    CBaseTower::Process(dt);
    // The ids are checked before the flight step. Losing the sortie target does not break off the
    // sortie: the curves already built are flown to their end.
    if (FindLiveZorb(m_sortieTargetId) == nullptr)
        m_sortieTargetId = 0;
    if (FindLiveZorb(m_pursuit.targetId) == nullptr)
        m_pursuit.targetId = 0;
    FlightStep(dt);
}

void CAircraft::FlightStep(float dt)
{
    CVec2 goal;
    switch (m_flightMode)
    {
    case kFollowPath:
        FollowPath(dt);
        return;
    case kPatrol:
        // The index flips between 0 and 1 before the goal is read, so the aircraft heads for the
        // other point in the same step.
        if (DistanceSquared(m_patrolPoints[static_cast<std::size_t>(m_patrolIndex)], GetPosition()) < kArrivedSquared)
            m_patrolIndex = 1 - m_patrolIndex;
        goal = m_patrolPoints[static_cast<std::size_t>(m_patrolIndex)];
        CommonMove(dt, &goal);
        return;
    case kFollowPlayer:
    case kLockInPlace:
        goal = m_movementPoint;
        // The push comes before CommonMove, whose clamp to the board then covers it as well.
        Separate(dt);
        CommonMove(dt, &goal);
        return;
    case kRedeployTower:
        // The aircraft stands still during the pause, including the step in which the timer runs
        // out.
        if (m_pickupPause)
        {
            m_pickupPauseTimer -= dt;
            if (m_pickupPauseTimer <= 0.0f)
                m_pickupPause = false;
            return;
        }
        {
            const bool moves = RedeployStep(dt, goal);
            Separate(dt);
            // Without a goal a null pointer is passed; the untouched goal would otherwise draw the
            // aircraft towards the origin.
            CommonMove(dt, moves ? &goal : nullptr);
        }
        return;
    case kPursuit:
        if (const CZorb *pursued = GetPursuitTarget())
        {
            const CVec2 target = pursued->GetPosition();
            const float distance = std::sqrt(DistanceSquared(target, GetPosition()));
            // Up to 39.5 units away the divisor is 0.5 and the offset 9.6 on each axis. From 39.9
            // units on it is 0.1 and the offset 48.
            const float k = kPursuitScale / MathHelper::Clamp(kPursuitReach - distance, kPursuitClampLow,
                                                              kPursuitClampHigh);
            goal = target + CVec2(k, k);
            Separate(dt);
            CommonMove(dt, &goal);
            return;
        }
        // The search only stores the id. This step passes no goal, and the chase starts in the
        // next one if the Zorb is still alive.
        if (CZorbManager *zorbs = GetSide() != nullptr ? GetSide()->zorbManager : nullptr)
        {
            CZorbTargetingFilter filter;
            filter.AddEntry(kUndergroundExclusion);
            if (!CanTargetCamoStat())
                filter.AddEntry(kCamoExclusion);
            const CZorbFilterScope scope(*zorbs, &filter);
            m_pursuit.targetId = IdOf(zorbs->GetStrongestZorb());
        }
        Separate(dt);
        CommonMove(dt, nullptr);
        return;
    default:
        CommonMove(dt, nullptr);
        return;
    }
}

// Works in two legs, first to the tower and then with it to the drop place, and returns whether
// goal was set. The mode may change in here, so the CommonMove that follows in the same step can
// already see the earlier mode.
bool CAircraft::RedeployStep(float, CVec2 &goal)
{
    CBaseTower *tower = FindRedeployTower();
    if (m_carrying)
    {
        goal = m_redeployTarget;
        if (DistanceSquared(goal, GetPosition()) >= kArrivedSquared)
            return true;
        // The carrying state and the mask are cleared before the event goes out, so a handler does
        // not find the drop place still blocked by this aircraft. If the tower vanished on the
        // way, only this clearing happens.
        m_carrying = false;
        m_flightMode = m_previousFlightMode;
        RemoveRedeployMask();
        if (tower != nullptr)
        {
            DropTower(*tower);
            if (CEventManager *events = GetEventManager())
                events->SendEvent(new CTowerMovedEvent(tower, true));
        }
        return true;
    }
    if (tower == nullptr)
    {
        // The tower left before the pickup: nothing to carry.
        m_flightMode = m_previousFlightMode;
        return false;
    }
    goal = tower->GetPosition();
    if (DistanceSquared(goal, GetPosition()) >= kArrivedSquared)
        return true;
    // Arrived: is the drop place free for the tower?
    CMap *map = GetSide() != nullptr && GetSide()->map != nullptr ? *GetSide()->map : nullptr;
    const STowerProperties &properties = tower->m_properties;
    const float width = tower->m_modifierStack.ModifyPlacementW(properties.placementWidth);
    const float height = tower->m_modifierStack.ModifyPlacementH(properties.placementHeight);
    STowerFootprint footprint;
    footprint.position = m_redeployTarget;
    footprint.useRadiusPlacement = properties.useRadiusPlacement;
    footprint.radius = properties.placementRadius;
    footprint.width = width;
    footprint.height = height;
    footprint.canBePlacedOnLand = properties.canBePlacedOnLand;
    footprint.canBePlacedInWater = properties.canBePlacedInWater;
    footprint.canBePlacedOnPath = properties.canBePlacedOnPath;
    footprint.canBePlacedAnywhere = properties.canBePlacedAnywhere;
    const CVec2 home = tower->GetPosition();
    // The tower stands at the drop place just for the length of the test and is put back whatever
    // the result.
    tower->SetPosition(m_redeployTarget);
    // A missing map counts as not free, which is why the map can be used without another test
    // further down.
    const bool free = map != nullptr && map->CanPlaceAt(footprint, tower);
    tower->SetPosition(home);
    if (!free)
    {
        // The drop place is taken: the tower stays where it is, gets its menu flag back, and the
        // aircraft returns to its earlier mode.
        m_flightMode = m_previousFlightMode;
        tower->m_beingPlaced = false;
        tower->m_properties.canUpgradeInMenu = m_savedCanUpgradeInMenu;
        return true;
    }
    m_carrying = true;
    m_pickupPause = true;
    m_pickupPauseTimer = kPickupPause;
    // Reserves the drop place during the flight, in the same shape and size as the footprint just
    // tested. It is added after the test, as it would otherwise block the very tower it is kept
    // for.
    if (properties.useRadiusPlacement)
        m_redeployMask = std::make_unique<CCircleMapMaskModifier>(m_redeployTarget, CMapMask::kBlockTower,
                                                                  properties.placementRadius);
    else
        m_redeployMask = std::make_unique<CAreaMapMaskModifier>(m_redeployTarget, CVec2(width, height),
                                                                CMapMask::kBlockTower);
    map->AddMaskModifier(m_redeployMask.get());
    // The tower is only switched off here; its position does not follow the aircraft and changes
    // in DropTower.
    tower->m_enabled = false;
    return true;
}

void CAircraft::FollowPath(float dt)
{
    if (m_sortieMode)
    {
        FlySortie(dt);
        return;
    }
    // A path needs a scale: without one the aircraft parks as without a path.
    if (m_flightPath != nullptr && m_radius > 0.0f)
    {
        if (m_onPath)
            RidePath(dt);
        else
            JoinPath(dt);
        return;
    }
    // Without a usable path the aircraft sits on its owner at a fixed angle.
    if (m_pOwner != nullptr)
        SetPosition(m_pOwner->GetPosition());
    SetAngle(kFacingOffset);
}

void CAircraft::RidePath(float dt)
{
    // Progress is kept in path units. A speed of 100 with a radius of 200 and a step of 0.1 adds
    // 0.05, which is 10 units on the board.
    m_pathProgress += (m_speed / m_radius) * dt;
    const float length = m_flightPath->GetLength();
    if (m_pathProgress > length)
    {
        if (m_terminateAtEndOfPath)
        {
            m_removeMe = true;
            return;
        }
        // Keeps the overshoot, so the lap joins smoothly: progress 6.2 on a length of 6 goes on at
        // 0.2. At most one length is taken off per step.
        m_pathProgress -= length;
    }
    const SPathPosition at = m_flightPath->GetPointAtDistance(m_pathProgress);
    // A path point without a direction leaves the last heading in place.
    if (at.direction.LengthSquared() != 0.0f)
        m_direction = Unit(at.direction);
    SetPosition(m_padPosition + at.position * m_radius);
    SetAngle(MathHelper::RadiansToDegrees(WrapSigned(Atan2(m_direction))) + kFacingOffset);
}

// Steers an aircraft that is off its path onto it. The wanted heading mixes the bearing of a
// chosen path point with the path's direction there, so the aircraft arrives already turned along
// the path.
void CAircraft::JoinPath(float dt)
{
    const CVec2 position = GetPosition();
    float heading = WrapPositive(Atan2(m_direction));
    CVec2 point;
    CVec2 pathDirection;
    m_flightPath->GetNearestPointInDirection((position - m_padPosition) / m_radius,
                                             MathHelper::RadiansToDegrees(heading), kJoinSearchTurn, point,
                                             pathDirection);
    point = point * m_radius + m_padPosition;
    const float toNew = DistanceSquared(point, position);
    const float toStored = DistanceSquared(m_steeringPoint, position);
    const bool unset = m_steeringPoint == CVec2() && m_steeringDirection == CVec2();
    // With the stored point at a squared distance of 100, a new one at 98 replaces it and one at
    // 99 does not.
    if (toNew + kSteeringKeep * toStored - toStored <= 0.0f || unset)
    {
        m_steeringPoint = point;
        m_steeringDirection = pathDirection;
    }
    m_steeringDirection = Unit(m_steeringDirection);
    // The angles are brought within half a turn of each other before they are mixed; halfway
    // between 3.1 and -3.1 would otherwise be 0, the opposite way.
    float along = Near(WrapPositive(Atan2(m_steeringDirection)), heading);
    const float towards = Near(Atan2(m_steeringPoint - position), heading);
    along = Near(along, towards);
    const float distance = std::sqrt(DistanceSquared(m_steeringPoint, position));
    // The weight of the path's direction grows as the point gets nearer: 0.8 at 15 units, and 0.6
    // at 30 units or more.
    const float blend = std::max(1.0f - std::min(distance / kJoinBlendDistance, 1.0f), kJoinMinBlend);
    const float wanted = towards + blend * (along - towards);
    // The limit counts per step, whatever dt is.
    heading += MathHelper::Clamp(wanted - heading, -kJoinTurnPerStep, kJoinTurnPerStep);
    // The old length is kept and multiplies the speed below, so a zero direction would hold the
    // aircraft in place.
    m_direction = CVec2(MathHelper::Cos(heading), MathHelper::Sin(heading)) * m_direction.Length();
    SetPosition(position + m_direction * m_speed * dt);
    SetAngle(MathHelper::RadiansToDegrees(heading) + kFacingOffset);
    // Closeness alone is not enough: the heading must also match, or RidePath would snap the
    // aircraft round to the path's direction.
    if (DistanceSquared(m_steeringPoint, GetPosition()) < kJoinedSquared &&
        std::abs(heading - wanted) < kJoinedAlignment)
    {
        m_onPath = true;
        float fromPath = 0.0f;
        float alongPath = m_pathProgress;
        CVec2 direction;
        // The ride starts from the steering point's place along the path, not the aircraft's own,
        // and in path units.
        m_flightPath->GetNearestPoint((m_steeringPoint - m_padPosition) / m_radius, false, fromPath, alongPath,
                                      direction);
        m_pathProgress = alongPath;
    }
}

// The owner's targeting mode decides, not the aircraft's. The first and strongest Zorbs are taken
// without a range limit, the last and closest within kSortieRange of the owner. Another mode gives
// null, which ends the sortie.
CZorb *CAircraft::FindSortieTarget() const
{
    CZorbManager *zorbs = GetSide() != nullptr ? GetSide()->zorbManager : nullptr;
    if (zorbs == nullptr || m_pOwner == nullptr)
        return nullptr;
    const CVec2 origin = m_pOwner->GetPosition();
    switch (m_pOwner->m_properties.targetingMode)
    {
    case kTargetFirst:
        return zorbs->GetFirstZorb();
    case kTargetLast:
        return zorbs->GetLastZorbInRange(origin, kSortieRange);
    case kTargetClose:
        return zorbs->GetClosestZorbInRange(origin, kSortieRange);
    case kTargetStrong:
        return zorbs->GetStrongestZorb();
    default:
        return nullptr;
    }
}

// Out from the owner's fire position in a dive to the target and back.
void CAircraft::BuildSortieCurves(const CZorb &target)
{
    const CVec2 from = m_pOwner != nullptr ? m_pOwner->GetFirePosition() : GetPosition();
    const CVec2 to = target.GetPosition();
    m_sortieCurves.clear();
    // The control points on either side of the target lie on one line through it, so the aircraft
    // passes over without a kink. Both curves use the target's position at this moment and do not
    // follow it afterwards.
    m_sortieCurves.emplace_back(from, from + kSortieOutControl, to + kSortieSide, to);
    m_sortieCurves.emplace_back(to, to - kSortieSide, from - kSortieSide, from);
}

void CAircraft::FlySortie(float dt)
{
    // In a sortie, progress is measured in board units along the current curve, not in units of
    // m_radius.
    m_pathProgress += m_speed * dt;
    if (m_sortieCurveIndex < m_sortieCurves.size())
    {
        CBezierCurve &curve = m_sortieCurves[m_sortieCurveIndex];
        const float length = curve.GetLength();
        // The length is tested first, which avoids a division by zero and counts an empty curve as
        // flown. Progress of 310 on a length of 300 leaves 10 for the next curve; the aircraft is
        // not moved in this step.
        if (length <= 0.0f || m_pathProgress / length >= 1.0f)
        {
            m_pathProgress -= length;
            ++m_sortieCurveIndex;
        }
        else
        {
            const CVec2 previous = GetPosition();
            SetPosition(curve.GetPoint(m_pathProgress / length));
            // The facing comes from the distance really covered in this step, so the old position
            // has to be read before the new one is set.
            SetAngle(MathHelper::RadiansToDegrees(WrapPositive(Atan2(GetPosition() - previous))) + kFacingOffset);
            return;
        }
    }
    if (m_sortieCurveIndex < m_sortieCurves.size())
        return;
    // Both curves are flown, so the aircraft is back at the start: it sets out again for a newly
    // chosen target, or is removed if there is none.
    const CZorb *target = FindSortieTarget();
    m_sortieTargetId = IdOf(target);
    if (target == nullptr)
    {
        m_removeMe = true;
        return;
    }
    m_pathProgress = 0.0f;
    m_sortieCurveIndex = 0;
    BuildSortieCurves(*target);
}

void CAircraft::Separate(float dt)
{
    const CAircraftManager *aircraft = GetSide() != nullptr ? GetSide()->aircraftManager : nullptr;
    if (aircraft == nullptr || aircraft->GetObjects().size() <= 1)
        return;
    const CVec2 position = GetPosition();
    CVec2 push;
    int pushers = 0;
    for (const CBaseTower *other : aircraft->GetObjects())
    {
        if (other == nullptr || other == this)
            continue;
        const float squared = DistanceSquared(position, other->GetPosition());
        // Two aircraft on exactly the same spot have no direction to part in, and the distance is
        // a divisor below, so such a pair is skipped.
        if (squared >= kNearSquared || squared == 0.0f)
            continue;
        const float distance = std::sqrt(squared);
        // The push weakens with distance: 10 at 10 units, 5 at 20.
        push += Unit(position - other->GetPosition()) * kSeparationPush / distance;
        ++pushers;
    }
    // The mean is used, so a crowd does not push harder than a single neighbour at the same
    // distance and side.
    if (pushers > 0)
        SetPosition(position + push / static_cast<float>(pushers) * kSeparationSpeed * dt);
}

// Moves towards the goal, if there is one, and clamps to the board in either case. The turning is
// separate: it aims at the mode's own point, not at the goal passed in.
void CAircraft::CommonMove(float dt, const CVec2 *goal)
{
    CVec2 position = GetPosition();
    if (goal != nullptr)
    {
        // Speed modifiers count in pursuit only. With a speed of 100 the aircraft flies at full
        // speed down to 10 units from the goal; at 5 units it makes 25 units per second.
        const float speed = m_flightMode == kPursuit ? m_modifierStack.ModifyAircraftSpeed(m_speed) : m_speed;
        const CVec2 toGoal = *goal - position;
        const float squared = toGoal.LengthSquared();
        // The squared distance, not the distance, caps the step: the approach slows quadratically.
        if (squared != 0.0f)
            position += toGoal / std::sqrt(squared) * dt * std::min(squared, speed);
    }
    const CMap *map = GetSide() != nullptr && GetSide()->map != nullptr ? *GetSide()->map : nullptr;
    if (map != nullptr)
        position = map->ClampToBoard(position);
    SetPosition(position);

    if (!m_properties.rotatesToTarget)
        return;
    CVec2 aim;
    switch (m_flightMode)
    {
    case kPatrol:
        aim = m_patrolPoints[static_cast<std::size_t>(m_patrolIndex)];
        break;
    case kFollowPlayer:
    case kLockInPlace:
        aim = m_movementPoint;
        break;
    case kPursuit:
        if (const CZorb *pursued = GetPursuitTarget())
        {
            aim = pursued->GetPosition();
            break;
        }
        // Without a live target the aircraft keeps the angle it has.
        return;
    default:
        return;
    }
    float heading = MathHelper::DegreesToRadians(GetAngle() - kFacingOffset);
    // Near the aim point a small move changes the bearing greatly, so no turn is allowed there.
    const float allowed = DistanceSquared(aim, position) < kNearSquared ? 0.0f : kFacingTurnRate * dt;
    // Wrapping takes the short way round: from a heading of 3.0 to a bearing of -3.0 the turn is
    // about 0.28, not -6.
    const float difference = WrapSigned(Atan2(aim - position) - heading);
    heading = WrapSigned(heading + MathHelper::Clamp(difference, -allowed, allowed));
    SetAngle(MathHelper::RadiansToDegrees(heading) + kFacingOffset);
}
