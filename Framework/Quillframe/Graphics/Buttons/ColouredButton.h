#pragma once

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/ColouredQuad.h"

#include <string>

// A button drawn as a plain coloured rectangle (white until coloured), with the press look but no hover look.
// The quad part is what goes into the scene; touches are tested in its own space. Main thread only.
class CColouredButton : public CBaseButton, public CColouredQuad
{
public:
    CColouredButton(CInput *input, const std::string &name, bool lookEnabled, float x, float y, float w, float h);
    ~CColouredButton() override;

    using CColouredQuad::Process;
    void Process(IButtonDelegate *caller) override;
    void ShowPressed() override;
    void ShowReleased() override;
    // Hides and disables like the sprite buttons (the base versions only complain).
    void SetInvisibleAndDisabled() override;
    void SetVisibleAndEnabled() override;
    void UpdateHitArea() override;
};
