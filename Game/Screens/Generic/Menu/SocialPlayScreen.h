#pragma once

#include "Game/Screens/Generic/Menu/MenuSlidingPage.h"

#include <memory>
#include <string>

class CStoreButton;

// The main menu's page for playing with other people: "TOURNAMENTS" (signed-in players, a tournament room
// listed and tournaments on) and "PLAY WITH FRIENDS" sliding in from both sides, Back in the bottom-left corner
// and the store in the bottom-right one. It slides the menu's daily-spin and clans groups with its buttons. A
// press slides everything out; then it opens the chosen screen under the menu, or returns to it, and closes.
// Found in the screen tree as "PlayWithFriendsScreen". Main thread only.
class CSocialPlayScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "PlayWithFriendsScreen";
    static constexpr const char *kFactoryName = "SocialPlayScreen";
    static constexpr const char *kTournamentRoom = "Current_Tournament";

    explicit CSocialPlayScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    CStoreButton *GetStoreButton() const { return m_pStoreButton; }
    bool IsSmallStoreButton() const { return m_bSmallStoreButton; }
    // The small store button on narrow phones.
    static bool UsesSmallStoreButton();

private:
    void CreateStoreButton();
    void PressTournaments();
    void ActOnTarget() override;
    void OnSlideStep() override;
    bool IsBackBlocked() override;

    CStoreButton *m_pStoreButton = nullptr;
    CBasePositionableObject *m_pStoreHolder = nullptr;
    CBasePositionableObject *m_pDailySpinGroup = nullptr;
    CBasePositionableObject *m_pClansGroup = nullptr;
    bool m_bSmallStoreButton = false;
};
