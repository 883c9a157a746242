#pragma once

#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <memory>
#include <string>

// Private matches with a friend, a page in the main menu's place: "CreateMatch" opens the matchmaking screen
// for a new private match (the host's lobby shows its code), "JoinMatch" asks for a friend's battle code
// ("JoinPrivateMatchPopup") and joins that match, "CustomClub" opens the custom room's page ("CustomClubScreen")
// through the menu's mode path; Back returns to the social play page. The matchmaking
// screen comes back here. Main thread only.
class CPlayWithFriendsScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "PlayWithFriendsScreen";
    static constexpr const char *kCreateButton = "CreateMatch";
    static constexpr const char *kJoinButton = "JoinMatch";
    static constexpr const char *kCustomButton = "CustomClub";

    explicit CPlayWithFriendsScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    // The code the join popup accepted: the page slides out toward the private match of that code. Ignored
    // unless the page is idle or the code is empty.
    void JoinWithCode(const std::string &code);
    const std::string &GetBattleCode() const { return m_sBattleCode; }

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;
    bool IsBackBlocked() override;
    bool IsJoinPopupOpen();

    std::string m_sBattleCode;
};
