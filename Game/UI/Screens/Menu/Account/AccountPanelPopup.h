#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CCompoundSprite;
class CSpriteChangeButton;
class CTextObject;

// The panel popups of the account (sign-in, link-account, link prompt): the weekly-roundup panel, a title, a
// text and two buttons whose presses go, unchanged, to a handler of the opener. The popup owns no sign-in
// logic; the device back button reaches the handler as a press of the back-type button with an all-zero
// record. Buttons are live only while the popup is open. The handler is not owned and must outlive the popup.
class CAccountPanelPopup : public CPopupScreenBase
{
public:
    CAccountPanelPopup(const std::string &name, CGameSystemPointers *bundle, float backdropAlpha);
    ~CAccountPanelPopup() override;

    void Uninit() override;
    void SetPopupState(int state) override;
    void HandleInput(const GameTime &time) override;
    void Process(const GameTime &time) override;
    bool HandleBackButton() override;

    IButtonDelegate *GetHandler() const { return m_handler; }
    CCompoundSprite *GetPanel() const { return m_panel; }

protected:
    // The panel under the content root; W, H and H2 from its scaled size.
    void BuildPanel();
    // A button of the two sprites at (x, y) with its label; registered as a text under the button's name.
    CSpriteChangeButton *AddPanelButton(const std::string &name, const std::string &normal, const std::string &pressed,
                                        const std::string &label, float x, float y);
    // A text shown as given (never a format), registered under the name.
    CTextObject *AddPanelText(const std::string &name, const std::string &font, const std::string &text,
                              SPRITE_ALIGNMENT vertical, float x, float y);
    void Forward(CBaseButton *button, SButtonCB &info);
    // The cloud press to the handler; without one only a log line.
    void ForwardCloud(CBaseButton *button, SButtonCB &info);

    IButtonDelegate *m_handler = nullptr;
    CCompoundSprite *m_panel = nullptr;
    // The accept-type and the back-type button.
    CSpriteChangeButton *m_cloudButton = nullptr;
    CSpriteChangeButton *m_backButton = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
