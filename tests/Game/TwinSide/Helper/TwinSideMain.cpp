// A scripted side run headless: towers of two weapon definitions fire at a wave of Zorbs on a bent path. Each
// step prints one hash of the Zorbs, towers and weapons; the last line gives each tower's pops and shots. With
// "--noise" the process first makes extra rand() calls and allocations, so its heap addresses and the C
// generator's state differ from a plain run while the simulation must not.

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// At 1/60 s a step, 1500 steps simulate 25 s. The test in TwinSideTest.cpp expects exactly 1501
// lines, one for each step plus the closing pops line, so a new count here needs the same change
// there.
constexpr int kSteps = 1500;
constexpr int kZorbs = 40;
// With 40 Zorbs the spawns fall on steps 0, 15, 30 and so on up to 39 * 15 = 585, which leaves
// more than 900 steps for the towers to work on the full wave.
constexpr int kSpawnInterval = 15; // steps
constexpr float kStep = 1.0f / 60.0f;

// The two weapons: single hits with a short delay, and an area of up to three Zorbs around the tower, strongest first.
const char *const kDartWeapon = R"({"Type": "TestWeapon", "TargetRange": 190, "CooldownTime": 0.4,
    "FireDelayTime": 0.1, "Tasks": [{"Type": "Damage", "Amount": 1}]})";
const char *const kBurstWeapon = R"({"Type": "RodaReraru", "TargetRange": 140, "CooldownTime": 0.9,
    "FireDelayTime": 0.25, "Tasks": [{"Type": "AreaOfEffect", "Range": 200, "MaxTargets": 3, "Sort": true,
    "Tasks": [{"Type": "Damage", "Amount": 1}]}]})";

// 64-bit FNV-1a over the bytes of each added value. The result depends on the order of the Add
// calls, so two runs agree only if they hold the same values in the same sequence.
class CHash
{
public:
    void Add(std::uint64_t value)
    {
        // Takes the bytes from the lowest up by shifting, so the result does not depend on the
        // machine's byte order.
        for (int shift = 0; shift < 64; shift += 8)
        {
            m_value ^= (value >> shift) & 0xffu;
            m_value *= 1099511628211ull;
        }
    }
    void Add(float value)
    {
        // Hashes the exact bit pattern, without rounding or tolerance: a difference in the last
        // bit, or 0.0 against -0.0, already changes the hash.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        // The cast picks the integer overload; a plain 32-bit unsigned argument would be ambiguous
        // between the two.
        Add(static_cast<std::uint64_t>(bits));
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

// The blocks go into the caller's vector and stay allocated; if they were freed here, later
// allocations could reuse their addresses and the noise would be lost.
void MakeNoise(std::vector<std::unique_ptr<char[]>> &blocks)
{
    std::srand(12345);
    for (int i = 0; i < 2000; ++i)
    {
        // The + 1 gives sizes from 1 to 4096, so the write to byte 0 below is valid for each
        // block.
        const auto size = static_cast<std::size_t>(std::rand() % 4096 + 1);
        blocks.emplace_back(new char[size]);
        blocks.back()[0] = static_cast<char>(i);
    }
}

json_spirit::mObject Parse(const char *text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(text), value))
        std::abort();
    return value.get_obj();
}
} // namespace

int main(int argc, char **argv)
{
    const bool noise = argc > 1 && std::strcmp(argv[1], "--noise") == 0;
    // Declared before the managers and towers, so it is destroyed after them and the noise blocks
    // last for the whole simulation.
    std::vector<std::unique_ptr<char[]>> blocks;
    if (noise)
        MakeNoise(blocks);

    CEventManager events;
    CZorbManager zorbs;
    CWeaponTaskManager tasks;
    tasks.SetSide(&events, nullptr);
    std::int32_t round = 1;
    SZorbSide zorbSide;
    zorbSide.roundNumber = &round;
    SZorbManagerSide zorbManagerSide;
    zorbManagerSide.events = &events;
    zorbManagerSide.roundNumber = &round;
    zorbManagerSide.zorbSide = &zorbSide;
    zorbs.SetSide(zorbManagerSide);

    CSparseGraph graph;
    SGraphNode node;
    node.points = {{0.0f, 100.0f}, {300.0f, 100.0f}, {300.0f, 260.0f}, {520.0f, 260.0f}, {520.0f, 40.0f}};
    graph.AddNode(node);
    CPath path(&graph);
    path.SetNodes({0});
    zorbs.m_roundPath = &path;
    SZorbInfo info;
    info.type = 1;
    info.baseSpeed = 45.0f;
    info.initialHealth = 2.0f;
    info.zoz = 3;

    CWeaponFactory weapons;
    const std::string names[] = {"RodaReraru/TestWeapon.weapon", "RodaReraru/RodaReraru.weapon"};
    if (weapons.GetInfo(Parse(kDartWeapon), names[0]) == nullptr ||
        weapons.GetInfo(Parse(kBurstWeapon), names[1]) == nullptr)
        return 2;
    // The weapons receive the address of this struct, and the towers that of towerSide below. Both
    // are declared before the towers vector, so they outlive the towers.
    SWeaponTaskSide side;
    side.eventManager = &events;
    side.zorbManager = &zorbs;
    side.weaponTaskManager = &tasks;
    side.taskSource = &weapons;
    bool roundRunning = true;
    STowerSide towerSide;
    towerSide.eventManager = &events;
    towerSide.zorbManager = &zorbs;
    towerSide.roundRunning = &roundRunning;

    CTowerIdAllocator ids;
    std::vector<std::unique_ptr<CBaseTower>> towers;
    const CVec2 places[] = {{150.0f, 170.0f}, {380.0f, 180.0f}, {60.0f, 150.0f}, {250.0f, 30.0f}};
    // Even indices get the single-hit weapon and target the first Zorb, odd ones the area weapon
    // and the strong target: towers 0 and 2 against 1 and 3. The seeds are fixed too, 1000 to
    // 1003.
    for (std::size_t i = 0; i < std::size(places); ++i)
    {
        auto tower = std::make_unique<CBaseTower>(ids);
        tower->m_properties.type = FlagNames::TowerType::kRodaReraru;
        tower->m_properties.targetingMode = i % 2 == 0 ? CBaseTower::kTargetFirst : CBaseTower::kTargetStrong;
        tower->m_properties.rotatesToTarget = true;
        tower->SetPosition(places[i].x, places[i].y);
        tower->SetSide(&towerSide);
        tower->SetSeed(static_cast<std::uint32_t>(1000 + i));
        CWeapon *weapon = weapons.InstantiateByName(names[i % 2]);
        if (weapon == nullptr)
            return 3;
        weapon->SetSide(&side);
        auto *slot = new CWeaponSlot(weapon);
        slot->m_active = true;
        tower->m_weaponSlots.push_back(slot);
        weapon->AttachToTower(tower.get(), true);
        towers.push_back(std::move(tower));
    }

    GameTime time;
    // A constant step instead of a measured time, so the machine's speed cannot enter the
    // simulation.
    time.elapsed = kStep;
    int spawned = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        // Repeats the disturbance at steps 0, 100, 200 and so on, so that Zorbs spawned later are
        // also allocated from a differently shaped heap.
        if (noise && step % 100 == 0)
        {
            blocks.emplace_back(new char[static_cast<std::size_t>(std::rand() % 512 + 1)]);
            std::rand();
        }
        if (spawned < kZorbs && step % kSpawnInterval == 0)
        {
            auto *zorb = new CZorb();
            zorb->m_pInfo = &info;
            zorb->m_health = info.initialHealth;
            zorb->m_maxHealth = info.initialHealth;
            zorbs.AddZorb(zorb, false, false);
            ++spawned;
        }
        zorbs.Process(time);
        tasks.Process(time);
        for (const std::unique_ptr<CBaseTower> &tower : towers)
            tower->Process(kStep);
        tasks.CheckZorbReferences();

        // A fresh hash for each step, not one carried on, so a printed line describes the state
        // after that step alone.
        CHash hash;
        hash.Add(static_cast<std::uint64_t>(zorbs.GetObjects().size()));
        for (const CZorb *zorb : zorbs.GetObjects())
        {
            hash.Add(zorb->GetPosition().x);
            hash.Add(zorb->GetPosition().y);
            hash.Add(zorb->m_health);
            hash.Add(static_cast<std::uint64_t>(zorb->m_popped));
        }
        for (const std::unique_ptr<CBaseTower> &tower : towers)
        {
            hash.Add(tower->GetAngle());
            hash.Add(static_cast<std::uint64_t>(tower->GetPops()));
            const CWeapon *weapon = tower->m_weaponSlots[0]->GetWeapon();
            hash.Add(static_cast<std::uint64_t>(weapon->m_state));
            hash.Add(weapon->GetTimer());
            hash.Add(static_cast<std::uint64_t>(weapon->m_shotsFired));
            hash.Add(weapon->m_aimDirection.x);
            hash.Add(weapon->m_aimDirection.y);
        }
        // Of the weapon tasks only their number enters the hash.
        hash.Add(static_cast<std::uint64_t>(tasks.GetObjects().size()));
        std::printf("%d %016llx\n", step, static_cast<unsigned long long>(hash.Value()));
    }
    // The test cuts this line at " shots" and looks for a lone 0 before it, so the wording and the
    // single spaces matter. "pops 5 0 3 2" would fail; a zero among the shots would not.
    std::printf("pops");
    for (const std::unique_ptr<CBaseTower> &tower : towers)
        std::printf(" %u", static_cast<unsigned>(tower->GetPops()));
    std::printf(" shots");
    for (const std::unique_ptr<CBaseTower> &tower : towers)
        std::printf(" %u", static_cast<unsigned>(tower->m_weaponSlots[0]->GetWeapon()->m_shotsFired));
    std::printf("\n");
    // The tasks manager is declared before the towers and would outlive them, so its tasks are
    // cleared while the towers and Zorbs still exist.
    tasks.Clear();
    return 0;
}
