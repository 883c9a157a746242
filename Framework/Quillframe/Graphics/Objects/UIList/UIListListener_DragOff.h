#pragma once

class CUIList;

// An item pulled out of a list; the index is taken at the touch's start (-1 for no item).
class IUIListListener_DragOff
{
public:
    virtual ~IUIListListener_DragOff() = default;
    virtual void OnItemDraggedOff(CUIList *, int) {}
};
