/*
 * Clone builds a new effect and has CopyProgressTo carry the progress over.
 */
#include "Game/Match/StatusEffects/TempestTornadoStatusEffect.h"

CStatusEffect *CTempestTornadoStatusEffect::Clone() const
{
    auto *clone = new CTempestTornadoStatusEffect(0, 2, 0.0f, 1.0f, 0.0f);
    CopyProgressTo(*clone);
    return clone;
}
