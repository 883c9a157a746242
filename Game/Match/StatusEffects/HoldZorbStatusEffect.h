#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/ZorbHolds.h"

// "HoldZorb": keeps the Zorb where it stands and out of reach of shots for its duration (or until removed by
// pops or a task). Whatever ends it, it gives back its untargetable and externally-moved holds.
class CHoldZorbStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 32;

    CHoldZorbStatusEffect(std::uint64_t typeBit, std::int32_t popCount, float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_typeBit; }
    void OnApply() override;
    void OnRemove() override;
    // Counts the duration down; finished once it runs out.
    void Update(const float &dt) override;
    void Draw() override {}

private:
    std::uint64_t m_typeBit;
    CZorbHolds m_holds;
};
