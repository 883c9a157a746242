/*
 * Picks one point around the fire position and starts the children there or towards it. FireAt
 * seeds the generator and draws the wait; FireOnce runs at once when there is none, otherwise from
 * Process after it has run out. FireOnce draws an offset, lets SnapToPath or FindPlacement replace
 * it, starts the children and terminates. The draws share m_seed, so adding, dropping or
 * reordering one changes the values after it, and two devices must make the same sequence of draws
 * to agree.
 */
#include "Game/Match/Weapons/WeaponTasks/RandomFireTask.h"

#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerFootprint.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
constexpr std::uint64_t kModulus = 2147483647u; // 2^31 - 1
constexpr std::uint64_t kMultiplier = 16807u;
constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;
// The fallback jitter around a remembered offset: an integer from -5 to 4 per axis.
constexpr std::uint32_t kJitterSpan = 10;
constexpr float kJitterShift = 5.0f;
} // namespace

CWeaponTask *CRandomFireTask::Clone() const
{
    return new CRandomFireTask(*this);
}

std::uint32_t CRandomFireTask::NextSeed()
{
    // The product needs 64 bits: a 31-bit seed times 16807 overflows 32. Seed 1 gives 16807, then
    // 282475249; a seed of 0 would stay 0 for good, which is why FireAt raises it to 1.
    m_seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_seed) * kMultiplier % kModulus);
    return m_seed;
}

float CRandomFireTask::NextUniform()
{
    // The largest seeds round up to 2^31 as floats, so the result can be exactly 1.
    return static_cast<float>(NextSeed()) * kTwoToMinus31;
}

void CRandomFireTask::FireAt(CZorb *target, CVec2 position, CVec2)
{
    std::uint32_t state = 1;
    if (CBaseTower *tower = GetTower())
        state = tower->NextRandom();
    m_seed = state <= 1 ? 1u : state;
    // A shot still pending on this task leaves now.
    if (m_waitTimer > 0.0f)
    {
        m_firePosition = position;
        FireOnce();
    }
    m_waitTimer = m_waitTimeRange.x + (m_waitTimeRange.y - m_waitTimeRange.x) * NextUniform();
    m_target = target;
    // On a full-range circle the redraws in SnapToPath would all keep the same distance; with the
    // flag cleared the distance is drawn too.
    if (m_fireFullRange && m_onlyTargetPathLocations)
        m_fireFullRange = false;
    if (m_waitTimer <= 0.0f)
    {
        m_firePosition = position;
        FireOnce();
    }
}

void CRandomFireTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    if (m_waitTimer > 0.0f)
    {
        m_waitTimer -= dt;
        // Running out only refreshes the position; the shot leaves on the next step, from where
        // the tower stood at this one.
        if (m_waitTimer <= 0.0f && m_pWeapon != nullptr && m_pWeapon->GetTower() != nullptr)
            m_firePosition = m_pWeapon->GetTower()->GetPosition();
        return;
    }
    FireOnce();
}

CVec2 CRandomFireTask::GetRandomOffset(float maxDistance)
{
    const float degrees = 359.0f * NextUniform();
    float distance = maxDistance;
    if (!m_fireFullRange)
    {
        // Drawn even when the range is too short to use it, so the generator advances equally
        // either way. For a maxDistance of 85.7 the distance is draw % 85, that is 0 to 84.
        const std::uint32_t draw = NextSeed();
        // Ranges below one unit leave no distance to draw from: the point sits at the minimum range.
        const float whole = std::floor(maxDistance);
        distance = whole >= 1.0f ? static_cast<float>(draw % static_cast<std::uint32_t>(whole)) : 0.0f;
    }
    // A range smaller than the margin arrives negative in full-range mode: 10 - 15 gives -5, which
    // with no minimum range becomes a distance of 5.
    distance = std::fabs(distance + m_minimumRange);
    const float radians = MathHelper::DegreesToRadians(degrees);
    return {distance * MathHelper::Cos(radians), distance * MathHelper::Sin(radians)};
}

CVec2 CRandomFireTask::SnapToPath(CVec2 offset, float range)
{
    CPathManager *paths = m_pSide != nullptr ? m_pSide->pathManager : nullptr;
    CPath *path = nullptr;
    float along = 0.0f;
    bool found = false;
    for (std::int32_t draw = 0; paths != nullptr && draw < kPathDraws; ++draw)
    {
        if (draw > 0)
            offset = GetRandomOffset(range);
        if (paths->FindClosestPath(m_firePosition + offset, kPathSnapDistance, path, along))
        {
            found = true;
            break;
        }
    }
    CBaseTower *tower = GetTower();
    if (found && path != nullptr)
    {
        offset = path->GetPointAtDistance(along).position - m_firePosition;
        if (tower != nullptr && (m_pWeapon == nullptr || !m_pWeapon->m_properties.manuallyFired))
            tower->SetRememberedFireOffset(offset);
        return offset;
    }
    // An x of exactly -1 marks that no offset is remembered; the last drawn one is then returned.
    if (tower != nullptr && tower->GetRememberedFireOffset().x != -1.0f)
    {
        // From the task's generator, never the process's: both devices jitter alike.
        const float dx = static_cast<float>(NextSeed() % kJitterSpan) - kJitterShift;
        const float dy = static_cast<float>(NextSeed() % kJitterSpan) - kJitterShift;
        offset = tower->GetRememberedFireOffset() + CVec2(dx, dy);
    }
    return offset;
}

CVec2 CRandomFireTask::FindPlacement(CVec2 offset, float range)
{
    const CMap *map = m_pSide != nullptr ? m_pSide->map : nullptr;
    if (map == nullptr || !m_pSide->createTower)
        return offset;
    // A tower of the type stands in for the one the children will make; it never joins the side.
    std::unique_ptr<CBaseTower> probe(m_pSide->createTower(m_placementTowerType));
    if (probe == nullptr)
    {
        QX_PRINT("RandomFire: no tower of placement type %llu to test spots with; the first point is used",
                 static_cast<unsigned long long>(m_placementTowerType));
        return offset;
    }
    for (std::int32_t draw = 0;; ++draw)
    {
        probe->SetPosition(m_firePosition + offset);
        // At draw 30 the loop stops before asking the map, so the thirtieth redraw is kept
        // untested.
        if (draw >= kPlacementRedraws || map->CanPlaceAt(FootprintOf(*probe), probe.get()))
            break;
        offset = GetRandomOffset(range);
    }
    if (m_pSide->aircraftManager != nullptr)
        m_pSide->aircraftManager->DiscardWaiting(*probe);
    return offset;
}

void CRandomFireTask::FireOnce()
{
    float range = m_useRangeModifier ? m_modifiers.ModifyTargetRange(m_range) : m_range;
    range -= kRangeMargin;
    CVec2 offset = GetRandomOffset(range);
    if (m_onlyTargetPathLocations)
        offset = SnapToPath(offset, range);
    else if (m_onlyTargetPlacementLocations)
        offset = FindPlacement(offset, range);
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children);
    for (CWeaponTask *child : children)
    {
        // The children either start on the point with no direction, or start at the fire position
        // with the raw offset as direction, its length being the distance.
        if (m_targetIsWeaponTaskOrigin)
            StartChildTask(child, m_target, m_firePosition + offset, CVec2(0.0f, 0.0f));
        else
            StartChildTask(child, m_target, m_firePosition, offset);
    }
    Terminate();
}
