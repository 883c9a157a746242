#pragma once

#include "Game/Objects/StatusEffects/InertStatusEffect.h"

#include <vector>

// Stand-in: marks its Zorb regrowing (its status bit, "Regen") and holds its regrowth state; it regrows no
// layers yet.
class CRegenStatusEffect : public CInertStatusEffect<CRegenStatusEffect, std::uint64_t {1} << 10>
{
public:
    CRegenStatusEffect() : CInertStatusEffect(kNoPersistLimit) {}

    // Drops the layers recorded so far (the Zorb changed type).
    void ForgetLayers() { m_lostLayers.clear(); }

    std::int32_t m_regrowState = 0;          // the first child of a pop takes it over
    std::vector<std::uint32_t> m_lostLayers; // Zorb types popped off, oldest first
};
