#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "IAP/StoreInterface.h"

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBattleCardDisplayItem;
class CCompoundSprite;
class CFlashingButton;
class CProgressBar;
class CSprite;
class CTextObject;
struct SBattleCardInfo;

// One column of the card of the week popup.
struct SCardPromotionColumn
{
    bool current = false;
    bool unlocked = false;
    CProgressBar *progressBar = nullptr;
    CTextObject *countText = nullptr;
    CBasePositionableObject *buyContainer = nullptr;
    CBasePositionableObject *infoContainer = nullptr;
    CBattleCardDisplayItem *card = nullptr;
    // Seconds of the unlock fill; negative when none runs.
    float fillTime = -1.0f;
    float fillFrom = 0.0f;
    // Seconds of the card's unlock pulse; negative when none runs. The card's resting scale and place.
    float pulseTime = -1.0f;
    float cardScale = 1.0f;
    CVec2 cardPlace;
};

// The card's unlock pulse at t seconds: it grows to 1.5 times its scale while rising 10 units over 0.3 s, then
// returns over 0.2 s.
struct SCardPulsePose
{
    float scale = 1.0f;
    float rise = 0.0f;
    bool done = true;
};

// The card of the week: last week's, this week's and next week's spotlight cards side by side, each with its
// unlock progress or state, a buy button when the store sells the card and an information button; this week's
// time left under the title; a club head start for last week's card. A purchase only asks the store: the game's
// purchase queue grants it, and the column plays its unlock once the card is the player's. A purchase wait ends
// with any store answer or after kPurchaseTimeoutSeconds. Without a synchronised server time the popup closes
// itself at once. Main thread only.
class CardPromotionPopup : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CObserver<ScreenResizedEvent>,
                           public CObserver<CClubPurchased>
{
public:
    static constexpr const char *kName = "CardPromotionPopup";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr float kBackdropAlpha = 230.0f;
    static constexpr float kPurchaseTimeoutSeconds = 30.0f;
    static constexpr float kFillSeconds = 1.0f;
    static constexpr float kPulseUpSeconds = 0.3f;
    static constexpr float kPulseDownSeconds = 0.2f;
    static SCardPulsePose PulseAt(float seconds);
    static constexpr const char *kUnlockedText = "Unlocked!\n\nFind in your\ncollection!";

    // The x of each of n columns, 120 apart and centred.
    static std::vector<float> ColumnPositions(std::int32_t columns);
    // The wins shown: min(required, wins + head start), never below 0.
    static std::int32_t ShownProgress(std::int32_t required, std::int64_t wins, std::int32_t headStart);
    // The column of a "Buy..." or "ShowCardInfoScreen..." button name.
    static std::int32_t ColumnOfButton(const std::string &name);

    explicit CardPromotionPopup(CGameSystemPointers *bundle);
    ~CardPromotionPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Every result of the store ends the wait; the request's start keeps it.
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CClubPurchased *event, bool &stop) override;

    void RefreshClubHeadStart(bool member);

    const SBattleCardInfo *GetWeekCard(std::size_t index) const { return m_cards[index]; }
    const SCardPromotionColumn &GetColumn(std::size_t index) const { return m_columns[index]; }
    bool HasMysteryColumn() const { return m_mystery; }
    // Next week's closed card when it is a mystery; null otherwise.
    const CBattleCardDisplayItem *GetMysteryCard() const { return m_mysteryCard; }
    // The x of each column built, left to right.
    const std::vector<float> &GetBuiltColumns() const { return m_builtColumns; }
    bool IsPurchaseRunning() const;
    float GetPurchaseTime() const { return m_purchaseTime; }

private:
    void SetUpCard(const SBattleCardInfo &card, const std::string &title, const CVec2 &position, const CVec2 &offset,
                   float scale, const std::string &buyName, const std::string &infoName, bool canUnlockNow,
                   bool current, SCardPromotionColumn &column);
    void SetUpMysteryCard(const std::string &title, const CVec2 &position, const CVec2 &offset, float scale);
    void HandleButton(CBaseButton *button);
    void Buy(std::int32_t column);
    void OpenCardInfo(const SBattleCardInfo *card, bool unlocked);
    void ShowPurchase(bool shown);
    void PlaceCornerButtons();
    void UpdateColumns(float dt);
    bool ClockSynced() const;
    std::uint64_t ServerNow() const;
    CBaseScreen *FindScreenInTree(const std::string &name) const;
    std::string StoreProductOf(const SBattleCardInfo &card) const;
    CTextObject *AddText(CBasePositionableObject &parent, const char *font, const std::string &text, float x, float y,
                         float scale, const std::string &registeredAs = std::string());

    std::array<const SBattleCardInfo *, 3> m_cards {};
    std::array<SCardPromotionColumn, 3> m_columns {};
    bool m_mystery = false;
    CBattleCardDisplayItem *m_mysteryCard = nullptr;
    std::vector<float> m_builtColumns;
    CTextObject *m_countdown = nullptr;
    std::uint64_t m_weekEnd = 0;
    // The seconds the countdown shows; -1 while it is empty.
    int m_countdownShown = -1;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_viewAllButton = nullptr;
    CBasePositionableObject *m_purchaseOverlay = nullptr;
    float m_purchaseTime = 0.0f;
    CardLockedPopupScreen::SClubHeadStart m_club;
    CSprite *m_clubFill = nullptr;
    CPendingFlashClick m_pending;
    bool m_subscribed = false;
};
