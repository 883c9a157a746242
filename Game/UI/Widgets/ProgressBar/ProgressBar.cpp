/*
 * Shows one fraction in two ways at once: through a clip rectangle whose size follows it and an
 * anchor whose scale follows it. A foreground hangs under one of the two according to its display
 * type, so SetProgress needs no knowledge of the foregrounds. The constructor builds both nodes
 * before it adds the first foreground, and AddForeground ends by applying the current fraction.
 */
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"

#include "Graphics/Objects/ScissorObject.h"
#include "Platform/Shared/Assert.h"

CProgressBar::CProgressBar(CBasePositionableObject *parent, eProgressBarDisplayType type,
                           CBasePositionableObject *foreground, std::int32_t vertical, float width, float height)
    : m_vertical(vertical)
{
    SetSize(width, height);
    if (parent != nullptr)
        parent->AddChild(this);
    const CVec2 scale = GetScale();
    const CVec2 size = GetScaledSize();
    const CVec2 origin(-GetHalfWidth() * scale.x, -GetHalfHeight() * scale.y);
    m_clip = new CScissorObject(origin, IsVertical() ? CVec2(size.x, m_progress * size.y)
                                                     : CVec2(m_progress * size.x, size.y));
    m_clip->m_followWorldPosition = true;
    AddChild(m_clip);
    m_fillAnchor = new CBasePositionableObject();
    if (IsVertical())
        m_fillAnchor->SetY(GetHalfHeight() * scale.y);
    else
        m_fillAnchor->SetX(-GetHalfWidth() * scale.x);
    AddChild(m_fillAnchor);
    AddForeground(type, foreground);
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::AddForeground(eProgressBarDisplayType type, CBasePositionableObject *foreground)
{
    if (foreground == nullptr)
    {
        QXAssert(false, "CProgressBar::AddForeground() _pForeground was null");
        return;
    }
    if (type > eProgressBarDisplayType_Stretched)
    {
        QXAssert(false, "CProgressBar::AddForeground() _eDisplayType out of bounds");
        return;
    }
    if (type == eProgressBarDisplayType_Stretched)
    {
        // The edge resting on the anchor is the one that stays put when the anchor's scale
        // changes, so the fill grows away from it.
        if (IsVertical())
            foreground->SetVerticalAlignment(SPRITE_ALIGNMENT_BOTTOM);
        else
            foreground->SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
        m_fillAnchor->AddChild(foreground);
    }
    else
    {
        m_clip->AddChild(foreground);
    }
    // Forced, because the fraction itself has not changed and the early return would otherwise
    // skip the update.
    SetProgress(m_progress, true);
}

void CProgressBar::SetProgress(const float &progress, bool force)
{
    // Written so that a NaN fails too.
    if (!(progress >= 0.0f && progress <= 1.0f))
    {
        QXAssert(false, "CProgressBar::SetProgress() - _fProgress must be between 0 and 1");
        return;
    }
    if (progress == m_progress && !force)
        return;
    m_progress = progress;
    const CVec2 scale = GetScale();
    const CVec2 size = GetScaledSize();
    if (IsVertical())
    {
        // The bottom edge has to stay fixed, so the origin moves with the height: a bar 100 high
        // at scale 1 and fraction 0.25 gets a top of 75 - 50 = 25 and a height of 25, ending at
        // 50.
        m_clip->m_origin = CVec2(-GetHalfWidth() * scale.x, size.y * (1.0f - progress) - GetHalfHeight() * scale.y);
        m_clip->m_size = CVec2(size.x, progress * size.y);
        m_fillAnchor->SetScaleY(progress);
    }
    else
    {
        m_clip->m_size = CVec2(progress * size.x, size.y);
        m_fillAnchor->SetScaleX(progress);
    }
}
