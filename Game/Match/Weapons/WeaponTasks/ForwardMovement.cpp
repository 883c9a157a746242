/*
 * Moves its owner in a straight line. Attach fixes the heading and the cut-off distance; each
 * Update then advances the position, reflects it at the board edges when asked, and adds the step
 * to the distance travelled. The modifier stack changes the cut-off once, at attach, but the speed
 * is worked out afresh on every update.
 */
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>

CWeaponTaskMovement *CForwardMovement::Clone() const
{
    return new CForwardMovement(*this);
}

void CForwardMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    if (owner == nullptr)
        return;
    // A direction set beforehand wins over the one the task was fired in.
    if (!m_hasDirection)
        m_direction = direction;
    m_direction = NormalisedOrZero(m_direction);
    owner->SetPosition(position);
    owner->SetDirection(m_direction.x, m_direction.y);
    if (const CModifierStack *modifiers = Modifiers())
        m_cutOffDistance = modifiers->ModifyProjectileCutOff(m_cutOffDistance);
}

void CForwardMovement::Bounce(CVec2 &point)
{
    const SWeaponTaskSide *side = m_pOwner->m_pSide;
    if (side == nullptr || side->map == nullptr)
        return;
    // The board is left, right, bottom, top; bottom and top may come either way round.
    const std::array<float, 4> &board = side->map->GetBoard();
    float left = board[0];
    float right = board[1];
    // With edges 600 and 0 this gives low = 30 and high = 600, whichever comes first in the board.
    const float low = std::min(board[2], board[3]) + kTopMargin;
    const float high = std::max(board[2], board[3]);
    if (side->sideIndex == 0)
        right -= kSideMargin;
    else
        left += kSideMargin;
    if (point.x < left || point.x > right)
    {
        // std::clamp is undefined when its upper bound is below the lower one, so a board narrower
        // than the margin collapses to the left bound.
        point.x = std::clamp(point.x, left, std::max(left, right));
        m_direction.x = -m_direction.x;
    }
    if (point.y < low || point.y > high)
    {
        point.y = std::clamp(point.y, low, std::max(low, high));
        m_direction.y = -m_direction.y;
    }
}

void CForwardMovement::Update(const float &dt)
{
    if (!OwnerRuns())
        return;
    const CModifierStack *modifiers = Modifiers();
    const float speed = modifiers != nullptr ? modifiers->ModifyProjectileSpeed(m_speed) : m_speed;
    const CVec2 step = m_direction * (speed * dt);
    CVec2 next = m_pOwner->GetPosition() + step;
    if (m_keepOnScreen)
        Bounce(next);
    m_pOwner->SetPosition(next);
    // Counts the whole step, even when a bounce has pulled the position back to an edge.
    m_travelled += step.Length();
    if (m_cutOffDistance > 0.0f && m_travelled >= m_cutOffDistance)
    {
        m_pOwner->OnMovementFinished();
        if (m_terminateOnCutOffEnd)
            m_pOwner->Terminate();
    }
    // Applied after the move, so the first step uses the full speed: 100 with a decay of 0.9 runs
    // 100, 90, 81.
    m_speed *= m_speedDecay;
}
