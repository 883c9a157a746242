/*
 * Answers a match's questions about health, speed, upgrade limits and prices from its own copy of
 * the rules record. Prices and sell values share GrowByRound for the growth per round and
 * TruncateToInt32 for the final whole number. Both devices must reach the same bits, so the order
 * of the float operations is part of the result.
 */
#include "Game/Definitions/Factories/GameRules.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr std::uint32_t kVAROClassTypes = 4096; // "VARO" and every type bit above it
constexpr float kPriceStep = 5.0f;

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
std::int32_t TruncateToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    // The largest int32 has no exact float, so the test uses 2 to the power 31 with >=; casting
    // that value would already overflow.
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Grows the value by rate once per round after the first: compounding v += v * r round by round, else
// v += v * r * n at once.
float GrowByRound(float value, float rate, bool compound, std::int32_t round)
{
    // Rounds 0 and 1 give no growth. At round 3, a value of 100 with rate 0.1 becomes about 120
    // plain and about 121 compounded.
    const std::int32_t rounds = round > 1 ? round - 1 : 0;
    if (!compound)
        return value + value * rate * static_cast<float>(rounds);
    // Stepping rounds the float each time, so a power function could give different bits.
    for (std::int32_t step = 0; step < rounds; ++step)
    {
        const float grown = value + value * rate;
        if (grown == value)
            break; // further steps cannot change it either
        value = grown;
    }
    return value;
}
}

CGameRules::CGameRules(const SGameRulesInfo &info) : m_values(info)
{
    // Folded in once here; the modifier then becomes 1 so that applying it again changes nothing.
    m_values.giveCashAmount = info.giveCashAmount * static_cast<double>(info.giveCashAmountModifier);
    m_values.giveCashAmountModifier = 1.0f;
}

float CGameRules::GetZorbHealthMultiplier(std::uint32_t zorbType, std::int32_t round) const
{
    float multiplier = 1.0f;
    // Widened to 64 bits so that extreme round numbers cannot overflow the subtraction.
    const std::int64_t roundsPast = static_cast<std::int64_t>(round) - m_values.difficultyVAROHealthRound;
    if (zorbType >= kVAROClassTypes && roundsPast >= 1)
        multiplier = 1.0f + m_values.difficultyVAROHealthIncreasePerRound * static_cast<float>(roundsPast);
    // An exact match, unlike the threshold test above, so a value with several type bits does not
    // find a single bit's entry.
    const auto found = m_values.zorbInitialHealthModifier.find(zorbType);
    if (found != m_values.zorbInitialHealthModifier.end())
        multiplier = multiplier * found->second;
    return multiplier;
}

float CGameRules::GetZorbSpeedMultiplier(std::int32_t round) const
{
    const std::int64_t roundsPast = static_cast<std::int64_t>(round) - m_values.difficultyZorbSpeedRound;
    float growth = 1.0f + static_cast<float>(roundsPast) * m_values.difficultyZorbSpeedIncreasePerRound;
    // Keeps rounds before the threshold from slowing Zorbs. With the defaults, round 32 gives 1 +
    // 2 * 0.15 = 1.3.
    if (growth < 1.0f)
        growth = 1.0f;
    return m_values.speedModifier * growth;
}

std::int8_t CGameRules::GetZorbLevelOffset(std::uint32_t zorbType) const
{
    if (zorbType == 0)
        return 0;
    // Type 8 has a bit width of 4 and so reads entry 3.
    const auto bit = static_cast<std::size_t>(std::bit_width(zorbType) - 1);
    return bit < m_values.zorbLevelOffsets.size() ? m_values.zorbLevelOffsets[bit] : std::int8_t {0};
}

std::int8_t CGameRules::GetMaxUpgradeLevel(const std::string &towerType, std::uint32_t path) const
{
    // Also guards the two-element array indexed by path below.
    if (path > 1)
        return SGameRulesInfo::kNoUpgradeLimit;
    const std::int32_t global = path == 0 ? m_values.maxUpgradePath1 : m_values.maxUpgradePath2;
    std::int8_t limit = static_cast<std::int8_t>(static_cast<std::uint8_t>(global & 0xFF));
    const auto found = m_values.lockedUpgrades.find(towerType);
    if (found == m_values.lockedUpgrades.end())
        return limit;
    // -1 on either side means that side sets no limit; otherwise the smaller limit holds.
    const std::int8_t perType = found->second[path];
    if (limit == SGameRulesInfo::kNoUpgradeLimit)
        limit = perType;
    else if (perType != SGameRulesInfo::kNoUpgradeLimit)
        limit = std::min(limit, perType);
    return limit;
}

bool CGameRules::CanPlaceTower(std::int32_t countOfType, std::int32_t countOfAll) const
{
    // The counts exclude the new tower: with a limit of 3, a count of 2 passes and 3 does not.
    const bool typeFree = m_values.maxNumberOfEachTower == -1 || countOfType < m_values.maxNumberOfEachTower;
    const bool totalFree = m_values.maxNumberOfTotalTowers == -1 || countOfAll < m_values.maxNumberOfTotalTowers;
    return typeFree && totalFree;
}

std::int32_t CGameRules::GetTowerCost(const CBaseTower *tower, std::uint32_t baseCost, std::int32_t round) const
{
    return PriceAfterModifiers(tower, m_values.priceModifier * static_cast<float>(baseCost), round);
}

std::int32_t CGameRules::GetUpgradeCost(const CBaseTower *tower, std::uint32_t basePrice, std::int32_t round) const
{
    // Rounded before the growth per round, unlike a tower's cost; swapping the two can move the
    // final price by a step.
    return PriceAfterModifiers(tower, MathHelper::Round(m_values.priceModifier * static_cast<float>(basePrice)),
                               round);
}

std::int32_t CGameRules::PriceAfterModifiers(const CBaseTower *tower, float price, std::int32_t round) const
{
    price = GrowByRound(price, m_values.roundPriceModifier, m_values.compoundRoundPrice, round);
    if (tower != nullptr)
        price = tower->m_modifierStack.ModifyCost(price);
    // 212 gives 42.4 steps, rounded to 42, so 210; 213 gives 215. A price of 2 ends at 0.
    return TruncateToInt32(kPriceStep * MathHelper::Round(price / kPriceStep));
}

std::int32_t CGameRules::GetSellValue(const CBaseTower *tower, const STowerInfo *, std::int32_t round) const
{
    if (tower == nullptr)
        return 0;
    // Based on the money spent on the tower and cut to a whole number, with no step of 5: 333
    // spent at 0.8 gives 266.
    const float value = m_values.sellPriceModifier * static_cast<float>(tower->m_moneySpent);
    return TruncateToInt32(
        GrowByRound(value, m_values.roundSellPriceModifier, m_values.compoundRoundSellPrice, round));
}

std::int32_t CGameRules::GetAdjustedCost(std::uint32_t reduction, std::int32_t baseRound) const
{
    const std::int64_t offsetRound =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(baseRound) + m_values.zorbUnlockRoundOffset);
    const std::int32_t value = TruncateToInt32(m_values.zorbUnlockRoundMultiplier * static_cast<float>(offsetRound));
    const auto unsignedValue = static_cast<std::uint32_t>(value);
    // Tested before subtracting, since the unsigned difference would wrap. Base 10 with offset 2,
    // multiplier 1 and reduction 3 gives 9.
    if (unsignedValue < reduction)
        return 0;
    return static_cast<std::int32_t>(unsignedValue - reduction);
}
