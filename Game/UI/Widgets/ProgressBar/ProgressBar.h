#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>

class CScissorObject;

// How a progress bar shows a foreground.
enum eProgressBarDisplayType : std::int32_t
{
    // Revealed by the clip rectangle from the start edge; it keeps its size.
    eProgressBarDisplayType_Clipped = 0,
    // Stretched with the fill along the bar's axis.
    eProgressBarDisplayType_Stretched = 1,
};

// Reveals or stretches foreground objects from its left edge (or, when vertical, its bottom edge) in
// proportion to a fraction 0..1. Its size is the one given at construction; each update uses its scaled size
// at that moment. The clip, the fill anchor and the foregrounds are children in the tree. Main thread only.
class CProgressBar : public CBasePositionableObject
{
public:
    // The parent and the foreground may be null (a null foreground is reported and not added).
    CProgressBar(CBasePositionableObject *parent, eProgressBarDisplayType type, CBasePositionableObject *foreground,
                 std::int32_t vertical, float width, float height);
    ~CProgressBar() override;

    void AddForeground(eProgressBarDisplayType type, CBasePositionableObject *foreground);
    // A fraction outside [0, 1] or not a number is reported and changes nothing; the fraction shown changes
    // nothing unless forced.
    void SetProgress(const float &progress, bool force);

    float GetProgress() const { return m_progress; }
    bool IsVertical() const { return m_vertical != 0; }
    CScissorObject *GetClip() const { return m_clip; }
    CBasePositionableObject *GetFillAnchor() const { return m_fillAnchor; }

private:
    std::int32_t m_vertical;
    CScissorObject *m_clip;
    CBasePositionableObject *m_fillAnchor;
    float m_progress = 0.0f;
};
