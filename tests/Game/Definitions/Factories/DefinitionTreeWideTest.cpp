/*
 * Checks that a tree of game definitions is consistent, by loading it through the real factories
 * and collecting each inconsistency as a line of text. The checker sets the factories up over one
 * root folder, then runs its checks in a fixed order, because later checks use what earlier ones
 * loaded or collected. Tower checks go furthest: they build towers at the level pairs, apply the
 * upgrades and look into the weapon slots. One test expects no problems from the source tree. The
 * other breaks a single reference in a temporary copy and expects the resulting text to mention
 * it.
 */
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace definition_tree_wide_test
{
namespace fs = std::filesystem;

// Every name a definition gives is collected from the raw files as well, so that a reference the factories
// would pass over in silence (an absent file is a silent absence) still shows.
void CollectGraphicNames(const json_spirit::mValue &value, std::set<std::string> &names)
{
    // Walks the whole value depth first, so a name is found at whatever depth it is nested. Values
    // that are neither object nor array end the recursion.
    if (value.type() == json_spirit::obj_type)
    {
        for (const auto &[key, child] : value.get_obj())
        {
            // A GraphicName that is not a string is not collected itself, but the recursion below
            // still descends into it, so names nested inside are kept. The set folds repeated
            // names into one.
            if (key == "GraphicName" && child.type() == json_spirit::str_type)
                names.insert(child.get_str());
            CollectGraphicNames(child, names);
        }
    }
    else if (value.type() == json_spirit::array_type)
    {
        for (const json_spirit::mValue &child : value.get_array())
            CollectGraphicNames(child, names);
    }
}

// Loads every authored definition under root ("Assets/JSON/..." below it) through the project's own factories
// and lists what does not hold together: a log line while loading, a refused upgrade, a weapon slot that
// should hold a weapon and does not, a name that names nothing.
class CDefinitionTreeCheck
{
public:
    // Builds the file access first, since the loader, the texture manager and the factories all
    // receive a raw pointer to it. A missing tower sprite folder makes the directory iterator
    // throw, so the checker cannot be built over such a root.
    explicit CDefinitionTreeCheck(const fs::path &root) : m_root(root)
    {
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", root.string());
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        // The authored sheets (upgrade icons and avatars), when the tree has them, and one sheet holding every
        // frame the tower sprite files name.
        if (fs::exists(root / "Assets/Textures/SpriteInfo.xml"))
            m_textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false);
        m_textures->CreateTexture("towers", "towers.png", eTextureType_None, eTextureSize_Low, false);
        // FirePosition is added by hand because the rest of the list comes only from the file
        // names in the sprite folder. The stem drops the extension, so a file "Body.json" would
        // give the frame "Body".
        std::vector<std::string> frames = {"FirePosition"};
        for (const fs::directory_entry &file : fs::directory_iterator(root / kTowerSpriteFolder))
            frames.push_back(file.path().stem().string());
        for (const std::string &name : frames)
        {
            // The frames carry only a texture pointer and no coordinates of their own: a name has
            // to resolve here, nothing is drawn.
            auto frame = std::make_unique<SSpriteInfo>();
            frame->texture = m_textures->GetTexture("towers");
            m_textures->AddSpriteInfoStruct("towers", name, std::move(frame));
        }
        m_weapons.Equip(nullptr, nullptr, m_fileIO.get());
        m_upgrades.Equip(nullptr, nullptr, m_fileIO.get());
        m_zorbs.Equip(nullptr, nullptr, m_fileIO.get());
        m_zorbSets.Equip(nullptr, nullptr, m_fileIO.get());
        m_towers.Equip(nullptr, m_textures.get(), m_fileIO.get());
        // Tower building reaches weapons and upgrades through these pointers, so both factories
        // must be equipped and must live as long as the tower factory uses them.
        STowerFactorySide side;
        side.weaponFactory = &m_weapons;
        side.upgradeFactory = &m_upgrades;
        // Takes ownership of each aircraft the tower factory hands over; BuildAtLevels frees them
        // again. The lambda holds this, so the checker must stay at the same address while the
        // factory can still call it.
        side.queueAircraft = [this](CAircraft *aircraft) { m_aircraft.emplace_back(aircraft); };
        m_towers.SetSide(side);
        m_powers.Equip(nullptr, nullptr, m_fileIO.get());
        SPowerFactorySide powerSide;
        powerSide.weaponFactory = &m_weapons;
        m_powers.SetSide(powerSide);
    }

    // Runs all checks and returns a copy of the problems, which therefore outlives a temporary
    // checker. Log lines are added after the checks, so they stand at the end of the list and do
    // not appear next to the definition that caused them.
    std::vector<std::string> Run()
    {
        {
            CLogCapture log;
            // The order matters. CheckPowers and CheckCards look towers up by type after
            // CheckTowers has loaded the tower list, and CheckCards also uses the Zorb and power
            // factories. CheckSkins compares against the graphic names that CheckWeapons collects;
            // run earlier, it would report each projectile skin entry.
            CheckTowers();
            CheckWeapons();
            CheckZorbs();
            CheckPowers();
            CheckCards();
            CheckSkins();
            CheckRooms();
            CheckLevels();
            for (const std::string &line : log.Lines())
                m_problems.push_back("log: " + line);
        }
        return m_problems;
    }

private:
    void Problem(const std::string &text) { m_problems.push_back(text); }

    // The path is relative to the tree's root. A folder does not count as a file, so an entry
    // whose file name came out empty is reported as missing too.
    bool FileExists(const std::string &path) const { return fs::is_regular_file(m_root / path); }

    json_spirit::mValue ReadRaw(const std::string &path)
    {
        return CJSONWrapper(m_fileIO.get()).ReadValue(path, false);
    }

    // Returns the names in a folder's list file. Without a readable list it records one problem
    // and returns nothing, so the caller's loop simply has no work and no further message per file
    // follows.
    std::vector<std::string> ListedFiles(const std::string &folder)
    {
        const json_spirit::mValue list = ReadRaw(folder + kDefinitionCacheListName);
        std::vector<std::string> names;
        if (list.type() != json_spirit::obj_type || list.get_obj().count("Files") == 0)
        {
            Problem(folder + ": no readable list");
            return names;
        }
        for (const json_spirit::mValue &name : list.get_obj().at("Files").get_array())
            names.push_back(name.get_str());
        return names;
    }

    // The active slots of the tower and of its aircraft each hold a weapon.
    void CheckSlots(const CBaseTower &tower, const std::string &where)
    {
        // Goes over all slots, inactive ones included: an inactive slot may be empty, but if it
        // holds a weapon, the tasks of that weapon are made as well.
        for (std::size_t slot = 0; slot < tower.m_weaponSlots.size(); ++slot)
        {
            const CWeaponSlot *weaponSlot = tower.m_weaponSlots[slot];
            if (weaponSlot != nullptr && weaponSlot->m_active && weaponSlot->GetWeapon() == nullptr)
                Problem(where + ": active slot " + std::to_string(slot) + " without a weapon");
            if (weaponSlot == nullptr || weaponSlot->GetWeapon() == nullptr)
                continue;
            // The tasks are not inspected. Making them lets the weapon factory log what it cannot
            // resolve, and Run picks those lines up. They belong to the caller here, hence the
            // deletes.
            std::vector<CWeaponTask *> tasks;
            m_weapons.GetWeaponTasks(weaponSlot->GetWeapon(), tasks);
            for (CWeaponTask *task : tasks)
                delete task;
        }
        // Recurses into the sub towers, so a problem there reads "... aircraft: active slot 0
        // without a weapon" after the name and levels of the tower that carries it.
        for (const CBaseTower *subTower : tower.m_subTowers)
            CheckSlots(*subTower, where + " aircraft");
    }

    // Every listed tower, and every aircraft it names, at every allowed level pair with every upgrade on the
    // way applied.
    void CheckTowers()
    {
        m_towers.LoadCacheList();
        for (const std::string &name : ListedFiles(kTowerDefinitionFolder))
        {
            STowerInfo *info = m_towers.GetInfo(name);
            if (info == nullptr)
            {
                Problem(name + ": not loaded");
                continue;
            }
            // Looked up by name here, so that a missing aircraft is reported even if building the
            // tower would go on without it.
            for (const std::string &aircraft : info->aircraftList)
                if (m_towers.GetInfo(aircraft) == nullptr)
                    Problem(name + ": aircraft " + aircraft + " has no definition");
            // Levels count from 0, the tower without upgrades, so a path can have one upgrade
            // fewer than it has levels.
            for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
                if (info->upgrades[path].size() > STowerInfo::kLevelCount - 1)
                    Problem(name + ": more than four upgrades on path " + std::to_string(path));
            const std::size_t top0 = info->upgrades[0].size();
            const std::size_t top1 = info->upgrades[1].size();
            // The upper bounds are inclusive, because a level is the number of upgrades applied. A
            // path without upgrades still gets level 0, so the plain tower is built in any case.
            for (std::size_t level0 = 0; level0 <= top0; ++level0)
            {
                for (std::size_t level1 = 0; level1 <= top1; ++level1)
                {
                    // Only one path may go to level 3 or beyond. With four upgrades on both paths
                    // there are 25 pairs, and 3/3, 3/4, 4/3 and 4/4 drop out, which leaves 21
                    // towers to build.
                    if (level0 >= 3 && level1 >= 3)
                        continue;
                    BuildAtLevels(name, *info, level0, level1);
                }
            }
        }
    }

    // Builds a new tower for one level pair, so that no upgrade from an earlier pair carries over.
    // The default weapons are checked before the upgrades are applied, the slots after them.
    void BuildAtLevels(const std::string &name, STowerInfo &info, std::size_t level0, std::size_t level1)
    {
        const std::string where = name + " at " + std::to_string(level0) + "/" + std::to_string(level1);
        std::unique_ptr<CBaseTower> tower(m_towers.Instantiate(&info));
        if (tower == nullptr)
        {
            Problem(where + ": not built");
            return;
        }
        // Each weapon the definition names is made in its slot.
        for (std::size_t slot = 0; slot < info.defaultWeapons.size(); ++slot)
        {
            // The size is tested first, since the tower may have fewer slots than the definition
            // has weapon entries. An empty entry asks for no weapon and is not a problem.
            const bool made = slot < tower->m_weaponSlots.size() && tower->m_weaponSlots[slot] != nullptr &&
                              tower->m_weaponSlots[slot]->GetWeapon() != nullptr;
            if (!info.defaultWeapons[slot].empty() && !made)
                Problem(where + ": weapon " + info.defaultWeapons[slot] + " not made");
        }
        const std::size_t levels[STowerInfo::kPathCount] = {level0, level1};
        for (std::uint32_t path = 0; path < STowerInfo::kPathCount; ++path)
        {
            // Applies the upgrades in the order a player would reach them. For 2/1 these are path
            // 0 upgrade 0, path 0 upgrade 1, then path 1 upgrade 0.
            for (std::uint32_t level = 0; level < levels[path]; ++level)
            {
                if (!m_towers.ApplyUpgrade(info, tower.get(), {path, level}, path, false))
                    Problem(where + ": upgrade \"" + info.upgrades[path][level] + "\" refused");
                // The level goes up even after a refusal, so the remaining upgrades of the path
                // are still tried and each refusal gets its own line.
                tower->IncrementUpgradeLevel(static_cast<int>(path));
            }
        }
        CheckSlots(*tower, where);
        // A copy of the list, so the loop stays valid even if SetOwner changes the tower's own
        // list.
        const std::vector<CBaseTower *> subTowers = tower->m_subTowers;
        // The tower and its aircraft have different owners here: the local pointer and m_aircraft.
        // The link back to the tower is cut first, because the aircraft are freed only after the
        // tower is gone.
        for (CBaseTower *subTower : subTowers)
            if (auto *aircraft = dynamic_cast<CAircraft *>(subTower))
                aircraft->SetOwner(nullptr);
        tower.reset();
        m_aircraft.clear();
    }

    // Besides loading the weapons, this fills m_graphicNames for CheckSkins from the raw weapon
    // and upgrade files.
    void CheckWeapons()
    {
        m_weapons.LoadCacheList();
        for (const std::string &name : ListedFiles(CWeaponFactory::kDefinitionFolder))
        {
            if (m_weapons.GetInfo(name) == nullptr)
                Problem(name + ": not loaded");
            CollectGraphicNames(ReadRaw(std::string(CWeaponFactory::kDefinitionFolder) + name), m_graphicNames);
        }
        // Upgrades are taken from the folder itself and not from a list, because an upgrade can
        // also name a graphic that a skin replaces.
        for (const fs::directory_entry &file : fs::directory_iterator(m_root / kUpgradeDefinitionFolder))
            CollectGraphicNames(ReadRaw(kUpgradeDefinitionFolder + file.path().filename().string()), m_graphicNames);
    }

    void CheckZorbs()
    {
        m_zorbs.LoadCacheList();
        for (const std::string &name : ListedFiles(kZorbDefinitionFolder))
        {
            // The raw file is read next to the loaded record, since the child names are checked as
            // they are written in it.
            const json_spirit::mValue raw = ReadRaw(kZorbDefinitionFolder + name);
            if (m_zorbs.GetInfo(name) == nullptr || raw.type() != json_spirit::obj_type)
            {
                Problem(name + ": not loaded");
                continue;
            }
            const auto children = raw.get_obj().find("ChildZorbs");
            // ChildZorbs is optional; a Zorb without it has no children to check.
            if (children == raw.get_obj().end())
                continue;
            for (const json_spirit::mValue &child : children->second.get_array())
                if (m_zorbs.GetInfo(child.get_str()) == nullptr)
                    Problem(name + ": child " + child.get_str() + " has no definition");
        }
        m_zorbSets.LoadCacheList();
        // A set refers to its Zorb by type and not by file name, so the Zorb list must be loaded
        // before this loop.
        for (const auto &[name, set] : m_zorbSets.GetCache()->records)
            if (m_zorbs.GetInfoForType(static_cast<std::uint32_t>(set->zorbType)) == nullptr)
                Problem(name + ": its Zorb has no definition");
    }

    void CheckPowers()
    {
        m_powers.LoadCacheList();
        for (const std::string &name : ListedFiles(CPowerFactory::kDefinitionFolder))
        {
            SPowerInfo *info = m_powers.GetInfo(name);
            if (info == nullptr)
            {
                Problem(name + ": not loaded");
                continue;
            }
            // A power of type kPower has no carrier tower to look up. Any other type must belong
            // to a loaded tower.
            if (info->towerType != FlagNames::TowerType::kPower && m_towers.GetInfoForType(info->towerType) == nullptr)
                Problem(name + ": its carrier tower has no definition");
            if (info->weapon.empty())
                continue;
            // Instantiating is what shows whether the weapon can be made; the instance is dropped
            // at the end of each round.
            const std::unique_ptr<SPowerInstance> power(m_powers.Instantiate(info));
            if (power == nullptr || power->weapon == nullptr)
                Problem(name + ": weapon " + info->weapon + " not made");
        }
    }

    void CheckCards()
    {
        SBattleCardListSide side;
        side.towerFactory = &m_towers;
        side.zorbFactory = &m_zorbs;
        side.powerFactory = &m_powers;
        CBattleCardDataList cards(side);
        cards.BuildFromFolderData(kBattleCardFolder, m_fileIO.get());
        // Compares the loaded cards with the listed names, so a card that was skipped while
        // loading shows up as a difference in count.
        if (cards.GetCount() != ListedFiles(kBattleCardFolder).size())
            Problem("battle cards: " + std::to_string(cards.GetCount()) + " of the listed files loaded");
        for (std::uint32_t index = 0; index < cards.GetCount(); ++index)
        {
            const SBattleCardInfo &card = *cards.RecordAt(index);
            // The cast gives null for a card without a tower section, and such cards are passed
            // over.
            const auto *tower = dynamic_cast<const SBattleCardTowerSection *>(
                card.sections[CBattleCardDataList::kSection_Tower].get());
            if (tower == nullptr)
                continue;
            STowerInfo *info = m_towers.GetInfoForType(tower->type);
            if (info == nullptr)
            {
                Problem(card.name + ": its tower has no definition");
                continue;
            }
            // A path level counts upgrades, so it may equal their number: level 4 is fine with
            // four upgrades, level 5 is reported. The pair test below follows the same rule as
            // CheckTowers.
            for (std::size_t path = 0; path < STowerInfo::kPathCount; ++path)
                if (tower->pathLevels[path] > info->upgrades[path].size())
                    Problem(card.name + ": path " + std::to_string(path) + " beyond the tower's upgrades");
            if (tower->pathLevels[0] >= 3 && tower->pathLevels[1] >= 3)
                Problem(card.name + ": a level pair no tower can reach");
        }
    }

    void CheckSkins()
    {
        CProjectileSkinDataList towerSkins;
        towerSkins.BuildFromFolderData(kTowerSkinFolder, m_fileIO.get());
        for (std::uint32_t index = 0; index < towerSkins.GetCount(); ++index)
        {
            const SProjectileSkinInfo &skin = *towerSkins.RecordAt(index);
            // The key is the sprite file being replaced, inside the tower sprite folder. The entry
            // spells the path of its replacement in three pieces, and both files must exist under
            // the root.
            for (const auto &[key, entry] : skin.towerMap)
            {
                if (!FileExists(kTowerSpriteFolder + key))
                    Problem(skin.id + ": reskins " + key + ", which is no tower sprite");
                if (!FileExists(entry.location + entry.prefix + entry.name))
                    Problem(skin.id + ": " + entry.location + entry.prefix + entry.name + " does not exist");
            }
        }
        CProjectileSkinDataList projectileSkins;
        projectileSkins.BuildFromFolderData(kProjectileSkinFolder, m_fileIO.get());
        if (projectileSkins.GetCount() == 0)
            Problem("projectile skins: none loaded");
        for (std::uint32_t index = 0; index < projectileSkins.GetCount(); ++index)
        {
            const SProjectileSkinInfo &skin = *projectileSkins.RecordAt(index);
            // Here the key is a graphic name and not a file, so it is compared with the names
            // collected from weapons and upgrades.
            for (const auto &[key, entry] : skin.projectileMap)
                if (m_graphicNames.count(key) == 0)
                    Problem(skin.id + ": reskins " + key + ", which no weapon draws");
        }
    }

    // The rooms of a server's settings (a test definition: rooms come from the server) over the tree's rule
    // sets: every room's rule set is one of them.
    void CheckRooms()
    {
        // Declared before the rooms, which keep a pointer to it, so it is destroyed after them.
        CRuleSetDataList ruleSets;
        ruleSets.BuildFromFolderData(kRuleSetFolder, m_fileIO.get());
        CRoomDataList rooms;
        rooms.SetRuleSetList(&ruleSets);
        // A fixed clock keeps the result independent of the time at which the test runs.
        rooms.SetServerClock({[] { return std::int64_t {0}; }, [] { return false; }});
        CDesktopFileIO testDefinitions("zgtest", kTestDefinitionRoot);
        const json_spirit::mValue document =
            CJSONWrapper(&testDefinitions).ReadValue("Assets/JSON/ServerSettings/RoomSettings.json", false);
        rooms.RebuildCache(document.get_obj().at("settings").get_obj().at("Rooms").get_array(), true);
        if (rooms.GetCount() == 0)
            Problem("rooms: none loaded");
        for (std::uint32_t index = 0; index < rooms.GetCount(); ++index)
        {
            const RoomInfo &room = *rooms.RecordAt(index);
            // A room may leave its rule set empty; only a name that is given has to resolve.
            if (!room.ruleSet.empty() && ruleSets.GetInfo(room.ruleSet, false) == nullptr)
                Problem(room.name + ": rule set " + room.ruleSet + " has no definition");
        }
    }

    // Every track the list names has its level file, an object.
    void CheckLevels()
    {
        const json_spirit::mValue list = ReadRaw("Assets/JSON/tracklist.json");
        for (const json_spirit::mValue &track : list.get_obj().at("Tracks").get_array())
        {
            // The second element of a track entry is its name, used for both folder and file:
            // "Park" would lead to "Assets/JSON/LevelDefinitions/Park/Park_left.map".
            const std::string name = track.get_array().at(1).get_str();
            const std::string path = "Assets/JSON/LevelDefinitions/" + name + "/" + name + "_left.map";
            if (ReadRaw(path).type() != json_spirit::obj_type)
                Problem("track " + name + ": " + path + " not readable");
        }
    }

    fs::path m_root;
    // Members are destroyed in reverse order, so the file access declared here outlives the
    // loader, the textures and the factories that point to it, and the aircraft further down go
    // before the factories.
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    CWeaponFactory m_weapons;
    CUpgradeFactory m_upgrades;
    CZorbFactory m_zorbs;
    CZorbSetFactory m_zorbSets;
    CTowerFactory m_towers;
    CPowerFactory m_powers;
    std::vector<std::unique_ptr<CAircraft>> m_aircraft;
    std::set<std::string> m_graphicNames;
    std::vector<std::string> m_problems;
};

// Gives each test its own temporary folder, which also takes the user data and cache locations, so
// a run does not touch those of the person running it.
class CDefinitionTreeWideTest : public testing::Test
{
protected:
    CDefinitionTreeWideTest()
    {
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
    }

    // A copy of the program's definition tree to break.
    fs::path CopyOfTheTree()
    {
        const fs::path root = m_folder / "tree";
        // The parent has to exist before the copy, which creates only the last folder of its
        // target. Only the JSON folder is copied, so in a copy the checker finds no SpriteInfo.xml
        // and skips that step.
        fs::create_directories(root / "Assets");
        fs::copy(fs::path(QF_SOURCE_DIR) / "Assets/JSON", root / "Assets/JSON", fs::copy_options::recursive);
        return root;
    }

    // Changes only the first occurrence and writes the file back whole. Text that is not found,
    // also because the file could not be opened, fails the test, so a case cannot go stale
    // unnoticed. The assertion leaves only this function; the calling test goes on.
    static void Replace(const fs::path &file, const std::string &from, const std::string &to)
    {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << text;
    }

    static std::string Joined(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }

    CTempFolder m_folder;
};

TEST_F(CDefinitionTreeWideTest, TheProgramsTreeHoldsTogetherWithoutALogLine)
{
    const std::vector<std::string> problems = CDefinitionTreeCheck(QF_SOURCE_DIR).Run();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each broken reference, made in a fresh copy of the tree, is found.
TEST_F(CDefinitionTreeWideTest, ADanglingNameAnywhereIsFound)
{
    struct Case
    {
        const char *file;
        const char *from;
        const char *to;
        // Text expected somewhere in the joined problems. It may come from one of the checks or
        // from a captured log line; the test does not tell them apart.
        const char *found;
    };
    // In the last case the rule set's list entry is renamed while the rooms, read from the test
    // definitions, still ask for DoubleCash, so CheckRooms reports "rule set DoubleCash has no
    // definition".
    const Case cases[] = {
        {"TowerDefinitions/ZoziRavud.tower", "\"Flare Spotter\"", "\"Flare Spotter Mk2\"", "Flare Spotter Mk2"},
        {"TowerDefinitions/ZadiDaviv.tower", "\"ZadiDaviv.weapon\"", "\"ZadiDavivv.weapon\"",
         "weapon ZadiDavivv.weapon not made"},
        {"UpgradeDefinitions/RodaReraru.upgrades", "\"TripleDarts.weapon\"", "\"QuadDarts.weapon\"",
         "RodaReraru/QuadDarts.weapon not made"},
        {"TowerDefinitions/ZoziRavud.tower", "\"ZoziRavudAircraft.tower\"", "\"ZoziRavudJet.tower\"",
         "ZoziRavudJet.tower"},
        {"ProjectileSkinDefinitions/GoldDarts.json", "\"dart\":", "\"darts\":", "darts"},
        {"PowerDefinitions/TrackPower_RedHotSpikes.power", "\"TrackPower_RedHotSpikes.weapon\"",
         "\"TrackPower_BlueSpikes.weapon\"", "not made"},
        {"GameModeDefinitions/RuleSets/CacheList.json", "\"DoubleCash", "\"TripleCash", "DoubleCash has no"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.file);
        const fs::path root = CopyOfTheTree();
        Replace(root / "Assets/JSON" / test.file, test.from, test.to);

        const std::vector<std::string> problems = CDefinitionTreeCheck(root).Run();

        const std::string text = Joined(problems);
        EXPECT_NE(text.find(test.found), std::string::npos) << text;
        // Needed before the next case: copying onto files that already exist would throw, and the
        // earlier breakage must not remain in the tree.
        fs::remove_all(root);
    }
}
} // namespace definition_tree_wide_test
