/*
 * Builds and draws a single battle card out of sprites, layouts and texts. Rebuild throws the old
 * parts away and assembles new ones from the card record, entering each part twice: in the object
 * tree, which places it, and in a numbered layer list, which decides when it is drawn. The setters
 * for type, size, card and lock go through Refresh, which rebuilds if the type or size differs or
 * if it is forced. Marks such as glow, tick, stroke and the red overlays are created hidden and
 * toggled through stored pointers that are null when the current look has no such part. A rebuild
 * therefore brings them back hidden, and whoever showed them has to show them again.
 */
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/StateObject.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Misc/AssetBag.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr CRGBA kWhite(255, 255, 255, 255);
constexpr CRGBA kPurple(128, 2, 167, 255);
constexpr CRGBA kGreen(0, 221, 0, 255);
constexpr CRGBA kRed(233, 0, 0, 255);
constexpr CRGBA kShade(0, 0, 0, 128);
constexpr CRGBA kCantAffordRed(255, 0, 0, 128);
// Only the colours are halved. The fourth factor stays 1, so a greyed card gets darker without
// turning transparent.
constexpr std::array<float, 4> kGreyMultiplier {0.5f, 0.5f, 0.5f, 1.0f};
constexpr std::array<float, 4> kNoMultiplier {1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char *kTextFont = "verodizu_20_black_stroke";
constexpr const char *kPlainFont = "verodizu_20";
constexpr const char *kRoundFont = "verodizu_24";
constexpr float kMiniSectionScale = 0.37f;
constexpr float kMiniZorbArtScale = 1.35f;
constexpr float kSplitArtScale = 0.6f;
// A split section's art sits above its name.
constexpr float kSplitArtRise = 6.0f;
// The state that MakeAdditive switches, followed by the value it sets before drawing its child and
// the one it sets afterwards.
constexpr std::uint32_t kBlendState = 6;
constexpr std::uint32_t kBlendAdditive = 0x20002;
constexpr std::uint32_t kBlendNormal = 0x400080;
constexpr std::uint64_t kVornZorbTypes = 4095;
constexpr float kSparkleInterval = 0.2f;
constexpr float kPi = 3.14159265358979f;
// The standard 32-bit FNV-1a start value and prime. Changing either gives a different shader id
// for the same name.
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// Flag of the section's features and its icon, in the order the icons are listed.
struct SFeatureIcon
{
    std::uint64_t flag;
    const char *icon;
};
// The order here is the order of the icons on the card. Several flags share a picture, for example
// 8 and 64 both use camo_icon, so a section with both flags lists that icon twice.
constexpr SFeatureIcon kFeatureIcons[] = {
    {2, "cluster_icon"}, {8, "camo_icon"}, {32, "varo_icon"},  {16, "lead_icon"},   {4, "regen_icon"},
    {64, "camo_icon"},   {2048, "varo_icon"}, {128, "lead_icon"}, {8192, "regen_icon"},
};

std::uint32_t ShaderOf(bool colourize)
{
    return colourize ? StringHelper::HashFNV1a("colourize_single", kFnvOffsetBasis, kFnvPrime) : g_DefaultShaderId;
}

// Replaces the first %s only; a format without one comes back unchanged. "bg_%s.json" with "x"
// gives "bg_x.json".
std::string Formatted(const char *format, const std::string &value)
{
    std::string out(format);
    const std::size_t at = out.find("%s");
    return at == std::string::npos ? out : out.replace(at, 2, value);
}

// The sign would land behind the dollar mark (-5 gives "$-5"), which is why the income row passes
// an absolute value.
std::string Dollars(std::int64_t value)
{
    return "$" + std::to_string(value);
}

// Returns null without a texture manager or when the layout can't be loaded, so callers test the
// result before using it. The new object belongs to the caller until it is added to a parent.
CCompoundSprite *LoadLayout(CTextureManager *textures, const std::string &folder, const std::string &name)
{
    SCompoundSprite *definition = textures != nullptr ? textures->LoadCompound(folder, name) : nullptr;
    if (definition == nullptr)
        return nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// Unlike LoadLayout this always returns an object. Without a texture manager the sprite simply has
// no sprite info, so callers can position and attach it unchecked.
CSprite *MakeSprite(CTextureManager *textures, const std::string &sheet, const std::string &name)
{
    return new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr);
}

// Centres the text on its position. Callers that need a fixed edge, such as the income row or the
// wrapped names, change the alignment afterwards.
CTextObject *MakeText(CFontManager *fonts, const char *font, const std::string &text, float scale)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(scale, scale);
    return object;
}

// Factors are expected between 0 and 1, since a larger one could exceed what a byte holds.
// Fractions are cut off and alpha is always full: purple (128, 2, 167) at 0.5 becomes (64, 1, 83).
CRGBA Scaled(const CRGBA &colour, float factor)
{
    return CRGBA(static_cast<std::uint8_t>(colour.r * factor), static_cast<std::uint8_t>(colour.g * factor),
                 static_cast<std::uint8_t>(colour.b * factor), 255);
}

// Sprites and texts take the multiplier through different setters, hence the two casts. Plain
// containers match neither and only pass it on, so parts nested at any depth are reached.
void ApplyMultiplier(CBasePositionableObject &object, const float multiplier[4])
{
    if (auto *sprite = dynamic_cast<CSprite *>(&object))
        sprite->SetColourScale(multiplier);
    else if (auto *text = dynamic_cast<CTextObject *>(&object))
        text->SetColourMultiplier(multiplier[0], multiplier[1], multiplier[2], multiplier[3]);
    for (CBasePositionableObject &child : object.GetChildren())
        ApplyMultiplier(child, multiplier);
}
} // namespace

// A card with exactly one section gets the full layout of that section. Any other mix, including
// no section at all, counts as split. Rebuild draws just the tower and zorb sections on a split
// card, so a power combined with either of them is not drawn.
eBattleCardDisplayType CBattleCardDisplayItem::DisplayTypeOf(const SBattleCardInfo &card)
{
    const bool tower = card.sections[CBattleCardDataList::kSection_Tower] != nullptr;
    const bool zorb = card.sections[CBattleCardDataList::kSection_Zorb] != nullptr;
    const bool power = card.sections[CBattleCardDataList::kSection_Power] != nullptr;
    if (tower && !zorb && !power)
        return eBattleCardDisplay_Tower;
    if (zorb && !tower && !power)
        return eBattleCardDisplay_Zorb;
    if (power && !tower && !zorb)
        return eBattleCardDisplay_Power;
    return eBattleCardDisplay_Split;
}

std::uint8_t CBattleCardDisplayItem::SparkleAlpha(float f)
{
    const float t = f <= 0.5f ? 4.0f * f : 4.0f * (1.0f - f);
    const float a = t < 1.0f ? 127.5f * t * t : 127.5f * (1.0f - (t - 1.0f) * (t - 3.0f));
    return static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

void CBattleCardDisplayItem::AddAssets(CAssetBag &assets)
{
    for (const char *sheet : {"battle_cards", "power_cards", "in_game_hud", "card_vorn_zorbs"})
        assets.StartUsing(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kPlainFont, kTextFont})
        assets.StartUsing(CAssetBag::eAssetType_Font, font);
}

CBattleCardDisplayItem::CBattleCardDisplayItem(CGameSystemPointers *pointers, const SBattleCardInfo *card,
                                               eBattleCardDisplayType type, eBattleCardDisplaySize size,
                                               bool inGame, bool lockedPlaceholder)
    : m_pointers(pointers), m_card(card), m_type(type), m_size(size), m_lockedPlaceholder(lockedPlaceholder),
      m_inGame(inGame)
{
    if (pointers != nullptr)
    {
        m_textures = pointers->m_pTextureManager;
        m_fonts = pointers->m_pFontManager;
    }
    // m_parts is a member, not a heap object, so the tree must not delete it. It has to be a child
    // before the first Refresh, because that already fills it.
    m_parts.SetOwnedByTree(false);
    AddChild(&m_parts);
    Refresh(type, size, true);
}

CBattleCardDisplayItem::~CBattleCardDisplayItem()
{
    // The item's own parts go first, while the sparkles and m_parts are both still alive. The base
    // DeleteChildren is then named explicitly because the override in this class passes over
    // m_parts and the sparkles.
    ClearParts();
    CBasePositionableObject::DeleteChildren();
    // m_parts is destroyed after this body but before the base class, so its link to the parent is
    // cut while both ends still exist.
    m_parts.SetParent(nullptr);
}

void CBattleCardDisplayItem::SetLook(CTextureManager *textures, CFontManager *fonts)
{
    m_textures = textures;
    m_fonts = fonts;
    // Forced, because the existing sprites and texts were made with the previous managers and
    // neither type nor size has changed.
    Refresh(m_type, m_size, true);
}

// Compares type and size only. A change to anything else the parts are built from, such as the
// card, the lock or the cost multipliers, needs force to become visible.
void CBattleCardDisplayItem::Refresh(eBattleCardDisplayType type, eBattleCardDisplaySize size, bool force)
{
    if (force || type != m_type || size != m_size)
    {
        m_type = type;
        m_size = size;
        Rebuild();
    }
    if (m_colourActive)
        ApplyColourMultiplier();
}

void CBattleCardDisplayItem::SetDisplayType(std::int32_t type)
{
    // Numbers outside 0 to 3 end up at the nearer end: -1 becomes 0 and 7 becomes 3.
    Refresh(static_cast<eBattleCardDisplayType>(std::clamp(type, 0, 3)), m_size, false);
}

void CBattleCardDisplayItem::SetDisplaySize(eBattleCardDisplaySize size)
{
    Refresh(m_type, size, false);
}

void CBattleCardDisplayItem::SetCard(const SBattleCardInfo *card, std::int32_t type, bool mini)
{
    // Just the pointer is kept, and each rebuild reads through it again, so the record has to stay
    // alive until another card is set or the item is gone. Null is allowed and leaves an empty
    // card.
    m_card = card;
    Refresh(static_cast<eBattleCardDisplayType>(std::clamp(type, 0, 3)),
            mini ? eBattleCardDisplaySize_Mini : eBattleCardDisplaySize_Full, true);
}

void CBattleCardDisplayItem::SetLockType(eBattleCardLockType lock)
{
    // Refresh does not look at the lock, so the test for a real change is made here and the
    // rebuild is forced. Without this early return, repeated calls would reset the marks shown on
    // the card.
    if (lock == m_lock)
        return;
    m_lock = lock;
    Refresh(m_type, m_size, true);
}

void CBattleCardDisplayItem::SetFeatured(bool featured)
{
    m_featured = featured;
    Refresh(m_type, m_size, false);
}

// Without a profile, or with no multipliers, the product is 1. Multipliers of 0.5 and 0.5 give
// 0.25.
float CBattleCardDisplayItem::CostMultiplierProduct() const
{
    float product = 1.0f;
    if (m_pointers != nullptr && m_pointers->m_pGameProfile != nullptr)
        for (float multiplier : m_pointers->m_pGameProfile->GetTowerCostMultipliers())
            product *= multiplier;
    return product;
}

void CBattleCardDisplayItem::RefreshCost()
{
    // Comparing floats exactly works here because Rebuild stored the result of this same
    // calculation: unchanged multipliers give the identical value. It can be called often, as it
    // rebuilds only when the product has moved.
    if (CostMultiplierProduct() != m_costProduct)
        Refresh(m_type, m_size, true);
}

void CBattleCardDisplayItem::ShowGlow(bool shown)
{
    if (m_glow != nullptr)
        m_glow->SetShown(shown);
}

void CBattleCardDisplayItem::ShowStroke(bool shown)
{
    if (m_stroke != nullptr)
        m_stroke->SetShown(shown);
}

// The tick has priority over the notification. Showing it hides the notification, but hiding it
// does not bring the notification back; that takes another ShowNotification call.
void CBattleCardDisplayItem::ShowTick(bool shown)
{
    if (m_tick != nullptr)
        m_tick->SetShown(shown);
    if (shown && m_notification != nullptr)
        m_notification->SetShown(false);
}

void CBattleCardDisplayItem::ShowNotification(bool shown)
{
    if (m_notification == nullptr || m_notification->IsShown() == shown)
        return;
    // A request to show is dropped while the tick is visible. It is not remembered for later.
    m_notification->SetShown(shown && !(m_tick != nullptr && m_tick->IsShown()));
}

bool CBattleCardDisplayItem::IsNotificationShown() const
{
    return m_notification != nullptr && m_notification->IsShown();
}

void CBattleCardDisplayItem::SetRoundLocked(bool locked)
{
    m_roundLocked = locked;
    if (m_roundLock == nullptr)
        return;
    m_roundLock->SetShown(locked);
    // The shade, padlock and number are drawn straight from the layer lists and not through their
    // container, so each one's own flag has to follow as well.
    for (CBasePositionableObject &child : m_roundLock->GetChildren())
        child.SetShown(locked);
}

void CBattleCardDisplayItem::ShowCantAfford(bool cantAfford, std::ptrdiff_t panel)
{
    // The index is signed so that a negative one is caught here, before the cast would turn it
    // into a huge array position.
    if (panel < 0 || panel > 2)
    {
        _QXAssert(false, "Invalid index", "Game/UI/Widgets/BattleCards/BattleCardDisplayItem", __func__, __LINE__);
        return;
    }
    // The overlays are made in a match only, and only for sections the card shows. For the other
    // panels the call has no effect.
    if (m_cantAfford[static_cast<std::size_t>(panel)] != nullptr)
        m_cantAfford[static_cast<std::size_t>(panel)]->SetShown(cantAfford);
}

bool CBattleCardDisplayItem::IsCantAfford(std::ptrdiff_t panel) const
{
    // Out-of-range panels simply answer false, without the assert that ShowCantAfford raises.
    return panel >= 0 && panel <= 2 && m_cantAfford[static_cast<std::size_t>(panel)] != nullptr &&
           m_cantAfford[static_cast<std::size_t>(panel)]->IsShown();
}

void CBattleCardDisplayItem::SetGreyedOut(bool greyed)
{
    // Shares m_colourActive with SetColourMultiplier, so passing false here also ends a multiplier
    // set there. Switching off writes factors of 1 into the parts, because they keep the last
    // multiplier they were given.
    if (greyed == m_colourActive)
        return;
    m_colourActive = greyed;
    m_colour = greyed ? kGreyMultiplier : kNoMultiplier;
    ApplyColourMultiplier();
}

void CBattleCardDisplayItem::SetColourMultiplier(bool active, const std::array<float, 4> &multiplier)
{
    // Repeating an active multiplier does nothing, and neither does switching off twice. On the
    // change to inactive, the multiplier passed in is still written to the parts, so it decides
    // how the card looks from then on.
    if (active == m_colourActive && (!active || multiplier == m_colour))
        return;
    m_colourActive = active;
    m_colour = multiplier;
    ApplyColourMultiplier();
}

void CBattleCardDisplayItem::ApplyColourMultiplier()
{
    // Starts at m_parts, so objects that came in through AddToLayer, being children of the item
    // itself, keep their own colours.
    ApplyMultiplier(m_parts, m_colour.data());
}

// Lets outside code put an object between the card's own layers. The object becomes a child of the
// item and not of m_parts, so a rebuild doesn't delete it. The rebuild does empty the layer lists,
// though, and from then on RenderChildren draws the object, above all layers. A null object or an
// unknown layer is ignored and stays with the caller.
void CBattleCardDisplayItem::AddToLayer(CBasePositionableObject *object, std::size_t layer)
{
    if (object == nullptr || layer >= kLayerCount)
        return;
    AddChild(object);
    m_layers[layer].push_back(object);
}

// Draws a single layer, so that a caller can interleave the layers of several cards. It neither
// checks whether the item is shown nor updates its matrix; Render does both before calling it.
void CBattleCardDisplayItem::RenderLayer(std::size_t layer)
{
    if (layer >= kLayerCount)
        return;
    for (CBasePositionableObject *object : m_layers[layer])
        object->Render(true);
}

void CBattleCardDisplayItem::Render(bool withChildren)
{
    if (!IsShown())
        return;
    // The matrix comes first because the parts are placed relative to the item. Layers are then
    // drawn in rising order, later ones on top: backgrounds in 0 and 1, art in 2 to 4, shades and
    // overlays in 5, the frame in 6, icons and padlocks in 7 and 8, the notification in 9, texts
    // in 10, and glow, tick, stroke and sparkles in 11.
    UpdateWorldMatrix(false);
    for (std::size_t layer = 0; layer < kLayerCount; ++layer)
        RenderLayer(layer);
    if (withChildren)
        RenderChildren();
}

void CBattleCardDisplayItem::RenderChildren()
{
    for (CBasePositionableObject &child : GetChildren())
    {
        // The contents of m_parts and the sparkles are already in the layer lists, so drawing
        // these two here would paint them a second time.
        if (&child == &m_parts || &child == m_sparkles)
            continue;
        // Objects added to a layer were drawn with it.
        const bool layered = std::any_of(m_layers.begin(), m_layers.end(), [&](const auto &list) {
            return std::find(list.begin(), list.end(), &child) != list.end();
        });
        if (!layered)
            child.Render(true);
    }
}

void CBattleCardDisplayItem::Process(const float &dt)
{
    // Only a featured card at full size has sparkles, so for the others there is nothing to
    // advance.
    if (m_sparkles == nullptr || m_sparkles->GetEmitter() == nullptr)
        return;
    PARTICLES::CParticleEmitter &emitter = *m_sparkles->GetEmitter();
    // The step is capped so that a long frame doesn't push the particles through much of their
    // life at once.
    emitter.Update(std::min(dt, kSparkleStepCap));
    for (const std::unique_ptr<PARTICLES::CParticle> &particle : emitter.GetParticles())
    {
        // Skipping a lifetime of zero also guards the division below.
        if (particle->m_dead || particle->m_lifetime <= 0.0f)
            continue;
        const std::uint8_t alpha = SparkleAlpha(particle->m_age / particle->m_lifetime);
        particle->SetColour(CRGBA(255, 255, 255, alpha), CSprite::kAllCorners);
    }
}

void CBattleCardDisplayItem::ProcessAll(const float &dt)
{
    Process(dt);
    // The sparkles advance in Process only, by the capped step.
    for (CBasePositionableObject &child : GetChildren())
        if (&child != m_sparkles)
            child.ProcessAll(dt);
}

// Removes what others attached to the item and keeps the card's own parts, so the card is still
// drawn afterwards.
void CBattleCardDisplayItem::DeleteChildren()
{
    OnDeleteChildren();
    m_roundLock = nullptr;
    // The children are collected first because deleting them while walking the child list would
    // change the list under the loop.
    std::vector<CBasePositionableObject *> others;
    for (CBasePositionableObject &child : GetChildren())
        if (&child != &m_parts && &child != m_sparkles)
            others.push_back(&child);
    // The layer lists hold plain pointers. They must forget these objects before the deletion, or
    // the next RenderLayer would use freed memory.
    for (auto &list : m_layers)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](CBasePositionableObject *object) {
                                      return std::find(others.begin(), others.end(), object) != others.end();
                                  }),
                   list.end());
    for (CBasePositionableObject *child : others)
    {
        child->DeleteChildren();
        delete child;
    }
}

// Leaves no pointer to a deleted part behind. The setters test these members for null, so a new
// member pointing at a part has to be reset here too.
void CBattleCardDisplayItem::ClearParts()
{
    for (auto &list : m_layers)
        list.clear();
    // The sparkles' particles sit in the parts container: they go with their emitter first.
    delete m_sparkles;
    m_sparkles = nullptr;
    m_parts.DeleteChildren();
    m_glow = nullptr;
    m_lightBeam = nullptr;
    m_tick = nullptr;
    m_notification = nullptr;
    m_stroke = nullptr;
    m_frame = nullptr;
    m_roundLock = nullptr;
    m_cantAfford = {};
}

// The internal counterpart of AddToLayer, without its checks: the object must not be null and the
// layer must exist. With a null parent the object is only listed for drawing, and nothing in the
// tree owns it.
void CBattleCardDisplayItem::Enter(CBasePositionableObject *object, std::size_t layer, CBasePositionableObject *parent)
{
    if (parent != nullptr)
        parent->AddChild(object);
    m_layers[layer].push_back(object);
}

void CBattleCardDisplayItem::Rebuild()
{
    ClearParts();
    // Remembered for RefreshCost, which compares against the multipliers these cost texts were
    // built with.
    m_costProduct = CostMultiplierProduct();
    m_roundLocked = false;
    const bool mini = m_size == eBattleCardDisplaySize_Mini;
    // A starting size, which remains for a placeholder, an empty card or a missing frame layout.
    // Otherwise the frame's own size replaces it below.
    SetSize(mini ? kMiniWidth : kFullWidth, mini ? kMiniHeight : kFullHeight);
    // The closed card needs no card: the card of the week's mystery shows one.
    if (m_lockedPlaceholder)
    {
        if (CCompoundSprite *placeholder =
                LoadLayout(m_textures, kLayoutFolder, mini ? "locked_card_mini.json" : "locked_card.json"))
            Enter(placeholder, 0, &m_parts);
        return;
    }
    if (m_card == nullptr)
        return;
    // A mini card has no featured look. On a featured card the frame, badge and tier text keep
    // their own colours even when it is locked, while BuildSection recolours its parts by the lock
    // alone.
    const bool featured = !mini && m_featured;
    const bool locked = m_lock == eBattleCardLock_Affordable || m_lock == eBattleCardLock_Locked;
    const bool colourize = !featured && locked;
    const CRGBA cardColour = colourize ? kPurple : kWhite;
    const std::uint32_t cardShader = ShaderOf(colourize);

    // The frame: its layout name by type and size, filled in with the card's style.
    std::string frameName = m_type == eBattleCardDisplay_Split ? "split_card_%s.json" : "full_card_%s.json";
    // A power card has a separate frame for the match, at full size only; its mini version uses
    // the same one everywhere.
    if (m_type == eBattleCardDisplay_Power)
        frameName = m_inGame && !mini ? "full_power_card_%s_ingame.json" : "full_power_card_%s.json";
    // For a cardSprite of "x", a mini split card loads "mini_split_card_x.json" and a mini power
    // card "mini_full_power_card_x.json".
    if (mini)
        frameName = "mini_" + frameName;
    m_frame = LoadLayout(m_textures, kLayoutFolder, Formatted(frameName.c_str(), m_card->cardSprite));
    if (m_frame != nullptr)
    {
        // The bounds are computed before the size is read from them. The item takes over that size
        // here because the shades and overlays further down use GetHeight.
        m_frame->ComputeBounds(false);
        SetSize(m_frame->GetScaledWidth(), m_frame->GetScaledHeight());
        m_frame->SetShaderId(cardShader);
        // Listed now so that the badge and border, which follow in the same layer, are drawn over
        // the frame. It joins the tree only after the sections, so until then nothing owns it and
        // a return in between would leak it.
        m_layers[6].push_back(m_frame);
    }

    if (featured)
    {
        m_lightBeam = LoadLayout(m_textures, kLayoutFolder, "unlock_card_glow_lightbeam.json");
        Enter(MakeAdditive(m_lightBeam), 0, &m_parts);
    }
    if (!mini && (m_card->cardSet == 1 || m_card->cardSet == 2))
        if (CCompoundSprite *badge = LoadLayout(m_textures, kLayoutFolder,
                                                m_card->cardSet == 2 ? "card_set_number_2.json"
                                                                     : "card_set_number_1.json"))
        {
            badge->SetShaderId(cardShader);
            Enter(badge, 6, &m_parts);
        }
    if (m_lock == eBattleCardLock_Affordable)
    {
        if (CCompoundSprite *border = LoadLayout(m_textures, kLayoutFolder, "card_unlockable_border.json"))
            Enter(border, 6, &m_parts);
        if (CCompoundSprite *glow = LoadLayout(m_textures, kLayoutFolder, "card_unlockable_glow.json"))
        {
            m_parts.AddChild(glow);
            // Put at the front instead of appended, so the glow lies beneath the light beam
            // already in this layer and beneath the section backgrounds that follow.
            m_layers[0].insert(m_layers[0].begin(), glow);
        }
    }

    // Sections.
    const float shadeWidth = mini ? 23.0f : 66.0f;
    const float shadeHeight = mini ? 19.0f : 52.0f;
    const bool split = m_type == eBattleCardDisplay_Split;
    // Makes the hidden red cover that ShowCantAfford toggles. Layer 5 puts it over the art but
    // under the frame and the texts, and as a child of the section it moves along with it.
    auto makeOverlay = [&](CBasePositionableObject *parent, float width, float height, std::size_t panel) {
        auto *quad = new CColouredQuad(0.0f, 0.0f, width, height);
        quad->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        quad->SetColour(kCantAffordRed, CColouredQuad::kAllCorners);
        quad->SetShown(false);
        Enter(quad, 5, parent);
        m_cantAfford[panel] = quad;
    };
    // An empty section or one of another class gives null, and the block below is skipped. The
    // display type is checked as well, since a card with both sections can be set to show only
    // one.
    const auto *zorbs = dynamic_cast<const SBattleCardZorbSection *>(
        m_card->sections[CBattleCardDataList::kSection_Zorb].get());
    if ((m_type == eBattleCardDisplay_Split || m_type == eBattleCardDisplay_Zorb) && zorbs != nullptr)
    {
        CBasePositionableObject *section =
            BuildSection(m_textures, m_fonts, m_pointers, zorbs, m_type, m_size, eBattleCardPanel_Zorb, &m_parts,
                         m_layers.data(), m_lock, featured, true, m_inGame);
        m_parts.AddChild(section);
        // y grows downwards, so on a split card the zorbs take the lower half and the tower the
        // upper one. The cost text was given to m_parts and does not move with the section.
        section->SetY(split ? (mini ? 11.0f : 30.0f) : 0.0f);
        if (!mini)
        {
            const std::int32_t income = ShownIncomeChange(*zorbs);
            CSprite *icon = MakeSprite(m_textures, kSheet, income < 1 ? "eco_neg_icon" : "eco_pos_icon");
            icon->SetShaderId(featured ? ShaderOf(true) : cardShader);
            icon->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            Enter(icon, 7, section);
            CTextObject *text = MakeText(m_fonts, kTextFont, Dollars(std::abs(income)), 0.7f);
            text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            // Zero counts as a loss here as it does for the icon: red "$0" beside eco_neg_icon. On
            // a locked card the colour is a darkened purple instead, (64, 1, 83) for a gain and
            // (32, 0, 41) otherwise, except that a featured card uses the first for both.
            CRGBA colour = income > 0 ? kGreen : kRed;
            if (locked)
                colour = featured ? Scaled(kPurple, 0.5f) : Scaled(cardColour, income > 0 ? 0.5f : 0.25f);
            text->SetColour(colour);
            Enter(text, 10, section);
            const float iconWidth = icon->GetScaledWidth();
            // Icon and text are centred together with a gap of 1. With widths 12 and 20 the row is
            // 33, the icon starts at round(-16.5) = -17 and the text at round(-3.5) = -4. Rounding
            // keeps both on whole units.
            const float row = iconWidth + text->GetScaledWidth() + 1.0f;
            const float y = split ? -18.0f : -43.0f;
            icon->SetPosition(std::round(-row / 2.0f), y);
            text->SetPosition(std::round(-row / 2.0f + iconWidth + 1.0f), y);
        }
        m_roundLock = new CBasePositionableObject();
        section->AddChild(m_roundLock);
        if (m_inGame)
        {
            // A split or mini card darkens just the section's area; a full zorb card is covered
            // over its whole height.
            const float height = (split || mini) ? shadeHeight : GetHeight();
            auto *shade = new CColouredQuad(0.0f, 0.0f, shadeWidth, height);
            shade->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            shade->SetColour(kShade, CColouredQuad::kAllCorners);
            shade->SetShown(false);
            Enter(shade, 5, m_roundLock);
            if (!mini)
            {
                CSprite *padlock = MakeSprite(m_textures, "in_game_hud", "zorb_padlock");
                padlock->SetShown(false);
                Enter(padlock, 8, m_roundLock);
                // In a match the round goes through the rules together with the profile's boost
                // reducer count. Without rules or a profile the card's own round is shown.
                std::int32_t round = zorbs->unlockRound;
                if (m_pointers != nullptr && m_pointers->m_pGameRules != nullptr && m_pointers->m_pGameProfile != nullptr)
                    round = m_pointers->m_pGameRules->GetAdjustedCost(
                        static_cast<std::uint32_t>(m_pointers->m_pGameProfile->GetBoostReducerCount()), round);
                CTextObject *number = MakeText(m_fonts, kRoundFont, NHudText::Number(round), 1.0f);
                number->SetColour(CRGBA(0, 0, 0, 255));
                number->SetPosition(padlock->GetPosition().x - 1.0f, padlock->GetPosition().y + 4.0f);
                number->SetShown(false);
                Enter(number, 10, m_roundLock);
            }
            m_roundLock->SetShown(false);
            // Entered after the shade in the same layer, so the red lies over it when both are
            // shown.
            makeOverlay(section, shadeWidth, height, eBattleCardPanel_Zorb);
        }
        else if (!mini)
        {
            CSprite *padlock = MakeSprite(m_textures, "in_game_hud", "zorb_padlock");
            padlock->SetPosition(26.0f, -16.0f);
            padlock->SetScale(0.5f, 0.5f);
            padlock->SetShaderId(featured ? ShaderOf(true) : cardShader);
            Enter(padlock, 8, m_roundLock);
            CTextObject *number = MakeText(m_fonts, kRoundFont, NHudText::Number(zorbs->unlockRound + 2), 0.5f);
            number->SetColour(CRGBA(0, 0, 0, 255));
            // The same offset from the padlock as in a match, (-1, 4), halved because padlock and
            // number are drawn at half size.
            number->SetPosition(26.0f - 0.5f, -16.0f + 2.0f);
            Enter(number, 10, m_roundLock);
        }
    }
    const auto *tower = dynamic_cast<const SBattleCardTowerSection *>(
        m_card->sections[CBattleCardDataList::kSection_Tower].get());
    if ((m_type == eBattleCardDisplay_Split || m_type == eBattleCardDisplay_Tower) && tower != nullptr)
    {
        CBasePositionableObject *section =
            BuildSection(m_textures, m_fonts, m_pointers, tower, m_type, m_size, eBattleCardPanel_Tower, &m_parts,
                         m_layers.data(), m_lock, featured, true, m_inGame);
        m_parts.AddChild(section);
        section->SetY(split ? (mini ? -11.0f : -29.0f) : 0.0f);
        if (!mini)
        {
            // Levels 4 and 2 read "4-2". The label hangs on m_parts, so its position is measured
            // from the middle of the card and not from the section.
            CTextObject *tiers =
                MakeText(m_fonts, split ? kPlainFont : kTextFont,
                         std::to_string(tower->pathLevels[0]) + "-" + std::to_string(tower->pathLevels[1]),
                         split ? 0.6f : 0.7f);
            tiers->SetPosition(split ? CVec2(29.0f, -49.0f) : CVec2(25.0f, -44.0f));
            tiers->SetColour(cardColour);
            Enter(tiers, 10, &m_parts);
        }
        if (m_inGame)
            makeOverlay(section, shadeWidth, (split || mini) ? shadeHeight : GetHeight(), eBattleCardPanel_Tower);
    }
    // No cast is needed, as a power uses nothing beyond the common section fields.
    const SBattleCardSection *power = m_card->sections[CBattleCardDataList::kSection_Power].get();
    if (m_type == eBattleCardDisplay_Power && power != nullptr)
    {
        CBasePositionableObject *section =
            BuildSection(m_textures, m_fonts, m_pointers, power, m_type, m_size, eBattleCardPanel_Power, &m_parts,
                         m_layers.data(), m_lock, featured, true, m_inGame);
        m_parts.AddChild(section);
        if (m_inGame)
            makeOverlay(section, shadeWidth, mini ? GetHeight() - 5.0f : GetHeight(), eBattleCardPanel_Power);
    }
    // The frame now gets its owner; its place in the drawing order was fixed when it was listed in
    // layer 6.
    if (m_frame != nullptr)
        m_parts.AddChild(m_frame);

    // Mini cards go without glow, tick and notification, so those setters do nothing on them. The
    // stroke below exists in both sizes.
    if (!mini)
    {
        m_glow = MakeSprite(m_textures, kSheet, Formatted("card_glow_%s", m_card->cardSprite));
        m_glow->SetScale(2.0f, 2.0f);
        m_glow->SetShown(false);
        Enter(m_glow, 11, &m_parts);
        m_tick = MakeSprite(m_textures, kSheet, "card_tick");
        m_tick->SetPosition(0.0f, -25.0f);
        m_tick->SetShown(false);
        Enter(m_tick, 11, &m_parts);
        m_notification = LoadLayout(m_textures, "Assets/JSON/UILayout/", "notification_animation.json");
        if (m_notification != nullptr)
        {
            m_notification->SetPosition(32.0f, -51.0f);
            // Holds the animation at its first moment.
            m_notification->FreezeAtTime(0.0f);
            m_notification->SetShown(false);
            Enter(m_notification, 9, &m_parts);
        }
    }
    m_stroke = LoadLayout(m_textures, kLayoutFolder, mini ? "mini_card_stroke.json" : "full_card_stroke.json");
    if (m_stroke != nullptr)
    {
        m_stroke->SetShown(false);
        Enter(m_stroke, 11, &m_parts);
    }

    if (featured)
    {
        CSprite *icon = MakeSprite(m_textures, "lobby_screen", "icon_cotw");
        icon->SetPosition(-34.0f, -55.0f);
        Enter(icon, 9, &m_parts);
        bool spotlight = false;
        // The server time is raised to at least 0 before the cast, since a negative value would
        // become an enormous unsigned one. The records are compared by address, so a copy of the
        // spotlight card would read "Early Access". The label is decided at build time and stays
        // until the next rebuild.
        if (QXManager *web = QXManager::Instance(); web != nullptr && m_pointers != nullptr && m_pointers->m_pBattleCardList != nullptr)
            spotlight = m_pointers->m_pBattleCardList->GetSpotlightCard(
                            static_cast<std::uint64_t>(std::max<std::int64_t>(0, web->GetServerTime()))) == m_card;
        CTextObject *label = MakeText(m_fonts, kTextFont, spotlight ? "Card of\nthe Week" : "Early\nAccess", 1.0f);
        label->SetAngle(-30.0f);
        label->SetPosition(icon->GetPosition());
        Enter(label, 10, &m_parts);

        SSpriteInfo *frame = m_textures != nullptr ? m_textures->GetSpriteInfoPtr(kSheet, "cotw_sparkle") : nullptr;
        auto *emitter = new PARTICLES::CParticleEmitter(CVec2(0.0f, 5.0f), frame, nullptr);
        emitter->m_positionSpread = CVec2(43.0f, 65.0f);
        emitter->SetSpawnInterval(kSparkleInterval, false);
        // Angles are in radians, hence the conversion from 90 and 5 degrees.
        emitter->m_direction = 90.0f * kPi / 180.0f;
        emitter->m_directionSpread = 5.0f * kPi / 180.0f;
        emitter->m_fixedDirection = true;
        emitter->m_scale = 1.0f;
        emitter->m_scaleSpread = 0.5f;
        emitter->m_lifetime = 0.75f;
        emitter->m_lifetimeSpread = 0.5f;
        emitter->m_speed = -5.0f;
        emitter->m_speedSpread = 3.0f;
        // The particles live among the card's parts and so move with the card.
        emitter->m_parent = &m_parts;
        m_sparkles = new CParticleEmitterObject(emitter, nullptr);
        // Kept out of the tree's ownership because ClearParts deletes it itself, ahead of the
        // parts its particles sit in.
        m_sparkles->SetOwnedByTree(false);
        AddChild(m_sparkles);
        m_layers[11].push_back(m_sparkles);
    }
    // The parts are new and have not seen the multiplier yet, so a greyed card would otherwise
    // turn bright again after a rebuild.
    if (m_colourActive)
        ApplyColourMultiplier();
}

CBasePositionableObject *CBattleCardDisplayItem::CreateSection(
    CGameSystemPointers &pointers, const SBattleCardSection *section, eBattleCardDisplayType type,
    eBattleCardDisplaySize size, eBattleCardDisplayPanel panel, CBasePositionableObject *costParent,
    CBasePositionableObject *, std::vector<CBasePositionableObject *> *layers, eBattleCardLockType lock,
    bool featured, bool showFeatures, bool inGame)
{
    (void)panel;
    // Builds a section for callers that have no display item. The layers argument must point to at
    // least eleven lists, as texts go into index 10. The returned root has no parent and belongs
    // to the caller; cost texts hang on costParent if one is given, so deleting the root doesn't
    // remove them.
    return BuildSection(pointers.m_pTextureManager, pointers.m_pFontManager, &pointers, section, type, size, panel,
                        costParent, layers, lock, featured, showFeatures, inGame);
}

CBasePositionableObject *CBattleCardDisplayItem::BuildSection(
    CTextureManager *textures, CFontManager *fonts, CGameSystemPointers *pointers, const SBattleCardSection *section,
    eBattleCardDisplayType type, eBattleCardDisplaySize size, eBattleCardDisplayPanel panel,
    CBasePositionableObject *costParent, std::vector<CBasePositionableObject *> *layers, eBattleCardLockType lock,
    bool featured, bool showFeatures, bool inGame)
{
    // Never returns null: without a section or layers the caller gets an empty object it can
    // attach as usual.
    auto *root = new CBasePositionableObject();
    if (section == nullptr || layers == nullptr)
        return root;
    auto enter = [&](CBasePositionableObject *object, std::size_t layer, CBasePositionableObject *parent) {
        parent->AddChild(object);
        layers[layer].push_back(object);
    };
    const bool mini = size == eBattleCardDisplaySize_Mini;
    const bool locked = lock == eBattleCardLock_Affordable || lock == eBattleCardLock_Locked;
    const std::uint32_t shader = ShaderOf(locked);
    const CRGBA colour = locked ? kPurple : kWhite;
    const bool split = type == eBattleCardDisplay_Split;
    const bool powerCard = type == eBattleCardDisplay_Power;

    // Background.
    const std::string background =
        powerCard ? section->backgroundSprite
                  : Formatted(split ? "bg_%s.json" : "bg_full_%s.json", section->backgroundSprite);
    CSprite *backgroundPart = nullptr;
    // The section's own type picks the loader, while the name above was formed by the card's
    // display type. Powers use a plain sprite in layer 1, the others a layout in layer 0.
    if (section->sectionType == CBattleCardDataList::kSection_Power)
    {
        backgroundPart = MakeSprite(textures, "power_cards", background);
        enter(backgroundPart, 1, root);
    }
    else if (CCompoundSprite *layout = LoadLayout(textures, kLayoutFolder, background))
    {
        backgroundPart = layout;
        enter(layout, 0, root);
    }
    if (backgroundPart != nullptr)
    {
        backgroundPart->SetShaderId(shader);
        if (mini)
            backgroundPart->SetScale(kMiniSectionScale, kMiniSectionScale);
    }

    // Art.
    CSprite *art = nullptr;
    switch (section->sectionType)
    {
    case CBattleCardDataList::kSection_Power:
        if ((art = LoadLayout(textures, kLayoutFolder, section->avatarSprite)) != nullptr)
            enter(art, 4, root);
        break;
    case CBattleCardDataList::kSection_Tower:
        art = MakeSprite(textures, "in_game_hud", section->avatarSprite);
        enter(art, 2, root);
        break;
    case CBattleCardDataList::kSection_Zorb:
        // Types above 4095 have a flat sprite. The others have a layout whose timeline holds the
        // zorb's variants.
        if (section->type > kVornZorbTypes)
        {
            art = MakeSprite(textures, "card_vorn_zorbs", section->avatarSprite);
        }
        else if (auto *layout = LoadLayout(textures, std::string(kLayoutFolder) + "Zorbs/", section->avatarSprite))
        {
            // Camo adds 1 and regen adds 2, giving four forms spaced 0.05 apart on the timeline. A
            // zorb with both is form 3 and is frozen at 0.15.
            const int form = ((section->features & SBattleCardInfo::kFeatureCamo) != 0 ? 1 : 0) +
                             ((section->features & SBattleCardInfo::kFeatureRegen) != 0 ? 2 : 0);
            layout->FreezeAtTime(0.05f * static_cast<float>(form));
            art = layout;
        }
        if (art != nullptr)
            enter(art, 3, root);
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "Unhandled card section of type %i",
                                             section->sectionType);
        art = MakeSprite(textures, "", section->avatarSprite);
        enter(art, 3, root);
        break;
    }
    if (art != nullptr)
    {
        art->SetShaderId(shader);
        // The factors combine: a mini zorb card draws its art at 0.37 * 1.35, about 0.5, a mini
        // split card at 0.37 * 0.6, about 0.22, and a full split card at 0.6.
        float scale = mini ? kMiniSectionScale : 1.0f;
        if (mini && type == eBattleCardDisplay_Zorb && section->sectionType == CBattleCardDataList::kSection_Zorb)
            scale *= kMiniZorbArtScale;
        else if (split)
            scale *= kSplitArtScale;
        art->SetScale(scale, scale);
        if (split && !mini)
            art->SetY(-kSplitArtRise);
        if (powerCard && inGame)
            art->SetY(0.0f);
    }
    // A mini section consists of background and art, so costParent receives nothing in that case.
    if (mini)
        return root;

    // Name, cost and feature icons.
    CTextObject *name = MakeText(fonts, kTextFont, section->text, powerCard ? 0.67f : 0.7f);
    // Anchored at the bottom, so a name that wraps grows upwards and stays inside the card. The
    // second name on a power card in a match is anchored at the top and grows downwards.
    name->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    name->SetWrapWidth(true, powerCard ? 100.0f : 90.0f);
    name->SetY(split ? 20.0f : 47.0f);
    name->SetColour(colour);
    enter(name, 10, root);
    if (powerCard && inGame)
    {
        CTextObject *top = MakeText(fonts, kTextFont, section->text, 0.67f);
        top->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        top->SetWrapWidth(true, 100.0f);
        top->SetY(-47.0f);
        top->SetColour(colour);
        enter(top, 10, root);
    }
    // The multipliers apply to towers only. The result is cut to whole dollars: 325 with a
    // multiplier of 0.5 is 162.5 and shows "$162".
    double cost = section->cost;
    if (section->sectionType == CBattleCardDataList::kSection_Tower && pointers != nullptr &&
        pointers->m_pGameProfile != nullptr)
        for (float multiplier : pointers->m_pGameProfile->GetTowerCostMultipliers())
            cost *= multiplier;
    const std::string costText = Dollars(static_cast<std::int64_t>(cost));
    CBasePositionableObject *costs = costParent != nullptr ? costParent : root;
    CTextObject *costObject = MakeText(fonts, kTextFont, costText, 0.7f);
    // On a split card the zorb cost goes to the bottom edge and the tower cost to the top, so they
    // don't meet. These are card coordinates as long as costParent is the card's container.
    costObject->SetY(panel == eBattleCardPanel_Zorb && split ? 54.0f : -53.0f);
    costObject->SetColour(featured ? kWhite : colour);
    enter(costObject, 10, costs);
    if (powerCard)
    {
        // A power card shows its cost at both the top and the bottom edge.
        CTextObject *second = MakeText(fonts, kTextFont, Dollars(section->cost), 0.7f);
        second->SetY(54.0f);
        second->SetColour(featured ? kWhite : colour);
        enter(second, 10, costs);
    }
    if (showFeatures && pointers != nullptr)
    {
        // In a match a power card has its name at the top from -47, so the icons start 10 further
        // down.
        const float y = split ? -22.0f : (powerCard && inGame ? -37.0f : -47.0f);
        auto *icons = new CUIList(pointers, -30.0f, y, 100.0f, 100.0f);
        icons->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        icons->m_columns = 2;
        icons->m_cellWidth = 9.0f;
        icons->m_cellHeight = 9.0f;
        // The icons follow the table and not the value of the flags: features of 14 (2, 4 and 8)
        // give cluster, camo, regen.
        for (const SFeatureIcon &feature : kFeatureIcons)
            if ((section->features & feature.flag) != 0)
            {
                CSprite *icon = MakeSprite(textures, kSheet, feature.icon);
                icon->SetShaderId(shader);
                icons->AddObject(icon);
            }
        enter(icons, 7, root);
    }
    return root;
}

// Wraps an object so that it is blended additively. The end state matters as much as the start
// state, since whatever is drawn next would otherwise be blended the same way. It sets the normal
// value and not the one that was active before. A null child gives an empty wrapper that can still
// be entered in a layer.
CStateObject *CBattleCardDisplayItem::MakeAdditive(CBasePositionableObject *child)
{
    auto *state = new CStateObject();
    state->AddStartState(kBlendState, kBlendAdditive);
    state->AddEndState(kBlendState, kBlendNormal);
    if (child != nullptr)
        state->AddChild(child);
    return state;
}

std::int32_t CBattleCardDisplayItem::ShownIncomeChange(const SBattleCardZorbSection &zorbs) const
{
    // In a match the change is the side's: the rules' factor, the side's income modifiers and the town bonus.
    const CGameRules *rules = m_inGame && m_pointers != nullptr ? m_pointers->m_pGameRules : nullptr;
    // Outside a match, or without rules, the card shows the change exactly as its record has it.
    if (rules == nullptr)
        return zorbs.incomeChange;
    const float change = static_cast<float>(zorbs.incomeChange);
    // Without a zorb manager only the rules' factor can be applied.
    const float adjusted = m_pointers->m_pZorbManager != nullptr
                               ? CZorbSpawningScreen::GetSendIncomeChange(*rules, m_pointers->m_pTowerManager,
                                                                          *m_pointers->m_pZorbManager, change)
                               : change * rules->m_values.zorbSpawnIncomeMul;
    // The fraction is dropped towards zero, so 10.5 shows 10 and -10.5 shows -10. The limits keep
    // the value within what a 32-bit integer holds, as converting a larger float would be
    // undefined.
    return static_cast<std::int32_t>(std::clamp(std::trunc(adjusted), -1.0e9f, 1.0e9f));
}
