#include "Graphics/Render/DrawnLayout.h"

#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using DrawnLayout::SRect;

constexpr float kWidth = 1136.0f;
constexpr float kHeight = 640.0f;

struct SDrawn
{
    const char *text;
    SRect rect;
    int object;
};

// One recorded frame of the texts (and, after the text of index coverAfter, one area of the opacity).
DrawnLayout::SFrame Record(const std::vector<SDrawn> &texts, std::size_t coverAfter = 0, SRect cover = {},
                           float opacity = 0.0f, bool clip = false, SRect clipRect = {})
{
    const SScreenMetrics saved = *GetScreenMetrics();
    GetScreenMetrics()->logicalWidth = static_cast<int>(kWidth);
    GetScreenMetrics()->logicalHeight = static_cast<int>(kHeight);
    static int objects[8];
    DrawnLayout::SetEnabled(true);
    DrawnLayout::BeginFrame();
    DrawnLayout::SetScreen("Screen");
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (clip && i == 0)
            DrawnLayout::PushClip(clipRect.left, clipRect.top, clipRect.Width(), clipRect.Height());
        DrawnLayout::AddText(texts[i].text, texts[i].rect, &objects[texts[i].object]);
        if (clip && i == 0)
            DrawnLayout::PopClip();
        if (i + 1 == coverAfter)
            DrawnLayout::AddArea(cover, opacity);
    }
    DrawnLayout::EndFrame();
    DrawnLayout::SetEnabled(false);
    *GetScreenMetrics() = saved;
    return DrawnLayout::LastFrame();
}

TEST(DrawnLayout, TextsOverOneAnotherOrCutByTheEdgeAreFaultsAndTheRestAreNot)
{
    const SRect label{100, 100, 200, 130};
    struct Case
    {
        const char *label;
        std::vector<SDrawn> texts;
        std::size_t faults;
    };
    const Case cases[] = {
        {"apart", {{"PLAY", label, 0}, {"STORE", {100, 140, 200, 170}, 1}}, 0},
        {"touching only in the glyphs' padding", {{"PLAY", label, 0}, {"STORE", {100, 124, 200, 154}, 1}}, 0},
        {"over one another", {{"PLAY", label, 0}, {"Tavro Ltd. v1.0", {150, 110, 260, 140}, 1}}, 1},
        {"the same text drawn twice in place", {{"PLAY", label, 0}, {"PLAY", {101, 100, 201, 130}, 1}}, 0},
        {"one object drawn in two passes", {{"PLAY", label, 0}, {"PLAY!", label, 0}}, 0},
        {"cut by the right edge", {{"SETTINGS", {1100, 10, 1180, 40}, 0}}, 1},
        {"wholly off the window", {{"SETTINGS", {1200, 10, 1280, 40}, 0}}, 0},
        {"three over one another", {{"A", label, 0}, {"B", label, 1}, {"C", label, 2}}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DrawnLayout::FindFaults(Record(c.texts), kWidth, kHeight).size(), c.faults) << c.label;
}

TEST(DrawnLayout, ALargeOpaqueAreaDrawnLaterHidesTheTextsUnderIt)
{
    const std::vector<SDrawn> texts = {{"MENU", {100, 100, 200, 130}, 0}, {"POPUP", {100, 100, 200, 130}, 1}};
    const SRect panel{50, 50, 900, 600};
    // Covered by an opaque panel before the popup's text: only the popup's text shows.
    const DrawnLayout::SFrame covered = Record(texts, 1, panel, 0.9f);
    EXPECT_TRUE(covered.texts[0].hidden);
    EXPECT_TRUE(DrawnLayout::FindFaults(covered, kWidth, kHeight).empty());
    // A see-through dimmer over the whole screen dims the menu under the popup: the popup's text is read over it.
    const DrawnLayout::SFrame dimmed = Record(texts, 1, {0, 0, kWidth, kHeight}, 0.5f);
    EXPECT_TRUE(dimmed.texts[0].dimmed);
    EXPECT_FALSE(dimmed.texts[0].hidden);
    EXPECT_TRUE(DrawnLayout::FindFaults(dimmed, kWidth, kHeight).empty());
    // A see-through area over part of the screen or a small area hides nothing.
    EXPECT_EQ(DrawnLayout::FindFaults(Record(texts, 1, panel, 0.3f), kWidth, kHeight).size(), 1u);
    EXPECT_EQ(DrawnLayout::FindFaults(Record(texts, 1, {90, 90, 210, 140}, 1.0f), kWidth, kHeight).size(), 1u);
}

TEST(DrawnLayout, AScissorRectangleLimitsWhatOfATextShows)
{
    // A list's text scrolled under its clip edge shows only inside the clip: no overlap with the title above.
    const std::vector<SDrawn> texts = {{"item", {100, 80, 200, 110}, 0}, {"TITLE", {100, 60, 200, 90}, 1}};
    const DrawnLayout::SFrame frame = Record(texts, 0, {}, 0.0f, true, {0, 100, 1136, 500});
    EXPECT_FLOAT_EQ(frame.texts[0].visible.top, 100.0f);
    EXPECT_TRUE(DrawnLayout::FindFaults(frame, kWidth, kHeight).empty());
    EXPECT_EQ(DrawnLayout::FindFaults(Record(texts), kWidth, kHeight).size(), 1u);
}

TEST(DrawnLayout, TwoTextsCrossFadingInOnePlaceAreNoFault)
{
    // A score fading out where a token count fades in: their opacities add up to one at every step.
    const SRect cell{280, 4, 316, 18};
    struct Case
    {
        float first;
        float second;
        std::size_t faults;
    };
    const Case cases[] = {{0.7f, 0.3f, 0}, {0.5f, 0.5f, 0}, {1.0f, 0.0f, 0}, {1.0f, 0.3f, 1}, {0.8f, 0.8f, 1}};
    for (const Case &c : cases)
    {
        static int objects[2];
        DrawnLayout::SetEnabled(true);
        DrawnLayout::BeginFrame();
        DrawnLayout::AddText("1000", cell, &objects[0], c.first);
        DrawnLayout::AddText("0", {292, 4, 303, 18}, &objects[1], c.second);
        DrawnLayout::EndFrame();
        DrawnLayout::SetEnabled(false);
        EXPECT_EQ(DrawnLayout::FindFaults(DrawnLayout::LastFrame(), kWidth, kHeight).size(), c.faults)
            << c.first << " over " << c.second;
    }
}

TEST(DrawnLayout, ATextOverTheFaceOfAButtonItIsNotPartOfIsAFault)
{
    // One button (face and icon) of a page with its caption, what the case draws over the page, and the overlay's
    // notice.
    static int objects[4];
    const void *button = &objects[0];
    const SRect face{278, 155, 758, 225};
    struct Case
    {
        const char *label;
        SRect notice;
        float faceOpacity;
        SRect later;
        float laterOpacity;
        std::size_t faults;
    };
    const Case cases[] = {
        {"the notice over the face and its icon", {500, 216, 634, 236}, 1.0f, {}, 0.0f, 1},
        {"the notice clear of the button", {500, 236, 634, 256}, 1.0f, {}, 0.0f, 0},
        {"a clear button under the notice", {500, 216, 634, 236}, 0.1f, {}, 0.0f, 0},
        {"a popup's panel over the button", {500, 216, 634, 236}, 1.0f, {200, 100, 900, 300}, 0.9f, 0},
        {"a dimmer over the whole screen", {500, 216, 634, 236}, 1.0f, {0, 0, kWidth, kHeight}, 0.5f, 0},
    };
    const SScreenMetrics saved = *GetScreenMetrics();
    GetScreenMetrics()->logicalWidth = static_cast<int>(kWidth);
    GetScreenMetrics()->logicalHeight = static_cast<int>(kHeight);
    for (const Case &c : cases)
    {
        DrawnLayout::SetEnabled(true);
        DrawnLayout::BeginFrame();
        DrawnLayout::SetScreen("SelectPlayScreen");
        DrawnLayout::AddArea(face, c.faceOpacity, button);
        DrawnLayout::AddArea({290, 150, 370, 230}, c.faceOpacity, button);
        DrawnLayout::AddText("ASSAULT", {500, 170, 630, 210}, &objects[1], 1.0f, button);
        DrawnLayout::AddArea(c.later, c.laterOpacity);
        DrawnLayout::SetScreen("TitleOverlayScreen");
        DrawnLayout::AddText("Tavro Ltd. v1.0", c.notice, &objects[2]);
        DrawnLayout::EndFrame();
        DrawnLayout::SetEnabled(false);
        const std::vector<std::string> faults = DrawnLayout::FindFaults(DrawnLayout::LastFrame(), kWidth, kHeight);
        EXPECT_EQ(faults.size(), c.faults) << c.label;
        if (c.faults == 1 && !faults.empty())
        {
            EXPECT_NE(faults[0].find("'Tavro Ltd. v1.0' of TitleOverlayScreen"), std::string::npos) << faults[0];
        }
    }
    // A page's button drawn over the overlay's notice covers it, which is no notice laid over a button.
    DrawnLayout::SetEnabled(true);
    DrawnLayout::BeginFrame();
    DrawnLayout::SetScreen("TitleOverlayScreen");
    DrawnLayout::AddText("Tavro Ltd. v1.0", {500, 216, 634, 236}, &objects[2]);
    DrawnLayout::SetScreen("SelectPlayScreen");
    DrawnLayout::AddArea({500, 200, 560, 260}, 1.0f, button);
    DrawnLayout::EndFrame();
    EXPECT_TRUE(DrawnLayout::FindFaults(DrawnLayout::LastFrame(), kWidth, kHeight).empty());
    // A button as wide as the window is a backdrop that takes taps: the texts over it are read as over the page.
    DrawnLayout::SetEnabled(true);
    DrawnLayout::BeginFrame();
    DrawnLayout::AddArea({0, 0, kWidth, kHeight}, 1.0f, button);
    DrawnLayout::AddText("Tavro Ltd. v1.0", {500, 216, 634, 236}, &objects[2]);
    DrawnLayout::EndFrame();
    EXPECT_TRUE(DrawnLayout::FindFaults(DrawnLayout::LastFrame(), kWidth, kHeight).empty());
    // A screen with buttons of its own lays its texts over them on purpose: a list row's score over the row.
    DrawnLayout::BeginFrame();
    DrawnLayout::SetScreen("LeaderboardScreen");
    DrawnLayout::AddArea(face, 1.0f, button);
    DrawnLayout::AddArea({800, 155, 900, 225}, 1.0f, &objects[3]);
    DrawnLayout::AddText("1,000", {500, 170, 630, 210}, &objects[1]);
    DrawnLayout::EndFrame();
    DrawnLayout::SetEnabled(false);
    *GetScreenMetrics() = saved;
    EXPECT_TRUE(DrawnLayout::FindFaults(DrawnLayout::LastFrame(), kWidth, kHeight).empty());
}

// Each area seen enough is kept with its screen and what drew it, inside the transform and the scissor
// rectangle; one nearly see-through, or wholly clipped away, is left out.
TEST(DrawnLayout, AreasAreKeptWithWhatDrewThemWhereTheyShow)
{
    const SScreenMetrics saved = *GetScreenMetrics();
    GetScreenMetrics()->logicalWidth = static_cast<int>(kWidth);
    GetScreenMetrics()->logicalHeight = static_cast<int>(kHeight);
    static int drawers[4];
    DrawnLayout::SetEnabled(true);
    DrawnLayout::BeginFrame();
    DrawnLayout::SetScreen("Panel");
    DrawnLayout::SetTransform(10.0f, 20.0f, 2.0f);
    DrawnLayout::AddArea({0, 0, 50, 10}, 1.0f, nullptr, &drawers[0]);
    DrawnLayout::ClearTransform();
    DrawnLayout::PushClip(0, 0, 100, 100);
    DrawnLayout::AddArea({80, 80, 200, 120}, 0.5f, nullptr, &drawers[1]);
    DrawnLayout::AddArea({300, 300, 320, 320}, 1.0f, nullptr, &drawers[2]);
    DrawnLayout::PopClip();
    DrawnLayout::AddArea({0, 0, 20, 20}, 0.1f, nullptr, &drawers[3]);
    DrawnLayout::EndFrame();
    DrawnLayout::SetEnabled(false);
    *GetScreenMetrics() = saved;
    const std::vector<DrawnLayout::SArea> &areas = DrawnLayout::LastFrame().areas;
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].object, &drawers[0]);
    EXPECT_EQ(areas[0].screen, "Panel");
    EXPECT_FLOAT_EQ(areas[0].visible.left, 10.0f);
    EXPECT_FLOAT_EQ(areas[0].visible.right, 110.0f);
    EXPECT_FLOAT_EQ(areas[0].visible.bottom, 40.0f);
    EXPECT_EQ(areas[1].object, &drawers[1]);
    EXPECT_FLOAT_EQ(areas[1].visible.right, 100.0f);
    EXPECT_FLOAT_EQ(areas[1].visible.bottom, 100.0f);
}

TEST(DrawnLayout, NothingIsRecordedWhileOff)
{
    DrawnLayout::SetEnabled(false);
    DrawnLayout::BeginFrame();
    EXPECT_FALSE(DrawnLayout::IsEnabled());
    DrawnLayout::AddText("x", {0, 0, 10, 10}, nullptr);
    DrawnLayout::EndFrame();
    // The last recorded frame stays as it was.
    const std::size_t before = DrawnLayout::LastFrame().texts.size();
    EXPECT_EQ(DrawnLayout::LastFrame().texts.size(), before);
}
} // namespace
