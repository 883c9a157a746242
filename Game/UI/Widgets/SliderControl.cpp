/*
 * Turns touches on a track into a step index from 0 to m_Steps - 1 and derives the knob position,
 * the value and the label from it. ButtonPressed finds the nearest step and SetIndex passes a real
 * change to ApplyIndex. SetRange calls ApplyIndex directly, because a new range can change the
 * value while the step stays.
 */
#include "Game/UI/Widgets/SliderControl.h"

#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kAllTouches = 15;
constexpr int kLabelDecimals = 2;
} // namespace

CSliderControl::CSliderControl(CInput *input, const CVec2 &position, SSpriteInfo *track, SSpriteInfo *knob,
                               const CVec2 &margin, float inset)
    : CSpriteButton(input, "slider", track, false, position.x, position.y), m_Inset(inset)
{
    // The hit box is tested in the track's own space: the track's bounds grown by the margin on screen.
    const CVec2 scale = GetScale();
    // A track 200 wide with margin 10 at scale 0.5 gets a half width of 100 + 20 = 120, which is
    // 60 on screen: 50 of track and 10 of margin. A zero scale adds no margin instead of dividing
    // by zero.
    const float halfWidth = (track != nullptr ? track->width : 0.0f) / 2.0f + (scale.x != 0.0f ? margin.x / scale.x : 0.0f);
    const float halfHeight =
        (track != nullptr ? track->height : 0.0f) / 2.0f + (scale.y != 0.0f ? margin.y / scale.y : 0.0f);
    SetHitGeometry(new AABoundingBox2D(CVec2(-halfWidth, -halfHeight), CVec2(halfWidth, halfHeight)));
    AddDelegate({kAllTouches, eButtonEvent_Pressed, this});
    AddDelegate({kAllTouches, eButtonEvent_MovedInside, this});
    // The touch that pressed the slider keeps moving the knob after it leaves the touch area.
    AddDelegate({kAllTouches, eButtonEvent_MovedOutside, this});
    m_Knob = new CSprite(knob);
    // Owned by the slider, so that deleting it directly or through the tree deletes the knob once.
    m_Knob->SetOwnedByTree(false);
    AddChild(m_Knob);
    SetIndex(0);
}

CSliderControl::~CSliderControl()
{
    RemoveDelegate(this);
    delete m_Knob;
}

float CSliderControl::UsableWidth() const { return GetScaledWidth() - 2.0f * m_Inset; }

void CSliderControl::SetRange(std::uint32_t steps, float min, float max)
{
    m_Min = min;
    m_Max = max;
    // Two steps or more keep m_Steps - 1 above zero; the knob position, the value and the touch
    // handling all divide by it.
    m_Steps = std::max<std::uint32_t>(steps, 2);
    ApplyIndex(std::min(m_Index, m_Steps - 1));
}

void CSliderControl::SetIndex(std::uint32_t index)
{
    index = std::min(index, m_Steps - 1);
    if (index == m_Index)
        return;
    ApplyIndex(index);
}

void CSliderControl::ApplyIndex(std::uint32_t index)
{
    m_Index = index;
    const float width = UsableWidth();
    // X counts from the track's centre. With a usable width of 160 and 11 steps, index 0 sits at
    // -80, index 5 at 0 and index 10 at 80.
    m_Knob->SetX(width / static_cast<float>(m_Steps - 1) * static_cast<float>(index) - width / 2.0f);
    WriteLabel();
}

float CSliderControl::GetValue() const
{
    return m_Min + (m_Max - m_Min) / static_cast<float>(m_Steps - 1) * static_cast<float>(m_Index);
}

void CSliderControl::SetLabel(CTextObject *label)
{
    m_Label = label;
    WriteLabel();
}

void CSliderControl::WriteLabel()
{
    if (m_Label != nullptr)
        m_Label->SetText(StringHelper::FormatFloat(kLabelDecimals, false, GetValue()));
}

void CSliderControl::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button != this || info.touch == nullptr)
        return;
    // A slot can be reused by a later touch, so the start position is compared as well. Moves
    // inside the touch area are accepted from any touch.
    if (info.event == eButtonEvent_Pressed)
    {
        m_DragTouch = info.touch->index;
        m_DragStart = info.touch->start;
    }
    else if (info.event == eButtonEvent_MovedOutside &&
             (info.touch->index != m_DragTouch || info.touch->start != m_DragStart))
        return;
    const float width = UsableWidth();
    // An inset that uses up the whole track leaves no travel, and the step width below would be
    // zero or negative.
    if (width <= 0.0f)
        return;
    const float along = std::clamp(info.touch->current.x - GetWorldPosition().x + width / 2.0f, 0.0f, width);
    const float stepWidth = width / static_cast<float>(m_Steps - 1);
    // With a usable width of 160 and 11 steps, a touch 30 right of the centre is 110 along; 110 /
    // 16 = 6.875 rounds to step 7.
    SetIndex(static_cast<std::uint32_t>(std::lround(along / stepWidth)));
}
