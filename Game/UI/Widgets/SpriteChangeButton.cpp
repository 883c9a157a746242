/*
 * Swaps the button's image as it is pressed, released or disabled, and plays its click sound.
 * ShowPressed and ShowReleased work as a pair through m_pressed, and image changes go through
 * ShowFrame, where a null frame leaves the current image.
 */
#include "Game/UI/Widgets/SpriteChangeButton.h"

#include "Game/Match/Managers/SFXManager.h"

CSpriteChangeButton::CSpriteChangeButton(CInput *input, const std::string &name, SSpriteInfo *sprite,
                                         const std::string &clickSound, bool scaleOnPress, float x, float y)
    : CSpriteChangeButton(input, name, sprite, sprite, sprite, clickSound, scaleOnPress, x, y)
{
}

CSpriteChangeButton::CSpriteChangeButton(CInput *input, const std::string &name, SSpriteInfo *normal,
                                         SSpriteInfo *pressed, SSpriteInfo *disabled, const std::string &clickSound,
                                         bool scaleOnPress, float x, float y)
    : CSpriteButton(input, name, normal, scaleOnPress, x, y), m_normalSprite(normal), m_pressedSprite(pressed),
      m_disabledSprite(disabled != nullptr ? disabled : normal),
      m_clickSound(C_GameSFXManager::GetSoundIndex(clickSound))
{
}

CSpriteChangeButton::~CSpriteChangeButton() = default;

void CSpriteChangeButton::OnClicked() { PlayGameSound(m_clickSound); }

void CSpriteChangeButton::ShowPressed()
{
    if (!IsDisabled())
    {
        CSpriteButton::ShowPressed();
        ShowFrame(m_pressedSprite);
    }
    m_pressed = true;
}

void CSpriteChangeButton::ShowReleased()
{
    // A release without a recorded press leaves the image alone. On a disabled button only the
    // flag is cleared, so the disabled frame stays on show.
    if (!IsDisabled() && m_pressed)
    {
        CSpriteButton::ShowReleased();
        ShowFrame(m_normalSprite);
    }
    m_pressed = false;
}

void CSpriteChangeButton::SetDisabled(bool disabled) { SetDisabled(disabled, true); }

void CSpriteChangeButton::SetDisabled(bool disabled, bool updateSprite)
{
    // The qualified call is needed: the one-argument override of this class leads back here and
    // would recurse without end.
    CBaseButton::SetDisabled(disabled);
    if (updateSprite)
        ShowFrame(disabled ? m_disabledSprite : m_normalSprite);
}

void CSpriteChangeButton::SetNormalSprite(SSpriteInfo *sprite)
{
    // The comparison has to come before m_normalSprite is overwritten, or the old frame could not
    // be recognised.
    if (GetSpriteInfo() == m_normalSprite)
        ShowFrame(sprite);
    m_normalSprite = sprite;
}

void CSpriteChangeButton::ShowFrame(SSpriteInfo *sprite)
{
    if (sprite != nullptr)
        SetSpriteInfo(sprite, false);
}
