#pragma once

#include <cstdint>

class CEventManager;

// A game controller as the input state polls it, once per frame from its BeginFrame. The platform supplies
// the implementation. Main thread only.
class IGameController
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

    virtual ~IGameController() = default;

    virtual void Update() = 0;
    void SetEventManager(CEventManager *eventManager) { m_eventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_eventManager; }

    virtual bool IsConnected() const = 0;
    virtual uint32_t GetButtons() const = 0;
    // Buttons that went down since the previous Update.
    virtual uint32_t GetPressedButtons() const = 0;
    // -1..1 for the sticks (down and right positive), 0..1 for the triggers; 0 for an unknown axis.
    virtual float GetAxis(uint32_t axis) const = 0;

private:
    CEventManager *m_eventManager = nullptr;
};
