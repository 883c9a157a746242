/*
 * Lays items out in a grid of equal cells around the list's position and answers which of them are
 * in view or under a point. Changes to the items, size or alignment end in Relayout, which places
 * each item, tells the controllers and then refreshes each item's index and in-area flag; removals
 * can put that off. Process lets the controllers act and refreshes those flags again, but does not
 * run the grid layout itself. Update passes time to the items and input to the controllers, and
 * Render draws the children, inside a scissor rectangle if clipping is on.
 */
#include "Graphics/Objects/UIList/UIList.h"

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/UIList/UIListControllerBase.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Render/RenderSystem.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNoItemDistance = 1e37f;

// A ceiling of a single-precision quotient, widened as the layout has always done.
float CeilQuotient(float numerator, float denominator)
{
    return static_cast<float>(std::ceil(static_cast<double>(numerator / denominator)));
}

// Offset of a box of half extent `half` from its position by alignment (left and top extend to +).
float AlignmentOffset(SPRITE_ALIGNMENT alignment, SPRITE_ALIGNMENT positive, SPRITE_ALIGNMENT negative, float half)
{
    if (alignment == positive)
        return half;
    if (alignment == negative)
        return -half;
    return 0.0f;
}
}

CUIList::CUIList(IBasePointers *pointers, float x, float y, float width, float height)
    : m_pointers(pointers), m_input(pointers ? pointers->m_pInput : nullptr)
{
    m_position.x = x;
    m_position.y = y;
    SetDirty();
    SetSize(width, height);
}

CUIList::~CUIList()
{
    // OnDeleteChildren runs Relayout, which calls the controllers, so they are released after the
    // children.
    DeleteChildren();
    m_controllers.clear();
}

// With fill order 0 the column count leads and m_rows matters only when m_columns is 0; otherwise
// the roles swap. Seven items in 3 columns give a grid of 3 by 3; with no columns and 2 rows, a
// row holds ceil(7 / 2) = 4 and the grid is 4 by 2. With neither set, the items form a single
// line.
void CUIList::GetGridSize(float &columns, float &rows) const
{
    const float n = static_cast<float>(m_items.size());
    if (m_fillOrder == 0)
    {
        float perRow = static_cast<float>(m_columns);
        if (m_columns == 0 && m_rows != 0)
            perRow = CeilQuotient(n, static_cast<float>(m_rows));
        if (perRow == 0.0f)
        {
            columns = n;
            rows = 1.0f;
            return;
        }
        columns = std::min(perRow, n);
        rows = CeilQuotient(n, perRow);
        return;
    }
    float perColumn = static_cast<float>(m_rows);
    if (m_rows == 0 && m_columns != 0)
        perColumn = CeilQuotient(n, static_cast<float>(m_columns));
    if (perColumn == 0.0f)
    {
        columns = 1.0f;
        rows = n;
        return;
    }
    columns = CeilQuotient(n, perColumn);
    rows = std::min(perColumn, n);
}

CVec2 CUIList::GetContentSize()
{
    float columns = 0.0f;
    float rows = 0.0f;
    GetGridSize(columns, rows);
    return {columns * m_cellWidth, rows * m_cellHeight};
}

void CUIList::Relayout()
{
    float columns = 0.0f;
    float rows = 0.0f;
    GetGridSize(columns, rows);

    // x0 and y0 are the centre of the first cell. For 3 columns of width 100, centred gives -100
    // (cells at -100, 0 and 100), right gives -250, so that the last cell ends at 0, and left
    // gives 50.
    float x0 = 0.0f;
    if (m_horizontalAlignment == SPRITE_ALIGNMENT_CENTRE)
        x0 = -(columns - 1.0f) / 2.0f * m_cellWidth;
    else if (m_horizontalAlignment == SPRITE_ALIGNMENT_RIGHT)
        x0 = -(columns - 0.5f) * m_cellWidth;
    else if (m_horizontalAlignment == SPRITE_ALIGNMENT_LEFT)
        x0 = m_cellWidth / 2.0f;
    float y0 = 0.0f;
    if (m_verticalAlignment == SPRITE_ALIGNMENT_CENTRE)
        y0 = -(rows - 1.0f) / 2.0f * m_cellHeight;
    else if (m_verticalAlignment == SPRITE_ALIGNMENT_BOTTOM)
        y0 = -(rows - 0.5f) * m_cellHeight;
    else if (m_verticalAlignment == SPRITE_ALIGNMENT_TOP)
        y0 = m_cellHeight / 2.0f;

    const uint32_t usedColumns = static_cast<uint32_t>(columns);
    const uint32_t usedRows = static_cast<uint32_t>(rows);
    for (uint32_t i = 0; i < m_items.size(); ++i)
    {
        uint32_t column = 0;
        uint32_t row = 0;
        if (m_fillOrder == 0)
        {
            column = usedColumns == 0 ? i : i % usedColumns;
            row = usedColumns == 0 ? 0 : i / usedColumns;
        }
        else
        {
            column = usedRows == 0 ? 0 : i / usedRows;
            row = usedRows == 0 ? i : i % usedRows;
        }
        CUIListItem *item = m_items[i];
        item->SetPosition(CVec2(x0 + static_cast<float>(column) * m_cellWidth,
                                y0 + static_cast<float>(row) * m_cellHeight));
        // Noted before the controllers are told, so it holds the grid place even if they then move
        // the item.
        item->m_homePosition = item->GetPosition();
    }
    for (auto &controller : m_controllers)
        controller->OnListChanged(this);
    // Comes last because the in-area flag depends on where the items stand after the controllers
    // have run.
    RefreshItemStates();
}

void CUIList::RefreshItemStates()
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        m_items[i]->m_index = static_cast<int32_t>(i);
        m_items[i]->m_inArea = ItemInListArea(static_cast<int32_t>(i));
    }
}

bool CUIList::ItemInListArea(int32_t index) const
{
    const bool valid = index >= 0 && index < static_cast<int32_t>(m_items.size()) && m_items[index] != nullptr;
    if (!valid)
    {
        const std::string message = StringHelper::Format("List item at %i is NULL", index);
        _QXAssert(false, message.c_str(), __FILE__, "bool CUIList::ItemInListArea(int32) const", __LINE__);
        return false;
    }
    const CUIListItem *item = m_items[index];
    const CVec3 itemPosition = item->GetAccumulatedPosition();
    const CVec3 listPosition = GetAccumulatedPosition();
    const float dx = itemPosition.x - listPosition.x;
    const float dy = itemPosition.y - listPosition.y;
    // An item counts with its cell or its minimum extent, whichever is larger. With cells 50 wide
    // and a centred list of half width 100, an item is in the area up to 125 from the centre.
    const float hx = std::max(m_cellWidth, item->m_minimumExtent.x) / 2.0f;
    const float hy = std::max(m_cellHeight, item->m_minimumExtent.y) / 2.0f;
    const float halfWidth = m_halfWidth * m_scaleX;
    const float halfHeight = m_halfHeight * m_scaleY;
    // Left alignment means the list extends to the right of its position, so its centre lies half
    // its width further along.
    const float ox = AlignmentOffset(m_horizontalAlignment, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT, halfWidth);
    const float oy = AlignmentOffset(m_verticalAlignment, SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM, halfHeight);
    // Touching edges count as inside.
    return dx + hx >= ox - halfWidth && dx - hx <= ox + halfWidth && dy - hy <= oy + halfHeight &&
           dy + hy >= oy - halfHeight;
}

bool CUIList::ContainsPoint(float x, float y) const
{
    CVec3 centre = GetAccumulatedPosition();
    centre.x += AlignmentOffset(m_horizontalAlignment, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT, m_width / 2.0f);
    centre.y += AlignmentOffset(m_verticalAlignment, SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM, m_height / 2.0f);
    return IsPointInCentredRect(CVec2(x, y), CVec2(centre.x, centre.y), CVec2(m_width / 2.0f, m_height / 2.0f), 1.0f);
}

int32_t CUIList::GetItemIndexAt(float x, float y, float scale) const
{
    if (!ContainsPoint(x, y))
        return -1;
    const CVec2 point(x, y);
    int32_t best = -1;
    float bestDistance = kNoItemDistance;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (!ItemInListArea(static_cast<int32_t>(i)))
            continue;
        const CVec3 position = m_items[i]->GetAccumulatedPosition();
        const CVec2 centre(position.x, position.y);
        const float distance = (point - centre).Length();
        // The nearest centre wins where boxes overlap; on equal distance the strict comparison
        // keeps the lower index.
        if (distance < bestDistance && IsPointInCentredRect(point, centre, CVec2(m_cellWidth, m_cellHeight), scale))
        {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool CUIList::IsObjectInListArea(const CBasePositionableObject *object, float width, float height) const
{
    const CVec3 objectPosition = object->GetAccumulatedPosition();
    const CVec3 listPosition = GetAccumulatedPosition();
    const float dx = objectPosition.x - listPosition.x;
    const float dy = objectPosition.y - listPosition.y;
    const float a = width / 2.0f + m_halfWidth * m_scaleX;
    const float b = height / 2.0f + m_halfHeight * m_scaleY;
    const float ox = AlignmentOffset(m_horizontalAlignment, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT, a);
    const float oy = AlignmentOffset(m_verticalAlignment, SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM, b);
    return ox - a <= dx && dx <= ox + a && oy - b <= dy && dy <= oy + b;
}

void CUIList::AdjustScrollRange(CVec2 &max, CVec2 &min)
{
    const CVec2 content = GetContentSize();
    const CVec2 size = GetScaledSize();
    // The shift is half the difference between content and list size, and a centred list gets
    // none. For left alignment, content 500 and size 300, it is -100, turning a range of -100 to
    // 100 into -200 to 0.
    float shiftX = 0.0f;
    if (m_horizontalAlignment == SPRITE_ALIGNMENT_LEFT)
        shiftX = (content.x - size.x) * -0.5f;
    else if (m_horizontalAlignment == SPRITE_ALIGNMENT_RIGHT)
        shiftX = (content.x - size.x) * 0.5f;
    float shiftY = 0.0f;
    if (m_verticalAlignment == SPRITE_ALIGNMENT_TOP)
        shiftY = (content.y - size.y) * -0.5f;
    else if (m_verticalAlignment == SPRITE_ALIGNMENT_BOTTOM)
        shiftY = (content.y - size.y) * 0.5f;
    max.x += shiftX;
    min.x += shiftX;
    max.y += shiftY;
    min.y += shiftY;
}

void CUIList::Render(bool withChildren)
{
    if (m_clipping)
    {
        // ox and oy lead from the list's position to its top left corner, from which the clip
        // rectangle is measured. A centred list 200 wide at x 400 with clip x 10 starts clipping
        // at 310.
        float ox = 0.0f;
        if (m_horizontalAlignment == SPRITE_ALIGNMENT_RIGHT)
            ox = -GetScaledWidth();
        else if (m_horizontalAlignment == SPRITE_ALIGNMENT_CENTRE)
            ox = -GetScaledWidth() / 2.0f;
        float oy = 0.0f;
        if (m_verticalAlignment == SPRITE_ALIGNMENT_BOTTOM)
            oy = -GetScaledHeight();
        else if (m_verticalAlignment == SPRITE_ALIGNMENT_CENTRE)
            oy = -GetScaledHeight() / 2.0f;
        const CVec3 position = GetAccumulatedPosition();
        PushScissorRect(position.x + ox + m_clipRect[0], position.y + oy + m_clipRect[1], m_clipRect[2],
                        m_clipRect[3]);
    }
    CBasePositionableObject::Render(withChildren);
    if (m_clipping)
        PopScissorRect();
}

void CUIList::Process(const float &dt)
{
    for (auto &controller : m_controllers)
        controller->Process(this, dt);
    // A second pass, so each controller is told about the list after all of them have processed;
    // the flags are refreshed after that for the same reason.
    for (auto &controller : m_controllers)
        controller->OnListChanged(this);
    RefreshItemStates();
}

void CUIList::SetSize(float width, float height)
{
    // Relayout puts the items back on the grid and calls the controllers, so an unchanged size
    // must not reach it. The setters below leave early for the same reason.
    if (CVec2(width, height) == GetScaledSize())
        return;
    CBasePositionableObject::SetSize(width, height);
    Relayout();
}

void CUIList::SetWidth(float width)
{
    if (width == GetScaledWidth())
        return;
    CBasePositionableObject::SetSize(width, m_height);
    Relayout();
}

void CUIList::SetHeight(float height)
{
    if (height == GetScaledHeight())
        return;
    CBasePositionableObject::SetSize(m_width, height);
    Relayout();
}

void CUIList::SetHorizontalAlignment(SPRITE_ALIGNMENT alignment)
{
    if (alignment == m_horizontalAlignment)
        return;
    // Has to come before Relayout, which reads the stored alignment.
    CBasePositionableObject::SetHorizontalAlignment(alignment);
    Relayout();
}

void CUIList::SetVerticalAlignment(SPRITE_ALIGNMENT alignment)
{
    if (alignment == m_verticalAlignment)
        return;
    CBasePositionableObject::SetVerticalAlignment(alignment);
    Relayout();
}

void CUIList::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    if (horizontal == m_horizontalAlignment && vertical == m_verticalAlignment)
        return;
    CBasePositionableObject::SetAlignment(horizontal, vertical);
    Relayout();
}

void CUIList::OnDeleteChildren()
{
    m_items.clear();
    Relayout();
}

void CUIList::Update(const GameTime &time, bool updateItems)
{
    if (!m_enabled)
        return;
    if (updateItems)
    {
        // An item's Update must not add or remove items of this list, since that would invalidate
        // the loop's iterators.
        for (CUIListItem *item : m_items)
            item->Update(time);
    }
    for (auto &controller : m_controllers)
        controller->HandleInput(this, time);
}

void CUIList::AddController(const boost::shared_ptr<IUIListControllerBase> &controller)
{
    m_controllers.push_back(controller);
    // Only the new controller is told, and the items are not laid out again. The pointer must not
    // be null.
    controller->OnListChanged(this);
}

CUIListItem *CUIList::AddItem(CUIListItem *item)
{
    // The parent has to be set before Relayout, because the in-area test uses accumulated
    // positions.
    item->SetParent(this);
    item->m_list = this;
    m_items.push_back(item);
    Relayout();
    return item;
}

CUIListItem *CUIList::AddObject(CBasePositionableObject *object)
{
    auto *item = new CUIListItem(0.0f, 0.0f);
    object->SetParent(item);
    return AddItem(item);
}

CUIListItem *CUIList::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[index];
}

void CUIList::RemoveItemAt(int index, bool relayout)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    // The item is not deleted, and its parent link is left alone here. Without a relayout the
    // others keep their places, and their indexes stay old until the next refresh.
    m_items[index]->m_list = nullptr;
    m_items.erase(m_items.begin() + index);
    if (relayout)
        Relayout();
}

void CUIList::RemoveItem(CUIListItem *item, bool relayout)
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        RemoveItemAt(static_cast<int>(found - m_items.begin()), relayout);
}

void CUIList::DeleteItem(int index, bool relayout)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    CUIListItem *item = m_items[index];
    // Erased before the delete so that m_items holds no dead pointer while the destructor runs.
    m_items.erase(m_items.begin() + index);
    delete item;
    if (relayout)
        Relayout();
}

void CUIList::ClearItems(bool deleteItemChildren)
{
    std::vector<CUIListItem *> items;
    // Taking the whole vector out first leaves m_items empty while the destructors run, and this
    // loop is not disturbed if one of them looks for its item in the list.
    items.swap(m_items);
    for (CUIListItem *item : items)
    {
        if (deleteItemChildren)
            item->DeleteChildren();
        delete item;
    }
    Relayout();
}

void CUIList::Sort(const tItemLess &less)
{
    // less must be a strict weak ordering; items it treats as equal keep their order. Relayout
    // then renumbers them.
    std::stable_sort(m_items.begin(), m_items.end(), less);
    Relayout();
}

void CUIList::SetClipRect(bool enabled, float x, float y, float width, float height)
{
    // Takes effect at the next Render; the layout does not depend on it.
    m_clipping = enabled;
    m_clipRect[0] = x;
    m_clipRect[1] = y;
    m_clipRect[2] = width;
    m_clipRect[3] = height;
}
