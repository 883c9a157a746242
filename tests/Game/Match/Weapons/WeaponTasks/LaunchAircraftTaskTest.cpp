/*
 * Checks how a tower's weapon launches aircraft: where a new one is placed among those flying, how
 * a custom path is drawn from the tower's seed, and what a full tower does. The fixture joins one
 * tower, its weapon and an aircraft manager into a side whose createAircraft makes plain aircraft.
 * Each fixture test fires a task from Task and then reads the tower's sub-towers.
 */
#include "Game/Match/Weapons/WeaponTasks/LaunchAircraftTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::uint32_t NextSeed(std::uint32_t seed)
{
    // The product is taken in 64 bits because it can exceed 32 before the remainder. 12345 gives
    // 595905495, and 0 would stay 0.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed) * 48271u % 2147483647u);
}

TEST(LaunchAircraftSpacing, TheNewAircraftFillsTheFirstWideGapOrFollowsTheLast)
{
    struct Case
    {
        std::vector<float> positions;
        float length;
        std::int32_t most;
        float expected;
    };
    // The spacing is length / most, 100 in each case, added to the position before the chosen gap:
    // 100 + 100, 0 + 100 and 50 + 100. The second case shows that the input need not be sorted.
    const Case cases[] = {
        {{0.0f, 100.0f}, 300.0f, 3, 200.0f},         // no gap above 120
        {{200.0f, 0.0f}, 300.0f, 3, 100.0f},         // the gap of 200 after 0
        {{0.0f, 50.0f, 300.0f}, 400.0f, 4, 150.0f},  // the first wide gap wins
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(CLaunchAircraftTask::SpacedPosition(c.positions, c.length, c.most), c.expected);
}

class CLaunchAircraftTest : public ::testing::Test
{
protected:
    CLaunchAircraftTest()
    {
        m_aircraft.SetEventManager(&m_events);
        m_side.eventManager = &m_events;
        m_side.aircraftManager = &m_aircraft;
        m_side.createAircraft = [this](const std::string &) { return new CAircraft(m_ids); };
        m_tower = std::make_unique<CBaseTower>(m_ids);
        m_tower->SetSeed(12345);
        m_weapon = new CWeapon(nullptr);
        m_weapon->AttachToTower(m_tower.get(), false);
        m_tower->m_weaponSlots.push_back(new CWeaponSlot(m_weapon));
    }
    // Empties the manager while the tower, the ids and the event manager still exist.
    ~CLaunchAircraftTest() override { m_aircraft.Clear(); }

    std::unique_ptr<CLaunchAircraftTask> Task()
    {
        auto task = std::make_unique<CLaunchAircraftTask>();
        task->m_pSide = &m_side;
        task->SetWeapon(m_weapon);
        task->SetTower(m_tower.get());
        return task;
    }

    CEventManager m_events;
    CTowerIdAllocator m_ids;
    CAircraftManager m_aircraft;
    SWeaponTaskSide m_side;
    std::unique_ptr<CBaseTower> m_tower;
    CWeapon *m_weapon = nullptr;
};

TEST_F(CLaunchAircraftTest, ACustomPathOfThreeRangesTakesSevenStepsOfTheTowersSeed)
{
    auto task = Task();
    task->m_hasPath = true;
    task->m_path = {CVec2(0.1f, 0.1f), CVec2(0.5f, 0.5f), CVec2(0.2f, 0.2f), CVec2(0.3f, 0.3f),
                    CVec2(0.4f, 0.4f), CVec2(0.6f, 0.6f)};
    task->FireAt(nullptr, CVec2(), CVec2());
    ASSERT_EQ(m_tower->m_subTowers.size(), 1u);
    // The first step of the seed goes to the aircraft. Each of the three path points then takes
    // one step for x and one for y, even where a range has no width: 1 + 3 * 2 = 7.
    std::uint32_t seed = 12345;
    seed = NextSeed(seed);
    EXPECT_EQ(m_tower->m_subTowers[0]->GetSeed(), seed);
    for (int i = 0; i < 6; ++i)
        seed = NextSeed(seed);
    EXPECT_EQ(m_tower->GetSeed(), seed);
    ASSERT_EQ(task->m_drawnPath.size(), 3u);
    EXPECT_TRUE(task->IsTerminated());
}

// The drawn custom path is the launched aircraft's flight path, over the side's board.
TEST_F(CLaunchAircraftTest, TheLaunchedAircraftFliesTheDrawnCustomPath)
{
    CMap map;
    map.SetBoard({0.0f, 400.0f, 0.0f, 320.0f});
    m_side.map = &map;
    auto task = Task();
    task->m_hasPath = true;
    // Ranges of no width: (100, 160) then (300, 160).
    task->m_path = {CVec2(0.25f, 0.25f), CVec2(0.5f, 0.5f), CVec2(0.75f, 0.75f), CVec2(0.5f, 0.5f)};
    // Entries come in pairs, an x range and then a y range, as fractions of the board: 0.25 * 400
    // = 100 and 0.5 * 320 = 160.
    task->FireAt(nullptr, CVec2(), CVec2());
    ASSERT_EQ(m_tower->m_subTowers.size(), 1u);
    EXPECT_EQ(task->m_drawnPath, (std::vector<CVec2> {CVec2(100.0f, 160.0f), CVec2(300.0f, 160.0f)}));
    const auto *aircraft = dynamic_cast<const CAircraft *>(m_tower->m_subTowers[0]);
    ASSERT_NE(aircraft, nullptr);
    EXPECT_FLOAT_EQ(aircraft->GetPathLength(), 200.0f) << "an aircraft without a scale keeps the points as they are";
    // The map is local to this test, while the side lives on into the fixture's destructor.
    m_side.map = nullptr;
}

TEST_F(CLaunchAircraftTest, AFullTowerLaunchesNothingButStillResetsItsWeapon)
{
    for (int i = 0; i < 2; ++i)
    {
        auto task = Task();
        task->m_hasPath = true;
        task->FireAt(nullptr, CVec2(), CVec2());
    }
    ASSERT_EQ(m_tower->m_subTowers.size(), 2u);
    // Puts the weapon in cooldown first, so kReady afterwards can only come from the task's reset.
    m_weapon->StartCooldown();
    auto task = Task();
    task->m_maxAircraft = 2;
    task->m_resetToIdle = true;
    task->m_hasPath = true;
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(m_tower->m_subTowers.size(), 2u);
    EXPECT_EQ(m_weapon->m_state, CWeapon::kReady);
    EXPECT_TRUE(task->IsTerminated());
}
} // namespace
