#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "MultiLayerDamage": a marker the Zorb manager reads when its Zorb pops. The overkill goes on into every
// child, a popped child crediting one pop to the source tower; with destroyAll an overkill beyond what the
// children are worth destroys the Zorb whole. A marker whose time runs out ends; one applied without time
// ends at once on a Zorb still standing, and otherwise stays until the pop is handled.
class CMultiLayerDamageEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 12;
    static constexpr std::int32_t kPersistCount = 1000;

    // The base's duration stays at its default; the time remaining is the duration given.
    CMultiLayerDamageEffect(bool destroyAll, bool removeAfterPop, float duration);

    // The time remaining becomes the copy's duration.
    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}

    bool m_destroyAll;     // "Kill"
    bool m_removeAfterPop; // "RemoveOnPop": the children lose the effect after the pop
};
