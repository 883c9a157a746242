#pragma once

#include "Game/UI/Screens/Menu/Account/AccountPanelPopup.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"

#include <vector>

// Asks the player to sign in: title, text, optionally the three "global" weekly badges, the cloud button
// ("CloudConnect", labelled by the record) and "LATER" ("SignIn_Back"). The record is copied at Init (an
// opener may pass a record on its stack). A cloud press records the sign-in origin "SignInPopup:<source>"
// when none is recorded, closes the popup when the record says so and goes to the handler.
class CSignInPopup : public CAccountPanelPopup
{
public:
    static constexpr const char *kName = "SignInPopup";
    static constexpr const char *kCloudName = "CloudConnect";
    static constexpr const char *kBackName = "SignIn_Back";
    static constexpr std::size_t kBadgeCount = 3;

    explicit CSignInPopup(CGameSystemPointers *bundle);
    ~CSignInPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The badges placed, in order.
    const std::vector<CBasePositionableObject *> &GetBadges() const { return m_badges; }

private:
    void AddBadges(CBasePositionableObject &holder);

    bool m_closeOnCloud = true;
    std::string m_source;
    std::vector<CBasePositionableObject *> m_badges;
};
