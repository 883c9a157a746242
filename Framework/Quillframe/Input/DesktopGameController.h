#pragma once

#include <cstdint>

class CEventManager;

// The first connected game controller, polled once per frame by the input state's BeginFrame. It polls only
// while the shell has started SDL's game-controller support; otherwise it stays disconnected. Main thread only.
class CDesktopGameController
{
public:
    // Bits of GetButtons and GetPressedButtons.
    enum eButton : uint32_t
    {
        eButton_A = 1u << 0,
        eButton_B = 1u << 1,
        eButton_X = 1u << 2,
        eButton_Y = 1u << 3,
        eButton_Back = 1u << 4,
        eButton_Guide = 1u << 5,
        eButton_Start = 1u << 6,
        eButton_LeftStick = 1u << 7,
        eButton_RightStick = 1u << 8,
        eButton_LeftShoulder = 1u << 9,
        eButton_RightShoulder = 1u << 10,
        eButton_Up = 1u << 11,
        eButton_Down = 1u << 12,
        eButton_Left = 1u << 13,
        eButton_Right = 1u << 14,
    };
    enum eAxis : uint32_t
    {
        eAxis_LeftX = 0,
        eAxis_LeftY,
        eAxis_RightX,
        eAxis_RightY,
        eAxis_LeftTrigger,
        eAxis_RightTrigger,
        eAxis_Count,
    };

    CDesktopGameController() = default;
    ~CDesktopGameController();
    CDesktopGameController(const CDesktopGameController &) = delete;
    CDesktopGameController &operator=(const CDesktopGameController &) = delete;

    // Opens the first connected controller when none is open, drops one that was unplugged, and reads its
    // buttons and axes.
    void Update();
    void SetEventManager(CEventManager *eventManager) { m_eventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_eventManager; }

    bool IsConnected() const { return m_controller != nullptr; }
    uint32_t GetButtons() const { return m_buttons; }
    // Buttons that went down since the previous Update.
    uint32_t GetPressedButtons() const { return m_buttons & ~m_previousButtons; }
    // -1..1 for the sticks (down and right positive), 0..1 for the triggers; 0 for an unknown axis.
    float GetAxis(uint32_t axis) const { return axis < eAxis_Count ? m_axes[axis] : 0.0f; }

private:
    void Close();

    CEventManager *m_eventManager = nullptr;
    // SDL_GameController, kept opaque so SDL stays out of this header.
    void *m_controller = nullptr;
    uint32_t m_buttons = 0;
    uint32_t m_previousButtons = 0;
    float m_axes[eAxis_Count] = {};
};
