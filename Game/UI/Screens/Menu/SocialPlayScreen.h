#pragma once

#include "Game/UI/Screens/Menu/MenuHubPage.h"

#include <memory>
#include <string>

// The main menu's page for playing with other people: "TOURNAMENTS" (signed-in players, a tournament room
// listed and tournaments on) and "PLAY WITH FRIENDS" sliding in from both sides, Back in the bottom-left corner
// and the store in the bottom-right one. It slides the menu's daily-spin and clans groups with its buttons. A
// press slides everything out; then it opens the chosen screen under the menu, or returns to it, and closes.
// Found in the screen tree as "PlayWithFriendsScreen". Main thread only.
class CSocialPlayScreen : public CMenuHubPage
{
public:
    static constexpr const char *kName = "PlayWithFriendsScreen";
    static constexpr const char *kFactoryName = "SocialPlayScreen";
    static constexpr const char *kTournamentRoom = "Current_Tournament";

    explicit CSocialPlayScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;


private:
    void PressTournaments();
    void ActOnTarget() override;

};
