#pragma once

class CUIList;

// Taps on list items. Indices are CUIList::GetItemIndexAt answers, so -1 for no item.
class IUIListListener_Click
{
public:
    virtual ~IUIListListener_Click() = default;
    virtual void OnItemPressed(CUIList *, int) {}
    virtual void OnItemHeld(CUIList *, int) {}
    virtual void OnItemReleased(CUIList *, int) {}
    virtual void OnItemClicked(CUIList *, int) {}
    virtual void OnItemDragStarted(CUIList *, int) {}
    virtual void OnItemHovered(CUIList *, int) {}
    virtual void OnTouchLeftList(CUIList *) {}
};
