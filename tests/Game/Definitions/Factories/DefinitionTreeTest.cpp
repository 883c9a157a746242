/*
 * Loads the definition files in the source tree's assets through the factories and checks that
 * they agree with each other and with the flag tables. The fixture supplies the file access, and
 * for towers also the textures and the link between the tower and weapon factories. Most tests
 * open a log capture before loading and expect it to be empty, so a definition that loads with a
 * complaint fails as well. The later tests go on from the records to built towers, powers and
 * projectiles. Expected record counts are written out, so adding or removing a definition file
 * means changing the number here too.
 */
#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRuleFactory.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "tests/Game/Match/Weapons/WeaponTasks/TaskWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps each definition object as it was read.
class CObjectFactory : public CBaseFactory<json_spirit::mObject, json_spirit::mObject>
{
public:
    explicit CObjectFactory(const std::string &folder) : CBaseFactory(nullptr, folder) {}

    // The record is a plain copy of the parsed object with no key interpreted, so a test can read
    // a key by its name in the file.
    json_spirit::mObject *Create(const json_spirit::mObject &definition) override
    {
        return new json_spirit::mObject(definition);
    }
    json_spirit::mObject *Instantiate(json_spirit::mObject *info) override { return new json_spirit::mObject(*info); }
};

// The program's own definition folders, read from the source tree's assets as the game reads them.
class CDefinitionTreeTest : public testing::Test
{
protected:
    CDefinitionTreeTest()
    {
        // Both variables are set before the file access is built, so that the folders it derives
        // from them lie in the temporary folder. The final 1 replaces a value that is already set.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
    }

    // Loads the folder's list; every listed file must load without a log line and carry the extension.
    std::unique_ptr<CObjectFactory> LoadFolder(const std::string &folder, const std::string &extension,
                                               std::size_t expectedCount)
    {
        auto factory = std::make_unique<CObjectFactory>(folder);
        factory->Equip(nullptr, nullptr, m_fileIO.get());
        // Opened after the factory is equipped, so it holds only what loading the list writes.
        CLogCapture log;
        factory->LoadCacheList();
        EXPECT_TRUE(log.Empty()) << log.Text();
        // Without the count, an empty list would pass: it logs nothing and gives the loop below
        // nothing to check.
        EXPECT_EQ(factory->GetCache()->records.size(), expectedCount);
        for (const auto &[name, definition] : factory->GetCache()->records)
        {
            SCOPED_TRACE(name);
            EXPECT_TRUE(DefinitionName::IsSafe(name, extension));
            EXPECT_FALSE(definition->empty());
        }
        return factory;
    }

    // The tower factory over the program's towers, their sprites over a sheet "towers" that holds every frame
    // the tower sprite files name (the other sheets as authored); aircraft the towers launch go to the queue.
    void EquipTowers(CTowerFactory &towers, CWeaponFactory &weapons, std::vector<std::unique_ptr<CAircraft>> &queued)
    {
        // The manager is given the loader, so the loader has to exist first.
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        // The authored sheets hold the upgrade icons and avatars the definitions name.
        EXPECT_TRUE(m_textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        m_textures->CreateTexture("towers", "towers.png", eTextureType_None, eTextureSize_Low, false);
        // One frame name that is added by hand to those taken from the files. Each sprite file
        // then gives its name without the extension, so a file "a.b" asks for a frame "a".
        std::vector<std::string> frames = {"FirePosition"};
        for (const auto &file :
             std::filesystem::directory_iterator(std::string(QF_SOURCE_DIR) + "/" + kTowerSpriteFolder))
            frames.push_back(file.path().stem().string());
        for (const std::string &name : frames)
        {
            auto frame = std::make_unique<SSpriteInfo>();
            frame->name = name;
            // Every frame points at the one "towers" texture, which is why that texture is created
            // before this loop.
            frame->texture = m_textures->GetTexture("towers");
            m_textures->AddSpriteInfoStruct("towers", name, std::move(frame));
        }
        weapons.Equip(nullptr, nullptr, m_fileIO.get());
        towers.Equip(nullptr, m_textures.get(), m_fileIO.get());
        STowerFactorySide side;
        side.weaponFactory = &weapons;
        // The factory hands over a raw pointer and the caller's vector takes ownership of it. The
        // vector is captured by reference, so it must still exist whenever a tower that launches
        // aircraft is instantiated.
        side.queueAircraft = [&queued](CAircraft *aircraft) { queued.emplace_back(aircraft); };
        towers.SetSide(side);
    }

    // Members are destroyed in reverse order: the texture manager goes before the loader it was
    // given, and both go before the file access and the temporary folder.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
};

TEST_F(CDefinitionTreeTest, ZorbDefinitionsLoadAndNameOnlyKnownFlags)
{
    const std::unique_ptr<CObjectFactory> zorbs = LoadFolder("Assets/JSON/ZorbDefinitions/", ".zorb", 10);
    const CZorbFactory zorbTables;
    const CWeaponFactory weaponTables;
    for (const char *name : {"Red", "Blue", "Ceramic", "VARO", "Rainbow", "VUZ", "VUVO"})
    {
        SCOPED_TRACE(name);
        // Records are keyed by file name with the extension, so "Red" is looked up as "Red.zorb".
        json_spirit::mObject *definition = zorbs->GetInfo(std::string(name) + ".zorb");
        ASSERT_NE(definition, nullptr);
        JSON_PropertyReader reader;
        reader.properties = definition;
        std::uint64_t type = 0;
        std::uint64_t flags = 0;
        std::vector<std::string> children;
        CLogCapture log;

        // The type is read into bits here and turned back into text below. "Red.zorb" passes only
        // if its type gives "Red" again, which ties the file's name to its flag.
        reader.ReadFlags("Type", type, &zorbTables, FlagNames::kZorbTable_ZorbType);
        reader.ReadFlags("StatusImmunity", flags, &zorbTables, FlagNames::kZorbTable_StatusEffect);
        // Damage types live in the weapon factory's table, so this key needs the other factory.
        // The value left in flags is not checked; these reads count only through the log, which
        // must stay empty.
        reader.ReadFlags("DamageImmunity", flags, &weaponTables, FlagNames::kWeaponTable_DamageType);
        reader.TryReadFlags("DrawLayer", flags, &zorbTables, FlagNames::kZorbTable_ZorbDrawLayer);
        reader.Read("ChildZorbs", children);

        EXPECT_EQ(zorbTables.FlagToString(FlagNames::kZorbTable_ZorbType, type), name);
        EXPECT_TRUE(log.Empty()) << log.Text();
        // Children are named by full file name, the same form as the record keys, so each one can
        // be looked up without adding an extension.
        for (const std::string &child : children)
            EXPECT_EQ(zorbs->GetCache()->records.count(child), 1u) << child;
    }
}

// A match's stack over the program's own mode files: the default, the difficulty, the mode, the rule set's
// rules and the private-match file, each read without a log line.
TEST_F(CDefinitionTreeTest, ModeFilesLayerIntoAMatchsRulesAndSetup)
{
    CRuleSetDataList ruleSets;
    CLogCapture log;
    ASSERT_TRUE(ruleSets.BuildFromFolderData(kRuleSetFolder, m_fileIO.get()));
    const SRuleSetInfo *doubleCash = ruleSets.GetInfo("DoubleCash");
    ASSERT_EQ(ruleSets.GetCount(), 4u);
    ASSERT_EQ(doubleCash->cardTextInfo.size(), 2u);
    // The modes to ignore are a bit mask, with one bit for each mode's number. The second card
    // text ignores card battles and nothing else.
    EXPECT_EQ(doubleCash->cardTextInfo[1].ignoreModes, 1u << CRuleSetDataList::kMode_CardBattle);
    EXPECT_TRUE(ruleSets.GetDefaultRules()->rules.empty());

    // The order is the order of layering, from the general file to the special one. The rule set's
    // rules go in after the mode, and the private-match file goes on top of them all.
    std::vector<std::string> stack = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    for (const std::string &rule : doubleCash->rules)
        stack.push_back(ModeName::FromRuleName(rule));
    stack.push_back("Modes/Private.mode");
    CGameRuleFactory ruleFactory;
    CGameSetupFactory setupFactory;
    ruleFactory.Equip(nullptr, nullptr, m_fileIO.get());
    setupFactory.Equip(nullptr, nullptr, m_fileIO.get());
    // Both factories get the rule sets before they resolve the stack.
    ruleFactory.SetRuleSetList(&ruleSets);
    setupFactory.SetRuleSetList(&ruleSets);
    // The same stack is resolved twice, once into the rules of play and once into the setup, and
    // each factory gives its own result from it.
    ruleFactory.ResolveStack(stack);
    setupFactory.ResolveStack(stack);
    // InstantiateTop returns a new object that the caller owns.
    std::unique_ptr<CGameRules> rules(ruleFactory.InstantiateTop());
    std::unique_ptr<SGameSetup> setup(setupFactory.InstantiateTop());

    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(rules->m_values.speedModifier, 1.0f);
    EXPECT_EQ(rules->m_values.giveCashAmount, 500.0);
    EXPECT_FALSE(rules->m_values.applyAchievementProgress);
    EXPECT_EQ(setup->moneyModifier, 2.0f);
    EXPECT_FALSE(setup->roundFiles.empty());
}

TEST_F(CDefinitionTreeTest, ZorbSetsLoadUnderTheNamesOfTheirFlags)
{
    CZorbSetFactory sets;
    sets.Equip(nullptr, nullptr, m_fileIO.get());
    CLogCapture log;

    sets.LoadCacheList();

    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_EQ(sets.GetCache()->records.size(), 6u);
    for (const auto &[name, set] : sets.GetCache()->records)
    {
        SCOPED_TRACE(name);
        // The flag's text plus the extension must give the record's key again, so a set saved
        // under another flag's name fails here.
        EXPECT_EQ(sets.FlagToString(FlagNames::kZorbSetTable_ZorbSetType, set->type) + ".zorbset", name);
        EXPECT_NE(set->zorbType, 0u);
        EXPECT_GT(set->quantity, 0);
    }
}

// The default mode's round files hold rounds of known Zorb types, with the gap an explicit index leaves.
TEST_F(CDefinitionTreeTest, DefaultRoundFilesNameKnownZorbs)
{
    CGameSetupFactory setupFactory;
    setupFactory.Equip(nullptr, nullptr, m_fileIO.get());
    // A stack of one file, so the base record holds the default mode's values alone.
    setupFactory.ResolveStack({"Default/Default.mode"});
    ASSERT_NE(setupFactory.m_pBaseRecord, nullptr);
    // The round files are named relative to the game mode folder, so a second factory over that
    // same folder can open them.
    CObjectFactory roundFiles(kGameModeFolder);
    roundFiles.Equip(nullptr, nullptr, m_fileIO.get());
    const CZorbFactory zorbTables;
    for (const std::string &name : setupFactory.m_pBaseRecord->roundFiles)
    {
        SCOPED_TRACE(name);
        // The folder's list is not loaded for this factory; asking for a name is enough to read
        // that one file.
        const json_spirit::mObject *file = roundFiles.GetInfo(name);
        ASSERT_NE(file, nullptr);
        // A missing "Rounds" key or a value of another kind throws, which fails the test as well.
        const json_spirit::mArray &rounds = file->at("Rounds").get_array();
        EXPECT_GE(rounds.size(), 4u);
        for (const json_spirit::mValue &round : rounds)
        {
            for (const json_spirit::mValue &wave : round.get_obj().at("Waves").get_array())
                EXPECT_TRUE(zorbTables.GetCategoryHasString(FlagNames::kZorbTable_ZorbType,
                                                            wave.get_obj().at("Zorb").get_str()));
        }
    }
}

TEST_F(CDefinitionTreeTest, WeaponDefinitionsLoadWithoutALogLine)
{
    CWeaponFactory weapons;
    weapons.Equip(nullptr, nullptr, m_fileIO.get());
    CLogCapture log;
    weapons.LoadCacheList();

    EXPECT_TRUE(log.Empty()) << log.Text();
    EXPECT_EQ(weapons.GetCache()->records.size(), 27u);
    struct Case
    {
        const char *name;
        std::uint32_t firstTask;
        std::uint32_t movement; // kind of the first task's movement, 0 for none
    };
    // A weapon's key keeps its subfolder, as in "Power/SabotagePower_Slow.weapon". The table
    // covers 16 of the 27 records, and the count above covers the rest only in number.
    const Case cases[] = {
        {"RodaReraru/RodaReraru.weapon", FlagNames::TaskType::kProjectile, 1},
        {"RodaReraru/TripleDarts.weapon", FlagNames::TaskType::kMultiFire, 0},
        {"ZadiDaviv/ZadiDaviv.weapon", FlagNames::TaskType::kMultiFire, 0},
        {"ZadiDaviv/RingOfFire.weapon", FlagNames::TaskType::kMultiFire, 0},
        {"VedeVorir/VedeVorir.weapon", FlagNames::TaskType::kProjectile, 1},
        {"DiscThrower/DiscThrower.weapon", FlagNames::TaskType::kProjectile, 16},
        {"ZoziRavudAircraft/ZoziRavud.weapon", FlagNames::TaskType::kProjectile, 8},
        {"Power/TrackPower_RedHotSpikes.weapon", FlagNames::TaskType::kProjectile, 0},
        {"TowerPower/TowerPower_Boost.weapon", FlagNames::TaskType::kTowerModifier, 0},
        // The economy powers' and the sabotage's.
        {"Power/EconomyPower_EcoBoost.weapon", FlagNames::TaskType::kIncomeOverTime, 0},
        {"Power/EconomyPower_CashInjection.weapon", FlagNames::TaskType::kMoneyChange, 0},
        {"Power/SabotagePower_Slow.weapon", FlagNames::TaskType::kTowerModifier, 0},
        // The agents': the farmers grow collectables, the supply plane pays at once, the phoenix burns.
        {"RaziriFarmer/RaziriFarmer.weapon", FlagNames::TaskType::kCollectable, 0},
        {"DavoZovere/DavoZovere.weapon", FlagNames::TaskType::kCollectable, 0},
        {"SupplyDropPlane/SupplyDropPlane.weapon", FlagNames::TaskType::kMoneyChange, 0},
        {"PhoenixPlane/PhoenixPlane.weapon", FlagNames::TaskType::kAreaOfEffect, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        const SWeaponInfo *info = weapons.GetInfo(test.name);
        ASSERT_NE(info, nullptr);
        // Stops before children[0] is read from an empty list.
        ASSERT_FALSE(info->taskTree->children.empty());
        const CWeaponTask &first = *info->taskTree->children[0]->task;
        EXPECT_EQ(first.m_typeIndex, test.firstTask);
        // A task without movement returns null here, which is compared as 0 to match the table.
        const CWeaponTaskMovement *movement = first.GetMovement();
        EXPECT_EQ(movement == nullptr ? 0u : movement->GetKind(), test.movement);
    }
    // The boost power's modifier task carries its authored modifier: fire delay and cooldown halved.
    const auto *boost = dynamic_cast<const CApplyTowerModifierTask *>(
        weapons.GetInfo("TowerPower/TowerPower_Boost.weapon")->taskTree->children[0]->task.get());
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->m_modifier.m_stats[CTowerStatModifier::kStat_FireDelay],
              (CTowerStatModifier::SStatPair {0.5f, 0.0f}));
    EXPECT_EQ(boost->m_modifier.m_stats[CTowerStatModifier::kStat_Cooldown],
              (CTowerStatModifier::SStatPair {0.5f, 0.0f}));
    // Asked by tower type and weapon type, the same record: the file is read once.
    EXPECT_EQ(weapons.GetWeaponInfo(FlagNames::TowerType::kRodaReraru, FlagNames::WeaponName::kTripleDarts),
              weapons.GetInfo("RodaReraru/TripleDarts.weapon"));
    EXPECT_EQ(weapons.GetCache()->records.size(), 27u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}

// The disc thrower's text: its disc cuts through the Zorbs on its way out to its target and flies back. The
// flight is a loop through the point it was aimed at, scaled to that distance, and each Zorb is cut once.
TEST_F(CDefinitionTreeTest, TheDiscCutsThroughZorbsOnItsWayAndFliesBackToItsTower)
{
    CWeaponFactory weapons;
    weapons.Equip(nullptr, nullptr, m_fileIO.get());
    const SWeaponInfo *info = weapons.GetInfo("DiscThrower/DiscThrower.weapon");
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->taskTree->children.empty());

    STaskWorld world;
    const CVec2 aim(100.0f, 0.0f); // the tower is at (0, 0)
    // The target stands exactly at the aim, 100 from the tower, so the loop has to reach its far
    // point to cut it.
    CZorb *target = world.Place(STaskWorld::kRed, aim);
    // It lies 37.5 to one side of the straight line because the disc flies a loop and not a line.
    // The third Zorb stands on the other side, at 100 from the line, and must stay untouched.
    CZorb *onTheWay = world.Place(STaskWorld::kRed, CVec2(63.0f, -37.5f)); // halfway out
    CZorb *aside = world.Place(STaskWorld::kRed, CVec2(50.0f, 100.0f));
    // The weapon's record keeps its task as a pattern: the clone is what is bound to the world and
    // fired. The cast gives null if the task is not a projectile.
    auto *disc = dynamic_cast<CProjectile *>(world.Bind(info->taskTree->children[0]->task->Clone()));
    ASSERT_NE(disc, nullptr);
    disc->FireAt(target, CVec2(), aim);
    float reach = 0.0f;
    // The limit of 600 steps ends the loop even if the disc never terminates, and the check after
    // it then reports that.
    for (int step = 0; step < 600 && !disc->IsTerminated(); ++step)
    {
        world.Step();
        // The tower is at the origin, so the length of the position is the distance from the
        // tower. The largest one seen must lie between 94 and 106 for an aim at 100.
        reach = std::max(reach, disc->GetPosition().Length());
    }
    ASSERT_TRUE(disc->IsTerminated());
    EXPECT_NEAR(reach, aim.Length(), 6.0f);
    // The position and the hits are read after the disc has terminated, so the world must keep a
    // terminated task alive until the test ends.
    EXPECT_LT(disc->GetPosition().Length(), 7.0f) << "back at its tower";
    EXPECT_TRUE(disc->HasHit(*target));
    EXPECT_TRUE(disc->HasHit(*onTheWay));
    EXPECT_FALSE(disc->HasHit(*aside));
    EXPECT_FALSE(target->IsCaptured()) << "cut, not carried";
    // The two cuts are the target and the Zorb on the way. A count for each step of contact would
    // give a larger number.
    EXPECT_EQ(disc->m_numPersists, 2) << "one cut for each Zorb, however many steps it touches it";
}

// The program's Zorbs read through the Zorb factory: Ceramic shows its whole sprite until it is damaged.
TEST_F(CDefinitionTreeTest, ZorbFactoryReadsTheProgramsZorbs)
{
    CZorbFactory zorbs;
    zorbs.Equip(nullptr, nullptr, m_fileIO.get());
    CLogCapture log;
    zorbs.LoadCacheList();

    EXPECT_TRUE(log.Empty()) << log.Text();
    // The same ten files that the plain object factory finds in this folder, here turned into Zorb
    // records.
    EXPECT_EQ(zorbs.GetCache()->records.size(), 10u);
    const SZorbInfo *ceramic = zorbs.GetInfo("Ceramic.zorb");
    ASSERT_NE(ceramic, nullptr);
    EXPECT_EQ(ceramic->spriteFilesAtDamageLevels.size(), 3u);
    ASSERT_NE(ceramic->prototype, nullptr);
    EXPECT_EQ(ceramic->prototype->m_compound, "zorb_ceramic");
}

// The program's towers read through the tower factory.
TEST_F(CDefinitionTreeTest, TowerFactoryReadsAndBuildsTheProgramsTowers)
{
    // Declared before the tower factory, which keeps a pointer to it, so that it is destroyed
    // after it.
    CWeaponFactory weapons;
    CTowerFactory towers;
    std::vector<std::unique_ptr<CAircraft>> queued;
    EquipTowers(towers, weapons, queued);
    // Opened after the textures and factories are set up, so only loading and building count
    // towards the empty log.
    CLogCapture log;

    towers.LoadCacheList();
    const STowerInfo *roda = towers.GetInfoForType(FlagNames::TowerType::kRodaReraru);
    const std::unique_ptr<CBaseTower> zadi(towers.InstantiateByName("ZadiDaviv.tower"));
    const std::unique_ptr<CBaseTower> pad(towers.InstantiateByName("ZoziRavud.tower"));
    const std::unique_ptr<CBaseTower> carrier(towers.Instantiate(towers.GetInfoForType(FlagNames::TowerType::kTowerPower)));

    EXPECT_TRUE(log.Empty()) << log.Text();
    EXPECT_EQ(towers.GetCache()->records.size(), 22u);
    ASSERT_NE(roda, nullptr);
    EXPECT_EQ(roda->upgrades[0].size(), 4u);
    EXPECT_EQ(roda->upgrades[1].size(), 4u);
    // Four upgrades on each of two paths give the levels 0 to 4. A sprite exists unless both paths
    // are at 3 or more: levels 4 and 2 have one, levels 3 and 3 have none. That makes 21 of the 25
    // pairs.
    for (std::size_t l0 = 0; l0 < 5; ++l0)
    {
        for (std::size_t l1 = 0; l1 < 5; ++l1)
        {
            for (std::size_t s = 0; s < 2; ++s)
            {
                const CCompoundSprite *sprite = roda->towerSprites[s][l0][l1].get();
                EXPECT_EQ(sprite != nullptr, l0 < 3 || l1 < 3) << l0 << l1;
                // A missing sprite is replaced by the expected 2, so this line tests only the
                // sprites that exist.
                EXPECT_EQ(sprite == nullptr ? 2u : sprite->GetPartCount(), 2u);
            }
        }
    }
    ASSERT_NE(zadi, nullptr);
    ASSERT_EQ(zadi->m_weaponSlots.size(), 3u);
    EXPECT_NE(zadi->m_weaponSlots[0]->GetWeapon(), nullptr);
    // The middle slot has no weapon but still takes up its index, so code that walks the slots
    // must expect a null weapon.
    EXPECT_EQ(zadi->m_weaponSlots[1]->GetWeapon(), nullptr);
    EXPECT_FALSE(zadi->m_weaponSlots[1]->m_active);
    EXPECT_TRUE(zadi->m_weaponSlots[2]->m_active);
    ASSERT_NE(zadi->GetGraphic(), nullptr);
    EXPECT_EQ(zadi->GetGraphic()->GetPartCount(), 2u);
    ASSERT_NE(pad, nullptr);
    // Building the pad launched this aircraft through the queue callback. The other two towers
    // built above added nothing to it.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetOwner(), pad.get());
    EXPECT_EQ(queued[0]->m_properties.type, FlagNames::TowerType::kZoziRavudAircraft);
    ASSERT_EQ(queued[0]->m_weaponSlots.size(), 1u);
    EXPECT_NE(queued[0]->m_weaponSlots[0]->GetWeapon(), nullptr);
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(carrier->m_properties.isAgent);
    EXPECT_EQ(carrier->m_properties.type, FlagNames::TowerType::kTowerPower);
    // The one-use agents: no price of their own; the two planes fire once and go, anywhere on the board.
    struct Agent
    {
        std::uint64_t type;
        // One value stands for two properties checked below, firing once before being destroyed
        // and being placed anywhere, because these agents have either both or neither.
        bool oncePlane;
    };
    const Agent agents[] = {{FlagNames::TowerType::kRoadSpikes, false},
                            {FlagNames::TowerType::kExplodingMelon, false},
                            {FlagNames::TowerType::kPhoenixPlane, true},
                            {FlagNames::TowerType::kSupplyDropPlane, true},
                            {FlagNames::TowerType::kRaziriEngineerSentry, false},
                            {FlagNames::TowerType::kRaziriFarmer, false},
                            {FlagNames::TowerType::kDavoZovere, false}};
    for (const Agent &agent : agents)
    {
        SCOPED_TRACE(agent.type);
        const STowerInfo *info = towers.GetInfoForType(agent.type);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->prototype, nullptr);
        // The prototype must carry the type it was looked up by.
        EXPECT_EQ(info->prototype->m_properties.type, agent.type);
        EXPECT_TRUE(info->prototype->m_properties.isAgent);
        EXPECT_EQ(info->baseCost, 0);
        EXPECT_EQ(info->prototype->m_properties.fireWeaponAndDestroy, agent.oncePlane);
        EXPECT_EQ(info->prototype->m_properties.canBePlacedAnywhere, agent.oncePlane);
    }
    EXPECT_TRUE(log.Empty()) << log.Text();
}

// A placed tower of each of the program's types, and each aircraft and power, fires tasks: every weapon is found
// again by its tower's type and its own type, the lookup a firing weapon takes its tasks through.
TEST_F(CDefinitionTreeTest, ProgramWeaponsFireTasksThroughTheirTowerType)
{
    CWeaponFactory weapons;
    CTowerFactory towers;
    std::vector<std::unique_ptr<CAircraft>> queued;
    EquipTowers(towers, weapons, queued);
    CPowerFactory powers;
    powers.Equip(nullptr, nullptr, m_fileIO.get());
    SPowerFactorySide powerSide;
    powerSide.weaponFactory = &weapons;
    powers.SetSide(powerSide);
    CLogCapture log;
    towers.LoadCacheList();
    powers.LoadCacheList();

    std::vector<std::unique_ptr<CBaseTower>> placed;
    // The aircraft has a record of its own, so it is built here once directly and once more when
    // its pad is instantiated; the second one lands in the queue.
    for (const auto &[name, info] : towers.GetCache()->records)
        placed.emplace_back(towers.Instantiate(info.get()));
    std::size_t fired = 0;
    // Runs for placed towers and for queued aircraft alike, and adds to the shared count so that
    // the total can be checked at the end.
    const auto fire = [&](const CBaseTower &tower) {
        for (const CWeaponSlot *slot : tower.m_weaponSlots)
        {
            CWeapon *weapon = slot->GetWeapon();
            // An empty slot is passed over and not counted.
            if (weapon == nullptr)
                continue;
            SCOPED_TRACE("tower type " + std::to_string(tower.m_properties.type) + ", weapon type " +
                         std::to_string(weapon->m_properties.typeIndex));
            // Checked before the tasks are asked for, so that a failed lookup shows as its own
            // failure beside the empty task list.
            EXPECT_NE(weapons.GetWeaponInfo(tower.m_properties.type, weapon->m_properties.typeIndex), nullptr);
            std::vector<CWeaponTask *> tasks;
            weapons.GetWeaponTasks(weapon, tasks);
            EXPECT_FALSE(tasks.empty());
            // The tasks are new objects that belong to the caller, and nothing here binds them to
            // a world, so they are deleted at once.
            for (CWeaponTask *task : tasks)
                delete task;
            ++fired;
        }
    };
    for (const std::unique_ptr<CBaseTower> &tower : placed)
    {
        ASSERT_NE(tower, nullptr);
        fire(*tower);
    }
    for (const std::unique_ptr<CAircraft> &aircraft : queued)
        fire(*aircraft);
    // RodaReraru one, ZadiDaviv two (its middle slot empty), VedeVorir one, the aircraft one, made alone and
    // launched by its pad, one each for the eight single-weapon shooting towers and the seven agents.
    ASSERT_EQ(queued.size(), 1u);
    // The sum is 1 + 2 + 1 + 2 + 8 + 7 = 21, with the aircraft counted twice. A slot that lost its
    // weapon would be skipped silently above and shows only in this number.
    EXPECT_EQ(fired, 21u);

    std::size_t armed = 0;
    for (const auto &[name, info] : powers.GetCache()->records)
    {
        // A power without a weapon has nothing to look up.
        if (info->weapon.empty())
            continue;
        SCOPED_TRACE(name);
        const std::unique_ptr<SPowerInstance> power(powers.Instantiate(info.get()));
        ASSERT_NE(power, nullptr);
        ASSERT_NE(power->weapon, nullptr);
        // A power has no tower to ask, so the tower type for the lookup comes from its own record.
        EXPECT_NE(weapons.GetWeaponInfo(info->towerType, power->weapon->m_properties.typeIndex), nullptr);
        ++armed;
    }
    // Keeps the loop from passing on powers whose weapon name was left empty, since those are
    // skipped.
    EXPECT_EQ(armed, 5u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}
