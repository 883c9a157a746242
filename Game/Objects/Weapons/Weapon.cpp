#include "Game/Objects/Weapons/Weapon.h"

CWeapon::CWeapon(CGameSystemPointers *systemPointers) : m_pSystemPointers(systemPointers)
{
}

CWeapon::~CWeapon() = default;

CWeapon *CWeapon::Clone() const
{
    auto *clone = new CWeapon(m_pSystemPointers);
    clone->CopyDefinitionFrom(*this);
    return clone;
}

void CWeapon::CopyDefinitionFrom(const CWeapon &original)
{
    m_properties = original.m_properties;
    m_pInfo = original.m_pInfo;
    m_subtaskFilter = original.m_subtaskFilter;
    if (m_properties.startsOnCooldown)
        m_cooldownLeft = m_properties.cooldownTime;
}

void CWeapon::AttachToTower(CBaseTower *tower, bool)
{
    m_pTower = tower;
}

void CWeapon::Fire()
{
    ++m_shotsFired;
}
