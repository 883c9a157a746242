#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

struct GameTime;
class CInput;
class CUIListItem;
class IBasePointers;
class IUIListControllerBase;

// A grid of equal cells holding CUIListItem children. Touches, scrolling and
// drag-off are handled by the attached controllers. Main thread only.
class CUIList : public CBasePositionableObject
{
public:
    using tItemLess = std::function<bool(const CUIListItem *, const CUIListItem *)>;

    CUIList(IBasePointers *pointers, float x, float y, float width, float height);
    ~CUIList() override;

    void Render(bool withChildren) override;
    // Controllers step, then follow the layout; items are processed by the tree walk.
    void Process(const float &dt) override;
    void SetSize(float width, float height) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetHorizontalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetVerticalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical) override;
    void OnDeleteChildren() override;
    virtual CVec2 GetContentSize();
    // Call after changing the fill order, columns or rows.
    virtual void Relayout();
    // Shifts a scroll range so that it follows the list's alignment.
    virtual void AdjustScrollRange(CVec2 &max, CVec2 &min);

    // The input pass: items' Update (when asked), then the controllers' HandleInput.
    void Update(const GameTime &time, bool updateItems);
    void AddController(const boost::shared_ptr<IUIListControllerBase> &controller);
    CUIListItem *AddItem(CUIListItem *item);
    // Wraps the object in a new zero-sized item.
    CUIListItem *AddObject(CBasePositionableObject *object);
    CUIListItem *GetItem(int index) const;
    // Hands the item back without deleting it; it stays a child of the list.
    void RemoveItemAt(int index, bool relayout);
    void RemoveItem(CUIListItem *item, bool relayout);
    void DeleteItem(int index, bool relayout);
    // Without the flag the items' children survive, detached.
    void ClearItems(bool deleteItemChildren);
    // Stable: equal items keep their order.
    void Sort(const tItemLess &less);
    void SetClipRect(bool enabled, float x, float y, float width, float height);
    bool ItemInListArea(int32_t index) const;
    bool ContainsPoint(float x, float y) const;
    // The nearest item whose centre is within one cell (times scale) of the point, or -1.
    int32_t GetItemIndexAt(float x, float y, float scale) const;
    bool IsObjectInListArea(const CBasePositionableObject *object, float width, float height) const;
    // Columns and rows in use.
    void GetGridSize(float &columns, float &rows) const;
    void RefreshItemStates();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<CUIListItem *> &GetItems() const { return m_items; }
    CInput *GetInput() const { return m_input; }
    IBasePointers *GetPointers() const { return m_pointers; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsClipping() const { return m_clipping; }

    // 0 fills row by row (columns limit a row), anything else column by column.
    int32_t m_fillOrder = 0;
    int32_t m_columns = 0; // 0: unlimited
    int32_t m_rows = 0;    // 0: unlimited
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    bool m_drawOutsideArea = false;

private:
    IBasePointers *m_pointers;
    CInput *m_input;
    std::vector<boost::shared_ptr<IUIListControllerBase>> m_controllers;
    // Owned through the object tree: the items are the list's children.
    std::vector<CUIListItem *> m_items;
    bool m_enabled = true;
    bool m_clipping = false;
    // Relative to the list's top-left corner.
    float m_clipRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
