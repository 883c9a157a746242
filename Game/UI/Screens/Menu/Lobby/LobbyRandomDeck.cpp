/*
 * Draws a deck by shuffling the card list once and filling per-band quotas from the front, with a
 * shared reserve for cards whose band is full.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyRandomDeck.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"

#include <algorithm>

namespace LobbyRandomDeck
{
std::int32_t CostBand(const SBattleCardInfo &card)
{
    for (const std::unique_ptr<SBattleCardSection> &section : card.sections)
    {
        // Empty slots are skipped; the first real section alone decides, so 2000 gives band 1 and
        // 1000 gives band 2.
        if (section == nullptr)
            continue;
        if (section->cost >= kHighCostFloor)
            return 0;
        if (section->cost >= kMidCostFloor)
            return 1;
        return section->cost >= 0 ? 2 : 3;
    }
    return 3;
}

std::vector<std::string> Draw(const CBattleCardDataList &cards, std::mt19937 &random)
{
    std::vector<const SBattleCardInfo *> shuffled;
    shuffled.reserve(cards.GetCount());
    for (std::uint32_t index = 0; index < cards.GetCount(); ++index)
        if (const SBattleCardInfo *card = cards.RecordAt(index))
            shuffled.push_back(card);
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    // Working copies, counted down per draw. They total 3 + 3 + 4 + 1, plus 4 of any cost: exactly
    // 15.
    std::int32_t allowances[4] = {kAllowances[0], kAllowances[1], kAllowances[2], kAllowances[3]};
    std::int32_t anyCost = kAnyCostAllowance;
    std::vector<std::string> deck;
    for (const SBattleCardInfo *card : shuffled)
    {
        if (deck.size() >= kDeckSize)
            break;
        if (!cards.IsVisible(card))
            continue;
        // A fourth band 0 card finds its allowance at 0 and lowers anyCost from 4 to 3.
        std::int32_t &allowance = allowances[CostBand(*card)];
        if (allowance > 0)
            --allowance;
        else if (anyCost > 0)
            --anyCost;
        else
            continue;
        deck.push_back(card->name);
    }
    return deck;
}
} // namespace LobbyRandomDeck
