/*
 * Shows the arena rooms as a scrolling deck of cards and takes the player from a press on one to
 * matchmaking, or to the store, an advert, a sign-in or another menu screen. Process drives the
 * states: wait for the settings, build, slide in, run, slide out. Most exits put a name in
 * m_nextAction and call TransitionOut, and LeaveToNextScreen reads that name when the slide ends.
 * An entry paid by advert also waits on advert events, tracked by m_waitingForAdEntry and its
 * clock. The match record is shared between visits, while the widgets hang under m_root and are
 * rebuilt as a set, so cached pointers must be dropped with them.
 */
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RoomScrollerItem.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/SpriteFromTexture.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/NewCardPopup.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryLabel.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryRules.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectPromotion.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectRules.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kRsLabelFont = "verodizu_30_yellow_grey_stroke";
// The room card's front, from its centre (y downwards): the room's picture above the rule name and icon, then
// the prize with its amount; the rule name fits the card's width less this much.
constexpr const char *kRsPrizeFont = "verodizu_30_black_stroke";
// RequestAssets lists this font and the club rule font by their literal names, so a change here
// has to be repeated there.
constexpr const char *kRsRuleFont = "verodizu_20_black_stroke";
// Picture 7 is the sprite "room_picture_7".
constexpr const char *kRsPicturePattern = "room_picture_%d";
constexpr float kRsPictureY = -104.0f;
constexpr float kRsRuleY = -68.0f;
constexpr float kRsRuleIconY = -70.0f;
// On the pictures 20-22 the rule row stands 35 units higher and the info button 36.
constexpr float kRsHighRowLift = 35.0f;
// On a high picture the info button goes from -44 to -44 - 36 = -80.
constexpr float kRsHighInfoLift = 36.0f;
constexpr float kRsInfoY = -44.0f;
constexpr const char *kRsClubRuleFont = "banner_red_stroke";
constexpr const char *kRsCardFolder = "Assets/JSON/UILayout/Championship/";
constexpr float kRsChallengeFrontY = -123.0f;
constexpr float kRsChallengeBackY = -127.0f;
constexpr float kRsRoomFullY = 20.0f;
constexpr float kRsRuleIconInset = 25.0f;
constexpr float kRsRuleIconScale = 0.9f;
constexpr float kRsRuleRoom = 90.0f;
// The card's back: the rules display's area.
constexpr float kRsRulesWidth = 187.0f;
constexpr float kRsRulesHeight = 230.0f;
constexpr float kRsPrizeY = -45.0f;
constexpr float kRsPrizeAmountY = -25.0f;
constexpr float kRsPrizeScale = 1.35f;
constexpr const char *kRsNoRoomsFont = "verodizu_30_black_stroke";
constexpr const char *kRsSheet = "lobby_screen";
constexpr float kRsPopupPriority = -10.0f;
constexpr std::int32_t kRsPopupDepth = -10;
// Init tests the same mode as a plain 3 when it decides about the upgrades button.
constexpr std::int32_t kRsCardBattleMode = 3;
// The bottom button's and the banner's pop: in and out over 0.2 s; the one coming in waits 0.1 s.
constexpr float kRsPopSeconds = 0.2f;
constexpr float kRsPopDelay = 0.1f;
constexpr const char *kRsBadgeFolder = "Assets/JSON/UILayout/";
constexpr float kRsDotGap = 20.0f;
constexpr float kRsDotDim = 0.5f;
constexpr const char *kRsRoomUpdateTitle = "ROOM UPDATE";
constexpr const char *kRsOnlineChangedText = "Room availability changed!\n\nThe battle rooms will be reloaded.";
constexpr const char *kRsRulesChangedText = "Game rules have been updated!\n\nThe battle rooms will be reloaded.";
constexpr const char *kRsNotConnectedTitle = "NOT CONNECTED!";
constexpr const char *kRsNotConnectedText = "Unable to detect an internet connection, please connect to a network";
// The profile remembers the intro under this key; another key would show it again to players who
// have seen it.
constexpr const char *kRsChampionshipHelp = "ChampionshipBracketIntro";
constexpr const char *kRsChampionshipPicture = "battle_arena_rules.json";
constexpr const char *kRsChampionshipText =
    "1) Medallion entry fee to each arena.\n2) Winner takes all.\n3) Keep an eye out for Club Arenas as they have "
    "special new rulesets and maps to play with.\n\nGet medallions by winning, playing Assault or Defensive modes, "
    "watching videos, or from the Store.";
constexpr const char *kRsSignInText =
    "If you want to compete in the most prestigious arenas, you'll need to log in or create a Tavrock account.\n\nIt "
    "only takes a moment and backs up your data, unlocks tournaments, clans and leaderboards!";
constexpr const char *kRsFreeEnergyText = "Get some free energy before your next battle!\nWatch this short Ad";
constexpr const char *kRsFreeMedallionsText = "Get some free medallions before your next battle!\nWatch this short Ad";
constexpr const char *kRsOfferPlacement = "ChampBracketPrompt";
// The text is its own localisation key as well as the pattern, so an edit changes the key too. The
// %s takes a period already put into words by ShowClubRoomInfo.
constexpr const char *kRsClubInfoText = "This is a super special Club Room.\nNon-members can try Club Rooms once every "
                                      "%s. If you love them, then Join the Club!";

// Kept between visits: the record the screen was last opened with.
SMatchMakingScreenData &RoomSelectMatchData()
{
    // A single record for all instances: it outlives the screen, so a visit without data goes on
    // with the last one until ResetStatics.
    static SMatchMakingScreenData data;
    return data;
}

float RoomSelectLerp(float from, float to, float t)
{
    // t is not clamped; ProcessSlide keeps it between 0 and 1.
    return from + (to - from) * t;
}
} // namespace

CRoomSelectScreen::CRoomSelectScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    // From here on the advert manager can reach this screen through AdFinished, even before Init
    // has run.
    if (bundle != nullptr && bundle->m_pAdManager != nullptr)
        IAdListener::Register(bundle->m_pAdManager->GetListeners());
}

CRoomSelectScreen::~CRoomSelectScreen()
{
    // Uninit makes the same two calls. Both helpers reset their pointers, so the second round
    // finds nothing left to delete.
    DeleteLoadingWidgets();
    DeleteObjects();
}

// The overlay and the loading text are not under m_root, so DeleteObjects does not reach them and
// they survive a rebuild of the rooms.
void CRoomSelectScreen::DeleteLoadingWidgets()
{
    // Children belong to the tree: they go first.
    for (CBasePositionableObject *widget : {m_loadingOverlay, static_cast<CBasePositionableObject *>(m_loadingText)})
        if (widget != nullptr)
        {
            widget->DeleteChildren();
            delete widget;
        }
    // Process, Draw and the advert handlers test these pointers, so they must not keep the old
    // addresses.
    m_loadingOverlay = nullptr;
    m_loadingText = nullptr;
}

const SMatchMakingScreenData &CRoomSelectScreen::GetCurrentMatchData()
{
    return RoomSelectMatchData();
}

void CRoomSelectScreen::ResetStatics()
{
    // Both the shared record and the remembered room go, so the next visit starts with no room
    // carried over.
    RoomSelectMatchData() = SMatchMakingScreenData();
    NRoomSelect::ResetRoomMemory();
}

void CRoomSelectScreen::RequestAssets()
{
    // The prize font has the same name as kRsNoRoomsFont and is covered by that request.
    for (const char *font : {"verodizu_36", kRsLabelFont, kRsNoRoomsFont, "verodizu_24", "verodizu_24_black_stroke",
                             "verodizu_20_black_stroke", "banner_red_stroke", "info_gold_stroke",
                             "info_white_stroke", PopupParts::kBodyFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", kRsSheet, "championship", "championship_rooms", "rule_icons",
                              "shop_currency", "shop_towers", "daily_spin"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

bool CRoomSelectScreen::Online() const
{
    // A missing app counts as offline; a connectivity other than 0 counts as online, whatever its
    // kind.
    CApp *app = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pApp : nullptr;
    return app != nullptr && app->GetConnectivity() != 0;
}

std::int64_t CRoomSelectScreen::Now() const
{
    // Without a manager the time reads 0, at which a limited room with a later start counts as not
    // open yet.
    QXManager *manager = QXManager::Instance();
    return manager != nullptr ? manager->GetServerTime() : 0;
}

void CRoomSelectScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The starting value for the comparison in Process: the alert about room availability appears
    // only when the connection differs from it.
    m_offline = !Online();
    // Two kinds of record can open the screen. Data of another kind, or none, leaves the match
    // record of the last visit in force.
    if (const auto *record = dynamic_cast<const SMatchMakingScreenData *>(data))
        RoomSelectMatchData() = *record;
    else if (const auto *after = dynamic_cast<const SRoomSelectScreenData *>(data))
    {
        if (after->matchData != nullptr)
            RoomSelectMatchData() = *after->matchData;
        // The button stands in the same place as the deck button, which mode 3 needs, so it is
        // never asked for in that mode.
        m_showUpgradesButton = after->showNewTowers && RoomSelectMatchData().iGameMode != 3;
    }
    // Without an event manager the settings event cannot arrive, and the timeout in Process is
    // what builds the rooms.
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
    {
        CObserver<CSKUSettingsProcessed>::Subscribe(events);
        CObserver<CSKUFieldUpdatedEvent>::Subscribe(events);
        CObserver<CGameStateCheckCompleteEvent>::Subscribe(events);
        CObserver<CAdRewardEvent>::Subscribe(events);
        CObserver<CAdWillNotShow>::Subscribe(events);
        CObserver<CAdRewardPopupAcceptedEvent>::Subscribe(events);
        events->SendEvent(new CHideEarnMedallionsEvent());
        events->SendEvent(new CHideEarnEnergyEvent());
        events->SendEvent(new CHideTitleEvent());
    }
    // Both popups depend on the game mode, so the match record has to be settled before they are
    // considered.
    ShowChampionshipIntro();
    ShowCardPromotion();

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    SSpriteInfo *wheel = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRsSheet, "loading_wheel")
                                                      : nullptr;
    // A dark shade with a spinner over the whole screen, hidden until an entry by advert begins.
    // It is made here and not in CreateObjects because it must not go away when the rooms are
    // rebuilt.
    m_loadingOverlay = new CBasePositionableObject();
    auto *shade = new CSprite(m_pTextureManager != nullptr
                                  ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "white_square")
                                  : nullptr);
    shade->SetSize(width, height);
    shade->SetPosition(width * 0.5f, height * 0.5f);
    shade->SetColour(CRGBA(0, 0, 0, 150), CSprite::kAllCorners);
    m_loadingOverlay->AddChild(shade);
    auto *overlaySpinner = new CSpinner(wheel);
    overlaySpinner->SetPosition(width * 0.5f, height * 0.5f);
    m_loadingOverlay->AddChild(overlaySpinner);
    m_loadingOverlay->SetShown(false);
    // Shown by Process once the settings have taken a second; its spinner turns 50 units below the
    // text.
    m_loadingText = PopupParts::MakeText(m_pFontManager, kRsLabelFont, "Loading battle rooms...", SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    m_loadingText->SetPosition(width * 0.5f, height * 0.5f);
    auto *textSpinner = new CSpinner(wheel);
    textSpinner->SetPosition(0.0f, 50.0f);
    m_loadingText->AddChild(textSpinner);
    m_loadingText->SetShown(false);
    RegisterText("loading", m_loadingText);
}

void CRoomSelectScreen::ShowChampionshipIntro()
{
    // The arena's rules are shown once per profile, on the first visit.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Only mode 2 shows the intro, and without a profile nothing could record that it was seen, so
    // it is left out.
    if (RoomSelectMatchData().iGameMode != 2 || profile == nullptr || profile->HasViewedScreenHelp(kRsChampionshipHelp))
        return;
    // Marked and saved before the alert opens, so closing the game while it shows does not bring
    // it back.
    profile->SetViewedScreenHelp(kRsChampionshipHelp, true);
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    SAlertScreenData data(this, std::string(), kRsChampionshipText);
    data.sHeaderCompound = kRsChampionshipPicture;
    OpenAlert(data);
}

void CRoomSelectScreen::ShowCardPromotion()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // The spotlight card is chosen by the clock, so nothing is promoted until the server time is
    // known.
    if (RoomSelectMatchData().iGameMode != kRsCardBattleMode || profile == nullptr || cards == nullptr ||
        events == nullptr || !profile->IsServerTimeSynced())
        return;
    // A negative time is raised to 0 before the cast; -1 would otherwise become the largest
    // unsigned value.
    const auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(0, profile->ServerNowMS()));
    const SBattleCardInfo *spotlight = cards->GetSpotlightCard(now);
    if (spotlight == nullptr)
        return;
    // The inputs gather the last promotion shown, the current card and the next one, and
    // ShouldShowCardPromotion decides from these alone.
    NRoomSelect::SCardPromotionInputs inputs;
    inputs.nowMs = now;
    inputs.lastPopupMs = profile->m_social.LastPromoPopupTime;
    inputs.lastPopupCard = profile->m_social.LastPromoPopupCard;
    inputs.spotlightCard = spotlight->name;
    inputs.meetsSpotlight = profile->MeetsCardUnlockRequirements(*spotlight);
    // When the next card is not known, nextCard and meetsNext keep their defaults.
    if (!cards->IsUpcomingSpotlightCardUnknown(now))
        if (const SBattleCardInfo *next = cards->GetUpcomingSpotlightCard(now))
        {
            inputs.nextCard = next->name;
            inputs.meetsNext = profile->MeetsCardUnlockRequirements(*next);
        }
    if (!NRoomSelect::ShouldShowCardPromotion(inputs))
        return;
    events->SendEvent(new COpenMenuPopupEvent("CardPromotionPopup", kRsPopupDepth, nullptr, true, true));
    // The time and card just shown become the lastPopupMs and lastPopupCard of the next visit.
    // They are written after the rule has passed, so a refused promotion does not count as shown.
    profile->m_social.LastPromoPopupTime = now;
    profile->m_social.LastPromoPopupCard = spotlight->name;
    profile->MarkDirty();
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

// Called when the slide in ends, so the popups open over a screen that stands still. An empty list
// of new cards returns before the profile is marked or saved.
void CRoomSelectScreen::ShowNewCardPopups()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (RoomSelectMatchData().iGameMode != kRsCardBattleMode || profile == nullptr || cards == nullptr ||
        events == nullptr || profile->m_social.NewCards.empty())
        return;
    // The names are collected in the card list's own order and given to NewCardsToAnnounce along
    // with the new and the seen cards.
    std::vector<std::string> order;
    for (std::uint32_t i = 0; i < cards->GetCount(); ++i)
        if (const SBattleCardInfo *card = cards->GetInfo(i))
            order.push_back(card->name);
    // A reference into the profile: adding to it below is what records a card as announced. The
    // range of the loop is computed once, before the first card is added.
    std::vector<std::string> &seen = profile->m_social.SeenUnlockPopupCards;
    for (const std::string &card : NRoomSelect::NewCardsToAnnounce(order, profile->m_social.NewCards, seen))
    {
        // Each popup gets a record of its own, since several events may be under way at once.
        auto *data = new SNewCardPopupData();
        data->cardName = card;
        data->card = cards->GetInfo(card, false);
        events->SendEvent(new COpenMenuPopupEvent("NewCardPopup", kRsPopupDepth, data, false, false));
        seen.push_back(card);
    }
    // One mark and one save cover the whole batch.
    profile->MarkDirty();
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

void CRoomSelectScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // Online, the rooms wait for fresh settings so that the cards are not built from old ones.
    // Offline there is nothing to wait for, and they are built at once from the lists in memory.
    if (Online())
    {
        // A refresh is asked for only after a finished download; otherwise the screen just waits
        // for the settings.
        if (QXSKUSettings::Instance().IsDownloadComplete())
            QXSKUSettings::Instance().Refresh(1);
        m_settingsWaitTime = 0.0f;
        m_state = eRoomSelect_WaitingForSettings;
    }
    else
    {
        CreateObjects();
        // The slide starts on the next Process, which finds this state and calls TransitionIn.
        m_state = eRoomSelect_Built;
    }
}

void CRoomSelectScreen::OnAppBecomeActive()
{
    CZorbsBaseScreen::OnAppBecomeActive();
    if (QXSKUSettings::Instance().IsDownloadComplete())
        QXSKUSettings::Instance().Refresh(1);
}

// Has two uses: a parked screen goes back to waiting for settings and is rebuilt later, while in
// any other state the slide in starts right away.
bool CRoomSelectScreen::TransitionIn()
{
    if (m_state == eRoomSelect_Parked)
    {
        if (QXSKUSettings::Instance().IsDownloadComplete())
            QXSKUSettings::Instance().Refresh(1);
        m_settingsWaitTime = 0.0f;
        m_state = eRoomSelect_WaitingForSettings;
        return true;
    }
    // m_slidingIn gives ProcessSlide its direction and the state tells it what to do at the end,
    // so the two must be set together.
    m_slidingIn = true;
    m_slideClock = 0.0f;
    m_state = eRoomSelect_SlidingIn;
    return true;
}

void CRoomSelectScreen::TransitionOut()
{
    // Dropped so that Process does not start a second slide for a request this one already serves.
    // m_nextAction is left untouched, which lets callers set it before or after the call.
    m_pendingLeave = false;
    m_slidingIn = false;
    m_slideClock = 0.0f;
    m_state = eRoomSelect_SlidingOut;
}

void CRoomSelectScreen::GoBack()
{
    TransitionOut();
    // Setting the action after TransitionOut works because it is read only when the slide has
    // ended.
    m_nextAction = "MainMenu";
}

bool CRoomSelectScreen::Resume(const std::string &screenName)
{
    // Only a parked screen can be resumed, and only under its own name; other calls change
    // nothing.
    if (screenName != kName || m_state != eRoomSelect_Parked)
        return false;
    return TransitionIn();
}

// Slides the rooms out; LeaveToNextScreen then builds them anew and slides them back in, on the
// same screen object.
void CRoomSelectScreen::ReloadRooms()
{
    TransitionOut();
    m_nextAction = "Reload";
}

bool CRoomSelectScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // A refusal comes before data is moved, so the caller keeps it. A held press, a slide out and
    // an earlier request each block a new one.
    if (m_pending.IsHolding() || m_state == eRoomSelect_SlidingOut || m_state == eRoomSelect_Parked || m_pendingLeave)
        return false;
    // These two screens travel with their data and are opened by name from the "Store" and
    // "GenericScreenJump" actions. Another name becomes the action itself, and its data is not
    // taken.
    if (screenName == "StoreScreen" || screenName == "TowersShopScreen")
    {
        m_sNextScreenName = screenName;
        m_pNextScreenData = std::move(data);
        m_nextAction = screenName == "StoreScreen" ? "Store" : "GenericScreenJump";
    }
    else
        m_nextAction = screenName;
    // While waiting or sliding in, the request is only noted; Process carries it out when the
    // state allows.
    if (m_state == eRoomSelect_Running)
        TransitionOut();
    else
        m_pendingLeave = true;
    return true;
}

bool CRoomSelectScreen::IsIdle() const
{
    // The parent may be something other than the main menu; then there is no menu popup to wait
    // for.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    return m_state == eRoomSelect_Running && !m_pending.IsHolding() && !m_waitingForAdEntry &&
           (menu == nullptr || !menu->IsMenuPopupOpen());
}

bool CRoomSelectScreen::HandleBackButton()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    // In these cases false is returned and nothing changes, so a popup or a press under way is not
    // disturbed.
    if (m_state != eRoomSelect_Running || m_pending.IsHolding() || (menu != nullptr && menu->IsMenuPopupOpen()))
        return false;
    TransitionOut();
    m_nextAction = "Back";
    return true;
}

// --- Widgets ----------------------------------------------------------------------------------------

void CRoomSelectScreen::CreateObjects()
{
    // A parked screen built again drops its earlier set first.
    DeleteObjects();
    ++m_buildCount;
    // The groups hang straight under the root, so each can slide from its own edge.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);

    // The slide ends with this group at half the screen's width, so an x of 0 inside it is the
    // middle of the screen.
    m_roomsRoot = new CBasePositionableObject();
    m_root.AddChild(m_roomsRoot);
    // The deck comes first because the number of dots depends on how many cards it received.
    CreateRoomDeck(m_roomsRoot);

    const std::int32_t rooms = m_deck != nullptr ? m_deck->GetItemCount() : 0;
    const std::int32_t dots = NRoomSelect::ScrollDotCount(rooms);
    SSpriteInfo *dot = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRsSheet, "scroll_dot") : nullptr;
    for (std::int32_t i = 0; i < dots; ++i)
    {
        auto *sprite = new CSprite(dot);
        // The dots are centred around 0: five of them stand at -40, -20, 0, 20 and 40, four at
        // -30, -10, 10 and 30.
        sprite->SetPosition((static_cast<float>(i) - static_cast<float>(dots - 1) * 0.5f) * kRsDotGap, height - 60.0f);
        sprite->SetAlphaF(kRsDotDim, CSprite::kAllCorners);
        m_roomsRoot->AddChild(sprite);
        // Borrowed pointers for RefreshRoomCards; the sprites belong to the tree.
        m_scrollDots.push_back(sprite);
    }

    m_backGroup = new CBasePositionableObject();
    m_root.AddChild(m_backGroup);
    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                                  "back_button.json", "Back", this);
    // Half the button's width plus 5 leaves a margin of 5: a button 120 wide is centred at x 65.
    // The vertical margin is 2.
    m_backButton->SetPosition(PopupParts::Snap(m_backButton->GetScaledWidth() * 0.5f + 5.0f),
                              PopupParts::Snap(height - m_backButton->GetScaledHeight() * 0.5f - 2.0f));
    CTextObject *backLabel =
        PopupParts::MakeText(m_pFontManager, kRsLabelFont, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    PopupParts::CentreCaption(*backLabel, *m_backButton);
    m_backButton->AddChild(backLabel);
    m_backGroup->AddChild(m_backButton);
    AddButton(m_backButton);

    m_leaderboardGroup = new CBasePositionableObject();
    m_root.AddChild(m_leaderboardGroup);
    m_leaderboardButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/",
                                                         "small_leaderboard_button.json", "Leaderboard", this);
    m_leaderboardButton->SetPosition(PopupParts::Snap(width - m_leaderboardButton->GetScaledWidth() * 0.5f - 5.0f),
                                     PopupParts::Snap(height - m_leaderboardButton->GetScaledHeight() * 0.5f - 2.0f));
    CTextObject *leaderboardLabel = PopupParts::MakeText(m_pFontManager, kRsLabelFont, "WEEKLY\nCOMPETITION",
                                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    leaderboardLabel->SetScale(0.72f, 0.72f);
    m_leaderboardButton->AddChild(leaderboardLabel);
    m_leaderboardGroup->AddChild(m_leaderboardButton);
    AddButton(m_leaderboardButton);

    m_bottomGroup = new CBasePositionableObject();
    m_root.AddChild(m_bottomGroup);
    CreateBottomButton(m_bottomGroup);
    // With y running down, the centre less half the height is the top edge of the Back button, so
    // that button must already be placed.
    CreateCrossPromo(m_bottomGroup, m_backButton->GetPosition().y - m_backButton->GetScaledHeight() * 0.5f);

    // The groups start off the screen, each on the side it slides in from, so a frame drawn before
    // the slide begins does not show them in place.
    m_backGroup->SetPosition(-width, 0.0f);
    m_leaderboardGroup->SetPosition(width, 0.0f);
    m_bottomGroup->SetPosition(0.0f, height);
    m_roomsRoot->SetPosition(2.0f * width, 0.0f);

    // The player figures shown at first come from what is already known; the handler of
    // CGameStateCheckCompleteEvent rewrites them later.
    m_activePlayers.Request(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr);
    // Set last: it opens the per-frame refresh in Process, which counts on the deck and dots being
    // there.
    m_objectsCreated = true;
}

// Makes at most one button for the middle of the bottom row: new towers if asked for and present,
// else the deck editor in card battles, else nothing.
void CRoomSelectScreen::CreateBottomButton(CBasePositionableObject *parent)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Starts hidden, so the button appears only through PopIn, here or in UpdateCrossPromo.
    m_bottomPopper = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut,
                                        eTransition_QuadOut, kRsPopSeconds);
    parent->AddChild(m_bottomPopper);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const auto compound = [this](const char *file) {
        SCompoundSprite *definition =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kRsBadgeFolder, file) : nullptr;
        return new CCompoundSprite(CVec2(), definition, nullptr);
    };
    // The chosen widget is kept under two base types: as a button for the input list and as a
    // positionable object for the tree and its measures.
    CBaseButton *button = nullptr;
    CBasePositionableObject *widget = nullptr;
    // Both are needed: the data that opened the screen asked for the button, and the profile still
    // has new items to count.
    if (m_showUpgradesButton && profile != nullptr && profile->HasNewItems())
    {
        SSpriteInfo *face = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRsSheet, "unlock_button_purple")
                                                         : nullptr;
        auto *upgrades = new CSpriteChangeButton(m_pInput, "Upgrades", face, face, nullptr, "TAP", true, 0.0f, 0.0f);
        upgrades->SetScale(0.9f, 0.9f);
        upgrades->AddDelegate({0xF, eButtonEvent_Clicked, this});
        CTextObject *label = PopupParts::MakeText(m_pFontManager, kRsLabelFont, "NEW TOWERS\nAVAILABLE",
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        label->SetPosition(0.0f, -5.0f);
        upgrades->AddChild(label);
        RegisterText("bottomLabel", label);
        CCompoundSprite *badge = compound("notification_circle_animation.json");
        // Places the badge at the upper right corner, 8 units in on both axes: a face of 200 by 80
        // puts it at (92, -32).
        badge->SetPosition(upgrades->GetWidth() * 0.5f - 8.0f, -upgrades->GetHeight() * 0.5f + 8.0f);
        CTextObject *count = PopupParts::MakeText(m_pFontManager, "verodizu_36", std::to_string(profile->GetNumNewItems()),
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        count->SetScale(0.5f, 0.5f);
        badge->AddChild(count);
        upgrades->AddChild(badge);
        m_bottomBadge = badge;
        RegisterText("newItems", count);
        button = upgrades;
        widget = upgrades;
    }
    else if (RoomSelectMatchData().iGameMode == kRsCardBattleMode)
    {
        CFlashingButton *deck = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kRsBadgeFolder,
                                                               "edit_deck_button.json", "Deck", this);
        CTextObject *label = PopupParts::MakeText(m_pFontManager, kRsLabelFont, "EDIT DECK   ", SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_CENTRE);
        label->SetPosition(0.0f, -5.0f);
        deck->AddChild(label);
        RegisterText("bottomLabel", label);
        // The badge until the deck screen was seen once, and while a card is new.
        const bool quiet = profile != nullptr && profile->m_social.NewCards.empty() &&
                           profile->HasSeenOfferInitial("VeteranCardUpdate");
        // Without a profile quiet is false, so the badge is shown.
        if (!quiet)
        {
            CCompoundSprite *badge = compound("notification_animation.json");
            badge->SetPosition(deck->GetScaledWidth() * 0.5f - 10.0f, -deck->GetScaledHeight() * 0.5f + 8.0f);
            deck->AddChild(badge);
            m_bottomBadge = badge;
        }
        button = deck;
        widget = deck;
    }
    // The empty popper stays in the tree, and UpdateCrossPromo can still pop it in and out with
    // nothing to see.
    if (button == nullptr)
        return;
    m_bottomButton = button;
    m_bottomPopper->AddChild(widget);
    // The popper carries the position and the button sits at its origin, so the pop grows from the
    // button's middle.
    m_bottomPopper->SetPosition(PopupParts::Snap(width * 0.5f),
                                PopupParts::Snap(height - widget->GetScaledHeight() * 0.5f - 2.0f));
    AddButton(button);
    m_bottomPopper->PopIn(0.0f);
}

// Builds the banner for an arena promotion, which shares the bottom place with the ordinary button
// and appears only while its room is centred.
void CRoomSelectScreen::CreateCrossPromo(CBasePositionableObject *parent, float rowTop)
{
    // Cleared before any early return, so a rebuild without a promotion does not keep the room and
    // address of the last one; an empty room name switches UpdateCrossPromo off.
    m_crossPromoRoom.clear();
    m_crossPromoURL.clear();
    QXManager *web = QXManager::Instance();
    QXCrossPromo *promos = web != nullptr ? web->GetCrossPromo() : nullptr;
    if (!QXAssert(promos != nullptr, "Missing cross promo") || promos->GetPromos().empty())
        return;
    const SQXPromo *promo = promos->FindPromo("arena");
    if (promo == nullptr)
        return;
    // The sheet's name comes with the promotion, so RequestAssets cannot list it and it is asked
    // for here, before the button uses it.
    StartUsingAsset(CAssetBag::eAssetType_Texture, promo->textureName);
    m_crossPromoPopper = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut,
                                            eTransition_QuadOut, kRsPopSeconds);
    parent->AddChild(m_crossPromoPopper);
    m_crossPromoButton =
        new CSpriteButtonFromTexture(m_pInput, "CrossPromo", promo->textureName, m_pTextureManager, true, 0.0f, 0.0f);
    m_crossPromoButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // Hidden and disabled until its room is centred, so it takes no press meant for the button in
    // the same place.
    m_crossPromoButton->SetShown(false);
    m_crossPromoButton->SetDisabled(true);
    m_crossPromoPopper->AddChild(m_crossPromoButton);
    m_crossPromoPopper->SetPosition(PopupParts::Snap(static_cast<float>(GetScreenMetrics()->logicalWidth) * 0.5f),
                                    PopupParts::Snap(rowTop + 6.0f));
    AddButton(m_crossPromoButton);
    // The tags tie the banner to a room; if they give none, the name stays empty and the banner is
    // never shown.
    m_crossPromoRoom = NRoomSelect::CrossPromoRoomOfTags(promo->tags);
    m_crossPromoURL = promo->link;
}

// Called each frame once the widgets exist, and swaps the banner and the ordinary bottom button as
// the centred room changes.
void CRoomSelectScreen::UpdateCrossPromo()
{
    if (m_crossPromoRoom.empty() || m_crossPromoPopper == nullptr)
        return;
    // An empty deck gives position -1, for which CardAt returns null, and that counts as not
    // promoted.
    const CRoomScrollerItem *centred = CardAt(GetCentredRoom());
    const bool promoted = centred != nullptr && centred->GetRoomName() == m_crossPromoRoom;
    // Exactly one side goes in and the other out; the one going in may be absent, so both are
    // tested before use.
    CPoppingObject *in = promoted ? m_crossPromoPopper : m_bottomPopper;
    CPoppingObject *out = promoted ? m_bottomPopper : m_crossPromoPopper;
    if (out != nullptr)
        out->PopOut(0.0f);
    if (in != nullptr)
        in->PopIn(kRsPopDelay);
    // Visibility and input follow the same flag, which keeps a hidden banner from being pressed.
    m_crossPromoButton->SetShown(promoted);
    m_crossPromoButton->SetDisabled(!promoted);
}

void CRoomSelectScreen::OpenCrossPromo()
{
    if (m_crossPromoURL.empty())
        return;
    // Logged before the address is checked, so a refused address still counts as a click.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("CrossPromoClick")
                                          .AddAnalyticsString("clicked", "1")
                                          .AddAnalyticsString("type", "arena")
                                          .AddAnalyticsString("URL", m_crossPromoURL),
                                      true, 0, 2);
    // The address comes from the promotion document: only https on an allowed host is opened.
    if (CVornSpecialEvents::IsAllowedURL(m_crossPromoURL))
        CCore::OpenURL(m_crossPromoURL);
    else
        QX_PRINT("Promotion address refused: not https on an allowed host");
}

void CRoomSelectScreen::OpenWithData(const std::string &screenName, std::unique_ptr<IScreenData> data)
{
    // The main menu opens the screen itself and takes the data with it; the rest of the method
    // serves a screen shown without that menu.
    if (auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent()))
    {
        menu->OpenSubScreen(screenName, std::move(data));
        return;
    }
    CBaseScreen *parent = GetParent() != nullptr ? GetParent() : m_pScreenManager;
    CZorbsBaseScreen *screen = GetScreenForParadigm(screenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (parent == nullptr || screen == nullptr)
    {
        // Only the parent may be missing, in which case the new screen has no owner yet; deleting
        // null does nothing.
        delete screen;
        return;
    }
    // The member keeps the data alive after this method returns, until the next call replaces it.
    m_openedData = std::move(data);
    parent->AddScreen(screen, m_openedData.get(), 0, -1.0f);
}

// Takes the widgets apart in a fixed order: first the lists that point at them, then the cached
// pointers, then the tree itself. Deleting the tree earlier would leave the input and text lists
// with dead pointers.
void CRoomSelectScreen::DeleteObjects()
{
    // A held press points at a button that is about to be deleted.
    m_pending.Clear();
    for (CBaseButton *button : m_cardButtons)
        RemoveButton(button);
    // These buttons are deleted with their cards, so the list must not outlive the tree.
    m_cardButtons.clear();
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_backButton), static_cast<CBaseButton *>(m_leaderboardButton),
                                m_bottomButton, static_cast<CBaseButton *>(m_crossPromoButton)})
        if (button != nullptr)
            RemoveButton(button);
    m_bottomButton = nullptr;
    m_bottomBadge = nullptr;
    m_crossPromoButton = nullptr;
    m_bottomPopper = m_crossPromoPopper = nullptr;
    UnregisterText("newItems");
    UnregisterText("bottomLabel");
    for (const auto &named : std::vector<std::string> {"noRooms"})
        UnregisterText(named);
    // The names are read from the cards through m_deck, so this must run before that pointer is
    // cleared below.
    for (CRoomScrollerItem *card : GetCards())
        for (const char *prefix : {"players_", "label_", "awakens_", "timer_"})
            UnregisterText(prefix + card->GetRoomName());
    m_backButton = m_leaderboardButton = nullptr;
    m_scrollDots.clear();
    m_deck = nullptr;
    m_backGroup = m_leaderboardGroup = m_bottomGroup = m_roomsRoot = nullptr;
    // Deletes the widgets whose pointers were just cleared; the tree owns them.
    m_root.DeleteChildren();
    m_objectsCreated = false;
}

void CRoomSelectScreen::CreateRoomDeck(CBasePositionableObject *parent)
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // Done first, because the count and the selection below read the same list.
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms();
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // The deck is never narrower than 16:9: a screen of 1024 by 768 gets 768 * 16 / 9 = 1365.
    // ProcessSlide uses the same formula for the starting place.
    const float deckWidth = std::max(height * 16.0f / 9.0f, width);
    m_deck = new CDeck(this, 0.0f, height * 0.5f, deckWidth, height);
    // Step and spacing share kCardStep, so one scroll unit is one card; the scroll position can
    // then be read as a card number.
    m_deck->m_step = CVec2(kCardStep, 0.0f);
    m_deck->m_spacing = kCardStep;
    m_deck->m_snapToItems = true;
    m_deck->m_flingEnabled = true;
    m_deck->m_wheelStepsByItem = true;
    m_deck->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    parent->AddChild(m_deck);

    // The empty deck stays in the tree beside the message, so code that tests m_deck still works
    // and finds no cards.
    if (rooms == nullptr || rooms->GetCount() == 0)
    {
        CTextObject *none = PopupParts::MakeText(m_pFontManager, kRsNoRoomsFont, "No Arena rooms available.",
                                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        none->SetPosition(0.0f, height * 0.5f);
        parent->AddChild(none);
        RegisterText("noRooms", none);
        return;
    }
    const SMatchMakingScreenData &match = RoomSelectMatchData();
    // m_pSystemPointers needs no test here, since the room list was reached through it.
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const bool club = profile != nullptr && profile->HasClubRoomEntryPremium();
    const std::uint64_t medallions = profile != nullptr ? profile->GetMedallions() : 0;
    const std::vector<NRoomSelect::SDeckRoom> deck =
        NRoomSelect::SelectDeckRooms(*rooms, match.iGameMode, club, match.bPrivate, Now());

    // Collects, over the deck, what ChooseCentredRoom weighs: the room asked for, the last one the
    // player can afford and the last such club room.
    NRoomSelect::SCentringInputs centring;
    centring.gameMode = match.iGameMode;
    for (const NRoomSelect::SDeckRoom &entry : deck)
    {
        // An entry names two rooms: the one listed, which decides whether the card is enabled, and
        // the one shown, which supplies everything else.
        const RoomInfo &shown = *entry.shown;
        // The list position lets RoomOf find the room again later, so it must match its index in
        // m_pRoomList.
        auto *item = new CRoomScrollerItem(shown.name, static_cast<std::int32_t>(shown.listPosition));
        CreateRoomCard(*item, shown, entry.listed->enabled);
        m_deck->AddItem(item);
        // Counted in step with AddItem, so it is the card's place in the deck.
        const std::int32_t position = centring.count++;
        // Having exactly the cost is enough: 500 medallions afford a room of 500. A negative cost
        // is treated as 0.
        const bool affordable = medallions >= static_cast<std::uint64_t>(std::max(0, shown.entryCost));
        if (affordable)
        {
            // Overwritten by each later match, so the last affordable card in deck order remains.
            centring.lastAffordable = position;
            if (shown.IsClubRoom())
                centring.lastAffordableClub = position;
        }
        // The room's name has priority; sRoomID is compared only when sRoomName is empty.
        if (!match.sRoomName.empty() ? shown.name == match.sRoomName : shown.name == match.sRoomID)
            centring.preselected = position;
    }
    const std::int32_t centred = NRoomSelect::ChooseCentredRoom(centring);
    // The scroll position runs negative: centring card 3 means -3. GetCentredRoom turns the sign
    // back.
    m_deck->SetScrollPosition(-static_cast<float>(centred));
}

void CRoomSelectScreen::CreateRoomCard(CRoomScrollerItem &item, const RoomInfo &room, bool enabled)
{
    // LoadCard builds the card from this description, so it has to be complete before the call.
    SRoomCardLook look;
    look.club = room.IsClubRoom();
    look.challenge = room.roomTypes.count("Challenge") != 0;
    look.watchAd = room.watchAdToEnter;
    look.enabled = enabled;
    CFlipCard *card = item.LoadCard(m_pTextureManager, m_pFontManager, m_pInput, look);
    // A card that could not be loaded stays in the deck without widgets, which is why later code
    // tests each part of an item for null.
    if (card == nullptr)
        return;
    card->SetSide(0);
    for (CSpriteChangeButton *button :
         {item.m_entryButton, item.m_secondButton, item.m_thirdButton, item.m_closeButton})
    {
        if (button == nullptr)
            continue;
        // The press is wanted as well as the click: ButtonPressed stops the deck from being
        // dragged on the first and acts on the second.
        button->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, this});
        AddButton(button);
        // Kept apart so that DeleteObjects can take the buttons out of the input list before their
        // cards are deleted.
        m_cardButtons.push_back(button);
    }
    if (item.m_secondButton != nullptr)
    {
        CTextObject *watch = PopupParts::MakeText(m_pFontManager, kRsLabelFont, "Watch Ad\nfor FREE\nEntry",
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        watch->SetScale(0.7f, 0.7f);
        watch->SetPosition(0.0f, -5.0f);
        item.m_secondButton->AddChild(watch);
    }
    const std::uint64_t now = static_cast<std::uint64_t>(std::max<std::int64_t>(0, Now()));
    // Only the start is tested here, and it is inclusive: a room starting at 1000 is open at 1000.
    // RefreshLimitedTimeCards deals with the end.
    const bool available = !room.limitedTime || room.startTime <= now;
    item.SetUnlocked(available);
    if (item.m_entryButton != nullptr)
    {
        // The card of a room still to open is shown, but its entry button takes no press until the
        // window opens.
        item.m_entryButton->SetDisabled(!available);
        if (available)
            BuildEntryLabel(item, room);
        else
        {
            // A room not open yet counts down to its start on the disabled button.
            item.m_lockText = PopupParts::MakeText(m_pFontManager, "verodizu_24_black_stroke", "",
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            item.m_entryButton->AddChild(item.m_lockText);
            RegisterText("awakens_" + room.name, item.m_lockText);
            RefreshCountdown(item, room, now);
        }
    }
    if (item.m_statusText != nullptr)
        RegisterText("timer_" + room.name, item.m_statusText);
    if (item.m_playersText != nullptr)
    {
        RegisterText("players_" + room.name, item.m_playersText);
        // A disabled room keeps whatever text the card came with.
        if (enabled)
        {
            // The list is present because the deck was selected from it.
            CRoomDataList *rooms = m_pSystemPointers->m_pRoomList;
            // A room that has not opened shows "0" players without asking for a figure.
            const std::string figure =
                available ? NRoomSelect::ActivePlayersText(NRoomSelect::GetActivePlayerCount(room.name), *rooms,
                                                           [] { return 0u; })
                          : std::string("0");
            item.m_playersText->SetText("Active Players:\n" + figure);
        }
    }
    // The back explains the room's rules (a variant's subtitle and the towers it leaves out among them); a rule
    // set the list lacks is named instead.
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    if (ruleSets != nullptr && item.m_backRoot != nullptr && !room.ruleSet.empty() &&
        ruleSets->GetInfo(room.ruleSet, false) != nullptr)
        room.CreateRulesDisplay(m_pSystemPointers, item.m_backRoot, false, false, kRsRulesWidth, kRsRulesHeight);
    else if (item.GetRulesText() != nullptr)
        item.GetRulesText()->SetText(room.ruleSet);
    if (look.challenge && item.m_backRoot != nullptr)
        item.m_backRoot->AddChild(ChallengeTitle(kRsChallengeBackY));
    BuildCardFront(item, room, enabled);
}

CTextObject *CRoomSelectScreen::ChallengeTitle(float y) const
{
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kRsClubRuleFont, "CLUB CHALLENGE", SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(0.0f, y);
    return title;
}

// Adds the picture, signs, rule row and prize to the front in that order. A missing sprite or
// layout leaves its part out and the rest is still built.
void CRoomSelectScreen::BuildCardFront(CRoomScrollerItem &item, const RoomInfo &room, bool enabled)
{
    CBasePositionableObject *front = item.m_cardRoot;
    if (front == nullptr || m_pTextureManager == nullptr)
        return;
    SSpriteInfo *face = m_pTextureManager->GetSpriteInfoPtr("championship", "room_card_front");
    // Distances from the side edges start here: on a face 240 wide the rule icon stands at 25 -
    // 120 = -95 and a mark across from it at 95.
    const float halfCard = face != nullptr ? face->width * 0.5f : 0.0f;
    const std::string picture = StringHelper::Format(kRsPicturePattern, room.imageIndex);
    if (m_pTextureManager->HasSprite("championship", picture))
        front->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr("championship", picture), false, 0.0f,
                                    kRsPictureY));
    const bool club = room.IsClubRoom();
    const bool cardBattle = static_cast<std::int32_t>(room.gameMode) == kRsCardBattleMode;
    // The event pictures 20-22 carry the rule row and the info button higher.
    const bool highRow = room.imageIndex >= 20 && room.imageIndex <= 22;
    // Raised, the name goes from -68 to -103 and the icon from -70 to -105.
    const float ruleY = highRow ? kRsRuleY - kRsHighRowLift : kRsRuleY;
    const float iconY = highRow ? kRsRuleIconY - kRsHighRowLift : kRsRuleIconY;
    // Only the height changes; the x given by the card's layout is kept.
    if (highRow && item.m_thirdButton != nullptr)
        item.m_thirdButton->SetPosition(item.m_thirdButton->GetPosition().x, kRsInfoY - kRsHighInfoLift);
    if (room.roomTypes.count("Challenge") != 0)
    {
        front->AddChild(ChallengeTitle(kRsChallengeFrontY));
        if (SCompoundSprite *wire = m_pTextureManager->LoadCompound(kRsCardFolder, "challenge_barbed_wire.json", true))
            front->AddChild(new CCompoundSprite(CVec2(0.0f, 0.0f), wire, nullptr));
    }
    // enabled comes from the listed room, so a card showing another room in its place still
    // carries the sign when the listed one is off.
    if (!enabled)
    {
        if (SCompoundSprite *full = m_pTextureManager->LoadCompound(kRsCardFolder, "room_full.json", true))
            front->AddChild(new CCompoundSprite(CVec2(0.0f, kRsRoomFullY), full, nullptr));
    }
    // A club card battle shows its rules panel over the picture and the card mark across from the rule icon.
    if (club && cardBattle)
    {
        if (m_pTextureManager->HasSprite("championship", "rules_card_club"))
            front->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr("championship", "rules_card_club"), false,
                                        0.0f, ruleY));
        if (m_pTextureManager->HasSprite("rule_icons", "card_vorn_small"))
        {
            auto *mark = new CSprite(m_pTextureManager->GetSpriteInfoPtr("rule_icons", "card_vorn_small"), false,
                                     halfCard - kRsRuleIconInset, iconY);
            mark->SetScale(kRsRuleIconScale, kRsRuleIconScale);
            front->AddChild(mark);
        }
    }

    // The rule set's front name (its first rule's localised name when it has none) and icon.
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    const SRuleSetInfo *rules = ruleSets != nullptr ? ruleSets->GetInfo(room.ruleSet) : nullptr;
    if (rules != nullptr)
    {
        // The rule set was found through m_pSystemPointers, so that pointer is set here.
        const CLoc *loc = m_pSystemPointers->m_pLoc;
        std::string name = rules->displayNameFront;
        // The fallback needs both a first rule and a localiser; without them the row has no name.
        if (name.empty() && !rules->rules.empty() && loc != nullptr)
            name = loc->GetText("LOC_RULENAME_" + rules->rules.front());
        if (!name.empty())
        {
            CTextObject *text = PopupParts::MakeText(m_pFontManager, club ? kRsClubRuleFont : kRsRuleFont, name,
                                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            text->SetPosition(0.0f, ruleY);
            // A face 240 wide leaves 240 - 90 = 150 for the name, which keeps it clear of the
            // icons on both sides.
            text->ShrinkToWidth(2.0f * halfCard - kRsRuleRoom, 0.0f);
            front->AddChild(text);
            RegisterText("rule_" + room.name, text);
        }
        std::string icon = rules->displayIcon;
        // The icon has a fallback of its own, named after the first rule, and it does not depend
        // on the localiser.
        if (icon.empty() && !rules->rules.empty())
            icon = "rulesIcon_" + rules->rules.front();
        if (!icon.empty() && m_pTextureManager->HasSprite("rule_icons", icon))
        {
            auto *sprite = new CSprite(m_pTextureManager->GetSpriteInfoPtr("rule_icons", icon), false,
                                       kRsRuleIconInset - halfCard, iconY);
            sprite->SetScale(kRsRuleIconScale, kRsRuleIconScale);
            front->AddChild(sprite);
        }
    }
    // Across from the rule icon: no bonus tower, else towers left out.
    const char *extra = room.additionalRules.count("DisableLotteryTower") != 0 ? "no_bonus_tower"
                        : !room.restrictedTowers.empty()                       ? "restricted_tower_icon"
                                                                               : nullptr;
    if (extra != nullptr && m_pTextureManager->HasSprite("rule_icons", extra))
    {
        auto *sprite = new CSprite(m_pTextureManager->GetSpriteInfoPtr("rule_icons", extra), false,
                                   halfCard - kRsRuleIconInset, iconY);
        sprite->SetScale(kRsRuleIconScale, kRsRuleIconScale);
        front->AddChild(sprite);
    }

    // A room that pays nothing has neither the heading nor the amount.
    if (room.payout > 0)
    {
        CTextObject *prize =
            PopupParts::MakeText(m_pFontManager, kRsPrizeFont, "PRIZE", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        prize->SetPosition(0.0f, kRsPrizeY);
        prize->SetScale(kRsPrizeScale, kRsPrizeScale);
        front->AddChild(prize);
        RegisterText("prize_" + room.name, prize);
        auto *amount = new CValueDisplay(room.payout,
                                         m_pFontManager != nullptr ? m_pFontManager->GetFont(kRsPrizeFont) : nullptr,
                                         m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                         eValueDisplayType_Medallions, "", "", false);
        amount->SetPosition(0.0f, kRsPrizeAmountY);
        amount->SetScale(kRsPrizeScale, kRsPrizeScale);
        front->AddChild(amount);
    }
}

// Works out what the entry button says from the player's club rights, tickets and medallions, then
// hangs the result on the button. The item must have an entry button; both callers test for it. It
// serves a card open from the start and one whose window opens later.
void CRoomSelectScreen::BuildEntryLabel(CRoomScrollerItem &item, const RoomInfo &room)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    NRoomSelect::SEntryLabelInputs inputs;
    inputs.clubRoom = room.IsClubRoom();
    inputs.entryCost = room.entryCost;
    // Without a profile the inputs keep their defaults, and the label rests on the room alone.
    if (profile != nullptr)
    {
        inputs.ownsClubEntry = profile->HasClubRoomEntryPremium();
        inputs.hasFreeClubEntry = profile->IsFreeClubEntryAvailable();
        inputs.millisecondsToNextClubEntry = static_cast<std::int64_t>(profile->GetTimeUntilFreeClubEntry());
        inputs.medallions = profile->GetMedallions();
        // A negative ticket count becomes 0 before the unsigned cast.
        inputs.freeEntries = static_cast<std::uint64_t>(std::max(0, profile->GetArenaTickets(room.name)));
    }
    const NRoomSelect::SEntryLabel label =
        NRoomSelect::ChooseEntryLabel(inputs, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr);
    boost::shared_ptr<CFont> font;
    if (m_pFontManager != nullptr)
        font = m_pFontManager->GetFont(kRsLabelFont);
    CBasePositionableObject *made =
        NRoomSelect::BuildEntryLabel(label, room.entryCost, room.watchAdToEnter, m_pSystemPointers, font);
    // The label's lines stand around its middle: the middle of the button's face.
    made->SetPosition(PopupParts::FaceMiddle(*item.m_entryButton));
    item.m_entryButton->AddChild(made);
    // Only a first child that is a text is registered; a label made of other parts has no entry.
    if (auto *first = made->GetChildren().empty() ? nullptr : dynamic_cast<CTextObject *>(&made->GetChildren().front()))
        RegisterText("label_" + room.name, first);
}

// The cards come in deck order, so an index into this list is what CardAt and m_selectedRoom use.
std::vector<CRoomScrollerItem *> CRoomSelectScreen::GetCards() const
{
    std::vector<CRoomScrollerItem *> cards;
    if (m_deck == nullptr)
        return cards;
    for (CBaseScrollerItem *item : m_deck->GetItems())
        if (auto *card = dynamic_cast<CRoomScrollerItem *>(item))
            cards.push_back(card);
    return cards;
}

std::vector<std::string> CRoomSelectScreen::GetDeckRoomNames() const
{
    std::vector<std::string> names;
    for (CRoomScrollerItem *card : GetCards())
        names.push_back(card->GetRoomName());
    return names;
}

CRoomScrollerItem *CRoomSelectScreen::FindCard(const std::string &roomName) const
{
    for (CRoomScrollerItem *card : GetCards())
        if (card->GetRoomName() == roomName)
            return card;
    return nullptr;
}

CRoomScrollerItem *CRoomSelectScreen::CardAt(std::int32_t position) const
{
    const std::vector<CRoomScrollerItem *> cards = GetCards();
    // A position outside the deck gives null, which covers -1, the value for no selection and for
    // an empty deck.
    return position >= 0 && position < static_cast<std::int32_t>(cards.size()) ? cards[static_cast<std::size_t>(position)]
                                                                               : nullptr;
}

CRoomScrollerItem *CRoomSelectScreen::CardOf(CBaseButton *button) const
{
    // A null button must stop here, since it would equal the missing button of the first card that
    // lacks one.
    if (button == nullptr)
        return nullptr;
    for (CRoomScrollerItem *card : GetCards())
        if (button == card->m_entryButton || button == card->m_secondButton || button == card->m_thirdButton ||
            button == card->m_closeButton)
            return card;
    return nullptr;
}

// Looks the room up afresh by index instead of keeping a pointer in the card. A null item or an
// index beyond the list gives null, so callers test the result.
const RoomInfo *CRoomSelectScreen::RoomOf(const CRoomScrollerItem *item) const
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    if (item == nullptr || rooms == nullptr || item->GetRoomIndex() < 0 ||
        static_cast<std::uint32_t>(item->GetRoomIndex()) >= rooms->GetCount())
        return nullptr;
    return rooms->GetInfo(static_cast<std::uint32_t>(item->GetRoomIndex()));
}

std::int32_t CRoomSelectScreen::GetCentredRoom() const
{
    // An empty deck has no centred room.
    if (m_deck == nullptr || m_deck->GetItemCount() == 0)
        return -1;
    // Negating and adding 0.5 rounds to the nearest card: -2.6 gives 3.1 and so 3, -2.4 gives 2.9
    // and so 2. The clamp below catches a deck pulled beyond its ends.
    const auto position = static_cast<std::int32_t>(-m_deck->GetScrollPosition() + 0.5f);
    return std::min(std::max(0, position), m_deck->GetItemCount() - 1);
}

bool CRoomSelectScreen::IsLoadingOverlayShown() const
{
    return m_loadingOverlay != nullptr && m_loadingOverlay->IsShown();
}

std::string CRoomSelectScreen::CountdownText(const char *pattern, std::uint64_t milliseconds) const
{
    // Part seconds are dropped, so 90500 ms counts as 90 s, and the cap keeps a very long wait
    // within an int.
    const int seconds = static_cast<int>(std::min<std::uint64_t>(milliseconds / 1000, 0x7fffffff));
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    // Without a localiser the bare number of seconds stands in for the worded duration.
    const std::string duration = loc != nullptr ? loc->FormatDuration(seconds, true, 2) : std::to_string(seconds);
    const std::vector<LocFormat::SArgument> args {LocFormat::SArgument(duration)};
    return loc != nullptr ? loc->FormatChecked(pattern, pattern, args) : LocFormat::FormatArguments(pattern, args);
}

void CRoomSelectScreen::RefreshCountdown(CRoomScrollerItem &item, const RoomInfo &room, std::uint64_t now)
{
    // Once the start has come the text is left as it is; RefreshLimitedTimeCards then opens the
    // card.
    if (item.m_lockText != nullptr && room.startTime > now)
        item.m_lockText->SetText(CountdownText("Awakens in:\n%s", room.startTime - now));
}

// Moves each limited room through its window: counting down, open with the time left, then
// expired.
void CRoomSelectScreen::RefreshLimitedTimeCards()
{
    QXManager *qx = QXManager::Instance();
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    // Without a server time that is known to be right no card opens or expires.
    if (qx == nullptr || !qx->IsServerTimeSynced() || rooms == nullptr)
        return;
    const std::uint64_t now = static_cast<std::uint64_t>(std::max<std::int64_t>(0, Now()));
    for (CRoomScrollerItem *card : GetCards())
    {
        const RoomInfo *room = RoomOf(card);
        // An expired card is finished: it is passed over from then on and changes only when the
        // deck is rebuilt.
        if (room == nullptr || !room->limitedTime || card->m_expired)
            continue;
        // For a window from 1000 to 5000, time 900 shows 100 ms to go, 1000 opens the room and
        // 5000 ends it.
        if (!card->IsUnlocked())
        {
            if (now < room->startTime)
            {
                RefreshCountdown(*card, *room, now);
                // A card still waiting must not reach the time-left step below.
                continue;
            }
            // The window opened: the room can be entered.
            card->SetUnlocked(true);
            // The entry label was not made while the room was locked, so it is built now.
            if (card->m_entryButton != nullptr)
                BuildEntryLabel(*card, *room);
            if (card->m_playersText != nullptr && room->enabled)
                card->m_playersText->SetText(
                    "Active Players:\n" +
                    NRoomSelect::ActivePlayersText(NRoomSelect::GetActivePlayerCount(room->name), *rooms,
                                                   [] { return 0u; }));
        }
        // A card unlocked just above goes on to this test, so one whose whole window passed
        // between two frames opens and expires in the same call.
        if (now < room->endTime)
        {
            if (card->m_statusText != nullptr)
            {
                // In the last second the text is emptied instead of showing zero seconds.
                card->m_statusText->SetText(room->endTime - now >= 1000 ? CountdownText("Time Left: %s", room->endTime - now)
                                                                        : std::string());
                if (card->m_statusText->GetParent() != nullptr)
                    card->m_statusText->GetParent()->SetShown(true);
            }
            continue;
        }
        // The window closed: the card greys out, reads "EXPIRED" and shows its front.
        card->m_expired = true;
        card->SetExpired(true, m_pTextureManager);
        // Flipped only when the back is showing, otherwise the flip would hide the front.
        if (!card->m_frontShowing)
            card->FlipCard(false);
    }
}

void CRoomSelectScreen::RefreshRoomCards()
{
    // The cards come first; the dots then follow the room that is centred in this frame.
    RefreshLimitedTimeCards();
    const std::int32_t centred = GetCentredRoom();
    const std::int32_t lit = NRoomSelect::LitScrollDot(centred);
    for (std::size_t i = 0; i < m_scrollDots.size(); ++i)
        m_scrollDots[i]->SetAlphaF(static_cast<std::int32_t>(i) == lit ? 1.0f : kRsDotDim, CSprite::kAllCorners);
}

// --- Frame ------------------------------------------------------------------------------------------

void CRoomSelectScreen::Uninit()
{
    // The buttons over the screen were turned off for the advert; no later handler of this screen
    // would turn them on again.
    if (m_waitingForAdEntry)
        SetOverlayButtonsEnabled(true);
    // Has to run before DeleteObjects, which drops the deck this position is read from.
    NRoomSelect::RememberCentredRoom(GetCentredRoom());
    CZorbsBaseScreen::Uninit();
    DeleteObjects();
    UnregisterText("loading");
    DeleteLoadingWidgets();
}

void CRoomSelectScreen::ProcessSlide(float dt)
{
    // The text belongs to the wait for settings, so a slide always hides it.
    if (m_loadingText != nullptr)
        m_loadingText->SetShown(false);
    m_slideClock += dt;
    // Held at 1, so a long frame cannot carry the groups beyond their places.
    const float progress = std::min(1.0f, m_slideClock / kSlideSeconds);
    // Speeds up and then slows down: a progress of 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives
    // 0.875.
    const float eased =
        progress < 0.5f ? 2.0f * progress * progress : 1.0f - 2.0f * (1.0f - progress) * (1.0f - progress);
    // 0 is fully off the screen and 1 fully in place, so sliding out runs the same curve
    // backwards.
    m_slide = m_slidingIn ? eased : 1.0f - eased;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const float deckWidth = std::max(height * 16.0f / 9.0f, width);
    if (m_backGroup != nullptr)
        m_backGroup->SetPosition(RoomSelectLerp(-width, 0.0f, m_slide), 0.0f);
    if (m_leaderboardGroup != nullptr)
        m_leaderboardGroup->SetPosition(RoomSelectLerp(width, 0.0f, m_slide), 0.0f);
    if (m_bottomGroup != nullptr)
        m_bottomGroup->SetPosition(0.0f, RoomSelectLerp(height, 0.0f, m_slide));
    // Comes in from the right and stops at half the width, which puts the deck's origin in the
    // middle of the screen.
    if (m_roomsRoot != nullptr)
        m_roomsRoot->SetPosition(RoomSelectLerp(2.0f * deckWidth, width * 0.5f, m_slide), 0.0f);
    if (progress < 1.0f)
        return;
    // On the way out the stored action is carried out here, once the groups are off the screen.
    if (m_state == eRoomSelect_SlidingOut)
        LeaveToNextScreen();
    else
    {
        m_state = eRoomSelect_Running;
        ShowNewCardPopups();
    }
}

void CRoomSelectScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    // The widgets are animated in every state, so spinners and pops go on while the screen waits
    // or slides.
    m_root.ProcessAll(dt);
    if (m_loadingOverlay != nullptr)
        m_loadingOverlay->ProcessAll(dt);
    if (m_loadingText != nullptr)
        m_loadingText->ProcessAll(dt);

    switch (m_state)
    {
    case eRoomSelect_SlidingIn:
    case eRoomSelect_SlidingOut:
        ProcessSlide(dt);
        break;
    case eRoomSelect_Built:
        // Moves on to SlidingIn; the groups start to move in the next frame.
        TransitionIn();
        break;
    case eRoomSelect_WaitingForSettings:
        m_settingsWaitTime += dt;
        // A download that takes less than a second shows no text, which avoids a flash of it.
        if (m_loadingText != nullptr && m_settingsWaitTime >= 1.0f)
            m_loadingText->SetShown(true);
        // A request to leave that came during the wait is carried out without a slide, as there
        // may be no widgets to move.
        if (m_pendingLeave)
        {
            if (m_loadingText != nullptr)
                m_loadingText->SetShown(false);
            m_pendingLeave = false;
            LeaveToNextScreen();
            // The state may have changed in LeaveToNextScreen, so the rest of the frame is
            // skipped.
            return;
        }
        // If no settings event has built the rooms by now, they are built from the data in memory.
        if (m_settingsWaitTime >= kSettingsWaitSeconds)
        {
            m_settingsWaitTime = 0.0f;
            CreateObjects();
            m_state = eRoomSelect_Built;
        }
        break;
    default:
        break;
    }

    if (m_objectsCreated)
    {
        RefreshRoomCards();
        const bool offline = !Online();
        // Only a change is announced, not being offline as such. The new value is stored below in
        // any case, so a change met during a slide or under an alert is not announced afterwards.
        if (offline != m_offline && !AlertOpen() && m_state == eRoomSelect_Running)
            ShowAlert(kRsRoomUpdateTitle, kRsOnlineChangedText, "_SKUUpdate");
        m_offline = offline;
        UpdateCrossPromo();
    }

    if (m_waitingForAdEntry && m_adWaitRunning)
    {
        // A negative time means the clock has not been started; the first frame only loads it and
        // the countdown begins with the next.
        if (m_adWaitTime < 0.0f)
            m_adWaitTime = kAdRewardWaitSeconds;
        else
        {
            m_adWaitTime -= dt;
            // Time ran out without a reward, so the entry is given up and the screen can be used
            // again.
            if (m_adWaitTime < 0.0f)
                AbandonAdEntry();
        }
    }

    // Serves a CloseToScreen that came during the slide in: the slide finishes first, then the
    // screen leaves.
    if (m_pendingLeave && m_state == eRoomSelect_Running && !m_pending.IsHolding())
    {
        m_pendingLeave = false;
        TransitionOut();
    }
}

void CRoomSelectScreen::HandleInput(const GameTime &time)
{
    // A held button has finished flashing. Its action may delete the widgets, so no other input is
    // handled in this frame.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        HandleButton(finished->GetName(), finished);
        return;
    }
    // During a slide, a held press or an advert entry neither the deck nor the buttons react.
    if (m_state != eRoomSelect_Running || m_pending.IsHolding() || m_waitingForAdEntry)
        return;
    // Undoes the block that ButtonPressed put on dragging, once no finger is down.
    if (m_pInput != nullptr && m_deck != nullptr && !m_pInput->IsTouchInState(0, CInput::eTouchState_Began | CInput::eTouchState_Down))
        m_deck->SetDragEnabled(true);
    // The deck goes first so that the test below sees a drag that began in this frame.
    if (m_deck != nullptr)
        m_deck->HandleInput(time);
    const bool scrolling = m_deck != nullptr && (m_deck->IsDragging() || m_deck->IsAnimating());
    const std::int32_t centred = GetCentredRoom();
    const std::vector<CRoomScrollerItem *> cards = GetCards();
    const bool ads = m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr &&
                     m_pSystemPointers->m_pAdHandler->IsAdAllowed("medallions");
    // While the deck moves the flag is true for every card; at rest it is false for the centred
    // card and its neighbours, so with card 3 centred for cards 2, 3 and 4.
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i]->UpdateButtons(scrolling || std::abs(static_cast<std::int32_t>(i) - centred) > 1, ads, false);
    // Buttons are not processed while the deck moves, so a swipe that ends on a button does not
    // press it.
    if (scrolling)
        return;
    ProcessButtons(this);
    // Letting go turns every other card that shows its rules back to its front.
    if (m_pInput == nullptr || !m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        return;
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        CRoomScrollerItem *card = cards[i];
        // The selected card is left open, and one in the middle of a flip is left to finish it.
        if (static_cast<std::int32_t>(i) != m_selectedRoom && !card->m_frontShowing && card->GetCard() != nullptr &&
            !card->GetCard()->IsFlipping())
            card->FlipCard(ads);
    }
}

// The overlay is drawn last so that its shade covers the rooms and the text.
void CRoomSelectScreen::Draw()
{
    m_root.Render(true);
    if (m_loadingText != nullptr && m_loadingText->IsShown())
        m_loadingText->Render(true);
    if (m_loadingOverlay != nullptr && m_loadingOverlay->IsShown())
        m_loadingOverlay->Render(true);
}

void CRoomSelectScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // A drag may begin on a button; what the button then reports is not meant as a press.
    if (m_deck != nullptr && (m_deck->IsDragging() || m_deck->IsAnimating()))
        return;
    if (info.event == eButtonEvent_Pressed)
    {
        // Pressing a card's button does not drag the deck.
        if (m_deck != nullptr)
            m_deck->SetDragEnabled(false);
        return;
    }
    // A popup's answer comes after its own flash; only this screen's buttons are held.
    const bool own = std::find(GetButtons().begin(), GetButtons().end(), button) != GetButtons().end();
    // The action is put off until the flash ends, and HandleInput picks it up through
    // TakeFinished.
    if (own && PopupParts::HoldUntilFlashed(button, m_pending))
        return;
    if (button != nullptr)
        HandleButton(button->GetName(), button);
}

// Acts on a button by its name, for this screen's own buttons and for the answers of popups that
// name it as delegate. The looser match on "Room" comes last, after the exact names.
void CRoomSelectScreen::HandleButton(const std::string &name, CBaseButton *button)
{
    if (name.find("Help") != std::string::npos)
    {
        CRoomScrollerItem *card = CardOf(button);
        // Checked again because a held press arrives here later, when the deck may have begun to
        // move.
        if (card == nullptr || (m_deck != nullptr && (m_deck->IsDragging() || m_deck->IsAnimating())))
            return;
        const std::vector<CRoomScrollerItem *> cards = GetCards();
        // Marks the card as the one whose back may stay open when a finger is lifted.
        m_selectedRoom = static_cast<std::int32_t>(std::find(cards.begin(), cards.end(), card) - cards.begin());
        card->FlipCard(m_pSystemPointers->m_pAdHandler != nullptr &&
                       m_pSystemPointers->m_pAdHandler->IsAdAllowed("medallions"));
    }
    else if (name == "Back" || name == "Leaderboard" || name == "Upgrades" || name == "Deck")
    {
        // The name itself is the action, and LeaveToNextScreen has a branch for each of these
        // four.
        m_nextAction = name;
        TransitionOut();
    }
    else if (name == "AlertOk_SKUUpdate")
    {
        // The answer to the alerts ShowAlert opens with the suffix "_SKUUpdate"; the rooms are
        // rebuilt after the slide.
        TransitionOut();
        m_nextAction = "Reload";
    }
    else if (name == "CrossPromo")
        OpenCrossPromo();
    else if (name == "ConfirmYes_ClubInfo")
        TransitionOut();
    else if (name == "ConfirmNo_ClubInfo")
    {
        // Drops the entry PressRoom stored before asking. The answer yes leaves it in place, so
        // its slide out leads into the room.
        m_nextAction.clear();
        m_selectedRoom = -1;
    }
    else if (name == "ConfirmYesVideoEnergy" || name == "ConfirmYesVideoMedallions" || name == "ConfirmNoVideoEnergy" ||
             name == "ConfirmNoVideoMedallions")
        AnswerCurrencyOffer(name);
    else if (name == "CloudConnect")
        AccountSignIn::StartFromMenuScreen(m_pSystemPointers, dynamic_cast<CBasePositionableObject *>(button),
                                           "CRoomSelectScreen");
    else if (name.find("Room") != std::string::npos)
        PressRoom(name, button);
}

// --- Entry ------------------------------------------------------------------------------------------

void CRoomSelectScreen::PressRoom(const std::string &name, CBaseButton *button)
{
    CRoomScrollerItem *card = CardOf(button);
    if (card == nullptr)
        return;
    const std::vector<CRoomScrollerItem *> cards = GetCards();
    // The index is kept, not the card, since CardAt is what finds it again after the slide.
    m_selectedRoom = static_cast<std::int32_t>(std::find(cards.begin(), cards.end(), card) - cards.begin());
    const RoomInfo *room = RoomOf(card);
    if (room == nullptr)
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    // Everything the decision depends on is gathered first, so DecideEntry can judge without
    // touching the profile or the screen.
    NRoomEntry::SEntryInputs inputs;
    inputs.online = Online();
    inputs.requiresAccount = room->requireAccount;
    inputs.sessionOpen = QXSession::Instance()->GetState() == QXSessionStateOpen;
    inputs.clubRoom = room->IsClubRoom();
    // A card has two ways in, and the button's name tells which of them was pressed.
    inputs.watchAdButton = name.find("_WATCHAD") != std::string::npos;
    inputs.entryCost = room->entryCost;
    inputs.limitedTime = room->limitedTime;
    inputs.now = Now();
    inputs.windowStart = static_cast<std::int64_t>(room->startTime);
    inputs.windowEnd = static_cast<std::int64_t>(room->endTime);
    if (profile != nullptr)
    {
        inputs.ownsClubEntry = profile->HasClubRoomEntryPremium();
        // The free entry depends on the clock, so it counts only once the server time is known.
        inputs.freeClubEntry = profile->IsServerTimeSynced() && profile->IsFreeClubEntryAvailable();
        inputs.medallions = profile->GetMedallions();
        inputs.tickets = static_cast<std::uint64_t>(std::max(0, profile->GetArenaTickets(room->name)));
        inputs.clubInfoUnseen = !profile->HasUsedFreeClubEntry();
    }
    const NRoomEntry::SEntryDecision decision = NRoomEntry::DecideEntry(inputs);
    // The three outcomes that send the player elsewhere first leave the advert flag as it was; the
    // others set it from the button pressed.
    const bool pastDetours = decision.step != NRoomEntry::eEntryStep::NotConnected &&
                             decision.step != NRoomEntry::eEntryStep::SignIn &&
                             decision.step != NRoomEntry::eEntryStep::JoinClub;
    if (pastDetours)
        m_waitingForAdEntry = inputs.watchAdButton;
    switch (decision.step)
    {
    case NRoomEntry::eEntryStep::NotConnected:
        ShowAlert(kRsNotConnectedTitle, kRsNotConnectedText, "");
        break;
    case NRoomEntry::eEntryStep::SignIn:
        ShowSignInPopup();
        break;
    case NRoomEntry::eEntryStep::JoinClub:
        // Cleared because this press leads to a popup and not into the room.
        m_nextAction.clear();
        if (m_pSystemPointers->m_pEventManager != nullptr)
            m_pSystemPointers->m_pEventManager->SendEvent(new COpenMenuPopupEvent("ClubJoinPopup", -10, nullptr, true, false));
        break;
    case NRoomEntry::eEntryStep::OutsideWindow:
        QXAssert(false, "Unexpected limited-time room codepath");
        m_nextAction.clear();
        break;
    case NRoomEntry::eEntryStep::ClubInfo:
        // Kept until OpenMatchmaking passes it on, whatever the player does in the popup
        // meanwhile.
        m_usedEntryTicket = decision.usesTicket;
        m_nextAction = name;
        ShowClubRoomInfo();
        break;
    case NRoomEntry::eEntryStep::Enter:
        m_usedEntryTicket = decision.usesTicket;
        // A name that reaches this method contains "Room", which is how LeaveToNextScreen knows to
        // go on to LeaveIntoRoom.
        m_nextAction = name;
        TransitionOut();
        break;
    case NRoomEntry::eEntryStep::Store:
        OpenStore();
        break;
    case NRoomEntry::eEntryStep::WatchAd:
        // The action and the room are saved twice because m_nextAction may be emptied while the
        // advert runs; the accepted reward restores them.
        m_nextAction = name;
        m_savedAdAction = name;
        m_savedAdRoom = m_selectedRoom;
        // Turned on again by AbandonAdEntry, by the accepted reward or by Uninit, so each way out
        // of the wait must pass through one of them.
        SetOverlayButtonsEnabled(false);
        if (m_loadingOverlay != nullptr)
            m_loadingOverlay->SetShown(true);
        // Last: an advert that will not show abandons the entry from here.
        if (m_pSystemPointers->m_pAdHandler != nullptr)
            m_pSystemPointers->m_pAdHandler->ShowRewardedAdPopup("freeplay", "Room_WATCHAD");
        break;
    }
}

void CRoomSelectScreen::OpenStore()
{
    auto store = std::make_unique<SStoreScreenData>();
    // Names this screen as the place the store returns to.
    store->sReturnScreen = kName;
    store->sProduct = "BuyMoreMedallions";
    // CloseToScreen takes a reference to a pointer of the base type, so the typed pointer has to
    // be converted first.
    std::unique_ptr<IScreenData> data = std::move(store);
    CloseToScreen("StoreScreen", data);
    QFAnalytics::Instance()->LogEvent(
        AnalyticsEventBuilder("afterCantAffordChampBracket").AddAnalyticsString("data", "directRoomCard"), true,
        QFAnalytics::kAlwaysSendGroup, 2);
}

// Explains club rooms before the first free entry. True means a question is open and the entry
// waits for its answer; false means the screen is already on its way.
bool CRoomSelectScreen::ShowClubRoomInfo()
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    if (profile == nullptr || profile->HasUsedFreeClubEntry())
    {
        // m_nextAction was set by the caller, so this slide leads straight into the room.
        TransitionOut();
        return false;
    }
    const std::uint64_t period = profile->GetAllowanceSettings().freeClubEntryPeriodMS;
    const char *periodPattern = NRoomEntry::ClubPeriodPattern(static_cast<std::int64_t>(period));
    const CLoc *loc = m_pSystemPointers->m_pLoc;
    // A period of 86400000 ms gives 24; part hours are dropped.
    const std::vector<LocFormat::SArgument> hours {LocFormat::SArgument(static_cast<int>(period / 3600000))};
    const std::string periodText = loc != nullptr ? loc->FormatChecked(periodPattern, periodPattern, hours)
                                                  : LocFormat::FormatArguments(periodPattern, hours);
    // The finished period is put into the body as its only argument, so the two texts are
    // formatted one after the other.
    const std::vector<LocFormat::SArgument> text {LocFormat::SArgument(periodText)};
    const std::string body = loc != nullptr ? loc->FormatChecked(kRsClubInfoText, kRsClubInfoText, text)
                                            : LocFormat::FormatArguments(kRsClubInfoText, text);
    // The suffix makes the answers "ConfirmYes_ClubInfo" and "ConfirmNo_ClubInfo", which
    // HandleButton looks for.
    ShowConfirmation("Club Rooms", body, "_ClubInfo");
    return true;
}

// Undoes what the WatchAd step of PressRoom set up, leaving the screen running and ready for
// another press.
void CRoomSelectScreen::AbandonAdEntry()
{
    m_nextAction.clear();
    m_waitingForAdEntry = false;
    m_adWaitRunning = false;
    // Back to the value that makes Process load a full wait the next time.
    m_adWaitTime = -1.0f;
    if (m_loadingOverlay != nullptr)
        m_loadingOverlay->SetShown(false);
    // Touches made while the overlay was up are dropped before the buttons are turned on again.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    SetOverlayButtonsEnabled(true);
}

void CRoomSelectScreen::HandleEvent(CAdRewardEvent *, bool &)
{
    // The reward came: its popup is up, and the entry waits for its acceptance without a deadline.
    if (!m_waitingForAdEntry)
        return;
    // Stops only the clock: the overlay and the flag stay until CAdRewardPopupAcceptedEvent.
    m_adWaitRunning = false;
    m_adWaitTime = -1.0f;
}

void CRoomSelectScreen::AdFinished(bool failed) { OnAdFinished(failed); }

// The end of an advert can concern two things: an entry paid by advert, or an offer of free
// currency made on the way into a room. The entry is tested first and returns, so one end never
// serves both.
void CRoomSelectScreen::OnAdFinished(bool failed)
{
    if (m_waitingForAdEntry)
    {
        // A failure gives the entry up at once, with no wait for a reward.
        if (failed)
            AbandonAdEntry();
        else
        {
            // The reward popup has 5 s to be accepted from here; the reward itself stops the clock.
            m_adWaitRunning = true;
            m_adWaitTime = -1.0f;
        }
        return;
    }
    // An advert that belongs to neither case is ignored here.
    if (!m_adOfferShown || !m_adOfferAccepted)
        return;
    // One entry: a second end of the same advert opens nothing more.
    m_adOfferAccepted = false;
    // The room was chosen before the offer, so matchmaking opens whether the advert succeeded or
    // not.
    OpenMatchmaking(true);
}

void CRoomSelectScreen::HandleEvent(CAdRewardPopupAcceptedEvent *, bool &)
{
    if (!m_waitingForAdEntry)
        return;
    m_adWaitRunning = false;
    m_adWaitTime = -1.0f;
    // The wait is over, so its overlay and the blocked buttons are released before the slide
    // begins.
    if (m_loadingOverlay != nullptr)
        m_loadingOverlay->SetShown(false);
    SetOverlayButtonsEnabled(true);
    // A stored action that was cleared during the advert is replaced by the saved copy.
    if (m_nextAction.empty())
        m_nextAction = m_savedAdAction;
    if (m_nextAction.empty())
    {
        QX_PRINT("Accepted a ad reward popup, but dont have anywhere to go!");
        return;
    }
    // The entry goes on with the advertisement as its price.
    m_selectedRoom = m_savedAdRoom;
    // OpenMatchmaking passes this on as bWatchedAd.
    m_watchedAd = true;
    // m_waitingForAdEntry is still true here, and LeaveIntoRoom hands it to DecideLeave as part of
    // its inputs.
    TransitionOut();
}

// An advert that will not show is handled like one that failed.
void CRoomSelectScreen::HandleEvent(CAdWillNotShow *, bool &) { OnAdFinished(true); }

// Offers an advert for energy or medallions before the match and returns whether a question was
// opened. The caller then parks the screen and leaves it to the answer to go on.
bool CRoomSelectScreen::OfferFreeCurrencyAd()
{
    // Once an offer has been shown, this screen object makes no second one.
    if (m_adOfferShown)
        return false;
    m_adOfferAccepted = false;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (ads == nullptr || !ads->HasPendingRewardPrompt())
        return false;
    // The prompt is used up even when no offer comes of it below.
    ads->ClearPendingPrompt();
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    // Without a profile energy and its maximum are both passed as 0.
    const NRoomEntry::eCurrencyOffer offer = NRoomEntry::ChooseCurrencyOffer(
        true, ads->IsAdAllowed("medallions"), profile != nullptr ? profile->GetEnergy() : 0,
        profile != nullptr ? profile->GetMaxEnergy() : 0);
    if (offer == NRoomEntry::eCurrencyOffer::Energy)
        ShowConfirmation("FREE ENERGY", kRsFreeEnergyText, "VideoEnergy", "YES", "NO");
    else if (offer == NRoomEntry::eCurrencyOffer::Medallions)
        ShowConfirmation("FREE MEDALLIONS", kRsFreeMedallionsText, "VideoMedallions", "YES", "NO");
    m_adOfferShown = offer != NRoomEntry::eCurrencyOffer::None;
    return m_adOfferShown;
}

void CRoomSelectScreen::AnswerCurrencyOffer(const std::string &name)
{
    const bool energy = name.find("Energy") != std::string::npos;
    const char *reward = energy ? "energy" : "medallions";
    // True only when the name begins with "ConfirmYes": "ConfirmYesVideoEnergy" accepts,
    // "ConfirmNoVideoEnergy" declines.
    if (name.rfind("ConfirmYes", 0) == 0)
    {
        // The matchmaking opens when the advert ends, whether it showed or not.
        m_adOfferAccepted = true;
        if (m_pSystemPointers->m_pAdHandler != nullptr)
            m_pSystemPointers->m_pAdHandler->ShowRewardedAdPopup(reward, kRsOfferPlacement);
        else
            OnAdFinished(true);
        return;
    }
    // A refusal is logged with the provider, or an empty name without an advert manager, and the
    // match opens at once.
    C_AdManager *adverts = m_pSystemPointers->m_pAdManager;
    AnalyticsEventBuilder event("videoDeclined");
    event.AddAnalyticsString("video_provider", adverts != nullptr ? adverts->GetProviderName() : std::string());
    event.AddAnalyticsString("reward_type", reward);
    QFAnalytics::Instance()->LogEvent(event, true, QFAnalytics::kAlwaysSendGroup, 2);
    OpenMatchmaking(true);
}

void CRoomSelectScreen::ShowSignInPopup()
{
    SSignInPopupData data;
    // The popup's button reports to this screen, where HandleButton answers "CloudConnect".
    data.pCloudButtonDelegate = this;
    data.sTitle = "SIGN IN";
    data.sText = kRsSignInText;
    data.sButtonText = "SIGN IN";
    data.sOrigin = "CRoomSelectScreen";
    data.bShowWeeklyBadges = false;
    // One popup at a time: the open one holds the record kept here.
    AccountSignIn::OpenSignInPopup(m_pSystemPointers, m_signInData, std::move(data));
}

void CRoomSelectScreen::SetOverlayButtonsEnabled(bool enabled)
{
    // Without system pointers a null screen manager is passed on.
    CPlayerStatsOverlayScreen::SetButtonsEnabled(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr,
                                                 enabled);
}

// Adds the matchmaking screen for the selected card and, if asked, closes this one. The advert and
// ticket flags gathered on the way are passed along here.
void CRoomSelectScreen::OpenMatchmaking(bool close)
{
    // With no card selected, or after a reload with fewer cards, nothing opens.
    CRoomScrollerItem *card = CardAt(m_selectedRoom);
    if (card == nullptr)
        return;
    // A copy is filled in, so the shared record keeps what the screen was opened with.
    SMatchMakingScreenData data = RoomSelectMatchData();
    data.iRoomIndex = card->GetRoomIndex();
    data.sRoomID = card->GetRoomName();
    // Matchmaking returns to this screen.
    data.sBackScreen = kName;
    data.bWatchedAd = m_watchedAd;
    data.bUsedEntryTicket = m_usedEntryTicket;
    // A room that is no longer listed leaves the entry cost of the copied record in place.
    if (const RoomInfo *room = RoomOf(card))
    {
        data.iEntryCost = room->entryCost;
        // The room's own matchmaking settings (none: an empty object) win over the section's from now on.
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pMatchmakingManager != nullptr)
            m_pSystemPointers->m_pMatchmakingManager->SetRoomConfiguration(room->matchmakingOverride);
    }
    CBaseScreen *parent = GetParent() != nullptr ? GetParent() : m_pScreenManager;
    CZorbsBaseScreen *screen = GetScreenForParadigm(CVeLOMatchmakingScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                    m_pSystemPointers);
    if (parent == nullptr || screen == nullptr)
    {
        // This also leaves the screen open, since it closes only after matchmaking has been added.
        delete screen;
        return;
    }
    // The matchmaking screen copies its data while it is added.
    parent->AddScreen(screen, &data, 0, -1.0f);
    if (close)
        MarkForClose(this);
}

// Decides, with the rooms already off the screen, whether the stored entry can still go ahead. The
// room and the player's means are looked up again because they may have changed since the press.
void CRoomSelectScreen::LeaveIntoRoom()
{
    CRoomScrollerItem *card = CardAt(m_selectedRoom);
    // A null card gives a null room, so the two flags below can tell a missing card from a room
    // that left the list.
    const RoomInfo *room = RoomOf(card);
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    NRoomEntry::SLeaveInputs inputs;
    inputs.cardFound = card != nullptr;
    inputs.roomListed = room != nullptr;
    inputs.tutorialRoom = room != nullptr && room->name == "Tutorial";
    inputs.waitingForAdEntry = m_waitingForAdEntry;
    // Medallions and tickets for this room are both weighed; without a room or a profile canPay
    // keeps its default.
    if (room != nullptr && profile != nullptr)
        inputs.canPay =
            NRoomEntry::CanPay(profile->GetMedallions(), room->entryCost,
                               static_cast<std::uint64_t>(std::max(0, profile->GetArenaTickets(room->name))));
    switch (NRoomEntry::DecideLeave(inputs))
    {
    case NRoomEntry::eLeaveStep::RoomGone:
        // Parked, not closed: the menu is sent to its back screen and this object can be resumed.
        m_state = eRoomSelect_Parked;
        MenuToBackScreen(false);
        break;
    case NRoomEntry::eLeaveStep::Tutorial:
        // Parked before the menu starts the tutorial, which only happens under the main menu.
        m_state = eRoomSelect_Parked;
        if (auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent()))
            menu->StartTutorial();
        break;
    case NRoomEntry::eLeaveStep::EnterPaidByAd:
        OpenMatchmaking(true);
        break;
    case NRoomEntry::eLeaveStep::EnterOrOffer:
    {
        const bool offered = OfferFreeCurrencyAd();
        // Read after the offer was considered, so an advert already running also holds the match
        // back.
        const bool adShowing =
            m_pSystemPointers->m_pAdHandler != nullptr && m_pSystemPointers->m_pAdHandler->IsShowingAd();
        // The offer's answer (or its advert's end) opens the matchmaking.
        if (offered || adShowing)
            m_state = eRoomSelect_Parked;
        else
            OpenMatchmaking(true);
        break;
    }
    case NRoomEntry::eLeaveStep::Close:
        MarkForClose(this);
        break;
    }
}

// Sends the main menu to where this screen was opened from, or to the menu itself when clearNext
// is true. Without the main menu as parent there is nothing to send.
void CRoomSelectScreen::MenuToBackScreen(bool clearNext)
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    const std::string back = clearNext ? std::string() : RoomSelectMatchData().sBackScreen;
    // An empty back screen means the menu too.
    if (back.empty() || back == "MainMenuScreen")
    {
        if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
            menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        else
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        return;
    }
    // The pending name has to be set before the state change that makes the menu look at it.
    menu->m_sPendingButton = back;
    menu->ChangeState(CMainMenuScreen::eReturnToPending);
}

void CRoomSelectScreen::LeaveToNextScreen()
{
    if (C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
        ads->ReportAdEndedWithoutNotification();
    // Copied and cleared first, so a branch that opens something can leave a new action without it
    // being wiped afterwards.
    const std::string action = m_nextAction;
    m_nextAction.clear();
    CBaseScreen *parent = GetParent() != nullptr ? GetParent() : m_pScreenManager;
    // Used where the data stays with this screen: it gets a bare pointer and takes no ownership,
    // and a screen that finds no parent is deleted.
    const auto open = [&](const std::string &screenName, IScreenData *data) {
        CZorbsBaseScreen *screen = GetScreenForParadigm(screenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (parent != nullptr && screen != nullptr)
            parent->AddScreen(screen, data, 0, -1.0f);
        else
            delete screen;
    };
    if (action == "Back" || action == "MainMenu")
    {
        MarkForClose(this);
        // "MainMenu" passes true and so ignores the back screen; "Back" honours it.
        MenuToBackScreen(action == "MainMenu");
    }
    else if (action == "Leaderboard")
    {
        MarkForClose(this);
        auto data = std::make_unique<SLeaderboardScreenData>();
        // Names this screen as the place to return to, in the mode it was showing.
        data->sTargetScreen = kName;
        data->iGameMode = RoomSelectMatchData().iGameMode;
        OpenWithData("LeaderboardScreen", std::move(data));
    }
    else if (action == "Deck")
    {
        MarkForClose(this);
        auto data = std::make_unique<SBattleCardDeckScreenData>();
        data->menuState = "CardBattleMode";
        OpenWithData("BattleCardDeckScreen", std::move(data));
    }
    else if (action == "Upgrades")
    {
        auto data = std::make_unique<STowersShopScreenData>();
        data->sReturnScreen = kName;
        // Parked and not closed, so the shop can come back to it through Resume.
        m_state = eRoomSelect_Parked;
        OpenWithData("TowersShopScreen", std::move(data));
    }
    else if (action == "Store" || action == "GenericScreenJump")
    {
        m_state = eRoomSelect_Parked;
        const std::string next = m_sNextScreenName;
        // m_pNextScreenData goes on owning the data while the opened screen uses it.
        open(next, m_pNextScreenData.get());
    }
    else if (action == "Reload")
    {
        // The centred room is noted before CreateObjects deletes the deck it is read from.
        NRoomSelect::RememberCentredRoom(GetCentredRoom());
        CreateObjects();
        // The state is still SlidingOut here, so this starts the slide in at once, without another
        // wait for settings.
        TransitionIn();
    }
    else if (action.find("Room") != std::string::npos)
        LeaveIntoRoom();
    else
        MarkForClose(this);
}

// --- Events and popups ------------------------------------------------------------------------------

bool CRoomSelectScreen::AlertOpen() const
{
    // The alerts are opened on the screen manager, not under this screen, so that is where they
    // are looked for.
    return m_pScreenManager != nullptr && m_pScreenManager->FindScreen(CAlertScreen::kName) != nullptr;
}

// The suffix ends up in the name of the OK button, which is how HandleButton tells a room update
// from a plain notice.
void CRoomSelectScreen::ShowAlert(const std::string &title, const std::string &text, const std::string &suffix)
{
    SAlertScreenData data(this, title, text);
    data.sButtonNameSuffix = suffix;
    if (suffix == "_SKUUpdate")
        data.sBoxCompound = "update_popup.json";
    OpenAlert(data);
}

// Adds an alert with the scale used for this screen's alerts. Without a manager the screen just
// made is deleted, since nobody else owns it.
void CRoomSelectScreen::OpenAlert(SAlertScreenData &data)
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *alert = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                   m_pSystemPointers);
    if (manager == nullptr || alert == nullptr)
    {
        delete alert;
        return;
    }
    data.fScale = 0.9f;
    manager->AddScreen(alert, &data, 0, kRsPopupPriority);
}

// The suffix is joined to "ConfirmYes" and "ConfirmNo", so each question needs its own, with
// matching names in HandleButton.
void CRoomSelectScreen::ShowConfirmation(const std::string &title, const std::string &text, const std::string &suffix,
                                         const char *yesText, const char *noText)
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *confirmation = GetScreenForParadigm(CConfirmationScreen::kName,
                                                          GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (manager == nullptr || confirmation == nullptr)
    {
        delete confirmation;
        return;
    }
    SConfirmationScreenData data(this, nullptr, title, text);
    data.sYesText = yesText;
    data.sNoText = noText;
    data.sButtonNameSuffix = suffix;
    manager->AddScreen(confirmation, &data, 0, kRsPopupPriority);
}

void CRoomSelectScreen::HandleEvent(CGameStateCheckCompleteEvent *event, bool &)
{
    // A failed check leaves the figures already shown, and without a deck there are no cards to
    // update.
    if (event == nullptr || event->m_failed || m_deck == nullptr)
        return;
    // The new counts are stored before the cards are read, and cards built later use them as well.
    NRoomSelect::ApplyGameStateCheck(*event);
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    if (rooms == nullptr)
        return;
    for (CRoomScrollerItem *card : GetCards())
    {
        const RoomInfo *room = RoomOf(card);
        // The same rule as when a card is built: a locked room stays at "0" and a disabled one
        // keeps its text.
        if (card->m_playersText == nullptr || room == nullptr || !card->IsUnlocked() || !room->enabled)
            continue;
        const std::string figure = NRoomSelect::ActivePlayersText(NRoomSelect::GetActivePlayerCount(card->GetRoomName()),
                                                                  *rooms, [] { return 0u; });
        card->m_playersText->SetText("Active Players:\n" + figure);
    }
}

void CRoomSelectScreen::HandleEvent(CSKUSettingsProcessed *event, bool &)
{
    // Only the first build is started from here, and only if the settings brought game content; a
    // screen that already has its rooms is not rebuilt under the player.
    if (event != nullptr && !m_objectsCreated && m_state == eRoomSelect_WaitingForSettings && event->m_gameContentApplied)
    {
        CreateObjects();
        m_state = eRoomSelect_Built;
    }
}

void CRoomSelectScreen::HandleEvent(CSKUFieldUpdatedEvent *event, bool &)
{
    // The alert appears only over a screen that stands still with no press held, so it cannot cut
    // into a slide or cover another alert.
    if (event == nullptr || !m_objectsCreated || m_state != eRoomSelect_Running || m_pending.IsHolding() || AlertOpen())
        return;
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    // Popups of the menu, open or queued, go first.
    if (menu != nullptr && (menu->IsMenuPopupOpen() || menu->HasQueuedPopups()))
        return;
    // Other sections do not change what the cards show. The alert's answer comes back as
    // "AlertOk_SKUUpdate" and reloads the rooms.
    const std::string &section = event->m_sectionName;
    if (section == "Rooms" || section == "gameRules" || section == "ruleSets")
        ShowAlert(kRsRoomUpdateTitle, kRsRulesChangedText, "_SKUUpdate");
}
