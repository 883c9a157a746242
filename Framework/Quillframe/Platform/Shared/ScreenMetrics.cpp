#include "Platform/Shared/ScreenMetrics.h"

#include "Platform/Shared/MathHelper.h"

namespace
{
// The shorter side of the view covers this many logical units.
constexpr float kPhoneShortSideUnits = 320.0f;
constexpr float kTabletShortSideUnits = 384.0f;
// Phones at this pixel scale or above get the high texture quality.
constexpr float kHighQualityPixelScale = 2.0f;

int Nearest(float value)
{
    return static_cast<int>(MathHelper::Round(static_cast<double>(value)));
}
}

void SScreenMetrics::SetDevice(bool tablet, float shorterSidePixels, float mainScreenScale)
{
    deviceClass = tablet ? kDeviceTablet : kDevicePhone;
    pixelsPerLogicalUnit = shorterSidePixels / (tablet ? kTabletShortSideUnits : kPhoneShortSideUnits);
    screenScale = mainScreenScale;
    if (tablet)
    {
        textureQuality = kTextureQualityTablet;
    }
    else
    {
        textureQuality = pixelsPerLogicalUnit >= kHighQualityPixelScale ? kTextureQualityHigh : kTextureQualityLow;
    }
}

void SScreenMetrics::SetViewSize(float width, float height)
{
    const bool landscape = width > height;
    const float insetA = landscape ? safeAreaInsets[0] : safeAreaInsets[2];
    const float insetB = landscape ? safeAreaInsets[1] : safeAreaInsets[3];
    if (landscape)
    {
        logicalWidth = Nearest(width - (insetA + insetB));
        logicalHeight = Nearest(height);
    }
    else
    {
        logicalWidth = Nearest(width);
        logicalHeight = Nearest(height - (insetA + insetB));
    }
    fullLogicalWidth = Nearest(width);
    fullLogicalHeight = Nearest(height);
    hasInsets = insetA > 0.0f;
}

SScreenMetrics *GetScreenMetrics()
{
    // Never destroyed: objects torn down at exit may still read it.
    static SScreenMetrics *metrics = new SScreenMetrics();
    return metrics;
}
