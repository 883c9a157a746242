#pragma once

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/InertStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Zorbs/Zorb.h"

// "Foam": strips camouflage, then regrowth, from the Zorb it is applied to; it passes to every child layer,
// which it strips again. It answers its own status bit, so immunity, removal and filters by "Foam" find it.
class CFoamStatusEffect : public CInertStatusEffect<CFoamStatusEffect, std::uint64_t {1} << 19>
{
public:
    CFoamStatusEffect() : CInertStatusEffect(kNoPersistLimit) {}

    void OnApply() override
    {
        if (m_pOwner == nullptr)
            return;
        m_pOwner->RemoveStatusEffects(CCamoStatusEffect::kType);
        m_pOwner->RemoveStatusEffects(CRegenStatusEffect::kType);
    }
};
