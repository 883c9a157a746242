#include "Graphics/Font/Font.h"

#include "Graphics/Font/FontDefinition.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace
{
boost::shared_ptr<SFontDefinition> TwoGlyphs()
{
    auto definition = boost::make_shared<SFontDefinition>();
    for (uint32_t c : {uint32_t('a'), uint32_t(0x25A1)})
    {
        SFontCharacter glyph;
        glyph.id = c;
        glyph.xadvance = static_cast<float>(c % 97 + 3);
        glyph.kernings['a'] = -1.5f;
        definition->characters[c] = glyph;
    }
    return definition;
}
}

// A layout's lookups by reference answer as the copying call does, for ASCII
// (cached) and other code points, with and without the fallback.
TEST(FontGlyphs, LookupsMatchTheCopyingCall)
{
    const boost::shared_ptr<SFontDefinition> definition = TwoGlyphs();
    CFont font("test", definition, false, CRGBA(0, 0, 0, 255), 1.0f, 0.0f);
    font.SetFallbackCharacter(CFont::kFallbackCharacter);
    const CFontGlyphs glyphs(font);
    struct Case
    {
        uint32_t codePoint;
        bool useFallback;
        uint32_t expectedId;
    };
    const Case cases[] = {{'a', false, 'a'}, {'b', false, 0},   {'b', true, 0x25A1},
                          {0x25A1, false, 0x25A1}, {0x4E00, true, 0x25A1}, {0x4E00, false, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.codePoint);
        for (int pass = 0; pass < 2; ++pass) // the second pass reads the cache
        {
            const SFontCharacter &glyph = glyphs.Get(c.codePoint, c.useFallback);
            const SFontCharacter copy = font.GetCharacter(c.codePoint, c.useFallback);
            EXPECT_EQ(glyph.id, c.expectedId);
            EXPECT_EQ(copy.id, glyph.id);
            EXPECT_EQ(copy.xadvance, glyph.xadvance);
            EXPECT_EQ(copy.GetKerning('a'), glyph.GetKerning('a'));
        }
    }
}

// The lookups hold the definition: their references outlive a language change.
TEST(FontGlyphs, KeepTheDefinitionTheyLocked)
{
    boost::shared_ptr<SFontDefinition> definition = TwoGlyphs();
    CFont font("test", definition, false, CRGBA(0, 0, 0, 255), 1.0f, 0.0f);
    const CFontGlyphs glyphs(font);
    const SFontCharacter &glyph = glyphs.Get('a', false);
    font.SetDefinition(boost::shared_ptr<const SFontDefinition>());
    definition.reset();
    EXPECT_EQ(glyph.id, uint32_t('a'));
    EXPECT_EQ(font.GetCharacter('a', false).id, 0u);
    EXPECT_EQ(CFontGlyphs(font).Get('a', true).id, 0u);
}

// The kerning tables of a layout answer as each glyph's own map does: ASCII
// pairs from the table, others from the map, a glyph filed under another
// code point than its id, and glyphs that are not the font's own.
TEST(FontGlyphs, KerningsMatchTheGlyphsOwnMaps)
{
    auto definition = boost::make_shared<SFontDefinition>();
    for (uint32_t c : {uint32_t('a'), uint32_t('b'), uint32_t('V'), uint32_t(0x25A1)})
    {
        SFontCharacter glyph;
        glyph.id = c;
        glyph.kernings[0] = 0.125f;
        glyph.kernings['A'] = -1.5f;
        glyph.kernings[127] = 2.0f;
        glyph.kernings[128] = -3.0f;
        glyph.kernings[0x4E00] = 0.75f;
        definition->characters[c] = glyph;
    }
    definition->characters['b'].id = 'a'; // filed under 'b', says 'a'
    definition->characters['c'].id = 'c'; // no kernings
    CFont font("test", definition, false, CRGBA(0, 0, 0, 255), 1.0f, 0.0f);
    font.SetFallbackCharacter(CFont::kFallbackCharacter);
    const CFontGlyphs glyphs(font);
    SFontCharacter stranger = definition->characters['a'];
    const uint32_t previous[] = {0, 'A', 'B', 127, 128, 0x4E00, 0x4E01};
    for (uint32_t codePoint : {uint32_t('a'), uint32_t('b'), uint32_t('c'), uint32_t('V'), uint32_t('z'),
                               uint32_t(0x25A1)})
    {
        SCOPED_TRACE(codePoint);
        const SFontCharacter &glyph = glyphs.Get(codePoint, true);
        for (int pass = 0; pass < 2; ++pass) // the second pass reads the tables
        {
            for (uint32_t p : previous)
            {
                SCOPED_TRACE(p);
                EXPECT_EQ(glyphs.GetKerning(glyph, p), glyph.GetKerning(p));
            }
        }
    }
    stranger.kernings['A'] = 9.0f;
    EXPECT_EQ(glyphs.GetKerning(stranger, 'A'), 9.0f);
}
