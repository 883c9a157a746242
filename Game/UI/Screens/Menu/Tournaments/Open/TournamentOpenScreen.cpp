/*
 * Hosts an open tournament: it owns the frame with the back and forward buttons, the timer bar and
 * the loading layer, and swaps sub-screens inside it. Init checks the data and builds the frame,
 * then Process drives the transition-in, active and transition-out states. The sub-screen is
 * chosen on entering the active state and again on manager updates; a new one waits as pending
 * until Process attaches it, while the old one plays out. TransitionOut starts the closing slide,
 * after which LeaveToTargetScreen opens the screen named in m_sNextScreenName.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentFrame.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>

namespace OpenScreenFrame
{
std::uint64_t ServerNow()
{
    // A negative time is raised to 0 before the cast; as an unsigned value it would be enormous
    // and make every entry window look ended.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0));
}
} // namespace OpenScreenFrame

CTournamentOpenScreen::CTournamentOpenScreen(CGameSystemPointers *bundle)
      : CZorbsBaseScreen(kName, bundle), m_pSeasonData(bundle != nullptr ? bundle->m_pTournamentSeasonData : nullptr)
{
}

CTournamentOpenScreen::~CTournamentOpenScreen()
{
    // The helper was built on a raw pointer to the transitions, so it goes first. The pending
    // sub-screen was never handed to AddScreen, so this class still has to delete it.
    m_helper.reset();
    m_transitions.reset();
    m_root.DeleteChildren();
    delete m_pPendingSubScreen;
}

// The theme texture isn't listed here because its name depends on the open manager, which arrives
// with the data in Init.
void CTournamentOpenScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kLabelFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTimerFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kSubLabelFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

CMainMenuScreen *CTournamentOpenScreen::GetMenu() const { return dynamic_cast<CMainMenuScreen *>(GetParent()); }

Tournament::CService *CTournamentOpenScreen::Service() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
}

void CTournamentOpenScreen::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CChangeDebugMenu(kDebugMenuFlags));
        // Uninit sends the opposite events for the currency buttons, the Vorncore overlay and the
        // open tokens, so a change to one list usually needs a change to the other.
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false));
        m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CShowOverlayVorncore(false));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(false));
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(m_pEventManager);
    }

    // Bad data only sets m_unusable. The frame is still built below, so the members that Process
    // and Uninit work on exist until the screen leaves.
    if (auto *screenData = dynamic_cast<STournamentOpenScreenData *>(data))
    {
        m_openManager = screenData->openManager;
        m_fromReplays = screenData->spectating;
        m_backDelay = screenData->delay;
        m_sNextScreenName = screenData->returnScreen;
    }
    else
    {
        QXAssert(false, "Bad screen data");
        m_unusable = true;
    }
    // Keeps the name the screen was opened with, since GoBack and CloseToScreen can overwrite
    // m_sNextScreenName.
    m_opener = m_sNextScreenName;
    if (!m_unusable && m_openManager == nullptr)
    {
        QXAssert(false, "ID invalid, we got no open to display!");
        m_unusable = true;
    }
    if (m_openManager != nullptr && m_openManager->GetCurrentSeason().IsValid() &&
        !m_openManager->GetThemeUIName().empty())
        StartUsingAsset(CAssetBag::eAssetType_Texture, m_openManager->GetThemeUIName());
    else
        StartUsingAsset(CAssetBag::eAssetType_Texture, CTournamentOpenSubScreen_Base::kDefaultThemeSheet);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string self = QXSession::Instance()->GetUserID().qxapiID;
    // Without a signed-in id nothing is stored, so no stats end up under an empty key.
    if (profile != nullptr && !self.empty())
        m_playerStats[self] = profile->GetPlayerStats(true);
    // The state Process moves to once transition-in is over.
    m_nextState = eState_Active;

    // The order matters: the transitions need the buttons from BuildFrame, and the hide calls need
    // both the buttons and the helper.
    BuildFrame();
    BuildTransitions();
    HideForwardButton(true, false);
    if (m_backDelay > 0.0f)
    {
        m_backCountdown = m_backDelay;
        // A delay arms the countdown that later brings the button back. The -1 in the other branch
        // hides it without arming anything, so it stays hidden until something calls
        // ShowBackButton.
        HideBackButton(false, m_backDelay);
    }
    else
        HideBackButton(true, -1.0f);

    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    if (m_pNetworkQueue != nullptr)
        m_pNetworkQueue->Disconnect(true);
    // Nothing to show: leave on the next frame without the closing slide.
    if (m_unusable)
        m_state = eState_TransitionOut;
}

void CTournamentOpenScreen::BuildFrame()
{
    const TournamentFrame::SFrame frame = TournamentFrame::Build(m_root, m_pInput, m_pTextureManager, m_pFontManager,
                                                                 this, kLabelFont, kTimerFont);
    // These are plain pointers to objects under m_root; Uninit clears them when it deletes the
    // children.
    m_pBackAnchor = frame.backAnchor;
    m_pBackButton = frame.backButton;
    m_pBackLabel = frame.backLabel;
    m_pForwardAnchor = frame.forwardAnchor;
    m_pForwardButton = frame.forwardButton;
    m_pForwardLabel = frame.forwardLabel;
    m_pLoadingOverlay = frame.loadingLayer;
    m_pBottomAnchor = frame.timerAnchor;
    m_pBottomBar = frame.timerGroup;
    m_pBottomText = frame.timerText;
    m_pStopwatch = frame.timerIcon;
    // Starts empty and is a child of the forward button; SetForwardButtonLook fills and places it.
    m_pForwardSubLabel = PopupParts::MakeText(m_pFontManager, kSubLabelFont, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    m_pForwardSubLabel->SetScale(0.9f, 0.9f);
    m_pForwardButton->AddChild(m_pForwardSubLabel);
    // Uninit unregisters the texts under the same three names, so they must change together.
    RegisterText("forward", m_pForwardLabel);
    RegisterText("forward_sub", m_pForwardSubLabel);
    RegisterText("timer", m_pBottomText);
}

void CTournamentOpenScreen::BuildTransitions()
{
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    // Each call gives the next number, so the six ids are distinct: a counter of -1 yields 10000
    // to 10005. AddTransitions gets them by position, so the order in its list must stay as it is.
    m_openingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_closingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_showForwardGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_hideForwardGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_showBackGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_hideBackGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    // Only the three parts set here are passed on; the frame's other members keep their defaults.
    TournamentFrame::SFrame frame;
    frame.backButton = m_pBackButton;
    frame.forwardButton = m_pForwardButton;
    frame.timerGroup = m_pBottomBar;
    TournamentFrame::AddTransitions(
        *m_helper, frame,
        {m_openingGroup, m_closingGroup, m_showForwardGroup, m_hideForwardGroup, m_showBackGroup, m_hideBackGroup});
}

void CTournamentOpenScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CHideTitleEvent());
    // Runs one pass with a blank time before the opening group starts. Since that group isn't
    // running yet, a screen still in transition-in moves to m_nextState during this call and can
    // already choose its sub-screen.
    GameTime still{};
    Process(still);
    if (m_helper && !m_unusable)
        m_helper->Start(m_openingGroup, 1.0f);
}

void CTournamentOpenScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    UnregisterText("forward");
    UnregisterText("forward_sub");
    UnregisterText("timer");
    // The buttons are taken out of the screen's button handling before DeleteChildren destroys
    // them; otherwise it would keep pointers to dead objects.
    if (m_pBackButton != nullptr)
        RemoveButton(m_pBackButton);
    if (m_pForwardButton != nullptr)
        RemoveButton(m_pForwardButton);
    m_helper.reset();
    m_transitions.reset();
    m_root.DeleteChildren();
    // Methods such as SetForwardButtonLook and HideBackButton test these pointers, so after this
    // point they do nothing instead of using deleted objects.
    m_pBackButton = m_pForwardButton = nullptr;
    m_pBackAnchor = m_pForwardAnchor = m_pBottomAnchor = nullptr;
    m_pLoadingOverlay = m_pBottomBar = nullptr;
    m_pBackLabel = m_pForwardLabel = m_pForwardSubLabel = m_pBottomText = nullptr;
    m_pStopwatch = nullptr;
    m_pPendingButton = nullptr;
    delete m_pPendingSubScreen;
    // Cleared so the destructor doesn't delete the same sub-screen a second time.
    m_pPendingSubScreen = nullptr;
    m_pendingData.reset();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CChangeDebugMenu(CChangeDebugMenu::kMenuFlags));
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CShowOverlayVorncore(true));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(true));
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    }
}

void CTournamentOpenScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    m_root.ProcessAll(dt);
    // Transitions and helper advance before the switch, so its IsGroupRunning checks come after
    // this frame's step.
    if (m_transitions)
        m_transitions->Update(dt);
    if (m_helper)
        m_helper->Process(time);
    switch (m_state)
    {
    case eState_TransitionIn:
        if (!m_helper || !m_helper->IsGroupRunning(m_openingGroup))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_state = m_nextState;
            // If the view isn't loaded yet, no sub-screen is chosen here; a later
            // COpenManagerUpdatedEvent with result 0 does it.
            if (m_state == eState_Active && m_openManager != nullptr && m_openManager->IsViewLoaded())
                SwitchToAppropriateSubScreen();
        }
        break;
    case eState_TransitionOut:
        // An unusable screen doesn't wait for the closing group, which was never started for it.
        if (m_unusable || !m_helper || !m_helper->IsGroupRunning(m_closingGroup))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            LeaveToTargetScreen();
            // The screen is marked for closing by now, so the countdown and the pending press
            // below are skipped.
            return;
        }
        break;
    case eState_Active:
        if (m_pLoadingOverlay != nullptr)
            m_pLoadingOverlay->SetShown(m_loading);
        // The old sub-screen stays open until its own transition-out reports done, and only then
        // is it closed and its slot freed.
        if (m_pOutgoingSubScreen != nullptr && m_pOutgoingSubScreen->IsTransitionOutDone())
        {
            MarkForClose(m_pOutgoingSubScreen);
            m_pOutgoingSubScreen = nullptr;
        }
        // The new sub-screen doesn't wait for the outgoing one, so both can be open for a while.
        if (m_pPendingSubScreen != nullptr)
        {
            AddPendingSubScreen();
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
        }
        break;
    default:
        break;
    }
    // Zero or less means no countdown is running. A delay of 2 seconds with steps of 0.5 shows the
    // button on the fourth pass.
    if (m_backCountdown > 0.0f)
    {
        m_backCountdown -= dt;
        if (m_backCountdown <= 0.0f)
            ShowBackButton(false, false);
    }
    // The press acts once the flash has ended. The slot is emptied before HandleButton so the
    // action runs once and new presses are accepted again.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleButton(button);
    }
}

void CTournamentOpenScreen::SwitchToAppropriateSubScreen()
{
    // Events can arrive in any state, so the choice is only made while the screen is running and
    // active.
    if (GetState() != eState_Running || m_openManager == nullptr || m_state != eState_Active)
        return;
    if (!TournamentOpenRules::HasOpenData(m_openManager->GetCurrentOpen()))
    {
        QXAssert(false, "Invalid tournament data when choosing sub screen");
        if (Tournament::CService *service = Service())
            service->ResetOpenTournament(true);
        // Setting m_unusable makes Process leave without a closing slide; TransitionOut isn't used
        // here, so no closing group is started.
        m_unusable = true;
        m_state = eState_TransitionOut;
        return;
    }
    const std::string name =
        TournamentOpenRules::ChooseSubScreen(m_openManager->IsViewLoaded(), m_openManager->GetCurrentOpen(),
                                             m_openManager->GetOpenView(), OpenScreenFrame::ServerNow());
    if (name.empty())
        return;
    // A pending sub-screen is about to replace whatever shows, so it is compared first. Without
    // these checks each manager update would build the same sub-screen again.
    if (m_pPendingSubScreen != nullptr)
    {
        if (m_pPendingSubScreen->GetName() == name)
            return;
    }
    else if (m_pCurrentSubScreen != nullptr && m_pCurrentSubScreen->GetName() == name)
        return;
    ChangeSubScreen(name, nullptr);
}

void CTournamentOpenScreen::ChangeSubScreen(const std::string &name, IScreenData *data)
{
    // Takes ownership of data straight away, so the early return below frees it too. Null is
    // allowed: AddPendingSubScreen then makes default data.
    std::unique_ptr<IScreenData> owned(data);
    CZorbsBaseScreen *made = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    auto *subScreen = dynamic_cast<CTournamentOpenSubScreen_Base *>(made);
    if (subScreen == nullptr)
    {
        // The live area is still a stand-in: nothing replaces what shows.
        QX_PRINT("No open tournament sub screen by name %s", name.c_str());
        delete made;
        // Without a sub-screen nothing else would show the way back.
        if (m_pCurrentSubScreen == nullptr)
            ShowBackButton(false, false);
        return;
    }
    // A pending sub-screen that never got attached can be deleted directly, while attached ones go
    // through MarkForClose.
    delete m_pPendingSubScreen;
    m_pPendingSubScreen = subScreen;
    m_pendingData = std::move(owned);
    ++m_subScreensCreated;
    if (m_pCurrentSubScreen != nullptr)
    {
        auto *subData = dynamic_cast<STournamentOpenSubScreenData *>(m_pendingData.get());
        // With null or other data the cast gives null and the old sub-screen goes out instantly,
        // which is the case for calls from SwitchToAppropriateSubScreen.
        m_pCurrentSubScreen->TransitionOut(subData != nullptr ? subData->instant : true);
        // There is only one outgoing slot. A sub-screen still playing out is closed now, because
        // overwriting the pointer would leave nothing to close it later.
        if (m_pOutgoingSubScreen != nullptr)
            MarkForClose(m_pOutgoingSubScreen);
        m_pOutgoingSubScreen = m_pCurrentSubScreen;
        m_pCurrentSubScreen = nullptr;
    }
}

void CTournamentOpenScreen::AddPendingSubScreen()
{
    CTournamentOpenSubScreen_Base *subScreen = m_pPendingSubScreen;
    m_pPendingSubScreen = nullptr;
    // The data is only lent to AddScreen through data.get() and is destroyed when this method
    // returns.
    std::unique_ptr<IScreenData> data = std::move(m_pendingData);
    if (!data)
        data = std::make_unique<STournamentOpenSubScreenData>(this, m_openManager, true);
    // From here on this class no longer deletes the sub-screen itself; when replaced, it moves to
    // the outgoing slot and is closed from there.
    m_pCurrentSubScreen = subScreen;
    AddScreen(subScreen, data.get(), 0, kSubScreenPriority);
}

void CTournamentOpenScreen::ShowButton(CFlashingButton *button, int group, bool instant, bool force)
{
    TournamentFrame::ShowButton(m_helper.get(), button, group, instant, force);
}

void CTournamentOpenScreen::HideButton(CFlashingButton *button, int group, bool instant, bool force)
{
    TournamentFrame::HideButton(m_helper.get(), button, group, instant, force);
}

void CTournamentOpenScreen::ShowForwardButton(bool instant, bool force)
{
    ShowButton(m_pForwardButton, m_showForwardGroup, instant, force);
}

void CTournamentOpenScreen::HideForwardButton(bool instant, bool force)
{
    HideButton(m_pForwardButton, m_hideForwardGroup, instant, force);
}

void CTournamentOpenScreen::ShowBackButton(bool instant, bool force)
{
    // Cancels a running countdown, so an early show isn't followed by a second one when the delay
    // runs out.
    m_backCountdown = -1.0f;
    ShowButton(m_pBackButton, m_showBackGroup, instant, force);
}

void CTournamentOpenScreen::HideBackButton(bool instant, float seconds)
{
    // A negative value leaves a running countdown as it is. Zero stores 0, which Process treats as
    // no countdown, so the button won't return by itself.
    if (seconds >= 0.0f)
    {
        m_backDelay = seconds;
        m_backCountdown = seconds;
    }
    if (m_pBackButton == nullptr || !m_pBackButton->IsShown() || !m_helper)
        return;
    if (instant)
    {
        m_pBackButton->SetShown(false);
        // Disabled as well as hidden; HandleBackButton tests both, so the back action is refused
        // too while the button is away.
        m_pBackButton->SetDisabled(true);
    }
    else if (!m_helper->IsGroupRunning(m_hideBackGroup))
        m_helper->Start(m_hideBackGroup, 1.0f);
}

void CTournamentOpenScreen::SetForwardButtonLook(const std::string &folder, const std::string &compound,
                                                 const std::string &label, const std::string &subLabel)
{
    if (m_pForwardButton != nullptr && m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(folder, compound))
            m_pForwardButton->SetCompound(definition, true, true);
    if (m_pForwardLabel == nullptr || m_pForwardSubLabel == nullptr || m_pForwardButton == nullptr)
        return;
    // The label in the middle of the face, or the label and the line under it as a pair there.
    TournamentFrame::SetForwardLabel(*m_pForwardLabel, *m_pForwardButton, label);
    m_pForwardSubLabel->SetText(subLabel);
    PopupParts::CentreCaption(*m_pForwardSubLabel, *m_pForwardButton);
    if (!subLabel.empty())
    {
        // Both labels were centred afresh just above, so the lift and drop don't add up over
        // repeated calls.
        m_pForwardLabel->SetY(m_pForwardLabel->GetPosition().y - kForwardPairLift);
        m_pForwardSubLabel->SetY(m_pForwardSubLabel->GetPosition().y + kForwardPairDrop);
    }
}

void CTournamentOpenScreen::RequestServiceUpdate()
{
    // Sends no request itself; it sets the service's delay until the next open poll to zero.
    if (Tournament::CService *service = Service())
        service->SetOpenPollDelay(0.0f);
}

void CTournamentOpenScreen::HandleInput(const GameTime &time)
{
    (void)time;
    // No button is processed while an earlier press is still flashing or while the screen slides
    // in or out.
    if (m_pPendingButton == nullptr && m_state == eState_Active)
        ProcessButtons(this);
}

void CTournamentOpenScreen::Draw() { m_root.Render(true); }

bool CTournamentOpenScreen::HandleBackButton()
{
    if (m_state != eState_Active)
        return false;
    // Returning false means nothing was done. A sub-screen that can't go forward blocks the way
    // back as well, as do the rule popup, loading and a back button that is hidden or disabled.
    if (m_pCurrentSubScreen != nullptr && !m_pCurrentSubScreen->CanGoForward())
        return false;
    if (FindScreen("TournamentRuleInfoPopup") != nullptr || m_pBackButton == nullptr || m_pBackButton->IsDisabled() ||
        !m_pBackButton->IsShown() || m_loading)
        return false;
    // The sub-screen may use the step for itself by returning true from HandleBack; otherwise the
    // whole screen closes.
    if (m_pCurrentSubScreen == nullptr || !m_pCurrentSubScreen->HandleBack())
        CloseToPreviousScreen();
    return true;
}

void CTournamentOpenScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    m_lastButtonName = button->GetName();
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // A second press during a flash is dropped, not queued. Buttons that don't flash skip this
        // slot and act at once.
        if (m_pPendingButton == nullptr)
            m_pPendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Actions are chosen by button name, so renaming a button breaks its action without a build error.
// ConfirmYes_Quit closes directly, without the checks in HandleBackButton.
void CTournamentOpenScreen::HandleButton(CBaseButton *button)
{
    const std::string name = button != nullptr ? button->GetName() : std::string();
    if (name == "Back")
        HandleBackButton();
    else if (name == "Forward")
    {
        if (m_pCurrentSubScreen != nullptr && m_pCurrentSubScreen->CanGoForward() && !m_loading)
            m_pCurrentSubScreen->Forward();
    }
    else if (name == "ConfirmYes_Quit")
        CloseToPreviousScreen();
}

void CTournamentOpenScreen::CloseToPreviousScreen()
{
    const std::string target = m_sNextScreenName;
    if (target == "MainMenuScreen")
    {
        GoBack();
        return;
    }
    std::unique_ptr<IScreenData> data;
    // Both names lead to TournamentSelectScreen; the replay case is carried in its data. Opened
    // from replays, it gets spectating set and ReplaySelectScreen as its own return screen.
    if (target == "TournamentSelectScreen" || target == "ReplaySelectScreen")
    {
        auto select = std::make_unique<STournamentSelectScreenData>();
        select->spectating = m_fromReplays;
        select->returnScreen = m_fromReplays ? "ReplaySelectScreen" : std::string();
        select->selection = RememberedTournamentSelection();
        data = std::move(select);
        CloseToScreen("TournamentSelectScreen", data);
        return;
    }
    // A menu covered under this screen uncovers itself for the page that opens in its place (as the tournament
    // screen's way back does); forced in place, it stayed dark, its side groups gone.
    if (CMainMenuScreen *menu = GetMenu();
        menu != nullptr && menu->GetMenuState() != CMainMenuScreen::eSubScreenInPlace)
        menu->ChangeState(CMainMenuScreen::eReturnToPending);
    CloseToScreen(target, data);
}

bool CTournamentOpenScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // Target and data are stored before TransitionOut, which reads the name. A call during the
    // closing slide still replaces both, although the slide isn't restarted.
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    return true;
}

void CTournamentOpenScreen::GoBack()
{
    // With a menu as parent, this overrides the target given at opening; without one the stored
    // name stays.
    if (GetMenu() != nullptr)
        m_sNextScreenName = "MainMenuScreen";
    TransitionOut();
}

void CTournamentOpenScreen::TransitionOut()
{
    // Keeps a second request from restarting the closing group.
    if (m_state == eState_TransitionOut)
        return;
    if (m_pCurrentSubScreen != nullptr)
        m_pCurrentSubScreen->TransitionOut(true);
    // The stored return point is reset to its default only when a target is named; an empty name
    // or ReplaySelectScreen leaves it untouched.
    if (!m_sNextScreenName.empty() && m_sNextScreenName != "ReplaySelectScreen")
        Tournament::GetReturnPoint() = Tournament::SReturnPoint();
    m_state = eState_TransitionOut;
    if (m_helper)
        m_helper->Start(m_closingGroup, 1.0f);
}

void CTournamentOpenScreen::LeaveToTargetScreen()
{
    // Guards against opening the target twice if Process runs again before the marked screen is
    // gone.
    if (m_leaving)
        return;
    m_leaving = true;
    CMainMenuScreen *menu = GetMenu();
    // Without a target the menu comes back.
    const std::string next = m_sNextScreenName.empty() && menu != nullptr ? "MainMenuScreen" : m_sNextScreenName;
    TournamentFrame::OpenTargetScreen(*this, menu, next, m_pNextScreenData, m_pSystemPointers, m_pEventManager);
    if (next != "MainMenuScreen" && !next.empty())
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
        if (m_pNetworkQueue != nullptr)
            m_pNetworkQueue->Disconnect(true);
    }
    MarkForClose(this);
}

void CTournamentOpenScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
}

void CTournamentOpenScreen::HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
}

void CTournamentOpenScreen::HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr)
        return;
    const std::string id = event->Stats.QXID;
    // The id stops being awaited on failure as well, while stats are stored only for a successful
    // reply with an id.
    std::erase(m_awaitedStats, id);
    if (event->Success && !id.empty())
        m_playerStats[id] = event->Stats;
}

void CTournamentOpenScreen::HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop)
{
    (void)stop;
    // Compared by address, so updates from another open manager are ignored.
    if (event == nullptr || m_openManager == nullptr || event->manager != m_openManager.get())
        return;
    // Result 0 re-evaluates the sub-screen, 1 is logged as a network error and other values
    // assert; every result but 0 then ends in GoBack.
    if (event->result == 0)
    {
        SwitchToAppropriateSubScreen();
        return;
    }
    if (event->result == 1)
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__,
                                        "Network error getting tournament data, maybe retry here?");
    else
        QXAssert(false, "Tournament data is invalid, but it shouldn't be");
    GoBack();
}
