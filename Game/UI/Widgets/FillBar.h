#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

// Scales a fill object horizontally by a fraction. The owner assigns the background and the fill (either may
// stay null) and makes them children of the bar, which deletes its children when it goes. Main thread only.
class CFillBar : public CBasePositionableObject
{
public:
    CFillBar();
    ~CFillBar() override;

    // Clamped to [0, 1].
    void SetFill(float fill);
    // The background, then the fill.
    void Process(const float &dt) override;

    CBasePositionableObject *m_background = nullptr;
    CBasePositionableObject *m_fill = nullptr;
};
