/*
 * Makes one aircraft through the side's factory and launches it from the tower of the firing
 * weapon. FireAt works out the position, checks the tower's limit and ends the task whether or not
 * an aircraft was made. Launch gives the aircraft its owner, seed and path before adding it to the
 * manager and resetting it. SpacedPosition then chooses its progress along the path when even
 * spacing is on.
 */
#include "Game/Match/Weapons/WeaponTasks/LaunchAircraftTask.h"

#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <array>

namespace
{
// left, right, bottom, top of the side's board; zero without a map.
std::array<float, 4> BoardOf(const SWeaponTaskSide *side)
{
    return side != nullptr && side->map != nullptr ? side->map->GetBoard() : std::array<float, 4> {};
}
} // namespace

CWeaponTask *CLaunchAircraftTask::Clone() const
{
    return new CLaunchAircraftTask(*this);
}

// The list is taken by value because it is sorted here, and maxAircraft must not be 0 as it
// divides the length. For length 1000 and 4 aircraft the spacing is 250 and a gap must exceed 300:
// positions 0, 250 and 700 give 500, because the gap of 450 after 250 is wide enough.
float CLaunchAircraftTask::SpacedPosition(std::vector<float> positions, float length, std::int32_t maxAircraft)
{
    const float spacing = length / static_cast<float>(maxAircraft);
    std::stable_sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i + 1 < positions.size(); ++i)
    {
        if (positions[i + 1] - positions[i] > spacing * kGapFactor)
            return positions[i] + spacing;
    }
    return positions.empty() ? 0.0f : positions.back() + spacing;
}

void CLaunchAircraftTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    const std::array<float, 4> board = BoardOf(m_pSide);
    // The path origin is a fraction of the board, with y running from top to bottom: (0, 0) is the
    // top left corner and (1, 1) the bottom right.
    m_position = m_hasPathOrigin ? CVec2(MathHelper::Lerp(board[0], board[1], m_pathOrigin.x),
                                         MathHelper::Lerp(board[3], board[2], m_pathOrigin.y))
                                 : position;
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    // A limit of -1 always leaves room, even without a tower; other limits need a tower to count
    // on. Raising a negative limit to 0 keeps it from turning into a huge unsigned number.
    const bool room = m_maxAircraft == -1 ||
                      (tower != nullptr && tower->m_subTowers.size() < static_cast<std::size_t>(std::max(m_maxAircraft, 0)));
    if (room)
    {
        CAircraft *aircraft = m_pSide != nullptr && m_pSide->createAircraft ? m_pSide->createAircraft(m_aircraft) : nullptr;
        if (aircraft == nullptr)
        {
            QX_PRINT("LaunchAircraft: no aircraft \"%s\" could be made on this side", m_aircraft.c_str());
        }
        else
        {
            // The flag is only ever switched on, so an aircraft whose own definition already
            // targets camo keeps that ability.
            if (tower != nullptr && tower->CanTargetCamoStat())
                aircraft->m_properties.canTargetCamo = true;
            // Without a tower there is nothing to own the aircraft, so it is deleted here; the
            // children start in both cases.
            if (tower != nullptr)
                Launch(*aircraft, *tower);
            else
                delete aircraft;
            StartChildTasks(target, position, direction);
        }
    }
    // This also runs when the limit left no room, so the weapon does not depend on a launch to
    // become ready.
    if (m_resetToIdle && m_pWeapon != nullptr)
        m_pWeapon->EnterReady();
    Terminate();
}

void CLaunchAircraftTask::Launch(CAircraft &aircraft, CBaseTower &tower)
{
    aircraft.SetOwner(&tower);
    aircraft.SetPosition(tower.GetPosition());
    CBaseTower *origin = GetTower() != nullptr ? GetTower() : &tower;
    const std::uint32_t seed = origin->NextRandom();
    // Seeds 0 and 1 both become 1, so the aircraft is never given a seed of 0.
    aircraft.SetSeed(seed < 2 ? 1 : seed);

    m_drawnPath.clear();
    if (m_hasPath)
    {
        const std::array<float, 4> board = BoardOf(m_pSide);
        const float left = board[0], right = board[1], bottom = board[2], top = board[3];
        for (std::size_t i = 0; i + 1 < m_path.size(); i += 2)
        {
            // The two draws are separate statements because C++ leaves the order of evaluating
            // function arguments open, and x must take the first draw on every device. An x range
            // of (0.2, 0.4) with a draw of 0.5 lands at 0.3 of the board's width. An odd last
            // point in the list is ignored.
            const float u = DrawRandom();
            const float v = DrawRandom();
            const CVec2 xs = m_path[i];
            const CVec2 ys = m_path[i + 1];
            m_drawnPath.emplace_back(left + (right - left) * MathHelper::Lerp(xs.x, xs.y, u),
                                     top + (bottom - top) * MathHelper::Lerp(ys.x, ys.y, v));
        }
        aircraft.SetCustomPath(m_drawnPath);
    }
    else if (!m_useTargetPath)
    {
        aircraft.SetPadPosition(m_position.x, m_position.y);
    }
    if (m_pSide != nullptr && m_pSide->aircraftManager != nullptr)
        m_pSide->aircraftManager->Add(&aircraft);
    aircraft.ResetAircraft();
    if (!m_hasPath && !m_useTargetPath)
        aircraft.SetFlightPath(m_pathIndex, true);

    // Spacing needs a limit of at least 1 to divide by and a second entry among the tower's
    // sub-towers to keep away from.
    if (m_maxAircraft < 1 || !m_evenlySpace || tower.m_subTowers.size() < 2)
        return;
    std::vector<float> positions;
    // The last sub-tower is left out as the one just launched, and sub-towers that are not
    // aircraft are skipped.
    for (std::size_t i = 0; i + 1 < tower.m_subTowers.size(); ++i)
    {
        if (const auto *other = dynamic_cast<const CAircraft *>(tower.m_subTowers[i]))
            positions.push_back(other->GetPathProgress());
    }
    // This comes last because the path length is known only once the path has been set.
    aircraft.SetPathProgress(SpacedPosition(std::move(positions), aircraft.GetPathLength(), m_maxAircraft));
}
