#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "CrippleVARO": stops its Zorb for its duration; a VUZ is held at most 2 s, a VUVO at most 0.5 s. A negative
// duration never ends. Every child layer inherits it with the time left.
class CCrippleVAROEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 128;
    static constexpr float kVUZLimit = 2.0f;
    static constexpr float kVUVOLimit = 0.5f;

    explicit CCrippleVAROEffect(float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}
};
