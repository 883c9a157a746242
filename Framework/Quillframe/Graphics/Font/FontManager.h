#pragma once

#include <string>
#include <vector>

class CBaseFileIO;
class CTextureManager;
struct SLanguageFont;

// Stand-in: loads no fonts yet.
class CFontManager
{
public:
    CFontManager(CTextureManager *textures, CBaseFileIO *fileIO) : m_textures(textures), m_fileIO(fileIO) {}
    virtual ~CFontManager() = default;

    // Use counting for the asset bags, by font name; a negative use answer means the font is unknown.
    virtual int StartUsingFont(const std::string &name)
    {
        (void)name;
        return -1;
    }
    virtual int StopUsingFont(const std::string &name)
    {
        (void)name;
        return -1;
    }
    virtual bool SuspendFont(const std::string &name)
    {
        (void)name;
        return false;
    }
    virtual bool ResumeFont(const std::string &name)
    {
        (void)name;
        return false;
    }
    // The font's page texture; empty for an unknown font.
    virtual std::string GetFontTextureName(const std::string &name)
    {
        (void)name;
        return std::string();
    }

    void LoadFonts(const std::vector<SLanguageFont> &fonts) { (void)fonts; }

private:
    CTextureManager *m_textures;
    CBaseFileIO *m_fileIO;
};
