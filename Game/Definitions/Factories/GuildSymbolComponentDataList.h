#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"

#include <array>
#include <cstdint>
#include <string>

// One part of a clan symbol, on one of the symbol's four layers.
struct SGuildSymbolComponentInfo
{
    enum eSprite : std::size_t
    {
        kSprite_Normal = 0,
        kSprite_Dark = 1,
        kSprite_Select = 2,
        kSpriteCount = 5, // the last two always repeat the normal sprite
    };

    std::int32_t index = 0; // the position the list gave Create: the part's file position in its folder
    std::string id;
    std::array<std::string, kSpriteCount> spriteNames;
    std::string displayName;
    std::int32_t layer = 0;
    bool locked = false;
    std::string lockedDescription;
};

// The clan-symbol parts of one layer's definition folder, keyed by "ID". Main thread only.
class CGuildSymbolComponentDataList : public CBaseDataList<SGuildSymbolComponentInfo>
{
public:
    static constexpr std::int32_t kLayerCount = 4;

    CGuildSymbolComponentDataList();

    // Null (logged) for a definition with a mistyped value.
    SGuildSymbolComponentInfo *Create(const json_spirit::mObject &definition, int position) override;

    // The definition folder of a layer, 0 to 3.
    static std::string LayerFolder(std::int32_t layer);

    // The process-wide catalogues, one per layer, built from their folders by the first call; later calls
    // change nothing. A folder that fails to read leaves its catalogue empty (logged by the list).
    static void BuildLayerCatalogues(CBaseFileIO *fileAccess);
    // Null outside 0 to 3 and before the catalogues are built.
    static CGuildSymbolComponentDataList *GetLayerCatalogue(std::int32_t layer);
};
