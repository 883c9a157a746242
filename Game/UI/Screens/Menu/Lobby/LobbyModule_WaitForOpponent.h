#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyQuitButton.h"

#include <string>

// The lobby step that holds the lobby until the opponent's lobby has announced itself (for a custom room's
// guest also until the host's room arrived), or at once when the rules have nothing to wait for. While it
// waits it shows the opponent's name and the private room's waiting panel, offers Quit after 5 seconds (the
// back key works only from then on) and reports an opponent who never arrives, a lost connection or a declined
// invitation.
class CLobbyModule_WaitForOpponent : public CLobbyModule
{
public:
    static constexpr float kQuitDelay = 5.0f;
    static constexpr const char *kWaitingText = "Waiting for opponent to connect...";

    CLobbyModule_WaitForOpponent(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_WaitForOpponent() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_WaitForOpponent; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;

    // The title of a custom room's lobby: the rule set's lobby name, else the game mode's display name, in
    // capitals.
    static std::string RoomTitle(const std::string &lobbyName, std::int32_t gameMode);

    float GetWaitTimer() const { return m_waitTimer; }
    bool IsQuitSliding() const { return m_quit.IsSliding(); }
    CFlashingButton *GetQuitButton() const { return m_quit.GetButton(); }
    CBasePositionableObject *GetQuitGroup() const { return m_quit.GetGroup(); }

private:
    bool IsWaitOver(bool customGuest) const;
    void CheckOpponent();
    void ShowWaitingState();

    CLobbyQuitButton m_quit;
    float m_waitTimer = kQuitDelay;
    bool m_disconnectReported = false;
};
