#pragma once

#include "Game/Profile/PlayerStats.h"

#include <cstdint>
#include <string>
#include <vector>

class CAssetBag;
class CBasePositionableObject;
class CCompoundSprite;
class CGameSystemPointers;
class CTextureManager;
struct SSpriteInfo;

// The pictures that show a player: the avatar and the country flag. Main thread only.
namespace NPlayerStats
{
// The size asked of an account service's picture.
inline constexpr std::int32_t kServicePictureSize = 52;

// The player's avatar, owned by the caller: the picture of the first signed-in account service that has one
// (when the record asks for it), else the built-in avatar of the record's index. What it draws from is
// marked in use in *assetBag (when given).
CBasePositionableObject *CreateAvatar(const SPlayerStats &stats, CAssetBag **assetBag, CGameSystemPointers *pointers,
                                      bool animate);
// The built-in avatar of the index (an index past the list shows the first), owned by the caller; still in
// the pose at 1 s unless animate. Null when its layout cannot be loaded.
CCompoundSprite *CreateBuiltInAvatar(std::uint32_t index, CTextureManager *textureManager, bool animate);
// The layout files of the built-in avatars under "Assets/JSON/UILayout/Lobby Screen/", in index order.
const std::vector<std::string> &GetBuiltInAvatarFiles();
// The id an account service is asked about: the piece after the first "_" of a prefixed id (pieces split at
// "_", empty ones dropped), else the id unchanged.
std::string GetServiceUserID(const std::string &id);
// The flag of a code in the "championship_flags" sheet; null for a code not in the table (a flag missing from
// the sheet gives the texture manager's error sprite).
SSpriteInfo *GetCountryFlagSprite(const std::string &code, CTextureManager *textureManager);
} // namespace NPlayerStats
