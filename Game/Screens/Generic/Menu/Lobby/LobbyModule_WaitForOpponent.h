#pragma once

#include "Events/Observer.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>
#include <string>

class CFlashingButton;
class ScreenResizedEvent;

// The lobby step that holds the lobby until the opponent's lobby has announced itself (for a custom room's
// guest also until the host's room arrived), or at once when the rules have nothing to wait for. While it
// waits it shows the opponent's name and the private room's waiting panel, offers Quit after 5 seconds (the
// back key works only from then on) and reports an opponent who never arrives, a lost connection or a declined
// invitation.
class CLobbyModule_WaitForOpponent : public CLobbyModule, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr float kQuitDelay = 5.0f;
    static constexpr float kSlideSeconds = 0.5f;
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
    // The Quit button is placed at its corner again.
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // The title of a custom room's lobby: the rule set's lobby name, else the game mode's display name, in
    // capitals.
    static std::string RoomTitle(const std::string &lobbyName, std::int32_t gameMode);

    float GetWaitTimer() const { return m_waitTimer; }
    bool IsQuitSliding() const { return m_slide != nullptr; }
    CFlashingButton *GetQuitButton() const { return m_quitButton; }
    CBasePositionableObject *GetQuitGroup() const { return m_quitGroup; }

private:
    bool IsWaitOver(bool customGuest) const;
    void CheckOpponent();
    void ShowWaitingState();
    void StepSlide(float dt);
    void StartSlide(float from, float to);
    float HiddenX() const;
    void PlaceQuitButton();

    std::unique_ptr<CTransition> m_slide;
    CBasePositionableObject *m_quitGroup = nullptr; // child of the left layer while it lives
    CFlashingButton *m_quitButton = nullptr;
    float m_waitTimer = kQuitDelay;
    bool m_disconnectReported = false;
};
