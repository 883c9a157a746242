#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/Store/TowerShopItems.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "IAP/StoreInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CColouredQuad;
class CDeck;
class CFlashingButton;
class CFlipCard;
class CPlayerProfileV1;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
struct STowerInfo;

// The tower shop: a main-menu sub-screen with a deck of tower cards (the free-medallions card first, then the
// towers of the server's "towerShopOrder"). The centred card's back opens a deck of its four upgrade tiers; a
// tier is bought with medallions, the remaining tiers of a tower for money through the premium button, and
// one-use towers one at a time. Leads back, to the decal shop and to the store. Main thread only.
class CTowersShopScreen : public CZorbsBaseScreen,
                          public CDynamicScrollerDelegate,
                          public CMainMenuSubScreen,
                          public CStoreInterfaceDelegate,
                          public CObserver<SUpgradeCardPressedEvent>,
                          public CObserver<CTowerFullUnlockedEvent>,
                          public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "TowersShopScreen";
    // The origin the store's analytics records for a premium purchase.
    static constexpr const char *kPurchaseOrigin = "TowerShopScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
    static constexpr std::uint32_t kTierCount = 4;
    static constexpr float kTransitionSeconds = 0.3f;
    static constexpr float kCloseDelaySeconds = 0.15f;
    static constexpr float kCardStep = 200.0f;
    // The cards' art is 170 x 240: larger, a card would reach over the premium button and the corner buttons.
    static constexpr float kCardScale = 0.9f;
    // Owned skins' icons on a tower card: each shows for kSkinIconSeconds, fading in and out over kSkinIconFade.
    static constexpr float kSkinIconX = -52.0f;
    static constexpr float kSkinIconY = -77.0f;
    static constexpr float kSkinIconSeconds = 3.0f;
    static constexpr float kSkinIconFade = 0.5f;
    // The deck's centre above the screen's.
    static constexpr float kCentreY = -30.0f;
    static constexpr float kPremiumRefreshSeconds = 0.5f;
    // A tower card's title ("TIER %d", "Tower\nLocked!", "Tower\nAvailable!") is a named text: this prefix and the
    // internal tower name.
    static constexpr const char *kTierTextPrefix = "tier_";
    // A premium purchase whose answer never comes unlocks the screen after this long.
    static constexpr float kPurchaseTimeoutSeconds = 60.0f;

    enum eShopState : int
    {
        eOpening = 0,
        eOpeningUpgrades = 1,
        eClosingUpgrades = 2,
        eClosing = 3,
        eIdle = 4,
    };

    explicit CTowersShopScreen(CGameSystemPointers *bundle);
    ~CTowersShopScreen() override;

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

    void HandleEvent(SUpgradeCardPressedEvent *event, bool &stop) override;
    void HandleEvent(CTowerFullUnlockedEvent *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void OnSelectedIndexChanged(CDynamicScroller *scroller, int index) override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    // Tier rules. A shop tower has four tiers; tiers 1 and 2 are one step (the tower itself) and share the first
    // entry of the definition's first "UpgradeGateway" list, tiers 3 and 4 read entries 2 and 3 ("Rank": the
    // battle score needed, "XP": the medallion price). A missing entry is an unreachable tier.
    // 0 for a tier outside 1..4 or a missing entry.
    static std::int32_t GetTierRank(const STowerInfo *info, std::uint32_t tier);
    static std::uint32_t GetTierPrice(const STowerInfo *info, std::uint32_t tier);
    // The battle score reaches the tier's rank; false without a definition or the tier's entry.
    static bool IsTierReachable(const STowerInfo *info, std::uint32_t tier, const CPlayerProfileV1 &profile);
    // 0 locked, else 2, 3 or 4: the next tier to buy is level + 1.
    static std::uint32_t GetTowerTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                           const CPlayerProfileV1 &profile);
    // 0 locked, else the highest level the battle score allows (2, 3 or 4).
    static std::uint32_t GetReachableTierLevel(const STowerInfo *info, std::uint64_t towerType,
                                               const CPlayerProfileV1 &profile);

    // Read by tests and tools.
    int GetShopState() const { return m_state; }
    CDeck *GetTowerDeck() const { return m_towerDeck; }
    CDeck *GetUpgradeDeck() const { return m_upgradeDeck; }
    CPremiumButton *GetPremiumButton() const { return m_premium; }
    bool IsOverlayShown() const;
    CTowerShopItem *GetCentredTowerItem() const;
    // The tier the upgrade deck was opened on (1..4), 0 while it is closed.
    std::uint32_t GetShownTier() const { return m_upgradeDeck != nullptr ? m_shownTier : 0; }
    const std::string &GetCloseTarget() const { return m_closeTarget; }
    const std::string &GetReturnScreen() const { return m_returnScreen; }
    const std::string &GetFocusTower() const { return m_focusTower; }
    // Runs the premium button's choice for a tower again (the product, texts and sale look).
    void UpdatePremiumButton(std::uint64_t towerType);
    // The skin icons taking turns on a tower's card, by internal tower name (only towers with two or more).
    std::vector<CSprite *> GetSkinCycle(const std::string &towerName) const;
    // Seconds a premium purchase has been waiting for its answer; negative when none waits.
    float GetPurchaseWait() const { return m_purchaseWait; }

private:
    CDeck *CreateTowerScroller(CBasePositionableObject *parent, const std::string &focus);
    CTowerShopItem *MakeTowerItem(std::uint64_t type, STowerInfo *info);
    CTowerShopItem *MakeFreeMedallionsItem();
    CFlipCard *MakeFlipCard(CBasePositionableObject *front, CBasePositionableObject *back, bool canFlip);
    CBasePositionableObject *BuildTowerCardFront(CTowerShopItem &item, int levelOverride);
    CBasePositionableObject *BuildOneUseTowerCard(CTowerShopItem &item);
    CBasePositionableObject *BuildUpgradeCard(const CTowerShopItem &item, std::uint32_t tier);
    CBasePositionableObject *MakeCentredPrice(std::uint32_t price);
    // The flare of a card front, hidden at scale 0, on the glow.
    CBasePositionableObject *AddFlare(CBasePositionableObject *glow);
    // A holder of texts or buttons that pops during the tier-up animation.
    CBasePositionableObject *AddGroup(CBasePositionableObject *parent, float y, STowerCardPieces &pieces);
    CTextObject *AddExplodedTitle(CBasePositionableObject *parent, const std::string &text, float y,
                                  STowerCardPieces &pieces);
    // The tower's owned skins' icons; two or more take turns.
    void AddSkinIcons(CBasePositionableObject *parent, const std::string &towerName);
    void StepSkinCycles(float dt);
    CSpriteChangeButton *MakeCardButton(CBasePositionableObject *parent, const std::string &name, const std::string &sprite,
                                float y, bool withDelegate = true);
    CTextObject *AddText(CBasePositionableObject *parent, const std::string &font, const std::string &text, float x,
                         float y, float scale = 1.0f, float wrap = 0.0f);
    void RefreshTowerCard(CTowerShopItem &item);
    void ReplaceFront(CTowerShopItem &item, CBasePositionableObject *front);
    // Registers the buttons of a built subtree, each after the buttons it lies on: the last button a touch
    // began on takes it, so a card's buttons win over its face.
    void AdoptButtons(CBasePositionableObject *root);
    void ForgetButtons(CBasePositionableObject *root);

    void HandleButton(CBaseButton *button);
    CTowerShopItem *ItemHolding(CBaseButton *button) const;
    static bool IsCardFace(const std::string &name);
    // Whether button sits somewhere under ancestor.
    static bool IsDescendantOf(CBaseButton *button, const CBasePositionableObject *ancestor);
    void OpenUpgradeDeck(CBaseButton *button);
    void CloseUpgradeDeck(bool afterPurchase, int levelOverride = -1);
    void CloseWithTransition();
    void Navigate();
    void ReturnToMenu();
    void RefreshCards();
    void ClearNewMarks(std::uint64_t towerType);

    void BuyUpgradeTier(CTowerShopItem *item);
    void BuyOneUseTower(CTowerShopItem *item);
    void OpenStoreForOneUse(CTowerShopItem *item);
    void StartPremiumPurchase();
    void OpenStoreForMedallions();
    void ShowNotEnoughMedallions();
    void ShowFreeMedallionsAd();
    void ShowOverlay(bool shown);

    CPlayerProfileV1 *Profile() const;
    STowerInfo *InfoFor(std::uint64_t type) const;
    float ScreenWidth() const;
    float ScreenHeight() const;

    int m_state = eOpening;
    CBasePositionableObject m_root;
    CBasePositionableObject *m_centre = nullptr;
    CBasePositionableObject *m_leftPanel = nullptr;
    CBasePositionableObject *m_rightPanel = nullptr;
    CBasePositionableObject *m_bottomPanel = nullptr;
    CFlashingButton *m_homeButton = nullptr;
    CFlashingButton *m_zorbsButton = nullptr;
    CDeck *m_towerDeck = nullptr;
    CDeck *m_upgradeDeck = nullptr;
    std::uint32_t m_shownTier = 0;
    CFlipCard *m_movedCard = nullptr;
    CTowerShopItem *m_movedFrom = nullptr;
    CPremiumButton *m_premium = nullptr;
    float m_premiumTimer = 0.0f;
    CBasePositionableObject *m_overlay = nullptr;

    // Transition values 0..1 and their directions (+1 towards 1, -1 towards 0, 0 at rest); the slide waits
    // for its delay first.
    float m_slide = 0.0f;
    float m_slideDirection = 0.0f;
    float m_slideDelay = 0.0f;
    bool m_slideWaiting = true;
    float m_deckSwap = 0.0f;
    float m_deckSwapDirection = 0.0f;
    float m_fanOut = 0.0f;
    float m_fanOutDirection = 0.0f;

    std::string m_closeTarget;
    std::string m_returnScreen;
    std::string m_callerMenu;
    std::string m_focusTower;
    bool m_zorbsEnabled = true;
    bool m_startPremium = false;
    bool m_refresh = false;
    bool m_playAfterFlip = false;
    bool m_parkedForStore = false;
    bool m_storeSeen = false;
    CFlashingButton *m_deferred = nullptr;
    // A button on a card face that this touch went down on: the face's click is its click.
    CBaseButton *m_pressedOnFace = nullptr;
    int m_levelBeforePremium = -1;
    float m_purchaseWait = -1.0f;
    struct SSkinCycle
    {
        std::vector<CSprite *> icons;
        float time = 0.0f;
    };
    std::map<std::string, SSkinCycle> m_skinCycles;
    // The names the tower cards' titles are registered under.
    std::vector<std::string> m_titleNames;
    // Buttons registered with this screen, in registration order.
    std::vector<CBaseButton *> m_ownButtons;
};
