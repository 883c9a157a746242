#pragma once

#include "Graphics/Font/TextObject.h"

#include <memory>
#include <vector>

// A text drawn as one small text object per visible character, each centred
// on its glyph, so that characters can be moved, scaled or faded one by one.
// Every layout rebuilds the characters (animations on them are lost); their
// own laid-out string is never drawn. Suits short texts.
class CExplodedTextObject : public CTextObject
{
public:
    using CTextObject::CTextObject;
    ~CExplodedTextObject() override;

    void Render(bool withChildren) override;
    void DeleteChildren() override;
    void SetAlpha(float alpha) override;
    void SetColour(const CRGBA &colour, int32_t firstGlyph = 0) override;
    // Per-substring colours do not apply to exploded characters.
    void SetColourOfText(const CRGBA &colour, const std::string &text) override;
    void SetColours(const CRGBA &top, const CRGBA &bottom, int32_t firstGlyph = 0) override;
    void RefreshVertices() override;

    // In text order; owned through the holder.
    const std::vector<CTextObject *> &GetCharacters() const { return m_characters; }
    CBasePositionableObject *GetHolder() const { return m_holder.get(); }

private:
    // Child of this object and parent of every character object.
    std::unique_ptr<CBasePositionableObject> m_holder;
    std::vector<CTextObject *> m_characters;
};
