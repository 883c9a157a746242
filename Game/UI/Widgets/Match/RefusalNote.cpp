/*
 * Shows one short text on a dark plate and takes it away again on a single countdown. Both
 * children are made once, hidden, and reused: Show fills, places and reveals them, and Process
 * fades and hides them.
 */
#include "Game/UI/Widgets/Match/RefusalNote.h"

#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr CRGBA kRefusalRed(233, 0, 0, 255);
} // namespace

CRefusalNote::CRefusalNote(const boost::shared_ptr<CFont> &font)
{
    m_plate = new CColouredQuad(0.0f, 0.0f, 1.0f, 1.0f);
    m_plate->SetColourF(0.0f, 0.0f, 0.0f, kPlateAlpha, CColouredQuad::kAllCorners);
    m_plate->SetShown(false);
    AddChild(m_plate);
    m_text = new CTextObject(font, std::string());
    m_text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_text->SetShown(false);
    AddChild(m_text);
}

CRefusalNote::~CRefusalNote()
{
    DeleteChildren();
}

void CRefusalNote::Show(const std::string &text, const CVec2 &at, const std::array<float, 4> &area)
{
    m_shown = text;
    m_left = kShownSeconds + kFadeSeconds;
    // An earlier text may have been shrunk, so the scale goes back to 1 before the new one is
    // measured. The plate's size depends on the width after shrinking.
    m_text->SetScale(1.0f, 1.0f);
    m_text->SetText(text);
    m_text->SetColour(kRefusalRed);
    m_text->SetAlpha(1.0f);
    m_text->RefreshVertices();
    m_text->ShrinkToWidth(std::max(1.0f, area[1] - area[0]), 0.5f);
    const float halfWidth = m_text->GetScaledWidth() / 2.0f + kPlateMargin;
    const float halfHeight = m_text->GetScaledHeight() / 2.0f + kPlateMargin;
    // std::clamp needs its low bound not above its high one. In an area from 0 to 100 with half
    // width 60 both bounds become 60, so the plate keeps to the left edge and runs over the right.
    const float x = std::clamp(at.x, area[0] + halfWidth, std::max(area[0] + halfWidth, area[1] - halfWidth));
    const float y = std::clamp(at.y - kLift, area[2] + halfHeight, std::max(area[2] + halfHeight, area[3] - halfHeight));
    m_text->SetPosition(std::round(x), std::round(y));
    m_text->SetShown(true);
    m_plate->SetSize(2.0f * halfWidth, 2.0f * halfHeight);
    m_plate->SetPosition(std::round(x), std::round(y));
    m_plate->SetColourF(0.0f, 0.0f, 0.0f, kPlateAlpha, CColouredQuad::kAllCorners);
    m_plate->SetShown(true);
}

void CRefusalNote::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (m_left <= 0.0f)
        return;
    m_left = std::max(0.0f, m_left - dt);
    // Alpha stays at 1 until 0.3 s are left, then falls evenly: at 0.15 s the text is at 0.5 and
    // the plate at 0.4.
    const float alpha = std::min(1.0f, m_left / kFadeSeconds);
    m_text->SetAlpha(alpha);
    m_plate->SetColourF(0.0f, 0.0f, 0.0f, kPlateAlpha * alpha, CColouredQuad::kAllCorners);
    if (m_left > 0.0f)
        return;
    m_plate->SetShown(false);
    m_text->SetShown(false);
    m_text->SetText(std::string());
    m_shown.clear();
}
