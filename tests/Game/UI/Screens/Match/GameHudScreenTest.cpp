#include "Game/UI/Screens/Match/GameHudScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lives show whole below a thousand, in thousands below a million, then in millions.
TEST(GameHudScreenTexts, LivesShortenToThousandsAndMillions)
{
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},      {998, "998"},      {999, "999"},     {1000, "1k"},
        {999999, "999k"}, {1000000, "1M"}, {2500000, "2M"}, {-3, "-3"},
    };
    for (const auto &[lives, text] : cases)
        EXPECT_EQ(CGameHudScreen::LivesText(lives), text) << lives;
}

// The connection icon's three looks by the average latency: the edges belong to the worse look.
TEST(GameHudScreenTexts, ConnectionLookFallsAtAQuarterSecondAndAtOneSecond)
{
    const std::vector<std::pair<double, std::int32_t>> cases = {
        {0.0, 2}, {0.249, 2}, {0.25, 1}, {0.999, 1}, {1.0, 0}, {5.0, 0},
    };
    for (const auto &[latency, look] : cases)
        EXPECT_EQ(CGameHudScreen::SignalLook(latency), look) << latency;
}

// Board touches wait in the local controller for its next step and are logged with that step's index, with the
// claims the same step collects.
TEST(GameHudTouchCommands, TouchesAndClaimsTakeEffectAtTheNextStepAndAreLogged)
{
    CPlayerGameController controller;
    GameTime step;
    step.elapsed = 1.0f / 60.0f;
    controller.StepUpdate(step);
    STowerTouch touch;
    touch.position = CVec2(10.0f, 20.0f);
    touch.released = true;
    touch.releasePosition = touch.position;
    controller.QueueTouch(touch);
    controller.ClaimCollectables({7, 9});
    EXPECT_EQ(controller.GetQueuedTouches().size(), 1u);
    EXPECT_TRUE(controller.GetCommandLog().empty());
    controller.StepUpdate(step);
    EXPECT_TRUE(controller.GetQueuedTouches().empty());
    ASSERT_EQ(controller.GetCommandLog().size(), 2u);
    const auto &first = controller.GetCommandLog()[0];
    EXPECT_TRUE(first.isTouch);
    EXPECT_EQ(first.step, 2u);
    EXPECT_TRUE(first.touch.released);
    EXPECT_FLOAT_EQ(first.touch.Point().y, 20.0f);
    const auto &second = controller.GetCommandLog()[1];
    EXPECT_FALSE(second.isTouch);
    EXPECT_EQ(second.step, 2u);
    EXPECT_EQ(second.claims, (std::vector<std::uint64_t> {7, 9}));
    controller.StepUpdate(step);
    EXPECT_EQ(controller.GetCommandLog().size(), 2u);
}
