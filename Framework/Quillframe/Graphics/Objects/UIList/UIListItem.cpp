/*
 * Draws and hit-tests one list cell: Render refreshes the item's matrix and then lets the list
 * decide by index whether the children are drawn, while ContainsPoint measures the item's own box.
 */
#include "Graphics/Objects/UIList/UIListItem.h"

#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"

CUIListItem::CUIListItem(float width, float height)
{
    SetSize(width, height);
}

void CUIListItem::Render(bool withChildren)
{
    if (!m_shown)
        return;
    UpdateWorldMatrix(false);
    if (!withChildren)
        return;
    if (m_list == nullptr || m_list->m_drawOutsideArea || m_list->ItemInListArea(m_index))
        RenderChildren();
}

void CUIListItem::Update(const GameTime &)
{
}

bool CUIListItem::ContainsPoint(float x, float y)
{
    // The accumulated position is the point the alignment refers to, so half the size is added or
    // taken to reach the centre: left-aligned at x 100 and 40 wide gives 120.
    CVec3 centre = GetAccumulatedPosition();
    if (m_horizontalAlignment == SPRITE_ALIGNMENT_LEFT)
        centre.x += m_width / 2.0f;
    else if (m_horizontalAlignment == SPRITE_ALIGNMENT_RIGHT)
        centre.x -= m_width / 2.0f;
    if (m_verticalAlignment == SPRITE_ALIGNMENT_TOP)
        centre.y += m_height / 2.0f;
    else if (m_verticalAlignment == SPRITE_ALIGNMENT_BOTTOM)
        centre.y -= m_height / 2.0f;
    return IsPointInCentredRect(CVec2(x, y), CVec2(centre.x, centre.y), CVec2(m_width / 2.0f, m_height / 2.0f), 1.0f);
}
