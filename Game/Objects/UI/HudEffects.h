#pragma once

#include "Events/EventManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>

// Least form of the HUD's short effects: a card flying to a point, the card burst and the smoke puff. The
// HUD plays the effect an event carries; an effect nobody takes dies with the event.
namespace NHud
{
struct SHudEffect
{
    enum eKind : int
    {
        eKind_CardFly = 0,
        eKind_CardBurst = 1,
        eKind_Smoke = 2,
    };
    static constexpr float kCardFlySeconds = 0.15f;
    static constexpr const char *kBurstLayout = "card_place_burst.json";
    static constexpr const char *kSmokeLayout = "white_smoke.json";

    SHudEffect() = default;
    SHudEffect(const SHudEffect &) = delete;
    SHudEffect &operator=(const SHudEffect &) = delete;
    // The display's subtree goes with it.
    ~SHudEffect()
    {
        if (display)
            display->DeleteChildren();
    }

    eKind kind = eKind_CardBurst;
    CVec2 position;
    // The flying card display, owned by the effect from its creation.
    std::unique_ptr<CBasePositionableObject> display;
};

class CAddHudEffectEvent : public IEvent
{
public:
    explicit CAddHudEffectEvent(std::unique_ptr<SHudEffect> effect) : m_effect(std::move(effect)) {}
    std::unique_ptr<SHudEffect> m_effect;
};

// Takes the display out of its parent: the effect owns it from now on.
std::unique_ptr<SHudEffect> CreateCardFlyEffect(CBasePositionableObject *display, const CVec2 &target);
std::unique_ptr<SHudEffect> CreateCardBurstEffect(const CVec2 &position);
std::unique_ptr<SHudEffect> CreateSmokeEffect(const CVec2 &position);
} // namespace NHud
