#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// Where a drawn frame put its texts and its buttons' faces, for layout checks: each text's rectangle on screen
// (after the draw transform and the scissor rectangles), the screen that drew it, and the large opaque areas drawn
// after it that hide it. Off until a caller turns it on; costs one test per draw call then. Main thread only.
namespace DrawnLayout
{
struct SRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    SRect Intersect(const SRect &other) const;
};

struct SText
{
    std::string text;
    // The glyph quads' bounds as drawn, and the part the scissor rectangles leave visible.
    SRect rect;
    SRect visible;
    std::string screen;
    const void *object = nullptr;
    // The drawable of the button the text is part of (a caption), else null.
    const void *button = nullptr;
    // The text's opacity (0..1) as drawn.
    float opacity = 1.0f;
    // Set when an opaque area drawn later covers most of the visible part, and when a see-through one drawn
    // later covers most of the screen.
    bool hidden = false;
    bool dimmed = false;
};

// A part a button draws (its face, an icon on it), seen enough to read as the button.
struct SFace
{
    SRect visible;
    std::string screen;
    // The drawable of the button.
    const void *button = nullptr;
    // How many texts the frame had drawn before it: it lies under those drawn later.
    std::size_t textsBefore = 0;
    // As for texts: under a later opaque area, or under a later see-through one over most of the screen.
    bool hidden = false;
    bool dimmed = false;
};

// An area seen enough to count (a quarter opaque or more), with the object that drew it, for checks of where
// a widget's pieces land.
struct SArea
{
    SRect visible;
    std::string screen;
    const void *object = nullptr;
};

struct SFrame
{
    std::vector<SText> texts;
    std::vector<SFace> faces;
    std::vector<SArea> areas;
};

void SetEnabled(bool enabled);
bool IsEnabled();

// While set, texts draw nothing (their children still draw): the same frame without its texts shows what lies
// under them. Unset by default.
void SetTextsLeftOut(bool leftOut);
bool AreTextsLeftOut();

// Called by the screen manager around its draw pass: the record of a pass replaces the last one when it ends.
void BeginFrame();
void EndFrame();
const SFrame &LastFrame();

// The screen whose Draw runs.
void SetScreen(const std::string &name);
// Scissor rectangles as the drawn units give them; nested.
void PushClip(float x, float y, float width, float height);
void PopClip();
// A drawn point p lands at offset + scale * p until cleared.
void SetTransform(float offsetX, float offsetY, float scale);
void ClearTransform();

// A text's glyph bounds in drawn units (before the draw transform), with its opacity (0..1) and the drawable of
// the button it is part of (null for none).
void AddText(const std::string &text, const SRect &rect, const void *object, float opacity = 1.0f,
             const void *button = nullptr);
// A drawn area with its opacity (0..1): a large, nearly opaque one hides the texts and faces drawn before it.
// Given the drawable of the button that draws it, an area seen enough is one of that button's faces; object is
// what drew it.
void AddArea(const SRect &rect, float opacity, const void *button = nullptr, const void *object = nullptr);

// The faults of a frame's layout, one line each: two visible texts over each other (their glyph quads less the
// quads' padding; a dimmed text is under the screen the player reads and overlaps nothing; two see-through texts
// whose opacities add up to at most one are one fading into the other), a text cut by the window's edge, and a
// text of a screen that draws no button (an overlay such as the title's notice) drawn over the face of another
// screen's button (once per button; a face over most of the window is a backdrop, no button a reader picks out). Hidden texts and faces, texts drawn twice in the same place and texts
// wholly off the window are left out.
std::vector<std::string> FindFaults(const SFrame &frame, float width, float height);

// Bounds of the vertices' points (any vertex type with x and y).
template <typename Vertex> SRect Bounds(const Vertex *vertices, std::size_t count)
{
    if (vertices == nullptr || count == 0)
        return {};
    SRect bounds{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (std::size_t i = 1; i < count; ++i)
    {
        bounds.left = std::min(bounds.left, vertices[i].x);
        bounds.right = std::max(bounds.right, vertices[i].x);
        bounds.top = std::min(bounds.top, vertices[i].y);
        bounds.bottom = std::max(bounds.bottom, vertices[i].y);
    }
    return bounds;
}
} // namespace DrawnLayout
