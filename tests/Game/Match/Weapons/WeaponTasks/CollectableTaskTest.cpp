/*
 * Fires collectables and collectors from a two-weapon tower and checks amounts, ids, expiry,
 * banking, claims and the sub-tasks started on collection. Definitions are cloned, wired to side,
 * tower and weapon, added to the side's tasks and then fired, which fixes the amounts and the id.
 * Payments and reports travel as events through the side's event manager to a recording observer,
 * whose lists the tests read. The tower's seed drives the random amounts, and the profile supplies
 * the round and the gain on lives.
 */
#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Support/TaskMatch.h"
#include "Support/TestFrames.h"

#include "RecordingTask.h"
#include "TaskWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Keeps payments and reported ids in order of arrival. The values are copied out of the events, so
// the lists stay readable after the events are gone.
class CCollectablePayouts : public CObserver<CGiveMoneyEvent>,
                            public CObserver<CGiveLivesEvent>,
                            public CObserver<CCollectedCollectablesEvent>
{
public:
    explicit CCollectablePayouts(CEventManager *events)
    {
        // Three bases each bring a Subscribe, so every call has to name its base; an unqualified
        // one would be ambiguous.
        CObserver<CGiveMoneyEvent>::Subscribe(events);
        CObserver<CGiveLivesEvent>::Subscribe(events);
        CObserver<CCollectedCollectablesEvent>::Subscribe(events);
    }
    void HandleEvent(CGiveMoneyEvent *event, bool &) override { money.push_back(event->m_amount); }
    void HandleEvent(CGiveLivesEvent *event, bool &) override { lives.push_back(event->m_amount); }
    void HandleEvent(CCollectedCollectablesEvent *event, bool &) override { reported.push_back(event->m_ids); }
    std::vector<std::uint32_t> money;
    std::vector<std::uint32_t> lives;
    std::vector<std::vector<std::uint64_t>> reported;
};

class CollectableTasks : public ::testing::Test
{
protected:
    CollectableTasks()
    {
        // A fixed seed makes the drawn amounts the same on every run.
        tower.SetSeed(12345);
        // Two slots let the id test fire from different weapons of one tower.
        for (int n = 0; n < 2; ++n)
            tower.m_weaponSlots.push_back(new CWeaponSlot(new CWeapon(nullptr)));
    }
    CWeapon *Weapon(std::size_t slot) { return tower.m_weaponSlots[slot]->GetWeapon(); }

    // A copy of the definition fired from the weapon in the slot, as a firing makes it; the side owns it.
    template <class T> T &Fire(const T &definition, std::size_t slot = 0, CVec2 at = CVec2())
    {
        // Clone hands back a base pointer to a new object. The cast relies on T being the
        // definition's exact class.
        auto *copy = static_cast<T *>(definition.Clone());
        copy->m_typeIndex = kCollectorType;
        if constexpr (std::is_same_v<T, CCollectableTask>)
            copy->m_typeIndex = CCollectableTask::kTypeIndex;
        // Side, tower and weapon must be in place before FireAt, which needs them for the round,
        // the seed and the id.
        copy->m_pSide = &side.side;
        copy->SetTower(&tower);
        copy->SetWeapon(Weapon(slot));
        // From here on the side owns the task, so the returned reference lasts only as long as
        // side.tasks holds it. Adding comes before FireAt, which may already end the task.
        side.tasks.Add(copy);
        copy->FireAt(nullptr, at, CVec2());
        return *copy;
    }
    // Equal bounds make the amount certain, which lets most tests compare exact payments.
    CCollectableTask Money(float lo, float hi) const
    {
        CCollectableTask task;
        task.m_moneyRange = CVec2(lo, hi);
        return task;
    }

    static constexpr std::uint32_t kCollectorType = 27;

    CTowerIdAllocator ids;
    CBaseTower tower {ids};
    STestTaskSide side {0};
    // Declared after the side because it subscribes to the side's events while being built; in
    // reverse order it is also destroyed first.
    CCollectablePayouts payouts {&side.events};
};

TEST_F(CollectableTasks, MoneyGrowsWithTheRoundAndTheSeedAdvancesTwice)
{
    CCollectableTask definition = Money(10.0f, 20.0f);
    definition.m_moneyRangeIncreasePerRound = CVec2(1.0f, 2.0f);
    side.profile.m_round = 5;
    // The twin shares the id allocator but has its own seed, so its draws do not disturb the
    // tower's.
    CBaseTower twin {ids};
    twin.SetSeed(tower.GetSeed());
    for (int n = 0; n < 20; ++n)
    {
        CCollectableTask &task = Fire(definition);
        // In round 5 the range runs from 10 + 5 × 1 = 15 to 20 + 5 × 2 = 30.
        EXPECT_GE(task.m_money, 15u);
        EXPECT_LE(task.m_money, 30u);
        // One firing makes two draws even though no lives are set here; dropping one would shift
        // every later random result of the tower.
        twin.NextRandom();
        twin.NextRandom();
        EXPECT_EQ(tower.GetSeed(), twin.GetSeed());
    }
}

TEST_F(CollectableTasks, NegativeAmountsPayNothing)
{
    CCollectableTask definition = Money(-50.0f, -10.0f);
    definition.m_livesRange = CVec2(-3.0f, -1.0f);
    CCollectableTask &task = Fire(definition);
    // Amounts are paid as unsigned numbers, so a negative draw has to become 0 rather than wrap to
    // a huge sum.
    EXPECT_EQ(task.m_money, 0u);
    EXPECT_EQ(task.m_lives, 0u);
    task.Collect();
    // A zero amount sends no event at all, not an event with 0.
    EXPECT_TRUE(payouts.money.empty());
    EXPECT_TRUE(payouts.lives.empty());
}

// Tower id, round, weapon slot and the weapon's counter: two weapons of one tower no longer collide.
TEST_F(CollectableTasks, IdsCarryTowerRoundSlotAndCounter)
{
    side.profile.m_round = 3;
    // The cast comes before the shift: a 32-bit id moved by 32 places would not fit its type.
    const std::uint64_t towerBits = static_cast<std::uint64_t>(tower.GetId()) << 32;
    const CCollectableTask definition = Money(1.0f, 1.0f);
    const std::uint64_t first = Fire(definition, 0).m_collectableId;
    const std::uint64_t second = Fire(definition, 0).m_collectableId;
    const std::uint64_t otherSlot = Fire(definition, 1).m_collectableId;
    EXPECT_EQ(first, towerBits | 3u << 16 | 0u);
    EXPECT_EQ(second, towerBits | 3u << 16 | 1u);
    // Round 3, slot 1, counter 0 gives 0x31000 below the tower bits. The counter starts at 0 again
    // although slot 0 has fired twice, so it belongs to the weapon; the slot bits keep the two ids
    // apart.
    EXPECT_EQ(otherSlot, towerBits | 3u << 16 | 1u << 12 | 0u);

    CCollectableTask preset = Money(1.0f, 1.0f);
    // An id already set in the definition survives cloning and firing instead of being replaced.
    preset.m_collectableId = 77;
    EXPECT_EQ(Fire(preset).m_collectableId, 77u);
}

TEST_F(CollectableTasks, RoundWindowAcceptsThisRoundAndTheTwoBefore)
{
    struct Case
    {
        std::uint32_t idRound;
        std::int32_t round;
        bool recent;
    };
    // The id holds the round in 16 bits, so the distance wraps: 65535 seen in round 1 is 2 rounds
    // old and accepted, 65533 seen in round 0 is 3 old and refused. A round ahead, 6 in 5, counts
    // as 65535 old.
    const Case cases[] = {{5, 5, true}, {3, 5, true}, {2, 5, false}, {6, 5, false},
                          {0, 0, true}, {65535, 1, true}, {65534, 0, true}, {65533, 0, false}};
    for (const Case &c : cases)
        EXPECT_EQ(CCollectableTask::IsRecentRound(static_cast<std::uint64_t>(c.idRound) << 16 | 9u, c.round), c.recent)
            << c.idRound << " in " << c.round;
}

TEST_F(CollectableTasks, AnIdTheOpponentTookFirstIsCollectedAtFire)
{
    const std::uint64_t expected = static_cast<std::uint64_t>(tower.GetId()) << 32;
    // The id can be foretold because round, slot and counter are all 0 for the first firing. It
    // has to be pending before the task is fired.
    side.tasks.AddPendingCollectable(expected);
    CCollectableTask &task = Fire(Money(40.0f, 40.0f));
    EXPECT_EQ(task.m_collectableId, expected);
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(payouts.money, std::vector<std::uint32_t>({40}));
    // The pending entry is used up, so it cannot collect a second task.
    EXPECT_TRUE(side.tasks.GetPendingCollectables().empty());
    EXPECT_TRUE(payouts.reported.empty()); // the opponent's collection is not reported back
}

TEST_F(CollectableTasks, CollectPaysOnce)
{
    CCollectableTask definition = Money(10.0f, 10.0f);
    definition.m_moneyMultiplier = 1.5f;
    definition.m_livesRange = CVec2(2.0f, 2.0f);
    side.profile.m_lifeGainMultiplier = 2.0f;
    CCollectableTask &task = Fire(definition);
    task.Collect();
    // The second call must add nothing. One entry each is expected: 10 × 1.5 = 15 money and 2 × 2
    // = 4 lives.
    task.Collect();
    EXPECT_EQ(payouts.money, std::vector<std::uint32_t>({15}));
    EXPECT_EQ(payouts.lives, std::vector<std::uint32_t>({4}));
}

TEST_F(CollectableTasks, ExpiryAndTheManualBonus)
{
    struct Case
    {
        float duration;
        bool cashWhenExpired;
        float waited; // before a tap; at or past the duration it expires
        std::vector<std::uint32_t> paid;
    };
    // The bonus is added to the base factor, hence 1 + 2 and not 2. The last row shows that a
    // negative duration switches off both expiry and bonus.
    const Case cases[] = {
        {5.0f, false, 3.0f, {30}}, // tapped in time: 10 × (1 + 2)
        {5.0f, false, 5.0f, {}},   // expired without paying
        {5.0f, true, 5.0f, {30}},  // expiry collects; elapsed equals duration, so the bonus too
        {-1.0f, false, 100.0f, {10}}, // never expires, never gets the bonus
    };
    for (const Case &c : cases)
    {
        // All cases share one observer, so what the last one paid is dropped first.
        payouts.money.clear();
        CCollectableTask definition = Money(10.0f, 10.0f);
        definition.m_duration = c.duration;
        definition.m_givesCashWhenExpired = c.cashWhenExpired;
        definition.m_bonusMultiplierForManualCollection = 2.0f;
        CCollectableTask &task = Fire(definition);
        task.Process(c.waited);
        // This stands for the tap. After an expiry it must change nothing, whether the expiry paid
        // or not, which is why the third case still lists a single 30.
        task.Collect();
        EXPECT_EQ(payouts.money, c.paid) << c.duration << " " << c.waited;
    }
}

TEST_F(CollectableTasks, BankingFillsTheWeaponInstead)
{
    Weapon(0)->m_properties.maxMoney = 25;
    CCollectableTask definition = Money(20.0f, 20.0f);
    definition.m_bank = true;
    EXPECT_TRUE(Fire(definition).IsTerminated());
    // The second 20 would bring the weapon to 40, but its store stops at the maximum of 25. No
    // money event is sent either time.
    Fire(definition);
    EXPECT_EQ(Weapon(0)->GetMoney(), 25u);
    EXPECT_TRUE(payouts.money.empty());
}

TEST_F(CollectableTasks, ClaimsAreCollectedByIdAtTheStep)
{
    const CCollectableTask definition = Money(5.0f, 5.0f);
    CCollectableTask &a = Fire(definition);
    CCollectableTask &b = Fire(definition);
    const std::vector<std::uint64_t> collected =
        CCollectableTask::CollectClaimed(side.tasks, {b.m_collectableId, 999, b.m_collectableId});
    EXPECT_EQ(collected, std::vector<std::uint64_t>({b.m_collectableId}));
    // An unclaimed collectable stays open for others.
    EXPECT_TRUE(a.m_available);
    EXPECT_EQ(payouts.money, std::vector<std::uint32_t>({5}));
}

// A collectable's text sub-task shows the money paid, or else the lives given with the lives icon, and keeps
// its own text when it gives neither; every sub-task starts where the collectable was, without a Zorb.
TEST_F(CollectableTasks, ItsTextShowsTheMoneyPaidElseTheLivesGivenWithTheirIcon)
{
    CTextureManager textures(nullptr, nullptr);
    AddTestFrames(textures, "in_game_hud", {"lives_icon"});
    side.side.textures = &textures;
    // The log is shared with the recording task, so starts made by its clones can be read here.
    auto log = std::make_shared<std::vector<STaskStart>>();
    std::vector<std::unique_ptr<CWeaponTask>> children;
    auto text = std::make_unique<CTextEffectTask>();
    text->SetText("Thanks!");
    children.push_back(std::move(text));
    children.push_back(std::make_unique<CRecordingTask>(log, 1));
    // The source is built from children and used whenever sub-tasks start, so both stay in scope
    // for the whole loop.
    STaskWorldSource source(children);
    side.side.taskSource = &source;
    side.profile.m_lifeGainMultiplier = 2.0f;
    struct Case
    {
        float money;
        float multiplier;
        float lives;
        const char *shown;
        bool icon;
    };
    const Case cases[] = {
        {10.0f, 1.5f, 0.0f, "$15", false}, // the money as paid, after the multiplier
        {10.0f, 1.0f, 2.0f, "$10", false}, // money wins over lives
        {0.0f, 1.0f, 2.0f, "4", true},     // the lives as given, after the side's gain
        {0.0f, 1.0f, 0.0f, "Thanks!", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Texts of the case before would otherwise be found by the scan below and break the count
        // of one.
        side.tasks.Clear();
        log->clear();
        CCollectableTask definition = Money(c.money, c.money);
        definition.m_moneyMultiplier = c.multiplier;
        definition.m_livesRange = CVec2(c.lives, c.lives);
        CCollectableTask &collectable = Fire(definition, 0, CVec2(30.0f, 40.0f));
        collectable.Collect();
        std::vector<const CTextEffectTask *> texts;
        // The text sub-task is a clone owned by the side, so it has to be looked up among the
        // side's tasks by its type.
        for (const CWeaponTask *task : side.tasks.GetObjects())
            if (const auto *shown = dynamic_cast<const CTextEffectTask *>(task))
                texts.push_back(shown);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetDisplayedText(), c.shown);
        EXPECT_EQ(texts[0]->GetPosition(), CVec2(30.0f, 40.0f));
        EXPECT_EQ(texts[0]->GetTower(), &tower);
        ASSERT_EQ(texts[0]->GetIcon() != nullptr, c.icon);
        if (c.icon)
        {
            ASSERT_NE(texts[0]->GetIcon()->GetSpriteInfo(), nullptr);
            EXPECT_EQ(texts[0]->GetIcon()->GetSpriteInfo()->name, "lives_icon");
        }
        ASSERT_EQ(log->size(), 1u);
        EXPECT_EQ(log->front().target, nullptr);
        EXPECT_EQ(log->front().position, CVec2(30.0f, 40.0f));
    }
    // Source and textures are locals that die before the fixture's side does, so the tasks are
    // cleared and both pointers reset while they are still alive.
    side.tasks.Clear();
    side.side.taskSource = nullptr;
    side.side.textures = nullptr;
}

TEST_F(CollectableTasks, ACollectorPullsItsClaimAndReportsIt)
{
    tower.SetPosition(CVec2(100.0f, 0.0f));
    CCollectableTask clickOnly = Money(3.0f, 3.0f);
    clickOnly.m_clickOnly = true;
    // At 5 from the tower this one is nearer than the target at 10, so it would be the likely pick
    // if click-only ones were not passed over.
    Fire(clickOnly, 0, CVec2(95.0f, 0.0f));
    CCollectableTask &target = Fire(Money(7.0f, 7.0f), 0, CVec2(90.0f, 0.0f));
    CCollectCollectableTask collector;
    collector.m_range = 20.0f;
    collector.m_speed = 4.0f;
    // The collector is fired at the origin, 90 away from the target, so its range of 20 has to be
    // measured from the tower at (100, 0).
    CCollectCollectableTask &pull = Fire(collector);
    ASSERT_EQ(pull.m_target, &target);
    // The claim is made while firing, before any pull, so the target is no longer open to others.
    EXPECT_FALSE(target.m_available);
    pull.Process(1.0f);
    // One second at speed 4 moves it from 90 to 94.
    EXPECT_FLOAT_EQ(target.GetPosition().x, 94.0f);
    EXPECT_TRUE(payouts.money.empty());
    // Two pulls cover at most 8 of the 10 units, so the payment comes before the target reaches
    // the tower's exact position.
    pull.Process(1.0f);
    EXPECT_TRUE(pull.IsTerminated());
    EXPECT_EQ(payouts.money, std::vector<std::uint32_t>({7}));
    EXPECT_EQ(payouts.reported, std::vector<std::vector<std::uint64_t>>({{target.m_collectableId}}));

    // Only the click-only one is left, which a tower's collector may not take.
    EXPECT_TRUE(Fire(collector).IsTerminated());
}
} // namespace
