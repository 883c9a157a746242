#pragma once

#include "Game/Objects/StatusEffects/InertStatusEffect.h"

// Stand-in: marks its Zorb camouflaged (its status bit, "Camo"); it does not change the Zorb's picture yet.
class CCamoStatusEffect : public CInertStatusEffect<CCamoStatusEffect, std::uint64_t {1} << 11>
{
public:
    CCamoStatusEffect() : CInertStatusEffect(kNoPersistLimit) {}
};
