/*
 * Runs the wait between choosing a running match and seeing it, as a small state machine driven by
 * matchmaking. Init subscribes to the ready and failed events and then asks matchmaking to
 * spectate; from there Process polls its state each frame for the status line and closes the
 * screen on idle. A ready event hands the stored metadata and tournament to the match screen,
 * while a failed one puts up an alert whose OK button leads to Leave, as Back does. Two flags
 * steer it all: m_failureShown stops the polling, and m_closing makes input, events and a second
 * Leave do nothing. Leave also adjusts the watch counters shared through WatchStatics.
 */
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr const char *kWaitSheet = "lobby_screen";
constexpr const char *kWaitFont = "verodizu_24";
// Used both to create the alert and to find it again in HandleBackButton, so the two must stay the
// same name.
constexpr const char *kWaitAlert = "AlertScreen";
// ButtonPressed compares against this, so it has to match the name the alert gives its OK button.
constexpr const char *kWaitAlertOk = "AlertOk";
constexpr const char *kWaitLoadingText = "Loading Game...";
} // namespace

CSpectateWaitScreen::CSpectateWaitScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CSpectateWaitScreen::~CSpectateWaitScreen()
{
    // Uninit drops the same subscriptions; repeating it here covers a screen destroyed without
    // Uninit, before the objects the handlers use are deleted.
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    // Only the root is held by a unique_ptr. The objects under it were made with new in Init and
    // are kept as raw pointers, so they are deleted through the tree.
    if (m_root)
        m_root->DeleteChildren();
}

// The order decides when both flags are set: a match that is finished and full is reported as
// finished, since trying again later would not help.
CSpectateWaitScreen::SFailure CSpectateWaitScreen::FailureFor(bool matchFinished, bool matchFull)
{
    if (matchFinished)
        return {"MATCH FINISHED", "This match has finished, but a replay will be ready soon!", "Finished"};
    if (matchFull)
        return {"MATCH FULL", "Too many players are watching this match! Try again later.", "Full"};
    return {"ERROR", "Unable to watch the chosen match at this time.", "Error"};
}

void CSpectateWaitScreen::RequestAssets()
{
    // The sheet holds the "loading_wheel" sprite that Init looks up, so it has to be requested
    // before Init runs.
    StartUsingAsset(CAssetBag::eAssetType_Texture, kWaitSheet);
    for (const char *font : {kWaitFont, MenuSubScreenParts::kLabelFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

void CSpectateWaitScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    if (m_pEventManager != nullptr)
    {
        // Subscribed before SpectateMatch is called below, so an answer sent during that call is
        // not missed.
        CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(m_pEventManager);
        CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(m_pEventManager);
        m_pEventManager->SendEvent(new CHideTitleEvent());
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float h = static_cast<float>(metrics->logicalHeight);
    m_root = std::make_unique<CBasePositionableObject>();
    // The root sits at the screen's centre and its children are placed relative to it, so the
    // spinner and background need no position of their own.
    m_root->SetPosition(w / 2.0f, h / 2.0f);
    // Wide enough for any aspect the window may be resized to.
    m_background = new CColouredQuad(0.0f, 0.0f, w * 4.0f, h);
    m_background->SetColourRGBA(0, 0, 0, 255, CColouredQuad::kAllCorners);
    m_root->AddChild(m_background);
    if (m_pTextureManager != nullptr)
        m_root->AddChild(new CSpinner(m_pTextureManager->GetSpriteInfoPtr(kWaitSheet, "loading_wheel")));
    m_statusText = PopupParts::MakeText(m_pFontManager, kWaitFont, kWaitLoadingText, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE);
    m_statusText->SetY(50.0f);
    m_root->AddChild(m_statusText);
    RegisterText(kStatusTextName, m_statusText);

    // The cast gives null for null data as well as for data of another type; both take the else
    // branch, and m_matchID stays "INVALID". The values are copied because the ready event needs
    // them long after Init returns.
    if (const auto *given = dynamic_cast<const CSpectateWaitScreenData *>(data))
    {
        m_tournament = given->tournament;
        m_metadata = given->metadata;
        m_matchID = given->matchID;
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pMatchmakingManager != nullptr)
            m_pSystemPointers->m_pMatchmakingManager->SpectateMatch(m_matchID, m_metadata.relay_server_ip,
                                                                    m_metadata.relay_server_port,
                                                                    m_metadata.relay_protocol);
    }
    else
        QX_PRINT("Spectate wait: opened without a match; nothing is watched");

    m_backHolder = new CBasePositionableObject();
    // Moves the holder's origin back to the screen's corner: at 1000 x 600 the root is at (500,
    // 300) and the holder at (-500, -300), which together give (0, 0).
    m_backHolder->SetPosition(-w / 2.0f, -h / 2.0f);
    m_root->AddChild(m_backHolder);
    CTextObject *label = nullptr;
    m_backButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backHolder,
                                                  kBackName, "BACK", MenuSubScreenParts::kBackButton, true, 0.0f,
                                                  0.0f, std::string(), label);
    if (m_backButton != nullptr)
    {
        // Keeps the anchor rather than a fixed point, so each PlaceBackButton resolves it again
        // for the current screen size.
        m_backPlace = MenuSubScreenParts::BottomLeft(*m_backButton, 5.0f);
        PlaceBackButton();
        AddButton(m_backButton);
    }
    if (m_pEventManager != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
}

void CSpectateWaitScreen::Uninit()
{
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    // Cleared so that PlaceBackButton does nothing after Uninit.
    m_backButton = nullptr;
    UnregisterText(kStatusTextName);
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CZorbsBaseScreen::Uninit();
}

void CSpectateWaitScreen::PlaceBackButton()
{
    if (m_backButton != nullptr)
        m_backButton->SetPosition(m_backPlace.Resolve());
}

void CSpectateWaitScreen::HandleEvent(ScreenResizedEvent *, bool &) { PlaceBackButton(); }

void CSpectateWaitScreen::Process(const GameTime &time)
{
    // Runs before the early return below, so the spinner keeps turning behind the alert.
    if (m_root)
        m_root->ProcessAll(static_cast<float>(time.elapsed));
    // Without the m_failureShown test, matchmaking going idle after a failure would close this
    // screen while its alert is still being read.
    if (m_failureShown || m_closing)
        return;
    const CMatchmakingManager *matchmaking =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    // A missing matchmaking manager counts as idle, so the screen closes instead of waiting for an
    // answer that cannot come.
    const int state = matchmaking != nullptr ? static_cast<int>(matchmaking->GetState()) : CMatchmakingManager::eIdle;
    if (state == CMatchmakingManager::eIdle)
    {
        // This way out does not pass through Leave: the watch counters stay as they are and no
        // disconnect is sent.
        m_closing = true;
        MarkForClose(this);
        return;
    }
    const char *status = StatusFor(state);
    // The screen keeps waiting in a state it does not list.
    if (m_stateReport.Observe(state, status != nullptr))
        QXAssert(false, "Bad state in spectate waiting!");
    // The line shown last stays up during an unlisted state.
    if (status == nullptr)
        return;
    // The text is set only when it differs, not on every frame.
    if (m_statusText != nullptr && m_statusText->GetText() != status)
        m_statusText->SetText(status);
}

const char *CSpectateWaitScreen::StatusFor(int state)
{
    // Idle is not listed because Process handles it before asking. A new matchmaking state that
    // can occur while waiting needs a case here, or Process asserts on it.
    switch (state)
    {
    case CMatchmakingManager::eTestInternetAccess:
        return "Checking connection...";
    case CMatchmakingManager::eConnectToRelay:
        return "Connecting...";
    case CMatchmakingManager::eCleanupMatch:
        return "Cleaning up...";
    case CMatchmakingManager::eSpectateWaiting:
        return "Waiting for response...";
    default:
        return nullptr;
    }
}

void CSpectateWaitScreen::HandleInput(const GameTime &)
{
    if (!m_closing)
        ProcessButtons(this);
}

void CSpectateWaitScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
}

bool CSpectateWaitScreen::HandleBackButton()
{
    // With the alert open, Back is reported as not handled and this screen stays.
    if (m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(kWaitAlert) != nullptr)
        return false;
    Leave();
    return true;
}

void CSpectateWaitScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // The alert is created with this screen as its listener, so its OK press arrives here too and
    // leaves just like Back.
    if (name == kBackName || name == kWaitAlertOk)
        Leave();
}

void CSpectateWaitScreen::HandleEvent(MatchmakingEvents::CSpectateReadyEvent *event, bool &)
{
    if (event == nullptr || m_closing)
        return;
    // Dropped before entering the match, so a second ready event cannot enter it twice.
    CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(nullptr);
    if (!CGameScreen::EnterSpectateGame(event->m_match.matchId, event->m_clients, m_metadata, m_tournament,
                                        m_pSystemPointers))
        QX_PRINT("Spectate wait: the match screen refused the watched match %s", m_matchID.c_str());
}

void CSpectateWaitScreen::HandleEvent(MatchmakingEvents::CSpectateFailedEvent *event, bool &)
{
    if (event == nullptr || m_closing)
        return;
    const SFailure failure = FailureFor(event->m_matchFinished, event->m_matchFull);
    SAlertScreenData alert(this, failure.title, failure.text);
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(kWaitAlert, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, -10.0f);
    m_failureShown = true;
    CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(nullptr);

    Replays::SWatchStatics &statics = Replays::WatchStatics();
    const bool allowed = m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr &&
                         m_pSystemPointers->m_pAdHandler->IsAdAllowed("VTV_Spectate");
    // Worked out before skipNextAd is cleared, as the flag is one of its inputs. With one ad per 3
    // watches and sessionMatches 6, an allowed ad is due, but not if the flag was set. Here the
    // result only goes to analytics.
    const bool ad = Replays::Browse::IsAdDue(allowed, statics.sessionMatches, Replays::Settings::num_watches_per_ad,
                                             statics.skipNextAd);
    statics.skipNextAd = false;
    const Replays::CReplayManager *replays =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
    // Sent while the view still counts: with sessionMatches 6 the event says 6, and the Leave that
    // follows the alert lowers it to 5.
    AnalyticsEventBuilder builder("VTVSpectateFailed");
    builder.AddAnalyticsString("matchID", m_matchID)
        .AddAnalyticsString("ad", ad ? "1" : "0")
        .AddAnalyticsString("reason", failure.reason)
        .AddAnalyticsString("query", replays != nullptr ? replays->GetLastQuery() : std::string())
        .AddAnalyticsUInt64("sessionMatches", statics.sessionMatches);
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(builder, true, 0, 2);
}

void CSpectateWaitScreen::Leave()
{
    if (m_closing)
        return;
    // Set first, so a second press cannot lower the view count again or disconnect twice.
    m_closing = true;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        m_pSystemPointers->m_pNetworkQueue->Disconnect(false);
    // The view is taken back, and the next open does not count towards an interstitial.
    Replays::SWatchStatics &statics = Replays::WatchStatics();
    // The count is unsigned; without this test, taking one from 0 would wrap to 4294967295.
    if (statics.sessionMatches > 0)
        --statics.sessionMatches;
    statics.skipNextAd = true;
    // Stays empty, because Process returns before its status update once m_closing is set.
    if (m_statusText != nullptr)
        m_statusText->SetText(std::string());
    m_failureShown = false;
    // Clears the touches so the press that left this screen does not carry over to the next one.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    MarkForClose(this);
}
