/*
 * Turns an XML font descriptor into a font definition holding metrics, glyph rectangles with their
 * texture coordinates, kerning pairs and atlas textures. Import reads the whole file into a string
 * and passes it to ImportText, which does all the parsing and can also be called directly. Pages
 * are loaded before glyphs, and glyphs before kernings, because each stage checks or extends what
 * the earlier one stored. Failures are logged and give an empty pointer, so a caller never
 * receives a half-filled definition.
 */
#include "Graphics/Font/XmlFontImporter.h"

#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Exception.h"

#include <boost/make_shared.hpp>

namespace
{
const char *const kFontFolder = "Assets/Fonts/";

// The comparison is case-sensitive, and an extension not listed here is treated as PNG.
eTextureType PageTextureType(const std::string &extension)
{
    if (extension == "pvr")
        return eTextureType_PVR;
    if (extension == "jpg")
        return eTextureType_JPEG;
    if (extension == "jpng")
        return eTextureType_JPNG;
    if (extension == "empty")
        return eTextureType_None;
    return eTextureType_PNG;
}

// Converts the glyph's pixel rectangle to fractions of the atlas size, so x, y, width and height
// must be filled in first. With x 64 and width 32 in an atlas 256 wide, left is 0.25 and right is
// 0.375.
void SetTextureCoordinates(SFontCharacter &glyph, float atlasWidth, float atlasHeight)
{
    const float left = glyph.x / atlasWidth;
    const float right = (glyph.x + glyph.width) / atlasWidth;
    const float top = glyph.y / atlasHeight;
    const float bottom = (glyph.y + glyph.height) / atlasHeight;
    glyph.topLeft[0] = left;
    glyph.topLeft[1] = top;
    glyph.bottomLeft[0] = left;
    glyph.bottomLeft[1] = bottom;
    glyph.topRight[0] = right;
    glyph.topRight[1] = top;
    glyph.bottomRight[0] = right;
    glyph.bottomRight[1] = bottom;
}
}

bool CXmlFontImporter::CanImport(const std::string &path)
{
    return path.rfind(".fnt") != std::string::npos;
}

boost::shared_ptr<const SFontDefinition> CXmlFontImporter::Import(IFile *const file, const bool gray)
{
    if (file == nullptr)
    {
        QX_PRINT("Can't import font file, handle is NULL");
        return {};
    }
    std::string text;
    if (!file->ReadString(text))
    {
        QX_PRINT("Couldn't read contents of file '%s'", file->GetFileName().c_str());
        return {};
    }
    return ImportText(text, gray);
}

boost::shared_ptr<const SFontDefinition> CXmlFontImporter::ImportText(const std::string &text, const bool gray)
{
    auto definition = boost::make_shared<SFontDefinition>();
    // Elements and attributes requested without a false flag or a default are mandatory: ticpp
    // throws when they are missing, and the handler below turns that into an empty result. This is
    // why the pointers for font, info, common, pages and chars are used without a null check.
    try
    {
        ticpp::Document document;
        document.Parse(text, true);
        ticpp::Element *font = document.FirstChildElement("font");

        ticpp::Element *info = font->FirstChildElement("info");
        info->GetAttribute("face", &definition->face);
        info->GetAttribute("size", &definition->size);
        info->GetAttributeOrDefault("sdf", &definition->sdf, false);

        ticpp::Element *common = font->FirstChildElement("common");
        float atlasWidth = 0.0f;
        float atlasHeight = 0.0f;
        common->GetAttribute("lineHeight", &definition->lineHeight);
        common->GetAttribute("scaleW", &atlasWidth);
        common->GetAttribute("scaleH", &atlasHeight);

        ticpp::Element *pages = font->FirstChildElement("pages");
        // Passing false makes the lookup return null instead of throwing, which is what ends the
        // loop after the last page.
        for (ticpp::Element *page = pages->FirstChildElement("page", false); page != nullptr;
             page = page->NextSiblingElement("page", false))
        {
            int32_t id = 0;
            std::string fileName;
            page->GetAttribute("id", &id);
            page->GetAttribute("file", &fileName);
            // "latin_0.png" splits into base "latin_0" and extension "png". A name without a point
            // serves as both, and so normally ends up as PNG.
            const size_t point = fileName.rfind('.');
            const std::string base = point == std::string::npos ? fileName : fileName.substr(0, point);
            const std::string extension = point == std::string::npos ? fileName : fileName.substr(point + 1);
            CTexture *texture = nullptr;
            if (m_textureManager != nullptr)
                texture = m_textureManager->AddTexture(kFontFolder, base, PageTextureType(extension), false);
            // Without its atlas the text would sample whatever texture is bound.
            if (texture == nullptr)
            {
                QX_PRINT("Font page %d (%s%s) has no texture: the image is missing", id, kFontFolder,
                         fileName.c_str());
                return {};
            }
            if (gray)
                texture->SetTargetFormat(ePixelFormat_GA_88_PreMult);
            // Textures are stored in document order; the id read above only appears in the log
            // line.
            definition->pages.push_back(texture);
        }

        ticpp::Element *chars = font->FirstChildElement("chars");
        ticpp::Element *firstChar = chars->FirstChildElement("char", false);
        // Without a page there is no atlas to take glyphs from.
        if (firstChar != nullptr && definition->pages.empty())
        {
            QX_PRINT("Font file has glyphs but no page");
            return {};
        }
        for (ticpp::Element *element = firstChar; element != nullptr;
             element = element->NextSiblingElement("char", false))
        {
            uint32_t id = 0;
            element->GetAttribute("id", &id);
            // Creates the entry on first use; a repeated id overwrites the values of the earlier
            // one.
            SFontCharacter &glyph = definition->characters[id];
            glyph.id = id;
            element->GetAttribute("x", &glyph.x);
            element->GetAttribute("y", &glyph.y);
            element->GetAttribute("width", &glyph.width);
            element->GetAttribute("height", &glyph.height);
            element->GetAttribute("xoffset", &glyph.xoffset);
            element->GetAttribute("yoffset", &glyph.yoffset);
            element->GetAttribute("xadvance", &glyph.xadvance);
            SetTextureCoordinates(glyph, atlasWidth, atlasHeight);
        }

        if (ticpp::Element *kernings = font->FirstChildElement("kernings", false))
        {
            for (ticpp::Element *kerning = kernings->FirstChildElement("kerning", false); kerning != nullptr;
                 kerning = kerning->NextSiblingElement("kerning", false))
            {
                uint32_t first = 0;
                uint32_t second = 0;
                float amount = 0.0f;
                kerning->GetAttribute("first", &first);
                kerning->GetAttribute("second", &second);
                kerning->GetAttribute("amount", &amount);
                // A pair is stored on its second glyph, keyed by the first: first 65, second 86,
                // amount -2 becomes kernings[65] = -2 on glyph 86. Using find rather than indexing
                // drops pairs whose second glyph is absent, instead of creating a blank glyph for
                // them.
                auto glyph = definition->characters.find(second);
                if (glyph != definition->characters.end())
                    glyph->second.kernings[first] = amount;
            }
        }
    }
    catch (const ticpp::Exception &error)
    {
        QX_PRINT("Failed to parse font XML:\n%s", error.what());
        return {};
    }

    // No-break and ideographic spaces look and advance like the space.
    const SFontCharacter space = definition->characters[0x20];
    // Done after the kernings so that both copies also carry the pairs stored on the space. Glyphs
    // the font itself supplied for these two code points are replaced, and the copies keep 0x20 as
    // their id.
    definition->characters[0xA0] = space;
    definition->characters[0x3000] = space;
    return definition;
}
