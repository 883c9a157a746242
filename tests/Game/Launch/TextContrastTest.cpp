#include "Game/Launch/TextContrast.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Rgb = std::array<std::uint8_t, 3>;

TextContrast::SPicture Filled(int width, int height, const Rgb &colour)
{
    TextContrast::SPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<std::size_t>(width * height) * 4);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = colour[0], picture.rgba[i + 1] = colour[1], picture.rgba[i + 2] = colour[2],
        picture.rgba[i + 3] = 255;
    return picture;
}

void Paint(TextContrast::SPicture &picture, int left, int top, int right, int bottom, const Rgb &colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            std::uint8_t *p = &picture.rgba[static_cast<std::size_t>(y * picture.width + x) * 4];
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
        }
}

// A row of glyph stems in the box from x 0 to 60: each 4 pixels of fill with, when given, a stroke 2 pixels wide
// on either side and a rim of 1 pixel half-way to the ground.
void PaintStems(TextContrast::SPicture &picture, const Rgb &ground, const Rgb &fill, const Rgb *stroke, int top,
                int bottom)
{
    const Rgb outer = stroke != nullptr ? *stroke : fill;
    const Rgb rim {static_cast<std::uint8_t>((outer[0] + ground[0]) / 2),
                   static_cast<std::uint8_t>((outer[1] + ground[1]) / 2),
                   static_cast<std::uint8_t>((outer[2] + ground[2]) / 2)};
    for (int x = 2; x + 10 <= 60; x += 12)
    {
        Paint(picture, x, top, x + 10, bottom, rim);
        if (stroke != nullptr)
            Paint(picture, x + 1, top, x + 9, bottom, *stroke);
        Paint(picture, x + 3, top, x + 7, bottom, fill);
    }
}

DrawnLayout::SText Text(const std::string &text, const DrawnLayout::SRect &rect)
{
    DrawnLayout::SText drawn;
    drawn.text = text;
    drawn.rect = rect;
    drawn.visible = rect;
    drawn.screen = "Screen";
    return drawn;
}

// Texts read as their glyphs stand out: a stroke counts as part of the glyph, a text that changes nothing reads
// at 1:1, and the antialiased rims do not pull a clear text under the least ratio.
TEST(TextContrast, EachTextReadsAtWhatItsGlyphsReachAgainstWhatLiesUnderThem)
{
    const Rgb paper {245, 235, 205};
    const Rgb white {255, 255, 255};
    const Rgb dark {20, 20, 20};
    const Rgb red {200, 40, 40};
    const Rgb darkerRed {170, 30, 30};
    struct SCase
    {
        const char *what;
        Rgb ground;
        Rgb fill;
        const Rgb *stroke;
        bool readable;
    };
    const SCase cases[] = {
        {"white on the note paper", paper, white, nullptr, false},
        {"white with a dark stroke on the note paper", paper, white, &dark, true},
        {"dark on the note paper", paper, dark, nullptr, true},
        {"red on red", red, darkerRed, nullptr, false},
        {"red on red with a dark stroke", red, darkerRed, &dark, true},
        {"white on dark", dark, white, nullptr, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const TextContrast::SPicture under = Filled(80, 20, c.ground);
        TextContrast::SPicture drawn = under;
        PaintStems(drawn, c.ground, c.fill, c.stroke, 4, 16);
        DrawnLayout::SFrame layout;
        layout.texts.push_back(Text("Label", {0.0f, 0.0f, 30.0f, 10.0f}));
        const std::vector<TextContrast::SReading> readings = TextContrast::Read(layout, drawn, under, 2.0f);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].text, "Label");
        EXPECT_EQ(readings[0].screen, "Screen");
        EXPECT_GT(readings[0].glyphPixels, 100u);
        EXPECT_EQ(readings[0].contrast >= TextContrast::kLeast, c.readable) << readings[0].contrast;
    }

    // Glyphs drawn in the ground's own colour change nothing: no glyph pixels, 1:1.
    const TextContrast::SPicture ground = Filled(80, 20, paper);
    DrawnLayout::SFrame same;
    same.texts.push_back(Text("Same", {0.0f, 0.0f, 30.0f, 10.0f}));
    const std::vector<TextContrast::SReading> invisible = TextContrast::Read(same, ground, ground, 2.0f);
    ASSERT_EQ(invisible.size(), 1u);
    EXPECT_EQ(invisible[0].glyphPixels, 0u);
    EXPECT_LT(invisible[0].contrast, TextContrast::kLeast);
}

// Only the texts a reader is shown are read (not hidden, dimmed, fading, blank or off the window), and a neighbour's clear
// glyphs inside a text's padded rectangle do not lend it their contrast.
TEST(TextContrast, OnlyShownTextsAreReadEachFromItsOwnGlyphs)
{
    const Rgb paper {245, 235, 205};
    const Rgb white {255, 255, 255};
    const Rgb dark {20, 20, 20};
    const TextContrast::SPicture under = Filled(80, 40, paper);
    TextContrast::SPicture drawn = under;
    // A pale text in the top rows and a dark one below it whose glyphs reach into the pale one's rectangle.
    PaintStems(drawn, paper, white, nullptr, 2, 14);
    PaintStems(drawn, paper, dark, nullptr, 16, 34);
    DrawnLayout::SFrame layout;
    layout.texts.push_back(Text("Pale", {0.0f, 0.0f, 30.0f, 10.0f}));
    layout.texts.push_back(Text("Dark", {0.0f, 8.0f, 30.0f, 18.0f}));
    // Texts not shown, beside them over the bare paper.
    const DrawnLayout::SRect aside {32.0f, 0.0f, 40.0f, 20.0f};
    DrawnLayout::SText hidden = Text("Hidden", aside);
    hidden.hidden = true;
    DrawnLayout::SText dimmed = Text("Dimmed", aside);
    dimmed.dimmed = true;
    DrawnLayout::SText fading = Text("Fading", aside);
    fading.opacity = 0.5f;
    const DrawnLayout::SText offWindow = Text("Off the window", {50.0f, 0.0f, 70.0f, 10.0f});
    for (const DrawnLayout::SText &text : {hidden, dimmed, fading, Text(" \n", aside), offWindow})
        layout.texts.push_back(text);

    const std::vector<TextContrast::SReading> readings = TextContrast::Read(layout, drawn, under, 2.0f);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].text, "Pale");
    EXPECT_LT(readings[0].contrast, TextContrast::kLeast);
    EXPECT_EQ(readings[1].text, "Dark");
    EXPECT_GE(readings[1].contrast, TextContrast::kLeast);

    // Pictures of different sizes are not read against each other.
    EXPECT_TRUE(TextContrast::Read(layout, drawn, Filled(40, 40, paper), 2.0f).empty());
}
} // namespace
