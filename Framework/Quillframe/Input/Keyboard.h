#pragma once

#include "Input/KeyboardListener.h"

// Logical units.
struct SKeyboardFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The on-screen keyboard as text-entry screens see it; CBaseKeyboard holds the shared part and the platform
// keyboard shows and hides it.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The screen that receives the typed text; not owned, null for none.
    virtual void SetListener(IKeyboardListener *listener) = 0;
    // True when typing comes from a physical keyboard instead of an on-screen one.
    virtual bool IsHardwareKeyboard() const = 0;
    // Relays to the listener; nothing without one.
    virtual void RelayTextInput(const std::string &text, const tSpecialKeyMap &specialKeys) = 0;
    virtual void RelayDeleteBackward() = 0;
    virtual void RelayTextReplaced(const std::string &text) = 0;
    // True while the platform keyboard is not on screen.
    virtual bool IsHidden() const = 0;
    virtual SKeyboardFrame GetFrame() const = 0;
    // Applies the keyboard and return-key types before showing.
    virtual void ApplyKeyboardCustomisation() = 0;
};
