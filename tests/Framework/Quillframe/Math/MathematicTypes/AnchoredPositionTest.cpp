#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace
{
// Works on the process-wide metrics and puts them back afterwards.
class AnchoredPositionTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = *GetScreenMetrics(); }
    void TearDown() override { *GetScreenMetrics() = m_saved; }

    static void SetScreen(int usableWidth, int usableHeight, int fullWidth, int fullHeight, bool insets)
    {
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->logicalWidth = usableWidth;
        metrics->logicalHeight = usableHeight;
        metrics->fullLogicalWidth = fullWidth;
        metrics->fullLogicalHeight = fullHeight;
        metrics->hasInsets = insets;
    }

private:
    SScreenMetrics m_saved;
};
}

TEST_F(AnchoredPositionTest, ConstructorSplitsTheFlags)
{
    const SAnchoredPosition position(SAnchoredPosition::kRight | SAnchoredPosition::kLowEdge, CVec2(3.0f, 4.0f));
    EXPECT_EQ(position.horizontal, SAnchoredPosition::kRight);
    EXPECT_EQ(position.vertical, SAnchoredPosition::kLowEdge);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);
    const SAnchoredPosition none;
    EXPECT_EQ(none.horizontal, 0);
    EXPECT_EQ(none.x, 0.0f);
}

TEST_F(AnchoredPositionTest, ResolveAgainstTheScreen)
{
    struct Case
    {
        const char *name;
        bool insets;
        uint8_t flags;
        float value;
        float expected;
    };
    // Usable 500 x 300 inside a full 569 x 321 view: integer half margins 34 and 10.
    const Case cases[] = {
        {"centre x", false, SAnchoredPosition::kHorizontalCentre, 1.0f, 251.0f},
        {"left without insets", false, SAnchoredPosition::kLeft, 5.0f, -29.0f},
        {"left with insets", true, SAnchoredPosition::kLeft, 5.0f, 5.0f},
        {"right without insets", false, SAnchoredPosition::kRight, -5.0f, 529.0f},
        {"right with insets", true, SAnchoredPosition::kRight, -5.0f, 495.0f},
        {"centre y", false, SAnchoredPosition::kVerticalCentre, 2.0f, 152.0f},
        {"low edge", true, SAnchoredPosition::kLowEdge, 2.0f, -8.0f},
        {"high edge", true, SAnchoredPosition::kHighEdge, -2.0f, 308.0f},
        {"none", false, 0, 7.5f, 7.5f},
        // Horizontal bits win over vertical ones.
        {"both", false, SAnchoredPosition::kHorizontalCentre | SAnchoredPosition::kHighEdge, 0.0f, 250.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetScreen(500, 300, 569, 321, c.insets);
        EXPECT_EQ(SAnchoredPosition::Resolve(c.flags, c.value), c.expected);
    }
}

TEST_F(AnchoredPositionTest, ResolveBothHalves)
{
    SetScreen(480, 320, 480, 320, false);
    const SAnchoredPosition position(SAnchoredPosition::kRight | SAnchoredPosition::kVerticalCentre, CVec2(-10.0f, 0.0f));
    EXPECT_EQ(position.Resolve(), CVec2(470.0f, 160.0f));
}
