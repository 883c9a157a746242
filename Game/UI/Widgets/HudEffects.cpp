/*
 * Builds short HUD visuals and runs them until they end. Each Create function returns an effect,
 * which reaches the display through Add, directly or by an event. The display steps the effect's
 * object, reads its transition as a value from 0 to 1, blends position and scale with it and then
 * calls the effect's update. An effect lives while its transition runs or a compound below its
 * object is animating, after which object and transition are freed. The transition pool is used in
 * the display's destructor and must outlive it.
 */
#include "Game/UI/Widgets/HudEffects.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <array>
#include <string>

namespace NHud
{
namespace
{
constexpr float kLivesLostDrift = 30.0f;
// Added to the animation's length so that the transition, which keeps the smoke alive, ends after
// the animation does.
constexpr float kSmokeExtraSeconds = 0.05f;
constexpr float kBurstHiddenSeconds = 0.1f;
constexpr float kBurstExtraSeconds = 0.01f;
constexpr float kMoveToSeconds = 0.15f;
constexpr float kMoveToEndScale = 0.37f;

// The first compound sprite below the object, depth first; the object itself is not looked at.
CCompoundSprite *FirstCompoundBelow(CBasePositionableObject &object)
{
    for (CBasePositionableObject &child : object.GetChildren())
    {
        if (auto *compound = dynamic_cast<CCompoundSprite *>(&child))
            return compound;
        if (CCompoundSprite *found = FirstCompoundBelow(child))
            return found;
    }
    return nullptr;
}

// Looks only below the object. An effect whose object is itself the compound, such as the smoke,
// is not kept alive by that compound's own animation and needs a transition that lasts as long.
bool IsAnimating(CBasePositionableObject &object)
{
    const CCompoundSprite *compound = FirstCompoundBelow(object);
    const CAnimationSystem *animation = compound != nullptr ? compound->GetAnimation() : nullptr;
    return animation != nullptr && animation->GetState() >= 1 && animation->GetState() <= 5;
}

float AnimationLength(const CCompoundSprite *compound)
{
    const CAnimationSystem *animation = compound != nullptr ? compound->GetAnimation() : nullptr;
    return animation != nullptr ? animation->GetLength() : 0.0f;
}

CCompoundSprite *LoadCompoundSprite(CTextureManager *textures, const char *folder, const char *file)
{
    SCompoundSprite *definition = textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr;
    return definition != nullptr ? new CCompoundSprite(CVec2(0.0f, 0.0f), definition, nullptr) : nullptr;
}

void ShowAndPlayBurst(HudEffect *effect, const float &)
{
    auto *burst = dynamic_cast<CCompoundSprite *>(effect->object);
    // Waits while the scale is still 0 and starts once it has jumped to 1. The state test stops
    // later frames from starting the animation again while it plays.
    if (burst == nullptr || burst->GetScale().x < 0.5f || burst->GetAnimation() == nullptr ||
        burst->GetAnimation()->GetState() != 0)
        return;
    burst->SetShown(true);
    burst->GetAnimation()->PlayToEnd(true);
}

struct SBannerTint
{
    std::uint64_t category;
    CRGBA first;
    CRGBA second;
};

constexpr std::array<SBannerTint, 5> kBannerTints {{
    {FlagNames::PowerCategory::kTrack, {255, 190, 30, 255}, {255, 230, 115, 255}},
    {FlagNames::PowerCategory::kTower, {5, 225, 5, 255}, {150, 255, 55, 255}},
    {FlagNames::PowerCategory::kZorb, {230, 0, 0, 255}, {255, 75, 75, 255}},
    {FlagNames::PowerCategory::kSabotage, {40, 200, 255, 255}, {115, 230, 255, 255}},
    {FlagNames::PowerCategory::kEconomy, {195, 50, 250, 255}, {220, 130, 255, 255}},
}};

void TintPart(CCompoundSprite &banner, const char *name, const CRGBA &colour)
{
    if (auto *part = dynamic_cast<CSprite *>(banner.FindPartByName(name)))
        part->SetColour(colour, 4);
}
} // namespace

CAddHudEffectEvent::~CAddHudEffectEvent()
{
    DestroyEffect(m_effect, m_transitions);
}

HudEffect CAddHudEffectEvent::Take()
{
    // The copy is made before the fields are cleared. A second Take gives an effect without an
    // object, which a display drops on its next step.
    HudEffect effect = m_effect;
    m_effect.object = nullptr;
    m_effect.transition = -1;
    return effect;
}

void DestroyEffect(HudEffect &effect, CTransitions *transitions)
{
    if (effect.object != nullptr)
    {
        effect.object->DeleteChildren();
        delete effect.object;
        effect.object = nullptr;
    }
    if (effect.transition != -1 && transitions != nullptr)
        transitions->DeleteTransition(effect.transition);
    effect.transition = -1;
}

HudEffectDisplay::HudEffectDisplay(CTransitions *transitions, CEventManager *events) : m_transitions(transitions)
{
    CObserver<CAddHudEffectEvent>::Subscribe(events);
}

HudEffectDisplay::~HudEffectDisplay()
{
    // Add does not make the objects children of the display, so DeleteChildren does not reach
    // them.
    for (HudEffect &effect : m_effects)
        DestroyEffect(effect, m_transitions);
    DeleteChildren();
}

void HudEffectDisplay::Add(const HudEffect &effect)
{
    m_effects.push_back(effect);
}

void HudEffectDisplay::HandleEvent(CAddHudEffectEvent *event, bool &)
{
    if (event != nullptr)
        Add(event->Take());
}

void HudEffectDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    for (std::size_t i = 0; i < m_effects.size();)
    {
        HudEffect &effect = m_effects[i];
        bool finished = effect.object == nullptr;
        // Used when the animation outlasts the transition or there is none: the object then stands
        // at its end state.
        float t = 1.0f;
        if (!finished)
        {
            effect.object->ProcessAll(dt);
            const bool animating = IsAnimating(*effect.object);
            const bool running = effect.transition != -1 && m_transitions != nullptr &&
                                 m_transitions->IsValidTransition(effect.transition) &&
                                 !m_transitions->IsFinished(effect.transition);
            // A running transition keeps the effect; otherwise only an animation below the object
            // does. With neither, the effect goes at once, without a frame at value 1.
            if (running)
                t = m_transitions->GetValue(effect.transition);
            else
                finished = !animating;
        }
        if (finished)
        {
            DestroyEffect(effect, m_transitions);
            // The next effect moves into slot i, so i stays; the reference is no longer usable
            // after this.
            m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Position and scale are set outright each frame, so changes made to them elsewhere do not
        // last. For the move-to effect, t = 0.5 gives a scale of 1 + (0.37 - 1) * 0.5 = 0.685.
        effect.object->SetPosition(effect.startPosition + (effect.endPosition - effect.startPosition) * t);
        effect.object->SetScale(effect.startScale + (effect.endScale - effect.startScale) * t);
        // Runs last, so it sees this frame's scale, which the burst relies on.
        if (effect.update != nullptr)
            effect.update(&effect, dt);
        ++i;
    }
}

void HudEffectDisplay::Render(bool withChildren)
{
    if (!withChildren)
        return;
    for (HudEffect &effect : m_effects)
        if (effect.object != nullptr)
            effect.object->Render(true);
}

HudEffect CreateLivesLostEffect(const CVec2 &position, std::uint64_t livesLost, CTransitions *transitions,
                                CTextureManager *textures, CFontManager *fonts)
{
    HudEffect effect;
    auto *root = new CBasePositionableObject();
    root->SetPosition(position);
    auto *label = new CTextObject(CVec2(0.0f, 0.0f), NHudText::Font(fonts, "verodizu_22_black_stroke"),
                                  "-" + std::to_string(livesLost));
    label->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    root->AddChild(label);
    // The width is read below to place the icon, so the text is refreshed first. With a half width
    // of 20 and a scale of 1, the icon goes to x = -20, at the left end of the centred text.
    label->RefreshVertices();
    if (textures != nullptr)
    {
        auto *icon = new CSprite(textures->GetSpriteInfoPtr("in_game_hud", "lives_icon"));
        icon->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
        icon->SetX(-(label->GetHalfWidth() * label->GetScale().x));
        root->AddChild(icon);
    }
    if (transitions != nullptr)
    {
        effect.transition = transitions->CreateTransition(0, true);
        transitions->AddKeyEx(effect.transition, 1, eTransition_QuadOut, 0.0f, 1.0f, 1.0f);
        transitions->RestartTransition(effect.transition);
    }
    effect.object = root;
    effect.startPosition = position;
    effect.endPosition = position + CVec2(0.0f, kLivesLostDrift);
    return effect;
}

HudEffect CreateSmokeEffect(const CVec2 &position, CTransitions *transitions, CTextureManager *textures)
{
    HudEffect effect;
    CCompoundSprite *smoke = LoadCompoundSprite(textures, kWeaponSpriteFolder, kSmokeLayout);
    if (smoke != nullptr && smoke->GetAnimation() != nullptr)
        smoke->GetAnimation()->PlayToEnd(false);
    effect.object = smoke;
    // An animation of 0.8 s gives a transition of 0.85 s. The object's position is not set here;
    // the display sets it from startPosition.
    if (transitions != nullptr)
        effect.transition = transitions->AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f,
                                                       AnimationLength(smoke) + kSmokeExtraSeconds);
    effect.startPosition = position;
    effect.endPosition = position;
    return effect;
}

HudEffect CreateCardBurstEffect(const CVec2 &position, CTransitions *transitions, CTextureManager *textures)
{
    HudEffect effect;
    CCompoundSprite *burst = LoadCompoundSprite(textures, kCardLayoutFolder, kBurstLayout);
    if (burst != nullptr)
    {
        burst->SetPosition(position);
        if (burst->GetAnimation() != nullptr)
            burst->GetAnimation()->SetTime(0.0f, false);
        burst->SetShown(false);
    }
    effect.object = burst;
    if (transitions != nullptr)
    {
        // The value stays at 0 for 0.1 s and then at 1 for the rest: with an animation of 0.5 s,
        // 0.1 + 0.51 = 0.61 s in all. As the scale follows the value from 0 to 1, ShowAndPlayBurst
        // sees the jump and plays the burst.
        effect.transition = transitions->CreateTransition(0, true);
        transitions->AddKey(effect.transition, eTransition_Linear, 0.0f, 0.0f, kBurstHiddenSeconds);
        transitions->AddKey(effect.transition, eTransition_Linear, 1.0f, 1.0f, AnimationLength(burst) + kBurstExtraSeconds);
    }
    effect.startPosition = position;
    effect.endPosition = position;
    effect.startScale = CVec2(0.0f, 0.0f);
    effect.update = &ShowAndPlayBurst;
    return effect;
}

HudEffect CreateMoveToEffect(CBasePositionableObject *object, const CVec2 &target, CTransitions *transitions)
{
    HudEffect effect;
    // Returning before the transition is created leaves nothing to free.
    if (object == nullptr)
        return effect;
    // Read while the object still has its parent, because its own position is relative to that.
    // Under an unscaled parent at (100, 50), an object at (10, 5) starts from (110, 55).
    const CVec3 absolute = object->GetAccumulatedPosition();
    const CVec2 start(absolute.x, absolute.y);
    if (transitions != nullptr)
        effect.transition = transitions->AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f, kMoveToSeconds);
    object->SetParent(nullptr);
    object->SetPosition(start);
    object->SetScale(1.0f, 1.0f);
    object->SetShown(true);
    // The effect owns the object from here, so the display deletes it at the end of the flight.
    effect.object = object;
    effect.startPosition = start;
    effect.endPosition = target;
    effect.endScale = CVec2(kMoveToEndScale, kMoveToEndScale);
    return effect;
}

HudEffect CreatePowerPlayedEffect(const CVec2 &position, const SPowerInfo *power, CTransitions *,
                                  CPowerFactory *powers, CFontManager *fonts, CTextureManager *textures)
{
    HudEffect effect;
    // The banner hangs below a plain root because IsAnimating does not look at the object itself;
    // with no transition, that animation alone decides how long the effect lasts.
    auto *root = new CBasePositionableObject();
    root->SetPosition(position);
    effect.object = root;
    effect.startPosition = position;
    effect.endPosition = position;
    CCompoundSprite *banner = LoadCompoundSprite(textures, kPopUpLayoutFolder, kPowerBannerLayout);
    // The bare root has nothing animating, so the display drops it on its first step.
    if (banner == nullptr)
        return effect;
    root->AddChild(banner);
    if (banner->GetAnimation() != nullptr)
        banner->GetAnimation()->PlayToEnd(false);
    CBasePositionableObject *placeholder = banner->FindPartByName("text_placeholder");
    if (auto *sprite = dynamic_cast<CSprite *>(placeholder))
        sprite->SetAlphaF(0.0f, 4);
    CRGBA first(255, 255, 255, 255);
    CRGBA second(255, 255, 255, 255);
    // A null power takes a category the table does not list: both parts are tinted white, and no
    // name is added.
    const std::uint64_t category = power != nullptr ? power->category : FlagNames::PowerCategory::kUnknown;
    bool known = false;
    for (const SBannerTint &tint : kBannerTints)
    {
        if (tint.category == category)
        {
            first = tint.first;
            second = tint.second;
            known = true;
        }
    }
    if (!known)
        QX_PRINT("Unhandled category");
    TintPart(*banner, "power_banner_01", first);
    TintPart(*banner, "power_banner_02", second);
    if (placeholder != nullptr && power != nullptr && powers != nullptr && fonts != nullptr)
    {
        const std::string name = StringHelper::ToUpper(powers->FlagToString(1, power->typeName));
        auto *text = new CTextObject(CVec2(0.0f, -6.0f), NHudText::Font(fonts, "verodizu_30_yellow_grey_stroke"), name);
        text->SetWrapWidth(true, 200.0f);
        placeholder->AddChild(text);
        text->RefreshVertices();
    }
    return effect;
}
} // namespace NHud
