#pragma once

#include "Graphics/Font/FontCharacter.h"
#include "Graphics/Management/ReferenceCounted.h"
#include "Math/MathematicTypes/RGBA.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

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
    // Layouts look glyphs up through CFontGlyphs instead.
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

// The glyphs of a font's definition, locked once for a whole layout; lookups
// return references, valid while this object lives. ASCII glyphs are looked
// up once each and then read from a table, and so are the kernings of an
// ASCII glyph after an ASCII one.
class CFontGlyphs
{
public:
    explicit CFontGlyphs(const CFont &font);

    // The glyph, else (with useFallback) the font's fallback glyph, else an all-zero one.
    const SFontCharacter &Get(uint32_t codePoint, bool useFallback) const
    {
        if (codePoint < kCachedCodePoints && m_cachedKnown.test(codePoint) && m_cached[codePoint] != nullptr)
            return *m_cached[codePoint];
        return GetUncached(codePoint, useFallback);
    }

    // glyph.GetKerning(previous), for a glyph this object returned.
    float GetKerning(const SFontCharacter &glyph, uint32_t previous) const
    {
        if (glyph.kernings.empty())
            return 0.0f;
        if (previous >= kCachedCodePoints || glyph.id >= kCachedCodePoints || !m_cachedKnown.test(glyph.id) ||
            m_cached[glyph.id] != &glyph)
            return glyph.GetKerning(previous);
        const int16_t row = m_kerningRowOf[glyph.id];
        const float *amounts = row != kNoRow ? &m_kerningRows[static_cast<size_t>(row) * kCachedCodePoints]
                                             : MakeKerningRow(glyph);
        return amounts[previous];
    }

private:
    static constexpr uint32_t kCachedCodePoints = 128;
    static constexpr int16_t kNoRow = -1;
    static constexpr size_t kReservedKerningRows = 52;

    const SFontCharacter &GetUncached(uint32_t codePoint, bool useFallback) const;
    const SFontCharacter *Find(uint32_t codePoint) const;
    const SFontCharacter *Lookup(uint32_t codePoint) const;
    // The row of the glyph's kernings after each ASCII code point.
    const float *MakeKerningRow(const SFontCharacter &glyph) const;

    boost::shared_ptr<const SFontDefinition> m_definition;
    uint32_t m_fallbackCharacter;
    // Entries are valid where m_cachedKnown is set; null: not in the font.
    mutable std::array<const SFontCharacter *, kCachedCodePoints> m_cached;
    mutable std::bitset<kCachedCodePoints> m_cachedKnown;
    // Per ASCII glyph, its row in m_kerningRows (kCachedCodePoints floats each).
    mutable std::array<int16_t, kCachedCodePoints> m_kerningRowOf;
    mutable std::vector<float> m_kerningRows;
};
