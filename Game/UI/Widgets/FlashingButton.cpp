#include "Game/UI/Widgets/FlashingButton.h"

#include "Game/Match/Managers/SFXManager.h"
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
    if (!m_pressScaled)
    {
        m_restScale = GetScale();
        m_restHitScale = m_hitScale;
        m_pressScaled = true;
    }
    SetScale(m_restScale.x * scale, m_restScale.y * scale);
    // The touch area keeps its size on screen.
    m_hitScale = CVec2(m_restHitScale.x / scale, m_restHitScale.y / scale);
}

void CFlashingButton::RestoreScale()
{
    // A release without a press (a touch reset) leaves the owner's scale alone.
    if (!m_pressScaled)
        return;
    SetScale(m_restScale.x, m_restScale.y);
    m_hitScale = m_restHitScale;
    m_pressScaled = false;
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
        RestoreScale();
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
        RestoreScale();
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
