/*
 * Keeps named fonts on top of a cache of imported descriptors, and turns the fonts' use counts
 * into load and unload requests for their page textures. A font list passes through LoadFonts to
 * AddFont or UpdateFont, and both take their definition from ImportFontDefinition, which searches
 * the size-class folders and tries the importers in order. Fonts are keyed by id but definitions
 * by descriptor name, so several fonts can share one definition and one page texture.
 * StopUsingFont therefore looks at the counts of all registered fonts before a texture is
 * unloaded.
 */
#include "Graphics/Font/FontManager.h"

#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Font/XmlFontImporter.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "IO/File/BaseFileIO.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
// The upper bound shuts out the marker kNeverUsed, so a font that nobody has counted yet does not
// hold its texture.
bool IsInUse(int32_t count)
{
    return count >= 1 && count < CReferenceCounted::kNeverUsed;
}
}

CFontManager::CFontManager(CTextureManager *textureManager, CBaseFileIO *fileIO)
    : m_textureManager(textureManager), m_fileIO(fileIO)
{
    // An importer has to be present before the first LoadFonts, since ImportFontDefinition yields
    // nothing unless one accepts the path.
    AddImporter(boost::make_shared<CXmlFontImporter>(textureManager));
    // Empty sources: the render thread loads them from the shader folder.
    AddShader("sdf_font", std::string(), std::string());
    AddShader("sdf_font_outline", std::string(), std::string());
}

CFontManager::~CFontManager() = default;

// Importers are compared by pointer, so adding the same object twice has no effect. The order of
// adding is the order in which ImportFontDefinition tries them.
void CFontManager::AddImporter(const boost::shared_ptr<IFontImporter> &importer)
{
    if (std::find(m_importers.begin(), m_importers.end(), importer) == m_importers.end())
        m_importers.push_back(importer);
}

boost::shared_ptr<CFont> CFontManager::GetFont(const std::string &name) const
{
    auto found = m_fonts.find(name);
    if (found == m_fonts.end())
    {
        QX_PRINT("Couldn't find font '%s' in map", name.c_str());
        return {};
    }
    return found->second;
}

void CFontManager::LoadFonts(const std::vector<SLocalisedFontInfo> &fonts)
{
    // All listed descriptors are dropped before any is imported. Erasing inside the second loop
    // would throw away a fresh import whenever two entries share a descriptor; this way the first
    // entry imports it and the second takes it from the cache.
    for (const SLocalisedFontInfo &info : fonts)
        m_definitions.erase(info.fontName);
    for (const SLocalisedFontInfo &info : fonts)
    {
        if (m_fonts.count(info.id) == 0)
            AddFont(info);
        else
            UpdateFont(info);
    }
    // A font the new list does not name but whose descriptor it re-imported
    // would be left with an expired definition: give it the new import.
    for (auto &[name, font] : m_fonts)
    {
        if (font->GetDefinition())
            continue;
        auto file = m_fontFiles.find(name);
        if (file == m_fontFiles.end())
            continue;
        auto definition = m_definitions.find(file->second);
        if (definition != m_definitions.end())
            font->SetDefinition(definition->second);
    }
}

boost::shared_ptr<CFont> CFontManager::CreateFont(const SLocalisedFontInfo &info,
                                                  const boost::shared_ptr<const SFontDefinition> &definition)
{
    auto font = boost::make_shared<CFont>(info.id, definition, info.outline, info.outlineColour, info.scale,
                                          info.outlineThickness);
    // SetUseFallbackCharacter only reaches fonts already in the map, so a new font has to pick up
    // the current setting here.
    font->SetFallbackCharacter(m_useFallback ? CFont::kFallbackCharacter : 0);
    m_fonts[info.id] = font;
    m_fontFiles[info.id] = info.fontName;
    return font;
}

boost::shared_ptr<CFont> CFontManager::AddFont(const SLocalisedFontInfo &info)
{
    boost::shared_ptr<const SFontDefinition> definition = ImportFontDefinition(info.fontName, info.gray);
    if (!definition)
    {
        QX_PRINT("Failed to import font definition '%s' for font '%s'", info.fontName.c_str(), info.id.c_str());
        return {};
    }
    return CreateFont(info, definition);
}

boost::shared_ptr<CFont> CFontManager::UpdateFont(const SLocalisedFontInfo &info)
{
    boost::shared_ptr<CFont> font = GetFont(info.id);
    boost::shared_ptr<const SFontDefinition> definition = ImportFontDefinition(info.fontName, info.gray);
    if (!definition)
    {
        // On a failed import a registered font is returned as it was, with its display settings
        // and its m_fontFiles entry untouched.
        QX_PRINT("Failed to import font definition '%s' for font '%s'", info.fontName.c_str(), info.id.c_str());
        return font;
    }
    if (!font)
        return CreateFont(info, definition);
    font->SetDefinition(definition);
    font->SetDisplaySettings(info.scale, info.outline, info.outlineColour, info.outlineThickness);
    m_fontFiles[info.id] = info.fontName;
    return font;
}

boost::shared_ptr<const SFontDefinition> CFontManager::ImportFontDefinition(const std::string &name, const bool gray)
{
    auto cached = m_definitions.find(name);
    if (cached != m_definitions.end() && cached->second)
        return cached->second;

    static const char *const kSizeNames[] = {"Low", "High", "Tablet", "Ultra"};
    std::unique_ptr<IFile> file;
    std::string path;
    if (m_fileIO != nullptr)
    {
        // The search starts at the device's size class and steps down, so a descriptor missing
        // there is taken from the nearest smaller class that has it. Class 3 tries Tablet, then
        // High, then Low; classes count from 1, hence the index minus one.
        for (int sizeClass = static_cast<int>(CTextureManager::GetTextureSizeForDevice()); sizeClass >= 1;
             --sizeClass)
        {
            // Larger classes have no folder name and would index past the end of kSizeNames, so
            // they are stepped over.
            if (sizeClass > 4)
                continue;
            const std::string candidate = std::string("Assets/Fonts/") + kSizeNames[sizeClass - 1] + "/" + name + ".fnt";
            if (m_fileIO->FileExists(candidate, m_fileIO->m_assetPolicy))
            {
                path = candidate;
                file.reset(m_fileIO->OpenFile(candidate, m_fileIO->m_assetPolicy, Read));
                break;
            }
        }
    }
    if (!file)
    {
        QX_PRINT("Unable to find font file %s", name.c_str());
        return {};
    }

    boost::shared_ptr<const SFontDefinition> definition;
    for (const boost::shared_ptr<IFontImporter> &importer : m_importers)
    {
        if (!importer->CanImport(path))
        {
            QX_PRINT("Could not import file at %s.", path.c_str());
            continue;
        }
        definition = importer->Import(file.get(), gray);
        if (definition)
            break;
    }
    file->Close(IFile::NoSync);
    file.reset();

    if (!definition)
    {
        QX_PRINT("No font definition for %s", name.c_str());
        return {};
    }
    // Only a successful import is cached, so a name that failed is searched for again at the next
    // request.
    m_definitions[name] = definition;
    return definition;
}

void CFontManager::SetUseFallbackCharacter(bool useFallback)
{
    m_useFallback = useFallback;
    for (auto &entry : m_fonts)
        entry.second->SetFallbackCharacter(useFallback ? CFont::kFallbackCharacter : 0);
}

std::string CFontManager::GetPageTextureName(const CFont &font) const
{
    const boost::shared_ptr<const SFontDefinition> definition = font.GetDefinition();
    // An empty name means that there is no page; the methods that queue texture work test for it
    // first.
    if (!definition || definition->pages.empty() || definition->pages.front() == nullptr)
        return std::string();
    return definition->pages.front()->GetName();
}

int CFontManager::StartUsingFont(const std::string &name)
{
    boost::shared_ptr<CFont> font = GetFont(name);
    if (!font)
        return -1;
    // A font never counted goes straight to 1, because adding to the marker would not give a
    // count. Only the step to 1 requests the load, so further users add no further requests.
    const int32_t count = font->GetUseCount() == CReferenceCounted::kNeverUsed ? 1 : font->GetUseCount() + 1;
    font->SetUseCount(count);
    if (count == 1)
    {
        const std::string texture = GetPageTextureName(*font);
        if (!texture.empty())
            RequestTextureLoad(texture);
    }
    return count;
}

int CFontManager::StopUsingFont(const std::string &name)
{
    boost::shared_ptr<CFont> font = GetFont(name);
    if (!font)
        return -1;
    // Stopping a font that was never used leaves the marker in place, and a count of 0 stays at 0
    // instead of going negative.
    int32_t count = font->GetUseCount();
    if (count != CReferenceCounted::kNeverUsed)
        count = count <= 0 ? 0 : count - 1;
    font->SetUseCount(count);
    if (count == 0)
        ReleaseUnusedFontTextures();
    return count;
}

bool CFontManager::SuspendFont(const std::string &name)
{
    boost::shared_ptr<CFont> font = GetFont(name);
    if (!font || m_textureManager == nullptr)
        return false;
    const std::string texture = GetPageTextureName(*font);
    if (texture.empty() || !m_textureManager->IsTextureLoaded(texture))
        return false;
    // The use count is left alone, which is how ResumeFont can later tell whether the page is
    // still wanted.
    RequestTextureUnload(texture);
    return true;
}

bool CFontManager::ResumeFont(const std::string &name)
{
    boost::shared_ptr<CFont> font = GetFont(name);
    if (!font || m_textureManager == nullptr)
        return false;
    // Pages are loaded for the font's users without a texture use count: the font's own count says
    // whether the page is wanted.
    const std::string texture = GetPageTextureName(*font);
    if (texture.empty() || m_textureManager->IsTextureLoaded(texture) || !IsInUse(font->GetUseCount()))
        return false;
    RequestTextureLoad(texture);
    return true;
}

std::string CFontManager::GetFontTextureName(const std::string &name)
{
    boost::shared_ptr<CFont> font = GetFont(name);
    return font ? GetPageTextureName(*font) : std::string();
}

// Two sets are needed because fonts can share a page. With font A at count 0 and font B at 2 on
// one texture, the name enters both sets and the texture stays loaded.
void CFontManager::ReleaseUnusedFontTextures()
{
    std::set<std::string> all;
    std::set<std::string> used;
    for (const auto &entry : m_fonts)
    {
        const std::string texture = GetPageTextureName(*entry.second);
        if (texture.empty())
            continue;
        all.insert(texture);
        if (IsInUse(entry.second->GetUseCount()))
            used.insert(texture);
    }
    for (const std::string &texture : all)
    {
        if (used.count(texture) == 0)
            RequestTextureUnload(texture);
    }
}
