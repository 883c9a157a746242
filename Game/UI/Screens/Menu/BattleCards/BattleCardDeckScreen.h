#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "IAP/StoreInterface.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CBattleCardCollectionDisplay;
class CBattleCardDisplayItem;
class CBattleCardListItem;
class CColouredQuad;
class CCompoundSprite;
class CExplodedPoppingObject;
class CPoppingObject;
class CFlashingButton;
class CSprite;
class CSpriteButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
struct SBattleCardInfo;

// What the deck screen is opened with. From the lobby: the return screen "LobbyScreen", the map, the countdown,
// lobby mode and the lobby widgets it takes into its layout (not owned).
struct SBattleCardDeckScreenData : public IScreenData
{
    std::string returnScreen = "MainMenuScreen";
    std::string menuState;
    std::string mapName;
    float countdown = 0.0f;
    bool makeCurrentOnSwitch = false;
    bool lobbyMode = false;
    bool showDeckTabs = true;
    bool lockedPlaceholders = false; // the rules impose the match's deck
    std::vector<CBasePositionableObject *> lobbyObjects;
};

// The battle-card collection and deck editor: the player's cards as a scrolling grid under a strip with the
// collection count, the sort mode and five target filters, and the deck window with the 15 slots of the shown
// deck, its tabs, the average tower cost and the bin. A tap on a card selects it, a tap on a slot (or the card
// of the other list) places it; a card can also be dragged: a collection card onto a slot, a deck card onto a
// collection card (which replaces it), onto another slot (the two change places) or out onto the collection
// (the slot is emptied). A deck slot held (or hovered by a mouse) for over half a second shows the card
// large. Every change is saved at once. Opened from the menu, the room selection or inside the lobby (collapsed
// to its deck window until the lobby asks for editing). Main thread only.
class CBattleCardDeckScreen : public CZorbsBaseScreen,
                              public CMainMenuSubScreen,
                              public IUIListListener_Click,
                              public CStoreInterfaceDelegate,
                              public CObserver<ScreenResizedEvent>,
                              public CObserver<CTowerCardUnlockedEvent>,
                              public CObserver<CCardUnlocked>,
                              public CObserver<CDeckPurchased>,
                              public CObserver<CClubPurchased>
{
public:
    static constexpr const char *kName = "BattleCardDeckScreen";
    // The deck's cards in their order, then its empty slots: a card taken out or moved leaves no gap between
    // the others. A deck shorter than a full one is filled up with empty slots.
    static std::vector<std::string> CompactDeck(const std::vector<std::string> &cards);
    static constexpr const char *kCountdownTextName = "countdown";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr const char *kFont = "verodizu_20_black_stroke";
    static constexpr const char *kSheet = "battle_cards";
    static constexpr float kHoldSeconds = 0.5f;
    // A touch that moves this far from a card picks it up (sideways, or out of its list) instead of scrolling.
    static constexpr float kDragDistance = 12.0f;
    static constexpr std::int32_t kTapSound = 16;
    // The band over the collection that the deck window and the strip cover.
    static constexpr float kCoveredBand = 100.0f;
    static constexpr float kCollectionTop = 105.0f;
    static constexpr std::int32_t kSortModes = 7;
    // States. The lobby reads and sets 3 (the collapsed deck window; the lobby handles back), 4 (editing)
    // and 11 (closing).
    static constexpr std::int32_t kStateEntering = 1;
    // Back from the tower shop: as entering, each card turning into a new face once it has arrived.
    static constexpr std::int32_t kStateReentering = 2;
    static constexpr std::int32_t kModeLobby = 3;
    static constexpr std::int32_t kModeEdit = 4;
    static constexpr std::int32_t kStateIdle = 5;
    static constexpr std::int32_t kStatePreview = 6;
    static constexpr std::int32_t kStatePreviewEnding = 7;
    static constexpr std::int32_t kStateSelected = 8;
    static constexpr std::int32_t kStateSettling = 9;
    // Lobby: the deck window going back down, the collection darkening; then the collapsed mode.
    static constexpr std::int32_t kModeCollapsing = 10;
    static constexpr std::int32_t kModeClosing = 11;
    static constexpr std::int32_t kStateGone = 12;
    static constexpr std::int32_t kNoDeckIndex = -1;

    // The target filters of the strip, in order: feature flag, feature name and sprite prefix.
    struct STargetFilter
    {
        std::uint64_t flag;
        const char *feature;
        const char *sprite;
    };
    static const STargetFilter kTargetFilters[5];

    explicit CBattleCardDeckScreen(CGameSystemPointers *bundle);
    ~CBattleCardDeckScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Accepting answers true and takes the data.
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    // The tower shop's back: the screen it left for the shop comes in again.
    bool Resume(const std::string &screenName) override;

    void OnItemPressed(CUIList *list, int index) override;
    void OnItemHeld(CUIList *list, int index) override;
    void OnItemReleased(CUIList *list, int index) override;
    void OnItemClicked(CUIList *list, int index) override;
    void OnItemHovered(CUIList *list, int index) override;

    // Every store result ends the busy wait; the new deck slot arrives only through CDeckPurchased.
    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CTowerCardUnlockedEvent *event, bool &stop) override;
    void HandleEvent(CCardUnlocked *event, bool &stop) override;
    void HandleEvent(CDeckPurchased *event, bool &stop) override;
    void HandleEvent(CClubPurchased *event, bool &stop) override;

    // The premium item of the next deck slot ("DeckSlot4", "DeckSlot5"); empty with five decks.
    static std::string NextDeckSlotItem(std::size_t decksOwned);
    bool IsBusy() const;

    void HandleButton(CBaseButton *button);
    // Shows deck n in the deck window (an index the player does not own changes nothing).
    void ShowDeck(std::int32_t deck);

    // The data as given (also for a screen that was never initialised, as in tests).
    void SetScreenData(const SBattleCardDeckScreenData &data);
    void SetCountdown(std::int32_t seconds);
    // Lobby mode: the map the lobby bar's thumbnail shows (the lobby passes a skipped map on).
    void SetMapName(const std::string &mapName);
    const std::string &GetMapName() const { return m_deckData.mapName; }
    // Lobby mode: the bar at the bottom with the map and the countdown, shown while the deck is edited.
    const CBasePositionableObject *GetLobbyBar() const { return m_lobbyBar; }
    const CSprite *GetMapThumbnail() const { return m_mapThumbnail; }
    std::int32_t GetCountdown() const { return m_countdown; }
    // The forced deck becomes the match deck and is shown without a deck index: read-only.
    void SetForcedDeck(const std::vector<std::string> &cards);
    const std::vector<std::string> &GetMatchDeck() const { return m_matchDeck; }
    void SetShownDeckIndex(std::int32_t deck) { m_shownDeck = deck; }
    std::int32_t GetShownDeckIndex() const { return m_shownDeck; }
    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return m_deckState; }
    // The "DECK" title and the deck tabs go (the lobby's Ready): the deck window stays.
    void HideDeckTabs();
    bool AreDeckTabsShown() const { return m_deckData.showDeckTabs; }
    // Lobby mode: the lobby's widgets given in the screen data, hidden and their buttons disabled while the
    // deck is edited, as they were again when it collapses. They pop out as the deck opens and pop in again
    // after it has collapsed; Back and Bin pop the other way.
    bool AreLobbyObjectsShown() const { return !m_lobbyObjectsHidden; }
    const CExplodedPoppingObject *GetLobbyObjectPops() const { return m_lobbyPops; }
    const CExplodedPoppingObject *GetBackAndBinPops() const { return m_backBinPops; }
    // The lobby step's exit: closing mode; the screen is closed by the lobby.
    void BeginClosing();
    const SBattleCardDeckScreenData &GetDeckData() const { return m_deckData; }

    // The average tower cost of a deck: integer mean of its tower sections' costs, 0 without one.
    static std::int32_t AverageTowerCost(const std::vector<std::string> &deck, class CBattleCardDataList *cards);
    static std::int32_t WrapSortMode(std::int32_t mode);

    CBattleCardCollectionDisplay *GetCollection() const { return m_collection; }
    CUIList *GetDeckList() const { return m_deckList; }
    // Idle with no wait: a tap acts.
    bool TakesInput() const { return m_deckState == kStateIdle && m_inputDelay <= 0.0f && m_pendingFlash == nullptr; }
    const CBattleCardDisplayItem *GetSelection() const { return m_selected; }
    const CBattleCardDisplayItem *GetPreview() const { return m_preview; }
    // The card following the finger while one is dragged; null otherwise.
    const CBattleCardDisplayItem *GetDraggedCard() const { return m_dragCopy; }
    // The deck the window shows (a copy of the profile's, or the forced one).
    const std::vector<std::string> &GetShownCards() const { return m_shownCards; }
    // The burst over a slot that has just taken a card: shown a moment after the placement, until it has played.
    const CCompoundSprite *GetPlacementBurst() const { return m_burst; }
    static constexpr float kBurstDelay = 0.4f;
    // The copy of a tapped card flying from the collection into its slot; null when none flies.
    const CBattleCardDisplayItem *GetFlyingCard() const { return m_flying; }
    // The enlarged copy of the selection (over a slot once a deck card was replaced); null without one.
    const CBattleCardDisplayItem *GetHighlight() const { return m_highlight; }
    static constexpr float kFlightSeconds = 0.4f;
    static constexpr float kFlightVanishSeconds = 0.1f;
    // The slot and a replaced deck card's highlight change to the placed card after this wait.
    static constexpr float kSwapWait = 0.3f;
    // A slot that takes a card by a tap: after the wait its old card fades out, then the placed card grows in.
    static constexpr float kSlotFadeSeconds = 0.1f;
    static constexpr float kSlotGrowSeconds = 0.1f;
    // The slot's old card while it fades out; null when none does.
    const CBattleCardDisplayItem *GetFadingSlotCard() const { return m_slotFade.old; }
    // The lobby's groups: each pops in or out over this time, the members one after another over the step.
    static constexpr float kLobbyPopSeconds = 0.2f;
    static constexpr float kLobbyPopStep = 0.2f;
    // The round towers face is drawn small: scaled to the size of the other corner buttons, inset from the corner.
    static constexpr float kTowersButtonScale = 1.4f;
    static constexpr float kTowersButtonInset = 3.0f;
    // The panels' slide in and out.
    static constexpr float kPanelSeconds = 0.2f;
    // Leaving (outside the lobby): the cards flip and fall first, the panels follow after this wait.
    static constexpr float kLeavePanelWait = 0.7f;
    // Where the deck panel, Back and Towers are now (slides included).
    float GetDeckPanelY() const;
    // The strip's place in the deck panel: under the deck window while collapsed in the lobby, below it else.
    static constexpr float kStripY = 88.0f;
    static constexpr float kStripCollapsedY = 10.0f;
    float GetStripY() const;
    // Lobby: the shade over the collection, fading out as the deck opens and in as it collapses.
    static constexpr float kShadeAlpha = 200.0f;
    static constexpr float kShadeSeconds = 0.1f;
    float GetCollectionShadeAlpha() const { return m_shadeSlide.Value(); }
    // The enlarged copy a replaced deck card turned from, fading out as the placed card's fades in.
    const CBattleCardDisplayItem *GetFadingHighlight() const { return m_fadingHighlight; }
    static constexpr float kHighlightFadeSeconds = 0.1f;
    CVec2 GetBackPlace() const;
    CVec2 GetTowersPlace() const;
    // The collection cards still moving to their cells (entering) or flipping and falling (leaving).
    std::int32_t MovingCards() const;
    // Coming in again, a card's new face pops in over this time once its move has ended.
    static constexpr float kReenterPopSeconds = 0.2f;
    // Left for a screen that comes back to this one (the tower shop): kept, out of sight, until it does.
    bool IsParked() const { return m_deckState == kStateGone && m_parked; }

    // One value moving to a target over a duration after a wait (quadratic ease-out).
    struct SSlide
    {
        float from = 0.0f;
        float to = 0.0f;
        float delay = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        void Start(float start, float target, float wait, float seconds);
        void Snap(float value) { Start(value, value, 0.0f, 0.0f); }
        void Advance(float dt) { elapsed += dt; }
        bool Done() const { return elapsed >= delay + duration; }
        float Value() const;
    };

private:
    void BuildLayout();
    void BuildDeckWindow(float width);
    void BuildStrip(float width);
    CSpriteButton *MakeSpriteButton(CBasePositionableObject *parent, const std::string &name,
                                    const std::string &sheet, const std::string &sprite, float x, float y);
    void FillDeckSlots();
    void RefreshTabs();
    void PlaceForState();
    void ShowLobbyObjects(bool shown);
    // Lobby mode: back to the collapsed deck window.
    void Collapse();
    void UpdateCollectionCount();
    void UpdateAverageCost();
    void UpdateScroller();
    void Save();
    bool ForcedDeckShown() const { return m_shownDeck < 0; }

    CBattleCardListItem *ItemAt(CUIList *list, int index) const;
    void Tap(CUIList *list, int index);
    void Select(CUIList *list, CBattleCardListItem &item);
    // A tapped placement flies a copy of the card from the collection card at `from` into the slot.
    void Place(std::int32_t slot, const SBattleCardInfo &card, const CVec2 *from = nullptr);
    // The flight, the highlight's growth and its swap to the placed card, each frame.
    void ProcessPlacement(float dt);
    bool PlacementAnimating() const;
    void ClearSelection();
    void StartPreview(CBattleCardListItem &item);
    // A card of the top layer (preview, highlight, flying or dragged copy) deleted with its children; null after.
    void DeleteTopLayerCard(CBattleCardDisplayItem *&card);
    // The drag of a card: true while it takes the touch (the lists then see none of it).
    bool TrackDrag();
    void BeginDrag(const CVec2 &at);
    void Drop(const CVec2 &at);
    void EndDrag();
    // The shown deck replaced by cards (the profile saved, the window refilled).
    void ReplaceShownDeck(const std::vector<std::string> &cards);
    // The shown deck becomes the cards, without gaps (the profile saved); false when there is none to change.
    bool StoreShownDeck(const std::vector<std::string> &cards);
    // The placement burst: started over the slot once its delay has run, hidden when it has played.
    void ProcessBurst(float dt);
    void EndPreview();
    void OpenLockedPopup(const SBattleCardInfo &card);
    void OpenCardInfo();
    void OpenBinQuestion();
    void OpenAddDeckQuestion();
    void BuyDeckSlot();
    void ShowBusy(bool busy);
    void Subscribe(bool on);
    void EmptyShownDeck();
    void Leave();
    void ReturnToMenu();
    // The slides of entering and leaving: the panels from off screen, the collection dealt in from the left;
    // on leaving the cards flip face down and fall, then the panels go.
    void StartEntering(bool again);
    void StartLeaving();
    // The collection item's card gets a new display that pops in (a shrink and grow swap) after the wait.
    void PopInNewFace(int index, float after);
    void ProcessSlides(float dt);
    // The deck panel's place in the current state (lobby: collapsed or editing).
    float DeckPanelTarget() const;
    void BuildLobbyBar(float width, float height);
    void PlaceLobbyBar();
    // Back and Towers anchored to their corners of the screen as it is now.
    void AnchorCornerButtons();
    // Lobby mode: Back and Bin in their pop group, and one pop for each lobby widget (scaling it in place).
    void BuildLobbyPops();
    // Lobby mode: the lobby's widgets pop out (opening) or in after the wait (collapsing); Back and Bin the other
    // way round.
    void PopLobbyGroups(bool editing);
    // What carries Back: its pop in lobby mode, else the button.
    CBasePositionableObject *BackCarrier() const;
    void ProcessSlotFade(float dt);
    void EndSlotFade();

    SBattleCardDeckScreenData m_deckData;
    std::int32_t m_deckState = kModeLobby;
    std::int32_t m_pendingState = kStateIdle;
    std::int32_t m_shownDeck = 0;
    std::int32_t m_countdown = 0;
    // The lobby's widgets while hidden: each one's shown state and its buttons' disabled states before.
    struct SHiddenLobbyObject
    {
        CBasePositionableObject *object;
        bool shown;
        std::vector<std::pair<CBaseButton *, bool>> buttons;
    };
    std::vector<SHiddenLobbyObject> m_hiddenLobbyObjects;
    bool m_lobbyObjectsHidden = false;
    std::vector<std::string> m_matchDeck;
    std::vector<std::string> m_shownCards;
    std::vector<std::vector<std::string>> m_decksAtOpen;
    float m_inputDelay = 0.0f;
    float m_stateTime = 0.0f;
    float m_frameStep = 0.0f;
    std::int32_t m_lastCollectionCount = -1;
    std::string m_leaveTarget;
    std::unique_ptr<IScreenData> m_leaveData;
    CFlashingButton *m_pendingFlash = nullptr;
    bool m_built = false;
    // The leave target comes back here (Resume): the screen stays, parked, instead of closing.
    bool m_parkOnLeave = false;
    bool m_parked = false;

    // The content tree; the screen owns the roots, the roots their children.
    std::unique_ptr<CBasePositionableObject> m_root;
    std::unique_ptr<CBasePositionableObject> m_topLayer;
    std::unique_ptr<CTextObject> m_countdownText;
    CBattleCardCollectionDisplay *m_collection = nullptr;
    CUIList *m_deckList = nullptr;
    CUIListController_Scroller *m_scroller = nullptr;
    CColouredQuad *m_dimCollection = nullptr;
    CBasePositionableObject *m_deckRoot = nullptr;
    CColouredQuad *m_deckBand = nullptr;
    CColouredQuad *m_backdrop = nullptr;
    CBasePositionableObject *m_strip = nullptr;
    CTextObject *m_countText = nullptr;
    CTextObject *m_sortText = nullptr;
    CTextObject *m_averageText = nullptr;
    CTextObject *m_deckTitle = nullptr;
    CTextObject *m_hintText = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_towersButton = nullptr;
    CVec2 m_backBase;
    CVec2 m_towersBase;
    SSlide m_deckSlide;  // deck panel y
    SSlide m_sideSlide;  // Back and Towers: 0 in place, 1 a screen width off
    SSlide m_barSlide;   // lobby bar y
    SSlide m_stripSlide; // strip y in the deck panel
    SSlide m_shadeSlide; // alpha of the lobby's shade over the collection
    CColouredQuad *m_collectionShade = nullptr;
    CExplodedPoppingObject *m_backBinPops = nullptr; // in the content root, lobby mode
    CPoppingObject *m_backPop = nullptr;
    CExplodedPoppingObject *m_lobbyPops = nullptr; // in the content root, lobby mode
    float m_leaveAfter = 0.0f;
    // The collection cards moving as they are dealt in or fall out (by index, read again each frame).
    struct SCardMotion
    {
        int index;
        float fromY;
        float toY;
        float fromX;
        float toX;
        float delay;
        float duration;
    };
    std::vector<SCardMotion> m_cardMotions;
    float m_cardTime = 0.0f;
    int m_cardItemCount = 0;
    CBasePositionableObject *m_lobbyBar = nullptr;
    CSprite *m_mapThumbnail = nullptr;
    CColouredQuad *m_thumbOuter = nullptr;
    CColouredQuad *m_thumbInner = nullptr;
    CCompoundSprite *m_burst = nullptr; // in the top layer
    float m_burstDelay = 0.0f;
    std::int32_t m_burstSlot = -1;
    CSpriteButton *m_binButton = nullptr;
    CSpriteButton *m_addDeckButton = nullptr;
    CBasePositionableObject *m_busy = nullptr; // in the top layer
    std::vector<CSpriteButton *> m_tabs;
    std::vector<CSpriteButton *> m_filterButtons;
    std::vector<CBaseButton *> m_stripButtons;

    // Selection and preview.
    CBattleCardDisplayItem *m_selected = nullptr; // in a list item
    CUIList *m_selectionList = nullptr;
    CBattleCardDisplayItem *m_highlight = nullptr; // in the top layer
    float m_highlightTime = 0.0f;
    // A replaced deck card's highlight: the card it changes to over the slot, and the wait before.
    const SBattleCardInfo *m_highlightSwapCard = nullptr;
    std::int32_t m_highlightSwapSlot = -1;
    float m_highlightSwapDelay = 0.0f;
    CBattleCardDisplayItem *m_fadingHighlight = nullptr; // in the top layer
    float m_highlightFade = 0.0f;
    CBattleCardDisplayItem *m_flying = nullptr; // in the top layer
    // The slot taking a tapped card: its old card (in the slot's item, over the new one) fading out after the
    // wait, then the new one growing in.
    struct SSlotFade
    {
        std::int32_t slot = -1;
        CBattleCardDisplayItem *old = nullptr;
        CBattleCardDisplayItem *shown = nullptr;
        float time = 0.0f;
    };
    SSlotFade m_slotFade;
    CVec2 m_flightFrom;
    CVec2 m_flightTo;
    float m_flightTime = 0.0f;
    CSpriteButton *m_infoButton = nullptr;          // on the highlight
    CBattleCardListItem *m_pressedItem = nullptr;
    float m_holdTimer = 0.0f;
    CBattleCardListItem *m_hoveredItem = nullptr;
    float m_hoverTime = 0.0f;
    bool m_hoveredThisFrame = false;
    CBattleCardDisplayItem *m_preview = nullptr; // in the top layer
    // The drag: the item the touch began on and its list, where it began and the collection's scroll then,
    // and the copy of its card in the top layer once the drag has begun.
    CBattleCardListItem *m_dragItem = nullptr;
    CUIList *m_dragList = nullptr;
    const SBattleCardInfo *m_dragCard = nullptr;
    CVec2 m_dragStart;
    CVec2 m_dragScroll;
    CBattleCardDisplayItem *m_dragCopy = nullptr;
    // One release acts as one tap: the pass in which a tap acted.
    std::uint64_t m_inputPass = 0;
    std::uint64_t m_tapPass = 0;
};
