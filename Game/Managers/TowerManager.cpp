/*
 * Keeps one side's towers through their life: spawning, stepping, ordering, hit and placement
 * tests, upgrades and deletion. Listed and owned towers are separate lists: Add enters a tower in
 * both, removal takes it off the first, and DeleteReleasedTowers frees it from the second once its
 * reference count is below 1. Process drives this cycle and then brings in queued towers. Event
 * handlers run inside these calls and may change the lists, so the loops that send events walk by
 * index.
 */
#include "Game/Managers/TowerManager.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// Extra reach of GetNearestTower around a footprint: a round tower of placement radius 30 is
// picked by points less than 50 units from its position.
constexpr float kHitSlop = 20.0f;

AABoundingBox2D BoxOf(const CBaseTower &tower)
{
    const SPlacementRect rect = tower.GetPlacementRect();
    return AABoundingBox2D(rect.x, rect.y, rect.w, rect.h);
}

// Left squared to avoid the root, so callers compare it with a squared radius.
float DistanceSquared(const CBaseTower &tower, float x, float y)
{
    const CVec2 offset = tower.GetPosition() - CVec2(x, y);
    return offset.x * offset.x + offset.y * offset.y;
}
}

CTowerManager::~CTowerManager()
{
    CTowerManager::Clear();
}

void CTowerManager::Send(IEvent *event) const
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(event);
    else
        delete event;
}

void CTowerManager::Add(CBaseTower *tower)
{
    if (tower == nullptr)
    {
        QX_PRINT("CTowerManager::Add - Attempting to add a tower that is NULL");
        return;
    }
    ObjectManager::Add(tower);
    m_ownedTowers.push_back(tower);
    tower->AttachToSide();
    // Every tower of the match, local or received, keeps its requirement modifiers up to date.
    tower->m_modifierStack.Subscribe();
    // Sent last, so that observers of the event meet a tower already listed, bound to its side and
    // subscribed.
    if (!tower->m_hidden)
    {
        Send(new CTowerSpawnedEvent(tower));
    }
}

void CTowerManager::AddBeginPlaced()
{
    // A spawn handler may change the list: towers it appends are not added by this call, and the
    // second bound guards against shrinking. The list itself is kept; ClearBeginPlaced empties it.
    const std::size_t count = m_beginPlaced.size();
    for (std::size_t i = 0; i < count && i < m_beginPlaced.size(); ++i)
        Add(m_beginPlaced[i]);
}

void CTowerManager::ClearPlacementFlags()
{
    // Reaches listed towers only. From then on GetNearestTower considers them even without
    // includeBeingPlaced.
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            tower->m_beingPlaced = false;
    }
}

void CTowerManager::Clear()
{
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            tower->ReleaseRef();
    }
    // The lists are emptied before the purge, so code reached from a tower's destructor finds no
    // dying tower in them. A tower still referenced elsewhere stays in m_ownedTowers for a later
    // purge. The base Clear comes last and meets an empty list.
    m_objects.clear();
    m_beginPlaced.clear();
    DeleteReleasedTowers();
    ObjectManager::Clear();
}

void CTowerManager::DeleteReleasedTowers()
{
    // By index with a captured size: a deleted tower's destructor may send events.
    std::size_t i = 0;
    while (i < m_ownedTowers.size())
    {
        CBaseTower *tower = m_ownedTowers[i];
        if (tower == nullptr || tower->GetRefCount() >= 1)
        {
            ++i;
            continue;
        }
        // Taken out before the delete, so a purge started from the destructor cannot meet the same
        // tower again. The index stays, because the next tower slides into this slot: with counts
        // 1, 0, 0 both deletions happen at index 1.
        m_ownedTowers.erase(m_ownedTowers.begin() + static_cast<std::ptrdiff_t>(i));
        if (tower == m_selectedTower)
            m_selectedTower = nullptr;
        delete tower;
    }
}

void CTowerManager::Process(const GameTime &time)
{
    if (m_beginPlaced.size() > 1)
        QX_PRINT("more than 1 tower in the m_beginPlaced list");

    // Removal events reach observers mid-walk: walk by index and re-read the list after each send.
    std::size_t i = 0;
    while (i < m_objects.size())
    {
        CBaseTower *tower = m_objects[i];
        if (tower == nullptr)
        {
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Remembered here because the refresh clears the flag, while the event that reports it
        // goes out only after the tower has been stepped.
        const bool dirty = tower->m_modifiersDirty;
        if (dirty)
            RefreshModifiers(*tower);
        tower->Process(time.elapsed);
        if (!tower->m_removeMe)
        {
            if (dirty)
                Send(new CTowerModifierApplied(tower));
            ++i;
            continue;
        }
        Send(new CTowerRemovedEvent(tower, tower->m_reportRemoval));
        if (dirty)
            Send(new CTowerModifierApplied(tower));
        // Lowering the count does not free the tower; the purge after the walk does, so it can
        // still release its sub-towers and be searched for.
        tower->ReleaseRef();
        tower->ReleaseSubTowers();
        // Handlers may have moved or removed entries, so the old index is no longer reliable. The
        // walk resumes at the slot where the tower was found; if it is already gone, the index is
        // left as it is.
        const auto found = std::find(m_objects.begin(), m_objects.end(), tower);
        if (found != m_objects.end())
        {
            i = static_cast<std::size_t>(found - m_objects.begin());
            m_objects.erase(found);
        }
    }

    DeleteReleasedTowers();

    const bool addQueued = m_addQueuedTowers;
    // Reset before the towers are added, so a request raised by a spawn handler lasts until the
    // next Process.
    m_addQueuedTowers = false;
    const std::size_t queued = m_queuedTowers.size();
    for (std::size_t q = 0; q < queued && q < m_queuedTowers.size(); ++q)
    {
        CBaseTower *tower = m_queuedTowers[q];
        if (addQueued)
            Add(tower);
        // Queued towers get their modifiers refreshed while they wait, though they are not stepped
        // until they are listed.
        if (tower != nullptr && tower->m_modifiersDirty)
            RefreshModifiers(*tower);
    }
    if (addQueued)
    {
        m_queuedTowers.clear();
        SortTowers();
    }
    for (CBaseTower *tower : m_beginPlaced)
    {
        if (tower != nullptr && tower->m_modifiersDirty)
            RefreshModifiers(*tower);
    }
}

// Stand-in: the side's tower-modifier tasks are not combined yet; the refresh only settles the flag.
void CTowerManager::RefreshModifiers(CBaseTower &tower)
{
    tower.m_modifiersDirty = false;
}

bool CTowerManager::CompareTowers(const CBaseTower *a, const CBaseTower *b)
{
    // An overlappable tower at y 300 comes before an ordinary one at y 100; within the same kind
    // the smaller y comes first. Neither pointer may be null.
    const bool aUnder = a->m_properties.canBeOverlapped;
    const bool bUnder = b->m_properties.canBeOverlapped;
    if (aUnder != bUnder)
        return aUnder;
    const float ay = a->GetPosition().y;
    const float by = b->GetPosition().y;
    if (ay != by)
        return ay < by;
    return a->GetId() < b->GetId();
}

void CTowerManager::SortTowers()
{
    // CompareTowers dereferences both arguments, so null entries have to go before the sort.
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
    std::stable_sort(m_objects.begin(), m_objects.end(), CompareTowers);
}

CBaseTower *CTowerManager::GetTowerByID(std::uint32_t id) const
{
    // Queued towers and those in m_beginPlaced are not found until they have been added.
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr && tower->GetId() == id)
            return tower;
    }
    return nullptr;
}

bool CTowerManager::IsPointOnTower(const CBaseTower *tower, float x, float y, float radiusScale, float slop,
                                   float *distanceSquared)
{
    if (tower == nullptr)
        return false;
    // Measured from the tower's position, not its edge, and handed out only on a hit; on a miss
    // the caller's value is untouched.
    const float distance = DistanceSquared(*tower, x, y);
    bool hit = false;
    if (tower->m_properties.useRadiusPlacement)
    {
        // The scale stretches the radius and the slop is added afterwards: radius 30, scale 1 and
        // slop 20 reach 50, so a point 40 away hits (1600 < 2500) and one exactly 50 away misses.
        const float reach = tower->m_properties.placementRadius * radiusScale + slop;
        hit = distance < reach * reach;
    }
    else
    {
        const SPlacementRect r = tower->GetPlacementRect();
        const CVec2 point(x, y);
        // The scale has no part in the rectangle case. A point strictly inside hits at once;
        // otherwise an edge must meet the circle of radius slop around the point.
        hit = x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h;
        // Bit 0 of the index adds the width and bit 1 the height, so corner 3 is the one opposite
        // corner 0.
        const CVec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
        // Bottom, left, right, top.
        const int edges[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
        std::vector<CVec2> meeting;
        for (int e = 0; e < 4 && !hit; ++e)
            hit = IntersectLineCircle(corners[edges[e][0]], corners[edges[e][1]], true, point, slop, meeting);
    }
    if (hit && distanceSquared != nullptr)
        *distanceSquared = distance;
    return hit;
}

CBaseTower *CTowerManager::GetNearestTower(bool includeBeingPlaced, float x, float y) const
{
    float best = 1e37f;
    CBaseTower *nearest = nullptr;
    for (CBaseTower *tower : m_objects)
    {
        if (tower == nullptr || (tower->m_beingPlaced && !includeBeingPlaced))
            continue;
        float distance = 0.0f;
        // Only towers the point hits compete, so the result is null away from all footprints. On
        // equal distances the earlier tower in the list stays.
        if (IsPointOnTower(tower, x, y, 1.0f, kHitSlop, &distance) && distance < best)
        {
            best = distance;
            nearest = tower;
        }
    }
    return nearest;
}

bool CTowerManager::IsPlacementBlocked(const CBaseTower *tower) const
{
    if (tower == nullptr)
        return false;
    const STowerProperties &mine = tower->m_properties;
    for (const CBaseTower *other : m_objects)
    {
        // The tower may itself be listed already, so it is skipped. Only the other tower's
        // canBeOverlapped counts, not its own.
        if (other == nullptr || other == tower || other->m_properties.canBeOverlapped)
            continue;
        const STowerProperties &theirs = other->m_properties;
        bool overlap = false;
        if (mine.useRadiusPlacement && theirs.useRadiusPlacement)
            overlap = CirclesOverlap(tower->GetPosition(), mine.placementRadius, other->GetPosition(),
                                     theirs.placementRadius);
        else if (mine.useRadiusPlacement != theirs.useRadiusPlacement)
        {
            // With one round and one rectangular footprint, the roles are sorted out first so that
            // a single box-circle test serves both arrangements.
            const CBaseTower &round = mine.useRadiusPlacement ? *tower : *other;
            const CBaseTower &square = mine.useRadiusPlacement ? *other : *tower;
            const CVec2 centre = round.GetPosition();
            overlap = IntersectAABBCircle(BoxOf(square),
                                          BoundingCircle2D(centre.x, centre.y, round.m_properties.placementRadius));
        }
        else
            overlap = AABBOverlap(BoxOf(*tower), BoxOf(*other));
        if (overlap)
            return true;
    }
    return false;
}

void CTowerManager::GetTowersInRange(std::vector<CBaseTower *> &out, float x, float y, float radius) const
{
    for (CBaseTower *tower : m_objects)
    {
        // Tests the tower's position, not its footprint; one exactly at the radius is left out.
        // Results are appended to what the caller's list already holds.
        if (tower != nullptr && DistanceSquared(*tower, x, y) < radius * radius)
            out.push_back(tower);
    }
}

void CTowerManager::GetTowersInRect(std::vector<CBaseTower *> &out, float x, float y, float width,
                                    float height) const
{
    for (CBaseTower *tower : m_objects)
    {
        if (tower == nullptr)
            continue;
        const CVec2 position = tower->GetPosition();
        // Here x and y are the centre, unlike the corner in a placement rectangle, and the border
        // counts: x 200 with width 100 accepts 150 to 250.
        if (std::abs(position.x - x) <= width / 2.0f && std::abs(position.y - y) <= height / 2.0f)
            out.push_back(tower);
    }
}

std::uint32_t CTowerManager::CountTowersOfType(std::uint64_t type) const
{
    return static_cast<std::uint32_t>(std::count_if(m_objects.begin(), m_objects.end(), [type](const CBaseTower *t) {
        return t != nullptr && t->m_properties.type == type;
    }));
}

std::int32_t CTowerManager::CountTowersAtLevels(std::uint64_t type, const std::int32_t (&minimum)[2]) const
{
    return static_cast<std::int32_t>(std::count_if(m_objects.begin(), m_objects.end(), [&](const CBaseTower *t) {
        // Both paths must reach their minimum: with {2, 0} a tower at levels 2 and 1 counts, one
        // at 1 and 2 does not.
        return t != nullptr && t->m_properties.type == type && t->GetUpgradeLevel(0) >= minimum[0] &&
               t->GetUpgradeLevel(1) >= minimum[1];
    }));
}

bool CTowerManager::UpgradeTower(CBaseTower *tower, int path, bool, bool report, bool notify)
{
    // The path's range is checked before it is used to ask for a level.
    if (tower == nullptr || path < 0 || path >= CBaseTower::kPathCount ||
        tower->GetUpgradeLevel(path) >= CBaseTower::kMaxUpgradeLevel)
        return false;
    // Raised before the event is sent, so observers read the new level.
    tower->IncrementUpgradeLevel(path);
    if (notify)
    {
        Send(new CTowerUpgradedEvent(tower, path, report));
    }
    return true;
}

void SManagedObject<CBaseTower *>::Delete(CBaseTower *object)
{
    // Takes no account of the reference count, unlike DeleteReleasedTowers.
    delete object;
}

void SManagedObject<CBaseTower *>::Process(CBaseTower *object, const GameTime &time)
{
    // Steps the tower only; modifier refresh and removal belong to CTowerManager::Process.
    object->Process(time.elapsed);
}

// Stand-in: towers have no graphic yet.
void SManagedObject<CBaseTower *>::Draw(CBaseTower *)
{
}
