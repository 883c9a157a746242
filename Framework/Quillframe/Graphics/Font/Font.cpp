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
    const boost::shared_ptr<const SFontDefinition> definition = m_definition.lock();
    if (definition)
    {
        auto found = definition->characters.find(codePoint);
        if (found != definition->characters.end())
            return found->second;
    }
    if (useFallback && m_fallbackCharacter != 0 && m_fallbackCharacter != codePoint)
        return GetCharacter(m_fallbackCharacter, true);
    return SFontCharacter();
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
