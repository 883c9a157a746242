#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class CBattleCardDataList;
struct SBattleCardInfo;

// The deck a card room imposes: 15 cards drawn from the battle-card list by cost band. Main thread only.
namespace LobbyRandomDeck
{
constexpr std::size_t kDeckSize = 15;
// Cost bands: 2001 and up, 1001 to 2000, 0 to 1000, no cost; then cards of any cost.
constexpr std::int32_t kHighCostFloor = 2001;
constexpr std::int32_t kMidCostFloor = 1001;
constexpr std::int32_t kAllowances[4] = {3, 3, 4, 1};
constexpr std::int32_t kAnyCostAllowance = 4;

// The card's band 0 to 3 by the cost of its first section (tower, Zorbs, power); band 3 without a section or
// with a negative cost.
std::int32_t CostBand(const SBattleCardInfo &card);
// The list's cards in their stored order, shuffled with the generator, walked from the front: a visible card
// takes its band's allowance, else the any-cost allowance, else it is passed over. The walk ends at 15 cards
// or when the list runs out (the deck is then shorter). The names in the order taken.
std::vector<std::string> Draw(const CBattleCardDataList &cards, std::mt19937 &random);
} // namespace LobbyRandomDeck
