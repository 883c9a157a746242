#pragma once

// The display in the engine's logical coordinates. One record per process,
// filled by the platform shell at launch and by the render layer whenever the
// view changes size; read by layouts everywhere.
struct SScreenMetrics
{
    // Texture quality (also read by the texture and font code by these names).
    static constexpr int kTextureQualityLow = 0;
    static constexpr int kTextureQualityHigh = 1;
    static constexpr int kTextureQualityTablet = 2;
    static constexpr int kDevicePhone = 0;
    static constexpr int kDeviceTablet = 1;

    // The shell: device class, pixel scale and texture quality. shorterSidePixels
    // is the shorter side of the view in pixels.
    void SetDevice(bool tablet, float shorterSidePixels, float mainScreenScale);
    // The render layer, on every size change: usable and full sizes from the view
    // size in logical units and the inset pair of the current orientation.
    void SetViewSize(float width, float height);

    // Usable (safe-area) size in logical units.
    int logicalWidth = 480;
    int logicalHeight = 320;
    int designWidth = 480;
    int designHeight = 320;
    // From the graphics driver; 0 until the render layer has queried it.
    int maxTextureSize = 0;
    // Layouts cap a width at the logical height times this.
    float widescreenAspect = 16.0f / 9.0f;
    // Layouts divide the logical width by this.
    float interfaceScale = 1.0f;
    // Also called the content scale.
    float pixelsPerLogicalUnit = 1.0f;
    float screenScale = 1.0f;
    int textureQuality = kTextureQualityLow;
    int deviceClass = kDevicePhone;
    // A device short of memory, where costly decoration is left out; no desktop machine is one.
    bool lowMemory = false;
    // The whole view including the areas outside the safe area. Equal to the
    // usable size until the render layer reports a view.
    int fullLogicalWidth = 480;
    int fullLogicalHeight = 320;
    // "iphoneos.widescreenThreshold" of the launch configuration, when present.
    int widescreenThreshold = 512;
    // Logical units. The first two apply to the width of a view wider than
    // tall, the last two to the height of any other view.
    float safeAreaInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool hasInsets = false;
};

// Created on first use and never destroyed. The first call is not thread-safe;
// the shell makes it on the main thread before anything else runs.
SScreenMetrics *GetScreenMetrics();
