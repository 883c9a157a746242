#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/KeyboardInput.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

struct GameTime;
class CDynamicScroller;

// One entry of a CDynamicScroller; game items derive from it.
class CBaseScrollerItem : public CBasePositionableObject, public IKeyboardInput
{
public:
    CBaseScrollerItem() = default;

    void Process(const float &dt) override;
    // Hover state (and the press shrink) from the pointer over the item's world box.
    virtual void UpdateHover(const GameTime &time, const CVec2 &pointer);

    float m_distance = 0.0f;     // signed distance from the centre, logical units
    float m_slotDistance = 0.0f; // the same in items
    int32_t m_index = -1;
    CDynamicScroller *m_scroller = nullptr;
    bool m_visible = true;
    bool m_hovered = false;
    bool m_pressScaling = false;
    bool m_scaled = false;
    float m_pressScaleFactor = 0.95f;
};
