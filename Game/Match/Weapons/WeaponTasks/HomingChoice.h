#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <vector>

class CWeaponTask;
class CZorb;
class CZorbManager;
class CZorbTargetingFilter;

// What the movements that pick Zorbs share.
namespace HomingChoice
{
// The Zorb is in play (not popped, held, untargetable or hidden on its path) and the owner has not hit it
// yet under the "Once" memory; the id ring is asked only for a plain projectile.
bool IsValid(const CZorb &zorb, const CWeaponTask &owner);
// The manager's Zorbs within range of the point that pass the filter, in its walk order.
std::vector<CZorb *> ZorbsAround(CZorbManager &manager, CZorbTargetingFilter &filter, const CVec2 &point, float range);
// The owner is a projectile that hit the Zorb already, by the same rule.
bool WasHitBy(const CZorb &zorb, const CWeaponTask &owner);
} // namespace HomingChoice
