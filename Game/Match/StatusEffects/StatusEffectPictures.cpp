/*
 * Adds the fixed folder or sheet name to a picture's name and passes the request to the texture
 * manager, so that effects need to know neither; the pointers returned stay unowned here.
 */
#include "Game/Match/StatusEffects/StatusEffectPictures.h"

#include "Graphics/Management/TextureManager.h"

namespace
{
constexpr const char *kZorbSpriteFolder = "Assets/JSON/ZorbSprites/";
constexpr const char *kInGameSheet = "InGame";
}

namespace StatusEffectPictures
{
SCompoundSprite *LoadZorbCompound(CTextureManager *textures, const std::string &name)
{
    return textures != nullptr ? textures->LoadCompound(kZorbSpriteFolder, name, true) : nullptr;
}

SSpriteInfo *GetInGameFrame(CTextureManager *textures, const std::string &name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(kInGameSheet, name) : nullptr;
}
}
