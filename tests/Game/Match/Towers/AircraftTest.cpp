#include "Game/Match/Towers/Aircraft.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

float Heading(CVec2 direction)
{
    return static_cast<float>(MathHelper::Atan2(direction.y, direction.x));
}

// Counts the moves of towers a side announces.
class CMovedTowers : public CObserver<CTowerMovedEvent>
{
public:
    explicit CMovedTowers(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(CTowerMovedEvent *event, bool &) override { moved.push_back(event->m_tower); }
    std::vector<CBaseTower *> moved;
};

// One side with its tower and aircraft managers, and no map unless a test loads one.
class AircraftFlight : public testing::Test
{
protected:
    AircraftFlight()
    {
        side.eventManager = &events;
        side.towerManager = &towers;
        side.aircraftManager = &aircraft;
        side.map = &map;
        side.zorbManager = &zorbs;
        SZorbManagerSide zorbSide;
        zorbSide.events = &events;
        zorbs.SetSide(zorbSide);
        zorbInfo.radius = 10.0f;
        zorbInfo.initialHealth = 1.0f;
        towers.SetEventManager(&events);
        aircraft.SetEventManager(&events);
    }
    ~AircraftFlight() override
    {
        aircraft.Clear();
        towers.Clear();
        zorbs.Clear();
    }

    // A Zorb of the side at a point.
    CZorb *Place(CVec2 at)
    {
        auto *zorb = new CZorb;
        zorb->m_pInfo = &zorbInfo;
        zorb->m_health = 1.0f;
        zorb->SetPosition(at.x, at.y);
        // Put straight into the list, off any path: numbered here as the side would number it.
        zorb->SetId(++lastZorbId);
        zorbs.m_objects.push_back(zorb);
        GameTime time {};
        zorbs.Process(time);
        return zorb;
    }

    CAircraft *Fly(CVec2 at, std::uint32_t mode, float speed)
    {
        auto *flier = new CAircraft(aircraft.GetTowerIds());
        flier->SetSide(&side);
        flier->SetPosition(at);
        flier->m_speed = speed;
        flier->SetFlightMode(mode, true);
        aircraft.Add(flier);
        return flier;
    }
    void Step(float seconds = kStep)
    {
        GameTime time {};
        time.elapsed = seconds;
        aircraft.Process(time);
    }

    CEventManager events;
    STowerSide side;
    CTowerManager towers;
    CAircraftManager aircraft;
    CZorbManager zorbs;
    std::uint32_t lastZorbId = 0;
    SZorbInfo zorbInfo;
    CMap *map = nullptr;
};

// A pursued Zorb that leaves its side without an event (taken out of the manager and deleted) is no longer
// pursued nor read.
TEST_F(AircraftFlight, APursuedZorbTakenOutSilentlyIsDropped)
{
    CZorb *target = Place(CVec2(100.0f, 100.0f));
    CAircraft *chaser = Fly(CVec2(60.0f, 60.0f), CAircraft::kPursuit, 100.0f);
    Step();
    ASSERT_EQ(chaser->GetPursuitTarget(), target);
    zorbs.Remove(target);
    delete target;
    const CVec2 at = chaser->GetPosition();
    Step();
    EXPECT_EQ(chaser->GetPursuitTarget(), nullptr);
    EXPECT_EQ(chaser->GetPosition(), at); // no target: the aircraft holds its place
}

// A redeployment whose tower leaves before the pickup returns to the previous mode.
TEST_F(AircraftFlight, ARedeploymentWhoseTowerLeavesReturns)
{
    auto *carried = new CBaseTower(towers.GetTowerIds());
    carried->SetPosition(CVec2(60.0f, 100.0f));
    towers.Add(carried);
    CAircraft *carrier = Fly(CVec2(60.0f, 300.0f), CAircraft::kPatrol, 100.0f);
    carrier->StartRedeploy(carried->GetId(), CVec2(150.0f, 200.0f), CAircraft::kPatrol);
    Step();
    ASSERT_EQ(carrier->GetFlightMode(), CAircraft::kRedeployTower);
    carried->m_removeMe = true;
    GameTime time {};
    towers.Process(time);
    Step();
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kPatrol);
    EXPECT_FALSE(carrier->IsCarrying());
}

// A joining aircraft turns at most 0.0533333 radians a step, and takes the path once close and aligned.
TEST_F(AircraftFlight, JoiningThePathRespectsTheTurnLimit)
{
    CAircraft *flier = Fly(CVec2(330.0f, 200.0f), CAircraft::kFollowPath, 60.0f);
    flier->m_radius = 50.0f;
    flier->SetPadPosition(200.0f, 200.0f);
    flier->SetFlightPath(0, false);
    flier->SetDirection(CVec2(1.0f, 0.0f)); // flying away from the pad
    float heading = Heading(flier->GetDirection());
    int steps = 0;
    for (; steps < 3000 && !flier->IsOnPath(); ++steps)
    {
        Step();
        const float next = Heading(flier->GetDirection());
        float turn = std::abs(next - heading);
        turn = std::min(turn, 2.0f * MathHelper::kPi - turn);
        ASSERT_LE(turn, CAircraft::kJoinTurnPerStep + 1e-4f) << "step " << steps;
        heading = next;
    }
    ASSERT_TRUE(flier->IsOnPath());
    EXPECT_GT(steps, 30); // it had to turn round first

    // On the path it rides the pattern round the pad, within its radius.
    for (int i = 0; i < 120; ++i)
    {
        Step();
        EXPECT_LE((flier->GetPosition() - CVec2(200.0f, 200.0f)).Length(), 50.0f + 1e-3f);
    }
}

// Riding past the end of the path loops it, or ends the aircraft when its path does not loop.
TEST_F(AircraftFlight, ThePathLoopsUnlessItTerminates)
{
    for (const bool terminates : {false, true})
    {
        SCOPED_TRACE(terminates);
        CAircraft *flier = Fly(CVec2(200.0f, 200.0f), CAircraft::kFollowPath, 50.0f);
        flier->m_radius = 50.0f;
        flier->m_terminateAtEndOfPath = terminates;
        flier->SetPadPosition(200.0f, 200.0f);
        const float length = flier->GetPathLength();
        ASSERT_GT(length, 0.0f);
        flier->AddRef(); // held: a removed aircraft stays readable
        // One unit of path a second: the end comes after its length in seconds.
        const int steps = static_cast<int>(length * 60.0f) + 2;
        for (int i = 0; i < steps && !flier->m_removeMe; ++i)
            Step();
        EXPECT_EQ(flier->m_removeMe, terminates);
        flier->m_removeMe = true;
        flier->ReleaseRef();
        Step(0.0f);
    }
}

// A custom path is ridden through its board points themselves, at the aircraft's speed.
TEST_F(AircraftFlight, ACustomPathIsFlownThroughItsPoints)
{
    CAircraft *flier = Fly(CVec2(0.0f, 0.0f), CAircraft::kFollowPath, 50.0f);
    flier->m_radius = 25.0f;
    flier->SetCustomPath({CVec2(100.0f, 160.0f), CVec2(300.0f, 160.0f), CVec2(300.0f, 60.0f)});
    EXPECT_FLOAT_EQ(flier->GetPathLength() * flier->m_radius, 300.0f);
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_NEAR(flier->GetPosition().x, 150.0f, 0.01f);
    EXPECT_NEAR(flier->GetPosition().y, 160.0f, 0.01f);
    for (int i = 0; i < 4 * 60; ++i)
        Step();
    EXPECT_NEAR(flier->GetPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(flier->GetPosition().y, 110.0f, 0.01f);

    flier->SetCustomPath({});
    EXPECT_EQ(flier->GetPathLength(), 0.0f) << "no points, no path";
}

// A sortie aircraft that finds no Zorb on its side leaves at the end of its sortie.
TEST_F(AircraftFlight, ASortieWithoutZorbsEnds)
{
    CBaseTower pad(towers.GetTowerIds());
    pad.m_properties.targetingMode = CBaseTower::kTargetFirst;
    CAircraft *flier = Fly(CVec2(100.0f, 100.0f), CAircraft::kFollowPath, 100.0f);
    flier->SetOwner(&pad);
    flier->AddRef(); // held: a removed aircraft stays readable
    flier->m_sortieMode = true;
    flier->ResetAircraft();
    Step();
    EXPECT_TRUE(flier->m_removeMe);
    EXPECT_TRUE(aircraft.GetObjects().empty());
    flier->SetOwner(nullptr);
    flier->ReleaseRef();
    Step(0.0f);
}

// Patrol turns round within 20 units of the end it flies to.
TEST_F(AircraftFlight, PatrolSwitchesEndsWithinTwentyUnits)
{
    CAircraft *flier = Fly(CVec2(120.5f, 100.0f), CAircraft::kPatrol, 200.0f);
    flier->SetPatrolPoints(CVec2(100.0f, 100.0f), CVec2(300.0f, 100.0f));
    Step();
    EXPECT_EQ(flier->GetPatrolIndex(), 0);
    EXPECT_LT(flier->GetPosition().x, 120.5f);
    Step();
    EXPECT_EQ(flier->GetPatrolIndex(), 1);
    const float x = flier->GetPosition().x;
    Step();
    EXPECT_GT(flier->GetPosition().x, x);
}

// Near its goal the step is the squared distance, capped by the speed: at 10 units, min(100, speed).
TEST_F(AircraftFlight, TheCommonMoveSlowsQuadratically)
{
    struct SCase
    {
        float speed;
        float moved;
    };
    for (const SCase &test : {SCase {500.0f, 10.0f}, SCase {50.0f, 5.0f}})
    {
        SCOPED_TRACE(test.speed);
        CAircraft *flier = Fly(CVec2(100.0f, 100.0f), CAircraft::kLockInPlace, test.speed);
        flier->SetMovementTarget(true, 110.0f, 100.0f);
        Step(0.1f);
        EXPECT_NEAR(flier->GetPosition().x, 100.0f + test.moved, 1e-4f);
        flier->m_removeMe = true;
        Step(0.0f);
    }
}

// Aircraft closer than the square root of 7000 push each other apart; a single aircraft is never pushed.
TEST_F(AircraftFlight, AircraftKeepApart)
{
    CAircraft *alone = Fly(CVec2(100.0f, 100.0f), CAircraft::kLockInPlace, 0.0f);
    alone->SetMovementTarget(true, 100.0f, 100.0f);
    Step();
    EXPECT_EQ(alone->GetPosition(), CVec2(100.0f, 100.0f));

    CAircraft *near = Fly(CVec2(110.0f, 100.0f), CAircraft::kLockInPlace, 0.0f);
    near->SetMovementTarget(true, 110.0f, 100.0f);
    CAircraft *far = Fly(CVec2(400.0f, 100.0f), CAircraft::kLockInPlace, 0.0f);
    far->SetMovementTarget(true, 400.0f, 100.0f);
    Step();
    // A push of 100 / 10 moved at 35 units a second for one step.
    EXPECT_NEAR(alone->GetPosition().x, 100.0f - 10.0f * 35.0f * kStep, 1e-3f);
    EXPECT_GT(near->GetPosition().x, 110.0f);
    EXPECT_EQ(far->GetPosition(), CVec2(400.0f, 100.0f));
}

// A redeployment to a place the map refuses returns to the previous mode and leaves the tower alone.
TEST_F(AircraftFlight, ARedeploymentToABlockedPlaceReturnsAtOnce)
{
    auto *carried = new CBaseTower(towers.GetTowerIds());
    carried->SetPosition(CVec2(60.0f, 100.0f));
    towers.Add(carried);
    CAircraft *carrier = Fly(CVec2(60.0f, 110.0f), CAircraft::kFollowPlayer, 100.0f);
    carrier->StartRedeploy(carried->GetId(), CVec2(150.0f, 200.0f), CAircraft::kFollowPlayer);
    EXPECT_FALSE(carried->m_properties.canUpgradeInMenu);
    Step(); // no map: no place is free
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kFollowPlayer);
    EXPECT_FALSE(carrier->IsCarrying());
    EXPECT_EQ(carried->GetPosition(), CVec2(60.0f, 100.0f));
    EXPECT_TRUE(carried->m_properties.canUpgradeInMenu);
}

// The program's Harbour level, left board, for the placement test of a redeployment.
class AircraftOnHarbour : public AircraftFlight
{
protected:
    AircraftOnHarbour()
        : fileIO(std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR)), loader(fileIO.get()),
          textures(&loader, fileIO.get())
    {
        tracks.Load(fileIO.get());
        paths.SetSide({fileIO.get(), nullptr, &roundPath, nullptr, nullptr});
        SMapSide mapSide;
        mapSide.tracks = &tracks;
        mapSide.fileIO = fileIO.get();
        mapSide.textures = &textures;
        mapSide.pathManager = &paths;
        harbour.SetSide(mapSide);
        loaded = harbour.Load("Harbour", true, 0.0f, 240.0f, 0.0f, 320.0f, false, false);
        map = &harbour;
    }
    ~AircraftOnHarbour() override { map = nullptr; }

    // A tower placeable anywhere, for an aircraft to carry.
    CBaseTower *AddCarriedTower()
    {
        auto *carried = new CBaseTower(towers.GetTowerIds());
        carried->SetPosition(CVec2(60.0f, 100.0f));
        carried->m_properties.canBePlacedAnywhere = true;
        carried->m_properties.placementRadius = 14.0f;
        towers.Add(carried);
        return carried;
    }

    // Another small tower's footprint at a carried tower's drop place.
    static STowerFootprint SmallFootprintAt(CVec2 target)
    {
        STowerFootprint footprint;
        footprint.position = target;
        footprint.radius = 5.0f;
        footprint.canBePlacedAnywhere = false;
        footprint.canBePlacedOnPath = true;
        footprint.canBePlacedInWater = true;
        return footprint;
    }

    std::unique_ptr<CDesktopFileIO> fileIO;
    CTextureLoader loader;
    CTextureManager textures;
    CTrackList tracks;
    CPathManager paths;
    CPath *roundPath = nullptr;
    CMap harbour;
    bool loaded = false;
};

// Fly to the tower, hold it for 0.3 s with its drop place blocked, carry it there, put it down, report
// the move and return to the previous mode.
TEST_F(AircraftOnHarbour, TheRedeploymentCycle)
{
    ASSERT_TRUE(loaded);
    CBaseTower *carried = AddCarriedTower();
    CMovedTowers moves(events);
    const CVec2 target(150.0f, 200.0f);
    CAircraft *carrier = Fly(CVec2(60.0f, 160.0f), CAircraft::kFollowPlayer, 400.0f);
    carrier->StartRedeploy(carried->GetId(), target, CAircraft::kFollowPlayer);

    int steps = 0;
    for (; steps < 600 && !carrier->IsCarrying(); ++steps)
        Step();
    ASSERT_TRUE(carrier->IsCarrying());
    EXPECT_TRUE(carrier->IsPausedForPickup());
    EXPECT_FALSE(carried->m_enabled);
    const STowerFootprint other = SmallFootprintAt(target);
    EXPECT_FALSE(harbour.CanPlaceAt(other, nullptr)); // the drop place is held

    const CVec2 held = carrier->GetPosition();
    for (int i = 0; i < 17; ++i)
        Step();
    EXPECT_EQ(carrier->GetPosition(), held); // the pause lasts 0.3 s
    for (steps = 0; steps < 600 && carrier->GetFlightMode() == CAircraft::kRedeployTower; ++steps)
        Step();
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kFollowPlayer);
    EXPECT_FALSE(carrier->IsCarrying());
    EXPECT_EQ(carried->GetPosition(), target);
    EXPECT_TRUE(carried->m_enabled);
    EXPECT_TRUE(carried->m_properties.canUpgradeInMenu);
    EXPECT_EQ(moves.moved, std::vector<CBaseTower *> {carried});
    EXPECT_LT((carrier->GetPosition() - target).LengthSquared(), CAircraft::kArrivedSquared);
}

// A carried tower that leaves on the way still frees its drop place when the aircraft arrives.
TEST_F(AircraftOnHarbour, TheDropPlaceIsFreedWhenTheCarriedTowerLeft)
{
    ASSERT_TRUE(loaded);
    CBaseTower *carried = AddCarriedTower();
    const CVec2 target(150.0f, 200.0f);
    CAircraft *carrier = Fly(CVec2(60.0f, 160.0f), CAircraft::kFollowPlayer, 400.0f);
    carrier->StartRedeploy(carried->GetId(), target, CAircraft::kFollowPlayer);
    for (int steps = 0; steps < 600 && !carrier->IsCarrying(); ++steps)
        Step();
    ASSERT_TRUE(carrier->IsCarrying());
    const STowerFootprint other = SmallFootprintAt(target);
    ASSERT_FALSE(harbour.CanPlaceAt(other, nullptr));

    towers.Remove(carried);
    for (int steps = 0; steps < 600 && carrier->GetFlightMode() == CAircraft::kRedeployTower; ++steps)
        Step();
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kFollowPlayer);
    EXPECT_TRUE(harbour.CanPlaceAt(other, nullptr));
}

// A new redeployment while a tower is carried puts that tower down at its target first.
TEST_F(AircraftOnHarbour, ANewRedeploymentPutsTheCarriedTowerDown)
{
    ASSERT_TRUE(loaded);
    CBaseTower *carried = AddCarriedTower();
    const CVec2 target(150.0f, 200.0f);
    CAircraft *carrier = Fly(CVec2(60.0f, 160.0f), CAircraft::kFollowPlayer, 400.0f);
    carrier->StartRedeploy(carried->GetId(), target, CAircraft::kFollowPlayer);
    for (int steps = 0; steps < 600 && !carrier->IsCarrying(); ++steps)
        Step();
    ASSERT_TRUE(carrier->IsCarrying());
    ASSERT_FALSE(carried->m_enabled);

    carrier->StartRedeploy(carried->GetId(), CVec2(100.0f, 100.0f), CAircraft::kPatrol);

    EXPECT_TRUE(carried->m_enabled);
    EXPECT_EQ(carried->GetPosition(), target);
    EXPECT_FALSE(carrier->IsCarrying());
    EXPECT_FALSE(carrier->IsPausedForPickup());
    const STowerFootprint other = SmallFootprintAt(target);
    EXPECT_TRUE(harbour.CanPlaceAt(other, nullptr));
}
} // namespace

namespace
{
// Touches off the board neither aim manual towers nor steer aircraft.
TEST_F(AircraftOnHarbour, TouchesOffTheBoardAreIgnored)
{
    ASSERT_TRUE(loaded);
    STowerManagerSide managerSide;
    managerSide.map = &map;
    towers.SetSide(managerSide);
    aircraft.SetSide(managerSide);
    auto *manual = new CBaseTower(towers.GetTowerIds());
    manual->SetPosition(CVec2(60.0f, 100.0f));
    manual->m_properties.targetingMode = CBaseTower::kTargetManualPassive;
    towers.Add(manual);
    CBaseTower pad(towers.GetTowerIds());
    CAircraft *pointing = Fly(CVec2(60.0f, 160.0f), CAircraft::kFollowPlayer, 100.0f);
    pointing->SetOwner(&pad);

    STowerTouch touch;
    touch.position = CVec2(239.5f, 100.0f); // within the margin of the right edge
    towers.HandleInput(touch);
    aircraft.SteerToTouch(touch);
    EXPECT_NE(manual->GetTargetPosition(), touch.position);
    EXPECT_NE(pointing->GetMovementTarget(), touch.position);

    touch.position = CVec2(200.0f, 100.0f);
    towers.HandleInput(touch);
    aircraft.SteerToTouch(touch);
    EXPECT_EQ(manual->GetTargetPosition(), touch.position);
    EXPECT_EQ(pointing->GetMovementTarget(), touch.position);
    pointing->SetOwner(nullptr);
}

// A pursued Zorb that pops hands the pursuit to its first child, an upgraded one to its replacement; an
// escaped one ends it, with the owner's weapons' aim at it; a misdirected one ends it.
TEST(PursuitInfo, FollowsTheTargetsReplacements)
{
    CEventManager events;
    CZorb zorbs[4];
    CZorb *target = &zorbs[0];
    CZorb *child = &zorbs[1];
    CZorb *stronger = &zorbs[2];
    CZorb *other = &zorbs[3];
    SPursuitInfo pursuit;
    pursuit.Start(&events, nullptr);
    pursuit.targetId = target->GetId();

    events.SendEvent(new CZorbPoppedEvent(other, nullptr, false));
    EXPECT_EQ(pursuit.targetId, target->GetId());
    events.SendEvent(new CZorbPoppedEvent(target, child, false));
    EXPECT_EQ(pursuit.targetId, child->GetId());
    events.SendEvent(new CZorbUpgradedEvent(child, stronger));
    EXPECT_EQ(pursuit.targetId, stronger->GetId());
    events.SendEvent(new CZorbEscapedEvent(stronger));
    EXPECT_EQ(pursuit.targetId, 0u);
    pursuit.targetId = other->GetId();
    events.SendEvent(new CZorbMisdirectedEvent(target));
    EXPECT_EQ(pursuit.targetId, other->GetId());
    events.SendEvent(new CZorbMisdirectedEvent(other));
    EXPECT_EQ(pursuit.targetId, 0u);

    pursuit.targetId = target->GetId();
    pursuit.Stop();
    EXPECT_EQ(pursuit.targetId, 0u);
    pursuit.targetId = target->GetId();
    events.SendEvent(new CZorbPoppedEvent(target, child, false));
    EXPECT_EQ(pursuit.targetId, target->GetId()); // no longer listening
}
} // namespace
