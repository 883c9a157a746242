/*
 * Sends each call to SDL while its video part is initialised and to an in-memory clipboard
 * otherwise. The choice is made anew on every call, and text held in memory is not copied over
 * when video starts.
 */
#include "platform/desktop/SdlClipboard.h"

#include "Platform/Shared/DebugStream.h"

#include <SDL.h>

bool CSdlClipboard::SystemReachable()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void CSdlClipboard::SetText(const std::string &text)
{
    if (!SystemReachable())
    {
        m_fallback.SetText(text);
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0)
        QX_PRINT("The clipboard refused the text: %s", SDL_GetError());
}

bool CSdlClipboard::HasText() const
{
    return SystemReachable() ? SDL_HasClipboardText() == SDL_TRUE : m_fallback.HasText();
}

std::string CSdlClipboard::GetText() const
{
    if (!SystemReachable())
        return m_fallback.GetText();
    // SDL's buffer belongs to the caller, so it is copied and then freed; null becomes an empty
    // string.
    char *text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}
