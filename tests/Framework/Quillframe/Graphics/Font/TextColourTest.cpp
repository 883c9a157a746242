/*
 * Checks how text objects colour their glyphs, both in the stored vertices and in what reaches the
 * render queue. Each visible glyph owns six consecutive vertices, so the tests name glyphs by
 * vertex range. Bitmap fonts carry their colours in the vertices, while distance-field fonts keep
 * a fixed marker there and send the colours as shader parameters. Tests of drawing call Render and
 * then Capture, which ends the frame and turns its commands into plain lists to compare.
 */
#include "Graphics/Font/TextObject.h"

#include "FontTestSupport.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

#include <cstring>

using font_test::SFontFixture;

namespace
{
const CRGBA kRed(255, 0, 0, 255);
const CRGBA kWhite(255, 255, 255, 255);
const CRGBA kBlack(0, 0, 0, 255);

// Vertex indices whose colour is colour.
std::vector<size_t> Coloured(const CTextObject &text, const CRGBA &colour)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < text.GetVertexCount(); ++i)
    {
        if (text.GetVertices()[i].colour == colour)
            indices.push_back(i);
    }
    return indices;
}

// Half-open, like the vertex ranges it stands for: glyph n covers 6n up to but not including 6n +
// 6, so Range(6, 12) is the second glyph.
std::vector<size_t> Range(size_t first, size_t end)
{
    std::vector<size_t> indices;
    for (size_t i = first; i < end; ++i)
        indices.push_back(i);
    return indices;
}

// The vertices of every draw and the shader parameters, in queue order.
struct SDrawn
{
    // Ties the other two lists together: they are numbered separately, so values[4] is the fifth
    // parameter of the frame, whichever draw it precedes.
    std::vector<std::string> sequence; // "draw<n>" and parameter names
    std::vector<std::vector<STexturedVertex>> draws;
    std::vector<std::vector<float>> values;
};

// Finishes the current frame, so a later call sees only what was rendered after this one. Vertices
// and parameter values are copied out of the payloads because the captured frame is local to this
// function.
SDrawn Capture()
{
    SDrawn drawn;
    render_test::SCapturedFrame frame = render_test::FinishFrame();
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind == eRenderCommand_DrawBatch)
        {
            auto *batch = static_cast<IRenderBatch *>(command.payload);
            auto *vertices = static_cast<STexturedVertex *>(batch->m_vertexData);
            drawn.draws.emplace_back(vertices, vertices + batch->m_vertexCount);
            // The vertex count is part of the name, so "draw12" stands for a draw of two glyphs.
            drawn.sequence.push_back("draw" + std::to_string(batch->m_vertexCount));
        }
        else if (command.kind == eRenderCommand_ShaderParameter)
        {
            auto *parameter = static_cast<SShaderParameterCommand *>(command.payload);
            drawn.sequence.push_back(parameter->name);
            // The size is in bytes: a colour of 16 bytes becomes four floats.
            std::vector<float> values(parameter->size / sizeof(float));
            std::memcpy(values.data(), parameter->data, parameter->size);
            drawn.values.push_back(values);
        }
    }
    return drawn;
}

class TextColourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = fixture.Load("main", "test");
        sdf = fixture.Load("sdf", "sdf");
        ASSERT_TRUE(font && sdf);
    }

    // Declared before the fonts, so it is destroyed after them and the font handles are released
    // first.
    SFontFixture fixture;
    boost::shared_ptr<CFont> font;
    boost::shared_ptr<CFont> sdf;
};
}

TEST_F(TextColourTest, AlphaAndGradients)
{
    CTextObject text(font, "ab");
    text.RefreshVertices();
    // Half of 255 is 127.5, which is cut to 127, not rounded up.
    text.SetAlpha(0.5f);
    for (uint32_t i = 0; i < text.GetVertexCount(); ++i)
        EXPECT_EQ(text.GetVertices()[i].colour.a, 127);
    EXPECT_EQ(text.GetColourTop().a, 127);

    // The colours replace the halved alpha from above: the expected white and black both have
    // alpha 255.
    text.SetColours(kWhite, kBlack, 0);
    // Each quad is ordered top left, bottom left, top right, bottom right, top right, bottom left,
    // so even indices lie on the top edge and odd ones on the bottom.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(text.GetVertices()[i].colour, i % 2 == 0 ? kWhite : kBlack) << i;
    // The number is the glyph to start at: with 1, "a" keeps its gradient and "b" turns red.
    text.SetColour(kRed, 1);
    EXPECT_EQ(Coloured(text, kRed), Range(6, 12));

    // Distance-field fonts carry the gradient marker instead.
    CTextObject field(sdf, "ab");
    // The vertices stay white on top and black below whatever colours are set. Red therefore never
    // shows up in them, neither from SetColours nor from SetColour.
    field.RefreshVertices();
    field.SetColours(kRed, kBlack, 0);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(field.GetVertices()[i].colour, i % 2 == 0 ? kWhite : kBlack) << i;
    field.SetColour(kRed, 0);
    EXPECT_TRUE(Coloured(field, kRed).empty());
    EXPECT_EQ(field.GetShaderId(), StringHelper::HashFNV1a("sdf_font", 2166136261u, 16777619u));
}

TEST_F(TextColourTest, ColourOfText)
{
    CTextObject text(font, "ab ab");
    text.RefreshVertices();
    // Every occurrence is coloured. The space has no vertices, so the two pairs make four glyphs
    // and 24 vertices.
    text.SetColourOfText(kRed, "ab");
    EXPECT_EQ(Coloured(text, kRed), Range(0, 24));

    // The accented letter takes two bytes but one glyph. "ab" starts at byte 3 yet at glyph 1,
    // hence vertex 6: counting bytes would colour the wrong quads.
    CTextObject accented(font, "\xC3\xA9 ab");
    accented.RefreshVertices();
    accented.SetColourOfText(kRed, "ab");
    EXPECT_EQ(Coloured(accented, kRed), Range(6, 18));
    // An empty search text matches nothing, rather than matching at every position.
    accented.SetColourOfText(kBlack, "");
    EXPECT_TRUE(Coloured(accented, kBlack).empty());
}

TEST_F(TextColourTest, ColourBetweenTags)
{
    CTextObject text(font, "Tap [OK] now");
    // The tags are removed before the vertices are counted: "Tap" takes 0 to 17 and "OK" 18 to 29.
    // The vertices can be read without a call to RefreshVertices in between.
    text.SetColourBetweenTags(kRed, "[", "]");
    EXPECT_EQ(text.GetText(), "Tap OK now");
    EXPECT_EQ(Coloured(text, kRed), Range(18, 30));

    CTextObject star(font, "a *b* c");
    // With an empty end tag, the start tag also closes the span.
    star.SetColourBetweenTags(kRed, "*", "");
    EXPECT_EQ(star.GetText(), "a b c");
    EXPECT_EQ(Coloured(star, kRed), Range(6, 12));

    // An unmatched start tag stops the search but the tags are still removed.
    CTextObject open(font, "a [b");
    open.SetColourBetweenTags(kRed, "[", "]");
    EXPECT_EQ(open.GetText(), "a b");
    EXPECT_TRUE(Coloured(open, kRed).empty());
}

TEST_F(TextColourTest, RenderTransformsAndTintsACopy)
{
    CTextObject text(CVec2(100.0f, 50.0f), font, "a");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.SetColourMultiplier(1.0f, 1.0f, 1.0f, 0.5f);
    text.Render(true);
    SDrawn drawn = Capture();
    ASSERT_EQ(drawn.draws.size(), 1u);
    ASSERT_EQ(drawn.draws[0].size(), 6u);
    // Position 100 plus the quad's own offset of 1. The position is added only to the drawn copy.
    EXPECT_FLOAT_EQ(drawn.draws[0][0].x, 101.0f);
    EXPECT_FLOAT_EQ(drawn.draws[0][0].y, 50.0f);
    EXPECT_EQ(drawn.draws[0][0].colour.a, 127);
    // The stored vertices are untouched.
    EXPECT_FLOAT_EQ(text.GetVertices()[0].x, 1.0f);
    EXPECT_EQ(text.GetVertices()[0].colour.a, 255);

    text.SetHidden(true);
    text.Render(true);
    EXPECT_TRUE(Capture().draws.empty());
    // Hidden and shown are separate flags. This one is cleared first so that the next check
    // depends on SetShown alone.
    text.SetHidden(false);
    text.SetShown(false);
    text.Render(true);
    EXPECT_TRUE(Capture().draws.empty());
}

TEST_F(TextColourTest, BitmapShadowIsDrawnFirst)
{
    CTextObject text(font, "a");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.SetShadow(true, CVec2(2.0f, 3.0f), CRGBA(0, 0, 0, 128));
    text.Render(true);
    SDrawn drawn = Capture();
    // Shadow and text share one batch, with the shadow's six vertices in front so that the text is
    // painted over it. The shadow's x is the quad offset 1 plus 2, its y is 0 plus 3.
    ASSERT_EQ(drawn.draws.size(), 1u);
    ASSERT_EQ(drawn.draws[0].size(), 12u);
    EXPECT_FLOAT_EQ(drawn.draws[0][0].x, 3.0f);
    EXPECT_FLOAT_EQ(drawn.draws[0][0].y, 3.0f);
    EXPECT_EQ(drawn.draws[0][0].colour, CRGBA(0, 0, 0, 128));
    EXPECT_FLOAT_EQ(drawn.draws[0][6].x, 1.0f);
    EXPECT_EQ(drawn.draws[0][6].colour, kWhite);
}

TEST_F(TextColourTest, DistanceFieldUniformsAndShadowPass)
{
    CTextObject text(sdf, "a");
    text.SetColours(kRed, kBlack, 0);
    // Parameters are queued ahead of the draw they apply to, with channels scaled so that 255
    // becomes 1.0.
    text.Render(true);
    SDrawn drawn = Capture();
    EXPECT_EQ(drawn.sequence,
              (std::vector<std::string>{"ColourTop", "ColourBottom", "GradMarginTop", "GradMarginBottom", "draw6"}));
    // "ColourTop" receives the bottom colour.
    EXPECT_EQ(drawn.values[0], (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(drawn.values[1], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(text.GetShaderId(), StringHelper::HashFNV1a("sdf_font", 2166136261u, 16777619u));

    CTextObject outlined(sdf, "a");
    outlined.SetOutline(true, 0.25f, kRed);
    outlined.SetShadow(true, CVec2(1.0f, 1.0f), CRGBA(0, 0, 0, 255));
    outlined.Render(true);
    drawn = Capture();
    // Colours are uniforms here, so shadow and text need separate draws. The second pass sends
    // only the three colours again; the outline width and gradient margins from the first still
    // hold. That puts the shadow's outline colour at values[1] and the text's at values[6].
    EXPECT_EQ(drawn.sequence,
              (std::vector<std::string>{"OutlineWidth", "OutlineColour", "ColourTop", "ColourBottom", "GradMarginTop",
                                        "GradMarginBottom", "draw6", "OutlineColour", "ColourTop", "ColourBottom",
                                        "draw6"}));
    EXPECT_EQ(drawn.values[0], std::vector<float>{0.25f});
    // The shadow pass uses the shadow colour; the text pass the outline colour.
    EXPECT_EQ(drawn.values[1], (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(drawn.values[6], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(outlined.GetShaderId(), StringHelper::HashFNV1a("sdf_font_outline", 2166136261u, 16777619u));
    // Shadow first, offset by one unit.
    EXPECT_FLOAT_EQ(drawn.draws[0][0].x, drawn.draws[1][0].x + 1.0f);
}

// A faded text fades its shadow and outline with it: a text faded out leaves nothing on screen.
TEST_F(TextColourTest, TheAlphaFadesTheShadowAndTheOutlineToo)
{
    CTextObject text(font, "a");
    text.SetShadow(true, CVec2(2.0f, 3.0f), CRGBA(0, 0, 0, 128));
    struct Case
    {
        float alpha;
        std::uint8_t textAlpha, shadowAlpha;
    };
    // Half alpha turns 255 into 127 and the shadow's 128 into 64. The last case returns to 1 after
    // 0 and expects the full values back: fading must work from the original colours, not from
    // already faded ones.
    for (const Case &c : {Case{1.0f, 255, 128}, Case{0.5f, 127, 64}, Case{0.0f, 0, 0}, Case{1.0f, 255, 128}})
    {
        SCOPED_TRACE(c.alpha);
        text.SetAlpha(c.alpha);
        text.Render(true);
        const SDrawn drawn = Capture();
        ASSERT_EQ(drawn.draws.size(), 1u);
        ASSERT_EQ(drawn.draws[0].size(), 12u);
        EXPECT_EQ(drawn.draws[0][0].colour.a, c.shadowAlpha);
        EXPECT_EQ(drawn.draws[0][6].colour.a, c.textAlpha);
    }

    CTextObject outlined(sdf, "a");
    outlined.SetOutline(true, 0.25f, kRed);
    outlined.SetShadow(true, CVec2(1.0f, 1.0f), CRGBA(0, 0, 0, 255));
    outlined.SetAlpha(0.0f);
    outlined.Render(true);
    const SDrawn drawn = Capture();
    // One width, three colours and two margins for the shadow pass, then three colours for the
    // text pass. The loop skips 0, 4 and 5, which are not colours; the last float of a colour is
    // its alpha.
    ASSERT_EQ(drawn.values.size(), 9u);
    // The shadow pass's outline and colours, then the text pass's outline: all see-through.
    for (const std::size_t uniform : {1u, 2u, 3u, 6u, 7u, 8u})
        EXPECT_EQ(drawn.values[uniform].back(), 0.0f) << uniform;
}

// A distance-field font takes its colours as uniforms, so tagged glyphs get a pass of their own colour after
// the text's pass, in which they are empty; a shadow still covers every glyph; a new layout forgets them.
TEST_F(TextColourTest, DistanceFieldTaggedGlyphsAreDrawnInTheirOwnColour)
{
    CTextObject text(sdf, "a *bc* a");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.SetColours(kWhite, kBlack, 0);
    text.SetColourBetweenTags(kRed, "*", "");
    EXPECT_EQ(text.GetText(), "a bc a");
    EXPECT_TRUE(Coloured(text, kRed).empty()) << "the vertices keep the gradient marker";
    text.Render(true);
    SDrawn drawn = Capture();
    // Four visible glyphs give 24 vertices in the text's pass, and the tagged "b" and "c" give 12
    // in their own. The margins are not sent again.
    EXPECT_EQ(drawn.sequence, (std::vector<std::string>{"ColourTop", "ColourBottom", "GradMarginTop",
                                                        "GradMarginBottom", "draw24", "ColourTop", "ColourBottom",
                                                        "draw12"}));
    ASSERT_EQ(drawn.draws.size(), 2u);
    ASSERT_EQ(drawn.values.size(), 6u);
    // Top and bottom are both red: a tagged glyph has a flat colour, not the text's gradient.
    EXPECT_EQ(drawn.values[4], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(drawn.values[5], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    // "b" and "c" (vertices 6 to 17) are empty in the text's pass and whole in their own.
    for (size_t i = 6; i < 18; ++i)
    {
        EXPECT_FLOAT_EQ(drawn.draws[0][i].x, drawn.draws[0][6].x) << i;
        EXPECT_FLOAT_EQ(drawn.draws[0][i].y, drawn.draws[0][6].y) << i;
    }
    // The text sits at the origin with left and top alignment, so drawn and stored positions can
    // be compared directly.
    EXPECT_FLOAT_EQ(drawn.draws[1][0].x, text.GetVertices()[6].x);
    EXPECT_FLOAT_EQ(drawn.draws[1][11].x, text.GetVertices()[17].x);
    EXPECT_NE(drawn.draws[1][0].x, drawn.draws[1][6].x) << "two glyphs";

    // Faded: the tagged colour fades too. With a shadow: shadow, text, tagged.
    text.SetAlpha(0.5f);
    text.SetShadow(true, CVec2(1.0f, 1.0f), CRGBA(0, 0, 0, 255));
    text.Render(true);
    drawn = Capture();
    ASSERT_EQ(drawn.draws.size(), 3u);
    EXPECT_EQ(drawn.sequence.back(), "draw12");
    // Exactly 0.5, not 127 / 255 (about 0.498): the uniform's alpha does not pass through a byte.
    EXPECT_FLOAT_EQ(drawn.values.back()[3], 0.5f);
    EXPECT_NE(drawn.draws[0][12].x, drawn.draws[0][6].x) << "the shadow keeps the tagged glyphs";

    // A new layout (or a colour set over them) forgets the tagged colour.
    text.SetText("a bc a");
    text.Render(true);
    EXPECT_EQ(Capture().draws.size(), 2u) << "shadow and text only";
    text.SetShadow(false, CVec2(), CRGBA());
    text.SetText("a [bc] a");
    text.SetColourBetweenTags(kRed, "[", "]");
    // Starts at glyph 0 and so covers the tagged glyphs. Their separate pass disappears and one
    // draw is left.
    text.SetColour(kWhite, 0);
    text.Render(true);
    EXPECT_EQ(Capture().draws.size(), 1u);
}
