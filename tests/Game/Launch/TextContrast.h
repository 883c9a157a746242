#pragma once

#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "Graphics/Render/DrawnLayout.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// How well each text of a picture reads against what lies under it: the picture drawn with its texts and again
// without them (CUIDriver::SaveStillPictures), the pixels a text changes are its glyphs (fill, stroke and shadow
// alike), and each glyph pixel's contrast is the ratio of the relative luminances of what the text drew there and
// what lay under it. A text reads at the contrast its glyph pixels reach, less their antialiased rims: the value
// a quarter of them reach or pass.
namespace TextContrast
{
// The least ratio a shown text's glyphs take against what lies under them.
constexpr double kLeast = 3.0;
// A pixel is a glyph's when the text changes a channel by more than this.
constexpr int kChanged = 6;
// The share of a text's glyph pixels, the most contrasting first, whose least contrast is the text's.
constexpr double kInkShare = 0.25;
// Fewer glyph pixels than this: the text drew nothing a reader sees.
constexpr std::size_t kLeastGlyphPixels = 4;
// Texts fading in or out (less opaque than this) are on their way and left out.
constexpr float kShownOpacity = 0.9f;
// Two texts this close (logical units) with the same text are one text drawn twice (a glow, a copy).
constexpr float kSamePlace = 2.0f;

struct SPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t *At(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

inline bool ReadPicture(const std::string &path, SPicture &picture)
{
    png_image image {};
    if (!ReadScreenshotRGBA(path, image, picture.rgba))
        return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return true;
}

// The relative luminance (0 to 1) of an sRGB colour.
inline double Luminance(const std::uint8_t *rgb)
{
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

inline double Ratio(const std::uint8_t *a, const std::uint8_t *b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct SReading
{
    std::string text;
    std::string screen;
    double contrast = 1.0;
    std::size_t glyphPixels = 0;
    // Where it was drawn (logical units).
    DrawnLayout::SRect place;
    // A glyph pixel at the text's contrast: what the text drew there, and what lay under it.
    std::array<int, 3> glyph {0, 0, 0};
    std::array<int, 3> under {0, 0, 0};
};

inline bool SameText(const DrawnLayout::SText &a, const DrawnLayout::SText &b)
{
    return a.text == b.text && std::abs(a.rect.left - b.rect.left) <= kSamePlace &&
           std::abs(a.rect.top - b.rect.top) <= kSamePlace && std::abs(a.rect.right - b.rect.right) <= kSamePlace &&
           std::abs(a.rect.bottom - b.rect.bottom) <= kSamePlace;
}

inline bool IsBlank(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

// Whether the layout's text is one a reader is shown: drawn opaque, not under a later opaque area or a screen
// drawn over the one it belongs to.
inline bool IsShown(const DrawnLayout::SText &text)
{
    return !text.hidden && !text.dimmed && text.opacity >= kShownOpacity && !text.visible.IsEmpty() &&
           !IsBlank(text.text);
}

// Each shown text of the layout read from the two pictures (of one size); unitsToPixels maps the layout's logical
// units to the pictures' pixels, and texts wholly off the pictures are left out. Pixels inside another text's
// rectangle are left out of a text's glyphs, unless that leaves none.
inline std::vector<SReading> Read(const DrawnLayout::SFrame &layout, const SPicture &withTexts,
                                  const SPicture &withoutTexts, float unitsToPixels)
{
    std::vector<SReading> readings;
    if (withTexts.width != withoutTexts.width || withTexts.height != withoutTexts.height)
        return readings;
    struct SBox
    {
        int left, top, right, bottom;
        bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    const auto box = [&](const DrawnLayout::SRect &rect) {
        return SBox {std::clamp(static_cast<int>(std::floor(rect.left * unitsToPixels)), 0, withTexts.width),
                     std::clamp(static_cast<int>(std::floor(rect.top * unitsToPixels)), 0, withTexts.height),
                     std::clamp(static_cast<int>(std::ceil(rect.right * unitsToPixels)), 0, withTexts.width),
                     std::clamp(static_cast<int>(std::ceil(rect.bottom * unitsToPixels)), 0, withTexts.height)};
    };
    for (const DrawnLayout::SText &text : layout.texts)
    {
        if (!IsShown(text))
            continue;
        const SBox own = box(text.visible);
        // Wholly off the window: nobody reads it.
        if (own.right <= own.left || own.bottom <= own.top)
            continue;
        std::vector<SBox> others;
        for (const DrawnLayout::SText &other : layout.texts)
            if (&other != &text && !other.hidden && !other.visible.IsEmpty() && !SameText(text, other))
                others.push_back(box(other.visible));
        struct SGlyphPixel
        {
            double contrast;
            const std::uint8_t *glyph;
            const std::uint8_t *under;
        };
        std::vector<SGlyphPixel> alone;
        std::vector<SGlyphPixel> all;
        for (int y = own.top; y < own.bottom; ++y)
            for (int x = own.left; x < own.right; ++x)
            {
                const std::uint8_t *drawn = withTexts.At(x, y);
                const std::uint8_t *under = withoutTexts.At(x, y);
                const int change = std::max({std::abs(drawn[0] - under[0]), std::abs(drawn[1] - under[1]),
                                             std::abs(drawn[2] - under[2])});
                if (change <= kChanged)
                    continue;
                const SGlyphPixel pixel {Ratio(drawn, under), drawn, under};
                all.push_back(pixel);
                if (std::none_of(others.begin(), others.end(), [x, y](const SBox &o) { return o.Holds(x, y); }))
                    alone.push_back(pixel);
            }
        std::vector<SGlyphPixel> &glyphs = alone.size() >= kLeastGlyphPixels ? alone : all;
        SReading reading;
        reading.text = text.text;
        reading.screen = text.screen;
        reading.glyphPixels = glyphs.size();
        reading.place = text.visible;
        if (glyphs.size() >= kLeastGlyphPixels)
        {
            const auto at = glyphs.begin() + static_cast<std::ptrdiff_t>(kInkShare * static_cast<double>(glyphs.size()));
            std::nth_element(glyphs.begin(), at, glyphs.end(),
                             [](const SGlyphPixel &a, const SGlyphPixel &b) { return a.contrast > b.contrast; });
            reading.contrast = at->contrast;
            reading.glyph = {at->glyph[0], at->glyph[1], at->glyph[2]};
            reading.under = {at->under[0], at->under[1], at->under[2]};
        }
        readings.push_back(std::move(reading));
    }
    return readings;
}

inline std::string Describe(const SReading &reading)
{
    std::string line = reading.text.substr(0, 40);
    std::replace(line.begin(), line.end(), '\n', ' ');
    char figures[200];
    std::snprintf(figures, sizeof(figures), "%.2f:1 (glyphs %d,%d,%d on %d,%d,%d; %zu glyph pixels at %.0f, %.0f, %.0f x %.0f)",
                  reading.contrast, reading.glyph[0], reading.glyph[1], reading.glyph[2], reading.under[0],
                  reading.under[1], reading.under[2], reading.glyphPixels, reading.place.left, reading.place.top,
                  reading.place.Width(), reading.place.Height());
    return "'" + line + "' on " + reading.screen + " reads at " + figures;
}

// Draws the screen as it stands with and without its texts (as picture, and picture's name with
// "_without_texts"), and fails for each shown text of the named screens (all when none are named) whose glyphs
// read under kLeast against what lies under them, naming the text, its screen and the picture. The readings,
// for further checks. QF_TEXT_CONTRAST_ALL=1 in the environment prints every reading.
inline std::vector<SReading> ExpectTextsReadable(CUIDriver &driver, const std::string &picture,
                                                 const std::vector<std::string> &screens = {})
{
    if (!driver.HasGraphics())
        return {};
    const std::filesystem::path named(picture);
    const std::string bare = named.stem().string() + "_without_texts" + named.extension().string();
    CUIDriver::SStillPictures pictures;
    if (!driver.SaveStillPictures(picture, bare, pictures))
    {
        ADD_FAILURE() << "could not draw " << picture << " with and without its texts";
        return {};
    }
    SPicture withTexts;
    SPicture withoutTexts;
    if (!ReadPicture(pictures.withTexts, withTexts) || !ReadPicture(pictures.withoutTexts, withoutTexts))
    {
        ADD_FAILURE() << "could not read " << pictures.withTexts << " or " << pictures.withoutTexts;
        return {};
    }
    const float unitsToPixels =
        static_cast<float>(withTexts.width) / static_cast<float>(GetScreenMetrics()->fullLogicalWidth);
    std::vector<SReading> readings = Read(pictures.layout, withTexts, withoutTexts, unitsToPixels);
    const char *all = std::getenv("QF_TEXT_CONTRAST_ALL");
    const bool printAll = all != nullptr && all[0] == '1';
    for (const SReading &reading : readings)
    {
        if (printAll)
            std::printf("text contrast in %s: %s\n", picture.c_str(), Describe(reading).c_str());
        if (!screens.empty() && std::find(screens.begin(), screens.end(), reading.screen) == screens.end())
            continue;
        EXPECT_GE(reading.contrast, kLeast) << Describe(reading) << " in " << picture << ", under "
                                            << kLeast << ":1";
    }
    return readings;
}
} // namespace TextContrast
