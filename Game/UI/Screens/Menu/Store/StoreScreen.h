#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "IAP/StoreInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CFlashingButton;
class CShopCategoryDisplayItem;
class CShopDisplayItem;
class CShopDisplayList;
class CSprite;
class CTextObject;
class CProjectileSkinDataList;
class CProfileSkinDataList;
class CPlayerProfileV1;

// The in-app store of the main menu: a grid of category tiles and, for one category, a strip of item cards.
// Sells items for real money (through the store interface; the game grants them when the store reports the
// payment) or for medallions (granted here at once), equips owned cosmetics and goes back to the screen it came
// from. Main thread only.
class CStoreScreen : public CZorbsBaseScreen,
                     public CDynamicScrollerDelegate,
                     public CStoreInterfaceDelegate,
                     public CMainMenuSubScreen,
                     public CObserver<CQueuedPurchasesUpdated>,
                     public CObserver<ScreenResizedEvent>,
                     public CObserver<CQueuedPurchasesCompleted>,
                     public CObserver<CDecalBundleUnlocked>
{
public:
    static constexpr const char *kName = "StoreScreen";
    static constexpr const char *kHomeButton = "Home";
    static constexpr const char *kCountdownText = "Countdown";
    static constexpr const char *kNotEnoughTitle = "NOT ENOUGH MEDALLIONS!";
    static constexpr const char *kNotEnoughMessage = "You do not have enough Medallions to buy this item...";
    // A store answer that never comes frees the screen after this long.
    static constexpr float kBusyTimeoutSeconds = 60.0f;

    enum eViewState : std::int32_t
    {
        eOpening = 0,
        eClosing = 1,
        eToStrip = 2,
        eToGrid = 3,
        eGrid = 4,
        eStrip = 5,
    };

    // What Buy did with a request.
    enum class eBuyRoute
    {
        Nothing,
        Store,
        Medallions,
        NotEnough,
        Special,
    };

    explicit CStoreScreen(CGameSystemPointers *bundle);
    ~CStoreScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    void HandleEvent(CQueuedPurchasesUpdated *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CQueuedPurchasesCompleted *event, bool &stop) override;
    void HandleEvent(CDecalBundleUnlocked *event, bool &stop) override;

    // Rebuilds the item map and the strip.
    void PopulateItems();
    // The route of a request, taken at most once a frame: a second request in the same frame does nothing.
    eBuyRoute Buy(const std::string &productId, CShopDisplayItem *card);
    void ShowCategory(const SShopCategory &category);
    void ShowCategories();

    std::int32_t GetViewState() const { return m_ViewState; }
    bool IsBusy() const;
    const std::vector<SShopCategory> &GetCategories() const { return m_Categories; }
    const std::map<std::string, SItemCostData> &GetStoreItems() const { return m_StoreItems; }
    CShopDisplayList *GetStrip() const { return m_Strip; }
    const std::vector<CShopCategoryDisplayItem *> &GetTiles() const { return m_Tiles; }
    const std::string &GetReturnScreen() const { return m_ReturnScreen; }
    // The record the store was opened with (a copy); null without one.
    SStoreScreenData *GetScreenData() const { return m_OpenedWith.get(); }
    CTextObject *GetCountdown() const { return m_Countdown; }
    int GetPopulateCount() const { return m_PopulateCount; }

    // The countdown's text and alpha for a focused item at a server time (milliseconds) and card distance from
    // the centre; stores the first-seen time when none is stored and the server time is synced.
    struct SCountdown
    {
        bool shown = false;
        std::string text;
        float alpha = 0.0f;
    };
    SCountdown ComputeCountdown(const SItemCostData &item, std::int64_t serverMS, float distance);

private:
    void BuildCategories();
    void BuildObjects();
    void BuildCategoryTiles(bool withBadges);
    // Sale banners and multiplier marks of the active events on the tiles of the categories they reach.
    void UpdateCategoryBadges();
    // Reads the advertising bank again when the setting is on.
    void RefreshAdRewards(bool setting);
    void RemoveClubAccessCategory();
    // The club starter pack's card shows whether the player owns it.
    void RefreshClubStarterPackCard();
    void RefreshCategoryTiles();
    void UpdateHomeButton(bool back);
    void UpdateScrollDots();
    void ScrollToFocusItem(float dt);
    void UpdateCountdown();
    void CloseToReturnScreen();
    void HandleButton(CBaseButton *button);
    void ShowBusy(bool busy);
    void OpenAlert(const std::string &title, const std::string &message);
    void ProcessPurchaseRequests();
    // Cards of a purchase the game has granted.
    void ApplyCompletedPurchase(const std::string &productId);
    // A bundle whose payment was cancelled or failed is no longer pending.
    void ClearPendingBundle();
    eBuyRoute BuyWithMedallions(const std::string &productId, const SItemCostData &record, CShopDisplayItem *card);
    void EquipItem(const SItemCostData &item, bool force);
    void EquipProjectileSkin(const SItemCostData &item, bool force);
    void EquipTowerSkin(const SItemCostData &item, bool force);
    void EquipDecal(const SItemCostData &item, bool force);
    void EquipProfileSkin(const SItemCostData &item, bool force);
    // One equipped name (empty: none): force sets it, else the item toggles it; the group's cards follow.
    void EquipInSlot(const SItemCostData &item, bool force, std::string &slot);
    void RefreshForDecalBundle(const std::vector<std::string> &names);
    void ParseSkinData(CProjectileSkinDataList *list);
    void ParseSkinData(CProfileSkinDataList *list);
    // The decals and bundles of the decal list.
    void ParseDecalData();
    void SaveProfile();
    void PlaceContainers(float slide);
    // The strip's card nearest its scroll position.
    std::uint32_t CurrentCard() const;
    CPlayerProfileV1 *Profile() const;
    CStoreInterface *Store() const;
    CPremiumItemsManager *Catalogue() const;
    bool HasOfferProvider() const;

    std::int32_t m_ViewState = eOpening;
    std::int32_t m_IdleView = eGrid;
    // Slide values 0..1 and their clocks (seconds run).
    float m_ButtonSlide = 0.0f;
    float m_ContentSlide = 0.0f;
    float m_ViewSwitch = 0.0f;
    float m_ViewSwitchDelay = 0.0f;
    bool m_AutoScroll = false;
    std::uint32_t m_TargetIndex = 0;
    std::uint32_t m_CurrentIndex = 0;
    std::vector<std::string> m_FocusProducts;
    std::vector<SShopCategory> m_Categories;
    bool m_Restoring = false;
    bool m_RefreshAfterQueue = false;
    std::string m_ReturnScreen;
    std::string m_MenuFollowUp;
    SShopItemFilter m_StartFilter{0, 0, StoreItemTags::ALL};
    std::unique_ptr<SStoreScreenData> m_OpenedWith;

    std::unique_ptr<CBasePositionableObject> m_Root;
    CBasePositionableObject *m_BusyOverlay = nullptr;
    CBasePositionableObject *m_GridContainer = nullptr;
    std::vector<CShopCategoryDisplayItem *> m_Tiles;
    CTextObject *m_Countdown = nullptr;
    CBasePositionableObject *m_StripContainer = nullptr;
    CShopDisplayList *m_Strip = nullptr;
    CFlashingButton *m_HomeButton = nullptr;
    CTextObject *m_HomeLabel = nullptr;
    std::vector<CSprite *> m_ScrollDots;

    std::string m_LastButtonName;
    CFlashingButton *m_PendingButton = nullptr;
    bool m_HasClubEntry = false;
    bool m_BackPending = false;
    std::vector<std::function<void()>> m_DeferredActions;
    std::map<std::string, SItemCostData> m_StoreItems;
    // The purchase ids of the decal records, in file order.
    std::vector<std::string> m_DecalPurchaseIds;
    std::string m_PendingBundleName;
    std::vector<std::string> m_PendingBundleDecals;
    // Purchases the store reported and the game has not yet granted.
    std::vector<std::string> m_AwaitingGrant;
    // Seconds the busy overlay has been shown; it is taken down after kBusyTimeoutSeconds.
    float m_BusySeconds = 0.0f;
    bool m_BoughtThisFrame = false;
    float m_LastStep = 0.0f;
    int m_PopulateCount = 0;
};
