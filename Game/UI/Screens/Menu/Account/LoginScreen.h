#pragma once

#include "Events/Observer.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

class CCompoundSprite;
class CFlashingButton;
class LoginCompleted;

// Invites the player to connect the game to an online account: "CREATE" opens the session without the
// account page behind a wait layer (and on any result but an open session goes on to the interactive sign-in
// once), "SIGN IN" opens the interactive sign-in, "BACK" closes. An open session closes the popup. Buttons act
// after their flash; input is ignored while the wait layer shows.
class CLoginScreen : public CPopupScreenBase, public CObserver<LoginCompleted>
{
public:
    static constexpr const char *kName = "LoginScreen";
    static constexpr const char *kCreateName = "Create";
    static constexpr const char *kSignInName = "SignIn";
    static constexpr const char *kBackName = "Back";

    explicit CLoginScreen(CGameSystemPointers *bundle);
    ~CLoginScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;

    bool IsWaitShown() const;
    bool IsCreatePending() const { return m_createPending; }

private:
    void HandleButton(CBaseButton *button);
    void SetOriginFrom(CBaseButton *button);

    CCompoundSprite *m_dialog = nullptr;
    CBasePositionableObject *m_waitLayer = nullptr;
    CFlashingButton *m_buttons[3] = {};
    CPendingFlashClick m_pending;
    bool m_createPending = false;
};
