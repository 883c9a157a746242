#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// The base of stand-in effects that only carry their status bit (and their own fields) for now: they clone
// themselves, and apply, remove, step and draw as nothing.
template <class TDerived, std::uint64_t TType>
class CInertStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = TType;

    explicit CInertStatusEffect(std::int32_t persistCount) : CStatusEffect(persistCount) {}

    CStatusEffect *Clone() const override { return new TDerived(static_cast<const TDerived &>(*this)); }
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}
};
