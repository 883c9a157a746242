#include "Game/Objects/UI/FlashingButton.h"

#include "Game/Managers/SFXManager.h"
#include "Graphics/Animation/AnimationSystem.h"

namespace
{
// Keeps the flash just short of the layout's length, so that it stops on its last look instead of wrapping.
constexpr float kFlashEndMargin = 0.0001f;
} // namespace

CFlashingButton::CFlashingButton(CInput *input, const std::string &name, SCompoundSprite *definition,
                                 bool scaleOnPress, const std::string &clickSound, float x, float y)
    : CCompoundSpriteButton(input, name, definition, false, x, y), m_scaleOnPress(scaleOnPress),
      m_clickSound(C_GameSFXManager::GetSoundIndex(clickSound))
{
    // The base's press look is off (this button scales itself), its hover look on.
    m_hoverLookEnabled = true;
}

CFlashingButton::~CFlashingButton() = default;

void CFlashingButton::SetPressScale(float scale)
{
    SetScale(scale, scale);
    // The touch area keeps its size on screen.
    m_hitScale = CVec2(1.0f / scale, 1.0f / scale);
}

void CFlashingButton::ShowPressed()
{
    if (m_scaleOnPress)
        SetPressScale(kPressScale);
    if (CAnimationSystem *animation = GetAnimation())
        animation->SetTime(kPressedTime, false);
}

void CFlashingButton::ShowReleased()
{
    if (m_scaleOnPress)
        SetPressScale(1.0f);
    if (CAnimationSystem *animation = GetAnimation())
        animation->SetTime(0.0f, false);
}

void CFlashingButton::OnClicked()
{
    if (CAnimationSystem *animation = GetAnimation())
    {
        animation->PlayTo(animation->GetLength() - kFlashEndMargin, false);
        animation->SetSpeed(true, kFlashSpeed);
    }
    if (m_scaleOnPress)
        SetPressScale(1.0f);
    ResetTouches();
    m_flashing = true;
    PlayGameSound(m_clickSound);
}

// Built without an event manager, so no animation observer can delete the button during the step.
void CFlashingButton::Process(const float &dt)
{
    CCompoundSpriteButton::Process(dt);
    EndFlashWhenStopped();
}

void CFlashingButton::ProcessAll(const float &dt)
{
    CCompoundSpriteButton::ProcessAll(dt);
    EndFlashWhenStopped();
}

void CFlashingButton::EndFlashWhenStopped()
{
    const CAnimationSystem *animation = GetAnimation();
    if (m_flashing && (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped))
        m_flashing = false;
}
