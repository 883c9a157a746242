#include "Game/UI/Screens/Menu/Store/StoreScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/Shop/ShopCategoryDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayList.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kFreeMedallionsOffer = "FreeMedallionsOffer";
constexpr const char *kTowersFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
constexpr const char *kHomeLayout = "home_button.json";
constexpr float kButtonSlideSeconds = 0.2f;
constexpr float kContentSlideSeconds = 0.3f;
constexpr float kViewSwitchSeconds = 0.4f;
constexpr float kButtonSlideDelay = 0.3f;
constexpr float kCardStep = 200.0f;
constexpr float kTileGap = 5.0f;
constexpr int kTileColumns = 3;
// Screen height kept clear of the grid: the currency bar above and the corner buttons below.
constexpr float kGridMarginY = 120.0f;
// The scroll dots sit under the cards.
constexpr float kScrollDotsY = 128.0f;

float Ease(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }

CVec2 Centre() { return CVec2(Width() / 2.0f, Height() / 2.0f - 10.0f); }
CVec2 Left() { return CVec2(-2.0f * Width(), Height() / 2.0f - 10.0f); }
CVec2 Right() { return CVec2(2.0f * Width(), Height() / 2.0f - 10.0f); }


} // namespace

CStoreScreen::CStoreScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    CEventManager *events = bundle != nullptr ? bundle->m_pEventManager : nullptr;
    CObserver<CQueuedPurchasesUpdated>::Subscribe(events);
    CObserver<ScreenResizedEvent>::Subscribe(events);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(events);
    CObserver<CDecalBundleUnlocked>::Subscribe(events);
    BuildCategories();
}

CStoreScreen::~CStoreScreen()
{
    CObserver<CQueuedPurchasesUpdated>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(nullptr);
    CObserver<CDecalBundleUnlocked>::Subscribe(nullptr);
    if (m_Root)
        m_Root->DeleteChildren();
}

CPlayerProfileV1 *CStoreScreen::Profile() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
}

CStoreInterface *CStoreScreen::Store() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
}

CPremiumItemsManager *CStoreScreen::Catalogue() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
}

bool CStoreScreen::HasOfferProvider() const
{
    const C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    return ads != nullptr && ads->HasOfferProvider();
}

void CStoreScreen::BuildCategories()
{
    using namespace StoreItemTags;
    const bool offer = HasOfferProvider();
    m_Categories = {
        {"Medallions", "Category_medallions", "free_medallions_icon.json", 0.8f, 1, {MEDALLIONS, PACK, 0}},
        {"Packs", "Category_packs", "master_pack.json", 0.75f, 1, {offer ? PACK | ENERGY : PACK, CHAT, 0}},
        {"Customization", "Category_customisation", "customization_icon.json", 1.0f, 1, {COSMETIC | CHAT, 0, 0}},
        {"Special Items", "Category_special_items", "special_items_icon.json", 1.0f, 0, {SPECIAL | POWERS, 0, 0}},
    };
    if (!offer)
        m_Categories.push_back({"Energy", "Category_energy", "free_energy_icon.json", 0.7f, 0, {ENERGY, PACK, 0}});
    if (offer)
        m_Categories.insert(m_Categories.begin(), {"Free Medallions", "Buy_FreeMedallionsOffer",
                                                   "offer_icon_medallions.json", 0.8f, 1, {MEDALLIONS, 0, 0}});
    const CPlayerProfileV1 *profile = Profile();
    if (profile == nullptr || !profile->HasPremium("ClubRoomEntry"))
        m_Categories.insert(m_Categories.begin(),
                            {"Club Access", "Category_club_access", "club_icon.json", 0.7f, 1, {CLUB, 0, 0}});
}

void CStoreScreen::RequestAssets()
{
    for (const char *font : {"verodizu_22_grey_stroke", "verodizu_24", "verodizu_24_black_stroke", "verodizu_20",
                             "verodizu_30_yellow_grey_stroke", "verodizu_30_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "shared_screen", "lobby_screen", "shop_currency", "shop_decals",
                              "clans_sheet", "basic_avatars", "rule_icons", "shop_towers"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CStoreScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The currency overlay's buy and earn buttons would lead into the store itself.
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
    {
        events->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
        events->SendEvent(new CHideEarnMedallionsEvent());
        events->SendEvent(new CHideEarnEnergyEvent());
    }
    CPlayerProfileV1 *profile = Profile();
    m_HasClubEntry = profile != nullptr && profile->HasPremium("ClubRoomEntry");
    if (const auto *store = dynamic_cast<const SStoreScreenData *>(data))
    {
        m_OpenedWith = std::make_unique<SStoreScreenData>(*store);
        const std::array<std::uint64_t, 3> &mask = store->category;
        if (mask[0] != 0 || mask[1] != 0)
        {
            m_StartFilter = {mask[0], mask[1], mask[2]};
            m_IdleView = eStrip;
        }
        else if (mask[2] != 0 && mask[2] != StoreItemTags::ALL)
        {
            m_StartFilter = {0, 0, mask[2]};
            m_IdleView = eStrip;
        }
        // A category button name, a colon and a product id.
        const std::string &spec = store->sProduct;
        const std::size_t colon = spec.find(':');
        if (colon != std::string::npos && colon != 0 && colon + 1 < spec.size())
        {
            const std::string name = spec.substr(0, colon);
            for (const SShopCategory &category : m_Categories)
            {
                if (category.ButtonName != name)
                    continue;
                m_IdleView = eStrip;
                m_StartFilter = category.Filter;
                m_FocusProducts.push_back(spec.substr(colon + 1));
                m_AutoScroll = true;
                break;
            }
        }
        if (!store->vProducts.empty())
        {
            m_FocusProducts = store->vProducts;
            m_AutoScroll = true;
        }
        m_ReturnScreen = store->sReturnScreen;
        m_MenuFollowUp = store->sReturnButton;
        // Opened on the free-medallions offer (the offerwall prompt): the offer is taken as its tile would be,
        // once the store runs.
        const auto &products = store->vProducts;
        if (spec == kFreeMedallionsOffer ||
            std::find(products.begin(), products.end(), kFreeMedallionsOffer) != products.end())
            m_DeferredActions.push_back([this] { Buy(kFreeMedallionsOffer, nullptr); });
    }
    if (CStoreInterface *storeInterface = Store())
        storeInterface->AddDelegate(this);
    if (profile != nullptr && profile->m_items.NewStoreContent)
    {
        profile->m_items.NewStoreContent = false;
        profile->MarkDirty();
        SaveProfile();
    }
    BuildObjects();
    PopulateItems();
    m_CurrentIndex = m_TargetIndex = CurrentCard();
    UpdateCategoryBadges();
    UpdateHomeButton(m_IdleView == eStrip);
    RefreshAdRewards(Bank::Settings::check_for_ad_rewards_on_entering_store);
}

void CStoreScreen::RefreshAdRewards(bool setting)
{
    // The offer wall's rewards may have come in: the advertising bank is read again.
    CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[1] : nullptr;
    if (setting && bank != nullptr)
        bank->Refresh(m_pSystemPointers->m_pEventManager);
}

void CStoreScreen::BuildObjects()
{
    m_Root = std::make_unique<CBasePositionableObject>();
    m_GridContainer = new CBasePositionableObject();
    m_GridContainer->SetPosition(Width() / 2.0f, -Height() / 2.0f);
    m_Root->AddChild(m_GridContainer);
    BuildCategoryTiles(false);

    m_StripContainer = new CBasePositionableObject();
    m_StripContainer->SetPosition(Right());
    m_Root->AddChild(m_StripContainer);
    m_Strip = new CShopDisplayList(m_pSystemPointers, this, 0.0f, 0.0f, Width(), 300.0f);
    m_Strip->m_step = CVec2(kCardStep, 0.0f);
    m_Strip->m_spacing = kCardStep;
    m_Strip->SetLayout(1, 0.0f, 0.5f);
    m_Strip->m_flingEnabled = true;
    m_Strip->m_snapToItems = true;
    m_Strip->m_wheelStepsByItem = true;
    m_Strip->AddDelegate(this);
    m_Strip->SetFilter(m_StartFilter, false);
    m_StripContainer->AddChild(m_Strip);

    m_Countdown = PopupParts::MakeText(m_pFontManager, "verodizu_24", "Limited Time: 07:00:00", SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_CENTRE);
    m_Countdown->SetPosition(Width() / 2.0f, Height() - 30.0f);
    m_Countdown->SetAlpha(0.0f);
    m_Root->AddChild(m_Countdown);
    RegisterText(kCountdownText, m_Countdown);

    m_BusyOverlay = MakeStoreBusyOverlay(m_pTextureManager, Width(), Height());
    m_BusyOverlay->SetPosition(Width() / 2.0f, Height() / 2.0f);
    m_Root->AddChild(m_BusyOverlay);
}

void CStoreScreen::BuildCategoryTiles(bool withBadges)
{
    for (CShopCategoryDisplayItem *tile : m_Tiles)
    {
        m_GridContainer->RemoveChild(tile);
        delete tile;
    }
    m_Tiles.clear();
    for (SShopCategory &category : m_Categories)
        m_Tiles.push_back(CShopCategoryDisplayItem::CreateCategoryTile(&category, this, m_pSystemPointers));
    if (m_HasClubEntry)
        m_Tiles.push_back(CShopCategoryDisplayItem::CreateClubTile("zwqvorn_clubroom", this, m_pSystemPointers));
    // Three columns, centred on the container, measured before any tile joins the (scaled) container.
    const int count = static_cast<int>(m_Tiles.size());
    if (count == 0)
        return;
    const int rows = (count + kTileColumns - 1) / kTileColumns;
    const float w = m_Tiles[0]->GetWidth() + kTileGap;
    const float h = m_Tiles[0]->GetHeight() + kTileGap;
    for (int i = 0; i < count; ++i)
    {
        CShopCategoryDisplayItem *tile = m_Tiles[static_cast<std::size_t>(i)];
        const int row = i / kTileColumns;
        const int inRow = std::min(kTileColumns, count - row * kTileColumns);
        const float x = (static_cast<float>(i % kTileColumns) - static_cast<float>(inRow - 1) / 2.0f) * w;
        const float y = (static_cast<float>(row) - static_cast<float>(rows - 1) / 2.0f) * h;
        tile->SetPosition(x, y);
        m_GridContainer->AddChild(tile);
    }
    // The grid fits between the currency bar and the corner buttons.
    const float gridWidth = static_cast<float>(std::min(count, kTileColumns)) * w;
    const float gridHeight = static_cast<float>(rows) * h;
    const float scale = std::min({1.0f, (Width() - 40.0f) / gridWidth, (Height() - kGridMarginY) / gridHeight});
    m_GridContainer->SetScale(scale, scale);
    if (withBadges)
        UpdateCategoryBadges();
}

void CStoreScreen::UpdateCategoryBadges()
{
    using Events = CVornSpecialEvents;
    const CSpecialEvents *events = CSpecialEvents::Instance();
    const CPlayerProfileV1 *profile = Profile();
    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    if (events == nullptr || m_Strip == nullptr)
        return;
    const std::int64_t now = profile != nullptr ? profile->ServerNowMS() : 0;
    const auto medallionsOf = [game](const std::string &storeId) {
        return game != nullptr && game->GetBaseMedallionsForProduct(storeId) > 0;
    };
    const auto energyOf = [game](const std::string &storeId) {
        return game != nullptr && game->GetBaseEnergyForProduct(storeId) > 0;
    };
    const auto multipliers = [events, now](const char *type) {
        std::vector<const Events::MultiplierEvent *> found;
        for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, now))
            if (const auto *multiplier = dynamic_cast<const Events::MultiplierEvent *>(event))
                found.push_back(multiplier);
        return found;
    };
    const int club = m_HasClubEntry ? 1 : 0;
    for (CShopCategoryDisplayItem *tile : m_Tiles)
    {
        const SShopCategory *category = tile->GetCategory();
        if (category == nullptr)
            continue;
        const SShopItemFilter &filter = category->Filter;
        const auto inCategory = [this, &filter](const std::string &id) {
            return m_Strip->FindItemByProductId(id, filter);
        };
        const auto grants = [this, &filter](const std::function<bool(const std::string &)> &test) {
            const std::vector<const SItemCostData *> items = m_Strip->GetItemsMatching(filter);
            return std::any_of(items.begin(), items.end(),
                               [&test](const SItemCostData *item) { return test(item->StoreProductID); });
        };

        // A sale of an item of the category that the player could still buy.
        const auto saleBanner = [&](const std::string &id) {
            const SItemCostData *item = inCategory(id);
            if (item != nullptr && !(profile != nullptr && profile->HasPremium(id) && item->PurchaseLimit == 1))
                tile->AddSaleBanner(m_pTextureManager);
        };
        for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(Events::StoreItemIAPSaleEvent::kType, now))
            if (const auto *sale = dynamic_cast<const Events::StoreItemIAPSaleEvent *>(event))
                saleBanner(sale->storeID);
        if (const auto *sale = dynamic_cast<const Events::IAPSaleEvent *>(
                events->FindActiveEvent(Events::IAPSaleEvent::kType, now)))
            for (const std::string &id : sale->productIDs)
                saleBanner(id);

        bool done = false;
        for (const Events::MultiplierEvent *event : multipliers(Events::MultiplierEvent::kAdRewardsType))
        {
            for (const std::string &id : event->specificProductIDs)
            {
                if (id == "none" && !done)
                {
                    for (const SItemCostData *item : m_Strip->GetItemsMatching(filter))
                    {
                        if (item->PurchaseType != "Ad")
                            continue;
                        const bool medallions = medallionsOf(item->StoreProductID);
                        if (!medallions && !energyOf(item->StoreProductID))
                            continue;
                        tile->SetBoostMarks(medallions ? 6 : 5, m_pTextureManager, m_pFontManager, event->multiplier, 0);
                        done = true;
                        break;
                    }
                }
                if (inCategory(id) != nullptr)
                {
                    tile->SetBoostMarks(5, m_pTextureManager, m_pFontManager, event->multiplier, 0);
                    tile->SetBoostMarks(6, m_pTextureManager, m_pFontManager, event->multiplier, 0);
                    done = true;
                }
            }
        }
        struct SBoost
        {
            const char *type;
            int flags;
            std::function<bool(const std::string &)> grants;
        };
        const SBoost boosts[] = {{Events::MultiplierEvent::kEnergyType, CShopCategoryDisplayItem::kMarkEnergy, energyOf},
                                 {Events::MultiplierEvent::kMedallionsType, CShopCategoryDisplayItem::kMarkMedallions,
                                  medallionsOf}};
        for (const SBoost &boost : boosts)
        {
            bool boosted = false;
            for (const Events::MultiplierEvent *event : multipliers(boost.type))
            {
                for (const std::string &id : event->specificProductIDs)
                {
                    const bool none = id == "none" && !boosted;
                    if ((none && grants(boost.grants)) || (!none && inCategory(id) != nullptr))
                        tile->SetBoostMarks(boost.flags, m_pTextureManager, m_pFontManager, event->multiplier, club);
                    if (none || inCategory(id) != nullptr)
                        boosted = true;
                }
            }
        }
    }
}

void CStoreScreen::RefreshCategoryTiles()
{
    BuildCategoryTiles(true);
    // The power-XP multipliers' cards count the wins their kind has left.
    const CPremiumItemsManager *catalogue = Catalogue();
    const CPlayerProfileV1 *profile = Profile();
    if (catalogue == nullptr || profile == nullptr || m_Strip == nullptr)
        return;
    for (const SItemCostData &item : catalogue->GetItems())
    {
        if (item.UnlockType != "PowerXP_Multiplier")
            continue;
        CShopDisplayItem *card = m_Strip->GetDisplayItemByProductId(item.ProductID);
        const std::int32_t factor = item.ProductID.find("X10") != std::string::npos  ? 10
                                    : item.ProductID.find("X3") != std::string::npos ? 3
                                                                                      : 0;
        if (card != nullptr && factor != 0)
            card->SetOwnedCount(profile->GetPowerTrees().GetXPBonusWins(factor));
    }
}

void CStoreScreen::RemoveClubAccessCategory()
{
    std::erase_if(m_Categories, [](const SShopCategory &c) { return c.ButtonName == "Category_club_access"; });
    RefreshCategoryTiles();
}

void CStoreScreen::RefreshClubStarterPackCard()
{
    const C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    const CPlayerProfileV1 *profile = Profile();
    if (ads == nullptr || profile == nullptr || m_Strip == nullptr)
        return;
    const std::string &pack = ads->GetStarterPackForSale();
    CShopDisplayItem *card = pack.empty() ? nullptr : m_Strip->GetDisplayItemByProductId(pack);
    if (card == nullptr)
        return;
    const bool owned = profile->HasPremium(pack);
    if (card->m_Card != nullptr)
        card->m_Card->FlipTo(owned ? 1 : 0);
    card->SetOwned(owned);
    if (owned)
        card->PlayPurchaseFlare();
}

void CStoreScreen::UpdateHomeButton(bool back)
{
    const bool backLook = back || !m_ReturnScreen.empty();
    if (m_HomeButton != nullptr)
    {
        RemoveButton(m_HomeButton);
        m_Root->RemoveChild(m_HomeButton);
        if (m_PendingButton == m_HomeButton)
            m_PendingButton = nullptr;
        m_HomeButton->DeleteChildren();
        delete m_HomeButton;
        m_HomeButton = nullptr;
    }
    m_HomeButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager,
                                                  backLook ? MenuSubScreenParts::kLayoutFolder : kTowersFolder,
                                                  backLook ? MenuSubScreenParts::kBackButton : kHomeLayout, kHomeButton,
                                                  this);
    m_HomeLabel = PopupParts::MakeText(m_pFontManager, MenuSubScreenParts::kLabelFont, backLook ? "BACK" : "HOME",
                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    PopupParts::CentreCaption(*m_HomeLabel, *m_HomeButton);
    m_HomeButton->AddChild(m_HomeLabel);
    m_Root->AddChild(m_HomeButton);
    PlaceContainers(m_ButtonSlide);
}

void CStoreScreen::PlaceContainers(float slide)
{
    if (m_HomeButton == nullptr)
        return;
    const CVec2 place = MenuSubScreenParts::BottomLeft(*m_HomeButton, 3.0f).Resolve();
    m_HomeButton->SetPosition(place.x - Width() * (1.0f - Ease(slide)), place.y);
}

void CStoreScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // The title's version line would show through the grid.
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new CHideTitleEvent());
    GameTime still{};
    Process(still);
}

std::uint32_t CStoreScreen::CurrentCard() const
{
    const int count = m_Strip != nullptr ? m_Strip->GetItemCount() : 0;
    if (count == 0)
        return 0;
    const int nearest = static_cast<int>(std::lround(m_Strip->GetScrollPosition()));
    return static_cast<std::uint32_t>(std::clamp(nearest, 0, count - 1));
}

bool CStoreScreen::IsBusy() const { return m_BusyOverlay != nullptr && m_BusyOverlay->IsShown(); }

void CStoreScreen::ShowBusy(bool busy)
{
    if (m_BusyOverlay != nullptr)
        m_BusyOverlay->SetShown(busy);
    m_BusySeconds = 0.0f;
}

void CStoreScreen::SaveProfile()
{
    if (CPlayerProfileV1 *profile = Profile())
        profile->SaveIfDirty(m_pSystemPointers->m_pFileIO, nullptr);
}

void CStoreScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    m_LastStep = dt;
    m_BoughtThisFrame = false;
    SaveProfile();
    std::vector<std::function<void()>> actions;
    actions.swap(m_DeferredActions);
    for (const std::function<void()> &action : actions)
        action();
    if (m_Root)
        m_Root->ProcessAll(dt);

    // A store that never answers does not lock the screen.
    if (IsBusy())
    {
        m_BusySeconds += dt;
        if (m_BusySeconds >= kBusyTimeoutSeconds)
        {
            QX_PRINT("StoreScreen: no answer from the store in %.0f s; the screen is free again", kBusyTimeoutSeconds);
            ShowBusy(false);
            m_Restoring = false;
        }
    }

    switch (m_ViewState)
    {
    case eOpening:
    case eClosing:
    {
        const float sign = m_ViewState == eOpening ? 1.0f : -1.0f;
        // Opening: buttons first (after a short hold), then the content; closing: the content, then the buttons.
        if (m_ViewState == eOpening)
        {
            m_ViewSwitchDelay += dt;
            if (m_ViewSwitchDelay >= kButtonSlideDelay || m_ButtonSlide > 0.0f)
                m_ButtonSlide = std::min(1.0f, m_ButtonSlide + dt / kButtonSlideSeconds);
            if (m_ButtonSlide >= 1.0f)
                m_ContentSlide = std::min(1.0f, m_ContentSlide + dt / kContentSlideSeconds);
        }
        else
        {
            m_ContentSlide = std::max(0.0f, m_ContentSlide - dt / kContentSlideSeconds);
            if (m_ContentSlide <= 0.0f)
                m_ButtonSlide = std::max(0.0f, m_ButtonSlide - dt / kButtonSlideSeconds);
        }
        (void)sign;
        const float rise = Ease(m_ContentSlide);
        const CVec2 grid = m_IdleView == eGrid ? Centre() : Left();
        const CVec2 strip = m_IdleView == eStrip ? Centre() : Right();
        m_GridContainer->SetPosition(grid.x, -Height() / 2.0f + (grid.y + Height() / 2.0f) * rise);
        m_StripContainer->SetPosition(strip.x, -Height() / 2.0f + (strip.y + Height() / 2.0f) * rise);
        PlaceContainers(m_ButtonSlide);
        if (m_ViewState == eOpening && m_ContentSlide >= 1.0f)
        {
            m_ViewState = m_IdleView;
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
        }
        else if (m_ViewState == eClosing && m_ButtonSlide <= 0.0f && m_ContentSlide <= 0.0f)
        {
            CloseToReturnScreen();
            return;
        }
        break;
    }
    case eToStrip:
    case eToGrid:
    {
        if (m_ViewSwitchDelay > 0.0f)
            m_ViewSwitchDelay = std::max(0.0f, m_ViewSwitchDelay - dt);
        else
            m_ViewSwitch = std::clamp(m_ViewSwitch + (m_ViewState == eToStrip ? dt : -dt) / kViewSwitchSeconds,
                                      0.0f, 1.0f);
        const float t = Ease(m_ViewSwitch);
        m_GridContainer->SetPosition(Lerp(Centre(), Left(), t));
        m_StripContainer->SetPosition(Lerp(Right(), Centre(), t));
        if ((m_ViewState == eToStrip && m_ViewSwitch >= 1.0f) || (m_ViewState == eToGrid && m_ViewSwitch <= 0.0f))
        {
            m_ViewState = m_ViewState == eToStrip ? eStrip : eGrid;
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
        }
        break;
    }
    default:
        m_CurrentIndex = CurrentCard();
        ProcessPurchaseRequests();
        for (std::size_t i = 0; i < m_ScrollDots.size(); ++i)
            m_ScrollDots[i]->SetAlphaF(i == m_CurrentIndex / 2 ? 1.0f : 0.5f, 4);
        if (m_BackPending)
        {
            m_BackPending = false;
            HandleBackButton();
        }
        break;
    }

    if (m_PendingButton != nullptr && !m_PendingButton->IsFlashing())
    {
        CFlashingButton *button = m_PendingButton;
        m_PendingButton = nullptr;
        HandleButton(button);
    }
    if (m_AutoScroll)
        ScrollToFocusItem(dt);

    // The club entry bought while the store is open.
    CPlayerProfileV1 *profile = Profile();
    const bool club = profile != nullptr && profile->HasPremium("ClubRoomEntry");
    if (club != m_HasClubEntry)
    {
        m_HasClubEntry = club;
        PopulateItems();
        RemoveClubAccessCategory();
        if (m_ViewState == eStrip)
            ShowCategories();
        RefreshClubStarterPackCard();
    }
    UpdateCountdown();
}

void CStoreScreen::HandleInput(const GameTime &time)
{
    // Once the buttons are in place a press counts, also while the content still rises (Home then waits
    // for the opening to end).
    const bool buttonsIn = m_ViewState == eOpening && m_ButtonSlide >= 1.0f;
    if ((m_ViewState != eGrid && m_ViewState != eStrip && !buttonsIn) || IsBusy() || m_PendingButton != nullptr)
        return;
    ProcessButtons(this);
    if (m_Strip != nullptr && m_ViewState == eStrip)
        m_Strip->HandleInput(time);
}

void CStoreScreen::Draw()
{
    if (m_Root)
        m_Root->Render(true);
}

bool CStoreScreen::HandleBackButton()
{
    if (m_ViewState != eGrid && m_ViewState != eStrip)
    {
        // Acted on once the opening has ended; a closing store needs nothing more.
        m_BackPending = m_ViewState == eOpening;
        return true;
    }
    if (m_PendingButton != nullptr)
        return true;
    if (m_ViewState == eGrid)
        TransitionOut();
    else
        ShowCategories();
    return true;
}

void CStoreScreen::TransitionOut()
{
    m_ViewState = eClosing;
    m_Countdown->SetAlpha(0.0f);
}

bool CStoreScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &)
{
    // The store open already: a request for the store leaves it open.
    if (screenName == kName)
        return false;
    TransitionOut();
    m_ReturnScreen = screenName;
    m_MenuFollowUp.clear();
    return true;
}

void CStoreScreen::GoBack()
{
    TransitionOut();
    m_ReturnScreen.clear();
}

void CStoreScreen::CloseToReturnScreen()
{
    MarkForClose(this);
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    auto *menu = screens != nullptr ? dynamic_cast<CMainMenuScreen *>(screens->FindScreen("MainMenuScreen")) : nullptr;
    if (m_ReturnScreen == "GuildInfoScreen" && menu != nullptr)
    {
        // The clan page is opened again by the menu's queue; the menu comes back first.
        if (menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
            menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        return;
    }
    if (!m_ReturnScreen.empty())
    {
        // A parked screen brings itself back; else a new one takes the store's place.
        auto *parked = screens != nullptr ? dynamic_cast<CMainMenuSubScreen *>(screens->FindScreen(m_ReturnScreen))
                                          : nullptr;
        if (parked != nullptr && parked->Resume(m_ReturnScreen))
            return;
        CBaseScreen *parent = GetParent();
        CZorbsBaseScreen *next =
            GetScreenForParadigm(m_ReturnScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (parent != nullptr && next != nullptr)
            parent->AddScreen(next, nullptr, 0, -1.0f);
        else
            delete next;
        return;
    }
    if (menu == nullptr)
        return;
    if (!m_MenuFollowUp.empty() && menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
    {
        menu->m_sPendingButton = m_MenuFollowUp;
        menu->ChangeState(CMainMenuScreen::eReturnToPending);
    }
    else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
        menu->ChangeState(CMainMenuScreen::eReturnToMenu);
}

void CStoreScreen::ShowCategory(const SShopCategory &category)
{
    m_ViewState = eToStrip;
    UpdateHomeButton(true);
    m_ViewSwitchDelay = 0.0f;
    m_Strip->SetFilter(category.Filter, true);
    m_Strip->SetScrollPosition(0.0f);
    m_TargetIndex = 0;
    if (m_FocusProducts.empty() && Catalogue() != nullptr)
        m_FocusProducts = Catalogue()->GetProductsForCategory(category.ButtonName);
    m_AutoScroll = true;
    UpdateScrollDots();
}

void CStoreScreen::ShowCategories()
{
    m_ViewState = eToGrid;
    UpdateHomeButton(false);
    m_ViewSwitchDelay = std::min(static_cast<float>(m_CurrentIndex) * 0.03f, 1.0f);
    m_TargetIndex = 0;
    m_AutoScroll = true;
}

void CStoreScreen::UpdateScrollDots()
{
    for (CSprite *dot : m_ScrollDots)
    {
        m_StripContainer->RemoveChild(dot);
        delete dot;
    }
    m_ScrollDots.clear();
    const int cards = m_Strip->GetItemCount();
    const int dots = cards / 2 + cards % 2;
    SSpriteInfo *info =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "scroll_dot") : nullptr;
    for (int i = 0; i < dots; ++i)
    {
        auto *dot = new CSprite(info);
        dot->SetPosition((static_cast<float>(i) - static_cast<float>(dots - 1) / 2.0f) * 10.0f, kScrollDotsY);
        dot->SetAlphaF(0.5f, 4);
        m_StripContainer->AddChild(dot);
        m_ScrollDots.push_back(dot);
    }
}

void CStoreScreen::ScrollToFocusItem(float dt)
{
    if (!m_FocusProducts.empty())
    {
        const std::vector<CBaseScrollerItem *> &cards = m_Strip->GetItems();
        for (const std::string &id : m_FocusProducts)
        {
            const auto found = std::find_if(cards.begin(), cards.end(), [&id](CBaseScrollerItem *item) {
                auto *card = dynamic_cast<CShopDisplayItem *>(item);
                return card != nullptr && card->m_Item != nullptr && card->m_Item->ProductID == id;
            });
            if (found != cards.end())
            {
                m_TargetIndex = static_cast<std::uint32_t>(found - cards.begin());
                break;
            }
        }
        m_FocusProducts.clear();
    }
    if (m_TargetIndex >= static_cast<std::uint32_t>(m_Strip->GetItemCount()))
    {
        m_AutoScroll = false;
        return;
    }
    const float c = static_cast<float>(m_TargetIndex) - m_Strip->GetScrollPosition();
    const float step = std::clamp(dt, 0.001f, 0.033f) * 5.0f * c;
    m_Strip->SetScrollPosition(m_Strip->GetScrollPosition() + std::clamp(step, -std::fabs(c), std::fabs(c)));
    if (std::fabs(c) < 0.01f)
    {
        m_Strip->SetScrollPosition(static_cast<float>(m_TargetIndex));
        m_AutoScroll = false;
    }
}

void CStoreScreen::UpdateCountdown()
{
    m_Countdown->SetAlpha(0.0f);
    if (m_ViewState != eStrip)
        return;
    const std::vector<CBaseScrollerItem *> &cards = m_Strip->GetItems();
    if (m_CurrentIndex >= cards.size())
        return;
    auto *card = dynamic_cast<CShopDisplayItem *>(cards[m_CurrentIndex]);
    if (card == nullptr || card->m_Item == nullptr)
        return;
    CPlayerProfileV1 *profile = Profile();
    const std::int64_t now = profile != nullptr ? profile->ServerNowMS() : 0;
    const float distance = std::fabs(card->GetWorldPosition().x - Width() / 2.0f);
    const SCountdown countdown = ComputeCountdown(*card->m_Item, now, distance);
    if (!countdown.shown)
        return;
    m_Countdown->SetText(countdown.text);
    m_Countdown->SetAlpha(countdown.alpha);
}

CStoreScreen::SCountdown CStoreScreen::ComputeCountdown(const SItemCostData &item, std::int64_t serverMS,
                                                       float distance)
{
    SCountdown result;
    CPlayerProfileV1 *profile = Profile();
    const CPremiumItemsManager *catalogue = Catalogue();
    const std::string &id = item.IsBundle ? item.ProfilePurchaseID : item.ProductID;
    std::int64_t end = 0;
    if (catalogue != nullptr)
        end = static_cast<std::int64_t>(item.IsLimitedEdition ? catalogue->GetLimitedTimeItemEnd(id)
                                                              : catalogue->GetIAPSaleEnd(id));
    if (end == 0)
        end = item.EndTime;
    const bool owned = profile != nullptr && (item.IsBundle ? !profile->IsDecalBundleLocked(item.ProfilePurchaseID)
                                                            : profile->HasPremium(item.ProductID));
    const auto duration = [this](std::int64_t seconds) -> LocFormat::SArgument {
        const int clamped = static_cast<int>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
        return m_pLoc != nullptr ? m_pLoc->FormatDuration(clamped, true, 2) : std::to_string(clamped) + "s";
    };
    if (item.TimeLimit == 0 || owned)
    {
        if (end == 0 || owned)
            return result;
        const std::int64_t remaining = end - serverMS;
        result.text = remaining >= 1 ? LocFormat::FormatArguments("Limited Time Offer : %s", {duration(remaining / 1000)})
                                     : std::string();
    }
    else
    {
        const std::int64_t now = serverMS / 1000;
        std::int64_t first = profile != nullptr
                                 ? static_cast<std::int64_t>(profile->GetTimeLimitItemFirstSeen(item.ProductID))
                                 : 0;
        if (first == 0)
        {
            first = now;
            // Only a synced clock is stored: a local time could start the offer's days too early or too late.
            if (profile != nullptr && profile->IsServerTimeSynced())
            {
                profile->SetTimeLimitItemFirstSeen(item.ProductID, static_cast<std::uint64_t>(now));
                profile->MarkDirty();
                SaveProfile();
            }
        }
        std::int64_t remaining = first + static_cast<std::int64_t>(item.TimeLimit) * 86400 - now;
        const char *format = "Limited Time : %s";
        if (end != 0 && end / 1000 - now < remaining)
        {
            remaining = end / 1000 - now;
            format = "Limited Time Offer : %s";
        }
        result.text = remaining < 0 ? std::string("LAST CHANCE!")
                                    : LocFormat::FormatArguments(format, {duration(remaining)});
    }
    result.shown = true;
    result.alpha = distance <= 25.0f ? 1.0f - distance / 25.0f : 0.0f;
    return result;
}

void CStoreScreen::OpenAlert(const std::string &title, const std::string &message)
{
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *alert =
        GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screens == nullptr || alert == nullptr)
    {
        delete alert;
        return;
    }
    SAlertScreenData data(nullptr, title, message);
    screens->AddScreen(alert, &data, 0, -10.0f);
}

void CStoreScreen::Uninit()
{
    SaveProfile();
    if (CStoreInterface *store = Store())
        store->RemoveDelegate(this);
    UnregisterText(kCountdownText);
    if (m_HomeButton != nullptr)
        RemoveButton(m_HomeButton);
    if (m_Strip != nullptr)
        m_Strip->Clear();
    if (m_Root)
        m_Root->DeleteChildren();
    m_Root.reset();
    m_HomeButton = nullptr;
    m_Strip = nullptr;
    m_Tiles.clear();
    m_ScrollDots.clear();
    m_PendingButton = nullptr;
    CZorbsBaseScreen::Uninit();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    RefreshAdRewards(Bank::Settings::check_for_ad_rewards_on_leaving_store);
}

void CStoreScreen::HandleEvent(CQueuedPurchasesUpdated *, bool &) { RefreshCategoryTiles(); }

void CStoreScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    if (m_Strip == nullptr)
        return;
    m_Strip->SetWidth(Width());
    if (m_ViewState == eGrid)
        m_StripContainer->SetPosition(Right());
    if (m_ViewState == eStrip)
        m_StripContainer->SetPosition(Centre());
    if (m_ViewState == eOpening || m_ViewState == eGrid)
        m_GridContainer->SetPosition(Centre());
    if (m_ViewState == eStrip)
        m_GridContainer->SetPosition(Left());
}

void CStoreScreen::HandleEvent(CQueuedPurchasesCompleted *, bool &)
{
    if (m_Strip == nullptr)
        return;
    if (m_RefreshAfterQueue)
    {
        m_RefreshAfterQueue = false;
        PopulateItems();
    }
    std::vector<std::string> granted;
    granted.swap(m_AwaitingGrant);
    for (const std::string &productId : granted)
        ApplyCompletedPurchase(productId);
    RefreshCategoryTiles();
}
