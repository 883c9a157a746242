#pragma once

#include "Graphics/Font/TextLine.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CFont;
class CFontGlyphs;

// Layouts done since the counter was last reset; the game reads it for its
// performance statistics.
extern uint32_t g_TextRefreshCount;

// A positionable UTF-8 text in a font: every label and caption. Layout is lazy:
// text, font, alignment and wrap changes only mark the object dirty, and
// RefreshVertices rebuilds six vertices per visible glyph (whitespace draws
// nothing) when the object is drawn or its size is needed. Bitmap fonts carry
// their colours in the vertices; distance-field fonts carry a gradient marker
// (white top, black bottom) and get their colours as shader uniforms.
// Main thread only.
class CTextObject : public CRenderableTextureObject
{
public:
    struct SCharRenderInfo
    {
        STexturedVertex *vertex; // the glyph's first vertex
        uint32_t codePoint;
    };
    struct SGlyphRect
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    CTextObject();
    CTextObject(const boost::shared_ptr<CFont> &font, const std::string &text);
    CTextObject(const CVec2 &position, const boost::shared_ptr<CFont> &font, const std::string &text);
    ~CTextObject() override;

    void Render(bool withChildren) override;
    void SetHorizontalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetVerticalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical) override;
    // A text reports edges a full size (not half) away from its position.
    float GetLeft() const override;
    float GetTop() const override;
    float GetRight() const override;
    float GetBottom() const override;

    // Alpha 0..1 into both colours and every built vertex; the shadow and outline are drawn with it too.
    virtual void SetAlpha(float alpha);
    // Both colours; vertices from glyph firstGlyph on (white for distance-field fonts).
    virtual void SetColour(const CRGBA &colour, int32_t firstGlyph = 0);
    // Applied when drawing, never stored in the vertices.
    virtual void SetColourMultiplier(float r, float g, float b, float a);
    // Colours the glyphs of every occurrence of text until the next layout.
    virtual void SetColourOfText(const CRGBA &colour, const std::string &text);
    // Removes the (single-byte) tags and colours the glyphs between them; an
    // empty end tag means the start tag.
    virtual void SetColourBetweenTags(const CRGBA &colour, const std::string &startTag, const std::string &endTag);
    // Vertical gradient: top vertices top, bottom vertices bottom.
    virtual void SetColours(const CRGBA &top, const CRGBA &bottom, int32_t firstGlyph = 0);
    virtual void SetText(const std::string &text);
    virtual void RefreshVertices();
    virtual uint32_t GetLineCount() const;
    // The line's width times the horizontal scale; -1 past the last line.
    virtual float GetLineWidth(uint32_t index) const;

    // An empty font is refused (logged).
    void SetFont(const boost::shared_ptr<CFont> &font);
    const boost::shared_ptr<CFont> &GetFont() const { return m_font; }
    const std::string &GetText() const { return m_text; }
    // "-" (after an assertion) for text that is not valid UTF-8.
    static std::string ErrorAndFixIfInvalidText(std::string text);
    // Wraps at width when its whole part is at least 1.
    void SetWrapWidth(bool wrap, float width);
    // Scales down to fit, then wraps at minScale when the text has spaces.
    void ShrinkToWidth(float maximumWidth, float minimumScale);
    // Keeps only the first line when the text wraps at width; true when it did.
    bool TruncateToFirstLine(float width);
    // Cuts the first line where it (with the suffix) would pass width.
    void TruncateWithSuffix(const std::string &suffix, float width);
    // The lines at the current wrap width joined with "\n".
    std::string GetWrappedText();
    // The quads of the first glyph run spelling text; false when there is none.
    bool FindGlyphRect(const std::string &text, SGlyphRect &rect) const;

    // Lines of text: at line feeds, and at maximumWidth (0: no limit) by
    // wrapping or, in truncate mode, by cutting the first line and appending
    // the suffix.
    static std::vector<STextLine> SplitIntoLines(const CFont &font, const std::string &text, int32_t tabSize,
                                                 uint32_t maximumWidth, bool truncate, const std::string &suffix,
                                                 bool useFallback, const CVec2 &spacing);
    // As above, with the font's glyphs already locked for the layout.
    static std::vector<STextLine> SplitIntoLines(const CFont &font, const CFontGlyphs &glyphs,
                                                 const std::string &text, int32_t tabSize, uint32_t maximumWidth,
                                                 bool truncate, const std::string &suffix, bool useFallback,
                                                 const CVec2 &spacing);
    // The legacy layout floors the vertical offset to whole units; the game turns it on.
    static void SetLegacyTextFlooring(bool floor) { s_legacyFlooring = floor; }

    const std::vector<SCharRenderInfo> &GetGlyphRecords() const { return m_glyphs; }
    const CRGBA &GetColourTop() const { return m_colourTop; }
    const CRGBA &GetColourBottom() const { return m_colourBottom; }
    bool IsTextDirty() const { return m_textDirty; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    void SetSpacing(const CVec2 &spacing) { m_spacing = spacing; m_textDirty = true; }
    void SetTabSize(int32_t tabSize) { m_tabSize = tabSize; m_textDirty = true; }
    void SetUseFallback(bool useFallback) { m_useFallback = useFallback; m_textDirty = true; }
    void SetShadow(bool shadow, const CVec2 &offset, const CRGBA &colour);
    void SetOutline(bool outline, float thickness, const CRGBA &colour);
    void SetGradientMargins(float top, float bottom);
    bool HasOutline() const { return m_outline; }

protected:
    // Copies the outline and shadow settings that a per-glyph copy shares.
    void CopyDisplaySettings(CTextObject &target) const;
    void ColourVertices(uint32_t first, uint32_t count, const CRGBA &colour);

    std::string m_text;
    boost::shared_ptr<CFont> m_font;
    CRGBA m_colourTop{255, 255, 255, 255};
    CRGBA m_colourBottom{255, 255, 255, 255};
    float m_gradMarginTop = 0.0f;
    float m_gradMarginBottom = 0.0f;
    bool m_outline = false;
    float m_outlineThickness = 0.1f;
    CRGBA m_outlineColour{255, 255, 255, 255};
    bool m_shadow = false;
    CVec2 m_shadowOffset{1.0f, 1.0f};
    CRGBA m_shadowColour{0, 0, 0, 128};
    float m_colourMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The last SetAlpha: a faded text fades its shadow and outline with it.
    float m_alpha = 1.0f;
    CVec2 m_spacing{0.0f, 0.0f};
    int32_t m_tabSize = 8;
    float m_wrapWidth = 0.0f;
    bool m_textDirty = true;
    bool m_hidden = false;
    bool m_tinted = false;
    bool m_wrap = true;
    bool m_useFallback = true;
    std::vector<float> m_lineWidths;
    std::vector<SCharRenderInfo> m_glyphs;

private:
    // Glyphs of a distance-field font coloured on their own (their vertices carry the gradient marker): drawn
    // in a pass of their own colour, until the next layout.
    struct SColourRange
    {
        uint32_t firstVertex;
        uint32_t count;
        CRGBA colour;
    };

    // The colours as uniforms: the shadow's, one solid colour, or the text's own.
    void QueueDistanceFieldColours(bool withShadowColour, bool withMargins, const CRGBA *solid = nullptr);
    // Drops the ranges from that vertex on (their colours are overwritten).
    void DropColourRangesFrom(size_t firstVertex);

    std::vector<SColourRange> m_colourRanges;

    static bool s_legacyFlooring;
};

// Writes the vertices of one laid-out line at position (whose y is the block's
// vertical offset) and appends its glyph records; count receives the glyphs written.
void generate_draw_vertices(const CFontGlyphs &font, const CVec2 &position, SPRITE_ALIGNMENT alignment,
                            const STextLine &line, const CVec2 &spacing, int32_t tabSize, float scale,
                            STexturedVertex *output, uint32_t &count, bool useFallback,
                            std::vector<CTextObject::SCharRenderInfo> &glyphs);
