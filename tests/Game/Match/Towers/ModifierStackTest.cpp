/*
 * Checks how a stack of tower modifiers turns a base value into an effective one. The tests build
 * modifiers, add them to numbered buckets and read the result through the stack's query calls,
 * which leave the modifiers in place, so a change to the stack shows up in the next query. Most
 * cases use a bare stack. The last two take the stack inside a tower, because the owner, and the
 * events and tower list reached through the tower's side, matter there.
 */
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

#include "Events/EventManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using M = CTowerStatModifier;

// Builds a modifier that touches only the target range. A pure addend needs a multiplier of 1,
// since 0 would wipe out the value: Range(1.0f, 20.0f) takes 100 to 120.
M Range(float multiplier, float addend)
{
    M modifier;
    modifier.m_stats[M::kStat_TargetRange] = {multiplier, addend};
    return modifier;
}

TEST(ModifierStack, EmptyStackReturnsEveryInput)
{
    const CModifierStack stack;
    CWeaponSlot empty;

    EXPECT_FLOAT_EQ(stack.ModifyTargetRange(100.0f), 100.0f);
    // Even with nothing to apply, the conversion to a count truncates: 2.7 gives 2, not 3.
    EXPECT_EQ(stack.ModifyDamage(2.7f), 2u);
    EXPECT_EQ(stack.ModifyTargetMode(4), 4u);
    EXPECT_TRUE(stack.ModifyIsEnabled(true));
    // No modifier: the slot's own flag decides even without a weapon.
    EXPECT_TRUE(stack.IsWeaponSlotActive(true, 0, &empty));
}

// The fold applies the modifiers of a bucket in the order added, and the buckets in increasing number.
TEST(ModifierStack, FoldOrderDecidesTheRange)
{
    struct Case
    {
        const char *name;
        M first;
        std::uint32_t firstBucket;
        M second;
        std::uint32_t secondBucket;
        float expected;
    };
    // From a base of 100: 100 x 1.5 + 20 = 170, and (100 + 20) x 1.5 = 180. In the last row the
    // multiplier is added first but sits in bucket 1, so it still runs after the addend in bucket
    // 0.
    const Case cases[] = {
        {"x1.5 then +20", Range(1.5f, 0.0f), 0, Range(1.0f, 20.0f), 0, 170.0f},
        {"+20 then x1.5", Range(1.0f, 20.0f), 0, Range(1.5f, 0.0f), 0, 180.0f},
        {"bucket 0 before bucket 1", Range(1.5f, 0.0f), 1, Range(1.0f, 20.0f), 0, 180.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CModifierStack stack;
        stack.AddModifier(c.first, c.firstBucket);
        stack.AddModifier(c.second, c.secondBucket);
        EXPECT_FLOAT_EQ(stack.ModifyTargetRange(100.0f), c.expected);
    }
}

TEST(ModifierStack, PoppingPowerIsAtLeastOneWhileDamageMayBeZero)
{
    M half;
    half.m_stats[M::kStat_PoppingPower] = {0.5f, 0.0f};
    half.m_stats[M::kStat_Damage] = {0.5f, 0.0f};
    CModifierStack stack;
    stack.AddModifier(half, 0);

    // 1 x 0.5 truncates to 0 and is then raised to 1. Damage has no such floor, so the same input
    // ends as 0 below.
    EXPECT_EQ(stack.ModifyPoppingPower(1.0f), 1u);
    EXPECT_EQ(stack.ModifyPoppingPower(3.0f), 1u); // 1.5 truncated
    EXPECT_EQ(stack.ModifyDamage(1.0f), 0u);
    EXPECT_EQ(stack.ModifyDamage(5.0f), 2u);
}

// Counts truncate at every step: 3 x 0.5 = 1.5 -> 1, then 1 x 3 = 3 (not 4.5).
TEST(ModifierStack, CountsTruncateAtEveryStep)
{
    M half;
    half.m_stats[M::kStat_Damage] = {0.5f, 0.0f};
    M triple;
    triple.m_stats[M::kStat_Damage] = {3.0f, 0.0f};
    CModifierStack stack;
    // The order of these two additions matters: tripling first would give 9, then 4.5, which
    // truncates to 4.
    stack.AddModifier(half, 0);
    stack.AddModifier(triple, 0);

    EXPECT_EQ(stack.ModifyDamage(3.0f), 3u);
}

TEST(ModifierStack, OverridesTakeTheLastActiveModifier)
{
    M seesCamo;
    seesCamo.m_flags[M::kFlag_CanTargetCamo] = {true, true};
    M blind;
    blind.m_flags[M::kFlag_CanTargetCamo] = {true, false};
    M noMode;
    M strong;
    strong.m_targetMode = 8;

    CModifierStack stack;
    stack.AddModifier(seesCamo, 0);
    const std::int32_t blindId = stack.AddModifier(blind, 0);
    stack.AddModifier(strong, 0);
    // Added last but with its target mode left unset, so it doesn't hide the 8 set by the modifier
    // before it.
    stack.AddModifier(noMode, 0);
    EXPECT_FALSE(stack.ModifyCanTargetCamo(false));
    EXPECT_EQ(stack.ModifyTargetMode(1), 8u);

    // An inactive modifier stays in its bucket but is skipped, so the earlier one that grants camo
    // sight decides again.
    stack.FindModifier(0, blindId)->m_active = false;
    EXPECT_TRUE(stack.ModifyCanTargetCamo(false));
}

TEST(ModifierStack, WeaponSlotActivity)
{
    CWeaponSlot empty;
    CWeaponSlot armed(new CWeapon(nullptr));
    M overrideSlot1;
    // Each entry pairs a slot index with the state to force. Index 1 appears twice on purpose;
    // index 2 has no entry and falls back to the slot's flag and weapon.
    overrideSlot1.m_activeWeapons = {{1, false}, {1, true}};

    CModifierStack neutral;
    neutral.AddModifier(M(), 0);
    // Once the stack holds a modifier, even a neutral one, a slot needs both its flag and a weapon
    // to be active.
    EXPECT_FALSE(neutral.IsWeaponSlotActive(true, 0, &empty));
    EXPECT_FALSE(neutral.IsWeaponSlotActive(true, 0, nullptr));
    EXPECT_TRUE(neutral.IsWeaponSlotActive(true, 0, &armed));
    EXPECT_FALSE(neutral.IsWeaponSlotActive(false, 0, &armed));

    CModifierStack overridden;
    overridden.AddModifier(overrideSlot1, 0);
    // The first entry for the index decides.
    EXPECT_FALSE(overridden.IsWeaponSlotActive(true, 1, &armed));
    EXPECT_TRUE(overridden.IsWeaponSlotActive(true, 2, &armed));
}

TEST(ModifierStack, RemovingTwiceOrFromAnotherBucketChangesNothing)
{
    CModifierStack stack;
    const std::int32_t id = stack.AddModifier(Range(2.0f, 0.0f), 2);
    // Adding to bucket 2 of an empty stack also creates buckets 0 and 1.
    EXPECT_EQ(stack.GetBucketCount(), 3u);

    // Bucket 1 exists but doesn't hold the id, and bucket 7 is past the end. Neither call may
    // disturb the modifier in bucket 2.
    stack.RemoveModifier(1, id);
    stack.RemoveModifier(7, id);
    EXPECT_FLOAT_EQ(stack.ModifyTargetRange(10.0f), 20.0f);
    stack.RemoveModifier(2, id);
    stack.RemoveModifier(2, id);
    EXPECT_FLOAT_EQ(stack.ModifyTargetRange(10.0f), 10.0f);
    // Removing the last modifier of a bucket keeps the bucket itself.
    EXPECT_EQ(stack.GetBucketCount(), 3u);
}

// Copies keep the ids, so an addition to a copy sorts after what the copy holds.
TEST(ModifierStack, CopyKeepsIdsAndOwner)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    CModifierStack &stack = tower.m_modifierStack;
    const std::int32_t first = stack.AddModifier(Range(1.5f, 0.0f), 0);

    CModifierStack copy(stack);
    const std::int32_t second = copy.AddModifier(Range(1.0f, 20.0f), 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(copy.GetOwner(), &tower);
    // The copy gives 100 x 1.5 + 20 = 170, while the original never sees the addend and stays at
    // 150.
    EXPECT_FLOAT_EQ(copy.ModifyTargetRange(100.0f), 170.0f);
    EXPECT_FLOAT_EQ(stack.ModifyTargetRange(100.0f), 150.0f);
}

// A requirement of two towers of a type holds once the second such tower spawns on a subscribed stack.
TEST(ModifierStack, TowerRequirementFollowsSpawnsAndRemovals)
{
    constexpr std::uint64_t kMortar = 0x8000;
    CEventManager events;
    CTowerManager towers;
    STowerSide side;
    side.eventManager = &events;
    side.towerManager = &towers;

    CTowerIdAllocator ids;
    CBaseTower owner(ids);
    owner.SetSide(&side);
    M requirement = Range(2.0f, 0.0f);
    requirement.m_requiredTowerType = kMortar;
    requirement.m_requiredCount = 2;
    owner.m_modifierStack.AddModifier(requirement, 0);
    owner.m_modifierStack.Subscribe();

    auto *first = new CBaseTower(ids);
    first->m_properties.type = kMortar;
    // The tower is listed before its spawn is announced, so a recount made during the event can
    // find it.
    towers.Add(first);
    events.SendEvent(new CTowerSpawnedEvent(first));
    // One of the two required towers is present, so the doubling stays off. The owner has no
    // matching type and isn't in the list.
    EXPECT_FLOAT_EQ(owner.m_modifierStack.ModifyTargetRange(10.0f), 10.0f);

    auto *second = new CBaseTower(ids);
    second->m_properties.type = kMortar;
    towers.Add(second);
    events.SendEvent(new CTowerSpawnedEvent(second));
    EXPECT_FLOAT_EQ(owner.m_modifierStack.ModifyTargetRange(10.0f), 20.0f);

    // The leaving tower no longer counts, even while still listed.
    events.SendEvent(new CTowerRemovedEvent(second, true));
    EXPECT_FLOAT_EQ(owner.m_modifierStack.ModifyTargetRange(10.0f), 10.0f);
}
} // namespace
