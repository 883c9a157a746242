#pragma once

class CVec2;

// A listener of the input state. CInput calls the touch handlers as described on each one; every handler
// has an empty default so a listener overrides only what it needs.
class IInput
{
public:
    virtual ~IInput() = default;

    // At once, with the platform's touch number. position points at the record's start position, which is
    // followed in memory by its current position.
    virtual void OnTouchBegan(int index, CVec2 *position)
    {
        (void)index;
        (void)position;
    }
    // From CInput::EndFrame, once per frame for every touch that is down, with the record number 0..5.
    virtual void OnTouchMoved(int index, CVec2 *position)
    {
        (void)index;
        (void)position;
    }
    // At once, with the platform's touch number and the end position.
    virtual void OnTouchEnded(int index, CVec2 *position)
    {
        (void)index;
        (void)position;
    }
    // Not called by CInput; for other callers that take a touch away.
    virtual void OnTouchRemoved(int index) { (void)index; }
    virtual void OnTouchCancelled(int index) { (void)index; }
    virtual void OnKeyDown(int code) { (void)code; }
    virtual void OnKeyUp(int code) { (void)code; }
    virtual void ResetTouches() {}
    virtual void OnScroll(float delta) { (void)delta; }
};
