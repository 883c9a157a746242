#pragma once

#include "Input/BaseKeyboard.h"

// The desktop's keyboard: a physical one, so showing it only turns SDL's text input on (and hiding turns it
// off); typed text reaches the client through the input feed. Main thread only.
class CDesktopKeyboard : public CBaseKeyboard
{
public:
    void Show() override;
    void Hide() override;
    bool IsHardwareKeyboard() const override { return true; }
    bool IsHidden() const override { return !m_shown; }
    // Checks the types a text-entry screen asked for; the desktop has no variants to choose from.
    void ApplyKeyboardCustomisation() override;
};
