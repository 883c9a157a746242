/*
 * Builds the store's product cards and updates them while they are on screen. A static creator
 * gathers the game's services in an SBuild, assembles one or two faces, puts them into a flip card
 * and adds that to the display item. A face is a plain node with a glow under it; art, flare and
 * tick hang on the glow, texts and buttons on the face. While building, the creators store the
 * parts that change later in the card's fields, and SetOwned, SetToggleState, SetOwnedCount,
 * PlayPurchaseFlare and Process work through those fields, skipping the ones a kind of card does
 * not fill. The item record is borrowed and has to outlive the card.
 */
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"

#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Decals/Decals.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StoreDisplayBuilders.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Misc/AssetBag.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr const char *kCardsFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
constexpr const char *kStoreFolder = "Assets/JSON/UILayout/Store/";
constexpr const char *kLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char *kProfilesFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kCurrencySheet = "shop_currency";
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBodyFont = "verodizu_24";
constexpr const char *kOwnedFont = "verodizu_20";
constexpr const char *kBadgeFont = "verodizu_24_black_stroke";
constexpr const char *kStockFont = "verodizu_22_grey_stroke";
constexpr const char *kClickSound = "TAP";
constexpr const char *kMedallions = "Medallions";
constexpr std::uint32_t kAllTouches = 15;
constexpr std::uint32_t kCardButtonEvents = eButtonEvent_Pressed | eButtonEvent_Clicked;
constexpr float kGlowY = -55.0f;
constexpr float kButtonY = 85.0f;
constexpr float kCosmeticButtonY = 75.0f;
constexpr float kButtonScale = 0.9f;
constexpr float kBadgeX = 68.0f;
constexpr float kBadgeY = -84.0f;
constexpr std::int32_t kForcedAdsCents = 299;
constexpr float kOwnedFadeDistance = 50.0f;
constexpr float kIAPSaleMarkScale = 0.9090909f;
const CRGBA kOnColour(0, 221, 0, 255);
const CRGBA kOffColour(233, 0, 0, 255);
const CRGBA kStockColour(255, 204, 0, 255);

// One process-wide phase for the limited-time badges, so neighbouring badges are out of step.
float g_limitedTimePhase = 0.0f;

// The services one build needs, picked out of the system pointers once. It owns nothing and is
// made afresh wherever it is needed. With null system pointers the fields are null too, and the
// helpers answer with an empty font, a null sprite or false, so the builders need few tests of
// their own.
struct SBuild
{
    CGameSystemPointers *pointers;
    CTextureManager *textures;
    CFontManager *fonts;
    CPlayerProfileV1 *profile;
    CZorbsXR9Game *game;

    // The game pointer stays null when the app object is of another type. The builders then treat
    // medallion and energy amounts as 0.
    explicit SBuild(CGameSystemPointers *p)
          : pointers(p), textures(p != nullptr ? p->m_pTextureManager : nullptr),
            fonts(p != nullptr ? p->m_pFontManager : nullptr), profile(p != nullptr ? p->m_pProfile : nullptr),
            game(p != nullptr ? dynamic_cast<CZorbsXR9Game *>(p->m_pApp) : nullptr)
    {
    }

    boost::shared_ptr<CFont> Font(const char *name) const
    {
        return fonts != nullptr ? fonts->GetFont(name) : boost::shared_ptr<CFont>();
    }
    SSpriteInfo *Sprite(const char *sheet, const std::string &name) const
    {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    }
    // Returns null without a texture manager or for an empty name, so callers have to test the
    // result before styling it. With a null parent the new object belongs to the caller.
    CCompoundSprite *Compound(const char *folder, const std::string &name, CBasePositionableObject *parent,
                              float x = 0.0f, float y = 0.0f) const
    {
        if (textures == nullptr || name.empty())
            return nullptr;
        // Definitions name their art without the layout file's extension.
        const bool bare = name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0;
        // "card_art" is loaded as "card_art.json", while "purchase_item_flare.json" is used
        // unchanged. The length test comes first because size() - 5 would wrap round for a shorter
        // name and make compare throw.
        auto *made = new CCompoundSprite(CVec2(x, y),
                                         textures->LoadCompound(folder, bare ? name + ".json" : name, true), nullptr);
        if (parent != nullptr)
            parent->AddChild(made);
        return made;
    }
    bool HasPremium(const std::string &name) const { return profile != nullptr && profile->HasPremium(name); }
    bool Club() const { return profile != nullptr && profile->HasClubRoomEntryPremium(); }
    bool ForcedAds() const { return profile != nullptr && profile->GetItems().ShowAds; }
    CInput *Input() const { return pointers != nullptr ? pointers->m_pInput : nullptr; }
};

// A still picture: the animation frozen just after its start, nested compounds too.
void Still(CCompoundSprite *compound)
{
    if (compound == nullptr || compound->GetAnimation() == nullptr)
        return;
    // The time is set before the pause, and both calls pass true. Null art is accepted, so a
    // caller can pass the result of Compound straight in.
    compound->GetAnimation()->SetTime(0.0001f, true);
    compound->GetAnimation()->Pause(true);
}

CTextObject *Text(const SBuild &build, const char *font, const std::string &text, CBasePositionableObject *parent,
                  float x, float y, float scale = 1.0f)
{
    auto *made = new CTextObject(CVec2(x, y), build.Font(font), text);
    made->SetScale(scale, scale);
    if (parent != nullptr)
        parent->AddChild(made);
    return made;
}

CTextObject *Wrapped(const SBuild &build, const char *font, const std::string &text, CBasePositionableObject *parent,
                     float y, float width, float scale)
{
    CTextObject *made = Text(build, font, text, parent, 0.0f, y, scale);
    made->SetWrapWidth(true, width);
    return made;
}

// The look is a base name on the lobby sheet: "unlock_button_large" also brings in
// "unlock_button_large_pressed" and, when greyed, "unlock_button_large_greyed". Without greyed the
// disabled frame is passed as null. The face must not be null, since it takes the button as a
// child.
CSpriteChangeButton *Button(const SBuild &build, const std::string &name, const char *look, bool greyed, float y,
                            CBasePositionableObject *face)
{
    const std::string base = look;
    auto *made = new CSpriteChangeButton(
        build.Input(), name, build.Sprite(kLobbySheet, base), build.Sprite(kLobbySheet, base + "_pressed"),
        greyed ? build.Sprite(kLobbySheet, base + "_greyed") : nullptr, kClickSound, false, 0.0f, y);
    made->SetScale(kButtonScale, kButtonScale);
    face->AddChild(made);
    return made;
}

void Register(CSpriteChangeButton *button, IButtonDelegate *delegate)
{
    // Cards report presses as well as clicks, so a delegate has to tell the two events apart. A
    // missing button or delegate is skipped, which lets a card be built for display alone.
    if (button != nullptr && delegate != nullptr)
        button->AddDelegate({kAllTouches, kCardButtonEvents, delegate});
}

// Skips leading white space and reads digits up to the first other character: " 1500 " gives 1500,
// "1,500" gives 1, and an empty text or "-5" gives 0. There is no overflow check; a number too
// large for 64 bits wraps round. The casts to unsigned char keep bytes above 127 valid for isspace
// and isdigit.
std::uint64_t ReadUnsigned(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return value;
}

std::string Format(const std::string &pattern, const std::vector<LocFormat::SArgument> &args)
{
    return LocFormat::FormatArguments(pattern, args);
}

// The parent must not be null. The number is centred with its icon on the left, and the position
// is relative to the parent.
CValueDisplay *MedallionValue(const SBuild &build, std::uint64_t value, CBasePositionableObject *parent, float x,
                              float y)
{
    auto *made = new CValueDisplay(static_cast<std::int64_t>(value), build.Font(kTitleFont), build.pointers,
                                   CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft, eValueDisplayType_Medallions,
                                   "", "", false);
    made->SetPosition(x, y);
    parent->AddChild(made);
    return made;
}

// A real-money item's price text, centred and bottom-aligned.
CTextObject *PriceText(const SBuild &build, const SItemCostData *item, CBasePositionableObject *parent, float y)
{
    CTextObject *made = Text(build, kTitleFont, GetProductPriceText(item, build.pointers), parent, 0.0f, y);
    made->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    return made;
}

// The forced-ads mark for a real-money item of at least 2.99, or the limited-time badge: never both.
void AddOfferMarks(const SBuild &build, const SItemCostData *item, CShopDisplayItem *card,
                   CBasePositionableObject *face, bool productExceptions)
{
    // Works out whether the item earns the ad-removal mark: it has no cost type and costs 299
    // cents or more, so 298 does not qualify and a medallion price does not either.
    bool earns = item->CostType.empty() && item->CostInCents >= kForcedAdsCents;
    if (productExceptions)
    {
        const std::string adRemoval = build.pointers != nullptr && build.pointers->m_pAdHandler != nullptr
                                          ? build.pointers->m_pAdHandler->GetStarterPackForSale()
                                          : std::string();
        const bool clubSale = item->ProductID == "ClubRoomEntrySale" || item->ProductID == "ClubRoomEntryPlusSale";
        // Special items are the ad handler's current starter pack and the two club sales. They
        // keep the ad-removal mark even when they are limited editions. An empty starter pack id
        // is ruled out first, so that it cannot match an item with an empty product id.
        const bool special = (!adRemoval.empty() && item->ProductID == adRemoval) || clubSale;
        // For other items the limited-time badge takes precedence: a limited edition at 499 cents
        // gets the badge and returns here without the ad-removal mark.
        if (item->IsLimitedEdition && !special)
        {
            face->AddChild(CShopDisplayItem::CreateLimitedTimeBadge(build.textures));
            return;
        }
        // Club entries and the special items earn the mark whatever their price, so a club entry
        // at 199 cents still qualifies.
        earns = earns || special || item->ProductID == "ClubRoomEntry" || item->ProductID == "ClubRoomEntryPlus";
    }
    else if (item->IsLimitedEdition)
    {
        face->AddChild(CShopDisplayItem::CreateLimitedTimeBadge(build.textures));
        return;
    }
    // The mark is created only while the profile has ads switched on. The pointer goes into the
    // card so that Process can hide the mark once ads are switched off.
    if (earns && build.ForcedAds())
    {
        auto *mark = new CSprite(build.Sprite(kCurrencySheet, "removes_forced_ads"), false, -66.0f, -26.0f);
        face->AddChild(mark);
        card->m_RemovesForcedAdsIcon = mark;
    }
}

// The full price struck through beside the sale price, when the full-price record is found.
void AddStruckPrice(const SBuild &build, const SItemCostData *item, CBasePositionableObject *button,
                    CBasePositionableObject *priceLabel, float textY)
{
    // Does nothing for an item that is not the sale version of another, or when the catalogue is
    // missing. The sale price then keeps its centred place.
    if (item->SaleForOriginalItem.empty() || build.pointers == nullptr ||
        build.pointers->m_pPremiumItemsManager == nullptr)
        return;
    const SItemCostData full =
        build.pointers->m_pPremiumItemsManager->GetItemCostDataByProductId(item->SaleForOriginalItem, true);
    // The lookup returns a record by value, so a miss cannot show up as null. Comparing the ids
    // rejects a record that is not the one asked for, before the label has been moved.
    if (full.ProductID != item->SaleForOriginalItem)
        return;
    // The sale price goes to x 30 and the full price to a group at -30, so the two stand side by
    // side. The label's height is kept because callers place it differently.
    if (priceLabel != nullptr)
        priceLabel->SetPosition(30.0f, priceLabel->GetPosition().y);
    auto *group = new CBasePositionableObject();
    group->SetPosition(-30.0f, 0.0f);
    button->AddChild(group);
    if (item->CostType == kMedallions)
    {
        CValueDisplay *value = MedallionValue(build, ReadUnsigned(full.Cost), group, 0.0f, -10.0f);
        value->AddForegroundSprite(build.Sprite(kCurrencySheet, "crossed_out"), 0.0f, 0.0f);
        return;
    }
    CTextObject *old = PriceText(build, &full, group, textY);
    old->AddChild(new CSprite(build.Sprite(kCurrencySheet, "crossed_out"), false, 0.0f, 3.0f));
    // Money texts are held to 55 units. Centred at -30 and 30 they then end at -2.5 and start at
    // 2.5, leaving a gap of 5. The cast gives null for a medallion display or a missing label, and
    // the shrinking is skipped.
    if (auto *text = dynamic_cast<CTextObject *>(priceLabel))
    {
        text->ShrinkToWidth(55.0f, 0.0f);
        old->ShrinkToWidth(55.0f, 0.0f);
    }
}

// Both flip directions get an entry, {0, 1} holding 1 and {1, 0} holding 0. The sides are pushed
// in argument order, and a side whose layout could not be made is left out instead of being passed
// as null. The caller attaches the returned flip card to its own card.
CFlipCard *MakeFlipCard(const SBuild &build, const char *side0, const char *side1,
                        const std::vector<CBasePositionableObject *> &faces)
{
    CFlipCard::tPairs pairs;
    pairs[0][1] = 1;
    pairs[1][0] = 0;
    std::vector<CCompoundSprite *> sides;
    for (const char *name : {side0, side1})
    {
        CCompoundSprite *side = build.Compound(kCardsFolder, name, nullptr);
        if (side != nullptr)
            sides.push_back(side);
    }
    return new CFlipCard(sides, faces, pairs);
}

// Hands back the face and, through the reference, its glow. A caller that reuses one glow variable
// for two faces must finish hanging parts on the first glow before it calls this again.
CBasePositionableObject *NewFace(const SBuild &build, CBasePositionableObject *&glow, const char *glowName)
{
    auto *face = new CBasePositionableObject();
    glow = build.Compound(kCardsFolder, glowName, face, 0.0f, kGlowY);
    // An empty node at the same height stands in for a glow that could not be made. Callers can
    // thus add art and ticks without a null test, and their offsets still hold.
    if (glow == nullptr)
    {
        glow = new CBasePositionableObject();
        glow->SetPosition(0.0f, kGlowY);
        face->AddChild(glow);
    }
    return face;
}

// The purchase flare: hidden and still until PlayPurchaseFlare runs it once.
CCompoundSprite *AddFlare(const SBuild &build, CBasePositionableObject *glow)
{
    CCompoundSprite *flare = build.Compound(kCardsFolder, "purchase_item_flare.json", glow);
    if (flare == nullptr)
        return nullptr;
    // Hiding and pausing go together: a paused flare would otherwise stay visible on its first
    // frame.
    flare->SetShown(false);
    if (flare->GetAnimation() != nullptr)
        flare->GetAnimation()->Pause(true);
    return flare;
}

CSprite *AddTick(const SBuild &build, CBasePositionableObject *glow, bool inUse)
{
    // The tick is created whether or not the item is in use, because SetToggleState later shows or
    // hides this same sprite.
    auto *tick = new CSprite(build.Sprite(kLobbySheet, "small_tick_icon"), false, 55.0f, -30.0f);
    tick->SetShown(inUse);
    glow->AddChild(tick);
    return tick;
}

// The owned face's equip button with its "ON"/"OFF" label, the hint under it and the in-use tick, set by inUse.
void AddToggle(const SBuild &build, CShopDisplayItem *card, CBasePositionableObject *face, const std::string &name,
               bool owned, bool inUse, CSprite *tick, IButtonDelegate *delegate)
{
    // The button stays disabled until the item is owned; SetOwned(true) enables it after a
    // purchase.
    CSpriteChangeButton *toggle = Button(build, name, "unlock_button_large", false, kCosmeticButtonY, face);
    toggle->SetDisabled(!owned);
    card->m_ToggleButton = toggle;
    card->m_OnOffText = Text(build, kTitleFont, "", toggle, 0.0f, -14.0f);
    // Measures from the button's lower edge. A half height of 40 at scale 0.9 gives 36, so the
    // hint sits at 19.
    const float hintY = toggle->GetHalfHeight() * toggle->GetScale().y - 17.0f;
    card->m_ToggleHintText = Text(build, kBodyFont, "", toggle, 0.0f, hintY, 0.8f);
    card->m_ActiveTick = tick;
    // Has to follow the three assignments above. The two texts start out empty, and SetToggleState
    // fills them and sets the tick through the card's fields.
    card->SetToggleState(inUse);
    Register(toggle, delegate);
}

// The buy button's price label of a skin or decal card, the sale rule and the prompt under the button.
void AddCosmeticPrice(const SBuild &build, const SItemCostData *item, CShopDisplayItem *card,
                      CSpriteChangeButton *button, std::uint64_t medallions, const std::string &prompt)
{
    // The medallion price is passed in by the caller because its source differs: a skin takes it
    // from its definition, a decal from the item's cost text.
    CBasePositionableObject *label = nullptr;
    if (item->CostType == kMedallions)
        label = MedallionValue(build, medallions, button, 0.0f, -10.0f);
    else
        label = PriceText(build, item, button, -15.0f);
    // The label has to exist by now, since a sale moves it aside and may shrink it.
    AddStruckPrice(build, item, button, label, -15.0f);
    const float noteY = button->GetHalfHeight() * button->GetScale().y - 17.0f;
    card->m_NoteText = Text(build, kBodyFont, prompt, button, 0.0f, noteY, 0.8f);
}

bool Contains(const std::vector<std::string> &list, const std::string &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A plain face for a cosmetic whose definition is missing: its name and a disabled "not for sale" button.
CFlipCard *MissingCosmeticCard(const SBuild &build, const SItemCostData *item, CShopDisplayItem *card)
{
    // The button is neither stored in the card nor registered with a delegate. SetOwned therefore
    // cannot enable it, and the card reports no purchase. The single face is shared out to no
    // owned side, so no tick, toggle or flare is made.
    CBasePositionableObject *glow = nullptr;
    CBasePositionableObject *face = NewFace(build, glow, "towers_bg_glow_complete.json");
    Text(build, kTitleFont, item->Name, face, 0.0f, 0.0f, 0.8f);
    CSpriteChangeButton *button =
        Button(build, "NotForSale_" + item->ProductID, "unlock_button_large", true, kCosmeticButtonY, face);
    button->SetDisabled(true);
    Text(build, kTitleFont, "NOT FOR SALE", button, 0.0f, -14.0f, 0.8f);
    CFlipCard *flip = MakeFlipCard(build, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {face});
    card->AddChild(flip);
    return flip;
}
} // namespace

CShopDisplayItem::CShopDisplayItem(CGameSystemPointers *pointers, const SItemCostData *item)
      : m_GameSystemPointers(pointers), m_Item(item),
        m_AssetBag(boost::shared_ptr<CAssetBag>(new CAssetBag(pointers, "ShopDisplayItem")))
{
}

CShopDisplayItem::~CShopDisplayItem()
{
    // The children are deleted here in the body, while the asset bag member still exists; members
    // are destroyed afterwards. The item record is forgotten, not deleted.
    DeleteChildren();
    m_Item = nullptr;
}

void CShopDisplayItem::Render(bool withChildren)
{
    // A hidden card returns before the matrix work. A visible one brings its world matrix up to
    // date before the base class draws it and its children.
    if (!m_visible)
        return;
    UpdateWorldMatrix(false);
    CBaseScrollerItem::Render(withChildren);
}

void CShopDisplayItem::Process(const float &)
{
    // A flare that has run to its end leaves the card as it was.
    if (m_PurchaseFlare != nullptr && m_PurchaseFlare->IsShown() && m_PurchaseFlare->GetAnimation() != nullptr &&
        m_PurchaseFlare->GetAnimation()->GetState() == CAnimationSystem::eState_Stopped)
        m_PurchaseFlare->SetShown(false);
    // Ads can be switched off while the card is on screen, for example by a purchase. The profile
    // is asked again on each call as long as the mark is visible; once hidden, the mark is not
    // shown again here.
    if (m_RemovesForcedAdsIcon != nullptr && m_RemovesForcedAdsIcon->IsShown() &&
        !SBuild(m_GameSystemPointers).ForcedAds())
        m_RemovesForcedAdsIcon->SetShown(false);
    if (m_FadeOwnedText && m_OwnedText != nullptr)
    {
        // Fades the counter by the card's distance from the middle of the screen. On a screen 480
        // units wide the middle is 240: a card at 240 shows the text fully, one at 265 at half
        // strength, and from 290 on it is invisible. The formula reaches 0 exactly at the limit,
        // so the text does not jump.
        const float centre = static_cast<float>(GetScreenMetrics()->logicalWidth) * 0.5f;
        const float d = std::fabs(GetWorldPosition().x - centre);
        const float a = d > kOwnedFadeDistance ? 0.0f : 1.0f - d / kOwnedFadeDistance;
        m_OwnedText->SetColourMultiplier(1.0f, 1.0f, 1.0f, a);
    }
}

// Changes looks alone; the profile is not written. Cards without a toggle leave these three fields
// null and pass through untouched.
void CShopDisplayItem::SetToggleState(bool on)
{
    if (m_OnOffText != nullptr)
    {
        m_OnOffText->SetText(on ? "ON" : "OFF");
        m_OnOffText->SetColour(on ? kOnColour : kOffColour);
    }
    if (m_ToggleHintText != nullptr)
        m_ToggleHintText->SetText(on ? "Tap to deactivate" : "Tap to activate");
    if (m_ActiveTick != nullptr)
        m_ActiveTick->SetShown(on);
}

void CShopDisplayItem::SetOwned(bool owned)
{
    // The two buttons are opposites: owning the item disables buying and enables the toggle. The
    // flip card is not turned here, so the caller has to change the side itself.
    if (m_BuyButton != nullptr)
        m_BuyButton->SetDisabled(owned);
    if (m_ToggleButton != nullptr)
        m_ToggleButton->SetDisabled(!owned);
}

void CShopDisplayItem::PlayPurchaseFlare()
{
    if (m_PurchaseFlare == nullptr || m_PurchaseFlare->GetAnimation() == nullptr)
        return;
    // Shown and rewound before it plays, so a second purchase starts the flare from the beginning
    // instead of from its last frame. Process hides it again when the animation has stopped.
    m_PurchaseFlare->SetShown(true);
    m_PurchaseFlare->GetAnimation()->SetTime(0.0f, true);
    m_PurchaseFlare->GetAnimation()->Play(true, true);
}

void CShopDisplayItem::SetOwnedFormat(const std::string &format)
{
    // The text on screen is not rewritten. The new format takes effect at the next SetOwnedCount,
    // so it has to be set before the count. An empty format brings back the default.
    m_OwnedFormat = format.empty() ? kDefaultOwnedFormat : format;
}

void CShopDisplayItem::SetOwnedCount(std::int64_t count)
{
    if (m_OwnedText == nullptr)
        return;
    // The count is passed as a signed 64-bit argument, which is what a pattern such as "%lli wins
    // remaining" expects: 5 gives "5 wins remaining". Before a creator has made the text, the call
    // has no effect and the count is not remembered.
    const std::string &format = m_OwnedFormat.empty() ? std::string(kDefaultOwnedFormat) : m_OwnedFormat;
    m_OwnedText->SetText(Format(format, {LocFormat::SArgument::Signed(count)}));
}

void CShopDisplayItem::UseCardAssets()
{
    // Registers the sheet and fonts with the card's own asset bag, so their use is tied to this
    // card. Creators that need more register the extra assets in the same bag.
    m_AssetBag->StartUsing(CAssetBag::eAssetType_Texture, "shared_sheet");
    for (const char *font : {kBodyFont, kOwnedFont, kBadgeFont, kTitleFont, kBodyFont, kBodyFont})
        m_AssetBag->StartUsing(CAssetBag::eAssetType_Font, font);
}

CCompoundSprite *CShopDisplayItem::CreateLimitedTimeBadge(CTextureManager *textures)
{
    if (textures == nullptr)
        return nullptr;
    auto *badge = new CCompoundSprite(CVec2(-55.0f, -85.0f),
                                      textures->LoadCompound(kLobbyFolder, "limited_time_only.json", true), nullptr);
    if (CAnimationSystem *animation = badge->GetAnimation())
    {
        // The shared phase runs downwards, 0, -0.1, -0.2 and so on, and fmod keeps the sign, so a
        // negative rest is lifted by one length. For an animation of length 2 the third badge made
        // stands at 1.8. A length of 0 is caught first, because fmod by zero gives no number.
        const float length = animation->GetLength();
        float phase = length > 0.0f ? std::fmod(g_limitedTimePhase, length) : 0.0f;
        if (phase < 0.0f)
            phase += length;
        animation->SetTime(phase, true);
        animation->Pause(true);
    }
    // Moves on for a badge without an animation too, but not when the function has returned early
    // for want of a texture manager.
    g_limitedTimePhase -= 0.1f;
    return badge;
}

CCompoundSprite *CShopDisplayItem::CreateSaleBanner(CBasePositionableObject *parent,
                                                    const boost::shared_ptr<CFont> &font, bool forcedAds,
                                                    CTextureManager *textures)
{
    if (textures == nullptr)
        return nullptr;
    // With a null parent the caller has to take the returned banner. The caption sits 5 units
    // further right while ads are on.
    auto *banner = new CCompoundSprite(CVec2(0.0f, -15.0f),
                                       textures->LoadCompound(kLayoutFolder, "sale_banner_card.json", true), nullptr);
    if (parent != nullptr)
        parent->AddChild(banner);
    banner->AddChildAtFront(new CTextObject(CVec2(forcedAds ? 5.0f : 0.0f, -2.0f), font, "Special Offer"));
    return banner;
}

CCompoundSprite *CShopDisplayItem::CreateBoostBadge(int kind, int multiplier, bool club, CTextureManager *textures,
                                                    CFontManager *fonts)
{
    // Kind 1 is energy and kind 2 medallions; another kind gives null. The club flag changes the
    // layout and adds the extra caption for medallions alone. The badge comes back at the origin
    // with no parent, so the caller places it and adds it to a face. The multiplier is printed as
    // given; the callers leave out values below 2.
    const char *layout = nullptr;
    if (kind == 1)
        layout = "store_boost_energy.json";
    else if (kind == 2)
        layout = club ? "store_boost_club_medallions.json" : "store_boost_medallions.json";
    if (layout == nullptr || textures == nullptr)
        return nullptr;
    auto *badge = new CCompoundSprite(CVec2(), textures->LoadCompound(kBoostFolder, layout, true), nullptr);
    badge->SetScale(0.8f, 0.8f);
    if (badge->GetAnimation() != nullptr)
        badge->GetAnimation()->Pause(true);
    const boost::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont(kBadgeFont) : boost::shared_ptr<CFont>();
    auto *amount = new CTextObject(CVec2(12.0f, 2.0f), font, Format("x%d", {multiplier}));
    amount->SetScale(0.9f, 0.9f);
    badge->AddChildAtFront(amount);
    if (kind == 2 && club)
    {
        auto *bonus = new CTextObject(CVec2(1.0f, 10.0f), font, "CLUB\nBONUS!");
        bonus->SetScale(0.75f, 0.75f);
        bonus->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        badge->AddChildAtFront(bonus);
    }
    return badge;
}

// Builds a two-sided card for an ordinary product: side 0 offers it, side 1 shows it as purchased.
// The item must not be null. The builder is run twice on the same card, and its purchasedFace
// argument decides which run fills the buy button and the counter.
CShopDisplayItem *CShopDisplayItem::Create(const SItemCostData *item, CGameSystemPointers *pointers,
                                           IButtonDelegate *delegate)
{
    const SBuild build(pointers);
    const bool ownedAtBuild = item->PurchaseLimit == 1 && build.HasPremium(item->ProductID);
    auto *card = new CShopDisplayItem(pointers, item);
    const bool gold = item->ProductID == "FreeMedallionsOffer";
    // The gold offer keeps its gold look on both sides. Other products have a grey back, and one
    // that is already owned gets a grey front too.
    const char *side0 = gold           ? "blue_gold_card_back_to_front.json"
                        : ownedAtBuild ? "blue_card_back_to_front_greyed.json"
                                       : "blue_card_back_to_front.json";
    const char *side1 = gold ? "blue_gold_card_back_to_front.json" : "blue_card_back_to_front_greyed.json";
    CBasePositionableObject *offer = BuildItemFace(pointers, item, card, false);
    CBasePositionableObject *purchased = BuildItemFace(pointers, item, card, true);
    CFlipCard *flip = MakeFlipCard(build, side0, side1, {offer, purchased});
    card->AddChild(flip);
    card->m_Card = flip;
    // A one-time product the profile already has starts on its purchased side. Products that can
    // be bought repeatedly stay on the offer.
    if (ownedAtBuild)
        flip->SetSide(1);
    // Comes after both faces are built, because the button field is filled by the offer run of
    // BuildItemFace.
    Register(card->m_BuyButton, delegate);
    return card;
}

CBasePositionableObject *CShopDisplayItem::BuildItemFace(CGameSystemPointers *pointers, const SItemCostData *item,
                                                         CShopDisplayItem *card, bool purchasedFace)
{
    const SBuild build(pointers);
    // Amounts are looked up by the store id where there is one, else by the item's own id.
    const std::string &product = item->StoreProductID.empty() ? item->ProductID : item->StoreProductID;
    const std::uint64_t medBase = build.game != nullptr ? build.game->GetBaseMedallionsForProduct(product) : 0;
    const std::uint64_t med = build.game != nullptr ? build.game->GetMedallionsForProduct(product) : 0;
    // Whole-number division gives the multiplier: 500 raised to 1000 is 2, while 500 raised to 750
    // is 1 and earns no badge. A base of 0 gives 0 and avoids dividing by zero. The bonus flag
    // below is set by a rise of any size, so the 750 case still counts as a bonus.
    const std::uint64_t medMult = medBase == 0 ? 0 : med / medBase;
    const std::uint64_t enBase = build.game != nullptr ? build.game->GetBaseEnergyForProduct(product) : 0;
    const std::uint64_t en = build.game != nullptr ? build.game->GetEnergyForProduct(product) : 0;
    const std::uint64_t enMult = enBase == 0 ? 0 : en / enBase;
    const bool bonusActive = medBase < med || enBase < en;
    CPremiumItemsManager *catalogue = pointers != nullptr ? pointers->m_pPremiumItemsManager : nullptr;
    // Items that do not ask for the check are available. The others need the catalogue to list
    // them as limited-time or on sale, and without a catalogue they stay disabled.
    const bool available = !item->CheckSKUForEnable ||
                           (catalogue != nullptr &&
                            (catalogue->IsLimitedTimeItem(item->ProductID) || catalogue->IsOnIAPSale(item->ProductID)));
    const bool ownedOnce = item->PurchaseLimit == 1 && build.HasPremium(item->ProfilePurchaseID);
    const bool club = build.Club();

    card->UseCardAssets();
    CBasePositionableObject *glow = nullptr;
    const bool gold = item->ProductID == "FreeMedallionsOffer";
    CBasePositionableObject *face =
        NewFace(build, glow, gold ? "towers_bg_glow_gold_complete.json" : "towers_bg_glow_complete.json");
    CCompoundSprite *flare = AddFlare(build, glow);
    // Both runs create a flare, but just one is recorded. A one-time item (limit 1) uses the flare
    // on the purchased face, and a repeatable item the one on the offer face, the side its card
    // stays on. The other flare remains hidden.
    if ((item->PurchaseLimit != 1) != purchasedFace)
        card->m_PurchaseFlare = flare;
    // Null when the item names no icon or there is no texture manager. Code below that hangs
    // things on the art falls back to the glow.
    CCompoundSprite *art = build.Compound(kStoreFolder, item->Icon, glow);
    Still(art);
    // The counter exists on the offer face alone, so the second run does not replace the card's
    // pointer to it.
    if (!purchasedFace)
    {
        card->m_OwnedText = Text(build, kOwnedFont, "", face, 0.0f, 111.0f);
        if (item->UnlockType == "PowerXP_Multiplier")
        {
            card->SetOwnedFormat("%lli wins remaining");
            card->m_FadeOwnedText = true;
            // The factor is read from the product id, 10 for an id containing "X10" and 3 for one
            // containing "X3". With neither, or without a profile, the counter stays empty. The
            // format was set just before, so the count is written with it.
            const std::int32_t factor = item->ProductID.find("X10") != std::string::npos  ? 10
                                        : item->ProductID.find("X3") != std::string::npos ? 3
                                                                                          : 0;
            if (factor != 0 && build.profile != nullptr)
                card->SetOwnedCount(build.profile->GetPowerTrees().GetXPBonusWins(factor));
        }
    }
    // Collects amounts and badges in one group, which can be lifted above the rest of the face in
    // one step at the end.
    auto *content = new CBasePositionableObject();
    face->AddChild(content);

    std::vector<CBasePositionableObject *> amounts;
    CBasePositionableObject *medDisplay = nullptr;
    if (med != 0)
    {
        if (item->UnlockType == "ClubUnlock" && (item->Tags & StoreItemTags::PACK) == 0)
        {
            // A club unlock that is not a pack shows its medallions on the art itself, with the
            // current amount passed as both base and value. The display is left out of the amounts
            // list, so the shifts further down do not touch it. Its height is 35, or 23 for a sale
            // item, and 10 less while a bonus runs.
            medDisplay = CreateAmountDisplay(eValueDisplayType_Medallions, static_cast<std::int64_t>(med),
                                             static_cast<std::int64_t>(med), pointers, true);
            const float y = (item->SaleForOriginalItem.empty() ? 35.0f : 23.0f) - (bonusActive ? 10.0f : 0.0f);
            medDisplay->SetPosition(-15.0f, y);
            (art != nullptr ? static_cast<CBasePositionableObject *>(art) : glow)->AddChild(medDisplay);
        }
        else
        {
            medDisplay = CreateAmountDisplay(eValueDisplayType_Medallions, static_cast<std::int64_t>(medBase),
                                             static_cast<std::int64_t>(med), pointers, false);
            medDisplay->SetPosition(0.0f, 40.0f);
            content->AddChild(medDisplay);
            amounts.push_back(medDisplay);
        }
        // A badge needs a multiplier of at least 2, as x1 would announce nothing.
        if (medMult >= 2)
        {
            CCompoundSprite *badge = CreateBoostBadge(2, static_cast<int>(medMult), club, build.textures, build.fonts);
            if (badge != nullptr)
            {
                badge->SetPosition(kBadgeX, kBadgeY);
                content->AddChild(badge);
                card->m_MedallionBoostBadge = badge;
            }
        }
    }
    if (item->CostType == "Ad")
    {
        // Ad offers take their multiplier from the game per product, separately from the store
        // amounts above. Their badge goes into the medallion field for energy offers as well, and
        // a later energy badge would push it down like a medallion one.
        const std::int32_t adMult = build.game != nullptr ? build.game->GetAdRewardMultiplier(item->ProductID) : 0;
        const bool energyOffer = item->ProductID == "FreeEnergy";
        if (adMult >= 2)
        {
            CCompoundSprite *badge = CreateBoostBadge(energyOffer ? 1 : 2, adMult, false, build.textures, build.fonts);
            if (badge != nullptr)
            {
                badge->SetPosition(kBadgeX, kBadgeY);
                content->AddChild(badge);
                card->m_MedallionBoostBadge = badge;
            }
        }
        const char *icon = energyOffer                                ? "watch_video_icon_energy"
                           : item->ProductID == "FreeMedallionsOffer" ? "offer_icon_medallions"
                                                                      : "watch_video_icon_medallions";
        content->AddChild(new CSprite(build.Sprite(kCurrencySheet, icon), false, 0.0f, 40.0f));
    }
    if (en != 0)
    {
        CBasePositionableObject *enDisplay =
            CreateAmountDisplay(eValueDisplayType_Energy, static_cast<std::int64_t>(enBase),
                                static_cast<std::int64_t>(en), pointers, false);
        enDisplay->SetPosition(0.0f, 40.0f);
        content->AddChild(enDisplay);
        amounts.push_back(enDisplay);
        if (enMult >= 2)
        {
            CCompoundSprite *badge = CreateBoostBadge(1, static_cast<int>(enMult), club, build.textures, build.fonts);
            if (badge != nullptr)
            {
                badge->SetPosition(kBadgeX, kBadgeY);
                content->AddChild(badge);
                card->m_EnergyBoostBadge = badge;
                // The energy badge takes the corner and the medallion badge moves below it. The
                // corner is at -84, so with a badge 40 high the other goes to 40 - 89 = -49: 35
                // lower, a badge height less an overlap of 5.
                if (card->m_MedallionBoostBadge != nullptr)
                {
                    const float h = badge->GetHalfHeight() * 2.0f * badge->GetScale().y;
                    card->m_MedallionBoostBadge->SetPosition(kBadgeX, h - 89.0f);
                }
            }
        }
        // Two amounts share the row at -40 and 40. The count test makes sure the medallions are in
        // the content group; a club unlock's display on the art stays where it is.
        if (medDisplay != nullptr && amounts.size() == 2)
        {
            medDisplay->SetPosition(-40.0f, medDisplay->GetPosition().y);
            enDisplay->SetPosition(40.0f, enDisplay->GetPosition().y);
        }
    }
    // With a bonus running, the amounts in the content group move from y 40 to 50.
    if (bonusActive)
    {
        for (CBasePositionableObject *amount : amounts)
            amount->SetPosition(amount->GetPosition().x, amount->GetPosition().y + 10.0f);
    }

    CTextObject *title = Text(build, kTitleFont, item->Name, face, 0.0f, 3.0f, 0.8f);
    title->SetSpacing(CVec2(0.0f, 4.0f));
    title->SetWrapWidth(true, 200.0f);
    if (!item->Tagline.empty())
        Wrapped(build, kBodyFont, item->Tagline, face, 20.0f, 200.0f, 0.7f);

    // The button's name carries the cost type and the product id, as in "Buy_Medallions_SomeItem".
    // With an empty cost type the two underscores stand next to each other.
    CSpriteChangeButton *button =
        Button(build, "Buy_" + item->CostType + "_" + item->ProductID, "unlock_button_medium", true, kButtonY, face);
    // The purchased face reuses the same button as a disabled plate for its caption. On the offer
    // face it is disabled for an unavailable item or a one-time item already owned.
    button->SetDisabled(!available || ownedOnce || purchasedFace);
    if (!purchasedFace)
    {
        card->m_BuyButton = button;
        CBasePositionableObject *label = nullptr;
        // An ad offer prints its cost text as written, a medallion price is parsed into a number,
        // and anything else goes through the product price lookup.
        if (item->CostType == "Ad")
            label = Text(build, kTitleFont, item->Cost, button, 0.0f, 0.0f);
        else if (item->CostType == kMedallions)
            label = MedallionValue(build, ReadUnsigned(item->Cost), button, 0.0f, 0.0f);
        else
            label = PriceText(build, item, button, 0.0f);
        // Needed for the ad text; the money label has this alignment already. The cast gives null
        // for a medallion display, which is left as it is.
        if (auto *text = dynamic_cast<CTextObject *>(label))
            text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        AddStruckPrice(build, item, button, label, 0.0f);
        // Depends on the sale link alone, so the banner appears even when the full-price record
        // was not found and no struck price was drawn.
        if (!item->SaleForOriginalItem.empty())
            CreateSaleBanner(face, build.Font(kBodyFont), build.ForcedAds(), build.textures);
        if (!item->Description.empty())
        {
            // The description starts lower when there is less above it to share the space with: 40
            // without amounts, 30 with amounts and a tagline, 20 with amounts alone. An item
            // offset of 2.5 on a base of 20 is cut to 22, a whole unit.
            const float b = med == 0 && en == 0 ? 40.0f : !item->Tagline.empty() ? 30.0f : 20.0f;
            CTextObject *description = Wrapped(build, kBodyFont, item->Description, face,
                                               std::trunc(item->DescriptionOffsetY + b), 210.0f, 0.72f);
            std::string oldNumber;
            std::string newNumber;
            const float xpMult = catalogue != nullptr ? catalogue->GetXpMultAdditionalPurchaseMult() : 1.0f;
            // A buyer who already has an experience multiplier gets more from another one. A value
            // of 100 with a factor of 1.5 strikes out "100" and writes "150". The small margin
            // over 1 keeps rounding noise in the factor from striking out a number to print the
            // same one again.
            if (item->UnlockType == "PowerXP_Multiplier" && build.profile != nullptr &&
                build.profile->GetUnlocks().HasBoughtXPMultiplier && xpMult > 1.0001f)
            {
                oldNumber = Format("%d", {item->UpgradeableValue});
                newNumber = Format("%d", {static_cast<int>(std::trunc(xpMult * item->UpgradeableValue))});
            }
            else if (item->UnlockType == "ClubUnlock" && medBase < med)
            {
                // For a club unlock the base amount is struck out in favour of the raised one. The
                // description has to contain the number as plain digits, with no separators, for
                // the search below to find it.
                oldNumber = Format("%llu", {LocFormat::SArgument::Unsigned(medBase)});
                newNumber = Format("%llu", {LocFormat::SArgument::Unsigned(med)});
            }
            // Layout is lazy: the glyph quads exist only once the text is laid out.
            description->RefreshVertices();
            CTextObject::SGlyphRect rect;
            // Three conditions guard the strike: there is an old number, the description mentions
            // it, and the laid-out text yields a rectangle for it. If one fails, the description
            // stays as written.
            if (!oldNumber.empty() && item->Description.find(oldNumber) != std::string::npos &&
                description->FindGlyphRect(oldNumber, rect))
            {
                const float cx = (rect.left + rect.right) * 0.5f;
                const float cy = (rect.top + rect.bottom) * 0.5f;
                SSpriteInfo *strike = build.Sprite(kCurrencySheet, "crossed_out");
                auto *cross = new CSprite(strike, false, cx, cy);
                // Stretches the cross to the width of the number: 30 units of digits and a sprite
                // 60 wide give 0.5. A missing or zero-width sprite keeps its scale, which avoids a
                // division by zero.
                if (strike != nullptr && strike->width > 0.0f)
                    cross->SetScale((rect.right - rect.left) / strike->width, 1.0f);
                description->AddChild(cross);
                // The new number goes 11 units below the struck one. Both are children of the
                // description, so they move with it.
                description->AddChild(new CTextObject(CVec2(cx - 1.0f, cy + 11.0f), description->GetFont(), newNumber));
            }
        }
        AddOfferMarks(build, item, card, face, true);
    }
    else
    {
        // A free offer is not bought, so its second face says that it is not available at the
        // moment instead of calling it purchased.
        const bool free = item->ProductID == "FreeEnergy" || item->ProductID == "FreeMedallions" ||
                          item->ProductID == "FreeMedallionsOffer";
        Text(build, kTitleFont, free ? "NOT AVAILABLE" : "PURCHASED", button, 0.0f, -5.0f);
    }
    if (bonusActive && item->UnlockType != "ClubUnlock")
    {
        const bool both = med != 0 && en != 0;
        // With both amounts shown, the label hangs near the button's left edge: a half width of 70
        // at scale 0.9 gives 10 - 63 = -53. With one amount it sits at -50 and a little lower.
        const float x = both ? std::trunc(10.0f - button->GetHalfWidth() * button->GetScale().x) : -50.0f;
        CTextObject *now = Text(build, kTitleFont, "Now!", content, x, both ? 28.0f : 34.0f, 0.75f);
        now->SetAngle(-20.0f);
    }
    // A store-wide sale event naming the product marks the offer face.
    if (!purchasedFace && catalogue != nullptr && catalogue->IsInIAPSaleEvent(item->ProductID))
    {
        const auto mark = [&](const char *sprite, float x, float y)
        {
            auto *made = new CSprite(build.Sprite(kCurrencySheet, sprite), false, x, y);
            made->SetScale(kIAPSaleMarkScale, kIAPSaleMarkScale);
            face->AddChild(made);
        };
        mark("iap_sale_banner", 0.0f, -90.0f);
        mark("iap_sale_badge", -50.0f, 80.0f);
    }
    // The content group draws above everything else on the face.
    face->RemoveChild(content);
    // The group was detached a moment ago without being deleted. Adding it again puts it last
    // among the children, so whatever is added to the face after this point would cover the
    // amounts and badges.
    face->AddChild(content);
    return face;
}

// A consumable tower can be bought again and again, so this card has a single face, a stock
// counter and no toggle. The flip card comes back to the caller already attached to the card. The
// item and card must not be null.
CFlipCard *CShopDisplayItem::CreateOneUseTowerCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                                   const SItemCostData *item, CShopDisplayItem *card, bool)
{
    const SBuild build(pointers);
    card->UseCardAssets();
    card->m_AssetBag->StartUsing(CAssetBag::eAssetType_Font, kStockFont);
    const std::string &towerType = item->TowerType.empty() ? item->ProfilePurchaseID : item->TowerType;
    // The tower's name is turned into a flag for the inventory lookup. Without a factory the flag
    // is 0, and a flag of 0 means a stock of 0 without asking the profile.
    const std::uint64_t flag = pointers != nullptr && pointers->m_pTowerFactory != nullptr
                                   ? pointers->m_pTowerFactory->StringToFlag(0, towerType)
                                   : 0;
    const std::int64_t stock = build.profile != nullptr && flag != 0 ? build.profile->GetTowerInventoryCount(flag) : 0;

    CBasePositionableObject *glow = nullptr;
    CBasePositionableObject *face = NewFace(build, glow, "towers_bg_glow_complete.json");
    card->m_PurchaseFlare = AddFlare(build, glow);
    CCompoundSprite *art = build.Compound(kStoreFolder, item->Icon, glow);
    Still(art);
    if (art != nullptr)
        art->SetScale(0.9f, 0.9f);
    card->m_OwnedText = Text(build, kStockFont, "", face, 60.0f, -19.0f);
    card->m_OwnedText->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    card->m_OwnedText->SetColour(kStockColour);
    // Has to come after the text is stored in the card, since SetOwnedCount does nothing without
    // it.
    card->SetOwnedCount(stock);
    AddOfferMarks(build, item, card, face, false);
    CTextObject *title = Text(build, kTitleFont, item->Name, face, 0.0f, 0.0f, 0.8f);
    title->SetSpacing(CVec2(0.0f, 4.0f));
    Wrapped(build, kBodyFont, item->Description, face, 40.0f, 210.0f, 0.72f);

    CSpriteChangeButton *button =
        Button(build, "Buy_" + item->CostType + "_" + item->ProductID, "unlock_button_medium", true, kButtonY, face);
    card->m_BuyButton = button;
    // The label names the route a purchase takes: a "Medallions" item whose id is a store product is bought
    // for money, any other for medallions.
    if (item->CostType == kMedallions)
    {
        // Money applies when the item costs at least 1 cent and the product catalogue knows its
        // id. A price of 499 is passed as hundredths with the store's currency symbol. Without a
        // catalogue manager the symbol is empty and the number stands alone.
        if (item->CostInCents >= 1 && ProductCatalogue::FindProductByGenericName(item->ProductID) != nullptr)
        {
            CPremiumItemsManager *catalogue = pointers != nullptr ? pointers->m_pPremiumItemsManager : nullptr;
            const std::string symbol =
                catalogue != nullptr ? catalogue->GetProductCurrencySymbol(item->StoreProductID) : std::string();
            auto *money =
                new CValueDisplay(item->CostInCents, build.Font(kTitleFont), pointers, CValueDisplay::kAlignCentre,
                                  CValueDisplay::kIconKeepsPlace, eValueDisplayType_Hundredths, symbol, "", false);
            button->AddChild(money);
        }
        else
            MedallionValue(build, ReadUnsigned(item->Cost), button, 0.0f, 0.0f);
    }
    else
        PriceText(build, item, button, 0.0f);
    Register(button, delegate);

    // The same face is given for both sides, so the card shows its offer whichever way it is
    // turned, and one set of stored pointers serves both.
    CFlipCard *flip = MakeFlipCard(build, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {face, face});
    card->AddChild(flip);
    flip->SetSide(1);
    return flip;
}

CFlipCard *CShopDisplayItem::CreateDecalCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                             const SItemCostData *item, CShopDisplayItem *card, bool)
{
    const SBuild build(pointers);
    card->UseCardAssets();
    // Either record is enough: the decal is unlocked in the profile, or the profile holds the
    // product itself. Without a profile both answers are no, and the card starts as an offer.
    const bool owned = (build.profile != nullptr && !build.profile->IsDecalLocked(item->ProfilePurchaseID)) ||
                       build.HasPremium(item->ProductID);
    const bool inUse = build.profile != nullptr && build.profile->GetItems().ZorbDecal == item->ProfilePurchaseID;
    const std::string prompt = item->IsBundle ? "Get this decal bundle?" : "Get this decal?";
    // Runs once per face, as the two faces need art objects of their own. An icon named by the
    // item takes precedence; otherwise the picture is assembled from the decal, or from the list
    // of decals for a bundle, using the card's asset bag.
    const auto art = [&](CBasePositionableObject *glow)
    {
        if (!item->Icon.empty())
        {
            CCompoundSprite *icon = build.Compound(kStoreFolder, item->Icon, glow);
            Still(icon);
            if (icon != nullptr)
                icon->SetScale(0.9f, 0.9f);
            return;
        }
        CBasePositionableObject *display =
            item->IsBundle ? Decal::CreateDisplay(item->DecalsOfBundle, card->m_AssetBag, build.textures)
                           : Decal::CreateDisplay(item->ProfilePurchaseID, card->m_AssetBag, build.textures);
        if (display != nullptr)
            glow->AddChild(display);
    };
    const auto title = [&](CBasePositionableObject *face)
    { Text(build, kTitleFont, item->Name, face, 0.0f, 15.0f)->SetSpacing(CVec2(0.0f, 4.0f)); };

    CBasePositionableObject *glow = nullptr;
    CBasePositionableObject *offer = NewFace(build, glow, "towers_bg_glow_complete.json");
    art(glow);
    AddOfferMarks(build, item, card, offer, false);
    title(offer);
    CSpriteChangeButton *buy = Button(build, "Buy_" + item->UnlockType + "_" + item->ProductID, "unlock_button_large",
                                      true, kCosmeticButtonY, offer);
    buy->SetDisabled(owned);
    card->m_BuyButton = buy;
    // The price is taken from the item's cost text here, and read as a number just for medallion
    // items.
    AddCosmeticPrice(build, item, card, buy, ReadUnsigned(item->Cost), prompt);
    Register(buy, delegate);

    // The glow variable now refers to the second face. The flare, art and tick below therefore
    // land on the owned side, and the offer face is finished by this point.
    CBasePositionableObject *ownedFace = NewFace(build, glow, "towers_bg_glow_complete.json");
    card->m_PurchaseFlare = AddFlare(build, glow);
    art(glow);
    CSprite *tick = AddTick(build, glow, inUse);
    title(ownedFace);
    AddToggle(build, card, ownedFace, "Toggle_" + item->UnlockType + "_" + item->ProductID, owned, inUse, tick,
              delegate);

    CFlipCard *flip =
        MakeFlipCard(build, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {offer, ownedFace});
    card->AddChild(flip);
    // The card opens on the side that matches ownership at this moment; a later change needs
    // SetOwned for the buttons and a flip by the caller.
    flip->SetSide(owned ? 1 : 0);
    return flip;
}

CFlipCard *CShopDisplayItem::CreateSkinCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                            const SItemCostData *item, CShopDisplayItem *card, bool)
{
    const SBuild build(pointers);
    card->m_AssetBag->StartUsing(CAssetBag::eAssetType_Texture, "basic_avatars");
    card->m_AssetBag->StartUsing(CAssetBag::eAssetType_Texture, "shop_towers");
    const bool towerSkin = item->UnlockType == "TowerSkin";
    // Tower skins and projectile skins share one list type, so one pointer serves both and the
    // rest of the function can ignore the difference.
    CProjectileSkinDataList *list = pointers == nullptr ? nullptr
                                    : towerSkin         ? pointers->m_pTowerSkinList
                                                        : pointers->m_pProjectileSkinList;
    SProjectileSkinInfo *skin = nullptr;
    // An unlock type that is neither of the two leaves the skin null, and the card falls back to
    // the plain one below, as for an unknown id.
    if (list != nullptr && (towerSkin || item->UnlockType == "ProjectileSkin"))
        skin = list->GetInfo(item->ProfilePurchaseID, false);
    if (skin == nullptr)
    {
        QXAssert(false, "Missing info");
        return MissingCosmeticCard(build, item, card);
    }
    const std::string &product = item->StoreProductID.empty() ? item->ProductID : item->StoreProductID;
    const std::uint64_t medBase = build.game != nullptr ? build.game->GetBaseMedallionsForProduct(product) : 0;
    const std::uint64_t med = build.game != nullptr ? build.game->GetMedallionsForProduct(product) : 0;
    const std::uint64_t medMult = medBase == 0 ? 0 : med / medBase;
    const bool club = build.Club();
    // Stands in for a missing profile: its default lists make the skin count as neither owned nor
    // active. It is static, so the reference below stays valid.
    static const SProfileUnlocks kNoUnlocks;
    const SProfileUnlocks &unlocks = build.profile != nullptr ? build.profile->GetUnlocks() : kNoUnlocks;

    // A required skin without a definition gives null and is treated as no requirement, so the
    // skin can still be bought.
    const SProjectileSkinInfo *prerequisite =
        skin->requiresSkin.empty() || list == nullptr ? nullptr : list->GetInfo(skin->requiresSkin, false);
    bool owned = false;
    bool inUse = false;
    bool prerequisiteMet = true;
    std::string prompt;
    CTowerFactory *towers = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    if (towerSkin)
    {
        const std::uint64_t towerFlag =
            skin->requiresTower.empty() || towers == nullptr ? 0 : towers->StringToFlag(0, skin->requiresTower);
        // Without a profile the tower counts as unlocked. A skin that names no tower is not held
        // back by one.
        const bool towerLocked =
            !skin->requiresTower.empty() && build.profile != nullptr && build.profile->IsTowerLocked(towerFlag);
        owned = Contains(unlocks.TowerSkinUnlocks, skin->id);
        // Active tower skins are kept in a list, so several can be in use together. The projectile
        // branch compares with a single id, so one projectile skin is active at a time.
        inUse = Contains(unlocks.ActiveTowerSkins, skin->id);
        // A tower skin's prerequisite comes from the tower-skin list, so it may be owned in either list.
        prerequisiteMet =
            !towerLocked && (prerequisite == nullptr || Contains(unlocks.TowerSkinUnlocks, skin->requiresSkin) ||
                             Contains(unlocks.ProjectileSkinUnlocks, skin->requiresSkin));
        // The prompt names the required skin whether or not the player has it. A locked tower is
        // reported in its place, since both have to be met and there is room for one line. Without
        // a tower factory the raw tower name is printed.
        prompt = prerequisite != nullptr ? Format("Requires %s", {prerequisite->displayName}) : "Get this tower skin?";
        if (towerLocked)
            prompt =
                Format("Requires %s", {towers != nullptr ? towers->FlagToString(1, towerFlag) : skin->requiresTower});
    }
    else
    {
        owned = Contains(unlocks.ProjectileSkinUnlocks, skin->id);
        // Unlike the tower branch, a projectile skin's requirement is looked up in the projectile
        // unlocks alone.
        prerequisiteMet = prerequisite == nullptr || Contains(unlocks.ProjectileSkinUnlocks, skin->requiresSkin);
        inUse = unlocks.ProjectileSkin == skin->id;
        prompt =
            prerequisite != nullptr ? Format("Requires %s", {prerequisite->displayName}) : "Get these projectiles?";
    }
    // A tower skin shows the icon of the tower it dresses, when the tower and its shop icon exist.
    SSpriteInfo *towerIcon = nullptr;
    if (towerSkin && towers != nullptr && build.textures != nullptr && !skin->requiresTower.empty())
    {
        // The sprite is checked for on the sheet before it is fetched. When the tower or its icon
        // is missing, the pointer stays null and the corner mark is left out on both faces.
        const STowerInfo *tower = towers->GetInfoForType(towers->StringToFlag(0, skin->requiresTower));
        if (tower != nullptr && build.textures->HasSprite("shop_towers", tower->icon))
            towerIcon = build.Sprite("shop_towers", tower->icon);
    }
    // The icon belongs to the glow and the small tower mark to the face, which is why this helper
    // takes both.
    const auto art = [&](CBasePositionableObject *face, CBasePositionableObject *glow)
    {
        CCompoundSprite *icon = build.Compound(kStoreFolder, skin->displayIcon, glow);
        Still(icon);
        if (icon != nullptr)
            icon->SetScale(0.9f, 0.9f);
        if (towerIcon != nullptr)
        {
            auto *mark = new CSprite(towerIcon, false, -58.0f, -82.0f);
            mark->SetScale(0.4f, 0.4f);
            face->AddChild(mark);
        }
    };
    const auto texts = [&](CBasePositionableObject *face)
    {
        CTextObject *title = Text(build, kTitleFont, skin->displayName, face, 0.0f, 0.0f, 0.8f);
        title->SetSpacing(CVec2(0.0f, 4.0f));
        Wrapped(build, kBodyFont, skin->displayDescription, face, 30.0f, 210.0f, 0.72f);
    };

    CBasePositionableObject *glow = nullptr;
    CBasePositionableObject *offer = NewFace(build, glow, "towers_bg_glow_complete.json");
    art(offer, glow);
    AddOfferMarks(build, item, card, offer, false);
    texts(offer);
    // A skin that brings medallions gets a banner with the amount. It is drawn on the offer face
    // alone, as it describes what the purchase adds.
    if (med != 0)
    {
        auto *banner = new CSprite(build.Sprite(kCurrencySheet, "yellow_banner"), false, 53.0f, -26.0f);
        banner->SetScale(0.8f, 0.8f);
        offer->AddChild(banner);
        Text(build, kBodyFont, "Includes", banner, 7.0f, -14.0f);
        CValueDisplay *value = MedallionValue(build, med, banner, 5.0f, 3.0f);
        // With a base of 500 and a current 1000 the multiplier is 2: the banner shows a struck
        // 500, the value moves down from 3 to 7 to make room, and an x2 badge is added. For 500
        // raised to 750 the whole-number multiplier is 1, so 750 appears without the struck base.
        if (medMult > 1)
        {
            CTextObject *base = Text(build, kBodyFont, Format("%llu", {LocFormat::SArgument::Unsigned(medBase)}),
                                     banner, 6.0f, -3.0f, 0.8f);
            auto *cross = new CSprite(build.Sprite(kCurrencySheet, "crossed_out"));
            cross->SetScale(0.8f, 0.8f);
            base->AddChild(cross);
            value->SetPosition(5.0f, 7.0f);
            if (CCompoundSprite *badge =
                    CreateBoostBadge(2, static_cast<int>(medMult), club, build.textures, build.fonts))
            {
                badge->SetPosition(kBadgeX, kBadgeY);
                offer->AddChild(badge);
            }
        }
    }
    CSpriteChangeButton *buy = Button(build, "Buy_" + skin->type + "_" + item->ProductID, "unlock_button_large", true,
                                      kCosmeticButtonY, offer);
    // Disabled for an owned skin and also while a required tower or skin is missing; the prompt
    // below the price tells the player which.
    buy->SetDisabled(owned || !prerequisiteMet);
    card->m_BuyButton = buy;
    // The medallion price comes from the skin's definition, not from the item's cost text.
    AddCosmeticPrice(build, item, card, buy, skin->medallionCost, prompt);
    Register(buy, delegate);

    // From here on the glow is that of the owned face. The order matters: flare, art and tick are
    // hung on whichever glow was made last.
    CBasePositionableObject *ownedFace = NewFace(build, glow, "towers_bg_glow_complete.json");
    card->m_PurchaseFlare = AddFlare(build, glow);
    art(ownedFace, glow);
    CSprite *tick = AddTick(build, glow, inUse);
    texts(ownedFace);
    AddToggle(build, card, ownedFace, "Toggle_" + skin->type + "_" + item->ProductID, owned, inUse, tick, delegate);

    CFlipCard *flip =
        MakeFlipCard(build, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {offer, ownedFace});
    card->AddChild(flip);
    flip->SetSide(owned ? 1 : 0);
    return flip;
}

CFlipCard *CShopDisplayItem::CreateProfileSkinCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                                   const SItemCostData *item, CShopDisplayItem *card, bool)
{
    const SBuild build(pointers);
    // A missing list and an unknown id end the same way, in the plain card that cannot be bought.
    SProfileSkinInfo *skin = pointers != nullptr && pointers->m_pProfileSkinList != nullptr
                                 ? pointers->m_pProfileSkinList->GetInfo(item->ProfilePurchaseID, false)
                                 : nullptr;
    if (skin == nullptr)
    {
        QXAssert(false, "Missing info");
        return MissingCosmeticCard(build, item, card);
    }
    static const SProfileUnlocks kNoUnlocks;
    const SProfileUnlocks &unlocks = build.profile != nullptr ? build.profile->GetUnlocks() : kNoUnlocks;
    // Ownership and use are both decided by the item's purchase id, while the toggle's name below
    // carries the skin's own id.
    const bool owned = Contains(unlocks.ProfileSkinUnlocks, item->ProfilePurchaseID);
    const bool inUse = unlocks.ProfileSkin == item->ProfilePurchaseID;
    // Works on a copy, so the definition keeps its spelling. The conversion goes byte by byte, so
    // it suits single-byte letters; the unsigned char parameter keeps bytes above 127 valid for
    // toupper.
    std::string name = skin->displayName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Makes the parts both faces have in common. The glow comes back through the reference, so
    // that the caller can add the tick to the face it belongs to.
    const auto build_face = [&](CBasePositionableObject *&glow)
    {
        CBasePositionableObject *face = NewFace(build, glow, "towers_bg_glow_complete.json");
        CCompoundSprite *avatar = build.Compound(kProfilesFolder, skin->displayIcon, glow);
        if (avatar != nullptr)
        {
            if (avatar->GetAnimation() != nullptr)
                avatar->GetAnimation()->Pause(true);
            avatar->SetScale(0.75f, 0.75f);
        }
        Wrapped(build, kTitleFont, name, face, 0.0f, 150.0f, 1.0f);
        Wrapped(build, kTitleFont, skin->displayDescription, face, 25.0f, 150.0f, 0.8f);
        return face;
    };
    CBasePositionableObject *glow = nullptr;
    CBasePositionableObject *offer = build_face(glow);
    // Has to be the second call: it overwrites the glow, and the tick is then placed on the owned
    // face. The offer face gets no buy button, price or flare, so SetOwned acts on the toggle
    // alone and PlayPurchaseFlare has no effect on this card.
    CBasePositionableObject *ownedFace = build_face(glow);
    CSprite *tick = AddTick(build, glow, inUse);
    AddToggle(build, card, ownedFace, "Toggle_ProfileSkin_" + skin->id, owned, inUse, tick, delegate);
    CFlipCard *flip =
        MakeFlipCard(build, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {offer, ownedFace});
    card->AddChild(flip);
    flip->SetSide(owned ? 1 : 0);
    return flip;
}
