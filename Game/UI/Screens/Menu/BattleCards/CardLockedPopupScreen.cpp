/*
 * Offers the ways to gain a battle card the player does not have yet, and plays its unlock once
 * one of them succeeds. Init chooses between a tier layout, which sells tower tiers for medallions
 * or money, and a win layout with a progress bar, a club head start and sometimes a store price. A
 * medallion purchase starts the unlock animation directly, while store purchases and other unlocks
 * arrive later as events. Process runs the bar fill and the flare, and calls FinishUnlock when
 * both are over. A separate preview, kept in m_zoom and driven by the list callbacks, enlarges an
 * extra card while it is held.
 */
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/TowerShopItems.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/StateObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr float kLockedCardScale = 1.07f;
constexpr float kLockedPopupPriority = -1.0f;
constexpr const char *kLockedButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kLockedSmallFont = "verodizu_24";
constexpr const char *kLockedFonts[] = {"verodizu_44", "verodizu_20", "verodizu_24", "verodizu_30_yellow_grey_stroke",
                                        "verodizu_36", "verodizu_30_grey_stroke"};
// The store screen's medallion offers.
constexpr std::uint64_t kLockedMedallionsCategory = 8;
constexpr std::uint64_t kLockedPackCategory = 2048;

} // namespace

// Gathers what the tier layout shows and what the medallion purchase needs, without changing the
// profile. BuildTierLayout uses it for the texts and UnlockWithMedallions calls it again at the
// click, so the purchase is judged on the current score and price. A card without a tower section
// gets the default offer.
CardLockedPopupScreen::STierOffer CardLockedPopupScreen::TierOfferFor(const SBattleCardInfo &card,
                                                                      const STowerInfo *tower,
                                                                      const CPlayerProfileV1 &profile,
                                                                      const std::string &towerName)
{
    STierOffer offer;
    // The cast relies on the tower slot holding a tower section; a null slot stays null and is
    // caught below.
    const auto *section =
        static_cast<const SBattleCardTowerSection *>(card.sections[CBattleCardDataList::kSection_Tower].get());
    if (section == nullptr)
        return offer;
    const std::uint64_t type = section->type;
    // The higher of the two path levels decides, kept within tiers 1 to 4: levels 0 and 3 need
    // tier 3, levels 0 and 0 need tier 1, and a 5 would be treated as 4.
    offer.requiredTier = std::clamp<std::uint32_t>(std::max(section->pathLevels[0], section->pathLevels[1]), 1, 4);
    // Asked as though the store were ready, so the answer does not vary with the store's present
    // state. BuildTierLayout passes the real state when it words the buy button.
    offer.firstLockedTier = TowerShop::FirstLockedTier(type, profile, CStoreInterface::kStateReady);
    offer.scoreRequired = CTowersShopScreen::GetTierRank(tower, offer.requiredTier);
    // A rank of zero or below means no score is needed. Testing that first also keeps a negative
    // rank from turning into a huge unsigned number in the comparison.
    offer.canUnlock = offer.scoreRequired <= 0 || profile.GetBattleScore() >= static_cast<std::uint64_t>(offer.scoreRequired);
    offer.price = TowerShopPurchases::CardTierUnlockPrice(tower, type, profile, offer.requiredTier);
    // Tiers 1 and 2 share one label, while a requirement of 3 reads "Get Tier 3".
    offer.unlockLabel = offer.requiredTier < 3
                            ? std::string("Get Tier 1 & 2")
                            : LocFormat::FormatArguments("Get Tier %d", {static_cast<std::int32_t>(offer.requiredTier)});
    offer.message = LocFormat::FormatArguments("You need to unlock Tier %d %s to get this card",
                                               {static_cast<std::int32_t>(offer.requiredTier), towerName});
    return offer;
}

// Adds the club head start to the wins made so far and caps the sum at the requirement. With 10
// required, a head start of 5 and 3 wins, 8 is shown; 7 wins would make 12 and show 10.
CardLockedPopupScreen::SWinProgress CardLockedPopupScreen::WinProgressOf(const SBattleCardInfo &card,
                                                                         const CPlayerProfileV1 &profile,
                                                                         bool clubMember)
{
    SWinProgress progress;
    // Negative counts from the card are treated as zero, so the shown value cannot be pushed below
    // zero by them.
    progress.required = std::max(0, card.GetWinsRequired(false));
    progress.headStart = std::max(0, card.GetClubWinBonus(false, clubMember));
    // Kept in 64 bits so that adding the head start cannot overflow. The result fits 32 bits again
    // because it is at most the requirement.
    const auto won = static_cast<std::int64_t>(profile.GetCardUnlockProgress(card.name));
    progress.shown = static_cast<std::int32_t>(std::min<std::int64_t>(progress.required, progress.headStart + won));
    // The profile's own verdict outranks the count: once it says the requirements are met, the bar
    // is full whatever the number of wins.
    if (profile.MeetsCardUnlockRequirements(card))
        progress.shown = progress.required;
    return progress;
}

CardLockedPopupScreen::CardLockedPopupScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CardLockedPopupScreen::~CardLockedPopupScreen()
{
    // Repeats what Uninit does, so that the store holds no pointer to a destroyed popup if Uninit
    // did not run.
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->RemoveDelegate(this);
}

CPlayerProfileV1 *CardLockedPopupScreen::Profile() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
}

// Zero stands for no card or no tower section. Init uses that to choose the win layout, and
// TowerInfo to skip its lookup.
std::uint64_t CardLockedPopupScreen::TowerType() const
{
    const SBattleCardSection *tower = m_card != nullptr ? m_card->sections[CBattleCardDataList::kSection_Tower].get() : nullptr;
    return tower != nullptr ? tower->type : 0;
}

const STowerInfo *CardLockedPopupScreen::TowerInfo() const
{
    CTowerFactory *factory = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    const std::uint64_t type = TowerType();
    return factory != nullptr && type != 0 ? factory->GetInfoForType(type) : nullptr;
}

// Creates centred text and hands it to the parent; callers change the alignment afterwards where
// they need another. A text given a name must have that name in Uninit's list too.
CTextObject *CardLockedPopupScreen::AddText(CBasePositionableObject &parent, const char *font, const std::string &text,
                                            float x, float y, const char *registeredAs)
{
    auto *object = new CTextObject(NHudText::Font(m_pFontManager, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetPosition(x, y);
    parent.AddChild(object);
    if (registeredAs != nullptr)
        RegisterText(registeredAs, object);
    return object;
}

// Returns the sprite so that callers can place it again once they know its width.
CSprite *CardLockedPopupScreen::AddSprite(CBasePositionableObject &parent, const char *sheet, const char *sprite, float x,
                                          float y)
{
    auto *object = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, sprite) : nullptr);
    object->SetPosition(x, y);
    parent.AddChild(object);
    return object;
}

void CardLockedPopupScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    for (const char *sheet : {"battle_cards", "lobby_screen", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : kLockedFonts)
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    const auto *record = dynamic_cast<const CardLockedPopupScreenData *>(data);
    // Returning here leaves m_busy null and m_subscribed false. IsBusy then reports true, which
    // keeps HandleInput from using the unfinished popup, and Uninit has no subscriptions to end.
    if (record == nullptr || record->card == nullptr)
    {
        QXAssert(false, "Bad screen data for CardLockedPopupScreen");
        MarkForClose(this);
        return;
    }
    m_collection = record->collection;
    m_card = record->card;
    // The tower's text comes first, then the power's, then the card's own name. The result serves
    // as the tier layout's title and goes along with the store request.
    const SBattleCardSection *named = m_card->sections[CBattleCardDataList::kSection_Tower].get();
    if (named == nullptr)
        named = m_card->sections[CBattleCardDataList::kSection_Power].get();
    m_itemText = named != nullptr ? named->text : m_card->name;
    if (GetAssetBag() != nullptr)
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());

    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "unlock_popup.json") : nullptr;
    m_panel = new CCompoundSprite(CVec2(0.0f, -10.0f), definition, nullptr);
    m_contentRoot->AddChild(m_panel);
    // A card without a tower section has no tier to buy: it is won.
    m_winLayout = m_card->unlockMethod == CBattleCardDataList::kUnlock_Win || TowerType() == 0;
    if (m_winLayout)
        BuildWinLayout(*m_panel);
    else
        BuildTierLayout(*m_panel);

    // Sizes are multiplied by the scale here because the button positions below are measured from
    // the panel's visible edges.
    const float panelHalfWidth = m_panel->GetHalfWidth() * m_panel->GetScale().x;
    const float panelHalfHeight = m_panel->GetHalfHeight() * m_panel->GetScale().y;
    SCompoundSprite *back = m_pTextureManager != nullptr
                                ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Main Menu/", "back_button.json")
                                : nullptr;
    auto *close = new CFlashingButton(m_pInput, "Close", back, true, "TAP", 0.0f, 0.0f);
    close->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // The left edge lands 60 units outside the panel. With half widths of 40 and 150, x is -170,
    // so the button begins at -210 and the panel at -150.
    close->SetPosition(MathHelper::Round(close->GetHalfWidth() * close->GetScale().x - panelHalfWidth - 60.0f),
                       MathHelper::Round(panelHalfHeight + 25.0f));
    m_panel->AddChild(close);
    AddButton(close);
    CTextObject *backLabel = AddText(*close, kLockedButtonFont, "BACK", 0.0f, 0.0f);
    PopupParts::CentreCaption(*backLabel, *close);
    // CardInformationPopupScreen::Open refuses a card without a description, so the info button is
    // made only when it would open something.
    if (!m_card->description.empty())
    {
        auto *info = new CSpriteButton(m_pInput, "ShowCardInfoScreen",
                                       m_pTextureManager != nullptr
                                           ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon")
                                           : nullptr,
                                       false, panelHalfWidth + 20.0f, 15.0f - panelHalfHeight);
        info->AddDelegate({0xF, eButtonEvent_Clicked, this});
        // The cast picks the sprite side of the button for the tree; AddButton below takes it as a
        // button.
        m_panel->AddChild(static_cast<CSprite *>(info));
        AddButton(info);
    }

    const SScreenMetrics *metrics = GetScreenMetrics();
    // Covers the whole logical screen and is added after the panel. While it is shown, IsBusy
    // blocks the popup's input and further store requests.
    m_busy = MakeStoreBusyOverlay(m_pTextureManager, static_cast<float>(metrics->logicalWidth),
                                  static_cast<float>(metrics->logicalHeight));
    m_contentRoot->AddChild(m_busy);

    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CQueuedPurchasesUpdated>::Subscribe(events);
    CObserver<CCardUnlocked>::Subscribe(events);
    CObserver<CClubPurchased>::Subscribe(events);
    // Tells Uninit that there are subscriptions to end.
    m_subscribed = true;
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->AddDelegate(this);
    // The matching false is sent by SetPopupState when the popup begins to close.
    if (events != nullptr)
        events->SendEvent(new CShowPlayerStatsOverlay(true));
}

// Shared by both layouts, which differ only in x. Besides the glow and the card it creates
// m_flare, which stays hidden until StartUnlockAnimation.
CBasePositionableObject *CardLockedPopupScreen::BuildLargeCard(CBasePositionableObject &panel, float x)
{
    auto *group = new CBasePositionableObject();
    group->SetPosition(x, -26.0f);
    panel.AddChild(group);
    auto layout = [&](const char *folder, const char *name) {
        return new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, name)
                                                                         : nullptr,
                                   nullptr);
    };
    group->AddChild(CBattleCardDisplayItem::MakeAdditive(layout(kLayoutFolder, "unlock_card_glow.json")));
    auto *display = new CBattleCardDisplayItem(m_pSystemPointers, m_card, CBattleCardDisplayItem::DisplayTypeOf(*m_card),
                                               eBattleCardDisplaySize_Full);
    display->SetScale(kLockedCardScale, kLockedCardScale);
    group->AddChild(display);
    m_flare = layout("Assets/JSON/UILayout/Towers and Zorbs/", "purchase_item_flare.json");
    m_flare->SetScale(0.5f, 0.5f);
    // Stopped as well as hidden, because Process takes a flare animation that is not stopped as
    // one still playing and would delay FinishUnlock.
    if (m_flare->GetAnimation() != nullptr)
        m_flare->GetAnimation()->Stop();
    m_flare->SetShown(false);
    group->AddChild(m_flare);
    return group;
}

void CardLockedPopupScreen::BuildTierLayout(CBasePositionableObject &panel)
{
    const CPlayerProfileV1 *profile = Profile();
    const STowerInfo *tower = TowerInfo();
    const std::uint64_t type = TowerType();
    // Profile gives null when there are no system pointers, so below this line m_pSystemPointers
    // can be used without a check.
    if (profile == nullptr)
        return;
    const std::string towerName = TypeNames::Towers().FlagToString(1, type);
    const STierOffer offer = TierOfferFor(*m_card, tower, *profile, towerName);

    CTextObject *title = AddText(panel, "verodizu_44", StringHelper::ToUpper(m_itemText), 0.0f, -115.0f, "title");
    // The width read next is taken from the laid-out text, so the layout is brought up to date
    // first.
    title->RefreshVertices();
    const float width = title->GetHalfWidth() * 2.0f;
    // Long titles shrink to 290 units and short ones keep their size: a width of 580 is scaled by
    // 0.5.
    if (width > 290.0f)
        title->SetScale(290.0f / width, 290.0f / width);
    CTextObject *message = AddText(panel, kLockedSmallFont, offer.message, -20.0f, -80.0f, "message");
    message->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    message->SetWrapWidth(true, 180.0f);
    message->SetScale(0.85f, 0.85f);

    // The other cards the same tier brings.
    CBattleCardDataList *cards = m_pSystemPointers->m_pBattleCardList;
    // Tiers 1 and 2 come together, so a card that needs tier 1 still asks for the cards of tier 2.
    // Tiers 3 and 4 pass through unchanged.
    std::vector<std::string> extra =
        cards != nullptr ? cards->GetCardsUnlockedByTower(type, std::max<std::uint32_t>(offer.requiredTier, 2))
                         : std::vector<std::string>();
    // The popup's own card is already shown large, so it is not counted among the extras.
    extra.erase(std::remove(extra.begin(), extra.end(), m_card->name), extra.end());
    if (!extra.empty())
    {
        // Only a count of 1 drops the plural: "+ Unlocks 1 extra card", "+ Unlocks 3 extra cards".
        const auto count = static_cast<std::uint32_t>(extra.size());
        CTextObject *more = AddText(panel, kLockedSmallFont,
                                    LocFormat::FormatArguments("+ Unlocks %u extra card%s",
                                                               {static_cast<std::int32_t>(count), std::string(count == 1 ? "" : "s")}),
                                    -20.0f, -30.0f, "extraCards");
        more->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        more->SetScale(0.85f, 0.85f);
        m_extraCards = new CUIList(m_pSystemPointers, 50.0f, 8.0f, 150.0f, 58.0f);
        m_extraCards->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_extraCards->m_cellWidth = 32.0f;
        m_extraCards->m_cellHeight = 50.0f;
        panel.AddChild(m_extraCards);
        for (const std::string &id : extra)
        {
            // Asks HasInfo first, so an id without a definition is skipped.
            const SBattleCardInfo *card = cards->HasInfo(id) ? cards->GetInfo(id, false) : nullptr;
            if (card == nullptr)
                continue;
            auto *display = new CBattleCardDisplayItem(m_pSystemPointers, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                                       eBattleCardDisplaySize_Mini);
            m_extraCards->AddItem(new CBattleCardListItem(nullptr, display, m_pSystemPointers->m_pTransitions, 32.0f, 50.0f));
        }
        // Done once after the loop, when the list has its full set of items.
        m_extraCards->Relayout();
        auto click = boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(m_pSystemPointers, false, 10.0f));
        // Through this listener the list's touches reach OnItemPressed, OnItemHeld, OnItemReleased
        // and OnTouchLeftList, which run the zoom.
        click->AddListener(this);
        m_extraCards->AddController(click);
    }

    BuildLargeCard(panel, -68.0f);
    AddSprite(panel, "battle_cards", "basic_set_icon", -129.0f, -85.0f);

    auto sprite = [&](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr;
    };
    // A score that is too low replaces the medallion button with the score to reach. The money
    // offer further down does not depend on it.
    if (!offer.canUnlock)
    {
        AddText(panel, kLockedSmallFont, "Unlocks At:", -69.0f, 46.0f, "unlocksAt");
        CTextObject *score = AddText(panel, "verodizu_30_grey_stroke",
                                     LocFormat::FormatArguments("%d", {offer.scoreRequired}), -59.0f, 67.0f, "score");
        score->SetColour(CRGBA(201, 235, 108, 255));
        // The icon is placed by the text's width, so the text has to be laid out before it is
        // measured.
        score->RefreshVertices();
        CSprite *icon = AddSprite(panel, "shared_sheet", "vorncore_icon", 0.0f, 72.0f);
        // Leaves 3 units between the icon and the number. With half widths of 20 for the score and
        // 8 for the icon, x is -90: the icon ends at -82 and the text starts at -79.
        icon->SetX(-59.0f - score->GetHalfWidth() - 3.0f - icon->GetHalfWidth());
    }
    else
    {
        auto *unlock = new CSpriteChangeButton(m_pInput, "Unlock", sprite("unlock_button_lobby"),
                                               sprite("unlock_button_lobby_pressed"), nullptr, "TAP", false, -69.0f, 72.0f);
        unlock->AddDelegate({0xF, eButtonEvent_Clicked, this});
        panel.AddChild(unlock);
        AddButton(unlock);
        AddText(panel, kLockedSmallFont, offer.unlockLabel, -69.0f, 46.0f, "unlockLabel");
        // The price and the medallion are children of the button, so their positions count from
        // its centre.
        CTextObject *price = AddText(*unlock, kLockedButtonFont, LocFormat::FormatArguments("%d", {static_cast<std::int32_t>(offer.price)}),
                                     7.0f, -5.0f, "unlockPrice");
        price->RefreshVertices();
        CSprite *medallion = AddSprite(*unlock, "lobby_screen", "medallion_icon_small", 0.0f, 0.0f);
        // Same spacing as for the score icon, measured from the price, whose centre is at 7.
        medallion->SetX(7.0f - price->GetHalfWidth() - medallion->GetHalfWidth() - 3.0f);
    }

    // The tower's tiers for money: its whole unlock while a tier below 3 is locked, else tiers 3 and 4.
    CStoreInterface *store = m_pSystemPointers->m_pStoreInterface;
    const std::optional<SProductInfo> product = TowerShop::GetTowerPremiumProduct(store, *profile, type);
    // Without a product to sell there is no Buy button, and m_productId is not set, so BuyInStore
    // has nothing to ask for.
    if (product && store != nullptr)
    {
        // The platform's own id is preferred; the generic one stands in when that is empty.
        m_productId = product->platformId.empty() ? product->genericId : product->platformId;
        auto *buy = new CSpriteChangeButton(m_pInput, "Buy", sprite("unlock_button_lobby"),
                                            sprite("unlock_button_lobby_pressed"), nullptr, "TAP", false, 69.0f, 72.0f);
        buy->AddDelegate({0xF, eButtonEvent_Clicked, this});
        panel.AddChild(buy);
        AddButton(buy);
        // Uses the store's real state. With tier 1 or 2 still locked the caption speaks of all
        // tiers, from 3 on only of tiers 3 and 4.
        const std::uint32_t first = TowerShop::FirstLockedTier(type, *profile, store->GetStoreState());
        AddText(panel, kLockedSmallFont, first < 3 ? "Buy All Tiers For" : "Buy Tier 3 & 4 For", 69.0f, 46.0f, "buyLabel");
        AddText(*buy, kLockedButtonFont, product->price, 0.0f, -5.0f, "buyPrice");
    }
}

// Order matters here: the bar, the wins text and the club widgets must exist before ApplyClubState
// fills them. The store offer comes last, so the returns before it still leave a complete popup.
void CardLockedPopupScreen::BuildWinLayout(CBasePositionableObject &panel)
{
    const CPlayerProfileV1 *profile = Profile();
    if (profile == nullptr)
        return;
    // Called for the widgets it adds and for m_flare; the returned group needs no further changes.
    CBasePositionableObject *group = BuildLargeCard(panel, -85.0f);
    (void)group;

    // The card's set.
    std::string setName = "Basic Set Card";
    const char *sheet = nullptr;
    const char *icon = nullptr;
    float iconScale = 1.0f;
    // The label does not separate attack from defence, unlike the one in
    // CardInformationPopupScreen::SetLabelOf.
    if (m_card->cardSet == 2)
    {
        setName = "Power Set Card";
        sheet = "battle_cards";
        icon = "large_power_card_attack";
    }
    else if (m_card->cardSet == 1)
    {
        setName = "Veteran Set Card";
        sheet = "lobby_screen";
        icon = "icon_veteran";
        iconScale = 1.1111f;
    }
    CTextObject *set = AddText(panel, kLockedSmallFont, StringHelper::ToUpper(setName), 45.0f, -70.0f, "setName");
    set->SetScale(0.9f, 0.9f);
    // Basic cards have no icon and keep their text centred on 45. For the others the text and the
    // icon are moved so that they sit there as a pair.
    if (icon != nullptr)
    {
        set->RefreshVertices();
        CSprite *sprite = AddSprite(panel, sheet, icon, 0.0f, -70.0f);
        sprite->SetScale(iconScale, iconScale);
        // The widths come unscaled, so each is multiplied by the scale set on its object.
        const float textHalf = set->GetHalfWidth() * 0.9f;
        const float spriteHalf = sprite->GetHalfWidth() * iconScale;
        set->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        // With left alignment, x is now the text's left edge. Half widths of 45 and 10 give 45 -
        // 45 - 10 = -10, so the text runs from -10 to 80 and the icon's centre follows at 100.
        set->SetX(45.0f - textHalf - spriteHalf);
        sprite->SetX(set->GetPosition().x + 2.0f * textHalf + 20.0f);
    }

    // Left empty here; ApplyClubState writes the text, and writes it again when the club is
    // bought.
    m_winsText = AddText(panel, "verodizu_36", std::string(), 43.0f, -38.0f, "wins");
    m_winsText->SetWrapWidth(true, 200.0f);
    m_winsText->SetScale(0.85f, 0.85f);

    auto layout = [&](const char *name) {
        return new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, name)
                                                                         : nullptr,
                                   nullptr);
    };
    auto *progress = new CBasePositionableObject();
    progress->SetPosition(45.0f, -6.0f);
    panel.AddChild(progress);
    progress->AddChild(layout("large_progress_bar_empty.json"));
    CCompoundSprite *full = layout("large_progress_bar_full.json");
    // The bar takes its size from the full artwork and clips it to show the progress.
    m_bar = new CProgressBar(progress, eProgressBarDisplayType_Clipped, full, 0, full->GetScaledWidth(),
                             full->GetScaledHeight());
    m_bar->SetScale(1.0f, 1.1f);
    CCompoundSprite *glow = layout("large_progress_bar_glow.json");
    // Held at its first frame, as the bar itself stretches the glow. The left alignment keeps it
    // fixed to the bar's starting end.
    glow->FreezeAtTime(0.0f);
    glow->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_bar->AddForeground(eProgressBarDisplayType_Stretched, CBattleCardDisplayItem::MakeAdditive(glow));
    auto *small = new CBattleCardDisplayItem(m_pSystemPointers, m_card, CBattleCardDisplayItem::DisplayTypeOf(*m_card),
                                             eBattleCardDisplaySize_Mini);
    // Sets the small card at the bar's far end, 5 units past it: half widths of 80 and 16 give 69,
    // so the card's right edge is at 85.
    small->SetPosition(m_bar->GetHalfWidth() * m_bar->GetScale().x - small->GetHalfWidth() * small->GetScale().x + 5.0f,
                       0.0f);
    m_bar->AddChild(small);

    // The button and the banner share one position because SClubHeadStart::Show displays only one
    // of them at a time.
    m_club = MakeClubHeadStart(*this, m_pSystemPointers, panel, CVec2(40.0f, 18.0f), CVec2(40.0f, 18.0f));
    ApplyClubState(profile->HasClubRoomEntryPremium());

    // The store's price of a card it sells.
    const ProductCatalogue::SProductRow *row =
        m_card->productId.empty() ? nullptr : ProductCatalogue::FindProductByGenericName(m_card->productId);
    CStoreInterface *store = m_pSystemPointers->m_pStoreInterface;
    if (row == nullptr || store == nullptr)
        return;
    const std::optional<SProductInfo> product = store->FindProductInfo(row->productId);
    if (!product)
        QX_PRINT("No product info for veteran card %s, card ID: %s", m_itemText.c_str(), row->productId);
    // An unknown product and one without a price both end without a Buy button. The first logs
    // both messages, the second only this one.
    if (!product || product->price.empty())
    {
        QX_PRINT("No localised price for veteran card %s, card ID: %s", m_itemText.c_str(), row->productId);
        return;
    }
    // Set only once a price is known; BuyInStore refuses to run with an empty id.
    m_productId = row->productId;
    AddText(panel, kLockedSmallFont, "Get it now!", 0.0f, 48.0f, "getItNow");
    auto sprite = [&](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr;
    };
    auto *buy = new CSpriteChangeButton(m_pInput, "Buy", sprite("unlock_button_small"), sprite("unlock_button_small_pressed"),
                                        nullptr, "TAP", false, 0.0f, 72.0f);
    buy->AddDelegate({0xF, eButtonEvent_Clicked, this});
    panel.AddChild(buy);
    AddButton(buy);
    AddText(*buy, kLockedButtonFont, product->price, 0.0f, -5.0f, "buyPrice");
}

// Works only through its arguments, so the widgets can be made for a screen other than this popup.
// That screen receives the clicks and has to handle a button named "Club". The returned pointers
// do not own the widgets; the parent holds them.
CardLockedPopupScreen::SClubHeadStart CardLockedPopupScreen::MakeClubHeadStart(CZorbsBaseScreen &screen,
                                                                              CGameSystemPointers *bundle,
                                                                              CBasePositionableObject &parent,
                                                                              const CVec2 &button, const CVec2 &banner)
{
    SClubHeadStart made;
    CTextureManager *textures = bundle != nullptr ? bundle->m_pTextureManager : nullptr;
    SCompoundSprite *definition =
        textures != nullptr ? textures->LoadCompound(kLayoutFolder, "club_head_start_button.json") : nullptr;
    auto *club = new CFlashingButton(bundle != nullptr ? bundle->m_pInput : nullptr, "Club", definition, true, "TAP",
                                     button.x, button.y);
    club->AddDelegate({0xF, eButtonEvent_Clicked, &screen});
    parent.AddChild(club);
    screen.AddButton(club);
    auto *text = new CTextObject(NHudText::Font(bundle != nullptr ? bundle->m_pFontManager : nullptr, kLockedButtonFont),
                                 "Club: 50% Head Start!");
    text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(0.0f, -3.0f);
    text->SetScale(0.55f, 0.55f);
    club->AddChild(text);
    made.button = club;
    made.banner = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", "club_head_start_banner")
                                                  : nullptr);
    made.banner->SetPosition(banner);
    made.banner->SetScale(0.6f, 0.6f);
    parent.AddChild(made.banner);
    return made;
}

// Members see the banner and others the button. The button is disabled as well as hidden, so it
// cannot be clicked while out of sight. Null pointers are skipped, which covers a layout without
// club widgets.
void CardLockedPopupScreen::SClubHeadStart::Show(bool member) const
{
    if (button != nullptr)
    {
        if (member)
            button->SetInvisibleAndDisabled();
        else
            button->SetVisibleAndEnabled();
    }
    if (banner != nullptr)
        banner->SetShown(member);
}

void CardLockedPopupScreen::OpenClubOffer(CZorbsBaseScreen &screen, CGameSystemPointers *bundle)
{
    // A second click while the offer is up must not stack another one on the screen.
    if (screen.FindChildScreen(CClubJoinPopup::kName) != nullptr)
        return;
    // The offer reads its record in Init, within AddScreen.
    SClubJoinPopupData data(nullptr, kClubOfferHeading);
    if (CZorbsBaseScreen *club = GetScreenForParadigm(CClubJoinPopup::kName, GetDeviceUserInterfaceParadigm(), bundle))
        screen.AddScreen(club, &data, 0, kLockedPopupPriority);
}

// Brings the club widgets, the bar and the wins text in line with one membership state. It runs
// when the win layout is built and again when the club is bought, and does nothing for the tier
// layout.
void CardLockedPopupScreen::ApplyClubState(bool member)
{
    const CPlayerProfileV1 *profile = Profile();
    if (!m_winLayout || profile == nullptr || m_card == nullptr)
        return;
    m_club.Show(member);
    const SWinProgress progress = WinProgressOf(*m_card, *profile, member);
    // A requirement of zero would mean dividing by zero, so the bar is then left as it is.
    // Otherwise 8 of 10 wins fill it to 0.8.
    if (m_bar != nullptr && progress.required > 0)
        m_bar->SetProgress(static_cast<float>(progress.shown) / static_cast<float>(progress.required), true);
    if (m_winsText != nullptr)
        m_winsText->SetText(LocFormat::FormatArguments(
            "%s Wins\n%d/%d", {m_card->GetWinGameTypeName(), progress.shown, progress.required}));
    if (member && m_bar != nullptr)
    {
        // A repeated call replaces the marker rather than adding a second one. It leaves the bar
        // before it is deleted, so the bar keeps no pointer to it.
        if (m_headStartMarker != nullptr)
        {
            m_bar->RemoveChild(m_headStartMarker);
            delete m_headStartMarker;
        }
        m_headStartMarker = new CCompoundSprite(
            CVec2(-m_bar->GetHalfWidth() * m_bar->GetScale().x, 0.0f),
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "card_50perc_marker_large.json")
                                         : nullptr,
            nullptr);
        m_headStartMarker->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_bar->AddChild(m_headStartMarker);
    }
}

void CardLockedPopupScreen::Uninit()
{
    // Lists the names of both layouts, though only one of them was built.
    for (const char *name : {"title", "message", "extraCards", "unlocksAt", "score", "unlockLabel", "unlockPrice",
                             "buyLabel", "buyPrice", "setName", "wins", "getItNow"})
        UnregisterText(name);
    // Loops over a copy because RemoveButton changes the screen's own list.
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    // A held click refers to a button that is about to go, so it is dropped before the base class
    // tears the screen down.
    m_pending.Clear();
    m_club = {};
    CPopupScreenBase::Uninit();
    // These pointers refer to objects in the content tree and are only cleared. With m_busy null,
    // IsBusy reports true again, and the other null checks turn late calls into no-ops.
    m_panel = nullptr;
    m_busy = nullptr;
    m_flare = nullptr;
    m_bar = nullptr;
    m_winsText = nullptr;
    m_headStartMarker = nullptr;
    m_extraCards = nullptr;
    m_zoom = {};
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->RemoveDelegate(this);
    // The flag keeps a repeated Uninit, or one after a failed Init, from ending subscriptions that
    // were not made.
    if (m_subscribed)
    {
        CObserver<CQueuedPurchasesUpdated>::Subscribe(nullptr);
        CObserver<CCardUnlocked>::Subscribe(nullptr);
        CObserver<CClubPurchased>::Subscribe(nullptr);
        m_subscribed = false;
    }
}

// A popup without its overlay counts as busy, so input and store requests are refused before Init
// has finished and after Uninit.
bool CardLockedPopupScreen::IsBusy() const { return m_busy == nullptr || m_busy->IsShown(); }

void CardLockedPopupScreen::ShowBusy(bool busy)
{
    if (m_busy != nullptr)
        m_busy->SetShown(busy);
}

void CardLockedPopupScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    // Kept for OnItemHeld, which the list calls without passing a time.
    m_frameStep = dt;
    if (m_contentRoot)
        m_contentRoot->ProcessAll(dt);
    UpdateZoom(dt);
    // A clicked flashing button acts here, once its flash is over, and not in ButtonPressed.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
    if (!m_unlocking)
        return;
    // A negative m_fillTime means that no fill is running.
    if (m_fillTime >= 0.0f && m_bar != nullptr)
    {
        m_fillTime += dt;
        const float t = std::min(1.0f, m_fillTime / kFillSeconds);
        // Moves evenly from the starting fraction to full: from 0.6, half the time gives 0.8.
        m_bar->SetProgress(m_fillFrom + (1.0f - m_fillFrom) * t, true);
        if (t >= 1.0f)
            m_fillTime = -1.0f;
    }
    // A flare that does not exist or has no animation counts as finished, so the unlock still
    // completes without it.
    const bool flarePlaying = m_flare != nullptr && m_flare->GetAnimation() != nullptr &&
                              m_flare->GetAnimation()->GetState() != CAnimationSystem::eState_Stopped;
    // Waits for both the flare and the fill, whichever takes longer.
    if (!flarePlaying && m_fillTime < 0.0f)
        FinishUnlock();
}

// One unlock can be reported more than once: by the medallion purchase, by CCardUnlocked and by
// CQueuedPurchasesUpdated. The first report wins, since m_unlockedOnce stays set after m_unlocking
// is cleared.
void CardLockedPopupScreen::StartUnlockAnimation()
{
    if (m_unlocking || m_unlockedOnce)
        return;
    m_unlocking = true;
    m_unlockedOnce = true;
    // The wait is over, and its overlay would cover the flare.
    ShowBusy(false);
    if (m_flare != nullptr)
    {
        m_flare->SetShown(true);
        if (m_flare->GetAnimation() != nullptr)
        {
            // BuildLargeCard left the animation stopped, so it is rewound before it plays.
            m_flare->GetAnimation()->SetTime(0.0f, true);
            m_flare->GetAnimation()->PlayToEnd(true);
        }
    }
    if (m_bar != nullptr)
    {
        // Starting from the fraction already shown keeps the bar from jumping. The tier layout has
        // no bar and plays only the flare.
        m_fillFrom = m_bar->GetProgress();
        m_fillTime = 0.0f;
    }
}

// Clears m_unlocking first, so Process does not come here again in the next frame, and refreshes
// the collection before the popup starts to close.
void CardLockedPopupScreen::FinishUnlock()
{
    m_unlocking = false;
    if (m_flare != nullptr)
        m_flare->SetShown(false);
    if (m_collection != nullptr)
        m_collection->RefreshUnlockedCards();
    SetPopupState(ePopup_Closing);
    // The card's information opens over the screen the popup came from.
    if (CBaseScreen *parent = GetParent())
        CardInformationPopupScreen::Open(*parent, m_pSystemPointers, m_card, true);
}

void CardLockedPopupScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Input waits for a fully open popup with no store request, held click or unlock animation in
    // progress.
    if (GetPopupState() != ePopup_Open || IsBusy() || m_pending.IsHolding() || m_unlocking)
        return;
    // While a card is enlarged the finger is choosing among the cards, so the buttons under it
    // must not react.
    if (m_zoom.state != SZoom::eShown)
        ProcessButtons(this);
    if (m_extraCards == nullptr)
        return;
    // Updated during the zoom as well, because the list's callbacks move and end it.
    m_extraCards->Update(time, true);
    // A touch that ended outside the list ends the hold too.
    if (m_pInput != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Down) &&
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
        EndZoom();
}

// Gives an item only if it has a display with a card, so OnItemHeld and ShowZoom can follow those
// pointers without checks. An index outside the list gives null.
CBattleCardListItem *CardLockedPopupScreen::ExtraItemAt(int index) const
{
    if (m_extraCards == nullptr || index < 0 || index >= m_extraCards->GetItemCount())
        return nullptr;
    auto *item = dynamic_cast<CBattleCardListItem *>(m_extraCards->GetItem(index));
    return item != nullptr && item->GetDisplay() != nullptr && item->GetDisplay()->GetCard() != nullptr ? item : nullptr;
}

// Shrinks the newly pressed item to 0.9 and returns the previous one to full size; null just
// releases.
void CardLockedPopupScreen::PressExtraItem(CBattleCardListItem *item)
{
    // HandleInput calls EndZoom in each frame without a touch, so an unchanged item must not
    // restart the animation or the hold time.
    if (item == m_zoom.pressed)
        return;
    if (m_zoom.pressed != nullptr)
        m_zoom.pressed->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_ScaleTo, nullptr, 1.0f, 1.0f, kZoomInSeconds);
    m_zoom.pressed = item;
    if (item != nullptr)
        item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_ScaleTo, nullptr, 0.9f, 0.9f, kZoomInSeconds);
    m_zoom.hold = 0.0f;
}

void CardLockedPopupScreen::OnItemPressed(CUIList *list, int index)
{
    CBattleCardListItem *item = list == m_extraCards ? ExtraItemAt(index) : nullptr;
    // An item still growing or shrinking from an earlier press is ignored until it comes to rest.
    if (item != nullptr && !item->GetAnimator().IsAnimating())
        PressExtraItem(item);
}

void CardLockedPopupScreen::OnItemHeld(CUIList *list, int index)
{
    CBattleCardListItem *item = list == m_extraCards ? ExtraItemAt(index) : nullptr;
    if (item == nullptr || m_zoom.pressed == nullptr)
        return;
    // The wait applies only before the zoom opens; after that, sliding to another card switches at
    // once.
    if (m_zoom.state != SZoom::eShown)
    {
        m_zoom.hold += m_frameStep;
        if (m_zoom.hold <= kZoomHoldSeconds)
            return;
    }
    // The zoom follows the finger from card to card.
    if (m_zoom.state != SZoom::eShown || m_zoom.card == nullptr ||
        m_zoom.card->GetCard() != item->GetDisplay()->GetCard())
        ShowZoom(*item);
}

void CardLockedPopupScreen::OnItemReleased(CUIList *list, int) { if (list == m_extraCards) EndZoom(); }

void CardLockedPopupScreen::OnTouchLeftList(CUIList *list) { if (list == m_extraCards) EndZoom(); }

// Opens the preview, or swaps its card if it is already up. A swap keeps the overlay and backdrop
// and replaces only the two card displays.
void CardLockedPopupScreen::ShowZoom(CBattleCardListItem &item)
{
    const SBattleCardInfo *card = item.GetDisplay()->GetCard();
    if (m_contentRoot == nullptr)
        return;
    const bool opening = m_zoom.state != SZoom::eShown;
    // A previous zoom may still be fading out. Its overlay is removed so that the new one starts
    // from nothing.
    if (opening)
        DeleteZoom();
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (m_zoom.overlay == nullptr)
    {
        m_zoom.overlay = new CBasePositionableObject();
        m_zoom.backdrop = new CColouredQuad(0.0f, 0.0f, static_cast<float>(metrics->logicalWidth),
                                            static_cast<float>(metrics->logicalHeight));
        // Starts fully transparent; UpdateZoom darkens it step by step.
        m_zoom.backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
        m_zoom.backdrop->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_zoom.overlay->AddChild(m_zoom.backdrop);
        m_contentRoot->AddChild(m_zoom.overlay);
    }
    for (CBattleCardDisplayItem **old : {&m_zoom.card, &m_zoom.copy})
        if (*old != nullptr)
        {
            // Removed from the overlay before deletion, so the overlay keeps no pointer to a
            // deleted display.
            m_zoom.overlay->RemoveChild(*old);
            delete *old;
            *old = nullptr;
        }
    // The item's place in the content root, which is centred on the screen.
    item.UpdateWorldMatrix(true);
    // Both matrices are brought up to date because the world positions are read right after.
    m_contentRoot->UpdateWorldMatrix(true);
    const CVec3 itemWorld = item.GetWorldPosition();
    const CVec3 rootWorld = m_contentRoot->GetWorldPosition();
    // An item at (500, 300) under a root at (400, 240) lies at (100, 60) in the root's own
    // coordinates.
    const CVec2 at(itemWorld.x - rootWorld.x, itemWorld.y - rootWorld.y);
    const eBattleCardDisplayType type = CBattleCardDisplayItem::DisplayTypeOf(*card);
    m_zoom.card = new CBattleCardDisplayItem(m_pSystemPointers, card, type, eBattleCardDisplaySize_Full);
    m_zoom.card->ShowStroke(true);
    // Its bottom 5 units above the item's top, and the whole card on screen.
    const float halfWidth = static_cast<float>(metrics->logicalWidth) * 0.5f - CBattleCardDisplayItem::kFullWidth * 0.5f;
    const float top = CBattleCardDisplayItem::kFullHeight * 0.5f - static_cast<float>(metrics->logicalHeight) * 0.5f;
    // For an item at y 60 with half height 25 and a card 140 high, the centre is 60 - 25 - 5 - 70
    // = -40, so the card ends at 30 and the item begins at 35. The maximum with top stops it from
    // leaving the upper edge.
    m_zoom.card->SetPosition(std::clamp(at.x, -halfWidth, halfWidth),
                             std::max(top, at.y - item.GetHalfHeight() - 5.0f - CBattleCardDisplayItem::kFullHeight * 0.5f));
    m_zoom.overlay->AddChild(m_zoom.card);
    // The held card stays bright over the backdrop.
    m_zoom.copy = new CBattleCardDisplayItem(m_pSystemPointers, card, type, eBattleCardDisplaySize_Mini);
    m_zoom.copy->ShowStroke(true);
    m_zoom.copy->SetPosition(at);
    m_zoom.overlay->AddChild(m_zoom.copy);
    // The clock is reset only on opening, so moving from card to card does not replay the growing
    // and darkening.
    if (opening)
    {
        m_zoom.state = SZoom::eShown;
        m_zoom.time = 0.0f;
    }
    // A step of zero gives the new displays their current scale and alpha at once. Without it, a
    // newly opened card would start at full size before shrinking to its first step.
    UpdateZoom(0.0f);
}

// Releases the pressed item in either case, but starts the fade only if a zoom is up. Repeated
// calls therefore do not restart a fade already running.
void CardLockedPopupScreen::EndZoom()
{
    PressExtraItem(nullptr);
    if (m_zoom.state != SZoom::eShown)
        return;
    m_zoom.state = SZoom::eFading;
    m_zoom.time = 0.0f;
}

void CardLockedPopupScreen::DeleteZoom()
{
    if (m_zoom.overlay != nullptr && m_contentRoot != nullptr)
    {
        // The overlay leaves the root, deletes its children and then goes itself. The backdrop and
        // both cards were among those children, so their pointers are cleared too.
        m_contentRoot->RemoveChild(m_zoom.overlay);
        m_zoom.overlay->DeleteChildren();
        delete m_zoom.overlay;
    }
    m_zoom.overlay = nullptr;
    m_zoom.backdrop = nullptr;
    m_zoom.card = nullptr;
    m_zoom.copy = nullptr;
    m_zoom.state = SZoom::eNone;
}

void CardLockedPopupScreen::UpdateZoom(float dt)
{
    // Without an active zoom the clock stands still.
    if (m_zoom.state == SZoom::eNone || m_zoom.overlay == nullptr)
        return;
    m_zoom.time += dt;
    // Shown: the card pops in and the backdrop darkens; fading: the card fades out and the backdrop lightens.
    const float in = std::min(1.0f, m_zoom.time / kZoomInSeconds);
    const float out = std::min(1.0f, m_zoom.time / kZoomOutSeconds);
    const bool shown = m_zoom.state == SZoom::eShown;
    // The backdrop uses the opening time in both directions, while the cards fade by the closing
    // time.
    const float backdrop = shown ? in : 1.0f - in;
    if (m_zoom.backdrop != nullptr)
        m_zoom.backdrop->SetAlpha(static_cast<std::uint8_t>(kZoomBackdropAlpha * backdrop), CColouredQuad::kAllCorners);
    if (m_zoom.card != nullptr)
    {
        // The card grows from nothing while opening. When fading it keeps full size and only loses
        // alpha.
        const float scale = shown ? in : 1.0f;
        m_zoom.card->SetScale(scale, scale);
        m_zoom.card->SetColourMultiplier(true, {1.0f, 1.0f, 1.0f, shown ? 1.0f : 1.0f - out});
    }
    if (m_zoom.copy != nullptr)
        m_zoom.copy->SetColourMultiplier(true, {1.0f, 1.0f, 1.0f, shown ? 1.0f : 1.0f - out});
    // Comes last because it deletes the displays used above.
    if (!shown && out >= 1.0f)
        DeleteZoom();
}

void CardLockedPopupScreen::SetPopupState(int state)
{
    // Worked out before the base call, which may change the state it compares with. The overlay
    // event thus goes out only on the step into closing, even if the close is requested again.
    const bool closing = state == ePopup_Closing && GetPopupState() != ePopup_Closing;
    CPopupScreenBase::SetPopupState(state);
    if (closing && m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false));
}

// Refuses during a held click or the unlock animation, which ends in a close of its own. The store
// wait is not asked about here.
bool CardLockedPopupScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding() || m_unlocking)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void CardLockedPopupScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // Held until its flash ends; a confirmation's button, flashed already, runs at the next step.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pending.Hold(flashing);
    else
        HandleButton(button);
    // Stops the tap that was just used from being read again by another widget.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

// Acts on the name each button was created with, so renaming a button means changing it here too.
// "ConfirmYes" is not made in this class: it is the answer from the confirmation popup that
// UnlockWithMedallions opens with this screen as receiver.
void CardLockedPopupScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr || m_card == nullptr)
        return;
    const std::string name = button->GetName();
    if (name == "Close")
        SetPopupState(ePopup_Closing);
    else if (name == "ShowCardInfoScreen")
        CardInformationPopupScreen::Open(*this, m_pSystemPointers, m_card, false);
    else if (name == "Unlock")
        UnlockWithMedallions();
    else if (name == "Buy")
        BuyInStore();
    else if (name == "Club")
    {
        OpenClubOffer(*this, m_pSystemPointers);
    }
    else if (name == "ConfirmYes")
        OpenMoreMedallions();
}

// Buys the required tiers with medallions, or offers more medallions if there are too few. It does
// nothing for the win layout or once an unlock has been shown.
void CardLockedPopupScreen::UnlockWithMedallions()
{
    CPlayerProfileV1 *profile = Profile();
    const STowerInfo *tower = TowerInfo();
    if (profile == nullptr || m_winLayout || m_unlockedOnce)
        return;
    // The tower name goes only into the message, which is not used here, so it is left empty.
    const STierOffer offer = TierOfferFor(*m_card, tower, *profile, std::string());
    if (!offer.canUnlock)
        return;
    if (profile->GetMedallions() < offer.price)
    {
        // Only one question at a time, even if the button is clicked again.
        if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
            return;
        if (CZorbsBaseScreen *question =
                GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        {
            SConfirmationScreenData data(this, nullptr, kNotEnoughTitle, kNotEnoughText);
            data.eStyle = eConfirmationStyle_MainMenu;
            AddScreen(question, &data, 0, -10.0f);
        }
        return;
    }
    const TowerShopPurchases::STierPurchase bought =
        TowerShopPurchases::UnlockCardTiers(*m_pSystemPointers, tower, TowerType(), offer.requiredTier, m_card->name);
    // With another result the popup stays as it was and the player can try again.
    if (bought.result == TowerShopPurchases::eResult::Bought)
        StartUnlockAnimation();
}

// Only sends the request. The outcome arrives later through the store callbacks and the event
// handlers, so nothing is unlocked here.
void CardLockedPopupScreen::BuyInStore()
{
    if (IsBusy() || m_productId.empty() || m_unlockedOnce || m_pSystemPointers == nullptr)
        return;
    // The busy wait starts with the store's own notice of the request.
    StorePurchase::Ask(*m_pSystemPointers, m_productId, kName, m_itemText);
}

void CardLockedPopupScreen::OpenMoreMedallions()
{
    // Only the deck screen can be closed towards the store from here; over another parent the
    // answer has no effect.
    auto *deck = dynamic_cast<CBattleCardDeckScreen *>(GetParent());
    if (deck == nullptr)
        return;
    auto data = std::make_unique<SStoreScreenData>();
    data->sReturnScreen = CBattleCardDeckScreen::kName;
    data->category = {kLockedMedallionsCategory, kLockedPackCategory, 0};
    if (m_pSystemPointers->m_pPremiumItemsManager != nullptr)
        data->vProducts = m_pSystemPointers->m_pPremiumItemsManager->GetProductsForCategory("BuyMoreMedallions");
    SetPopupState(ePopup_Closing);
    // CloseToScreen works with the base record type, so the filled record is moved into a pointer
    // of that type first.
    std::unique_ptr<IScreenData> request = std::move(data);
    deck->CloseToScreen("StoreScreen", request);
}

// These callbacks only show or hide the wait. The unlock itself follows from the profile and the
// events below, so a request that merely ends does not count as a purchase.
void CardLockedPopupScreen::OnRequestStarted() { ShowBusy(true); }
void CardLockedPopupScreen::OnTransactionCancelled(const std::string &) { ShowBusy(false); }
void CardLockedPopupScreen::OnTransactionFailed(const SStoreError &) { ShowBusy(false); }
void CardLockedPopupScreen::OnRequestEnded() { ShowBusy(false); }
void CardLockedPopupScreen::OnRestoreFailed(const std::string &) { ShowBusy(false); }
void CardLockedPopupScreen::OnRestoreCompleted() { ShowBusy(false); }

void CardLockedPopupScreen::HandleEvent(CQueuedPurchasesUpdated *, bool &)
{
    if (GetPopupState() != ePopup_Open)
        return;
    const CPlayerProfileV1 *profile = Profile();
    // The event does not say which card it concerns, so the profile is asked whether this one now
    // meets its requirements.
    if (m_card == nullptr)
        QXAssert(false, "Card info has gone during purchase");
    else if (profile != nullptr && profile->MeetsCardUnlockRequirements(*m_card))
        StartUnlockAnimation();
    // Ends the wait even if the purchase was for something else and this card stays locked.
    ShowBusy(false);
}

// Other cards can be unlocked while the popup is up, so the names are compared before the
// animation starts.
void CardLockedPopupScreen::HandleEvent(CCardUnlocked *event, bool &)
{
    if (GetPopupState() == ePopup_Open && event != nullptr && m_card != nullptr && event->GetCard() == m_card->name)
        StartUnlockAnimation();
}

void CardLockedPopupScreen::HandleEvent(CClubPurchased *, bool &)
{
    // Passes true straight away, as the event itself reports the purchase. The tier layout has no
    // club widgets to update.
    if (m_winLayout)
        ApplyClubState(true);
}
