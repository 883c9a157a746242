#pragma once

#include "Events/Observer.h"
#include "Math/Transitions/Transitions.h"

#include <memory>

class CBasePositionableObject;
class CFlashingButton;
class ScreenResizedEvent;
struct SLobbyModuleData;

// The waiting steps' "Quit" corner button: a group on the module data's left layer, off screen to the left at
// first, that slides in and out (quad_in_out, 0.5 s); the button reports to the lobby screen's delegate and is
// placed at its corner again when the screen is resized. Removed with its group when destroyed. Main thread only.
class CLobbyQuitButton : public CObserver<ScreenResizedEvent>
{
public:
    static constexpr float kSlideSeconds = 0.5f;

    explicit CLobbyQuitButton(const SLobbyModuleData &data);
    ~CLobbyQuitButton() override;
    CLobbyQuitButton(const CLobbyQuitButton &) = delete;
    CLobbyQuitButton &operator=(const CLobbyQuitButton &) = delete;

    // 1 off screen, 0 in place.
    void StartSlide(float from, float to);
    void StopSlide() { m_slide.reset(); }
    // Advances a running slide; false once none runs.
    bool StepSlide(float dt);
    bool IsSliding() const { return m_slide != nullptr; }
    bool IsHidden() const;
    bool IsIn() const;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    CBasePositionableObject *GetGroup() const { return m_group; }
    CFlashingButton *GetButton() const { return m_button; }

private:
    static float HiddenX();
    void Place();

    const SLobbyModuleData &m_data;
    std::unique_ptr<CTransition> m_slide;
    CBasePositionableObject *m_group = nullptr; // child of the left layer while it lives
    CFlashingButton *m_button = nullptr;
};
