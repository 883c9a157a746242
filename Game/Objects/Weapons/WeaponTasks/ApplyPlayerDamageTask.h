#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "PlayerDamage": drains lives from the opposing player, never below a floor, and hands the drain to its first
// child (a collectable that gives them to this side); its second child fires when nothing can be drained.
class CApplyPlayerDamageTask : public CWeaponTask
{
public:
    CApplyPlayerDamageTask() = default;
    CWeaponTask *Clone() const override;
    // Acts at once and terminates; the Zorb and direction are not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // The lives drained from a side at `lives`: amount, but never below minHealth; 0 when nothing can go.
    static std::int32_t Drain(std::int32_t lives, std::int32_t amount, std::int32_t minHealth);

    std::int32_t m_amount = 0;    // lives to drain; negative counts as 0
    std::int32_t m_minHealth = 0; // floor the drain keeps the opponent at

protected:
    CApplyPlayerDamageTask(const CApplyPlayerDamageTask &other) = default;

private:
    // The first child of index 0 or 1, or null.
    CWeaponTask *CreateChild(std::int32_t index);
};
