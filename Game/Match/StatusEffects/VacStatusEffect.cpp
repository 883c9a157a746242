/*
 * Pulls a Zorb to a point beside its source tower, shakes it there and then hands it to a
 * move-to-path effect. OnApply sets the hold point and two countdowns, one for the capture and one
 * for the effect itself, and Update moves the Zorb until the capture ends. A timeout, a pop and
 * the loss of the tower all lead to Release, which clears m_pOwner so that it takes effect only
 * once.
 */
#include "Game/Match/StatusEffects/VacStatusEffect.h"

#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

namespace
{
constexpr float kVUZShare = 0.5f;
constexpr float kVUVOShare = 0.25f;
constexpr float kTimeoutKeepMin = 0.95f; // a capture that times out sets the Zorb back up to 5 %
constexpr float kPlacementRadiusFactor = 2.0f;

const CWeapon *LastWeapon(const CBaseTower &tower)
{
    if (tower.m_weaponSlots.empty() || tower.m_weaponSlots.back() == nullptr)
        return nullptr;
    return tower.m_weaponSlots.back()->GetWeapon();
}
}

CVacStatusEffect::CVacStatusEffect(std::int32_t persistCount, float duration) : CStatusEffect(persistCount)
{
    m_duration = duration;
    m_timeRemaining = duration;
    m_stopsMovement = true;
}

CStatusEffect *CVacStatusEffect::Clone() const
{
    auto *clone = new CVacStatusEffect(m_persistCount, m_duration);
    clone->CopyPersistCounts(*this);
    // With a source tower and a weapon, OnApply works this time out again for the new owner.
    clone->m_timeRemaining = m_timeRemaining;
    clone->SetSourceTower(GetSourceTower());
    return clone;
}

void CVacStatusEffect::OnApply()
{
    CZorb *zorb = m_pOwner;
    CBaseTower *tower = GetSourceTower();
    if (zorb == nullptr || tower == nullptr)
        return;
    // Nothing on the Zorb has been changed yet, so there is nothing to undo.
    if (tower->m_removeMe)
    {
        m_finished = true;
        return;
    }
    CVec2 offset = zorb->GetPosition() - tower->GetPosition();
    const float length = MathHelper::Sqrt(offset.x * offset.x + offset.y * offset.y);
    // A Zorb exactly on the tower has no direction; its offset stays zero and the tower's own
    // position becomes the hold point.
    if (length != 0.0f)
        offset = CVec2(offset.x / length, offset.y / length);
    // The hold point lies two placement radii out, on the side the Zorb came from: with a radius
    // of 10, a Zorb to the right is held 20 to the right.
    m_holdOffset = offset * (kPlacementRadiusFactor * tower->m_properties.placementRadius);
    if (tower->GetSide() != nullptr)
    {
        CObserver<CZorbPoppedEvent>::Subscribe(tower->GetSide()->eventManager);
        CObserver<CTowerRemovedEvent>::Subscribe(tower->GetSide()->eventManager);
    }
    // Saved before it is overwritten; m_layerSaved tells Release and OnRemove that there is a
    // layer to restore.
    m_savedDrawLayer = zorb->m_drawLayer;
    m_layerSaved = true;
    zorb->m_drawLayer = kHeldLayer;
    zorb->RemoveStatusEffects(CMoveOnCurveStatusEffect::kType);
    const CWeapon *weapon = LastWeapon(*tower);
    if (weapon == nullptr)
        return;
    // The weapon's timer is taken off the duration. With a duration of 6 and a timer of 2, 4 s
    // remain: a kVUZ is held for min(3, 4) = 3 s, a kVUVO for min(1.5, 4) = 1.5 s and any other
    // type for all 4 s.
    m_timeRemaining = std::max(0.0f, m_duration - weapon->GetTimer());
    m_captureTime = m_timeRemaining;
    if (zorb->GetZorbType() == CZorb::kVUZ)
        m_captureTime = std::min(m_duration * kVUZShare, m_timeRemaining);
    else if (zorb->GetZorbType() == CZorb::kVUVO)
        m_captureTime = std::min(m_duration * kVUVOShare, m_timeRemaining);
    // The clamp above gives exactly 0 when no time is left, so the Zorb is let go without being
    // pulled.
    if (m_captureTime == 0.0f)
    {
        m_timeRemaining = 0.0f;
        m_finished = true;
        Release(1.0f, 1.0f);
        m_stopsMovement = false;
    }
    else
    {
        // Lets the effect outlast the capture, so that the capture timer runs out first and Update
        // can release the Zorb.
        m_timeRemaining += kReleaseGrace;
    }
}

void CVacStatusEffect::Update(const float &dt)
{
    if (m_finished)
        return;
    m_timeRemaining -= dt;
    m_captureTime -= dt;
    if (m_timeRemaining < 0.0f)
        m_finished = true;
    // After a release the effect only waits for its time to run out and no longer stops movement.
    if (m_released)
    {
        m_stopsMovement = false;
        return;
    }
    CBaseTower *tower = GetSourceTower();
    if (tower == nullptr)
    {
        // Nothing holds the Zorb: it goes back where it was taken.
        Release(1.0f, 1.0f);
        return;
    }
    if (m_captureTime < 0.0f)
    {
        Release(kTimeoutKeepMin, 1.0f);
        return;
    }
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    const CVec2 target = tower->GetPosition() + m_holdOffset;
    if (m_arrived)
    {
        // The tower's generator picks a factor from -1 to 1, applied to both axes, so the shake is
        // diagonal. It is added to the fixed target, not to the last position, so it does not
        // build up.
        const float shake = MathHelper::Lerp(-1.0f, 1.0f, tower->NextRandomUnit()) * kShakeSpeed * dt;
        zorb->SetPosition(CVec2(target.x + shake, target.y + shake));
        return;
    }
    const CVec2 way = target - zorb->GetPosition();
    const float squared = way.x * way.x + way.y * way.y;
    // Testing this first also keeps a zero length out of the division below.
    if (squared <= kArrivedSquared)
    {
        m_arrived = true;
        return;
    }
    const float length = MathHelper::Sqrt(squared);
    zorb->SetPosition(zorb->GetPosition() + CVec2(way.x / length, way.y / length) * kPullSpeed * dt);
}

void CVacStatusEffect::Release(float minFraction, float maxFraction)
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    // Without a saved layer (no tower at apply) the Zorb's layer was never changed.
    if (m_layerSaved)
        zorb->m_drawLayer = m_savedDrawLayer;
    auto back = std::make_unique<CMoveToPathStatusEffect>(CMoveToPathStatusEffect::kHeldEffects, kHeldLayer,
                                                          minFraction, maxFraction, kPullSpeed);
    back->SetSourceTower(GetSourceTower());
    // Cleared before the new effect is added, so that whatever this sets off finds no owner here
    // and cannot release twice; the local pointer is used from here on.
    m_pOwner = nullptr;
    m_released = true;
    zorb->AddStatusEffect(std::move(back), true, false);
}

void CVacStatusEffect::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    if (event != nullptr && m_pOwner != nullptr && event->m_zorb == m_pOwner)
        Release(1.0f, 1.0f);
}

void CVacStatusEffect::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || event->m_tower != GetSourceTower())
        return;
    // Release then clears the owner, so OnRemove has nothing left to restore.
    m_finished = true;
    if (m_pOwner != nullptr)
        Release(1.0f, 1.0f);
}

void CVacStatusEffect::OnRemove()
{
    CZorb *zorb = m_pOwner;
    // Covers an effect that finished without a Release, which would have restored the layer
    // itself.
    if (zorb != nullptr && !zorb->m_popped && m_finished && !m_released && m_layerSaved)
        zorb->m_drawLayer = m_savedDrawLayer;
}
