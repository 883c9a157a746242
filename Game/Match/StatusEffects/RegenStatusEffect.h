#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

#include <deque>

// "Regen": its Zorb regrows one layer every 3 s of unhindered time (half speed while glued, none while frozen,
// shredded, thrown, vacuumed or misdirected), back through the types it had while it carried the effect. It
// sets the Zorb's pending type; the Zorb manager makes the replacement, which gets a copy with the shortened
// history. Never used up by pops: every child layer inherits it and appends its own type.
class CRegenStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 10;
    static constexpr float kRegrowthInterval = 3.0f;

    CRegenStatusEffect() : CStatusEffect(kNoPersistLimit) {}

    // Persist fields and history copied; the timer starts at 0.
    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}

    // Drops the history (the Zorb is raised to a new type as it spawns).
    void ForgetLayers() { m_typeHistory.clear(); }

    std::deque<std::uint32_t> m_typeHistory; // Zorb types met, oldest first, no two neighbours equal
    float m_regrowthTimer = 0.0f;            // seconds towards the next regrowth
    float m_regrowthInterval = kRegrowthInterval;

private:
    void RegrowOnce();
};
