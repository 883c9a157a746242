/*
 * Checks that font descriptions in XML become font definitions with glyphs, kerning, texture
 * coordinates and page textures. Some tests go through the font manager, which finds a description
 * by font name, and others feed XML straight to the importer. A failed import is reported as a
 * null pointer, in several cases with a log message that is checked as well.
 */
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Font/XmlFontImporter.h"
#include "Graphics/Management/Texture.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

using font_test::SFontFixture;

TEST(XmlFontImporterTest, ImportsGlyphsKerningsAndSpaceAliases)
{
    SFontFixture fixture;
    boost::shared_ptr<const SFontDefinition> definition = fixture.fonts->ImportFontDefinition("test", false);
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->size, 10u);
    EXPECT_FLOAT_EQ(definition->lineHeight, 10.0f);
    EXPECT_FALSE(definition->sdf);
    ASSERT_EQ(definition->pages.size(), 1u);
    ASSERT_NE(definition->pages[0], nullptr);
    EXPECT_EQ(definition->pages[0]->GetName(), "test_0");
    EXPECT_EQ(definition->pages[0]->GetType(), eTextureType_PNG);

    const SFontCharacter &b = definition->characters.at('b');
    // Kerning is stored with the second glyph of a pair and looked up by the first, so this is the
    // pair "ab". That is why a pair survives a missing first glyph, but has nowhere to go without
    // its second.
    EXPECT_FLOAT_EQ(b.GetKerning('a'), -2.0f);
    // The pair whose first glyph is missing is kept; the one whose second glyph is missing is dropped.
    EXPECT_FLOAT_EQ(definition->characters.at('a').GetKerning(1000), -1.0f);
    // The dropped pair must not leave an empty character entry behind.
    EXPECT_EQ(definition->characters.count(9999), 0u);

    // No-break and ideographic spaces become full copies of the space.
    for (uint32_t alias : {0xA0u, 0x3000u})
    {
        const SFontCharacter &glyph = definition->characters.at(alias);
        // The copy keeps the space's own id of 32, so id and map key differ for the aliases.
        EXPECT_EQ(glyph.id, 32u);
        EXPECT_FLOAT_EQ(glyph.xadvance, 5.0f);
    }

    // x=10, y=20, 30 x 40 in a 256 x 128 atlas.
    const SFontCharacter &t = definition->characters.at('T');
    // Index 0 is horizontal, divided by the atlas width, and index 1 vertical, divided by its
    // height: 10 / 256, 20 / 128, then (10 + 30) / 256 and (20 + 40) / 128. Right and top both
    // come to 0.15625 by coincidence.
    EXPECT_FLOAT_EQ(t.topLeft[0], 0.0390625f);
    EXPECT_FLOAT_EQ(t.topLeft[1], 0.15625f);
    EXPECT_FLOAT_EQ(t.bottomRight[0], 0.15625f);
    EXPECT_FLOAT_EQ(t.bottomRight[1], 0.46875f);
    EXPECT_FLOAT_EQ(t.bottomLeft[0], 0.0390625f);
    EXPECT_FLOAT_EQ(t.topRight[1], 0.15625f);
}

TEST(XmlFontImporterTest, SdfFlagAndFailures)
{
    SFontFixture fixture;
    CLogCapture log;
    boost::shared_ptr<const SFontDefinition> sdf = fixture.fonts->ImportFontDefinition("sdf", false);
    ASSERT_TRUE(sdf);
    EXPECT_TRUE(sdf->sdf);
    EXPECT_FALSE(fixture.fonts->ImportFontDefinition("badsdf", false));
    EXPECT_NE(log.Text().find("Failed to parse font XML:"), std::string::npos);
    EXPECT_FALSE(fixture.fonts->ImportFontDefinition("nopage", false));
    EXPECT_FALSE(fixture.fonts->ImportFontDefinition("missing", false));
    EXPECT_NE(log.Text().find("Unable to find font file missing"), std::string::npos);

    boost::shared_ptr<const SFontDefinition> noSpace = fixture.fonts->ImportFontDefinition("nospace", false);
    ASSERT_TRUE(noSpace);
    // A font without a space still gets the alias, with zero advance; at() would throw if the
    // entry were absent.
    EXPECT_FLOAT_EQ(noSpace->characters.at(0x3000).xadvance, 0.0f);
}

TEST(XmlFontImporterTest, PageNamesAndGrayFormat)
{
    SFontFixture fixture;
    CXmlFontImporter importer(fixture.textures.get());
    EXPECT_TRUE(importer.CanImport("Assets/Fonts/Low/a.fnt"));
    // ".fnt" may stand anywhere in the name, not only at its end.
    EXPECT_TRUE(importer.CanImport("x.fnt.bak"));
    EXPECT_FALSE(importer.CanImport("a.xml"));
    EXPECT_FALSE(importer.Import(nullptr, false));

    // The page is named without a file extension and still has to resolve to the texture.
    const std::string text = R"(<font><info face="f" size="1"/><common lineHeight="1" scaleW="4" scaleH="4"/>
        <pages><page id="0" file="test_0"/></pages><chars/></font>)";
    boost::shared_ptr<const SFontDefinition> definition = importer.ImportText(text, true);
    ASSERT_TRUE(definition);
    ASSERT_NE(definition->pages[0], nullptr);
    EXPECT_EQ(definition->pages[0]->GetName(), "test_0");
    EXPECT_EQ(definition->pages[0]->GetTargetFormat(), ePixelFormat_GA_88_PreMult);
    EXPECT_FALSE(importer.ImportText("<font><info", false));
}

TEST(XmlFontImporterTest, MissingPageImageFailsTheImport)
{
    SFontFixture fixture;
    CXmlFontImporter importer(fixture.textures.get());
    CLogCapture log;
    const std::string text = R"(<font><info face="f" size="1"/><common lineHeight="1" scaleW="4" scaleH="4"/>
        <pages><page id="0" file="absent_0.png"/></pages><chars><char id="65" x="0" y="0"/></chars></font>)";
    // A page without an image fails the whole import, so the caller gets no definition with a null
    // page. The log gives the path with the font folder put in front of the file name.
    EXPECT_FALSE(importer.ImportText(text, false));
    EXPECT_TRUE(log.Contains("Font page 0 (Assets/Fonts/absent_0.png) has no texture: the image is missing"))
        << log.Text();
}
