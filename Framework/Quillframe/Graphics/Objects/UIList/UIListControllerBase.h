#pragma once

struct GameTime;
class CUIList;

// What a CUIList forwards to its controllers: the input pass, the frame step and layout changes.
class IUIListControllerBase
{
public:
    virtual ~IUIListControllerBase() = default;
    // time.elapsed is the frame's time step.
    virtual void HandleInput(CUIList *list, const GameTime &time) = 0;
    virtual void Process(CUIList *list, const float &dt) = 0;
    // On being added, after every layout and after every Process of the list.
    virtual void OnListChanged(CUIList *list) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
    // Meaningful for the scroller only.
    virtual void SetDeceleration(float) {}
};
