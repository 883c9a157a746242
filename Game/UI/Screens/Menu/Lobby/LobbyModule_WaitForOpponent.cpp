/*
 * Holds the lobby until the opponent is ready or no wait is needed, then hands over to the next
 * lobby state. Process drives a status that runs from Entering through Active and Exiting to Done.
 * In an active frame with no slide running it refreshes the opponent panel, tests IsWaitOver, and
 * either calls Exit or looks for a lost connection or a declined invite. m_waitTimer delays the
 * quit part m_quit and the waiting text, so a short wait shows neither.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_WaitForOpponent.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cctype>

CLobbyModule_WaitForOpponent::CLobbyModule_WaitForOpponent(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data), m_quit(m_data)
{
}

CLobbyModule_WaitForOpponent::~CLobbyModule_WaitForOpponent() = default;

std::string CLobbyModule_WaitForOpponent::RoomTitle(const std::string &lobbyName, std::int32_t gameMode)
{
    static constexpr const char *kDisplayNames[] = {"Assault",  "Defense",  "Battle Arena",
                                                    "Card Vorn", "Training", "Sandbox"};
    // The clamp keeps the index inside the table: without a lobby name, mode 9 gives "SANDBOX" and
    // -1 gives "ASSAULT".
    std::string title = !lobbyName.empty() ? lobbyName : kDisplayNames[std::clamp(gameMode, 0, 5)];
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 become where char is signed.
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
    // Only an active module can start to leave, so a repeated call cannot restart the slide or
    // close popups again.
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    m_status = eLobbyModuleStatus_Exiting;
    if (m_quit.IsIn())
        m_quit.StartSlide(0.0f, 1.0f);
    else
        m_quit.StopSlide();
    SetTextOf(m_data.infoText, "");
}

bool CLobbyModule_WaitForOpponent::IsWaitOver(bool customGuest) const
{
    const SLobbyData &lobby = *m_data.lobbyData;
    const SLobbyRulesInfo &rules = m_data.lobbyRules->m_values;
    const bool localIsHost = lobby.opponentIndex == 1;
    // A host whose rules do not wait for the client passes at once; a guest under the same rules
    // still waits until the opponent's lobby has loaded.
    const bool noWait = !rules.hasLiveOpponent || lobby.postMatch || (localIsHost && !rules.waitOnClientJoin);
    const bool hostReady = !customGuest || lobby.hostDataReceived;
    return noWait || (hostReady && (lobby.opponentLobbyLoaded || IsInternetSkipSet()));
}

void CLobbyModule_WaitForOpponent::CheckOpponent()
{
    SLobbyData &lobby = *m_data.lobbyData;
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    if (IsInternetSkipSet() || screen == nullptr)
        return;
    // opponentWasConnected tells a lost opponent from one who has not arrived yet, which is no
    // error here.
    if (lobby.opponentWasConnected && !lobby.opponentConnected)
    {
        if (!screen->IsLobbyEnding())
        {
            QuitLobby(false);
            screen->ShowDisconnectAlert("OPPONENT FAILED TO CONNECT!", "Your opponent failed to connect", true);
        }
        // Both disconnect branches share this flag, so this module logs one disconnect at most,
        // whichever comes first.
        if (!m_disconnectReported)
        {
            screen->LogLobbyDisconnect("OpponentDisconnected");
            m_disconnectReported = true;
        }
    }
    else if (!lobby.connected)
    {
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
        // Cleared so that one decline raises one alert, not one in each frame.
        lobby.inviteDeclined = false;
    }
}

void CLobbyModule_WaitForOpponent::ShowWaitingState()
{
    const SLobbyData &lobby = *m_data.lobbyData;
    SetTextOf(m_data.playerStatusTexts[lobby.opponentIndex], lobby.players[lobby.opponentIndex].stats.Name);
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
        m_quit.StepSlide(time.elapsed);
        // Done waits for the slide to end; when Exit found nothing to slide out, there is no slide
        // to wait for.
        if (!m_quit.IsSliding())
            m_status = eLobbyModuleStatus_Done;
        return;
    case eLobbyModuleStatus_Active:
        break;
    default:
        return;
    }
    // The opponent checks pause while the quit part moves, but the timer below keeps counting.
    if (m_quit.IsSliding())
    {
        m_quit.StepSlide(time.elapsed);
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
                // A null result keeps the current rules. The swap comes before ShowWaitingState,
                // which reads them.
                if (CLobbyRules *rules = m_data.lobbyScreen->ApplyHostRoom(m_data.titleText))
                    m_data.lobbyRules = rules;
                m_data.lobbyScreen->ShowRuleSetPopup();
            }
            ShowWaitingState();
            Exit();
            // Returning here keeps the timer code from starting a slide in over the exit.
            return;
        }
        CheckOpponent();
        ShowWaitingState();
    }
    m_waitTimer -= time.elapsed;
    // With 0.3 left and 0.5 elapsed the timer reaches -0.2 and the slide starts. The timer stays
    // negative, so IsHidden is what prevents a restart once the part is in view.
    if (m_waitTimer <= 0.0f && !m_quit.IsSliding() && m_quit.IsHidden())
    {
        m_quit.StartSlide(1.0f, 0.0f);
        SetTextOf(m_data.infoText, kWaitingText);
    }
}

void CLobbyModule_WaitForOpponent::HandleInput(const GameTime &time)
{
    ProcessScreenButtons(time);
}

void CLobbyModule_WaitForOpponent::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (HandleQuitButtons(name))
        return;
    if (name == "AlertOk_DC")
    {
        // Set before Exit so that the module leads to leaving the lobby, not to the state given at
        // construction.
        m_nextLobbyState = eLobbyState_Leave;
        Exit();
    }
    else if (name == "Invite" && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowPrivateGameInviteScreen();
}

bool CLobbyModule_WaitForOpponent::HandleBackButton()
{
    // Back is reported as unhandled until the timer that also brings in the quit part has run out.
    if (m_waitTimer > 0.0f)
        return false;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    return true;
}
