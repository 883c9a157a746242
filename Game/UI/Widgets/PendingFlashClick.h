#pragma once

class CFlashingButton;
class IButtonDelegate;

// A screen's deferred click on a flashing button: the click holds the button, the screen takes no touches
// while it flashes, and the action runs on the first input pass after the flash has stopped. Touches made
// meanwhile are dropped then, so a tap during the flash never fires late. The held button belongs to the
// screen and must outlive the hold. Main thread only.
class CPendingFlashClick
{
public:
    void Hold(CFlashingButton *button) { m_button = button; }
    void Clear() { m_button = nullptr; }
    bool IsHolding() const { return m_button != nullptr; }
    CFlashingButton *GetButton() const { return m_button; }

    // At the start of the screen's input pass. Null while the held button still flashes (the screen then
    // processes no buttons) or when nothing is held; otherwise the button whose action is due, once, after
    // every button of the delegate has dropped its touches.
    CFlashingButton *TakeFinished(IButtonDelegate &buttons);
    // A screen's whole button pass: the held button whose action is due (then no button is processed), else
    // null, the delegate's buttons processed when none is held.
    CFlashingButton *TakeFinishedOrProcess(IButtonDelegate &buttons);

private:
    CFlashingButton *m_button = nullptr;
};
