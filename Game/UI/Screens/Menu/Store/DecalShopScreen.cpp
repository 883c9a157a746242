/*
 * Runs the decal shop: it builds a scrolling list of cards from the decal list and the profile,
 * slides it in, and turns taps into toggles, medallion purchases, store purchases or a change of
 * screen. Process drives everything timed: the transitions, the flash before a corner button acts,
 * the return from the store and the limit on waiting for a payment. Leaving takes two steps:
 * TransitionOut starts the slide and m_Target says where to go, which LeaveToTarget reads when the
 * slide ends. A card's look changes through its hide animation, whose midpoint calls back into
 * RefreshItemState, so the profile must hold the new state by then. A store payment stays in
 * m_PendingPurchase until a notification or event settles it.
 */
#include "Game/UI/Screens/Menu/Store/DecalShopScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Decals/DecalList.h"
#include "Game/UI/Widgets/Decals/Decals.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/DecalShopItem.h"
#include "Game/UI/Screens/Menu/Store/DecalShopRules.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace DecalShopScreenDetail
{
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kSmallFont = "verodizu_20";
constexpr const char *kLimitedFont = "verodizu_24";
constexpr const char *kStateFont = "verodizu_30_grey_stroke";
constexpr const char *kLobby = "lobby_screen";
constexpr const char *kCardSheet = "shop_currency";
constexpr const char *kStoreFolder = "Assets/JSON/UILayout/Store/";
constexpr std::uint64_t kMedallionsTag = 1u << 3;
constexpr std::uint64_t kPackTag = 1u << 11;
constexpr float kCardStep = 200.0f;
constexpr float kCardScale = 1.1f;
constexpr float kContentY = -15.0f;
constexpr float kContentSeconds = 0.3f;
constexpr float kPanelSeconds = 0.2f;
constexpr float kContentDelay = 0.15f;

// Eases in and out with two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
// Input outside 0 to 1 is clamped, so the result never overshoots.
float QuadInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// Moves value toward target; true once it is there.
bool Toward(float &value, float target, float dt, float seconds)
{
    // The seconds are the time for a full run from 0 to 1: with dt 0.05 and 0.2 seconds a step is
    // 0.25. The min and max below land exactly on the target, which is what makes the equality
    // test on the floats reliable.
    const float step = dt / seconds;
    value = value < target ? std::min(target, value + step) : std::max(target, value - step);
    return value == target;
}

using MenuSubScreenParts::CollectButtons;

// Creates a centred text and hands it to the parent; the returned pointer is only for further
// adjustment, such as colour or scale. A wrap of 0 leaves wrapping untouched.
CTextObject *AddText(CFontManager *fonts, CBasePositionableObject *parent, const std::string &font,
                     const std::string &text, float x, float y, float wrap = 0.0f)
{
    CTextObject *made = PopupParts::MakeText(fonts, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    made->SetPosition(x, y);
    if (wrap > 0.0f)
        made->SetWrapWidth(true, wrap);
    parent->AddChild(made);
    return made;
}
} // namespace DecalShopScreenDetail
using namespace DecalShopScreenDetail;

CDecalShopScreen::CDecalShopScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Does the essential part of Uninit again, for a screen that is destroyed without it. After an
// Uninit the button list and the tree are already empty, so those steps find nothing left to do.
// The buttons are taken off the screen before the tree that holds them is deleted, as RemoveButton
// still needs the objects.
CDecalShopScreen::~CDecalShopScreen()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    for (CBaseButton *button : m_OwnButtons)
        RemoveButton(button);
    m_OwnButtons.clear();
    m_Root.DeleteChildren();
}

// Null without system pointers or without a profile; callers must test for it or be reached only
// after such a test.
CPlayerProfileV1 *CDecalShopScreen::Profile() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
}

void CDecalShopScreen::SaveProfile()
{
    if (CPlayerProfileV1 *profile = Profile())
    {
        profile->MarkDirty();
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
}

// Asks only for what the screen and all cards share. The single decals' sheets are missing here on
// purpose of the design: each card streams its own while it is in view or animating.
void CDecalShopScreen::RequestAssets()
{
    for (const char *font : {"verodizu_20", "verodizu_24", "verodizu_30_grey_stroke", "verodizu_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "lobby_screen", "shop_decals", "shop_currency"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CDecalShopScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Null data or data of another type fails the cast and leaves the return targets and the focus
    // as they were.
    if (const auto *shopData = dynamic_cast<const SDecalShopScreenData *>(data))
    {
        m_ReturnMenu = shopData->ReturnMenu;
        m_ReturnScreen = shopData->ReturnScreen;
        m_FocusDecal = shopData->FocusDecal;
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CHideTitleEvent());
    }
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(m_pEventManager);
    CObserver<CDecalBundleUnlocked>::Subscribe(m_pEventManager);

    const float width = static_cast<float>(MenuSubScreenParts::ScreenWidth());
    const float height = static_cast<float>(MenuSubScreenParts::ScreenHeight());
    m_Root.SetPosition(width / 2.0f, height / 2.0f);
    m_Content = new CBasePositionableObject();
    // The content waits 3.5 screen widths to the right and the two panels one width to either
    // side. These are the places Process computes for a transition value of 0, so the first moving
    // frame starts without a jump.
    m_Content->SetPosition(3.5f * width, kContentY);
    m_Root.AddChild(m_Content);
    // Prices have to be loaded before the list is built: the cards copy their price text out of
    // m_Prices while they are being created.
    LoadPremiumItems();
    m_Deck = CreateDecalList(m_Content, m_FocusDecal);

    m_LeftPanel = new CBasePositionableObject();
    m_LeftPanel->SetPosition(-width, 0.0f);
    m_RightPanel = new CBasePositionableObject();
    m_RightPanel->SetPosition(width, 0.0f);
    m_Root.AddChild(m_LeftPanel);
    m_Root.AddChild(m_RightPanel);
    // With a known opener the left button reads BACK, otherwise HOME. Both keep the name "Home",
    // so HandleButton treats them alike.
    const bool back = !m_ReturnScreen.empty() || !m_ReturnMenu.empty();
    CTextObject *label = nullptr;
    m_HomeButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_LeftPanel, "Home",
                                                  back ? "BACK" : "HOME",
                                                  back ? MenuSubScreenParts::kBackButton : "home_button.json", true,
                                                  0.0f, 0.0f, std::string(), label);
    m_TowersButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_RightPanel,
                                                    "Towers", "TOWERS", "towers_button.json", true, 0.0f, 0.0f,
                                                    std::string(), label);
    for (CFlashingButton *button : {m_HomeButton, m_TowersButton})
        if (button != nullptr)
        {
            AddButton(button);
            m_OwnButtons.push_back(button);
        }
    // The resize handler does not read its event, so it is called with null to place the two
    // corner buttons for the first time.
    bool resized = false;
    HandleEvent(static_cast<ScreenResizedEvent *>(nullptr), resized);

    m_Busy = MakeStoreBusyOverlay(m_pTextureManager, width + 40.0f, height + 40.0f);
    m_Root.AddChild(m_Busy);
    // Value 0 is off screen and 1 is in place. The hold keeps everything outside until Activate
    // starts the slide, however many frames pass before that.
    m_ContentValue = m_PanelsValue = 0.0f;
    m_TransitionsHeld = true;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->AddDelegate(this);
    // Opening the shop counts as having seen the new decals. The profile is written only if the
    // flag was set, not on each visit.
    if (CPlayerProfileV1 *profile = Profile(); profile != nullptr && profile->m_items.NewDecals)
    {
        profile->m_items.NewDecals = false;
        SaveProfile();
    }
}

// The store delegate and the event subscriptions go first, so no notification can reach cards that
// are being deleted. Then the buttons leave the screen, the tree is deleted and the pointers into
// it are cleared; IsBusyShown, ShowBusy and GetItemsInOrder cope with those nulls.
void CDecalShopScreen::Uninit()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CQueuedPurchasesCompleted>::Unsubscribe(m_pEventManager);
    CObserver<CDecalBundleUnlocked>::Unsubscribe(m_pEventManager);
    CZorbsBaseScreen::Uninit();
    for (CBaseButton *button : m_OwnButtons)
        RemoveButton(button);
    m_OwnButtons.clear();
    m_Root.DeleteChildren();
    m_Deck = nullptr;
    m_Content = m_LeftPanel = m_RightPanel = m_Busy = nullptr;
    m_HomeButton = m_TowersButton = m_PendingButton = nullptr;
    m_PendingPurchase = nullptr;
}

// The list.

void CDecalShopScreen::LoadPremiumItems()
{
    // Fills m_Prices from scratch, keyed by the catalogue's ProductID, which is what a decal
    // entry's PurchaseID is looked up by. Without a catalogue the map stays empty and the cards
    // show an empty price text.
    m_Prices.clear();
    const CPremiumItemsManager *catalogue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    if (catalogue == nullptr)
        return;
    for (const SItemCostData &item : catalogue->GetItems())
    {
        if (item.UnlockType != "Decal" && item.UnlockType != "DecalBundle")
            continue;
        // The catalogue's own cost is the fallback. It is replaced only when the product table has
        // a row, the store knows that product and its price text is not empty.
        std::string price = item.Cost;
        const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(item.ProductID);
        const std::optional<SProductInfo> product =
            row != nullptr && store != nullptr ? store->FindProductInfo(row->productId) : std::nullopt;
        if (product && !product->price.empty())
            price = DecalShopRules::DecoratePrice(product->price, product->currencyCode);
        if (price.empty())
            QXAssert(false, "Missing cost for decal");
        m_Prices[item.ProductID] = price;
    }
}

// Builds the deck in four steps: set up scrolling, read the decals, turn the plan into cards, then
// register the buttons found in them. The deck belongs to the parent from AddChild on, so the
// returned pointer must not be deleted by the caller.
CDeck *CDecalShopScreen::CreateDecalList(CBasePositionableObject *parent, const std::string &focus)
{
    ++m_ListBuilds;
    auto *deck = new CDeck(this, 0.0f, 0.0f, static_cast<float>(MenuSubScreenParts::ScreenWidth()), 200.0f);
    deck->m_step = CVec2(kCardStep, 0.0f);
    deck->m_spacing = kCardStep;
    deck->m_snapToItems = true;
    deck->m_flingEnabled = true;
    deck->m_wheelStepsByItem = true;
    deck->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    parent->AddChild(deck);
    m_Deck = deck;

    // The plan below holds pointers into this vector, so it has to live until the last card is
    // made. The cards copy what they need and do not refer to it later.
    std::vector<DecalList::SDecalEntry> entries;
    // A failed read is only logged: the entries that did arrive still become cards, and with none
    // the list holds just the free-medallions card.
    if (!DecalList::Load(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr, entries))
        QX_PRINT("CDynamicScroller *const CDecalShopScreen::CreateDecalList(CBasePositionableObject *const, "
                 "std::string): the decal list did not read in full");
    CPlayerProfileV1 *profile = Profile();
    const CPremiumItemsManager *catalogue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    DecalShopRules::SOwnership owned;
    // The ownership questions answer no without a profile, so each decal and bundle is then
    // planned as locked.
    owned.ownsDecal = [profile](const std::string &name) { return profile != nullptr && !profile->IsDecalLocked(name); };
    owned.ownsBundle = [profile](const std::string &name) {
        return profile != nullptr && !profile->IsDecalBundleLocked(name);
    };
    owned.isLimitedTimeItem = [catalogue](const std::string &id) {
        return catalogue != nullptr && catalogue->IsLimitedTimeItem(id);
    };
    const DecalShopRules::SPlan plan = DecalShopRules::PlanCards(entries, owned, focus);
    for (const DecalList::SDecalEntry *entry : plan.cards)
    {
        if (entry == nullptr)
            AddFreeMedallionsCard(deck);
        else if (CDecalShopItem *item = CreateDecalItem(*entry))
            deck->AddItem(item);
    }
    m_FocusIndex = plan.focusIndex;
    // Positions run negative and are shifted by one: focus index 3 scrolls to -4. A focus that is
    // not listed has index -1, is raised to 0 and scrolls to -1, the same as the first card.
    deck->SetScrollPosition(-static_cast<float>(std::max(m_FocusIndex, 0) + 1));
    deck->AddDelegate(this);
    std::vector<CBaseButton *> buttons;
    // The buttons are collected once all cards are in the deck. One created later, as
    // RefreshItemState can do, has to be added to both lists there, or it would get no input and
    // ButtonPressed would not take it for the screen's own.
    CollectButtons(deck, buttons);
    for (CBaseButton *button : buttons)
    {
        AddButton(button);
        m_OwnButtons.push_back(button);
    }
    return deck;
}

CFlipCard *CDecalShopScreen::CreateFlipCard(CBasePositionableObject *front, CBasePositionableObject *back, bool greyedBack)
{
    std::vector<CCompoundSprite *> animations;
    if (m_pTextureManager != nullptr)
    {
        // The empty name stands for no second animation and is skipped. A definition that does not
        // load is left out too, so the vector can be shorter than the list of files.
        for (const char *file : {"blue_card_back_to_front.json", greyedBack ? "blue_card_back_to_front_greyed.json" : ""})
            if (*file != '\0')
                if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, file, true))
                    animations.push_back(new CCompoundSprite(CVec2(), definition, nullptr));
    }
    CFlipCard::tPairs pairs;
    if (greyedBack)
    {
        // The pairs hold indexes into the animations. With both definitions loaded one direction
        // uses entry 1 and the other entry 0; with a single one both use entry 0, which avoids an
        // index past the end.
        pairs[0][1] = animations.size() > 1 ? 1 : 0;
        pairs[1][0] = 0;
    }
    auto *card = new CFlipCard(animations, {front, back}, pairs);
    card->SetScale(kCardScale, kCardScale);
    card->SetSide(0);
    return card;
}

void CDecalShopScreen::AddFreeMedallionsCard(CDeck *list)
{
    // The empty name marks this card throughout: RefreshItemState skips it, HandleButton shows the
    // ad instead of selling, and the card's own Process turns it by the ad answer.
    auto *item = new CDecalShopItem(std::string(), {}, false, 0, std::string(), false, m_pSystemPointers);
    CSpriteChangeButton *live = nullptr;
    // Builds one face. The active face gets a glow and a working button, the greyed one a plain
    // sprite in the same place, so only the front can be pressed. Without a texture manager the
    // face stays empty and no button is made.
    const auto side = [&](bool active) {
        auto *root = new CBasePositionableObject();
        if (m_pTextureManager == nullptr)
            return root;
        if (SSpriteInfo *face = m_pTextureManager->GetSpriteInfoPtr(kCardSheet, "blue_card_front"))
            root->AddChild(new CSprite(face));
        if (active)
            if (SCompoundSprite *glow = m_pTextureManager->LoadCompound(kLayoutFolder, "towers_bg_glow_complete.json", true))
                root->AddChild(new CCompoundSprite(CVec2(0.0f, -55.0f), glow, nullptr));
        if (SCompoundSprite *iconDef = m_pTextureManager->LoadCompound(kStoreFolder, "free_medallions_icon.json", true))
        {
            auto *icon = new CCompoundSprite(CVec2(0.0f, -55.0f), iconDef, nullptr);
            if (CAnimationSystem *animation = icon->GetAnimation())
                animation->Pause(true);
            root->AddChild(icon);
        }
        AddText(m_pFontManager, root, kTitleFont, "Free Medallions", 0.0f, 15.0f, 150.0f);
        CBasePositionableObject *holder = nullptr;
        if (active)
        {
            live = new CSpriteChangeButton(m_pInput, kBuyButton, m_pTextureManager->GetSpriteInfoPtr(kLobby, "unlock_button_large"),
                                           m_pTextureManager->GetSpriteInfoPtr(kLobby, "unlock_button_large_pressed"),
                                           nullptr, MenuSubScreenParts::kClickSound, false, 0.0f, 75.0f);
            live->SetScale(0.9f, 0.9f);
            // Both events are needed: the press stops the list from being dragged, the click
            // carries out the action.
            live->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, this});
            holder = live;
        }
        else
        {
            auto *greyed = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kLobby, "unlock_button_large_greyed"));
            greyed->SetPosition(0.0f, 75.0f);
            greyed->SetScale(0.9f, 0.9f);
            holder = greyed;
        }
        root->AddChild(holder);
        // Both lines on the button's face: below it they would reach under the corner button.
        AddText(m_pFontManager, holder, kTitleFont, "Watch an AD", 0.0f, -7.0f);
        AddText(m_pFontManager, holder, kLimitedFont, "for free medallions!", 0.0f, 11.0f)->SetScale(0.8f, 0.8f);
        return root;
    };
    CBasePositionableObject *front = side(true);
    CBasePositionableObject *greyed = side(false);
    CFlipCard *card = CreateFlipCard(front, greyed, true);
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    item->m_AdAllowed = [ads] { return ads != nullptr && ads->IsAdAllowed("medallions"); };
    // The starting side comes from the same question the card asks on each frame, so it need not
    // begin with a flip when no ad may be offered.
    card->SetSide(item->m_AdAllowed() ? 0 : 1);
    item->m_BuyButton = live;
    item->AddChild(card);
    list->AddItem(item);
}

CDecalShopItem *CDecalShopScreen::CreateDecalItem(const DecalList::SDecalEntry &entry)
{
    // A single decal is handled as a list of one, so sheets are built the same way for both kinds
    // of entry.
    std::vector<std::string> decals = entry.IsBundle ? DecalList::GetDecalNames(entry) : std::vector<std::string>{entry.Name};
    std::vector<std::string> sheets;
    for (const std::string &decal : decals)
        sheets.push_back("Decals/" + decal);
    auto *item = new CDecalShopItem(entry.Name, sheets, entry.IsBundle, entry.Cost, entry.PurchaseID,
                                    entry.IsLimitedEdition, m_pSystemPointers);
    if (entry.IsBundle)
        item->m_BundleDecals = decals;
    CBasePositionableObject *examples = nullptr;
    CBasePositionableObject *front = CreateDecalCard(*item, entry, examples);
    CFlipCard *card = CreateFlipCard(front, new CBasePositionableObject(), false);
    item->AddChild(card);
    // A bundle's pictures stay out of the refresh animation, which would scale them to
    // m_RestingScale; they are laid out at their own scale instead.
    item->m_Examples = entry.IsBundle ? nullptr : examples;
    // The callback captures this screen. The card lives in the screen's own tree, which the
    // destructor and Uninit delete, so it does not outlive the capture.
    item->m_OnMidpoint = [this](CDecalShopItem *changed) { OnItemAnimationMidpoint(changed); };
    return item;
}

// Makes the button and stores it in the item, but does not register it with the screen.
// CreateDecalList does that for the cards of a new list and RefreshItemState for a button it adds
// later.
CBasePositionableObject *CDecalShopScreen::CreateBuyButton(CDecalShopItem &item, CBasePositionableObject *parent)
{
    auto *button = new CSpriteChangeButton(m_pInput, kBuyButton,
                                           m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobby, "unlock_button_large") : nullptr,
                                           m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobby, "unlock_button_large_pressed") : nullptr,
                                           nullptr, MenuSubScreenParts::kClickSound, false, 0.0f, 0.0f);
    button->SetScale(0.9f, 0.9f);
    button->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, this});
    parent->AddChild(button);
    item.m_BuyButton = button;
    return button;
}

// Builds the front as it looks to a player who does not own the entry: a price, a score to reach
// or a cost in medallions. The ON/OFF look of an owned decal comes afterwards from
// RefreshItemState. On the way it fills the item's pointers to the flare, the tick, the button and
// the animated objects.
CBasePositionableObject *CDecalShopScreen::CreateDecalCard(CDecalShopItem &item, const DecalList::SDecalEntry &entry,
                                                           CBasePositionableObject *&examples)
{
    auto *front = new CBasePositionableObject();
    CTextureManager *textures = m_pTextureManager;
    CPlayerProfileV1 *profile = Profile();
    if (textures != nullptr)
        if (SSpriteInfo *face = textures->GetSpriteInfoPtr(kCardSheet, "blue_card_front"))
            front->AddChild(new CSprite(face));
    CCompoundSprite *glow = nullptr;
    if (textures != nullptr)
        if (SCompoundSprite *definition = textures->LoadCompound(kLayoutFolder, "towers_bg_glow_complete.json", true))
        {
            glow = new CCompoundSprite(CVec2(0.0f, -55.0f), definition, nullptr);
            front->AddChild(glow);
            if (SCompoundSprite *flareDef = textures->LoadCompound(kLayoutFolder, "purchase_item_flare.json", true))
            {
                auto *flare = new CCompoundSprite(CVec2(), flareDef, nullptr);
                if (CAnimationSystem *animation = flare->GetAnimation())
                    animation->Pause(true);
                // The flare stays paused and hidden until the midpoint of the refresh that follows
                // a purchase.
                flare->SetShown(false);
                glow->AddChild(flare);
                item.m_PurchaseFlare = flare;
            }
        }
    // The pictures: the decal on the three sample Zorbs, or a bundle's decals in two rows. The sheets are
    // registered here; the card streams their textures in and out.
    const bool active = profile != nullptr && profile->m_items.ZorbDecal == entry.Name;
    if (entry.IsBundle)
    {
        const std::vector<std::string> names = DecalList::GetDecalNames(entry);
        examples = Decal::CreateDisplay(names, boost::shared_ptr<CAssetBag>(), textures);
        if (examples != nullptr)
        {
            int index = 0;
            // The count is taken from the pictures that were made, not from the names, so the two
            // rows are centred even if the numbers differ.
            const int count = static_cast<int>(examples->GetChildren().size());
            for (CBasePositionableObject &sprite : examples->GetChildren())
            {
                const DecalShopRules::SPoint at = DecalShopRules::BundleDecalPosition(index++, count);
                sprite.SetPosition(at.x, at.y);
            }
            examples->SetPosition(0.0f, -60.0f);
        }
    }
    else
    {
        examples = Decal::CreateDisplay(entry.Name, boost::shared_ptr<CAssetBag>(), textures);
        if (examples != nullptr)
        {
            examples->SetPosition(0.0f, -55.0f);
            // The same two scales as in RefreshItemState: 1.0 for the decal in use, 0.75 for the
            // others. They have to agree, because the hide animation starts from m_RestingScale
            // and would jump otherwise.
            examples->SetScale(active ? 1.0f : 0.75f, active ? 1.0f : 0.75f);
        }
    }
    if (examples != nullptr)
        front->AddChild(examples);
    if (textures != nullptr)
    {
        auto *tick = new CSprite(textures->GetSpriteInfoPtr(kLobby, "small_tick_icon"));
        tick->SetPosition(55.0f, -30.0f);
        tick->SetShown(false);
        front->AddChild(tick);
        item.m_ActiveTick = tick;
    }
    AddText(m_pFontManager, front, kTitleFont, entry.DisplayName.empty() ? entry.Name : entry.DisplayName, 0.0f, 15.0f, 150.0f);
    auto *bottom = new CBasePositionableObject();
    bottom->SetPosition(0.0f, 75.0f);
    front->AddChild(bottom);
    // This holder must be the first of the bottom objects: RefreshItemState keeps entry 0, drops
    // the rest and puts a missing button on it.
    item.m_BottomObjects.push_back(bottom);
    const bool locked = entry.IsBundle ? (profile == nullptr || profile->IsDecalBundleLocked(entry.Name))
                                       : (profile == nullptr || profile->IsDecalLocked(entry.Name));
    if (entry.IsLimitedEdition && locked)
        item.m_LimitedText = AddText(m_pFontManager, front, kLimitedFont, "Limited Time Only!", 0.0f, -20.0f);
    const char *question = entry.IsBundle ? "Get this decal bundle?" : "Get this decal?";
    // A known store product comes first, so such an entry shows its money price whatever its score
    // or medallion cost. The score lock is tested next, and the medallion price is what remains.
    if (ProductCatalogue::FindProductByGenericName(entry.PurchaseID) != nullptr)
    {
        CBasePositionableObject *button = CreateBuyButton(item, bottom);
        const auto price = m_Prices.find(entry.PurchaseID);
        AddText(m_pFontManager, button, kTitleFont, price != m_Prices.end() ? price->second : std::string(), 0.0f, -6.0f);
        AddText(m_pFontManager, button, kSmallFont, question, 0.0f, 36.0f);
    }
    else if (profile != nullptr && locked && profile->GetBattleScore() < static_cast<std::uint64_t>(std::max(entry.VornCore, 0)))
    {
        // Owned already (a gift) the card shows its ON/OFF button; locked it shows when it unlocks.
        CTextObject *line = AddText(m_pFontManager, front, kSmallFont, "Decal unlocks at:", 0.0f, 50.0f, 300.0f);
        // Reached while the battle score is below VornCore: with 500 required, 499 shows these
        // points and 500 gives the medallion button. A negative VornCore counts as 0 and so never
        // locks.
        auto *points = new CBasePositionableObject();
        points->SetPosition(0.0f, 80.0f);
        if (textures != nullptr)
        {
            auto *icon = new CSprite(textures->GetSpriteInfoPtr(kLobby, "points_icon"));
            icon->SetPosition(-30.0f, 0.0f);
            points->AddChild(icon);
        }
        CTextObject *score = AddText(m_pFontManager, points, kTitleFont, StringHelper::Format("%d", entry.VornCore), 10.0f, 0.0f);
        score->SetColour(CRGBA(201, 235, 108, 255));
        front->AddChild(points);
        // The line and the points become entries 1 and 2, after the empty holder. No button is
        // made in this branch, and that null m_BuyButton is how RefreshItemState recognises such a
        // card.
        item.m_BottomObjects.push_back(line);
        item.m_BottomObjects.push_back(points);
    }
    else
    {
        CBasePositionableObject *button = CreateBuyButton(item, bottom);
        auto *group = new CBasePositionableObject();
        group->SetPosition(0.0f, -6.0f);
        if (textures != nullptr)
        {
            auto *medal = new CSprite(textures->GetSpriteInfoPtr("shared_sheet", "medal_icon_small"));
            medal->SetPosition(-28.0f, 0.0f);
            group->AddChild(medal);
        }
        AddText(m_pFontManager, group, kTitleFont, StringHelper::Format("%d", entry.Cost), 8.0f, 0.0f);
        button->AddChild(group);
        AddText(m_pFontManager, button, kSmallFont, question, 0.0f, 36.0f);
    }
    return front;
}

// Brings a card in line with the profile and may be called any number of times. It runs for the
// whole list from Activate and Resume, and for one card at the midpoint of its animation. A card
// that is not owned keeps its price and only gets the smaller resting scale; an owned one gets the
// ON/OFF button.
void CDecalShopScreen::RefreshItemState(CDecalShopItem *item)
{
    CPlayerProfileV1 *profile = Profile();
    if (item == nullptr || item->GetName().empty() || profile == nullptr)
        return;
    const bool owned = item->IsBundle() ? !profile->IsDecalBundleLocked(item->GetName())
                                        : !profile->IsDecalLocked(item->GetName());
    if (!owned)
    {
        item->m_RestingScale = 0.75f;
        return;
    }
    if (item->m_LimitedText != nullptr)
        item->m_LimitedText->SetShown(false);
    // A card built with the battle-score lock gets its button now that the decal is owned.
    if (item->m_BuyButton == nullptr && !item->m_BottomObjects.empty())
    {
        // Hidden first, then dropped from the list: StartShowAnimation makes each remaining bottom
        // object visible again, so the score text would come back if it stayed in the vector.
        for (std::size_t i = 1; i < item->m_BottomObjects.size(); ++i)
            item->m_BottomObjects[i]->SetShown(false);
        item->m_BottomObjects.resize(1);
        CreateBuyButton(*item, item->m_BottomObjects.front());
        // CreateDecalList has already collected its buttons by now, so this one is registered by
        // hand.
        AddButton(item->m_BuyButton);
        m_OwnButtons.push_back(item->m_BuyButton);
    }
    auto *button = dynamic_cast<CBasePositionableObject *>(item->m_BuyButton);
    if (button == nullptr)
        return;
    // Removes the price or the previous ON/OFF texts, which would otherwise pile up under the new
    // ones with each refresh.
    button->DeleteChildren();
    const bool active = profile->m_items.ZorbDecal == item->GetName();
    // Set before the card grows back, so a decal switched on at the midpoint grows to 1.0 and one
    // switched off to 0.75.
    item->m_RestingScale = active ? 1.0f : 0.75f;
    CTextObject *state = AddText(m_pFontManager, button, kStateFont, active ? "ON" : "OFF", 0.0f, -10.0f);
    state->SetColour(active ? CRGBA(0, 221, 0, 255) : CRGBA(233, 0, 0, 255));
    AddText(m_pFontManager, button, kSmallFont, active ? "Tap to deactivate" : "Tap to activate", 0.0f, 10.0f);
    if (item->m_ActiveTick != nullptr)
        item->m_ActiveTick->SetShown(active);
}

void CDecalShopScreen::OnItemAnimationMidpoint(CDecalShopItem *item)
{
    // The texts change while the card's parts are shrunk away, so the switch is not seen.
    RefreshItemState(item);
    if (item == nullptr || !item->m_JustUnlocked)
        return;
    if (auto *flare = dynamic_cast<CCompoundSprite *>(item->m_PurchaseFlare))
    {
        flare->SetShown(true);
        if (CAnimationSystem *animation = flare->GetAnimation())
        {
            // The animation is put back to its start before it plays, as a card can be refreshed
            // more than once in its life.
            animation->SetTime(0.0001f, true);
            animation->PlayToEnd(true);
        }
    }
    // Cleared after one use, so later toggles of the same card bring neither flare nor sound.
    item->m_JustUnlocked = false;
    PlayGameSound(C_GameSFXManager::GetSoundIndex("TOWER_LEVEL_UP"));
}

// Returns the cards in deck order, the free-medallions card included. Without a deck the result is
// empty, which lets callers loop over it before Init and after Uninit.
std::vector<CDecalShopItem *> CDecalShopScreen::GetItemsInOrder() const
{
    std::vector<CDecalShopItem *> items;
    if (m_Deck != nullptr)
        for (CBaseScrollerItem *entry : m_Deck->GetItems())
            if (auto *item = dynamic_cast<CDecalShopItem *>(entry))
                items.push_back(item);
    return items;
}

// An empty name would find the free-medallions card, so HideActiveCard leaves before asking when
// no decal is active.
CDecalShopItem *CDecalShopScreen::FindItem(const std::string &name) const
{
    for (CDecalShopItem *item : GetItemsInOrder())
        if (item->GetName() == name)
            return item;
    return nullptr;
}

CDecalShopItem *CDecalShopScreen::ItemHolding(CBaseButton *button) const
{
    // Climbs from the button through its parents to the card around it. A button outside the list,
    // such as a corner button, reaches the top and gives null.
    for (CBasePositionableObject *node = dynamic_cast<CBasePositionableObject *>(button); node != nullptr;
         node = node->GetParent())
        if (auto *item = dynamic_cast<CDecalShopItem *>(node))
            return item;
    return nullptr;
}

// Frames.

void CDecalShopScreen::StartTransitions(float from, float to, float contentDelay)
{
    // Both values jump to the start, wherever an earlier slide had left them. Only the content
    // waits for the delay; the panels move at once.
    m_ContentValue = m_PanelsValue = from;
    m_TransitionTo = to;
    m_ContentDelay = contentDelay;
    m_TransitionsHeld = false;
}

void CDecalShopScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CHideTitleEvent());
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
    }
    // The cards were built in their unowned look, so owned decals get their ON/OFF state here
    // before the slide shows them.
    for (CDecalShopItem *item : GetItemsInOrder())
        RefreshItemState(item);
    // Only a held transition is started, so a second activation does not slide the shop in again.
    if (m_TransitionsHeld)
        StartTransitions(0.0f, 1.0f, kContentDelay);
    Process(GameTime());
}

// Advances the tree first, so card animations and their midpoint callbacks run before the screen's
// own state is looked at. Then come the slide, the watch on a parked shop, a corner button waiting
// for its flash and the payment timer.
void CDecalShopScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    m_Root.ProcessAll(dt);
    const float width = static_cast<float>(MenuSubScreenParts::ScreenWidth());
    if ((m_State == eEntering || m_State == eLeaving) && !m_TransitionsHeld)
    {
        // The panels need 0.2 seconds; the content waits 0.15 and then takes 0.3, so a full slide
        // lasts about 0.45 seconds. Once at the target, Toward keeps returning true, so the panels
        // stay done while the content catches up.
        const bool panelsDone = Toward(m_PanelsValue, m_TransitionTo, dt, kPanelSeconds);
        bool contentDone = false;
        if (m_ContentDelay > 0.0f)
            m_ContentDelay = std::max(0.0f, m_ContentDelay - dt);
        else
            contentDone = Toward(m_ContentValue, m_TransitionTo, dt, kContentSeconds);
        const float panels = QuadInOut(m_PanelsValue);
        if (m_LeftPanel != nullptr)
            m_LeftPanel->SetPosition(Lerp(-width, 0.0f, panels), 0.0f);
        if (m_RightPanel != nullptr)
            m_RightPanel->SetPosition(Lerp(width, 0.0f, panels), 0.0f);
        if (m_Content != nullptr)
            m_Content->SetPosition(Lerp(3.5f * width, 0.0f, QuadInOut(m_ContentValue)), kContentY);
        if (panelsDone && contentDone)
        {
            // Touches made during the slide are dropped, so they cannot press something on the
            // screen that now takes input.
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            if (m_State == eEntering)
                m_State = eRunning;
            else
                LeaveToTarget();
        }
    }
    // A store that closed without handing back (toward the menu): the shop comes back itself.
    if (m_State == eParked && m_pScreenManager != nullptr)
    {
        // The store must have been seen once before its absence means it was closed. Without that
        // flag a frame in which it is not yet found would bring the shop back too early.
        if (m_pScreenManager->FindChildScreen(m_sNextScreenName) != nullptr)
            m_StoreSeen = true;
        else if (m_StoreSeen)
            Resume(kName);
    }
    if (m_PendingButton != nullptr && !m_PendingButton->IsFlashing())
    {
        CFlashingButton *button = m_PendingButton;
        // Cleared before the action runs: input stays blocked while it is set, and the action
        // would otherwise be repeated on the next frame.
        m_PendingButton = nullptr;
        HandleButton(button);
    }
    // A negative value means that no wait is running.
    if (m_BusySeconds >= 0.0f)
    {
        m_BusySeconds += dt;
        if (m_BusySeconds >= kPurchaseTimeoutSeconds)
        {
            QX_PRINT("Decal shop: no answer from the store for the purchase; the shop is usable again");
            // Only the overlay goes away. The pending purchase is kept, so an answer that comes
            // late still finds its card.
            ShowBusy(false);
        }
    }
}

void CDecalShopScreen::HandleInput(const GameTime &time)
{
    // During a slide, while parked and until a pressed corner button has finished flashing, input
    // is ignored.
    if (m_State != eRunning || m_PendingButton != nullptr)
        return;
    if (IsBusyShown())
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    // A button counts as usable only if it and its parents are shown; this is worked out anew each
    // frame because refreshes hide and show parts of the cards.
    for (CBaseButton *button : m_OwnButtons)
        if (const auto *object = dynamic_cast<const CBasePositionableObject *>(button))
            button->SetDisabled(!object->IsShownInHierarchy());
    // While the list is being dragged the buttons are not asked, so letting go over a card does
    // not press it.
    if (m_Deck == nullptr || !m_Deck->IsDragging())
        ProcessButtons(this);
    // The buttons may just have started to leave the shop, so the state is tested again before the
    // list takes the same input.
    if (m_State != eRunning || m_Deck == nullptr)
        return;
    // ButtonPressed turns dragging off when a button goes down; it comes back once no touch is
    // beginning or held.
    if (m_pInput != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Began | CInput::eTouchState_Down))
        m_Deck->SetDragEnabled(true);
    m_Deck->HandleInput(time);
}

void CDecalShopScreen::Draw() { m_Root.Render(true); }

// False means that nothing was done with the press, as happens during a slide, a flash or a
// running payment.
bool CDecalShopScreen::HandleBackButton()
{
    if (m_State != eRunning || m_PendingButton != nullptr || IsBusyShown())
        return false;
    GoBack();
    return true;
}

// Sorts presses by who owns the button. The confirmation popup reports here too, and from it only
// a click on "ConfirmYes" counts. For the shop's own buttons a press merely stops the dragging,
// while a click acts if the shop is running and no payment is awaited.
void CDecalShopScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    const bool own = std::find(m_OwnButtons.begin(), m_OwnButtons.end(), button) != m_OwnButtons.end();
    if (!own)
    {
        // The not-enough-medallions confirmation's answer.
        if ((info.event & eButtonEvent_Clicked) != 0 && button->GetName() == "ConfirmYes")
            HandleButton(button);
        return;
    }
    if ((info.event & eButtonEvent_Pressed) != 0 && m_Deck != nullptr)
        m_Deck->SetDragEnabled(false);
    if ((info.event & eButtonEvent_Clicked) == 0 || m_State != eRunning || IsBusyShown())
        return;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // Corner buttons act later: Process waits for the flash to end and then calls
        // HandleButton.
        m_PendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Buttons and purchases.

void CDecalShopScreen::HandleButton(CBaseButton *button)
{
    const std::string name = button->GetName();
    // Remembered for LeaveToTarget, which runs only after the slide. Other ways out, such as
    // GoBack and CloseToScreen, put their own target in its place.
    m_Target = name;
    if (name == "Home" || name == "Towers")
    {
        TransitionOut();
        return;
    }
    if (name == "ConfirmYes")
    {
        OpenStoreForMedallions();
        return;
    }
    if (name != kBuyButton)
        return;
    CDecalShopItem *item = ItemHolding(button);
    CPlayerProfileV1 *profile = Profile();
    // A card in the middle of a refresh ignores the click, since its button may still show the old
    // state.
    if (item == nullptr || profile == nullptr || item->GetAnimState() != CDecalShopItem::eIdle)
        return;
    if (item->GetName().empty())
    {
        ShowFreeMedallionsAd();
        return;
    }
    // Ownership is asked at the time of the click rather than taken from the card. An owned decal
    // is toggled even if it has a product id, so it cannot be bought twice from here.
    const bool owned = item->IsBundle() ? !profile->IsDecalBundleLocked(item->GetName())
                                        : !profile->IsDecalLocked(item->GetName());
    if (owned)
        Toggle(item);
    else if (!item->GetProductId().empty())
        BuyForMoney(item);
    else
        BuyDecalWithMedallions(item);
}

void CDecalShopScreen::BuyForMoney(CDecalShopItem *item)
{
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(item->GetProductId());
    if (row == nullptr || m_pSystemPointers == nullptr)
        return;
    // Overlay and pending card are set before the purchase starts, so that a notification arriving
    // during the call already finds them. If the start fails, ForgetPendingPurchase takes both
    // back.
    ShowBusy(true);
    m_PendingPurchase = item;
    m_PendingPaid = false;
    if (!StorePurchase::Start(*m_pSystemPointers, row->productId, kName,
                              item->IsBundle() ? item->GetName() : std::string(), item->m_BundleDecals))
        ForgetPendingPurchase();
}

// Expects a profile and an entry that is not yet owned; HandleButton has tested both. With too few
// medallions it spends nothing and offers the store, whose "ConfirmYes" comes back through
// ButtonPressed.
void CDecalShopScreen::BuyDecalWithMedallions(CDecalShopItem *item)
{
    CPlayerProfileV1 *profile = Profile();
    if (profile->GetMedallions() < static_cast<std::uint64_t>(std::max(item->GetCost(), 0)))
    {
        SConfirmationScreenData data(this, nullptr, "NOT ENOUGH MEDALLIONS!",
                                     "You do not have enough Medallions to unlock this item...\n\nGet more Medallions?");
        if (m_pScreenManager != nullptr)
            if (CZorbsBaseScreen *confirmation =
                    GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                m_pScreenManager->AddScreen(confirmation, &data, 0, -10.0f);
    }
    else
    {
        // A negative cost is raised to 0 before the cast, as it would otherwise turn into a huge
        // unsigned amount.
        const auto cost = static_cast<std::uint32_t>(std::max(item->GetCost(), 0));
        profile->SpendMedallions(cost, "Decal " + item->GetName());
        if (item->IsBundle())
        {
            // The bundle and each of its decals are recorded separately, because the profile is
            // asked about them separately. With the bundle alone, its decals would come back as
            // locked single cards.
            profile->AddDecalBundle(item->GetName());
            for (const std::string &decal : item->m_BundleDecals)
                profile->AddDecal(decal);
        }
        else
            profile->AddDecal(item->GetName());
        // Saved with the spend: a crash now keeps the decal with the medallions it cost.
        SaveProfile();
        TowerShopPurchases::AnnounceMedallionPurchase(*m_pSystemPointers, item->GetName(), cost);
        OnDecalUnlocked(item);
    }
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CDecalShopScreen::OnDecalUnlocked(CDecalShopItem *item)
{
    if (item->IsBundle())
    {
        // The shop opens again on the bundle's first decal, now listed as single decals.
        m_ReopenFocus = item->m_BundleDecals.empty() ? std::string() : item->m_BundleDecals.front();
        // The order of these two lines does not matter, since the target is read only when the
        // slide has ended. Its own name as target makes LeaveToTarget open a fresh shop with
        // m_ReopenFocus.
        TransitionOut();
        m_Target = kName;
        return;
    }
    CPlayerProfileV1 *profile = Profile();
    // Has to come before the next line: the card to refresh is found through the old ZorbDecal.
    // The new decal is put to use right away, and both cards read the changed value at their
    // midpoints.
    HideActiveCard(item->GetName());
    profile->m_items.ZorbDecal = item->GetName();
    item->m_JustUnlocked = true;
    item->StartHideAnimation();
    SaveProfile();
}

// Starts a refresh of the card whose decal is in use, so that it can turn to OFF. The card named
// by except is left out because its caller animates it itself; an active decal without a card is
// passed over.
void CDecalShopScreen::HideActiveCard(const std::string &except)
{
    CPlayerProfileV1 *profile = Profile();
    if (profile == nullptr || profile->m_items.ZorbDecal.empty() || profile->m_items.ZorbDecal == except)
        return;
    if (CDecalShopItem *active = FindItem(profile->m_items.ZorbDecal))
        active->StartHideAnimation();
}

// Starts the animations first and changes the profile last, since HideActiveCard looks up the
// decal that was in use. With A active, a tap on B shrinks both and stores B; at their midpoints A
// turns to OFF and B to ON.
void CDecalShopScreen::Toggle(CDecalShopItem *item)
{
    item->StartHideAnimation();
    HideActiveCard(item->GetName());
    ToggleActiveDecal(item);
}

void CDecalShopScreen::ToggleActiveDecal(CDecalShopItem *item)
{
    CPlayerProfileV1 *profile = Profile();
    std::string &active = profile->m_items.ZorbDecal;
    // Tapping the decal in use stores an empty name, which means that none is active; any other
    // tap replaces it.
    active = active == item->GetName() ? std::string() : item->GetName();
    SaveProfile();
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CDecalShopScreen::ShowFreeMedallionsAd()
{
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    // Asked again on the click, because the card may not have turned to its greyed side yet.
    if (ads != nullptr && ads->IsAdAllowed("medallions"))
        ads->ShowRewardedAdPopup("medallions", "DecalShop");
}

// Prepares the store's data with this screen as the way back. If the shop is not running,
// CloseToScreen refuses and leaves the data here, where it is freed at the end of the call.
void CDecalShopScreen::OpenStoreForMedallions()
{
    auto data = std::make_unique<SStoreScreenData>();
    data->sReturnScreen = kName;
    data->category = {kMedallionsTag, kPackTag, 0};
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pPremiumItemsManager != nullptr)
        data->vProducts = m_pSystemPointers->m_pPremiumItemsManager->GetProductsForCategory("BuyMoreMedallions");
    std::unique_ptr<IScreenData> request = std::move(data);
    CloseToScreen("StoreScreen", request);
}

// Leaving and coming back.

bool CDecalShopScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (m_State != eRunning || screenName != "StoreScreen")
        return false;
    m_Target = "Store";
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    return true;
}

void CDecalShopScreen::GoBack()
{
    TransitionOut();
    m_Target = "Home";
}

// Starts the slide out and blocks input through the state. The caller sets m_Target before or
// after, but within the same call chain, as Process reads it once the slide is over.
void CDecalShopScreen::TransitionOut()
{
    m_State = eLeaving;
    StartTransitions(1.0f, 0.0f, kContentDelay);
}

// Brings a parked shop back in; any other name or state is refused. Process calls it when the
// store has gone, and since the state changes here, a second call has no effect.
bool CDecalShopScreen::Resume(const std::string &screenName)
{
    if (screenName != kName || m_State != eParked)
        return false;
    m_StoreSeen = false;
    m_State = eEntering;
    StartTransitions(0.0f, 1.0f, kContentDelay);
    // Ownership may have changed in the store: the cards' states are refreshed, the list (and its prices) kept.
    for (CDecalShopItem *item : GetItemsInOrder())
        RefreshItemState(item);
    return true;
}

void CDecalShopScreen::LeaveToTarget()
{
    CBaseScreen *parent = GetParent() != nullptr ? GetParent() : m_pScreenManager;
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    // Returns false only if a main menu is the parent, so the calls on menu after a false never
    // meet a null pointer. Otherwise it opens the screen under the parent or the screen manager
    // and passes a plain pointer; the data stays owned by the branch that made it.
    const auto open = [&](const std::string &name, IScreenData *data) {
        if (menu != nullptr)
        {
            // The menu opens sub-screens itself; it takes the data.
            return false;
        }
        CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (screen != nullptr && parent != nullptr)
            parent->AddScreen(screen, data, 0, -1.0f);
        else
            delete screen;
        return true;
    };
    if (m_Target == "Towers")
    {
        auto data = std::make_unique<STowersShopScreenData>();
        data->sCallerMenu = m_ReturnMenu;
        data->sReturnScreen = m_ReturnScreen;
        data->bZorbsEnabled = true;
        data->bStartPremium = false;
        // For the towers and for a reopened shop this screen closes and the next one gets the
        // return targets, so its way back leads to the original opener.
        MarkForClose(this);
        if (!open("TowersShopScreen", data.get()))
            menu->OpenSubScreen("TowersShopScreen", std::move(data));
    }
    else if (m_Target == "Store")
    {
        // For the store the shop is not closed but parked, with its list and scroll position kept,
        // until Resume slides it in again.
        m_State = eParked;
        m_StoreSeen = false;
        if (!open(m_sNextScreenName, m_pNextScreenData.get()))
            menu->OpenSubScreen(m_sNextScreenName, std::move(m_pNextScreenData));
        m_pNextScreenData.reset();
    }
    else if (m_Target == kName)
    {
        auto data = std::make_unique<SDecalShopScreenData>();
        data->FocusDecal = m_ReopenFocus;
        data->ReturnMenu = m_ReturnMenu;
        data->ReturnScreen = m_ReturnScreen;
        MarkForClose(this);
        if (!open(kName, data.get()))
            menu->OpenSubScreen(kName, std::move(data));
    }
    else
    {
        // "Home" ends here, as does any target without a branch of its own.
        ReturnToOpener();
        MarkForClose(this);
    }
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CDecalShopScreen::ReturnToOpener()
{
    MenuSubScreenParts::ReturnToOpener(*this, m_pScreenManager, m_ReturnScreen, m_ReturnMenu);
}

// Store notifications.

bool CDecalShopScreen::IsBusyShown() const { return m_Busy != nullptr && m_Busy->IsShown(); }

// Showing restarts the waiting time at 0, also if the overlay was up already; hiding sets it to
// -1, which stops the count in Process.
void CDecalShopScreen::ShowBusy(bool shown)
{
    if (m_Busy != nullptr)
        m_Busy->SetShown(shown);
    m_BusySeconds = shown ? 0.0f : -1.0f;
}

// Ends a payment that brought nothing: the overlay goes, a bundle is taken off the profile's
// pending list and the card is forgotten. Without a pending purchase it only hides the overlay.
void CDecalShopScreen::ForgetPendingPurchase()
{
    ShowBusy(false);
    CPlayerProfileV1 *profile = Profile();
    // A bundle whose payment ended without a charge is no longer pending.
    if (m_PendingPurchase != nullptr && m_PendingPurchase->IsBundle() && profile != nullptr)
        profile->m_unlocks.pendingDecalBundles.erase(m_PendingPurchase->GetName());
    m_PendingPurchase = nullptr;
    m_PendingPaid = false;
}

void CDecalShopScreen::OnRequestStarted()
{
    // Requests that did not begin with a card of this shop do not cover it.
    if (m_PendingPurchase != nullptr)
        ShowBusy(true);
}

void CDecalShopScreen::OnTransactionCancelled(const std::string &) { ForgetPendingPurchase(); }

void CDecalShopScreen::OnTransactionFailed(const SStoreError &error)
{
    // A deferred payment may still arrive: its card and bundle stay pending.
    if (error.deferred)
    {
        ShowBusy(false);
        return;
    }
    ForgetPendingPurchase();
}

void CDecalShopScreen::OnRequestEnded() { ShowBusy(false); }

// Only notes that the pending card was paid for. The decal is not switched on here: that waits for
// CQueuedPurchasesCompleted, and for a bundle for CDecalBundleUnlocked, when the profile holds
// what was bought.
void CDecalShopScreen::OnProductPurchased(const std::string &productId, const std::string &)
{
    ShowBusy(false);
    if (m_PendingPurchase == nullptr)
        return;
    // Only the pending card's own product: another payment activates nothing.
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(m_PendingPurchase->GetProductId());
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    const std::optional<SProductInfo> product = store != nullptr ? store->FindProductInfo(productId) : std::nullopt;
    // The reported id may be the row's own, or belong to a product whose platformId or genericId
    // is the row's id. Without product information only the direct match counts.
    const bool own = row != nullptr && (productId == row->productId ||
                                        (product && (product->platformId == row->productId || product->genericId == row->productId)));
    if (own)
        m_PendingPaid = true;
}

// Completes a paid single decal. If it was not paid for or is still locked, the pending purchase
// is left alone, so a later event can complete it.
void CDecalShopScreen::HandleEvent(CQueuedPurchasesCompleted *, bool &)
{
    CPlayerProfileV1 *profile = Profile();
    CDecalShopItem *item = m_PendingPurchase;
    if (!m_PendingPaid || item == nullptr || item->IsBundle() || profile == nullptr || profile->IsDecalLocked(item->GetName()))
        return;
    // Forgotten before the card is unlocked, so a repeated event does not run the unlocking twice.
    m_PendingPurchase = nullptr;
    m_PendingPaid = false;
    OnDecalUnlocked(item);
}

void CDecalShopScreen::HandleEvent(CDecalBundleUnlocked *event, bool &)
{
    CDecalShopItem *item = m_PendingPurchase;
    if (event == nullptr || item == nullptr || !item->IsBundle() || event->m_bundle != item->GetName())
        return;
    m_PendingPurchase = nullptr;
    m_PendingPaid = false;
    ShowBusy(false);
    // Unless the shop is running, only the pending purchase is cleared: OnDecalUnlocked would
    // start a slide and change the target, which would disturb a departure or a parked shop.
    if (m_State == eRunning)
        OnDecalUnlocked(item);
}

void CDecalShopScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    // The buttons sit in a tree whose root is placed at the screen's centre, while the corners are
    // resolved in screen coordinates. On a 960 by 640 screen the origin is (480, 320), so a corner
    // point of (50, 600) becomes (-430, 280).
    const CVec2 origin(static_cast<float>(MenuSubScreenParts::ScreenWidth()) / 2.0f,
                       static_cast<float>(MenuSubScreenParts::ScreenHeight()) / 2.0f);
    if (m_HomeButton != nullptr)
        m_HomeButton->SetPosition(MenuSubScreenParts::BottomLeft(*m_HomeButton, 3.0f).Resolve() - origin);
    if (m_TowersButton != nullptr)
        m_TowersButton->SetPosition(MenuSubScreenParts::BottomRight(*m_TowersButton).Resolve() - origin);
}
