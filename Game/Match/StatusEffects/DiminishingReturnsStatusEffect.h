#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

#include <map>

// "DiminishingReturns": remembers, per status type, how often its Zorb was given that status within a recent
// window. Invisible; one tracker per Zorb serves every type. It does not pass to the children of a pop
// (persist count 1), so they start without history. Types are keyed by the low 32 bits of their bit: every
// status above bit 31 shares key 0.
class CDiminishingReturnsStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x40000000;
    static constexpr std::int32_t kPersistCount = 1;

    // window: seconds; the tracker ends when it runs out unless a later application lengthens it.
    explicit CDiminishingReturnsStatusEffect(float window);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override {}
    void OnRemove() override {}
    // Counts every type's window down, forgetting a type whose window ran out.
    void Update(const float &dt) override;
    void Draw() override {}

    // The applications recorded for the type within its window; 0 when none.
    std::int32_t GetCount(std::uint64_t type) const;
    // Counts one application; the type's window and the tracker's own time become at least the window.
    void RecordApplication(std::uint64_t type, float window);

private:
    static std::int32_t KeyOf(std::uint64_t type);

    std::map<std::int32_t, float> m_windows; // seconds left per type
    std::map<std::int32_t, std::int32_t> m_counts;
};
