/*
 * Turns tower definitions into cached records, each with a prototype tower, and makes playable
 * towers by copying the prototype and then adding weapons, sub-towers and a graphic. Create fills
 * a record key by key; Instantiate copies its prototype; ApplyUpgrade changes a living tower as
 * one transaction, with CUpgradeUndo putting everything back when a part fails. Clones share the
 * record cache, and a warm-up thread uses such a clone to build towers at the level pairs ahead of
 * play. The member property reader is shared by nearly all reading code, so a method that calls
 * another reading method must point it back at its own object afterwards. Skins swap the compounds
 * inside the cached sprite templates, and the factory lock guards those templates together with
 * the reader.
 */
#include "Game/Definitions/Factories/TowerFactory.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/ReplaceAdjust.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/DefinitionReading.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/TowerModifierReader.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/ZorbStore.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <limits>

namespace
{
// Sprite names are looked up under the keys "0" to "29"; an index of 30 or more in "UpgradeLevels"
// finds no name and leaves its template empty.
constexpr std::size_t kSpriteNameCount = 30;
constexpr unsigned kAnalyticsBackEnds = 1;
// Sub-towers of sub-towers are made up to this depth; a definition that lists itself ends there.
constexpr std::int32_t kMaxSubTowerDepth = 4;

using namespace FlagNames;

using DefinitionReading::ArrayAt;
using DefinitionReading::ValuesOf;

// An optional list of integers under the key; the list replaces the target when present.
void TryReadInts(JSON_PropertyReader &reader, const std::string &key, std::vector<std::int32_t> &target)
{
    // A missing key leaves the target as it was, so an upgrade that doesn't mention a slot list
    // keeps the list the tower already has.
    json_spirit::mArray array;
    if (reader.TryRead(key, array))
        target = ValuesOf<std::int32_t>(array);
}

// Elements 0 and 1 of a per-path array, each an array of T.
template <class T>
std::array<std::vector<T>, STowerInfo::kPathCount> ReadPaths(const json_spirit::mArray &paths, const std::string &key)
{
    // The result has one list per upgrade path, and elements of the JSON array past the second are
    // not looked at.
    std::array<std::vector<T>, STowerInfo::kPathCount> values;
    for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
        values[path] = ValuesOf<T>(ArrayAt(paths, path, key));
    return values;
}
}

CTowerFactory::CTowerFactory() : CTowerFactory(nullptr) {}

// The tables registered here translate the names in definitions, such as tower types and targeting
// or flight modes, to flags and back. They have to be in place before the first definition is
// read.
CTowerFactory::CTowerFactory(std::shared_ptr<tCache> cache) : CBaseFactory(std::move(cache), kTowerDefinitionFolder)
{
    RegisterTowerTables(*this);
}

// The warm-up thread runs a member function of this object and uses its mutex and atomics, so it
// has to be joined before any member is destroyed.
CTowerFactory::~CTowerFactory()
{
    StopWarmUp();
}

// Expects the name with its extension, as GetInfoForType builds it. An empty name, or one the name
// check refuses, gives null without a lookup.
STowerInfo *CTowerFactory::GetInfo(const std::string &name)
{
    if (name.empty() || !DefinitionName::IsSafe(name, ".tower"))
        return nullptr;
    return CBaseFactory::GetInfo(name);
}

// Null comes back for an empty definition only. When a key fails to read, the exception is caught
// here and the record is returned with what was read so far, the remaining fields at their
// defaults. The order in which keys are read therefore decides what a faulty definition still
// provides.
STowerInfo *CTowerFactory::Create(const json_spirit::mObject &definition)
{
    if (definition.empty())
    {
        QX_PRINT("Tower definition missing or empty");
        return nullptr;
    }
    auto *info = new STowerInfo;
    // A plain tower until the definition says otherwise, so that even a mistyped "IsAircraft" leaves one.
    info->prototype = std::make_unique<CBaseTower>(m_prototypeIds);
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
    try
    {
        bool isAircraft = false;
        m_propertyReader.TryRead("IsAircraft", isAircraft);
        if (isAircraft)
        {
            // The prototype is exchanged before the common keys are read, because ReadCommonKeys
            // writes into the prototype it is given. The isAircraft flag must be set by then too:
            // it makes ReadCommonKeys leave out the placement, price and upgrade keys.
            auto *aircraft = new CAircraft(m_prototypeIds);
            info->prototype.reset(aircraft);
            aircraft->m_properties.isAircraft = true;
            // Path following is the starting mode and stays when "InitialFlightMode" is absent.
            aircraft->m_flightMode = static_cast<std::uint32_t>(FlightMode::kFollowPath);
            m_propertyReader.TryReadFlags("InitialFlightMode", aircraft->m_flightMode, this,
                                          kTowerTable_FlightMode);
            m_propertyReader.TryRead("TerminateAtEndOfPath", aircraft->m_terminateAtEndOfPath);
            m_propertyReader.TryRead("AircraftRadius", aircraft->m_radius);
            m_propertyReader.TryRead("AircraftSpeed", aircraft->m_speed);
            m_propertyReader.TryRead("DefaultFlightPath", aircraft->m_defaultFlightPath);
            std::vector<std::string> modes;
            m_propertyReader.TryRead("AvailableFlightModes", modes);
            for (const std::string &mode : modes)
                aircraft->m_availableFlightModes.push_back(
                    static_cast<std::uint32_t>(StringToFlag(kTowerTable_FlightMode, mode)));
        }
        // Comes after the aircraft keys, so a fault in a common key doesn't cost an aircraft its
        // speed, radius or flight modes.
        ReadCommonKeys(*info, *info->prototype);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Tower definition read up to the failing key: %s", error.what());
    }
    // The reader holds a pointer to the caller's definition, which may be gone by the next use, so
    // it is dropped on the failing path as well.
    m_propertyReader.Reset();

    // Runs after the catch, so a partly read record gets its mode list too. A tower that starts in
    // one of the four standard modes may switch among all four; one with a special mode has just
    // that mode. Starting in kClose gives four entries, while starting in mode 1024 gives the
    // single entry 1024.
    const std::uint32_t mode = info->prototype->m_properties.targetingMode;
    if (mode == TargetingMode::kFirst || mode == TargetingMode::kLast || mode == TargetingMode::kClose ||
        mode == TargetingMode::kStrong)
        info->availableTargetingModes = {TargetingMode::kFirst, TargetingMode::kLast, TargetingMode::kClose,
                                         TargetingMode::kStrong};
    else
        info->availableTargetingModes = {mode};
    return info;
}

// Fills both the record (prices, weapon names, sprites) and the prototype's properties that
// Instantiate later copies. An exception from any key passes up to Create, and the keys below it
// are then not read, so moving a key changes what survives a faulty definition.
void CTowerFactory::ReadCommonKeys(STowerInfo &info, CBaseTower &prototype)
{
    STowerProperties &properties = prototype.m_properties;
    JSON_PropertyReader &reader = m_propertyReader;
    reader.TryRead("IsAgent", properties.isAgent);
    std::string typeName;
    reader.Read("TypeName", typeName);
    reader.TryRead("NewTower", info.newTower);
    reader.ReadFlags("TypeName", properties.type, this, kTowerTable_TowerType);
    // Flags are read as 64 bits and narrowed afterwards, since the targeting mode is stored in 32
    // bits.
    std::uint64_t mode = 0;
    reader.ReadFlags("TargetingMode", mode, this, kTowerTable_TargetingMode);
    properties.targetingMode = static_cast<std::uint32_t>(mode);
    reader.Read("TargetIsWeaponOrigin", properties.targetIsWeaponOrigin);
    reader.TryRead("Duration", properties.duration);
    reader.TryRead("DestroyAfterPops", properties.destroyAfterPops);
    reader.TryRead("DefaultWeapons", info.defaultWeapons);
    TryReadInts(reader, "SlotsToFireOnZorbEscape", properties.slotsToFireOnZorbEscape);
    TryReadInts(reader, "SlotsToFireEveryNShots", properties.slotsToFireEveryNShots);
    TryReadInts(reader, "SlotsToFireOnDestroyAfterPops", properties.slotsToFireOnDestroyAfterPops);
    reader.TryRead("NumberOfShotsToFire", properties.numberOfShotsToFire);
    reader.TryRead("PlayAllAnimationsOnFire", properties.playAllAnimationsOnFire);
    reader.TryRead("CanSpotForTowers", properties.canSpotForTowers);
    reader.TryRead("CanSwitchHand", properties.canSwitchHand);
    json_spirit::mArray array;
    // The list may be shorter than the list of weapons: a slot without an entry counts as active.
    // With [true, false] and three weapons, slots 0 and 2 start active and slot 1 does not.
    if (reader.TryRead("ActiveWeaponSlots", array))
    {
        const std::vector<bool> active = ValuesOf<bool>(array);
        info.activeWeaponSlots.assign(active.begin(), active.end());
    }
    reader.TryRead("LimitedAmount", info.limitedAmount);
    if (reader.TryRead("WeaponOffsets", array))
    {
        info.weaponOffsets.clear();
        // Entry n belongs to weapon slot n, and numbers after the second are ignored. An entry
        // with fewer than two numbers throws, which ends the reading of the whole definition but
        // keeps the offsets already added.
        for (std::size_t index = 0; index < array.size(); ++index)
        {
            const std::vector<float> offset = ValuesOf<float>(ArrayAt(array, index, "WeaponOffsets"));
            if (offset.size() < 2)
                throw JSON_PropertyException("WeaponOffsets[" + std::to_string(index) + "]",
                                             "No property or adjustment could be found at this index");
            info.weaponOffsets.emplace_back(offset[0], offset[1]);
        }
    }

    // Aircraft are launched by other towers, so their definitions don't need an icon, a price,
    // upgrades or a placement size. The keys below are still required of them.
    if (!properties.isAircraft)
        ReadPlacementAndUpgrades(info, prototype);

    reader.Read("CanTargetCamo", properties.canTargetCamo);
    reader.Read("RotatesToTarget", properties.rotatesToTarget);
    reader.TryRead("FireWeaponAndDestroy", properties.fireWeaponAndDestroy);
    reader.TryRead("FiresWeaponsInSequence", properties.firesWeaponsInSequence);
    if (reader.TryRead("FiringSequence", array))
    {
        // Each sequence gets a timer at the same index. The two lists must keep the same length,
        // which ReadTowerUpgradeValues also sees to when it replaces the sequences.
        for (std::size_t index = 0; index < array.size(); ++index)
        {
            properties.firingSequences.push_back(ValuesOf<std::int32_t>(ArrayAt(array, index, "FiringSequence")));
            properties.firingSequenceTimers.push_back(0.0f);
        }
    }
    TryReadInts(reader, "PlacementFiringSequence", properties.placementFiringSequence);
    reader.TryRead("SkipFirstFrameWhenFiring", properties.skipFirstFrameWhenFiring);
    reader.TryRead("UseDefaultRangeCircle", properties.useDefaultRangeCircle);
    reader.TryRead("DefaultRangeSize", properties.defaultRangeSize);
    reader.TryRead("DontResetAnimation", properties.dontResetAnimation);
    reader.TryRead("AnimationWeaponSlotIndex", properties.animationWeaponSlotIndex);
    reader.TryRead("DrawWeaponsOnTop", properties.drawWeaponsOnTop);
    reader.TryRead("ConfirmLevel4FirstUpgrade", properties.confirmLevel4FirstUpgrade);
    // The record carries its own copy of the flag, so it can be consulted without a tower.
    info.confirmLevel4FirstUpgrade = properties.confirmLevel4FirstUpgrade;
    reader.TryRead("CanUpgradeInMenu", properties.canUpgradeInMenu);
    reader.TryRead("InitialAngle", properties.initialAngle);
    // Called even without the key, so the prototype's angle agrees with the property's default.
    prototype.SetAngle(properties.initialAngle);

    std::string sprites;
    // The two ways of naming sprites exclude each other. A table by upgrade level wins, and
    // "DefaultSprite" is read only without one; it then serves both sides at every level.
    // UpdateSpriteGraphic tells the cases apart by whether the default name is empty.
    if (reader.TryRead("SpriteUpgradeDefinition", sprites))
    {
        ReadSpriteUpgradeDefinition(info, sprites);
    }
    else
    {
        std::string defaultSprite;
        if (reader.TryRead("DefaultSprite", defaultSprite))
            info.defaultSprite.fill(defaultSprite);
    }
}

// Reads the part of a definition that aircraft lack. Agents skip price, rank, upgrade names and
// upgrade texts, but the gateway, the aircraft list and the placement keys are read for them as
// well.
void CTowerFactory::ReadPlacementAndUpgrades(STowerInfo &info, CBaseTower &prototype)
{
    STowerProperties &properties = prototype.m_properties;
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Read("Icon", info.icon);
    reader.Read("Description", info.description);
    json_spirit::mArray array;
    if (!properties.isAgent)
    {
        reader.Read("BaseCost", info.baseCost);
        reader.Read("RankToUnlock", info.rankToUnlock);
        reader.Read("Upgrades", array);
        info.upgrades = ReadPaths<std::string>(array, "Upgrades");
        reader.Read("UpgradePrices", array);
        info.upgradePrices = ReadPaths<std::int32_t>(array, "UpgradePrices");
        // Each row pairs a JSON key with the sprite sheet its frames come from and a reference to
        // the record's list to fill, so one loop serves icons and avatars. The references also
        // tell the rows apart: only the icon row keeps its names in upgradeIconNames.
        const struct
        {
            const char *key;
            const char *sheet;
            std::array<std::vector<SSpriteInfo *>, STowerInfo::kPathCount> &frames;
        } sheets[] = {{"UpgradeIcons", "upgrade_icons", info.upgradeIcons},
                      {"UpgradeAvatars", "in_game_hud", info.upgradeAvatars}};
        for (const auto &sheet : sheets)
        {
            if (!reader.TryRead(sheet.key, array))
                continue;
            const auto names = ReadPaths<std::string>(array, sheet.key);
            if (&sheet.frames == &info.upgradeIcons)
                info.upgradeIconNames = names;
            for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
            {
                // A null frame is still added when there is no texture manager, because the
                // position in the list is the upgrade level that GetUpgradeFrame looks up.
                for (const std::string &name : names[path])
                    sheet.frames[path].push_back(
                        m_pTextureManager == nullptr ? nullptr : m_pTextureManager->GetSpriteInfoPtr(sheet.sheet, name));
            }
        }
        if (reader.TryRead("ShortUpgradeDescriptions", array))
            info.shortUpgradeDescriptions = ReadPaths<std::string>(array, "ShortUpgradeDescriptions");
        if (reader.TryRead("UpgradeDescriptions", array))
            info.upgradeDescriptions = ReadPaths<std::string>(array, "UpgradeDescriptions");
    }

    if (reader.TryRead("UpgradeGateway", array))
    {
        // A reader of its own, so the member reader stays on the tower definition for the keys
        // that follow this block.
        JSON_PropertyReader gate;
        for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
        {
            for (const json_spirit::mValue &entry : ArrayAt(array, path, "UpgradeGateway"))
            {
                // An entry of another type throws before it is used as an object, since get_obj
                // needs an object value.
                if (entry.type() != json_spirit::obj_type)
                    throw JSON_IncompatibleTypeException("UpgradeGateway", "not an object");
                gate.properties = &entry.get_obj();
                STowerUpgradeGate unlock;
                gate.Read("Rank", unlock.rank);
                if (path == 0)
                {
                    gate.Read("XP", unlock.xp);
                }
                else
                {
                    // Any number, truncated; kept inside the unsigned range.
                    double xp = 0.0;
                    gate.Read("XP", xp);
                    // Converting a double outside the target's range is undefined in C++, hence
                    // the clamp before the cast. For example, 150.7 becomes 150 and -5 becomes 0.
                    xp = std::clamp(xp, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
                    unlock.xp = static_cast<std::uint32_t>(xp);
                }
                // Gates are appended in definition order, so the index is the upgrade level.
                // ApplyUnlockOverrides relies on this when it overwrites the ranks of path 0.
                info.upgradeGateway[path].push_back(unlock);
            }
        }
    }
    reader.TryRead("AircraftList", info.aircraftList);

    reader.Read("CanBePlacedInWater", properties.canBePlacedInWater);
    reader.Read("CanBePlacedOnLand", properties.canBePlacedOnLand);
    reader.Read("CanBePlacedOnPath", properties.canBePlacedOnPath);
    reader.TryRead("CanBePlacedAnywhere", properties.canBePlacedAnywhere);
    reader.TryRead("CanBeOverlapped", properties.canBeOverlapped);
    reader.TryRead("CanBePlacedMultipleTimes", properties.canBePlacedMultipleTimes);
    reader.TryRead("UseRadiusPlacement", properties.useRadiusPlacement);
    // Just one of the two shapes is asked for: a radius, or a width and a height. The flag
    // therefore has to be read before them.
    if (properties.useRadiusPlacement)
    {
        reader.Read("PlacementRadius", properties.placementRadius);
    }
    else
    {
        reader.Read("PlacementW", properties.placementWidth);
        reader.Read("PlacementH", properties.placementHeight);
    }
}

// Builds the sprite template for each pair of upgrade levels. "Sprites" maps a number to a sprite
// name, and "UpgradeLevels" maps a level pair to such a number. If "UpgradeLevels" has "21": 4 and
// "Sprites" has "4": "X", then level 2 on path 0 with level 1 on path 1 shows "X.json" on both
// sides.
void CTowerFactory::ReadSpriteUpgradeDefinition(STowerInfo &info, const std::string &fileName)
{
    // A refused name isn't an error: the templates stay empty and the rest of the definition has
    // already been read.
    if (!DefinitionName::IsSafe(fileName, ".json"))
        return;
    const json_spirit::mObject file = m_fileReader.ReadObject(kTowerSpriteUpgradeFolder + fileName, false);
    JSON_PropertyReader reader;
    reader.properties = &file;
    json_spirit::mObject sprites;
    reader.Read("Sprites", sprites);
    json_spirit::mObject levels;
    reader.Read("UpgradeLevels", levels);

    std::array<std::string, kSpriteNameCount> names;
    reader.properties = &sprites;
    // Numbers may be left out of "Sprites"; their names stay empty, and the level pairs that use
    // them get no template.
    for (std::size_t index = 0; index < kSpriteNameCount; ++index)
        reader.TryRead(std::to_string(index), names[index]);

    const bool agent = info.prototype != nullptr && info.prototype->m_properties.isAgent;
    reader.properties = &levels;
    for (std::size_t level0 = 0; level0 < STowerInfo::kLevelCount; ++level0)
    {
        for (std::size_t level1 = 0; level1 < STowerInfo::kLevelCount; ++level1)
        {
            // Agents have no upgrades, so their file needs the pair "00" alone. Returning here
            // keeps the other pairs from being required.
            if (agent && (level0 != 0 || level1 != 0))
                return;
            // Both paths can't reach level 3 together, so no key is read for such pairs and their
            // templates stay null. WarmUpTowerType leaves out the same pairs.
            if (level0 >= 3 && level1 >= 3)
                continue;
            std::int32_t index = 0;
            // The key is the two level digits side by side, path 0 first.
            reader.Read(std::to_string(level0) + std::to_string(level1), index);
            const bool named = index >= 0 && static_cast<std::size_t>(index) < kSpriteNameCount &&
                               !names[static_cast<std::size_t>(index)].empty();
            // Each side gets a separate sprite object, because ApplySkin changes the templates of
            // one side and must leave the other's alone.
            for (STowerInfo::tSpriteTable &table : info.towerSprites)
            {
                table[level0][level1].reset();
                if (named)
                    table[level0][level1].reset(
                        BuildSprite(names[static_cast<std::size_t>(index)] + ".json"));
            }
        }
    }
}

// The caller owns the new sprite. The compound definition inside it comes from the texture manager
// and isn't built anew.
CCompoundSprite *CTowerFactory::BuildSprite(const std::string &name)
{
    return new CCompoundSprite(CVec2(0.0f, 0.0f), LoadTowerCompound(name), nullptr);
}

// Makes a living tower that the caller owns, or null without a prototype. Properties come from the
// prototype, weapons from the definition's names and the graphic from the side and the upgrade
// levels. Properties and modifiers are copied before any weapon is made, because the weapon folder
// is found through the tower's type.
CBaseTower *CTowerFactory::Instantiate(STowerInfo *info)
{
    if (info == nullptr || info->prototype == nullptr)
        return nullptr;
    tLock lock(GetLock());
    const CBaseTower &prototype = *info->prototype;
    // Tower ids come from the side's allocator when it has one, and otherwise from this factory's
    // own.
    CTowerIdAllocator &ids = m_side.towerIds != nullptr ? *m_side.towerIds : m_ownTowerIds;
    CBaseTower *tower = nullptr;
    if (const auto *flying = dynamic_cast<const CAircraft *>(&prototype))
    {
        // The fields that CAircraft adds to a tower lie outside m_properties and are copied one by
        // one. A new aircraft field that Create reads from the definition needs a line here, or
        // living aircraft will keep its default.
        auto *aircraft = new CAircraft(ids);
        aircraft->m_flightMode = flying->m_flightMode;
        aircraft->m_terminateAtEndOfPath = flying->m_terminateAtEndOfPath;
        aircraft->m_radius = flying->m_radius;
        aircraft->m_speed = flying->m_speed;
        aircraft->m_defaultFlightPath = flying->m_defaultFlightPath;
        aircraft->m_availableFlightModes = flying->m_availableFlightModes;
        tower = aircraft;
    }
    else
    {
        tower = new CBaseTower(ids);
    }
    tower->BindToSide(m_pSystemPointers);
    tower->m_properties = prototype.m_properties;
    tower->m_modifierStack = prototype.m_modifierStack;
    // The modifiers came over from the prototype, so the stack is told that it now belongs to the
    // new tower.
    tower->m_modifierStack.SetOwner(tower);
    // Taken while the lock is held, and applied at the end once the weapons and the graphic are
    // there.
    const float angle = prototype.GetAngle();
    // Weapons and sub-towers take the locks of their own factories.
    lock.unlock();

    const std::string typeName = FlagToString(kTowerTable_TowerType, tower->m_properties.type);
    for (std::size_t index = 0; index < info->defaultWeapons.size(); ++index)
    {
        const std::string &weapon = info->defaultWeapons[index];
        // An empty name leaves its slot number free. For names ["", "A"] nothing is made for slot
        // 0, and CreateWeaponInSlot then adds an empty slot 0 before it puts A in slot 1.
        if (weapon.empty())
            continue;
        const bool active = index >= info->activeWeaponSlots.size() || info->activeWeaponSlots[index];
        CreateWeaponInSlot(*info, tower, typeName, weapon, static_cast<std::int32_t>(index), active);
    }
    for (const std::string &name : info->aircraftList)
        AddSubTower(tower, "", name);
    UpdateSpriteGraphic(tower, info);
    tower->SetAngle(angle);
    return tower;
}

// Goes from the type flag to the file name through the type table. Type 0 means no tower and gives
// null.
STowerInfo *CTowerFactory::GetInfoForType(std::uint64_t type)
{
    if (type == 0)
        return nullptr;
    return GetInfo(FlagToString(kTowerTable_TowerType, type) + ".tower");
}

// Overwrites the ranks of path 0 in the cached records, so the change also reaches clones that
// share the cache. Surplus ranks are dropped and gates without a new rank keep theirs: gates with
// ranks 1, 3, 5 and an override of [2, 4] end as 2, 4, 5.
void CTowerFactory::ApplyUnlockOverrides(const json_spirit::mObject &overrides)
{
    // The bounds let through the flags of bits 1 to 22, the same types that FilterAllowedTowers
    // goes through. Names whose flag falls outside are passed over without a message.
    constexpr std::uint64_t kLowestTowerFlag = 2;
    constexpr std::uint64_t kHighestTowerFlag = 0x7FFFFF;
    for (const auto &[name, value] : overrides)
    {
        const std::uint64_t flag = StringToFlag(FlagNames::kTowerTable_TowerType, name);
        if (flag < kLowestTowerFlag || flag > kHighestTowerFlag)
            continue;
        STowerInfo *info = GetInfoForType(flag);
        if (info == nullptr)
            continue;
        // The list is checked as a whole before anything is written, so one bad rank leaves all
        // the tower's gates unchanged. The range test also means the cast to 32 bits below loses
        // nothing.
        const bool ranks = value.type() == json_spirit::array_type &&
                           std::all_of(value.get_array().begin(), value.get_array().end(), [](const auto &rank) {
                               return rank.type() == json_spirit::int_type && rank.get_int64() >= 0 &&
                                      rank.get_int64() <= std::numeric_limits<std::int32_t>::max();
                           });
        if (!ranks)
        {
            QX_PRINT("Server settings: \"towerUnlockOverrides\" of \"%s\" is not a list of ranks; skipped",
                     name.c_str());
            continue;
        }
        std::vector<STowerUpgradeGate> &gateway = info->upgradeGateway[0];
        const json_spirit::mArray &array = value.get_array();
        for (std::size_t index = 0; index < array.size() && index < gateway.size(); ++index)
            gateway[index].rank = static_cast<std::int32_t>(array[index].get_int64());
    }
}

// Makes the weapon "<type>/<weapon>" and puts it in the numbered slot, which then owns it; the
// returned pointer is for further setup. Null means that nothing was made, and the slots are then
// unchanged.
CWeapon *CTowerFactory::CreateWeaponInSlot(const STowerInfo &info, CBaseTower *tower, const std::string &typeName,
                                           const std::string &weaponName, std::int32_t index, bool active)
{
    if (tower == nullptr || m_side.weaponFactory == nullptr || index < 0)
        return nullptr;
    CWeapon *weapon = m_side.weaponFactory->InstantiateByName(typeName + "/" + weaponName);
    if (weapon == nullptr)
    {
        // A name the tower or its upgrade gives: its absence is a fault of the definitions.
        QX_PRINT("Weapon %s/%s not made: no usable definition", typeName.c_str(), weaponName.c_str());
        return nullptr;
    }
    weapon->SetSystemPointers(tower->m_pSystemPointers);
    weapon->SetSide(m_side.taskSide);
    // The flag is false in the warm-up worker, whose towers are deleted again and don't enter
    // play.
    weapon->AttachToTower(tower, !m_warmingUp);

    std::vector<CWeaponSlot *> &slots = tower->m_weaponSlots;
    const auto slot = static_cast<std::size_t>(index);
    if (slot < slots.size())
    {
        // SetWeapon deletes the weapon it displaces. That is why ReplaceWeaponInSlot takes the old
        // weapon out first when it may be needed for a rollback.
        slots[slot]->m_active = active;
        slots[slot]->SetWeapon(weapon);
    }
    else
    {
        // Empty slots fill the gap so that the weapon lands at its own number. With two slots and
        // index 4, slots 2 and 3 are added empty and the weapon goes into slot 4.
        while (slots.size() < slot)
            slots.push_back(new CWeaponSlot(nullptr));
        slots.push_back(new CWeaponSlot(weapon));
        slots.back()->m_active = active;
    }
    // A slot without an entry in the list leaves the weapon's own offset alone.
    if (slot < info.weaponOffsets.size())
    {
        weapon->m_offsetX = info.weaponOffsets[slot].x;
        weapon->m_offsetY = info.weaponOffsets[slot].y;
    }
    return weapon;
}

// Makes an aircraft, ties it to its parent and hands it to the side's queue. The returned pointer
// is for reference and must not be deleted by the caller. Without a queue no aircraft is made, as
// nothing would take it over.
CAircraft *CTowerFactory::AddSubTower(CBaseTower *parent, const std::string &prefix, const std::string &name)
{
    if (parent == nullptr || !m_side.queueAircraft)
        return nullptr;
    // InstantiateByName leads back here through Instantiate when the sub-tower lists aircraft of
    // its own. The counter measures that nesting, so a definition that names itself stops after
    // four levels instead of recursing without end.
    if (m_subTowerDepth >= kMaxSubTowerDepth)
    {
        QX_PRINT("Sub-tower %s not made: sub-towers nest deeper than %d", (prefix + name).c_str(), kMaxSubTowerDepth);
        return nullptr;
    }
    ++m_subTowerDepth;
    CBaseTower *made = InstantiateByName(prefix + name);
    --m_subTowerDepth;
    if (made == nullptr)
        return nullptr;
    auto *aircraft = dynamic_cast<CAircraft *>(made);
    if (aircraft == nullptr)
    {
        QX_PRINT("Sub-tower %s is not an aircraft", (prefix + name).c_str());
        // The tower hasn't been queued yet, so it still belongs to this method.
        delete made;
        return nullptr;
    }
    // Instantiate bound it to this factory's pointers. Binding it again to the parent's puts both
    // in the same world.
    aircraft->BindToSide(parent->m_pSystemPointers);
    aircraft->SetOwner(parent);
    m_side.queueAircraft(aircraft);
    return aircraft;
}

std::size_t CTowerFactory::CurrentSide() const
{
    // Without a side function, or for any value other than 1, the result is 0, so it can index the
    // arrays that hold one entry per side.
    const std::int32_t side = m_side.sideIndex ? m_side.sideIndex() : 0;
    return side == 1 ? 1 : 0;
}

// Gives the tower a fresh graphic, chosen by the current side and, without a default sprite, by
// the levels the tower has at the time of the call. On the early returns the tower keeps the
// graphic it has.
void CTowerFactory::UpdateSpriteGraphic(CBaseTower *tower, STowerInfo *info)
{
    if (tower == nullptr)
    {
        QX_PRINT("pTower is NULL");
        return;
    }
    const std::size_t side = CurrentSide();
    if (info == nullptr)
        info = GetInfoForType(tower->m_properties.type);
    if (info == nullptr)
        return;
    // Skins rebuild the templates.
    const tLock lock(GetLock());

    CCompoundSprite *graphic = nullptr;
    if (!info->defaultSprite[side].empty())
    {
        std::string name = info->defaultSprite[side];
        // ApplySkin swaps the level templates, which towers with a default sprite don't use, so
        // for them the skin's replacement name is looked up when the sprite is built.
        if (m_pActiveSkin != nullptr)
        {
            const auto entry = m_pActiveSkin->towerMap.find(name);
            if (entry != m_pActiveSkin->towerMap.end())
                name = entry->second.prefix + entry->second.name;
        }
        graphic = BuildSprite(name);
    }
    else
    {
        const std::int32_t level0 = tower->GetUpgradeLevel(0);
        const std::int32_t level1 = tower->GetUpgradeLevel(1);
        // The levels index the template table directly, so values outside its range must end here.
        if (level0 < 0 || level1 < 0 || level0 > CBaseTower::kMaxUpgradeLevel || level1 > CBaseTower::kMaxUpgradeLevel)
            return;
        const CCompoundSprite *sprite =
            info->towerSprites[side][static_cast<std::size_t>(level0)][static_cast<std::size_t>(level1)].get();
        // Reached when a pair has no template, such as both paths at level 3 or a number without a
        // name. The event reports it and the old graphic stays.
        if (sprite == nullptr)
        {
            QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("towerGraphicError"), true, eCategory_Gameplay,
                                              kAnalyticsBackEnds);
            return;
        }
        // The tower gets its own sprite over the template's current definition, so towers made
        // after ApplySkin show the skin without further work.
        graphic = new CCompoundSprite(CVec2(0.0f, 0.0f), sprite->GetDefinition(), nullptr);
    }
    // A new sprite starts unmirrored, so the flip has to be repeated for each new graphic: a scale
    // of 1 becomes -1.
    if (tower->m_mirrored)
        graphic->SetScaleX(-graphic->GetScale().x);
    tower->SetGraphic(graphic);
}

// Replaces the compound of every cached template on the given side whose name the skin maps, and
// notes the originals for RemoveSkin. The skin is kept by pointer and read again by
// UpdateSpriteGraphic, so it must stay alive until RemoveSkin or the next ApplySkin. RemoveSkin
// takes the same lock again from inside, which needs a lock that one thread may hold twice.
void CTowerFactory::ApplySkin(const SProjectileSkinInfo *skin, std::int32_t side)
{
    const tLock lock(GetLock());
    // The restore memory holds what the templates showed before the first skin: a second skin starts from there.
    if (m_pActiveSkin != nullptr || !m_skinRestore.empty())
        RemoveSkin();
    // The old skin is already gone at this point, so a null skin amounts to a removal.
    if (!QXAssert(side == 0 || side == 1, "Tower skin side out of range") || skin == nullptr)
        return;
    for (const auto &[name, record] : m_pCache->records)
    {
        for (auto &row : record->towerSprites[static_cast<std::size_t>(side)])
        {
            for (std::unique_ptr<CCompoundSprite> &sprite : row)
            {
                if (sprite == nullptr || sprite->GetDefinition() == nullptr)
                    continue;
                // Name and folder are noted before SetCompound, because afterwards the template
                // shows the skin's definition and the original could no longer be found.
                const SCompoundSprite &shown = *sprite->GetDefinition();
                const std::string key = SkinMapKey(shown.name);
                const auto entry = skin->towerMap.find(key);
                if (entry == skin->towerMap.end())
                    continue;
                const auto remembered = std::find_if(m_skinRestore.begin(), m_skinRestore.end(),
                                                     [&](const SSkinRestore &r) { return r.sprite == sprite.get(); });
                if (remembered != m_skinRestore.end())
                    *remembered = {sprite.get(), key, shown.folder};
                else
                    m_skinRestore.push_back({sprite.get(), key, shown.folder});
                // The test matches the one in RemoveSkin: without a texture manager neither method
                // touches the sprites.
                if (m_pTextureManager != nullptr)
                    sprite->SetCompound(
                        m_pTextureManager->LoadCompound(entry->second.location, entry->second.prefix + entry->second.name),
                        true, true);
            }
        }
    }
    m_pActiveSkin = skin;
}

// Loads the original compounds back into the templates. The notes point straight at sprites owned
// by the cached records, so those records must not be dropped or have their templates rebuilt
// while a skin is active.
void CTowerFactory::RemoveSkin()
{
    const tLock lock(GetLock());
    for (const SSkinRestore &restore : m_skinRestore)
    {
        if (m_pTextureManager != nullptr)
            restore.sprite->SetCompound(m_pTextureManager->LoadCompound(restore.folder, restore.name), true, true);
    }
    m_skinRestore.clear();
    m_pActiveSkin = nullptr;
}

// The caller owns the clone. It shares the record cache, so a definition read by one factory is
// there for the other. Given a bundle, the clone takes that bundle and doesn't get this factory's
// side settings, which the caller then has to supply; with null it copies them.
CTowerFactory *CTowerFactory::Clone(CGameSystemPointers *bundle) const
{
    auto *clone = new CTowerFactory(m_pCache);
    if (m_side.profileSavable && !m_side.profileSavable())
        QXAssert(false, "Trying to clone with bad profile");
    const tLock lock(GetLock());
    clone->CopySettingsFrom(*this);
    if (bundle != nullptr)
        clone->m_pSystemPointers = bundle;
    else
        clone->m_side = m_side;
    return clone;
}

std::string CTowerFactory::GetUpgradeName(const CBaseTower &tower, SUpgradeId upgrade)
{
    return GetUpgradeName(tower.m_properties.type, upgrade);
}

// An unknown type, path or level gives an empty string, which ApplyUpgrade treats as an upgrade
// that can't be found.
std::string CTowerFactory::GetUpgradeName(std::uint64_t type, SUpgradeId upgrade)
{
    const STowerInfo *info = GetInfoForType(type);
    if (info == nullptr || upgrade.path >= STowerInfo::kPathCount)
        return {};
    const std::size_t count = std::max(info->upgrades[0].size(), info->upgrades[1].size());
    const std::vector<std::string> &names = info->upgrades[upgrade.path];
    if (upgrade.level >= count || upgrade.level >= names.size())
        return {};
    return names[upgrade.level];
}

// Falls back to the long description when the short one is present but empty. With short texts
// ["A", ""] and long texts ["Long A", "Long B"], level 0 gives "A", level 1 gives "Long B" and
// level 2 gives an empty string.
std::string CTowerFactory::GetUpgradeShortDescription(std::uint64_t type, SUpgradeId upgrade)
{
    const STowerInfo *info = GetInfoForType(type);
    if (info == nullptr || upgrade.path >= STowerInfo::kPathCount)
        return {};
    const std::vector<std::string> &shortTexts = info->shortUpgradeDescriptions[upgrade.path];
    if (upgrade.level >= shortTexts.size())
        return {};
    if (!shortTexts[upgrade.level].empty())
        return shortTexts[upgrade.level];
    const std::vector<std::string> &texts = info->upgradeDescriptions[upgrade.path];
    return upgrade.level < texts.size() ? texts[upgrade.level] : std::string();
}

// The pointer to member picks the icon or the avatar list, so both getters share one set of bounds
// checks. Null also results when the frame was stored as null for lack of a texture manager.
SSpriteInfo *CTowerFactory::GetUpgradeFrame(std::uint64_t type, SUpgradeId upgrade, tUpgradeFrames STowerInfo::*frames)
{
    const STowerInfo *info = GetInfoForType(type);
    if (info == nullptr || upgrade.path >= STowerInfo::kPathCount)
        return nullptr;
    const std::size_t count = std::max(info->upgrades[0].size(), info->upgrades[1].size());
    const std::vector<SSpriteInfo *> &list = (info->*frames)[upgrade.path];
    return upgrade.level < count && upgrade.level < list.size() ? list[upgrade.level] : nullptr;
}

SSpriteInfo *CTowerFactory::GetUpgradeIcon(std::uint64_t type, SUpgradeId upgrade)
{
    return GetUpgradeFrame(type, upgrade, &STowerInfo::upgradeIcons);
}

SSpriteInfo *CTowerFactory::GetUpgradeAvatar(std::uint64_t type, SUpgradeId upgrade)
{
    return GetUpgradeFrame(type, upgrade, &STowerInfo::upgradeAvatars);
}

float CTowerFactory::GetUpgradeUnlockXP(std::uint64_t) const
{
    return 0.0f;
}

// Removes the excluded types from the list and says what kind of choice remains. The verdict rests
// on the 22 type flags that aren't excluded, not on what the list held, so a short list doesn't by
// itself lead to kAllowedTowers_None.
std::uint8_t CTowerFactory::FilterAllowedTowers(std::vector<std::uint64_t> &towers, std::uint64_t excluded,
                                                std::uint64_t ignorable, bool waterAvailable)
{
    std::uint64_t remaining = 0;
    for (std::uint32_t bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t {1} << bit;
        if ((excluded & flag) != 0)
            towers.erase(std::remove(towers.begin(), towers.end(), flag), towers.end());
        else
            remaining |= flag;
    }
    // Types that may be ignored don't count as a choice. With flags 2 and 4 remaining and 4
    // ignorable, 2 is left and the towers stand; with both ignorable, nothing is left and the list
    // is emptied.
    if ((remaining & ~ignorable) == 0)
    {
        towers.clear();
        return kAllowedTowers_None;
    }
    const std::uint64_t buccaneer = TowerType::kRaziriBuccaneer;
    const std::uint64_t sub = TowerType::kRaziriSub;
    // Towers that need water are no use on a map without it, so a remainder of just these two
    // types, or one of them, empties the list with a verdict of its own.
    if (!waterAvailable && (remaining == buccaneer || remaining == sub || remaining == (buccaneer | sub)))
    {
        towers.clear();
        return kAllowedTowers_OnlyWaterTowers;
    }
    return kAllowedTowers_Some;
}

// Reads a modifier's values and then, when the caller passes a filter, its targeting filter. The
// lock covers the whole call because the shared reader is moved several times.
void CTowerFactory::ReadTowerModifier(const json_spirit::mObject &definition, CTowerStatModifier &modifier,
                                      CTowerTargetingFilter *filter)
{
    const tLock lock(GetLock());
    CTowerModifierReader values(m_propertyReader, {this, kTowerTable_TowerType}, {this, kTowerTable_TargetingMode});
    // The compound is tried first, so a name that doesn't load yields null rather than a sprite
    // without a definition.
    values.SetDisplayMaker([this](const std::string &name) -> CCompoundSprite * {
        return LoadTowerCompound(name) != nullptr ? BuildSprite(name) : nullptr;
    });
    values.Read(definition, modifier);

    JSON_PropertyReader &reader = m_propertyReader;
    json_spirit::mObject targeting;
    {
        // The object is read into a local, so it can still be used after the reader has left the
        // definition.
        const DefinitionReading::CRepositionedReader on(reader, definition);
        if (filter == nullptr || !reader.TryRead("TargetingFilter", targeting))
            return;
    }
    if (m_side.weaponFactory == nullptr)
    {
        QX_PRINT("Tower modifier targeting filter not read: no weapon factory");
        return;
    }
    const struct
    {
        const char *key;
        std::int32_t mode;
    } parts[] = {{"Include", STargetingFilterEntry::kInclude}, {"Exclude", STargetingFilterEntry::kExclude}};
    // "Include" entries are handed over before "Exclude" entries, and either may be absent. The
    // inner scope ends before the weapon factory is called, so the reader is no longer placed on
    // this object by then.
    for (const auto &part : parts)
    {
        json_spirit::mObject entries;
        bool present = false;
        {
            const DefinitionReading::CRepositionedReader on(reader, targeting);
            present = reader.TryRead(part.key, entries);
        }
        if (present)
            m_side.weaponFactory->ReadTargetingFilter(entries, *filter, part.mode);
    }
}

SCompoundSprite *CTowerFactory::LoadTowerCompound(const std::string &name)
{
    return m_pTextureManager == nullptr ? nullptr : m_pTextureManager->LoadCompound(kTowerSpriteFolder, name);
}

// Does nothing when a thread already exists or when the side can't supply a world. The thread owns
// the world and the worker, while this factory has to outlive it; the destructor's join takes care
// of that.
void CTowerFactory::StartWarmUp()
{
    if (m_pWarmUpThread != nullptr || !m_side.makeWarmUpWorld)
        return;
    std::unique_ptr<CTowerWarmUpWorld> world = m_side.makeWarmUpWorld();
    if (world == nullptr)
        return;
    // The pass builds through its own factory over the same cache, so this one keeps its bundle and side
    // for the towers the main thread makes meanwhile.
    std::unique_ptr<CTowerFactory> worker(Clone(world->bundle));
    // Settings copied by Clone belong to the main thread's world, so the bundle and the side are
    // both taken from the warm-up world. Clearing makeWarmUpWorld keeps the worker from starting a
    // warm-up of its own, and m_warmingUp silences the notices of its towers.
    worker->m_pSystemPointers = world->bundle;
    worker->m_side = world->side;
    worker->m_side.makeWarmUpWorld = nullptr;
    worker->m_warmingUp = true;
    m_pWarmUpThread = std::make_shared<std::thread>(&CTowerFactory::WarmUpThread, this, std::move(world),
                                                    std::move(worker));
}

// Blocks until the thread has ended. The flag is looked at between tower types, so the type in
// progress is finished first. It must not be called from the warm-up thread, which can't join
// itself.
void CTowerFactory::StopWarmUp()
{
    // Also before the thread has begun its pass: it then ends before the first type.
    m_stopRequested.store(true, std::memory_order_release);
    if (m_pWarmUpThread == nullptr)
        return;
    if (m_pWarmUpThread->joinable())
        m_pWarmUpThread->join();
    m_pWarmUpThread.reset();
}

void CTowerFactory::OnWarmUpBegin()
{
    m_warmUpRunning.store(true, std::memory_order_release);
}

void CTowerFactory::OnWarmUpEnd()
{
    // The release order lets a thread that reads false with acquire order also see everything the
    // pass wrote before it.
    m_warmUpRunning.store(false, std::memory_order_release);
}

void CTowerFactory::WarmUpThread(std::unique_ptr<CTowerWarmUpWorld> world, std::unique_ptr<CTowerFactory> worker)
{
    OnWarmUpBegin();
    {
        // Held for the whole pass, so whoever takes this mutex waits until the last type is done
        // or the pass is stopped.
        const std::lock_guard<std::mutex> pass(m_warmUpMutex);
        // Types are single bits, so a shift leads to the next one: after 2 comes 4, then 8.
        for (std::uint64_t type = kFirstWarmUpType; type <= kLastWarmUpType; type <<= 1)
        {
            if (m_stopRequested.load(std::memory_order_acquire))
                break;
            worker->WarmUpTowerType(type, *world);
        }
    }
    // The worker points into the world's bundle and side, so it has to go first. Both are gone
    // before the end is reported.
    worker.reset();
    world.reset();
    OnWarmUpEnd();
}

// Builds a throwaway tower for each reachable pair of levels, so that the definitions, upgrades
// and weapon resources it needs are loaded before play. Runs on the worker factory, whose side
// belongs to the warm-up world.
void CTowerFactory::WarmUpTowerType(std::uint64_t type, CTowerWarmUpWorld &world)
{
    CWeaponFactory *weapons = m_side.weaponFactory;
    STowerInfo *info = GetInfoForType(type);
    if (info == nullptr)
        return;
    for (std::int32_t level0 = 0; level0 <= CBaseTower::kMaxUpgradeLevel; ++level0)
    {
        for (std::int32_t level1 = 0; level1 <= CBaseTower::kMaxUpgradeLevel; ++level1)
        {
            if (level0 >= 3 && level1 >= 3)
                continue;
            std::unique_ptr<CBaseTower> tower(Instantiate(info));
            if (tower == nullptr)
                continue;
            // A new tower climbs from level 0 each time. For the pair (2, 1) it gets upgrades 0
            // and 1 of path 0 and then upgrade 0 of path 1.
            const std::int32_t levels[STowerInfo::kPathCount] = {level0, level1};
            for (std::uint32_t path = 0; path < STowerInfo::kPathCount; ++path)
            {
                for (std::int32_t level = 0; level < levels[path]; ++level)
                {
                    // A failed upgrade leaves the level where it is; the next one is still tried.
                    if (ApplyUpgrade(*info, tower.get(), {path, static_cast<std::uint32_t>(level)}, path, false))
                        tower->IncrementUpgradeLevel(static_cast<int>(path));
                }
            }
            for (CWeaponSlot *slot : tower->m_weaponSlots)
            {
                if (weapons != nullptr && slot != nullptr && slot->GetWeapon() != nullptr)
                    weapons->PrepareWeapon(slot->GetWeapon());
            }
            // Works on a copy, since releasing an aircraft from its owner may change the tower's
            // own list. The aircraft are released before the tower is deleted, so none is left
            // pointing at a dead owner, and the world then discards them.
            const std::vector<CBaseTower *> subTowers = tower->m_subTowers;
            for (CBaseTower *subTower : subTowers)
            {
                if (auto *aircraft = dynamic_cast<CAircraft *>(subTower))
                    aircraft->SetOwner(nullptr);
            }
            tower.reset();
            world.DiscardSubTowers();
        }
    }
}

namespace
{
// Keys "0" to this of a "Weapons" object name weapon slots.
constexpr std::int32_t kLastWeaponKey = 34;
// An upgrade to any one of these makes all four available.
constexpr std::uint32_t kStandardTargetingModes[] = {1, 2, 4, 8}; // First, Last, Close, Strong
constexpr std::uint32_t kSubmergedTargetingMode = 1024;

// The requirement [a, b] read from the object; a missing entry asks nothing of its path.
bool MeetsUpgradeCounters(const json_spirit::mArray &minimum, const CBaseTower &tower)
{
    // The two numbers are the least levels of path 0 and path 1. [2, 0] is met by a tower at
    // levels 2 and 0 but not by one at 1 and 3; an empty list is met by every tower.
    const std::vector<std::int32_t> required = ValuesOf<std::int32_t>(minimum);
    return (required.empty() || tower.GetUpgradeLevel(0) >= required[0]) &&
           (required.size() < 2 || tower.GetUpgradeLevel(1) >= required[1]);
}
}

// Everything an upgrade may change on the towers it reaches, taken before it starts: a failed upgrade puts
// it all back. Weapons an upgrade takes out of their slots are kept until the upgrade ends.
class CUpgradeUndo
{
public:
    // Holds the weapon factory's lock until the upgrade ends: the journal and the recorded task upgrades are
    // the factory's, shared with the other thread.
    explicit CUpgradeUndo(CWeaponFactory *weapons)
        : m_pWeapons(weapons),
          m_weaponLock(weapons == nullptr ? CWeaponFactory::tLock() : CWeaponFactory::tLock(weapons->GetLock()))
    {
        // While this object lives, the weapon factory notes the task upgrades it makes in this
        // journal, which RollBack uses to take them back. Without a weapon factory the lock is an
        // empty one and the journal stays unused.
        if (m_pWeapons != nullptr)
            m_pWeapons->SetTaskUpgradeJournal(&m_journal);
    }
    ~CUpgradeUndo()
    {
        // Withdraws the pointer before the journal member is destroyed. The destructor's body runs
        // before its members go, so the weapon lock is still held here.
        if (m_pWeapons != nullptr)
            m_pWeapons->SetTaskUpgradeJournal(nullptr);
    }
    // A copy would list the same retired weapons and could delete them a second time.
    CUpgradeUndo(const CUpgradeUndo &) = delete;
    CUpgradeUndo &operator=(const CUpgradeUndo &) = delete;

    // Has to run for a tower before the first change to it. The tower must stay alive until Commit
    // or RollBack, since its address is kept.
    void Remember(CBaseTower &tower)
    {
        // The values follow the member order of STower, so a new member there needs a value here;
        // the empty lists are filled below.
        STower saved {&tower, tower.m_properties, tower.GetAvailableTargetingModes(), tower.GetAngle(),
                      tower.m_subTowers, {}, {}, {}, 0.0f};
        for (CBaseTower *subTower : tower.m_subTowers)
            saved.subTowerExpired.push_back(subTower->m_expired);
        for (CWeaponSlot *slot : tower.m_weaponSlots)
        {
            // Null slots are noted too, so that every slot gets its old number back.
            saved.slots.push_back({slot, slot == nullptr ? nullptr : slot->GetWeapon(), slot != nullptr && slot->m_active});
            if (slot != nullptr && slot->GetWeapon() != nullptr)
                RememberWeapon(*slot->GetWeapon());
        }
        if (const auto *aircraft = dynamic_cast<const CAircraft *>(&tower))
        {
            saved.aircraftSpeed = aircraft->m_speed;
            saved.flightModes = aircraft->m_availableFlightModes;
        }
        m_towers.push_back(std::move(saved));
    }

    // Takes the slot's weapon out without deleting it.
    void Retire(CWeaponSlot &slot)
    {
        // Its side forgets an announced ability on release; a rollback announces it again.
        const bool announced = slot.GetWeapon() != nullptr && slot.GetWeapon()->m_announcedAsManual;
        // An empty slot releases null, and nothing is noted for it.
        if (CWeapon *weapon = slot.ReleaseWeapon())
        {
            m_retired.push_back(weapon);
            if (announced)
                m_withdrawn.push_back(weapon);
        }
    }

    // The upgrade held: the weapons taken out go.
    void Commit()
    {
        // Deleting waits until now because RollBack would need these weapons. With the lists and
        // the journal cleared, nothing refers to them any more.
        for (CWeapon *weapon : m_retired)
            delete weapon;
        m_retired.clear();
        m_withdrawn.clear();
        m_journal.clear();
    }

    // Undoes the task upgrades, then puts towers and slots back, then the values of the weapons.
    // If slot 0 went from weapon A to B and then to C, SetWeapon puts A back and deletes C; A
    // counts as restored, while B is found among the retired ones only and is deleted below.
    void RollBack()
    {
        CWeaponFactory::RollBackTaskUpgrades(m_journal);
        m_journal.clear();
        std::vector<CWeapon *> restored;
        for (STower &saved : m_towers)
            RestoreTower(saved, restored);
        // The remembered weapons all still exist, because an upgrade retires a weapon instead of
        // deleting it.
        for (SWeapon &saved : m_weapons)
        {
            saved.weapon->m_properties = saved.properties;
            saved.weapon->m_taskUpgradeCounters[0] = saved.counters[0];
            saved.weapon->m_taskUpgradeCounters[1] = saved.counters[1];
            if (auto *store = dynamic_cast<CZorbStore *>(saved.weapon))
                store->m_capacity = saved.storeCapacity;
        }
        // Retired weapons that are back in their slots stay; ones the upgrade made itself go.
        for (CWeapon *weapon : m_retired)
        {
            if (std::find(restored.begin(), restored.end(), weapon) == restored.end())
                delete weapon;
        }
        for (CWeapon *weapon : m_withdrawn)
        {
            if (std::find(restored.begin(), restored.end(), weapon) != restored.end())
                weapon->AnnounceManualWeapon();
        }
        m_retired.clear();
        m_withdrawn.clear();
    }

private:
    // A slot as it was before the upgrade. The pointers are notes and own nothing.
    struct SSlot
    {
        CWeaponSlot *slot;
        CWeapon *weapon;
        bool active;
    };
    // The state of a tower before the upgrade. subTowerExpired runs parallel to subTowers, and the
    // last two members are used for aircraft alone.
    struct STower
    {
        CBaseTower *tower;
        STowerProperties properties;
        std::vector<std::uint32_t> targetingModes;
        float angle;
        std::vector<CBaseTower *> subTowers;
        std::vector<bool> subTowerExpired;
        std::vector<SSlot> slots;
        std::vector<std::uint32_t> flightModes;
        float aircraftSpeed;
    };
    // Values of a weapon that an upgrade may change. storeCapacity has meaning just for a
    // CZorbStore and is 0 otherwise.
    struct SWeapon
    {
        CWeapon *weapon;
        SWeaponProperties properties;
        std::int32_t counters[2];
        std::int32_t storeCapacity;
    };

    void RememberWeapon(CWeapon &weapon)
    {
        const auto *store = dynamic_cast<const CZorbStore *>(&weapon);
        m_weapons.push_back({&weapon, weapon.m_properties, {weapon.m_taskUpgradeCounters[0], weapon.m_taskUpgradeCounters[1]},
                             store == nullptr ? 0 : store->m_capacity});
    }

    // Puts one tower back and adds the weapons returned to its slots to the list, by which
    // RollBack decides which retired weapons to keep.
    static void RestoreTower(STower &saved, std::vector<CWeapon *> &restored)
    {
        CBaseTower &tower = *saved.tower;
        tower.m_properties = saved.properties;
        tower.SetAvailableTargetingModes(saved.targetingModes);
        tower.SetAngle(saved.angle);
        // Sub-towers the upgrade added leave with their manager; the earlier ones come back.
        const std::vector<CBaseTower *> current = tower.m_subTowers;
        for (CBaseTower *subTower : current)
        {
            if (std::find(saved.subTowers.begin(), saved.subTowers.end(), subTower) != saved.subTowers.end())
                continue;
            subTower->m_expired = true;
            if (auto *added = dynamic_cast<CAircraft *>(subTower))
                added->SetOwner(nullptr);
        }
        // Assigned after the loop, since SetOwner may alter the list while the added aircraft are
        // released. The expired flags come back too, because an upgrade that replaces its aircraft
        // marks the old ones as expired.
        tower.m_subTowers = saved.subTowers;
        for (std::size_t index = 0; index < saved.subTowers.size(); ++index)
            saved.subTowers[index]->m_expired = saved.subTowerExpired[index];
        // Slots the upgrade added go with their weapons; the earlier slots get their weapons back.
        for (CWeaponSlot *slot : tower.m_weaponSlots)
        {
            const bool earlier = std::any_of(saved.slots.begin(), saved.slots.end(),
                                             [slot](const SSlot &kept) { return kept.slot == slot; });
            if (!earlier)
                delete slot;
        }
        // Rebuilt in the remembered order, because definitions address slots by number.
        tower.m_weaponSlots.clear();
        for (const SSlot &kept : saved.slots)
        {
            tower.m_weaponSlots.push_back(kept.slot);
            if (kept.slot == nullptr)
                continue;
            // A weapon the upgrade put in the slot is deleted here.
            kept.slot->SetWeapon(kept.weapon);
            kept.slot->m_active = kept.active;
            // May be null for a slot that was empty, which does no harm: the retired list holds no
            // null to match it.
            restored.push_back(kept.weapon);
        }
        // Speed and flight modes are not part of m_properties, so restoring the properties doesn't
        // cover them.
        if (auto *aircraft = dynamic_cast<CAircraft *>(&tower))
        {
            aircraft->m_speed = saved.aircraftSpeed;
            aircraft->m_availableFlightModes = saved.flightModes;
        }
    }

    CWeaponFactory *m_pWeapons;
    // Declared ahead of the journal and the lists. Members are destroyed in reverse order, so the
    // lock is released after these are gone.
    CWeaponFactory::tLock m_weaponLock;
    CWeaponFactory::tTaskUpgradeJournal m_journal;
    std::vector<STower> m_towers;
    std::vector<SWeapon> m_weapons;
    // Owned by this object until Commit or RollBack deals with them. The destructor doesn't delete
    // them, so one of the two has to be called.
    std::vector<CWeapon *> m_retired;
    std::vector<CWeapon *> m_withdrawn; // retired abilities that had been announced
};

// Applies one upgrade completely or not at all, and tells which. The level is zero-based, so the
// first purchase on a path is level 0. The tower's level counter isn't raised here; the caller
// does that after success, as WarmUpTowerType shows.
bool CTowerFactory::ApplyUpgrade(STowerInfo &info, CBaseTower *tower, SUpgradeId upgrade, std::uint32_t weaponPath,
                                 bool notify)
{
    const std::size_t count = std::max(info.upgrades[0].size(), info.upgrades[1].size());
    if (tower == nullptr || upgrade.path >= STowerInfo::kPathCount || upgrade.level >= count)
        return false;
    if (m_side.upgradeFactory == nullptr)
    {
        QX_PRINT("Upgrade not applied: no upgrade factory");
        return false;
    }
    // This factory's lock is taken first and the weapon factory's second, inside CUpgradeUndo.
    // Code that holds both must keep this order, or two threads could block each other.
    const tLock lock(GetLock());
    const std::string typeName = FlagToString(kTowerTable_TowerType, tower->m_properties.type);
    const std::string upgradeName = GetUpgradeName(*tower, upgrade);
    CUpgradeUndo undo(m_side.weaponFactory);
    // The former undo object is put back at the end, so an upgrade applied within another doesn't
    // leave a pointer to a finished one.
    CUpgradeUndo *const outer = m_pUpgradeUndo;
    m_pUpgradeUndo = &undo;
    bool applied = false;
    try
    {
        const SUpgradeInfo *found =
            upgradeName.empty() ? nullptr : m_side.upgradeFactory->FindUpgrade(typeName + kUpgradeFileExtension, upgradeName);
        if (found != nullptr)
        {
            // Cached upgrade records stay where they are while others are read.
            const SUpgradeInfo &copy = *found;
            // A copy of the list, so the loops stay valid when the upgrade changes the tower's
            // sub-towers. An aircraft upgrade on a tower without sub-towers has no targets and
            // still counts as applied.
            std::vector<CBaseTower *> targets;
            if (copy.isAircraftUpgrade)
                targets = tower->m_subTowers;
            else
                targets.push_back(tower);
            // All targets are remembered before the first is changed: a failure at the second must
            // also restore the first.
            for (CBaseTower *target : targets)
                undo.Remember(*target);
            for (CBaseTower *target : targets)
            {
                // Tower parts go before weapon parts, so the weapon upgrades reach weapons that
                // the tower part has just put in. The -1 passed below means no restriction to one
                // slot.
                if (copy.hasTowerUpgrade)
                    ApplyTowerUpgrade(target, info, typeName, copy.towerUpgrade, notify);
                if (copy.hasTowerUpgrades)
                {
                    for (const json_spirit::mObject &object : copy.towerUpgrades)
                        ApplyTowerUpgrade(target, info, typeName, object, notify);
                }
                if (copy.hasWeaponUpgrade)
                    ApplyWeaponUpgrade(target, copy.weaponUpgrade, weaponPath, -1);
                if (copy.hasWeaponUpgrades)
                {
                    for (const json_spirit::mObject &object : copy.weaponUpgrades)
                        ApplyWeaponUpgrade(target, object, weaponPath, -1);
                }
            }
            // Reached only when none of the parts threw.
            applied = true;
        }
        else
        {
            QX_PRINT("Upgrade \"%s\" of %s not found", upgradeName.c_str(), typeName.c_str());
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Upgrade \"%s\" of %s not applied: %s", upgradeName.c_str(), typeName.c_str(), error.what());
    }
    // After an exception the reader may still point at an upgrade object or at a local that is
    // already gone.
    m_propertyReader.Reset();
    m_pUpgradeUndo = outer;
    if (applied)
        undo.Commit();
    else
        undo.RollBack();
    return applied;
}

// Applies one tower part: weapon swaps, then a slot to enable, then the property values.
// Exceptions pass up to ApplyUpgrade, which rolls the tower back.
void CTowerFactory::ApplyTowerUpgrade(CBaseTower *target, STowerInfo &info, const std::string &typeName,
                                      const json_spirit::mObject &object, bool notify)
{
    if (target == nullptr)
        return;
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &object;
    JSON_PropertyReader::AllowMissingScope required(reader, false);
    json_spirit::mArray minimum;
    // A tower that falls short skips this part alone; the other parts are still applied and the
    // upgrade counts as done.
    if (reader.TryRead("RequiresMinUpgradeCounters", minimum) && !MeetsUpgradeCounters(minimum, *target))
        return;

    json_spirit::mObject weapons;
    if (reader.TryRead("Weapons", weapons))
    {
        // A separate reader for the slot keys, as ReplaceWeaponInSlot moves the member reader.
        JSON_PropertyReader slots;
        slots.properties = &weapons;
        // Slots are handled in rising order. A name replaces the weapon, an empty name takes it
        // out and a missing key leaves the slot as it is.
        for (std::int32_t slot = 0; slot <= kLastWeaponKey; ++slot)
        {
            std::string name;
            if (!slots.TryRead(std::to_string(slot), name))
                continue;
            if (!name.empty())
            {
                ReplaceWeaponInSlot(*target, info, typeName, name, slot);
                // Earlier upgrades applied to the new weapon have reset the member reader, so it
                // is set back on this object for "EnableSlot" and the values below.
                reader.Reset();
                reader.properties = &object;
            }
            else if (static_cast<std::size_t>(slot) < target->m_weaponSlots.size() &&
                     target->m_weaponSlots[static_cast<std::size_t>(slot)] != nullptr)
            {
                // The slot itself stays in the list, so the slots after it keep their numbers.
                // During an upgrade the weapon is retired rather than cleared, so that it can come
                // back.
                CWeaponSlot &emptied = *target->m_weaponSlots[static_cast<std::size_t>(slot)];
                if (m_pUpgradeUndo != nullptr)
                    m_pUpgradeUndo->Retire(emptied);
                else
                    emptied.ClearWeapon();
            }
        }
    }

    // Handled after "Weapons", so it can also switch on a slot that was added just above. The
    // default of -1 enables nothing.
    std::int32_t enableSlot = -1;
    reader.TryRead("EnableSlot", enableSlot);
    if (enableSlot >= 0 && static_cast<std::size_t>(enableSlot) < target->m_weaponSlots.size() &&
        target->m_weaponSlots[static_cast<std::size_t>(enableSlot)] != nullptr)
        target->m_weaponSlots[static_cast<std::size_t>(enableSlot)]->m_active = true;

    SReplaceAdjust values;
    // Leaving here keeps the weapon and slot changes made above.
    if (!values.ReadAndPosition(reader))
        return;
    ReadTowerUpgradeValues(*target, values.hasReplace, notify);
    reader.Reset();
}

// Puts a new weapon in the slot and brings it up to the tower's present levels, because it starts
// from its bare definition. For a tower at levels 2 and 1 the weapon parts of path 0's upgrades 0
// and 1 are applied to it, then that of path 1's upgrade 0.
void CTowerFactory::ReplaceWeaponInSlot(CBaseTower &target, STowerInfo &info, const std::string &typeName,
                                        const std::string &weaponName, std::int32_t slot)
{
    const auto index = static_cast<std::size_t>(slot);
    // Whether the slot is active is taken from the tower's definition, not from the state the old
    // slot was in.
    const bool active = index >= info.activeWeaponSlots.size() || info.activeWeaponSlots[index];
    // The weapon the new one replaces is kept until the upgrade holds.
    if (m_pUpgradeUndo != nullptr && index < target.m_weaponSlots.size() && target.m_weaponSlots[index] != nullptr &&
        m_side.weaponFactory != nullptr && m_side.weaponFactory->GetInfo(typeName + "/" + weaponName) != nullptr)
        m_pUpgradeUndo->Retire(*target.m_weaponSlots[index]);
    // The old weapon was taken out only when the new one has a definition, so an unknown name
    // leaves the slot's weapon where it was.
    if (CreateWeaponInSlot(info, &target, typeName, weaponName, slot, active) == nullptr)
        return;
    if (m_side.upgradeFactory == nullptr)
        return;
    // The weapon parts of the upgrades already bought, for this slot only.
    for (std::uint32_t path = 0; path < STowerInfo::kPathCount; ++path)
    {
        // With the level raised after success, the upgrade now being applied isn't among those
        // replayed here; ApplyUpgrade applies its weapon parts later, so they don't count twice.
        const std::int32_t level = target.GetUpgradeLevel(static_cast<int>(path));
        for (std::int32_t bought = 0; bought < level && static_cast<std::size_t>(bought) < info.upgrades[path].size();
             ++bought)
        {
            const SUpgradeInfo *earlier = m_side.upgradeFactory->FindUpgrade(
                typeName + kUpgradeFileExtension, info.upgrades[path][static_cast<std::size_t>(bought)]);
            // An earlier upgrade that can't be found is left out, and the others are still
            // applied.
            if (earlier == nullptr)
                continue;
            const SUpgradeInfo &copy = *earlier;
            // The slot number serves as the filter, so other weapons, which have had these
            // upgrades already, are not upgraded again.
            if (copy.hasWeaponUpgrade)
                ApplyWeaponUpgrade(&target, copy.weaponUpgrade, path, slot);
            if (copy.hasWeaponUpgrades)
            {
                for (const json_spirit::mObject &object : copy.weaponUpgrades)
                    ApplyWeaponUpgrade(&target, object, path, slot);
            }
        }
    }
}

// Reads the property values from where the caller has positioned the member reader. Keys that are
// absent leave the tower's values alone.
void CTowerFactory::ReadTowerUpgradeValues(CBaseTower &target, bool hasReplace, bool notify)
{
    JSON_PropertyReader &reader = m_propertyReader;
    STowerProperties &values = target.m_properties;

    std::vector<std::string> aircraft;
    if (reader.TryRead("Aircraft", aircraft))
    {
        // With a "Replace" list the present aircraft are marked expired and dropped from the list,
        // not deleted, so a rollback can bring them back. Otherwise the new ones join them.
        if (hasReplace)
        {
            for (CBaseTower *subTower : target.m_subTowers)
                subTower->m_expired = true;
            target.m_subTowers.clear();
        }
        // Making a sub-tower may read its definition through this reader.
        const JSON_PropertyReader positioned = reader;
        for (const std::string &name : aircraft)
            AddSubTower(&target, "", name);
        // Put back from the copy, so the keys below are read from the upgrade again.
        reader = positioned;
    }

    std::uint64_t mode = 0;
    if (reader.TryReadFlags("TargetingMode", mode, this, kTowerTable_TargetingMode))
    {
        const auto flag = static_cast<std::uint32_t>(mode);
        const bool standard = std::find(std::begin(kStandardTargetingModes), std::end(kStandardTargetingModes), flag) !=
                              std::end(kStandardTargetingModes);
        // Mode 8 makes the four standard modes available. Mode 1024 adds those four and itself,
        // and any other mode, such as 16, adds just itself.
        if (standard || flag == kSubmergedTargetingMode)
        {
            for (const std::uint32_t each : kStandardTargetingModes)
                target.AddAvailableTargetingMode(each);
        }
        if (flag == kSubmergedTargetingMode || !standard)
            target.AddAvailableTargetingMode(flag);
        // Makes the new mode the current one. Warm-up towers change it without a notice, whatever
        // the caller asked for.
        target.SetTargetingMode(flag, notify && !m_warmingUp);
    }
    std::vector<std::string> modeNames;
    if (reader.TryRead("AvailableTargetModes", modeNames))
    {
        // Widens the choice without changing the mode the tower is in.
        for (const std::string &name : modeNames)
            target.AddAvailableTargetingMode(static_cast<std::uint32_t>(StringToFlag(kTowerTable_TargetingMode, name)));
    }
    reader.TryRead("SkipFirstFrameWhenFiring", values.skipFirstFrameWhenFiring);
    reader.TryRead("UseDefaultRangeCircle", values.useDefaultRangeCircle);
    reader.TryRead("DrawWeaponsOnTop", values.drawWeaponsOnTop);
    float angle = 0.0f;
    if (reader.TryRead("InitialAngle", angle))
        target.SetAngle(angle);
    // Without "Replace" these keep the tower's value: an "Adjust" alone has nothing to be added to.
    const auto replaceOnly = [&](const char *key, bool startingValue, bool &field)
    {
        bool value = startingValue;
        // The key is read in either case, but without "Replace" its value is dropped.
        if (reader.TryRead(key, value) && hasReplace)
            field = value;
    };
    replaceOnly("CanTargetCamo", false, values.canTargetCamo);
    replaceOnly("RotatesToTarget", true, values.rotatesToTarget);
    replaceOnly("FiresWeaponsInSequence", false, values.firesWeaponsInSequence);
    replaceOnly("DontResetAnimation", false, values.dontResetAnimation);
    TryReadInts(reader, "PlacementFiringSequence", values.placementFiringSequence);
    json_spirit::mArray sequences;
    if (reader.TryRead("FiringSequence", sequences))
    {
        // Sequences are read by position from the "Replace" list; without one only an empty list reads.
        std::vector<std::vector<std::int32_t>> read(sequences.size());
        for (std::size_t index = 0; index < sequences.size(); ++index)
        {
            // The exception makes ApplyUpgrade roll the whole upgrade back. The sequences are
            // gathered in a local list first, so the tower's own are untouched until all have been
            // read.
            if (!hasReplace)
                throw JSON_PropertyException("FiringSequence", "sequences need a \"Replace\" list");
            read[index] = ValuesOf<std::int32_t>(ArrayAt(sequences, index, "FiringSequence"));
        }
        // An empty list with "Replace" removes the tower's sequences; without it nothing changes.
        if (hasReplace)
        {
            values.firingSequences = std::move(read);
            // One timer for each new sequence, all starting from zero.
            values.firingSequenceTimers.assign(values.firingSequences.size(), 0.0f);
        }
    }

    auto *flying = dynamic_cast<CAircraft *>(&target);
    // The keys below concern aircraft alone, and on other towers they are not looked at.
    if (flying == nullptr)
        return;
    reader.TryRead("AircraftSpeed", flying->m_speed);
    std::uint64_t flight = 0;
    if (reader.TryReadFlags("FlightMode", flight, this, kTowerTable_FlightMode))
    {
        // Naming any flight mode makes following the player, locking in place and patrolling
        // available, while pursuit is added only when it is the mode named. The mode the aircraft
        // is flying in stays as it is.
        flying->m_availableFlightModes.push_back(static_cast<std::uint32_t>(FlightMode::kFollowPlayer));
        flying->m_availableFlightModes.push_back(static_cast<std::uint32_t>(FlightMode::kLockInPlace));
        if (flight == FlightMode::kPursuit)
            flying->m_availableFlightModes.push_back(static_cast<std::uint32_t>(FlightMode::kPursuit));
        flying->m_availableFlightModes.push_back(static_cast<std::uint32_t>(FlightMode::kPatrol));
    }
    std::vector<std::string> flightNames;
    if (reader.TryRead("AvailableFlightModes", flightNames))
    {
        for (const std::string &name : flightNames)
            flying->m_availableFlightModes.push_back(static_cast<std::uint32_t>(StringToFlag(kTowerTable_FlightMode, name)));
    }
}

// Hands one weapon part to the weapon factory for each slot it names. A filter of -1 lets all
// those slots through; any other value limits the upgrade to that one, which ReplaceWeaponInSlot
// uses to spare the other weapons.
void CTowerFactory::ApplyWeaponUpgrade(CBaseTower *target, const json_spirit::mObject &object, std::uint32_t path,
                                       std::int32_t slotFilter)
{
    if (target == nullptr)
        return;
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &object;
    std::vector<std::int32_t> slots;
    std::int32_t single = 0;
    // "SlotIndex" takes precedence, and "SlotIndices" is read only without it.
    if (reader.TryRead("SlotIndex", single))
        slots.push_back(single);
    else
        TryReadInts(reader, "SlotIndices", slots);
    // The test is for the keys, not for an empty list: a part that names no slot key applies to
    // slot 0, whereas an empty "SlotIndices" applies to none.
    if (object.find("SlotIndex") == object.end() && object.find("SlotIndices") == object.end())
        slots.push_back(0);
    // The slot numbers are all that is needed from this reader; the weapon factory gets the whole
    // object and reads the values itself.
    reader.Reset();
    for (const std::int32_t slot : slots)
    {
        // A slot the tower doesn't have, or one without a weapon, is passed over and doesn't make
        // the upgrade fail.
        if ((slotFilter != -1 && slotFilter != slot) || slot < 0 ||
            static_cast<std::size_t>(slot) >= target->m_weaponSlots.size())
            continue;
        CWeaponSlot *held = target->m_weaponSlots[static_cast<std::size_t>(slot)];
        if (held == nullptr || held->GetWeapon() == nullptr || m_side.weaponFactory == nullptr)
            continue;
        m_side.weaponFactory->ApplyUpgrade(held->GetWeapon(), object, path);
    }
}
