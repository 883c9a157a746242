#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include "Platform/Shared/Assert.h"

CWeaponTask::~CWeaponTask() = default;

CWeaponTask::CWeaponTask(const CWeaponTask &other)
      : m_pSystemPointers(other.m_pSystemPointers), m_typeIndex(other.m_typeIndex), m_address(other.m_address),
        m_requestKey(other.m_requestKey), m_subtaskFilter(other.m_subtaskFilter),
        m_takeOverFromParent(other.m_takeOverFromParent), m_terminated(other.m_terminated),
        m_canSeeCamo(other.m_canSeeCamo), m_pNameTables(other.m_pNameTables),
        m_pMovement(other.m_pMovement ? other.m_pMovement->Clone() : nullptr)
{
}

void CWeaponTask::ReadJSON(JSON_PropertyReader &, const json_spirit::mObject &, WeaponTaskHierarchy::SNode *const,
                           const bool, const std::uint32_t)
{
    QXAssert(false, "Unhandled call, method must be overridden.");
}
