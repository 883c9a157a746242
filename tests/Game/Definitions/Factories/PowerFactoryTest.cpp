/*
 * Checks the path of a power from its definition text to a fired carrier tower. CPowerFactory
 * reads and caches definitions, makes instances with their weapons, and places a carrier on the
 * target side, whose manager, Zorbs and bounds come from the SPowerMatch given to SetMatch. Powers
 * enter either through FirePowerTasks with a ready position or through FireReceivedPower, which
 * checks a peer's values and turns an offset into a position. Three fixtures add what each stage
 * needs: a definition folder, then a bare match, then a match with towers, Zorb queries and event
 * logs.
 */
#include "Game/Definitions/Factories/PowerFactory.h"

#include "Events/Observer.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace FlagNames;

// Tests extend this text with insert(1, ...), which puts a key right behind the opening brace. The
// text must therefore start with that brace, and the inserted piece must end with a comma.
constexpr const char *kMinimalPower = R"({"TypeName": "Bounty", "Icon": "i", "TargetingSide": "Opponent",
    "TargetingMode": "First"})";

class CPowerFactoryTest : public testing::Test
{
protected:
    CPowerFactoryTest() { m_factory.Equip(nullptr, nullptr, m_folder.FileIO()); }

    void WritePower(const std::string &name, const std::string &text) const
    {
        m_folder.Write(std::string(CPowerFactory::kDefinitionFolder) + name + ".power", text);
    }
    // Each text goes into a file of its own, Read0.power, then Read1.power, so a read cannot be
    // answered with the definition of an earlier one. The counter may move on only in the second
    // use, after the file has been written under the same number.
    SPowerInfo *Read(const std::string &text)
    {
        WritePower("Read" + std::to_string(m_reads), text);
        return m_factory.GetInfo("Read" + std::to_string(m_reads++) + ".power");
    }

    // Declared before the factory because the factory is given this folder's file access: members
    // are destroyed in reverse order, so the folder outlives its user.
    CDefinitionFolder m_folder;
    CPowerFactory m_factory;
    int m_reads = 0;
};

TEST_F(CPowerFactoryTest, ProgramPowersLoadFromTheCacheList)
{
    // Reads the program's own definitions from the source tree instead of the test folder, so
    // adding or removing a power there means changing the expected count of 9 below.
    CDesktopFileIO sources("zgtest", QF_SOURCE_DIR);
    CPowerFactory powers;
    powers.Equip(nullptr, nullptr, &sources);
    CLogCapture log;

    powers.LoadCacheList();

    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_EQ(powers.GetCache()->records.size(), 9u);
    const SPowerInfo *spikes = powers.GetInfoForType(PowerName::kTrackPower_RedHotSpikes);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->towerType, TowerType::kPower);
    EXPECT_EQ(spikes->weapon, "TrackPower_RedHotSpikes.weapon");
    EXPECT_EQ(spikes->category, PowerCategory::kTrack);
    const SPowerInfo *boost = powers.GetInfoForType(PowerName::kTowerPower_Boost);
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->placementMode, PowerUse::kInstantUse);
    EXPECT_EQ(boost->targetingSide, PowerTarget::kSelf);
    EXPECT_EQ(boost->towerType, TowerType::kTowerPower);
    ASSERT_NE(powers.GetInfoForType(PowerName::kZorbPower_Boost), nullptr);
    const SPowerInfo *cash = powers.GetInfoForType(PowerName::kEconomyPower_CashInjection);
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->requiresUnlocked, std::vector<std::uint64_t>({PowerName::kTowerPower_Boost}));
    EXPECT_TRUE(cash->hasPlacementPosition);
}

TEST_F(CPowerFactoryTest, RequiredKeysNamesAndDefaults)
{
    // Of the three names in RequiresUnlocked only "Bounty" survives; the other two are dropped
    // without failing the definition. TowerType, PlacementMode and the cooldown are left out here,
    // so the checks on them show their defaults: kPower, kCard and 0.
    const SPowerInfo *info = Read(R"({"TypeName": "Bounty", "Icon": "icon", "TargetingSide": "Opponent",
        "TargetingMode": "Close", "RequiresUnlocked": ["TestPower", "Bounty", "NoSuchPower"], "Category": "Sabotage",
        "PlacementPosition": [10, 20], "Count": 2, "HasInitialCooldown": false})");

    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->typeName, PowerName::kBounty);
    EXPECT_EQ(info->requiresUnlocked, std::vector<std::uint64_t>({PowerName::kBounty}));
    EXPECT_EQ(info->category, PowerCategory::kSabotage);
    EXPECT_EQ(info->targetingSide, PowerTarget::kOpponent);
    EXPECT_EQ(info->targetingMode, TargetingMode::kClose);
    EXPECT_EQ(info->towerType, TowerType::kPower);
    EXPECT_EQ(info->placementMode, PowerUse::kCard);
    EXPECT_TRUE(info->hasPlacementPosition);
    EXPECT_EQ(info->placementPosition, CVec2(10.0f, 20.0f));
    EXPECT_EQ(info->count, 2);
    EXPECT_FALSE(info->hasInitialCooldown);
    EXPECT_EQ(info->maxCooldown, 0.0f);
}

TEST_F(CPowerFactoryTest, ReadingStopsAtAMissingRequiredKeyOrABadPosition)
{
    CLogCapture log;
    // A missing required key ends the reading but still gives a record, filled up to that point.
    // Without TypeName not even the icon is taken; in the next text the type and side are taken,
    // TargetingMode is missing, and so Count stays at -1 instead of 4.
    const SPowerInfo *noType = Read(R"({"Icon": "icon", "Count": 4})");
    ASSERT_NE(noType, nullptr);
    EXPECT_EQ(noType->icon, "");
    EXPECT_EQ(noType->count, -1);

    const SPowerInfo *noMode = Read(R"({"TypeName": "Tax", "Icon": "icon", "TargetingSide": "Self", "Count": 4})");
    ASSERT_NE(noMode, nullptr);
    EXPECT_EQ(noMode->typeName, PowerName::kTax);
    EXPECT_EQ(noMode->targetingSide, PowerTarget::kSelf);
    EXPECT_EQ(noMode->count, -1);

    log.Clear();
    // Three numbers are no 2D position, so the flag stays false and callers can tell this from a
    // real position at some point.
    const SPowerInfo *badPosition = Read(std::string(kMinimalPower).insert(1, R"("PlacementPosition": [1, 2, 3],)"));
    ASSERT_NE(badPosition, nullptr);
    EXPECT_FALSE(badPosition->hasPlacementPosition);
    EXPECT_TRUE(log.Contains("Bad vec size in power data"));
}

TEST_F(CPowerFactoryTest, TypesWithoutADefinitionGiveNull)
{
    CLogCapture log;
    WritePower("Bounty", kMinimalPower);

    EXPECT_NE(m_factory.GetInfoForType(PowerName::kBounty), nullptr);
    EXPECT_EQ(m_factory.GetInfoForType(PowerName::kTax), nullptr);
    // The count itself is the first value past the named types, and the next line tries the
    // largest 64-bit value. Both must give null like a type with no file, and none of the failed
    // lookups may leave a record, hence the single one counted at the end.
    EXPECT_EQ(m_factory.GetInfoForType(kPowerNameCount), nullptr);
    EXPECT_EQ(m_factory.GetInfoForType(~std::uint64_t {0}), nullptr);
    EXPECT_EQ(m_factory.GetCache()->records.size(), 1u);
}

TEST_F(CPowerFactoryTest, CategoryListsFollowNameOrder)
{
    WritePower("Tax", R"({"TypeName": "Tax", "Icon": "i", "TargetingSide": "Self", "TargetingMode": "None",
        "Category": "Economy"})");
    WritePower("Bounty", R"({"TypeName": "Bounty", "Icon": "i", "TargetingSide": "Self", "TargetingMode": "None",
        "Category": "Economy"})");
    WritePower("Purge", R"({"TypeName": "Purge", "Icon": "i", "TargetingSide": "Self", "TargetingMode": "None",
        "Category": "Track"})");
    // Loaded as Tax, Purge, Bounty, so that the list below, Bounty before Tax, cannot be the
    // loading order by chance. Loading comes first because the category query is checked here
    // against powers already in the cache.
    for (std::uint64_t type : {PowerName::kTax, PowerName::kPurge, PowerName::kBounty})
        ASSERT_NE(m_factory.GetInfoForType(type), nullptr);

    const std::vector<SPowerInfo *> economy = m_factory.GetPowersInCategory(PowerCategory::kEconomy);

    ASSERT_EQ(economy.size(), 2u);
    EXPECT_EQ(economy[0]->typeName, PowerName::kBounty);
    EXPECT_EQ(economy[1]->typeName, PowerName::kTax);
    EXPECT_EQ(m_factory.GetPowersInCategory(PowerCategory::kTrack).size(), 1u);
    EXPECT_TRUE(m_factory.GetPowersInCategory(PowerCategory::kCard).empty());
}

TEST_F(CPowerFactoryTest, InstantiateMakesTheWeaponOfTheCarrierTypeFolder)
{
    CWeaponFactory weapons;
    weapons.Equip(nullptr, nullptr, m_folder.FileIO());
    // The power names just "Spikes.weapon"; the "Power/" part comes from the carrier type, which
    // defaults to kPower when the definition has no TowerType.
    m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "Power/Spikes.weapon",
                   R"({"Type": "TrackPower_RedHotSpikes", "TargetRange": 10, "CooldownTime": 0, "FireDelayTime": 0,
                   "Tasks": []})");
    m_factory.SetSide({&weapons, nullptr});
    CLogCapture log;

    SPowerInfo *withWeapon = Read(std::string(kMinimalPower).insert(1, R"("Weapon": "Spikes.weapon",)"));
    // Instantiate hands over a bare pointer that the caller owns, so the test wraps it at once.
    const std::unique_ptr<SPowerInstance> armed(m_factory.Instantiate(withWeapon));
    ASSERT_NE(armed, nullptr);
    ASSERT_NE(armed->weapon, nullptr);

    const std::unique_ptr<SPowerInstance> bare(m_factory.Instantiate(Read(kMinimalPower)));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->weapon, nullptr);

    // Followed as a path from the carrier's folder, this would lead back to the weapon file that
    // does exist. The null weapon therefore shows that the name itself is refused, while the
    // instance is still made.
    SPowerInfo *escaping = Read(std::string(kMinimalPower).insert(1, R"("Weapon": "../Power/Spikes.weapon",)"));
    const std::unique_ptr<SPowerInstance> refused(m_factory.Instantiate(escaping));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->weapon, nullptr);

    // An unknown carrier name reads as type 0. Unlike a refused weapon, which costs the instance
    // only its weapon, this yields no instance at all.
    SPowerInfo *badCarrier = Read(std::string(kMinimalPower).insert(1, R"("TowerType": "NoSuchTower",)"));
    EXPECT_EQ(m_factory.Instantiate(badCarrier), nullptr);
    EXPECT_TRUE(log.Contains("Invalid tower type: 0"));
    EXPECT_EQ(m_factory.Instantiate(nullptr), nullptr);
}

TEST_F(CPowerFactoryTest, ClonesShareDefinitions)
{
    WritePower("Bounty", kMinimalPower);
    // The clone and the original use one cache, so the definition loaded through the clone is the
    // very same object when asked for through the original. A change to a definition is thus seen
    // by both.
    const std::unique_ptr<CPowerFactory> clone(m_factory.Clone(nullptr));

    EXPECT_EQ(clone->GetCache(), m_factory.GetCache());
    EXPECT_EQ(clone->GetInfoForType(PowerName::kBounty), m_factory.GetInfoForType(PowerName::kBounty));
}

TEST(PowerSeed, CarrierSeedsStayInsideTheGeneratorRange)
{
    struct Case
    {
        std::uint64_t seed;
        std::uint32_t expected;
    };
    // The expected values are the remainder by 2147483647, with 0 replaced by 1, because a
    // multiplicative generator started at 0 would stay there. So 2147483649 gives 2, while
    // 4294967294 is exactly twice the modulus, leaves 0 and becomes 1.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {2147483646, 2147483646}, {2147483647, 1}, {2147483648, 1},
                          {2147483649, 2}, {4294967294, 1}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.seed);
        EXPECT_EQ(CPowerFactory::ReduceSeed(test.seed), test.expected);
    }
}

class CReceivedPowerTest : public CPowerFactoryTest
{
protected:
    // Both sides get the whole 480 by 320 field, so its centre, from which received offsets count,
    // is (240, 160) for either player.
    CReceivedPowerTest()
    {
        WritePower("Bounty", kMinimalPower);
        for (SPowerTargetSide &side : m_match.sides)
            side.playfieldBounds = {0.0f, 480.0f, 0.0f, 320.0f};
    }

    SPowerMatch m_match;
};

TEST_F(CReceivedPowerTest, PeerInputOutsideItsRangesIsRefusedBeforeAnythingIsMade)
{
    struct Case
    {
        const char *what;
        std::uint64_t type;
        CVec2 offset;
        std::int32_t player;
        std::int32_t side;
    };
    const float nan = std::nanf("");
    // Each case breaks one value and keeps the others valid. From the centre (240, 160) an offset
    // of 241 lands at x 481, one past the right edge, and -161 lands at y -1. NaN needs its own
    // case because comparisons with it are false, so a test for "too small or too large" would let
    // it through.
    const Case cases[] = {
        {"side 2", PowerName::kBounty, {0, 0}, 0, 2},
        {"side -1", PowerName::kBounty, {0, 0}, 0, -1},
        {"player 7", PowerName::kBounty, {0, 0}, 7, 0},
        {"undefined type", PowerName::kTax, {0, 0}, 0, 1},
        {"type past the table", 5000, {0, 0}, 0, 1},
        {"right of the playfield", PowerName::kBounty, {241, 0}, 0, 1},
        {"above the playfield", PowerName::kBounty, {0, -161}, 1, 0},
        {"not a number", PowerName::kBounty, {nan, 0}, 1, 0},
    };
    // Without a match even a valid power is turned down, so it must be set for the cases to reach
    // the checks on their own values.
    m_factory.SetMatch(&m_match);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.what);
        CLogCapture log;
        EXPECT_FALSE(m_factory.FireReceivedPower(test.type, test.offset, test.player, test.side, 12));
        EXPECT_TRUE(log.Contains("Received power refused")) << log.Text();
        EXPECT_EQ(m_factory.GetLivePowerCount(), 0u);
    }
}

TEST_F(CReceivedPowerTest, NothingIsFiredOutsideAMatch)
{
    CLogCapture log;
    EXPECT_FALSE(m_factory.FireReceivedPower(PowerName::kBounty, {0, 0}, 0, 1, 12));
    EXPECT_TRUE(log.Contains("no match"));
}
} // namespace

namespace
{
// Remembers what each range query was asked and answers with a chosen Zorb.
class CQueriedZorbs : public CZorbManager
{
public:
    CZorb *GetFirstZorbInRange(const CVec2 &point, float radius) override { return Note("First", point, radius); }
    CZorb *GetLastZorbInRange(const CVec2 &point, float radius) override { return Note("Last", point, radius); }
    CZorb *GetClosestZorbInRange(const CVec2 &point, float radius) override { return Note("Close", point, radius); }
    CZorb *GetStrongestZorbInRange(const CVec2 &point, float radius) override
    {
        return Note("Strong", point, radius);
    }

    // Mutable because Note is const and still records the query here.
    mutable std::vector<std::string> m_queries;
    mutable CVec2 m_lastPoint;
    CZorb *m_answer = nullptr;

    // Above 0: the answer lies this far away and is found only by a query that reaches it.
    float m_answerDistance = 0.0f;

private:
    // All four queries end here, so the recorded word tells which targeting mode was used. The
    // radius is cut to a whole number, 25.9 being noted as 25. With a distance set, a radius equal
    // to it still reaches the answer; only a smaller one gives null.
    CZorb *Note(const char *kind, const CVec2 &point, float radius) const
    {
        m_queries.push_back(kind + std::string(":") + std::to_string(static_cast<int>(radius)));
        m_lastPoint = point;
        return m_answerDistance > 0.0f && radius < m_answerDistance ? nullptr : m_answer;
    }
};

// Gives every tower it takes a range boost, as a neighbouring tower's aura would, when one is set.
class CBoostingTowerManager : public CTowerManager
{
public:
    // The modifier goes on before the base class takes the tower, so the carrier already has its
    // wider range when its power's weapon looks for a target. A multiplier of 1 leaves the tower
    // untouched.
    void Add(CBaseTower *tower) override
    {
        if (m_rangeMultiplier != 1.0f)
        {
            CTowerStatModifier boost;
            boost.m_stats[CTowerStatModifier::kStat_TargetRange].multiplier = m_rangeMultiplier;
            tower->m_modifierStack.AddModifier(boost);
        }
        CTowerManager::Add(tower);
    }
    float m_rangeMultiplier = 1.0f;
};

template <class Event>
class CEventLog : public CObserver<Event>
{
public:
    // Keeps a copy, so the fields can be checked after the posting is over. Pointers inside the
    // event, such as the tower, are copied as pointers and need their target to live on.
    void HandleEvent(Event *event, bool &) override { m_events.push_back(*event); }
    std::vector<Event> m_events;
};

// Keeps a task alive on every weapon it makes, as a firing weapon's tasks would be, until the test ends them.
class CTaskKeepingPowerFactory : public CPowerFactory
{
public:
    // A null entry is enough to make the weapon's task list non-empty, which is what keeps its
    // power from being released. The weapon stays owned by its instance: a pointer in m_weapons is
    // good only until that instance is released.
    SPowerInstance *Instantiate(SPowerInfo *info) override
    {
        SPowerInstance *instance = CPowerFactory::Instantiate(info);
        if (instance != nullptr && instance->weapon != nullptr && m_keepTasks)
        {
            instance->weapon->m_liveTasks.push_back(nullptr);
            m_weapons.push_back(instance->weapon.get());
        }
        return instance;
    }
    bool m_keepTasks = false;
    std::vector<CWeapon *> m_weapons;
};

class CFirePowerTest : public testing::Test
{
protected:
    CFirePowerTest()
    {
        m_weapons.Equip(nullptr, nullptr, m_folder.FileIO());
        m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "Power/Spikes.weapon",
                       R"({"Type": "TrackPower_RedHotSpikes", "TargetRange": 40, "CooldownTime": 0,
                           "FireDelayTime": 0, "Tasks": []})");
        m_factory.Equip(nullptr, nullptr, m_folder.FileIO());
        m_factory.SetSide({&m_weapons, &m_sideEvents});
        m_towerFactory.Equip(nullptr, nullptr, m_folder.FileIO());
        STowerFactorySide towerSide;
        towerSide.weaponFactory = &m_weapons;
        // One tower factory serves both sides, so carriers of side 1 also draw their ids from the
        // manager of side 0.
        towerSide.towerIds = &m_towers[0].GetTowerIds();
        m_towerFactory.SetSide(towerSide);
        // A carrier of the tower factory with two weapons, one silent in the carrier's "First" mode.
        m_folder.Write(std::string(kTowerDefinitionFolder) + "ZorbPower.tower",
                       R"({"TypeName": "ZorbPower", "TargetingMode": "First", "TargetIsWeaponOrigin": true,
                           "DefaultWeapons": ["Loud.weapon", "Quiet.weapon"], "ActiveWeaponSlots": [true, true],
                           "Icon": "i", "Description": "d"})");
        m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "ZorbPower/Loud.weapon",
                       R"({"TargetRange": 10, "CooldownTime": 0, "FireDelayTime": 0, "Tasks": []})");
        m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "ZorbPower/Quiet.weapon",
                       R"({"TargetRange": 10, "CooldownTime": 0, "FireDelayTime": 0,
                           "DisabledOnTargetModes": ["First", "Last"], "Tasks": []})");
        for (std::size_t side = 0; side < m_match.sides.size(); ++side)
        {
            m_match.sides[side].towerManager = &m_towers[side];
            m_match.sides[side].towerFactory = &m_towerFactory;
            // An address that differs per side, used to check which side's bundle a carrier was
            // given. No CGameSystemPointers lives there, so a test must not lead the code into
            // reading through it.
            m_match.sides[side].bundle = reinterpret_cast<CGameSystemPointers *>(&m_towers[side]);
            m_match.sides[side].zorbManager = &m_zorbs[side];
            m_match.sides[side].playfieldBounds = {0.0f, 480.0f, 0.0f, 320.0f};
        }
        m_match.displayEventManager = &m_matchEvents;
        m_factory.SetMatch(&m_match);
        // The two logs listen to different managers: the side's manager carries the played events,
        // the match's manager the display events. Tests tell the two kinds of notice apart by
        // which log fills up.
        m_played.Subscribe(&m_sideEvents);
        m_shown.Subscribe(&m_matchEvents);
    }

    // The extra text lands behind the TargetingMode value, so it must be empty or start with a
    // comma. The defaults are target side Self and mode First.
    void WritePower(const std::string &type, const std::string &extra) const
    {
        m_folder.Write(std::string(CPowerFactory::kDefinitionFolder) + type + ".power",
                       R"({"TypeName": ")" + type + R"(", "Icon": "i", "TargetingSide": "Self",
                           "TargetingMode": "First")" + extra + "}");
    }
    // Gives the newest tower of the side, since carriers of earlier firings stay in the list, or
    // null when nothing was placed.
    const CBaseTower *Carrier(std::size_t side) const
    {
        return m_towers[side].GetObjects().empty() ? nullptr : m_towers[side].GetObjects().back();
    }

    CDefinitionFolder m_folder;
    CWeaponFactory m_weapons;
    CTaskKeepingPowerFactory m_factory;
    CTowerFactory m_towerFactory;
    std::array<CBoostingTowerManager, 2> m_towers;
    std::array<CQueriedZorbs, 2> m_zorbs;
    CEventManager m_sideEvents;
    CEventManager m_matchEvents;
    SPowerMatch m_match;
    CEventLog<CPowerPlayedEvent> m_played;
    CEventLog<CPowerDisplayEvent> m_shown;
};

TEST_F(CFirePowerTest, PlacementPositionCountsFromTheTargetSidesCorner)
{
    WritePower("Bounty", R"(, "PlacementPosition": [10, 20])");

    // The fired point (200, 200) gives way to the definition's own position. For target side 0
    // that is (10, 20) as written; for side 1 it counts back from the far corner, 480 - 10 = 470
    // and 320 - 20 = 300.
    m_factory.FirePowerTasks(PowerName::kBounty, {200, 200}, 0, 1, 5, true);
    m_factory.FirePowerTasks(PowerName::kBounty, {200, 200}, 1, 0, 5, true);

    ASSERT_NE(Carrier(1), nullptr);
    EXPECT_EQ(Carrier(1)->GetPosition(), CVec2(470.0f, 300.0f));
    ASSERT_NE(Carrier(0), nullptr);
    EXPECT_EQ(Carrier(0)->GetPosition(), CVec2(10.0f, 20.0f));
}

TEST_F(CFirePowerTest, BareCarrierIsAHiddenExpiredTowerOfThePowerType)
{
    // TargetingMode now stands twice in the text, as WritePower has already written "First". The
    // later value wins, which is why the carrier is expected in the Strong mode.
    WritePower("Bounty", R"(, "TargetingMode": "Strong")");
    m_zorbs[0].m_answer = reinterpret_cast<CZorb *>(&m_zorbs[0]);

    m_factory.FirePowerTasks(PowerName::kBounty, {30, 40}, 1, 0, 77, true);

    const CBaseTower *carrier = Carrier(0);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->m_properties.type, TowerType::kPower);
    EXPECT_EQ(carrier->m_properties.targetingMode, TargetingMode::kStrong);
    EXPECT_TRUE(carrier->m_properties.canTargetCamo);
    EXPECT_TRUE(carrier->m_hidden);
    EXPECT_TRUE(carrier->m_expired);
    EXPECT_EQ(carrier->GetSeed(), 77u);
    EXPECT_EQ(carrier->m_pSystemPointers, m_match.sides[0].bundle);
    EXPECT_TRUE(m_towers[1].GetObjects().empty());
}

TEST_F(CFirePowerTest, SeedsOfBareCarriers)
{
    WritePower("Bounty", "");
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t towerSeed;
        std::uint32_t sentSeed;
    };
    // A fresh tower's seed is 1, so a derived seed is 48271.
    const Case cases[] = {{0, 48271, 48271}, {2147483647, 1, 2147483647}, {1, 1, 1}, {2147483648u, 1, 2147483648u},
                          {12345, 12345, 12345}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.seed);
        m_played.m_events.clear();
        m_factory.FirePowerTasks(PowerName::kBounty, {1, 1}, 0, 0, test.seed, true);
        ASSERT_NE(Carrier(0), nullptr);
        EXPECT_EQ(Carrier(0)->GetSeed(), test.towerSeed);
        ASSERT_EQ(m_played.m_events.size(), 1u);
        EXPECT_EQ(m_played.m_events[0].m_seed, test.sentSeed);
        EXPECT_EQ(m_played.m_events[0].m_pTower, Carrier(0));
        EXPECT_EQ(m_played.m_events[0].m_targetSide, 0);
    }
}

TEST_F(CFirePowerTest, ReplayedPowersPostOnlyTheDisplayEvent)
{
    WritePower("Bounty", "");

    // The arguments after the position are the playing side, the target side, the seed and whether
    // the played event is posted. With false the display event still goes out, but without a
    // tower.
    m_factory.FirePowerTasks(PowerName::kBounty, {1, 1}, 1, 0, 9, false);

    EXPECT_TRUE(m_played.m_events.empty());
    ASSERT_EQ(m_shown.m_events.size(), 1u);
    EXPECT_EQ(m_shown.m_events[0].m_pTower, nullptr);
    EXPECT_EQ(m_shown.m_events[0].m_powerType, PowerName::kBounty);
    EXPECT_EQ(m_shown.m_events[0].m_targetSide, 0);
    EXPECT_EQ(m_shown.m_events[0].m_playerIndex, 1);
}

TEST_F(CFirePowerTest, WeaponsTargetByTheCarriersModeUnlessTheyTargetThemselves)
{
    WritePower("Bounty", R"(, "Weapon": "Spikes.weapon", "TargetingMode": "Last")");
    m_zorbs[1].m_answer = reinterpret_cast<CZorb *>(&m_zorbs[1]);
    // Needed to look at the weapon afterwards: without it m_weapons stays empty and the instance
    // goes at the end of its firing.
    m_factory.m_keepTasks = true;

    m_factory.FirePowerTasks(PowerName::kBounty, {100, 50}, 0, 1, 3, false);

    ASSERT_EQ(m_factory.m_weapons.size(), 1u);
    const CWeapon *weapon = m_factory.m_weapons[0];
    // The definition's TargetRange of 40 reaches the query as a radius of 25, and the query counts
    // from the carrier's position.
    EXPECT_EQ(m_zorbs[1].m_queries, std::vector<std::string>({"Last:25"}));
    EXPECT_EQ(m_zorbs[1].m_lastPoint, CVec2(100.0f, 50.0f));
    EXPECT_EQ(weapon->m_pTarget, m_zorbs[1].m_answer);
    EXPECT_EQ(weapon->GetTower(), Carrier(1));
    EXPECT_EQ(weapon->GetShotsFired(), 1);
}

// The weapon's range of 25 misses a Zorb 27 away; a 1.2 range boost on the carrier reaches it.
TEST_F(CFirePowerTest, TheCarriersRangeModifiersWidenThePowersReach)
{
    WritePower("Bounty", R"(, "Weapon": "Spikes.weapon", "TargetingMode": "Last")");
    m_zorbs[1].m_answer = reinterpret_cast<CZorb *>(&m_zorbs[1]);
    m_zorbs[1].m_answerDistance = 27.0f;
    m_factory.m_keepTasks = true;

    m_factory.FirePowerTasks(PowerName::kBounty, {100, 50}, 0, 1, 3, false);
    // The multiplier acts when a tower is added, so the first carrier keeps its 25 and finds
    // nothing at distance 27. The second asks with 25 * 1.2 = 30 and gets the Zorb.
    m_towers[1].m_rangeMultiplier = 1.2f;
    m_factory.FirePowerTasks(PowerName::kBounty, {100, 50}, 0, 1, 3, false);

    ASSERT_EQ(m_factory.m_weapons.size(), 2u);
    EXPECT_EQ(m_zorbs[1].m_queries, std::vector<std::string>({"Last:25", "Last:30"}));
    EXPECT_EQ(m_factory.m_weapons[0]->m_pTarget, nullptr);
    EXPECT_EQ(m_factory.m_weapons[1]->m_pTarget, m_zorbs[1].m_answer);
}

TEST_F(CFirePowerTest, ASelfTargetingWeaponFiresWithoutATarget)
{
    // Spikes.weapon lacks the SelfTargetMode key and asks for a Zorb. This weapon has it, so no
    // query may be made, yet the shot still counts.
    m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "Power/Self.weapon",
                   R"({"Type": "TrackPower_RedHotSpikes", "TargetRange": 40, "CooldownTime": 0,
                       "FireDelayTime": 0, "SelfTargetMode": "None", "Tasks": []})");
    WritePower("Bounty", R"(, "Weapon": "Self.weapon")");
    m_factory.m_keepTasks = true;

    m_factory.FirePowerTasks(PowerName::kBounty, {1, 1}, 0, 0, 3, false);

    ASSERT_EQ(m_factory.m_weapons.size(), 1u);
    EXPECT_TRUE(m_zorbs[0].m_queries.empty());
    EXPECT_EQ(m_factory.m_weapons[0]->m_pTarget, nullptr);
    EXPECT_EQ(m_factory.m_weapons[0]->GetShotsFired(), 1);
}

TEST_F(CFirePowerTest, InstancesLiveUntilTheFirstReleaseAfterTheirTasksEnd)
{
    WritePower("Bounty", R"(, "Weapon": "Spikes.weapon")");
    WritePower("Tax", "");
    m_factory.m_keepTasks = true;

    m_factory.FirePowerTasks(PowerName::kBounty, {1, 1}, 0, 0, 3, false);
    m_factory.FirePowerTasks(PowerName::kTax, {1, 1}, 0, 0, 3, false);
    m_factory.FirePowerTasks(PowerName::kBounty, {1, 1}, 0, 0, 3, false);

    // The instance without a weapon went at the end of its own firing.
    EXPECT_EQ(m_factory.GetLivePowerCount(), 2u);
    // Ending the tasks does not release anything by itself; the count drops with the next
    // ReleaseFinishedPowers. After that call the first pointer in m_weapons is no longer valid, so
    // the test goes on with the second one only.
    m_factory.m_weapons[0]->m_liveTasks.clear();
    EXPECT_EQ(m_factory.GetLivePowerCount(), 2u);
    m_factory.ReleaseFinishedPowers();
    EXPECT_EQ(m_factory.GetLivePowerCount(), 1u);
    m_factory.m_weapons[1]->m_liveTasks.clear();
    m_factory.ReleaseFinishedPowers();
    EXPECT_EQ(m_factory.GetLivePowerCount(), 0u);
}

TEST_F(CFirePowerTest, PeerPowersFireAtTheCentrePlusTheOffsetWithoutNotice)
{
    WritePower("Bounty", "");

    EXPECT_TRUE(m_factory.FireReceivedPower(PowerName::kBounty, {-40, 10}, 1, 0, 99));

    ASSERT_NE(Carrier(0), nullptr);
    // The centre (240, 160) plus the offset (-40, 10).
    EXPECT_EQ(Carrier(0)->GetPosition(), CVec2(200.0f, 170.0f));
    EXPECT_EQ(Carrier(0)->GetSeed(), 99u);
    EXPECT_TRUE(m_played.m_events.empty());
    EXPECT_EQ(m_shown.m_events.size(), 1u);
}
} // namespace

namespace
{
// With the match's two half boards: the offset counts from the board of the side that played the power, and a
// point on the field's outer edge (an instant power's) is taken; one past it is not.
TEST_F(CFirePowerTest, PeerPowersCountFromThePlayersBoardAndMayStandOnTheFieldsEdge)
{
    WritePower("Bounty", "");
    // The factory was given the address of m_match in the fixture's constructor, so bounds changed
    // here still count. The boards' centres are now (120, 160) and (360, 160).
    m_match.sides[0].playfieldBounds = {0.0f, 240.0f, 0.0f, 320.0f};
    m_match.sides[1].playfieldBounds = {240.0f, 480.0f, 0.0f, 320.0f};
    struct Case
    {
        const char *what;
        CVec2 offset;
        std::int32_t player;
        std::int32_t target;
        bool fired;
        CVec2 at;
    };
    // Player 1 counts from x 360, so -360 gives 0, on the edge and outside its own half, and -361
    // gives -1, which is refused. In the third case the point is 120 + 10, 160 - 20, still on side
    // 0's half, although the carrier goes to side 1's manager.
    const Case cases[] = {
        {"side 1's instant power on its own side", {-360, 0}, 1, 1, true, {0, 160}},
        {"side 0's instant power on its own side", {360, 0}, 0, 0, true, {480, 160}},
        {"side 0's power on the opponent", {10, -20}, 0, 1, true, {130, 140}},
        {"past the field's edge", {-361, 0}, 1, 1, false, {}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.what);
        // Carriers pile up from case to case, so each case is judged by the growth of the list and
        // not by its size.
        const std::size_t before = m_towers[static_cast<std::size_t>(test.target)].GetObjects().size();
        EXPECT_EQ(m_factory.FireReceivedPower(PowerName::kBounty, test.offset, test.player, test.target, 5), test.fired);
        const auto &carriers = m_towers[static_cast<std::size_t>(test.target)].GetObjects();
        ASSERT_EQ(carriers.size(), before + (test.fired ? 1u : 0u));
        if (test.fired)
        {
            EXPECT_EQ(carriers.back()->GetPosition(), test.at);
        }
    }
}

TEST_F(CFirePowerTest, TowerFactoryCarriersTakeThePowersSeed)
{
    WritePower("ZorbPower_Boost", R"(, "TowerType": "ZorbPower", "PlacementMode": "InstantUse")");
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t towerSeed;
        std::uint32_t sentSeed;
    };
    // Same seed rules as for bare carriers, though this tower is built by the tower factory from
    // ZorbPower.tower.
    const Case cases[] = {{0, 48271, 48271}, {12345, 12345, 12345}, {2147483647, 1, 2147483647}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.seed);
        m_played.m_events.clear();
        m_factory.FirePowerTasks(PowerName::kZorbPower_Boost, {8, 9}, 0, 1, test.seed, true);
        const CBaseTower *carrier = Carrier(1);
        ASSERT_NE(carrier, nullptr);
        EXPECT_EQ(carrier->m_properties.type, TowerType::kZorbPower);
        EXPECT_EQ(carrier->GetPosition(), CVec2(8.0f, 9.0f));
        EXPECT_TRUE(carrier->m_hidden && carrier->m_expired);
        EXPECT_EQ(carrier->GetSeed(), test.towerSeed);
        ASSERT_EQ(m_played.m_events.size(), 1u);
        EXPECT_EQ(m_played.m_events[0].m_seed, test.sentSeed);
    }
}

TEST_F(CFirePowerTest, CarriersWithoutAPowerWeaponFireTheirOwnUnlessTheirModeSilencesThem)
{
    WritePower("ZorbPower_Boost", R"(, "TowerType": "ZorbPower")");

    m_factory.FirePowerTasks(PowerName::kZorbPower_Boost, {8, 9}, 0, 0, 4, false);

    const CBaseTower *carrier = Carrier(0);
    ASSERT_NE(carrier, nullptr);
    ASSERT_EQ(carrier->m_weaponSlots.size(), 2u);
    // Both slots are active and the power brings no weapon, so the carrier's own ones are used.
    // Quiet.weapon lists "First", the carrier's mode, among its disabled modes and stays silent.
    // Loud.weapon fires although no Zorb answers.
    EXPECT_EQ(carrier->m_weaponSlots[0]->GetWeapon()->GetShotsFired(), 1);
    EXPECT_EQ(carrier->m_weaponSlots[1]->GetWeapon()->GetShotsFired(), 0);
}

TEST_F(CFirePowerTest, AMissingCarrierDefinitionFiresNothing)
{
    // The power itself is valid, but no TowerPower.tower exists in the folder. Without a carrier
    // the firing must end before either event, even with the notice asked for.
    WritePower("TowerPower_Boost", R"(, "TowerType": "TowerPower")");
    CLogCapture log;

    m_factory.FirePowerTasks(PowerName::kTowerPower_Boost, {8, 9}, 0, 0, 4, true);

    EXPECT_TRUE(m_towers[0].GetObjects().empty());
    EXPECT_TRUE(m_played.m_events.empty());
    EXPECT_TRUE(m_shown.m_events.empty());
    EXPECT_TRUE(log.Contains("No carrier tower of type"));
}
} // namespace
