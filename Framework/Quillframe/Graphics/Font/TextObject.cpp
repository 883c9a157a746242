/*
 * Lays out UTF-8 text as textured quads and submits them, with shadow, outline and coloured parts,
 * to the render batches. Setters that affect the layout only mark it dirty; RefreshVertices then
 * splits the text into lines, writes six vertices per visible glyph and reapplies the colours.
 * Render refreshes when needed and transforms the batch's copy, so m_vertices stays in object
 * space. A vertex index divided by six is the index of a visible glyph, whitespace not counted,
 * and the colour methods build on that numbering. Colours given to parts of the text last until
 * the next refresh.
 */
#include "Graphics/Font/TextObject.h"

#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

uint32_t g_TextRefreshCount = 0;
// When set, RefreshVertices rounds the vertical offset of the text block down to a whole unit
// before applying the alignment.
bool CTextObject::s_legacyFlooring = false;

namespace
{
// GL uniform types of the distance-field parameters.
constexpr uint32_t kGLFloat = 0x1406;
constexpr uint32_t kGLFloatVec4 = 0x8B52;

size_t ShaderId(const char *name)
{
    return StringHelper::HashFNV1a(name, 2166136261u, 16777619u);
}

bool IsAsciiSpace(char c)
{
    return c == '\t' || c == '\n' || c == ' ';
}

// Code points of text that callers guarantee to be valid; anything invalid is replaced.
std::vector<uint32_t> Decode(const std::string &text)
{
    // utf8to32 throws on malformed input, so the repair has to come first.
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::vector<uint32_t> codePoints;
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(codePoints));
    return codePoints;
}

// Code points and, of them, whitespace in [begin, end) of text, counted as
// Decode would give them.
void CountCodePoints(const std::string &text, size_t begin, size_t end, uint32_t &codePoints, uint32_t &whitespace)
{
    codePoints = 0;
    whitespace = 0;
    auto count = [&](uint32_t c) {
        ++codePoints;
        whitespace += StringHelper::IsWhitespace(c) ? 1 : 0;
    };
    const auto first = text.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = text.begin() + static_cast<std::ptrdiff_t>(end);
    // ASCII first, in one pass: a byte each.
    uint8_t high = 0;
    // The variable high gathers the bits of all bytes. If it stays below 0x80, the range is pure
    // ASCII and the counts stand. Otherwise this pass has counted bytes, not code points, so both
    // totals are reset and taken again.
    for (auto it = first; it != last; ++it)
    {
        const auto byte = static_cast<uint8_t>(*it);
        high |= byte;
        count(byte);
    }
    if (high < 0x80)
        return;
    codePoints = 0;
    whitespace = 0;
    // unchecked::next does not validate what it reads and could run past the end on a cut-off
    // sequence, so a malformed range is counted through Decode instead.
    if (utf8::find_invalid(first, last) != last)
    {
        for (uint32_t c : Decode(text.substr(begin, end - begin)))
            count(c);
        return;
    }
    for (auto it = first; it != last;)
        count(utf8::unchecked::next(it));
}

// Gives the number of quads a byte range takes up in the vertex array: "a b" has 3 code points, 1
// of them whitespace, so 2. Times six, it turns a byte position into a vertex index.
uint32_t VisibleGlyphs(const std::string &text, size_t begin, size_t end)
{
    uint32_t codePoints = 0;
    uint32_t whitespace = 0;
    CountCodePoints(text, begin, end, codePoints, whitespace);
    return codePoints - whitespace;
}

// Font units to object units: the font's scale times its atlas's sprite scale.
float Metric(const CFont &font)
{
    return font.GetScale() * font.GetPageSpriteScale();
}

// Pen advance of c following p; a tab advances tabSize spaces.
float Advance(const CFontGlyphs &glyphs, uint32_t c, uint32_t p, int32_t tabSize, bool useFallback, float metric,
              const CVec2 &spacing)
{
    // Kerning is scaled, spacing.x is not: with xadvance 10, kerning -1, metric 0.5 and spacing.x
    // 2 the pen moves 6.5. A tab multiplies only xadvance. generate_draw_vertices moves its pen by
    // the same sum; if the two drift apart, wrapping and alignment no longer match what is drawn.
    const bool tab = c == '\t';
    const SFontCharacter &glyph = glyphs.Get(tab ? ' ' : c, useFallback);
    return (glyph.xadvance * static_cast<float>(tab ? tabSize : 1) + glyphs.GetKerning(glyph, p)) * metric + spacing.x;
}

// utf8::unchecked::next, with ASCII read in line.
uint32_t NextCodePoint(std::string::const_iterator &it)
{
    const auto byte = static_cast<uint8_t>(*it);
    if (byte < 0x80)
    {
        ++it;
        return byte;
    }
    return utf8::unchecked::next(it);
}

// The code point that ends just before byte position, or 0 at the start.
uint32_t CodePointBefore(const std::string &text, size_t position, size_t lineStart)
{
    // Returning 0 at the line start keeps the first character from being kerned against the line
    // above. Any other position must lie on a code point boundary, as unchecked::prior does not
    // check.
    if (position <= lineStart)
        return 0;
    auto it = text.begin() + static_cast<std::ptrdiff_t>(position);
    return utf8::unchecked::prior(it);
}

// Gives the limit that SplitIntoLines takes, where 0 means no limit: 99.8 becomes 99, and anything
// below 1 becomes 0. The negated comparison also catches NaN, and large widths are capped because
// converting an out-of-range float is undefined.
uint32_t WholeWidth(float width)
{
    if (!(width >= 1.0f))
        return 0;
    if (width >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(width);
}

// Truncated toward zero; hostile font metrics can push widths out of range.
int32_t TruncateWidth(float width)
{
    // NaN fails every ordered comparison and so lands here, where width != width picks it out.
    if (!(width > static_cast<float>(std::numeric_limits<int32_t>::min())))
        return width != width ? 0 : std::numeric_limits<int32_t>::min();
    // As a float the maximum rounds up to 2147483648, so a width that passes this strict test is
    // at most 2147483520 and converts without overflow.
    if (!(width < static_cast<float>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(width);
}

// Clamps before narrowing, since converting a float beyond the range of uint8_t is undefined. 200
// times 1.5 gives 255, 255 times 0.5 gives 127, and a negative or NaN product gives 0.
uint8_t TintByte(uint8_t value, float multiplier)
{
    const float scaled = static_cast<float>(value) * multiplier;
    return scaled > 0.0f ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
}

// The count must be 1 or 4, as anything but 1 is announced as a vec4. The values are copied into a
// block that is handed to QueueShaderParameter and not freed here, so callers can pass the address
// of a local. If the allocation fails, the parameter is not queued.
void QueueFloats(size_t shaderId, const char *name, const float *values, uint32_t count)
{
    const uint32_t size = count * static_cast<uint32_t>(sizeof(float));
    void *data = std::malloc(size);
    if (data == nullptr)
        return;
    std::memcpy(data, values, size);
    QueueShaderParameter(shaderId, name, data, size, count == 1 ? kGLFloat : kGLFloatVec4);
}
}

CTextObject::CTextObject()
{
}

CTextObject::CTextObject(const boost::shared_ptr<CFont> &font, const std::string &text)
{
    SetFont(font);
    m_text = ErrorAndFixIfInvalidText(text);
}

CTextObject::CTextObject(const CVec2 &position, const boost::shared_ptr<CFont> &font, const std::string &text)
{
    CBasePositionableObject::SetPosition(position);
    SetFont(font);
    m_text = ErrorAndFixIfInvalidText(text);
}

CTextObject::~CTextObject() = default;

// utf8::next throws at the first malformed sequence, so reaching the end proves the whole text
// valid. The constructors that take text and SetText store only what this returns, which is what
// lets the layout read m_text with unchecked iterators. A text that fails is replaced as a whole
// by "-".
std::string CTextObject::ErrorAndFixIfInvalidText(std::string text)
{
    try
    {
        auto it = text.begin();
        while (it != text.end())
            utf8::next(it, text.end());
        return text;
    }
    catch (const utf8::exception &error)
    {
        const std::string message =
            StringHelper::Format("Invalid string error %s for string %s", error.what(), text.c_str());
        QXAssert(false, message.c_str());
        return "-";
    }
}

void CTextObject::SetFont(const boost::shared_ptr<CFont> &font)
{
    if (!font)
    {
        QX_PRINT("Attempting to set font of text object to NULL, please don't do that!");
        return;
    }
    m_font = font;
    // The font's outline settings replace those of an earlier SetOutline, so an outline particular
    // to this text has to be set after its font.
    m_outline = font->HasOutline();
    m_outlineColour = font->GetOutlineColour();
    m_outlineThickness = font->GetOutlineThickness();
    m_textDirty = true;
}

void CTextObject::SetText(const std::string &text)
{
    m_text = ErrorAndFixIfInvalidText(text);
    m_textDirty = true;
}

void CTextObject::SetHorizontalAlignment(SPRITE_ALIGNMENT alignment)
{
    CRenderableTextureObject::SetHorizontalAlignment(alignment);
    m_textDirty = true;
}

void CTextObject::SetVerticalAlignment(SPRITE_ALIGNMENT alignment)
{
    CRenderableTextureObject::SetVerticalAlignment(alignment);
    m_textDirty = true;
}

void CTextObject::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    CRenderableTextureObject::SetAlignment(horizontal, vertical);
    m_textDirty = true;
}

void CTextObject::SetWrapWidth(bool wrap, float width)
{
    m_wrap = wrap;
    m_wrapWidth = width;
    m_textDirty = true;
}

// Shadow, outline and gradient margins are read when the text is drawn and do not move any glyph,
// so their setters leave m_textDirty alone.
void CTextObject::SetShadow(bool shadow, const CVec2 &offset, const CRGBA &colour)
{
    m_shadow = shadow;
    m_shadowOffset = offset;
    m_shadowColour = colour;
}

void CTextObject::SetOutline(bool outline, float thickness, const CRGBA &colour)
{
    m_outline = outline;
    m_outlineThickness = thickness;
    m_outlineColour = colour;
}

void CTextObject::SetGradientMargins(float top, float bottom)
{
    m_gradMarginTop = top;
    m_gradMarginBottom = bottom;
}

// The extent uses the absolute scale, so left remains the smaller x when a negative scale mirrors
// the text, while the alignment offset flips with the sign. None of the four edge getters lays out
// dirty text: after a change, RefreshVertices has to run first.
float CTextObject::GetLeft() const
{
    return m_position.x + m_alignOffsetX * m_scaleX - std::fabs(m_scaleX) * m_width;
}

float CTextObject::GetTop() const
{
    return m_position.y + m_alignOffsetY * m_scaleY - std::fabs(m_scaleY) * m_height;
}

float CTextObject::GetRight() const
{
    return m_position.x + m_alignOffsetX * m_scaleX + std::fabs(m_scaleX) * m_width;
}

float CTextObject::GetBottom() const
{
    return m_position.y + m_alignOffsetY * m_scaleY + std::fabs(m_scaleY) * m_height;
}

// Covers outline and shadow only; the target keeps its own font, text colours and gradient
// margins. Its layout does not depend on these values, so it is not marked dirty.
void CTextObject::CopyDisplaySettings(CTextObject &target) const
{
    target.m_outline = m_outline;
    target.m_outlineThickness = m_outlineThickness;
    target.m_outlineColour = m_outlineColour;
    target.m_shadow = m_shadow;
    target.m_shadowOffset = m_shadowOffset;
    target.m_shadowColour = m_shadowColour;
}

std::vector<STextLine> CTextObject::SplitIntoLines(const CFont &font, const std::string &text, int32_t tabSize,
                                                   uint32_t maximumWidth, bool truncate, const std::string &suffix,
                                                   bool useFallback, const CVec2 &spacing)
{
    return SplitIntoLines(font, CFontGlyphs(font), text, tabSize, maximumWidth, truncate, suffix, useFallback,
                          spacing);
}

// Breaks lines greedily in one pass: characters join the current line until the next one would
// exceed maximumWidth, and the line is then cut at its last break opportunity, or right before
// that character if it has none. With maximumWidth 0 only newlines break. With truncate set,
// nothing wraps and the suffix replaces what does not fit. The text must be valid UTF-8, since it
// is read unchecked.
std::vector<STextLine> CTextObject::SplitIntoLines(const CFont &font, const CFontGlyphs &glyphs,
                                                   const std::string &text, int32_t tabSize, uint32_t maximumWidth,
                                                   bool truncate, const std::string &suffix, bool useFallback,
                                                   const CVec2 &spacing)
{
    std::vector<STextLine> lines;
    const float metric = Metric(font);
    const float heightStep = font.GetLineHeight() + spacing.y;
    const float limit = static_cast<float>(maximumWidth);
    auto advance = [&](uint32_t c, uint32_t p) {
        return Advance(glyphs, c, p, tabSize, useFallback, metric, spacing);
    };
    auto emit = [&](float y, float width, std::string lineText) {
        lines.push_back(STextLine{CVec2(0.0f, y), TruncateWidth(width), std::move(lineText)});
    };
    const std::vector<uint32_t> suffixCodePoints = truncate ? Decode(suffix) : std::vector<uint32_t>();

    float y = 0.0f;
    // lineWidth runs from the line's start to the current character, and sinceBreak is the part of
    // it after lastBreak. Keeping both lets a wrap move an unfinished word down without measuring
    // it again.
    float lineWidth = 0.0f;
    float sinceBreak = 0.0f;
    size_t lineStart = 0;
    size_t lastBreak = 0;
    uint32_t previous = 0;
    auto it = text.begin();
    while (it != text.end())
    {
        const size_t q = static_cast<size_t>(it - text.begin());
        const uint32_t c = NextCodePoint(it);
        if (c == '\n')
        {
            // The line is emitted even when empty, so consecutive newlines keep their blank lines.
            // Clearing previous stops kerning across the line end.
            emit(y, lineWidth, text.substr(lineStart, q - lineStart));
            y += heightStep;
            lineWidth = sinceBreak = 0.0f;
            lineStart = lastBreak = static_cast<size_t>(it - text.begin());
            previous = 0;
            continue;
        }
        const uint32_t measured = c == '\t' ? ' ' : c;
        // A line can break before whitespace and after whitespace or a hyphen, so a hyphen stays
        // on the upper line.
        if (StringHelper::IsWhitespace(measured) || StringHelper::IsWhitespace(previous) || previous == '-')
        {
            lastBreak = q;
            sinceBreak = 0.0f;
        }
        const float a = advance(c, previous);
        if (maximumWidth != 0 && truncate)
        {
            // Each character must leave room for the suffix, which is kerned against the last
            // character kept. With a limit of 50, advances of 10 and a suffix 15 wide, "abcdef"
            // reaches 30 after c; d would need 30 + 10 + 15 = 55, so "abc" plus the suffix is
            // emitted with width 45.
            float suffixWidth = 0.0f;
            uint32_t before = previous;
            for (uint32_t s : suffixCodePoints)
            {
                suffixWidth += advance(s, before);
                before = s;
            }
            if (lineWidth + a + suffixWidth > limit)
            {
                emit(y, lineWidth + suffixWidth, text.substr(lineStart, q - lineStart) + suffix);
                return lines;
            }
        }
        // The very first character of the text stays on the first line even when it alone is too wide.
        else if (maximumWidth != 0 && lineWidth + a > limit && q != 0)
        {
            // Take a limit of 50 and advances of 10 for "ab cdef". At e, lineWidth is 50,
            // sinceBreak 20 and lastBreak 3, so the cut moves back to byte 3 and the 20 of "cd" is
            // carried to the next line. Trimming the space leaves "ab" with width 20.
            size_t breakAt = q;
            float carried = 0.0f;
            // When the two widths are equal, nothing on the line precedes the last break; a word
            // wider than the line is then cut in the middle, at q.
            if (lineWidth != sinceBreak && lastBreak > lineStart)
            {
                breakAt = lastBreak;
                carried = sinceBreak;
            }
            float width = lineWidth - carried;
            // Trailing whitespace, never past the line's start.
            size_t end = breakAt;
            while (end > lineStart && end > 1 && IsAsciiSpace(text[end - 1]))
            {
                // The kerning goes with the whitespace, so centred and right-aligned lines are
                // placed by their visible end.
                width -= advance(static_cast<uint8_t>(text[end - 1]), CodePointBefore(text, end - 1, lineStart));
                --end;
            }
            emit(y, width, text.substr(lineStart, end - lineStart));
            size_t next = breakAt;
            while (next < text.size() && IsAsciiSpace(text[next]))
            {
                carried -= advance(static_cast<uint8_t>(text[next]), CodePointBefore(text, next, lineStart));
                ++next;
            }
            y += heightStep;
            lineStart = lastBreak = next;
            lineWidth = sinceBreak = carried;
        }
        // The current character is added after any wrap and so counts for the line it ends up on:
        // in the example, e takes the new line from 20 to 30.
        lineWidth += a;
        sinceBreak += a;
        previous = measured;
    }
    // Empty text gives no lines at all, and a newline at the very end does not open another line.
    if (lineStart < text.size())
        emit(y, lineWidth, text.substr(lineStart));
    return lines;
}

// Writes six vertices for each visible glyph of one line and returns the number of glyphs in
// count, so that the caller can move its own output pointer on; the array must have room for them.
// The corner order matters elsewhere: SetColours takes even vertices as the top edge and odd ones
// as the bottom, and FindGlyphRect reads vertices 0 and 3 as opposite corners.
void generate_draw_vertices(const CFontGlyphs &font, const CVec2 &position, SPRITE_ALIGNMENT alignment,
                            const STextLine &line, const CVec2 &spacing, int32_t tabSize, float scale,
                            STexturedVertex *output, uint32_t &count, bool useFallback,
                            std::vector<CTextObject::SCharRenderInfo> &glyphs)
{
    const float width = static_cast<float>(line.width);
    float alignOffset = 0.0f;
    switch (alignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        alignOffset = -width / 2.0f;
        break;
    case SPRITE_ALIGNMENT_LEFT:
        alignOffset = 0.0f;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        alignOffset = -width;
        break;
    default:
        QX_PRINT("Unhandled horizontal alignment '%d'", static_cast<int>(alignment));
        alignOffset = width / 2.0f;
        break;
    }
    count = 0;
    float pen = 0.0f;
    uint32_t previous = 0;
    auto it = line.text.begin();
    while (it != line.text.end())
    {
        const uint32_t c = NextCodePoint(it);
        const uint32_t shown = c == '\t' ? ' ' : c;
        const SFontCharacter &glyph = font.Get(shown, useFallback);
        // Kerning moves the pen before the quad is placed and the advance moves it afterwards, so
        // a glyph's own kerning shifts the glyph itself.
        pen += font.GetKerning(glyph, previous) * scale;
        if (!StringHelper::IsWhitespace(shown))
        {
            const float left = position.x + line.offset.x + alignOffset + pen + glyph.xoffset * scale;
            const float right = left + glyph.width * scale;
            const float top = position.y + line.offset.y + glyph.yoffset * scale;
            const float bottom = top + glyph.height * scale;
            // The white is provisional: RefreshVertices applies the text's colours after all lines
            // are written.
            const CRGBA white(255, 255, 255, 255);
            // Built here and stored twice, not copied back out of the output just written.
            const STexturedVertex bottomLeft {left, bottom, white, glyph.bottomLeft[0], glyph.bottomLeft[1]};
            const STexturedVertex topRight {right, top, white, glyph.topRight[0], glyph.topRight[1]};
            output[0] = {left, top, white, glyph.topLeft[0], glyph.topLeft[1]};
            output[1] = bottomLeft;
            output[2] = topRight;
            output[3] = {right, bottom, white, glyph.bottomRight[0], glyph.bottomRight[1]};
            output[4] = topRight;
            output[5] = bottomLeft;
            // The entry points into the vertex array, so it is good only as long as that array is.
            // RefreshVertices clears the list before it calls ReallocateVertices.
            glyphs.push_back({output, shown});
            output += 6;
            ++count;
        }
        pen = spacing.x + pen + glyph.xadvance * static_cast<float>(c == '\t' ? tabSize : 1) * scale;
        previous = shown;
    }
}

// Returns at once if the layout is current. Without a font the dirty flag is kept, so the text is
// laid out once it has one.
void CTextObject::RefreshVertices()
{
    if (!m_font || !m_textDirty)
        return;
    m_textDirty = false;
    // Recorded ranges index the vertices of the old layout and would colour the wrong glyphs in
    // the new one.
    m_colourRanges.clear();
    ++g_TextRefreshCount;

    uint32_t codePoints = 0;
    uint32_t whitespace = 0;
    CountCodePoints(m_text, 0, m_text.size(), codePoints, whitespace);
    m_lineWidths.clear();
    m_glyphs.clear();
    // Text with nothing to draw leaves through the early returns below, and its size has to be
    // zero by then.
    CBasePositionableObject::SetSize(0.0f, 0.0f);
    if (codePoints == 0)
    {
        ReallocateVertices(0);
        return;
    }
    // A layout of as many glyphs reuses the array; what it leaves unwritten is zero, as in a new one.
    const uint32_t vertexCount = (codePoints - whitespace) * 6;
    if (!m_vertices || m_vertexCount != vertexCount)
        ReallocateVertices(vertexCount);

    const CFontGlyphs glyphs(*m_font);
    const std::vector<STextLine> lines = SplitIntoLines(*m_font, glyphs, m_text, m_tabSize, WholeWidth(m_wrapWidth),
                                                        false, std::string(), m_useFallback, m_spacing);
    const float lineCount = static_cast<float>(lines.size());
    const boost::shared_ptr<const SFontDefinition> definition = m_font->GetDefinition();
    const float lineHeight = definition ? definition->lineHeight : 0.0f;
    // For 3 lines of height 20, unit scales and no extra spacing the offset is 30, half the block.
    // Centre then starts the first line at -30, bottom at -60 and top at 0.
    float offset = m_spacing.y * (lineCount - 1.0f) +
                   m_font->GetPageSpriteScale() * m_font->GetScale() * lineHeight * lineCount * 0.5f;
    if (s_legacyFlooring)
        offset = std::floor(offset);
    switch (m_verticalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        offset = -offset;
        break;
    case SPRITE_ALIGNMENT_TOP:
        offset = 0.0f;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        offset = -2.0f * offset;
        break;
    default:
        QX_PRINT("Unhandled vertical alignment '%d'", static_cast<int>(m_verticalAlignment));
        break;
    }

    const float metric = Metric(*m_font);
    STexturedVertex *output = m_vertices.get();
    for (const STextLine &line : lines)
    {
        uint32_t glyphCount = 0;
        generate_draw_vertices(glyphs, CVec2(0.0f, offset), m_horizontalAlignment, line, m_spacing, m_tabSize,
                               metric, output, glyphCount, m_useFallback, m_glyphs);
        m_lineWidths.push_back(static_cast<float>(line.width));
        output += static_cast<size_t>(glyphCount) * 6;
    }
    if (m_vertices)
        std::fill(output, m_vertices.get() + m_vertexCount, STexturedVertex {});

    // The quads' texture coordinates are drawn from the first page; without a definition or a page
    // the text has no texture.
    m_texture = definition && !definition->pages.empty() ? definition->pages.front() : nullptr;
    // For distance-field fonts Render chooses the shader again on each draw, because SetOutline
    // can change the choice without causing a refresh.
    m_shaderId = ShaderId(definition && definition->sdf ? "sdf_font" : "default");

    // The new quads are white, so the stored colours are put back from glyph 0 onwards.
    if (m_colourTop == m_colourBottom)
        SetColour(m_colourTop, 0);
    else
        SetColours(m_colourTop, m_colourBottom, 0);

    if (m_vertexCount == 0)
        return;
    float minX = m_vertices[0].x;
    float maxX = minX;
    float minY = m_vertices[0].y;
    float maxY = minY;
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        const STexturedVertex &vertex = m_vertices[i];
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    // The size encloses the quads, so it can differ from the advance widths kept in m_lineWidths.
    CBasePositionableObject::SetSize(maxX - minX, maxY - minY);
}

// Describes the last layout and is out of date while the text is dirty.
uint32_t CTextObject::GetLineCount() const
{
    return static_cast<uint32_t>(m_lineWidths.size());
}

float CTextObject::GetLineWidth(uint32_t index) const
{
    // The -1 tells a missing line from an empty one, whose width is 0.
    if (index >= m_lineWidths.size())
        return -1.0f;
    return m_lineWidths[index] * m_scaleX;
}

// Text that already fits is left alone, never enlarged. Otherwise it is scaled down in proportion,
// and if that falls below minimumScale and the text has a space to break at, it is wrapped at the
// minimum scale instead. Only if the wrapped text is still too wide does the scale go below the
// minimum.
void CTextObject::ShrinkToWidth(float maximumWidth, float minimumScale)
{
    RefreshVertices();
    if (GetScaledWidth() <= maximumWidth)
        return;
    float minimum = minimumScale;
    for (;;)
    {
        const float width = GetScaledWidth();
        // Guards the division below: a zero or NaN width, or a target that is not positive, gives
        // no usable factor.
        if (!(width > 0.0f) || maximumWidth <= 0.0f)
            return;
        const float factor = maximumWidth / width;
        SetScale(m_scaleX * factor, m_scaleY * factor);
        if (m_scaleX >= minimum || m_text.find(' ') == std::string::npos)
            return;
        // The wrap width is in unscaled units. Text 400 wide with a target of 100 and a minimum of
        // 0.5 would need scale 0.25; instead it takes scale 0.5 and wraps at 200, which again
        // draws 100 wide.
        SetScale(minimum, minimum);
        m_wrapWidth = maximumWidth / minimum;
        m_wrap = true;
        m_textDirty = true;
        // The new width must be known before the test below, so the layout cannot wait for Render.
        RefreshVertices();
        if (GetScaledWidth() <= maximumWidth)
            return;
        // With the minimum at 0, any non-negative scale passes the test in the next round, so the
        // loop ends there.
        minimum = 0.0f;
    }
}

// The width is measured after all scales, so it is divided by the accumulated scale to reach
// layout units; a scale that is not positive is refused for that reason. Returns true only if the
// text was cut, whether by the width or by a newline.
bool CTextObject::TruncateToFirstLine(float width)
{
    const float scale = GetAccumulatedScale().x;
    if (!m_font || !(scale > 0.0f))
        return false;
    const std::vector<STextLine> lines = SplitIntoLines(*m_font, m_text, m_tabSize, WholeWidth(width / scale), false,
                                                        std::string(), m_useFallback, m_spacing);
    if (lines.size() < 2)
        return false;
    SetText(lines.front().text);
    return true;
}

void CTextObject::TruncateWithSuffix(const std::string &suffix, float width)
{
    const float scale = GetAccumulatedScale().x;
    if (!m_font || !(scale > 0.0f))
        return;
    const std::vector<STextLine> lines = SplitIntoLines(*m_font, m_text, m_tabSize,
                                                        WholeWidth(std::max(width, 0.0f) / scale), true, suffix,
                                                        m_useFallback, m_spacing);
    // Text that fits together with the suffix comes back unchanged, without the suffix. Empty text
    // gives no lines and is left as it is.
    if (!lines.empty())
        SetText(lines.front().text);
}

// Breaks the lines with the same settings as RefreshVertices, so the newlines fall where the drawn
// text wraps. The stored text does not change.
std::string CTextObject::GetWrappedText()
{
    if (!m_font)
        return m_text;
    const std::vector<STextLine> lines = SplitIntoLines(*m_font, m_text, m_tabSize, WholeWidth(m_wrapWidth), false,
                                                        std::string(), m_useFallback, m_spacing);
    std::string wrapped;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i != 0)
            wrapped += "\n";
        wrapped += lines[i].text;
    }
    return wrapped;
}

// Searches the glyphs of the last layout and gives the first match in object space, before the
// world matrix. Whitespace has no entry in m_glyphs, so a search text containing it finds nothing.
bool CTextObject::FindGlyphRect(const std::string &text, SGlyphRect &rect) const
{
    rect = SGlyphRect();
    const std::vector<uint32_t> wanted = Decode(text);
    if (m_glyphs.empty() || wanted.empty())
        return false;
    for (size_t start = 0; start + wanted.size() <= m_glyphs.size(); ++start)
    {
        size_t matched = 0;
        while (matched < wanted.size() && m_glyphs[start + matched].codePoint == wanted[matched])
            ++matched;
        if (matched != wanted.size())
            continue;
        const STexturedVertex *first = m_glyphs[start].vertex;
        // Vertex 0 is the top left corner and vertex 3 the bottom right one, so two vertices
        // describe the quad. The loop below widens the rectangle over the remaining glyphs.
        rect = {first[0].x, first[0].y, first[3].x, first[3].y};
        for (size_t i = 1; i < matched; ++i)
        {
            const STexturedVertex *quad = m_glyphs[start + i].vertex;
            rect.left = std::min(rect.left, quad[0].x);
            rect.top = std::min(rect.top, quad[0].y);
            rect.right = std::max(rect.right, quad[3].x);
            rect.bottom = std::max(rect.bottom, quad[3].y);
        }
        return true;
    }
    return false;
}

// Colours

void CTextObject::ColourVertices(uint32_t first, uint32_t count, const CRGBA &colour)
{
    // The end is clamped to the array, so a range reaching past the last glyph colours only what
    // exists.
    const size_t end = std::min<size_t>(m_vertexCount, static_cast<size_t>(first) + count);
    // In distance-field fonts the vertex colour only marks top and bottom and the real colours are
    // shader parameters, so a part with its own colour is recorded here and drawn by Render in a
    // pass of its own.
    if (m_font && m_font->IsSDF())
    {
        if (end > first)
            m_colourRanges.push_back({first, static_cast<uint32_t>(end - first), colour});
        return;
    }
    for (size_t i = first; i < end; ++i)
        m_vertices[i].colour = colour;
}

void CTextObject::DropColourRangesFrom(size_t firstVertex)
{
    std::vector<SColourRange> kept;
    for (const SColourRange &range : m_colourRanges)
    {
        if (range.firstVertex >= firstVertex)
            continue;
        kept.push_back(range);
        // A range that straddles the limit keeps its front part: first 6 and count 18 with a limit
        // of 12 leaves count 6.
        kept.back().count = static_cast<uint32_t>(std::min<size_t>(range.count, firstVertex - range.firstVertex));
    }
    m_colourRanges.swap(kept);
}

void CTextObject::SetAlpha(float alpha)
{
    // NaN fails the comparison and becomes 0. The alpha replaces that of both text colours and is
    // written straight into the vertices, so no new layout is needed.
    m_alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    const auto a = static_cast<uint8_t>(m_alpha * 255.0f);
    m_colourTop.a = a;
    m_colourBottom.a = a;
    for (uint32_t i = 0; i < m_vertexCount; ++i)
        m_vertices[i].colour.a = a;
}

void CTextObject::SetColour(const CRGBA &colour, int32_t firstGlyph)
{
    m_colourTop = colour;
    m_colourBottom = colour;
    const bool sdf = m_font && m_font->IsSDF();
    // firstGlyph counts visible glyphs, and a negative value means the first. Recorded ranges from
    // there on are dropped so that they do not cover the new colour.
    const size_t first = static_cast<size_t>(std::max(firstGlyph, 0)) * 6;
    // White leaves the colour to the shader parameters, which Render fills from m_colourTop and
    // m_colourBottom.
    const CRGBA drawn = sdf ? CRGBA(255, 255, 255, 255) : colour;
    for (size_t i = first; i < m_vertexCount; ++i)
        m_vertices[i].colour = drawn;
    DropColourRangesFrom(first);
}

void CTextObject::SetColours(const CRGBA &top, const CRGBA &bottom, int32_t firstGlyph)
{
    m_colourTop = top;
    m_colourBottom = bottom;
    const bool sdf = m_font && m_font->IsSDF();
    const CRGBA even = sdf ? CRGBA(255, 255, 255, 255) : top;
    const CRGBA odd = sdf ? CRGBA(0, 0, 0, 255) : bottom;
    const size_t first = static_cast<size_t>(std::max(firstGlyph, 0)) * 6;
    // Even vertices lie on a quad's top edge and odd ones on its bottom edge, so parity alone
    // gives each glyph a vertical gradient.
    for (size_t i = first; i < m_vertexCount; ++i)
        m_vertices[i].colour = i % 2 == 0 ? even : odd;
    DropColourRangesFrom(first);
}

void CTextObject::SetColourMultiplier(float r, float g, float b, float a)
{
    m_colourMultiplier[0] = r;
    m_colourMultiplier[1] = g;
    m_colourMultiplier[2] = b;
    m_colourMultiplier[3] = a;
    // Lets Render skip the tinting of each vertex in the usual case of a multiplier of 1.
    m_tinted = r != 1.0f || g != 1.0f || b != 1.0f || a != 1.0f;
}

void CTextObject::SetColourOfText(const CRGBA &colour, const std::string &text)
{
    // An empty search text matches everywhere without moving on, so the loop below would never
    // end.
    if (text.empty())
        return;
    const uint32_t count = VisibleGlyphs(text, 0, text.size()) * 6;
    // The byte position becomes a vertex index by counting the visible glyphs before it. In "ab
    // cd" the text "cd" is found at byte 3 with 2 glyphs before it, so 12 vertices are coloured
    // from vertex 12. The search resumes behind each match, so matches do not overlap.
    for (size_t found = m_text.find(text); found != std::string::npos; found = m_text.find(text, found + text.size()))
        ColourVertices(VisibleGlyphs(m_text, 0, found) * 6, count, colour);
}

void CTextObject::SetColourBetweenTags(const CRGBA &colour, const std::string &startTag, const std::string &endTag)
{
    if (startTag.empty())
        return;
    // An empty end tag means that the start tag also closes, so one marker can stand on both
    // sides.
    const std::string &closing = endTag.empty() ? startTag : endTag;
    struct SRange
    {
        uint32_t first;
        uint32_t count;
    };
    std::vector<SRange> ranges;
    uint32_t removedTagGlyphs = 0;
    size_t search = 0;
    for (;;)
    {
        const size_t start = m_text.find(startTag, search);
        if (start == std::string::npos)
            break;
        const size_t inner = start + startTag.size();
        const size_t end = m_text.find(closing, inner);
        // An unmatched start tag ends the search.
        if (end == std::string::npos)
            break;
        // Ranges are stored as they will lie once the tags are gone. In "a[bc]d[e]" the second tag
        // has 6 glyphs before it, 2 of them tags already removed, so e gets index 4, its place in
        // "abcde". Tags are counted by their bytes, which fits tags of ASCII characters without
        // whitespace.
        const uint32_t before = VisibleGlyphs(m_text, 0, start);
        ranges.push_back({before - std::min(before, removedTagGlyphs), VisibleGlyphs(m_text, inner, end)});
        removedTagGlyphs += static_cast<uint32_t>(startTag.size() + closing.size());
        search = end + closing.size();
    }

    std::string stripped = m_text;
    auto removeAll = [&stripped](const std::string &tag) {
        for (size_t at = stripped.find(tag); at != std::string::npos; at = stripped.find(tag, at))
            stripped.erase(at, tag.size());
    };
    removeAll(startTag);
    if (closing != startTag)
        removeAll(closing);
    // The refresh must come between the new text and the colouring: it clears the ranges and
    // repaints every vertex, so run later it would wipe the colours set below.
    SetText(stripped);
    RefreshVertices();
    for (const SRange &range : ranges)
        ColourVertices(range.first * 6, range.count * 6, colour);
}

// Drawing

void CTextObject::QueueDistanceFieldColours(bool withShadowColour, bool withMargins, const CRGBA *solid)
{
    // Queues the colours of one pass for the shader in m_shaderId, which must therefore be chosen
    // beforehand. The outline width and the margins are the same in all passes of a draw, so only
    // the first call asks for them.
    const float *m = m_colourMultiplier;
    // The text's own colours carry its alpha; the shadow and outline colours take it here.
    auto toFloats = [m](const CRGBA &c, float out[4], float alpha = 1.0f) {
        out[0] = static_cast<float>(c.r) / 255.0f * m[0];
        out[1] = static_cast<float>(c.g) / 255.0f * m[1];
        out[2] = static_cast<float>(c.b) / 255.0f * m[2];
        out[3] = static_cast<float>(c.a) / 255.0f * m[3] * alpha;
    };
    float values[4];
    if (m_outline)
    {
        if (withMargins)
        {
            const float spriteScale =
                m_texture != nullptr ? CTextureManager::GetSpriteScale(m_texture->GetSizeClass()) : 1.0f;
            const float width = m_outlineThickness / spriteScale;
            QueueFloats(m_shaderId, "OutlineWidth", &width, 1);
        }
        toFloats(withShadowColour ? m_shadowColour : m_outlineColour, values, m_alpha);
        QueueFloats(m_shaderId, "OutlineColour", values, 4);
    }
    // The shader's "ColourTop" takes the bottom colour and "ColourBottom" the top one.
    // A solid colour is faded with the text's alpha, as the text's own colours are.
    const float shadowAlpha = withShadowColour || solid != nullptr ? m_alpha : 1.0f;
    // The shadow colour takes precedence over solid, and with neither the text's own gradient is
    // used. That gradient keeps the factor 1 because SetAlpha has already written the alpha into
    // it; a second factor of 0.5 would fade it to a quarter.
    const CRGBA &bottom = withShadowColour ? m_shadowColour : (solid != nullptr ? *solid : m_colourBottom);
    const CRGBA &top = withShadowColour ? m_shadowColour : (solid != nullptr ? *solid : m_colourTop);
    toFloats(bottom, values, shadowAlpha);
    QueueFloats(m_shaderId, "ColourTop", values, 4);
    toFloats(top, values, shadowAlpha);
    QueueFloats(m_shaderId, "ColourBottom", values, 4);
    if (withMargins)
    {
        QueueFloats(m_shaderId, "GradMarginTop", &m_gradMarginTop, 1);
        QueueFloats(m_shaderId, "GradMarginBottom", &m_gradMarginBottom, 1);
    }
}

void CTextObject::Render(bool withChildren)
{
    if (m_hidden)
        return;
    UpdateWorldMatrix(false);
    if (!m_shown)
        return;
    if (m_textDirty)
        RefreshVertices();

    const uint32_t count = DrawnLayout::AreTextsLeftOut() ? 0 : m_vertexCount;
    if (count != 0)
    {
        const bool sdf = m_font && m_font->IsSDF();
        if (sdf)
        {
            // This has to precede the queueing, which addresses its parameters to m_shaderId. With
            // a shadow, the first pass is the shadow itself, so its colour is queued.
            m_shaderId = ShaderId(m_outline ? "sdf_font_outline" : "sdf_font");
            QueueDistanceFieldColours(m_shadow, true);
        }
        IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
        STexturedVertex *submitted = batch != nullptr ? batch->AddVertices(m_vertices.get(), count) : nullptr;
        if (submitted != nullptr)
        {
            // Only the batch's vertices are transformed and tinted. m_vertices stays as laid out,
            // so drawing again does not apply the matrix twice.
            for (uint32_t i = 0; i < count; ++i)
            {
                STexturedVertex &vertex = submitted[i];
                CVec2 point(vertex.x, vertex.y);
                m_worldMatrix.TransformPointInto(point, point);
                vertex.x = point.x;
                vertex.y = point.y;
                if (m_tinted)
                {
                    vertex.colour.r = TintByte(vertex.colour.r, m_colourMultiplier[0]);
                    vertex.colour.g = TintByte(vertex.colour.g, m_colourMultiplier[1]);
                    vertex.colour.b = TintByte(vertex.colour.b, m_colourMultiplier[2]);
                    vertex.colour.a = TintByte(vertex.colour.a, m_colourMultiplier[3]);
                }
            }
            // Nearly invisible text is not reported. The bounds are taken here, before the shadow
            // offset moves these vertices and before coloured glyphs are collapsed.
            if (DrawnLayout::IsEnabled() && m_alpha * m_colourMultiplier[3] > 0.05f &&
                std::max(m_colourTop.a, m_colourBottom.a) > 12)
                DrawnLayout::AddText(m_text, DrawnLayout::Bounds(submitted, count), this,
                                     m_alpha * m_colourMultiplier[3] * std::max(m_colourTop.a, m_colourBottom.a) /
                                         255.0f,
                                     FindButtonDrawable());
            // Glyphs of their own colour (distance-field fonts) are copied for a pass of theirs after the text's,
            // and made empty in the text's pass; the shadow keeps them.
            // (Only distance-field fonts record ranges.)
            std::vector<STexturedVertex> ranged;
            for (const SColourRange &range : m_colourRanges)
            {
                const uint32_t end = std::min(count, range.firstVertex + range.count);
                if (range.firstVertex < end)
                    ranged.insert(ranged.end(), submitted + range.firstVertex, submitted + end);
            }
            const auto emptyRanges = [this, count](STexturedVertex *pass) {
                for (const SColourRange &range : m_colourRanges)
                {
                    const uint32_t end = std::min(count, range.firstVertex + range.count);
                    for (uint32_t i = range.firstVertex; i < end; ++i)
                    {
                        // Moving all vertices of a range to one point gives its triangles no area,
                        // so nothing is drawn while the vertex count stays the same.
                        pass[i].x = pass[range.firstVertex].x;
                        pass[i].y = pass[range.firstVertex].y;
                    }
                }
            };
            if (!m_shadow && !ranged.empty())
                emptyRanges(submitted);
            if (m_shadow)
            {
                // The vertices already submitted become the shadow, so the text is copied first
                // and added after it, which puts it on top.
                std::vector<STexturedVertex> text(submitted, submitted + count);
                if (!ranged.empty())
                    emptyRanges(text.data());
                CRGBA shadow;
                shadow.r = TintByte(m_shadowColour.r, m_colourMultiplier[0]);
                shadow.g = TintByte(m_shadowColour.g, m_colourMultiplier[1]);
                shadow.b = TintByte(m_shadowColour.b, m_colourMultiplier[2]);
                shadow.a = TintByte(m_shadowColour.a, m_colourMultiplier[3] * m_alpha);
                for (uint32_t i = 0; i < count; ++i)
                {
                    // The offset is added after the transformation, so the object's own scale and
                    // rotation do not affect it.
                    submitted[i].x += m_shadowOffset.x;
                    submitted[i].y += m_shadowOffset.y;
                    submitted[i].colour = shadow;
                }
                // For distance-field fonts shadow and text differ in shader parameters and so
                // cannot share a batch. Other fonts carry their colour in the vertices and need no
                // flush.
                if (sdf)
                {
                    QueueDistanceFieldColours(false, false);
                    RenderManager::Get().FlushBatch();
                    batch = RenderManager::Get().GetBatchFor(*this);
                }
                if (batch != nullptr)
                    batch->AddVertices(text.data(), count);
            }
            // The copied ranges lie back to back in ranged, and next is where the current one
            // starts: after a range of 6 vertices the second begins at 6. Empty ranges must be
            // skipped here just as they were when copying, or the rest would be read from the
            // wrong place.
            std::size_t next = 0;
            for (const SColourRange &range : m_colourRanges)
            {
                const uint32_t end = std::min(count, range.firstVertex + range.count);
                if (range.firstVertex >= end)
                    continue;
                QueueDistanceFieldColours(false, false, &range.colour);
                if (IRenderBatch *own = RenderManager::Get().GetBatchFor(*this))
                    own->AddVertices(ranged.data() + next, end - range.firstVertex);
                next += end - range.firstVertex;
            }
        }
    }
    // Children are drawn after the text, even when it has no vertices; a hidden text has returned
    // earlier and draws none.
    if (withChildren)
        RenderChildren();
}
