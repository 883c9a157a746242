/*
 * Runs the lobby while a connection is down, moving from Entering through Active and Exiting to
 * Done. Once Quit has slid in, each active frame compares the lobby's connection flags with the
 * shared disconnect helper, then either resumes, waits for a deadline or raises the alert. Both
 * the resume and an acknowledged alert leave through Exit, whose slide Process must finish before
 * the step counts as done. The lobby data has to exist before an active frame runs, because
 * ProcessReconnect dereferences it unchecked.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Reconnect.h"

#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

namespace
{
constexpr const char *kLocalTitle = "DISCONNECTED";
constexpr const char *kLocalText =
    "Your connection to the game has been lost. Please ensure you have a strong internet connection.";
} // namespace

CLobbyModule_Reconnect::CLobbyModule_Reconnect(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                               const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data), m_quit(m_data)
{
    m_quit.StartSlide(1.0f, 0.0f);
    SetTextOf(m_data.infoText, "");
    SetTextOf(m_data.timerText, "");
    if (m_data.timerText != nullptr)
        m_data.timerText->SetShown(true);
    if (m_data.loadingSpinner != nullptr)
        m_data.loadingSpinner->SetShown(false);
    m_helper = m_data.pointers != nullptr ? m_data.pointers->m_pDisconnectHelper : nullptr;
    if (m_helper != nullptr)
    {
        m_helper->SetSystemPointers(m_data.pointers);
        // The helper belongs to the shared pointers and outlives this step, so it is reset here to
        // keep an earlier interruption from counting towards this one.
        m_helper->Reset();
    }
}

CLobbyModule_Reconnect::~CLobbyModule_Reconnect() = default;

void CLobbyModule_Reconnect::Enter()
{
    if (m_status == eLobbyModuleStatus_Done)
        m_status = eLobbyModuleStatus_Entering;
}

// Works only from Active, so a second call, such as a resume followed by the alert's OK, changes
// nothing.
void CLobbyModule_Reconnect::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    m_status = eLobbyModuleStatus_Exiting;
    if (m_quit.IsIn())
        m_quit.StartSlide(0.0f, 1.0f);
    SetTextOf(m_data.infoText, "");
}

void CLobbyModule_Reconnect::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    CheckOpponentPresence();
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        m_status = eLobbyModuleStatus_Active;
        return;
    case eLobbyModuleStatus_Active:
        if (m_data.lobbyScreen != nullptr && m_data.lobbyScreen->IsLobbyEnding())
            return;
        // The reconnect logic waits for the slide to finish, so no alert appears before Quit is in
        // place.
        if (m_quit.IsSliding())
            m_quit.StepSlide(time.elapsed);
        else
            ProcessReconnect(time);
        return;
    case eLobbyModuleStatus_Exiting:
        // StepSlide returning false means that no movement is left, which is what lets the step
        // finish.
        if (!m_quit.StepSlide(time.elapsed))
            m_status = eLobbyModuleStatus_Done;
        return;
    default:
        return;
    }
}

// The order matters: the disconnect limit and a refused reconnection are final and are tested
// before the flags, so a connection that comes back cannot resume past them.
void CLobbyModule_Reconnect::ProcessReconnect(const GameTime &time)
{
    SLobbyData &lobby = *m_data.lobbyData;
    if (lobby.disconnectCount >= lobby.disconnectLimit)
    {
        SetTextOf(m_data.infoText, "Disconnected");
        ReportDisconnect(kLocalTitle, kLocalText, "ReachedDisconnectLimit");
        return;
    }
    if (lobby.forceDisconnected)
    {
        SetTextOf(m_data.infoText, "Disconnected");
        ReportDisconnect(kLocalTitle, kLocalText, "ForceDisconnected");
        return;
    }
    const bool local = lobby.connected || IsInternetSkipSet();
    const bool opponent = lobby.opponentConnected || IsInternetSkipSet();
    if (m_helper != nullptr)
    {
        // The helper is told only when its view differs from the flag, so a connection that stays
        // down is reported once rather than every frame. The argument false means the local
        // player, true the opponent.
        if (m_helper->IsPlayerConnected(false) != local)
            local ? m_helper->OnPlayerConnected(false) : m_helper->OnPlayerDisconnected(false);
        if (m_helper->IsPlayerConnected(true) != opponent)
            opponent ? m_helper->OnPlayerConnected(true) : m_helper->OnPlayerDisconnected(true);
        m_helper->Process(time);
    }
    if (local && opponent)
    {
        // Back to the step that was interrupted, built again from its start.
        QX_PRINT("Lobby Reconnect: both players are connected again; resuming the lobby.");
        Exit();
        return;
    }
    // The helper's retries run until its resume deadline; without a helper there is nothing to wait for.
    const double now = m_helper != nullptr ? m_helper->GetTotalRunningTime() : 0.0;
    // With a resume deadline of 30, a running time of 12 keeps waiting and 30 raises the alert.
    if (!local)
    {
        if (m_helper != nullptr && now < m_helper->GetLocalResumeDeadline())
            return;
        ReportDisconnect(kLocalTitle, kLocalText, "DisconnectedFromRelay");
        return;
    }
    if (lobby.opponentReconnecting && m_helper != nullptr && now < m_helper->GetOpponentResumeDeadline())
        return;
    if (m_data.lobbyScreen != nullptr && m_data.lobbyScreen->IsLobbyEnding())
        return;
    QuitLobby(false);
    ReportDisconnect("OPPONENT DISCONNECTED!", "Your opponent has disconnected", "OpponentDisconnected");
}

// May run on many frames in a row. The alert is requested each time, while m_analyticsSent holds
// the event to the first reason given.
void CLobbyModule_Reconnect::ReportDisconnect(const std::string &title, const std::string &text,
                                              const std::string &reason)
{
    if (m_data.lobbyScreen != nullptr)
    {
        m_data.lobbyScreen->ShowDisconnectAlert(title, text, true);
        if (!m_analyticsSent && !reason.empty())
        {
            m_data.lobbyScreen->LogLobbyDisconnect(reason);
            m_analyticsSent = true;
        }
    }
    if (m_data.timerText != nullptr)
        m_data.timerText->SetShown(false);
    if (m_data.loadingSpinner != nullptr)
        m_data.loadingSpinner->SetShown(true);
}

void CLobbyModule_Reconnect::HandleInput(const GameTime &time)
{
    ProcessScreenButtons(time);
}

void CLobbyModule_Reconnect::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (HandleQuitButtons(name))
        return;
    if (name == "AlertOk_DC")
    {
        QuitLobby(true);
        // A private host who keeps the room goes back to the interrupted step to wait for a new guest.
        if (m_data.lobbyScreen != nullptr && !m_data.lobbyScreen->IsLobbyEnding())
            Exit();
    }
}

bool CLobbyModule_Reconnect::HandleBackButton()
{
    // The back button is refused while time remains: a deadline of 20 at running time 15 leaves 5,
    // so the answer is false.
    if (m_helper == nullptr || m_helper->GetOpponentQuitDeadline() - m_helper->GetTotalRunningTime() > 0.0)
        return false;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    return true;
}
