/*
 * Writes tower, weapon and sprite definitions into a temporary folder, lets CTowerFactory turn
 * them into cached STowerInfo records, and checks the records and the towers made from them. The
 * fixture equips the factories first and then passes the factory an STowerFactorySide, through
 * which it gets tower ids, weapons, the side index and a place to queue aircraft. A test that
 * changes a field of m_side has to call SetSide again, whereas m_sideIndex is read through a
 * callback and takes effect at once. The last tests use the same fixture to read tower modifiers,
 * which fill an object of the caller and need no tower definition.
 */
#include "Game/Definitions/Factories/TowerFactory.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tower_factory_test
{
using namespace FlagNames;

// The keys a land tower of the type needs, around the given ones.
std::string LandTower(const std::string &keys, const std::string &type = "RodaReraru")
{
    // keys is raw JSON without the outer braces. The comma in front of it is left out when it is
    // empty, since a trailing comma would not be valid JSON. Upgrade path 0 has four entries and
    // path 1 two, numbers that the upgrade queries further down rely on.
    return R"({"TypeName": ")" + type + R"(", "TargetingMode": "First", "TargetIsWeaponOrigin": false,
        "Icon": "icon", "Description": "text", "BaseCost": 200, "RankToUnlock": 1,
        "Upgrades": [["a", "b", "c", "d"], ["e", "f"]], "UpgradePrices": [[1, 2, 3, 4], [5, 6]],
        "CanBePlacedInWater": false, "CanBePlacedOnLand": true, "CanBePlacedOnPath": false,
        "PlacementRadius": 12, "CanTargetCamo": true, "RotatesToTarget": true)" +
           (keys.empty() ? "" : ", " + keys) + "}";
}

// A stage file with one part, the frame of the sheet "towers".
std::string Stage(const std::string &frame)
{
    // The frame name has to be the same in the sprite list and in the actor, and "spriteuid" 1
    // ties the timeline to the actor with "uid" 1.
    return R"({"stageOptions": {"Version": 1, "StageLength": 1.0, "SpriteInfo": [{"SpriteInfo": ")" + frame +
           R"(", "Texture": "towers"}]}, "actors": [{"type": 1, "uid": 1, "sprite": ")" + frame +
           R"(", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}],
           "timelines": [{"spriteuid": 1, "stage": [{"Time": 0.0, "Position": [0, 0], "Scale": [1, 1]}]}]})";
}

class CTowerFactoryTest : public testing::Test
{
protected:
    CTowerFactoryTest() : m_loader(m_folder.FileIO()), m_textures(&m_loader, m_folder.FileIO())
    {
        m_factory.Equip(nullptr, &m_textures, m_folder.FileIO());
        m_weapons.Equip(nullptr, nullptr, m_folder.FileIO());
        m_side.weaponFactory = &m_weapons;
        m_side.towerIds = &m_ids;
        // Takes ownership of each aircraft passed on by the factory, so m_queued both shows what
        // was queued and frees it.
        m_side.queueAircraft = [this](CAircraft *aircraft) { m_queued.emplace_back(aircraft); };
        // Asked at the time of use, so a test switches sides by assigning m_sideIndex, without
        // another SetSide.
        m_side.sideIndex = [this] { return m_sideIndex; };
        m_factory.SetSide(m_side);
        // Each weapon's cooldown tells it apart.
        const char *weapons[] = {"RodaReraru/A.weapon", "RodaReraru/B.weapon", "ZoziRavudAircraft/Heli.weapon"};
        // The cooldown is the index plus one: A has 1, B has 2 and Heli has 3.
        for (int index = 0; index < 3; ++index)
            Write(std::string("Assets/JSON/WeaponDefinitions/") + weapons[index],
                  R"({"TargetRange": 100, "CooldownTime": )" + std::to_string(index + 1) +
                      R"(, "FireDelayTime": 0, "Tasks": []})");
        // The texture has to exist before the loop, because every frame stores the pointer that
        // GetTexture returns for it.
        m_textures.CreateTexture("towers", "towers.png", eTextureType_None, eTextureSize_Low, false);
        for (const char *sprite : {"plain", "up1", "up2", "gold", "neon", "alt"})
        {
            // Each name gets a stage file and a frame of the same name in the sheet, so a skin can
            // lead from one sprite to any other in the list.
            Write(std::string(kTowerSpriteFolder) + sprite + ".json", Stage(sprite));
            auto frame = std::make_unique<SSpriteInfo>();
            frame->name = sprite;
            frame->texture = m_textures.GetTexture("towers");
            frame->width = frame->trimmedWidth = 20.0f;
            frame->height = frame->trimmedHeight = 10.0f;
            m_textures.AddSpriteInfoStruct("towers", sprite, std::move(frame));
        }
    }

    void Write(const std::string &path, const std::string &text) const { m_folder.Write(path, text); }
    void WriteTower(const std::string &name, const std::string &text) const
    {
        Write(std::string(kTowerDefinitionFolder) + name, text);
    }
    // A sprite upgrade file: every pair shows sprite "plain" but (1, 0) "up1" and (0, 1) "up2".
    void WriteSpriteUpgrades(const std::string &name) const
    {
        // The key is the level on path 0 followed by the level on path 1. Pairs with both levels
        // at 3 or more are left out, which leaves 25 - 4 = 21 entries; "33", "34", "43" and "44"
        // are the missing ones.
        std::string levels;
        for (int l0 = 0; l0 < 5; ++l0)
            for (int l1 = 0; l1 < 5; ++l1)
                if (l0 < 3 || l1 < 3)
                    levels += (levels.empty() ? "\"" : ", \"") + std::to_string(l0) + std::to_string(l1) +
                              "\": " + (l0 == 1 && l1 == 0 ? "1" : l0 == 0 && l1 == 1 ? "2" : "0");
        Write(std::string(kTowerSpriteUpgradeFolder) + name,
              R"({"Sprites": {"0": "plain", "1": "up1", "2": "up2"}, "UpgradeLevels": {)" + levels + "}}");
    }

    // An empty result means either no graphic or a graphic without a definition; the tests don't
    // tell the two apart.
    static std::string ShownName(const CBaseTower &tower)
    {
        const CCompoundSprite *graphic = tower.GetGraphic();
        return graphic == nullptr || graphic->GetDefinition() == nullptr ? "" : graphic->GetDefinition()->name;
    }

    // Members are built in the order of declaration, and the loader and the texture manager take
    // their file access from m_folder in the constructor, so the folder comes first.
    CDefinitionFolder m_folder;
    CTextureLoader m_loader;
    CTextureManager m_textures;
    CTowerFactory m_factory;
    CWeaponFactory m_weapons;
    CTowerIdAllocator m_ids;
    STowerFactorySide m_side;
    std::int32_t m_sideIndex = 0;
    // The fixture is destroyed after the test body, so these aircraft outlive a parent tower that
    // a test holds in a local variable.
    std::vector<std::unique_ptr<CAircraft>> m_queued;
};

TEST_F(CTowerFactoryTest, CompleteDefinitionFillsRecordAndPrototype)
{
    // Gives the optional keys on top of the required ones. The first weapon offset has a third
    // number, which must neither be logged nor upset the second pair.
    WriteTower("RodaReraru.tower", LandTower(R"("NewTower": true, "Duration": 3.5, "DestroyAfterPops": 7,
        "DefaultWeapons": ["A.weapon"], "SlotsToFireEveryNShots": [0, 2], "LimitedAmount": 2,
        "WeaponOffsets": [[1, 2, 9], [3.5, -4]], "UpgradeGateway": [[{"Rank": 3, "XP": 10}], [{"Rank": 4, "XP": 20}]],
        "AircraftList": ["Plane.tower"], "FiringSequence": [[0, 1], [2]], "ConfirmLevel4FirstUpgrade": true,
        "InitialAngle": 45, "DefaultSprite": "plain.json")"));
    CLogCapture log;

    const STowerInfo *info = m_factory.GetInfoForType(TowerType::kRodaReraru);

    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(log.Empty()) << log.Text();
    // The lookup by type and the lookup by file name lead to the same cached record, not to two
    // equal ones.
    EXPECT_EQ(info, m_factory.GetInfo("RodaReraru.tower"));
    const STowerProperties &properties = info->prototype->m_properties;
    EXPECT_EQ(properties.type, TowerType::kRodaReraru);
    EXPECT_EQ(properties.targetingMode, TargetingMode::kFirst);
    EXPECT_EQ(properties.duration, 3.5f);
    EXPECT_EQ(properties.destroyAfterPops, 7);
    EXPECT_EQ(properties.slotsToFireEveryNShots, (std::vector<std::int32_t> {0, 2}));
    EXPECT_EQ(properties.placementRadius, 12.0f);
    EXPECT_TRUE(properties.canTargetCamo);
    EXPECT_EQ(properties.firingSequences, (std::vector<std::vector<std::int32_t>> {{0, 1}, {2}}));
    // One timer is made for each firing sequence, starting at zero, so the two vectors have the
    // same length.
    EXPECT_EQ(properties.firingSequenceTimers, (std::vector<float> {0.0f, 0.0f}));
    EXPECT_EQ(properties.initialAngle, 45.0f);
    // The initial angle is stored as a property and also turned into the actual angle of the
    // prototype.
    EXPECT_EQ(info->prototype->GetAngle(), 45.0f);
    EXPECT_TRUE(info->newTower);
    EXPECT_EQ(info->limitedAmount, 2);
    EXPECT_EQ(info->baseCost, 200);
    EXPECT_EQ(info->upgradePrices[1], (std::vector<std::int32_t> {5, 6}));
    ASSERT_EQ(info->weaponOffsets.size(), 2u);
    EXPECT_EQ(info->weaponOffsets[1].x, 3.5f);
    EXPECT_EQ(info->weaponOffsets[1].y, -4.0f);
    ASSERT_EQ(info->upgradeGateway[1].size(), 1u);
    EXPECT_EQ(info->upgradeGateway[1][0].rank, 4);
    EXPECT_EQ(info->upgradeGateway[1][0].xp, 20u);
    EXPECT_EQ(info->aircraftList, std::vector<std::string> {"Plane.tower"});
    EXPECT_TRUE(info->confirmLevel4FirstUpgrade);
    // A single "DefaultSprite" string fills both entries.
    EXPECT_EQ(info->defaultSprite[0], "plain.json");
    EXPECT_EQ(info->defaultSprite[1], "plain.json");
    EXPECT_EQ(info->availableTargetingModes, (std::vector<std::uint32_t> {1, 2, 4, 8}));
}

// "Close" and "Strong" give the same four modes that "First" gives above, while "ManualActive"
// gives a list with just its own value. A name that isn't known leads to one entry of 0, not to an
// empty list.
TEST_F(CTowerFactoryTest, AvailableTargetingModesFollowTheInitialMode)
{
    const struct
    {
        const char *mode;
        std::vector<std::uint32_t> available;
    } cases[] = {{"Close", {1, 2, 4, 8}}, {"Strong", {1, 2, 4, 8}}, {"ManualActive", {64}}, {"Unknown", {0}}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.mode);
        // The definition stops after the targeting mode, so the keys a full tower needs are
        // absent; the list of modes must be filled all the same.
        const json_spirit::mObject definition = [&] {
            json_spirit::mObject object;
            object["TypeName"] = "ZadiDaviv";
            object["TargetingMode"] = test.mode;
            return object;
        }();
        // Create leaves the record to the caller, unlike GetInfo, whose records belong to the
        // cache.
        const std::unique_ptr<STowerInfo> info(m_factory.Create(definition));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->availableTargetingModes, test.available);
    }
}

// Reading stops at the failing key, logged by name; earlier keys and the targeting modes stay, the record is
// cached like a complete one.
TEST_F(CTowerFactoryTest, TruncationAtMissingCanTargetCamoKeepsEarlierKeys)
{
    std::string text = LandTower(R"("FireWeaponAndDestroy": true, "DefaultRangeSize": 50)");
    // The searched text must match LandTower letter for letter, with the comma and the space. If
    // it isn't found, find gives npos and replace throws, so a changed LandTower can't go
    // unnoticed here.
    text.replace(text.find(R"("CanTargetCamo": true, )"), std::string(R"("CanTargetCamo": true, )").size(), "");
    text.replace(text.find(R"("TargetingMode": "First")"), std::string(R"("TargetingMode": "First")").size(),
                 R"("TargetingMode": "Last")");
    WriteTower("RodaReraru.tower", text);
    CLogCapture log;

    const STowerInfo *info = m_factory.GetInfo("RodaReraru.tower");

    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(log.Contains("CanTargetCamo")) << log.Text();
    EXPECT_EQ(info->baseCost, 200);
    EXPECT_EQ(info->prototype->m_properties.placementRadius, 12.0f);
    // LandTower sets "RotatesToTarget" to true, but that key is read after the missing one, so the
    // default stays. "FireWeaponAndDestroy" and "DefaultRangeSize" are cut off likewise: the range
    // is 35 and not the 50 of the file.
    EXPECT_FALSE(info->prototype->m_properties.rotatesToTarget);
    EXPECT_FALSE(info->prototype->m_properties.fireWeaponAndDestroy);
    EXPECT_EQ(info->prototype->m_properties.defaultRangeSize, 35.0f);
    EXPECT_EQ(info->availableTargetingModes, (std::vector<std::uint32_t> {1, 2, 4, 8}));
    log.Clear();
    // The second lookup finds the incomplete record in the cache, so the same pointer comes back
    // and nothing is logged again.
    EXPECT_EQ(m_factory.GetInfoForType(TowerType::kRodaReraru), info);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

// A mistyped first key still leaves a plain tower with the constructor's values.
TEST_F(CTowerFactoryTest, MistypedIsAircraftGivesAPlainPrototype)
{
    json_spirit::mObject definition;
    definition["IsAircraft"] = "yes";
    definition["TypeName"] = "AcePlane";
    CLogCapture log;

    const std::unique_ptr<STowerInfo> info(m_factory.Create(definition));

    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->prototype, nullptr);
    EXPECT_EQ(dynamic_cast<const CAircraft *>(info->prototype.get()), nullptr);
    // "TypeName" is valid, but it comes after the failing key in the reading order, so the type
    // remains 0.
    EXPECT_EQ(info->prototype->m_properties.type, 0u);
    // The targeting mode wasn't read either; the list follows from the mode the prototype was
    // constructed with.
    EXPECT_EQ(info->availableTargetingModes, std::vector<std::uint32_t> {512});
    EXPECT_TRUE(log.Contains("IsAircraft")) << log.Text();
    // An incomplete record can still be instantiated, so callers don't have to tell it from a
    // complete one.
    const std::unique_ptr<CBaseTower> tower(m_factory.Instantiate(info.get()));
    EXPECT_NE(tower, nullptr);
}

TEST_F(CTowerFactoryTest, MissingDefinitionGivesNothingSilentlyAndIsNotCached)
{
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfoForType(TowerType::kSniperRaziri), nullptr);
    EXPECT_EQ(m_factory.InstantiateByName("SniperRaziri.tower"), nullptr);
    // Type 0 and the empty name are ordinary misses that yield null, so a caller need not test for
    // them beforehand.
    EXPECT_EQ(m_factory.GetInfoForType(0), nullptr);
    EXPECT_EQ(m_factory.InstantiateByName(""), nullptr);
    EXPECT_EQ(m_factory.GetInfo("../RodaReraru.tower"), nullptr);

    // An absent type is no error: only the unsafe name is logged.
    EXPECT_FALSE(log.Contains("SniperRaziri")) << log.Text();
    EXPECT_TRUE(log.Contains("Refused definition name")) << log.Text();
    EXPECT_TRUE(m_factory.GetCache()->records.empty());
    // No record is stored for the missing file, but its name is noted as unavailable.
    EXPECT_EQ(m_factory.GetCache()->unavailable.count("SniperRaziri.tower"), 1u);
}

// The same kind of value, 150.7, is treated differently by path. On path 1 it becomes 150 and
// reading goes on. On path 0 it counts as an error: the entry isn't added, and the aircraft list
// and "CanTargetCamo", which are read later, keep their defaults.
TEST_F(CTowerFactoryTest, GatewayXPTruncatesOnPathOneAndStopsOnPathZero)
{
    WriteTower("RodaReraru.tower", LandTower(R"("UpgradeGateway": [[{"Rank": 1, "XP": 5}], [{"Rank": 2, "XP": 150.7}]],
        "AircraftList": ["Plane.tower"])"));
    WriteTower("ZadiDaviv.tower", LandTower(R"("UpgradeGateway": [[{"Rank": 1, "XP": 150.7}], [{"Rank": 2, "XP": 1}]],
        "AircraftList": ["Plane.tower"])"));
    CLogCapture log;

    const STowerInfo *truncated = m_factory.GetInfo("RodaReraru.tower");
    const STowerInfo *stopped = m_factory.GetInfo("ZadiDaviv.tower");

    ASSERT_NE(truncated, nullptr);
    ASSERT_EQ(truncated->upgradeGateway[1].size(), 1u);
    EXPECT_EQ(truncated->upgradeGateway[1][0].xp, 150u);
    EXPECT_TRUE(truncated->prototype->m_properties.canTargetCamo);
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->upgradeGateway[0].empty());
    EXPECT_TRUE(stopped->aircraftList.empty());
    EXPECT_FALSE(stopped->prototype->m_properties.canTargetCamo);
    // One message in all, from the file that stopped; cutting 150.7 down to 150 is not logged.
    EXPECT_EQ(log.Count("XP"), 1u) << log.Text();
}

TEST_F(CTowerFactoryTest, AgentsAndAircraftSkipTheirKeys)
{
    // An agent needs no costs or upgrades but reads the gateway, the sub-towers and the placement.
    const json_spirit::mObject agent = [] {
        json_spirit::mObject object;
        object["IsAgent"] = true;
        object["TypeName"] = "TowerPower";
        object["TargetingMode"] = "None";
        object["TargetIsWeaponOrigin"] = true;
        object["Icon"] = "icon";
        object["Description"] = "text";
        // Both gateway paths are present but empty, which is a valid gateway and not a missing
        // key.
        object["UpgradeGateway"] = json_spirit::mArray {json_spirit::mArray {}, json_spirit::mArray {}};
        object["AircraftList"] = json_spirit::mArray {"Plane.tower"};
        object["CanBePlacedInWater"] = true;
        object["CanBePlacedOnLand"] = true;
        object["CanBePlacedOnPath"] = true;
        // Switches the placement from a radius to a width and a height, so "PlacementRadius" can
        // be left out.
        object["UseRadiusPlacement"] = false;
        object["PlacementW"] = 4;
        object["PlacementH"] = 5;
        object["CanTargetCamo"] = true;
        object["RotatesToTarget"] = false;
        return object;
    }();
    // An aircraft has no icon, description, costs, upgrades or placement keys here, and their
    // absence must not be logged as a reading error.
    const json_spirit::mObject aircraft = [] {
        json_spirit::mObject object;
        object["IsAircraft"] = true;
        object["AircraftSpeed"] = 120;
        object["AvailableFlightModes"] = json_spirit::mArray {"Patrol", "Nowhere", "Pursuit"};
        object["TypeName"] = "ZoziRavudAircraft";
        object["TargetingMode"] = "First";
        object["TargetIsWeaponOrigin"] = true;
        object["CanTargetCamo"] = true;
        object["RotatesToTarget"] = true;
        return object;
    }();
    CLogCapture log;

    const std::unique_ptr<STowerInfo> agentInfo(m_factory.Create(agent));
    const std::unique_ptr<STowerInfo> aircraftInfo(m_factory.Create(aircraft));

    EXPECT_FALSE(log.Contains("Error reading")) << log.Text();
    ASSERT_NE(agentInfo, nullptr);
    EXPECT_TRUE(agentInfo->prototype->m_properties.isAgent);
    EXPECT_EQ(agentInfo->aircraftList, std::vector<std::string> {"Plane.tower"});
    EXPECT_EQ(agentInfo->prototype->m_properties.placementHeight, 5.0f);
    EXPECT_TRUE(agentInfo->prototype->m_properties.canTargetCamo);
    ASSERT_NE(aircraftInfo, nullptr);
    const auto *prototype = dynamic_cast<const CAircraft *>(aircraftInfo->prototype.get());
    ASSERT_NE(prototype, nullptr);
    EXPECT_TRUE(prototype->m_properties.isAircraft);
    // No "InitialFlightMode" is given, so the aircraft starts out following its path.
    EXPECT_EQ(prototype->m_flightMode, FlightMode::kFollowPath);
    EXPECT_EQ(prototype->m_speed, 120.0f);
    // An unknown name keeps its place in the list as 0: "Patrol" gives 2, "Nowhere" 0 and
    // "Pursuit" 32.
    EXPECT_EQ(prototype->m_availableFlightModes, (std::vector<std::uint32_t> {2, 0, 32}));
    EXPECT_TRUE(prototype->m_properties.rotatesToTarget);
}

// ["A", "", "B"] with "ActiveWeaponSlots" [true, false]: slot 1 stays empty and inactive, slot 2 lies beyond
// the list and is active.
TEST_F(CTowerFactoryTest, WeaponSlotsFollowTheDefaultWeapons)
{
    WriteTower("RodaReraru.tower", LandTower(R"("DefaultWeapons": ["A.weapon", "", "B.weapon"],
        "ActiveWeaponSlots": [true, false], "WeaponOffsets": [[1, 2], [0, 0], [3, 4]], "InitialAngle": 30,
        "DefaultSprite": "plain.json")"));
    // Uses up id 1. The tower then gets 2, which shows that its id comes from the allocator of the
    // side and not from a counter in the factory.
    m_ids.Next();

    const std::unique_ptr<CBaseTower> tower(m_factory.InstantiateByName("RodaReraru.tower"));

    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetId(), 2u);
    EXPECT_EQ(tower->m_properties.type, TowerType::kRodaReraru);
    // The modes are kept in the record; the new tower starts with an empty list of its own.
    EXPECT_TRUE(tower->GetAvailableTargetingModes().empty());
    EXPECT_EQ(tower->GetAngle(), 30.0f);
    // The stack has to point at the new tower and not at the prototype in the record.
    EXPECT_EQ(tower->m_modifierStack.GetOwner(), tower.get());
    ASSERT_EQ(tower->m_weaponSlots.size(), 3u);
    const CWeapon *first = tower->m_weaponSlots[0]->GetWeapon();
    const CWeapon *third = tower->m_weaponSlots[2]->GetWeapon();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->m_properties.cooldownTime, 1.0f); // "RodaReraru/A.weapon"
    EXPECT_EQ(first->GetTower(), tower.get());
    // Offsets go by slot index, so the weapon in slot 2 takes [3, 4] although it is the second
    // real weapon.
    EXPECT_EQ(first->m_offsetX, 1.0f);
    EXPECT_EQ(third->m_offsetY, 4.0f);
    EXPECT_TRUE(tower->m_weaponSlots[0]->m_active);
    // The empty name still takes up a slot, otherwise "B.weapon" would move to slot 1 and get the
    // wrong offset and active flag.
    EXPECT_EQ(tower->m_weaponSlots[1]->GetWeapon(), nullptr);
    EXPECT_FALSE(tower->m_weaponSlots[1]->m_active);
    EXPECT_TRUE(tower->m_weaponSlots[2]->m_active);
    EXPECT_EQ(ShownName(*tower), "plain.json");
}

TEST_F(CTowerFactoryTest, WeaponsNeedATowerAndAWeaponFactory)
{
    WriteTower("RodaReraru.tower", LandTower(R"("DefaultWeapons": ["A.weapon", "Missing.weapon"])"));
    STowerInfo *info = m_factory.GetInfo("RodaReraru.tower");
    ASSERT_NE(info, nullptr);

    const std::unique_ptr<CBaseTower> tower(m_factory.Instantiate(info));
    // A weapon whose file is missing gets no slot, unlike the empty name in the test above, which
    // leaves an empty one.
    EXPECT_EQ(tower->m_weaponSlots.size(), 1u);
    EXPECT_EQ(m_factory.CreateWeaponInSlot(*info, nullptr, "RodaReraru", "A.weapon", 0, true), nullptr);

    // A second weapon into slot 0 replaces the first and takes the new active flag.
    EXPECT_NE(m_factory.CreateWeaponInSlot(*info, tower.get(), "RodaReraru", "B.weapon", 0, false), nullptr);
    // A cooldown of 2 identifies "B.weapon"; "A.weapon", which was there before, has 1.
    EXPECT_EQ(tower->m_weaponSlots[0]->GetWeapon()->m_properties.cooldownTime, 2.0f);
    EXPECT_FALSE(tower->m_weaponSlots[0]->m_active);

    // The factory goes by the side it was last given, so the changed copy has to be set again.
    // Without a weapon factory the tower is still made, just without slots.
    m_side.weaponFactory = nullptr;
    m_factory.SetSide(m_side);
    const std::unique_ptr<CBaseTower> bare(m_factory.Instantiate(info));
    EXPECT_TRUE(bare->m_weaponSlots.empty());
    EXPECT_EQ(m_factory.Instantiate(nullptr), nullptr);
}

TEST_F(CTowerFactoryTest, SubTowersAreAircraftQueuedWithTheirParent)
{
    // One usable aircraft, one name without a file and one tower that isn't an aircraft. The two
    // bad entries are skipped and don't keep the parent from being made.
    WriteTower("ZoziRavud.tower", LandTower(R"("AircraftList": ["Heli.tower", "Missing.tower", "Ground.tower"])",
                                            "ZoziRavud"));
    WriteTower("Heli.tower", R"({"IsAircraft": true, "InitialFlightMode": "Patrol", "AircraftRadius": 18,
        "DefaultFlightPath": 2, "TerminateAtEndOfPath": true, "TypeName": "ZoziRavudAircraft",
        "TargetingMode": "First", "TargetIsWeaponOrigin": true, "DefaultWeapons": ["Heli.weapon"],
        "CanTargetCamo": false, "RotatesToTarget": true})");
    WriteTower("Ground.tower", LandTower(""));
    CLogCapture log;

    const std::unique_ptr<CBaseTower> pad(m_factory.InstantiateByName("ZoziRavud.tower"));

    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(m_queued.size(), 1u);
    CAircraft &heli = *m_queued[0];
    // The parent keeps plain pointers; the aircraft belongs to whoever took it from the queue
    // callback, here m_queued.
    EXPECT_EQ(pad->m_subTowers, std::vector<CBaseTower *> {&heli});
    EXPECT_EQ(heli.GetOwner(), pad.get());
    EXPECT_EQ(heli.m_flightMode, FlightMode::kPatrol);
    EXPECT_EQ(heli.m_radius, 18.0f);
    EXPECT_EQ(heli.m_defaultFlightPath, 2);
    EXPECT_TRUE(heli.m_terminateAtEndOfPath);
    EXPECT_TRUE(heli.m_properties.isAircraft);
    ASSERT_EQ(heli.m_weaponSlots.size(), 1u);
    EXPECT_NE(heli.m_weaponSlots[0]->GetWeapon(), nullptr);
    EXPECT_TRUE(log.Contains("Sub-tower Ground.tower is not an aircraft")) << log.Text();
    // A sub-tower needs a parent. Without one nothing is made and nothing is queued.
    EXPECT_EQ(m_factory.AddSubTower(nullptr, "", "Heli.tower"), nullptr);

    // With no queue callback there is nobody to take over an aircraft, so AddSubTower gives null
    // even for a valid parent and file.
    m_side.queueAircraft = nullptr;
    m_factory.SetSide(m_side);
    EXPECT_EQ(m_factory.AddSubTower(pad.get(), "", "Heli.tower"), nullptr);
}

// An aircraft that lists itself would recurse without end: the nesting stops at a fixed depth.
TEST_F(CTowerFactoryTest, SelfListingAircraftStopsNesting)
{
    WriteTower("Loop.tower", R"({"IsAircraft": true, "TypeName": "AcePlane", "TargetingMode": "First",
        "TargetIsWeaponOrigin": true, "CanTargetCamo": false, "RotatesToTarget": true})");
    STowerInfo *info = m_factory.GetInfo("Loop.tower");
    ASSERT_NE(info, nullptr);
    // The list is changed in the cached record itself. Every nested lookup of "Loop.tower" gets
    // this same record, which is what closes the circle.
    info->aircraftList = {"Loop.tower"};
    CLogCapture log;

    const std::unique_ptr<CBaseTower> root(m_factory.Instantiate(info));

    ASSERT_NE(root, nullptr);
    // The four aircraft are those nested below the root; the root itself is returned to the test
    // and isn't queued.
    EXPECT_EQ(m_queued.size(), 4u);
    EXPECT_TRUE(log.Contains("nest deeper")) << log.Text();
}

TEST_F(CTowerFactoryTest, GraphicFollowsTheUpgradeLevels)
{
    WriteSpriteUpgrades("Roda.json");
    WriteTower("RodaReraru.tower", LandTower(R"("SpriteUpgradeDefinition": "Roda.json")"));
    std::vector<std::string> events;
    // The analytics object is a singleton, so the sink stays in place for later events until it is
    // replaced. It collects the event names in the local vector, which it captures by reference.
    QFAnalytics::Instance()->SetEventSink(
        [&](const AnalyticsEventBuilder &event, bool, int, unsigned) { events.push_back(event.GetName()); });
    STowerInfo *info = m_factory.GetInfo("RodaReraru.tower");
    ASSERT_NE(info, nullptr);
    // The indices are the side, the level on path 0 and the level on path 1. The file has no entry
    // "33", so this template stays null.
    EXPECT_EQ(info->towerSprites[1][3][3], nullptr);

    const std::unique_ptr<CBaseTower> tower(m_factory.Instantiate(info));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(ShownName(*tower), "plain.json");
    // Brings the tower to 0/1, for which the file names sprite 2, "up2".
    tower->IncrementUpgradeLevel(1);
    tower->m_mirrored = true;
    // The record may be left null, as here; the sprite that fits the levels is found all the same.
    m_factory.UpdateSpriteGraphic(tower.get(), nullptr);
    EXPECT_EQ(ShownName(*tower), "up2.json");
    // A mirrored tower shows the same sprite with a negative horizontal scale, and an update has
    // to apply that to the new graphic too.
    EXPECT_EQ(tower->GetGraphic()->GetScale().x, -1.0f);

    // 3/3 has no template: the graphic stays and the event is sent.
    for (int step = 0; step < 3; ++step)
        tower->IncrementUpgradeLevel(0);
    // The levels were 0/1, then 3/1 after the loop, and these two steps make them 3/3.
    tower->IncrementUpgradeLevel(1);
    tower->IncrementUpgradeLevel(1);
    const CCompoundSprite *before = tower->GetGraphic();
    m_factory.UpdateSpriteGraphic(tower.get(), info);
    // The sink refers to the local vector, so it is taken off the singleton before that vector
    // goes out of scope.
    QFAnalytics::Instance()->SetEventSink(nullptr);
    // Compares the pointers and not the names: the old graphic has to be left alone, not rebuilt
    // with the same sprite.
    EXPECT_EQ(tower->GetGraphic(), before);
    EXPECT_EQ(events, std::vector<std::string> {"towerGraphicError"});

    CLogCapture log;
    // A null tower is reported in the log and otherwise ignored.
    m_factory.UpdateSpriteGraphic(nullptr, info);
    EXPECT_TRUE(log.Contains("pTower is NULL"));
}

TEST_F(CTowerFactoryTest, AgentSpriteUpgradesReadOnlyTheFirstPair)
{
    // Lists the pair "00" and no other. For an agent the remaining pairs aren't asked for, so the
    // log must stay empty.
    Write(std::string(kTowerSpriteUpgradeFolder) + "Agent.json",
          R"({"Sprites": {"0": "plain"}, "UpgradeLevels": {"00": 0}})");
    WriteTower("TowerPower.tower", R"({"IsAgent": true, "TypeName": "TowerPower", "TargetingMode": "None",
        "TargetIsWeaponOrigin": true, "Icon": "i", "Description": "d", "CanBePlacedInWater": true,
        "CanBePlacedOnLand": true, "CanBePlacedOnPath": true, "PlacementRadius": 1, "CanTargetCamo": true,
        "RotatesToTarget": false, "SpriteUpgradeDefinition": "Agent.json"})");
    CLogCapture log;

    const STowerInfo *info = m_factory.GetInfoForType(TowerType::kTowerPower);

    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_NE(info->towerSprites[0][0][0], nullptr);
    // Each side has a template object of its own, which is what lets a skin change one side and
    // leave the other as it was.
    EXPECT_NE(info->towerSprites[1][0][0], info->towerSprites[0][0][0]);
    EXPECT_EQ(info->towerSprites[0][0][1], nullptr);
}

// A skin on side 1 changes only side 1's templates; removing it, also after a second skin applied without a
// removal in between, brings back what the templates showed at first.
TEST_F(CTowerFactoryTest, SkinsChangeOneSideAndRestoreIt)
{
    // Only the pair "10" shows "up1"; the other 20 show "plain". Both images are needed to see
    // whether each comes back after a skin has mapped them to the same one.
    Write(std::string(kTowerSpriteUpgradeFolder) + "Two.json",
          R"({"Sprites": {"0": "plain", "1": "up1"}, "UpgradeLevels": {"00": 0, "01": 0, "02": 0, "03": 0, "04": 0,
              "10": 1, "11": 0, "12": 0, "13": 0, "14": 0, "20": 0, "21": 0, "22": 0, "23": 0, "24": 0,
              "30": 0, "31": 0, "32": 0, "40": 0, "41": 0, "42": 0}})");
    WriteTower("RodaReraru.tower", LandTower(R"("SpriteUpgradeDefinition": "Two.json")"));
    SProjectileSkinInfo gold;
    // The first two parts joined give the name of the new image, the third is its folder. Below,
    // "ne" and "on.json" make "neon.json".
    gold.towerMap["plain.json"] = {"", "gold.json", kTowerSpriteFolder};
    gold.towerMap["up1.json"] = {"", "gold.json", kTowerSpriteFolder};
    SProjectileSkinInfo neon;
    neon.towerMap["plain.json"] = {"ne", "on.json", kTowerSpriteFolder};
    // Tells which name a second skin goes by. Working from what gold left behind, it would map
    // "gold.json" to "alt.json"; the expected "neon.json" shows that it maps the original
    // "plain.json".
    neon.towerMap["gold.json"] = {"", "alt.json", kTowerSpriteFolder};
    // Loads the record beforehand, so that the skin has to change templates that are already in
    // the cache.
    ASSERT_NE(m_factory.GetInfo("RodaReraru.tower"), nullptr);

    m_factory.ApplySkin(&gold, 1);
    // Made while the side index is still 0, so it must show the unskinned sprite even though the
    // skin is active.
    const std::unique_ptr<CBaseTower> local(m_factory.InstantiateByName("RodaReraru.tower"));
    m_sideIndex = 1;
    const std::unique_ptr<CBaseTower> remote(m_factory.InstantiateByName("RodaReraru.tower"));
    EXPECT_EQ(ShownName(*local), "plain.json");
    EXPECT_EQ(ShownName(*remote), "gold.json");
    EXPECT_EQ(m_factory.GetActiveSkin(), &gold);
    const STowerInfo *info = m_factory.GetInfo("RodaReraru.tower");
    EXPECT_EQ(info->towerSprites[1][1][0]->GetDefinition()->name, "gold.json");
    EXPECT_EQ(info->towerSprites[0][1][0]->GetDefinition()->name, "up1.json");

    m_factory.ApplySkin(&neon, 1);
    // A tower that already exists keeps its graphic when the templates change; it takes the new
    // one with this update.
    m_factory.UpdateSpriteGraphic(remote.get(), nullptr);
    EXPECT_EQ(ShownName(*remote), "neon.json");

    m_factory.RemoveSkin();
    m_factory.UpdateSpriteGraphic(remote.get(), nullptr);
    EXPECT_EQ(ShownName(*remote), "plain.json");
    EXPECT_EQ(m_factory.GetActiveSkin(), nullptr);
    // Two images that one skin mapped to one name each get their own back.
    EXPECT_EQ(info->towerSprites[1][4][2]->GetDefinition()->name, "plain.json");
    EXPECT_EQ(info->towerSprites[1][1][0]->GetDefinition()->name, "up1.json");
}

TEST_F(CTowerFactoryTest, SkinsMapDefaultSprites)
{
    WriteTower("ZadiDaviv.tower", LandTower(R"("DefaultSprite": "plain.json")", "ZadiDaviv"));
    // Unlike in the test above, the record is first read after the skin has been applied, so the
    // mapping has to work for definitions loaded later as well. The folder part has no effect
    // here: the sprite is found although no such folder was written.
    SProjectileSkinInfo skin;
    skin.towerMap["plain.json"] = {"ne", "on.json", "ignored/"};
    m_factory.ApplySkin(&skin, 0);

    const std::unique_ptr<CBaseTower> tower(m_factory.InstantiateByName("ZadiDaviv.tower"));

    EXPECT_EQ(ShownName(*tower), "neon.json");
}

TEST_F(CTowerFactoryTest, CloneSharesTheCacheAndTheSide)
{
    WriteTower("RodaReraru.tower", LandTower(R"("DefaultWeapons": ["A.weapon"])"));
    // The clone gets no SetSide of its own. That its tower has a weapon and an id shows that the
    // side came over from the factory.
    const std::unique_ptr<CTowerFactory> clone(m_factory.Clone(nullptr));

    const STowerInfo *info = clone->GetInfo("RodaReraru.tower");
    const std::unique_ptr<CBaseTower> tower(clone->InstantiateByName("RodaReraru.tower"));

    EXPECT_EQ(info, m_factory.GetInfo("RodaReraru.tower"));
    EXPECT_EQ(clone->GetCache(), m_factory.GetCache());
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->m_weaponSlots.size(), 1u);
    EXPECT_EQ(tower->GetId(), 1u);
    // The clone's tower took id 1 and the next is 2, so both factories draw from one allocator and
    // can't give out the same id twice.
    EXPECT_EQ(m_ids.Next(), 2u);
}

// A factory serving a profile that may not be saved (a warm-up's) asserts when cloned; the clone is made.
TEST_F(CTowerFactoryTest, CloningWithAnUnsavableProfileAssertsAndStillClones)
{
    STowerFactorySide side = m_factory.GetSide();
    bool savable = true;
    // Captures the variable by reference and is asked on each Clone, so changing the variable is
    // enough to change the answer.
    side.profileSavable = [&savable] { return savable; };
    m_factory.SetSide(side);
    CLogCapture log;

    const std::unique_ptr<CTowerFactory> good(m_factory.Clone(nullptr));
    EXPECT_FALSE(log.Contains("Trying to clone with bad profile")) << log.Text();
    savable = false;
    const std::unique_ptr<CTowerFactory> bad(m_factory.Clone(nullptr));

    EXPECT_EQ(log.Count("Trying to clone with bad profile"), 1u) << log.Text();
    // The assertion is a report and not a refusal: the clone is complete and shares the cache like
    // a good one.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetCache(), m_factory.GetCache());
}

TEST_F(CTowerFactoryTest, UpgradeQueries)
{
    // The short texts have a gap at 0/1, an empty string, and the long ones end after two entries,
    // so the lookups below meet each step of the fallback.
    WriteTower("RodaReraru.tower", LandTower(R"("ShortUpgradeDescriptions": [["s0", ""], ["s1"]],
        "UpgradeDescriptions": [["long0", "long1"], []])"));
    using U = CTowerFactory::SUpgradeId;
    const std::uint64_t type = TowerType::kRodaReraru;

    // The id is the path followed by the position on it. Position 3 exists on path 0 with its four
    // names but not on path 1 with two. A position or a path out of range gives an empty name, and
    // so does a type without a definition.
    EXPECT_EQ(m_factory.GetUpgradeName(type, U {0, 3}), "d");
    EXPECT_EQ(m_factory.GetUpgradeName(type, U {1, 3}), "");
    EXPECT_EQ(m_factory.GetUpgradeName(type, U {2, 0}), "");
    EXPECT_EQ(m_factory.GetUpgradeName(type, U {0, 4}), "");
    EXPECT_EQ(m_factory.GetUpgradeName(TowerType::kIceTower, U {0, 0}), "");
    EXPECT_EQ(m_factory.GetUpgradeShortDescription(type, U {0, 0}), "s0");
    // The short text is empty, so the long one takes its place. At 0/2 there is neither, which
    // leaves an empty string.
    EXPECT_EQ(m_factory.GetUpgradeShortDescription(type, U {0, 1}), "long1");
    EXPECT_EQ(m_factory.GetUpgradeShortDescription(type, U {0, 2}), "");
    EXPECT_EQ(m_factory.GetUpgradeIcon(type, U {0, 0}), nullptr);
    EXPECT_EQ(m_factory.GetUpgradeUnlockXP(type), 0.0f);
    const std::unique_ptr<CBaseTower> tower(m_factory.InstantiateByName("RodaReraru.tower"));
    EXPECT_EQ(m_factory.GetUpgradeName(*tower, U {1, 1}), "f");
}

TEST(TowerFactoryFilter, VerdictsOfAllowedTowers)
{
    // Bits 1 to 22 set and bit 0 clear. Taking a type out of this mask forbids everything but that
    // type, as the second argument holds the types to remove.
    const std::uint64_t everyType = 0x7FFFFE;
    std::vector<std::uint64_t> towers = {TowerType::kRodaReraru, TowerType::kRaziriSub, TowerType::kZadiDaviv};
    // The list is filtered in place and keeps its order; the return value just sums up what is
    // left.
    EXPECT_EQ(CTowerFactory::FilterAllowedTowers(towers, TowerType::kZadiDaviv, 0, false),
              CTowerFactory::kAllowedTowers_Some);
    EXPECT_EQ(towers, (std::vector<std::uint64_t> {TowerType::kRodaReraru, TowerType::kRaziriSub}));

    towers = {TowerType::kRaziriSub};
    // The same list and mask are tried twice. With the last argument false the water tower is
    // dropped, the list ends up empty and the verdict says why; with true it stays and counts as
    // some.
    EXPECT_EQ(CTowerFactory::FilterAllowedTowers(towers, everyType & ~TowerType::kRaziriSub, 0, false),
              CTowerFactory::kAllowedTowers_OnlyWaterTowers);
    EXPECT_TRUE(towers.empty());
    towers = {TowerType::kRaziriSub};
    EXPECT_EQ(CTowerFactory::FilterAllowedTowers(towers, everyType & ~TowerType::kRaziriSub, 0, true),
              CTowerFactory::kAllowedTowers_Some);

    // Just these two types are left allowed. Together with a non-zero third argument the verdict
    // is None and the list is emptied, even though the last argument is true.
    const std::uint64_t village = TowerType::kRaziriVillage | TowerType::kZorodoVave;
    towers = {TowerType::kRaziriVillage};
    EXPECT_EQ(CTowerFactory::FilterAllowedTowers(towers, everyType & ~village, 0x6000, true),
              CTowerFactory::kAllowedTowers_None);
    EXPECT_TRUE(towers.empty());
}
}

namespace tower_factory_test
{
json_spirit::mObject ModifierJson(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    // Text that isn't an object gives an empty one, so a test goes on with no keys instead of
    // failing in get_obj.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST_F(CTowerFactoryTest, ModifierWithOnlyDamageKeepsEverythingElseNeutral)
{
    CTowerStatModifier modifier;
    // A stat is a pair, so the 7 in third place is passed over without an error.
    m_factory.ReadTowerModifier(ModifierJson(R"({"Modifier": {"Damage": [2, 1, 7]}})"), modifier, nullptr);

    // A newly constructed modifier serves as the measure of neutral. Comparing whole arrays also
    // catches a value that was written to the wrong stat.
    CTowerStatModifier expected;
    expected.m_stats[CTowerStatModifier::kStat_Damage] = {2.0f, 1.0f};
    EXPECT_EQ(modifier.m_stats, expected.m_stats);
    EXPECT_EQ(modifier.m_flags, expected.m_flags);
    EXPECT_EQ(modifier.m_placementRect, expected.m_placementRect);
    EXPECT_EQ(modifier.m_targetMode, 0u);
    EXPECT_TRUE(modifier.m_enabledSubtasks.empty());
    EXPECT_TRUE(modifier.m_activeWeapons.empty());
    EXPECT_EQ(modifier.GetDisplay(), nullptr);
}

TEST_F(CTowerFactoryTest, ModifierValuesInTheirOwnShapes)
{
    CTowerStatModifier modifier;
    m_factory.ReadTowerModifier(
        ModifierJson(R"({"Modifier": {"TargetRange": [1.5, 10], "TargetMode": "Strong",
            "CanTargetCamo": [true, false], "CanPopAllZorbs": [false, true], "IsEnabled": [true],
            "PlacementRect": [[1.5, 0], [1, 10]], "CollectableMoney": [1, 5],
            "EnabledSubtasks": [[0, [1, 2], true], [1, [], true], [0, [1, 2], false], [0, [1, 2], false]],
            "Display": "gold.json", "BaseDisplay": "missing.json", "ActiveWeapon": [[2, true], [0, false]]},
            "ActiveTowerRequirement": {"TowerType": "ZadiDaviv", "NumRequired": 3}})"),
        modifier, nullptr);

    using M = CTowerStatModifier;
    EXPECT_EQ(modifier.m_stats[M::kStat_TargetRange], (M::SStatPair {1.5f, 10.0f}));
    EXPECT_EQ(modifier.m_stats[M::kStat_CollectableMoney], (M::SStatPair {1.0f, 5.0f}));
    EXPECT_EQ(modifier.m_targetMode, TargetingMode::kStrong);
    EXPECT_EQ(modifier.m_flags[M::kFlag_CanTargetCamo], (M::SFlagPair {true, false}));
    EXPECT_EQ(modifier.m_flags[M::kFlag_CanPopAllZorbs], (M::SFlagPair {false, true}));
    // "IsEnabled" has one flag in its list; the second then counts as false.
    EXPECT_EQ(modifier.m_flags[M::kFlag_IsEnabled], (M::SFlagPair {true, false}));
    EXPECT_EQ(modifier.m_placementRect[0], (M::SStatPair {1.5f, 0.0f}));
    EXPECT_EQ(modifier.m_placementRect[1], (M::SStatPair {1.0f, 10.0f}));
    // The entries are applied in order, and a later one overrides an earlier one for the same
    // subtask. Subtask 0 with {1, 2} is first enabled and then disabled, so it is in the disabled
    // list alone, and once in spite of the repeated entry.
    EXPECT_EQ(modifier.m_enabledSubtasks, (std::vector<M::SSubtask> {{1, {}}}));
    EXPECT_EQ(modifier.m_disabledSubtasks, (std::vector<M::SSubtask> {{0, {1, 2}}}));
    ASSERT_NE(modifier.GetDisplay(), nullptr);
    EXPECT_EQ(modifier.GetDisplay()->GetDefinition()->name, "gold.json");
    // A display whose file is missing stays null and raises no exception, so the keys after it are
    // still read.
    EXPECT_EQ(modifier.GetBaseDisplay(), nullptr);
    EXPECT_EQ(modifier.m_activeWeapons, (std::vector<std::pair<std::uint32_t, bool>> {{2, true}, {0, false}}));
    EXPECT_EQ(modifier.m_requiredTowerType, TowerType::kZadiDaviv);
    EXPECT_EQ(modifier.m_requiredCount, 3);

    const CTowerStatModifier copy(modifier);
    ASSERT_NE(copy.GetDisplay(), nullptr);
    // A copy gets its own sprite, so the two modifiers don't share an owned object, while the
    // definition behind the sprites is shared.
    EXPECT_NE(copy.GetDisplay(), modifier.GetDisplay());
    EXPECT_EQ(copy.GetDisplay()->GetDefinition(), modifier.GetDisplay()->GetDefinition());
    EXPECT_EQ(copy.m_disabledSubtasks, modifier.m_disabledSubtasks);
}

// The reader catches nothing: the caller sees the exception, with the modifier filled up to the failing key.
TEST_F(CTowerFactoryTest, ModifierErrorsReachTheCaller)
{
    CTowerStatModifier modifier;
    // The entry [1] lacks its flag. The tower requirement is read after the "Modifier" block, so
    // the exception leaves the count at 0.
    EXPECT_THROW(m_factory.ReadTowerModifier(ModifierJson(R"({"Modifier": {"Damage": [2, 1], "ActiveWeapon": [[1]]},
                     "ActiveTowerRequirement": {"TowerType": "ZadiDaviv", "NumRequired": 3}})"),
                                             modifier, nullptr),
                 JSON_PropertyException);
    EXPECT_EQ(modifier.m_requiredCount, 0);

    CTowerStatModifier partial;
    // Here the failing key is the last one, "NumRequired". Both stats and the required type are
    // already stored when the exception leaves the reader.
    EXPECT_THROW(m_factory.ReadTowerModifier(ModifierJson(R"({"Modifier": {"Damage": [2, 1], "Cost": [0.5, 0]},
                     "ActiveTowerRequirement": {"TowerType": "ZadiDaviv"}})"),
                                             partial, nullptr),
                 JSON_PropertyException);
    EXPECT_EQ(partial.m_stats[CTowerStatModifier::kStat_Damage], (CTowerStatModifier::SStatPair {2.0f, 1.0f}));
    EXPECT_EQ(partial.m_stats[CTowerStatModifier::kStat_Cost], (CTowerStatModifier::SStatPair {0.5f, 0.0f}));
    EXPECT_EQ(partial.m_requiredTowerType, TowerType::kZadiDaviv);

    CTowerStatModifier mistyped;
    // A value of the wrong type raises a different exception from a missing one, so a caller that
    // wants both has to catch both.
    EXPECT_THROW(m_factory.ReadTowerModifier(ModifierJson(R"({"Modifier": {"Damage": [2, "x"]}})"), mistyped, nullptr),
                 JSON_IncompatibleTypeException);
}

TEST_F(CTowerFactoryTest, ModifierTargetingFilterOnlyWhenAsked)
{
    // There is no "Modifier" block, and the reader accepts that: a definition may consist of a
    // filter alone.
    const json_spirit::mObject definition = ModifierJson(
        R"({"TargetingFilter": {"Include": {"TowerType": ["RodaReraru", "ZadiDaviv"]}, "Exclude": {"TowerMinPath": [2, 0]}}})");
    CTowerStatModifier modifier;
    CTowerTargetingFilter filter;

    // With a null filter the "TargetingFilter" block is passed over. The filter is filled when its
    // address is given, as in the second call.
    m_factory.ReadTowerModifier(definition, modifier, nullptr);
    EXPECT_TRUE(filter.IsEmpty());
    m_factory.ReadTowerModifier(definition, modifier, &filter);

    // The two tower types of one "Include" key end up in a single entry with their bits combined,
    // not in an entry each.
    ASSERT_EQ(filter.GetEntries(STargetingFilterEntry::kInclude).size(), 1u);
    EXPECT_EQ(filter.GetEntries(STargetingFilterEntry::kInclude)[0].flags,
              TowerType::kRodaReraru | TowerType::kZadiDaviv);
    ASSERT_EQ(filter.GetEntries(STargetingFilterEntry::kExclude).size(), 1u);
    // The pair [2, 0] is stored as the mask that AtLeastMask builds for it, in the same flags
    // field that holds tower types.
    EXPECT_EQ(filter.GetEntries(STargetingFilterEntry::kExclude)[0].flags, CTowerTargetingFilter::AtLeastMask(2, 0));
}
}
