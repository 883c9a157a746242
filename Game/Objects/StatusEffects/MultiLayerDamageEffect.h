#pragma once

#include "Game/Objects/StatusEffects/InertStatusEffect.h"

// Stand-in: holds the two flags the Zorb manager reads when its Zorb pops ("MultiLayerDamage"); it carries
// no damage yet.
class CMultiLayerDamageEffect : public CInertStatusEffect<CMultiLayerDamageEffect, std::uint64_t {1} << 12>
{
public:
    static constexpr std::int32_t kPersistCount = 1000;

    CMultiLayerDamageEffect(bool destroyAll, bool removeAfterPop, float duration)
          : CInertStatusEffect(kPersistCount), m_destroyAll(destroyAll), m_removeAfterPop(removeAfterPop)
    {
        m_duration = duration;
        m_timeRemaining = duration;
    }

    bool m_destroyAll;     // overkill beyond the child layers destroys them all
    bool m_removeAfterPop; // the children lose the effect after the pop
};
