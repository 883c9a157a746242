#pragma once

#include "Graphics/Buttons/SpriteButton.h"

#include <cstdint>
#include <string>

class CInput;
struct SSpriteInfo;

// The game's ordinary image button: shows one frame per state (normal, pressed, disabled) and plays a click
// sound by name. Frames belong to the texture manager. A sound name that the game's sound table lacks gives a
// silent button that still works. Main thread only.
class CSpriteChangeButton : public CSpriteButton
{
public:
    // One frame for every state.
    CSpriteChangeButton(CInput *input, const std::string &name, SSpriteInfo *sprite, const std::string &clickSound,
                        bool scaleOnPress, float x, float y);
    // A null disabled frame becomes the normal one; a null pressed frame keeps the image on show while pressed.
    CSpriteChangeButton(CInput *input, const std::string &name, SSpriteInfo *normal, SSpriteInfo *pressed,
                        SSpriteInfo *disabled, const std::string &clickSound, bool scaleOnPress, float x, float y);
    ~CSpriteChangeButton() override;

    void OnClicked() override;
    // A disabled button changes no look; the pressed flag is kept either way.
    void ShowPressed() override;
    void ShowReleased() override;
    void SetDisabled(bool disabled) override;
    // Shows the disabled or the normal frame when updateSprite, even when the state did not change.
    void SetDisabled(bool disabled, bool updateSprite);
    // Shown at once only when the normal frame is on show now.
    void SetNormalSprite(SSpriteInfo *sprite);

    SSpriteInfo *GetNormalSprite() const { return m_normalSprite; }
    SSpriteInfo *GetPressedSprite() const { return m_pressedSprite; }
    SSpriteInfo *GetDisabledSprite() const { return m_disabledSprite; }
    bool IsPressed() const { return m_pressed; }
    // -1 for a silent button.
    std::int32_t GetClickSound() const { return m_clickSound; }

protected:
    // Sets the frame unless it is null.
    void ShowFrame(SSpriteInfo *sprite);

    SSpriteInfo *m_normalSprite;
    SSpriteInfo *m_pressedSprite;
    SSpriteInfo *m_disabledSprite;
    bool m_pressed = false;
    std::int32_t m_clickSound;
};
