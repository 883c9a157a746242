/*
 * Runs a tower shop as a horizontal deck of flip cards, with a second deck that shows the tiers of
 * one tower and a premium button below. The card builders read the profile and the tower info and
 * return object trees, and a purchase or return from the store is shown by rebuilding a tree.
 * Process drives the movement through a few timers, and m_state decides what may happen: input is
 * taken only in eIdle, and a finished timer moves the state on. While the tier deck opens or
 * closes, one card belongs to neither deck and is tracked by m_movedCard and m_movedFrom. Buttons
 * must be registered when their tree is attached and forgotten before it is deleted.
 */
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/UpgradeScrollSorter.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace TowersShopScreenDetail
{
constexpr const char *kShopFontA = "verodizu_30_yellow_grey_stroke";
constexpr const char *kShopFontB = "verodizu_20";
constexpr const char *kShopFontC = "verodizu_30_grey_stroke";
constexpr const char *kShopOwnedFont = "verodizu_22_grey_stroke";
constexpr const char *kShopLobby = "lobby_screen";
constexpr const char *kShopCardSheet = "shop_currency";
constexpr const char *kShopAvatarSheet = "basic_avatars";
constexpr const char *kShopUpgradeSheet = "towers_almanac_upgrades";
constexpr const char *kShopStoreFolder = "Assets/JSON/UILayout/Store/";
// Store-item tags the store opens on.
constexpr std::uint64_t kShopTowerTag = 1u << 7;
constexpr std::uint64_t kShopMedallionsTag = 1u << 3;
constexpr std::uint64_t kShopPackTag = 1u << 11;
// The tiers whose new marks a tower card shows and clears.
constexpr std::int32_t kShopNewMarkTiers = 5;

// Eases in and out with two parabolas that meet at 0.5, so a slide starts and stops gently. For
// instance 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875. Input outside 0..1 is clamped
// first.
float QuadInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// Moves value toward the end its direction points at; true on the frame it arrives.
bool Advance(float &value, float &direction, float dt, float seconds)
{
    // A direction of 0 means the timer is at rest. Since arrival sets it back to 0, the caller
    // gets true once per movement, which Process relies on to run each end-of-slide step a single
    // time.
    if (direction == 0.0f)
        return false;
    // A full run from 0 to 1 takes the given seconds: with 0.5 seconds and a frame of 0.1 the
    // value moves by 0.2. Overshoot is cut off by the clamp below.
    value += direction * dt / seconds;
    if (value > 0.0f && value < 1.0f)
        return false;
    value = std::clamp(value, 0.0f, 1.0f);
    direction = 0.0f;
    return true;
}

using MenuSubScreenParts::CollectButtons;

// Covers mark indices 0 to 4. ClearNewMarks walks the same range, so a mark that raises the banner
// can also be cleared.
bool AnyTierNew(const CPlayerProfileV1 &profile, const std::string &name)
{
    for (std::int32_t tier = 0; tier < kShopNewMarkTiers; ++tier)
        if (profile.IsItemNew(name, tier))
            return true;
    return false;
}

// The string in column 0 is the key used for new marks, avatar sprites, skin records and catalogue
// items. Column 1 is only for text shown to the player, so the two must not be swapped.
std::string TowerName(std::uint64_t type) { return TypeNames::Towers().FlagToString(0, type); }
std::string DisplayName(std::uint64_t type) { return TypeNames::Towers().FlagToString(1, type); }

// The first catalogue item of the tower: its product id and cost type.
const SItemCostData *OneUseItemOf(const CPremiumItemsManager *items, const std::string &towerName)
{
    if (items == nullptr)
        return nullptr;
    for (const SItemCostData &item : items->GetItems())
        if (item.TowerType == towerName)
            return &item;
    return nullptr;
}
} // namespace TowersShopScreenDetail
using namespace TowersShopScreenDetail;

// Tier rules.

namespace TowersShopScreenDetail
{
// Maps a tier to its entry in the first gateway list. Tiers 1 and 2 share entry 0 because they are
// bought together, tier 3 reads entry 2 and tier 4 entry 3; entry 1 is not used here. Null comes
// back for a missing info, a tier out of range or a list that is too short.
const STowerUpgradeGate *GateOf(const STowerInfo *info, std::uint32_t tier)
{
    if (info == nullptr || tier < 1 || tier > CTowersShopScreen::kTierCount)
        return nullptr;
    const std::vector<STowerUpgradeGate> &gateway = info->upgradeGateway[0];
    const std::size_t entry = tier <= 2 ? 0 : tier - 1;
    return entry < gateway.size() ? &gateway[entry] : nullptr;
}
} // namespace TowersShopScreenDetail
using namespace TowersShopScreenDetail;

// A missing gate gives 0, the same as a gate without a rank. Code that has to tell the two apart
// uses IsTierReachable, which answers false for a missing gate.
std::int32_t CTowersShopScreen::GetTierRank(const STowerInfo *info, std::uint32_t tier)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    return gate != nullptr ? gate->rank : 0;
}

// The gate's xp value is the price in medallions. As with the rank, a missing gate reads as 0, so
// 0 alone does not prove that a tier is free.
std::uint32_t CTowersShopScreen::GetTierPrice(const STowerInfo *info, std::uint32_t tier)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    return gate != nullptr ? gate->xp : 0;
}

bool CTowersShopScreen::IsTierReachable(const STowerInfo *info, std::uint32_t tier, const CPlayerProfileV1 &profile)
{
    const STowerUpgradeGate *gate = GateOf(info, tier);
    if (gate == nullptr)
        return false;
    // A rank of 0 or less is open to everyone, and testing it first keeps a negative rank from
    // turning into a huge unsigned number in the cast. The limit is inclusive: with rank 500 a
    // score of 499 fails and 500 passes.
    return gate->rank <= 0 || profile.GetBattleScore() >= static_cast<std::uint64_t>(gate->rank);
}

// Returns 0, 2, 3 or 4 and never 1, since an unlocked tower counts as having both first tiers.
// Tier 4 is looked at only when tier 3 is unlocked, so the level is the end of an unbroken run.
// Other code here depends on the missing 1, such as the rule for which tier can be bought.
std::uint32_t CTowersShopScreen::GetTowerTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                                   const CPlayerProfileV1 &profile)
{
    if (info == nullptr || profile.IsTowerLocked(towerType))
        return 0;
    if (profile.IsTowerUpgradeLocked(towerType, 3))
        return 2;
    return profile.IsTowerUpgradeLocked(towerType, 4) ? 3 : 4;
}

// Tells how far the battle score would let an unlocked tower go, whatever has been bought. A
// locked tower gives 0 even when the score is high enough. The card front compares this with the
// owned level to choose between a buy button and a score to reach.
std::uint32_t CTowersShopScreen::GetReachableTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                                       const CPlayerProfileV1 &profile)
{
    if (info == nullptr || profile.IsTowerLocked(towerType))
        return 0;
    if (!IsTierReachable(info, 3, profile))
        return 2;
    return IsTierReachable(info, 4, profile) ? 4 : 3;
}

// The screen.

CTowersShopScreen::CTowersShopScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CTowersShopScreen::~CTowersShopScreen()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    // A screen torn down without Uninit: its buttons leave the delegate before they are deleted.
    for (CBaseButton *button : m_ownButtons)
        RemoveButton(button);
    m_ownButtons.clear();
    // The tree under m_root owns the panels, decks and buttons, while m_ownButtons only points
    // into it. The pointers therefore have to be gone before the tree is deleted.
    m_root.DeleteChildren();
}

CPlayerProfileV1 *CTowersShopScreen::Profile() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
}

// Type 0 is the free medallions item, which has no tower info, so it yields null without asking
// the factory.
STowerInfo *CTowersShopScreen::InfoFor(std::uint64_t type) const
{
    CTowerFactory *factory = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    return factory != nullptr && type != 0 ? factory->GetInfoForType(type) : nullptr;
}

float CTowersShopScreen::ScreenWidth() const { return static_cast<float>(MenuSubScreenParts::ScreenWidth()); }
float CTowersShopScreen::ScreenHeight() const { return static_cast<float>(MenuSubScreenParts::ScreenHeight()); }

// The fonts and sheets that the card builders below refer to by name are all in these two lists. A
// builder that starts to use another one needs it added here as well.
void CTowersShopScreen::RequestAssets()
{
    for (const char *font : {"verodizu_20", "verodizu_24", "verodizu_22_black_stroke", "verodizu_30_grey_stroke",
                             "verodizu_30_yellow_grey_stroke", "verodizu_22_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "shared_screen", "lobby_screen", "basic_avatars", "towers_almanac_upgrades",
                              "shop_towers", "shop_currency"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CTowersShopScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Data of another type, or none, leaves the members at their defaults, and the screen then
    // opens without a caller, a focus tower or a premium request from outside.
    if (const auto *shopData = dynamic_cast<const STowersShopScreenData *>(data))
    {
        m_callerMenu = shopData->sCallerMenu;
        m_returnScreen = shopData->sReturnScreen;
        m_startPremium = shopData->bStartPremium;
        m_zorbsEnabled = shopData->bZorbsEnabled;
        m_focusTower = ResolveFocusTower(shopData->sTowerName,
                                         m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager
                                                                      : nullptr);
    }
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    // With the root in the middle of the screen, the children use coordinates measured from the
    // centre. That is why the corner buttons subtract half the screen size in the resize handler.
    m_root.SetPosition(width / 2.0f, height / 2.0f);
    m_centre = new CBasePositionableObject();
    // The deck and the three panels are placed off screen at the same spots that Process computes
    // for a slide value of 0, so nothing jumps when the slide starts.
    m_centre->SetPosition(2.0f * width, kCentreY);
    m_root.AddChild(m_centre);
    m_towerDeck = CreateTowerScroller(m_centre, m_focusTower);

    m_leftPanel = new CBasePositionableObject();
    m_leftPanel->SetPosition(-width, 0.0f);
    m_rightPanel = new CBasePositionableObject();
    m_rightPanel->SetPosition(width, 0.0f);
    m_bottomPanel = new CBasePositionableObject();
    m_bottomPanel->SetPosition(0.0f, height);
    for (CBasePositionableObject *panel : {m_leftPanel, m_rightPanel, m_bottomPanel})
        m_root.AddChild(panel);

    const bool back = !m_callerMenu.empty() || !m_returnScreen.empty();
    CTextObject *label = nullptr;
    m_homeButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_leftPanel, "Home",
                                                  back ? "BACK" : "HOME",
                                                  back ? MenuSubScreenParts::kBackButton : "home_button.json", true,
                                                  0.0f, 0.0f, std::string(), label);
    m_zorbsButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_rightPanel,
                                                   "Zorbs", "ZORBS", "zorbs_button.json", true, 0.0f, 0.0f,
                                                   std::string(), label);
    if (m_zorbsButton != nullptr)
    {
        // HandleInput sets the disabled flag of each own button again from its visibility, so
        // hiding the button as well is what keeps it from taking touches later.
        m_zorbsButton->SetDisabled(!m_zorbsEnabled);
        if (!m_zorbsEnabled)
            m_zorbsButton->SetShown(false);
    }
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_homeButton), static_cast<CBaseButton *>(m_zorbsButton)})
        if (button != nullptr)
        {
            AddButton(button);
            m_ownButtons.push_back(button);
        }
    bool resized = false;
    // The handler ignores its event argument, so it can be called with null to put the two corner
    // buttons in place without waiting for a real resize.
    HandleEvent(static_cast<ScreenResizedEvent *>(nullptr), resized);

    // The premium button sits below the deck.
    SSpriteInfo *face = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "unlock_button_purple")
                                                     : nullptr;
    auto *inner = new CSpriteButton(m_pInput, "PremiumUnlock", face, true, 0.0f, 0.0f);
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kShopFontB, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    CTextObject *price = PopupParts::MakeText(m_pFontManager, kShopFontA, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_premium = new CPremiumButton(inner, title, price, this);
    AddButton(inner);
    m_ownButtons.push_back(inner);
    m_premium->SetPosition(0.0f, kCentreY + 142.0f);
    m_bottomPanel->AddChild(m_premium);
    RegisterText("premiumTitle", title);
    RegisterText("premiumPrice", price);
    // The tower deck must already exist here, as its centred item decides the offer. The deck
    // opens one step past the free medallions item, so a type of 0 means that no tower card was
    // made, for example because the shop order was empty.
    if (CTowerShopItem *item = GetCentredTowerItem(); item != nullptr && item->m_towerType != 0)
        UpdatePremiumButton(item->m_towerType);
    else
        QXAssert(false, "Couldn't get scroller center item");

    // While this dark layer is shown, HandleInput drops touches and the back button is refused. It
    // is a little larger than the screen, and it stays hidden until ShowOverlay raises it.
    m_overlay = new CBasePositionableObject();
    auto *quad = new CColouredQuad(0.0f, 0.0f, width + 40.0f, height + 40.0f);
    quad->SetColourRGBA(0, 0, 0, 150, CSprite::kAllCorners);
    m_overlay->AddChild(quad);
    if (m_pTextureManager != nullptr)
        m_overlay->AddChild(new CSpinner(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "loading_wheel")));
    m_overlay->SetShown(false);
    m_root.AddChild(m_overlay);

    CObserver<SUpgradeCardPressedEvent>::Subscribe(m_pEventManager);
    CObserver<CTowerFullUnlockedEvent>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->AddDelegate(this);
    // One pass with a default GameTime runs the per-frame work before the screen first appears.
    Process(GameTime());
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CEvent_ScreenChange("menu"));
}

// Cuts the ties to the outside first, then deletes. The registered texts and the skin cycles hold
// plain pointers into the tree, so they are dropped before DeleteChildren. Afterwards the members
// are null or empty, which lets the destructor run over them again without touching deleted
// objects.
void CTowersShopScreen::Uninit()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    CObserver<SUpgradeCardPressedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CTowerFullUnlockedEvent>::Unsubscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    for (const char *name : {"premiumTitle", "premiumPrice"})
        UnregisterText(name);
    for (const std::string &name : m_titleNames)
        UnregisterText(name);
    m_titleNames.clear();
    m_skinCycles.clear();
    CZorbsBaseScreen::Uninit();
    for (CBaseButton *button : m_ownButtons)
        RemoveButton(button);
    m_ownButtons.clear();
    // A card in transit normally hangs below m_centre and goes with the tree. With no parent
    // nothing else would delete it, so it is deleted here, and never twice.
    if (m_movedCard != nullptr && m_movedCard->GetParent() == nullptr)
        delete m_movedCard;
    m_movedCard = nullptr;
    m_root.DeleteChildren();
    m_towerDeck = m_upgradeDeck = nullptr;
    m_premium = nullptr;
    m_overlay = nullptr;
    m_homeButton = m_zorbsButton = nullptr;
    m_deferred = nullptr;
    m_pressedOnFace = nullptr;
}

// The deck and its cards.

CDeck *CTowersShopScreen::CreateTowerScroller(CBasePositionableObject *parent, const std::string &focus)
{
    auto *deck = new CDeck(this, 0.0f, 0.0f, ScreenWidth(), 260.0f);
    deck->m_step = CVec2(kCardStep, 0.0f);
    deck->m_spacing = kCardStep;
    deck->m_snapToItems = true;
    deck->m_flingEnabled = true;
    deck->m_wheelStepsByItem = true;
    deck->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    parent->AddChild(deck);

    std::vector<std::uint64_t> order;
    try
    {
        // The order of the cards comes from the "shop_settings" part of the SKU settings. If the
        // setting is not an object, has no such part or throws while being read, the order stays
        // empty and the deck holds at most the free medallions item.
        const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
        if (settings.type() == json_spirit::obj_type)
        {
            const json_spirit::mObject &object = settings.get_obj();
            const auto shop = object.find("shop_settings");
            if (shop != object.end())
                order = TowerShop::ReadTowerOrder(shop->second);
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("TowerShopScreen::ERROR parsing SKU : %s ", error.what());
    }

    // The free medallions item takes place 0 in the deck but is not counted in index, which is why
    // the scroll position below adds 1.
    CTowerShopItem *free = MakeFreeMedallionsItem();
    if (free != nullptr)
        deck->AddItem(free);
    CPlayerProfileV1 *profile = Profile();
    int focusIndex = -1;
    int index = 0;
    for (std::uint64_t type : order)
    {
        STowerInfo *info = InfoFor(type);
        if (info == nullptr)
            continue;
        const std::string name = TowerName(type);
        // Without a requested tower the deck opens on the first one that has a new mark; the test
        // for -1 keeps later marked towers from replacing it. A requested tower switches this
        // search off.
        if (focusIndex == -1 && focus.empty() && profile != nullptr && AnyTierNew(*profile, name))
            focusIndex = index;
        if (!focus.empty() && name == focus)
            focusIndex = index;
        if (CTowerShopItem *item = MakeTowerItem(type, info))
        {
            deck->AddItem(item);
            ++index;
        }
    }
    // Scroll positions are the negative of the item's place. For the third tower, focusIndex is 2
    // and the position is -3; with no focus the result is -1, the first tower rather than the free
    // medallions item.
    deck->SetScrollPosition(-static_cast<float>(std::max(focusIndex, 0) + 1));
    deck->AddDelegate(this);
    // The member is set before the function returns because GetCentredTowerItem reads it.
    m_towerDeck = deck;
    // The marks of the starting tower are cleared here, since no selection change announces it.
    // Its card was built earlier, so it still carries the "new" banner until its front is built
    // again.
    if (CTowerShopItem *centred = GetCentredTowerItem(); centred != nullptr && centred->m_towerType != 0)
        ClearNewMarks(centred->m_towerType);
    return deck;
}

// Makes the card with type 0 and no tower info. Its two sides are whole cards, one active and one
// greyed, and flipping between them shows whether an ad can be watched at the moment.
CTowerShopItem *CTowersShopScreen::MakeFreeMedallionsItem()
{
    if (m_pTextureManager == nullptr)
        return nullptr;
    auto *item = new CTowerShopItem(0, nullptr, m_pSystemPointers);
    const auto side = [&](bool active) {
        auto *root = new CBasePositionableObject();
        if (active)
        {
            if (SCompoundSprite *glowDef = m_pTextureManager->LoadCompound(kLayoutFolder, "towers_bg_glow_complete.json", true))
            {
                auto *glow = new CCompoundSprite(CVec2(0.0f, -55.0f), glowDef, nullptr);
                root->AddChild(glow);
            }
        }
        if (SCompoundSprite *iconDef = m_pTextureManager->LoadCompound(kShopStoreFolder, "free_medallions_icon.json", true))
        {
            auto *icon = new CCompoundSprite(CVec2(0.0f, -55.0f), iconDef, nullptr);
            if (CAnimationSystem *animation = icon->GetAnimation())
                animation->Pause(true);
            root->AddChild(icon);
        }
        AddText(root, kShopFontA, "Free Medallions", 0.0f, 15.0f, 1.0f, 150.0f);
        // On the greyed side the button gets no delegate, so it looks like a button but reports no
        // click. The item is told only about the active one.
        CSpriteChangeButton *button = MakeCardButton(root, "BuyLarge", active ? "unlock_button_large" : "unlock_button_large_greyed",
                                             75.0f, active);
        AddText(button, kShopFontA, "Watch an AD", 0.0f, -6.0f, 0.8f);
        AddText(button, "verodizu_24", "for free medallions!", 0.0f, 36.0f, 0.8f);
        if (active)
            item->m_freeMedallionsButton = button;
        return root;
    };
    CBasePositionableObject *front = side(true);
    CBasePositionableObject *greyed = side(false);
    SCompoundSprite *toFront = m_pTextureManager->LoadCompound(kLayoutFolder, "blue_card_back_to_front.json", true);
    SCompoundSprite *toGreyed = m_pTextureManager->LoadCompound(kLayoutFolder, "blue_card_back_to_front_greyed.json", true);
    CFlipCard::tPairs pairs;
    // The pairs are read as [from][to] and hold an animation index: going from side 0 to the
    // greyed side 1 plays animation 1, and going back plays animation 0.
    pairs[0][1] = 1;
    pairs[1][0] = 0;
    std::vector<CCompoundSprite *> animations;
    for (SCompoundSprite *definition : {toFront, toGreyed})
        if (definition != nullptr)
            animations.push_back(new CCompoundSprite(CVec2(), definition, nullptr));
    auto *card = new CFlipCard(animations, {front, greyed}, pairs);
    card->SetScale(kCardScale, kCardScale);
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    // The question is stored on the item so that it can be asked again later. It captures only the
    // ad handler pointer, and without a handler the answer is no.
    item->m_adAllowed = [ads] { return ads != nullptr && ads->IsAdAllowed("medallions"); };
    card->SetSide(item->m_adAllowed() ? 0 : 1);
    item->AddChild(card);
    AdoptButtons(card);
    return item;
}

CTowerShopItem *CTowersShopScreen::MakeTowerItem(std::uint64_t type, STowerInfo *info)
{
    auto *item = new CTowerShopItem(type, info, m_pSystemPointers);
    // Gives the item a way to have its card rebuilt. The lambda holds this screen, so the item
    // must not call it once the screen is gone.
    item->m_refresh = [this](CTowerShopItem &refreshed) { RefreshTowerCard(refreshed); };
    // A tower with an empty first upgrade path has no tiers to show. It is treated as a one-use
    // tower: its own kind of front, no back, and a card that cannot flip.
    const bool oneUse = info->upgrades[0].empty();
    CBasePositionableObject *front = oneUse ? BuildOneUseTowerCard(*item) : BuildTowerCardFront(*item, -1);
    CBasePositionableObject *back = oneUse ? nullptr : new CBasePositionableObject();
    CFlipCard *card = MakeFlipCard(front, back, !oneUse);
    if (card == nullptr)
    {
        delete item;
        return nullptr;
    }
    item->AddChild(card);
    AdoptButtons(card);
    return item;
}

// Wraps each content tree in a sprite button, so that a tap anywhere on the card counts as a tap
// on its face. Content passed in becomes a child of that face. Without a texture manager the
// result is null and callers must cope with that.
CFlipCard *CTowersShopScreen::MakeFlipCard(CBasePositionableObject *front, CBasePositionableObject *back, bool canFlip)
{
    if (m_pTextureManager == nullptr)
        return nullptr;
    SCompoundSprite *toFront = m_pTextureManager->LoadCompound(kLayoutFolder, "blue_card_back_to_front.json", true);
    SCompoundSprite *toBack = m_pTextureManager->LoadCompound(kLayoutFolder, "blue_card_front_to_back.json", true);
    const auto face = [&](const char *name, const char *sprite, CBasePositionableObject *content) {
        // The suffix gives the face a name that HandleButton has no branch for, so a tap on a card
        // without a back does nothing, while IsCardFace still recognises it as a face.
        auto *button = new CSpriteButton(m_pInput, canFlip ? name : std::string(name) + "_CANTFLIP",
                                         m_pTextureManager->GetSpriteInfoPtr(kShopCardSheet, sprite), true, 0.0f, 0.0f);
        // Faces listen for clicks only. The buttons on them also report presses, and ButtonPressed
        // uses that difference to find out which one a touch began on.
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        if (content != nullptr)
            button->AddChild(content);
        return button;
    };
    std::vector<CBasePositionableObject *> sides = {face("TowerCard", "blue_card_front", front)};
    if (back != nullptr)
        sides.push_back(face("UpgradeCard", "blue_card_back", back));
    std::vector<CCompoundSprite *> animations;
    for (SCompoundSprite *definition : {toFront, toBack})
        if (definition != nullptr)
            animations.push_back(new CCompoundSprite(CVec2(), definition, nullptr));
    CFlipCard::tPairs pairs;
    // If one of the two animations could not be loaded, index 1 would not exist, so turning to the
    // back falls back on index 0.
    pairs[0][1] = animations.size() > 1 ? 1 : 0;
    pairs[1][0] = 0;
    auto *card = new CFlipCard(animations, sides, pairs);
    card->SetScale(kCardScale, kCardScale);
    card->SetSide(0);
    return card;
}

CTextObject *CTowersShopScreen::AddText(CBasePositionableObject *parent, const std::string &font, const std::string &text,
                                        float x, float y, float scale, float wrap)
{
    CTextObject *made = PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    made->SetPosition(x, y);
    made->SetScale(scale, scale);
    if (wrap > 0.0f)
        made->SetWrapWidth(true, wrap);
    parent->AddChild(made);
    return made;
}

// A button with a delegate needs a second sprite named with "_pressed" in the lobby sheet. Without
// a delegate the normal sprite serves for both looks, so the button does not react to the finger.
CSpriteChangeButton *CTowersShopScreen::MakeCardButton(CBasePositionableObject *parent, const std::string &name,
                                               const std::string &sprite, float y, bool withDelegate)
{
    SSpriteInfo *normal = m_pTextureManager->GetSpriteInfoPtr(kShopLobby, sprite);
    SSpriteInfo *pressed = withDelegate ? m_pTextureManager->GetSpriteInfoPtr(kShopLobby, sprite + "_pressed") : normal;
    auto *button = new CSpriteChangeButton(m_pInput, name, normal, pressed, nullptr, MenuSubScreenParts::kClickSound,
                                           false, 0.0f, y);
    button->SetScale(0.9f, 0.9f);
    // The press matters as well as the click: it stops the deck from dragging under the finger and
    // records which button the touch began on.
    if (withDelegate)
        button->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, this});
    parent->AddChild(button);
    return button;
}

CBasePositionableObject *CTowersShopScreen::MakeCentredPrice(std::uint32_t price)
{
    auto *group = new CBasePositionableObject();
    auto *icon = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "medal_icon_small"));
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kShopFontA, StringHelper::Format("%d", static_cast<int>(price)),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetWrapWidth(true, 300.0f);
    group->AddChild(icon);
    group->AddChild(text);
    const float iconWidth = icon->GetScaledWidth();
    const float priceWidth = text->GetScaledWidth();
    const float total = priceWidth + iconWidth + 5.0f;
    // Centres the icon and the number as one block with a gap of 5. With an icon 20 wide and a
    // number 55 wide the total is 80, so the icon sits at -30 and the number at 12.5. They cover
    // -40 to -20 and -15 to 40.
    icon->SetPosition(-total / 2.0f + iconWidth / 2.0f, 0.0f);
    text->SetPosition(-total / 2.0f + iconWidth + 5.0f + priceWidth / 2.0f, 0.0f);
    return group;
}

// The flare starts hidden and at scale 0, so a card at rest does not show it. The pointer is kept
// in the card's pieces; it is null if the animation could not be loaded.
CBasePositionableObject *CTowersShopScreen::AddFlare(CBasePositionableObject *glow)
{
    SCompoundSprite *flareDef = m_pTextureManager->LoadCompound(kLayoutFolder, "purchase_item_flare.json", true);
    if (flareDef == nullptr)
        return nullptr;
    auto *flare = new CCompoundSprite(CVec2(), flareDef, nullptr);
    flare->SetScale(0.0f, 0.0f);
    flare->SetShown(false);
    glow->AddChild(flare);
    return flare;
}

// Puts a part of the front into its own container and notes it in the pieces, so that the item can
// handle the part as a whole and not text by text.
CBasePositionableObject *CTowersShopScreen::AddGroup(CBasePositionableObject *parent, float y, STowerCardPieces &pieces)
{
    auto *group = new CBasePositionableObject();
    group->SetPosition(0.0f, y);
    parent->AddChild(group);
    pieces.groups.push_back(group);
    return group;
}

// The title is made of separate letter objects. These go into the pieces one by one, while the
// title as a whole is returned so that its text can be registered by name.
CTextObject *CTowersShopScreen::AddExplodedTitle(CBasePositionableObject *parent, const std::string &text, float y,
                                                 STowerCardPieces &pieces)
{
    boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kShopFontA) : nullptr;
    auto *title = new CExplodedTextObject(font, text);
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(0.0f, y);
    parent->AddChild(title);
    title->RefreshVertices();
    for (CTextObject *letter : title->GetCharacters())
        pieces.letters.push_back(letter);
    return title;
}

// Stacks the small icons of the tower's owned skins at one spot on the card. A skin counts if it
// belongs to this tower, the profile has unlocked it and the sheet has its sprite. StepSkinCycles
// then shows them in turn.
void CTowersShopScreen::AddSkinIcons(CBasePositionableObject *parent, const std::string &towerName)
{
    std::vector<CSprite *> icons;
    const CPlayerProfileV1 *profile = Profile();
    CProjectileSkinDataList *skins = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerSkinList : nullptr;
    if (profile != nullptr && skins != nullptr)
    {
        const std::vector<std::string> &owned = profile->GetUnlocks().TowerSkinUnlocks;
        for (std::uint32_t index = 0; index < skins->GetCount(); ++index)
        {
            const SProjectileSkinInfo *skin = skins->RecordAt(index);
            if (skin == nullptr || skin->requiresTower != towerName ||
                std::find(owned.begin(), owned.end(), skin->id) == owned.end() ||
                !m_pTextureManager->HasSprite(kShopCardSheet, skin->smallIcon))
                continue;
            auto *icon = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopCardSheet, skin->smallIcon));
            icon->SetPosition(kSkinIconX, kSkinIconY);
            parent->AddChild(icon);
            icons.push_back(icon);
        }
    }
    // A rebuilt card's old icons go with its old front.
    m_skinCycles.erase(towerName);
    // A single icon simply stays visible and needs no cycle. From two icons on, all start
    // transparent, otherwise they would be drawn over each other until the first step.
    if (icons.size() < 2)
        return;
    for (CSprite *icon : icons)
        icon->SetAlpha(0, CSprite::kAllCorners);
    m_skinCycles[towerName] = SSkinCycle {icons, 0.0f};
}

// Gives each icon an equal share of the period: it fades in, holds and fades out. Suppose a share
// of 3 seconds with a fade of 0.5: at time 3.25 the second icon is 0.25 into its share and gets
// alpha 0.5, stored as 128, while the first is past its share and gets 0.
void CTowersShopScreen::StepSkinCycles(float dt)
{
    for (auto &[name, cycle] : m_skinCycles)
    {
        // Cycles are stored only for two or more icons, so the factor here is never 0.
        const float period = kSkinIconSeconds * static_cast<float>(cycle.icons.size());
        cycle.time = std::fmod(cycle.time + dt, period);
        for (std::size_t k = 0; k < cycle.icons.size(); ++k)
        {
            const float local = cycle.time - kSkinIconSeconds * static_cast<float>(k);
            float alpha = 0.0f;
            if (local >= 0.0f && local < kSkinIconFade)
                alpha = local / kSkinIconFade;
            else if (local >= kSkinIconFade && local < kSkinIconSeconds - kSkinIconFade)
                alpha = 1.0f;
            else if (local >= kSkinIconSeconds - kSkinIconFade && local < kSkinIconSeconds)
                alpha = (kSkinIconSeconds - local) / kSkinIconFade;
            cycle.icons[k]->SetAlpha(static_cast<std::uint8_t>(std::lround(255.0f * alpha)), CSprite::kAllCorners);
        }
    }
}

// Builds the whole front for the current state of the tower and hands the parts to be animated to
// the item. A levelOverride of 0 or more draws that tier in place of the one in the profile; after
// a premium purchase this keeps the old tier on the card until the tier-up animation. The item
// must have a tower info.
CBasePositionableObject *CTowersShopScreen::BuildTowerCardFront(CTowerShopItem &item, int levelOverride)
{
    auto *root = new CBasePositionableObject();
    STowerCardPieces pieces;
    CPlayerProfileV1 *profile = Profile();
    const STowerInfo *info = item.m_info;
    const std::uint64_t type = item.m_towerType;
    const std::string name = TowerName(type);
    const int level = levelOverride >= 0 ? levelOverride
                                         : static_cast<int>(profile != nullptr ? GetTowerTierLevel(info, type, *profile) : 0);
    const int reachable = static_cast<int>(profile != nullptr ? GetReachableTierLevel(info, type, *profile) : 0);

    if (SCompoundSprite *glowDef = m_pTextureManager->LoadCompound(kLayoutFolder, "towers_bg_glow_complete.json", true))
    {
        auto *glow = new CCompoundSprite(CVec2(0.0f, -55.0f), glowDef, nullptr);
        root->AddChild(glow);
        pieces.flare = AddFlare(glow);
        glow->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopAvatarSheet, name + "_avatar")));
        auto *infoIcon = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "white_info_icon"));
        infoIcon->SetPosition(57.0f, -27.0f);
        glow->AddChild(infoIcon);
    }
    AddText(root, kShopFontC, DisplayName(type), 0.0f, -8.0f, 0.85f, 150.0f);

    CTextObject *title = nullptr;
    if (level > 0)
    {
        title = AddExplodedTitle(root, StringHelper::Format("TIER %d", level), 16.0f, pieces);
        auto *recess = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "tower_card_cell_recess"));
        recess->SetPosition(0.0f, 40.0f);
        root->AddChild(recess);
        // The bar as a whole is one of the animated pieces only up to level 2. A locked tower's
        // card has no bar, so the first purchase brings it in; later tiers find it already there.
        if (level <= 2)
            pieces.recess = recess;
        // Splits the bar into four equal slots and centres a cell in each. A bar 120 wide has
        // slots of 30, with cells at -45, -15, 15 and 45.
        const float slot = recess->GetWidth() / 4.0f;
        for (int cell = 0; cell < 4; ++cell)
        {
            const float x = -recess->GetWidth() / 2.0f + slot * (static_cast<float>(cell) + 0.5f);
            auto *grey = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "tower_card_cell_greyed"));
            grey->SetPosition(x, 0.0f);
            recess->AddChild(grey);
            if (cell < level)
            {
                auto *filled = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "tower_card_cell"));
                filled->SetPosition(x, 0.0f);
                recess->AddChild(filled);
                // Collects the cells that the last purchase added. Up to level 2 these are all the
                // filled ones, as tiers 1 and 2 arrive together; from level 3 on it is just the
                // last cell.
                if (level < 3 || cell == level - 1)
                    pieces.cells.push_back(filled);
            }
        }
        // Three cases share the space under the bar. Level 4 has nothing left to buy. With level 2
        // and a reachable level of 4 the button offers tier 3, one step at a time. With level 2
        // and a reachable level of 2 the card shows the score that tier 3 asks for.
        if (level == 4)
            AddText(AddGroup(root, 80.0f, pieces), kShopFontA, "FULLY UPGRADED!", 0.0f, 0.0f, 0.9f);
        else if (level < reachable)
        {
            CBasePositionableObject *group = AddGroup(root, 78.0f, pieces);
            CSpriteChangeButton *buy = MakeCardButton(group, "BuyLarge", "unlock_button_large", 0.0f);
            AddText(buy, kShopFontB, StringHelper::Format("Get Tier %d upgrades?", level + 1), 0.0f, -10.0f);
            CBasePositionableObject *price = MakeCentredPrice(GetTierPrice(info, static_cast<std::uint32_t>(level) + 1));
            price->SetPosition(0.0f, 10.0f);
            buy->AddChild(price);
        }
        else
        {
            AddText(AddGroup(root, 64.0f, pieces), kShopFontB, "Next tier unlocks at:", 0.0f, 0.0f, 1.0f, 300.0f);
            CBasePositionableObject *score = AddGroup(root, 86.0f, pieces);
            auto *points = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "points_icon"));
            points->SetPosition(-20.0f, 0.0f);
            score->AddChild(points);
            AddText(score, kShopFontC,
                    StringHelper::Format("%d", static_cast<int>(GetTierRank(info, static_cast<std::uint32_t>(level) + 1))),
                    15.0f, 0.0f);
        }
    }
    else
    {
        const std::int32_t rank = GetTierRank(info, 1);
        // A tower that is still locked because of the score shows the score it needs and no
        // button. Testing the rank for above 0 first keeps the cast from making a negative rank
        // huge.
        if (profile != nullptr && rank > 0 && profile->GetBattleScore() < static_cast<std::uint64_t>(rank))
        {
            title = AddText(root, kShopFontA, "Tower\nLocked!", 0.0f, 22.0f);
            AddText(root, kShopFontB, "Tower unlocks at:", 0.0f, 56.0f, 1.0f, 300.0f);
            auto *points = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "points_icon"));
            points->SetPosition(-20.0f, 82.0f);
            root->AddChild(points);
            AddText(root, kShopFontC, StringHelper::Format("%d", static_cast<int>(rank)), 15.0f, 82.0f);
        }
        else
        {
            title = AddExplodedTitle(root, "Tower\nAvailable!", 22.0f, pieces);
            // Counts the gateway entries that ask for a rank or a price. If there is exactly one,
            // that purchase opens every tier and the button says so. With a priced first entry and
            // two more for tiers 3 and 4 the count is 3, and the button offers tiers 1 and 2.
            int paid = 0;
            for (const STowerUpgradeGate &gate : info->upgradeGateway[0])
                if (gate.rank != 0 || gate.xp != 0)
                    ++paid;
            CBasePositionableObject *group = AddGroup(root, 78.0f, pieces);
            CSpriteChangeButton *buy = MakeCardButton(group, "BuyLarge", "unlock_button_large", 0.0f);
            AddText(buy, kShopFontB, paid == 1 ? "Get all Tiers?" : "Get Tier 1 & 2 upgrades?", 0.0f, -10.0f);
            CBasePositionableObject *price = MakeCentredPrice(GetTierPrice(info, 1));
            price->SetPosition(0.0f, 10.0f);
            buy->AddChild(price);
        }
    }
    // The title of the tower's card, read by tools and tests; the old front goes after the new one registers.
    const std::string titleName = kTierTextPrefix + name;
    RegisterText(titleName, title);
    // A front is rebuilt many times under the same name. Keeping each name once means Uninit
    // unregisters it once.
    if (std::find(m_titleNames.begin(), m_titleNames.end(), titleName) == m_titleNames.end())
        m_titleNames.push_back(titleName);
    AddSkinIcons(root, name);
    if (profile != nullptr && AnyTierNew(*profile, name))
    {
        auto *banner = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "new_banner"));
        banner->SetPosition(-60.0f, -90.0f);
        root->AddChild(banner);
    }
    // The item's pieces point into the front just built. They are replaced before the caller
    // deletes the old front, so the item is not left with pointers into it.
    item.SetPieces(pieces);
    return root;
}

CBasePositionableObject *CTowersShopScreen::BuildOneUseTowerCard(CTowerShopItem &item)
{
    auto *root = new CBasePositionableObject();
    STowerCardPieces pieces;
    const std::uint64_t type = item.m_towerType;
    const std::string name = TowerName(type);
    if (SCompoundSprite *glowDef = m_pTextureManager->LoadCompound(kLayoutFolder, "towers_bg_glow_complete.json", true))
    {
        auto *glow = new CCompoundSprite(CVec2(0.0f, -55.0f), glowDef, nullptr);
        root->AddChild(glow);
        pieces.flare = AddFlare(glow);
        auto *avatar = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopAvatarSheet, name + "_avatar"));
        avatar->SetScale(0.9f, 0.9f);
        glow->AddChild(avatar);
    }
    AddText(root, kShopFontA, DisplayName(type), 0.0f, -10.0f);
    if (item.m_info != nullptr)
        AddText(root, kShopFontB, item.m_info->description, 0.0f, 28.0f, 1.0f, 145.0f);
    const CPlayerProfileV1 *profile = Profile();
    // The count shown is kept from going below 0, because it is printed as an unsigned number and
    // a negative one would appear as several billion.
    const std::int32_t owned = profile != nullptr ? profile->GetTowerInventoryCount(type) : 0;
    CTextObject *count = PopupParts::MakeText(m_pFontManager, kShopOwnedFont,
                                              StringHelper::Format("owned: %u", static_cast<unsigned>(std::max(0, owned))),
                                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    count->SetPosition(60.0f, -19.0f);
    root->AddChild(count);
    CBasePositionableObject *group = AddGroup(root, 88.0f, pieces);
    // The catalogue decides how the tower is paid for. An item with a cost type other than
    // "Medallions" leads to the store, and the product id saved on the shop item tells the store
    // what to show. Without a catalogue item the tower is bought here for medallions.
    const SItemCostData *catalogue =
        OneUseItemOf(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr, name);
    item.m_productId = catalogue != nullptr ? catalogue->ProductID : std::string();
    if (catalogue != nullptr && catalogue->CostType != "Medallions")
    {
        CSpriteChangeButton *buy = MakeCardButton(group, "GoToShopForOneUse", "unlock_button_small", 0.0f);
        AddText(buy, kShopFontA, "Buy", 0.0f, 0.0f);
    }
    else
    {
        CSpriteChangeButton *buy = MakeCardButton(group, "BuyOneUse", "unlock_button_small", 0.0f);
        std::uint32_t price = 0;
        TowerShopPurchases::GetOneUsePrice(item.m_info, price);
        buy->AddChild(MakeCentredPrice(price));
    }
    item.SetPieces(pieces);
    return root;
}

// Builds the back of a card for one tier: two upgrade panels and, at the foot, the state of the
// tier. The foot is either "UNLOCKED!", a buy button or the reason why the tier cannot be bought
// yet. Tiers count from 1, so callers that hold a 0-based index add 1.
CBasePositionableObject *CTowersShopScreen::BuildUpgradeCard(const CTowerShopItem &item, std::uint32_t tier)
{
    auto *root = new CBasePositionableObject();
    const STowerInfo *info = item.m_info;
    const std::uint64_t type = item.m_towerType;
    CPlayerProfileV1 *profile = Profile();
    auto *close = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "white_close_icon"));
    close->SetPosition(62.0f, -87.0f);
    root->AddChild(close);
    AddText(root, kShopFontA, StringHelper::Format("TIER %d", static_cast<int>(tier)), 0.0f, -87.0f);
    for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
    {
        const float y = path == 0 ? -38.0f : 37.0f;
        auto *panel = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "white_square"));
        panel->SetPosition(0.0f, y);
        // Stretches the plain white sprite to 140 by 70, whatever its real size: at a width of 35
        // the factor is 4. The lower bound of 1 avoids a division by zero for an empty sprite.
        panel->SetScale(140.0f / std::max(1.0f, panel->GetWidth()), 70.0f / std::max(1.0f, panel->GetHeight()));
        panel->SetColourRGBA(0, 4, 27, 160, CSprite::kAllCorners);
        root->AddChild(panel);
        // The lists of names, descriptions and icons start at 0. Each is checked for its own
        // length, so a tower with a missing text still gets its other parts.
        const std::size_t index = tier - 1;
        if (info != nullptr && index < info->upgrades[path].size())
            AddText(root, kShopFontA, info->upgrades[path][index], 25.0f, y - 22.0f, 0.7f, 120.0f);
        if (info != nullptr && index < info->upgradeDescriptions[path].size())
            AddText(root, kShopFontB, info->upgradeDescriptions[path][index], 0.0f, y + 15.0f, 0.85f, 163.0f);
        auto *box = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "upgrade_icon_bg_box"));
        box->SetPosition(-45.0f, y - 19.0f);
        box->SetScale(0.9f, 0.9f);
        root->AddChild(box);
        if (info != nullptr && index < info->upgradeIconNames[path].size())
            box->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopUpgradeSheet, info->upgradeIconNames[path][index])));
    }
    const bool unlocked = profile != nullptr && !profile->IsTowerLocked(type) && !profile->IsTowerUpgradeLocked(type, tier);
    if (unlocked)
    {
        AddText(root, kShopFontA, "UNLOCKED!", 0.0f, 90.0f);
        return root;
    }
    // This tower type never shows a buy button or a progress bar for a tier that is still locked;
    // the foot of its card stays empty. The test comes after the unlocked case, so tiers already
    // owned are still marked.
    if (type == TowerShop::kCobraType || profile == nullptr)
        return root;
    // The level the player must have before this tier can be bought: 0 for tiers 1 and 2, 2 for
    // tier 3 and 3 for tier 4. Tier 2 is the exception because no tower ever has level 1; tier 2
    // comes with tier 1.
    const std::uint32_t need = tier == 2 ? 0 : tier - 1;
    const std::uint32_t level = GetTowerTierLevel(info, type, *profile);
    if (level == need && IsTierReachable(info, tier, *profile))
    {
        CSpriteChangeButton *buy = MakeCardButton(root, "BuySmall", "unlock_button_small", 89.0f);
        AddText(buy, kShopFontA, "ACTIVATE?", -20.0f, 0.0f, 0.8f);
        auto *icon = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "medallion_icon_small"));
        icon->SetPosition(35.0f, -2.0f);
        buy->AddChild(icon);
        AddText(buy, kShopFontA, StringHelper::Format("%d", static_cast<int>(GetTierPrice(info, tier))), 52.0f, -5.0f, 0.8f);
        return root;
    }
    auto *recess = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "unlock_progress_bar_recess"));
    recess->SetPosition(0.0f, 87.0f);
    root->AddChild(recess);
    // Names the nearest obstacle. At level 2 the card of tier 4 asks for tier 3 first, while the
    // card of tier 3, whose earlier tier is owned, shows the battle score it needs.
    if (level < need)
        AddText(recess, kShopFontB, StringHelper::Format("Unlocks at: Tier %d", static_cast<int>(need)), 0.0f, 0.0f);
    else
    {
        AddText(recess, kShopFontB, "Unlocks at:", -30.0f, 0.0f);
        auto *points = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "points_icon"));
        points->SetPosition(20.0f, 0.0f);
        points->SetScale(0.8f, 0.8f);
        recess->AddChild(points);
        AddText(recess, kShopFontC, StringHelper::Format("%d", static_cast<int>(GetTierRank(info, tier))), 50.0f, -3.0f);
    }
    return root;
}

// Registers the buttons of a tree with the screen and lists them as its own; ButtonPressed treats
// an unlisted button as one of the confirmation popup. Nothing here checks for duplicates, so a
// tree must be forgotten before it is adopted again.
void CTowersShopScreen::AdoptButtons(CBasePositionableObject *root)
{
    std::vector<CBaseButton *> buttons;
    CollectButtons(root, buttons);
    for (CBaseButton *button : buttons)
    {
        AddButton(button);
        m_ownButtons.push_back(button);
    }
}

// Has to run before a tree with buttons is deleted. Besides the registration it clears the button
// waiting for its flash to end and the one last pressed, because Process and ButtonPressed would
// otherwise use a pointer to a deleted object.
void CTowersShopScreen::ForgetButtons(CBasePositionableObject *root)
{
    std::vector<CBaseButton *> buttons;
    CollectButtons(root, buttons);
    for (CBaseButton *button : buttons)
    {
        RemoveButton(button);
        m_ownButtons.erase(std::remove(m_ownButtons.begin(), m_ownButtons.end(), button), m_ownButtons.end());
        if (m_deferred == button)
            m_deferred = nullptr;
        if (m_pressedOnFace == button)
            m_pressedOnFace = nullptr;
    }
}

// Takes over the new front: it either becomes the content of side 0 or is deleted here, so the
// caller must not use it afterwards.
void CTowersShopScreen::ReplaceFront(CTowerShopItem &item, CBasePositionableObject *front)
{
    // During the swap between decks the item has no card of its own, and its card is found in
    // m_movedCard. CloseUpgradeDeck sets both moved members before it calls this for that reason.
    CFlipCard *card = item.GetCard();
    if (card == nullptr && m_movedFrom == &item)
        card = m_movedCard;
    if (card == nullptr || card->GetSides().empty())
    {
        front->DeleteChildren();
        delete front;
        return;
    }
    CBasePositionableObject *face = card->GetSides()[0];
    ForgetButtons(face);
    // The face button stays; its content is rebuilt.
    face->DeleteChildren();
    face->AddChild(front);
    AdoptButtons(face);
}

// Rebuilds the card from the current profile and plays the level-up sound. For a silent rebuild
// use RefreshCards. The free medallions item has no info and is left alone.
void CTowersShopScreen::RefreshTowerCard(CTowerShopItem &item)
{
    if (item.m_info == nullptr)
        return;
    const bool oneUse = item.m_info->upgrades[0].empty();
    ReplaceFront(item, oneUse ? BuildOneUseTowerCard(item) : BuildTowerCardFront(item, -1));
    PlayGameSound(C_GameSFXManager::GetSoundIndex("TOWER_LEVEL_UP"));
}

CTowerShopItem *CTowersShopScreen::GetCentredTowerItem() const
{
    if (m_towerDeck == nullptr || m_towerDeck->GetItemCount() == 0)
        return nullptr;
    // The position is the negative of the place, and while moving it lies between two items: -2.4
    // gives item 2 and -2.6 item 3. The clamp covers a deck pulled past its ends, where 0.6 would
    // round to -1.
    const int index = std::clamp(static_cast<int>(std::lround(-m_towerDeck->GetScrollPosition())), 0,
                                 m_towerDeck->GetItemCount() - 1);
    return dynamic_cast<CTowerShopItem *>(m_towerDeck->GetItems()[static_cast<std::size_t>(index)]);
}

bool CTowersShopScreen::IsOverlayShown() const { return m_overlay != nullptr && m_overlay->IsShown(); }

// Returns a copy of the icon pointers. The list is empty for a tower with fewer than two owned
// skin icons too, as no cycle is stored for it.
std::vector<CSprite *> CTowersShopScreen::GetSkinCycle(const std::string &towerName) const
{
    const auto found = m_skinCycles.find(towerName);
    return found != m_skinCycles.end() ? found->second.icons : std::vector<CSprite *>();
}

// Called when a tower reaches the centre, which counts as having seen it. The card itself is not
// rebuilt, so its banner stays for the moment.
void CTowersShopScreen::ClearNewMarks(std::uint64_t towerType)
{
    CPlayerProfileV1 *profile = Profile();
    if (profile == nullptr)
        return;
    const std::string name = TowerName(towerType);
    bool cleared = false;
    for (std::int32_t tier = 0; tier < kShopNewMarkTiers; ++tier)
        if (profile->IsItemNew(name, tier))
        {
            profile->RemoveNewItem(name, tier);
            cleared = true;
        }
    // The profile is written and the notification sent only if a mark was really removed;
    // otherwise every scroll step would save the profile. A profile is only found through
    // m_pSystemPointers, so that pointer is set here.
    if (cleared)
    {
        profile->MarkDirty();
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CNewItemsNotificationUpdated());
    }
}

// Frames.

void CTowersShopScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // The opening slide starts here and not in Init, so it does not run before the screen is
    // active. The flag is cleared, so a later Activate does not start it again.
    if (m_slideWaiting)
    {
        m_slideWaiting = false;
        m_slideDirection = 1.0f;
    }
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CHideTitleEvent());
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
    }
    // A request to buy at once is used up before it is acted on, so activating the screen again
    // cannot start a second purchase. It needs the product id that Init put on the premium button.
    if (m_startPremium)
    {
        m_startPremium = false;
        if (m_premium != nullptr && !m_premium->m_productId.empty())
            StartPremiumPurchase();
    }
}

void CTowersShopScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    // The frame runs in a fixed order: animations, timers, positions, waiting actions, and last
    // the steps for timers that ended in this frame. Those steps come after the positions, so a
    // card changes parent only when its decks stand at their end positions.
    m_root.ProcessAll(dt);
    StepSkinCycles(dt);
    const float width = ScreenWidth();
    const float height = ScreenHeight();

    bool slideEnded = false;
    // The delay holds a closing screen still for a moment before its slide begins.
    if (m_slideDelay > 0.0f)
        m_slideDelay = std::max(0.0f, m_slideDelay - dt);
    else
        slideEnded = Advance(m_slide, m_slideDirection, dt, kTransitionSeconds);
    // Two timers run the change of decks one after the other. When opening, m_deckSwap goes to 1
    // and its end starts m_fanOut; when closing, m_fanOut goes back to 0 first and its end starts
    // m_deckSwap downwards. The blocks at the end of this method link the two.
    const bool swapEnded = Advance(m_deckSwap, m_deckSwapDirection, dt, kTransitionSeconds);
    const bool fanEnded = Advance(m_fanOut, m_fanOutDirection, dt, kTransitionSeconds);

    if (m_state == eOpeningUpgrades || m_state == eClosingUpgrades || m_state == eIdle)
    {
        if (m_towerDeck != nullptr)
            m_towerDeck->SetPosition(0.0f, Lerp(0.0f, height, m_deckSwap));
        if (m_upgradeDeck != nullptr)
        {
            m_upgradeDeck->SetPosition(0.0f, Lerp(-height, 0.0f, m_deckSwap));
            // The spacing grows from 0 to kCardStep as the cards fan out, but is never set below
            // 1. OpenUpgradeDeck creates the deck with the same smallest value, so the first frame
            // does not shift it.
            const float spacing = Lerp(0.0f, kCardStep, QuadInOut(m_fanOut));
            m_upgradeDeck->m_step = CVec2(std::max(spacing, 1.0f), 0.0f);
            m_upgradeDeck->m_spacing = std::max(spacing, 1.0f);
            m_upgradeDeck->Relayout();
        }
    }
    // Opening and closing share these formulas, since m_slide simply runs the other way. The left,
    // right and bottom panels and the deck each leave by their own side.
    if (m_state == eOpening || m_state == eClosing)
    {
        const float slide = QuadInOut(m_slide);
        if (m_leftPanel != nullptr)
            m_leftPanel->SetPosition(Lerp(-width, 0.0f, slide), 0.0f);
        if (m_rightPanel != nullptr)
            m_rightPanel->SetPosition(Lerp(width, 0.0f, slide), 0.0f);
        if (m_bottomPanel != nullptr)
            m_bottomPanel->SetPosition(0.0f, Lerp(height, 0.0f, slide));
        if (m_centre != nullptr)
            m_centre->SetPosition(Lerp(2.0f * width, 0.0f, slide), kCentreY);
    }
    // A store that closed without bringing the shop back (it closed toward the menu): the shop comes back itself.
    if (m_parkedForStore && m_pScreenManager != nullptr)
    {
        // The store may not yet be among the child screens in the frames after the shop was
        // parked. Its absence therefore means "closed" only after it has been seen once; without
        // m_storeSeen the shop could come back before the store had opened.
        const bool storeOpen = m_pScreenManager->FindChildScreen(m_sNextScreenName) != nullptr;
        if (storeOpen)
            m_storeSeen = true;
        else if (m_storeSeen)
            Resume(kName);
    }
    // Resume only asks for the rebuild, and it happens here, so the cards show what was bought or
    // earned in the store.
    if (m_refresh)
    {
        m_refresh = false;
        RefreshCards();
    }
    // A flashing button acts when its flash is over. The member is cleared before the action
    // because input and the back button are blocked for as long as it is set.
    if (m_deferred != nullptr && !m_deferred->IsFlashing())
    {
        CFlashingButton *button = m_deferred;
        m_deferred = nullptr;
        HandleButton(button);
    }
    if (m_premium != nullptr)
    {
        m_premium->Step(dt, height);
        // The offer is read again at intervals, but only while the button rests and the deck is
        // not dragged. After a scroll the button slides out first, so its text changes while it is
        // away, and the next reading brings it back.
        if (m_premium->IsAtRest() && (m_towerDeck == nullptr || !m_towerDeck->IsDragging()))
        {
            m_premiumTimer += dt;
            if (m_premiumTimer >= kPremiumRefreshSeconds)
            {
                m_premiumTimer = 0.0f;
                if (CTowerShopItem *item = GetCentredTowerItem())
                    UpdatePremiumButton(item->m_towerType);
            }
        }
    }
    // A negative value means that no purchase is pending. If the store never answers, the overlay
    // is taken down after the timeout, since it would otherwise block the shop for good;
    // ShowOverlay also sets the value back to -1.
    if (m_purchaseWait >= 0.0f)
    {
        m_purchaseWait += dt;
        if (m_purchaseWait >= kPurchaseTimeoutSeconds)
        {
            QX_PRINT("Tower shop: no answer from the store for the premium purchase; the shop is usable again");
            ShowOverlay(false);
        }
    }

    // The end of the closing slide is the moment to leave, so the next screen appears only once
    // this one is out of sight. The end of the opening slide allows input.
    if (slideEnded)
    {
        if (m_state == eClosing)
            Navigate();
        else if (m_state == eOpening)
            m_state = eIdle;
    }
    if (fanEnded)
    {
        // Closing, first half: the tier cards are stacked again, so the deck can be hidden and the
        // tower deck brought back.
        if (m_state == eClosingUpgrades)
        {
            if (m_upgradeDeck != nullptr)
                m_upgradeDeck->SetShown(false);
            m_deckSwapDirection = -1.0f;
        }
        else if (m_state == eOpeningUpgrades)
        {
            // Opening, second half: the tapped card has been waiting below m_centre and now joins
            // the tier item that was created for it. Its position is set to 0 because it is now
            // relative to that item.
            for (CBaseScrollerItem *entry : m_upgradeDeck != nullptr ? m_upgradeDeck->GetItems() : std::vector<CBaseScrollerItem *>())
            {
                auto *upgrade = static_cast<CTowerShopUpgradeItem *>(entry);
                if (upgrade->m_card == m_movedCard && m_movedCard != nullptr)
                {
                    m_centre->RemoveChild(m_movedCard);
                    m_movedCard->SetPosition(0.0f, 0.0f);
                    upgrade->AddChild(m_movedCard);
                }
            }
            if (m_upgradeDeck != nullptr)
            {
                // Touches are let in only now that the cards have their final spacing, and the
                // position is set again so that the shown tier is centred.
                m_upgradeDeck->SetTouchEnabled(true);
                m_upgradeDeck->SetScrollPosition(-static_cast<float>(m_shownTier - 1));
            }
            m_movedCard = nullptr;
            m_state = eIdle;
        }
    }
    if (swapEnded)
    {
        if (m_state == eClosingUpgrades)
        {
            // Closing, second half: the card goes back to its tower item. The item is kept in a
            // local because m_movedFrom is cleared before the animation at the end needs it.
            CTowerShopItem *item = m_movedFrom;
            if (item != nullptr && m_movedCard != nullptr)
            {
                m_centre->RemoveChild(m_movedCard);
                m_movedCard->SetPosition(0.0f, 0.0f);
                item->AddChild(m_movedCard);
            }
            m_movedCard = nullptr;
            m_movedFrom = nullptr;
            if (m_upgradeDeck != nullptr)
            {
                // The buttons are forgotten first, then the deck leaves its parent, loses its
                // children and is deleted. The returning card is no longer in it and survives.
                ForgetButtons(m_upgradeDeck);
                m_centre->RemoveChild(m_upgradeDeck);
                m_upgradeDeck->DeleteChildren();
                delete m_upgradeDeck;
                m_upgradeDeck = nullptr;
            }
            if (m_towerDeck != nullptr)
                m_towerDeck->SetDragEnabled(true);
            m_state = eIdle;
            // The tier-up animation had to wait until the item had its card again and the state
            // was idle.
            if (m_playAfterFlip && item != nullptr)
            {
                m_playAfterFlip = false;
                item->PlayTierUpAnimation();
            }
        }
        else if (m_state == eOpeningUpgrades)
        {
            // Opening, first half done: the tier deck was hidden behind the single tapped card and
            // appears as the fan starts.
            if (m_upgradeDeck != nullptr)
                m_upgradeDeck->SetShown(true);
            m_fanOutDirection = 1.0f;
        }
    }
}

void CTowersShopScreen::HandleInput(const GameTime &time)
{
    // Nothing is accepted during a slide or a flash, because an action then could work on cards
    // that are between two parents.
    if (m_state != eIdle || m_deferred != nullptr)
        return;
    if (IsOverlayShown())
    {
        // Touches made under the overlay are thrown away, so they do not act as soon as it
        // disappears.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    // Only buttons on show take touches: the face a flip card hides does not take them from the face it shows.
    for (CBaseButton *button : m_ownButtons)
        if (const auto *object = dynamic_cast<const CBasePositionableObject *>(button))
            button->SetDisabled(!object->IsShownInHierarchy());
    ProcessButtons(this);
    // A button handled just above may have started a transition, in which case the deck must not
    // move any more. The open deck is looked up after this test for the same reason.
    if (m_state != eIdle)
        return;
    CDeck *open = m_upgradeDeck != nullptr ? m_upgradeDeck : m_towerDeck;
    if (open != nullptr)
    {
        // A press on a card's button (which disabled the drag) holds the deck until the touch ends.
        if (m_pInput != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Began | CInput::eTouchState_Down))
            open->SetDragEnabled(true);
        open->HandleInput(time);
    }
}

void CTowersShopScreen::Draw() { m_root.Render(true); }

// Returns false while the screen is busy, meaning the key was not used. Otherwise one press closes
// the tier deck, and a second one, when idle again, leaves the shop.
bool CTowersShopScreen::HandleBackButton()
{
    if (m_state != eIdle || m_deferred != nullptr || IsOverlayShown())
        return false;
    // Back closes the upgrade deck first.
    if (m_upgradeDeck != nullptr)
        CloseUpgradeDeck(false);
    else
        GoBack();
    return true;
}

void CTowersShopScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    // A touch that is dragging a deck does not count as a tap on the button below it.
    if ((m_towerDeck != nullptr && m_towerDeck->IsDragging()) || (m_upgradeDeck != nullptr && m_upgradeDeck->IsDragging()))
        return;
    // An answer of the not-enough-medallions confirmation.
    const bool own = std::find(m_ownButtons.begin(), m_ownButtons.end(), button) != m_ownButtons.end();
    // The confirmation popup is given this screen as its delegate, so its buttons arrive here too.
    // Only the yes button has an effect; any other button that is not on the list is ignored.
    if (!own)
    {
        if (button->GetName() == "ConfirmYes")
            OpenStoreForMedallions();
        return;
    }
    // The face a flip card does not show, and the cards of other tiers while the decks swap, take no touch.
    const auto *object = dynamic_cast<const CBasePositionableObject *>(button);
    if (object == nullptr || !object->IsShownInHierarchy())
        return;
    // Stops both decks while a button is held; HandleInput allows dragging again once the touch is
    // up.
    if ((info.event & eButtonEvent_Pressed) != 0)
    {
        for (CDeck *deck : {m_towerDeck, m_upgradeDeck})
            if (deck != nullptr)
                deck->SetDragEnabled(false);
        if (!IsCardFace(button->GetName()))
            m_pressedOnFace = button;
    }
    if ((info.event & eButtonEvent_Clicked) == 0)
        return;
    // The face is registered before the buttons on it, so it hears the click first: a touch that went down on
    // one of its buttons is that button's.
    CBaseButton *inner = m_pressedOnFace;
    m_pressedOnFace = nullptr;
    // Take a press on "BuyLarge": the face reports the click first, but the press was recorded for
    // the buy button, so the click is passed on to it and the card does not flip. The order of the
    // tests matters, as IsDescendantOf already rejects a button that the cast below would turn
    // into null.
    if (IsCardFace(button->GetName()) && inner != nullptr && IsDescendantOf(inner, object) &&
        dynamic_cast<const CBasePositionableObject *>(inner)->IsShownInHierarchy())
        button = inner;
    if (m_state != eIdle || IsOverlayShown())
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    // Such a button is only noted here. Process runs HandleButton for it when the flash ends, and
    // until then further input is refused.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_closeTarget = button->GetName();
        m_deferred = flashing;
        return;
    }
    HandleButton(button);
}

bool CTowersShopScreen::IsCardFace(const std::string &name)
{
    return name == "TowerCard" || name == "UpgradeCard" || name == "TowerCard_CANTFLIP" || name == "UpgradeCard_CANTFLIP";
}

// The walk starts at the parent, so a button does not count as lying on itself.
bool CTowersShopScreen::IsDescendantOf(CBaseButton *button, const CBasePositionableObject *ancestor)
{
    const auto *node = dynamic_cast<const CBasePositionableObject *>(button);
    for (node = node != nullptr ? node->GetParent() : nullptr; node != nullptr; node = node->GetParent())
        if (node == ancestor)
            return true;
    return false;
}

// Climbs from a button to the shop item it belongs to, for a card in either deck. A tier card
// leads to its tower's item. Buttons outside the decks, such as home or premium, give null, and so
// does a card that is between decks.
CTowerShopItem *CTowersShopScreen::ItemHolding(CBaseButton *button) const
{
    for (CBasePositionableObject *node = dynamic_cast<CBasePositionableObject *>(button); node != nullptr; node = node->GetParent())
    {
        if (auto *item = dynamic_cast<CTowerShopItem *>(node))
            return item;
        if (auto *upgrade = dynamic_cast<CTowerShopUpgradeItem *>(node))
            return upgrade->m_towerItem;
    }
    return nullptr;
}

void CTowersShopScreen::HandleButton(CBaseButton *button)
{
    const std::string name = button->GetName();
    CTowerShopItem *item = ItemHolding(button);
    // In the tower deck only the card in the middle may sell, so a tap on a neighbour's button
    // buys nothing. With the tier deck open the item comes from the tier card and needs no such
    // test.
    const bool centred = item != nullptr && (m_upgradeDeck != nullptr || item == GetCentredTowerItem());
    if (name == "TowerCard")
        OpenUpgradeDeck(button);
    else if (name == "UpgradeCard")
    {
        if (m_upgradeDeck != nullptr && !m_upgradeDeck->IsDragging() && m_pEventManager != nullptr)
        {
            PlayGameSound(C_GameSFXManager::GetSoundIndex("TAP"));
            // The event is queued, so the deck is closed from the event handler and not in the
            // middle of this click.
            m_pEventManager->QueueEvent(new SUpgradeCardPressedEvent(button));
        }
    }
    else if (name == "BuyLarge")
    {
        if (!centred || item->IsAnimating())
            return;
        if (item->m_towerType == 0)
            ShowFreeMedallionsAd();
        else
            BuyUpgradeTier(item);
    }
    else if (name == "BuySmall")
    {
        if (m_upgradeDeck != nullptr && item != nullptr)
            BuyUpgradeTier(item);
    }
    else if (name == "BuyOneUse")
    {
        if (centred && !item->IsAnimating())
            BuyOneUseTower(item);
    }
    else if (name == "GoToShopForOneUse")
    {
        if (centred && !item->IsAnimating())
            OpenStoreForOneUse(item);
    }
    else if (name == "Home" || name == "Zorbs")
    {
        m_closeTarget = name;
        CloseWithTransition();
    }
    else if (name == "PremiumUnlock")
        StartPremiumPurchase();
}

// The upgrade deck.

void CTowersShopScreen::OpenUpgradeDeck(CBaseButton *button)
{
    CTowerShopItem *item = ItemHolding(button);
    CFlipCard *card = item != nullptr ? item->GetCard() : nullptr;
    CPlayerProfileV1 *profile = Profile();
    // The tap is ignored for a card that is turning, playing its tier-up animation or not in the
    // middle, and for one with a single side. A second deck is never created on top of an open
    // one.
    if (card == nullptr || card->IsFlipping() || item != GetCentredTowerItem() || item->IsAnimating() ||
        profile == nullptr || m_upgradeDeck != nullptr || card->GetSides().size() < 2)
        return;
    m_deckSwap = 0.0f;
    m_deckSwapDirection = 1.0f;
    // Opens on the tier that can be bought next: level 0 shows tier 1, level 2 shows tier 3 and
    // level 3 shows tier 4. For a fully upgraded tower the clamp keeps the last tier.
    m_shownTier = std::clamp<std::uint32_t>(GetTowerTierLevel(item->m_info, item->m_towerType, *profile) + 1, 1, kTierCount);

    m_upgradeDeck = new CDeck(this, 0.0f, 0.0f, ScreenWidth(), 260.0f);
    m_upgradeDeck->m_step = CVec2(1.0f, 0.0f);
    m_upgradeDeck->m_spacing = 1.0f;
    m_upgradeDeck->m_snapToItems = true;
    m_upgradeDeck->m_flingEnabled = true;
    m_upgradeDeck->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    m_upgradeDeck->AddDelegate(this);
    // Stacked while the deck fans out: the shown tier lies on top, the tiers further from it below.
    auto *sorter = new CUpgradeScrollSorter();
    sorter->SetScroller(m_upgradeDeck);
    m_upgradeDeck->SetSorter(sorter);
    // The new deck waits above the screen, hidden and without touch, until Process has swapped the
    // decks.
    m_upgradeDeck->SetShown(false);
    m_upgradeDeck->SetTouchEnabled(false);
    m_upgradeDeck->SetPosition(0.0f, -ScreenHeight());
    m_centre->AddChild(m_upgradeDeck);

    for (std::uint32_t tier = 1; tier <= kTierCount; ++tier)
    {
        CFlipCard *tierCard = nullptr;
        if (tier == m_shownTier)
        {
            // The shown tier does not get a new card. The tapped card is used again: the content
            // of its back is replaced, and the player sees that same card turn over.
            tierCard = card;
            CBasePositionableObject *back = card->GetSides()[1];
            ForgetButtons(back);
            back->DeleteChildren();
            CBasePositionableObject *content = BuildUpgradeCard(*item, tier);
            back->AddChild(content);
            AdoptButtons(back);
        }
        else
        {
            // The other tiers start on their back, with an empty front. A front is needed only if
            // that card is the one that returns to the tower deck, and CloseUpgradeDeck fills it
            // then.
            tierCard = MakeFlipCard(new CBasePositionableObject(), BuildUpgradeCard(*item, tier), true);
            if (tierCard == nullptr)
                continue;
            tierCard->SetSide(1);
        }
        // Every tier item knows its card, but the shown one does not become its child yet. Process
        // compares m_card with m_movedCard to join the two when the fan is open.
        auto *upgrade = new CTowerShopUpgradeItem(tier - 1, tierCard, item);
        if (tier != m_shownTier)
        {
            upgrade->AddChild(tierCard);
            AdoptButtons(tierCard);
        }
        m_upgradeDeck->AddItem(upgrade);
    }
    m_upgradeDeck->SetScrollPosition(-static_cast<float>(m_shownTier - 1));
    if (m_towerDeck != nullptr)
        m_towerDeck->SetDragEnabled(false);

    // The tapped card stays in place while the tower deck slides away.
    item->RemoveChild(card);
    // The pieces belong to the front of the card that just left, so the item must let go of them.
    item->ForgetPieces();
    m_centre->AddChild(card);
    m_movedCard = card;
    m_movedFrom = item;
    card->FlipTo(1);
    m_state = eOpeningUpgrades;
    PlayGameSound(C_GameSFXManager::GetSoundIndex("TAP"));
}

void CTowersShopScreen::CloseUpgradeDeck(bool afterPurchase, int levelOverride)
{
    // Whichever tier is centred, its card becomes the tower's card. If the deck opened on tier 3
    // and the player scrolled to tier 4, the tier 4 card goes back to the tower deck and the one
    // first tapped is deleted with the tier deck.
    if (m_upgradeDeck == nullptr || m_state != eIdle)
        return;
    const int index = std::clamp(static_cast<int>(std::lround(-m_upgradeDeck->GetScrollPosition())), 0,
                                 m_upgradeDeck->GetItemCount() - 1);
    auto *upgrade = static_cast<CTowerShopUpgradeItem *>(m_upgradeDeck->GetItems()[static_cast<std::size_t>(index)]);
    CTowerShopItem *item = upgrade->m_towerItem;
    CFlipCard *card = upgrade->m_card;
    // The item must be without a card at this point, otherwise it would end up with two. A card
    // still turning is left alone as well, and in both cases the deck stays open.
    if (card == nullptr || card->IsFlipping() || item == nullptr || item->GetCard() != nullptr)
        return;
    m_fanOutDirection = -1.0f;
    // The card of the centred tier goes back to the tower deck; the tier card the tower item had comes along
    // with the deck's other cards and is deleted with it.
    for (CBaseScrollerItem *entry : m_upgradeDeck->GetItems())
    {
        auto *other = static_cast<CTowerShopUpgradeItem *>(entry);
        if (other->m_card == card)
            other->m_card = nullptr;
    }
    // These two must be set before the front is rebuilt, because ReplaceFront finds the card
    // through them.
    m_movedFrom = item;
    m_movedCard = card;
    upgrade->RemoveChild(card);
    m_centre->AddChild(card);
    card->SetPosition(0.0f, 0.0f);
    if (!card->GetSides().empty())
        ReplaceFront(*item, BuildTowerCardFront(*item, levelOverride));
    card->FlipTo(0);
    m_state = eClosingUpgrades;
    if (afterPurchase)
        m_playAfterFlip = true;
}

void CTowersShopScreen::HandleEvent(SUpgradeCardPressedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    CloseUpgradeDeck(false);
}

void CTowersShopScreen::HandleEvent(CTowerFullUnlockedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // A premium purchase has unlocked the whole tower. With only the tower deck open the centred
    // card plays its animation at once; with the tier deck open the deck closes first and the
    // animation follows.
    ShowOverlay(false);
    CTowerShopItem *item = GetCentredTowerItem();
    if (m_upgradeDeck == nullptr)
    {
        if (item != nullptr)
            item->PlayTierUpAnimation();
    }
    else
    {
        // The profile already holds the new tiers here. The level saved before the purchase is
        // drawn, so the card turns over with the old state and the animation can show the change.
        CloseUpgradeDeck(true, m_levelBeforePremium);
        item = m_movedFrom;
    }
    if (item != nullptr)
        UpdatePremiumButton(item->m_towerType);
    m_premiumTimer = 0.0f;
}

void CTowersShopScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    // Positions are measured from the centre of the screen, so half the screen size is taken off
    // the corner coordinates. With a screen 1000 wide, a button at 950 goes to 450.
    const CVec2 origin(ScreenWidth() / 2.0f, ScreenHeight() / 2.0f);
    if (m_homeButton != nullptr)
        m_homeButton->SetPosition(MenuSubScreenParts::BottomLeft(*m_homeButton, 3.0f).Resolve() - origin);
    if (m_zorbsButton != nullptr)
        m_zorbsButton->SetPosition(MenuSubScreenParts::BottomRight(*m_zorbsButton).Resolve() - origin);
}

void CTowersShopScreen::OnSelectedIndexChanged(CDynamicScroller *scroller, int index)
{
    // Both decks report to this screen, but only the tower deck changes the offer and the marks.
    // Changes during a transition are ignored.
    if (scroller != m_towerDeck || index < 0 || m_state != eIdle)
        return;
    CTowerShopItem *item = GetCentredTowerItem();
    if (item == nullptr)
        return;
    if (item->m_towerType != 0)
        ClearNewMarks(item->m_towerType);
    // Sends the button away at once, because its offer belongs to the tower that has just left the
    // middle. With the timer at 0 the new offer follows after a full interval at rest.
    if (m_premium != nullptr)
        m_premium->m_direction = 1.0f;
    m_premiumTimer = 0.0f;
}

// Closing and navigation.

void CTowersShopScreen::CloseWithTransition()
{
    // Only starts the slide; Navigate reads m_closeTarget when it has ended. The target may
    // therefore also be set just after this call, as CloseToScreen and GoBack show between them.
    m_state = eClosing;
    m_slide = 1.0f;
    m_slideDirection = -1.0f;
    m_slideDelay = kCloseDelaySeconds;
}

bool CTowersShopScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // The data is moved out only when the request is accepted, so after a false the caller still
    // owns it. Only the store can be opened this way, and only from an idle shop.
    if (m_state != eIdle || screenName != "StoreScreen")
        return false;
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    m_closeTarget = "Store";
    return true;
}

void CTowersShopScreen::GoBack()
{
    m_closeTarget = "Home";
    TransitionOut();
}

void CTowersShopScreen::TransitionOut() { CloseWithTransition(); }

bool CTowersShopScreen::Resume(const std::string &screenName)
{
    // Answers only to the shop's own name and only while it is parked, so a second call, for
    // example from Process after the store has already brought the shop back, changes nothing.
    if (screenName != kName || !m_parkedForStore)
        return false;
    m_parkedForStore = false;
    m_storeSeen = false;
    m_slide = 0.0f;
    m_slideDirection = 1.0f;
    m_slideDelay = 0.0f;
    m_state = eOpening;
    m_refresh = true;
    return true;
}

void CTowersShopScreen::Navigate()
{
    // Leaves in one of three ways. For the store the shop stays alive behind it, parked, and the
    // state remains eClosing until Resume. For the other targets the screen is marked for closing.
    CBaseScreen *parent = GetParent() != nullptr ? GetParent() : m_pScreenManager;
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (m_closeTarget == "Zorbs")
    {
        auto data = std::make_unique<SDecalShopScreenData>();
        // The next shop receives this shop's own origin, so its way back leads to where the player
        // came from and not to this closed screen.
        data->ReturnMenu = m_callerMenu;
        data->ReturnScreen = m_returnScreen;
        MarkForClose(this);
        if (menu != nullptr)
            menu->OpenSubScreen("DecalShopScreen", std::move(data));
        return;
    }
    if (m_closeTarget == "Store")
    {
        m_parkedForStore = true;
        if (menu != nullptr)
        {
            menu->OpenSubScreen(m_sNextScreenName, std::move(m_pNextScreenData));
            return;
        }
        // Without the main menu as parent the store is created and added directly. The data is
        // then passed as a plain pointer and stays owned by m_pNextScreenData, unlike the call
        // above, which gives it away.
        CZorbsBaseScreen *store = GetScreenForParadigm(m_sNextScreenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (store != nullptr && parent != nullptr)
            parent->AddScreen(store, m_pNextScreenData.get(), 0, -1.0f);
        else
            delete store;
        return;
    }
    if (m_closeTarget == "Home")
        ReturnToMenu();
    MarkForClose(this);
}

void CTowersShopScreen::ReturnToMenu()
{
    MenuSubScreenParts::ReturnToOpener(*this, m_pScreenManager, m_returnScreen, m_callerMenu);
}

void CTowersShopScreen::RefreshCards()
{
    // With the tier deck open only the backs are rebuilt, as the front is made fresh when the deck
    // closes. Otherwise just the centred card is renewed; the other tower cards keep the look they
    // had.
    CTowerShopItem *item = GetCentredTowerItem();
    if (m_upgradeDeck != nullptr)
    {
        for (CBaseScrollerItem *entry : m_upgradeDeck->GetItems())
        {
            auto *upgrade = static_cast<CTowerShopUpgradeItem *>(entry);
            if (upgrade->m_card == nullptr || upgrade->m_card->GetSides().size() < 2 || upgrade->m_towerItem == nullptr)
                continue;
            CBasePositionableObject *back = upgrade->m_card->GetSides()[1];
            ForgetButtons(back);
            back->DeleteChildren();
            back->AddChild(BuildUpgradeCard(*upgrade->m_towerItem, upgrade->m_tierIndex + 1));
            AdoptButtons(back);
        }
    }
    else if (item != nullptr && item->m_info != nullptr)
    {
        const bool oneUse = item->m_info->upgrades[0].empty();
        ReplaceFront(*item, oneUse ? BuildOneUseTowerCard(*item) : BuildTowerCardFront(*item, -1));
    }
    if (item != nullptr)
        UpdatePremiumButton(item->m_towerType);
    m_premiumTimer = 0.0f;
}

// Purchases.

void CTowersShopScreen::BuyUpgradeTier(CTowerShopItem *item)
{
    if (item == nullptr || m_pSystemPointers == nullptr)
        return;
    // The purchase is for the next tier of the tower and not for a tier named by the button. That
    // agrees with the tier cards, as BuildUpgradeCard offers a button only where the owned level
    // is the one required.
    const TowerShopPurchases::STierPurchase purchase =
        TowerShopPurchases::BuyNextTier(*m_pSystemPointers, item->m_info, item->m_towerType);
    switch (purchase.result)
    {
    case TowerShopPurchases::eResult::AtMaxLevel:
        item->PlayTierUpAnimation();
        break;
    case TowerShopPurchases::eResult::TooFewMedallions:
        ShowNotEnoughMedallions();
        break;
    case TowerShopPurchases::eResult::Bought:
        // In the tier deck the animation cannot play yet, because the item has no card there.
        // Closing with true makes Process start it after the card has returned.
        if (m_upgradeDeck == nullptr)
            item->PlayTierUpAnimation();
        else
            CloseUpgradeDeck(true);
        break;
    case TowerShopPurchases::eResult::RankTooLow:
    case TowerShopPurchases::eResult::Refused:
        break;
    }
}

void CTowersShopScreen::BuyOneUseTower(CTowerShopItem *item)
{
    if (item == nullptr || m_pSystemPointers == nullptr)
        return;
    switch (TowerShopPurchases::BuyOneUseTower(*m_pSystemPointers, item->m_info, item->m_towerType))
    {
    case TowerShopPurchases::eResult::Bought:
        item->PlayTierUpAnimation();
        break;
    case TowerShopPurchases::eResult::TooFewMedallions:
        ShowNotEnoughMedallions();
        break;
    // A refused purchase changes nothing on the screen and shows no message.
    default:
        break;
    }
}

void CTowersShopScreen::OpenStoreForOneUse(CTowerShopItem *item)
{
    auto data = std::make_unique<SStoreScreenData>();
    // The shop's own name is what Resume expects, so a store that returns to this screen can wake
    // it.
    data->sReturnScreen = kName;
    data->category = {kShopTowerTag, 0, 0};
    data->vProducts = {item->m_productId};
    // CloseToScreen takes a reference to a pointer of the base type, so the store data has to be
    // moved into one first. If the request is refused, the data is deleted when this method ends.
    std::unique_ptr<IScreenData> request = std::move(data);
    CloseToScreen("StoreScreen", request);
}

void CTowersShopScreen::OpenStoreForMedallions()
{
    auto data = std::make_unique<SStoreScreenData>();
    data->sReturnScreen = kName;
    data->category = {kShopMedallionsTag, kShopPackTag, 0};
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pPremiumItemsManager != nullptr)
        data->vProducts = m_pSystemPointers->m_pPremiumItemsManager->GetProductsForCategory("BuyMoreMedallions");
    std::unique_ptr<IScreenData> request = std::move(data);
    CloseToScreen("StoreScreen", request);
}

void CTowersShopScreen::ShowNotEnoughMedallions()
{
    if (m_pScreenManager == nullptr)
        return;
    // This screen is given as the delegate, so the answer comes back through ButtonPressed, where
    // "ConfirmYes" opens the store on its medallion offers.
    SConfirmationScreenData data(this, nullptr, "NOT ENOUGH MEDALLIONS!",
                                 "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");
    if (CZorbsBaseScreen *confirmation =
            GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        m_pScreenManager->AddScreen(confirmation, &data, 0, -10.0f);
}

void CTowersShopScreen::ShowFreeMedallionsAd()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr)
        m_pSystemPointers->m_pAdHandler->ShowRewardedAdPopup("medallions", "TowerShop");
}

void CTowersShopScreen::StartPremiumPurchase()
{
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    CPlayerProfileV1 *profile = Profile();
    // An overlay that is already up means a request is running, so a second tap cannot start
    // another purchase. The store must also be ready and the button must have a product.
    if (IsOverlayShown() || store == nullptr || profile == nullptr || m_premium == nullptr ||
        store->GetStoreState() != CStoreInterface::kStateReady || m_premium->m_productId.empty())
        return;
    // The overlay goes up before the store is asked, so an answer that arrives during the call can
    // already take it down. If the request does not start, it is removed straight away.
    ShowOverlay(true);
    // Remembered for the moment the unlock event arrives, when the profile no longer tells which
    // tier the card was showing.
    m_levelBeforePremium = static_cast<int>(
        GetTowerTierLevel(InfoFor(m_premium->m_towerType), m_premium->m_towerType, *profile));
    const std::string productId = m_premium->m_productId;
    if (!StorePurchase::Ask(*m_pSystemPointers, productId, kPurchaseOrigin, productId))
        ShowOverlay(false);
}

void CTowersShopScreen::ShowOverlay(bool shown)
{
    if (m_overlay != nullptr)
        m_overlay->SetShown(shown);
    // Showing the overlay starts the timeout from 0, also if it was already up. Hiding it stops
    // the count, so calling this with false when nothing is pending does no harm.
    m_purchaseWait = shown ? 0.0f : -1.0f;
}

void CTowersShopScreen::UpdatePremiumButton(std::uint64_t towerType)
{
    CPlayerProfileV1 *profile = Profile();
    if (m_premium == nullptr || profile == nullptr)
        return;
    const TowerShop::SPremiumOffer offer =
        TowerShop::GetPremiumOffer(towerType, *profile, m_pSystemPointers->m_pStoreInterface,
                                   m_pSystemPointers->m_pPremiumItemsManager);
    // Without an offer the button only slides out. Its old text and product stay on it until
    // another offer is filled in.
    if (!offer.hasRow)
    {
        m_premium->m_direction = 1.0f;
        return;
    }
    m_premium->m_direction = offer.slideIn ? -1.0f : 1.0f;
    if (offer.slideIn && m_premium->m_button != nullptr)
        m_premium->m_button->SetDisabled(false);
    // The same product for the same tower keeps its texts and sale sprites, which saves rebuilding
    // them at every interval. An empty product id is never taken as unchanged.
    if (offer.productId == m_premium->m_productId && towerType == m_premium->m_towerType && !offer.productId.empty())
        return;
    if (m_premium->m_title != nullptr)
    {
        m_premium->m_title->SetText(offer.label);
        m_premium->m_title->SetPosition(0.0f, offer.price.empty() ? 0.0f : -10.0f);
    }
    if (m_premium->m_price != nullptr)
        m_premium->m_price->SetText(offer.price);
    m_premium->m_productId = offer.productId;
    m_premium->m_towerType = towerType;
    // Works through the addresses of the two members so that each can be set to null after its
    // sprite is deleted. A sprite leaves its parent first, so the parent does not keep a pointer
    // to it.
    for (CSprite **sprite : {&m_premium->m_saleBanner, &m_premium->m_crossedOut})
        if (*sprite != nullptr)
        {
            if ((*sprite)->GetParent() != nullptr)
                (*sprite)->GetParent()->RemoveChild(*sprite);
            delete *sprite;
            *sprite = nullptr;
        }
    if (offer.sale && m_pTextureManager != nullptr && m_premium->m_button != nullptr && m_premium->m_price != nullptr)
    {
        m_premium->m_saleBanner = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shop_currency", "sale_banner"));
        // Aligns the banner with the left edge of the button, 2 further in. With a half width of
        // 100, a scale of 0.9 and a banner half width of 20 the position is 2 - 90 + 20 = -68.
        m_premium->m_saleBanner->SetPosition(
            2.0f - m_premium->m_button->GetHalfWidth() * m_premium->m_button->GetScale().x +
                m_premium->m_saleBanner->GetHalfWidth(),
            -3.0f);
        m_premium->m_button->AddChild(m_premium->m_saleBanner);
        m_premium->m_crossedOut = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShopLobby, "crossed_out"));
        // Places the mark over the left half of the price text: for a text 80 wide it is at -23.
        // As a child of the text it moves along with it.
        m_premium->m_crossedOut->SetPosition(-m_premium->m_price->GetScaledWidth() / 4.0f - 3.0f, 5.0f);
        m_premium->m_price->AddChild(m_premium->m_crossedOut);
    }
}

// Store notifications.

void CTowersShopScreen::OnRequestStarted()
{
    // While the shop is parked behind the store its state is still eClosing, so purchases made in
    // the store do not raise the shop's overlay.
    if (m_state == eIdle)
        ShowOverlay(true);
}

void CTowersShopScreen::OnTransactionCancelled(const std::string &text)
{
    (void)text;
    ShowOverlay(false);
}

void CTowersShopScreen::OnTransactionFailed(const SStoreError &error)
{
    (void)error;
    ShowOverlay(false);
}

void CTowersShopScreen::OnProductPurchased(const std::string &productId, const std::string &transactionId)
{
    (void)productId;
    (void)transactionId;
    // Only ends the waiting. The card changes when CTowerFullUnlockedEvent arrives, so the order
    // of the two does not matter for the overlay.
    ShowOverlay(false);
}

void CTowersShopScreen::OnRequestEnded() { ShowOverlay(false); }

void CTowersShopScreen::OnRestoreFailed(const std::string &text)
{
    (void)text;
    ShowOverlay(false);
}

void CTowersShopScreen::OnRestoreCompleted() { ShowOverlay(false); }
