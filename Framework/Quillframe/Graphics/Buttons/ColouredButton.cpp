#include "Graphics/Buttons/ColouredButton.h"

CColouredButton::CColouredButton(CInput *input, const std::string &name, bool lookEnabled, float x, float y, float w,
                                 float h)
    : CBasePositionableObject(), CBaseButton(input, name, lookEnabled), CColouredQuad(x, y, w, h)
{
    CBasePositionableObject::UpdateWorldMatrix(false);
}

CColouredButton::~CColouredButton() = default;

void CColouredButton::Process(IButtonDelegate *caller)
{
    UpdateHitArea();
    CBaseButton::Process(caller);
}

void CColouredButton::ShowPressed() { ApplyPressLook(*this); }

void CColouredButton::ShowReleased() { UndoPressLook(*this); }

void CColouredButton::SetInvisibleAndDisabled()
{
    SetShown(false);
    SetDisabled(true);
}

void CColouredButton::SetVisibleAndEnabled()
{
    SetShown(true);
    SetDisabled(false);
}

void CColouredButton::UpdateHitArea()
{
    if (AreVerticesDirty())
        SetVerts();
    TrackDrawable(*this);
    if (m_customHitGeometry)
        return;
    const SColouredVertex *v = GetVertices();
    SetDefaultHitBox(v[0].x, v[1].x, v[0].y, v[2].y);
}
