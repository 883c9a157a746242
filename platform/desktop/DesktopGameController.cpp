/*
 * Polls one SDL controller and keeps its state as a button mask and one float per axis. Update
 * settles the connection first (subsystem down, pad unplugged, new pad to open) and reads input
 * only once a controller is open. The mask of the previous poll is kept beside the current one, so
 * a new press shows for a single Update.
 */
#include "platform/desktop/DesktopGameController.h"

#include "Platform/Shared/DebugStream.h"

#include <SDL.h>

namespace
{
// Our button bits in the order of SDL's button numbers 0..14.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,           SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,   SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
// Same order as the axis numbers GetAxis takes, since both index m_axes. The assert below checks
// only the count.
constexpr SDL_GameControllerAxis kAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,        SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
static_assert(sizeof(kAxes) / sizeof(kAxes[0]) == CDesktopGameController::eAxis_Count);
// SDL axes run from -32768 to 32767, so the top gives exactly 1 and the bottom falls just below
// -1, which Update clamps.
constexpr float kAxisRange = 32767.0f;
}

CDesktopGameController::~CDesktopGameController()
{
    Close();
}

void CDesktopGameController::Close()
{
    // Once the subsystem is down the handle is no longer valid, so it is only forgotten.
    if (m_controller != nullptr && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerClose(static_cast<SDL_GameController *>(m_controller));
    m_controller = nullptr;
    m_buttons = 0;
    m_previousButtons = 0;
    for (float &axis : m_axes)
        axis = 0.0f;
}

void CDesktopGameController::Update()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
    {
        // The subsystem was shut down under an open controller: its handle is gone with it.
        m_controller = nullptr;
        m_buttons = 0;
        m_previousButtons = 0;
        return;
    }
    auto *controller = static_cast<SDL_GameController *>(m_controller);
    if (controller != nullptr && !SDL_GameControllerGetAttached(controller))
    {
        QX_PRINT("Game controller disconnected");
        // Clears the held buttons as well, and the search below can then open another pad in this
        // same call.
        Close();
        controller = nullptr;
    }
    if (controller == nullptr)
    {
        const int joysticks = SDL_NumJoysticks();
        for (int i = 0; i < joysticks && controller == nullptr; ++i)
        {
            if (!SDL_IsGameController(i))
                continue;
            // A pad that fails to open leaves the pointer null, so the loop tries the next one.
            controller = SDL_GameControllerOpen(i);
            if (controller != nullptr)
                QX_PRINT("Game controller connected: %s", SDL_GameControllerName(controller));
        }
        m_controller = controller;
        if (controller == nullptr)
            return;
    }

    // Must come before the mask is cleared. With bit 0 held before and bits 0 and 1 now, the masks
    // are 1 and 3, and 3 & ~1 reports only bit 1 as pressed.
    m_previousButtons = m_buttons;
    m_buttons = 0;
    for (uint32_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i)
    {
        if (SDL_GameControllerGetButton(controller, kButtons[i]) != 0)
            m_buttons |= 1u << i;
    }
    for (uint32_t i = 0; i < eAxis_Count; ++i)
    {
        const float value = static_cast<float>(SDL_GameControllerGetAxis(controller, kAxes[i])) / kAxisRange;
        m_axes[i] = value < -1.0f ? -1.0f : value;
    }
}
