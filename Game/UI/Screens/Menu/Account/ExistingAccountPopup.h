#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/ExistingAccountPopupData.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>
#include <vector>

class CPoppingObject;
class CSpriteChangeButton;
class CTextObject;
class LoginCompleted;

// Offers an account found for this device's login services: its name in quotes, its battle score and the
// services it is linked with, with "Yes" (sign in to it through the service it was found under, behind the
// login blocker), "No" (close) and "Change" (the main menu's own sign-in). Every answer is reported as
// "existingAccountPopupShown". A spinner stands in for the second text while a sign-in runs, an error text
// after a failed one, or straight away for "Change" offline or a service the provider text does not name.
// The record is copied at Init and stays its owner's.
class CExistingAccountPopup : public CPopupScreenBase, public CObserver<LoginCompleted>
{
public:
    static constexpr const char *kName = "ExistingAccountPopup";
    static constexpr const char *kYesName = "Yes";
    static constexpr const char *kNoName = "No";
    static constexpr const char *kChangeName = "Change";
    static constexpr float kLayerDelay = 0.3f;

    explicit CExistingAccountPopup(CGameSystemPointers *bundle);
    ~CExistingAccountPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;

    CPoppingObject *GetTextLayer() const { return m_textLayer; }
    CPoppingObject *GetSpinnerLayer() const { return m_spinnerLayer; }
    CPoppingObject *GetErrorLayer() const { return m_errorLayer; }
    // The provider logos placed, in order.
    const std::vector<std::string> &GetPlacedLogos() const { return m_logos; }

private:
    void BuildLayout(const SPlayerStats &stats);
    CTextObject *AddText(const std::string &name, const std::string &text, const std::string &font, bool left,
                         CBasePositionableObject *parent, float x, float y, float scale);
    bool AddIcon(const std::string &sprite, CBasePositionableObject *parent, float x, float y, float scale);
    CSpriteChangeButton *AddAnswerButton(const std::string &name, const std::string &label,
                                         const std::vector<std::string> &icons, float x, float y);
    void ShowWaiting();
    void ShowError();
    void SignInToFoundAccount();

    std::string m_provider;
    QXResponseUser m_user;
    CPoppingObject *m_textLayer = nullptr;
    CPoppingObject *m_spinnerLayer = nullptr;
    CPoppingObject *m_errorLayer = nullptr;
    std::vector<CSpriteChangeButton *> m_buttons;
    std::vector<std::string> m_logos;
};
