#pragma once

class CUIList;

// Scrolling of a list; offsets and deltas in logical units, velocities in units per second.
class IUIListListener_Scroller
{
public:
    virtual ~IUIListListener_Scroller() = default;
    virtual void OnScrollDragStarted(CUIList *, float, float, float, float) {}
    virtual void OnScrollDragMoved(CUIList *, float, float, float, float) {}
    virtual void OnScrollDragEnded(CUIList *, float, float, float, float) {}
    virtual void OnMomentumStarted(CUIList *, float, float, float, float) {}
    virtual void OnMomentumStopped(CUIList *, float, float) {}
    virtual void OnScrollOffsetChanged(CUIList *, float, float) {}
};
