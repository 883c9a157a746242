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

// The main menu's training page: the sandbox (club members only; others are offered the club), the tutorial,
// a practice match and the card-battle help as big buttons sliding in from both sides, and Back. A press
// slides them out; then the screen hands the choice to the menu, or opens the matchmaking screen, the store or
// the play-mode selection under it, and closes. Main thread only.
class CTrainingScreen : public CZorbsBaseScreen, public CMainMenuSubScreen, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "TrainingScreen";
    static constexpr const char *kSandboxFeature = "Sandbox_SandboxMode";
    static constexpr std::int32_t kPracticeMode = 4;
    static constexpr std::int32_t kSandboxMode = 5;

    enum eTrainingState
    {
        eTrainingTransitionIn = 0,
        eTrainingTransitionOut = 1,
        eTrainingIdle = 2,
    };

    explicit CTrainingScreen(CGameSystemPointers *bundle);
    ~CTrainingScreen() override;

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

    eTrainingState GetTrainingState() const { return m_eState; }
    const std::string &GetTarget() const { return m_sTarget; }
    int GetRowStep() const { return m_iRowStep; }
    // The big buttons in creation order.
    const MenuSubScreenParts::CSlides &GetSlides() const { return m_slides; }
    CBasePositionableObject *GetSandboxBadge() const { return m_pSandboxBadge; }

private:
    CFlashingButton *CreateButton(const std::string &name, const std::string &label, const std::string &compound,
                                  bool back, float x, float y);
    void ActOnTarget();
    void PlaceBack();

    eTrainingState m_eState = eTrainingTransitionIn;
    std::string m_sTarget;
    CBasePositionableObject m_Root;
    MenuSubScreenParts::CSlides m_slides;
    CFlashingButton *m_pBackButton = nullptr;
    CBasePositionableObject *m_pBackHolder = nullptr;
    CFlashingButton *m_pPendingButton = nullptr;
    CBasePositionableObject *m_pSandboxBadge = nullptr;
    SAnchoredPosition m_backPosition;
    int m_iRowStep = 36;
};
