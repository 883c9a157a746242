/*
 * Runs one side's towers: takes them in, steps, draws and hit-tests them, and frees them.
 * m_objects holds the towers in play, while m_ownedTowers holds every added tower until its
 * deletion, so leaving the first list does not free a tower. A placed tower waits in m_beginPlaced
 * until ConfirmPlacement adds it; Process then refreshes dirty modifiers, steps the tower and,
 * once it is marked for removal, announces that, releases it and purges. HandleInput leaves a
 * target point in m_targetSyncRecord, which Process later sends. Nearly every step can send events
 * whose handlers change these lists, so walks that send re-read their list.
 */
#include "Game/Match/Managers/TowerManager.h"

#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// Touches this close to the board's edge count as outside it.
constexpr float kBoardMargin = 1.0f;
// A stat whose change of a value of 100 stays within this changes nothing.
constexpr float kNoEffect = 0.01f;
// Modifiers are judged by what they do to this value: one that turns 100 into 100.005 counts as no
// change, one that gives 99 counts as a change.
constexpr float kEffectProbe = 100.0f;
// The stats and switches a combined tower modifier carries.
constexpr CTowerStatModifier::eStat kCombinedStats[] = {
    CTowerStatModifier::kStat_Cost,     CTowerStatModifier::kStat_TargetRange,     CTowerStatModifier::kStat_FireDelay,
    CTowerStatModifier::kStat_Cooldown, CTowerStatModifier::kStat_AbilityCooldown, CTowerStatModifier::kStat_CashPerPop,
    CTowerStatModifier::kStat_PoppingPower};
constexpr CTowerStatModifier::eFlag kCombinedFlags[] = {CTowerStatModifier::kFlag_CanTargetCamo,
                                                        CTowerStatModifier::kFlag_CanPopAllZorbs};

// How far the modifier moves the probe.
float EffectOf(const CTowerStatModifier::SStatPair &pair)
{
    // The sign is dropped so that reductions count like increases: 100 to 90 and 100 to 110 both
    // give 10.
    return std::abs(CTowerStatModifier::Apply(pair, kEffectProbe) - kEffectProbe);
}

AABoundingBox2D BoxOf(const CBaseTower &tower)
{
    const SPlacementRect rect = tower.GetPlacementRect();
    return AABoundingBox2D(rect.x, rect.y, rect.w, rect.h);
}

// Left squared to save the root, so callers compare it with a squared radius: an offset of (3, 4)
// gives 25.
float DistanceSquared(const CBaseTower &tower, float x, float y)
{
    const CVec2 offset = tower.GetPosition() - CVec2(x, y);
    return offset.x * offset.x + offset.y * offset.y;
}
}

CTowerManager::~CTowerManager()
{
    // Clear deletes only towers whose count has fallen below 1; those still referenced stay in
    // m_ownedTowers and are deleted by the loop below whatever their count.
    CTowerManager::Clear();
    for (CBaseTower *tower : m_ownedTowers)
        delete tower;
    m_ownedTowers.clear();
}

void CTowerManager::Send(IEvent *event) const
{
    // Ownership passes on both branches, so a caller must not touch the event after this call.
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
    // From here the manager deletes the tower. Add each tower once: a second entry would still
    // point at it after the first was purged.
    m_ownedTowers.push_back(tower);
    // The side has to be set before AttachToSide, and the spawn event goes last so that observers
    // meet a tower already listed, bound and subscribed.
    BindToSide(*tower);
    tower->AttachToSide();
    // Every tower of the match, local or received, keeps its requirement modifiers up to date.
    tower->m_modifierStack.Subscribe();
    if (!tower->m_hidden)
    {
        Send(new CTowerSpawnedEvent(tower));
    }
}

void CTowerManager::BindToSide(CBaseTower &tower) const
{
    if (tower.GetSide() == nullptr && m_side.towerSide != nullptr)
        tower.SetSide(m_side.towerSide);
}

void CTowerManager::BeginPlacement(CBaseTower *tower)
{
    if (tower != nullptr)
        BindToSide(*tower);
    // Being in this list confers no ownership; that starts in Add, so clearing the list deletes
    // nothing. A null is stored too, and the readers of the list skip or refuse it.
    m_beginPlaced.push_back(tower);
}

void CTowerManager::AddBeginPlaced()
{
    // Add sends events whose handlers may change the list. The captured count leaves out towers
    // appended meanwhile, and the second test stops the walk if the list shrinks.
    const std::size_t count = m_beginPlaced.size();
    for (std::size_t i = 0; i < count && i < m_beginPlaced.size(); ++i)
        Add(m_beginPlaced[i]);
}

void CTowerManager::ConfirmPlacement(CBaseTower &tower, CTowerManager *aircraft, const std::function<void()> &added)
{
    constexpr float kSubTowerPlacedAngle = 90.0f;
    Add(&tower);
    if (!tower.m_subTowers.empty())
    {
        // Position and angle are set before the aircraft manager adds the sub-towers, so their
        // spawn events already show them in place.
        const CVec2 position = tower.GetPosition();
        tower.SetSubTowersPosition(position.x, position.y);
        tower.SetSubTowersAngle(kSubTowerPlacedAngle);
        if (aircraft != nullptr)
            aircraft->AddBeginPlaced();
    }
    // Runs while the placement lists and the m_beingPlaced flags are still set; they are cleared
    // right after.
    if (added)
        added();
    ClearBeginPlaced();
    ClearPlacementFlags();
    if (aircraft != nullptr)
        aircraft->ClearBeginPlaced();
    // Add only appends, so the drawing order is restored here.
    SortTowers();
    tower.PlaceSubTowers();
}

void CTowerManager::ClearPlacementFlags()
{
    // A flag left set would keep the tower's range on screen in Draw and hide it from
    // GetNearestTower calls that leave out towers being placed.
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            tower->m_beingPlaced = false;
    }
}

void CTowerManager::ClearRangeFlags()
{
    for (CBaseTower *tower : m_objects)
        if (tower != nullptr)
            tower->SetShowRange(false);
}

void CTowerManager::Clear()
{
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            tower->ReleaseRef();
    }
    // Emptied before the base Clear runs, so the base has no listed tower left to act on. Towers
    // that others still reference wait in m_ownedTowers for a later purge.
    m_objects.clear();
    m_beginPlaced.clear();
    m_selectedTower = nullptr;
    DeleteReleasedTowers();
    ObjectManager::Clear();
    m_towerIds.Restart();
}

void CTowerManager::Remove(CBaseTower *tower)
{
    // The tower stays in m_ownedTowers, so it is still freed by a purge once its references are
    // gone.
    if (tower != nullptr && tower == m_selectedTower)
        m_selectedTower = nullptr;
    ObjectManager::Remove(tower);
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
        // Taken out before the delete, so a purge started from the destructor's events cannot find
        // the same tower again. The next tower slides into slot i, which is why i does not
        // advance.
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
        // Remembered because RefreshModifiers lowers the flag, while the applied event is sent
        // only after the tower has stepped with its new modifiers.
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
        // Sent before the reference is dropped, so observers still get a live tower.
        Send(new CTowerRemovedEvent(tower, tower->m_reportRemoval));
        if (dirty)
            Send(new CTowerModifierApplied(tower));
        tower->ReleaseRef();
        tower->ReleaseSubTowers();
        // Handlers may have moved the tower. If it stood at 3 and a handler removed the one at 1,
        // it is found at 2, and the walk goes on from 2 with the tower that followed it. If a
        // handler already took it out, i stays as it is.
        const auto found = std::find(m_objects.begin(), m_objects.end(), tower);
        if (found != m_objects.end())
        {
            i = static_cast<std::size_t>(found - m_objects.begin());
            m_objects.erase(found);
        }
    }

    // Freed only after the walk, which still uses a tower after releasing it.
    DeleteReleasedTowers();

    // Read and lowered together, so one request admits the queue once.
    const bool addQueued = m_addQueuedTowers;
    m_addQueuedTowers = false;
    const std::size_t queued = m_queuedTowers.size();
    for (std::size_t q = 0; q < queued && q < m_queuedTowers.size(); ++q)
    {
        CBaseTower *tower = m_queuedTowers[q];
        if (addQueued)
            Add(tower);
        // Towers still waiting in the queue get their modifiers too, though they are not stepped.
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

    if (m_isRemote)
        return;
    // With an interval of 0.2 and steps of 0.06 the timer runs 0.14, 0.08, 0.02, -0.04, so the
    // fourth step may send. It restarts even when there is nothing to send.
    m_targetSyncTimer -= time.elapsed;
    if (m_targetSyncTimer > 0.0f)
        return;
    // At most one record an interval, carrying the last point set since the previous one.
    m_targetSyncTimer = m_targetSyncInterval;
    // An id of 0 marks an empty record.
    if (m_targetSyncRecord.TowerID == 0)
        return;
    if (m_side.sendTargetRecord)
        m_side.sendTargetRecord(m_targetSyncRecord);
    // Only the id is reset. The position stays, because HandleInput compares the next point with
    // it.
    m_targetSyncRecord.TowerID = 0;
}

void CTowerManager::RefreshModifiers(CBaseTower &tower)
{
    // Rebuilt from nothing, so the effect of a task that has ended disappears.
    tower.m_modifierStack.ClearBucket(0);
    CTowerStatModifier combined;
    const auto *aircraft = dynamic_cast<const CAircraft *>(&tower);
    // Only the coverage test uses the owner; the result still goes onto the aircraft's own stack.
    const CBaseTower &tested = aircraft != nullptr && aircraft->GetOwner() != nullptr ? *aircraft->GetOwner() : tower;
    const std::vector<CWeaponTask *> *tasks = m_side.weaponTasks != nullptr ? &m_side.weaponTasks->GetObjects() : nullptr;
    if (tasks != nullptr)
    {
        const std::size_t count = tasks->size();
        for (std::size_t i = 0; i < count && i < tasks->size(); ++i)
        {
            const auto *task = dynamic_cast<const CApplyTowerModifierTask *>((*tasks)[i]);
            // A tower's own tasks do not modify it.
            if (task == nullptr || task->GetTower() == &tower || task->IsTerminated())
                continue;
            if (task->m_priorityLevel != 0 || !task->IsTowerCovered(tested))
                continue;
            // A task without a tower counts; one whose tower is functionally disabled does not.
            const CBaseTower *owner = task->GetTower();
            if (owner == nullptr || owner->IsFunctionallyEnabledStat())
                combined = CombineModifiers(combined, task->m_modifier);
        }
        if (!tasks->empty())
            tower.m_modifierStack.AddModifier(combined, 0);
    }
    tower.m_modifiersDirty = false;
}

CTowerStatModifier CTowerManager::CombineModifiers(const CTowerStatModifier &first, const CTowerStatModifier &second)
{
    CTowerStatModifier result;
    // Changes do not add up. If the first turns a cost of 100 into 90 and the second into 80, the
    // result gives 90. Since RefreshModifiers folds the tasks in list order, the earliest task
    // that affects a stat sets it.
    for (const CTowerStatModifier::eStat stat : kCombinedStats)
    {
        if (EffectOf(first.m_stats[stat]) > kNoEffect)
            result.m_stats[stat] = first.m_stats[stat];
        else if (EffectOf(second.m_stats[stat]) > kNoEffect)
            result.m_stats[stat] = second.m_stats[stat];
    }
    for (const CTowerStatModifier::eFlag flag : kCombinedFlags)
    {
        // Only whether the flag is decided matters, so a first modifier that decides wins whatever
        // value it carries.
        if (first.m_flags[flag].decides)
            result.m_flags[flag] = first.m_flags[flag];
        else if (second.m_flags[flag].decides)
            result.m_flags[flag] = second.m_flags[flag];
    }
    return result;
}

bool CTowerManager::CompareTowers(const CBaseTower *a, const CBaseTower *b)
{
    // Draw follows list order, so what sorts first lies beneath: an overlappable tower at y 300 is
    // drawn under an ordinary one at y 100. Both pointers must be non-null.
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
    // CompareTowers dereferences its arguments, so nulls have to go first.
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
    std::stable_sort(m_objects.begin(), m_objects.end(), CompareTowers);
}

CBaseTower *CTowerManager::GetTowerByID(std::uint32_t id) const
{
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
    const float distance = DistanceSquared(*tower, x, y);
    bool hit = false;
    if (tower->m_properties.useRadiusPlacement)
    {
        // The scale affects round towers only. A radius of 30 at scale 1 with a slop of 20 reaches
        // 50: a point 49 away hits, one exactly 50 away misses.
        const float reach = tower->m_properties.placementRadius * radiusScale + slop;
        hit = distance < reach * reach;
    }
    else
    {
        const SPlacementRect r = tower->GetPlacementRect();
        const CVec2 point(x, y);
        hit = x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h;
        const CVec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
        // Bottom, left, right, top.
        const int edges[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
        std::vector<CVec2> meeting;
        // A point on or outside the border still hits when a circle of radius slop around it meets
        // one of the edges.
        for (int e = 0; e < 4 && !hit; ++e)
            hit = IntersectLineCircle(corners[edges[e][0]], corners[edges[e][1]], true, point, slop, meeting);
    }
    // Measured to the tower's position, for rectangles too, and left untouched on a miss.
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
        // Hit areas widened by the slop can overlap, so the closest position wins; on a tie the
        // tower earlier in the list stays.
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
    // Null reads as not blocked, so the result alone does not prove there is a tower to place.
    if (tower == nullptr)
        return false;
    const STowerProperties &mine = tower->m_properties;
    for (const CBaseTower *other : m_objects)
    {
        if (other == nullptr || other == tower || other->m_properties.canBeOverlapped)
            continue;
        const STowerProperties &theirs = other->m_properties;
        bool overlap = false;
        if (mine.useRadiusPlacement && theirs.useRadiusPlacement)
            overlap = CirclesOverlap(tower->GetPosition(), mine.placementRadius, other->GetPosition(),
                                     theirs.placementRadius);
        else if (mine.useRadiusPlacement != theirs.useRadiusPlacement)
        {
            // Sorting the pair by shape lets one box-circle test serve both cases.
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
        // Tests the tower's position, not its footprint, and leaves out the rim. Existing entries
        // of out are kept.
        if (tower != nullptr && DistanceSquared(*tower, x, y) < radius * radius && m_towerFilter.Passes(*tower))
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
        // x and y are the centre: x 200 with width 100 takes positions from 150 to 250, both ends
        // included.
        if (std::abs(position.x - x) <= width / 2.0f && std::abs(position.y - y) <= height / 2.0f &&
            m_towerFilter.Passes(*tower))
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
        // Both paths must reach their minimum: {2, 0} counts a tower at levels 3 and 1 but not one
        // at 1 and 4.
        return t != nullptr && t->m_properties.type == type && t->GetUpgradeLevel(0) >= minimum[0] &&
               t->GetUpgradeLevel(1) >= minimum[1];
    }));
}

CBaseTower *CTowerManager::AimAt(CVec2 point)
{
    CBaseTower *aimed = nullptr;
    for (CBaseTower *tower : m_objects)
    {
        // A tower under the point keeps its aim, so tapping it to select it does not turn it.
        if (tower == nullptr || tower->m_properties.targetingMode != CBaseTower::kTargetManualPassive ||
            IsPointOnTower(tower, point.x, point.y, 1.0f, kHitSlop, nullptr))
            continue;
        tower->SetTargetPosition(false, point.x, point.y);
        aimed = tower;
    }
    return aimed;
}

void CTowerManager::AimManualTowers(CVec2 point)
{
    // A received point: one that is not a number would turn every manual tower to nowhere.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
    {
        QX_PRINT("CTowerManager::AimManualTowers - target point is not finite");
        return;
    }
    // m_targetSyncRecord is left alone, so a received point is not sent back.
    AimAt(point);
}

void CTowerManager::HandleInput(const STowerTouch &touch)
{
    CVec2 point = touch.position;
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            tower->SetHighlighted(false);
    }
    if (touch.released)
    {
        point = touch.releasePosition;
        // A release that hits no tower clears the selection. This comes before the board test, so
        // selection also works for points outside the board.
        m_selectedTower = GetNearestTower(true, point.x, point.y);
        if (m_selectedTower != nullptr)
            m_selectedTower->SetHighlighted(true);
    }
    const CMap *map = GetMap();
    if (map != nullptr && map->IsOutsideBoard(point, kBoardMargin))
        return;
    const CBaseTower *aimed = AimAt(point);
    if (m_isRemote || aimed == nullptr)
        return;
    // The record holds the point relative to the tower: a touch at (130, 180) on a tower at (100,
    // 200) gives (30, -20).
    const CVec2 offset = point - aimed->GetPosition();
    // A finger held still is not recorded again. A new offset overwrites a waiting one, so Process
    // sends the latest.
    if (offset.x != m_targetSyncRecord.Position.x || offset.y != m_targetSyncRecord.Position.y)
    {
        m_targetSyncRecord.TowerID = static_cast<std::int32_t>(aimed->GetId());
        m_targetSyncRecord.Position = offset;
    }
}

bool CTowerManager::UpgradeTower(CBaseTower *tower, int path, bool addPrice, bool report, bool notify)
{
    if (tower == nullptr || path < 0 || path >= CBaseTower::kPathCount ||
        tower->GetUpgradeLevel(path) >= CBaseTower::kMaxUpgradeLevel || !m_side.applyUpgrade)
        return false;
    // Kept from before the increment: an upgrade from level 1 asks the factory and the price list
    // for 1, while the sprite is chosen once the tower is at 2.
    const std::int32_t level = tower->GetUpgradeLevel(path);
    // Asked before anything is changed here, so a refusal leaves level, sprite and money as they
    // were.
    if (!m_side.applyUpgrade(*tower, path, level, notify))
        return false;
    tower->IncrementUpgradeLevel(path);
    if (m_side.updateSprite)
    {
        m_side.updateSprite(*tower);
        // The sub-towers' levels rose with the tower's.
        const std::vector<CBaseTower *> levelled = tower->m_subTowers;
        for (CBaseTower *subTower : levelled)
        {
            if (subTower != nullptr)
                m_side.updateSprite(*subTower);
        }
    }
    // The level before the upgrade indexes the price list.
    if (addPrice && m_side.upgradePrice)
        tower->m_moneySpent += m_side.upgradePrice(*tower, path, level);
    // A silent upgrade ends here with level, sprite and money already updated.
    if (!notify)
        return true;
    Send(new CTowerUpgradedEvent(tower, path, report));
    tower->AnnounceManualWeapons();
    tower->FirePlacementSequence(false);
    // A copy, because the event and the firing sequence may change the tower's own list during the
    // walk.
    const std::vector<CBaseTower *> subTowers = tower->m_subTowers;
    for (CBaseTower *subTower : subTowers)
    {
        if (subTower == nullptr)
            continue;
        subTower->AnnounceManualWeapons();
        subTower->FirePlacementSequence(false);
    }
    PlayGameSound(m_upgradeSound);
    return true;
}

void CTowerManager::LoadSounds()
{
    // Until this has run, and for a name not in the table, the id is -1 and PlayGameSound does
    // nothing.
    m_sellSound = C_GameSFXManager::GetSoundIndex("TOWER_SELL");
    m_placeSound = C_GameSFXManager::GetSoundIndex("TOWER_PLACE");
    m_upgradeSound = C_GameSFXManager::GetSoundIndex("TOWER_UPGRADE");
    m_levelUpSound = C_GameSFXManager::GetSoundIndex("TOWER_LEVEL_UP");
}

void CTowerManager::PlaySellSound() const
{
    PlayGameSound(m_sellSound);
}

void CTowerManager::PlayPlaceSound() const
{
    PlayGameSound(m_placeSound);
}

void CTowerManager::Draw()
{
    // Ranges get a pass of their own so that no circle covers a tower.
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr && (tower->m_beingPlaced || tower->IsShowingRange()))
            tower->DrawRange();
    }
    for (CBaseTower *tower : m_objects)
    {
        if (tower != nullptr)
            SManagedObject<CBaseTower *>::Draw(tower);
    }
    // Drawn a second time, above towers that follow it in the list.
    if (m_selectedTower != nullptr)
        SManagedObject<CBaseTower *>::Draw(m_selectedTower);
}

void CTowerManager::DrawBeginPlaced()
{
    for (CBaseTower *tower : m_beginPlaced)
    {
        if (tower == nullptr)
            continue;
        tower->DrawRange();
        SManagedObject<CBaseTower *>::Draw(tower);
    }
}

void SManagedObject<CBaseTower *>::Delete(CBaseTower *object)
{
    // Ignores the reference count, unlike DeleteReleasedTowers.
    delete object;
}

void SManagedObject<CBaseTower *>::Process(CBaseTower *object, const GameTime &time)
{
    // Steps the tower only; modifier refresh, removal and events are the work of
    // CTowerManager::Process.
    object->Process(time.elapsed);
}

void SManagedObject<CBaseTower *>::Draw(CBaseTower *object)
{
    object->Draw();
}
