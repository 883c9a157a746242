/*
 * Turns clan-symbol part definitions into records and keeps one shared catalogue per layer for the
 * whole process. BuildLayerCatalogues has to run before GetLayerCatalogue can return anything, and
 * the catalogues stay owned by the array here, so callers only borrow them.
 */
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"

#include <memory>

namespace
{
// Main thread only, like the screens that draw symbols.
std::array<std::unique_ptr<CGuildSymbolComponentDataList>, CGuildSymbolComponentDataList::kLayerCount> g_catalogues;
bool g_cataloguesBuilt = false;
} // namespace

CGuildSymbolComponentDataList::CGuildSymbolComponentDataList()
{
    m_keyLabel = "ID";
}

SGuildSymbolComponentInfo *CGuildSymbolComponentDataList::Create(const json_spirit::mObject &definition,
                                                                 int position)
{
    // Filled on the stack and copied to the heap at the end, so the error path has nothing to
    // free.
    SGuildSymbolComponentInfo part;
    part.index = position;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.TryRead("ID", part.id);
        reader.TryRead("DisplayName", part.displayName);
        reader.TryRead("Layer", part.layer);
        reader.TryRead("Locked", part.locked);
        reader.TryRead("LockedDescription", part.lockedDescription);
        std::string spriteName;
        reader.TryRead("SpriteName", spriteName);
        // The common name goes into every slot first, then the two special keys replace theirs if
        // present. "SpriteName" a with "SpriteName_Dark" b gives a, b, a, a, a.
        part.spriteNames.fill(spriteName);
        reader.TryRead("SpriteName_Dark", part.spriteNames[SGuildSymbolComponentInfo::kSprite_Dark]);
        reader.TryRead("SpriteName_Select", part.spriteNames[SGuildSymbolComponentInfo::kSprite_Select]);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        return nullptr;
    }
    return new SGuildSymbolComponentInfo(part);
}

std::string CGuildSymbolComponentDataList::LayerFolder(std::int32_t layer)
{
    return StringHelper::Format("Assets/JSON/GuildSymbolComponents/Layer%i/", layer);
}

void CGuildSymbolComponentDataList::BuildLayerCatalogues(CBaseFileIO *fileAccess)
{
    if (g_cataloguesBuilt)
        return;
    // Set before the folders are read, so a folder that fails is not tried again by a later call.
    g_cataloguesBuilt = true;
    for (std::int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        g_catalogues[layer] = std::make_unique<CGuildSymbolComponentDataList>();
        g_catalogues[layer]->BuildFromFolderData(LayerFolder(layer), fileAccess);
    }
}

CGuildSymbolComponentDataList *CGuildSymbolComponentDataList::GetLayerCatalogue(std::int32_t layer)
{
    // The range is tested before the array is indexed; a layer of -1 or 4 gives null.
    return layer >= 0 && layer < kLayerCount ? g_catalogues[layer].get() : nullptr;
}
