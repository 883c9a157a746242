/*
 * Switches SDL's text input on in Show and off in Hide, keeping the shown flag in step.
 */
#include "platform/desktop/DesktopKeyboard.h"

#include "Platform/Shared/DebugStream.h"

#include <SDL.h>

void CDesktopKeyboard::Show()
{
    ApplyKeyboardCustomisation();
    SDL_StartTextInput();
    SetShown(true);
}

void CDesktopKeyboard::Hide()
{
    SDL_StopTextInput();
    SetShown(false);
}

void CDesktopKeyboard::ApplyKeyboardCustomisation()
{
    // A type out of range is only logged; Show still starts text input.
    if (m_keyboardType < 0 || m_keyboardType >= kKeyboardTypeCount)
        QX_PRINT("Unhandled keyboard type: %d.", m_keyboardType);
    if (m_returnKeyType < 0 || m_returnKeyType >= kReturnKeyTypeCount)
        QX_PRINT("Unhandled return key type: %d.", m_returnKeyType);
}
