/*
 * Ties the id of a kept Zorb to the record of holds taken on it. Changing the Zorb, by Set or by
 * assignment, only drops that record, so a keeper that wants its holds given back must call
 * Release first.
 */
#include "Game/Match/Weapons/WeaponTasks/HeldZorb.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

CHeldZorb &CHeldZorb::operator=(const CHeldZorb &other)
{
    // Without this test, assigning an object to itself would lose its holds.
    if (this != &other)
    {
        m_id = other.m_id;
        m_holds.Forget();
    }
    return *this;
}

void CHeldZorb::Set(const CZorb *zorb)
{
    m_id = zorb != nullptr ? zorb->GetId() : 0;
    m_holds.Forget();
}

CZorb *CHeldZorb::Find(const SWeaponTaskSide *side) const
{
    if (m_id == 0 || side == nullptr || side->zorbManager == nullptr)
        return nullptr;
    return side->zorbManager->FindZorb(m_id);
}

bool CHeldZorb::Is(const CZorb *zorb) const
{
    return zorb != nullptr && m_id != 0 && zorb->GetId() == m_id;
}

void CHeldZorb::Hold(CZorb &zorb, EZorbHold kind)
{
    if (Is(&zorb))
        m_holds.Take(zorb, kind);
}

void CHeldZorb::Release(const SWeaponTaskSide *side)
{
    if (!m_holds.Any())
        return;
    if (CZorb *zorb = Find(side))
        m_holds.ReleaseAll(*zorb);
    // Cleared even when the Zorb is gone, so a repeated call does nothing.
    m_holds.Forget();
}

void CHeldZorb::Release(CZorb &zorb)
{
    if (Is(&zorb))
        m_holds.ReleaseAll(zorb);
}
