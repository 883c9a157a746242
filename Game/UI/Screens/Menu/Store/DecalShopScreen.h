#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "IAP/StoreInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDeck;
class CDecalShopItem;
class CFlashingButton;
class CFlipCard;
class CPlayerProfileV1;
class CTextObject;
namespace DecalList
{
struct SDecalEntry;
}

// The decal shop: a main-menu sub-screen with one deck of cards, the decal bundles first, then the
// free-medallions card, then the single decals of the decal list. A decal is bought with medallions or, when it
// names a store product, for money through the store (the game grants it once the store delivers it); an owned
// decal's button switches it on or off, at most one being on. Leads back, to the tower shop and, short of
// medallions, to the store's medallion packs. Main thread only.
class CDecalShopScreen : public CZorbsBaseScreen,
                         public CDynamicScrollerDelegate,
                         public CMainMenuSubScreen,
                         public CStoreInterfaceDelegate,
                         public CObserver<ScreenResizedEvent>,
                         public CObserver<CQueuedPurchasesCompleted>,
                         public CObserver<CDecalBundleUnlocked>
{
public:
    static constexpr const char *kName = "DecalShopScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
    static constexpr const char *kBuyButton = "Buy";
    // A purchase whose answer never comes unlocks the screen after this long.
    static constexpr float kPurchaseTimeoutSeconds = 60.0f;

    enum eState : int
    {
        eEntering = 0,
        eLeaving = 1,
        eRunning = 2,
        eParked = 3,
    };

    explicit CDecalShopScreen(CGameSystemPointers *bundle);
    ~CDecalShopScreen() override;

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
    bool Resume(const std::string &screenName) override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    // The grant has been made: a paid single decal becomes active once the profile owns it.
    void HandleEvent(CQueuedPurchasesCompleted *event, bool &stop) override;
    // A paid bundle re-opens the shop on its first decal once the profile names it granted.
    void HandleEvent(CDecalBundleUnlocked *event, bool &stop) override;

    // Read by tests and tools.
    int GetState() const { return m_State; }
    CDeck *GetDeck() const { return m_Deck; }
    const std::string &GetTarget() const { return m_Target; }
    bool IsBusyShown() const;
    // The first card of that name (the free-medallions card: empty); null when none.
    CDecalShopItem *FindItem(const std::string &name) const;
    std::vector<CDecalShopItem *> GetItemsInOrder() const;
    const std::map<std::string, std::string> &GetPrices() const { return m_Prices; }
    int GetFocusIndex() const { return m_FocusIndex; }
    CDecalShopItem *GetPendingPurchase() const { return m_PendingPurchase; }
    // How many times the list was built (a return from the store does not rebuild it).
    int GetListBuilds() const { return m_ListBuilds; }

private:
    void LoadPremiumItems();
    CDeck *CreateDecalList(CBasePositionableObject *parent, const std::string &focus);
    void AddFreeMedallionsCard(CDeck *list);
    CDecalShopItem *CreateDecalItem(const DecalList::SDecalEntry &entry);
    CBasePositionableObject *CreateDecalCard(CDecalShopItem &item, const DecalList::SDecalEntry &entry,
                                             CBasePositionableObject *&examples);
    CFlipCard *CreateFlipCard(CBasePositionableObject *front, CBasePositionableObject *back, bool greyedBack);
    CBasePositionableObject *CreateBuyButton(CDecalShopItem &item, CBasePositionableObject *parent);
    void RefreshItemState(CDecalShopItem *item);
    void OnItemAnimationMidpoint(CDecalShopItem *item);
    void HandleButton(CBaseButton *button);
    void BuyForMoney(CDecalShopItem *item);
    void BuyDecalWithMedallions(CDecalShopItem *item);
    void OnDecalUnlocked(CDecalShopItem *item);
    void Toggle(CDecalShopItem *item);
    void ToggleActiveDecal(CDecalShopItem *item);
    void HideActiveCard(const std::string &except);
    void ShowFreeMedallionsAd();
    void OpenStoreForMedallions();
    void LeaveToTarget();
    void ReturnToOpener();
    void StartTransitions(float from, float to, float contentDelay);
    void ShowBusy(bool shown);
    void ForgetPendingPurchase();
    CDecalShopItem *ItemHolding(CBaseButton *button) const;
    CPlayerProfileV1 *Profile() const;
    void SaveProfile();

    int m_State = eEntering;
    std::string m_Target;
    std::string m_ReturnScreen;
    std::string m_ReturnMenu;
    std::string m_FocusDecal;
    std::string m_ReopenFocus;
    std::map<std::string, std::string> m_Prices;
    CBasePositionableObject m_Root;
    CBasePositionableObject *m_Content = nullptr;
    CBasePositionableObject *m_LeftPanel = nullptr;
    CBasePositionableObject *m_RightPanel = nullptr;
    CBasePositionableObject *m_Busy = nullptr;
    CFlashingButton *m_HomeButton = nullptr;
    CFlashingButton *m_TowersButton = nullptr;
    CDeck *m_Deck = nullptr;
    CFlashingButton *m_PendingButton = nullptr;
    CDecalShopItem *m_PendingPurchase = nullptr;
    // The store reported the pending card's own product paid; the grant is awaited.
    bool m_PendingPaid = false;
    int m_FocusIndex = -1;
    int m_ListBuilds = 0;
    // Transition values 0..1, their targets and the content's delay.
    float m_ContentValue = 0.0f;
    float m_PanelsValue = 0.0f;
    float m_TransitionTo = 1.0f;
    float m_ContentDelay = 0.0f;
    bool m_TransitionsHeld = true;
    float m_BusySeconds = -1.0f;
    bool m_StoreSeen = false;
    std::vector<CBaseButton *> m_OwnButtons;
};
