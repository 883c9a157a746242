#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <vector>

// "ChangeSubtaskEnabled": switches top-level tasks of its weapon on (m_toEnable), then off (m_toDisable), so
// an index in both ends disabled; the weapon's next shots follow. Then ends.
class CChangeSubtaskEnabledTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Nothing without a weapon; negative indices are passed over.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    std::vector<std::int32_t> m_toEnable;
    std::vector<std::int32_t> m_toDisable;
};
