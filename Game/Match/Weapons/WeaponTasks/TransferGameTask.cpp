/*
 * Carries a Zorb to the other side in two legs. FireAt works out the points to fly to, marks the
 * Zorb and takes the holds; Process flies it to the board's edge, where HandOver changes its
 * manager, and then on to the start of the other side's path. m_handedOver selects both the leg
 * and the manager FindZorb asks, so it has to change together with the move between managers.
 * OnTerminate releases the holds through the same lookup.
 */
#include "Game/Match/Weapons/WeaponTasks/TransferGameTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/StatusEffects/VisualStatusEffect.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kMarkerFile = "misdirection_status.json";
constexpr float kNoTimeLimit = -1.0f;
constexpr std::size_t kBoardLeft = 0;
constexpr std::size_t kBoardRight = 1;

// The unit vector from one point to another; (0, 0) when they coincide.
CVec2 Towards(const CVec2 &from, const CVec2 &to)
{
    const CVec2 way = to - from;
    const float length = MathHelper::Sqrt(way.x * way.x + way.y * way.y);
    return length != 0.0f ? CVec2(way.x / length, way.y / length) : CVec2();
}
}

CWeaponTask *CTransferGameTask::Clone() const
{
    return new CTransferGameTask(*this);
}

const SWeaponTaskSide *CTransferGameTask::OtherSide() const
{
    if (m_pSide == nullptr || m_pSide->match == nullptr)
        return nullptr;
    return m_pSide->match->Opposite(*m_pSide);
}

CZorb *CTransferGameTask::FindZorb() const
{
    // FireAt sets the id once it knows the other side has a path. If it returned before that, the
    // first Process finds no Zorb and ends the task.
    if (m_zorbId == 0)
        return nullptr;
    const SWeaponTaskSide *holder = m_handedOver ? OtherSide() : m_pSide;
    return holder != nullptr && holder->zorbManager != nullptr ? holder->zorbManager->FindZorb(m_zorbId) : nullptr;
}

void CTransferGameTask::FireAt(CZorb *target, CVec2, CVec2)
{
    if (target == nullptr)
        return;
    const SWeaponTaskSide *other = OtherSide();
    if (other == nullptr || other->zorbManager == nullptr || other->zorbManager->m_roundPath == nullptr)
    {
        QX_PRINT("TransferGame: no other side to carry the Zorb to; the task does nothing");
        return;
    }
    m_zorbId = target->GetId();
    if (m_pSide->eventManager != nullptr)
        m_pSide->eventManager->SendEvent(new CZorbMisdirectedEvent(target));

    m_pathStart = other->zorbManager->m_roundPath->GetStartPosition();
    m_edgePoint = m_pathStart;
    if (m_pSide->map != nullptr)
    {
        const auto &board = m_pSide->map->GetBoard();
        // Side 0 leaves over the right border and side 1 over the left. With a right border at 600
        // and a path start at x 40, side 0 flies to x 600 at the path start's height; without a
        // map the edge point is the path start itself.
        m_edgePoint.x = m_pSide->sideIndex == 0 ? std::max(m_pathStart.x, board[kBoardRight])
                                                : std::min(m_pathStart.x, board[kBoardLeft]);
    }

    // Clears the effects outside kKeptEffects before the marker is added. The marker's own flag
    // lies in this mask, so the reverse order would strip it, and the same call removes it on
    // landing.
    target->RemoveStatusEffects(~kKeptEffects);
    target->AddStatusEffect(std::make_unique<CVisualStatusEffect>(
                                kMisdirectionEffect,
                                StatusEffectPictures::LoadZorbCompound(m_pSide->textures, kMarkerFile), nullptr,
                                CStatusEffect::kNoPersistLimit, kNoTimeLimit),
                            false, false);

    const auto cooldown = m_cooldownTimes.find(target->GetZorbType());
    // Overwrites the cooldown in the weapon's own properties; a Zorb type without an entry leaves
    // it as it was.
    if (cooldown != m_cooldownTimes.end() && m_pWeapon != nullptr)
        m_pWeapon->m_properties.cooldownTime = cooldown->second;

    // Taken through m_holds, so that OnTerminate can give back just what this task took.
    m_holds.Take(*target, EZorbHold::kUntargetable);
    m_holds.Take(*target, EZorbHold::kExternallyMoved);
    m_handedOver = false;
    m_startPosition = target->GetPosition();
}

void CTransferGameTask::Process(const float &dt)
{
    CZorb *zorb = FindZorb();
    if (zorb == nullptr)
    {
        Terminate();
        return;
    }
    // At 60 steps a second this is 5.25 units.
    const float step = dt * kFlightSpeed;
    const CVec2 at = zorb->GetPosition();
    if (!m_handedOver)
    {
        const CVec2 way = Towards(at, m_edgePoint);
        const CVec2 next = at + way * step;
        zorb->SetPosition(next);
        const auto *board = m_pSide->map != nullptr ? &m_pSide->map->GetBoard() : nullptr;
        // Tested on x alone, after the move. Without a board there is no border to cross, so the
        // hand-over comes in the first step.
        const bool reached = board == nullptr ||
                             (m_pSide->sideIndex == 0 ? next.x >= (*board)[kBoardRight] : next.x <= (*board)[kBoardLeft]);
        if (reached)
            HandOver(*zorb);
        return;
    }
    const CVec2 way = Towards(at, m_pathStart);
    const CVec2 next = at + way * step;
    const CVec2 left = m_pathStart - next;
    // The dot product turns negative once the step passes the path start: with 3 units to go and a
    // step of 5, the remainder points back by 2 and the Zorb lands. A Zorb already on the point
    // has no direction and lands too.
    if (left.x * way.x + left.y * way.y >= 0.0f && (way.x != 0.0f || way.y != 0.0f))
    {
        zorb->SetPosition(next);
        return;
    }
    // Set exactly on the start, because the step just computed may lie beyond it.
    zorb->SetPosition(m_pathStart);
    zorb->RemoveStatusEffects(~kKeptEffects);
    Terminate();
}

void CTransferGameTask::OnTerminate()
{
    if (CZorb *zorb = FindZorb())
        m_holds.ReleaseAll(*zorb);
    // Also runs when the Zorb is gone and there is nothing to give the holds back to.
    m_holds.Forget();
}

void CTransferGameTask::HandOver(CZorb &zorb)
{
    const SWeaponTaskSide *other = OtherSide();
    // Checked before anything is changed: on failure the Zorb is still with its own manager and
    // m_handedOver is false, so OnTerminate finds it there and releases it.
    if (other == nullptr || other->zorbManager == nullptr || m_pSide->zorbManager == nullptr)
    {
        Terminate();
        return;
    }
    // Tasks of this side that keep the Zorb by pointer let go of it while it is still alive.
    if (m_pSide->weaponTaskManager != nullptr)
        m_pSide->weaponTaskManager->ForgetZorb(zorb);
    m_handedOver = true;
    // Kept across the change of managers and set again after Add, so the second leg starts where
    // the first ended.
    const CVec2 at = zorb.GetPosition();
    m_pSide->zorbManager->Remove(&zorb);
    // Holders of this side can no longer reach it to give their holds back; the carry holds it anew.
    zorb.DropHolds();
    m_holds.Take(zorb, EZorbHold::kUntargetable);
    m_holds.Take(zorb, EZorbHold::kExternallyMoved);
    // The Zorb reads the rounds and rules of the side it now walks on.
    zorb.m_pSide = nullptr;
    other->zorbManager->Add(&zorb);
    zorb.SetPosition(at);
    // Back to the beginning of the path, so that it walks the whole of the new side's track once
    // released.
    zorb.SetDistance(0.0f);
    // The path the Zorb now has may start elsewhere than the round path read in FireAt, so the
    // landing point follows it.
    if (const CPath *path = zorb.GetPath())
        m_pathStart = path->GetStartPosition();
}
