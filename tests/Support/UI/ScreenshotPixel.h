#pragma once

#include "Math/MathematicTypes/Vec2.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A saved screenshot's pixels as RGBA rows; false when it cannot be read.
inline bool ReadScreenshotRGBA(const std::string &path, png_image &image, std::vector<std::uint8_t> &pixels)
{
    image = png_image {};
    image.version = PNG_IMAGE_VERSION;
    if (path.empty() || !png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0 && !pixels.empty();
}

// A saved screenshot's RGB at a point in logical units; all -1 when it cannot be read.
inline std::array<int, 3> ScreenshotPixelAt(const std::string &path, const CVec2 &at)
{
    png_image image {};
    std::vector<std::uint8_t> pixels;
    if (!ReadScreenshotRGBA(path, image, pixels))
        return {-1, -1, -1};
    const float scale = static_cast<float>(image.width) / static_cast<float>(GetScreenMetrics()->fullLogicalWidth);
    const auto x = static_cast<std::size_t>(at.x * scale);
    const auto y = static_cast<std::size_t>(at.y * scale);
    if (at.x < 0.0f || at.y < 0.0f || x >= image.width || y >= image.height)
        return {-1, -1, -1};
    const std::uint8_t *p = &pixels[(y * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The mean of a saved screenshot's red, green and blue over the whole picture; -1 when it cannot be read.
inline double ScreenshotMeanBrightness(const std::string &path)
{
    png_image image {};
    std::vector<std::uint8_t> pixels;
    if (!ReadScreenshotRGBA(path, image, pixels))
        return -1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum / (3.0 * static_cast<double>(pixels.size() / 4));
}
