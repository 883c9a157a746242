/*
 * Each function builds one kind of effect on the heap and hands it to the caller as sole owner.
 * Only the card flight carries a display; for it the stored position is the point to fly to.
 */
#include "Game/Objects/UI/HudEffects.h"

namespace NHud
{
std::unique_ptr<SHudEffect> CreateCardFlyEffect(CBasePositionableObject *display, const CVec2 &target)
{
    auto effect = std::make_unique<SHudEffect>();
    effect->kind = SHudEffect::eKind_CardFly;
    effect->position = target;
    if (display != nullptr)
    {
        // Detached before the effect takes ownership, so the old parent keeps no child that the
        // effect will delete.
        display->SetParent(nullptr);
        effect->display.reset(display);
    }
    return effect;
}

std::unique_ptr<SHudEffect> CreateCardBurstEffect(const CVec2 &position)
{
    auto effect = std::make_unique<SHudEffect>();
    effect->kind = SHudEffect::eKind_CardBurst;
    effect->position = position;
    return effect;
}

std::unique_ptr<SHudEffect> CreateSmokeEffect(const CVec2 &position)
{
    auto effect = std::make_unique<SHudEffect>();
    effect->kind = SHudEffect::eKind_Smoke;
    effect->position = position;
    return effect;
}
} // namespace NHud
