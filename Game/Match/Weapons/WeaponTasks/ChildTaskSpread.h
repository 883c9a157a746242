#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <vector>

class CWeaponTask;
class CZorb;

namespace ChildTaskSpread
{
// For each enabled child of the task's node, in order: a copy started at each of the first limit Zorbs, in
// order. The children themselves are never started. Returns the number of copies started.
std::size_t StartEachChildOnZorbs(CWeaponTask &task, const std::vector<CZorb *> &zorbs, std::size_t limit,
                                  CVec2 position, CVec2 direction);
}
