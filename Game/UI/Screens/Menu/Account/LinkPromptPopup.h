#pragma once

#include "Game/UI/Screens/Menu/Account/AccountPanelPopup.h"

// Who hears the link prompt's buttons. The opener keeps the record; the popup only reads it at Init.
class SLinkPromptPopupData : public IScreenData
{
public:
    // Hears "CloudConnect" and "SignIn_Back"; may be null.
    IButtonDelegate *pHandler = nullptr;
};

// The sign-up offer "Sign in to back up your data and get 250 medallions free!" with "SIGN UP" and "LATER".
// Building it marks the offer seen in the profile and saves the profile. Presses go to the handler of an
// SLinkPromptPopupData; screen data of another type is reported and ignored (never deleted here).
class LinkPromptPopup : public CAccountPanelPopup
{
public:
    static constexpr const char *kName = "LinkPromptPopup";
    static constexpr const char *kCloudName = "CloudConnect";
    static constexpr const char *kBackName = "SignIn_Back";
    static constexpr const char *kOfferText = "Sign in to back up your data and get 250 medallions free!";

    explicit LinkPromptPopup(CGameSystemPointers *bundle);
    ~LinkPromptPopup() override;

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
};
