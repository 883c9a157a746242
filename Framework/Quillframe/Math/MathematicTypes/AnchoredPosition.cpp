/*
 * Turns edge-relative coordinates into screen coordinates by adding offsets taken from the usable
 * and the full screen size. The constructor splits the flags so that each axis is later resolved
 * with its own bits alone, and the metrics are fetched on each call, so no resolved value is kept
 * here.
 */
#include "Math/MathematicTypes/AnchoredPosition.h"

#include "Platform/Shared/ScreenMetrics.h"

SAnchoredPosition::SAnchoredPosition(uint8_t flags, const CVec2 &position)
    : horizontal(flags & kHorizontalMask), x(position.x), vertical(flags & kVerticalMask), y(position.y)
{
}

float SAnchoredPosition::Resolve(uint8_t flags, float value)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const int usableWidth = metrics->logicalWidth;
    const int usableHeight = metrics->logicalHeight;
    // Integer halves on purpose: layouts were tuned against them.
    const int widthMargin = (metrics->fullLogicalWidth - usableWidth) / 2;
    const int heightMargin = (metrics->fullLogicalHeight - usableHeight) / 2;

    switch (flags & kHorizontalMask)
    {
    case kHorizontalCentre:
        return static_cast<float>(value + usableWidth * 0.5);
    case kLeft:
        return metrics->hasInsets ? value : value - widthMargin;
    // With a usable width of 960 and a full width of 1137 the margin is 88, so a value of -10
    // gives 1038, or 950 with insets.
    case kRight:
        return metrics->hasInsets ? value + usableWidth : value + usableWidth + widthMargin;
    default:
        break;
    }
    switch (flags & kVerticalMask)
    {
    case kVerticalCentre:
        return static_cast<float>(value + usableHeight * 0.5);
    case kLowEdge:
        return value - heightMargin;
    case kHighEdge:
        return value + usableHeight + heightMargin;
    default:
        return value;
    }
}

CVec2 SAnchoredPosition::Resolve() const
{
    return {Resolve(horizontal, x), Resolve(vertical, y)};
}
