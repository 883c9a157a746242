/*
 * Checks that exploded text turns each visible glyph into a text object of its own, placed at the
 * glyph's centre under a shared holder. The characters are read after RefreshVertices or Render
 * has laid out the text, and the drawing test counts what reaches the captured render frame.
 */
#include "Graphics/Font/ExplodedTextObject.h"

#include "FontTestSupport.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

using font_test::SFontFixture;

TEST(ExplodedTextObjectTest, OneCentredCharacterPerVisibleGlyph)
{
    SFontFixture fixture;
    boost::shared_ptr<CFont> font = fixture.Load("main", "test");
    ASSERT_TRUE(font);
    CExplodedTextObject text(font, "a b");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.RefreshVertices();
    ASSERT_EQ(text.GetCharacters().size(), 2u);
    EXPECT_EQ(text.GetCharacters()[0]->GetText(), "a");
    EXPECT_EQ(text.GetCharacters()[1]->GetText(), "b");
    // b's quad spans 16..24 x 0..10: centre (20, 5), vertices centred on the origin.
    CTextObject *b = text.GetCharacters()[1];
    EXPECT_FLOAT_EQ(b->GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(b->GetVertices()[0].x, -4.0f);
    EXPECT_FLOAT_EQ(b->GetVertices()[3].y, 5.0f);
    EXPECT_EQ(b->GetParent(), text.GetHolder());
    EXPECT_EQ(text.GetHolder()->GetParent(), &text);

    text.SetAlpha(0.5f);
    // 0.5 * 255 is 127.5, which is cut to 127. The alpha set on the parent text reaches the
    // vertices of its characters.
    EXPECT_EQ(b->GetVertices()[0].colour.a, 127);

    // A new layout replaces the characters.
    text.SetText("ab");
    // The layout replaces the character objects, so the pointer b must not be used from here on.
    text.RefreshVertices();
    EXPECT_EQ(text.GetCharacters().size(), 2u);
}

TEST(ExplodedTextObjectTest, DrawsOnlyTheCharacters)
{
    SFontFixture fixture;
    CExplodedTextObject text(fixture.Load("sdf", "sdf"), "ab");
    text.SetOutline(true, 0.1f, CRGBA(0, 0, 0, 255));
    text.Render(false);
    EXPECT_EQ(render_test::FinishFrame().CountDraws(), 0u);
    ASSERT_EQ(text.GetCharacters().size(), 2u);
    EXPECT_EQ(text.GetCharacters()[0]->GetShaderId(),
              StringHelper::HashFNV1a("sdf_font_outline", 2166136261u, 16777619u));
    // The first render produced the characters but no draws of the text's own. This one includes
    // them: two glyphs of six vertices each give 12.
    text.Render(true);
    size_t vertices = 0;
    render_test::SCapturedFrame frame = render_test::FinishFrame();
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind == eRenderCommand_DrawBatch)
            vertices += static_cast<IRenderBatch *>(command.payload)->m_vertexCount;
    }
    EXPECT_EQ(vertices, 12u);
}
