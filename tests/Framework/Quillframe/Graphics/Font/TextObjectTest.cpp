/*
 * Checks how text objects break, measure and place text, using a small test font whose round
 * metrics let the expected numbers be worked out by hand. SplitIntoLines is tested on its own
 * first, then through objects that truncate, wrap, shrink or align their text. Changes to an
 * object show in its vertices after RefreshVertices, so most tests set up the object, refresh and
 * then read vertices or sizes. Sizes are measured over the visible quads, whereas line widths add
 * up the glyph advances.
 */
#include "Graphics/Font/TextObject.h"

#include "FontTestSupport.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

using font_test::SFontFixture;

namespace
{
// Lines and widths run in parallel, one entry per expected line. A width of 0 turns wrapping off.
struct SSplitCase
{
    const char *name;
    std::string text;
    uint32_t width;
    std::vector<std::string> lines;
    std::vector<int32_t> widths;
};

// Comparing whole lists also catches a wrong number of lines.
std::vector<std::string> Texts(const std::vector<STextLine> &lines)
{
    std::vector<std::string> texts;
    for (const STextLine &line : lines)
        texts.push_back(line.text);
    return texts;
}

std::vector<int32_t> Widths(const std::vector<STextLine> &lines)
{
    std::vector<int32_t> widths;
    for (const STextLine &line : lines)
        widths.push_back(line.width);
    return widths;
}

class TextObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = fixture.Load("main", "test");
        ASSERT_TRUE(font);
    }

    SFontFixture fixture;
    boost::shared_ptr<CFont> font;
};
}

// Fixture metrics: a, b, e, l, w, x advance 10 (quads 8 x 10 at x offset 1),
// space and "-" 5, W 120, kerning of b after a -2, line height 10.
TEST_F(TextObjectTest, SplitIntoLinesTable)
{
    // Widths are sums of advances. "ab" is 10 + 10 - 2 = 18, and the tab row 20 + 8 x 5 + 10 = 70.
    // A line may fill the limit exactly: five x make 50, the sixth starts a new line. "aa bb"
    // reaches 35 at its first b, over 30, so it breaks at the space and drops it; a no-break space
    // stays and adds its 5. An overwide character after a line feed leaves an empty line before
    // it, but not at the start of the text.
    const SSplitCase cases[] = {
        {"kerning", "ab", 0, {"ab"}, {18}},
        {"line feed", "a\nb", 0, {"a", "b"}, {10, 10}},
        {"trailing line feed", "a\n", 0, {"a"}, {10}},
        {"space removed at the wrap", "aa bb", 30, {"aa", "bb"}, {20, 20}},
        {"break after hyphen", "well-well", 50, {"well-", "well"}, {45, 40}},
        {"long word breaks at the overflowing character", "xxxxxxx", 50, {"xxxxx", "xx"}, {50, 20}},
        {"wide character after a line feed", "x\nW", 100, {"x", "", "W"}, {10, 0, 120}},
        {"wide first character stays on the first line", "Wx", 100, {"W", "x"}, {120, 10}},
        {"tab is eight spaces", "aa\tb", 0, {"aa\tb"}, {70}},
        {"no-break space is a break opportunity", "aa\xC2\xA0" "bb", 30, {"aa\xC2\xA0", "bb"}, {25, 20}},
        {"empty", "", 50, {}, {}},
    };
    for (const SSplitCase &c : cases)
    {
        const std::vector<STextLine> lines =
            CTextObject::SplitIntoLines(*font, c.text, 8, c.width, false, "", true, CVec2(0.0f, 0.0f));
        EXPECT_EQ(Texts(lines), c.lines) << c.name;
        EXPECT_EQ(Widths(lines), c.widths) << c.name;
    }
}

TEST_F(TextObjectTest, SplitIntoLinesTruncates)
{
    // The suffix counts towards the limit. Three x and "-" make 35; a fourth x would make 45, over
    // 42. The text after the line feed is lost too.
    std::vector<STextLine> lines = CTextObject::SplitIntoLines(*font, "xxxxxxx\nab", 8, 42, true, "-", true, CVec2());
    EXPECT_EQ(Texts(lines), std::vector<std::string>{"xxx-"});
    EXPECT_EQ(Widths(lines), std::vector<int32_t>{35});
    // Short enough: cut only at the line feed.
    lines = CTextObject::SplitIntoLines(*font, "xx\nab", 8, 42, true, "-", true, CVec2());
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"xx", "ab"}));

    CTextObject text(font, "xxxxxxx\nab");
    text.TruncateWithSuffix("-", 42.0f);
    EXPECT_EQ(text.GetText(), "xxx-");
    CTextObject wrapped(font, "aa bb");
    // Returns whether anything was cut. "aa bb" is 45 wide and fits in 100; at 30 only the first
    // wrapped line is kept.
    EXPECT_FALSE(wrapped.TruncateToFirstLine(100.0f));
    EXPECT_TRUE(wrapped.TruncateToFirstLine(30.0f));
    EXPECT_EQ(wrapped.GetText(), "aa");
}

TEST_F(TextObjectTest, InvalidUtf8BecomesDash)
{
    CLogCapture log;
    // A byte that can never occur in UTF-8, a two-byte sequence cut short, and an encoded
    // surrogate. One bad sequence replaces the entire text, including the valid "ok" in front of
    // it.
    for (const char *bad : {"\xff", "ab\xC3", "\xED\xA0\x80"})
    {
        CTextObject text(font, bad);
        EXPECT_EQ(text.GetText(), "-");
        text.SetText(std::string("ok") + bad);
        EXPECT_EQ(text.GetText(), "-");
    }
    EXPECT_NE(log.Text().find("Invalid string error"), std::string::npos);
    EXPECT_EQ(CTextObject::ErrorAndFixIfInvalidText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(TextObjectTest, EmptyTextAndEmptyFont)
{
    CTextObject text(font, "");
    text.RefreshVertices();
    EXPECT_EQ(text.GetVertexCount(), 0u);
    EXPECT_EQ(text.GetLineCount(), 0u);
    EXPECT_FLOAT_EQ(text.GetWidth(), 0.0f);

    CLogCapture log;
    // A null font is refused with a log entry and the old font stays in place.
    text.SetFont(boost::shared_ptr<CFont>());
    EXPECT_EQ(text.GetFont(), font);
    EXPECT_NE(log.Text().find("Attempting to set font of text object to NULL"), std::string::npos);
}

TEST_F(TextObjectTest, VerticesAlignmentAndSize)
{
    CTextObject text(font, "a b");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.RefreshVertices();
    ASSERT_EQ(text.GetVertexCount(), 12u);
    const STexturedVertex *v = text.GetVertices();
    // a at pen 0, b at pen 15; quads from x offset 1, 8 wide, 10 high; TL, BL, TR, BR, TR, BL.
    const float expected[6][2] = {{1, 0}, {1, 10}, {9, 0}, {9, 10}, {9, 0}, {1, 10}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(v[6].x, 16.0f);
    // Measured from the left edge of the first quad (1) to the right edge of the last (15 + 9 =
    // 24). The advances would add up to 25.
    EXPECT_FLOAT_EQ(text.GetWidth(), 23.0f);
    EXPECT_FLOAT_EQ(text.GetHeight(), 10.0f);
    // Edges lie a full size away from the position on each side.
    text.SetPosition(100.0f, 50.0f);
    // 100 - 23, and on the other side 100 + 23, even though the text is aligned left.
    EXPECT_FLOAT_EQ(text.GetLeft(), 77.0f);
    EXPECT_FLOAT_EQ(text.GetRight(), 123.0f);
    EXPECT_FLOAT_EQ(text.GetTop(), 40.0f);
    EXPECT_EQ(text.GetShaderId(), StringHelper::HashFNV1a("default", 2166136261u, 16777619u));
    ASSERT_NE(text.GetTexture(), nullptr);
    EXPECT_EQ(text.GetTexture()->GetName(), "test_0");

    // Right alignment uses the integer line width; 3 lines centred with spacing 2.
    CTextObject lines(font, "a\nb\nab");
    lines.SetSpacing(CVec2(0.0f, 2.0f));
    lines.SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    lines.RefreshVertices();
    ASSERT_EQ(lines.GetLineCount(), 3u);
    // Each line is aligned by its own width: the first is 10 wide, so its pen starts at -10 and
    // the quad 1 further right. The block's widest line, at 18, plays no part.
    EXPECT_FLOAT_EQ(lines.GetVertices()[0].x, -10.0f + 1.0f);
    // -(2 x 2 + 1.5 x line height)
    EXPECT_FLOAT_EQ(lines.GetVertices()[0].y, -19.0f);
    // One line down is the line height of 10 plus the spacing of 2.
    EXPECT_FLOAT_EQ(lines.GetVertices()[6].y, -19.0f + 12.0f);
    EXPECT_FLOAT_EQ(lines.GetLineWidth(2), 18.0f);
    // An index past the last line gives -1 instead of failing.
    EXPECT_FLOAT_EQ(lines.GetLineWidth(5), -1.0f);
}

TEST_F(TextObjectTest, LegacyFlooringAndTabs)
{
    // Font scale 1.06: half a line is 5.3 units.
    SLanguageFont info = SFontFixture::Info("scaled", "test");
    info.scale = 1.06f;
    fixture.fonts->LoadFonts({info});
    CTextObject text(fixture.fonts->GetFont("scaled"), "a");
    text.RefreshVertices();
    EXPECT_FLOAT_EQ(text.GetVertices()[0].y, -5.3f);
    CTextObject::SetLegacyTextFlooring(true);
    text.SetText("a");
    text.RefreshVertices();
    // The setting is static and would carry over into the tests that follow, so it is reset before
    // anything is checked.
    CTextObject::SetLegacyTextFlooring(false);
    // The size is cut towards zero: flooring -5.3 itself would give -6.
    EXPECT_FLOAT_EQ(text.GetVertices()[0].y, -5.0f);

    CTextObject tab(font, "\tb");
    tab.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    tab.RefreshVertices();
    ASSERT_EQ(tab.GetVertexCount(), 6u);
    // The tab moves the pen by 8 x 5 = 40 and has no quad of its own, so the first vertex already
    // belongs to "b".
    EXPECT_FLOAT_EQ(tab.GetVertices()[0].x, 41.0f);
}

TEST_F(TextObjectTest, WrapWidthAndGlyphRects)
{
    CTextObject text(font, "aa bb");
    text.SetWrapWidth(true, 30.9f);
    EXPECT_EQ(text.GetWrappedText(), "aa\nbb");
    // A width below one behaves like 0, which means no wrapping, and does not put each character
    // on its own line.
    text.SetWrapWidth(true, 0.9f);
    EXPECT_EQ(text.GetWrappedText(), "aa bb");

    CTextObject glyphs(font, "aab");
    glyphs.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    glyphs.RefreshVertices();
    CTextObject::SGlyphRect rect;
    // The match starts at the second a: pen 10 plus offset 1 gives 11. Kerning puts b at pen 18,
    // so its quad ends at 18 + 9 = 27.
    ASSERT_TRUE(glyphs.FindGlyphRect("ab", rect));
    EXPECT_FLOAT_EQ(rect.left, 11.0f);
    EXPECT_FLOAT_EQ(rect.right, 27.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 10.0f);
    EXPECT_FALSE(glyphs.FindGlyphRect("ba", rect));
    // A failed search resets the rectangle; the 27 from the previous match is gone.
    EXPECT_FLOAT_EQ(rect.right, 0.0f);
}

TEST_F(TextObjectTest, ShrinkToWidth)
{
    CTextObject text(font, "xxxxxxxxxx");
    text.ShrinkToWidth(50.0f, 0.1f);
    EXPECT_LE(text.GetScaledWidth(), 50.0f + 1e-3f);
    // The scale comes from the visible width: ten x advance by 100 but their quads cover only 98.
    EXPECT_NEAR(text.GetScale().x, 50.0f / 98.0f, 1e-4f);

    // Too small a scale: wraps at the minimum scale instead.
    CTextObject words(font, "xxxxx xxxxx");
    // Fitting 103 visible units into 30 needs a scale of about 0.29, below the minimum of 0.5. At
    // 0.5 each word is 25 wide and fits on a line of its own.
    words.ShrinkToWidth(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(words.GetScale().x, 0.5f);
    EXPECT_EQ(words.GetLineCount(), 2u);
}

TEST_F(TextObjectTest, DefinitionSwapShowsAtNextRefresh)
{
    CTextObject text(font, "a");
    text.RefreshVertices();
    EXPECT_EQ(text.GetVertexCount(), 6u);
    // Loads another definition under the id the text object's font already has. The object is not
    // given a new font, yet its next layout uses the new glyphs.
    fixture.fonts->LoadFonts({SFontFixture::Info("main", "nospace")});
    text.SetText("b");
    text.RefreshVertices();
    // The new definition has no "b": an all-zero quad.
    ASSERT_EQ(text.GetVertexCount(), 6u);
    EXPECT_FLOAT_EQ(text.GetWidth(), 0.0f);
}

// Wide spaces count as whitespace whatever their encoding length, and a new
// layout of as many glyphs, in the same object, gives the vertices a fresh
// object gives.
TEST_F(TextObjectTest, NonAsciiSpacesAndRelayoutOfTheSameGlyphCount)
{
    // The literal is split because a hex escape takes in every hex digit that follows: "\xA0b"
    // would be read as one escape.
    CTextObject text(font, "a\xC2\xA0"
                           "b\xE3\x80\x80x");
    text.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.RefreshVertices();
    ASSERT_EQ(text.GetVertexCount(), 18u);
    std::vector<uint32_t> shown;
    for (const CTextObject::SCharRenderInfo &glyph : text.GetGlyphRecords())
        shown.push_back(glyph.codePoint);
    EXPECT_EQ(shown, (std::vector<uint32_t> {'a', 'b', 'x'}));

    // Again three visible glyphs and 18 vertices, so the count alone would not reveal vertices
    // left over from the previous layout. Exact comparison works because both objects lay out the
    // same text in the same way.
    text.SetText("wa\nb");
    text.RefreshVertices();
    CTextObject fresh(font, "wa\nb");
    fresh.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    fresh.RefreshVertices();
    ASSERT_EQ(text.GetVertexCount(), fresh.GetVertexCount());
    for (uint32_t i = 0; i < fresh.GetVertexCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.GetVertices()[i].x, fresh.GetVertices()[i].x);
        EXPECT_EQ(text.GetVertices()[i].y, fresh.GetVertices()[i].y);
        EXPECT_EQ(text.GetVertices()[i].u, fresh.GetVertices()[i].u);
        EXPECT_EQ(text.GetVertices()[i].colour, fresh.GetVertices()[i].colour);
    }
    EXPECT_EQ(text.GetWidth(), fresh.GetWidth());
    EXPECT_EQ(text.GetHeight(), fresh.GetHeight());
}
