#pragma once

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"

#include <string>

class CEventManager;
struct SCompoundSprite;

// A button drawn as an animated compound sprite. The compound part is what goes into the scene (and is processed
// and drawn as usual); the button part is processed by its delegates. Touches are tested in the compound's own
// space against its bounds. Main thread only.
class CCompoundSpriteButton : public CBaseButton, public CCompoundSprite
{
public:
    // The definition is built with bounds and static parts baked. The event manager (not owned, may be null)
    // hears the animation's keys, ends and loops.
    CCompoundSpriteButton(CInput *input, const std::string &name, SCompoundSprite *definition, bool lookEnabled,
                          float x, float y, CEventManager *events = nullptr);
    ~CCompoundSpriteButton() override;

    using CCompoundSprite::Process;
    // Hit area from the compound, then the button logic, then the hover look.
    void Process(IButtonDelegate *caller) override;
    void ShowPressed() override;
    void ShowReleased() override;
    void SetInvisibleAndDisabled() override;
    void SetVisibleAndEnabled() override;
    void UpdateHitArea() override;
};
