/*
 * Loads projectile and tower skins and combines several of them into one set of image
 * replacements. Create reads a definition with its two maps through ReadSkinMap, and
 * BuildCombinedSkinData later looks loaded skins up by ID and folds their maps together through
 * MergeSkinMap. The list has to be filled before skins are combined or a group is asked for.
 */
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"

namespace
{
// Reads each member of the map object (an object of "Prefix", "Name" and "Location") into the map.
void ReadSkinMap(const json_spirit::mObject &object, std::map<std::string, SSkinMapEntry> &map)
{
    JSON_PropertyReader reader;
    for (const auto &[key, value] : object)
    {
        // One member that is not an object ends the reading of the whole skin, because the throw
        // leaves this function for Create.
        if (value.type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException(key, "not an object");
        reader.properties = &value.get_obj();
        SSkinMapEntry entry;
        reader.TryRead("Prefix", entry.prefix);
        reader.TryRead("Name", entry.name);
        reader.TryRead("Location", entry.location);
        map[key] = entry;
    }
}

// Example: "into" holds a key with prefix "a_", name "old" and location "L1", and "from" has it
// with "b_", "new" and "L2". The result is "a_", "new", "L1", so the image keeps its place and
// prefix and changes only its name.
void MergeSkinMap(const std::map<std::string, SSkinMapEntry> &from, std::map<std::string, SSkinMapEntry> &into)
{
    for (const auto &[key, entry] : from)
    {
        const auto held = into.find(key);
        if (held == into.end())
            into.emplace(key, entry);
        else
            held->second.name = entry.name;
    }
}
}

CProjectileSkinDataList::CProjectileSkinDataList()
{
    m_keyLabel = "ID";
}

CProjectileSkinDataList::~CProjectileSkinDataList() = default;

SProjectileSkinInfo *CProjectileSkinDataList::Create(const json_spirit::mObject &definition, int)
{
    SProjectileSkinInfo skin;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        // Pairs each text key with the field it fills, so a new text field needs just one more
        // row.
        const std::pair<const char *, std::string *> texts[] = {
            {"ID", &skin.id},           {"DisplayName", &skin.displayName},
            {"DisplayIcon", &skin.displayIcon}, {"SmallIcon", &skin.smallIcon},
            {"DisplayDescription", &skin.displayDescription}, {"Type", &skin.type},
            {"Group", &skin.group},     {"RequiresSkin", &skin.requiresSkin},
            {"RequiresTower", &skin.requiresTower}};
        for (const auto &[key, text] : texts)
            reader.TryRead(key, *text);
        reader.TryRead("MedallionCost", skin.medallionCost);
        reader.TryRead("Cost", skin.cost);
        reader.TryRead("Tags", skin.tags);
        json_spirit::mObject map;
        if (reader.TryRead("ProjectileMap", map))
            ReadSkinMap(map, skin.projectileMap);
        if (reader.TryRead("TowerMap", map))
            ReadSkinMap(map, skin.towerMap);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        return nullptr;
    }
    return new SProjectileSkinInfo(std::move(skin));
}

SProjectileSkinInfo *CProjectileSkinDataList::BuildCombinedSkinData(const SProjectileSkinInfo *base,
                                                                    const std::vector<std::string> &ids)
{
    // Works on a copy, so neither the base nor the listed skins change. Order counts: when two
    // skins share a key, the name from the later one stays.
    auto *combined = base == nullptr ? new SProjectileSkinInfo : new SProjectileSkinInfo(*base);
    for (const std::string &id : ids)
    {
        if (id.empty())
            continue;
        if (!HasInfo(id))
        {
            // An unknown ID is reported and skipped, and the other skins are still merged.
            QXAssert(false, StringHelper::Format("Missing skin info for %s", id.c_str()).c_str());
            continue;
        }
        const SProjectileSkinInfo *skin = GetInfo(id, true);
        MergeSkinMap(skin->projectileMap, combined->projectileMap);
        MergeSkinMap(skin->towerMap, combined->towerMap);
    }
    return combined;
}

std::vector<SProjectileSkinInfo *> CProjectileSkinDataList::GetSkinsInGroup(const std::string &group)
{
    // The pointers are to the list's own records, not copies, so the caller must not delete them.
    std::vector<SProjectileSkinInfo *> skins;
    if (!IsInitialised())
        return skins;
    for (std::uint32_t index = 0; index < GetCount(); ++index)
    {
        SProjectileSkinInfo *skin = GetInfo(index);
        if (skin->group == group)
            skins.push_back(skin);
    }
    return skins;
}

std::string SkinMapKey(const std::string &compoundName)
{
    // "TowerAssets/a/Assets/b" gives "Tower", since the search stops at the first match.
    const std::size_t assets = compoundName.find("Assets/");
    return assets == std::string::npos ? compoundName : compoundName.substr(0, assets);
}
