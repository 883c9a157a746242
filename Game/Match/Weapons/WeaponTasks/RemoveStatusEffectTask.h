#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "RemoveStatusEffect": strips the effects of its status mask (its low 32 bits) from the Zorb it is fired at,
// then ends.
class CRemoveStatusEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    std::uint64_t m_status = 0; // status-effect flags
};
