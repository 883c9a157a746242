#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/DefinitionFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tower_warm_up_test
{
using namespace FlagNames;

constexpr std::chrono::seconds kDeadline {30};

// A flag one thread sets and others wait for, each wait bounded by the deadline.
class CLatch
{
public:
    void Set()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [this] { return m_set; });
    }
    bool IsSet()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_set;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

// Waits for a state another thread sets without notifying anyone; false after the deadline.
template <class Predicate>
bool WaitUntil(Predicate holds)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!holds())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A weapon factory that can hold the first request for one definition until the test lets it go, and notes
// every request and every definition it reads.
class CSlowWeaponFactory : public CWeaponFactory
{
public:
    using CWeaponFactory::GetInfo;
    SWeaponInfo *GetInfo(const std::string &name) override
    {
        if (name == m_gatedName && !m_gatePassed.exchange(true))
        {
            reached.Set();
            EXPECT_TRUE(release.Wait()) << "the gate was never opened";
        }
        {
            const std::lock_guard<std::mutex> lock(m_requestLock);
            m_requests.push_back(name);
        }
        return CWeaponFactory::GetInfo(name);
    }
    SWeaponInfo *Create(const json_spirit::mObject &definition) override
    {
        ++created;
        return CWeaponFactory::Create(definition);
    }

    // Before the warm-up starts.
    void HoldFirstRequestFor(const std::string &name) { m_gatedName = name; }
    std::vector<std::string> Requests()
    {
        const std::lock_guard<std::mutex> lock(m_requestLock);
        return m_requests;
    }

    CLatch reached;
    CLatch release;
    std::atomic<int> created {0};

private:
    std::string m_gatedName;
    std::atomic<bool> m_gatePassed {false};
    std::mutex m_requestLock;
    std::vector<std::string> m_requests;
};

// What the warm-up's worlds did, read after the thread is joined or through the latch.
struct SWorldLog
{
    std::atomic<int> made {0};
    std::atomic<int> queued {0};
    std::atomic<int> discarded {0};
    CLatch destroyed;
};

class CTestWorld : public CTowerWarmUpWorld
{
public:
    CTestWorld(SWorldLog &log, CGameSystemPointers *world, CWeaponFactory *weapons, CUpgradeFactory *upgrades)
        : m_log(log)
    {
        bundle = world;
        side.weaponFactory = weapons;
        side.upgradeFactory = upgrades;
        side.queueAircraft = [this](CAircraft *aircraft)
        {
            m_queued.emplace_back(aircraft);
            ++m_log.queued;
        };
    }
    ~CTestWorld() override { m_log.destroyed.Set(); }
    CTestWorld(const CTestWorld &) = delete;
    CTestWorld &operator=(const CTestWorld &) = delete;

    void DiscardSubTowers() override
    {
        m_log.discarded += static_cast<int>(m_queued.size());
        m_queued.clear();
    }

private:
    SWorldLog &m_log;
    std::vector<std::unique_ptr<CAircraft>> m_queued;
};

// Two tower types with a weapon each, four upgrades per path that each record a task upgrade, and an
// aircraft under the first type; every other type has no definition.
class CTowerWarmUpTest : public testing::Test
{
protected:
    CTowerWarmUpTest()
    {
        m_weapons.Equip(nullptr, nullptr, m_folder.FileIO());
        m_upgrades.Equip(nullptr, nullptr, m_folder.FileIO());
        m_factory.Equip(MainBundle(), nullptr, m_folder.FileIO());
        STowerFactorySide side;
        side.weaponFactory = &m_weapons;
        side.upgradeFactory = &m_upgrades;
        side.towerIds = &m_ids;
        side.queueAircraft = [this](CAircraft *aircraft) { m_liveQueue.emplace_back(aircraft); };
        side.makeWarmUpWorld = [this]() -> std::unique_ptr<CTowerWarmUpWorld>
        {
            ++m_worlds.made;
            return std::make_unique<CTestWorld>(m_worlds, WorldBundle(), &m_weapons, &m_upgrades);
        };
        m_factory.SetSide(side);

        WriteTower("RodaReraru", R"(, "AircraftList": ["ZoziRavudAircraft.tower"])");
        WriteTower("ZadiDaviv", "");
        Write(std::string(kTowerDefinitionFolder) + "ZoziRavudAircraft.tower",
              R"({"TypeName": "ZoziRavudAircraft", "IsAircraft": true, "TargetingMode": "First",
                  "TargetIsWeaponOrigin": false, "CanTargetCamo": false, "RotatesToTarget": true})");
    }

    // Tokens only: towers and weapons keep the pointer and never follow it.
    static CGameSystemPointers *MainBundle() { return reinterpret_cast<CGameSystemPointers *>(&s_mainToken); }
    static CGameSystemPointers *WorldBundle() { return reinterpret_cast<CGameSystemPointers *>(&s_worldToken); }

    void Write(const std::string &path, const std::string &text) const { m_folder.Write(path, text); }
    void WriteTower(const std::string &type, const std::string &more) const
    {
        Write(std::string(kTowerDefinitionFolder) + type + ".tower",
              R"({"TypeName": ")" + type + R"(", "TargetingMode": "First", "TargetIsWeaponOrigin": false,
                  "Icon": "i", "Description": "d", "BaseCost": 1, "RankToUnlock": 1,
                  "Upgrades": [["a", "b", "c", "d"], ["e", "f", "g", "h"]],
                  "UpgradePrices": [[1, 1, 1, 1], [1, 1, 1, 1]], "CanBePlacedInWater": false,
                  "CanBePlacedOnLand": true, "CanBePlacedOnPath": false, "PlacementRadius": 10,
                  "CanTargetCamo": false, "RotatesToTarget": true, "DefaultWeapons": ["TestWeapon.weapon"])" +
                  more + "}");
        Write(std::string(CWeaponFactory::kDefinitionFolder) + type + "/TestWeapon.weapon",
              R"({"Type": "TestWeapon", "TargetRange": 10, "CooldownTime": 1, "FireDelayTime": 0,
                  "Tasks": [{"Type": "Projectile"}]})");
        std::string upgrades;
        for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h"})
            upgrades += std::string(upgrades.empty() ? "" : ", ") + R"({"Name": ")" + name +
                        R"(", "WeaponUpgrade": {"TaskUpgrade": []}})";
        Write(std::string(kUpgradeDefinitionFolder) + type + ".upgrades", R"({"Upgrades": [)" + upgrades + "]}");
    }

    static std::string WeaponName(const char *type) { return std::string(type) + "/TestWeapon.weapon"; }

    // The counter pairs whose upgraded tree the weapon of the type holds.
    std::vector<std::pair<int, int>> BuiltPairs(const char *type)
    {
        std::vector<std::pair<int, int>> pairs;
        const SWeaponInfo *info = m_weapons.GetInfo(WeaponName(type));
        for (int index = 0; info != nullptr && index < 25; ++index)
        {
            if (info->upgradedTrees[static_cast<std::size_t>(index)] != nullptr)
                pairs.emplace_back(index / 5, index % 5);
        }
        return pairs;
    }

    static std::vector<std::pair<int, int>> AllowedPairs()
    {
        std::vector<std::pair<int, int>> pairs;
        for (int level0 = 0; level0 < 5; ++level0)
            for (int level1 = 0; level1 < 5; ++level1)
                if (level0 < 3 || level1 < 3)
                    pairs.emplace_back(level0, level1);
        return pairs;
    }

    // A tower of the type made on this thread, raised to the levels through the main factory.
    std::unique_ptr<CBaseTower> MainTower(std::uint64_t type, int level0, int level1)
    {
        STowerInfo *info = m_factory.GetInfoForType(type);
        if (info == nullptr)
            return nullptr;
        std::unique_ptr<CBaseTower> tower(m_factory.Instantiate(info));
        const int levels[2] = {level0, level1};
        for (std::uint32_t path = 0; path < 2; ++path)
        {
            for (int level = 0; level < levels[path]; ++level)
            {
                EXPECT_TRUE(m_factory.ApplyUpgrade(*info, tower.get(), {path, static_cast<std::uint32_t>(level)}, path, false));
                tower->IncrementUpgradeLevel(static_cast<int>(path));
            }
        }
        return tower;
    }

    std::vector<std::string> RequestsFor(const char *type)
    {
        std::vector<std::string> found;
        for (const std::string &name : m_weapons.Requests())
            if (name.rfind(std::string(type) + "/", 0) == 0)
                found.push_back(name);
        return found;
    }

    static inline char s_mainToken = 0;
    static inline char s_worldToken = 0;

    CDefinitionFolder m_folder;
    // Reads sheets and compounds from the folder; only the test that gives it to the factories uses it.
    CTextureManager m_textures {nullptr, m_folder.FileIO()};
    CSlowWeaponFactory m_weapons;
    CUpgradeFactory m_upgrades;
    CTowerIdAllocator m_ids;
    SWorldLog m_worlds;
    std::vector<std::unique_ptr<CAircraft>> m_liveQueue;
    // Last: its destructor joins the warm-up, which uses everything above.
    CTowerFactory m_factory;
};

TEST_F(CTowerWarmUpTest, FullPassBuildsEveryAllowedPairAndKeepsItsTowersToItself)
{
    m_factory.StartWarmUp();
    ASSERT_TRUE(m_worlds.destroyed.Wait());
    m_factory.StopWarmUp();

    EXPECT_FALSE(m_factory.IsWarmingUp());
    EXPECT_EQ(BuiltPairs("RodaReraru"), AllowedPairs());
    EXPECT_EQ(BuiltPairs("ZadiDaviv"), AllowedPairs());
    // Each RodaReraru tower had its aircraft; none of them reached the live queue.
    EXPECT_EQ(m_worlds.queued.load(), 21);
    EXPECT_EQ(m_worlds.discarded.load(), 21);
    EXPECT_TRUE(m_liveQueue.empty());
    EXPECT_EQ(m_factory.GetSystemPointers(), MainBundle());

    // The main thread's towers keep their side's ids, and their first shot reads nothing and builds nothing.
    const int read = m_weapons.created.load();
    const std::unique_ptr<CBaseTower> tower = MainTower(TowerType::kRodaReraru, 2, 1);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetId(), 1u);
    CWeapon *weapon = tower->m_weaponSlots.at(0)->GetWeapon();
    ASSERT_NE(weapon, nullptr);
    const SWeaponInfo *info = m_weapons.GetInfo(WeaponName("RodaReraru"));
    const WeaponTaskHierarchy::SNode *prebuilt = info->upgradedTrees[2 * 5 + 1].get();
    std::vector<CWeaponTask *> tasks;
    m_weapons.GetWeaponTasks(weapon, tasks);
    EXPECT_EQ(tasks.size(), 1u);
    for (CWeaponTask *task : tasks)
        delete task;
    EXPECT_EQ(m_weapons.created.load(), read);
    EXPECT_EQ(info->upgradedTrees[2 * 5 + 1].get(), prebuilt);
}

TEST_F(CTowerWarmUpTest, StopDuringAPassFinishesTheTypeBeingBuiltAndReturns)
{
    m_weapons.HoldFirstRequestFor(WeaponName("RodaReraru"));
    m_factory.StartWarmUp();
    ASSERT_TRUE(m_weapons.reached.Wait());
    EXPECT_TRUE(m_factory.IsWarmingUp());

    std::thread stopper([this] { m_factory.StopWarmUp(); });
    ASSERT_TRUE(WaitUntil([this] { return m_factory.IsStopRequested(); }));
    m_weapons.release.Set();
    stopper.join();

    EXPECT_FALSE(m_factory.IsWarmingUp());
    EXPECT_EQ(BuiltPairs("RodaReraru"), AllowedPairs());
    EXPECT_TRUE(RequestsFor("ZadiDaviv").empty());
    EXPECT_EQ(m_factory.GetSystemPointers(), MainBundle());
}

TEST_F(CTowerWarmUpTest, StopBeforeTheThreadStartsEndsItBeforeTheFirstType)
{
    m_factory.StopWarmUp();
    m_factory.StartWarmUp();
    m_factory.StopWarmUp();

    EXPECT_EQ(m_worlds.made.load(), 1);
    EXPECT_TRUE(m_weapons.Requests().empty());
    EXPECT_FALSE(m_factory.IsWarmingUp());
}

TEST_F(CTowerWarmUpTest, StartingTwiceMakesOneThread)
{
    m_weapons.HoldFirstRequestFor(WeaponName("RodaReraru"));
    m_factory.StartWarmUp();
    ASSERT_TRUE(m_weapons.reached.Wait());
    m_factory.StartWarmUp();
    EXPECT_EQ(m_worlds.made.load(), 1);
    m_weapons.release.Set();
    ASSERT_TRUE(m_worlds.destroyed.Wait());

    // A finished pass keeps its handle: still no second thread.
    m_factory.StartWarmUp();
    EXPECT_EQ(m_worlds.made.load(), 1);
    m_factory.StopWarmUp();
}

TEST_F(CTowerWarmUpTest, MainThreadWorksBesideThePass)
{
    SProjectileSkinInfo skin;
    skin.projectileMap["shot"] = {"gold_", "shot", "skins"};
    skin.towerMap["plain.json"] = {"gold_", "plain.json", "skins"};
    m_weapons.HoldFirstRequestFor(WeaponName("RodaReraru"));
    m_factory.StartWarmUp();
    ASSERT_TRUE(m_weapons.reached.Wait());

    std::vector<std::unique_ptr<CBaseTower>> towers;
    std::vector<std::unique_ptr<CWeaponFactory>> copies;
    const auto work = [&]
    {
        towers.push_back(MainTower(TowerType::kZadiDaviv, 1, 2));
        towers.push_back(MainTower(TowerType::kRodaReraru, 2, 0));
        m_factory.ApplySkin(&skin, 0);
        m_weapons.SetProjectileSkin(&skin);
        copies.emplace_back(m_weapons.Clone(nullptr, true));
        m_weapons.ClearProjectileSkin();
        m_factory.RemoveSkin();
        std::vector<CWeaponTask *> tasks;
        m_weapons.GetWeaponTasks(towers.back()->m_weaponSlots.at(0)->GetWeapon(), tasks);
        for (CWeaponTask *task : tasks)
            delete task;
    };
    // Once while the pass waits in its first type, then for as long as it runs.
    work();
    m_weapons.release.Set();
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!m_worlds.destroyed.IsSet() && std::chrono::steady_clock::now() < end)
        work();
    ASSERT_TRUE(m_worlds.destroyed.Wait());
    m_factory.StopWarmUp();

    // The side's ids go to the main thread's towers and their aircraft only: three a round.
    for (std::size_t index = 0; index < towers.size(); ++index)
    {
        ASSERT_NE(towers[index], nullptr);
        EXPECT_EQ(towers[index]->GetId(), index / 2 * 3 + index % 2 + 1);
        EXPECT_EQ(towers[index]->m_pSystemPointers, MainBundle());
        EXPECT_EQ(towers[index]->m_weaponSlots.at(0)->GetWeapon()->GetSystemPointers(), MainBundle());
    }
    // Only the main thread's RodaReraru towers queued their aircraft live.
    EXPECT_EQ(m_liveQueue.size(), towers.size() / 2);
    EXPECT_EQ(BuiltPairs("ZadiDaviv"), AllowedPairs());
}
// The towers and their weapons drawn from compounds over the sheet "towers", read for the first time by the
// pass, while the main thread keeps registering frames in that sheet and looking frames up: the pass reads
// the sprite maps (the compounds' frames, the weapons' "FirePosition") beside the registrations.
TEST_F(CTowerWarmUpTest, ThePassReadsSpriteMetadataWhileTheMainThreadRegistersFrames)
{
    m_textures.CreateTexture("towers", "towers.png", eTextureType_None, eTextureSize_Low, false);
    // The program's compound of a body frame "zadi_daviv" and a "FirePosition" at (0, -12), under each type's name.
    std::ifstream compoundFile(std::string(QF_SOURCE_DIR) + "/" + kTowerSpriteFolder + "zadi_daviv.json");
    const std::string compound {std::istreambuf_iterator<char>(compoundFile), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(compound.empty());
    m_textures.AddSpriteInfoStruct("towers", "zadi_daviv", std::make_unique<SSpriteInfo>());
    for (const char *type : {"RodaReraru", "ZadiDaviv"})
    {
        Write(std::string(kTowerSpriteFolder) + type + ".json", compound);
        WriteTower(type, std::string(R"(, "DefaultSprite": ")") + type + R"(.json")" +
                             (std::string(type) == "RodaReraru" ? R"(, "AircraftList": ["ZoziRavudAircraft.tower"])"
                                                                : ""));
        Write(std::string(CWeaponFactory::kDefinitionFolder) + type + "/TestWeapon.weapon",
              R"({"Type": "TestWeapon", "TargetRange": 10, "CooldownTime": 1, "FireDelayTime": 0,
                  "DefaultSprite": ")" + std::string(type) + R"(.json", "Tasks": [{"Type": "Projectile"}]})");
    }
    m_textures.AddSpriteInfoStruct("towers", "FirePosition", std::make_unique<SSpriteInfo>());
    m_factory.Equip(MainBundle(), &m_textures, m_folder.FileIO());
    m_weapons.Equip(nullptr, &m_textures, m_folder.FileIO());

    m_factory.StartWarmUp();
    int registered = 0;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    // At least one frame is registered, however soon the pass ends on a loaded machine.
    do
    {
        const std::string name = "frame_" + std::to_string(registered++);
        m_textures.AddSpriteInfoStruct("towers", name, std::make_unique<SSpriteInfo>());
        EXPECT_TRUE(m_textures.HasSprite("towers", name));
        EXPECT_NE(m_textures.GetSpriteInfoPtr("towers", "FirePosition"), nullptr);
    } while (!m_worlds.destroyed.IsSet() && std::chrono::steady_clock::now() < end);
    ASSERT_TRUE(m_worlds.destroyed.Wait());
    m_factory.StopWarmUp();

    EXPECT_GT(registered, 0);
    EXPECT_TRUE(m_textures.HasSprite("towers", "frame_0"));
    EXPECT_EQ(BuiltPairs("RodaReraru"), AllowedPairs());
    EXPECT_EQ(BuiltPairs("ZadiDaviv"), AllowedPairs());
    // What the pass read stays for the main thread: the graphic and the weapon's fire position.
    const std::unique_ptr<CBaseTower> tower = MainTower(TowerType::kZadiDaviv, 1, 0);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->GetGraphic(), nullptr);
    EXPECT_EQ(tower->GetGraphic()->GetPartCount(), 2u);
    const CWeapon *weapon = tower->m_weaponSlots.at(0)->GetWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_FLOAT_EQ(weapon->m_properties.launchOffsetY, -12.0f);
}
} // namespace tower_warm_up_test
