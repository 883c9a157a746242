#pragma once

#include "Graphics/Font/FontCharacter.h"
#include "Graphics/Management/ReferenceCounted.h"
#include "Math/MathematicTypes/RGBA.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>

struct SFontDefinition;

// A named font: display settings plus a weak reference to the shared
// definition, which the font manager swaps in place when the language changes.
// An expired definition answers like an empty font (zero glyphs, no height).
class CFont : public CReferenceCounted
{
public:
    // Drawn for missing code points while the manager's fallback is on.
    static constexpr uint32_t kFallbackCharacter = 0x25A1;

    CFont(const std::string &name, const boost::shared_ptr<const SFontDefinition> &definition, bool outline,
          const CRGBA &outlineColour, float scale, float outlineThickness);

    // A copy; all zero when the code point (and, with useFallback, the fallback) is missing.
    SFontCharacter GetCharacter(uint32_t codePoint, bool useFallback) const;
    bool HasCharacter(uint32_t codePoint) const;
    // Sprite scale of the first page's size class x lineHeight x scale; 0 without a definition.
    float GetLineHeight() const;
    boost::shared_ptr<const SFontDefinition> GetDefinition() const { return m_definition.lock(); }
    void SetDefinition(const boost::shared_ptr<const SFontDefinition> &definition) { m_definition = definition; }
    // Sprite scale of the first page's size class (1 when there is none).
    float GetPageSpriteScale() const;
    bool IsSDF() const;

    const std::string &GetName() const { return m_name; }
    float GetScale() const { return m_scale; }
    bool HasOutline() const { return m_outline; }
    const CRGBA &GetOutlineColour() const { return m_outlineColour; }
    float GetOutlineThickness() const { return m_outlineThickness; }
    uint32_t GetFallbackCharacter() const { return m_fallbackCharacter; }
    void SetFallbackCharacter(uint32_t codePoint) { m_fallbackCharacter = codePoint; }
    // Settings from a language's font entry.
    void SetDisplaySettings(float scale, bool outline, const CRGBA &outlineColour, float outlineThickness);

private:
    boost::weak_ptr<const SFontDefinition> m_definition;
    float m_scale;
    std::string m_name;
    bool m_outline;
    CRGBA m_outlineColour;
    float m_outlineThickness;
    uint32_t m_fallbackCharacter = 0;
};
