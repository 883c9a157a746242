#pragma once

#include "Game/Screens/Generic/Menu/MenuHubPage.h"

#include <memory>
#include <string>

// The tournaments hub of the main menu, as it stands: "MY TOURNAMENT" while the tournament service follows the
// player's tournament, else "CREATE TOURNAMENT", sliding in from the side, with Back in the bottom-left corner
// and the store in the bottom-right one. A press slides everything out, then the tournament screen opens in
// its place (returning here) or the menu comes back. Main thread only.
class CTournamentsMenuScreen : public CMenuHubPage
{
public:
    static constexpr const char *kName = "TournamentsMenuScreen";

    explicit CTournamentsMenuScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;
    // An alert over the menu; the hub stays.
    void ShowAlert(const std::string &title, const std::string &text);
};
