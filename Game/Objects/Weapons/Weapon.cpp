#include "Game/Objects/Weapons/Weapon.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Platform/Shared/MathHelper.h"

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
    m_pTargetingFilter = original.m_pTargetingFilter;
    m_subtaskFilter = original.m_subtaskFilter;
    if (m_properties.startsOnCooldown)
        m_cooldownLeft = m_properties.cooldownTime;
}

void CWeapon::AttachToTower(CBaseTower *tower, bool)
{
    m_pTower = tower;
}

bool CWeapon::Update(const float &)
{
    ++m_updateCount;
    if (!m_isActive || m_state != kReady || (m_properties.requiresTargetToFire && m_pTarget == nullptr))
        return false;
    return Fire(m_pTower);
}

bool CWeapon::Fire(CBaseTower *)
{
    if (m_properties.maxShots > 0 && m_shotsFired >= static_cast<std::uint32_t>(m_properties.maxShots))
        return false;
    ++m_shotsFired;
    return true;
}

void CWeapon::UpdateDisplay(const float &)
{
    ++m_displayCount;
}

void CWeapon::StartCooldown()
{
    m_state = kCoolingDown;
    m_cooldownLeft = 0.0f;
}

CVec2 CWeapon::GetLaunchPoint() const
{
    if (m_pTower == nullptr)
        return CVec2(m_properties.launchOffsetX, m_properties.launchOffsetY);
    const float angle = MathHelper::DegreesToRadians(m_pTower->GetAngle());
    const float c = MathHelper::Cos(angle);
    const float s = MathHelper::Sin(angle);
    const CVec2 position = m_pTower->GetPosition();
    return CVec2(position.x + m_properties.launchOffsetX * c - m_properties.launchOffsetY * s,
                 position.y + m_properties.launchOffsetX * s + m_properties.launchOffsetY * c);
}
