#pragma once

#include "Game/UI/Screens/Menu/Account/AccountPanelPopup.h"

// What the link-account popup asks. Copied at Init.
class SLinkAccountPopupData : public IScreenData
{
public:
    // Hears "LinkAccount_Accept" and "LinkAccount_Decline"; may be null.
    IButtonDelegate *pHandler = nullptr;
    std::string sTitle;
    std::string sText;
    std::string sAcceptLabel;
    std::string sDeclineLabel;
    // The opening place, for the sign-in origin.
    std::string sSource;
};

// Asks whether to connect a login service to the account: title, text and the opener's two labels. Accept
// records the sign-in origin "LinkAccountPopup:<source>" when none is recorded; both buttons close the popup
// and go to the handler; the back button arrives there as Decline with an all-zero record.
class CLinkAccountPopup : public CAccountPanelPopup
{
public:
    static constexpr const char *kName = "LinkAccountPopup";
    static constexpr const char *kAcceptName = "LinkAccount_Accept";
    static constexpr const char *kDeclineName = "LinkAccount_Decline";

    explicit CLinkAccountPopup(CGameSystemPointers *bundle);
    ~CLinkAccountPopup() override;

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

private:
    std::string m_source;
};
