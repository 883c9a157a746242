#pragma once

#include <string>

class CBaseFileIO;
class CTextureManager;
struct SCompoundSprite;

namespace Json
{
class Value;
}

// Reads stage files (JSON) into compound-sprite definitions. Nested compounds
// are fetched through the texture manager's compound cache. Main thread only.
class CStageLoader
{
public:
    // True when the file was read, parsed and understood; on false the
    // definition is left empty (name and folder kept). keepOnFailure belongs
    // to the cache and is not used here.
    static bool Load(CTextureManager *textures, CBaseFileIO *fileIO, const std::string &folder,
                     const std::string &file, SCompoundSprite &definition, const bool keepOnFailure);
    // Both readers throw Json::Exception or std::runtime_error on a malformed
    // document; Load catches them.
    static void LoadVersion1(CTextureManager *textures, const Json::Value &document, const std::string &folder,
                             SCompoundSprite &definition);
    // Every version but 1: colours are not read.
    static void LoadVersion0(CTextureManager *textures, const Json::Value &document, const std::string &folder,
                             SCompoundSprite &definition);
};
