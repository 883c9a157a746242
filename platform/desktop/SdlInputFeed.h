#pragma once

class CInput;
union SDL_Event;

// Turns SDL's mouse, touch, keyboard, wheel and text events into calls on the input state, the way a
// phone's view reports its touches: every touch with index 0, positions in logical units. The mouse is
// touch 0 of kind 1 (a pointer that hovers when no button is held); only its left button presses. Typed
// text, backspace and the paste shortcut go to the keyboard on show (CBaseKeyboard::GetActive), if any. While it exists SDL's game
// controller support is on, so the input state's game controller can find a controller. Main thread only.
class CSdlInputFeed
{
public:
    explicit CSdlInputFeed(CInput *input);
    ~CSdlInputFeed();
    CSdlInputFeed(const CSdlInputFeed &) = delete;
    CSdlInputFeed &operator=(const CSdlInputFeed &) = delete;

    // True when the event was an input event (and was passed on).
    bool HandleEvent(const SDL_Event &event);

private:
    // Logical units per window point along x and y, from the event's window and the screen metrics; 1 for
    // events without a window (injected ones carry logical units).
    void GetScale(unsigned int windowId, float &scaleX, float &scaleY) const;
    void HandleKey(const SDL_Event &event, bool down);

    CInput *m_input;
    bool m_mouseDown = false;
    bool m_controllerSubsystem = false;
};
