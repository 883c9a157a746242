/*
 * Exercises towers and their aircraft through small scenes built by hand: construct a tower, give
 * it slots, weapons, a side or a parent, step it with a chosen time, then read back shots,
 * targets, ids or flags. Plain state comes first (defaults, ids, random sequence, cloning,
 * ownership), followed by weapon turns, targeting, events, sub-towers and display. A tower is
 * driven through Process, through UpdateWeapon for a single weapon, or through an event sent to
 * its side. The targeting tests share a fixture that ties one side to its event, Zorb and tower
 * managers. Each test has its own id allocator, so ids start again from 1 and no test depends on
 * another.
 */
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Events/EventManager.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(BaseTower, ConstructorDefaults)
{
    CTowerIdAllocator ids;
    const CBaseTower tower(ids);
    const STowerProperties &properties = tower.m_properties;

    EXPECT_FALSE(properties.isAircraft);
    EXPECT_FALSE(properties.isAgent);
    // 512 is a mode in which FindTarget returns nothing, as the mode table further down checks, so
    // a tower finds no target of its own until a mode is set.
    EXPECT_EQ(properties.targetingMode, 512u);
    EXPECT_FLOAT_EQ(properties.duration, -1.0f);
    // -1 means no pop limit; 0 has the same effect, as the destroy-after-pops test shows.
    EXPECT_EQ(properties.destroyAfterPops, -1);
    EXPECT_TRUE(properties.useRadiusPlacement);
    EXPECT_FLOAT_EQ(properties.placementRadius, 20.0f);
    EXPECT_FLOAT_EQ(properties.defaultRangeSize, 35.0f);
    EXPECT_EQ(properties.animationWeaponSlotIndex, -1);
    EXPECT_TRUE(properties.canSpotForTowers);
    EXPECT_TRUE(properties.canUpgradeInMenu);
    EXPECT_TRUE(properties.canBePlacedOnLand);
    EXPECT_FALSE(properties.canBePlacedInWater);
    EXPECT_FALSE(properties.canTargetCamo);
    EXPECT_EQ(tower.GetUpgradeLevel(0), 0);
    EXPECT_EQ(tower.GetUpgradeLevel(1), 0);
    // The seed cannot start at 0: the generator multiplies it, so 0 would give 0 for ever.
    EXPECT_EQ(tower.GetSeed(), 1u);
    EXPECT_EQ(tower.m_moneySpent, 0u);
    EXPECT_TRUE(tower.GetAvailableTargetingModes().empty());
}

// 0 names no tower in the records that carry ids: the first tower is 1.
TEST(BaseTower, IdsCountPerAllocatorFromOne)
{
    CTowerIdAllocator sideA;
    CTowerIdAllocator sideB;
    const CBaseTower firstA(sideA);
    const CBaseTower secondA(sideA);
    const CBaseTower firstB(sideB);
    // An aircraft draws from the same counter as a plain tower, so the two kinds cannot share an
    // id on one side.
    const CAircraft secondB(sideB);

    EXPECT_EQ(firstA.GetId(), 1u);
    EXPECT_EQ(secondA.GetId(), 2u);
    EXPECT_EQ(firstB.GetId(), 1u);
    EXPECT_EQ(secondB.GetId(), 2u);
}

// Golden values of s * 48271 mod (2^31 - 1) from 1.
TEST(BaseTower, RandomSequence)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);

    // Each call stores its result as the next seed. 1 * 48271 is below the modulus and comes out
    // unchanged; 48271 * 48271 = 2330089441 is reduced by 2147483647 to 182605794.
    EXPECT_EQ(tower.NextRandom(), 48271u);
    EXPECT_EQ(tower.NextRandom(), 182605794u);
    // The product behind this value is about 8.8e12, the first that does not fit in 32 bits, so a
    // multiplication done in 32 bits would fail here and not before.
    EXPECT_EQ(tower.NextRandom(), 1291394886u);
}

TEST(BaseTower, UpgradeLevelsStopAtFour)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    CLogCapture log;
    // Four of the five calls raise path 1 from 0 to 4; the fifth leaves it there and logs.
    for (int i = 0; i < 5; ++i)
        tower.IncrementUpgradeLevel(1);
    // Only paths 0 and 1 exist. Any other index is logged and changes neither level.
    tower.IncrementUpgradeLevel(2);

    EXPECT_EQ(tower.GetUpgradeLevel(0), 0);
    EXPECT_EQ(tower.GetUpgradeLevel(1), 4);
    EXPECT_EQ(log.Count("Upgrade path already at its last level"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Invalid upgrade path"), 1u);
}

// A clone takes over what defines the tower (properties and targeting modes) and starts its own
// run state afresh: new id, upgrade level 0, seed 1.
TEST(BaseTower, CloneCopiesTheDefinitionOnly)
{
    CTowerIdAllocator ids;
    CBaseTower prototype(ids);
    prototype.m_properties.type = 2;
    prototype.m_properties.placementRadius = 12.5f;
    prototype.AddAvailableTargetingMode(1);
    // Added twice on purpose: the list keeps duplicates, so the clone must show two entries.
    prototype.AddAvailableTargetingMode(1);
    // This call and the next move the prototype's level and seed off their starting values;
    // otherwise the checks that the clone starts afresh would prove nothing.
    prototype.IncrementUpgradeLevel(0);
    prototype.NextRandom();

    // The clone is a new object that the caller owns. It takes the next id of the allocator passed
    // in, here 2 after the prototype's 1.
    const std::unique_ptr<CBaseTower> clone(prototype.Clone(ids));

    EXPECT_EQ(clone->GetId(), prototype.GetId() + 1);
    EXPECT_EQ(clone->m_properties.type, 2u);
    EXPECT_FLOAT_EQ(clone->m_properties.placementRadius, 12.5f);
    EXPECT_EQ(clone->GetAvailableTargetingModes().size(), 2u);
    EXPECT_EQ(clone->GetUpgradeLevel(0), 0);
    EXPECT_EQ(clone->GetSeed(), 1u);
}

TEST(Aircraft, DefaultsAndClone)
{
    CTowerIdAllocator ids;
    CAircraft aircraft(ids);
    EXPECT_EQ(aircraft.m_flightMode, CAircraft::kFollowPath);
    EXPECT_EQ(aircraft.m_defaultFlightPath, 0);
    EXPECT_FLOAT_EQ(aircraft.m_radius, 0.0f);
    EXPECT_FLOAT_EQ(aircraft.m_speed, 0.0f);
    EXPECT_FALSE(aircraft.m_terminateAtEndOfPath);
    EXPECT_TRUE(aircraft.m_availableFlightModes.empty());

    aircraft.m_speed = 3.0f;
    aircraft.m_availableFlightModes = {1, 2};
    const std::unique_ptr<CBaseTower> clone(aircraft.Clone(ids));
    // Clone is called for its base-class result, so the cast shows that an aircraft yields an
    // aircraft and is not cut down to a plain tower.
    const auto *copy = dynamic_cast<const CAircraft *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->m_speed, 3.0f);
    EXPECT_EQ(copy->m_availableFlightModes.size(), 2u);
    EXPECT_EQ(copy->GetOwner(), nullptr);
}

// The owner is a counted reference: it lists the aircraft while it holds it.
TEST(Aircraft, OwnerListsItsAircraft)
{
    CTowerIdAllocator ids;
    CBaseTower first(ids);
    // On the heap so that it can be destroyed while the aircraft, still alive, names it as owner.
    auto second = std::make_unique<CBaseTower>(ids);
    CAircraft aircraft(ids);

    aircraft.SetOwner(&first);
    // One count is the tower's own, the other is held by the aircraft.
    EXPECT_EQ(first.GetRefCount(), 2);
    // Changing owner has to undo the old link completely: the first tower drops the aircraft from
    // its list and gets its count back before the checks below.
    aircraft.SetOwner(second.get());

    EXPECT_TRUE(first.m_subTowers.empty());
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    ASSERT_EQ(second->m_subTowers.size(), 1u);
    EXPECT_EQ(second->m_subTowers.front(), &aircraft);

    // A dying owner clears the pointer in its aircraft, which would otherwise dangle.
    second.reset();
    EXPECT_EQ(aircraft.GetOwner(), nullptr);
}
}

namespace TowerBehaviour
{
// A weapon that fires at every ready update of an active slot, with no target needed and no fire delay or
// cooldown to wait for: the tower's turn-taking is what these tests watch.
class CEagerWeapon : public CWeapon
{
public:
    CEagerWeapon() : CWeapon(nullptr) { m_properties.requiresTargetToFire = false; }
    bool Update(const float &) override
    {
        ++m_updateCount;
        // Fire is reached only when the weapon is active and ready. This override does no cooldown
        // timing of its own, so a test can set m_state by hand to hold the weapon back.
        return m_isActive && m_state == kReady && Fire(GetTower());
    }
};

CWeapon *EagerWeapon()
{
    return new CEagerWeapon;
}

// Appends a slot, so a slot's index is the order of the AddSlot calls. A null weapon makes an
// empty slot, which the tower code has to step over.
void AddSlot(CBaseTower &tower, CWeapon *weapon, bool enabled = true)
{
    auto *slot = new CWeaponSlot(weapon);
    slot->m_active = enabled;
    if (weapon != nullptr)
        weapon->AttachToTower(&tower, false);
    tower.m_weaponSlots.push_back(slot);
}

// There is no range check: the index must belong to a slot that AddSlot has already added.
CWeapon *WeaponAt(const CBaseTower &tower, std::size_t slot)
{
    return tower.m_weaponSlots[slot]->GetWeapon();
}

// With a firing sequence, only the slot whose turn it is may fire in a step. A slot that can still
// fire later keeps its turn, while one that cannot, being inactive or out of ammunition, gives it
// up so that the sequence does not stall.
TEST(BaseTowerUpdate, FiringSequenceAdvancesWhenTheWeaponFiredWasInactiveOrEmpty)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    for (int i = 0; i < 3; ++i)
        AddSlot(tower, EagerWeapon());
    tower.m_properties.firesWeaponsInSequence = true;
    // One sequence of slot indexes. GetSequencePositions()[0] is the place in this list, not a
    // slot: place 0 is slot 2, place 1 is slot 0, place 2 is slot 1.
    tower.m_properties.firingSequences = {{2, 0, 1}};
    const float dt = 1.0f / 60.0f;

    // Fired slots, step by step: 2, 0, 1, then 2 again.
    const std::size_t expected[] = {2, 0, 1, 2};
    std::uint32_t shots[3] = {0, 0, 0};
    for (std::size_t step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        tower.Process(dt);
        ++shots[expected[step]];
        // All three slots are compared after each step, so a shot out of turn is caught as well as
        // a missing one.
        for (std::size_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(WeaponAt(tower, slot)->m_shotsFired, shots[slot]);
    }
    // Slot 2 fired in the first and last of the four steps and was out of turn in the two between,
    // hence the display count of 2 below.
    EXPECT_EQ(tower.GetShotCount(), 4u);
    // The slots out of turn only advanced their display.
    EXPECT_EQ(WeaponAt(tower, 2)->m_displayCount, 2u);

    // Slot 0 is next. Cooling down, it keeps its turn; out of ammunition it passes it.
    tower.Process(dt);
    // Slot 0 has fired and the place is 2, which is slot 1. The steps below prepare slot 1, so
    // they mean nothing if this does not hold.
    ASSERT_EQ(tower.GetSequencePositions()[0], 2u);
    WeaponAt(tower, 1)->m_state = CWeapon::kCoolingDown;
    tower.Process(dt);
    EXPECT_EQ(tower.GetSequencePositions()[0], 2u);
    WeaponAt(tower, 1)->m_properties.totalAmmo = 5;
    // The weapon is still cooling down from above, so having no ammunition outweighs the cooldown:
    // the turn passes, and the place wraps from 2 to 0.
    WeaponAt(tower, 1)->m_properties.remainingAmmo = 0;
    tower.Process(dt);
    EXPECT_EQ(tower.GetSequencePositions()[0], 0u);

    // An inactive slot passes its turn too.
    tower.m_weaponSlots[2]->m_active = false;
    tower.Process(dt);
    // Place 0 is slot 2, just switched off, so the place moves to 1 without a shot from it.
    EXPECT_EQ(tower.GetSequencePositions()[0], 1u);
}

// Pops add up until the limit is reached; the tower then fires its listed slots and marks itself
// for removal, once. Pops climb the whole chain of parents, also after that point.
TEST(BaseTowerUpdate, DestroyAfterPopsFiresTheListedSlotsOnceAndCreditsTheParents)
{
    CTowerIdAllocator ids;
    CBaseTower grandParent(ids);
    CBaseTower parent(ids);
    CBaseTower tower(ids);
    parent.SetParentTower(&grandParent);
    tower.SetParentTower(&parent);
    AddSlot(tower, EagerWeapon());
    AddSlot(tower, nullptr);
    tower.m_properties.destroyAfterPops = 10;
    // Slot 0 can fire, slot 1 is empty and slot 7 does not exist. The last two must be skipped
    // without harm to the first.
    tower.m_properties.slotsToFireOnDestroyAfterPops = {0, 1, 7};

    tower.AddPops(4);
    tower.AddPops(4);
    EXPECT_FALSE(tower.m_removeMe);
    // 4 + 4 = 8 stays under the limit of 10; this call makes 12, so the total need not hit the
    // limit exactly.
    tower.AddPops(4);
    EXPECT_TRUE(tower.m_removeMe);
    EXPECT_EQ(WeaponAt(tower, 0)->m_shotsFired, 1u);
    // The tower is past its limit and already marked. The pops still count, here and for both
    // ancestors, but the volley is not repeated.
    tower.AddPops(4);
    EXPECT_EQ(WeaponAt(tower, 0)->m_shotsFired, 1u);
    EXPECT_EQ(tower.GetPops(), 16u);
    EXPECT_EQ(parent.GetPops(), 16u);
    EXPECT_EQ(grandParent.GetPops(), 16u);

    // An allowance of 0 or below switches the limit off; 0 does not mean removal at the first pop.
    for (const std::int32_t allowance : {0, -1})
    {
        CBaseTower keeper(ids);
        keeper.m_properties.destroyAfterPops = allowance;
        keeper.AddPops(1000);
        EXPECT_FALSE(keeper.m_removeMe) << allowance;
    }
}

// Ids of towers created by a tower come from the parent's own id and its own count of creations,
// not from the allocator, so separate devices agree on them without exchanging anything.
TEST(BaseTowerIds, CreatedTowersTakeIdsFromTheirParent)
{
    CTowerIdAllocator ids;
    CBaseTower first(ids);
    CBaseTower second(ids);

    const std::uint32_t a = first.NextCreatedTowerId();
    const std::uint32_t b = first.NextCreatedTowerId();
    const std::uint32_t c = second.NextCreatedTowerId();
    // Starting at kCreatedIdBase keeps these ids apart from the small ones the allocator counts
    // out.
    EXPECT_GE(a, CBaseTower::kCreatedIdBase);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    // Another device's copy of the same parent derives the same ids, whatever its other towers did.
    CTowerIdAllocator otherDevice;
    CBaseTower copy(otherDevice);
    // Both are the first tower of their allocator, so both have id 1. Equal parent ids are what
    // the next check rests on.
    ASSERT_EQ(copy.GetId(), first.GetId());
    EXPECT_EQ(copy.NextCreatedTowerId(), a);
}

// One side: its events, Zorbs and towers, which the side's towers search.
class CTowerSideTest : public testing::Test
{
protected:
    // The status-effect bit that marks a Zorb as camo; it must match the bit that the tower's
    // search excludes.
    static constexpr std::uint64_t kCamo = 0x800;

    CTowerSideTest()
    {
        m_side.eventManager = &m_events;
        m_side.zorbManager = &m_zorbs;
        m_side.towerManager = &m_towers;
        m_info.hitAddon = 0.0f;
    }

    // All Zorbs share m_info. The effects are set before the Zorb is added, so the manager has it
    // complete from its first step.
    CZorb *AddZorb(float x, float y, std::uint64_t effects = 0)
    {
        auto *zorb = new CZorb(nullptr, x, y);
        zorb->m_pInfo = &m_info;
        zorb->m_activeStatusEffects = effects;
        m_zorbs.Add(zorb);
        // A step of no time files the Zorb in the manager's search grid where it stands.
        m_zorbs.Process(GameTime {});
        return zorb;
    }

    // A tower of the side at the point with one weapon of that range in an enabled slot.
    CBaseTower *AddTower(float x, float y, float range)
    {
        auto *tower = new CBaseTower(m_ids);
        tower->SetSide(&m_side);
        tower->SetPosition(x, y);
        // A new tower's mode finds nothing, so a searching mode has to be set.
        tower->m_properties.targetingMode = CBaseTower::kTargetFirst;
        auto *weapon = new CWeapon(nullptr);
        weapon->m_properties.targetRange = range;
        AddSlot(*tower, weapon);
        m_towers.Add(tower);
        return tower;
    }

    // Declared before m_zorbs, so it is destroyed after the manager whose Zorbs point to it.
    SZorbInfo m_info;
    CEventManager m_events;
    CZorbManager m_zorbs;
    CTowerIdAllocator m_ids;
    CTowerManager m_towers;
    STowerSide m_side;
};

// The Zorb stands 200 from the shooter, far outside its range of 20, so only another tower can
// supply it. The blind spotter is 10 away from the Zorb with range 50 but lacks camo sight; the
// seeing one is 100 away with range 150.
TEST_F(CTowerSideTest, CamoIsTargetedOnlyThroughACamoSightedSpotter)
{
    CZorb *camo = AddZorb(200.0f, 0.0f, kCamo);
    CBaseTower *shooter = AddTower(0.0f, 0.0f, 20.0f);
    CWeapon *weapon = WeaponAt(*shooter, 0);
    weapon->m_properties.canSpotFromOtherTowers = true;
    CBaseTower *blindSpotter = AddTower(190.0f, 0.0f, 50.0f);
    const float dt = 1.0f / 60.0f;

    shooter->UpdateWeapon(dt, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, nullptr);

    CBaseTower *seeingSpotter = AddTower(300.0f, 0.0f, 150.0f);
    seeingSpotter->m_properties.canTargetCamo = true;
    shooter->UpdateWeapon(dt, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, camo);
    // The blind spotter, nearer, found nothing; the lifted exclusion did not stay with the Zorb manager.
    EXPECT_EQ(m_zorbs.GetFilter(), &m_zorbs.GetDefaultFilter());
    EXPECT_TRUE(m_zorbs.GetDefaultFilter().IsEmpty());
    // Called directly, FindTarget does return the camo Zorb to the blind tower: the exclusion is
    // not in FindTarget but in the filter that is in force around a search made by UpdateWeapon.
    EXPECT_EQ(blindSpotter->FindTarget(WeaponAt(*blindSpotter, 0), blindSpotter->GetPosition(), 50.0f), camo);

    // A dead spotter, or one that may not spot, is never used.
    seeingSpotter->m_removeMe = true;
    // A target from an earlier step is not kept: each update searches again and clears it when
    // nothing is found.
    shooter->UpdateWeapon(dt, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, nullptr);
    // Alive again, so that the spotting flag alone accounts for the next result.
    seeingSpotter->m_removeMe = false;
    seeingSpotter->m_properties.canSpotForTowers = false;
    shooter->UpdateWeapon(dt, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, nullptr);

    // A camo-sighted shooter needs no spotter.
    shooter->m_properties.canTargetCamo = true;
    // 250 now covers the distance of 200. The seeing spotter is still barred and the blind one
    // cannot help, so the target must come from the shooter's own search.
    weapon->m_properties.targetRange = 250.0f;
    shooter->UpdateWeapon(dt, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, camo);
}

// A weapon still cooling down once its step is over cannot use a target: it gets none (no search), and the
// search comes back in the step its cooldown ends. One that aims on its own keeps its target for the facing.
TEST_F(CTowerSideTest, AWeaponCoolingDownPastItsStepIsGivenNoTarget)
{
    const float dt = 1.0f / 60.0f;
    CZorb *zorb = AddZorb(10.0f, 0.0f);
    CBaseTower *tower = AddTower(0.0f, 0.0f, 50.0f);
    CWeapon *weapon = WeaponAt(*tower, 0);
    // Two and a half steps: 1.5 are left after the first, 0.5 after the second, and the third ends
    // it. The half step keeps rounding of dt from deciding the result.
    weapon->m_properties.cooldownTime = 2.5f * dt;
    weapon->StartCooldown();
    for (const bool expectTarget : {false, false, true})
    {
        // Must be asked before UpdateWeapon, which uses up the step's time and so changes the
        // answer.
        EXPECT_EQ(weapon->ReadsTargetInUpdate(dt), expectTarget);
        tower->UpdateWeapon(dt, weapon, tower->m_weaponSlots[0]);
        EXPECT_EQ(weapon->m_pTarget, expectTarget ? zorb : nullptr);
    }
    EXPECT_EQ(weapon->m_state, CWeapon::kWaiting);

    weapon->m_properties.targetsIndependently = true;
    weapon->StartCooldown();
    // Shows that the weapon has no use for a target in this step, so the target it holds
    // afterwards is due to targetsIndependently alone.
    ASSERT_FALSE(weapon->ReadsTargetInUpdate(dt));
    tower->UpdateWeapon(dt, weapon, tower->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, zorb);
}

// Spotters at the same distance are tried by id, not by their place in the side's list.
TEST_F(CTowerSideTest, SpottersAtTheSameDistanceAreTriedById)
{
    CBaseTower *shooter = AddTower(0.0f, 0.0f, 5.0f);
    CWeapon *weapon = WeaponAt(*shooter, 0);
    weapon->m_properties.canSpotFromOtherTowers = true;
    // The lower id is made first but joins the side's list second, through the order of the loop
    // below; list order and id order thus give different answers.
    auto *lowId = new CBaseTower(m_ids);
    auto *highId = new CBaseTower(m_ids);
    for (CBaseTower *spotter : {highId, lowId})
    {
        spotter->SetSide(&m_side);
        // The spotters stay in the default mode, in which a search of their own finds nothing;
        // that does not stop them from spotting for the shooter.
        auto *eye = new CWeapon(nullptr);
        eye->m_properties.targetRange = 60.0f;
        AddSlot(*spotter, eye);
        m_towers.Add(spotter);
    }
    // Both stand exactly 100 from the shooter, on opposite sides. Each sees only the Zorb 50
    // beyond it (range 60), so the target tells which spotter was tried first.
    lowId->SetPosition(0.0f, 100.0f);
    highId->SetPosition(0.0f, -100.0f);
    CZorb *seenByLow = AddZorb(0.0f, 150.0f);
    AddZorb(0.0f, -150.0f);

    shooter->UpdateWeapon(1.0f / 60.0f, weapon, shooter->m_weaponSlots[0]);
    EXPECT_EQ(weapon->m_pTarget, seenByLow);
}

// Facing 90 degrees, the heading is along +x; the half-arc is pi/4.
TEST_F(CTowerSideTest, ArcTakesTheZorbNearestTheHeadingStrictlyInsideTheArc)
{
    CBaseTower *tower = AddTower(0.0f, 0.0f, 200.0f);
    tower->SetAngle(90.0f);
    CWeapon *weapon = WeaponAt(*tower, 0);
    // The weapon's own mode takes the place of the tower's, which AddTower has set to
    // kTargetFirst.
    weapon->m_properties.hasOwnTargetingMode = true;
    weapon->m_properties.selfTargetMode = CBaseTower::kTargetArc;
    weapon->m_properties.halfTargetingArc = MathHelper::kPi / 4.0f;

    // Exactly 45 degrees off the heading, on the limit itself, so it is left out.
    CZorb *edge = AddZorb(50.0f, 50.0f);
    EXPECT_EQ(tower->FindTarget(weapon, tower->GetPosition(), 200.0f), nullptr);

    // About 26.6 degrees off the heading. The next Zorb has the same angle, and the tie goes to
    // the one listed first. All four lie within the range of 200, so range decides nothing here.
    CZorb *inside = AddZorb(40.0f, 20.0f);
    AddZorb(80.0f, 40.0f); // the same angle, listed later
    AddZorb(-60.0f, 0.0f); // behind
    EXPECT_EQ(tower->FindTarget(weapon, tower->GetPosition(), 200.0f), inside);
    EXPECT_NE(edge, inside);
}

TEST_F(CTowerSideTest, NoneAndSubmergedFindNothingAnyFindsBeyondRange)
{
    CBaseTower *tower = AddTower(0.0f, 0.0f, 10.0f);
    CWeapon *weapon = WeaponAt(*tower, 0);
    CZorb *far = AddZorb(400.0f, 0.0f);
    struct Case
    {
        std::uint32_t mode;
        CZorb *expected;
    };
    // The Zorb is 400 away and the range passed is 10. Modes 512, 1024 and 1 return nothing; 32,
    // 64 and 128 return it regardless of the range.
    const Case cases[] = {{512, nullptr}, {1024, nullptr}, {1, nullptr}, {32, far}, {64, far}, {128, far}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        tower->m_properties.targetingMode = c.mode;
        EXPECT_EQ(tower->FindTarget(weapon, tower->GetPosition(), 10.0f), c.expected);
    }
}
} // namespace TowerBehaviour

namespace TowerSeed
{
TEST(BaseTower, SeedsAreTakenModuloAndNeverZero)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    // The modulus is 2147483647. It leaves 0, which is replaced by 1 just like a given 0;
    // 4294967295 is twice the modulus plus 1 and leaves 1 by itself; 5 is kept as it is.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0u, 1u}, {2147483647u, 1u}, {4294967295u, 1u}, {5u, 5u}};
    for (const auto &[given, kept] : cases)
    {
        tower.SetSeed(given);
        EXPECT_EQ(tower.GetSeed(), kept) << given;
    }
}
} // namespace TowerSeed

namespace TowerEvents
{
using TowerBehaviour::AddSlot;
using TowerBehaviour::EagerWeapon;
using TowerBehaviour::WeaponAt;

// An escape fires the listed slots whose weapon is ready and starts their cooldown; a parent's removal
// removes the child.
TEST(BaseTowerEvents, EscapesFireReadySlotsAndAParentTakesItsChildren)
{
    CEventManager events;
    STowerSide side;
    side.eventManager = &events;
    CTowerIdAllocator ids;
    CBaseTower parent(ids);
    CBaseTower tower(ids);
    tower.SetSide(&side);
    AddSlot(tower, EagerWeapon());
    AddSlot(tower, EagerWeapon());
    tower.m_properties.slotsToFireOnZorbEscape = {0, 1};
    // Waiting is not ready: the slot is listed for escapes, but the event must pass it by.
    WeaponAt(tower, 1)->m_state = CWeapon::kWaiting;
    // Needs the side set before it, since the events arrive through the side's event manager.
    tower.AttachToSide();
    tower.SetParentTower(&parent);

    // Handled within the call: the results are checked straight away, without a Process step.
    events.SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_EQ(WeaponAt(tower, 0)->m_shotsFired, 1u);
    EXPECT_EQ(WeaponAt(tower, 0)->m_state, CWeapon::kCoolingDown);
    EXPECT_EQ(WeaponAt(tower, 1)->m_shotsFired, 0u);

    CBaseTower stranger(ids);
    // The removal of a tower that is not the parent must leave this one alone.
    events.SendEvent(new CTowerRemovedEvent(&stranger, true));
    EXPECT_FALSE(tower.m_removeMe);
    events.SendEvent(new CTowerRemovedEvent(&parent, true));
    EXPECT_TRUE(tower.m_removeMe);
    // The link is dropped along with the removal, so the child holds no pointer to a parent that
    // is going away.
    EXPECT_EQ(tower.GetParent(), nullptr);
}

TEST(BaseTowerUpdate, DurationAndEveryNShots)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    for (int i = 0; i < 4; ++i)
        AddSlot(tower, EagerWeapon());
    tower.m_weaponSlots[3]->m_active = false; // fired only as the every-N-shots volley
    tower.m_properties.slotsToFireEveryNShots = {3};
    tower.m_properties.numberOfShotsToFire = 5;
    // Two steps of 0.05 add up to exactly this, so reaching the duration is enough to end the
    // tower. Its last step still fires, volley included.
    tower.m_properties.duration = 0.1f;

    // Three fired weapons a step: the volley follows the second step (6 >= 5) and the count starts again.
    tower.Process(0.05f);
    EXPECT_EQ(WeaponAt(tower, 3)->m_shotsFired, 0u);
    EXPECT_FALSE(tower.m_removeMe);
    tower.Process(0.05f);
    EXPECT_EQ(WeaponAt(tower, 3)->m_shotsFired, 1u);
    // The count restarts at 0, so neither the one shot above the threshold nor the volley's own
    // shot carries over.
    EXPECT_EQ(tower.GetShotCount(), 0u);
    EXPECT_TRUE(tower.m_removeMe);
}

// An upgrade level of a pad reaches its aircraft, which stop at the last level with it.
TEST(BaseTowerSubTowers, UpgradeLevelsReachTheSubTowers)
{
    CTowerIdAllocator ids;
    CBaseTower pad(ids);
    CAircraft plane(ids);
    // The link has to exist first: the pad passes a level on at the moment it is raised.
    plane.SetOwner(&pad);
    pad.IncrementUpgradeLevel(0);
    pad.IncrementUpgradeLevel(0);
    pad.IncrementUpgradeLevel(1);
    EXPECT_EQ(plane.GetUpgradeLevel(0), 2);
    EXPECT_EQ(plane.GetUpgradeLevel(1), 1);
    // Path 0 goes from 2 to 4, the last level, on the pad and on its plane together.
    for (int i = 0; i < 2; ++i)
        pad.IncrementUpgradeLevel(0);
    EXPECT_EQ(plane.GetUpgradeLevel(0), CBaseTower::kMaxUpgradeLevel);
    // Gives the counted reference back while both towers are still alive.
    plane.SetOwner(nullptr);
}

// Without a sprite's fire position node a tower fires from its centre, whichever way it faces.
TEST(BaseTowerSubTowers, TheFirePositionIsTheCentreWithoutASpriteNode)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetPosition(30.0f, 40.0f);
    tower.SetAngle(135.0f);
    // An exact comparison: any offset turned by the 135 degrees would show.
    EXPECT_EQ(tower.GetFirePosition(), CVec2(30.0f, 40.0f));
}

TEST(BaseTowerSubTowers, ReleasePlaceAndFootprint)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    CBaseTower first(ids);
    CBaseTower second(ids);
    tower.AddSubTower(&first);
    // A null is ignored; it gets no entry in the list, as the comparison below confirms.
    tower.AddSubTower(nullptr);
    tower.AddSubTower(&second);
    tower.SetSubTowersPosition(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(second.GetPosition().y, 20.0f);
    tower.RemoveSubTower(&first);
    EXPECT_EQ(tower.m_subTowers, (std::vector<CBaseTower *> {&second}));
    // Releasing marks the listed towers for removal and empties the list; it does not delete them.
    // The first tower left the list earlier and stays unmarked.
    tower.ReleaseSubTowers();
    EXPECT_TRUE(second.m_removeMe);
    EXPECT_FALSE(first.m_removeMe);
    EXPECT_TRUE(tower.m_subTowers.empty());

    tower.SetPosition(100.0f, 50.0f);
    tower.m_properties.placementWidth = 20.0f;
    tower.m_properties.placementHeight = 10.0f;
    CTowerStatModifier wider;
    // The first number acts as a factor on the width: 20 * 2 = 40. The height has no modifier and
    // stays 10.
    wider.m_placementRect[0] = {2.0f, 0.0f};
    tower.m_modifierStack.AddModifier(wider, 0);
    // The rectangle is given by its corner and centred on the tower after the modifier: x = 100 -
    // 40 / 2 = 80, y = 50 - 10 / 2 = 45.
    const SPlacementRect rect = tower.GetPlacementRect();
    EXPECT_FLOAT_EQ(rect.x, 80.0f);
    EXPECT_FLOAT_EQ(rect.y, 45.0f);
    EXPECT_FLOAT_EQ(rect.w, 40.0f);
    EXPECT_FLOAT_EQ(rect.h, 10.0f);
}

// The target point is reported only in mode 64, at most every half second, and only when it changed.
TEST(BaseTowerTarget, ChangedPointsAreReportedAsOffsets)
{
    // Declared before the side, whose callback refers to it.
    std::vector<CVec2> sent;
    STowerSide side;
    side.sendTargetPosition = [&sent](std::uint32_t, CVec2 offset) { sent.push_back(offset); };
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetSide(&side);
    tower.SetPosition(100.0f, 100.0f);
    tower.m_properties.targetingMode = CBaseTower::kTargetManualActive;
    // A point is available before one has been set: x is 240 for a tower at 100.
    EXPECT_FLOAT_EQ(tower.GetTargetPosition().x, 240.0f);

    // With true the point is taken without being reported: the 0.6 seconds that follow exceed the
    // interval, yet nothing is sent.
    tower.SetTargetPosition(true, 50.0f, 50.0f);
    tower.Process(0.6f);
    EXPECT_TRUE(sent.empty());
    tower.SetTargetPosition(false, 110.0f, 100.0f);
    // Replaces the point set just before it. Only the latest one is sent when the interval is up,
    // as 120 - 100 = 20 from the tower.
    tower.SetTargetPosition(false, 120.0f, 100.0f);
    tower.Process(0.1f);
    EXPECT_TRUE(sent.empty());
    // 0.1 + 0.4 completes the half second, so the waiting change goes out now.
    tower.Process(0.4f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].x, 20.0f);
    // The tower has also turned towards the point, which lies along +x, and that is 90 degrees.
    EXPECT_FLOAT_EQ(tower.GetAngle(), 90.0f);
}
} // namespace TowerEvents

namespace TowerDisplay
{
TEST(BaseTowerDisplay, HighlightEnlargesOnceAndKeepsTheMirror)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetHighlighted(true); // no graphic: nothing
    EXPECT_FALSE(tower.IsHighlighted());

    tower.m_properties.canSwitchHand = true;
    // The graphic has to be there before the next calls, which change its scale.
    tower.SetGraphic(new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr));
    tower.SwitchHand();
    EXPECT_TRUE(tower.m_mirrored);
    tower.SetHighlighted(true);
    // The repeated call must not enlarge again, which would give 1.1025. The mirror is the
    // negative sign of x, so the scale becomes -1.05 and later returns to -1, not to 1.
    tower.SetHighlighted(true);
    EXPECT_FLOAT_EQ(tower.GetGraphic()->GetScale().x, -1.05f);
    EXPECT_FLOAT_EQ(tower.GetGraphic()->GetScale().y, 1.05f);
    tower.SetHighlighted(false);
    EXPECT_FLOAT_EQ(tower.GetGraphic()->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(tower.GetGraphic()->GetScale().y, 1.0f);

    tower.m_properties.canSwitchHand = false;
    // Without canSwitchHand the call does nothing, so the earlier mirroring stays.
    tower.SwitchHand();
    EXPECT_TRUE(tower.m_mirrored);
}
} // namespace TowerDisplay
