#include "Graphics/Font/Font.h"

#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"

CFont::CFont(const std::string &name, const boost::shared_ptr<const SFontDefinition> &definition, bool outline,
             const CRGBA &outlineColour, float scale, float outlineThickness)
    : m_definition(definition), m_scale(scale), m_name(name), m_outline(outline), m_outlineColour(outlineColour),
      m_outlineThickness(outlineThickness)
{
}

SFontCharacter CFont::GetCharacter(uint32_t codePoint, bool useFallback) const
{
    return CFontGlyphs(*this).Get(codePoint, useFallback);
}

bool CFont::HasCharacter(uint32_t codePoint) const
{
    const boost::shared_ptr<const SFontDefinition> definition = m_definition.lock();
    return definition && definition->characters.count(codePoint) != 0;
}

float CFont::GetPageSpriteScale() const
{
    const boost::shared_ptr<const SFontDefinition> definition = m_definition.lock();
    if (!definition || definition->pages.empty() || definition->pages.front() == nullptr)
        return 1.0f;
    return CTextureManager::GetSpriteScale(definition->pages.front()->GetSizeClass());
}

float CFont::GetLineHeight() const
{
    const boost::shared_ptr<const SFontDefinition> definition = m_definition.lock();
    if (!definition)
        return 0.0f;
    return GetPageSpriteScale() * definition->lineHeight * m_scale;
}

bool CFont::IsSDF() const
{
    const boost::shared_ptr<const SFontDefinition> definition = m_definition.lock();
    return definition && definition->sdf;
}

void CFont::SetDisplaySettings(float scale, bool outline, const CRGBA &outlineColour, float outlineThickness)
{
    m_scale = scale;
    m_outline = outline;
    m_outlineColour = outlineColour;
    m_outlineThickness = outlineThickness;
}

CFontGlyphs::CFontGlyphs(const CFont &font)
    : m_definition(font.GetDefinition()), m_fallbackCharacter(font.GetFallbackCharacter())
{
    m_kerningRowOf.fill(kNoRow);
}

const SFontCharacter &CFontGlyphs::GetUncached(uint32_t codePoint, bool useFallback) const
{
    static const SFontCharacter kMissing;
    if (const SFontCharacter *glyph = Find(codePoint))
        return *glyph;
    if (useFallback && m_fallbackCharacter != 0 && m_fallbackCharacter != codePoint)
    {
        if (const SFontCharacter *glyph = Find(m_fallbackCharacter))
            return *glyph;
    }
    return kMissing;
}

const SFontCharacter *CFontGlyphs::Find(uint32_t codePoint) const
{
    if (codePoint >= kCachedCodePoints)
        return Lookup(codePoint);
    if (!m_cachedKnown.test(codePoint))
    {
        m_cached[codePoint] = Lookup(codePoint);
        m_cachedKnown.set(codePoint);
    }
    return m_cached[codePoint];
}

const SFontCharacter *CFontGlyphs::Lookup(uint32_t codePoint) const
{
    if (!m_definition)
        return nullptr;
    auto found = m_definition->characters.find(codePoint);
    return found != m_definition->characters.end() ? &found->second : nullptr;
}

const float *CFontGlyphs::MakeKerningRow(const SFontCharacter &glyph) const
{
    const size_t first = m_kerningRows.size();
    // Room for a row per letter of both cases at once.
    if (first == 0)
        m_kerningRows.reserve(kReservedKerningRows * kCachedCodePoints);
    m_kerningRowOf[glyph.id] = static_cast<int16_t>(first / kCachedCodePoints);
    m_kerningRows.resize(first + kCachedCodePoints, 0.0f);
    float *amounts = m_kerningRows.data() + first;
    for (const auto &[previous, amount] : glyph.kernings)
    {
        if (previous >= kCachedCodePoints)
            break;
        amounts[previous] = amount;
    }
    return amounts;
}
