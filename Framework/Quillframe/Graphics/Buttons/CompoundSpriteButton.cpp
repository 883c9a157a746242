#include "Graphics/Buttons/CompoundSpriteButton.h"

CCompoundSpriteButton::CCompoundSpriteButton(CInput *input, const std::string &name, SCompoundSprite *definition,
                                             bool lookEnabled, float x, float y, CEventManager *events)
    : CBaseButton(input, name, lookEnabled), CCompoundSprite(CVec2(x, y), nullptr, events)
{
    SetCompound(definition, true, true);
}

CCompoundSpriteButton::~CCompoundSpriteButton() = default;

void CCompoundSpriteButton::Process(IButtonDelegate *caller)
{
    UpdateHitArea();
    (void)caller;
    if (RunProcess())
        UpdateHoverLook(*this);
}

void CCompoundSpriteButton::ShowPressed() { ApplyPressLook(*this); }

void CCompoundSpriteButton::ShowReleased() { UndoPressLook(*this); }

void CCompoundSpriteButton::SetInvisibleAndDisabled()
{
    SetShown(false);
    SetDisabled(true);
}

void CCompoundSpriteButton::SetVisibleAndEnabled()
{
    SetShown(true);
    SetDisabled(false);
}

void CCompoundSpriteButton::UpdateHitArea()
{
    TrackDrawable(*this);
    if (m_customHitGeometry)
        return;
    // The bounds are in the root's space; the root sits where the alignment moved it, so the box follows the
    // drawn figure. DeleteChildren takes the root away until the next build.
    const float *bounds = GetBounds();
    const CVec2 root = GetRoot() != nullptr ? GetRoot()->GetPosition() : CVec2();
    SetDefaultHitBox(bounds[0] + root.x, bounds[2] + root.x, bounds[1] + root.y, bounds[3] + root.y);
}
