#pragma once

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

// An item of the lobby's tower scroller holding tower buttons: it clips them to the scroller's width, fades
// them out over 15 units at the scroller's edges (5 units in), disables the ones that fade or are greyed,
// and hides and disables everything while it is out of view. Main thread only.
class CTowerButtonScrollerItem : public CBaseScrollerItem
{
public:
    static constexpr float kEdgeInset = 5.0f;
    static constexpr float kFadeLength = 15.0f;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
};
