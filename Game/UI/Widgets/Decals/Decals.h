#pragma once

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class CAssetBag;
class CBasePositionableObject;
class CTextureManager;

// The pictures of decals for shop cards and gift screens. Each decal D of the game's decal list has its own
// texture "Decals/D", whose frame "D_varo" (with "_colour" for a decal with its own colours) is the picture;
// plain decals are drawn black. The asset bag (the caller's) keeps the textures loaded. Names that are not
// decals of the list are logged and skipped. Main thread only.
namespace Decal
{
// Several decals in two rows, the first holding the larger half; an empty set gives an empty root. Null
// when a decal's frame is missing.
CBasePositionableObject *CreateDisplay(const std::vector<std::string> &decals, boost::shared_ptr<CAssetBag> assets,
                                       CTextureManager *textures);
// One decal on the three example pictures of "shop_decals"; null for an unknown decal or a missing frame.
CBasePositionableObject *CreateDisplay(const std::string &decal, boost::shared_ptr<CAssetBag> assets,
                                       CTextureManager *textures);
} // namespace Decal
