// Laying out a wrapped paragraph of about 2,000 characters in a text object,
// against a minimal layout of the same text: flat glyph and kerning tables,
// greedy wrapping at spaces, six vertices per visible glyph.

#include "PairedTimer.h"

#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Font/TextObject.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace
{
// The glyph range is half open: codes 32 to 126 get a glyph. kGlyphEnd also sizes the flat tables
// of CMinimalLayout, which index by character code without a check, so the benchmark text must
// stay below it.
constexpr uint32_t kFirstGlyph = 32;
constexpr uint32_t kGlyphEnd = 127;
constexpr size_t kParagraphLength = 2000;
// Advances run from 7 to 11, so before kerning a full line has room for 36 of the widest glyphs or
// 57 of the narrowest.
constexpr float kWrapWidth = 400.0f;
constexpr int kKerningPairsPerLetter = 20;

// Printable ASCII in a 16-pixel atlas font; with kerning, each letter has
// kKerningPairsPerLetter pairs with the letters before it.
boost::shared_ptr<SFontDefinition> MakeDefinition(bool kerning)
{
    auto definition = boost::make_shared<SFontDefinition>();
    definition->lineHeight = 18.0f;
    for (uint32_t c = kFirstGlyph; c < kGlyphEnd; ++c)
    {
        SFontCharacter glyph;
        glyph.id = c;
        // Sixteen cells to a row: 'A' (65) lands in column 1, row 4, so x is 16 and y is 64, and
        // its texture corner is 0.0625, 0.25 once divided by 256.
        glyph.x = static_cast<float>(c % 16) * 16.0f;
        glyph.y = static_cast<float>(c / 16) * 16.0f;
        // Widths cycle through 6 to 10, so line breaks depend on the actual characters and not
        // just on their count.
        glyph.width = 6.0f + static_cast<float>(c % 5);
        glyph.height = 12.0f;
        glyph.xoffset = 0.5f;
        glyph.yoffset = static_cast<float>(c % 3);
        glyph.xadvance = glyph.width + 1.0f;
        const float u = glyph.x / 256.0f;
        const float v = glyph.y / 256.0f;
        const float du = glyph.width / 256.0f;
        const float dv = glyph.height / 256.0f;
        glyph.topLeft[0] = u, glyph.topLeft[1] = v;
        glyph.bottomLeft[0] = u, glyph.bottomLeft[1] = v + dv;
        glyph.topRight[0] = u + du, glyph.topRight[1] = v;
        glyph.bottomRight[0] = u + du, glyph.bottomRight[1] = v + dv;
        if (kerning && c >= 'a' && c <= 'z')
        {
            // A step of 3 shares no factor with 26, so the pairs of one letter hit different
            // previous letters and none overwrites another. For 'a' (97) the first is 't' (97 % 26
            // = 19) with amount zero, the next 'w' with -0.25.
            for (int pair = 0; pair < kKerningPairsPerLetter; ++pair)
                glyph.kernings[static_cast<uint32_t>('a' + (c + pair * 3) % 26)] = -0.25f * static_cast<float>(pair % 4);
        }
        definition->characters[c] = glyph;
    }
    return definition;
}

std::string MakeParagraph()
{
    static const char *const kWords[] = {"the", "tower", "fires", "darts", "at", "every", "balloon", "that",
                                         "passes", "within", "range,", "and", "upgrades", "make", "it", "faster."};
    std::string text;
    // The length is tested before a word is added, so the text ends on a whole word and can run
    // slightly past kParagraphLength.
    for (size_t i = 0; text.size() < kParagraphLength; ++i)
    {
        if (!text.empty())
            text += ' ';
        // The i / 5 term shifts the pattern every fifth word, so the order does not simply repeat
        // every 16 words. It starts 0, 7, 14, 5, 12, 4: "the that it every upgrades at".
        text += kWords[(i * 7 + i / 5) % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    return text;
}

// The least a layout can do: glyphs and kerning read from flat tables.
class CMinimalLayout
{
public:
    explicit CMinimalLayout(const SFontDefinition &definition) : m_kerning(kGlyphEnd * kGlyphEnd, 0.0f)
    {
        for (const auto &[c, glyph] : definition.characters)
        {
            m_glyphs[c] = glyph;
            // The pairs move to the flat table, indexed by current character, then previous one;
            // the glyph copies don't need their own.
            m_glyphs[c].kernings.clear();
            for (const auto &[previous, amount] : glyph.kernings)
                m_kerning[c * kGlyphEnd + previous] = amount;
        }
        m_lineHeight = definition.lineHeight;
    }

    // Returns the visible glyph count; vertices must hold six per character.
    size_t Layout(const std::string &text, float width, std::vector<STexturedVertex> &vertices)
    {
        // Clearing keeps the capacity, so repeated layouts of the same text reuse the storage.
        m_lineEnds.clear();
        float pen = 0.0f;
        // Zero means the current line has no space to break at. A word wider than the line
        // therefore runs over instead of being split.
        size_t lastSpace = 0;
        float penAtSpace = 0.0f;
        uint32_t previous = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const uint32_t c = static_cast<uint8_t>(text[i]);
            if (c == ' ')
            {
                lastSpace = i;
                penAtSpace = pen;
            }
            const float advance = Advance(c, previous);
            // The break is found only once a character overflows, by which time part of the next
            // word is already counted in pen.
            if (pen + advance > width && lastSpace != 0)
            {
                m_lineEnds.push_back(lastSpace);
                // Rebases pen to the new line by removing everything up to and including the
                // space. With 380 before the space, a space advance of 9 and pen at 398, the new
                // line already holds 9. If the space itself overflows, pen goes to minus its
                // advance and the addition below brings it back to zero.
                pen -= penAtSpace + Advance(' ', 0);
                lastSpace = 0;
            }
            pen += advance;
            previous = c;
        }
        m_lineEnds.push_back(text.size());

        STexturedVertex *out = vertices.data();
        const CRGBA white(255, 255, 255, 255);
        size_t begin = 0;
        float y = 0.0f;
        for (size_t end : m_lineEnds)
        {
            pen = 0.0f;
            // No pair has 0 as its previous character, so the first glyph of a line gets no
            // kerning.
            previous = 0;
            for (size_t i = begin; i < end; ++i)
            {
                const uint32_t c = static_cast<uint8_t>(text[i]);
                const SFontCharacter &glyph = m_glyphs[c];
                // Kerning is applied before the quad is placed, so it moves this glyph as well as
                // those after it.
                pen += m_kerning[c * kGlyphEnd + previous];
                if (c != ' ')
                {
                    const float left = pen + glyph.xoffset;
                    const float right = left + glyph.width;
                    const float top = y + glyph.yoffset;
                    const float bottom = top + glyph.height;
                    out[0] = {left, top, white, glyph.topLeft[0], glyph.topLeft[1]};
                    out[1] = {left, bottom, white, glyph.bottomLeft[0], glyph.bottomLeft[1]};
                    out[2] = {right, top, white, glyph.topRight[0], glyph.topRight[1]};
                    out[3] = {right, bottom, white, glyph.bottomRight[0], glyph.bottomRight[1]};
                    // The second triangle reuses the top right and bottom left corners, completing
                    // the quad from 3, 2, 1.
                    out[4] = out[2];
                    out[5] = out[1];
                    out += 6;
                }
                pen += glyph.xadvance;
                previous = c;
            }
            // Skips the space the line was broken at; it belongs to neither line.
            begin = end + 1;
            y += m_lineHeight;
        }
        return static_cast<size_t>(out - vertices.data()) / 6;
    }

private:
    float Advance(uint32_t c, uint32_t previous) const
    {
        return m_glyphs[c].xadvance + m_kerning[c * kGlyphEnd + previous];
    }

    SFontCharacter m_glyphs[kGlyphEnd];
    std::vector<float> m_kerning;
    std::vector<size_t> m_lineEnds;
    float m_lineHeight = 0.0f;
};

// Counter "ratio": the text object's layout over the minimal one, in thread
// CPU time; the goal is at most 3, kerning or not.
void LayOutParagraph(benchmark::State &state, bool kerning)
{
    const boost::shared_ptr<SFontDefinition> definition = MakeDefinition(kerning);
    auto font = boost::make_shared<CFont>("bench", definition, false, CRGBA(0, 0, 0, 255), 1.0f, 0.0f);
    const std::string paragraph = MakeParagraph();
    CTextObject text(font, paragraph);
    CMinimalLayout minimal(*definition);
    // Sized for every character, spaces included, which is more than Layout writes because spaces
    // produce no vertices.
    std::vector<STexturedVertex> vertices(paragraph.size() * 6);
    CPairedTimer timer;
    size_t glyphs = 0;
    for (auto _ : state)
    {
        timer.Measured([&] {
            text.SetWrapWidth(true, kWrapWidth);
            text.RefreshVertices();
            benchmark::DoNotOptimize(text.GetGlyphRecords().data());
        });
        timer.Reference([&] {
            glyphs = minimal.Layout(paragraph, kWrapWidth, vertices);
            benchmark::DoNotOptimize(vertices.data());
            // Makes the vertex writes count as observed, so the compiler cannot drop the reference
            // work.
            benchmark::ClobberMemory();
        });
    }
    timer.Report(state, static_cast<double>(paragraph.size()));
    state.counters["glyphs"] = static_cast<double>(text.GetGlyphRecords().size());
    // Counts the quads written by the last reference pass, without spaces.
    state.counters["reference_glyphs"] = static_cast<double>(glyphs);
    state.counters["lines"] = static_cast<double>(text.GetLineCount());
}

void BM_TextLayout(benchmark::State &state)
{
    // Without kerning the reference still reads its table, now all zeros, so its work per
    // character is the same in both benchmarks.
    LayOutParagraph(state, false);
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutWithKerning(benchmark::State &state)
{
    LayOutParagraph(state, true);
}
BENCHMARK(BM_TextLayoutWithKerning)->Unit(benchmark::kMicrosecond);
}
