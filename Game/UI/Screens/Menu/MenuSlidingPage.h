#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>
#include <string>

class CFlashingButton;

// The frame the main menu's own pages (training, social play, settings) share: big buttons that slide in from
// both sides once the page is activated, Back in the bottom-left corner sliding with them, presses taken only
// while idle and acted on after their flash. A press slides everything out; when the slides end the page acts
// on the remembered target (ActOnTarget) once and closes. A page may slide its own way and act on a press in
// place (the settings switches). Main thread only.
class CMenuSlidingPage : public CZorbsBaseScreen, public CMainMenuSubScreen, public CObserver<ScreenResizedEvent>
{
public:
    enum ePageState
    {
        ePageTransitionIn = 0,
        ePageTransitionOut = 1,
        ePageIdle = 2,
        // The slide-out ended and the target was acted on; the page is closing.
        ePageDone = 3,
    };

    CMenuSlidingPage(const std::string &name, CGameSystemPointers *bundle);
    ~CMenuSlidingPage() override;

    void RequestAssets() override;
    // The slides take the pool of the pointers the screen was given when added: a page's Init calls this first.
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;

    void GoBack() override;
    void TransitionOut() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    void StartTransitionOut(const std::string &target);

    ePageState GetPageState() const { return m_ePageState; }
    const std::string &GetTarget() const { return m_sTarget; }
    // The big buttons in creation order.
    const MenuSubScreenParts::CSlides &GetSlides() const { return m_slides; }

protected:
    // A button of the page under its root, registered for presses and, unless it is the back button, slid; its
    // compound from the menu's layout folder unless another folder is given.
    CFlashingButton *CreateButton(const std::string &name, const std::string &label, const std::string &compound,
                                  bool back, const std::string &badge, float x, float y,
                                  const std::string &folder = std::string());
    // Back in its holder in the bottom-left corner.
    void CreateBackButton();
    void PlaceBack();
    // The first frame's places and the title overlay's show: the end of a page's Init.
    void FinishInit();
    // Remembers a press to act on once its flash has ended.
    void HoldPress(CBaseButton *button);
    // Keeps a store request (no return screen, that return button) and slides out toward the store; false,
    // keeping nothing, unless the page is idle and the name is "StoreScreen".
    bool CloseToStore(const std::string &screenName, std::unique_ptr<IScreenData> &data,
                      const std::string &returnButton);

    // Called when the slide-out has ended, before the page closes.
    virtual void ActOnTarget() = 0;
    // One frame of a slide, after the big buttons moved: the page's other sliding parts follow.
    virtual void OnSlideStep() {}
    // True while the page must leave the back key to others.
    virtual bool IsBackBlocked() { return false; }
    // The slides: started at activation, started out by StartTransitionOut, stepped each frame of a slide
    // (true once they have ended). By default the big buttons and Back.
    virtual void StartSlidesIn();
    virtual void StartSlidesOut();
    virtual bool StepSlides();
    // A held press whose flash has ended; by default the page slides out toward the button.
    virtual void ActOnPress(CFlashingButton *button);

    ePageState m_ePageState = ePageTransitionIn;
    std::string m_sTarget;
    CBasePositionableObject m_Root;
    MenuSubScreenParts::CSlides m_slides;
    CFlashingButton *m_pBackButton = nullptr;
    CBasePositionableObject *m_pBackHolder = nullptr;
    CFlashingButton *m_pPendingButton = nullptr;
};
