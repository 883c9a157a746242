/*
 * Pushes the owner in a straight line to a chosen point of its path. The first apply picks target
 * and direction and sets the path distance at once, so only the position has to catch up during
 * the updates. A later apply, or that of a copy made after the first, skips the choice and goes on
 * from the stored position.
 */
#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"

#include "Game/Match/StatusEffects/ZorbPathPlacement.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

CMoveToPathStatusEffect::CMoveToPathStatusEffect(std::uint64_t removeMask, std::uint32_t drawLayerWhileMoving,
                                                 float minFraction, float maxFraction, float speed)
      : CStatusEffect(kNoPersistLimit), m_drawLayerWhileMoving(drawLayerWhileMoving), m_removeMask(removeMask),
        m_minFraction(minFraction), m_maxFraction(maxFraction), m_speed(speed)
{
    m_stopsMovement = true;
}

CStatusEffect *CMoveToPathStatusEffect::Clone() const
{
    // Layer 2, fractions 0 to 1 and speed 0 stay in the copy, so it moves at its own Zorb's base
    // speed; the mask is overwritten next.
    auto *clone = new CMoveToPathStatusEffect(0, 2, 0.0f, 1.0f, 0.0f);
    CopyProgressTo(*clone);
    return clone;
}

void CMoveToPathStatusEffect::CopyProgressTo(CMoveToPathStatusEffect &clone) const
{
    clone.CopyPersistCounts(*this);
    clone.m_position = m_position;
    clone.m_target = m_target;
    clone.m_direction = m_direction;
    clone.m_initialised = m_initialised;
    clone.m_removeMask = m_removeMask;
    clone.SetSourceTower(GetSourceTower());
}

void CMoveToPathStatusEffect::OnApply()
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    if (!m_initialised)
    {
        m_position = zorb->GetPosition();
        CBaseTower *tower = GetSourceTower();
        const float u = tower != nullptr ? tower->NextRandomUnit() : 0.0f;
        // Fractions 0.25 and 0.75 with a draw of 0.5 give 0.5, which sets a Zorb at 400 back to
        // 200. Without a tower the lower fraction is used.
        const float fraction = m_minFraction + (m_maxFraction - m_minFraction) * u;
        m_target = ZorbPathPlacement::SetDistance(*zorb, fraction * zorb->GetDistance());
        const CVec2 way = m_target - m_position;
        const float length = MathHelper::Sqrt(way.x * way.x + way.y * way.y);
        // A zero way stays zero, which avoids a division by 0 and ends the effect at the first
        // update.
        m_direction = length != 0.0f ? CVec2(way.x / length, way.y / length) : way;
        m_initialised = true;
        zorb->RemoveStatusEffects(m_removeMask);
    }
    m_holds.Take(*zorb, EZorbHold::kExternallyMoved);
    m_savedDrawLayer = zorb->m_drawLayer;
    zorb->m_drawLayer = m_drawLayerWhileMoving;
    zorb->SetPosition(m_position);
}

void CMoveToPathStatusEffect::Update(const float &dt)
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    const float speed = m_speed;
    if (m_speed == 0.0f)
        m_speed = zorb->GetBaseSpeed();
    m_position = m_position + m_direction * speed * dt;
    zorb->SetPosition(m_position);
    const CVec2 left = m_target - m_position;
    // The product turns negative once a step passes the target: with 3 units left and a step of 5
    // it is -2, and the Zorb is put exactly on the target.
    if (left.x * m_direction.x + left.y * m_direction.y <= 0.0f)
    {
        zorb->SetPosition(m_target);
        m_finished = true;
    }
}

void CMoveToPathStatusEffect::OnRemove()
{
    CZorb *zorb = m_pOwner;
    if (zorb == nullptr)
        return;
    if (!zorb->m_popped)
        zorb->m_drawLayer = m_savedDrawLayer;
    m_holds.ReleaseAll(*zorb);
}
