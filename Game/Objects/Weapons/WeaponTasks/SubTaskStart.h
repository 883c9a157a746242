#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CEnabledSubtaskFilter;
class CWeaponTask;
class CZorb;

// Starting a task's children: made through the side, bound to the parent, handed to the side's task manager
// and fired.
namespace SubTaskStart
{
// The children of the task's node that pass the filter (null: the task's own); empty without a side.
std::vector<CWeaponTask *> Create(CWeaponTask &task, const CEnabledSubtaskFilter *filter = nullptr);
// The task's own filter, narrowed to the listed child positions (a position p admits the bit 1 << (p mod 32)).
CEnabledSubtaskFilter OnlyPositions(const CWeaponTask &task, const std::vector<std::int32_t> &positions);
// What a child takes of its parent: weapon, tower, side, round and camo sight.
void CopyCommon(const CWeaponTask &parent, CWeaponTask &child);
// CopyCommon, added to the side's task manager, then FireAt. A child with nowhere to live is deleted unfired.
void Start(const CWeaponTask &parent, CWeaponTask *child, CZorb *target, CVec2 position, CVec2 direction);
// Create with the filter, then Start each in order.
void CreateAndStart(CWeaponTask &task, const CEnabledSubtaskFilter *filter, CZorb *target, CVec2 position,
                    CVec2 direction);
} // namespace SubTaskStart
