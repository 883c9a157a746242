#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <vector>

class CPath;
class CZorb;

// "CreateAtPathPoint": starts its sub-tasks once on each path of its side, a fixed distance back from the
// path's end (the map's track record gives it, one for ordinary paths and one for the send path), facing
// along the path; points that fall on one another are used once. Ends at once.
class CCreateAtPathPointTask : public CWeaponTask
{
public:
    // Points nearer than this to one already used are skipped.
    static constexpr float kSamePointDistance = 4.0f;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    void CreateAtPoint(CZorb *target, CPath *path, std::vector<CVec2> &used, float distanceFromEnd);
};
