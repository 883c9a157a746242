/*
 * Keeps one owned weapon pointer. Both ways of giving it up withdraw the manual weapon first, but
 * ClearWeapon deletes it while ReleaseWeapon passes ownership, and the duty to delete, to the
 * caller.
 */
#include "Game/Match/Weapons/WeaponSlot.h"

#include "Game/Match/Weapons/Weapon.h"

CWeaponSlot::CWeaponSlot(CWeapon *weapon) : m_pWeapon(weapon)
{
}

CWeaponSlot::~CWeaponSlot()
{
    ClearWeapon();
}

void CWeaponSlot::SetWeapon(CWeapon *weapon)
{
    if (weapon == m_pWeapon)
        return;
    ClearWeapon();
    m_pWeapon = weapon;
}

void CWeaponSlot::ClearWeapon()
{
    if (m_pWeapon == nullptr)
        return;
    m_pWeapon->WithdrawManualWeapon();
    delete m_pWeapon;
    m_pWeapon = nullptr;
}

CWeapon *CWeaponSlot::ReleaseWeapon()
{
    CWeapon *weapon = m_pWeapon;
    m_pWeapon = nullptr;
    if (weapon != nullptr)
        weapon->WithdrawManualWeapon();
    return weapon;
}
