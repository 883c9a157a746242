#pragma once

#include <cstdint>
#include <string>

// What the web-API client asks the hosting application about the device (main thread only).
class I_QXSDKApp
{
public:
    virtual ~I_QXSDKApp() = default;
    virtual bool IsOnline() = 0;
    // Screen size in points and the content scale (pixels per point).
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;
    virtual float GetScreenScale() = 0;
    // The localisation's language code; "en" when none is set.
    virtual std::string GetLocale() = 0;
    virtual int32_t GetVersion() = 0;
    virtual int32_t GetAgeGate() = 0;
};
