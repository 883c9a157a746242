#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAircraft;
class CBaseTower;

// "LaunchAircraft": launches an aircraft of a definition from the firing tower, seeded from the tower's seed,
// on a flight path round the task's position (or a custom one drawn from the tower's seed), spaced from the
// tower's other aircraft; then fires its children and ends.
class CLaunchAircraftTask : public CWeaponTask
{
public:
    static constexpr float kGapFactor = 1.2f;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // Where the new aircraft goes along a path of the length, given the path positions of the tower's
    // earlier aircraft: after the first gap wider than the spacing (length / most aircraft) x 1.2, else after
    // the last one.
    static float SpacedPosition(std::vector<float> positions, float length, std::int32_t maxAircraft);

    std::string m_aircraft;
    std::int32_t m_pathIndex = 0;
    std::int32_t m_maxAircraft = -1;
    bool m_useTargetPath = false;
    bool m_evenlySpace = false;
    bool m_resetToIdle = false;
    CVec2 m_pathOrigin;
    bool m_hasPathOrigin = false;
    std::vector<CVec2> m_path; // two points per entry: (x min, x max), (y min, y max)
    bool m_hasPath = false;
    // The custom path drawn at the last launch, in board units; the launched aircraft flies it.
    std::vector<CVec2> m_drawnPath;

private:
    void Launch(CAircraft &aircraft, CBaseTower &tower);

    CVec2 m_position;
};
