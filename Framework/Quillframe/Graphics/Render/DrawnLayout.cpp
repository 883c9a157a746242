#include "Graphics/Render/DrawnLayout.h"

#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace DrawnLayout
{
namespace
{
// An area hides what lies under it when it covers this share of the screen at this opacity, and a text counts
// as hidden once that share of it lies under the area. A see-through area over most of the screen dims what lies
// under it: the screen drawn over it is what the player reads.
constexpr float kCoverScreenShare = 0.01f;
constexpr float kCoverOpacity = 0.6f;
constexpr float kHiddenShare = 0.8f;
constexpr float kDimScreenShare = 0.8f;
constexpr float kDimOpacity = 0.25f;
// The padding of a glyph quad around its ink, at most this share of the text's height.
constexpr float kInkInset = 4.0f;
constexpr float kInkInsetShare = 0.2f;
// Units of overlap or of a cut that nobody notices; texts this close are one text drawn twice.
constexpr float kOverlapSlack = 1.0f;
constexpr float kEdgeSlack = 2.0f;
constexpr float kSamePlace = 2.0f;
// Two texts whose opacities add up to no more than this are a cross-fade: one shows as the other goes.
constexpr float kCrossFadeOpacity = 1.01f;
constexpr std::size_t kQuotedLength = 40;
// A button's face drawn over more than this share of the screen is a backdrop that takes taps.
constexpr float kBackdropShare = 0.5f;

struct SState
{
    bool enabled = false;
    bool recording = false;
    bool textsLeftOut = false;
    SFrame current;
    SFrame last;
    std::string screen;
    std::vector<SRect> clips;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
};

SState &State()
{
    static SState state;
    return state;
}

SRect Transformed(const SState &state, const SRect &rect)
{
    return {state.offsetX + state.scale * rect.left, state.offsetY + state.scale * rect.top,
            state.offsetX + state.scale * rect.right, state.offsetY + state.scale * rect.bottom};
}

float Area(const SRect &rect) { return rect.IsEmpty() ? 0.0f : rect.Width() * rect.Height(); }
} // namespace

SRect SRect::Intersect(const SRect &other) const
{
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

void SetEnabled(bool enabled)
{
    State().enabled = enabled;
    if (!enabled)
        State().recording = false;
}

bool IsEnabled() { return State().recording; }

void SetTextsLeftOut(bool leftOut) { State().textsLeftOut = leftOut; }

bool AreTextsLeftOut() { return State().textsLeftOut; }

void BeginFrame()
{
    SState &state = State();
    state.recording = state.enabled;
    state.current.texts.clear();
    state.current.faces.clear();
    state.current.areas.clear();
    state.screen.clear();
    state.clips.clear();
    ClearTransform();
}

void EndFrame()
{
    SState &state = State();
    if (!state.recording)
        return;
    state.recording = false;
    state.last = std::move(state.current);
    state.current = SFrame();
}

const SFrame &LastFrame() { return State().last; }

void SetScreen(const std::string &name)
{
    if (State().recording)
        State().screen = name;
}

void PushClip(float x, float y, float width, float height)
{
    SState &state = State();
    if (!state.recording)
        return;
    SRect clip = Transformed(state, {x, y, x + width, y + height});
    if (!state.clips.empty())
        clip = clip.Intersect(state.clips.back());
    state.clips.push_back(clip);
}

void PopClip()
{
    SState &state = State();
    if (state.recording && !state.clips.empty())
        state.clips.pop_back();
}

void SetTransform(float offsetX, float offsetY, float scale)
{
    SState &state = State();
    state.offsetX = offsetX;
    state.offsetY = offsetY;
    state.scale = scale;
}

void ClearTransform() { SetTransform(0.0f, 0.0f, 1.0f); }

void AddText(const std::string &text, const SRect &rect, const void *object, float opacity, const void *button)
{
    SState &state = State();
    if (!state.recording || rect.IsEmpty())
        return;
    SText drawn;
    drawn.text = text;
    drawn.rect = Transformed(state, rect);
    drawn.visible = state.clips.empty() ? drawn.rect : drawn.rect.Intersect(state.clips.back());
    drawn.screen = state.screen;
    drawn.object = object;
    drawn.button = button;
    drawn.opacity = std::clamp(opacity, 0.0f, 1.0f);
    state.current.texts.push_back(std::move(drawn));
}

void AddArea(const SRect &rect, float opacity, const void *button, const void *object)
{
    SState &state = State();
    if (!state.recording || opacity < kDimOpacity)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float screenWidth = static_cast<float>(metrics->logicalWidth);
    const float screenHeight = static_cast<float>(metrics->logicalHeight);
    SRect area = Transformed(state, rect);
    if (!state.clips.empty())
        area = area.Intersect(state.clips.back());
    const float screenArea = screenWidth * screenHeight;
    if (!area.IsEmpty())
        state.current.areas.push_back({area, state.screen, object});
    if (Area(area) >= kDimScreenShare * screenArea)
    {
        for (SText &text : state.current.texts)
            text.dimmed = true;
        for (SFace &face : state.current.faces)
            face.dimmed = true;
    }
    const bool covers = opacity >= kCoverOpacity && Area(area) >= kCoverScreenShare * screenArea;
    const auto under = [&area](const SRect &visible) {
        return Area(visible) > 0.0f && Area(visible.Intersect(area)) >= kHiddenShare * Area(visible);
    };
    if (covers)
    {
        for (SText &text : state.current.texts)
            if (!text.hidden && under(text.visible))
                text.hidden = true;
        for (SFace &face : state.current.faces)
            if (!face.hidden && face.button != button && under(face.visible))
                face.hidden = true;
    }
    if (button != nullptr && !area.IsEmpty() && Area(area) <= kBackdropShare * screenArea)
        state.current.faces.push_back({area, state.screen, button, state.current.texts.size()});
}

std::vector<std::string> FindFaults(const SFrame &frame, float width, float height)
{
    // Glyph quads carry padding around the ink; what is left after the inset is what a reader sees.
    const auto ink = [](const SRect &rect) {
        const float inset = std::min(kInkInset, kInkInsetShare * rect.Height());
        return SRect{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    };
    const auto quoted = [](const std::string &text) {
        std::string line = text.substr(0, kQuotedLength);
        std::replace(line.begin(), line.end(), '\n', ' ');
        return "'" + line + (text.size() > kQuotedLength ? "...'" : "'");
    };
    const auto place = [](const SRect &rect) {
        return "(" + std::to_string(static_cast<int>(rect.left)) + ", " + std::to_string(static_cast<int>(rect.top)) +
               ", " + std::to_string(static_cast<int>(rect.Width())) + " x " +
               std::to_string(static_cast<int>(rect.Height())) + ")";
    };
    const SRect window{0.0f, 0.0f, width, height};
    std::vector<const SText *> shown;
    for (const SText &text : frame.texts)
        if (!text.hidden && !ink(text.visible).IsEmpty() && !ink(text.visible).Intersect(window).IsEmpty())
            shown.push_back(&text);
    std::vector<std::string> faults;
    for (const SText *text : shown)
    {
        if (text->dimmed)
            continue;
        const SRect seen = ink(text->visible);
        if (seen.left < -kEdgeSlack || seen.top < -kEdgeSlack || seen.right > width + kEdgeSlack ||
            seen.bottom > height + kEdgeSlack)
            faults.push_back(quoted(text->text) + " of " + text->screen + " at " + place(text->visible) +
                             " is cut by the window's edge");
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
        {
            const SText &a = *shown[i];
            const SText &b = *shown[j];
            const bool twice = a.text == b.text && std::abs(a.rect.left - b.rect.left) < kSamePlace &&
                               std::abs(a.rect.top - b.rect.top) < kSamePlace;
            const bool crossFade = a.opacity + b.opacity <= kCrossFadeOpacity;
            if (a.object == b.object || twice || crossFade || a.dimmed || b.dimmed)
                continue;
            const SRect both = ink(a.visible).Intersect(ink(b.visible));
            if (both.Width() > kOverlapSlack && both.Height() > kOverlapSlack)
                faults.push_back(quoted(a.text) + " of " + a.screen + " at " + place(a.visible) + " and " +
                                 quoted(b.text) + " of " + b.screen + " at " + place(b.visible) + " overlap");
        }
    // A screen with buttons of its own lays its texts out with them (a list row's texts over the row's button); a
    // screen without any is laid over the pages under it and must keep clear of their buttons.
    std::vector<std::string> withButtons;
    for (const SFace &face : frame.faces)
        if (std::find(withButtons.begin(), withButtons.end(), face.screen) == withButtons.end())
            withButtons.push_back(face.screen);
    for (const SText *text : shown)
    {
        if (text->dimmed || std::find(withButtons.begin(), withButtons.end(), text->screen) != withButtons.end())
            continue;
        const SRect seen = ink(text->visible);
        const auto drawnAt = static_cast<std::size_t>(text - frame.texts.data());
        // A button draws several parts (face, icon, shine): the first one the text lies over names it.
        std::vector<const void *> named;
        for (const SFace &face : frame.faces)
        {
            if (face.hidden || face.dimmed || face.button == text->button || face.textsBefore > drawnAt ||
                std::find(named.begin(), named.end(), face.button) != named.end())
                continue;
            const SRect both = seen.Intersect(face.visible);
            if (both.Width() <= kOverlapSlack || both.Height() <= kOverlapSlack)
                continue;
            named.push_back(face.button);
            faults.push_back(quoted(text->text) + " of " + text->screen + " at " + place(text->visible) +
                             " lies over a button of " + face.screen + " at " + place(face.visible));
        }
    }
    return faults;
}
} // namespace DrawnLayout
