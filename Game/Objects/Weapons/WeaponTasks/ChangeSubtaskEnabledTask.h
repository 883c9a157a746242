#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <vector>

// "ChangeSubtaskEnabled": switches sub-tasks of its weapon on or off.
class CChangeSubtaskEnabledTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::vector<std::int32_t> m_toEnable;
    std::vector<std::int32_t> m_toDisable;
};
