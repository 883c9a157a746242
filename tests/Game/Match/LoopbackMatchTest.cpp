#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRelay.h"
#include "Support/TempFolder.h"

#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Steps a record spends in the relay between the two devices.
constexpr std::uint64_t kRelayDelay = 9;

using tTowerState = std::tuple<std::uint32_t, std::uint64_t, std::int32_t, std::int32_t, std::uint32_t>;

// Id, type, both levels and seed of each tower of the side, in list order: the order the towers step in
// decides which fires first, so the owner and its copy must list them alike.
std::vector<tTowerState> Towers(const CHeadlessMatch &device, std::int32_t side)
{
    std::vector<tTowerState> towers;
    for (const CBaseTower *tower : device.GetScreen().GetBundle(side)->m_pTowerManager->GetObjects())
        towers.emplace_back(tower->GetId(), tower->m_properties.type, tower->GetUpgradeLevel(0),
                            tower->GetUpgradeLevel(1), tower->GetSeed());
    return towers;
}

// The round and the ids of the waves queued on the side.
std::vector<std::uint32_t> Waves(const CHeadlessMatch &device, std::int32_t side)
{
    const CRoundManager &rounds = *device.GetScreen().GetBundle(side)->m_pRoundManager;
    std::vector<std::uint32_t> ids {static_cast<std::uint32_t>(rounds.m_roundNumber)};
    for (const std::vector<CZorbWave *> *queue : {&rounds.GetIncomingQueue(), &rounds.GetOwnSideQueue()})
        for (const CZorbWave *wave : *queue)
            ids.push_back(wave->GetId());
    return ids;
}

using tAircraftState = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, float, float, float, float>;

// Id, pad id, flight mode, path index, pad position and movement point of each aircraft of the side, by id.
// Where each flies on its pattern is left out: the copy's aircraft took off a relay delay later.
std::vector<tAircraftState> Aircraft(const CHeadlessMatch &device, std::int32_t side)
{
    std::vector<tAircraftState> aircraft;
    for (const CBaseTower *tower : device.GetScreen().GetBundle(side)->m_pAircraftManager->GetObjects())
    {
        const auto *plane = dynamic_cast<const CAircraft *>(tower);
        if (plane == nullptr || plane->GetOwner() == nullptr)
            continue;
        const CVec2 pad = plane->GetOwner()->GetPosition();
        aircraft.emplace_back(plane->GetId(), plane->GetOwner()->GetId(), plane->GetFlightMode(),
                              plane->m_defaultFlightPath, pad.x, pad.y, plane->GetMovementTarget().x,
                              plane->GetMovementTarget().y);
    }
    std::sort(aircraft.begin(), aircraft.end());
    return aircraft;
}

std::int32_t Lives(const CHeadlessMatch &device, std::int32_t side)
{
    return device.GetScreen().GetGame(side)->GetGameProfile()->m_lives;
}

using tDevices = std::array<std::unique_ptr<CHeadlessMatch>, 2>;

// Two devices, each playing its own side and mirroring the other's from the records it receives through an
// in-memory relay that holds every record for a fixed number of steps.
struct SRelayedDevices
{
    SRelayedDevices(const CTempFolder &folder, const SMatchStart &start)
        : devices(MakeDevices(folder, start)), relay(*devices[0], *devices[1], kRelayDelay)
    {
    }
    static tDevices MakeDevices(const CTempFolder &folder, const SMatchStart &start)
    {
        tDevices made;
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SMatchStart own = start;
            own.localSide = side;
            made[side] = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, folder / ("device" + std::to_string(side)), own);
        }
        return made;
    }
    tDevices devices;
    CMatchRelay relay;
};

// The drains side 0's player-damage firings took, as side 0's events announce them.
struct SAnnouncedDrains : CObserver<CAddLifeVampireEffect>
{
    void HandleEvent(CAddLifeVampireEffect *event, bool &) override { drains.emplace_back(event->m_side, event->m_amount); }
    std::vector<std::pair<std::int32_t, std::int32_t>> drains;
};
} // namespace

TEST(LoopbackMatch, AfterQuiescenceBothCopiesAgreeOnTowersLivesAndWaves)
{
    CTempFolder folder {"zg_loopback"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    const SRelayedDevices relayed(folder, start);
    const tDevices &devices = relayed.devices;
    // Offsets from each board's centre where the maps take the tower (the boards are mirrored).
    devices[0]->QueueCommand({60, "build", "ZadiDaviv", 60.0f, -50.0f, 0, 0});
    devices[0]->QueueCommand({200, "upgrade", "", 0.0f, 0.0f, 1, 0});
    // Side 1 builds its lower tower first: its list is not in id order.
    devices[1]->QueueCommand({90, "build", "ZadiDaviv", 20.0f, 30.0f, 0, 0});
    devices[1]->QueueCommand({95, "build", "ZadiDaviv", -60.0f, -50.0f, 0, 0});
    // Waves sent late enough to wait in the receiving queue at the end on both devices.
    constexpr std::uint64_t kPlaySteps = 60 * 40;
    devices[0]->QueueCommand({kPlaySteps - 60, "send", "RedGroup1", 0.0f, 0.0f, 0, 0});
    devices[0]->QueueCommand({kPlaySteps - 58, "card", "2"});
    devices[1]->QueueCommand({kPlaySteps - 50, "send", "RedGroup1", 0.0f, 0.0f, 0, 0});
    devices[1]->QueueCommand({kPlaySteps - 45, "send", "BlueSpaced1", 0.0f, 0.0f, 0, 0});

    for (std::uint64_t step = 0; step < kPlaySteps; ++step)
        for (const auto &device : devices)
            ASSERT_EQ(device->RunFrame(1), 1);

    // Quiescence: both players stop, and the relay empties within a bounded number of steps.
    for (std::int32_t side = 0; side < 2; ++side)
        devices[side]->GetScreen().GetGame(side)->SetStopped(true);
    const std::size_t relayedBeforeQuiet = relayed.relay.GetRelayed();
    for (std::uint64_t step = 0; step <= kRelayDelay + 1; ++step)
        for (const auto &device : devices)
            device->RunFrame(1);
    EXPECT_EQ(relayed.relay.GetRelayed(), relayedBeforeQuiet);
    for (const auto &device : devices)
        ASSERT_EQ(device->GetUnappliedMessages(), 0u);

    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        const CHeadlessMatch &own = *devices[side];
        const CHeadlessMatch &copy = *devices[1 - side];
        EXPECT_FALSE(Towers(own, side).empty());
        EXPECT_EQ(Towers(copy, side), Towers(own, side));
        EXPECT_EQ(Lives(copy, side), Lives(own, side));
        EXPECT_EQ(Waves(copy, side), Waves(own, side));
        EXPECT_GT(Waves(own, side).size(), 1u) << "a sent wave waits in the queue";
    }
    EXPECT_EQ(Waves(*devices[0], 1).size(), 3u) << "the round, the sent wave and the card's wave";
    const std::vector<tTowerState> side1 = Towers(*devices[1], 1);
    ASSERT_EQ(side1.size(), 2u);
    EXPECT_GT(std::get<0>(side1[0]), std::get<0>(side1[1])) << "the later, higher tower is listed first";
    // The upgrade reached the other device.
    ASSERT_FALSE(Towers(*devices[1], 0).empty());
    EXPECT_EQ(std::get<2>(Towers(*devices[1], 0)[0]), 1);
}

// Both players build an aircraft pad: every device flies both sides' aircraft, and nothing stays waiting.
TEST(LoopbackMatch, PadsOnBothSidesFlyTheirAircraftOnBothDevices)
{
    CTempFolder folder {"zg_loopback_pads"};
    SMatchStart start;
    start.towers = {"ZadiDaviv", "ZoziRavud"};
    const SRelayedDevices relayed(folder, start);
    const tDevices &devices = relayed.devices;
    devices[0]->QueueCommand({60, "build", "ZoziRavud", 60.0f, -50.0f, 0, 0});
    devices[1]->QueueCommand({90, "build", "ZoziRavud", -60.0f, -50.0f, 0, 0});

    for (std::uint64_t step = 0; step < 60 * 10; ++step)
        for (const auto &device : devices)
            ASSERT_EQ(device->RunFrame(1), 1);
    for (std::int32_t side = 0; side < 2; ++side)
        devices[side]->GetScreen().GetGame(side)->SetStopped(true);
    for (std::uint64_t step = 0; step <= kRelayDelay + 1; ++step)
        for (const auto &device : devices)
            device->RunFrame(1);

    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        const CHeadlessMatch &own = *devices[side];
        const CHeadlessMatch &copy = *devices[1 - side];
        const std::vector<tAircraftState> flying = Aircraft(own, side);
        ASSERT_EQ(flying.size(), 1u);
        EXPECT_EQ(std::get<2>(flying[0]), CAircraft::kFollowPath);
        EXPECT_EQ(Aircraft(copy, side), flying);
        EXPECT_EQ(Towers(copy, side), Towers(own, side));
        for (const CHeadlessMatch *device : {&own, &copy})
        {
            const CAircraftManager &aircraft = *device->GetScreen().GetBundle(side)->m_pAircraftManager;
            EXPECT_TRUE(aircraft.GetBeginPlaced().empty());
            const auto *plane = dynamic_cast<const CAircraft *>(aircraft.GetObjects().front());
            ASSERT_NE(plane, nullptr);
            EXPECT_GT(plane->GetPathLength(), 0.0f);
            EXPECT_NE(plane->GetPosition(), plane->GetOwner()->GetPosition()) << "the aircraft took off";
        }
    }
}

// Side 0 drains side 1 just after side 1 lost lives that side 0's device has not heard of yet: the drained
// device decides, and both copies take the same drain and end with the same lives.
TEST(LoopbackMatch, APlayerDamageNearTheFloorIsDecidedOnceForBothCopies)
{
    CTempFolder folder {"zg_loopback_drain"};
    const SRelayedDevices relayed(folder, SMatchStart());
    const tDevices &devices = relayed.devices;
    std::array<SAnnouncedDrains, 2> announced;
    for (std::int32_t device = 0; device < 2; ++device)
        announced[device].Subscribe(devices[device]->GetScreen().GetBundle(0)->m_pEventManager);
    for (std::uint64_t step = 0; step < 120; ++step)
        for (const auto &device : devices)
            ASSERT_EQ(device->RunFrame(1), 1);

    const std::int32_t lives = Lives(*devices[1], 1);
    ASSERT_EQ(Lives(*devices[0], 1), lives);
    ASSERT_GT(lives, 5);
    devices[1]->GetScreen().GetGame(1)->LoseLives(3, "test"); // side 0's device hears of it later
    std::array<CApplyPlayerDamageTask *, 2> fired {};
    for (std::int32_t device = 0; device < 2; ++device)
    {
        CGameSystemPointers &firing = *devices[device]->GetScreen().GetBundle(0);
        auto *task = new CApplyPlayerDamageTask;
        task->m_amount = 5;
        task->m_minHealth = lives - 4; // one life above the floor on the drained device, four on the other
        task->m_pSide = &firing.GetTaskSide();
        firing.m_pWeaponTaskManager->Add(task);
        task->FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
        fired[device] = task;
    }
    EXPECT_TRUE(fired[1]->IsTerminated()) << "the drained device decides at once";
    EXPECT_TRUE(fired[0]->IsWaitingForDrain()) << "the other waits for its record";

    for (std::uint64_t step = 0; step <= 2 * kRelayDelay + 2; ++step)
        for (const auto &device : devices)
            ASSERT_EQ(device->RunFrame(1), 1);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected {{1, 1}};
    EXPECT_EQ(announced[1].drains, expected);
    EXPECT_EQ(announced[0].drains, expected);
    EXPECT_EQ(Lives(*devices[1], 1), lives - 4);
    EXPECT_EQ(Lives(*devices[0], 1), lives - 4);
}

namespace LoopbackMatchRoundsDetail
{
// Each round start of a device's copy of a side: the device's step, the round and its round factory's seed.
struct SRoundStarts : CObserver<CRoundStartedEvent>
{
    SRoundStarts(const CHeadlessMatch &device, std::int32_t side) : m_device(device), m_side(side)
    {
        Subscribe(device.GetScreen().GetBundle(side)->m_pEventManager);
    }
    void HandleEvent(CRoundStartedEvent *event, bool &) override
    {
        starts.emplace_back(m_device.GetStepCount(), event->m_roundNumber,
                            m_device.GetScreen().GetBundle(m_side)->m_pRoundFactory->GetSeed());
    }
    const CHeadlessMatch &m_device;
    std::int32_t m_side;
    std::vector<std::tuple<std::uint64_t, std::int32_t, std::int32_t>> starts;
};
} // namespace LoopbackMatchRoundsDetail

// The host (side 0) schedules the rounds; the guest's copies start each at the host's step with its seed, and a
// wave sent on one device arrives on the other's copy of the receiving side.
TEST(LoopbackMatch, TheGuestStartsEveryRoundAtTheHostsStepWithTheHostsSeed)
{
    using LoopbackMatchRoundsDetail::SRoundStarts;
    CTempFolder folder {"zg_loopback_rounds"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    const SRelayedDevices relayed(folder, start);
    const tDevices &devices = relayed.devices;
    std::array<SRoundStarts, 2> host {SRoundStarts(*devices[0], 0), SRoundStarts(*devices[0], 1)};
    std::array<SRoundStarts, 2> guest {SRoundStarts(*devices[1], 0), SRoundStarts(*devices[1], 1)};
    devices[1]->QueueCommand({400, "send", "RedGroup1", 0.0f, 0.0f, 0, 0});
    for (std::uint64_t step = 0; step < 60 * 90; ++step)
        for (const auto &device : devices)
            ASSERT_EQ(device->RunFrame(1), 1);

    ASSERT_GE(host[0].starts.size(), 3u) << "rounds followed one another";
    for (std::size_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        EXPECT_EQ(guest[side].starts, host[side].starts);
    }
    EXPECT_EQ(host[0].starts, host[1].starts) << "both tracks start their rounds together";
    // The guest's wave joined the host's copy of side 0 under the guest's id.
    EXPECT_EQ(Waves(*devices[0], 0), Waves(*devices[1], 0));
}
