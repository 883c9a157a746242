/*
 * Runs a search for a match behind an animated panel: the panel slides in, a request goes to the
 * matchmaking manager, and the panel slides out again to the lobby or to the screen the player
 * came from. The kind derived from the screen data decides which request is sent, if any. Process
 * drives a small state machine in which the waiting state polls the manager, while events from the
 * manager and the network may arrive in between. The two sides meet in m_pendingLobby: handlers
 * and local builders fill it, and at the end of the outro a filled one opens the lobby and an
 * empty one leads back. Popups report to this screen as their button delegate, and their answers
 * either resume the wait or cancel the search.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/InviteListener.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Lightning.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <random>

namespace
{
// RequestAssets loads the sheet and font under these same names, and BuildVisuals takes its
// sprites and text from them, so a changed name has to be a loaded asset.
constexpr const char *kMmSheet = "lobby_screen";
constexpr const char *kMmStatusFont = "verodizu_30_yellow_grey_stroke";
constexpr float kMmPopupPriority = -10.0f;

// Held in a function so that SeedMapChoice and SelectMap share one engine. Its state outlives the
// screen: a second visit continues the sequence instead of starting it over.
std::mt19937 &MatchmakingMapChoice()
{
    // The constant start value means that, until SeedMapChoice is called, each run of the program
    // draws the same sequence of numbers.
    static std::mt19937 generator(0x5eed1u);
    return generator;
}

// Limits slide progress and alpha to 0..1; for example 1.3 becomes 1 and -0.4 becomes 0. The
// transition relies on the exact 1 at the top, because it tests progress < 1 to know when a slide
// is over.
float MatchmakingClamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}
} // namespace

using namespace NMatchmakingScreen;

CVeLOMatchmakingScreen::CVeLOMatchmakingScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Repeats the part of Uninit that matters if Uninit did not run. After Uninit the button pointer
// is null, so the button is not removed twice. The held press and the button registration go
// before DeleteChildren, which frees the button along with the rest of the tree.
CVeLOMatchmakingScreen::~CVeLOMatchmakingScreen()
{
    m_pending.Clear();
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    m_root.DeleteChildren();
}

// Makes map picks repeatable: the same seed gives the same picks from the same map list. The
// engine is shared, so this affects later picks of every instance of the screen.
void CVeLOMatchmakingScreen::SeedMapChoice(std::uint32_t seed)
{
    MatchmakingMapChoice().seed(seed);
}

void CVeLOMatchmakingScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, kMmSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kMmStatusFont);
}

// The order matters here: the kind and rules come from the data first, the visuals then depend on
// the kind, and the event subscriptions are in place before a request is sent, so an answer that
// comes at once is not missed.
void CVeLOMatchmakingScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The prompt state is held for the length of the search; ShowError and CancelMatchmaking set
    // it back to 0.
    SetAdPromptState(kSearchAdPromptState);
    // If the manager is already testing the connection when the screen opens, that test is
    // tolerated and the guard starts false. ProcessWaiting raises it once the manager has moved
    // on, and from then on a return to the test counts as a lost connection.
    m_connectionGuard = ManagerState() != CMatchmakingManager::eTestInternetAccess;
    // The cast also yields null for null data, in which case m_data keeps its defaults, no rules
    // are built and, further down, no request is sent.
    if (const auto *record = dynamic_cast<const SMatchMakingScreenData *>(data))
    {
        // The opener keeps its record: the screen works on its own copy.
        m_data = *record;
        m_kind = DeriveKind(m_data.iGameMode, m_data.bPrivate, m_data.tournament.IsValid());
        // A player who joins by code does not know the mode and room yet, so m_rules stays null.
        // The CMatchReadyEvent handler takes that null as the sign to build the rules from the
        // match itself.
        if (!m_data.bJoinByCode)
            BuildRules(m_data.iGameMode, m_data.iRoomIndex, m_data.bPrivate);
    }
    else
        QX_PRINT("Screen data not specified for VeLOMatchmakingScreen");

    BuildVisuals();

    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // CPrivateMatchCreatedEvent is not in this list: RequestPrivateMatch subscribes to it, since
    // only a host waits for it.
    if (events != nullptr)
    {
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CSKUMismatchEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(events);
        CObserver<LoginCompleted>::Subscribe(events);
        CObserver<ScreenResizedEvent>::Subscribe(events);
    }
    // With the offline debug switch nothing is asked of the manager: the lobby is built at the end of the intro.
    if (data != nullptr && !IsInternetSkipSet())
    {
        // Sandbox, training, tournament matches and accepted invitations send no request from
        // here. For the first two the lobby is built locally when the intro ends.
        if (m_kind == eKind_QuickMatch)
            LookForQuickMatch();
        else if (m_kind == eKind_PrivateMatch && !m_data.bAcceptedInvitation)
        {
            // A patch match is left out of the request because its lobby is built locally too,
            // whatever its kind.
            if (!m_data.bJoinByCode && !m_data.bPatchMatch)
                RequestPrivateMatch();
            else if (m_data.bJoinByCode && !m_data.sBattleCode.empty())
                JoinMatch();
        }
    }
    // Uninit subtracts this from the server time at closing to get the length of the search, so
    // both ends must use the same clock.
    if (QXManager *manager = QXManager::Instance())
        m_startTime = manager->GetServerTime();
    if (events != nullptr)
        events->SendEvent(new CShowTitleEvent());
}

// Builds the whole widget tree in its hidden position, with the content one screen height away
// from the middle and the back group one width to the left. Everything is owned by m_root; the
// member pointers are only borrowed and are nulled in Uninit. Needs m_kind to be set, because the
// Wi-Fi hint depends on it.
void CVeLOMatchmakingScreen::BuildVisuals()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Without a texture manager the sprites get a null info pointer, and the tree is still built.
    const auto sprite = [this](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kMmSheet, name) : nullptr;
    };

    m_content = new CBasePositionableObject();
    m_content->SetPosition(width * 0.5f, height * 1.5f);
    m_root.AddChild(m_content);
    auto *glow = new CSprite(sprite("red_button_tab_glow_10perc"));
    glow->SetScale(2.0f, 2.0f);
    // Starts invisible; ProcessTransition raises the alpha together with the slide.
    glow->SetAlphaF(0.0f, CSprite::kAllCorners);
    m_content->AddChild(glow);
    m_glow = glow;
    struct SBolt
    {
        std::uint32_t segments;
        float jitter;
        float interval;
        float boltWidth;
    };
    // The first bolt is the main one, with more segments and a wider line. Its place in the list
    // counts: ProcessTransition fades in index 0 earlier than the others.
    for (const SBolt &bolt : {SBolt {15, 3.0f, 0.06f, 7.0f}, SBolt {10, 8.0f, 0.15f, 4.0f}, SBolt {10, 8.0f, 0.15f, 4.0f}})
    {
        auto *lightning = new CLightning(sprite("raziri_apprentice_lightning"), bolt.segments, bolt.jitter,
                                         bolt.interval, bolt.boltWidth);
        // The target is relative to the content, so the content's own height is subtracted. With a
        // height of 800 the content sits at 1200 and the target is 50 - 1200 = -1150, which is 50
        // on the screen.
        lightning->m_target = CVec2(0.0f, 50.0f - height * 1.5f);
        lightning->SetAlpha(0.0f);
        m_content->AddChild(lightning);
        m_lightning.push_back(lightning);
    }
    auto *tab = new CSprite(sprite("red_button_tab"));
    m_content->AddChild(tab);
    auto *group = new CBasePositionableObject();
    group->SetPosition(-2.0f, -15.0f);
    tab->AddChild(group);
    group->AddChild(new CSpinner(sprite("loading_wheel")));
    group->AddChild(new CSprite(sprite("button_tab_shine")));
    m_statusText = PopupParts::MakeText(m_pFontManager, kMmStatusFont, kInitialStatusText, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_BOTTOM);
    m_statusText->SetPosition(0.0f, 28.0f);
    tab->AddChild(m_statusText);
    RegisterText("status", m_statusText);

    // Off Wi-Fi, a search over the network suggests one.
    CApp *app = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pApp : nullptr;
    // Sandbox and training play without a search, so they never show the hint.
    const bool searches = m_kind == eKind_QuickMatch || m_kind == eKind_PrivateMatch || m_kind == eKind_TournamentMatch;
    if (searches && app != nullptr && app->GetConnectionType() != eConnectionType_WiFiOrEthernet)
    {
        CTextObject *hint = PopupParts::MakeText(m_pFontManager, kMmStatusFont, kWiFiHintText, SPRITE_ALIGNMENT_RIGHT,
                                                 SPRITE_ALIGNMENT_BOTTOM);
        hint->SetScale(0.8f, 0.8f);
        // Only the anchor is stored here; PlaceCorners turns it into coordinates, now and after
        // each resize.
        m_hintPosition = SAnchoredPosition(SAnchoredPosition::kRight | SAnchoredPosition::kHighEdge, CVec2(-15.0f, -10.0f));
        m_root.AddChild(hint);
        RegisterText("wifiHint", hint);
        m_wifiHint = hint;
    }

    m_backGroup = new CBasePositionableObject();
    // The slide moves this group while PlaceCorners moves the button inside it, so a resize in the
    // middle of a slide does not disturb the animation.
    m_backGroup->SetPosition(-width, 0.0f);
    m_root.AddChild(m_backGroup);
    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                                  "back_button.json", "Back", this);
    // Half the scaled size is added to the margin because the position is that of the button's
    // centre. A button 100 wide gets its centre at 55, which leaves 5 units between its left side
    // and the screen edge.
    m_backPosition = SAnchoredPosition(SAnchoredPosition::kLeft | SAnchoredPosition::kHighEdge,
                                       CVec2(m_backButton->GetScaledWidth() * 0.5f + 5.0f,
                                             -m_backButton->GetScaledHeight() * 0.5f - 2.0f));
    CTextObject *label =
        PopupParts::MakeText(m_pFontManager, kMmStatusFont, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    label->SetPosition(22.0f, 5.0f);
    m_backButton->AddChild(label);
    m_backGroup->AddChild(m_backButton);
    // The button is now in two places: the tree draws and owns it, and the screen's button list
    // feeds it input. Teardown has to take it out of the list before the tree deletes it.
    AddButton(m_backButton);
    PlaceCorners();
}

// Resolves the stored anchors against the current screen size. The hint exists only for searches
// off Wi-Fi, hence its null check.
void CVeLOMatchmakingScreen::PlaceCorners()
{
    if (m_backButton != nullptr)
    {
        const CVec2 at = m_backPosition.Resolve();
        m_backButton->SetPosition(PopupParts::Snap(at.x), PopupParts::Snap(at.y));
    }
    if (m_wifiHint != nullptr)
        m_wifiHint->SetPosition(m_hintPosition.Resolve());
}

// Only the anchored corner items need this. The sliding parts read the screen metrics afresh on
// each step of a slide.
void CVeLOMatchmakingScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    PlaceCorners();
}

// Replaces both the rules and the map list, so earlier raw pointers to the rules become invalid.
// It reads the tournament from m_data, which therefore has to be filled first. Called from Init
// when the mode is known in advance, otherwise once a joined match has named its mode and room.
void CVeLOMatchmakingScreen::BuildRules(std::int32_t gameMode, std::int32_t roomIndex, bool privateMatch)
{
    SLobbyRulesAndMaps made =
        BuildLobbyRulesAndMaps(m_pSystemPointers, gameMode, roomIndex, privateMatch, m_data.tournament);
    m_rules = std::move(made.rules);
    m_mapNames = made.maps.trackNames;
}

// The report comes first, while the system pointers and the search's results are still in place.
// After it, everything that points into the widget tree is unregistered or cleared before the tree
// is deleted.
void CVeLOMatchmakingScreen::Uninit()
{
    if (ReportsMatchmakingEnded(m_kind, (QXManager::Instance() != nullptr ? QXManager::Instance()->GetServerTime() : 0) -
                                            m_startTime))
    {
        const RoomInfo *room = Room();
        const std::int64_t spent =
            (QXManager::Instance() != nullptr ? QXManager::Instance()->GetServerTime() : 0) - m_startTime;
        CApp *app = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pApp : nullptr;
        // "success" means that a match was found, not that it was played: it stays 1 if the relay
        // wait later gives the match up. A private host who reaches the lobby through
        // CPrivateMatchCreatedEvent reports 0. "quit" is set separately by the back button.
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("matchmakingEnded")
                                              .AddAnalyticsString("Room", room != nullptr ? room->name : "")
                                              .AddAnalyticsString("MSSpent", std::to_string(spent))
                                              .AddAnalyticsString("success", m_matchFound ? "1" : "0")
                                              .AddAnalyticsString("quit", m_quit ? "1" : "0")
                                              .AddAnalyticsString("hostReachable",
                                                                  app != nullptr && app->GetConnectivity() != 0 ? "1"
                                                                                                                : "0"),
                                          true, 0, 2);
    }
    CZorbsBaseScreen::Uninit();
    // The invitation screens belong to this search.
    if (m_pScreenManager != nullptr)
        for (const char *invite : {"PrivateGameInviteScreen", "PrivateGameInviteReceivedScreen"})
            if (CBaseScreen *open = m_pScreenManager->FindScreen(invite))
                MarkForClose(open);
    if (m_signInData != nullptr)
        CloseSignInPopup();
    // A held press and the two registered texts refer to objects in the tree, so they are released
    // before DeleteChildren further down.
    m_pending.Clear();
    UnregisterText("status");
    UnregisterText("wifiHint");
    m_wifiHint = nullptr;
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    m_backButton = nullptr;
    m_statusText = nullptr;
    m_lightning.clear();
    // These point into the tree deleted on the next line. Nulling them lets the null checks in
    // PlaceCorners and ProcessTransition hold after the teardown.
    m_content = m_backGroup = m_glow = nullptr;
    m_root.DeleteChildren();
    m_rules.reset();
    m_pendingLobby.reset();
}

void CVeLOMatchmakingScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true));
}

// Without a manager the result is eNone, which ProcessWaiting handles in its default branch: the
// screen keeps waiting and sends nothing.
std::int32_t CVeLOMatchmakingScreen::ManagerState() const
{
    const CMatchmakingManager *manager =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    return manager != nullptr ? static_cast<std::int32_t>(manager->GetState()) : CMatchmakingManager::eNone;
}

// Prefers the host name and falls back to the address when the name is empty. Without a queue both
// are empty, and the conversion is given an empty string. ShowError puts the result in the
// footnote of the disconnect popup.
std::string CVeLOMatchmakingScreen::RelayServerId() const
{
    const CLegacyNetworkQueue *queue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr;
    const SNetworkHost host = queue != nullptr ? queue->GetHost() : SNetworkHost();
    return GetServerIdFromAddress(!host.host.empty() ? host.host : host.address);
}

bool CVeLOMatchmakingScreen::Connected() const
{
    CApp *app = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pApp : nullptr;
    return app != nullptr && app->GetConnectivity() != 0;
}

// The widget tree is animated in every state, so the spinner keeps turning behind a popup. The
// popup and button-flash states have no step of their own; they end through a button answer, a
// finished flash or an event.
void CVeLOMatchmakingScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    m_root.ProcessAll(dt);
    switch (m_state)
    {
    case eState_Waiting:
        ProcessWaiting();
        break;
    case eState_Intro:
    case eState_Outro:
        ProcessTransition(dt);
        break;
    default:
        break;
    }
    // Checked each frame because the manager can enter the game in any state of the screen. From
    // then on the button can neither be pressed nor seen.
    if (ManagerState() == CMatchmakingManager::eInGame && m_backButton != nullptr)
    {
        m_backButton->SetDisabled(true);
        m_backButton->SetShown(false);
    }
}

// Moves all sliding parts from one value, m_slide, which is 0 when hidden and 1 when fully shown.
// At the end of the intro it chooses what comes next; at the end of the outro it calls FinishOutro
// on each frame until the state changes or the screen closes.
void CVeLOMatchmakingScreen::ProcessTransition(float dt)
{
    m_slideClock += dt;
    // Only the intro is delayed: until kSlideDelay has passed the difference is negative and
    // progress stays 0. The outro starts to move at once.
    const float progress = MatchmakingClamp01((m_slideClock - (m_state == eState_Intro ? kSlideDelay : 0.0f)) / kSlideSeconds);
    // Eases in and out with two parabolas that meet at the middle. A progress of 0.25 gives 0.125,
    // 0.5 gives 0.5 and 0.75 gives 0.875.
    const float eased = progress < 0.5f ? 2.0f * progress * progress : 1.0f - 2.0f * (1.0f - progress) * (1.0f - progress);
    m_slide = m_state == eState_Intro ? eased : 1.0f - eased;

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Interpolates from the hidden position to 60 units past the middle of the screen. With a
    // height of 800 it runs from 1200 at slide 0 through 830 at 0.5 to 460 at 1.
    const float contentY = 1.5f * height + (height * 0.5f + 60.0f - 1.5f * height) * m_slide;
    if (m_content != nullptr)
        m_content->SetPosition(width * 0.5f, contentY);
    if (m_backGroup != nullptr)
        m_backGroup->SetPosition(-width * (1.0f - m_slide), 0.0f);
    if (auto *glow = dynamic_cast<CSprite *>(m_glow))
        glow->SetAlphaF(kGlowAlpha * m_slide, CSprite::kAllCorners);
    for (std::size_t i = 0; i < m_lightning.size(); ++i)
    {
        // Subtracting the content's position keeps the far end of the bolt at one point on the
        // screen while the near end travels with the panel. With a height of 800 that point is at
        // 310, so the target is -890 when hidden and -150 when fully shown.
        m_lightning[i]->m_target = CVec2(0.0f, height * 0.5f - 90.0f - contentY);
        m_lightning[i]->Rebuild();
        // The main bolt is fully visible at a slide of 0.25. The others stay invisible up to 0.5
        // and reach full alpha only at 1.
        m_lightning[i]->SetAlpha(i == 0 ? MatchmakingClamp01(4.0f * m_slide) : MatchmakingClamp01(2.0f * (m_slide - 0.5f)));
    }
    if (progress < 1.0f)
        return;

    if (m_state == eState_Intro)
    {
        using namespace LobbyScreenDataBuilders;
        const SMatchMakingScreenData &d = m_data;
        // The patch match is tested first because it takes precedence over the kind. Sandbox and
        // training are tested before the internet skip, so they keep their own lobby when the
        // switch is on.
        if (d.bPatchMatch)
            m_pendingLobby = BuildPatchLobbyData(m_pSystemPointers, m_rules.get(), PatchMap(), d.iGameMode,
                                                 d.iRoomIndex, d.bWatchedAd, d.bUsedEntryTicket, d.sBackScreen);
        else if (m_kind == eKind_Sandbox)
            m_pendingLobby = BuildSandboxLobbyData(m_pSystemPointers, m_rules.get(), SelectMap(), d.iGameMode,
                                                   d.iRoomIndex, d.bWatchedAd, d.bUsedEntryTicket, d.sBackScreen);
        else if (m_kind == eKind_Training)
            m_pendingLobby = BuildTrainingLobbyData(m_pSystemPointers, m_rules.get(), SelectMap(), d.iGameMode,
                                                    d.iRoomIndex, d.bWatchedAd, d.bUsedEntryTicket, d.sBackScreen);
        else if (IsInternetSkipSet())
            m_pendingLobby = BuildOfflineLobbyData(m_pSystemPointers, m_rules.get(), SelectMap(), d.iGameMode,
                                                   d.iRoomIndex, m_kind == eKind_PrivateMatch, d.bWatchedAd,
                                                   d.bUsedEntryTicket, d.sBackScreen);
        // The lobby may come from one of the branches above or from a match event that arrived
        // during the intro. Either way there is nothing to wait for, and the connection is checked
        // only when there is no lobby yet.
        if (m_pendingLobby != nullptr)
            StartOutro();
        else if (Connected())
            m_state = eState_Waiting;
        else
            ShowError(eError_NotConnected);
        return;
    }
    FinishOutro(dt);
}

// Called on each frame after the panel has left the screen, so it can wait here for the relay
// without blocking. No pending lobby means the search was cancelled.
void CVeLOMatchmakingScreen::FinishOutro(float dt)
{
    if (m_pendingLobby == nullptr)
    {
        GoBack();
        return;
    }
    if (m_lobbyOpened)
        return;
    CLegacyNetworkQueue *queue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr;
    // Only a live opponent needs the relay. A match without one, or without rules, opens its lobby
    // at once.
    const bool live = m_rules != nullptr && m_rules->m_values.hasLiveOpponent;
    if ((queue != nullptr && queue->IsConnected()) || !live || IsInternetSkipSet())
    {
        OpenLobby();
        return;
    }
    // The relay may never come: after a deadline the match is given up.
    m_relayWait += dt;
    if (m_relayWait >= kRelayWaitSeconds)
    {
        m_relayWait = 0.0f;
        // With the lobby gone, the outro that follows the popup's answer leads back instead of
        // into the match.
        m_pendingLobby.reset();
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
            m_pSystemPointers->m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
        ShowError(eError_ConnectionIssue);
    }
}

// Hands the pending data to the lobby and closes this screen. If no lobby screen can be made, the
// flag and the data stay as they are, and FinishOutro tries again on the next frame.
void CVeLOMatchmakingScreen::OpenLobby()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *lobby =
        manager != nullptr ? GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
                           : nullptr;
    if (lobby == nullptr)
        return;
    m_lobbyOpened = true;
    // The two players have the indices 0 and 1, so the local one is whatever the opponent is not:
    // opponent 0 gives 1, opponent 1 gives 0.
    if (m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->m_localPlayerIndex = 1 - static_cast<std::int32_t>(m_pendingLobby->opponentIndex);
    // The lobby copies its data while it is added.
    manager->AddScreen(lobby, m_pendingLobby.get(), 0, -1.0f);
    m_pendingLobby.reset();
    MarkForClose(this);
}

// Chooses by the name in sBackScreen: the menu's hub, a page inside the menu, or a separate screen
// added to the menu or, without a menu, to the screen manager. The code after MarkForClose still
// reads m_data, so the closing must not destroy the screen at once.
void CVeLOMatchmakingScreen::GoBack()
{
    const std::string &back = m_data.sBackScreen;
    auto *menu = m_pScreenManager != nullptr ? dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindScreen("MainMenuScreen"))
                                             : nullptr;
    MarkForClose(this);
    // An empty name counts as the menu, which makes it the default for an opener that gives no way
    // back.
    if (back.empty() || back == "MainMenuScreen")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        else
            QX_PRINT("Screen data and screen stack out of sync");
        return;
    }
    // These two are pages of the menu, not screens of their own, so the menu is told the page's
    // name and opens it itself.
    if (back == "SelectPlayScreen" || back == "PlayWithFriendsScreen")
    {
        if (menu == nullptr)
        {
            QX_PRINT("Screen data and screen stack out of sync");
            return;
        }
        menu->m_sPendingButton = back;
        menu->ChangeState(CMainMenuScreen::eReturnToPending);
        return;
    }
    CBaseScreen *parent = menu != nullptr ? static_cast<CBaseScreen *>(menu) : m_pScreenManager;
    CZorbsBaseScreen *screen = GetScreenForParadigm(back, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (parent == nullptr || screen == nullptr)
    {
        // The screen has not been given to a parent yet, so it is still owned here. Deleting null
        // does nothing, which covers the case where the screen was the missing one.
        delete screen;
        return;
    }
    if (back == "TournamentScreen")
    {
        // Back to the tournament the service runs now (the regular one, else the open one).
        STournamentScreenData tournament;
        tournament.returnScreen = "MainMenuScreen";
        const Tournament::CService *service =
            m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
        if (service != nullptr && service->GetRegularTournamentPublicData() != nullptr)
            tournament.tournament = Tournament::STournamentData(*service->GetRegularTournamentPublicData());
        else if (service != nullptr && service->GetOpenTournamentPublicData() != nullptr)
            tournament.tournament = Tournament::STournamentData(*service->GetOpenTournamentPublicData());
        else
            tournament.tournament = m_data.tournament;
        tournament.publicData = Tournament::STournamentPublicData(tournament.tournament.id);
        parent->AddScreen(screen, &tournament, 0, -1.0f);
        return;
    }
    if (back == "CustomClubScreen")
    {
        // A fresh record with only the mode, room and privacy carried over; battle code,
        // invitation and ticket flags are left at their defaults. It names this screen as the one
        // to go back to.
        SMatchMakingScreenData again;
        again.iGameMode = m_data.iGameMode;
        again.sBackScreen = kName;
        again.bPrivate = m_kind == eKind_PrivateMatch;
        again.sRoomName = m_data.sRoomID;
        parent->AddScreen(screen, &again, 0, -1.0f);
        return;
    }
    // The room select screen keeps the record it was opened with between visits.
    parent->AddScreen(screen, nullptr, 0, -1.0f);
}

// Polls the manager's state once per frame and reacts to it. This is also where a lobby built by
// an event handler is noticed: the handlers only store it, and the slide to the lobby starts at
// the bottom of this method.
void CVeLOMatchmakingScreen::ProcessWaiting()
{
    UpdateStatusText();
    const std::int32_t state = ManagerState();
    switch (state)
    {
    case CMatchmakingManager::eIdle:
        m_connectionGuard = true;
        // The request is repeated on each frame for as long as the manager stays idle, which is
        // how a search resumes after a retry or a lost opponent. A private host is not covered:
        // its match is created once, from Init.
        if (m_kind == eKind_QuickMatch)
            LookForQuickMatch();
        else if (m_kind == eKind_PrivateMatch && m_data.bJoinByCode && !m_data.sBattleCode.empty())
            JoinMatch();
        break;
    case CMatchmakingManager::eTestInternetAccess:
        // Returns instead of breaking, so a pending lobby is not entered while the connection is
        // in question.
        if (m_connectionGuard)
            ShowError(eError_ConnectionIssue);
        return;
    case CMatchmakingManager::eCheckForInvites:
        m_connectionGuard = true;
        // A private match needs a signed-in player. The prompt moves the screen to the popup
        // state, so it is not opened again on the next frame.
        if (m_kind == eKind_PrivateMatch && !m_data.bAcceptedInvitation)
            PromptSignIn();
        break;
    case CMatchmakingManager::eInitialHandshake:
        m_connectionGuard = true;
        // Asks on each frame of the handshake whether the match is ready. A private host is left
        // out, as its lobby comes from CPrivateMatchCreatedEvent.
        if (m_kind == eKind_QuickMatch || m_kind == eKind_TournamentMatch ||
            (m_kind == eKind_PrivateMatch && m_data.bJoinByCode))
            if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
                m_pSystemPointers->m_pEventManager->SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
        break;
    // Leaves the guard as it was, unlike the other states.
    case CMatchmakingManager::eCleanupMatch:
        break;
    default:
        m_connectionGuard = true;
        break;
    }
    if (m_pendingLobby != nullptr)
        StartOutro();
}

void CVeLOMatchmakingScreen::UpdateStatusText()
{
    // A state without a text of its own keeps the last one on screen. The comparison avoids
    // setting the same text on every frame.
    if (const char *text = StatusTextForState(ManagerState()))
        if (m_statusText != nullptr && m_statusText->GetText() != text)
            m_statusText->SetText(text);
}

// Returns null for an index outside the list, so callers have to check. The negative test comes
// before the cast because -1 would otherwise turn into a very large unsigned index.
const RoomInfo *CVeLOMatchmakingScreen::Room() const
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    if (rooms == nullptr || m_data.iRoomIndex < 0 || static_cast<std::uint32_t>(m_data.iRoomIndex) >= rooms->GetCount())
        return nullptr;
    return rooms->GetInfo(static_cast<std::uint32_t>(m_data.iRoomIndex));
}

// Starts from the blueprint with the local player's details and overwrites everything that
// concerns the match, so no private, rematch, tournament or map setting carries over. The request
// methods then switch on what they need, which has to happen after this call.
CMatchmakingBlueprint CVeLOMatchmakingScreen::RoomBlueprint() const
{
    CMatchmakingBlueprint blueprint = Invites::LocalPrivateMatchBlueprint(m_pSystemPointers);
    const RoomInfo *room = Room();
    blueprint.roomCRC = room != nullptr ? room->roomCRC : 0;
    // A missing room has a negative index, which would wrap to a huge number in the unsigned
    // field; it is sent as 0.
    blueprint.roomIndex = static_cast<std::uint64_t>(std::max(0, m_data.iRoomIndex));
    blueprint.roomName = room != nullptr ? room->name : std::string();
    blueprint.roomIcon = room != nullptr ? room->icon : std::string();
    blueprint.gameMode = m_data.iGameMode;
    blueprint.isPrivate = false;
    blueprint.isPrivateMatchCreator = false;
    blueprint.isRematch = false;
    blueprint.advancedRules = SCustomClubAdvancedRules();
    blueprint.tournament = Tournament::STournamentData();
    blueprint.map.clear();
    return blueprint;
}

// Called from Init, from the idle state and after an opponent has left, so it checks the kind
// itself and refuses anything that is not a quick match.
void CVeLOMatchmakingScreen::LookForQuickMatch()
{
    if (m_kind != eKind_QuickMatch || m_data.bAcceptedInvitation)
    {
        QX_PRINT("Invalid type or setup when looking for quick match");
        return;
    }
    // Only the modes below training have opponents to search for; from 4 up no request is made.
    if (m_data.iGameMode >= 4)
        return;
    CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    m_lastBlueprint = RoomBlueprint();
    // Set after RoomBlueprint, which clears the map. Each new search draws a map again.
    m_lastBlueprint.map = SelectMap();
    ++m_requests;
    manager->FindMatch(m_lastBlueprint);
}

// Creates the match this player hosts. Unlike the two other requests it has no limit on the game
// mode.
void CVeLOMatchmakingScreen::RequestPrivateMatch()
{
    if (m_kind != eKind_PrivateMatch || m_data.bAcceptedInvitation)
    {
        QX_PRINT("Invalid type or setup when notified of private match invite");
        return;
    }
    CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    m_lastBlueprint = RoomBlueprint();
    m_lastBlueprint.isPrivate = true;
    m_lastBlueprint.isPrivateMatchCreator = true;
    m_lastBlueprint.advancedRules = m_data.advancedRules;
    m_lastBlueprint.map = SelectMap();
    ++m_requests;
    manager->CreateMatch(m_lastBlueprint);
    // The handler unsubscribes after the first event, so the subscription lasts for one created
    // match.
    if (m_pSystemPointers->m_pEventManager != nullptr)
        CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(m_pSystemPointers->m_pEventManager);
}

// Joins a match by its battle code. No map is chosen, and the creator flag stays false, because
// both belong to the host.
void CVeLOMatchmakingScreen::JoinMatch()
{
    if (m_kind != eKind_PrivateMatch || m_data.sBattleCode.empty())
    {
        QX_PRINT("Invalid type or setup when looking for private match");
        return;
    }
    if (m_data.iGameMode >= 4)
        return;
    CMatchmakingManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr)
        return;
    m_lastBlueprint = RoomBlueprint();
    // A joining player cannot name the host's room in advance, so the room check value is cleared.
    // The real room arrives with the match.
    m_lastBlueprint.roomCRC = 0;
    m_lastBlueprint.isPrivate = true;
    m_lastBlueprint.advancedRules = m_data.advancedRules;
    ++m_requests;
    manager->JoinMatch(m_data.sBattleCode, m_lastBlueprint, m_data.invite);
}

// Asks PatchMatchMap for a map, giving it the room's maps and the new player's game document. An
// empty answer falls back to a random map of the room, so the result is empty only when the map
// list is.
std::string CVeLOMatchmakingScreen::PatchMap() const
{
    QXManager *qx = QXManager::Instance();
    const std::string map =
        PatchMatchMap(m_mapNames, ReadNewPlayerGameDocument(qx != nullptr ? qx->GetFileIO() : nullptr));
    if (!map.empty())
        return map;
    QX_PRINT("Neither the patch map nor the recorded opponent's map is a map of the room; a map of the room is used");
    return SelectMap();
}

// Each call advances the shared engine, so two calls in a row can give different maps; a caller
// that needs the same map twice must keep the result.
std::string CVeLOMatchmakingScreen::SelectMap() const
{
    if (m_mapNames.empty())
    {
        QX_PRINT("Map names list is empty");
        return std::string();
    }
    // The remainder turns the draw into an index: 17 with 5 maps gives index 2. The empty list has
    // to be handled above, as it would mean a division by zero.
    return m_mapNames[MatchmakingMapChoice()() % m_mapNames.size()];
}

// A press takes effect in two steps: ButtonPressed holds the button while it flashes, and this
// method delivers it when the flash has finished. New presses are read only while waiting with
// nothing held.
void CVeLOMatchmakingScreen::HandleInput(const GameTime &)
{
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        // Goes back to waiting before the button acts, since the action may set a state of its
        // own. A popup or outro that began during the flash is left alone.
        if (m_state == eState_ButtonFlash)
            m_state = eState_Waiting;
        HandleButton(finished->GetName());
        return;
    }
    if (m_state == eState_Waiting && !m_pending.IsHolding())
        ProcessButtons(this);
}

void CVeLOMatchmakingScreen::Draw()
{
    m_root.Render(true);
}

// Cancels the search and returns true, or returns false when going back is not possible now:
// during a slide, behind one of this screen's popups, or while a confirmation or invitation screen
// is open.
bool CVeLOMatchmakingScreen::HandleBackButton()
{
    if (m_state != eState_Waiting && m_state != eState_ButtonFlash)
        return false;
    if (m_pScreenManager != nullptr && (m_pScreenManager->FindScreen("GenericConfirmationScreen") != nullptr ||
                                        m_pScreenManager->FindScreen("PrivateGameInviteScreen") != nullptr))
        return false;
    // A press still flashing would otherwise be delivered after the outro has begun.
    m_pending.Clear();
    CancelMatchmaking();
    m_quit = true;
    return true;
}

void CVeLOMatchmakingScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // A popup's answer comes after its own flash; only this screen's buttons are held.
    const bool own = std::find(GetButtons().begin(), GetButtons().end(), button) != GetButtons().end();
    if (own && PopupParts::HoldUntilFlashed(button, m_pending))
    {
        if (m_state == eState_Waiting)
            m_state = eState_ButtonFlash;
        return;
    }
    if (button != nullptr)
        HandleButton(button->GetName());
}

void CVeLOMatchmakingScreen::HandleButton(const std::string &name)
{
    if (name == "Back")
    {
        HandleBackButton();
        m_quit = true;
    }
    else if (name == "ConfirmYes")
    {
        // The retry itself is only a change of state: once the manager is idle, ProcessWaiting
        // sends the next search.
        if (m_kind == eKind_QuickMatch)
            m_state = eState_Waiting;
        else
            QX_PRINT("Wrong match type for retry confirmation screen");
    }
    else if (name == "ConfirmNo" || name == "AlertOk" || name == "SignIn_Back")
        CancelMatchmaking();
    else if (name == "CloudConnect")
        StartSignIn();
}

// Returns false only when a session is already open, and true whenever a sign-in is still needed,
// even if no popup was opened by this call.
bool CVeLOMatchmakingScreen::PromptSignIn()
{
    if (static_cast<int>(QXSession::Instance()->GetState()) == QXSessionStateOpen)
        return false;
    SSignInPopupData data;
    data.pCloudButtonDelegate = this;
    data.sTitle = kSignInTitle;
    data.sText = kSignInText;
    data.sButtonText = kSignInButtonText;
    data.sOrigin = kSignInOrigin;
    data.bShowWeeklyBadges = false;
    // The prompt stays through the sign-in: a login that fails leaves "LATER" to back out with.
    data.bCloseOnCloudButton = false;
    // On a refusal the state stays as it was, so ProcessWaiting asks again while the manager is
    // still checking for invitations.
    if (!AccountSignIn::OpenSignInPopup(m_pSystemPointers, m_signInData, std::move(data)))
        return true;
    // Marks the popup state as belonging to the sign-in. The login handler needs this to tell it
    // from an error popup.
    m_signInPrompted = true;
    m_state = eState_Popup;
    return true;
}

// Looks the popup up by name and leaves one that is already closing alone, so repeated calls from
// the login, cancel and teardown paths do no harm.
void CVeLOMatchmakingScreen::CloseSignInPopup()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    if (manager != nullptr)
        if (CBaseScreen *popup = manager->FindChildScreen(kSignInPopupName))
            if (popup->GetState() < CBaseScreen::eState_CloseRequested)
                MarkForClose(popup);
}

// Only starts the sign-in; its result arrives later as a LoginCompleted event.
void CVeLOMatchmakingScreen::StartSignIn()
{
    if (!Connected())
    {
        ShowError(eError_ConnectionIssue);
        return;
    }
    CMainMenuScreen::StartPlayerSignIn(m_pSystemPointers);
}

// Handles logins started anywhere, not just from this screen's prompt. An ignored outcome leaves
// the prompt open and the flag set, so the player can try again or back out.
void CVeLOMatchmakingScreen::HandleEvent(LoginCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    const eLoginOutcome outcome = OutcomeOfLogin(event->m_State);
    if (outcome == eLoginOutcome::Ignore)
        return;
    CloseSignInPopup();
    // Only the prompt's wait resumes: an error popup, a slide or a search under way keep their state.
    if (m_signInPrompted && m_state == eState_Popup)
        m_state = eState_Waiting;
    m_signInPrompted = false;
    if (outcome == eLoginOutcome::ResumeAndReturnToMenu)
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->ReturnToMainMenu();
}

void CVeLOMatchmakingScreen::SetAdPromptState(int state)
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr)
        m_pSystemPointers->m_pAdHandler->SetPromptState(state);
}

// The common way out for the back button and for dismissed popups. Dropping the pending lobby
// first is what makes the following outro end in GoBack. The match is reported as finished and the
// relay is disconnected even if no match had been found.
void CVeLOMatchmakingScreen::CancelMatchmaking()
{
    m_pendingLobby.reset();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        m_pSystemPointers->m_pNetworkQueue->Disconnect(false);
    SetAdPromptState(0);
    if (m_signInData != nullptr)
        CloseSignInPopup();
    m_signInPrompted = false;
    StartOutro();
}

// Both clocks have to restart. The slide clock still holds the intro's time, and without the reset
// the outro would jump straight to its end.
void CVeLOMatchmakingScreen::StartOutro()
{
    m_slideClock = 0.0f;
    m_relayWait = 0.0f;
    m_state = eState_Outro;
}

// Puts the screen in the popup state and opens either a confirmation with a choice or an alert
// with one button, depending on the error and the kind of match. The answer comes back through
// ButtonPressed under the names HandleButton knows.
void CVeLOMatchmakingScreen::ShowError(eMatchmakingError error)
{
    m_lastError = error;
    m_errorShown = true;
    SetAdPromptState(0);
    const SErrorPopup popup = PopupForError(error, m_kind);
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    // A text id of 0 means there is no localized text; the plain string is then used, as it is
    // without a localization object.
    const auto text = [loc](std::int32_t id, const std::string &plain) {
        return id != 0 && loc != nullptr ? loc->GetText(static_cast<std::uint32_t>(id)) : plain;
    };
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *screen =
        manager != nullptr ? GetScreenForParadigm(popup.confirmation ? CConfirmationScreen::kName : CAlertScreen::kName,
                                                  GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
                           : nullptr;
    m_state = eState_Popup;
    if (screen == nullptr)
        return;
    if (popup.confirmation)
    {
        SConfirmationScreenData data(this, nullptr, text(popup.titleTextId, popup.title),
                                     text(popup.bodyTextId, popup.body));
        if (popup.leftAligned)
            data.eTextAlignment = 1;
        manager->AddScreen(screen, &data, 0, kMmPopupPriority);
    }
    else
    {
        SAlertScreenData data(this, text(popup.titleTextId, popup.title), text(popup.bodyTextId, popup.body));
        if (popup.leftAligned)
            data.eTextAlignment = 1;
        // Needs the relay's host from the network queue, so this error has to be shown while the
        // connection is still there.
        if (error == eError_OpponentDisconnected)
            data.sFootnote = kServerIdPrefix + RelayServerId();
        manager->AddScreen(screen, &data, 0, kMmPopupPriority);
    }
}

// Called whenever a search reaches a result: a match found or created, a failure, or an opponent
// who left.
void CVeLOMatchmakingScreen::ClearWaitEscalation()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->m_matchmakingWaitGrows = false;
}

void CVeLOMatchmakingScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &)
{
    ClearWaitEscalation();
    CLegacyNetworkQueue *queue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr;
    if (m_kind == eKind_PrivateMatch)
    {
        // Shown before the disconnect because the popup's footnote reads the server from the
        // queue.
        ShowError(eError_OpponentDisconnected);
        if (queue != nullptr)
            queue->Disconnect(false);
        return;
    }
    // Other kinds search again (the search refuses a kind that is not a quick match); a match found with the
    // opponent who left is dropped.
    if (queue != nullptr)
        queue->Disconnect(false);
    // Has to be dropped before the state returns to waiting; otherwise ProcessWaiting would start
    // the outro to a lobby without its opponent.
    m_pendingLobby.reset();
    m_state = eState_Waiting;
    LookForQuickMatch();
}

// The shared path for the failure events below. The first error wins: while a popup is open or the
// panel is sliding out, later failures are ignored. The two strings are the versions to show and
// stay empty for failures other than a version mismatch.
void CVeLOMatchmakingScreen::ShowFailure(eMatchmakingFailure failure, const std::string &local,
                                         const std::string &remote)
{
    ClearWaitEscalation();
    if (m_state == eState_Outro || m_state == eState_Popup)
        return;
    ShowError(ErrorForFailure(failure, m_kind, local, remote));
}

// Turns a found match into lobby data and stores it; the slide to the lobby is started by
// ProcessWaiting or by the end of the intro. A match joined by code first has to pass the room
// check, since its rules are not built yet.
void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // One match is taken from this subscription, although ProcessWaiting may ask for it on several
    // frames.
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CMatchReadyEvent>::GetSubscribedManager());
    ClearWaitEscalation();
    std::int32_t gameMode = m_data.iGameMode;
    std::int32_t roomIndex = m_data.iRoomIndex;
    if (m_rules == nullptr)
    {
        // A joined match names its mode and room in another client's metadata: only a room that may host it.
        gameMode = event->m_match.gameMode;
        // Kept at 64 bits until the room check has passed. Narrowing it first could turn an index
        // far out of range into a valid one: 4294967297 would become 1.
        const std::int64_t index = event->m_match.roomIndex;
        CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
        if (!IsJoinableRoom(gameMode, index, rooms))
        {
            QX_PRINT("Joined match names mode %d and room %lld: not a room for private matches", gameMode,
                     static_cast<long long>(index));
            if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
                m_pSystemPointers->m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
            ShowError(eError_UnableToMatch);
            return;
        }
        roomIndex = static_cast<std::int32_t>(index);
        // Stored as well as passed on, because Room reads the index from m_data when Uninit
        // reports the room's name.
        m_data.iGameMode = gameMode;
        m_data.iRoomIndex = roomIndex;
        BuildRules(gameMode, roomIndex, true);
    }
    m_pendingLobby = LobbyScreenDataBuilders::BuildMatchedLobbyData(
        m_pSystemPointers, *event, m_rules.get(), m_data.tournament, SPlayerStats(), gameMode, roomIndex,
        m_data.sBackScreen);
    // The builder does not take these two flags, so they are added afterwards; it may also return
    // null, which leaves the screen waiting.
    if (m_pendingLobby != nullptr)
    {
        m_pendingLobby->watchedAd = m_data.bWatchedAd;
        m_pendingLobby->usedEntryTicket = m_data.bUsedEntryTicket;
    }
    C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("PLAYER_FOUND"));
    m_matchFound = true;
}

// Gives the host a lobby as soon as the match exists, without setting m_matchFound. The map is the
// one sent with the request, or empty if the event carries no blueprint.
void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::GetSubscribedManager());
    ClearWaitEscalation();
    m_pendingLobby = LobbyScreenDataBuilders::BuildPrivateHostLobbyData(
        m_pSystemPointers, m_rules.get(), event->m_match, event->m_blueprint != nullptr ? event->m_blueprint->map : "",
        m_data.iGameMode, m_data.iRoomIndex, m_data.bWatchedAd, m_data.bUsedEntryTicket, m_data.sBackScreen);
}

// This handler and the ones below only name their failure. ShowFailure decides whether it is
// shown, and the kind of match decides how.
void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent *, bool &)
{
    ShowFailure(eMatchmakingFailure::MatchmakingError);
}

void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent *event, bool &)
{
    // A null event is still reported as a mismatch, just with empty versions.
    ShowFailure(eMatchmakingFailure::VersionMismatch, event != nullptr ? event->m_localVersion : std::string(),
                event != nullptr ? event->m_matchVersion : std::string());
}

void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CSKUMismatchEvent *, bool &)
{
    ShowFailure(eMatchmakingFailure::SkuMismatch);
}

void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CInvalidMatchEvent *, bool &)
{
    ShowFailure(eMatchmakingFailure::InvalidMatch);
}

void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchFullEvent *, bool &)
{
    ShowFailure(eMatchmakingFailure::MatchFull);
}

void CVeLOMatchmakingScreen::HandleEvent(MatchmakingEvents::CMatchDoesNotExist *, bool &)
{
    ShowFailure(eMatchmakingFailure::MatchDoesNotExist);
}
