/*
 * Checks a single Zorb without a running match: its ids, lists, damage, status effects, movement
 * along a path and drawing. The fixture supplies one definition, one side and one straight path
 * that the Zorbs it makes point to, and a test changes those to set up its case. CTestEffect
 * records what a Zorb calls on its effects, so the tests can check the order and number of calls
 * as well as the resulting state. Process runs the effects and then moves the Zorb, while Move,
 * called directly, skips the effects.
 */
#include "Game/Match/Zorbs/Zorb.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/ZorbIdAllocator.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Management/SpriteInfo.h"

#include <boost/intrusive/list.hpp>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
// An effect type is a single bit, so the types a Zorb holds can be joined into one set of flags.
constexpr std::uint64_t kSlow = std::uint64_t {1} << 14;
constexpr std::uint64_t kIce = 1;
constexpr std::uint64_t kRegen = std::uint64_t {1} << 10;

// Counts what the Zorb asks of it; scales the speed by a factor.
class CTestEffect : public CStatusEffect
{
public:
    // The log lives outside the effect so that its counts can still be read after the Zorb has
    // deleted the effect.
    struct SLog
    {
        int applied = 0;
        int removed = 0;
        int removedWhileHeld = 0; // the owner still held the effect when it was told
        int updates = 0;
        int deleted = 0;
        std::vector<int> drawn;
    };

    // The log is kept by reference and has to outlive the effect. In the fixture it does, because
    // the Zorbs are local to each test.
    CTestEffect(std::uint64_t type, SLog &log, float speedFactor = 1.0f, std::int32_t persist = kNoPersistLimit)
          : CStatusEffect(persist), m_type(type), m_log(log), m_speedFactor(speedFactor)
    {
    }
    ~CTestEffect() override { ++m_log.deleted; }

    // A clone writes into the same log, so its deletion would be counted there too.
    CStatusEffect *Clone() const override { return new CTestEffect(m_type, m_log, m_speedFactor, m_persistCount); }
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override { ++m_log.applied; }
    void OnRemove() override
    {
        ++m_log.removed;
        // Asking the owner for this type shows whether the effect is told while still held or only
        // after it was taken out.
        if (m_pOwner != nullptr && m_pOwner->GetStatusEffect(m_type) == this)
            ++m_log.removedWhileHeld;
    }
    void Update(const float &) override { ++m_log.updates; }
    void Draw() override { m_log.drawn.push_back(static_cast<int>(m_type)); }
    float ModifySpeed(float speed) override { return speed * m_speedFactor; }

private:
    std::uint64_t m_type;
    SLog &m_log;
    float m_speedFactor;
};

// A Zorb of a definition made here, on a straight path along x from 0 to 10000.
class ZorbTest : public testing::Test
{
protected:
    // The numbers are chosen for easy sums: a speed of 10, a health of 5 and a path long enough
    // that no step here reaches its end unintended.
    ZorbTest()
    {
        SGraphNode node;
        node.points = {{0.0f, 0.0f}, {10000.0f, 0.0f}};
        m_graph.AddNode(node);
        m_path.SetNodes({0});
        m_info.type = 2;
        m_info.baseSpeed = 10.0f;
        m_info.initialHealth = 5.0f;
        m_info.zoz = 3;
        // The side holds a pointer to m_round, so a test changes the round just by assigning to
        // it.
        m_side.roundNumber = &m_round;
        m_side.playSound = [this](std::int32_t id) { m_sounds.push_back(id); };
        m_side.ceramicHitSound = 3;
        m_side.varoHitSound = 5;
    }

    // All Zorbs made here share m_info, so a later call with another type changes the definition
    // of the earlier ones as well. Health is copied at this point and does not follow later
    // changes.
    std::unique_ptr<CZorb> Make(std::uint32_t type)
    {
        m_info.type = type;
        auto zorb = std::make_unique<CZorb>();
        zorb->m_pInfo = &m_info;
        zorb->m_pSide = &m_side;
        zorb->SetPath(&m_path);
        zorb->m_health = m_info.initialHealth;
        zorb->m_maxHealth = m_info.initialHealth;
        return zorb;
    }

    std::unique_ptr<CTestEffect> Effect(std::uint64_t type, float speedFactor = 1.0f)
    {
        return std::make_unique<CTestEffect>(type, m_log, speedFactor);
    }

    CSparseGraph m_graph;
    CPath m_path {&m_graph};
    SZorbInfo m_info;
    std::int32_t m_round = 1;
    SZorbSide m_side;
    std::vector<std::int32_t> m_sounds;
    CTestEffect::SLog m_log;
};

// A side's ids count from its first id, whatever other sides or earlier matches handed out.
TEST(ZorbIds, EachSideCountsFromItsFirstIdAndAMatchStartsOver)
{
    CZorbIdAllocator side0;
    CZorbIdAllocator side1;
    EXPECT_EQ(side0.Next(0), 1u);
    EXPECT_EQ(side1.Next(1), CZorbIdAllocator::kSideOneFirst);
    EXPECT_EQ(side0.Next(0), 2u);
    EXPECT_EQ(side1.Next(1), CZorbIdAllocator::kSideOneFirst + 1);
    side0.Restart();
    EXPECT_EQ(side0.Next(0), 1u);
    CZorbIdAllocator unknownSide;
    // An unknown side number counts from 1, as side 0 does.
    EXPECT_EQ(unknownSide.Next(-1), 1u);
}

TEST(Zorb, ConstructorDefaults)
{
    const CZorb zorb;

    EXPECT_EQ(zorb.GetId(), 0u) << "no id until a side takes the Zorb";
    EXPECT_EQ(zorb.m_pInfo, nullptr);
    EXPECT_EQ(zorb.m_drawLayer, 1u);
    EXPECT_FLOAT_EQ(zorb.m_health, 1.0f);
    EXPECT_FLOAT_EQ(zorb.m_maxHealth, 1.0f);
    EXPECT_EQ(zorb.m_statusImmunity, 0u);
    EXPECT_EQ(zorb.m_damageImmunity, 0u);
    EXPECT_EQ(zorb.m_activeStatusEffects, 0u);
    EXPECT_TRUE(zorb.IsTargetable());
    EXPECT_FALSE(zorb.m_popped);
    EXPECT_EQ(zorb.GetPath(), nullptr);
}

// A Zorb can be in several lists at once, one for each tagged hook, and its destructor takes it
// out of all of them. Hooks that unlink themselves need lists without a stored size, as the list
// would not hear of the removal.
TEST(Zorb, LeavesItsListsWhenDestroyed)
{
    using tByDistance = boost::intrusive::list<CZorb, boost::intrusive::base_hook<tZorbListHook<SByDistanceListTag>>,
                                               boost::intrusive::constant_time_size<false>>;
    using tNotSummoned = boost::intrusive::list<CZorb, boost::intrusive::base_hook<tZorbListHook<SNotSummonedTag>>,
                                                boost::intrusive::constant_time_size<false>>;
    tByDistance cell;
    tNotSummoned round;
    auto first = std::make_unique<CZorb>();
    auto second = std::make_unique<CZorb>();
    cell.push_back(*first);
    cell.push_back(*second);
    round.push_back(*first);

    first.reset();
    EXPECT_TRUE(round.empty());
    // The count is taken by walking the list, which also shows that the links around the removed
    // Zorb were closed.
    ASSERT_EQ(std::distance(cell.begin(), cell.end()), 1);
    EXPECT_EQ(&cell.front(), second.get());
    cell.clear();
}

// The entry with the highest level not above the health is chosen, and below the lowest level the
// lowest entry is used. So 20.9 gives 20, 19.9 gives 10 and -3 also gives 10.
TEST_F(ZorbTest, ThresholdRuleOfEveryLevelMap)
{
    auto zorb = Make(2);
    m_info.graphicsAtDamageLevels = {{10, 0.1f}, {20, 0.2f}};
    zorb->m_spritesAtDamageLevels = {{10, "ten"}, {20, "twenty"}};
    zorb->m_glueSpritesAtDamageLevels = {{10, "glue ten"}, {20, "glue twenty"}};
    // With a single entry, every health gets it, even one far below its level.
    zorb->m_corrosiveGlueSpritesAtDamageLevels = {{20, "acid twenty"}};
    const struct
    {
        float health;
        float time;
        const char *sprite;
    } cases[] = {{25.0f, 0.2f, "twenty"}, {15.0f, 0.1f, "ten"}, {5.0f, 0.1f, "ten"},   {20.9f, 0.2f, "twenty"},
                 {19.9f, 0.1f, "ten"},   {-3.0f, 0.1f, "ten"}, {1e30f, 0.2f, "twenty"}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.health);
        EXPECT_EQ(zorb->GetAnimationTimeForHealth(test.health), test.time);
        // The pointer is checked first because the next line reads through it.
        ASSERT_NE(zorb->GetSpriteForHealth(test.health), nullptr);
        EXPECT_EQ(*zorb->GetSpriteForHealth(test.health), test.sprite);
        EXPECT_EQ(*zorb->GetGlueSpriteForHealth(test.health, false), std::string("glue ") + test.sprite);
        EXPECT_EQ(*zorb->GetGlueSpriteForHealth(test.health, true), "acid twenty");
    }

    // Empty maps have no lowest entry to fall back on, so the time is 0 and the sprite is null.
    m_info.graphicsAtDamageLevels.clear();
    zorb->m_spritesAtDamageLevels.clear();
    EXPECT_EQ(zorb->GetAnimationTimeForHealth(15.0f), 0.0f);
    EXPECT_EQ(zorb->GetSpriteForHealth(15.0f), nullptr);
}

TEST_F(ZorbTest, QueriesReadTheDefinition)
{
    m_info.radius = 9.0f;
    m_info.hitAddon = 2.5f;
    m_info.speedMultiplier = 1.5f;
    m_side.speedBonus = [](std::int32_t round) { return round == 7 ? 0.5f : 0.0f; };
    // The bonus is 0.5 in round 7 only, so the speed below shows that the current round is passed
    // on: 10 x (1.5 + 0.5) = 20.
    m_round = 7;
    auto zorb = Make(4096);
    zorb->m_maxHealth = 12.7f;

    EXPECT_EQ(zorb->GetZorbType(), 4096u);
    EXPECT_TRUE(zorb->IsVAROClass());
    EXPECT_EQ(zorb->GetLeakDamage(), 3u);
    // The maximum health of 12.7 is cut to 12 and the initial health of 5 is taken off, which with
    // the 3 from the definition gives 10.
    EXPECT_EQ(zorb->GetAdjustedDUV(), 3u + 12u - 5u);
    EXPECT_EQ(zorb->GetRadius(), 9.0f);
    EXPECT_EQ(zorb->GetHitAddon(), 2.5f);
    EXPECT_EQ(zorb->GetBaseSpeed(), 20.0f) << "base x (multiplier + the round's bonus)";
    EXPECT_EQ(zorb->GetRemainingDistance(), 10000.0f);
    EXPECT_FALSE(zorb->HasReachedEnd());
    // Standing exactly at the path's length already counts as the end.
    zorb->SetDistance(10000.0f);
    EXPECT_TRUE(zorb->HasReachedEnd());
    // 4096 belongs to the class and 4095 does not. This call also changes the shared type, so it
    // comes last.
    EXPECT_FALSE(Make(4095)->IsVAROClass());
}

// A Zorb holds one effect of each type. The newcomer is deleted either way; the last argument
// decides whether the held one takes over its duration.
TEST_F(ZorbTest, SecondEffectOfATypeIsDroppedOrRefreshes)
{
    auto zorb = Make(2);
    auto first = Effect(kSlow);
    CTestEffect *held = first.get();
    // A part-used time and a set finished flag make it visible later whether a refresh touched
    // them.
    held->m_timeRemaining = 0.5f;
    held->m_finished = true;
    zorb->AddStatusEffect(std::move(first), false, false);
    EXPECT_EQ(held->m_pOwner, zorb.get());
    EXPECT_EQ(m_log.applied, 1);
    EXPECT_EQ(zorb->GetStatusFlags(), kSlow);

    auto second = Effect(kSlow);
    second->m_duration = 3.0f;
    zorb->AddStatusEffect(std::move(second), false, false);
    EXPECT_EQ(m_log.deleted, 1);
    EXPECT_EQ(held->m_timeRemaining, 0.5f);

    auto third = Effect(kSlow);
    third->m_duration = 3.0f;
    zorb->AddStatusEffect(std::move(third), false, true);
    EXPECT_EQ(m_log.deleted, 2);
    // The refresh copies the newcomer's duration of 3 and clears the finished flag, but OnApply
    // does not run again.
    EXPECT_EQ(held->m_timeRemaining, 3.0f);
    EXPECT_FALSE(held->m_finished);
    EXPECT_EQ(m_log.applied, 1);
    EXPECT_EQ(zorb->GetStatusEffect(kSlow), held);

    // A null effect is ignored, even with both flags set.
    zorb->AddStatusEffect(nullptr, true, true);
    EXPECT_EQ(zorb->GetStatusFlags(), kSlow);
}

TEST_F(ZorbTest, ImmunityIsPassedOnlyByForce)
{
    auto zorb = Make(2);
    zorb->m_statusImmunity = kIce;
    // Damage types are bits as well, so this refuses types 2 and 4.
    zorb->m_damageImmunity = 2 | 4;

    zorb->AddStatusEffect(Effect(kIce), false, false);
    EXPECT_FALSE(zorb->HasStatusEffect(kIce));
    EXPECT_EQ(m_log.deleted, 1);
    zorb->AddStatusEffect(Effect(kIce), true, false);
    EXPECT_TRUE(zorb->HasStatusEffect(kIce));

    // The hit carries types 4 and 1, and the shared bit 4 blocks the whole hit, including the part
    // of type 1. A refused hit does not record its types either.
    zorb->Damage(4 | 1, false, 2.0f);
    EXPECT_EQ(zorb->m_health, 5.0f) << "one immune bit is enough";
    EXPECT_EQ(zorb->m_lastDamageTypes, 0u);
    // Force passes the immunity: 5 - 2 leaves 3, and the plain hit of 3 after it brings the health
    // to 0.
    zorb->Damage(4, true, 2.0f);
    EXPECT_EQ(zorb->m_health, 3.0f);
    EXPECT_EQ(zorb->m_lastDamageTypes, 4u);
    zorb->Damage(1, false, 3.0f);
    EXPECT_EQ(zorb->m_health, 0.0f);
    EXPECT_TRUE(zorb->m_popped) << "health exactly 0 pops";
}

TEST_F(ZorbTest, DamageMultiplierAppliesItsAddendToZero)
{
    auto zorb = Make(2);
    zorb->AddStatusEffect(std::make_unique<CDamageMultiplierStatusEffect>(CDamageMultiplierStatusEffect::kType, -1, 2.0f, 2.0f, 0.75f), false, false);
    // A hit of 0 still costs the addend: 5 - 0.75 = 4.25. The hit of 1 then costs 1 x 2 + 0.75 =
    // 2.75 and leaves 1.5.
    zorb->Damage(1, false, 0.0f);
    EXPECT_EQ(zorb->m_health, 4.25f);
    zorb->Damage(1, false, 1.0f);
    EXPECT_EQ(zorb->m_health, 1.5f);
    EXPECT_FALSE(zorb->m_popped);
}

TEST_F(ZorbTest, HitSounds)
{
    m_info.graphicsAtDamageLevels = {{1, 0.0f}};
    auto ceramic = Make(2048);
    ceramic->Damage(1, false, 1.0f);
    ceramic->Damage(1, false, 0.0f);
    EXPECT_EQ(m_sounds, (std::vector<std::int32_t> {3})) << "a hit that takes nothing is silent";

    m_sounds.clear();
    m_info.graphicsAtDamageLevels.clear();
    auto varo = Make(4096);
    // Health 4.5 after the first hit still picks level 4, and 3.5 after the second falls to level
    // 0, so the compound changes only then.
    varo->m_spritesAtDamageLevels = {{0, "broken"}, {4, "whole"}};
    varo->m_compound = "whole";
    varo->Damage(1, false, 0.5f);
    EXPECT_EQ(varo->m_compound, "whole");
    varo->Damage(1, false, 1.0f);
    EXPECT_EQ(varo->m_compound, "broken");
    EXPECT_EQ(m_sounds, (std::vector<std::int32_t> {5, 5})) << "every hit of a VARO";

    // A side may have no sound callback, and calling an empty one would throw, so the hit has to
    // go through without it.
    m_side.playSound = nullptr;
    varo->Damage(1, false, 1.0f);
}

// The slow leaves a quarter of the speed of 10, which is 2.5. Type 16384 is held at half, 5, while
// type 8192 gets no such floor.
TEST_F(ZorbTest, SlowedVUVOKeepsHalfItsSpeed)
{
    const struct
    {
        std::uint32_t type;
        float distance;
    } cases[] = {{16384, 5.0f}, {8192, 2.5f}, {2, 2.5f}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.type);
        auto zorb = Make(test.type);
        zorb->AddStatusEffect(Effect(kSlow, 0.25f), false, false);
        zorb->Process(1.0f);
        EXPECT_FLOAT_EQ(zorb->GetDistance(), test.distance);
        EXPECT_FLOAT_EQ(zorb->GetPosition().x, test.distance);
    }
}

// Two ways of standing still differ in what GetCurrentSpeed reports: a stunned Zorb keeps its
// speed but is not moved, while a stopping effect makes the speed itself 0.
TEST_F(ZorbTest, StunAndStoppingEffectsHoldTheZorb)
{
    auto stunned = Make(2);
    // The factor of 2 shows that the Zorb stays put however fast it would be.
    stunned->AddStatusEffect(Effect(64, 2.0f), false, false);
    EXPECT_GT(stunned->GetCurrentSpeed(), 0.0f);
    stunned->Process(1.0f);
    stunned->Process(1.0f);
    EXPECT_EQ(stunned->GetDistance(), 0.0f);
    EXPECT_EQ(m_log.updates, 2) << "its effects still run";

    auto held = Make(2);
    auto stop = Effect(kIce);
    stop->m_stopsMovement = true;
    // The pointer serves to finish the effect from outside. It dangles after the next Process,
    // which deletes the effect.
    CTestEffect *stopping = stop.get();
    held->AddStatusEffect(std::move(stop), false, false);
    EXPECT_EQ(held->GetCurrentSpeed(), 0.0f);
    held->Process(1.0f);
    EXPECT_EQ(held->GetDistance(), 0.0f);

    stopping->m_finished = true;
    // Finished effects are removed before the movement, so the Zorb covers its 10 units in this
    // same step.
    held->Process(1.0f);
    EXPECT_FALSE(held->HasStatusEffect(kIce)) << "a finished effect goes at the step that sees it";
    EXPECT_EQ(held->GetStatusFlags(), 0u);
    EXPECT_EQ(held->GetDistance(), 10.0f) << "and no longer holds the Zorb";

    // Each hold is released before the next is taken, so every one has to stop the Zorb by itself.
    // The distance stays at 10 throughout.
    held->TakeHold(EZorbHold::kCaptured);
    held->Process(1.0f);
    EXPECT_EQ(held->GetDistance(), 10.0f);
    held->ReleaseHold(EZorbHold::kCaptured);
    held->TakeHold(EZorbHold::kExternallyMoved);
    held->Process(1.0f);
    EXPECT_EQ(held->GetDistance(), 10.0f);
    held->ReleaseHold(EZorbHold::kExternallyMoved);
    held->TakeHold(EZorbHold::kStopped);
    EXPECT_EQ(held->GetCurrentSpeed(), 0.0f);
    held->Process(1.0f);
    EXPECT_EQ(held->GetDistance(), 10.0f);
}

TEST_F(ZorbTest, LateRoundFactor)
{
    // The values fit (round - 85) / 115 x 6.6, never below 1. Round 102 would give about 0.976 and
    // stays at 1, round 103 is the first above it, and round 200 reaches the full 6.6.
    const struct
    {
        std::int32_t round;
        float factor;
    } cases[] = {{1, 1.0f}, {85, 1.0f}, {102, 1.0f}, {103, 18.0f / 115.0f * 6.6f}, {200, 6.6f}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.round);
        m_round = test.round;
        auto zorb = Make(2);
        // With both arguments at 1 the distance covered is the factor itself.
        zorb->Move(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(zorb->GetDistance(), test.factor);
    }
    EXPECT_NEAR(18.0f / 115.0f * 6.6f, 1.033f, 0.001f);
}

TEST_F(ZorbTest, PathlessZorbStaysAndMoveZeroPlaces)
{
    auto zorb = Make(2);
    // Without a path the step must neither fail nor overwrite a position set by hand.
    zorb->SetPath(nullptr);
    zorb->SetPosition(3.0f, 4.0f);
    zorb->Process(1.0f);
    EXPECT_EQ(zorb->GetPosition(), (CVec2 {3.0f, 4.0f}));

    zorb->SetPath(&m_path);
    zorb->SetDistance(40.0f);
    // A move of zero adds no distance but still places the Zorb at its distance on the path. Other
    // tests use it to show the effect of SetDistance.
    zorb->Move(0.0f, 0.0f);
    EXPECT_EQ(zorb->GetPosition(), (CVec2 {40.0f, 0.0f}));
    EXPECT_EQ(zorb->GetPathCursor().distance, 40.0f);
}

TEST_F(ZorbTest, UndergroundVisibility)
{
    // Node 0 along y = 0; an underground link into node 1 along y = 100.
    CSparseGraph graph;
    SGraphNode first;
    first.points = {{0.0f, 0.0f}, {10.0f, 0.0f}};
    SGraphNode second;
    second.points = {{10.0f, 100.0f}, {20.0f, 100.0f}};
    graph.AddNode(first);
    graph.AddNode(second);
    graph.AddLink(0, 1, SGraphLink::kUnderground, 4);
    CPath path(&graph);
    path.SetNodes({0, 1});

    for (const bool canGoUnderground : {false, true})
    {
        SCOPED_TRACE(canGoUnderground);
        m_info.canGoUnderground = canGoUnderground;
        auto zorb = Make(2);
        zorb->SetPath(&path);
        std::vector<bool> shown;
        // These distances lie on node 0, on the link and inside node 1. The Zorb is hidden only at
        // the last, past the link.
        for (const float distance : {5.0f, 50.0f, 115.0f})
        {
            zorb->SetDistance(distance);
            zorb->Move(0.0f, 0.0f);
            shown.push_back(zorb->IsShown());
        }
        if (!canGoUnderground)
        {
            EXPECT_EQ(shown, (std::vector<bool> {true, true, true})) << "always shown";
            continue;
        }
        EXPECT_EQ(shown, (std::vector<bool> {true, true, false})) << "shown on the link, hidden in the tunnel";
        EXPECT_TRUE(zorb->IsUnderground());
        // Going back onto the link shows the Zorb again and puts it on the emerging layer, so the
        // state follows the place and not the direction of travel.
        zorb->SetDistance(50.0f);
        zorb->Move(0.0f, 0.0f);
        EXPECT_EQ(zorb->m_drawLayer, CZorb::kEmergingLayer);
        EXPECT_FALSE(zorb->IsUnderground());
    }
}

TEST(ZorbIdRing, KeepsTheLastIds)
{
    SIdRing<3> ring;
    // The ring checks its count and not just the slots, so an untouched slot is not taken for id
    // 0.
    EXPECT_FALSE(ring.Contains(0)) << "empty slots hold nothing";
    // Four ids go into three slots: the fourth pushes out id 1 and the count stays at 3.
    for (std::uint32_t id = 1; id <= 4; ++id)
        ring.Add(id);
    EXPECT_EQ(ring.count, 3u);
    EXPECT_FALSE(ring.Contains(1));
    EXPECT_TRUE(ring.Contains(2));
    EXPECT_TRUE(ring.Contains(4));

    CZorb zorb;
    zorb.m_hitList.Add(77);
    EXPECT_TRUE(zorb.IsInHitList(77));
    EXPECT_FALSE(zorb.IsInHitList(78));
}

TEST_F(ZorbTest, RotatesToThePathDirection)
{
    m_info.rotateToPathDirection = true;
    m_info.canGoUnderground = false;
    auto zorb = Make(2);
    zorb->Move(1.0f, 1.0f);
    EXPECT_TRUE(zorb->IsShown());
    // Facing +x is 90 degrees, so the angle is not measured from the x axis.
    EXPECT_FLOAT_EQ(zorb->GetAngle(), 90.0f) << "facing +x";
}

TEST_F(ZorbTest, RemovingAndCountingDownEffects)
{
    auto zorb = Make(2);
    // This effect lasts for two layers; the other two have no limit.
    auto limited = std::make_unique<CTestEffect>(kRegen, m_log, 1.0f, 2);
    zorb->AddStatusEffect(std::move(limited), false, false);
    zorb->AddStatusEffect(Effect(kSlow), false, false);
    zorb->AddStatusEffect(Effect(kIce), false, false);

    // The mask may name types the Zorb does not hold. Bit 4 is simply passed over and one removal
    // is counted.
    zorb->RemoveStatusEffects(kIce | 4);
    EXPECT_EQ(zorb->GetStatusFlags(), kRegen | kSlow);
    EXPECT_EQ(m_log.removed, 1);

    // With true, only limited effects count down: kRegen goes from 2 to 1 and then leaves, while
    // kSlow stays.
    zorb->CountDownLayerEffects(true);
    EXPECT_EQ(zorb->GetStatusFlags(), kRegen | kSlow) << "one layer of two spent";
    zorb->CountDownLayerEffects(true);
    EXPECT_EQ(zorb->GetStatusFlags(), kSlow);
    EXPECT_EQ(m_log.removed, 2);

    // With false, an effect without a limit goes at once too.
    zorb->CountDownLayerEffects(false);
    EXPECT_EQ(zorb->GetStatusFlags(), 0u);
    EXPECT_EQ(m_log.removed, 3);
    EXPECT_EQ(m_log.deleted, 3);

    zorb->AddStatusEffect(Effect(kIce), false, false);
    // Destroying the Zorb tells the last effect first and deletes it afterwards, so both counts
    // reach 4.
    zorb.reset();
    EXPECT_EQ(m_log.removed, 4) << "the destructor removes what is left";
    EXPECT_EQ(m_log.deleted, 4);
    EXPECT_EQ(m_log.removedWhileHeld, 4) << "an effect is told before it leaves";
}

TEST_F(ZorbTest, EffectsDrawAroundTheZorb)
{
    auto zorb = Make(2);
    auto beneath = Effect(kSlow);
    beneath->m_drawLayer = CStatusEffect::kDrawBeneath;
    zorb->AddStatusEffect(std::move(beneath), false, false);
    zorb->AddStatusEffect(Effect(kIce), false, false);
    auto alsoBeneath = Effect(kRegen);
    alsoBeneath->m_drawLayer = CStatusEffect::kDrawBeneath;
    zorb->AddStatusEffect(std::move(alsoBeneath), false, false);

    zorb->DrawWithEffects();
    // Both effects beneath come before kIce, which keeps the default layer. Among themselves they
    // do not follow the order in which they were added.
    EXPECT_EQ(m_log.drawn, (std::vector<int> {static_cast<int>(kRegen), static_cast<int>(kSlow), 1}));
}

TEST_F(ZorbTest, DecalPlacementAndTint)
{
    SSpriteInfo plain;
    plain.name = "decal";
    // The vertices give the sprite corners whose colour can be read below.
    plain.vertices.resize(6);
    SSpriteInfo coloured;
    coloured.name = "decal_colour";
    coloured.vertices.resize(6);
    const struct
    {
        std::uint32_t type;
        SSpriteInfo *frame;
        CVec2 at;
        // The two frames differ only in name, so the name alone decides between shade 0 and 255
        // for type 2. Type 64 gets 255 even with the plain frame, and type 4096 keeps the decal
        // where it was placed.
        std::uint8_t shade;
    } cases[] = {{2, &plain, {0.0f, -3.0f}, 0}, {64, &plain, {0.0f, -3.0f}, 255}, {2, &coloured, {0.0f, -3.0f}, 255},
                 {4096, &plain, {7.0f, 8.0f}, 0}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.type);
        auto zorb = Make(test.type);
        auto decal = std::make_unique<CSprite>(test.frame);
        decal->SetPosition(7.0f, 8.0f);
        // The raw pointer is kept because ownership passes to the Zorb on the next line.
        CSprite *shown = decal.get();
        zorb->SetDecal(std::move(decal));
        EXPECT_EQ(shown->GetParent(), zorb.get());
        EXPECT_EQ(shown->GetPosition(), test.at);
        EXPECT_EQ(shown->GetColour(0).r, test.shade);
        // The decal is a child of the Zorb but owned separately, so deleting the children must
        // leave it alone. Only SetDecal with null gives it up.
        zorb->DeleteChildren();
        EXPECT_EQ(zorb->GetDecal(), shown) << "the Zorb keeps what it owns";
        zorb->SetDecal(nullptr);
        EXPECT_EQ(zorb->GetDecal(), nullptr);
    }
}
}
