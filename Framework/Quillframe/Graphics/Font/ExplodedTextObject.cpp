#include "Graphics/Font/ExplodedTextObject.h"

#include "Graphics/Font/Font.h"
#include "Utilities/Strings/StringHelper.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

CExplodedTextObject::~CExplodedTextObject()
{
    if (m_holder)
        m_holder->DeleteChildren();
}

void CExplodedTextObject::DeleteChildren()
{
    if (m_holder)
    {
        m_holder->DeleteChildren();
        m_holder.reset();
    }
    m_characters.clear();
    CTextObject::DeleteChildren();
}

void CExplodedTextObject::SetAlpha(float alpha)
{
    m_colourTop.a = alpha > 0.0f ? static_cast<uint8_t>(std::min(alpha, 1.0f) * 255.0f) : 0;
    for (CTextObject *character : m_characters)
        character->SetAlpha(alpha);
}

void CExplodedTextObject::SetColour(const CRGBA &colour, int32_t firstGlyph)
{
    (void)firstGlyph;
    m_colourTop = colour;
    m_colourBottom = colour;
    for (CTextObject *character : m_characters)
        character->SetColour(colour, 0);
}

void CExplodedTextObject::SetColourOfText(const CRGBA &colour, const std::string &text)
{
    (void)colour;
    (void)text;
}

void CExplodedTextObject::SetColours(const CRGBA &top, const CRGBA &bottom, int32_t firstGlyph)
{
    (void)firstGlyph;
    m_colourTop = top;
    m_colourBottom = bottom;
    for (CTextObject *character : m_characters)
        character->SetColours(top, bottom, 0);
}

void CExplodedTextObject::RefreshVertices()
{
    if (!m_font || !m_textDirty)
        return;
    if (m_holder)
        m_holder->DeleteChildren();
    else
        m_holder = std::make_unique<CBasePositionableObject>();
    AddChild(m_holder.get());
    m_characters.clear();

    CTextObject::RefreshVertices();
    if (m_text.empty())
        return;

    const char *shader = m_font->IsSDF() ? (m_outline ? "sdf_font_outline" : "sdf_font") : "default";
    m_shaderId = StringHelper::HashFNV1a(shader, 2166136261u, 16777619u);

    size_t glyph = 0;
    auto it = m_text.begin();
    while (it != m_text.end())
    {
        const auto begin = it;
        const uint32_t c = utf8::unchecked::next(it);
        if (StringHelper::IsWhitespace(c) || (glyph + 1) * 6 > m_vertexCount)
            continue;
        auto vertices = std::make_unique<STexturedVertex[]>(6);
        std::copy_n(m_vertices.get() + glyph * 6, 6, vertices.get());
        const CVec2 centre((vertices[0].x + vertices[3].x) / 2.0f, (vertices[0].y + vertices[3].y) / 2.0f);
        for (size_t i = 0; i < 6; ++i)
        {
            vertices[i].x -= centre.x;
            vertices[i].y -= centre.y;
        }
        auto *character = new CTextObject(m_font, std::string(begin, it));
        character->RefreshVertices();
        character->SetVertexArray(std::move(vertices), 6);
        character->SetTexture(m_texture);
        character->SetShaderId(m_shaderId);
        character->SetPosition(centre);
        character->SetColour(m_colourTop, 0);
        if (m_colourTop == m_colourBottom)
            character->SetColour(m_colourTop, 0);
        else
            character->SetColours(m_colourTop, m_colourBottom, 0);
        CopyDisplaySettings(*character);
        m_holder->AddChild(character);
        m_characters.push_back(character);
        ++glyph;
    }
    m_textDirty = false;
}

void CExplodedTextObject::Render(bool withChildren)
{
    UpdateWorldMatrix(false);
    if (!m_shown)
        return;
    if (m_textDirty)
        RefreshVertices();
    if (withChildren)
        RenderChildren();
    else if (m_holder)
        m_holder->Render(false);
}
