#pragma once

#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <cstdint>

#include <memory>
#include <string>

// The main menu's training page: the sandbox (club members only; others are offered the club), the tutorial,
// a practice match and the card-battle help as big buttons sliding in from both sides, and Back. A press
// slides them out; then the screen hands the choice to the menu, or opens the matchmaking screen, the store or
// the play-mode selection under it, and closes. Main thread only.
class CTrainingScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "TrainingScreen";
    static constexpr const char *kSandboxFeature = "Sandbox_SandboxMode";
    static constexpr std::int32_t kPracticeMode = 4;
    static constexpr std::int32_t kSandboxMode = 5;

    explicit CTrainingScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void Uninit() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    int GetRowStep() const { return m_iRowStep; }
    CBasePositionableObject *GetSandboxBadge() const { return m_pSandboxBadge; }

private:
    void ActOnTarget() override;

    CBasePositionableObject *m_pSandboxBadge = nullptr;
    int m_iRowStep = 36;
};
