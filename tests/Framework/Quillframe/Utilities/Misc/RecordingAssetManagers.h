/*
 * Replaces the texture and font managers with in-memory versions whose answers a test sets up in
 * advance. Add registers a name, the overrides answer from the maps, and every start, stop,
 * suspend and resume is written to calls before the name is looked up, so requests for unknown
 * names show up as well. Maps and records are public, which lets a test change flags or clear the
 * record halfway. No override changes the loaded flag; that is left to the test.
 */
#pragma once

#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"

#include <map>
#include <string>
#include <vector>

// Texture manager for asset-bag tests: counts uses of the textures it was told
// about and records every call as "Op:name".
class RecordingTextureManager : public CTextureManager
{
public:
    RecordingTextureManager() : CTextureManager(nullptr, nullptr) {}

    // Adding a name again resets its use count to 0 and makes it resumable.
    void Add(const std::string &name, bool loaded = false) { textures[name] = {0, loaded, true}; }

    int StartUsingTexture(const std::string &name) override
    {
        calls.push_back("Use:" + name);
        auto found = textures.find(name);
        if (found == textures.end())
            return -1;
        // Returns the count after this use, so 1 means a first use and 2 or more means that the
        // texture was already held; -1 is kept for unknown names.
        return ++found->second.uses;
    }
    int StopUsingTexture(const std::string &name) override
    {
        calls.push_back("Release:" + name);
        auto found = textures.find(name);
        if (found == textures.end())
            return -1;
        if (found->second.uses > 0)
            --found->second.uses;
        return found->second.uses;
    }
    bool SuspendTexture(const std::string &name) override
    {
        calls.push_back("Suspend:" + name);
        auto found = textures.find(name);
        return found != textures.end() && found->second.loaded;
    }
    bool ResumeTexture(const std::string &name) override
    {
        calls.push_back("Resume:" + name);
        auto found = textures.find(name);
        return found != textures.end() && found->second.resumable;
    }
    // Writes nothing to calls, so the expected sequences do not depend on how often the flag is
    // asked for.
    bool IsTextureLoaded(const std::string &name) override
    {
        auto found = textures.find(name);
        return found != textures.end() && found->second.loaded;
    }

    struct Entry
    {
        int uses;
        bool loaded;
        bool resumable;
    };
    std::map<std::string, Entry> textures;
    std::vector<std::string> calls;
};

// Font manager for asset-bag tests: fonts map to page textures of the texture manager.
class RecordingFontManager : public CFontManager
{
public:
    RecordingFontManager() : CFontManager(nullptr, nullptr) {}

    void Add(const std::string &font, const std::string &texture) { fonts[font] = texture; }

    int StartUsingFont(const std::string &name) override
    {
        calls.push_back("Use:" + name);
        // The check comes first so that uses[name] does not create an entry for an unknown font.
        return fonts.count(name) ? ++uses[name] : -1;
    }
    int StopUsingFont(const std::string &name) override
    {
        calls.push_back("Release:" + name);
        return fonts.count(name) ? --uses[name] : -1;
    }
    bool SuspendFont(const std::string &name) override
    {
        calls.push_back("Suspend:" + name);
        return fonts.count(name) != 0;
    }
    bool ResumeFont(const std::string &name) override
    {
        calls.push_back("Resume:" + name);
        return fonts.count(name) != 0;
    }
    std::string GetFontTextureName(const std::string &name) override
    {
        auto found = fonts.find(name);
        return found == fonts.end() ? std::string() : found->second;
    }

    std::map<std::string, std::string> fonts;
    std::map<std::string, int> uses;
    std::vector<std::string> calls;
};
