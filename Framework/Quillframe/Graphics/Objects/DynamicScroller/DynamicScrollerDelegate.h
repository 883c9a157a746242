#pragma once

class CDynamicScroller;

// Told of selection changes, taps and drags of a CDynamicScroller; override what you need.
class CDynamicScrollerDelegate
{
public:
    virtual void OnSelectedIndexChanged(CDynamicScroller *, int) {}
    // At once, or after the double-tap window when double taps are on.
    virtual void OnItemTapped(CDynamicScroller *, int) {}
    virtual void OnItemDoubleTapped(CDynamicScroller *, int) {}
    virtual void OnItemDraggedOut(CDynamicScroller *, int) {}
    // Every frame a touch that began inside is down and not dragging.
    virtual void OnItemTouched(CDynamicScroller *, int) {}
    virtual void OnItemShortcut(CDynamicScroller *, int) {}
    virtual void OnItemForcePressed(CDynamicScroller *, int) {}

protected:
    ~CDynamicScrollerDelegate() = default;
};
