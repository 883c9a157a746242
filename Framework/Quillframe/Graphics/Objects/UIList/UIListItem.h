#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

struct GameTime;
class CUIList;

// One cell's content in a CUIList. Subclasses draw through their children.
class CUIListItem : public CBasePositionableObject
{
public:
    CUIListItem(float width, float height);

    // Draws the children only while the item overlaps its list's area (or has no list).
    void Render(bool withChildren) override;
    // Called by the list's Update; a row holding a nested list forwards it.
    virtual void Update(const GameTime &time);
    // Strictly inside the item's box, at its accumulated position.
    virtual bool ContainsPoint(float x, float y);

    int32_t m_index = -1;
    CUIList *m_list = nullptr;
    bool m_inArea = true;
    // Where the layout put the item; the scroller adds its offset to it.
    CVec2 m_homePosition;
    // The item's own extent for the area test; the larger of it and the cell is used.
    CVec2 m_minimumExtent;
};
