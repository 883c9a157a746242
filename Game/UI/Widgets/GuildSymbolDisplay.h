#pragma once

#include "Game/Social/Guilds/GuildSymbol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBasePositionableObject;
class CGuildSymbolComponentDataList;
class CTextureManager;

namespace NGuild
{
// The display styles of a symbol: the part sprite each layer shows and the mask over them.
enum eSymbolStyle : std::uint32_t
{
    kSymbolStyle_Normal = 0,
    kSymbolStyle_Dark = 1,
    kSymbolStyle_Selected = 2,
    kSymbolStyle_PlayerBlue = 3,
    kSymbolStyle_PlayerRed = 4,
    kSymbolStyleCount = 5
};

// A new container, owned by the caller, with the symbol's layers (layer 0 at the back) from the layer
// catalogues and the style's mask on top, sized as the mask. A style of 5 or more is reported and drawn as
// style 0.
CBasePositionableObject *BuildSymbolDisplay(SGuildSymbol symbol, CTextureManager *textures, std::uint32_t style);

// One catalogue per layer; a null one has no parts.
using tSymbolCatalogues = std::array<CGuildSymbolComponentDataList *, SGuildSymbol::kLayerCount>;
// A number in [0, bound) for bound > 0 (the menus' decoration generator in the game).
using tSymbolRandom = std::function<std::uint32_t(std::uint32_t bound)>;

// Gives each layer a random part the player may use: an unlocked part, or a locked one whose id is in
// unlocked (the profile's "UnlockedGuildSymbolComponents"). A layer without one keeps its part (reported).
void RandomiseSymbol(SGuildSymbol &symbol, const tSymbolCatalogues &catalogues,
                     const std::vector<std::string> &unlocked, const tSymbolRandom &random);
// Over the process-wide catalogues and UIDecorationRandom.
void RandomiseSymbol(SGuildSymbol &symbol, const std::vector<std::string> &unlocked);
} // namespace NGuild
