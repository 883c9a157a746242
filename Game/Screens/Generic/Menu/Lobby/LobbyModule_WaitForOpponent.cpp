/*
 * Holds the lobby until the opponent is ready, or lets it pass at once when the rules ask for no
 * wait. Process is a small state machine: Entering becomes Active after one frame, Active polls
 * the shared lobby data, and Exiting runs the Quit button's slide before the step is Done. The
 * network state is only read from the lobby data, so each frame decides anew whether to leave,
 * raise an alert or keep waiting. The Quit group's X position doubles as state: HiddenX() means
 * not yet offered, 0 means fully shown.
 */
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_WaitForOpponent.h"

#include "Game/Events/GameEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/LobbyRules.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenServices.h"
#include "Game/Screens/Generic/Menu/PopupParts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char *kLobbyLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kQuitLayout = "quit_button_active.json";
constexpr float kQuitX = 70.0f;
constexpr float kQuitYFromBottom = 40.0f;

void SetTextOf(CBasePositionableObject *object, const std::string &text)
{
    if (auto *textObject = dynamic_cast<CTextObject *>(object))
        textObject->SetText(text);
}
} // namespace

// Builds the Quit button out of sight. Without a left layer there is no group at all; without the
// bundle or the screen the group stays empty, so the other methods test both pointers.
CLobbyModule_WaitForOpponent::CLobbyModule_WaitForOpponent(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    if (m_data.leftLayer == nullptr)
        return;
    m_quitGroup = new CBasePositionableObject();
    m_quitGroup->SetX(HiddenX());
    m_data.leftLayer->AddChild(m_quitGroup);
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.lobbyScreen == nullptr)
        return;
    m_quitButton = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager, kLobbyLayoutFolder,
                                                  kQuitLayout, "Quit", m_data.lobbyScreen->GetButtonDelegate());
    PlaceQuitButton();
    m_quitGroup->AddChild(m_quitButton);
    CObserver<ScreenResizedEvent>::Subscribe(pointers->m_pEventManager);
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "QUIT",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_quitButton->AddChild(label);
    m_data.lobbyScreen->AddModuleButton(m_quitButton);
}

// Needs the screen and the left layer to be alive still. The button is taken off the screen's list
// before it is deleted, and the group leaves its parent before its own deletion, so neither keeps
// a pointer to a dead object.
CLobbyModule_WaitForOpponent::~CLobbyModule_WaitForOpponent()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    if (m_quitButton != nullptr && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RemoveModuleButton(m_quitButton);
    if (m_quitGroup != nullptr)
    {
        if (m_quitGroup->GetParent() != nullptr)
            m_quitGroup->GetParent()->RemoveChild(m_quitGroup);
        m_quitGroup->DeleteChildren();
        delete m_quitGroup;
    }
}

void CLobbyModule_WaitForOpponent::PlaceQuitButton()
{
    // Anchored to the bottom-left corner.
    if (m_quitButton == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Without metrics a height of 320 is assumed, which puts the button at y 280.
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    m_quitButton->SetPosition(kQuitX, height - kQuitYFromBottom);
}

void CLobbyModule_WaitForOpponent::HandleEvent(ScreenResizedEvent *, bool &)
{
    PlaceQuitButton();
}

// One full screen width to the left, or -480 without metrics. StepSlide multiplies this by the
// slide value, so 1 is hidden and 0 is in place.
float CLobbyModule_WaitForOpponent::HiddenX() const
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? -static_cast<float>(metrics->fullLogicalWidth) : -480.0f;
}

std::string CLobbyModule_WaitForOpponent::RoomTitle(const std::string &lobbyName, std::int32_t gameMode)
{
    static constexpr const char *kDisplayNames[] = {"Assault",  "Defense",  "Battle Arena",
                                                    "Card Vorn", "Training", "Sandbox"};
    // The clamp keeps the index inside the table: -1 gives "ASSAULT" and 9 gives "SANDBOX".
    std::string title = !lobbyName.empty() ? lobbyName : kDisplayNames[std::clamp(gameMode, 0, 5)];
    // Works byte by byte; the unsigned char parameter matters because toupper is undefined for
    // negative values other than EOF.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return title;
}

void CLobbyModule_WaitForOpponent::Enter()
{
    m_status = eLobbyModuleStatus_Entering;
}

void CLobbyModule_WaitForOpponent::Exit()
{
    // Only an Active step can leave, so a second call can't restart the slide out.
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    m_status = eLobbyModuleStatus_Exiting;
    // Only a fully shown button slides out. If it is hidden or still on its way in, the slide is
    // dropped and the next Process makes the step Done.
    if (m_quitGroup != nullptr && m_quitGroup->GetPosition().x == 0.0f)
        StartSlide(0.0f, 1.0f);
    else
        m_slide.reset();
    SetTextOf(m_data.infoText, "");
}

void CLobbyModule_WaitForOpponent::StartSlide(float from, float to)
{
    m_slide = std::make_unique<CTransition>(0u, true);
    m_slide->Reset(1, eTransition_QuadInOut, 0u, true, from, to, kSlideSeconds);
}

void CLobbyModule_WaitForOpponent::StepSlide(float dt)
{
    if (!m_slide)
        return;
    m_slide->Update(dt);
    if (m_quitGroup != nullptr)
        m_quitGroup->SetX(m_slide->m_value * HiddenX());
    if (m_slide->m_endReached)
        m_slide.reset();
}

bool CLobbyModule_WaitForOpponent::IsWaitOver(bool customGuest) const
{
    const SLobbyData &lobby = *m_data.lobbyData;
    const SLobbyRulesInfo &rules = m_data.lobbyRules->m_values;
    // The host is player 0, so an opponent with index 1 means that the local player is the host.
    const bool localIsHost = lobby.opponentIndex == 1;
    const bool noWait = !rules.hasLiveOpponent || lobby.postMatch || (localIsHost && !rules.waitOnClientJoin);
    const bool hostReady = !customGuest || lobby.hostDataReceived;
    // The host's data only counts when there is a wait: a custom room's guest whose opponent has
    // loaded still waits until hostDataReceived is set, but with noWait it passes regardless.
    return noWait || (hostReady && (lobby.opponentLobbyLoaded || IsInternetSkipSet()));
}

void CLobbyModule_WaitForOpponent::CheckOpponent()
{
    SLobbyData &lobby = *m_data.lobbyData;
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    if (IsInternetSkipSet() || screen == nullptr)
        return;
    // An opponent who was there and is gone is tested before the own connection, so this alert
    // wins when both are lost. One who has never connected doesn't match.
    if (lobby.opponentWasConnected && !lobby.opponentConnected)
    {
        if (!screen->IsLobbyEnding())
        {
            QuitLobby(false);
            screen->ShowDisconnectAlert("OPPONENT FAILED TO CONNECT!", "Your opponent failed to connect", true);
        }
        // One flag serves both kinds of disconnect, so a step logs at most one of them although
        // this runs every waiting frame. The log doesn't depend on whether the lobby is already
        // ending.
        if (!m_disconnectReported)
        {
            screen->LogLobbyDisconnect("OpponentDisconnected");
            m_disconnectReported = true;
        }
    }
    else if (!lobby.connected)
    {
        // Called again each frame while the connection is down; CLobbyScreen ignores the repeats
        // once its lobby is ending.
        screen->ShowDisconnectAlert("DISCONNECTED",
                                    "Your connection to the game has been lost. Please ensure you have a strong "
                                    "internet connection.",
                                    true);
        if (!m_disconnectReported)
        {
            screen->LogLobbyDisconnect("DisconnectedFromRelay");
            m_disconnectReported = true;
        }
    }
    else if (lobby.inviteDeclined && !lobby.opponentConnected)
    {
        screen->ShowInfoAlert("OPPONENT DECLINED", "Your opponent declined the match invite.", "");
        // Clearing the flag keeps the alert from opening again in the next frame.
        lobby.inviteDeclined = false;
    }
}

void CLobbyModule_WaitForOpponent::ShowWaitingState()
{
    const SLobbyData &lobby = *m_data.lobbyData;
    SetTextOf(m_data.playerStatusTexts[lobby.opponentIndex], lobby.players[lobby.opponentIndex].stats.Name);
    // The panel needs all four conditions, so it goes away as soon as the opponent connects.
    ShowPrivateRoomWaiting(lobby.isPrivate && m_data.lobbyRules->m_values.hasLiveOpponent && !lobby.opponentConnected &&
                           !IsInternetSkipSet());
}

void CLobbyModule_WaitForOpponent::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        m_status = eLobbyModuleStatus_Active;
        return;
    case eLobbyModuleStatus_Exiting:
        StepSlide(time.elapsed);
        if (!m_slide)
            m_status = eLobbyModuleStatus_Done;
        return;
    case eLobbyModuleStatus_Active:
        break;
    default:
        return;
    }
    // While the button slides in, the opponent isn't polled; the wait can end at the earliest in
    // the frame after the slide.
    if (m_slide)
    {
        StepSlide(time.elapsed);
    }
    else
    {
        UpdateOpponentPanel();
        const SLobbyData &lobby = *m_data.lobbyData;
        const bool customGuest = m_data.room != nullptr && m_data.room->roomTypes.count("Custom") != 0 &&
                                 lobby.opponentIndex == 0 && !lobby.postMatch;
        if (IsWaitOver(customGuest))
        {
            if (customGuest && m_data.lobbyScreen != nullptr)
            {
                // The old rules stay when null comes back, because ShowWaitingState reads them
                // right below.
                if (CLobbyRules *rules = m_data.lobbyScreen->ApplyHostRoom(m_data.titleText))
                    m_data.lobbyRules = rules;
                m_data.lobbyScreen->ShowRuleSetPopup();
            }
            // Brings the name and the waiting panel up to date a last time, since the exiting step
            // no longer polls.
            ShowWaitingState();
            Exit();
            return;
        }
        CheckOpponent();
        ShowWaitingState();
    }
    m_waitTimer -= time.elapsed;
    // The group is at HiddenX() only until its first slide, which ends at 0, so the button is
    // offered once. The timer starts at 5 s and keeps running below 0.
    if (m_waitTimer <= 0.0f && !m_slide && m_quitGroup != nullptr && m_quitGroup->GetPosition().x == HiddenX())
    {
        StartSlide(1.0f, 0.0f);
        SetTextOf(m_data.infoText, kWaitingText);
    }
}

void CLobbyModule_WaitForOpponent::HandleInput(const GameTime &time)
{
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

// Names are matched after the prefix and suffix of the popups: the alert opened with "_DC" answers
// as "AlertOk_DC". The next state is set to Leave before Exit, so the step is already redirected
// when it becomes Done.
void CLobbyModule_WaitForOpponent::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == "Quit" && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    else if (name == "ConfirmYes_Quit")
        OnQuitConfirmed();
    else if (name == "AlertOk_DC")
    {
        m_nextLobbyState = eLobbyState_Leave;
        Exit();
    }
    else if (name == "Invite" && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowPrivateGameInviteScreen();
}

bool CLobbyModule_WaitForOpponent::HandleBackButton()
{
    // Uses the same timer as the Quit button; until it runs out the key is reported as not
    // handled.
    if (m_waitTimer > 0.0f)
        return false;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    return true;
}
