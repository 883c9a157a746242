/*
 * Runs the lobby's leaving animation from entry to its end and checks where the four layers stop.
 * Entering puts the module in Exiting, processed frames move its time on, and Done ends the loop;
 * with no next state there is no module to follow.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_BackOut.h"

#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace lobby_back_out_test
{
GameTime BackOutStep(float dt)
{
    GameTime time;
    time.elapsed = dt;
    return time;
}
} // namespace lobby_back_out_test

using namespace lobby_back_out_test;

TEST(LobbyModuleBackOut, SlidesTheLayersOutAndEndsAfterHalfASecond)
{
    CBasePositionableObject top, bottom, left, right;
    CLobbyNetHandler net;
    SLobbyModuleData data;
    data.topLayer = &top;
    data.bottomLayer = &bottom;
    data.leftLayer = &left;
    data.rightLayer = &right;
    data.netHandler = &net;
    CLobbyModule_BackOut module(eLobbyState_StartGame, eLobbyState_None, data);
    module.Enter();
    EXPECT_EQ(module.GetStatus(), eLobbyModuleStatus_Exiting);
    int frames = 0;
    // The cap of 100 frames turns a module that never ends into a failed count instead of a hang.
    // Five steps of 0.1 s make the expected 0.5 s.
    while (module.GetStatus() != eLobbyModuleStatus_Done && frames < 100)
    {
        module.Process(BackOutStep(0.1f));
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "the first frame at 0.5 s ends it";
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Top and bottom leave by the logical height, left and right by the full logical width.
    EXPECT_FLOAT_EQ(top.GetPosition().y, -static_cast<float>(metrics->logicalHeight));
    EXPECT_FLOAT_EQ(bottom.GetPosition().y, static_cast<float>(metrics->logicalHeight));
    EXPECT_FLOAT_EQ(left.GetPosition().x, -static_cast<float>(metrics->fullLogicalWidth));
    EXPECT_FLOAT_EQ(right.GetPosition().x, static_cast<float>(metrics->fullLogicalWidth));
    EXPECT_EQ(module.CreateNextModule(), nullptr);
}
