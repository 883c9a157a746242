#include "Game/Objects/Weapons/WeaponSlot.h"

#include "Game/Objects/Weapons/Weapon.h"

CWeaponSlot::CWeaponSlot(CWeapon *weapon) : m_pWeapon(weapon)
{
}

CWeaponSlot::~CWeaponSlot()
{
    RemoveWeapon();
}

void CWeaponSlot::SetWeapon(CWeapon *weapon)
{
    if (weapon == m_pWeapon)
        return;
    RemoveWeapon();
    m_pWeapon = weapon;
}

void CWeaponSlot::RemoveWeapon()
{
    delete m_pWeapon;
    m_pWeapon = nullptr;
}

CWeapon *CWeaponSlot::ReleaseWeapon()
{
    CWeapon *weapon = m_pWeapon;
    m_pWeapon = nullptr;
    return weapon;
}
