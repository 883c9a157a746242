#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <vector>

class CFontManager;
class CPowerFactory;
class CTextureManager;
class CTransitions;
struct SPowerInfo;

// Short-lived HUD visuals: an object detached from the HUD tree that one transition moves and scales from
// a start state (value 0) to an end state (value 1). The display owns, steps, draws and discards them.
namespace NHud
{
struct HudEffect;
using tHudEffectUpdate = void (*)(HudEffect *effect, const float &dt);

struct HudEffect
{
    CBasePositionableObject *object = nullptr; // owned by the effect once in a display
    TRANS_ID transition = -1;                  // -1: none
    CVec2 startPosition;
    CVec2 startScale {1.0f, 1.0f};
    CVec2 endPosition;
    CVec2 endScale {1.0f, 1.0f};
    tHudEffectUpdate update = nullptr; // after position and scale each frame; may be null
};

// Hands one effect to the display of the HUD's event manager. An effect no display took is freed with the
// event (its object, and its transition when the event knows the pool).
class CAddHudEffectEvent : public IEvent
{
public:
    explicit CAddHudEffectEvent(const HudEffect &effect, CTransitions *transitions = nullptr)
        : m_effect(effect), m_transitions(transitions)
    {
    }
    ~CAddHudEffectEvent() override;
    // Gives the effect away: the event frees nothing after this.
    HudEffect Take();

    HudEffect m_effect;
    CTransitions *m_transitions;
};

class HudEffectDisplay : public CBasePositionableObject, public CObserver<CAddHudEffectEvent>
{
public:
    HudEffectDisplay(CTransitions *transitions, CEventManager *events);
    ~HudEffectDisplay() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    virtual void Add(const HudEffect &effect);
    void HandleEvent(CAddHudEffectEvent *event, bool &stop) override;

    const std::vector<HudEffect> &GetEffects() const { return m_effects; }

private:
    std::vector<HudEffect> m_effects;
    CTransitions *m_transitions;
};

// Frees an effect's object (children first) and its transition.
void DestroyEffect(HudEffect &effect, CTransitions *transitions);

// "-n" with the lives icon before it, drifting 30 down over 1 s.
HudEffect CreateLivesLostEffect(const CVec2 &position, std::uint64_t livesLost, CTransitions *transitions,
                                CTextureManager *textures, CFontManager *fonts);
// The white puff; lasts its animation and 0.05 s more.
HudEffect CreateSmokeEffect(const CVec2 &position, CTransitions *transitions, CTextureManager *textures);
// Invisible for 0.1 s, then shows at full size and plays once.
HudEffect CreateCardBurstEffect(const CVec2 &position, CTransitions *transitions, CTextureManager *textures);
// Detaches the object and flies it from where it is on screen to the target, shrinking to 0.37 in 0.15 s.
HudEffect CreateMoveToEffect(CBasePositionableObject *object, const CVec2 &target, CTransitions *transitions);
// The power's banner, tinted by its category; lasts as long as its animation plays.
HudEffect CreatePowerPlayedEffect(const CVec2 &position, const SPowerInfo *power, CTransitions *transitions,
                                  CPowerFactory *powers, CFontManager *fonts, CTextureManager *textures);

constexpr const char *kWeaponSpriteFolder = "Assets/JSON/WeaponSprites/";
constexpr const char *kSmokeLayout = "white_smoke.json";
constexpr const char *kCardLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
constexpr const char *kBurstLayout = "card_place_burst.json";
constexpr const char *kPopUpLayoutFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kPowerBannerLayout = "powers_ingame_banner.json";
} // namespace NHud
