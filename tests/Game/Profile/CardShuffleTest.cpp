/*
 * Pins the card shuffle to fixed results for given generator states. The fixture owns a fixed
 * array of cards, Pile hands out pointers to them, and Order turns a shuffled pile back into array
 * positions so that it can be compared with a table. The tests cover exact orders for known seeds
 * and piles too small to shuffle.
 */
#include "Game/Profile/CardShuffle.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kCardCount = 15;

class CardShuffle : public ::testing::Test
{
protected:
    CardShuffle()
    {
        for (std::size_t i = 0; i < kCardCount; ++i)
            m_cards[i].name = std::to_string(i);
    }

    tCardPile Pile(std::size_t count) const
    {
        tCardPile pile;
        for (std::size_t i = 0; i < count; ++i)
            pile.push_back(&m_cards[i]);
        return pile;
    }

    // The positions the cards of a pile made by Pile came from.
    std::vector<std::size_t> Order(const tCardPile &pile) const
    {
        std::vector<std::size_t> order;
        // Subtracting the start of the array gives a position only because every pointer from Pile
        // points into m_cards.
        for (const SBattleCardInfo *card : pile)
            order.push_back(static_cast<std::size_t>(card - m_cards.data()));
        return order;
    }

    std::array<SBattleCardInfo, kCardCount> m_cards;
};

struct GoldenCase
{
    std::uint32_t seed;
    std::size_t count;
    std::vector<std::size_t> order;
};

// Pins the swap loop and the exact mapping of generator words to positions: the same on every build and
// standard library.
TEST_F(CardShuffle, GoldenOrdersForFixedSeeds)
{
    // Each order lists original positions from the front of the shuffled pile: in the first row
    // card 2 comes first, then card 1. A change to these lists means that the same seed now deals
    // a different game.
    const GoldenCase cases[] = {
        {std::mt19937::default_seed, 15, {2, 1, 3, 8, 0, 6, 11, 4, 7, 10, 9, 12, 5, 13, 14}},
        {20261217, 15, {4, 2, 9, 1, 8, 7, 3, 13, 12, 6, 14, 0, 10, 5, 11}},
        {1, 7, {0, 6, 1, 3, 5, 2, 4}},
        {std::mt19937::default_seed, 2, {0, 1}},
    };
    for (const GoldenCase &c : cases)
    {
        SCOPED_TRACE(c.seed);
        std::mt19937 generator(c.seed);
        tCardPile pile = Pile(c.count);
        ShuffleCards(pile.begin(), pile.end(), generator);
        EXPECT_EQ(Order(pile), c.order);
    }
}

TEST_F(CardShuffle, FewerThanTwoCardsDrawNothing)
{
    for (std::size_t count : {0u, 1u})
    {
        std::mt19937 generator;
        // Comparing whole generator states shows that not one word was drawn; a wasted draw would
        // shift every later shuffle.
        const std::mt19937 before = generator;
        tCardPile pile = Pile(count);
        ShuffleCards(pile.begin(), pile.end(), generator);
        EXPECT_EQ(Order(pile), Order(Pile(count)));
        EXPECT_EQ(generator, before);
    }
}
} // namespace
