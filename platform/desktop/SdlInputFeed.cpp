/*
 * Translates one SDL event at a time into calls on the input state or on the keyboard on show.
 * HandleEvent chooses by event type, brings positions into logical units and leaves keys to
 * HandleKey; its result tells the caller whether the event counted as input. Between events it
 * remembers whether the left mouse button is down, which decides if motion is reported as a press
 * or a hover.
 */
#include "platform/desktop/SdlInputFeed.h"

#include "Input/BaseKeyboard.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <SDL.h>

#include <cstdint>

namespace
{
// The mouse's touch identity: any fixed non-null address.
char g_mouseTouch;

// Finger ids can be 0, which the input state reads as "free record": shifted by one.
void *FingerId(SDL_FingerID finger)
{
    // Finger 0 becomes address 1 and finger 7 address 8; the pointer only tells touches apart and
    // is not dereferenced here.
    return reinterpret_cast<void *>(static_cast<uintptr_t>(finger) + 1u);
}

struct SSpecialKey
{
    SDL_Keycode sdl;
    int code;
};

// Several SDL keys may share one code, as left and right Control do. HandleKey stops at the first
// match, so a second entry for the same SDL key would have no effect.
constexpr SSpecialKey kSpecialKeys[] = {
    {SDLK_LSHIFT, CInput::eSpecialKey_LeftShift},
    {SDLK_RSHIFT, CInput::eSpecialKey_RightShift},
    {SDLK_LALT, CInput::eSpecialKey_Alt},
    {SDLK_RALT, CInput::eSpecialKey_Alt},
    {SDLK_LCTRL, CInput::eSpecialKey_Control},
    {SDLK_RCTRL, CInput::eSpecialKey_Control},
    {SDLK_LGUI, CInput::eSpecialKey_Command},
    {SDLK_RGUI, CInput::eSpecialKey_Command},
    {SDLK_UP, CInput::eSpecialKey_Up},
    {SDLK_DOWN, CInput::eSpecialKey_Down},
    {SDLK_LEFT, CInput::eSpecialKey_Left},
    {SDLK_ESCAPE, CInput::eSpecialKey_Back},
    {SDLK_AC_BACK, CInput::eSpecialKey_Back},
    {SDLK_RETURN, CInput::eSpecialKey_Return},
    {SDLK_KP_ENTER, CInput::eSpecialKey_Return},
    {SDLK_RIGHT, CInput::eSpecialKey_Right},
    {SDLK_PAGEUP, CInput::eSpecialKey_PageUp},
    {SDLK_PAGEDOWN, CInput::eSpecialKey_PageDown},
    {SDLK_HOME, CInput::eSpecialKey_Home},
    {SDLK_END, CInput::eSpecialKey_End},
    {SDLK_INSERT, CInput::eSpecialKey_Insert},
    {SDLK_DELETE, CInput::eSpecialKey_ForwardDelete},
    {SDLK_F1, CInput::eSpecialKey_F1},
    {SDLK_F2, CInput::eSpecialKey_F2},
};
}

CSdlInputFeed::CSdlInputFeed(CInput *input) : m_input(input)
{
    // A failure is only logged, and the other input still works. SDL counts the starts of a
    // subsystem, so the flag makes the destructor undo this start and no one else's.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_controllerSubsystem = true;
    else
        QX_PRINT("No game controller support: %s", SDL_GetError());
}

CSdlInputFeed::~CSdlInputFeed()
{
    if (m_controllerSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void CSdlInputFeed::GetScale(unsigned int windowId, float &scaleX, float &scaleY) const
{
    scaleX = 1.0f;
    scaleY = 1.0f;
    // A window id of 0, or one whose window is gone, leaves both scales at 1.
    SDL_Window *window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    if (window == nullptr)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (width > 0 && height > 0)
    {
        // A window 1280 points wide that shows 640 logical units gives 0.5, so a click at 300
        // lands at 150. The check above keeps a window of no size from dividing by zero.
        scaleX = static_cast<float>(metrics->fullLogicalWidth) / static_cast<float>(width);
        scaleY = static_cast<float>(metrics->fullLogicalHeight) / static_cast<float>(height);
    }
}

// A press can act twice: first as an edit on the keyboard on show, then as a key state on the
// input. SDL repeats the key-down event while a key is held, so holding backspace goes on
// deleting. Releases change only the key state.
void CSdlInputFeed::HandleKey(const SDL_Event &event, bool down)
{
    const SDL_Keycode sym = event.key.keysym.sym;
    CBaseKeyboard *keyboard = CBaseKeyboard::GetActive();
    if (down && keyboard != nullptr)
    {
        if (sym == SDLK_BACKSPACE)
            keyboard->OnDeleteBackward();
        // SDL types no text while control or command is held: the paste shortcut reaches the entry as a "v"
        // with the modifier held.
        const int pasteModifier = (event.key.keysym.mod & KMOD_CTRL) != 0  ? CInput::eSpecialKey_Control
                                  : (event.key.keysym.mod & KMOD_GUI) != 0 ? CInput::eSpecialKey_Command
                                                                           : 0;
        // The modifier goes along in the map because a bare "v" would be ordinary typing. When
        // control and command are both held, control is the one reported.
        if (sym == SDLK_v && pasteModifier != 0)
            keyboard->OnTextInput("v", tSpecialKeyMap{{pasteModifier, true}});
    }
    // Return and Escape are characters to SDL; here they are the confirm and back keys.
    for (const SSpecialKey &key : kSpecialKeys)
    {
        if (key.sdl != sym)
            continue;
        if (down)
            m_input->SpecialKeyDown(key.code);
        else
            m_input->SpecialKeyUp(key.code);
        // A key found in the table ends here, so it is not also reported as a character key below.
        return;
    }
    // Codes from kFirstSpecialKey upwards belong to the special keys. A key missing from the table
    // whose SDL code is that high is dropped, since passing it on could press a special key by its
    // number.
    if (sym >= 0 && sym < CInput::kFirstSpecialKey)
    {
        if (down)
            m_input->KeyDown(static_cast<int>(sym));
        else
            m_input->KeyUp(static_cast<int>(sym));
    }
}

bool CSdlInputFeed::HandleEvent(const SDL_Event &event)
{
    if (m_input == nullptr)
        return false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches reach us as finger events already; SDL's mouse copies of them are dropped.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return false;
        // The other buttons count as handled but change nothing, so a right click during a drag
        // leaves the drag as it is.
        if (event.button.button != SDL_BUTTON_LEFT)
            return true;
        GetScale(event.button.windowID, scaleX, scaleY);
        m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        if (m_mouseDown)
            m_input->TouchBegan(0, &g_mouseTouch, CInput::eTouchKind_Pointer, static_cast<float>(event.button.x) * scaleX,
                                static_cast<float>(event.button.y) * scaleY, 1.0f);
        else
            m_input->TouchEnded(0, &g_mouseTouch, CInput::eTouchKind_Pointer, static_cast<float>(event.button.x) * scaleX,
                                static_cast<float>(event.button.y) * scaleY);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        GetScale(event.motion.windowID, scaleX, scaleY);
        // Without the button held the pointer hovers.
        m_input->TouchMoved(0, &g_mouseTouch, CInput::eTouchKind_Pointer, static_cast<float>(event.motion.x) * scaleX,
                            static_cast<float>(event.motion.y) * scaleY, m_mouseDown ? 1.0f : 0.0f);
        return true;
    case SDL_MOUSEWHEEL:
    {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        const float delta = static_cast<float>(event.wheel.y);
        // A flipped wheel reports its movement with the opposite sign, so it is turned back: a
        // flipped -1 scrolls by 1, the same as an unflipped 1.
        m_input->Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -delta : delta);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Finger positions are fractions of the window.
        const SScreenMetrics *metrics = GetScreenMetrics();
        // A fraction needs no window scale: 0.25 across 800 logical units is 200.
        const float x = event.tfinger.x * static_cast<float>(metrics->fullLogicalWidth);
        const float y = event.tfinger.y * static_cast<float>(metrics->fullLogicalHeight);
        void *id = FingerId(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
            m_input->TouchBegan(0, id, CInput::eTouchKind_Finger, x, y, event.tfinger.pressure);
        else if (event.type == SDL_FINGERMOTION)
            m_input->TouchMoved(0, id, CInput::eTouchKind_Finger, x, y, event.tfinger.pressure);
        else
            m_input->TouchEnded(0, id, CInput::eTouchKind_Finger, x, y);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event, event.type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT:
        // Text that arrives while no keyboard is on show is dropped, yet the event still counts as
        // handled. The empty map says that no modifier is held.
        if (CBaseKeyboard *keyboard = CBaseKeyboard::GetActive())
            keyboard->OnTextInput(event.text.text, tSpecialKeyMap());
        return true;
    case SDL_WINDOWEVENT:
        // A window that loses the focus never sees the release of what was held.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            m_mouseDown = false;
            m_input->ResetTouches();
        }
        // Losing the focus is a window event and not input, so the result is false even though the
        // touches were reset.
        return false;
    default:
        return false;
    }
}
