#include "Game/Objects/Weapons/Weapon.h"

CWeapon::CWeapon(CGameSystemPointers *systemPointers) : m_pSystemPointers(systemPointers)
{
}

CWeapon::~CWeapon() = default;

CWeapon *CWeapon::Clone() const
{
    auto *clone = new CWeapon(m_pSystemPointers);
    clone->m_properties = m_properties;
    clone->m_pInfo = m_pInfo;
    if (m_properties.startsOnCooldown)
        clone->m_cooldownLeft = m_properties.cooldownTime;
    return clone;
}

void CWeapon::AttachToTower(CBaseTower *tower, bool)
{
    m_pTower = tower;
}
