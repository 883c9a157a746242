/*
 * Stacks list items of unequal height one below another and reports the size of that content.
 * Stack walks the items once and yields both the centres at which Relayout places them and the
 * height that GetContentSize returns for a vertical fill order, so the two agree. Both rely on
 * GetItemSize, which measures a reshaping item by its content.
 */
#include "Game/UI/Widgets/VariableUIList.h"

#include "Game/UI/Widgets/ReactiveUI.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

CVariableUIList::CVariableUIList(IBasePointers *pointers, float x, float y, float width, float height)
    : CUIList(pointers, x, y, width, height)
{
}

CVariableUIList::~CVariableUIList() = default;

CUIListItem *CVariableUIList::AddObject(CBasePositionableObject *object, float width, float height)
{
    // The size given becomes the item's and is what the stack uses; the object itself is not
    // measured.
    auto *item = new CUIListItem(width, height);
    object->SetParent(item);
    return AddItem(item);
}

CVec2 CVariableUIList::GetItemSize(int index) const
{
    const CUIListItem *item = GetItem(index);
    if (item == nullptr)
        return {};
    // Content that is missing or not reshapeable counts as (0, 0), so such an item takes up only
    // the spacing.
    if (const auto *reshaping = dynamic_cast<const ReactiveUI::CListItem *>(item))
    {
        const auto *content = dynamic_cast<const ReactiveUI::ReshapeableObject *>(reshaping->m_content);
        return content != nullptr ? content->GetScaledSize() : CVec2();
    }
    return item->GetScaledSize();
}

CVec2 CVariableUIList::GetContentSize()
{
    CVec2 size;
    const bool horizontal = m_fillOrder == 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const CVec2 item = GetItemSize(i);
        if (horizontal)
        {
            size.x += item.x + m_horizontalSpacing;
            size.y = std::max(size.y, item.y);
        }
        else
            size.x = std::max(size.x, item.x);
    }
    // The height as the items are stacked, so the scroll range ends where the last item does.
    if (!horizontal)
        size.y = Stack(nullptr);
    return size;
}

float CVariableUIList::Stack(std::vector<float> *centres) const
{
    float y = 0.0f;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const float height = GetItemSize(i).y;
        // Truncated at every step: heights 25 and 10 with spacing 4 give centres 12 and 33 and a
        // height of 42, which includes the spacing after the last item.
        y = std::trunc(y + height / 2.0f);
        if (centres != nullptr)
            centres->push_back(y);
        y = std::trunc(y + height / 2.0f);
        y = std::trunc(y + m_verticalSpacing);
    }
    return y;
}

void CVariableUIList::Relayout()
{
    std::vector<float> centres;
    const float total = Stack(&centres);
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->SetY(centres[static_cast<std::size_t>(i)]);
    for (CUIListItem *item : GetItems())
    {
        // With centres 12 and 33 in a stack of 42, centre alignment gives -9 and 12.
        if (GetVerticalAlignment() == SPRITE_ALIGNMENT_BOTTOM)
            item->SetY(item->GetPosition().y - total);
        else if (GetVerticalAlignment() == SPRITE_ALIGNMENT_CENTRE)
            item->SetY(item->GetPosition().y - total / 2.0f);
        // Taken after the alignment shift, so the home position is the final one.
        item->m_homePosition = item->GetPosition();
    }
    RefreshItemStates();
}
