/*
 * Treats each tower as a single bit, so a set of locked, water or camo towers is a mask tested
 * with one AND. BuildTowerLists filters the candidates into the lists for choosing and for the
 * bonus pool; RandomTowers filters them per slot and draws without repeats, falling back to wider
 * lists. These functions keep nothing between calls. The reel holds its own steps and timer and
 * tells its caller when to draw.
 */
#include "Game/UI/Screens/Menu/Lobby/TowerSelectRules.h"

#include <algorithm>

namespace TowerSelectRules
{
namespace
{
bool Contains(const std::vector<std::uint64_t> &list, std::uint64_t tower)
{
    return std::find(list.begin(), list.end(), tower) != list.end();
}

void Remove(std::vector<std::uint64_t> &list, std::uint64_t tower)
{
    list.erase(std::remove(list.begin(), list.end(), tower), list.end());
}

bool Unlocked(const STowerFacts &facts, std::uint64_t tower)
{
    return !facts.isUnlocked || facts.isUnlocked(tower);
}

std::int32_t CostOf(const STowerFacts &facts, std::uint64_t tower)
{
    return facts.baseCost ? facts.baseCost(tower) : 0;
}

bool SlotAllows(const SRandomTowerSlotInfo &slot, std::uint64_t lockedTowers, const STowerFacts &facts,
                std::uint64_t tower)
{
    if ((lockedTowers & tower) != 0)
        return false;
    if (slot.camoDetect && (kCamoTowers & tower) == 0)
        return false;
    if (slot.leadPopping && (kLeadTowers & tower) == 0)
        return false;
    // A limit of -1 leaves that side open, and both limits are inclusive: with 200 to 500, a cost
    // of 500 passes and 501 fails.
    const std::int32_t cost = CostOf(facts, tower);
    if (slot.minCost != -1 && cost < slot.minCost)
        return false;
    return slot.maxCost == -1 || cost <= slot.maxCost;
}

bool HasFarmPower(const std::vector<std::uint64_t> &powers)
{
    return std::any_of(powers.begin(), powers.end(),
                       [](std::uint64_t power) { return power >= kFirstFarmPower && power <= kLastFarmPower; });
}
} // namespace

std::vector<std::uint64_t> Candidates()
{
    std::vector<std::uint64_t> towers;
    // Doubling from 0x2 to 0x400000 visits bits 1 to 22, which makes 22 towers.
    for (std::uint64_t tower = kFirstCandidate; tower <= kLastCandidate; tower <<= 1)
        towers.push_back(tower);
    return towers;
}

std::int32_t SelectableSlotCount(const SLobbyRulesInfo &rules)
{
    return std::clamp(rules.selectableTowerCount, -1, kMaxSelectableSlots);
}

bool IsSentinel(std::int64_t tower)
{
    // A negative value becomes huge when read as unsigned, so -1 is a sentinel too, while 0x7FFFFF
    // itself is not.
    return static_cast<std::uint64_t>(tower) > kTowerSentinel;
}

STowerLists BuildTowerLists(const SLobbyRulesInfo &rules, const STowerFacts &facts,
                            const std::vector<std::int64_t> &localLoadout)
{
    STowerLists lists;
    for (std::uint64_t tower : Candidates())
    {
        if (!facts.mapHasWater && (kWaterTowers & tower) != 0)
            continue;
        if ((rules.lockedTowers & tower) != 0)
            continue;
        lists.ruleTowers.push_back(tower);
        if (rules.unlockAllTowers || Unlocked(facts, tower))
            lists.usableTowers.push_back(tower);
    }
    lists.bonusPool = lists.ruleTowers;
    lists.selectableTowers = lists.usableTowers;
    for (std::int64_t chosen : localLoadout)
    {
        if (chosen == 0)
            continue;
        // A sentinel lies above the last candidate, so removing it changes neither list.
        Remove(lists.bonusPool, static_cast<std::uint64_t>(chosen));
        Remove(lists.selectableTowers, static_cast<std::uint64_t>(chosen));
    }
    return lists;
}

std::vector<std::uint64_t> RandomTowers(const SLobbyRulesInfo &rules, const STowerFacts &facts, bool respectUnlocks,
                                        std::uint64_t shownBonusTower, std::vector<std::uint64_t> bonusPool,
                                        const std::vector<std::uint64_t> &localPowers, std::int32_t slotCount,
                                        std::mt19937 &random)
{
    // The clamp keeps slot indexes within 0 to 2.
    const auto count = static_cast<std::size_t>(std::clamp(slotCount, 0, kMaxSelectableSlots));
    std::vector<std::vector<std::uint64_t>> slotLists(count);
    std::vector<std::uint64_t> all;
    for (std::uint64_t tower : Candidates())
    {
        if (!facts.mapHasWater && (kWaterTowers & tower) != 0)
            continue;
        if (respectUnlocks && !rules.unlockAllTowers && !Unlocked(facts, tower))
            continue;
        if (tower == shownBonusTower)
            continue;
        // Added before the locked towers and slot limits are tested, so this last fallback can
        // offer towers that no slot's list holds.
        all.push_back(tower);
        for (std::size_t slot = 0; slot < count; ++slot)
            if (SlotAllows(rules.randomTowerSlotInfo[slot], rules.lockedTowers, facts, tower))
                slotLists[slot].push_back(tower);
    }
    // The count test comes first because count is unsigned, and count - 1 would wrap around at
    // zero.
    if (count > 0 && rules.forceRandomisePowersSame && HasFarmPower(localPowers) &&
        Contains(slotLists[count - 1], kFarmTower))
    {
        // Kept for the last slot.
        slotLists[count - 1] = {kFarmTower};
        for (std::size_t slot = 0; slot + 1 < count; ++slot)
            Remove(slotLists[slot], kFarmTower);
    }
    std::vector<std::uint64_t> picks;
    for (std::size_t slot = 0; slot < count; ++slot)
    {
        const std::vector<std::uint64_t> &from =
            !slotLists[slot].empty() ? slotLists[slot] : !bonusPool.empty() ? bonusPool : all;
        // Draw returns the tower by value, so the pick stays valid when it is removed from the
        // list that from refers to.
        const std::uint64_t pick = Draw(from, random);
        picks.push_back(pick);
        if (pick == 0)
            continue;
        for (std::size_t later = slot + 1; later < count; ++later)
            Remove(slotLists[later], pick);
        Remove(all, pick);
        Remove(bonusPool, pick);
    }
    return picks;
}

std::uint64_t Draw(const std::vector<std::uint64_t> &list, std::mt19937 &random)
{
    // Guards the modulo against zero and takes no number from the generator.
    if (list.empty())
        return 0;
    return list[random() % list.size()];
}

float SBonusReel::WaitAfterStop(std::int32_t stepsLeft)
{
    return 0.1f * (3.0f - 2.0f * static_cast<float>(stepsLeft) / 5.0f);
}

void SBonusReel::Start()
{
    steps = -1;
    timer = kSpinWait;
}

void SBonusReel::Stop()
{
    steps = -1;
    timer = -1.0f;
}

SBonusReel::eStep SBonusReel::Advance(float dt)
{
    if (timer < 0.0f)
        return eStep_None;
    timer -= dt;
    if (timer >= 0.0f)
        return eStep_None;
    // After BeginSlowdown the next four expiries bring steps to 4, 3, 2 and 1, each asking for a
    // draw and a longer wait. The fifth reaches 0 and finishes, leaving the timer negative and the
    // reel idle.
    if (steps > 0)
    {
        --steps;
        if (steps == 0)
            return eStep_Finish;
    }
    timer = steps >= 0 ? WaitAfterStop(steps) : kSpinWait;
    return eStep_Draw;
}
} // namespace TowerSelectRules
