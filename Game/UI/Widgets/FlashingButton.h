#pragma once

#include "Graphics/Buttons/CompoundSpriteButton.h"

#include <cstdint>
#include <string>

class CInput;
struct SCompoundSprite;

// A button drawn by an animated layout whose animation shows the idle look at 0 s and the pressed look at
// 0.1 s. A click plays the whole animation once, fast, as a flash: the owner keeps the clicked button as
// pending and runs its action on the first frame on which IsFlashing is false, taking no other touches
// meanwhile. Main thread only.
class CFlashingButton : public CCompoundSpriteButton
{
public:
    static constexpr float kPressedTime = 0.1f;
    static constexpr float kFlashSpeed = 1.5f;
    static constexpr float kPressScale = 0.9f;

    // The definition belongs to the texture manager's cache.
    CFlashingButton(CInput *input, const std::string &name, SCompoundSprite *definition, bool scaleOnPress,
                    const std::string &clickSound, float x, float y);
    ~CFlashingButton() override;

    using CCompoundSpriteButton::Process;
    void OnClicked() override;
    void ShowPressed() override;
    void ShowReleased() override;
    // The compound's step, then the flash ends once the animation has stopped.
    void Process(const float &dt) override;
    void ProcessAll(const float &dt) override;

    bool IsFlashing() const { return m_flashing; }
    std::int32_t GetClickSound() const { return m_clickSound; }

    // From the click until the flash animation has stopped.
    bool m_flashing = false;

private:
    // The press look scales the button from the scale its owner gave it; released, it gets that scale back.
    void SetPressScale(float scale);
    void RestoreScale();
    void EndFlashWhenStopped();

    bool m_scaleOnPress;
    std::int32_t m_clickSound;
    bool m_pressScaled = false;
    CVec2 m_restScale {1.0f, 1.0f};
    CVec2 m_restHitScale {1.0f, 1.0f};
};
