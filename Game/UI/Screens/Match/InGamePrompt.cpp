/*
 * Makes, draws and frees the dark shade and the text of an in-game prompt. Create sizes both from
 * the current logical display, and the draw calls skip an object that doesn't exist, so they draw
 * nothing before Create or after Release.
 */
#include "Game/UI/Screens/Match/InGamePrompt.h"

#include "Graphics/Font/FontManager.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/ScreenMetrics.h"

void CInGamePrompt::Create(const IBasePointers &pointers, const std::string &text, float x, const CRGBA &colour,
                           float scale)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // The quad is placed by its centre: a 1024 by 768 display puts it at 512, 384 to cover
    // everything.
    m_shade = std::make_unique<CColouredQuad>(width / 2.0f, height / 2.0f, width, height);
    m_shade->SetColourRGBA(0, 0, 0, kShadeAlpha, CColouredQuad::kAllCorners);
    if (text.empty())
        return;
    boost::shared_ptr<CFont> font;
    if (pointers.m_pFontManager != nullptr)
        font = pointers.m_pFontManager->GetFont(kFont);
    m_text = std::make_unique<CTextObject>(CVec2(x, kPromptHeightFraction * height), font, text);
    m_text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_text->SetScale(scale, scale);
    m_text->SetColour(colour);
}

void CInGamePrompt::Release()
{
    m_text.reset();
    m_shade.reset();
}

void CInGamePrompt::DrawShade()
{
    if (m_shade)
        m_shade->Render(true);
}

void CInGamePrompt::DrawText()
{
    if (m_text)
        m_text->Render(true);
}
