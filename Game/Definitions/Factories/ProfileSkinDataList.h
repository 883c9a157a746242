#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"

#include <cstdint>
#include <string>

// A cosmetic skin of the player's profile card.
struct SProfileSkinInfo
{
    std::string id;
    std::string displayName;
    std::string displayDescription;
    std::string displayIcon;
    std::string skinSpriteName;
    bool hide = false;
    std::uint64_t medallionCost = 0;
    std::string productId;
};

// The profile skins of the definition folder, keyed by "ID". Main thread only.
class CProfileSkinDataList : public CBaseDataList<SProfileSkinInfo>
{
public:
    CProfileSkinDataList();

    // Null (logged) for a definition with a mistyped value.
    SProfileSkinInfo *Create(const json_spirit::mObject &definition, int position) override;
};

inline constexpr const char *kProfileSkinFolder = "Assets/JSON/ProfileSkinDefinitions/";
