#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "PlayerDamage": drains lives from the opposing player, never below a floor, and hands the drain to its first
// child (a collectable that gives them to this side); its second child fires when nothing can be drained.
// The drain is decided where the drained side's lives are known exactly: on the drained player's device,
// which sends it to the other in a record. A copy whose drained side is played on the other device waits for
// that record, so both copies fire the same child with the same drain.
class CApplyPlayerDamageTask : public CWeaponTask
{
public:
    CApplyPlayerDamageTask() = default;
    CWeaponTask *Clone() const override;
    // Decides and acts at once, or waits for the drained device's record; the Zorb and direction are not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Applies the drained device's record once it has arrived, then terminates.
    void Process(const float &dt) override;

    // The lives drained from a side at `lives`: amount, but never below minHealth; 0 when nothing can go.
    static std::int32_t Drain(std::int32_t lives, std::int32_t amount, std::int32_t minHealth);

    bool IsWaitingForDrain() const { return m_waitingId != 0; }

    std::int32_t m_amount = 0;    // lives to drain; negative counts as 0
    std::int32_t m_minHealth = 0; // floor the drain keeps the opponent at

protected:
    CApplyPlayerDamageTask(const CApplyPlayerDamageTask &other) = default;

private:
    // The first child of index 0 or 1, or null.
    CWeaponTask *CreateChild(std::int32_t index);
    // Fires the child the drain chooses (and, on the drained player's device, takes the lives), then ends.
    void Apply(std::int32_t drain);

    std::uint32_t m_waitingId = 0; // the firing whose drain is awaited; 0: none
};
