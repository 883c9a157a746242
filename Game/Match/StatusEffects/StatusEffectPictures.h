#pragma once

#include <string>

class CTextureManager;
struct SCompoundSprite;
struct SSpriteInfo;

// Where the effects' pictures come from. The texture manager caches each picture after its first load, so
// an effect asks it every time instead of keeping a copy of its own. Null without a texture manager.
namespace StatusEffectPictures
{
// A compound of "Assets/JSON/ZorbSprites/"; a file that cannot be read gives an empty compound.
SCompoundSprite *LoadZorbCompound(CTextureManager *textures, const std::string &name);
// A frame of the sheet "InGame".
SSpriteInfo *GetInGameFrame(CTextureManager *textures, const std::string &name);
}
