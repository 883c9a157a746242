#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyQuitButton.h"

#include <string>

class CDisconnectHelper;

// The lobby step that takes over when a connection is lost: Quit slides in, then every frame the match's
// disconnect helper follows the lobby's two connection flags and retries the relay. The disconnect limit, a
// refused reconnection, the local connection still down once the helper's resume deadline has passed, or the
// opponent gone (or still away at his resume deadline) each end in the disconnect alert and one
// "lobbyDisconnect" event per step. When both are connected again the step leaves for the step it interrupted,
// which is built again. Main thread only.
class CLobbyModule_Reconnect : public CLobbyModule
{
public:
    CLobbyModule_Reconnect(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_Reconnect() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_Reconnect; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    // Quit's confirmation once the opponent's quit deadline has passed; false before.
    bool HandleBackButton() override;

    bool HasSentAnalytics() const { return m_analyticsSent; }
    const CLobbyQuitButton &GetQuit() const { return m_quit; }

private:
    void ProcessReconnect(const GameTime &time);
    void ReportDisconnect(const std::string &title, const std::string &text, const std::string &reason);

    CLobbyQuitButton m_quit;
    bool m_analyticsSent = false;
    CDisconnectHelper *m_helper = nullptr;
};
