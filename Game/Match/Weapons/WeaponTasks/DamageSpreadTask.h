#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <vector>

// "DamageSpread": shares a fixed amount of damage among the Zorbs within a radius of its fire position, the
// most dangerous first (more leak damage, then further along the path). Each Zorb takes at most what it can
// absorb; the rest flows on to the next Zorbs and, through a layer-damage marker, into the layers of the ones
// that popped, pass after pass until the amount is spent or a pass hits nothing. It then ends, starting no
// children.
class CDamageSpreadTask : public CWeaponTask
{
public:
    // The largest "Amount" read: above 2^24 a float no longer tells whole points apart.
    static constexpr std::int32_t kMaxAmount = 1 << 24;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // a before b: more leak damage, or as much and further along its path.
    static bool CompareTargets(const CZorb *a, const CZorb *b);
    void SpreadDamage(std::vector<CZorb *> &zorbs);
    CVec2 GetPosition() const { return m_position; }

    float m_range = 0.0f; // scaled distance
    std::int32_t m_amount = 0; // left to share out
    std::uint64_t m_damageType = 0; // damage-type flags

private:
    // One pass over the Zorbs; whether any damage was dealt.
    bool SpreadOnce(std::vector<CZorb *> &zorbs);
    // Takes the damage dealt off the amount left, a started point as a whole one.
    void Spend(float dealt);
    // Health the Zorb, popped, still holds in its next layer; 0 when nothing is left to hit.
    float NextLayerHealth(const CZorb &zorb) const;

    CVec2 m_position;
};
