#pragma once

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Sprites/Sprite.h"

#include <string>

struct SSpriteInfo;

// A button drawn as a sprite. The sprite part is what goes into the scene; the button part is processed by its
// delegates. Touches are tested in the sprite's own space, so the hit area moves, scales and turns with it.
// Main thread only.
class CSpriteButton : public CBaseButton, public CSprite
{
public:
    CSpriteButton(CInput *input, const std::string &name, SSpriteInfo *info, bool lookEnabled, float x, float y);
    ~CSpriteButton() override;

    using CSprite::Process;
    // Hit area from the sprite, then the button logic, then the hover look.
    void Process(IButtonDelegate *caller) override;
    void ShowPressed() override;
    void ShowReleased() override;
    void SetInvisibleAndDisabled() override;
    void SetVisibleAndEnabled() override;
    // A sprite without vertices keeps the previous default box.
    void UpdateHitArea() override;
};
