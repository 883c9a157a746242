#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomActivePlayers.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/AdListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDeck;
class CFlashingButton;
class CPoppingObject;
class CSpriteButtonFromTexture;
class CRoomScrollerItem;
class SAlertScreenData;
class CSprite;
class CTextObject;
struct RoomInfo;

// How the lobby has the menu open the room select screen after a match: the record matchData points to is
// read, never deleted (its owner keeps it).
class SRoomSelectScreenData : public IScreenData
{
public:
    bool showNewTowers = false;
    SMatchMakingScreenData *matchData = nullptr;
};

// The main-menu sub-screen on which the player picks a battle room for the chosen mode: a sideways deck of
// room cards with scroll dots under it, "BACK" in the lower left and the leaderboard button in the lower
// right. A card's entry button runs the entry checks and ends in the online matchmaking screen; its info
// button turns it to the room's rules. The deck is built once fresh settings arrive (or after 5 s), and is
// rebuilt when the device goes on or off line and the player confirms. Main thread only.
class CRoomSelectScreen : public CZorbsBaseScreen,
                          public CMainMenuSubScreen,
                          public CObserver<CGameStateCheckCompleteEvent>,
                          public CObserver<CSKUSettingsProcessed>,
                          public CObserver<CSKUFieldUpdatedEvent>,
                          public CObserver<CAdRewardEvent>,
                          public CObserver<CAdWillNotShow>,
                          public IAdListener,
                          public CObserver<CAdRewardPopupAcceptedEvent>
{
public:
    static constexpr const char *kName = "RoomSelectScreen";
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSettingsWaitSeconds = 5.0f;
    static constexpr float kAdRewardWaitSeconds = 5.0f;
    static constexpr float kCardStep = 190.0f;

    enum eRoomSelectState : std::int32_t
    {
        eRoomSelect_SlidingIn = 0,
        eRoomSelect_SlidingOut = 1,
        eRoomSelect_Running = 2,
        eRoomSelect_Parked = 3,
        eRoomSelect_WaitingForSettings = 4,
        eRoomSelect_Built = 5,
    };

    explicit CRoomSelectScreen(CGameSystemPointers *bundle);
    ~CRoomSelectScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void OnAppBecomeActive() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    bool Resume(const std::string &screenName) override;
    bool TransitionIn();
    // Builds the deck again (after the player joined the club).
    void ReloadRooms();

    void HandleEvent(CGameStateCheckCompleteEvent *event, bool &stop) override;
    void HandleEvent(CSKUSettingsProcessed *event, bool &stop) override;
    void HandleEvent(CSKUFieldUpdatedEvent *event, bool &stop) override;
    void HandleEvent(CAdRewardEvent *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;
    // A watch-ad entry's reward popup was accepted: the entry goes on, paid by the ad.
    void HandleEvent(CAdRewardPopupAcceptedEvent *event, bool &stop) override;
    // An advert ended (failed: it could not be shown): a watch-ad entry waits 5 s for its reward popup's
    // acceptance, or is abandoned; an accepted free-currency offer opens the matchmaking.
    void AdFinished(bool failed) override;

    // A button's or popup's answer by name; the pressed button, when there is one, names its card.
    void HandleButton(const std::string &name, CBaseButton *button = nullptr);

    // True once the screen runs, has no action of its own under way and the menu behind it is free.
    bool IsIdle() const;
    eRoomSelectState GetRoomSelectState() const { return m_state; }
    const std::string &GetNextAction() const { return m_nextAction; }
    const std::string &GetCloseToScreen() const { return m_sNextScreenName; }
    IScreenData *GetCloseToData() const { return m_pNextScreenData.get(); }
    // The record the screen works from (kept between visits).
    static const SMatchMakingScreenData &GetCurrentMatchData();
    // Forgets the kept record, the last mode, the centred room and the active-player counts (tests).
    static void ResetStatics();
    CDeck *GetDeck() const { return m_deck; }
    std::vector<CRoomScrollerItem *> GetCards() const;
    CRoomScrollerItem *FindCard(const std::string &roomName) const;
    // The deck position centred now.
    std::int32_t GetCentredRoom() const;
    const std::vector<CSprite *> &GetScrollDots() const { return m_scrollDots; }
    // How many widget sets were built over the screen's life, and how many exist now.
    std::int32_t GetBuildCount() const { return m_buildCount; }
    bool IsLoadingOverlayShown() const;
    bool IsWaitingForAdEntry() const { return m_waitingForAdEntry; }
    bool IsAdWaitRunning() const { return m_adWaitRunning; }
    bool IsAdOfferShown() const { return m_adOfferShown; }
    // The record of the sign-in popup this screen opened last (kept while the screen lives); null before.
    const SSignInPopupData *GetSignInPopupData() const { return m_signInData.get(); }
    // Deck items by the room names the deck shows, in deck order.
    std::vector<std::string> GetDeckRoomNames() const;
    // The button under the deck ("Upgrades" or "Deck"; null when none) and its popper.
    CBaseButton *GetBottomButton() const { return m_bottomButton; }
    CPoppingObject *GetBottomPopper() const { return m_bottomPopper; }
    // The bottom button's badge; null when it has none.
    CBasePositionableObject *GetBottomBadge() const { return m_bottomBadge; }
    // The cross-promotion banner (null when none), its popper, the room it belongs to and its address.
    CSpriteButtonFromTexture *GetCrossPromoButton() const { return m_crossPromoButton; }
    CPoppingObject *GetCrossPromoPopper() const { return m_crossPromoPopper; }
    const std::string &GetCrossPromoRoom() const { return m_crossPromoRoom; }
    const std::string &GetCrossPromoURL() const { return m_crossPromoURL; }

private:
    void CreateObjects();
    void DeleteObjects();
    void DeleteLoadingWidgets();
    // The card-of-the-week popup when it is due (card battles, server time known).
    void ShowCardPromotion();
    // A popup for every new card not announced yet (card battles, after the slide-in).
    void ShowNewCardPopups();
    void CreateBottomButton(CBasePositionableObject *parent);
    void CreateCrossPromo(CBasePositionableObject *parent, float rowTop);
    // The banner shows while its room is centred, the bottom button otherwise.
    void UpdateCrossPromo();
    void OpenCrossPromo();
    // Opens the screen in this screen's place; the data lives as long as the screen needs it.
    void OpenWithData(const std::string &screenName, std::unique_ptr<IScreenData> data);
    void CreateRoomDeck(CBasePositionableObject *parent);
    void CreateRoomCard(CRoomScrollerItem &item, const RoomInfo &room, bool enabled);
    void RefreshRoomCards();
    // Limited-time cards follow their window: a countdown to the start, enterable once open with the time
    // left shown, "EXPIRED" once closed.
    void RefreshLimitedTimeCards();
    void RefreshCountdown(CRoomScrollerItem &item, const RoomInfo &room, std::uint64_t now);
    std::string CountdownText(const char *pattern, std::uint64_t milliseconds) const;
    void BuildEntryLabel(CRoomScrollerItem &item, const RoomInfo &room);
    // The front's picture, rule name and icon, and prize.
    void BuildCardFront(CRoomScrollerItem &item, const RoomInfo &room, bool enabled);
    // "CLUB CHALLENGE" at the height given, for a challenge card's front or back.
    CTextObject *ChallengeTitle(float y) const;
    void ProcessSlide(float dt);
    void LeaveToNextScreen();
    // The slide-out of a room entry ended: the matchmaking, the offer before it, the tutorial or the way back.
    void LeaveIntoRoom();
    void PressRoom(const std::string &name, CBaseButton *button);
    bool ShowClubRoomInfo();
    // The free energy or medallions offer before a battle, at most once per screen; whether one is open.
    bool OfferFreeCurrencyAd();
    void AnswerCurrencyOffer(const std::string &name);
    void ShowSignInPopup();
    void OnAdFinished(bool failed);
    // The currency overlay's buttons, off while a watch-ad entry waits.
    void SetOverlayButtonsEnabled(bool enabled);
    void OpenMatchmaking(bool close);
    void OpenStore();
    void AbandonAdEntry();
    // The arena's rules alert on the first arena visit.
    void ShowChampionshipIntro();
    void OpenAlert(SAlertScreenData &data);
    void ShowAlert(const std::string &title, const std::string &text, const std::string &suffix);
    void ShowConfirmation(const std::string &title, const std::string &text, const std::string &suffix,
                          const char *yesText = "OK", const char *noText = "CANCEL");
    void MenuToBackScreen(bool clearNext);
    CRoomScrollerItem *CardOf(CBaseButton *button) const;
    CRoomScrollerItem *CardAt(std::int32_t position) const;
    const RoomInfo *RoomOf(const CRoomScrollerItem *item) const;
    bool Online() const;
    std::int64_t Now() const;
    bool AlertOpen() const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_backGroup = nullptr;
    CBasePositionableObject *m_leaderboardGroup = nullptr;
    CBasePositionableObject *m_bottomGroup = nullptr;
    CBasePositionableObject *m_roomsRoot = nullptr;
    CDeck *m_deck = nullptr;
    CBasePositionableObject *m_loadingOverlay = nullptr;
    CTextObject *m_loadingText = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_leaderboardButton = nullptr;
    CPoppingObject *m_bottomPopper = nullptr;
    CBaseButton *m_bottomButton = nullptr;
    CBasePositionableObject *m_bottomBadge = nullptr;
    CPoppingObject *m_crossPromoPopper = nullptr;
    CSpriteButtonFromTexture *m_crossPromoButton = nullptr;
    std::string m_crossPromoRoom;
    std::string m_crossPromoURL;
    // Data of a screen opened without the menu to keep it.
    std::unique_ptr<IScreenData> m_openedData;
    std::vector<CSprite *> m_scrollDots;
    std::vector<CBaseButton *> m_cardButtons;

    eRoomSelectState m_state = eRoomSelect_Parked;
    float m_slide = 0.0f;
    float m_slideClock = 0.0f;
    bool m_slidingIn = true;
    std::string m_nextAction;
    CPendingFlashClick m_pending;
    std::int32_t m_selectedRoom = -1;
    float m_adWaitTime = -1.0f;
    bool m_adWaitRunning = false;
    std::string m_savedAdAction;
    std::int32_t m_savedAdRoom = 0;
    bool m_showUpgradesButton = false;
    bool m_waitingForAdEntry = false;
    bool m_adOfferShown = false;
    bool m_adOfferAccepted = false;
    std::unique_ptr<SSignInPopupData> m_signInData;
    bool m_watchedAd = false;
    bool m_usedEntryTicket = false;
    bool m_objectsCreated = false;
    float m_settingsWaitTime = 0.0f;
    bool m_offline = false;
    bool m_pendingLeave = false;
    std::int32_t m_buildCount = 0;
    CRoomActivePlayers m_activePlayers;
};
