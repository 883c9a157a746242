/*
 * Lays out rows by flexible sizing, and rows can nest. SetSize stores a size and calls Reshape,
 * which sets each item's scale, size and x; since an item is itself a container, its SetSize runs
 * the same layout on its own items. AddItem only registers an item, so the row needs a SetSize or
 * Reshape afterwards. CListItem starts this chain from a list.
 */
#include "Game/UI/Widgets/ReactiveUI.h"

namespace ReactiveUI
{
ReshapeableContainer::ReshapeableContainer() = default;

ReshapeableContainer::~ReshapeableContainer() = default;

void ReshapeableContainer::SetSize(float width, float height)
{
    CBasePositionableObject::SetSize(width, height);
    Reshape(width);
}

void ReshapeableContainer::AddItem(ReshapeableObject *item)
{
    item->SetParent(this);
    m_items.push_back(item);
}

void ReshapeableContainer::Reshape(float width)
{
    // A scale-mode item lays its own row out in its unscaled space.
    float f = 1.0f;
    float available = width;
    if (const auto *self = dynamic_cast<const ReshapeableObject *>(this); self != nullptr && self->m_scaleMode &&
                                                                         GetScale().x != 0.0f)
    {
        // At scale 0.5 and width 200, f is 2 and 100 units are available to share; item widths are
        // converted back by f.
        f = 1.0f / GetScale().x;
        available = width / f;
    }
    float basis = 0.0f;
    float grow = 0.0f;
    float shrink = 0.0f;
    float margins = 0.0f;
    for (const ReshapeableObject *item : m_items)
    {
        basis += item->m_basis;
        grow += item->m_grow;
        shrink += item->m_shrink;
        margins += (item->m_marginBefore + item->m_marginAfter) * f;
    }
    const float free = available - basis - margins / f;
    // Both factor sums must be non-zero for any flexing.
    float unit = 0.0f;
    // Take width 300 and two items of basis 100, grow 1 and shrink 1, with margins totalling 40:
    // 60 is free, unit is 30 and each item gets 130. At width 200, free is -40, unit is -20 and
    // each gets 80.
    if (free != 0.0f && grow != 0.0f && shrink != 0.0f)
        unit = free >= 0.0f ? free / grow : free / shrink;

    float x = -width / 2.0f;
    for (ReshapeableObject *item : m_items)
    {
        const float w = item->m_basis + unit * (unit >= 0.0f ? item->m_grow : item->m_shrink);
        if (item->m_scaleMode)
        {
            // The scale must be set before SetSize, because the item's own Reshape reads it.
            item->SetScaleX(item->m_basis != 0.0f ? w / item->m_basis : 1.0f);
            item->SetSize(item->m_basis, item->m_itemHeight);
        }
        else
        {
            item->SetScaleX(f);
            item->SetSize(w, item->m_itemHeight);
        }
        const float left = x + item->m_marginBefore;
        switch (item->GetHorizontalAlignment())
        {
        case SPRITE_ALIGNMENT_CENTRE:
            item->SetX(item->m_scaleMode ? left + item->GetHalfWidth() * item->GetScale().x * f : left + w / 2.0f * f);
            break;
        case SPRITE_ALIGNMENT_RIGHT:
            item->SetX(item->m_scaleMode ? left + item->GetScaledWidth() * f : left + w * f);
            break;
        default:
            item->SetX(left);
            break;
        }
        x += (w + item->m_marginBefore + item->m_marginAfter) * f;
    }
}

ReshapeableObject::ReshapeableObject(bool scaleMode, float basis, float height, float grow, float shrink)
    : m_basis(basis), m_itemHeight(height), m_grow(grow), m_shrink(shrink), m_scaleMode(scaleMode)
{
}

ReshapeableObject::~ReshapeableObject() = default;

CListItem::CListItem(float width, float height) : CUIListItem(width, height) {}

void CListItem::SetSize(float width, float height)
{
    CUIListItem::SetSize(width, height);
    if (m_content == nullptr)
        return;
    m_content->Reshape(width);
    // Reshape can be overridden to change the content's size, so the extent is read after it.
    m_minimumExtent = m_content->GetScaledSize();
}
} // namespace ReactiveUI
