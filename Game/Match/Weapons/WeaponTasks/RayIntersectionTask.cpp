/*
 * Finds the Zorbs on a straight beam and starts the children on them, all within FireAt. FindHits
 * first collects the Zorbs in range of the position, then keeps those above ground whose circle,
 * sized by HitRadiusOf, the beam segment meets. With no hits no child starts, yet the task still
 * terminates.
 */
#include "Game/Match/Weapons/WeaponTasks/RayIntersectionTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/ChildTaskSpread.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <cmath>
#include <limits>

namespace
{
// The drawn height of the Zorb's scaled sprite, less the class's shrink.
float HitRadiusOf(const CZorb &zorb)
{
    // The absolute scale keeps a flipped sprite's height positive. Bounds 40 apart at scale -0.5
    // give 20, so a radius of 17 below the VARO class.
    const float height = (zorb.m_boundsMaxY - zorb.m_boundsMinY) * std::fabs(zorb.GetScale().y);
    return height - (zorb.IsVAROClass() ? CRayIntersectionTask::kVAROClassRadiusShrink
                                        : CRayIntersectionTask::kSmallRadiusShrink);
}
}

CWeaponTask *CRayIntersectionTask::Clone() const
{
    return new CRayIntersectionTask(*this);
}

bool CRayIntersectionTask::SegmentHitsCircle(CVec2 a, CVec2 b, CVec2 centre, float radius)
{
    const CVec2 d {b.x - a.x, b.y - a.y};
    const CVec2 f {a.x - centre.x, a.y - centre.y};
    const float quadB = 2.0f * (f.x * d.x + f.y * d.y);
    const float quadA = d.x * d.x + d.y * d.y;
    const float quadC = f.x * f.x + f.y * f.y - radius * radius;
    // No length: the roots below would divide by zero.
    if (quadA == 0.0f)
        return quadC < 0.0f;
    // Points on the segment are a + t * d with t from 0 to 1, and the roots are where the line
    // crosses the circle; a negative discriminant means it doesn't. From (0,0) to (10,0) with
    // centre (5,3) and radius 5, the discriminant is 6400 and the roots are 0.9 and 0.1: a hit.
    const float discriminant = quadB * quadB - 4.0f * quadA * quadC;
    if (discriminant < 0.0f)
        return false;
    const double root = std::sqrt(static_cast<double>(discriminant));
    const double t1 = (-quadB + root) / (2.0 * quadA);
    const double t2 = (-quadB - root) / (2.0 * quadA);
    // Roots of opposite sign mean a lies inside the circle, which also catches a segment too short
    // to reach its edge.
    return t1 * t2 < 0.0 || (t1 >= 0.0 && t1 <= 1.0) || (t2 >= 0.0 && t2 <= 1.0);
}

std::vector<CZorb *> CRayIntersectionTask::FindHits(CVec2 position, CVec2 direction)
{
    std::vector<CZorb *> hits;
    CZorbManager *manager = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    const CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    if (manager == nullptr || tower == nullptr)
        return hits;
    const float range = tower->m_modifierStack.ModifyTargetRange(m_pWeapon->m_properties.targetRange);
    std::vector<CZorb *> candidates;
    manager->GetZorbsInRange(position.x, position.y, range, candidates);
    const CVec2 end {position.x + direction.x * range, position.y + direction.y * range};
    for (CZorb *zorb : candidates)
    {
        if (!zorb->IsUnderground() && SegmentHitsCircle(position, end, zorb->GetPosition(), HitRadiusOf(*zorb)))
            hits.push_back(zorb);
    }
    return hits;
}

void CRayIntersectionTask::FireAt(CZorb *, CVec2 position, CVec2 direction)
{
    const std::vector<CZorb *> hits = FindHits(position, direction);
    if (!hits.empty())
        ChildTaskSpread::StartEachChildOnZorbs(*this, hits, std::numeric_limits<std::size_t>::max(), position,
                                               direction);
    Terminate();
}
