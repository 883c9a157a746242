#include "Graphics/Buttons/SpriteButton.h"

CSpriteButton::CSpriteButton(CInput *input, const std::string &name, SSpriteInfo *info, bool lookEnabled, float x,
                             float y)
    : CBaseButton(input, name, lookEnabled), CSprite(info, false, x, y)
{
}

CSpriteButton::~CSpriteButton() = default;

void CSpriteButton::Process(IButtonDelegate *caller)
{
    UpdateHitArea();
    (void)caller;
    if (RunProcess())
        UpdateHoverLook(*this);
}

void CSpriteButton::ShowPressed() { ApplyPressLook(*this); }

void CSpriteButton::ShowReleased() { UndoPressLook(*this); }

void CSpriteButton::SetInvisibleAndDisabled()
{
    SetShown(false);
    SetDisabled(true);
}

void CSpriteButton::SetVisibleAndEnabled()
{
    SetShown(true);
    SetDisabled(false);
}

void CSpriteButton::UpdateHitArea()
{
    // A size or alignment change since the last draw would otherwise leave the box a frame behind.
    if (AreVerticesDirty())
        UpdateVerts();
    TrackDrawable(*this);
    if (m_customHitGeometry || GetVertexCount() < 3)
        return;
    const STexturedVertex *v = GetVertices();
    SetDefaultHitBox(v[0].x, v[1].x, v[0].y, v[2].y);
}
