#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuSubScreenParts.h"
#include "Game/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>
#include <string>

class CFlashingButton;
class CStoreButton;

// The main menu's page for playing with other people: "TOURNAMENTS" (signed-in players, a tournament room
// listed and tournaments on) and "PLAY WITH FRIENDS" sliding in from both sides, Back in the bottom-left corner
// and the store in the bottom-right one. It slides the menu's daily-spin and clans groups with its buttons. A
// press slides everything out; then it opens the chosen screen under the menu, or returns to it, and closes.
// Found in the screen tree as "PlayWithFriendsScreen". Main thread only.
class CSocialPlayScreen : public CZorbsBaseScreen, public CMainMenuSubScreen, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "PlayWithFriendsScreen";
    static constexpr const char *kFactoryName = "SocialPlayScreen";
    static constexpr const char *kTournamentRoom = "Current_Tournament";

    enum eSocialPlayState
    {
        eSocialPlayTransitionIn = 0,
        eSocialPlayTransitionOut = 1,
        eSocialPlayIdle = 2,
    };

    explicit CSocialPlayScreen(CGameSystemPointers *bundle);
    ~CSocialPlayScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    void StartTransitionOut(const std::string &target);

    eSocialPlayState GetSocialPlayState() const { return m_eState; }
    const std::string &GetTarget() const { return m_sTarget; }
    const MenuSubScreenParts::CSlides &GetSlides() const { return m_slides; }
    CStoreButton *GetStoreButton() const { return m_pStoreButton; }
    bool IsSmallStoreButton() const { return m_bSmallStoreButton; }
    // The small store button on narrow phones.
    static bool UsesSmallStoreButton();

private:
    CFlashingButton *CreateBigButton(const std::string &name, const std::string &label, const std::string &compound,
                                     bool back, const std::string &badge, float x, float y);
    void CreateStoreButton();
    void PressTournaments();
    void ActOnTarget();

    eSocialPlayState m_eState = eSocialPlayTransitionIn;
    CBasePositionableObject m_Root;
    CFlashingButton *m_pBackButton = nullptr;
    CStoreButton *m_pStoreButton = nullptr;
    std::string m_sTarget;
    CFlashingButton *m_pPendingButton = nullptr;
    CBasePositionableObject *m_pBackHolder = nullptr;
    CBasePositionableObject *m_pStoreHolder = nullptr;
    CBasePositionableObject *m_pDailySpinGroup = nullptr;
    CBasePositionableObject *m_pClansGroup = nullptr;
    MenuSubScreenParts::CSlides m_slides;
    bool m_bSmallStoreButton = false;
};
