/*
 * Chooses and builds the pictures that stand for a player. CreateAvatar tries the signed-in
 * account services first, turning the record's account id into the form a service takes, and falls
 * back to CreateBuiltInAvatar. Flags are looked up separately by country name.
 */
#include "Game/UI/Widgets/PlayerAvatar.h"

#include "Game/App/GameSystemPointers.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/PlatformAccountService.h"
#include "Utilities/Misc/AssetBag.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr const char *kAvatarFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kAvatarSheet = "lobby_screen";
// The still pose of an avatar that does not play.
constexpr float kStillPoseSeconds = 1.0f;

// Returns a reference into stats, so the result must not outlive the record. A kind without a case
// of its own uses QXID.
const std::string &AccountIDOf(const SPlayerStats &stats, std::int32_t kind)
{
    switch (kind)
    {
    case IPlatformAccountService::kGameCenter:
        return stats.GCID;
    case IPlatformAccountService::kAltMobile:
        return stats.AMID;
    case IPlatformAccountService::kDesktop:
        return stats.DKID;
    default:
        return stats.QXID;
    }
}
} // namespace

namespace NPlayerStats
{
const std::vector<std::string> &GetBuiltInAvatarFiles()
{
    static const std::vector<std::string> files = {"red_avatar.json", "blue_avatar.json"};
    return files;
}

std::string GetServiceUserID(const std::string &id)
{
    std::vector<std::string> pieces;
    StringHelper::Split(id, "_", pieces);
    // "G_123_x" gives "123". "_123" has only one piece left once the empty one is dropped, so it
    // comes back whole, underscore included.
    return pieces.size() >= 2 ? pieces[1] : id;
}

CCompoundSprite *CreateBuiltInAvatar(std::uint32_t index, CTextureManager *textureManager, bool animate)
{
    if (textureManager == nullptr)
        return nullptr;
    const std::vector<std::string> &files = GetBuiltInAvatarFiles();
    // With two files, index 1 gives the blue avatar, while 2 or more gives the red one.
    const std::string &file = index < files.size() ? files[index] : files.front();
    SCompoundSprite *layout = textureManager->LoadCompound(kAvatarFolder, file, true);
    if (layout == nullptr)
        return nullptr;
    auto *avatar = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
    if (!animate && avatar->GetAnimation() != nullptr)
        avatar->GetAnimation()->SetTime(kStillPoseSeconds, false);
    return avatar;
}

CBasePositionableObject *CreateAvatar(const SPlayerStats &stats, CAssetBag **assetBag, CGameSystemPointers *pointers,
                                      bool animate)
{
    if (pointers == nullptr)
        return nullptr;
    if (stats.UseSocialAvatar && pointers->m_pPlatformObjects != nullptr)
    {
        for (const auto &[key, service] : *pointers->m_pPlatformObjects)
        {
            // A service that is signed out or returns no picture is passed over, and the next one
            // is tried.
            if (service == nullptr || !service->IsSignedIn())
                continue;
            const std::string id = GetServiceUserID(AccountIDOf(stats, service->GetKind()));
            // The service's picture keeps its own texture.
            if (CBasePositionableObject *picture = service->CreatePicture(id, kServicePictureSize, pointers->m_pFileIO,
                                                                          pointers->m_pTextureManager))
                return picture;
        }
    }
    // Reached only when no service gave a picture, since just the built-in avatars draw from this
    // sheet.
    if (assetBag != nullptr && *assetBag != nullptr)
        (*assetBag)->StartUsing(CAssetBag::eAssetType_Texture, kAvatarSheet);
    return CreateBuiltInAvatar(stats.Avatar, pointers->m_pTextureManager, animate);
}

SSpriteInfo *GetCountryFlagSprite(const std::string &code, CTextureManager *textureManager)
{
    // An unknown code gives an empty name, which must stop here: "flag_" alone would be looked up
    // as a sprite.
    const std::string name = GetCountryName(code);
    if (name.empty() || textureManager == nullptr)
        return nullptr;
    return textureManager->GetSpriteInfoPtr(GetCountryFlagSheetName(), "flag_" + name);
}
} // namespace NPlayerStats
