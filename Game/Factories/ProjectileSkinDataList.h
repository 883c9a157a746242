#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One replacement of a skin: the new image is prefix + name, found in location (a texture, or a folder of
// compound sprites).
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

// Stand-in: lists no projectile or tower skins yet.
class CProjectileSkinDataList
{
public:
    virtual ~CProjectileSkinDataList();
};
