/*
 * Sends child tasks down a set of parallel lanes across a side's field. FireAt only prepares two
 * parallel lists, lane offsets and lane speeds, and Process uses them up through FireLane. A task
 * left without lanes, for example because there was no map, ends at its next Process.
 */
#include "Game/Match/Weapons/WeaponTasks/ScreenWipeTask.h"

#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

#include <array>
#include <utility>

CWeaponTask *CScreenWipeTask::Clone() const
{
    return new CScreenWipeTask(*this);
}

void CScreenWipeTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_pSide == nullptr || m_pSide->map == nullptr)
    {
        QX_PRINT("Screen wipe without a map: no lanes");
        return;
    }
    // left, right, bottom, top
    const std::array<float, 4> &board = m_pSide->map->GetBoard();
    const bool fromLeft = m_pSide->sideIndex != 0;
    m_origin = CVec2(fromLeft ? board[0] : board[1], board[3]);
    m_direction = CVec2(0.0f, 1.0f);
    const std::int32_t lanes = m_count < 0 ? 0 : m_count;
    // Dividing by one more than the lane count keeps lanes off both edges: a width of 300 with 2
    // lanes gives a gap of 100 and lanes at 100 and 200.
    const float gap = (board[1] - board[0]) / static_cast<float>(lanes + 1);
    for (std::int32_t i = 1; i <= lanes; ++i)
    {
        const float offset = gap * static_cast<float>(i);
        // Offsets run inward from the starting edge, so they are negative when the origin is the
        // right edge.
        m_laneOffsets.push_back(fromLeft ? offset : -offset);
        m_laneSpeeds.push_back(m_speedMultiplierRange.x +
                               DrawRandom() * (m_speedMultiplierRange.y - m_speedMultiplierRange.x));
    }
    ShuffleLanes();
}

void CScreenWipeTask::ShuffleLanes()
{
    CBaseTower *tower = GetTower();
    const std::size_t count = m_laneOffsets.size();
    if (count < 2 || tower == nullptr)
        return;
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        // The draw picks from the entries not yet settled, i to count - 1. Only offsets are
        // swapped; the speeds stay in the order they were drawn.
        const std::size_t k = tower->NextRandom() % (count - i);
        std::swap(m_laneOffsets[i], m_laneOffsets[i + k]);
    }
}

void CScreenWipeTask::FireLane(float x, float y, float speed)
{
    CWeaponTaskManager *manager = m_pSide != nullptr ? m_pSide->weaponTaskManager : nullptr;
    // Checked before any child is created, since nothing would take the children over.
    if (manager == nullptr)
        return;
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children);
    CTowerStatModifier lane;
    lane.m_stats[CTowerStatModifier::kStat_ProjectileSpeed] = {speed, 0.0f};
    for (CWeaponTask *child : children)
    {
        CopyCommonProperties(child);
        manager->Add(child);
        // The lane's speed scales the child's projectile speed on top of the tower's stats.
        child->m_modifiers.AddModifier(lane, kLaneSpeedLevel);
        child->FireAt(nullptr, m_origin + CVec2(x, y), m_direction);
    }
}

void CScreenWipeTask::Process(const float &dt)
{
    if (m_laneOffsets.empty())
    {
        Terminate();
        return;
    }
    // With a duration of 1 and steps of 0.25, four calls fire one lane each, the fifth fires the
    // rest and the sixth ends the task.
    if (m_elapsed < m_duration)
    {
        const float offset = m_laneOffsets.front();
        const float speed = m_laneSpeeds.front();
        // Both fronts go together so that equal indexes keep describing the same lane.
        m_laneOffsets.erase(m_laneOffsets.begin());
        m_laneSpeeds.erase(m_laneSpeeds.begin());
        FireLane(offset, 0.0f, speed);
        m_elapsed += dt;
        return;
    }
    for (std::size_t i = 0; i < m_laneOffsets.size(); ++i)
        FireLane(m_laneOffsets[i], 0.0f, m_laneSpeeds[i]);
    m_laneOffsets.clear();
    m_laneSpeeds.clear();
}
