/*
 * Builds the debug grid under fixed screen metrics, checks its line points, position and hidden
 * markers, and then restores the shared metrics.
 */
#include "Graphics/Debug/DebugGridOverlay.h"

#include "Graphics/Objects/DebugLines.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace
{
TEST(DebugGridOverlayTest, GridCoversTheWidescreenExtentEveryTenUnits)
{
    SScreenMetrics *metrics = GetScreenMetrics();
    const SScreenMetrics saved = *metrics;
    metrics->logicalHeight = 320;
    metrics->fullLogicalWidth = 480;
    metrics->widescreenAspect = 16.0f / 9.0f;

    CDebugGridOverlay overlay;
    overlay.SetPosition(5.0f, 5.0f);
    overlay.BuildDebugGrid();
    // Building twice shows that a rebuild replaces the lines; appended ones would double the point
    // count.
    overlay.BuildDebugGrid();
    const auto &points = overlay.GetGrid()->GetPoints();
    // 57 vertical (x = 0..560) and 32 horizontal (y = 0..310) segments.
    ASSERT_EQ(points.size(), 2u * (57 + 32));
    // Each segment takes two points, so the 57th vertical starts at index 112, at x = 56 * 10.
    // Horizontals end at 320 * 16 / 9 = 568.89.
    EXPECT_EQ(points[112].x, 560.0f);
    EXPECT_EQ(points[113].y, 320.0f);
    EXPECT_EQ(points.back().y, 310.0f);
    EXPECT_NEAR(points.back().x, 568.89f, 0.01f);
    EXPECT_EQ(overlay.GetPosition(), CVec2(0.0f, 0.0f));
    EXPECT_FALSE(overlay.GetMarker(0)->IsShown());
    EXPECT_FALSE(overlay.GetMarker(1)->IsShown());

    *metrics = saved;
}
}
