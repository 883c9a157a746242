#pragma once

#include "Graphics/Font/FontImporter.h"

class CTextureManager;

// Imports XML ".fnt" descriptors (font, info, common, pages, chars, kernings;
// info may carry sdf="1" for a distance-field atlas) and registers their page
// textures under "Assets/Fonts/".
class CXmlFontImporter : public IFontImporter
{
public:
    explicit CXmlFontImporter(CTextureManager *textureManager) : m_textureManager(textureManager) {}

    bool CanImport(const std::string &path) override;
    boost::shared_ptr<const SFontDefinition> Import(IFile *const file, const bool gray) override;
    // The descriptor text itself; the path is only used in log lines.
    boost::shared_ptr<const SFontDefinition> ImportText(const std::string &text, const bool gray);

private:
    CTextureManager *m_textureManager;
};
