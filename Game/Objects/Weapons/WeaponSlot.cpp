/*
 * Holds a tower's weapon and deletes it on replacement, clearing or destruction, announcing the
 * removal of a manually fired one; ReleaseWeapon gives it up with neither.
 */
#include "Game/Objects/Weapons/WeaponSlot.h"

#include "Game/Events/TowerEvents.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerSide.h"
#include "Game/Objects/Weapons/Weapon.h"

CWeaponSlot::CWeaponSlot(CWeapon *weapon) : m_pWeapon(weapon)
{
}

CWeaponSlot::~CWeaponSlot()
{
    ClearWeapon();
}

void CWeaponSlot::SetWeapon(CWeapon *weapon)
{
    // Without this test, ClearWeapon would delete the very weapon about to be stored.
    if (weapon == m_pWeapon)
        return;
    ClearWeapon();
    m_pWeapon = weapon;
}

void CWeaponSlot::ClearWeapon()
{
    if (m_pWeapon == nullptr)
        return;
    CBaseTower *tower = m_pWeapon->GetTower();
    const STowerSide *side = tower != nullptr ? tower->GetSide() : nullptr;
    if (m_pWeapon->m_properties.manuallyFired && side != nullptr && side->eventManager != nullptr)
    {
        // Sent before the delete because the event carries the weapon's pointer.
        side->eventManager->SendEvent(new CTowerRemovedManualWeaponEvent(tower, m_pWeapon));
    }
    delete m_pWeapon;
    m_pWeapon = nullptr;
}

CWeapon *CWeaponSlot::ReleaseWeapon()
{
    CWeapon *weapon = m_pWeapon;
    m_pWeapon = nullptr;
    return weapon;
}
