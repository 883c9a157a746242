/*
 * Flies the owner along a Bezier curve that is built at apply and sampled by elapsed time. Apply
 * fixes the landing point on the path, draws the curve's shape from the source tower and takes a
 * movement hold; each update then places the owner anew. Two clocks run side by side: the time
 * remaining ends the effect, while the elapsed time over the fixed flight time picks the point on
 * the curve.
 */
#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"

#include "Game/Match/StatusEffects/ZorbChipperSuckStatusEffect.h"
#include "Game/Match/StatusEffects/ZorbPathPlacement.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

#include <cmath>

namespace
{
constexpr float kNearDistance = 30.0f;
constexpr float kFarMin = 60.0f;
constexpr float kFarMax = 100.0f;
constexpr float kSpreadMin = -40.0f;
constexpr float kSpreadMax = 40.0f;
constexpr float kFarLift = 25.0f; // added to the square of the far control point's distance
// The curve leaves the tower to its side: its angle + 180 - 90 degrees.
constexpr float kLaunchTurn = 90.0f;

CVec2 Polar(const CVec2 &centre, float radius, float degrees)
{
    const double radians = static_cast<double>(MathHelper::DegreesToRadians(degrees));
    return CVec2(centre.x + radius * static_cast<float>(MathHelper::Cos(radians)),
                 centre.y + radius * static_cast<float>(MathHelper::Sin(radians)));
}
}

CMoveOnCurveStatusEffect::CMoveOnCurveStatusEffect(float duration, float pathOffset)
      : CStatusEffect(kNoPersistLimit), m_pathOffset(pathOffset)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CMoveOnCurveStatusEffect::Clone() const
{
    // The offset is passed as 0 because apply has already shifted the path distance by it: 500
    // with an offset of -50 became 450, and the copy must not take off another 50.
    auto *clone = new CMoveOnCurveStatusEffect(m_duration, 0.0f);
    clone->m_timeRemaining = m_timeRemaining;
    clone->CopyPersistCounts(*this);
    clone->SetSourceTower(GetSourceTower());
    clone->m_elapsed = m_elapsed;
    return clone;
}

void CMoveOnCurveStatusEffect::OnApply()
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    if (CBaseTower *tower = GetSourceTower())
    {
        const float distance = zorb->GetDistance() + m_pathOffset;
        zorb->RemoveStatusEffects(CZorbChipperSuckStatusEffect::kType);
        const CVec2 landing = ZorbPathPlacement::SetDistance(*zorb, distance);
        // The order of the two draws matters, as swapping them gives another curve from the same
        // seed. Draws of 0.25 give a distance of 70 and a spread of -20.
        const float far = kFarMin + (kFarMax - kFarMin) * tower->NextRandomUnit();
        const float spread = kSpreadMin + (kSpreadMax - kSpreadMin) * tower->NextRandomUnit();
        // A tower at angle 0 launches at 90 degrees, which puts the control point between 50 and
        // 130 degrees.
        const float launch = tower->GetAngle() + 180.0f - kLaunchTurn;
        const CVec3 absolute = tower->GetAccumulatedPosition();
        const CVec2 origin(absolute.x, absolute.y);
        const CVec2 near = Polar(origin, kNearDistance, launch);
        const CVec2 control = Polar(origin, std::sqrt(far * far + kFarLift), spread + launch);
        m_curve = CBezierCurve(near, control, landing, landing);
        m_hasCurve = true;
        PlaceOwner();
    }
    m_holds.Take(*zorb, EZorbHold::kExternallyMoved);
    m_savedDrawLayer = zorb->m_drawLayer;
    zorb->m_drawLayer = kFlightLayer;
}

void CMoveOnCurveStatusEffect::Update(const float &dt)
{
    m_timeRemaining -= dt;
    m_elapsed += dt;
    if (m_timeRemaining < 0.0f)
        m_finished = true;
    PlaceOwner();
}

void CMoveOnCurveStatusEffect::PlaceOwner()
{
    // At 0.4 s of the 0.8 s flight the parameter is 0.5, whatever the effect's duration.
    if (m_pOwner != nullptr && m_hasCurve)
        m_pOwner->SetPosition(m_curve.GetPoint(m_elapsed / kFlightTime));
}

void CMoveOnCurveStatusEffect::OnRemove()
{
    CZorb *zorb = m_pOwner;
    if (zorb != nullptr)
        m_holds.ReleaseAll(*zorb);
    // The hold is already given back by here, even for a popped Zorb.
    if (zorb == nullptr || zorb->m_popped || zorb->IsLeavingPlay())
        return;
    zorb->RemoveStatusEffects(CZorbChipperSuckStatusEffect::kType);
    zorb->m_drawLayer = m_savedDrawLayer;
    if (!m_finished)
        zorb->Move(0.0f, 0.0f);
}
