#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

// Clips everything its children draw to a rectangle in logical screen units:
// pushes the rectangle before the children and pops it after them, so scissor
// objects nest in tree order. Queues no vertices of its own.
class CScissorObject : public CBasePositionableObject
{
public:
    // The object's own position is not set by these.
    CScissorObject(const CVec2 &origin, const CVec2 &size);

    // Always draws the children (when shown), whatever the argument says.
    void Render(bool withChildren) override;

    CVec2 m_origin;
    CVec2 m_size;
    // False: children are drawn unclipped.
    bool m_clippingEnabled = true;
    // True: the origin is relative to the object's world position.
    bool m_followWorldPosition = false;
};
