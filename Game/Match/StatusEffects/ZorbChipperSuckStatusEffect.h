#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "ZorbChipperSuck": a marker without behaviour. While it is on, the Zorb's status flags hold its bit for
// targeting filters to test; it carries its source tower to the Zorb's children.
class CZorbChipperSuckStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x8000000;

    explicit CZorbChipperSuckStatusEffect(std::int32_t persistCount) : CStatusEffect(persistCount) {}

    // The copy starts from this effect's persist remaining.
    CStatusEffect *Clone() const override
    {
        auto *clone = new CZorbChipperSuckStatusEffect(m_persistRemaining);
        clone->SetSourceTower(GetSourceTower());
        return clone;
    }
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}
};
