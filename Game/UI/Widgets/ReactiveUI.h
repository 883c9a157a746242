#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include <vector>

// Rows of children that share a width the way a flexible box does: each child has a preferred width (its
// basis), a grow and a shrink factor, and margins; the row hands out the space left over or missing. A row
// can be a child of another row. Main thread only.
namespace ReactiveUI
{
class ReshapeableObject;

// A row: its items are tree children (owned by the tree) laid out centred on the container.
class ReshapeableContainer : public CBasePositionableObject
{
public:
    ReshapeableContainer();
    ~ReshapeableContainer() override;

    // Stores the size, then lays the row out in the width.
    void SetSize(float width, float height) override;
    virtual void Reshape(float width);

    void AddItem(ReshapeableObject *item);
    const std::vector<ReshapeableObject *> &GetItems() const { return m_items; }

private:
    std::vector<ReshapeableObject *> m_items;
};

// One child of a row, which can hold a row of its own.
class ReshapeableObject : public ReshapeableContainer
{
public:
    // In scale mode the item is fitted by its x scale and keeps the basis as its width.
    ReshapeableObject(bool scaleMode, float basis, float height, float grow, float shrink);
    ~ReshapeableObject() override;

    float m_basis;
    float m_itemHeight;
    float m_marginBefore = 0.0f;
    float m_marginAfter = 0.0f;
    float m_grow;
    float m_shrink;
    bool m_scaleMode;
};

// A list item that reshapes its content when the list sizes it and then takes the content's size as its
// extent.
class CListItem : public CUIListItem
{
public:
    CListItem(float width, float height);

    void SetSize(float width, float height) override;

    // Set by the owner; a child of the item, owned by the tree.
    ReshapeableContainer *m_content = nullptr;
};
} // namespace ReactiveUI
