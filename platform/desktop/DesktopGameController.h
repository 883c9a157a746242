#pragma once

#include "Input/GameController.h"

#include <cstdint>

// The first connected SDL game controller. It polls only while the shell has started SDL's game-controller
// support; otherwise it stays disconnected. Main thread only.
class CDesktopGameController : public IGameController
{
public:
    CDesktopGameController() = default;
    ~CDesktopGameController() override;
    CDesktopGameController(const CDesktopGameController &) = delete;
    CDesktopGameController &operator=(const CDesktopGameController &) = delete;

    // Opens the first connected controller when none is open, drops one that was unplugged, and reads its
    // buttons and axes.
    void Update() override;

    bool IsConnected() const override { return m_controller != nullptr; }
    uint32_t GetButtons() const override { return m_buttons; }
    uint32_t GetPressedButtons() const override { return m_buttons & ~m_previousButtons; }
    float GetAxis(uint32_t axis) const override { return axis < eAxis_Count ? m_axes[axis] : 0.0f; }

private:
    void Close();

    // SDL_GameController, kept opaque so SDL stays out of this header.
    void *m_controller = nullptr;
    uint32_t m_buttons = 0;
    uint32_t m_previousButtons = 0;
    float m_axes[eAxis_Count] = {};
};
