/*
 * Tests how a network game controller applies a peer's records to its match side, and how the tick
 * guard judges the peer's clock. Most tests declare a loadout, post a tower for later records to
 * act on, post the record in question and then read the side's state. Refusals are usually checked
 * from two ends: the state has not moved, and a log line or an analytics event tells why. Derived
 * fixtures add a power definition or a pad with one aircraft. The closing tests call the guard
 * directly, without a side or a stream.
 */
#include "Game/Match/Side/NetworkGameController.h"

#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/GameTime.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "NetworkControllerFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace
{
using namespace FlagNames;

// Counts one kind of event on a manager.
template <class T> class CEventTally : public CObserver<T>
{
public:
    // Subscribes at once, so the tally must be made before the post it is meant to count. The base
    // is named in full because it depends on the template argument.
    explicit CEventTally(CEventManager *events) { CObserver<T>::Subscribe(events); }
    void HandleEvent(T *, bool &) override { ++count; }
    int count = 0;
};

// This controller needs nothing beyond the side index and the delegate, so the constructor can
// make it and each test starts with it subscribed.
class CNetworkControllerTest : public TControllerFixture<CNetworkGameController>
{
protected:
    CNetworkControllerTest() { MakeController(); }

    // A record that is accepted once the type is in the loadout and the id is free. Refusal tests
    // change one field of it, so the refusal can be put down to that field. Levels and sub-tower
    // ids are left at their defaults.
    SOpponentBuiltATower Built(std::int32_t id, std::uint64_t type = TowerType::kTestTower)
    {
        SOpponentBuiltATower record;
        record.TowerID = id;
        record.TowerType = type;
        record.Position = CVec2(30.0f, 40.0f);
        record.RandSeed = 7;
        record.MoneySpent = 120;
        return record;
    }
};

TEST_F(CNetworkControllerTest, ABuiltTowerTakesTheSentIdSeedAndMoneyAndReplaysItsLevels)
{
    CEventTally<CTowerUpgradedEvent> upgrades(m_side->m_pEventManager);
    DeclareTowers({TowerName(TowerType::kTestTower)});
    SOpponentBuiltATower record = Built(9);
    // A negative seed is read as unsigned: -5 becomes 4294967291, and taking off 2147483647 leaves
    // the 2147483644 expected below.
    record.RandSeed = -5;
    record.MoneySpent = 700;
    record.Levels = {2, 3};

    Post<eNET_OpponentBuiltATower>(record);

    const CBaseTower *tower = Tower(9);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetSeed(), 2147483644u);
    EXPECT_EQ(tower->GetPosition(), CVec2(30.0f, 40.0f));
    EXPECT_EQ(tower->GetUpgradeLevel(0), 2);
    EXPECT_EQ(tower->GetUpgradeLevel(1), 3);
    // Levels are replayed one step at a time, so {2, 3} gives 2 + 3 = 5 upgrade events.
    EXPECT_EQ(upgrades.count, 5);
    // The sent 700 is the tower's total; replaying five upgrades adds nothing to it.
    EXPECT_EQ(tower->m_moneySpent, 700u);
}

// Nothing but bytes passes from the sending half to the receiving half, so this also covers the
// written form of the record, which the tests that post records directly skip.
TEST_F(CNetworkControllerTest, RecordsArriveAsTheOtherDeviceSentThem)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    SOpponentBuiltATower record = Built(12);
    record.Levels = {1, 0};
    std::ostringstream bytes;
    record.WriteBinary(bytes);
    const LegacyNet::CGameEventNetworkMessage message(bytes.str());
    CNetworkMessage received;
    received.SetBytes(message.GetBytes());

    // The translator sends the event on the stream it is given. That is the fixture's stream, so
    // the controller handles the record as if it had been posted.
    EXPECT_TRUE(NetworkMessageTranslator(&m_stream, received, LegacyNet::CGameNetTickMessage()));

    ASSERT_NE(Tower(12), nullptr);
    EXPECT_EQ(Tower(12)->GetUpgradeLevel(0), 1);
    EXPECT_EQ(Tower(12)->GetSeed(), 7u);
}

// A tower at (30, 40) starts with a target next to it, not on it: active manual mode takes one
// unit off y and gives (30, 39), passive manual mode adds one to x and gives (31, 40). The recipe
// is switched between the posts because it is read when the tower is made.
TEST_F(CNetworkControllerTest, ManualTargetingTowersGetAPointOneUnitOff)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    m_recipe.targetingMode = CBaseTower::kTargetManualActive;
    Post<eNET_OpponentBuiltATower>(Built(1));
    m_recipe.targetingMode = CBaseTower::kTargetManualPassive;
    Post<eNET_OpponentBuiltATower>(Built(2));

    EXPECT_EQ(Tower(1)->GetTargetPosition(), CVec2(30.0f, 39.0f));
    EXPECT_EQ(Tower(2)->GetTargetPosition(), CVec2(31.0f, 40.0f));
}

TEST_F(CNetworkControllerTest, TowerRecordsThatDoNotFitTheSideAreRefusedAndReported)
{
    const std::string testTower = TowerName(TowerType::kTestTower);
    DeclareTowers({testTower});
    // Tower 3 stands before the cases run, since the duplicate id and the sub-tower id in use both
    // need an id that is taken.
    Post<eNET_OpponentBuiltATower>(Built(3));
    ASSERT_NE(Tower(3), nullptr);

    struct SCase
    {
        const char *what;
        SOpponentBuiltATower record;
        bool placeable;
        const char *reason;
    };
    SOpponentBuiltATower notInLoadout = Built(4, TowerType::kIceTower);
    // Two type flags in one value. The expected reason is "type" and not "loadout", although one
    // of the two is outside the loadout as well.
    SOpponentBuiltATower twoTypes = Built(4, TowerType::kTestTower | TowerType::kIceTower);
    SOpponentBuiltATower duplicate = Built(3);
    SOpponentBuiltATower negativeId = Built(-2);
    SOpponentBuiltATower subTowerInUse = Built(4);
    subTowerInUse.SubTowerIDs = {3};
    // Id 5 is free, so the repeat within the list is the sole ground for refusal.
    SOpponentBuiltATower repeatedSubTowers = Built(4);
    repeatedSubTowers.SubTowerIDs = {5, 5};
    SOpponentBuiltATower negativeMoney = Built(4);
    negativeMoney.MoneySpent = -100;
    SOpponentBuiltATower notANumber = Built(4);
    notANumber.Position.x = std::numeric_limits<float>::quiet_NaN();
    // Except for the duplicate and the negative id, the cases use the free id 4, so a wrongly
    // accepted tower would show in the object count. Such a tower would also spoil the cases after
    // it.
    const SCase cases[] = {
        {"out of loadout", notInLoadout, true, "loadout"},
        {"several types", twoTypes, true, "type"},
        {"duplicate id", duplicate, true, "id"},
        {"negative id", negativeId, true, "id"},
        {"sub-tower id in use", subTowerInUse, true, "id"},
        {"sub-tower ids repeated", repeatedSubTowers, true, "id"},
        {"negative money", negativeMoney, true, "money"},
        {"position not a number", notANumber, true, "position"},
        {"unplaceable", Built(4), false, "placement"},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.what);
        // Made anew for each case, so that exactly one event is expected and none is carried over
        // from the case before.
        CAnalyticsCapture analytics;
        CLogCapture log;
        // With true the tower may stand anywhere, which keeps placement out of the cases that test
        // another field.
        m_recipe.placeableAnywhere = test.placeable;
        const std::size_t before = m_side->m_pTowerManager->GetObjects().size();

        Post<eNET_OpponentBuiltATower>(test.record);

        EXPECT_EQ(m_side->m_pTowerManager->GetObjects().size(), before);
        ASSERT_EQ(analytics.Names(), std::vector<std::string>({"opponentTowerRefused"}));
        // The reason is the last value of the event, so back() finds it whatever stands before it.
        EXPECT_EQ(analytics.events[0].second.back(), std::make_pair(std::string("reason"), std::string(test.reason)));
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
}

// A one-use tower (an agent) is not in the loadout: it stands while the side holds one, and takes it.
TEST_F(CNetworkControllerTest, AOneUseTowerOutsideTheLoadoutStandsOnlyWhileTheSideHoldsOne)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    // One ice tower in the inventory and none in the loadout. The first record uses it up, taking
    // the count from 1 to 0, so the second record of the same type fails with the reason
    // "loadout".
    m_profile.AddInventoryTower(TowerType::kIceTower, 1);
    Post<eNET_OpponentBuiltATower>(Built(1, TowerType::kIceTower));
    ASSERT_NE(Tower(1), nullptr);
    EXPECT_EQ(m_profile.GetInventoryTowerCount(TowerType::kIceTower), 0);
    CAnalyticsCapture analytics;
    Post<eNET_OpponentBuiltATower>(Built(2, TowerType::kIceTower));
    EXPECT_EQ(Tower(2), nullptr);
    ASSERT_EQ(analytics.Names(), std::vector<std::string>({"opponentTowerRefused"}));
    EXPECT_EQ(analytics.events[0].second.back(), std::make_pair(std::string("reason"), std::string("loadout")));
}

// No loadout is declared here, so the names in the side's profile decide: the ice tower is in them
// and stands, the test tower is not and is refused.
TEST_F(CNetworkControllerTest, WithoutADeclaredLoadoutTheSidesOwnLoadoutCounts)
{
    m_profile.m_loadoutTowerNames = {TowerName(TowerType::kIceTower)};
    Post<eNET_OpponentBuiltATower>(Built(1));
    Post<eNET_OpponentBuiltATower>(Built(2, TowerType::kIceTower));

    EXPECT_EQ(Tower(1), nullptr);
    EXPECT_NE(Tower(2), nullptr);
}

TEST_F(CNetworkControllerTest, AManualPointRetargetsEveryPassiveManualTowerItDoesNotHit)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    m_recipe.targetingMode = CBaseTower::kTargetManualPassive;
    // Tower ids double as indexes here: towers 0 and 1 lie away from the point aimed at, tower 2
    // lies exactly on it.
    const CVec2 positions[] = {{0, 0}, {200, 0}, {100, 100}};
    for (std::int32_t id = 0; id < 3; ++id)
    {
        SOpponentBuiltATower record = Built(id);
        record.Position = positions[id];
        Post<eNET_OpponentBuiltATower>(record);
    }
    // Tower 3 is not in a manual mode and so must be left out of the retargeting.
    m_recipe.targetingMode = CBaseTower::kTargetFirst;
    SOpponentBuiltATower other = Built(3);
    other.Position = CVec2(300, 300);
    Post<eNET_OpponentBuiltATower>(other);
    // Target points are checked against the board, so it has to be large enough for (100, 100)
    // before the aim is posted.
    m_side->m_pMap->SetBoard({-500.0f, 500.0f, -500.0f, 500.0f});

    // From tower 0, a point right on tower 2.
    SOpponentTargetPositionChanged aim;
    aim.TowerID = 0;
    // The position is an offset from the sending tower. Tower 0 stands at (0, 0), so here the
    // offset and the point on the map are the same.
    aim.Position = CVec2(100, 100);
    Post<eNET_OpponentTargetPositionChanged>(aim);

    EXPECT_EQ(Tower(0)->GetTargetPosition(), CVec2(100, 100));
    EXPECT_EQ(Tower(1)->GetTargetPosition(), CVec2(100, 100));
    // Aiming at its own position would give tower 2 no direction. It ends at (101, 100), the same
    // point one unit off that a passive manual tower gets when it is built.
    EXPECT_EQ(Tower(2)->GetTargetPosition(), CVec2(101, 100));
    EXPECT_NE(Tower(3)->GetTargetPosition(), CVec2(100, 100));
}

// The three weapons differ only in type and could otherwise all be fired by hand, so the type
// alone keeps the first two ready while the machine gun goes to waiting. Slots 3 and -1 lie
// outside the list on either side and must do nothing.
TEST_F(CNetworkControllerTest, RedeployAndOverclockAbilitiesComeOnlyWithTheirOwnRecords)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    Post<eNET_OpponentBuiltATower>(Built(0));
    CBaseTower *tower = Tower(0);
    for (const std::uint32_t type : {WeaponName::kRedeploy, WeaponName::kOverclock, WeaponName::kMachineGun})
    {
        auto *weapon = new CWeapon(m_side.get());
        weapon->m_properties.typeIndex = type;
        // Without this the weapon would need a target, and there is none in this test.
        weapon->m_properties.requiresTargetToFire = false;
        weapon->m_properties.manuallyFired = true;
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
    }
    for (std::int32_t slot : {0, 1, 2, 3, -1})
    {
        SOpponentUsedAbility ability;
        ability.TowerID = 0;
        ability.Slot = slot;
        Post<eNET_OpponentUsedAbility>(ability);
    }

    EXPECT_EQ(tower->m_weaponSlots[0]->GetWeapon()->m_state, CWeapon::kReady);
    EXPECT_EQ(tower->m_weaponSlots[1]->GetWeapon()->m_state, CWeapon::kReady);
    EXPECT_EQ(tower->m_weaponSlots[2]->GetWeapon()->m_state, CWeapon::kWaiting);
}

TEST_F(CNetworkControllerTest, AForgedOverclockIsRefused)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    Post<eNET_OpponentBuiltATower>(Built(0));
    CBaseTower *tower = Tower(0);
    auto *weapon = new CWeapon(m_side.get());
    weapon->m_properties.typeIndex = WeaponName::kOverclock;
    weapon->AttachToTower(tower, false);
    tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
    // The final check looks for an unchanged state, which proves something only if the weapon was
    // ready to begin with.
    ASSERT_EQ(weapon->m_state, CWeapon::kReady);

    struct Case
    {
        std::int32_t tower;
        CVec2 offset;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // An unknown tower, offsets that are not finite, and a point off the board (the map has none loaded).
    for (const Case &c : {Case {5, CVec2()}, Case {-1, CVec2()}, Case {0, CVec2(inf, 0.0f)},
                          Case {0, CVec2(0.0f, std::nanf(""))}, Case {0, CVec2(1.0e6f, 0.0f)}, Case {0, CVec2()}})
    {
        SOpponentOverclock record;
        record.TowerID = c.tower;
        record.Position = c.offset;
        Post<eNET_OpponentOverclock>(record);
    }
    // Checked once after all the records: had one of them been accepted, the weapon would not be
    // expected to be ready still.
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);
}

TEST_F(CNetworkControllerTest, OnlyATargetingModeTheTowerOffersIsTaken)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    Post<eNET_OpponentBuiltATower>(Built(0));
    CBaseTower *tower = Tower(0);
    tower->SetAvailableTargetingModes({CBaseTower::kTargetFirst, CBaseTower::kTargetStrong});
    // The one offered mode goes first, so each later value could show itself only by overwriting
    // it. Last is a real mode but not one this tower offers, and -1 is possible because the field
    // is signed.
    for (const std::int32_t mode : {static_cast<std::int32_t>(CBaseTower::kTargetStrong), -1, 3, 1024,
                                    static_cast<std::int32_t>(CBaseTower::kTargetLast)})
    {
        SOpponentTowerTargetModeChanged record;
        record.TowerID = 0;
        record.TargetMode = mode;
        Post<eNET_OpponentTowerTargetModeChanged>(record);
    }
    EXPECT_EQ(tower->m_properties.targetingMode, CBaseTower::kTargetStrong);
}

TEST_F(CNetworkControllerTest, UpgradesOfAnUnknownTowerOnlyLeaveTheirCrashReportValue)
{
    SOpponentUpgradedATower record;
    record.TowerID = 40;
    record.Levels = {1, 2};
    Post<eNET_OpponentUpgradedATower>(record);
    // No tower 40 exists, so the levels are not applied, but they are still written down, each in
    // its own brackets.
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("OpponentUpgradedATower.Levels"), "[1][2]");

    DeclareTowers({TowerName(TowerType::kTestTower)});
    Post<eNET_OpponentBuiltATower>(Built(1));
    record.TowerID = 1;
    record.Levels = {0, 0};
    // The tower was built with seed 7. The upgrade record brings its own seed, and a zero is
    // stored as 1, so the check below also shows that the old seed was replaced. Levels {0, 0}
    // leave nothing to raise.
    record.RandSeed = 0;
    Post<eNET_OpponentUpgradedATower>(record);
    EXPECT_EQ(Tower(1)->GetUpgradeLevel(0), 0);
    EXPECT_EQ(Tower(1)->GetSeed(), 1u);
}

TEST_F(CNetworkControllerTest, CollectionsOfCollectablesNotYetMadeWaitInThePendingList)
{
    auto *collectable = new CCollectableTask();
    collectable->m_typeIndex = TaskType::kCollectable;
    collectable->m_collectableId = 5;
    m_side->m_pWeaponTaskManager->Add(collectable);
    SOpponentCollectedCollectable record;
    // Id 5 belongs to the collectable added above and is taken at once; id 9 has no collectable
    // yet and has to wait.
    record.CollectableIDs = {5, 9};

    Post<eNET_OpponentCollectedCollectable>(record);

    EXPECT_FALSE(collectable->m_available);
    EXPECT_EQ(m_side->m_pWeaponTaskManager->GetPendingCollectables(), std::vector<std::uint64_t>({9}));
}

// Ids outside this round and the two before are dropped; one message gives at most its limit and the pending
// list stops at its own.
TEST_F(CNetworkControllerTest, CollectedIdsAreCutAndAgedBeforeTheyAreKept)
{
    // The round sits above the low 16 bits and the serial within them: round 6 with serial 1 is 6
    // * 65536 + 1 = 393217.
    const auto id = [](std::uint64_t round, std::uint64_t serial) { return round << 16 | serial; };
    m_profile.m_round = 6;
    SOpponentCollectedCollectable record;
    // In round 6 the accepted rounds are 4 to 6. Round 3 is too old and round 7 has not come yet,
    // so two of the four ids are kept.
    record.CollectableIDs = {id(6, 1), id(4, 2), id(3, 3), id(7, 4)};
    Post<eNET_OpponentCollectedCollectable>(record);
    EXPECT_EQ(m_side->m_pWeaponTaskManager->GetPendingCollectables(), std::vector<std::uint64_t>({id(6, 1), id(4, 2)}));

    // Far more ids than a message may give. Serials above 65535 would reach into the round bits,
    // so the check below looks at the front part of the list, where the round is still 6.
    record.CollectableIDs.resize(1000000);
    for (std::size_t n = 0; n < record.CollectableIDs.size(); ++n)
        record.CollectableIDs[n] = id(6, 100 + n);
    Post<eNET_OpponentCollectedCollectable>(record);
    // Sending the same record again must neither push the list past its limit nor change its last
    // entry.
    Post<eNET_OpponentCollectedCollectable>(record);
    const std::vector<std::uint64_t> &pending = m_side->m_pWeaponTaskManager->GetPendingCollectables();
    EXPECT_EQ(pending.size(), CWeaponTaskManager::kMaxPendingCollectables);
    // Two ids from the first record are already waiting, so the entry at index k comes from n = k
    // - 2. The last index is the maximum less 1, which makes n the maximum less 3.
    EXPECT_EQ(pending.back(), id(6, 100 + CWeaponTaskManager::kMaxPendingCollectables - 3));
}

TEST_F(CNetworkControllerTest, IncomeIsPaidOnceAnIntervalHasRun)
{
    CEventTally<CCashBonusGiven> payments(m_side->m_pEventManager);
    m_profile.SetIncome(10.0);
    // One step covers the whole interval of 5 seconds: the income of 10 is paid once and the timer
    // is back at 0.
    m_controller->StepUpdate(GameTime {5.0f});
    EXPECT_EQ(payments.count, 1);
    EXPECT_EQ(m_controller->GetIncomeTimer(), 0.0);
    EXPECT_EQ(m_profile.m_money, 10.0);

    // The timer runs 2.5, then 5.0, which pays and starts again, then 2.5. That makes two payments
    // in all with half an interval left over. These numbers are exact in floating point, so the
    // checks can compare for equality.
    for (int step = 0; step < 3; ++step)
        m_controller->StepUpdate(GameTime {2.5f});
    EXPECT_EQ(payments.count, 2);
    EXPECT_EQ(m_controller->GetIncomeTimer(), 2.5);
}

// The other device's money and income reach the side's profile; the income arrives with its multiplier.
// A value that is not finite or out of bounds drops the whole record.
TEST_F(CNetworkControllerTest, EconomyRecordsSetMoneyAndIncomeWhenTheirValuesAreSane)
{
    m_profile.SetIncomeMultiplier(2.0f);
    SOpponentEcoData record;
    record.Cash = 1234.0;
    record.Income = 300.0;
    Post<eNET_OpponentEcoData>(record);
    EXPECT_EQ(m_profile.m_money, 1234.0);
    // The sent 300 already contains the multiplier of 2, so the profile holds 300 / 2 = 150.
    // Storing 300 would apply the multiplier twice.
    EXPECT_EQ(m_profile.GetIncome(), 150.0);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tooMuch = CNetworkGameController::kMaxSyncedAmount * 2.0;
    // In most pairs just one value is bad and the other is a plain 10. A record applied by halves
    // would therefore show up as a 10 in the money or in the income.
    const std::pair<double, double> refused[] = {{nan, 10.0}, {10.0, nan},     {inf, 10.0}, {10.0, -inf},
                                                 {-1.0, 10.0}, {tooMuch, 10.0}, {10.0, tooMuch}};
    for (const auto &[cash, income] : refused)
    {
        record.Cash = cash;
        record.Income = income;
        Post<eNET_OpponentEcoData>(record);
        EXPECT_EQ(m_profile.m_money, 1234.0) << cash << " " << income;
        EXPECT_EQ(m_profile.GetIncome(), 150.0) << cash << " " << income;
    }
}

// What this side took from a player-damage firing of side 0 waits on side 0's task manager for that firing;
// a record without a firing or with a negative drain is dropped with a log line.
TEST_F(CNetworkControllerTest, PlayerDamageRecordsWaitForTheirFiringOnTheOtherSide)
{
    EXPECT_TRUE(m_side->m_taskSide.decidedOnPeer) << "a network controller's side is played on the other device";
    CWeaponTaskManager firingTasks;
    SWeaponTaskSide firing;
    // Side 0 consists of no more than a task manager, which is all the record needs in order to
    // wait there.
    firing.weaponTaskManager = &firingTasks;
    SMatchSides match;
    match.sides[0] = &firing;
    match.sides[1] = &m_side->m_taskSide;
    m_side->m_taskSide.sideIndex = kSide;
    m_side->m_taskSide.match = &match;

    CLogCapture log;
    SOpponentPlayerDamage record;
    // Damage id 0 stands for a record without a firing, so it is dropped although its drain is
    // valid.
    record.DamageID = 0;
    record.Drain = 2;
    Post<eNET_OpponentPlayerDamage>(record);
    record.DamageID = 3;
    // Here the firing is named and the drain is wrong, so the two dropped records fail for
    // different reasons.
    record.Drain = -1;
    Post<eNET_OpponentPlayerDamage>(record);
    EXPECT_EQ(log.Count("Dropped a player-damage record"), 2u) << log.Text();
    record.Drain = 2;
    Post<eNET_OpponentPlayerDamage>(record);
    // Starts at a value the record does not hold, so the 2 read below must have been written by
    // the call.
    std::int32_t drain = -1;
    // Nothing waits for firing 1; the drain was filed under firing 3 and can be taken there only.
    EXPECT_FALSE(firingTasks.TakePlayerDamageDrain(1, drain));
    EXPECT_TRUE(firingTasks.TakePlayerDamageDrain(3, drain));
    EXPECT_EQ(drain, 2);
    // The match and side 0 are locals of this test while the side lives on in the fixture, so the
    // pointer must be cleared before they go. The checks above are all EXPECT, which lets the test
    // run on to this line after a failure.
    m_side->m_taskSide.match = nullptr;
}

// The delegate list is compared as a whole: three events arrive in the order they were sent, each
// marked with side 1. The sync record is not among them, because its lives go straight into the
// profile.
TEST_F(CNetworkControllerTest, MatchEventsGoToTheDelegateWithTheSide)
{
    Post<eNET_OpponentDied>(SNetworkEventData(eNET_OpponentDied));
    Post<eNET_OpponentSentZorbWave>(SOpponentSentZorbWave());
    Post<eNET_OpponentActivatedTowerBoost>(SOpponentActivatedTowerBoost());
    SOpponentSyncRetrieved lives;
    lives.Lives = 17;
    Post<eNET_OpponentSyncRetrieved>(lives);

    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"Died:1", "Wave:1", "TowerBoost:1"}));
    EXPECT_EQ(m_profile.m_lives, 17);
}

// Two different managers are involved. The hand change goes out on the side's event manager, and
// as the controller plays side 1 it is the event of hand 1; the statistics event goes out on the
// network stream the controller listens to.
TEST_F(CNetworkControllerTest, CardHandsAndLiveStatisticsGoOutOnTheirManagers)
{
    CEventTally<CCardHandChangedEvent0> hand0(m_side->m_pEventManager);
    CEventTally<CCardHandChangedEvent1> hand1(m_side->m_pEventManager);
    CEventTally<CLiveStatsChangedEvent> stats(&m_stream);
    Post<eNET_OpponentCardsChanged>(SOpponentCardsChanged());
    Post<eNET_SpectatorStats>(SSpectatorStats());

    EXPECT_EQ(hand0.count, 0);
    EXPECT_EQ(hand1.count, 1);
    EXPECT_EQ(stats.count, 1);
}

// The stream outlives the controller here. A subscription left behind would have the stream call
// an observer that is already destroyed.
TEST_F(CNetworkControllerTest, NoSubscriptionOutlivesTheController)
{
    m_controller.reset();
    Post<eNET_OpponentDied>(SNetworkEventData(eNET_OpponentDied));
    EXPECT_TRUE(m_delegate.calls.empty());
}

// A controller may be made with neither a delegate nor a stream, and its clock still runs: one
// step of 1 second fills the interval of 1 second and pays the income of 3.
TEST(NetworkGameControllerWithoutDelegate, EventsChangeNothingAndIncomeIsStillPaid)
{
    CTestMatchSide side;
    CGameProfile profile {SGameProfileSide {}};
    CGameRules rules {SGameRulesInfo {}};
    rules.m_values.giveCashTimer = 1.0f;
    side->m_pGameProfile = &profile;
    side->m_pGameRules = &rules;
    profile.SetIncome(3.0);
    CNetworkGameController controller(0, nullptr);
    controller.SetSystemPointers(side.get());
    controller.Subscribe(nullptr);
    CEventManager stream;
    const SNetworkEventData died(eNET_OpponentDied);
    stream.SendEvent(new CGameNetworkEvent<eNET_OpponentDied>(&died));

    controller.StepUpdate(GameTime {1.0f});

    EXPECT_EQ(profile.m_money, 3.0);
    // The profile and the rules are declared after the side and are destroyed first, so the side
    // must let go of them here, as the fixture's destructor does for its own.
    side->m_pGameProfile = nullptr;
    side->m_pGameRules = nullptr;
}

// Adds a power factory that reads one definition, "Bounty", from a test folder. The power targets
// the opponent and the controller plays side 1, so 0 is the correct target side.
class CControllerPowerTest : public CNetworkControllerTest
{
protected:
    CControllerPowerTest()
    {
        auto *powers = new CPowerFactory();
        powers->Equip(nullptr, nullptr, m_folder.FileIO());
        m_side->m_pPowerFactory = powers;
        // Written after Equip has been given the folder's file access, so the factory has to find
        // the definition when it is asked for the power. It must be there before the first Play.
        m_folder.Write(std::string(CPowerFactory::kDefinitionFolder) + "Bounty.power",
                       R"({"TypeName": "Bounty", "Icon": "i", "TargetingSide": "Opponent", "TargetingMode": "First"})");
        // The side's own loadout counts as long as no other is declared, so a test can change what
        // is allowed by assigning this field.
        m_profile.m_loadoutPowerNames = {"Bounty"};
    }

    void Play(std::int32_t targetSide)
    {
        SOpponentPlayedAPower record;
        record.PowerType = PowerName::kBounty;
        record.TargetSide = targetSide;
        Post<eNET_OpponentPlayedAPower>(record);
    }

    CDefinitionFolder m_folder;
};

TEST_F(CControllerPowerTest, PowersForTheWrongSideOrOutsideTheLoadoutAreRefusedAndReported)
{
    CAnalyticsCapture analytics;
    CLogCapture log;
    // The power is in the loadout here, so the target side is the one thing wrong with it.
    Play(kSide);
    EXPECT_TRUE(log.Contains("Opponent playing a power targeting incorrect side: 'Bounty'.")) << log.Text();

    // Now the target side is right and the loadout is wrong, which keeps the two grounds for
    // refusal apart.
    m_profile.m_loadoutPowerNames = {"Tax"};
    Play(0);
    EXPECT_TRUE(log.Contains("Opponent playing a power they do not have in loadout: 'Bounty'.")) << log.Text();

    ASSERT_EQ(analytics.Names(),
              std::vector<std::string>({"opponentPlayedPowerWrongSide", "opponentPlayedPowerNotInLoadout"}));
    const CAnalyticsCapture::tValues wrongSide = {
        {"powerType", "Bounty"}, {"powerTargetMode", "2"}, {"selfSide", "1"}, {"targetSide", "1"}};
    EXPECT_EQ(analytics.events[0].second, wrongSide);
    EXPECT_EQ(analytics.events[1].second, CAnalyticsCapture::tValues({{"powerType", "Bounty"}}));
    // That line comes from the factory. Its absence shows that the controller stopped both powers
    // before handing them on.
    EXPECT_FALSE(log.Contains("Received power refused"));
}

// This side has no match, so the factory refuses whatever reaches it. Its "no match" line serves
// as proof that a power has passed the controller's own checks.
TEST_F(CControllerPowerTest, PowersThatPassGoToTheFactorysBoundaryAndCardMatchesSkipTheLoadout)
{
    CLogCapture log;
    Play(0);
    EXPECT_EQ(log.Count("Received power refused: no match"), 1u) << log.Text();

    // With an empty loadout the power would normally be refused. Because the match uses cards the
    // loadout is not asked, and the count of factory lines goes from 1 to 2.
    m_profile.m_loadoutPowerNames.clear();
    m_rules.m_values.useCards = true;
    Play(0);
    EXPECT_EQ(log.Count("Received power refused: no match"), 2u) << log.Text();
}

// "Bounty" is still in the side's own loadout from the constructor. Its refusal shows that the
// declared list takes the place of that loadout and is not added to it.
TEST_F(CControllerPowerTest, ADeclaredLoadoutReplacesTheSidesOwn)
{
    SOpponentDeclaredLoadout loadout;
    loadout.PowerLoadout = {"Tax"};
    Post<eNET_OpponentDeclaredLoadout>(loadout);
    CAnalyticsCapture analytics;
    Play(0);
    EXPECT_EQ(analytics.Names(), std::vector<std::string>({"opponentPlayedPowerNotInLoadout"}));
}

TEST_F(CNetworkControllerTest, TicksLagAtMostASecondAndImplausibleOnesEndTheMatch)
{
    auto tick = [this](double peerTime)
    {
        SGameNetTick record;
        record.Tick.GameTime = peerTime;
        Post<eNET_GameNetTick>(record);
    };
    m_profile.m_matchClock = 10.0;
    // Half a second behind the match clock is within the limit, so the time is passed on
    // unchanged.
    tick(9.5);
    tick(3.0); // goes back: dropped
    m_profile.m_matchClock = 12.0;
    // The tick is 12.0 - 9.6 = 2.4 seconds behind. The lag is cut to one second, so the delegate
    // gets 11.0.
    tick(9.6);
    EXPECT_EQ(m_delegate.tickTimes, std::vector<double>({9.5, 11.0}));

    // From here every tick lags by more than four seconds.
    for (double clock = 20.0; clock <= 40.0; clock += 2.0)
    {
        m_profile.m_matchClock = clock;
        // The clock runs over eleven values from 20 to 40 and each tick is 5 seconds behind. Ten
        // ticks are still applied; the eleventh, 20 seconds after the first, is reported as a
        // desync and not passed on.
        tick(clock - 5.0);
    }
    ASSERT_FALSE(m_delegate.calls.empty());
    EXPECT_EQ(m_delegate.calls.back(), "Desync:1");
    EXPECT_EQ(m_delegate.tickTimes.size(), 2u + 10u);
    m_profile.m_matchClock = 50.0;
    // A tick that is exactly on time follows the desync. It must not lead to a second report.
    tick(50.0);
    EXPECT_EQ(std::count(m_delegate.calls.begin(), m_delegate.calls.end(), "Desync:1"), 1);
}
// The tower's planes are queued while it is being made, before the checks on the sub-tower ids and
// the placement. Each refusal must therefore empty the queue too, or planes would be left whose
// owner is gone.
TEST_F(CNetworkControllerTest, ARefusedTowerTakesItsQueuedAircraftWithIt)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    m_recipe.aircraft = 2;
    // Held as a reference, so it shows the queue as it is at each check and not as it was here.
    const std::vector<CBaseTower *> &queued = m_side->m_pAircraftManager->GetBeginPlaced();
    struct SCase
    {
        const char *what;
        std::vector<std::int32_t> subTowerIds;
        bool placeable;
        const char *reason;
    };
    const SCase cases[] = {
        {"a sub-tower id repeated", {20, 20}, true, "id"},
        {"a sub-tower id in the created towers' range", {20, -3}, true, "id"},
        {"unplaceable", {20, 21}, false, "placement"},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.what);
        CAnalyticsCapture analytics;
        m_recipe.placeableAnywhere = test.placeable;
        SOpponentBuiltATower record = Built(4);
        record.SubTowerIDs = test.subTowerIds;
        Post<eNET_OpponentBuiltATower>(record);

        EXPECT_EQ(Tower(4), nullptr);
        EXPECT_TRUE(queued.empty());
        EXPECT_TRUE(m_side->m_pAircraftManager->GetObjects().empty());
        ASSERT_EQ(analytics.Names(), std::vector<std::string>({"opponentTowerRefused"}));
        EXPECT_EQ(analytics.events[0].second.back(), std::make_pair(std::string("reason"), std::string(test.reason)));
    }
    // The same ids 4 and 20 are used once more and now accepted, so the refusals before have left
    // none of them taken.
    m_recipe.placeableAnywhere = true;
    SOpponentBuiltATower record = Built(4);
    record.SubTowerIDs = {20, 21};
    Post<eNET_OpponentBuiltATower>(record);
    ASSERT_NE(Tower(4), nullptr);
    ASSERT_EQ(Tower(4)->m_subTowers.size(), 2u);
    EXPECT_EQ(Tower(4)->m_subTowers[1]->GetId(), 21u);
}

// Three planes but only two sent ids: the first two take the ids in order along with the tower's
// seed 7, while the third keeps the id and seed it was made with.
TEST_F(CNetworkControllerTest, AShortSubTowerListLetsTheOtherAircraftKeepTheirOwnAndAllOfThemFly)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    m_recipe.aircraft = 3;
    SOpponentBuiltATower record = Built(4);
    record.SubTowerIDs = {20, 21};
    Post<eNET_OpponentBuiltATower>(record);

    const CBaseTower *pad = Tower(4);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->m_subTowers.size(), 3u);
    EXPECT_EQ(pad->m_subTowers[0]->GetId(), 20u);
    EXPECT_EQ(pad->m_subTowers[1]->GetId(), 21u);
    EXPECT_EQ(pad->m_subTowers[0]->GetSeed(), 7u);
    EXPECT_NE(pad->m_subTowers[2]->GetId(), 20u);
    EXPECT_NE(pad->m_subTowers[2]->GetId(), 21u);
    EXPECT_NE(pad->m_subTowers[2]->GetSeed(), 7u);
    // Added, none left waiting, each set off round the pad.
    const CAircraftManager &aircraft = *m_side->m_pAircraftManager;
    // An empty queue together with three objects means that the planes have moved from waiting to
    // flying, including the one without a sent id.
    EXPECT_TRUE(aircraft.GetBeginPlaced().empty());
    ASSERT_EQ(aircraft.GetObjects().size(), 3u);
    for (const CBaseTower *tower : aircraft.GetObjects())
    {
        // The manager lists its aircraft as plain towers, so the flight values need a cast, which
        // must not fail for any entry here.
        const auto *plane = dynamic_cast<const CAircraft *>(tower);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetOwner(), pad);
        EXPECT_EQ(plane->GetPosition(), pad->GetPosition());
        EXPECT_EQ(plane->GetAngle(), 90.0f);
        EXPECT_GT(plane->GetPathLength(), 0.0f);
    }
}

// A received pad (tower 4 at (30, 40) on a board of 0 to 240 by 0 to 320) whose one aircraft is 20.
class CReceivedPadTest : public CNetworkControllerTest
{
protected:
    CReceivedPadTest()
    {
        DeclareTowers({TowerName(TowerType::kTestTower)});
        m_recipe.aircraft = 1;
        SOpponentBuiltATower record = Built(4);
        record.SubTowerIDs = {20};
        Post<eNET_OpponentBuiltATower>(record);
        // Set back to 0 so that towers a test posts later bring no planes of their own.
        m_recipe.aircraft = 0;
        // Gives the received points a border to be checked against. The pad at (30, 40) is close
        // to the low edges, so small negative offsets still stay on the board.
        m_side->m_pMap->SetBoard({0.0f, 240.0f, 0.0f, 320.0f});
    }

    // Looks the plane up by the sent id at every call. EXPECT is used because the fatal ASSERT of
    // gtest works only in functions that return nothing.
    CAircraft &Plane() const
    {
        auto *plane = dynamic_cast<CAircraft *>(m_side->m_pAircraftManager->GetTowerByID(20));
        EXPECT_NE(plane, nullptr);
        return *plane;
    }

    // Adds the slot at the end, so the order of calls is the order in which slots are searched for
    // a ready weapon. The tower's slot list holds the weapon; the returned pointer is for reading
    // its state.
    CWeapon *GiveWeapon(CBaseTower &tower, std::uint32_t type) const
    {
        auto *weapon = new CWeapon(m_side.get());
        weapon->m_properties.typeIndex = type;
        tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
        return weapon;
    }
};

TEST_F(CReceivedPadTest, EachAircraftRecordMovesTheReceivedAircraft)
{
    struct SCase
    {
        const char *what;
        std::function<void()> post;
        std::function<void(const CAircraft &)> check;
    };
    const SCase cases[] = {
        {"movement point, from the pad and silent",
         [this] {
             Plane().SendTargetPosition(); // reports the point its take-off set
             SOpponentMovementPositionChanged record;
             record.TowerID = 20;
             record.Position = CVec2(10.0f, -5.0f);
             Post<eNET_OpponentMovementPositionChanged>(record);
         },
         [](const CAircraft &plane) {
             // The offset counts from the pad and not from the plane: (30 + 10, 40 - 5) = (40,
             // 35).
             EXPECT_EQ(plane.GetMovementTarget(), CVec2(40.0f, 35.0f));
             // A point that came from the peer must not be marked as a change, or it would be
             // reported back.
             EXPECT_FALSE(plane.HasMovementChanged());
         }},
        {"patrol points, from the pad, from the first end",
         [this] {
             SOpponentPatrolPositionChanged record;
             record.TowerID = 20;
             record.PatrolPoint1 = CVec2(5.0f, 5.0f);
             record.PatrolPoint2 = CVec2(-5.0f, -5.0f);
             Post<eNET_OpponentPatrolPositionChanged>(record);
         },
         [](const CAircraft &plane) {
             // Both ends count from the pad at (30, 40): adding 5 to each coordinate gives (35,
             // 45), taking 5 off gives (25, 35). Index 0 means that the patrol begins at the first
             // end.
             EXPECT_EQ(plane.GetPatrolPoints()[0], CVec2(35.0f, 45.0f));
             EXPECT_EQ(plane.GetPatrolPoints()[1], CVec2(25.0f, 35.0f));
             EXPECT_EQ(plane.GetPatrolIndex(), 0);
         }},
        {"path index while following the path",
         [this] {
             // Moves the plane along its path first, so that the progress of 0 checked below can
             // come only from the change of path.
             Plane().SetPathProgress(12.0f);
             SOpponentFlightPathChanged record;
             record.TowerID = 20;
             record.FlightPath = 2;
             Post<eNET_OpponentFlightPathChanged>(record);
         },
         [](const CAircraft &plane) {
             EXPECT_EQ(plane.m_defaultFlightPath, 2);
             EXPECT_EQ(plane.GetPathProgress(), 0.0f);
             EXPECT_EQ(plane.GetFlightMode(), CAircraft::kFollowPath);
             EXPECT_GT(plane.GetPathLength(), 0.0f);
         }},
        {"flight mode otherwise, patrolling where it is",
         [this] {
             // Out of path-following mode the same record field is read as a flight mode and not
             // as a path index, so the mode has to be changed before the post.
             Plane().SetFlightMode(CAircraft::kPatrol, true);
             SOpponentFlightPathChanged record;
             record.TowerID = 20;
             record.FlightPath = static_cast<std::int32_t>(CAircraft::kPursuit);
             Post<eNET_OpponentFlightPathChanged>(record);
         },
         [](const CAircraft &plane) {
             EXPECT_EQ(plane.GetFlightMode(), CAircraft::kPursuit);
             // Both ends lie where the plane is now, so the patrol points left by the second case
             // are gone.
             EXPECT_EQ(plane.GetPatrolPoints()[0], plane.GetPosition());
             EXPECT_EQ(plane.GetPatrolPoints()[1], plane.GetPosition());
         }},
    };
    // One plane goes through all the cases in turn and keeps its state. The third case needs the
    // first two to have left it following its path.
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.what);
        test.post();
        test.check(Plane());
    }
}

TEST_F(CReceivedPadTest, AircraftRecordsThatDoNotFitAreDropped)
{
    CLogCapture log;
    SOpponentFlightPathChanged noPath;
    noPath.TowerID = 20;
    noPath.FlightPath = 7;
    Post<eNET_OpponentFlightPathChanged>(noPath);
    EXPECT_EQ(Plane().m_defaultFlightPath, 0);
    Plane().SetFlightMode(CAircraft::kPatrol, false);
    // The value 3 is not a single flight mode. The plane is patrolling by now, so the field is no
    // longer taken as a path index.
    SOpponentFlightPathChanged twoModes = noPath;
    twoModes.FlightPath = 3;
    Post<eNET_OpponentFlightPathChanged>(twoModes);
    EXPECT_EQ(Plane().GetFlightMode(), CAircraft::kPatrol);
    SOpponentMovementPositionChanged offBoard;
    offBoard.TowerID = 20;
    offBoard.Position = CVec2(1000.0f, 0.0f);
    Post<eNET_OpponentMovementPositionChanged>(offBoard);
    SOpponentMovementPositionChanged notAPlane = offBoard;
    // Tower 4 is the pad itself. It exists, and the point would lie on the board, but it is not an
    // aircraft.
    notAPlane.TowerID = 4;
    notAPlane.Position = CVec2(1.0f, 1.0f);
    Post<eNET_OpponentMovementPositionChanged>(notAPlane);
    // Still the point that take-off set, straight off the pad by the start drop, so neither
    // movement record has changed it.
    EXPECT_EQ(Plane().GetMovementTarget(), CVec2(30.0f, 40.0f - CAircraftManager::kStartDrop));
    // Four records are dropped in this test, yet three lines with "refused" are expected.
    EXPECT_EQ(log.Count("refused"), 3u) << log.Text();
}

TEST_F(CReceivedPadTest, ARedeployCoolsTheFirstReadyRedeployWeaponAndCarriesTheNamedTower)
{
    Post<eNET_OpponentBuiltATower>(Built(5));
    ASSERT_NE(Tower(5), nullptr);
    // Switched on beforehand, because the redeployment is expected to switch it off.
    Tower(5)->m_properties.canUpgradeInMenu = true;
    CWeapon *first = GiveWeapon(Plane(), WeaponName::kRedeploy);
    CWeapon *second = GiveWeapon(Plane(), WeaponName::kRedeploy);
    SOpponentRedeploy record;
    record.TowerID = 20;
    record.TargetTowerID = 5;
    record.Position = CVec2(10.0f, 0.0f);

    Post<eNET_OpponentRedeploy>(record);

    EXPECT_EQ(first->m_state, CWeapon::kCoolingDown);
    // One record uses up one weapon: the search stops at the first ready one and leaves the second
    // for the next record.
    EXPECT_NE(second->m_state, CWeapon::kCoolingDown);
    EXPECT_EQ(Plane().GetFlightMode(), CAircraft::kRedeployTower);
    EXPECT_EQ(Plane().m_previousFlightMode, CAircraft::kFollowPath);
    // The plane has only been sent off and has not picked up the tower yet, but the tower's menu
    // is closed already.
    EXPECT_FALSE(Plane().IsCarrying());
    EXPECT_FALSE(Tower(5)->m_properties.canUpgradeInMenu);

    // A second redeployment before the first ended still returns to the path afterwards.
    Post<eNET_OpponentRedeploy>(record);
    // The first weapon is still cooling down, so this record falls to the second.
    EXPECT_EQ(second->m_state, CWeapon::kCoolingDown);
    EXPECT_EQ(Plane().GetFlightMode(), CAircraft::kRedeployTower);
    // The plane was already redeploying when the second record came. Storing that as the previous
    // mode would leave it no way back to its path.
    EXPECT_EQ(Plane().m_previousFlightMode, CAircraft::kFollowPath);
    EXPECT_FALSE(Tower(5)->m_properties.canUpgradeInMenu);
    // Called directly with 0 in place of a tower id: it replaces the running redeployment without
    // claiming another tower, so tower 5 has to be released.
    Plane().StartRedeploy(0, CVec2(), CAircraft::kFollowPath);
    EXPECT_TRUE(Tower(5)->m_properties.canUpgradeInMenu) << "a replaced redeployment gives the menu back";
}

// The target tower exists and the plane is in flight, so the missing weapon is what stops the
// redeployment. The plane keeps following its path.
TEST_F(CReceivedPadTest, ARedeployOfAnAircraftWithoutARedeployWeaponIsRefused)
{
    Post<eNET_OpponentBuiltATower>(Built(5));
    CLogCapture log;
    SOpponentRedeploy record;
    record.TowerID = 20;
    record.TargetTowerID = 5;
    Post<eNET_OpponentRedeploy>(record);
    EXPECT_EQ(Plane().GetFlightMode(), CAircraft::kFollowPath);
    EXPECT_TRUE(log.Contains("holds no redeploy weapon")) << log.Text();
}

TEST_F(CNetworkControllerTest, AnAbilityFiresOnlyAReadyManualWeapon)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    Post<eNET_OpponentBuiltATower>(Built(0));
    CBaseTower *tower = Tower(0);
    struct SCase
    {
        bool manual;
        bool coolingDown;
        std::int32_t after;
    };
    // Each condition fails once before both hold: a weapon not fired by hand stays ready, one that
    // is cooling down goes on cooling, and the third, manual and ready, goes to waiting.
    const SCase cases[] = {{false, false, CWeapon::kReady}, {true, true, CWeapon::kCoolingDown},
                           {true, false, CWeapon::kWaiting}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        auto *weapon = new CWeapon(m_side.get());
        weapon->m_properties.typeIndex = WeaponName::kMachineGun;
        weapon->m_properties.requiresTargetToFire = false;
        weapon->m_properties.manuallyFired = cases[i].manual;
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        if (cases[i].coolingDown)
            weapon->StartCooldown();
        SOpponentUsedAbility ability;
        ability.TowerID = 0;
        // The tower starts without slots and each round adds one, so the weapon of case i is in
        // slot i.
        ability.Slot = static_cast<std::int32_t>(i);
        Post<eNET_OpponentUsedAbility>(ability);
        EXPECT_EQ(weapon->m_state, cases[i].after);
    }
}

// The second declaration is refused as a whole: its ice tower is not added and the test tower is
// not taken away, as the two records that follow show.
TEST_F(CNetworkControllerTest, OnlyTheFirstDeclaredLoadoutCounts)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    CLogCapture log;
    DeclareTowers({TowerName(TowerType::kIceTower)});
    EXPECT_TRUE(log.Contains("Opponent loadout refused")) << log.Text();
    Post<eNET_OpponentBuiltATower>(Built(1));
    Post<eNET_OpponentBuiltATower>(Built(2, TowerType::kIceTower));
    EXPECT_NE(Tower(1), nullptr);
    EXPECT_EQ(Tower(2), nullptr);
}

TEST_F(CNetworkControllerTest, ATargetPointOffTheBoardIsRefused)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    m_recipe.targetingMode = CBaseTower::kTargetManualActive;
    Post<eNET_OpponentBuiltATower>(Built(0));
    m_side->m_pMap->SetBoard({0.0f, 240.0f, 0.0f, 320.0f});
    CLogCapture log;
    // The check applies to the tower's position plus the offset, with the tower at (30, 40): x
    // becomes 1030, over 240, then -70, under 0, and last y becomes 340, over 320. The last offset
    // of 300 would pass if it were taken as a point by itself.
    for (const CVec2 offset : {CVec2(1000.0f, 0.0f), CVec2(-100.0f, 0.0f), CVec2(0.0f, 300.0f)})
    {
        SOpponentTargetPositionChanged aim;
        aim.TowerID = 0;
        aim.Position = offset;
        Post<eNET_OpponentTargetPositionChanged>(aim);
        EXPECT_EQ(Tower(0)->GetTargetPosition(), CVec2(30.0f, 39.0f));
    }
    EXPECT_EQ(log.Count("Opponent target point of tower 0 refused: the point is off the board"), 3u) << log.Text();
    SOpponentTargetPositionChanged aim;
    aim.TowerID = 0;
    aim.Position = CVec2(10.0f, 10.0f);
    Post<eNET_OpponentTargetPositionChanged>(aim);
    // After three refusals a valid offset still works: (30 + 10, 40 + 10) = (40, 50).
    EXPECT_EQ(Tower(0)->GetTargetPosition(), CVec2(40.0f, 50.0f));
}

// Sends an event with no record at all. The fixture's Post takes a reference and so cannot do
// this.
template <eNetworkEventType kType> struct SNullRecord
{
    static void Post(CEventManager &stream) { stream.SendEvent(new CGameNetworkEvent<kType>(nullptr)); }
};

TEST_F(CNetworkControllerTest, EventsWithoutARecordAreIgnored)
{
    DeclareTowers({TowerName(TowerType::kTestTower)});
    // A standing tower gives the events something to damage, above all the sale posted first. That
    // it still stands is checked at the end.
    Post<eNET_OpponentBuiltATower>(Built(0));
    SNullRecord<eNET_OpponentSoldATower>::Post(m_stream);
    SNullRecord<eNET_OpponentUpgradedATower>::Post(m_stream);
    SNullRecord<eNET_OpponentTowerTargetModeChanged>::Post(m_stream);
    SNullRecord<eNET_OpponentTowerSwitchedHand>::Post(m_stream);
    SNullRecord<eNET_OpponentSyncRetrieved>::Post(m_stream);
    SNullRecord<eNET_OpponentUsedAbility>::Post(m_stream);
    SNullRecord<eNET_OpponentTargetPositionChanged>::Post(m_stream);
    SNullRecord<eNET_OpponentRedeploy>::Post(m_stream);
    SNullRecord<eNET_OpponentOverclock>::Post(m_stream);
    SNullRecord<eNET_OpponentPlayedAPower>::Post(m_stream);
    SNullRecord<eNET_OpponentCardsChanged>::Post(m_stream);
    SNullRecord<eNET_CannedChatMessage>::Post(m_stream);
    SNullRecord<eNET_SpectatorStats>::Post(m_stream);
    SNullRecord<eNET_OpponentDeclaredLoadout>::Post(m_stream);
    SNullRecord<eNET_OpponentFlightPathChanged>::Post(m_stream);
    SNullRecord<eNET_OpponentMovementPositionChanged>::Post(m_stream);
    SNullRecord<eNET_OpponentPatrolPositionChanged>::Post(m_stream);
    // Begins here because of all these events only the economy event has its log line checked.
    CLogCapture log;
    SNullRecord<eNET_OpponentEcoData>::Post(m_stream);
    EXPECT_TRUE(log.Contains("Opponent economy event refused: it carries no record")) << log.Text();
    EXPECT_NE(Tower(0), nullptr);
}
} // namespace

TEST(NetTickGuard, PlausibleTicksResetTheWatch)
{
    CNetTickGuard guard;
    double peer = 0.0;
    for (double clock = 10.0; clock < 100.0; clock += 10.0)
    {
        // Six seconds behind is still applied, but Judge writes the cut time back into its first
        // argument, which is why peer is compared afterwards and set anew for each call.
        peer = clock - 6.0;
        EXPECT_EQ(guard.Judge(peer, clock), CNetTickGuard::eVerdict_Apply);
        EXPECT_EQ(peer, clock - CNetTickGuard::kMaxAppliedLag);
        peer = clock + 3.0;
        // The lag is now (clock + 5) - (clock + 3) = 2 seconds, which is plausible and restarts
        // the watch. Without these ticks the late ones, spread over 80 seconds, would add up to a
        // desync. Peer times keep rising, 4, 13, 14, 23 and so on, so none is dropped for going
        // back.
        EXPECT_EQ(guard.Judge(peer, clock + 5.0), CNetTickGuard::eVerdict_Apply);
    }
    peer = std::numeric_limits<double>::infinity();
    // An infinite time is dropped at once and does not bring about a desync by itself.
    EXPECT_EQ(guard.Judge(peer, 100.0), CNetTickGuard::eVerdict_Drop);
    EXPECT_FALSE(guard.IsDesynced());
}

TEST(NetTickGuard, TicksAheadApplyWithoutLeadAndFarAheadOnesAreDropped)
{
    CNetTickGuard guard;
    double peer = 12.0;
    EXPECT_EQ(guard.Judge(peer, 10.0), CNetTickGuard::eVerdict_Apply);
    EXPECT_EQ(peer, 10.0); // a lead is applied as no lag
    // One second past the limit for an implausible distance, this time ahead of the clock and not
    // behind it.
    peer = 10.0 + CNetTickGuard::kImplausibleLag + 1.0;
    EXPECT_EQ(guard.Judge(peer, 10.0), CNetTickGuard::eVerdict_Drop);
    // The dropped tick did not move the last-seen time: a later honest tick is not "going back".
    peer = 13.0;
    EXPECT_EQ(guard.Judge(peer, 14.0), CNetTickGuard::eVerdict_Apply);
    // One second behind is within the applied lag, so the time comes back unchanged.
    EXPECT_EQ(peer, 13.0);
    // Ticks far ahead for long enough are a desync.
    for (double clock = 20.0; clock <= 42.0; clock += 2.0)
    {
        peer = clock + 100.0;
        // The verdict is ignored because only the lasting effect matters: twelve ticks, each 100
        // seconds ahead, span 22 seconds of the match clock with no plausible one between them.
        guard.Judge(peer, clock);
    }
    EXPECT_TRUE(guard.IsDesynced());
}
