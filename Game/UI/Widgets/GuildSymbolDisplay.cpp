/*
 * Draws a guild symbol as a stack of layout sprites and picks random parts for one.
 * BuildSymbolDisplay looks up each layer's part id in that layer's catalogue, loads the part's
 * layout for the chosen style and finishes with the mask, which gives the container its size.
 * RandomiseSymbol draws on the same kind of catalogue but writes only ids into the symbol, so a
 * display has to be built again to show the new parts.
 */
#include "Game/UI/Widgets/GuildSymbolDisplay.h"

#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>

namespace
{
constexpr const char *kSymbolFolder = "Assets/JSON/UILayout/Clan Symbol/";
// Indexed by eSymbolStyle, so the order must follow the enum; styles 0 and 2 share a mask.
constexpr const char *kSymbolMasks[NGuild::kSymbolStyleCount] = {
    "clan_symbol_mask_light_background.json", "clan_symbol_mask.json", "clan_symbol_mask_light_background.json",
    "clan_symbol_mask_player_blue.json", "clan_symbol_mask_player_red.json"};

CCompoundSprite *SymbolLayout(CTextureManager *textures, const std::string &name)
{
    SCompoundSprite *layout = textures != nullptr ? textures->LoadCompound(kSymbolFolder, name, true) : nullptr;
    return layout != nullptr ? new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr) : nullptr;
}
} // namespace

namespace NGuild
{
CBasePositionableObject *BuildSymbolDisplay(SGuildSymbol symbol, CTextureManager *textures, std::uint32_t style)
{
    if (style >= kSymbolStyleCount)
    {
        QXAssert(false, "Invalid clan symbol display style");
        // The style indexes spriteNames and kSymbolMasks below, so it is brought into range before
        // either is read.
        style = kSymbolStyle_Normal;
    }
    auto *container = new CBasePositionableObject();
    for (std::int32_t layer = 0; layer < CGuildSymbolComponentDataList::kLayerCount; ++layer)
    {
        const std::string &id = symbol.layers[static_cast<std::size_t>(layer)];
        CGuildSymbolComponentDataList *catalogue = CGuildSymbolComponentDataList::GetLayerCatalogue(layer);
        // A layer with no id, no catalogue, no record or no sprite for the style is left out; the
        // others are still drawn.
        if (id.empty() || catalogue == nullptr)
            continue;
        const SGuildSymbolComponentInfo *part = catalogue->GetInfo(id, true);
        if (part == nullptr || part->spriteNames[style].empty())
            continue;
        if (CCompoundSprite *sprite = SymbolLayout(textures, part->spriteNames[style] + ".json"))
            sprite->SetParent(container);
    }
    // Added after the layers so that it lies over them. If the mask does not load, the container
    // keeps the size it was made with.
    if (CCompoundSprite *mask = SymbolLayout(textures, kSymbolMasks[style]))
    {
        mask->SetParent(container);
        const CVec2 size = mask->GetScaledSize();
        container->SetSize(size.x, size.y);
    }
    return container;
}

void RandomiseSymbol(SGuildSymbol &symbol, const tSymbolCatalogues &catalogues,
                     const std::vector<std::string> &unlocked, const tSymbolRandom &random)
{
    for (std::size_t layer = 0; layer < SGuildSymbol::kLayerCount; ++layer)
    {
        std::vector<const SGuildSymbolComponentInfo *> candidates;
        if (const CGuildSymbolComponentDataList *catalogue = catalogues[layer])
            for (std::uint32_t index = 0; index < catalogue->GetCount(); ++index)
            {
                const SGuildSymbolComponentInfo *part = catalogue->RecordAt(index);
                if (part != nullptr &&
                    (!part->locked || std::find(unlocked.begin(), unlocked.end(), part->id) != unlocked.end()))
                    candidates.push_back(part);
            }
        // Leaving here also keeps count above 0 for the remainder below.
        if (candidates.empty())
        {
            QXAssert(false, "No unlocked symbol pieces for layer");
            continue;
        }
        const auto count = static_cast<std::uint32_t>(candidates.size());
        // The remainder keeps the index in range whatever the generator returns: 5 with 3
        // candidates gives 2. An empty function picks the first candidate.
        symbol.layers[layer] = candidates[random ? random(count) % count : 0]->id;
    }
}

void RandomiseSymbol(SGuildSymbol &symbol, const std::vector<std::string> &unlocked)
{
    tSymbolCatalogues catalogues {};
    for (std::size_t layer = 0; layer < SGuildSymbol::kLayerCount; ++layer)
        catalogues[layer] = CGuildSymbolComponentDataList::GetLayerCatalogue(static_cast<std::int32_t>(layer));
    RandomiseSymbol(symbol, catalogues, unlocked, UIDecorationRandom::Below);
}
} // namespace NGuild
