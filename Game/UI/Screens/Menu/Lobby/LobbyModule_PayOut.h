#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Math/Transitions/Transitions.h"

#include <memory>
#include <string>

class CLoc;
class ScreenResizedEvent;

// Who takes a medallion room's prize: the cup plays the winner's side, the winner's counter counts up by the
// prize. After a match the step leaves when the cup is done; when the lobby ended early it also says who
// wins and why, reports "endGame" and waits for Quit (unless the local player already quit). It moves no
// medallions: the early end was settled by the lobby screen. Main thread only.
class CLobbyModule_PayOut : public CLobbyModule, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kCupWinLeft = "lobby_medallions_cup_win_left.json";
    static constexpr const char *kCupWinRight = "lobby_medallions_cup_win_right.json";
    static constexpr const char *kLocalWinsText =
        "Lost connection to your opponent.\n\nYou win the %i Medallion prize\nfor this Arena game!";
    static constexpr const char *kOpponentWinsText =
        "You have disconnected.\n\nYour opponent wins the %i Medallion prize\nfor this Arena game.";
    static constexpr float kSlideSeconds = 0.5f;

    CLobbyModule_PayOut(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_PayOut() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_PayOut; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // The early end's text with the prize, through the checked formatter (plain without localisation).
    static std::string PrizeText(const CLoc *loc, bool localWins, std::int32_t prize);
    // Server milliseconds as the UTC text "%Y-%m-%d %H:%M:%S" the match's own end-of-game report carries.
    static std::string ServerTimeText(std::int64_t milliseconds);

    CFlashingButton *GetQuitButton() const { return m_quit.button; }
    CBasePositionableObject *GetQuitGroup() const { return m_quit.group; }
    bool IsSliding() const { return m_slide != nullptr; }

private:
    void SendEndGameEvent(bool localWins) const;
    void MoveEnergyBelowInfo();
    void StartSlide(float from, float to);
    void StepSlide(float dt);

    std::unique_ptr<CTransition> m_slide;
    LobbyModuleParts::SCornerButton m_quit; // none after a match or once the local player quit
};
