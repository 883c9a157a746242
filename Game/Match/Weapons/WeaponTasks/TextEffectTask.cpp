/*
 * Shows a text template with the seconds filled in, and an optional icon beside it. The text
 * object is built at the first draw, because the font is reached through the side, unless
 * SetFontAndColour has supplied one earlier. Between draws the icon's position holds its offset
 * from the text's centre, which PlaceIcon works out again when the text or the icon changes and
 * Draw adds to the task's position.
 */
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>

namespace
{
constexpr const char *kTimeMarker = "%time%";
} // namespace

CTextEffectTask::CTextEffectTask()
{
    m_drawLayers = kTextLayer;
}

CTextEffectTask::CTextEffectTask(const CTextEffectTask &other)
      : CWeaponTask(other), m_text(other.m_text), m_font(other.m_font), m_colour(other.m_colour)
{
    m_drawLayers = kTextLayer;
    if (other.m_pTextObject)
    {
        m_pTextObject = std::make_unique<CTextObject>(other.m_pTextObject->GetFont(), GetDisplayedText());
        m_pTextObject->SetColour(m_colour);
    }
    if (other.m_pIcon)
    {
        // Outside Draw the icon's position is its offset from the text, so the copy can take it
        // over as it is.
        m_pIcon = std::make_unique<CSprite>(other.m_pIcon->GetSpriteInfo());
        m_pIcon->SetPosition(other.m_pIcon->GetPosition());
    }
}

CTextEffectTask::~CTextEffectTask() = default;

CWeaponTask *CTextEffectTask::Clone() const
{
    return new CTextEffectTask(*this);
}

std::string CTextEffectTask::GetDisplayedText() const
{
    return StringHelper::Replace(m_text, kTimeMarker, StringHelper::Format("%.0f", m_informedSeconds));
}

void CTextEffectTask::SetValue(float value)
{
    // 4.7 gives 4 and -2 gives 0; a NaN fails the comparison and gives 0 as well.
    const float whole = value > 0.0f ? std::floor(value) : 0.0f;
    if (whole != m_informedSeconds)
        m_informedSeconds = whole;
}

void CTextEffectTask::SetText(const std::string &text)
{
    m_text = text;
    if (!m_pTextObject)
        return;
    m_pTextObject->SetText(GetDisplayedText());
    PlaceIcon();
}

void CTextEffectTask::SetFontAndColour(const boost::shared_ptr<CFont> &font, const std::string &text,
                                       const CRGBA &colour)
{
    m_pTextObject.reset();
    m_text = text;
    m_colour = colour;
    if (!font)
        return;
    m_pTextObject = std::make_unique<CTextObject>(font, GetDisplayedText());
    m_pTextObject->SetColour(colour);
    PlaceIcon();
}

// Needs the side's textures: a call made before the task has a side just drops the old icon.
void CTextEffectTask::SetIcon(const std::string &sheet, const std::string &name)
{
    m_pIcon.reset();
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
    if (textures == nullptr)
        return;
    m_pIcon = std::make_unique<CSprite>(textures->GetSpriteInfoPtr(sheet, name));
    m_pIcon->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    PlaceIcon();
}

void CTextEffectTask::PlaceIcon()
{
    if (!m_pIcon || !m_pTextObject)
        return;
    // The text's width is known once its glyphs are laid out.
    m_pTextObject->RefreshVertices();
    // A text 80 wide puts the icon's right edge at x -40, where the centred text begins.
    m_pIcon->SetPosition(-(m_pTextObject->GetScaledWidth() / 2.0f), 0.0f);
}

void CTextEffectTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    SetPosition(position);
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Attach(this, target, position, direction);
}

void CTextEffectTask::Process(const float &dt)
{
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Update(dt);
}

void CTextEffectTask::MakeTextObject()
{
    // A missing side or font manager leaves the flag clear, so a later draw tries again.
    if (m_pTextObject || m_fontLooked || m_font.empty() || m_pSide == nullptr || m_pSide->fonts == nullptr)
        return;
    m_fontLooked = true;
    // A copy, because SetFontAndColour assigns its text argument to m_text.
    const std::string text = m_text;
    SetFontAndColour(m_pSide->fonts->GetFont(m_font), text, m_colour);
}

void CTextEffectTask::Draw()
{
    MakeTextObject();
    const CVec2 at = GetPosition();
    if (m_pTextObject)
    {
        m_pTextObject->SetPosition(at);
        m_pTextObject->Render(false);
    }
    if (m_pIcon)
    {
        // The offset is put back after the render, or it would grow by the task's position with
        // each draw. An offset of (-40, 0) at (100, 50) is drawn at (60, 50).
        const CVec2 offset = m_pIcon->GetPosition();
        m_pIcon->SetPosition(at + offset);
        m_pIcon->Render(true);
        m_pIcon->SetPosition(offset);
    }
}
