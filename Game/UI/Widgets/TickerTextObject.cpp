/*
 * Scrolls a text leftwards through a window of fixed width, drawing a second copy one gap behind
 * the first so that the loop has no break. Process advances m_offset and a four-step phase that
 * decides where pauses fall; Render only reads the offset and clips to the window.
 */
#include "Game/UI/Widgets/TickerTextObject.h"

#include "Graphics/Render/RenderSystem.h"

#include <algorithm>

CTickerTextObject::CTickerTextObject(const boost::shared_ptr<CFont> &font, const std::string &text,
                                     const float *windowWidth, const float *speed)
    : CTextObject(font, text), m_windowWidth(windowWidth != nullptr ? *windowWidth : 0.0f),
      m_speed(speed != nullptr ? *speed : 0.0f)
{
}

CTickerTextObject::~CTickerTextObject() = default;

void CTickerTextObject::EnterPhase(std::int32_t phase)
{
    m_phase = phase;
    // m_pauseFlags is a bit mask of phases; one whose bit is not set begins without a pause and
    // keeps its offset.
    if ((m_pauseFlags & phase) == 0)
        return;
    m_pauseLeft = m_pauseTime;
    // A copy's start reaching the left edge stops exactly there.
    if (phase == eTickerPhase_Scrolling)
        m_offset = 0.0f;
}

void CTickerTextObject::Process(const float &dt)
{
    CTextObject::Process(dt);
    RefreshVertices();
    const float width = GetScaledWidth();
    if (m_onlyWhenTooWide && width <= m_windowWidth)
    {
        m_offset = 0.0f;
        m_pauseLeft = 0.0f;
        return;
    }
    if (!m_scrolling)
        return;
    if (m_pauseLeft > 0.0f)
    {
        // Time left over when a pause ends is dropped; movement resumes with the next call.
        m_pauseLeft = std::max(0.0f, m_pauseLeft - dt);
        return;
    }
    m_offset += dt * m_speed;
    const float end = width - m_offset;
    // The x of the copy whose start matters next: the first until its end has passed the left
    // edge, then the second.
    const float lead = end >= 0.0f ? -m_offset : width - m_offset + m_gap;
    // Keeps the overshoot: with width 300 and gap 20, an offset of 323 becomes 3, where the second
    // copy stood.
    if (m_offset > width + m_gap)
        m_offset -= width + m_gap;
    // At most one phase step per call. With width 300, window 100 and gap 20, the steps come at
    // offsets 200, 300, just past 300, and 320.
    switch (m_phase)
    {
    case eTickerPhase_Scrolling:
        if (end <= m_windowWidth)
            EnterPhase(eTickerPhase_EndInWindow);
        break;
    case eTickerPhase_EndInWindow:
        if (end <= 0.0f)
            EnterPhase(eTickerPhase_EndLeft);
        break;
    case eTickerPhase_EndLeft:
        if (lead <= m_windowWidth)
            EnterPhase(eTickerPhase_StartEnters);
        break;
    default:
        if (lead <= 0.0f)
            EnterPhase(eTickerPhase_Scrolling);
        break;
    }
}

void CTickerTextObject::Render(bool withChildren)
{
    RefreshVertices();
    const float width = GetScaledWidth();
    if (m_onlyWhenTooWide && width <= m_windowWidth)
    {
        CTextObject::Render(withChildren);
        return;
    }
    // Puts the text's left edge on the window's left edge at offset 0. Centred, width 300 and
    // window 100: the text starts 150 left of its position, the window 50, so the shift is 100.
    float shift = 0.0f;
    const SPRITE_ALIGNMENT horizontal = GetHorizontalAlignment();
    if (width > m_windowWidth)
    {
        if (horizontal == SPRITE_ALIGNMENT_RIGHT)
            shift = width - m_windowWidth;
        else if (horizontal == SPRITE_ALIGNMENT_CENTRE)
            shift = (width - m_windowWidth) * 0.5f;
    }
    const CVec3 at = GetAccumulatedPosition();
    const float left = horizontal == SPRITE_ALIGNMENT_RIGHT    ? at.x - m_windowWidth
                       : horizontal == SPRITE_ALIGNMENT_CENTRE ? at.x - m_windowWidth * 0.5f
                                                               : at.x;
    const float height = GetScaledHeight();
    const SPRITE_ALIGNMENT vertical = GetVerticalAlignment();
    const float top = vertical == SPRITE_ALIGNMENT_CENTRE   ? at.y - height * 0.5f
                      : vertical == SPRITE_ALIGNMENT_BOTTOM ? at.y - height
                                                            : at.y;
    PushScissorRect(left, top, m_windowWidth, height);
    const CVec2 home = GetPosition();
    SetPosition(home.x + shift - m_offset, home.y);
    CTextObject::Render(withChildren);
    SetPosition(home.x + shift - m_offset + width + m_gap, home.y);
    CTextObject::Render(withChildren);
    // Restores the real position, which the next Render starts from.
    SetPosition(home);
    PopScissorRect();
}
