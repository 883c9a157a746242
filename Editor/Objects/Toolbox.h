#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <vector>

class CToolbar;
class CToolboxItem;

// A grid of toolbox items with one selection rule for the group: momentary (a one-shot button), radio (one
// choice among the items) or toggle (each item on or off). The selected items are the active tools and get the
// map touches the toolbar forwards. Owns its items. Main thread only.
class CToolbox : public CBasePositionableObject, public IButtonDelegate
{
public:
    enum eSelectionMode : int
    {
        eSelectionMode_Toggle = 0,
        eSelectionMode_Radio = 1,
        eSelectionMode_Momentary = 2,
    };
    // Items are laid out at this scale.
    static constexpr float kItemScale = 0.75f;

    CToolbox();
    ~CToolbox() override;

    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    virtual bool DrawItems();
    virtual bool DrawOverlays();

    // 0 and 1 both mean one column.
    void SetColumns(const int &columns);
    // Deselects every item; never selects one.
    void SetSelectionMode(const int &mode);
    // Takes ownership.
    void AddItem(CToolboxItem *item);
    void Layout();
    // In radio mode, presses the first item.
    void SelectFirstIfRadio();
    void DeselectAll();
    // True when an item was pressed this frame.
    bool HandleInput(const float &time);

    // To the selected items only, in list order.
    void ForwardToolTouchBegan(const CVec2 &position, bool secondTouchDown);
    void ForwardToolTouchMoved(const CVec2 &position, bool secondTouchDown);
    void ForwardToolTouchEnded(const CVec2 &position, bool secondTouchDown);

    CToolbar *GetToolbar() const { return m_owner; }
    void SetToolbar(CToolbar *owner) { m_owner = owner; }
    // A toolbox that an item owns (it opens it on the toolbar); the toolbar then never deletes it.
    bool IsOwnedByItem() const { return m_ownedByItem; }
    void SetOwnedByItem(bool owned) { m_ownedByItem = owned; }
    const std::vector<CToolboxItem *> &GetItems() const { return m_items; }
    int GetSelectionMode() const { return m_selectionMode; }
    int GetColumns() const { return m_columns; }

private:
    template <class Call>
    void ForEachSelected(Call call);

    CToolbar *m_owner = nullptr;
    bool m_handled = false;
    std::vector<CToolboxItem *> m_items;
    int m_selectionMode = eSelectionMode_Toggle;
    int m_columns = 1;
    bool m_ownedByItem = false;
};
