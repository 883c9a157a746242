#pragma once

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CFont;
class CTextureManager;
class IFontImporter;
struct SFontDefinition;
struct SLanguageFont;

// A language's font entry, as the localisation reads it.
using SLocalisedFontInfo = SLanguageFont;

// Owns every named font. The fonts come from the current language's font list;
// loading another list re-imports the descriptors and swaps the definitions
// into the existing fonts, so text objects holding a font see the new glyphs at
// their next layout. The asset bags count the uses of each font to load and
// unload its page texture. Main thread only; texture work is only queued.
//
// The use-count calls are virtual so that tests can stand in for the manager.
class CFontManager
{
public:
    // Neither is owned; both may be null in tests that never import.
    CFontManager(CTextureManager *textureManager, CBaseFileIO *fileIO);
    virtual ~CFontManager();

    CFontManager(const CFontManager &) = delete;
    CFontManager &operator=(const CFontManager &) = delete;

    void AddImporter(const boost::shared_ptr<IFontImporter> &importer);
    // Empty (and logged) for a name that is not registered.
    boost::shared_ptr<CFont> GetFont(const std::string &name) const;
    void LoadFonts(const std::vector<SLocalisedFontInfo> &fonts);
    boost::shared_ptr<CFont> AddFont(const SLocalisedFontInfo &info);
    boost::shared_ptr<CFont> UpdateFont(const SLocalisedFontInfo &info);
    // Cached per descriptor name; the gray flag only counts for the first import.
    boost::shared_ptr<const SFontDefinition> ImportFontDefinition(const std::string &name, const bool gray);
    void SetUseFallbackCharacter(bool useFallback);

    // Use counting for the asset bags, by font name; -1 or false for an unknown font.
    virtual int StartUsingFont(const std::string &name);
    virtual int StopUsingFont(const std::string &name);
    virtual bool SuspendFont(const std::string &name);
    virtual bool ResumeFont(const std::string &name);
    // The first page texture's name; empty for an unknown font.
    virtual std::string GetFontTextureName(const std::string &name);

private:
    boost::shared_ptr<CFont> CreateFont(const SLocalisedFontInfo &info,
                                        const boost::shared_ptr<const SFontDefinition> &definition);
    // Queues the unload of every page texture that no font in use shares.
    void ReleaseUnusedFontTextures();
    std::string GetPageTextureName(const CFont &font) const;

    std::vector<boost::shared_ptr<IFontImporter>> m_importers;
    std::map<std::string, boost::shared_ptr<const SFontDefinition>> m_definitions;
    std::map<std::string, boost::shared_ptr<CFont>> m_fonts;
    // The descriptor each font was last given, to re-point fonts that share it.
    std::map<std::string, std::string> m_fontFiles;
    CTextureManager *m_textureManager;
    CBaseFileIO *m_fileIO;
    bool m_useFallback = false;
};
