/*
 * Checks how the screen record derives its values from what the platform reports. SetDevice turns
 * the device kind and the shorter side in pixels into a scale and a texture quality, while
 * SetViewSize turns the view size and the insets already stored into a usable and a full logical
 * size. Each case starts from a fresh record, so no value carries over from one case to the next.
 */
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

TEST(ScreenMetrics, DefaultsBeforeTheShellFillsThem)
{
    // A local record is used because the shared one may already have been changed by other code in
    // the process.
    const SScreenMetrics fresh;
    EXPECT_EQ(fresh.logicalWidth, 480);
    EXPECT_EQ(fresh.logicalHeight, 320);
    EXPECT_EQ(fresh.designWidth, 480);
    EXPECT_EQ(fresh.designHeight, 320);
    EXPECT_EQ(fresh.widescreenThreshold, 512);
    EXPECT_FLOAT_EQ(fresh.widescreenAspect, 16.0f / 9.0f);
    EXPECT_EQ(fresh.interfaceScale, 1.0f);
    EXPECT_EQ(fresh.pixelsPerLogicalUnit, 1.0f);
    EXPECT_EQ(fresh.screenScale, 1.0f);
    EXPECT_EQ(fresh.textureQuality, SScreenMetrics::kTextureQualityLow);
    EXPECT_FALSE(fresh.hasInsets);
    EXPECT_EQ(GetScreenMetrics(), GetScreenMetrics());
}

TEST(ScreenMetrics, DeviceClassScaleAndTextureQuality)
{
    struct Case
    {
        const char *name;
        bool tablet;
        float shorterSidePixels;
        float scale;
        int quality;
    };
    // A phone's scale is its shorter side over 320 and a tablet's is over 384, so 768 gives 2.
    // Phones switch to high quality at exactly 2, while both tablets get the tablet quality.
    const Case cases[] = {
        {"old phone", false, 320.0f, 1.0f, SScreenMetrics::kTextureQualityLow},
        {"phone just below 2x", false, 639.0f, 639.0f / 320.0f, SScreenMetrics::kTextureQualityLow},
        {"phone at exactly 2x", false, 640.0f, 2.0f, SScreenMetrics::kTextureQualityHigh},
        {"phone at 3x", false, 1125.0f, 1125.0f / 320.0f, SScreenMetrics::kTextureQualityHigh},
        {"tablet at 1x", true, 768.0f, 2.0f, SScreenMetrics::kTextureQualityTablet},
        {"tablet at 2x", true, 1536.0f, 4.0f, SScreenMetrics::kTextureQualityTablet},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SScreenMetrics metrics;
        // The last argument is stored as screenScale unchanged and plays no part in the other
        // results.
        metrics.SetDevice(c.tablet, c.shorterSidePixels, 3.0f);
        EXPECT_EQ(metrics.deviceClass, c.tablet ? SScreenMetrics::kDeviceTablet : SScreenMetrics::kDevicePhone);
        EXPECT_FLOAT_EQ(metrics.pixelsPerLogicalUnit, c.scale);
        EXPECT_EQ(metrics.textureQuality, c.quality);
        EXPECT_EQ(metrics.screenScale, 3.0f);
    }
}

TEST(ScreenMetrics, ViewSizeUsesTheInsetPairOfTheOrientation)
{
    struct Case
    {
        const char *name;
        float width, height;
        float insets[4];
        int usableWidth, usableHeight, fullWidth, fullHeight;
        bool hasInsets;
    };
    // Landscape takes the first two insets off the width: 693 - 44 - 44 = 605. Portrait takes the
    // last two off the height: 693 - 20 - 34 = 639. The full size ignores insets. In the
    // fractional case the usable width is 480.5 - 0.25 - 0.25 = 480.
    const Case cases[] = {
        {"landscape without insets", 568.0f, 320.0f, {0, 0, 0, 0}, 568, 320, 568, 320, false},
        {"landscape with insets", 693.0f, 320.0f, {44, 44, 20, 34}, 605, 320, 693, 320, true},
        {"portrait with insets", 320.0f, 693.0f, {44, 44, 20, 34}, 320, 639, 320, 693, true},
        // Only the first inset of the pair decides the flag.
        {"portrait, second inset only", 320.0f, 693.0f, {44, 44, 0, 34}, 320, 659, 320, 693, false},
        // Halves round down, as MathHelper::Round(double) does.
        {"fractional sizes", 480.5f, 320.5f, {0.25f, 0.25f, 0, 0}, 480, 320, 480, 320, true},
        {"square counts as portrait", 400.0f, 400.0f, {10, 10, 5, 5}, 400, 390, 400, 400, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SScreenMetrics metrics;
        for (int i = 0; i < 4; ++i)
        {
            metrics.safeAreaInsets[i] = c.insets[i];
        }
        // The insets must be in place before this call, as it reads them to work out the usable
        // size.
        metrics.SetViewSize(c.width, c.height);
        EXPECT_EQ(metrics.logicalWidth, c.usableWidth);
        EXPECT_EQ(metrics.logicalHeight, c.usableHeight);
        EXPECT_EQ(metrics.fullLogicalWidth, c.fullWidth);
        EXPECT_EQ(metrics.fullLogicalHeight, c.fullHeight);
        EXPECT_EQ(metrics.hasInsets, c.hasInsets);
    }
}
