#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One replacement of a skin: the new image is prefix + name, found in location (a texture, or a folder of
// compound sprites).
// The key a skin map holds a compound file under: its stored name up to the first "Assets/" (all of it
// without one).
std::string SkinMapKey(const std::string &compoundName);

struct SSkinMapEntry
{
    std::string prefix;
    std::string name;
    std::string location;
};

// One projectile or tower skin. The maps are keyed by the name of the image replaced: a projectile's sprite
// name, or the compound sprite file name of a tower graphic.
struct SProjectileSkinInfo
{
    std::string id;
    std::string displayName;
    std::string displayDescription;
    std::string displayIcon;
    std::string smallIcon;
    std::string requiresSkin;
    std::string requiresTower;
    std::uint64_t cost = 0;
    std::uint64_t medallionCost = 0;
    std::string type;
    std::string group;
    std::vector<std::string> tags;
    std::map<std::string, SSkinMapEntry> projectileMap;
    std::map<std::string, SSkinMapEntry> towerMap;
};

inline constexpr const char *kProjectileSkinFolder = "Assets/JSON/ProjectileSkinDefinitions/";
inline constexpr const char *kTowerSkinFolder = "Assets/JSON/TowerSkinDefinitions/";

// The skins of one folder (projectile skins or tower skins), keyed by "ID", in file order. Main thread only.
class CProjectileSkinDataList : public CBaseDataList<SProjectileSkinInfo>
{
public:
    CProjectileSkinDataList();
    ~CProjectileSkinDataList() override;

    // Null, with the reader's text logged, for a definition that cannot be read.
    SProjectileSkinInfo *Create(const json_spirit::mObject &definition, int position) override;

    // A copy of the base (or an empty record) with the maps of the listed skins merged in, in order: a new
    // key is copied, a key the result holds already takes only the skin's name. Owned by the caller.
    SProjectileSkinInfo *BuildCombinedSkinData(const SProjectileSkinInfo *base, const std::vector<std::string> &ids);
    // Every skin whose group is exactly the text, in list order.
    std::vector<SProjectileSkinInfo *> GetSkinsInGroup(const std::string &group);
};
