/*
 * Hosts the pages of one tournament inside a shared frame of back button, forward button, timer
 * and loading layer. Init either asks for the record of an existing tournament or queues the
 * set-up page for a new one. Process then drives everything by phase: entering, running, where
 * pages are chosen, attached and retired, and leaving, which ends by opening the next screen. A
 * page is first made and parked as pending, then added during a running frame, while the page
 * before it plays its exit. Button presses and back requests are refused outside the running
 * phase, and flashing buttons act only after their flash ends.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentFrame.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "BaseApplication/AppClass.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/Loc.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <cmath>

namespace TournamentScreenFrame
{
// Ids of the transition groups, 1 to 6. BuildTransitions copies them into members, and the show,
// hide, enter and leave calls name their animation by them.
enum eGroup
{
    eGroupEnter = 1,
    eGroupLeave,
    eGroupShowForward,
    eGroupHideForward,
    eGroupShowBack,
    eGroupHideBack,
};
}
using namespace TournamentScreenFrame;

CTournamentScreen::CTournamentScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CTournamentScreen::~CTournamentScreen()
{
    // The frame hangs under the root, which does not own its children.
    m_root.DeleteChildren();
    // Uninit nulls this pointer after its own delete, so this one frees something only when a page
    // is still parked at destruction.
    delete m_pPendingPage;
}

void CTournamentScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kLabelFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTimerFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

// Null when the parent is not the main menu, so callers test the result; GoBack and GoBackToSource
// choose differently in that case.
CMainMenuScreen *CTournamentScreen::GetMenu() const
{
    return dynamic_cast<CMainMenuScreen *>(GetParent());
}

Tournament::CService *CTournamentScreen::Service() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
}

std::int32_t CTournamentScreen::Connectivity() const
{
    return m_pApp != nullptr ? m_pApp->GetConnectivity() : 0;
}

void CTournamentScreen::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    if (m_pEventManager != nullptr)
    {
        // The currency buttons, Vorncore and open token overlays hidden here are shown again by
        // Uninit.
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false));
        m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CShowOverlayVorncore(false));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(false));
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    }

    if (auto *screenData = dynamic_cast<STournamentScreenData *>(data))
    {
        m_publicData = screenData->publicData;
        m_refreshInterval = screenData->refreshInterval;
        m_sNextScreenName = screenData->returnScreen;
        // Two flags start from the same value but differ later: the requested one keeps what the
        // caller asked for and picks the back route, while the watching one can turn true when the
        // live page is chosen.
        m_bSpectatingRequested = screenData->spectating;
        m_bWatchingOnly = screenData->spectating;
        m_backDelay = screenData->backDelay;
        m_openManager = screenData->openManager;
        m_bFromOpenScreen = screenData->returnScreen == "TournamentOpenScreen";
    }
    else
        QXAssert(false, "Bad screen data");

    m_previousNextScreen = m_sNextScreenName;
    // Tells the service that this tournament is on screen; Uninit sends the matching false.
    if (Tournament::CService *service = Service())
        service->SetTournamentScreenActive(m_publicData.id, true);
    if (m_openManager)
    {
        // The theme's texture name is read from the manager once its view has loaded. If that has
        // not happened yet, the flag makes Process request the texture later.
        m_bWaitingForOpenData = !m_openManager->IsViewLoaded();
        if (!m_bWaitingForOpenData && m_openManager->IsTournamentInOpen(m_publicData.id) &&
            !m_openManager->GetThemeUIName().empty())
            StartUsingAsset(CAssetBag::eAssetType_Texture, m_openManager->GetThemeUIName());
    }

    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string self = Tournament::LocalPlayer();
    // The local player's stats come straight from the profile, so the map holds them before any
    // stats event arrives. An empty player name would make a useless key and is skipped.
    if (profile != nullptr && !self.empty())
        m_playerStats[self] = profile->GetPlayerStats(true);

    // An id means an existing tournament: its record is requested and the loading state holds
    // until data arrives. No id means a new one, with the local player as creator and the set-up
    // page queued at once; queuing before the frame exists is fine because the page is attached
    // later, in Process.
    if (!m_publicData.id.empty())
    {
        m_tournament.id = m_publicData.id;
        m_bWaitingForData = true;
        Tournament::GetTournamentData(m_pEventManager, Connectivity(), m_tournament);
    }
    else
    {
        m_publicData.creator = self;
        m_publicData.creatorName = profile != nullptr ? profile->GetDisplayName() : std::string();
        SwitchToSubScreen(TournamentScreenRules::kSetupPage);
        m_bWaitingForData = false;
    }

    // The order matters: the transitions are built on the frame's buttons, and the hide calls
    // below use the helper that BuildTransitions makes.
    BuildFrame();
    BuildTransitions();
    HideForwardButton(true);
    // With a delay of 3, the back button is hidden now and Process shows it 3 seconds later. The
    // -1 passed to HideBackButton leaves the countdown just set untouched.
    if (m_backDelay > 0.0f)
    {
        m_backCountdown = m_backDelay;
        HideBackButton(false, -1.0f);
    }
    else
        HideBackButton(true, -1.0f);

    // Entering this screen ends whatever match connection was still up, so a match started from
    // here begins from a disconnected queue.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    if (m_pNetworkQueue != nullptr)
        m_pNetworkQueue->Disconnect(false);
}

// The members are borrowed pointers into the tree under the root. They are valid until Uninit
// deletes that tree, and both texts registered here are unregistered there first.
void CTournamentScreen::BuildFrame()
{
    const TournamentFrame::SFrame frame = TournamentFrame::Build(m_root, m_pInput, m_pTextureManager, m_pFontManager,
                                                                 this, kLabelFont, kTimerFont);
    m_pBackAnchor = frame.backAnchor;
    m_pBackButton = frame.backButton;
    m_pBackLabel = frame.backLabel;
    m_pForwardAnchor = frame.forwardAnchor;
    m_pForwardButton = frame.forwardButton;
    m_pForwardLabel = frame.forwardLabel;
    m_pLoadingLayer = frame.loadingLayer;
    m_pTimerAnchor = frame.timerAnchor;
    m_pTimerGroup = frame.timerGroup;
    m_pTimerText = frame.timerText;
    m_pTimerIcon = frame.timerIcon;
    RegisterText("forward", m_pForwardLabel);
    RegisterText("timer", m_pTimerText);
}

void CTournamentScreen::BuildTransitions()
{
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    m_enterGroup = eGroupEnter;
    m_leaveGroup = eGroupLeave;
    m_showForwardGroup = eGroupShowForward;
    m_hideForwardGroup = eGroupHideForward;
    m_showBackGroup = eGroupShowBack;
    m_hideBackGroup = eGroupHideBack;
    // A temporary frame carries just the three animated objects to AddTransitions; the groups are
    // passed in the order of the enum.
    TournamentFrame::SFrame frame;
    frame.backButton = m_pBackButton;
    frame.forwardButton = m_pForwardButton;
    frame.timerGroup = m_pTimerGroup;
    TournamentFrame::AddTransitions(*m_helper, frame,
                                    {m_enterGroup, m_leaveGroup, m_showForwardGroup, m_hideForwardGroup,
                                     m_showBackGroup, m_hideBackGroup});
}

void CTournamentScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CHideTitleEvent());
    // Runs one full Process step with zero elapsed time before the enter group starts. Countdowns
    // do not move, but the object tree and the phase logic are still processed once.
    GameTime still {};
    Process(still);
    if (m_helper)
        m_helper->Start(m_enterGroup, 1.0f);
}

void CTournamentScreen::Uninit()
{
    // On the way to a match the connection must survive this screen, so the disconnect is skipped.
    if (!m_bGoingToMatch)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
        if (m_pNetworkQueue != nullptr)
            m_pNetworkQueue->Disconnect(false);
    }
    if (Tournament::CService *service = Service())
        service->SetTournamentScreenActive(m_publicData.id, false);
    CZorbsBaseScreen::Uninit();
    UnregisterText("timer");
    UnregisterText("forward");
    // The buttons leave the input list before DeleteChildren frees them; otherwise the list would
    // keep dangling pointers.
    if (m_pBackButton != nullptr)
        RemoveButton(m_pBackButton);
    if (m_pForwardButton != nullptr)
        RemoveButton(m_pForwardButton);
    // The helper goes first because it was built on a raw pointer to the transitions, and both go
    // before the objects they animate.
    m_helper.reset();
    m_transitions.reset();
    m_root.DeleteChildren();
    // These pointed into the tree just deleted. Methods such as SetTimerText, SetTimerIcon and
    // IsLoadingShown test for null, so a late call does nothing.
    m_pBackButton = m_pForwardButton = nullptr;
    m_pBackAnchor = m_pForwardAnchor = m_pTimerAnchor = nullptr;
    m_pLoadingLayer = m_pTimerGroup = nullptr;
    m_pTimerText = m_pBackLabel = m_pForwardLabel = nullptr;
    m_pTimerIcon = nullptr;
    m_pPendingButton = nullptr;
    // A page chosen but never added is this screen's alone.
    delete m_pPendingPage;
    m_pPendingPage = nullptr;
    m_pendingPageData.reset();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CShowOverlayVorncore(true));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(true));
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    }
}

bool CTournamentScreen::IsLoadingShown() const
{
    return m_pLoadingLayer != nullptr && m_pLoadingLayer->IsShown();
}

bool CTournamentScreen::IsChildOpen(const std::string &name)
{
    // A child counts as open until its state is closed, so one that is still closing also counts
    // and blocks a second copy.
    for (CBaseScreen *child : GetChildren())
        if (child != nullptr && child->GetName() == name && child->GetState() != eState_Closed)
            return true;
    return false;
}

// Picks the page that fits the tournament's current record and switches to it unless it is already
// current or parked. When no page fits, the service's hold on this tournament is reset and the
// screen leaves.
void CTournamentScreen::SwitchToAppropriateSubScreen()
{
    if (m_phase != ePhase_Running)
        return;
    const std::string target = TournamentScreenRules::ChoosePage(m_tournament);
    if (!target.empty())
    {
        // The current page is kept only if nothing is parked, since a parked page would otherwise
        // replace it on the next attach.
        if (m_pCurrentPage != nullptr && m_pCurrentPage->GetName() == target && m_pPendingPage == nullptr)
            return;
        if (m_pPendingPage != nullptr && m_pPendingPage->GetName() == target)
            return;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // On the live page, a player whose active regular and open tournament ids both differ from
        // this one can only watch. Nothing here sets the flag back to false.
        if (target == TournamentScreenRules::kLivePage && !m_bWatchingOnly &&
            (profile == nullptr || (profile->GetActiveTournamentID() != m_publicData.id &&
                                    profile->GetActiveOpenTournamentID() != m_publicData.id)))
            m_bWatchingOnly = true;
        SwitchToSubScreen(target);
        return;
    }
    if (!m_tournament.bracket.rounds.empty() &&
        m_tournament.bracket.rounds.size() > TournamentScreenRules::kMaxBracketRounds)
        QX_PRINT("Tournament %s has %zu bracket rounds; the live page lays out at most %zu", m_tournament.id.c_str(),
                 m_tournament.bracket.rounds.size(), TournamentScreenRules::kMaxBracketRounds);
    if (Tournament::CService *service = Service())
    {
        // The service may still hold this tournament as the player's open or regular one.
        // Resetting that context keeps the record with no page from staying held after the screen
        // has gone.
        if (!m_publicData.id.empty() && m_publicData.id == service->GetOpenContext().publicData->id)
        {
            QXAssert(false, "Invalid open tournament data when choosing sub screen");
            service->ResetOpenTournament(true);
        }
        else if (!m_publicData.id.empty() && m_publicData.id == service->GetRegularContext().publicData->id)
        {
            QXAssert(false, "Invalid tournament data when choosing sub screen");
            service->ResetRegularTournament(true);
        }
    }
    // Leaves on the next frame without the leave group.
    m_phase = ePhase_Leaving;
}

// Makes the page and parks it; AttachPendingSubScreen adds it during a running frame. The data is
// owned from the first line, so it is freed even when the name yields no page, and in that case
// the current and parked pages stay as they were.
void CTournamentScreen::SwitchToSubScreen(const std::string &name, STournamentSubScreenData *data)
{
    std::unique_ptr<STournamentSubScreenData> owned(data);
    CZorbsBaseScreen *made = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    auto *page = dynamic_cast<CTournamentSubScreen *>(made);
    if (page == nullptr)
    {
        delete made;
        QX_PRINT("No tournament page by name %s", name.c_str());
        return;
    }
    // A newer request replaces a page not yet added.
    delete m_pPendingPage;
    m_pPendingPage = page;
    m_pendingPageData = std::move(owned);
    ++m_pagesCreated;
    if (m_pCurrentPage != nullptr)
    {
        // The current page starts its exit and becomes the outgoing one. An earlier page still
        // exiting is closed at once, so there is at most one outgoing page. Without data the exit
        // is animated.
        m_pCurrentPage->BeginExit(m_pendingPageData ? m_pendingPageData->animateExit : true);
        CloseOutgoingPage();
        m_pOutgoingPage = m_pCurrentPage;
        m_pCurrentPage = nullptr;
    }
}

void CTournamentScreen::CloseOutgoingPage()
{
    if (m_pOutgoingPage != nullptr)
        MarkForClose(m_pOutgoingPage);
    m_pOutgoingPage = nullptr;
}

// Adds the parked page as the current one. The data is freed when this returns, so a page must not
// keep a pointer to it; the tournament record it points at belongs to this screen and lives on.
void CTournamentScreen::AttachPendingSubScreen()
{
    CTournamentSubScreen *page = m_pPendingPage;
    std::unique_ptr<STournamentSubScreenData> data = std::move(m_pendingPageData);
    m_pPendingPage = nullptr;
    if (!data)
        data = std::make_unique<STournamentSubScreenData>(this, &m_tournament, true);
    // Set even on data supplied by a caller, so a page gets this screen and its live record
    // whatever the data held before.
    data->parent = this;
    data->tournament = &m_tournament;
    // Made current before it is added, so anything the page triggers while being added already
    // finds it as the current page.
    m_pCurrentPage = page;
    AddScreen(page, data.get(), 0, kPagePriority);
    // A page that closed itself in Init (bad data, or it had nothing to show) is dropped.
    if (page->GetState() == eState_Closed || page->GetState() == eState_CloseRequested || !page->IsUsable())
    {
        QX_PRINT("Tournament page %s closed itself while being added", page->GetName().c_str());
        m_pCurrentPage = nullptr;
        // Without a page nothing else would show the way back.
        ShowBackButton(false, false);
    }
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CTournamentScreen::SetForwardButton(const std::string &folder, const std::string &file, const std::string &label)
{
    if (m_pForwardButton == nullptr || m_pTextureManager == nullptr)
        return;
    // If the compound does not load, the button keeps its present look and just the label changes.
    if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(folder, file))
        m_pForwardButton->SetCompound(definition, true, true);
    if (m_pForwardLabel != nullptr && m_pForwardButton != nullptr)
        TournamentFrame::SetForwardLabel(*m_pForwardLabel, *m_pForwardButton, label);
}

void CTournamentScreen::ShowButton(CFlashingButton *button, int group, bool immediate, bool force)
{
    TournamentFrame::ShowButton(m_helper.get(), button, group, immediate, force);
}

void CTournamentScreen::HideButton(CFlashingButton *button, int group, bool immediate)
{
    TournamentFrame::HideButton(m_helper.get(), button, group, immediate, false);
}

void CTournamentScreen::ShowForwardButton(bool immediate, bool force)
{
    ShowButton(m_pForwardButton, m_showForwardGroup, immediate, force);
}

void CTournamentScreen::HideForwardButton(bool immediate)
{
    HideButton(m_pForwardButton, m_hideForwardGroup, immediate);
}

void CTournamentScreen::ShowBackButton(bool immediate, bool force)
{
    // Showing the button ends any countdown, so Process will not show it a second time.
    m_backCountdown = -1.0f;
    ShowButton(m_pBackButton, m_showBackGroup, immediate, force);
}

void CTournamentScreen::HideBackButton(bool immediate, float delay)
{
    // A delay of 2 shows the button again after 2 seconds. A delay of 0 stops a running countdown,
    // because Process acts only on values above 0, and a negative delay leaves the countdown as it
    // is.
    if (delay >= 0.0f)
        m_backCountdown = delay;
    HideButton(m_pBackButton, m_hideBackGroup, immediate);
}

void CTournamentScreen::SetTimerText(const std::string &text)
{
    if (m_pTimerText == nullptr)
        return;
    m_pTimerText->SetText(text);
    m_pTimerText->UpdateVerts();
}

// Places icon and text from their present widths: a text 60 wide with an icon 20 wide puts the
// icon at -80 and the text at 20. The text must be set first, since SetTimerText does not move the
// icon.
void CTournamentScreen::SetTimerIcon(SSpriteInfo *icon)
{
    if (m_pTimerIcon == nullptr || m_pTimerText == nullptr)
        return;
    if (icon == nullptr)
    {
        m_pTimerIcon->SetShown(false);
        m_pTimerText->SetX(0.0f);
        return;
    }
    m_pTimerIcon->SetSpriteInfo(icon, true);
    m_pTimerIcon->SetShown(true);
    const float iconWidth = m_pTimerIcon->GetScaledWidth();
    m_pTimerIcon->SetX(-(m_pTimerText->GetScaledWidth() + iconWidth));
    m_pTimerText->SetX(iconWidth);
}

void CTournamentScreen::RefreshTournament()
{
    // Restarted before the request goes out, so the next read is a full interval away whether or
    // not this one is answered.
    m_refreshCountdown = m_refreshInterval;
    Tournament::GetTournamentData(m_pEventManager, Connectivity(), m_tournament);
}

// One frame: late theme loading, the service's update of a tournament it does not hold, the
// objects and animations, the phase logic, then the back countdown and the button waiting for its
// flash.
void CTournamentScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    if (m_bWaitingForOpenData && m_openManager && m_openManager->IsViewLoaded())
    {
        m_bWaitingForOpenData = false;
        if (m_openManager->IsTournamentInOpen(m_publicData.id) && !m_openManager->GetThemeUIName().empty())
            StartUsingAsset(CAssetBag::eAssetType_Texture, m_openManager->GetThemeUIName());
    }
    if (Tournament::CService *service = Service(); service != nullptr && !m_tournament.id.empty())
    {
        // The service keeps one open and one regular tournament; which of the two could hold this
        // record depends on whether the public data has a valid open part.
        const bool open = m_publicData.open.IsValid();
        Tournament::CService::STournamentContext &held = open ? service->GetOpenContext() : service->GetRegularContext();
        if (held.data.id != m_tournament.id)
        {
            // A context holding this record, so a push about it refreshes it; one kept across frames, so the
            // service's update rate paces the reads (a new one each frame would read every frame).
            if (m_watchContext.data.id != m_tournament.id)
                m_watchContext = Tournament::CService::STournamentContext();
            // Copied in on each pass, so the service compares against this screen's latest record,
            // not the one from when the context was made.
            m_watchContext.data = m_tournament;
            m_watchContext.screenActive = true;
            service->ProcessUpdateTournament(m_watchContext);
        }
    }
    m_root.ProcessAll(dt);
    if (m_transitions)
        m_transitions->Update(dt);
    if (m_helper)
        m_helper->Process(time);

    switch (m_phase)
    {
    case ePhase_Running:
    {
        if (m_pLoadingLayer != nullptr)
            m_pLoadingLayer->SetShown(m_bWaitingForData || m_bPageSwitchPending);
        // The switch waits until no requested stats are outstanding, so the page is built with
        // them at hand. The loading layer stays up meanwhile.
        if (m_bPageSwitchPending && m_requestedStats.empty())
        {
            m_bPageSwitchPending = false;
            SwitchToAppropriateSubScreen();
        }
        // Polling is for a tournament the service holds in neither context. With an interval of 5
        // the countdown drops by the frame time and the record is read again about every 5
        // seconds.
        Tournament::CService *service = Service();
        const bool held = service != nullptr && ((service->GetRegularContext().publicData->id == m_publicData.id) ||
                                                 (service->GetOpenContext().publicData->id == m_publicData.id));
        if (!m_publicData.id.empty() && !m_publicData.creator.empty() && !held)
        {
            m_refreshCountdown -= dt;
            if (m_refreshCountdown < 0.0f)
                RefreshTournament();
        }
        if (m_pOutgoingPage != nullptr && m_pOutgoingPage->HasExited())
            CloseOutgoingPage();
        // The phase is tested again because the page switch above can set it to leaving within
        // this same frame; a parked page is then not attached.
        if (m_pPendingPage != nullptr && m_phase == ePhase_Running)
            AttachPendingSubScreen();
        // The cancelled state persists, so without the open-child test a new alert would be added
        // every frame.
        if (m_tournament.state.cancelled && !IsChildOpen(CAlertScreen::kName))
            ShowCancelledAlert();
        break;
    }
    case ePhase_Leaving:
        // Also true when the leave group was never started, which is how a screen with no fitting
        // page moves on without an animation.
        if (!m_helper || !m_helper->IsGroupRunning(m_leaveGroup))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            OpenNextScreen();
        }
        break;
    case ePhase_Entering:
        if (!m_helper || !m_helper->IsGroupRunning(m_enterGroup))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_phase = ePhase_Running;
        }
        break;
    }

    // Values of 0 and below mean no countdown is running.
    if (m_backCountdown > 0.0f)
    {
        m_backCountdown -= dt;
        if (m_backCountdown <= 0.0f)
            ShowBackButton(false, false);
    }
    // The action of a flashing button runs once its flash has ended. The pointer is cleared first,
    // so the action cannot run twice and HandleInput accepts presses again.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleAction(button);
    }
}

void CTournamentScreen::ShowCancelledAlert()
{
    OpenAlert(239, 240, "_Cancelled", this);
}

void CTournamentScreen::ShowUnavailableAlert()
{
    m_bUnavailableShown = true;
    // Waiting ends here so the loading layer comes down and back works again; HandleBackButton
    // refuses while data is awaited.
    m_bWaitingForData = false;
    OpenAlertTexts(m_pLoc != nullptr ? m_pLoc->GetText(kUnavailableTitle) : std::string(),
                   m_pLoc != nullptr ? m_pLoc->GetText(kUnavailableMessage) : std::string(), kUnavailableTag, this);
}

void CTournamentScreen::OpenAlert(std::uint32_t title, std::uint32_t message, const std::string &tag,
                                  IButtonDelegate *delegate)
{
    OpenAlertTexts(m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                   m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string(), tag, delegate);
}

void CTournamentScreen::OpenAlertTexts(const std::string &title, const std::string &message, const std::string &tag,
                                       IButtonDelegate *delegate)
{
    CZorbsBaseScreen *alert =
        GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (alert == nullptr)
        return;
    // The alert's data lives on the stack and is gone after AddScreen returns. The tag becomes the
    // suffix of the alert's button names, which lets the delegate tell one alert's buttons from
    // another's.
    SAlertScreenData data(delegate, title, message);
    data.sButtonNameSuffix = tag;
    AddScreen(alert, &data, 0, kPopupPriority);
}

void CTournamentScreen::HandleInput(const GameTime &time)
{
    (void)time;
    // Input is ignored during the enter and leave phases and while a pressed button is still
    // flashing.
    if (m_pPendingButton == nullptr && m_phase == ePhase_Running)
        ProcessButtons(this);
}

void CTournamentScreen::Draw()
{
    m_root.Render(true);
}

void CTournamentScreen::OnBackRequested()
{
    // The current page is offered the back key first. When it takes it, the request is withdrawn
    // straight after the base call, so this screen does not act on the same press as well.
    if (m_pCurrentPage != nullptr && m_pCurrentPage->HandleBackButton())
    {
        CBaseScreen::OnBackRequested();
        TakeBackRequest();
        return;
    }
    CZorbsBaseScreen::OnBackRequested();
}

// Returns false whenever back is not possible right now: outside the running phase, when the page
// forbids navigation, with the back button hidden or disabled, or while data is awaited.
bool CTournamentScreen::HandleBackButton()
{
    if (m_phase != ePhase_Running)
        return false;
    if (m_pCurrentPage != nullptr && !m_pCurrentPage->CanNavigate())
        return false;
    // The popups over the set-up page take the back key themselves.
    if (IsChildOpen("TournamentRuleInfoPopup") || IsChildOpen("TournamentAdvancedSettingsScreen"))
        return false;
    if (m_pBackButton == nullptr || m_pBackButton->IsDisabled() || !m_pBackButton->IsShown())
        return false;
    if (m_bWaitingForData)
        return false;
    // The page may use back for a step of its own; the screen is left only when it declines or
    // there is no page.
    if (m_pCurrentPage == nullptr || !m_pCurrentPage->HandleBack())
        GoBackToSource();
    return true;
}

void CTournamentScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // The first flashing button pressed wins; another press before its action has run is
        // dropped. Buttons of other kinds act at once, below.
        if (m_pPendingButton == nullptr)
            m_pPendingButton = flashing;
        return;
    }
    HandleAction(button);
}

// The target is stored before TransitionOut looks at the phase, so a call made while already
// leaving still changes which screen opens. The caller's data pointer is empty afterwards.
bool CTournamentScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    return true;
}

void CTournamentScreen::GoBack()
{
    if (GetMenu() != nullptr)
        m_sNextScreenName = "MainMenuScreen";
    TransitionOut();
}

void CTournamentScreen::TransitionOut()
{
    if (m_phase == ePhase_Leaving)
        return;
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->BeginExit(true);
    // The remembered return point is cleared for a named target other than the replay list; with
    // an empty name or that list it is kept.
    if (!m_sNextScreenName.empty() && m_sNextScreenName != "ReplaySelectScreen")
        Tournament::GetReturnPoint() = Tournament::SReturnPoint();
    m_phase = ePhase_Leaving;
    if (m_helper)
        m_helper->Start(m_leaveGroup, 1.0f);
}

void CTournamentScreen::GoBackToSource()
{
    // The route comes from the screen that opened this one and from the spectating request. The
    // main menu case returns early through GoBack; the others continue to CloseToScreen, and the
    // last case passes no data.
    const TournamentScreenRules::SBackRoute route =
        TournamentScreenRules::GetBackRoute(m_sNextScreenName, m_bSpectatingRequested);
    std::unique_ptr<IScreenData> data;
    switch (route.kind)
    {
    case TournamentScreenRules::SBackRoute::eMainMenu:
        GoBack();
        return;
    case TournamentScreenRules::SBackRoute::eBrowser:
    {
        auto select = std::make_unique<STournamentSelectScreenData>();
        select->spectating = route.spectating;
        select->returnScreen = route.browserReturn;
        select->selection = RememberedTournamentSelection();
        data = std::move(select);
        break;
    }
    case TournamentScreenRules::SBackRoute::eOpenScreen:
    {
        auto open = std::make_unique<STournamentOpenScreenData>();
        open->openManager = m_openManager;
        open->returnScreen = "TournamentsMenuScreen";
        data = std::move(open);
        break;
    }
    case TournamentScreenRules::SBackRoute::eOther:
        // A menu covered under this screen uncovers itself for the screen that opens in its place.
        if (CMainMenuScreen *menu = GetMenu(); menu != nullptr && menu->GetMenuState() != CMainMenuScreen::eSubScreenInPlace)
            menu->ChangeState(CMainMenuScreen::eReturnToPending);
        break;
    }
    CloseToScreen(route.screen, data);
}

void CTournamentScreen::OpenNextScreen()
{
    // Process calls this on each leaving frame until the screen is closed; the flag lets the
    // target open just once.
    if (m_bNextScreenOpened)
        return;
    m_bNextScreenOpened = true;
    // The target opens while this screen still exists, because it is handed this screen, its menu
    // and the stored data; closing is marked afterwards.
    TournamentFrame::OpenTargetScreen(*this, GetMenu(), m_sNextScreenName, m_pNextScreenData, m_pSystemPointers,
                                      m_pEventManager);
    // The pages close with the screen.
    m_phase = ePhase_Leaving;
    m_bWaitingForData = false;
    MarkForClose(this);
}

void CTournamentScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
}
