#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "IAP/StoreInterface.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>

class CBattleCardCollectionDisplay;
class CBattleCardDisplayItem;
class CBattleCardListItem;
class CColouredQuad;
class CCompoundSprite;
class CPlayerProfileV1;
class CProgressBar;
class CSprite;
class CTextObject;
class CUIList;
struct SBattleCardInfo;
struct STowerInfo;

// What the card locked popup is opened with: the locked card and the collection to flip it in once unlocked
// (neither owned; the collection may be null).
struct CardLockedPopupScreenData : public IScreenData
{
    CBattleCardCollectionDisplay *collection = nullptr;
    const SBattleCardInfo *card = nullptr;
};

// A locked battle card shown large with what unlocks it. A card that comes with a tower tier offers the tier for
// medallions ("Unlock", changed in the live profile and saved at once) and the tower's tiers for real money
// ("Buy", through the store); a card won by wins shows its progress, the club's head start and, when the store
// sells it, "Buy". A store purchase is granted by the game's purchase queue, never here: the popup waits (busy)
// until the store answers and plays the unlock once the card is the player's. After the unlock it closes and
// shows the card's information. An extra card held past kZoomHoldSeconds is shown large above it until the touch
// ends. Main thread only.
class CardLockedPopupScreen : public CPopupScreenBase,
                              public CStoreInterfaceDelegate,
                              public IUIListListener_Click,
                              public CObserver<CQueuedPurchasesUpdated>,
                              public CObserver<CCardUnlocked>,
                              public CObserver<CClubPurchased>
{
public:
    static constexpr const char *kName = "CardLockedPopupScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr const char *kNotEnoughTitle = "NOT ENOUGH MEDALLIONS!";
    static constexpr const char *kNotEnoughText =
        "You do not have enough medallions to unlock this item...\n\nGet more Medallions?";
    static constexpr float kFillSeconds = 1.0f;
    static constexpr float kZoomHoldSeconds = 0.5f;
    static constexpr float kZoomInSeconds = 0.1f;
    static constexpr float kZoomOutSeconds = 0.2f;
    static constexpr float kZoomBackdropAlpha = 200.0f;

    // What the tier layout offers for a card of a tower tier.
    struct STierOffer
    {
        std::uint32_t requiredTier = 1; // R: the larger of the card's upgrade tiers, at least 1
        std::uint32_t firstLockedTier = 5;
        std::int32_t scoreRequired = 0; // the battle score at which tier R becomes available
        bool canUnlock = false;         // the battle score suffices: "Unlock" is shown
        std::uint32_t price = 0;        // medallions for the tiers up to R still locked
        std::string unlockLabel;
        std::string message;
    };
    static STierOffer TierOfferFor(const SBattleCardInfo &card, const STowerInfo *tower, const CPlayerProfileV1 &profile,
                                   const std::string &towerName);

    // Wins shown for a card won by wins: required W, the club's head start H and min(W, H + wins), or W once the
    // card meets its unlock condition.
    struct SWinProgress
    {
        std::int32_t required = 0;
        std::int32_t headStart = 0;
        std::int32_t shown = 0;
    };
    static SWinProgress WinProgressOf(const SBattleCardInfo &card, const CPlayerProfileV1 &profile, bool clubMember);

    // A won card's club head start: the "Club" button (text "Club: 50% Head Start!") reporting to the screen, and
    // the members' banner, both under the parent. OpenClubOffer opens the club offer over the screen once, headed
    // kClubOfferHeading.
    struct SClubHeadStart
    {
        CBaseButton *button = nullptr;
        CSprite *banner = nullptr;
        // A member sees the banner, anyone else the button.
        void Show(bool member) const;
    };
    static constexpr const char *kClubOfferHeading = "HEAD START ON CARD UNLOCKS";
    static SClubHeadStart MakeClubHeadStart(CZorbsBaseScreen &screen, CGameSystemPointers *bundle,
                                            CBasePositionableObject &parent, const CVec2 &button, const CVec2 &banner);
    static void OpenClubOffer(CZorbsBaseScreen &screen, CGameSystemPointers *bundle);

    explicit CardLockedPopupScreen(CGameSystemPointers *bundle);
    ~CardLockedPopupScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    // Closing hides the menu's currency overlay again (the deck screen keeps it hidden).
    void SetPopupState(int state) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    void HandleEvent(CQueuedPurchasesUpdated *event, bool &stop) override;
    void HandleEvent(CCardUnlocked *event, bool &stop) override;
    void HandleEvent(CClubPurchased *event, bool &stop) override;

    // The extra cards' hold-to-zoom.
    void OnItemPressed(CUIList *list, int index) override;
    void OnItemHeld(CUIList *list, int index) override;
    void OnItemReleased(CUIList *list, int index) override;
    void OnTouchLeftList(CUIList *list) override;

    const SBattleCardInfo *GetCard() const { return m_card; }
    CUIList *GetExtraCards() const { return m_extraCards; }
    // The zoomed extra card while it is shown or fading out; null otherwise.
    const CBattleCardDisplayItem *GetZoomCard() const { return m_zoom.card; }
    bool IsZoomShown() const { return m_zoom.state == SZoom::eShown; }
    bool IsWinLayout() const { return m_winLayout; }
    bool IsBusy() const;
    // The unlock flare or the bar's fill is playing.
    bool IsUnlocking() const { return m_unlocking; }
    // The store product "Buy" asks for; empty without one.
    const std::string &GetProductId() const { return m_productId; }
    CProgressBar *GetProgressBar() const { return m_bar; }

private:
    void BuildTierLayout(CBasePositionableObject &panel);
    void BuildWinLayout(CBasePositionableObject &panel);
    CBasePositionableObject *BuildLargeCard(CBasePositionableObject &panel, float x);
    void ApplyClubState(bool member);
    void HandleButton(CBaseButton *button);
    void UnlockWithMedallions();
    void BuyInStore();
    void OpenMoreMedallions();
    void StartUnlockAnimation();
    void FinishUnlock();
    void ShowBusy(bool busy);
    CBattleCardListItem *ExtraItemAt(int index) const;
    void PressExtraItem(CBattleCardListItem *item);
    void ShowZoom(CBattleCardListItem &item);
    void EndZoom();
    void DeleteZoom();
    void UpdateZoom(float dt);
    CTextObject *AddText(CBasePositionableObject &parent, const char *font, const std::string &text, float x, float y,
                         const char *registeredAs = nullptr);
    CSprite *AddSprite(CBasePositionableObject &parent, const char *sheet, const char *sprite, float x, float y);
    CPlayerProfileV1 *Profile() const;
    const STowerInfo *TowerInfo() const;
    std::uint64_t TowerType() const;

    CBattleCardCollectionDisplay *m_collection = nullptr;
    const SBattleCardInfo *m_card = nullptr;
    std::string m_itemText;
    bool m_winLayout = false;
    std::string m_productId;
    // In the content tree.
    CCompoundSprite *m_panel = nullptr;
    CBasePositionableObject *m_busy = nullptr;
    CCompoundSprite *m_flare = nullptr;
    CProgressBar *m_bar = nullptr;
    CTextObject *m_winsText = nullptr;
    SClubHeadStart m_club;
    CCompoundSprite *m_headStartMarker = nullptr;
    CUIList *m_extraCards = nullptr;
    // The extra card held and the large copy shown above it, over a darkened backdrop (all in the content tree).
    struct SZoom
    {
        enum eState
        {
            eNone,
            eShown,
            eFading,
        };
        eState state = eNone;
        float time = 0.0f;
        CBattleCardListItem *pressed = nullptr;
        float hold = 0.0f;
        CBasePositionableObject *overlay = nullptr;
        CColouredQuad *backdrop = nullptr;
        CBattleCardDisplayItem *card = nullptr;
        CBattleCardDisplayItem *copy = nullptr;
    };
    SZoom m_zoom;
    float m_frameStep = 0.0f;
    CPendingFlashClick m_pending;
    bool m_unlocking = false;
    float m_fillTime = -1.0f;
    float m_fillFrom = 0.0f;
    bool m_unlockedOnce = false;
    bool m_subscribed = false;
};
