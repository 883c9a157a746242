/*
 * Gives a button its selected and unselected look and times how long a finger rests on it. Each
 * frame the timed Process must run before the delegate one, which advances the tooltip timer with
 * the stored frame time and then lets the button handle its touches. The toolbar is reached
 * through the owner toolbox and may be absent, in which case no tooltip appears. Derived items add
 * their action by overriding Select and Deselect and calling these versions.
 */
#include "Editor/Objects/ToolboxItem.h"

#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"

#include <cmath>

CToolboxItem::CToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame)
    : CSpriteButton(input, "ToolboxItem", unselectedFrame, false, 0.0f, 0.0f), m_selectedFrame(selectedFrame),
      m_unselectedFrame(unselectedFrame)
{
}

CToolboxItem::~CToolboxItem() = default;

void CToolboxItem::Deselect()
{
    m_selected = false;
    SetSpriteInfo(m_unselectedFrame, true);
}

void CToolboxItem::Draw() { CSprite::Render(false); }

// Empty by default, so an item that is no map tool ignores forwarded touches.
void CToolboxItem::ToolTouchMoved(const CVec2 &, const bool &) {}

void CToolboxItem::ToolTouchBegan(const CVec2 &, const bool &) {}

void CToolboxItem::ToolTouchEnded(const CVec2 &, const bool &) {}

void CToolboxItem::Select()
{
    m_selected = true;
    SetSpriteInfo(m_selectedFrame, true);
}

void CToolboxItem::Process(const float &dt)
{
    m_frameTime = dt;
    CSpriteButton::Process(dt);
}

void CToolboxItem::Process(IButtonDelegate *caller)
{
    UpdateTooltip();
    CSpriteButton::Process(caller);
}

void CToolboxItem::ReplaceLabel(std::unique_ptr<CTextObject> &label, const boost::shared_ptr<CFont> &font,
                                const std::string &text, float scale)
{
    // The old label goes first, so a call without a font leaves none behind.
    label.reset();
    if (!font)
        return;
    label = std::make_unique<CTextObject>(font, text);
    label->SetScale(scale, scale);
    AddChild(label.get());
    // The caller's unique_ptr owns the label; the tree must not delete it too.
    label->SetOwnedByTree(false);
}

// Uses the title as it is now: SetTitle does not update the label, so it belongs before this call.
void CToolboxItem::ShowTitle(const boost::shared_ptr<CFont> &font)
{
    ReplaceLabel(m_titleLabel, font, "", kTitleScale);
    if (!m_titleLabel || m_unselectedFrame == nullptr)
        return;
    const float width = static_cast<float>(m_unselectedFrame->width);
    const float height = static_cast<float>(m_unselectedFrame->height);
    m_titleLabel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    // The wrap width is in unscaled text units. A face 100 wide leaves 100 - 8 = 92, and 92 / 0.6
    // gives about 153.
    m_titleLabel->SetWrapWidth(true, (width - 2.0f * kTitleInset) / kTitleScale);
    m_titleLabel->SetText(m_title);
    // Positions count from the face's centre: for a height of 80 the title's top is at 4 - 40 =
    // -36.
    m_titleLabel->SetPosition(0.0f, kTitleInset - 0.5f * height);
}

void CToolboxItem::DrawTitle()
{
    if (m_titleLabel && m_titleLabel->IsShownInHierarchy())
        m_titleLabel->Render(true);
}

CToolbar *CToolboxItem::GetToolbar() const { return m_owner != nullptr ? m_owner->GetToolbar() : nullptr; }

bool CToolboxItem::GetScreenRect(float (&rect)[4]) const
{
    if (m_spriteInfo == nullptr)
        return false;
    const CVec3 centre = GetAccumulatedPosition();
    const CVec2 scale = GetAccumulatedScale();
    // The absolute value keeps left below right for a mirrored item. A frame 64 wide at scale 0.75
    // has a half width of 24, so a centre at 100 spans 76 to 124.
    const float halfWidth = 0.5f * m_spriteInfo->width * std::abs(scale.x);
    const float halfHeight = 0.5f * m_spriteInfo->height * std::abs(scale.y);
    rect[0] = centre.x - halfWidth;
    rect[1] = centre.x + halfWidth;
    rect[2] = centre.y - halfHeight;
    rect[3] = centre.y + halfHeight;
    return true;
}

// One hold time serves all touches on the item: a touch that leaves the face or ends resets it,
// whichever finger had built it up.
void CToolboxItem::UpdateTooltip()
{
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool hasRect = GetScreenRect(rect);
    // Touches taken away without an end (the input reset) leave nothing held.
    if (m_touches.empty())
    {
        if (m_tooltipShown)
        {
            if (CToolbar *toolbar = GetToolbar())
                toolbar->HideItemInfo();
            m_tooltipShown = false;
        }
        m_holdTime = 0.0f;
        return;
    }
    for (const auto &[number, touch] : m_touches)
    {
        (void)number;
        if (touch->state == SButtonTouch::eState_Began)
            continue;
        const CVec2 &at = touch->current;
        // The left and top edges are outside, the right and bottom ones inside: with a span of 76
        // to 124, x = 76 misses and x = 124 hits.
        const bool inside = hasRect && at.x > rect[0] && at.x <= rect[1] && at.y > rect[2] && at.y <= rect[3];
        if (touch->state == SButtonTouch::eState_Moved && inside)
        {
            if (CToolbar *toolbar = GetToolbar())
            {
                m_holdTime += m_frameTime;
                // With frames of 0.125 s the tooltip appears on the fourth. From then on it is
                // sent again each frame, so a changed title or description shows while the finger
                // rests.
                if (m_holdTime >= kTooltipDelay)
                {
                    toolbar->ShowItemInfo(m_title, m_description);
                    m_tooltipShown = true;
                }
            }
            continue;
        }
        // Reached when the finger has slid off the face or the touch is no longer moving on it;
        // resting again starts the delay from zero.
        if (m_tooltipShown)
        {
            if (CToolbar *toolbar = GetToolbar())
            {
                toolbar->HideItemInfo();
                m_tooltipShown = false;
            }
        }
        m_holdTime = 0.0f;
    }
}
