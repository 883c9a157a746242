/*
 * Checks how the desktop controller polls SDL, first with no controller support started and then
 * with a virtual device that the test presses, moves and unplugs. Changes show only after SDL has
 * been updated and then the controller.
 */
#include "platform/desktop/DesktopGameController.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(DesktopGameControllerTest, StaysDisconnectedWithoutControllerSupport)
{
    CDesktopGameController controller;
    controller.Update();
    EXPECT_FALSE(controller.IsConnected());
    EXPECT_EQ(controller.GetButtons(), 0u);
    // An axis outside the list reads as zero.
    EXPECT_EQ(controller.GetAxis(CDesktopGameController::eAxis_Count), 0.0f);
}

TEST(DesktopGameControllerTest, PollsTheFirstConnectedController)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    {
        // The scope destroys the controller before the SDL subsystem is shut down.
        CDesktopGameController controller;
        controller.Update();
        ASSERT_TRUE(controller.IsConnected());

        SDL_Joystick *joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        // The virtual setters only store values; this update makes them visible to readers.
        SDL_GameControllerUpdate();
        controller.Update();
        EXPECT_EQ(controller.GetButtons(), static_cast<uint32_t>(CDesktopGameController::eButton_A));
        EXPECT_EQ(controller.GetPressedButtons(), static_cast<uint32_t>(CDesktopGameController::eButton_A));
        // 32767 is the largest axis value and maps to 1.0.
        EXPECT_FLOAT_EQ(controller.GetAxis(CDesktopGameController::eAxis_LeftX), 1.0f);
        controller.Update();
        // The button is still held, but a press is reported by one Update only.
        EXPECT_EQ(controller.GetPressedButtons(), 0u);

        SDL_JoystickDetachVirtual(device);
        SDL_GameControllerUpdate();
        controller.Update();
        EXPECT_FALSE(controller.IsConnected());
        EXPECT_EQ(controller.GetButtons(), 0u);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
