/*
 * Checks that weapon definitions of many kinds are read into the right properties, that unusable
 * ones are refused, and that firing respects task switches and credits pops to the right tower.
 * The fixture builds file access, textures and a weapon factory, in that order, since each needs
 * the one before. Some tests read definition files by name; others hand the factory a parsed
 * object under a name and then instantiate weapons by that name. The last test wires up events and
 * a task manager so that real shots can hit targets.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Events/EventManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The weapon variants of the test definitions, read with the tower sprites' metadata (no upload): the frames
// the sprite files name are registered by hand on a sheet "towers".
class CWeaponVariantsTest : public testing::Test
{
protected:
    CWeaponVariantsTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR)), m_loader(m_fileIO.get()),
          m_textures(&m_loader, m_fileIO.get())
    {
        // The test definitions must be reachable before the factory looks up a weapon.
        AddTestDefinitions(*m_fileIO);
        // The sheet has to exist before the loop, which looks it up to fill in each frame's
        // texture.
        m_textures.CreateTexture("towers", "towers.png", eTextureType_None, eTextureSize_Low, false);
        for (const char *name : {"FirePosition", "roda_reraru_02"})
        {
            auto frame = std::make_unique<SSpriteInfo>();
            frame->name = name;
            frame->texture = m_textures.GetTexture("towers");
            m_textures.AddSpriteInfoStruct("towers", name, std::move(frame));
        }
        m_weapons.Equip(nullptr, &m_textures, m_fileIO.get());
    }

    // Returns the properties inside the factory's stored definition, not a copy. A refused or
    // unknown name throws, as a function that returns a reference has no empty result to give.
    const SWeaponProperties &Read(const char *name)
    {
        const SWeaponInfo *info = m_weapons.GetInfo(std::string("Variants/") + name + ".weapon");
        if (info == nullptr || info->prototype == nullptr)
            throw std::runtime_error(name);
        return info->prototype->m_properties;
    }

    // The members below take pointers to the earlier ones, so this order of declaration is also
    // the order they need; destruction runs the other way and removes the users first.
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureLoader m_loader;
    CTextureManager m_textures;
    CWeaponFactory m_weapons;
};

TEST_F(CWeaponVariantsTest, VariantsReadWithoutALogLine)
{
    // Opened before the first read, because a definition's log lines appear when it is loaded.
    CLogCapture log;
    const SWeaponProperties &ammo = Read("AmmoAndReload");
    EXPECT_EQ(ammo.totalAmmo, 3);
    // A new weapon starts with its full ammunition, so the remaining count equals the total.
    EXPECT_EQ(ammo.remainingAmmo, 3);
    EXPECT_TRUE(ammo.reloadOnRoundStart);
    EXPECT_TRUE(ammo.disableSlotWhenOutOfAmmo);
    const SWeaponProperties &spread = Read("RoundStartSpread");
    EXPECT_TRUE(spread.allowFiringOnlyOnRoundStart);
    EXPECT_EQ(spread.maxShots, 5);
    EXPECT_EQ(Read("TaskLimit").taskLimit, 1);
    const SWeaponProperties &manual = Read("Manual");
    EXPECT_TRUE(manual.manuallyFired);
    EXPECT_TRUE(manual.startsOnCooldown);
    const SWeaponProperties &roundEnd = Read("RoundEnd");
    EXPECT_TRUE(roundEnd.firesOnRoundEnd);
    EXPECT_EQ(roundEnd.numberOfRoundsBetweenShots, 2);
    // The modes are bits combined into one value, so the comparison also fails if an extra mode is
    // set.
    EXPECT_EQ(Read("TargetModes").disabledOnTargetModes, CBaseTower::kTargetLast | CBaseTower::kTargetStrong);

    // The sprite's "FirePosition" (0, -12) replaces the definition's "LaunchOffset" (0, -10).
    const SWeaponProperties &launch = Read("LaunchOffset");
    EXPECT_FLOAT_EQ(launch.launchOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(launch.launchOffsetY, -12.0f);
    // The angle follows the replaced offset: (0, -12) points along negative y, which is 3 * pi /
    // 2, or 4.712389, when angles run from 0 to 2 * pi.
    EXPECT_NEAR(launch.launchAngle, 4.712389f, 1e-6f);
    EXPECT_TRUE(m_weapons.GetInfo("Variants/LaunchOffset.weapon")->prototype->m_hasSprite);
    EXPECT_FALSE(m_weapons.GetInfo("Variants/Manual.weapon")->prototype->m_hasSprite);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(CWeaponVariantsTest, UnusableDefinitionsAreRefusedWithALogLine)
{
    struct Case
    {
        const char *name;
        const char *line;
    };
    const Case cases[] = {
        {"MissingCooldown", "CooldownTime"},
        {"ZeroAmmo", "Weapon definition refused: \"TotalAmmo\" is 0"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CLogCapture log;
        // A refused definition gives null and exactly one log line, which names the key at fault.
        EXPECT_EQ(m_weapons.GetInfo(std::string("Variants/") + test.name + ".weapon"), nullptr);
        EXPECT_EQ(log.Count(test.line), 1u) << log.Text();
    }
}

// Throws on text that does not parse, so that broken test JSON is not taken for a definition the
// factory refused.
json_spirit::mObject VariantObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

TEST_F(CWeaponVariantsTest, CountsAreCheckedOnUpgradesToo)
{
    // Each entry is one bad count. The loop puts it beside a valid key, as in {"Replace":
    // {"TotalAmmo": 0, "CooldownTime": 9}}, to show that the valid change is dropped too.
    const std::vector<std::string> refused = {R"("TotalAmmo": 0)", R"("MaxShots": -2)", R"("MaxMoney": -1)"};
    for (const std::string &keys : refused)
    {
        SCOPED_TRACE(keys);
        // A new weapon for each case, so a value let through in one case cannot show in the next.
        std::unique_ptr<CWeapon> weapon(m_weapons.Instantiate(m_weapons.GetInfo("Variants/AmmoAndReload.weapon")));
        ASSERT_NE(weapon, nullptr);
        CLogCapture log;
        m_weapons.ApplyUpgrade(weapon.get(), VariantObject(R"({"Replace": {)" + keys + R"(, "CooldownTime": 9}})"), 0);
        EXPECT_EQ(log.Count("Weapon upgrade refused"), 1u) << log.Text();
        EXPECT_EQ(weapon->m_properties.totalAmmo, 3);
        EXPECT_FLOAT_EQ(weapon->m_properties.cooldownTime, 1.0f) << "the whole change is refused";
    }
}

// "DisabledTasks" keeps a top-level task from being fired; a tower modifier may switch children 0 to 19 of
// the weapon's slot on again, never 20 or later.
TEST_F(CWeaponVariantsTest, DisabledTasksAndModifierSwitches)
{
    // Builds 22 damage tasks, indices 0 to 21, which leaves two beyond the last index a modifier
    // can switch on.
    std::string tasks;
    for (int i = 0; i < 22; ++i)
        tasks += std::string(i == 0 ? "" : ", ") + R"({"Type": "Damage", "Amount": )" + std::to_string(i + 1) + "}";
    // Giving the factory an object and a name stores the definition under that name, so
    // InstantiateByName finds it without a file.
    ASSERT_NE(m_weapons.GetInfo(VariantObject(R"({"Type": "TestWeapon", "TargetRange": 100, "CooldownTime": 1,
        "FireDelayTime": 0, "DisabledTasks": [1, 19, 20, 21], "Tasks": [)" + tasks + "]}"), "RodaReraru/TestWeapon.weapon"),
              nullptr);
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.m_properties.type = FlagNames::TowerType::kRodaReraru;
    CWeapon *weapon = m_weapons.InstantiateByName("RodaReraru/TestWeapon.weapon");
    ASSERT_NE(weapon, nullptr);
    tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
    weapon->AttachToTower(&tower, false);

    const auto fired = [&] {
        std::vector<CWeaponTask *> list;
        m_weapons.GetWeaponTasks(weapon, list);
        std::vector<std::int32_t> indices;
        for (CWeaponTask *task : list)
        {
            // The last number of the path is the index among the top-level tasks, as in the
            // definition; disabled tasks before it do not shift it.
            indices.push_back(task->m_address.path.back());
            delete task;
        }
        return indices;
    };
    std::vector<std::int32_t> expected;
    // Leaves out 1 and the disabled 19 to 21, so 0 and 2 to 18 are expected.
    for (std::int32_t i = 0; i < 22; ++i)
        if (i != 1 && i < 19)
            expected.push_back(i);
    EXPECT_EQ(fired(), expected);

    CTowerStatModifier switches;
    // Task 1 lies inside the range, 19 is its last index and 20 is just past it, so the first two
    // come back and 20 stays off.
    for (const std::int32_t child : {1, 19, 20})
        switches.SetSubtaskEnabled({0, {child}}, true);
    switches.SetSubtaskEnabled({0, {4}}, false);
    tower.m_modifierStack.AddModifier(switches);
    // Task 4 is now switched off by the modifier, so the list is 0 to 3 and then 5 to 19.
    expected = {0, 1, 2, 3};
    for (std::int32_t i = 5; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(fired(), expected);
}

// A shot's "Damage" task credits the pop to the tower of the weapon that fired it, never to another tower.
TEST_F(CWeaponVariantsTest, PopsOfAShotGoToTheFiringWeaponsTower)
{
    ASSERT_NE(m_weapons.GetInfo(VariantObject(R"({"Type": "TestWeapon", "TargetRange": 100, "CooldownTime": 1,
        "FireDelayTime": 0, "Tasks": [{"Type": "Damage", "Amount": 1}]})"), "RodaReraru/TestWeapon.weapon"),
              nullptr);
    CEventManager events;
    CWeaponTaskManager tasks;
    tasks.SetSide(&events, nullptr);
    // Ties the weapons to their surroundings: shots take their tasks from the factory and run them
    // through this manager and its events. Each weapon must have it before it fires.
    SWeaponTaskSide side;
    side.eventManager = &events;
    side.weaponTaskManager = &tasks;
    side.taskSource = &m_weapons;
    CTowerIdAllocator ids;
    // Both towers take their ids from one allocator, so that a pop can be traced to one of them.
    CBaseTower towers[2] = {CBaseTower(ids), CBaseTower(ids)};
    CWeapon *weapons[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        towers[i].m_properties.type = FlagNames::TowerType::kRodaReraru;
        weapons[i] = m_weapons.InstantiateByName("RodaReraru/TestWeapon.weapon");
        ASSERT_NE(weapons[i], nullptr);
        weapons[i]->SetSide(&side);
        towers[i].m_weaponSlots.push_back(new CWeaponSlot(weapons[i]));
        weapons[i]->AttachToTower(&towers[i], false);
    }
    CZorb first;
    CZorb second;
    // One shot deals 1 damage, so this target survives the first hit and pops on the second.
    second.m_health = 2.0f;
    weapons[1]->m_pTarget = &first;
    // The second tower fires first and pops its target; the first tower's shot follows without a
    // pop. A credit that went to the first tower, or to whichever fired last, would show in the
    // counts.
    ASSERT_TRUE(weapons[1]->Fire(&towers[1]));
    weapons[0]->m_pTarget = &second;
    ASSERT_TRUE(weapons[0]->Fire(&towers[0]));
    EXPECT_TRUE(first.m_popped);
    EXPECT_FALSE(second.m_popped);
    EXPECT_EQ(towers[0].GetPops(), 0u);
    EXPECT_EQ(towers[1].GetPops(), 1u);
    // Fire is called directly and does not wait for the cooldown of 1. The second hit uses up the
    // remaining health, and only the first tower's count rises.
    ASSERT_TRUE(weapons[0]->Fire(&towers[0]));
    EXPECT_EQ(towers[0].GetPops(), 1u);
    EXPECT_EQ(towers[1].GetPops(), 1u);
    // The manager is declared before the towers and targets and so would be destroyed after them;
    // clearing it here drops its tasks while those still exist.
    tasks.Clear();
}
} // namespace
