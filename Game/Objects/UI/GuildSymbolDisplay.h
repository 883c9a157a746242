#pragma once

#include "Game/Objects/Profile/Guilds/GuildSymbol.h"

#include <cstdint>

class CBasePositionableObject;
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
} // namespace NGuild
