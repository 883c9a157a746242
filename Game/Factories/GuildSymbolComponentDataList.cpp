/*
 * Builds one guild symbol part from its JSON definition and names the folder of each layer.
 */
#include "Game/Factories/GuildSymbolComponentDataList.h"

CGuildSymbolComponentDataList::CGuildSymbolComponentDataList()
{
    m_keyLabel = "ID";
}

SGuildSymbolComponentInfo *CGuildSymbolComponentDataList::Create(const json_spirit::mObject &definition,
                                                                 int position)
{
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
        // Every sprite slot starts with the base name, so this must come before the two reads
        // below. With SpriteName "a" and only SpriteName_Dark "b" given, the dark slot becomes "b"
        // and the select slot stays "a".
        part.spriteNames.fill(spriteName);
        reader.TryRead("SpriteName_Dark", part.spriteNames[SGuildSymbolComponentInfo::kSprite_Dark]);
        reader.TryRead("SpriteName_Select", part.spriteNames[SGuildSymbolComponentInfo::kSprite_Select]);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        // The part is still a local here, so a half-read definition is dropped with nothing to
        // free.
        return nullptr;
    }
    return new SGuildSymbolComponentInfo(part);
}

std::string CGuildSymbolComponentDataList::LayerFolder(std::int32_t layer)
{
    // Layer 2 gives "Assets/JSON/GuildSymbolComponents/Layer2/".
    return StringHelper::Format("Assets/JSON/GuildSymbolComponents/Layer%i/", layer);
}
