/*
 * Plays through the card hand of a profile: dealing from the draw pile, holding one next card,
 * refilling a slot after a discard, and reshuffling the discards once the pile runs out. Cards
 * move as pointers, so the fixture keeps the cards and compares addresses. Further tests cover the
 * slot cooldowns, which run on the clock advanced by UpdateTimers. The last two build a real card
 * list and check that a profile keeps its cards alive when that list is rebuilt or destroyed.
 */
#include "Game/Profile/GameProfile.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Profile/CardShuffle.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kCardCount = 10;

class GameProfileHand : public ::testing::Test
{
protected:
    GameProfileHand()
    {
        for (std::size_t i = 0; i < kCardCount; ++i)
            m_cards[i].name = "c" + std::to_string(i);
    }

    const SBattleCardInfo *Card(std::size_t i) const { return &m_cards[i]; }

    void FillDrawPile(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_profile.m_drawPile.push_back(Card(i));
    }

    // Empty slots appear as null, so the result has the full slot count whatever was dealt.
    std::vector<const SBattleCardInfo *> Hand() const
    {
        std::vector<const SBattleCardInfo *> hand;
        for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
            hand.push_back(m_profile.GetHandCard(slot));
        return hand;
    }

    std::vector<const SBattleCardInfo *> Cards(std::initializer_list<std::size_t> indices) const
    {
        std::vector<const SBattleCardInfo *> cards;
        for (std::size_t i : indices)
            cards.push_back(Card(i));
        return cards;
    }

    // Declared before the profile so that the cards outlive the pointers in its hand and piles.
    std::array<SBattleCardInfo, kCardCount> m_cards;
    CGameProfile m_profile {SGameProfileSide {}};
};

TEST_F(GameProfileHand, DrawsTheHandFromThePileInOrder)
{
    FillDrawPile(8);
    m_profile.DrawHandFromDeck({}, nullptr, false);
    // Eight cards split into five for the hand, one as the next card and two left in the pile.
    EXPECT_EQ(Hand(), Cards({0, 1, 2, 3, 4}));
    EXPECT_EQ(m_profile.GetNextCard(), Card(5));
    EXPECT_EQ(m_profile.m_drawPile, tCardPile({Card(6), Card(7)}));
}

TEST_F(GameProfileHand, StartingHandFillsTheFirstSlots)
{
    FillDrawPile(8);
    m_profile.DrawHandFromDeck({Card(9), Card(8)}, nullptr, false);
    // The two given cards take slots 0 and 1 and the pile fills the remaining three, which makes
    // card 3 the next one.
    EXPECT_EQ(Hand(), Cards({9, 8, 0, 1, 2}));
    EXPECT_EQ(m_profile.GetNextCard(), Card(3));
}

TEST_F(GameProfileHand, ShuffleUsesTheProfilesOwnGenerator)
{
    FillDrawPile(8);
    m_profile.SeedCardShuffle(99);
    // A copy taken after seeding starts from the same state, so shuffling the same pile with it
    // predicts the deal without advancing the profile's generator.
    std::mt19937 copy = m_profile.GetCardShuffle();
    tCardPile expected = m_profile.m_drawPile;
    ShuffleCards(expected.begin(), expected.end(), copy);

    m_profile.DrawHandFromDeck({}, nullptr, true);

    const std::vector<const SBattleCardInfo *> hand = Hand();
    EXPECT_EQ(hand, std::vector<const SBattleCardInfo *>(expected.begin(), expected.begin() + 5));
    EXPECT_EQ(m_profile.GetNextCard(), expected[5]);
}

// Two sides' profiles: one side's shuffles leave the other's generator where it was.
TEST_F(GameProfileHand, OneSidesShufflesDoNotMoveTheOtherSidesGenerator)
{
    CGameProfile other {SGameProfileSide {}};
    other.SeedCardShuffle(5);
    const std::mt19937 before = other.GetCardShuffle();
    FillDrawPile(8);
    m_profile.SeedCardShuffle(5);
    m_profile.DrawHandFromDeck({}, nullptr, true);
    EXPECT_EQ(other.GetCardShuffle(), before);
    // Both generators were seeded with 5, so the difference proves that the deal did draw from
    // this profile's own one.
    EXPECT_NE(m_profile.GetCardShuffle(), before);
}

TEST_F(GameProfileHand, SmallDeckIsLaidOutAsItStands)
{
    FillDrawPile(5);
    CLogCapture log;
    // With only five cards the given starting card 9 and the forced card 8 are both ignored: the
    // pile goes straight into the slots and no next card remains.
    m_profile.DrawHandFromDeck({Card(9)}, Card(8), false);
    EXPECT_TRUE(log.Contains("Very small deck has been set (oo-er)"));
    EXPECT_EQ(Hand(), Cards({0, 1, 2, 3, 4}));
    EXPECT_EQ(m_profile.GetNextCard(), nullptr);
    EXPECT_EQ(m_profile.m_forcedNextCard, nullptr);
}

TEST_F(GameProfileHand, ForcedNextCardYieldsEveryRefill)
{
    FillDrawPile(8);
    m_profile.DrawHandFromDeck({}, Card(9), false);
    EXPECT_EQ(m_profile.GetNextCard(), Card(9));
    // Slot 0 comes twice, so the last discard throws away a forced card and must still be refilled
    // with another.
    for (std::size_t slot : {0u, 3u, 0u})
    {
        m_profile.DiscardFromHandSlot(slot);
        EXPECT_EQ(m_profile.GetHandCard(slot), Card(9));
        EXPECT_EQ(m_profile.GetNextCard(), Card(9));
        // The pile stays at the 8 - 5 - 1 = 2 cards an ordinary deal leaves, so refills with the
        // forced card take nothing from it.
        EXPECT_EQ(m_profile.m_drawPile.size(), 2u);
    }
}

TEST_F(GameProfileHand, EmptyDrawPileTakesTheShuffledDiscardsFirst)
{
    FillDrawPile(7);
    m_profile.DrawHandFromDeck({}, nullptr, false);
    m_profile.DiscardFromHandSlot(0); // the last card of the draw pile becomes the next card
    ASSERT_TRUE(m_profile.m_drawPile.empty());
    EXPECT_EQ(m_profile.GetHandCard(0), Card(5));

    // Copied only now, right before the discard that reshuffles, so that it holds the state the
    // profile will use.
    std::mt19937 copy = m_profile.GetCardShuffle();
    // Card 1 belongs here although it is still in the hand: it joins the discards before the
    // refill, so it can come straight back as the next card.
    tCardPile expected = {Card(0), Card(1)};
    ShuffleCards(expected.begin(), expected.end(), copy);

    m_profile.DiscardFromHandSlot(1);

    // The slot takes the waiting next card 6; only the new next card comes from the reshuffled
    // discards.
    EXPECT_EQ(m_profile.GetHandCard(1), Card(6));
    EXPECT_EQ(m_profile.GetNextCard(), expected[0]);
    EXPECT_EQ(m_profile.m_drawPile, tCardPile({expected[1]}));
    EXPECT_TRUE(m_profile.m_discardPile.empty());
}

TEST_F(GameProfileHand, DiscardingAnEmptySlotPilesNothing)
{
    FillDrawPile(3);
    m_profile.DrawHandFromDeck({}, nullptr, false);
    // Three cards leave slots 3 and 4 empty. A null put on the discard pile would later be
    // shuffled in and dealt as a card.
    ASSERT_EQ(m_profile.GetHandCard(4), nullptr);
    m_profile.DiscardFromHandSlot(4);
    EXPECT_TRUE(m_profile.m_discardPile.empty());
    for (const SBattleCardInfo *card : m_profile.m_drawPile)
        EXPECT_NE(card, nullptr);
}

TEST_F(GameProfileHand, SlotNumbersPastTheHandOnlyDraw)
{
    FillDrawPile(8);
    m_profile.DrawHandFromDeck({}, nullptr, false);
    // Slot 5 is one past the last. The next card is still used up: card 5 goes neither to the hand
    // nor to the discards, and card 6 moves up.
    m_profile.DiscardFromHandSlot(5);
    EXPECT_EQ(Hand(), Cards({0, 1, 2, 3, 4}));
    EXPECT_TRUE(m_profile.m_discardPile.empty());
    EXPECT_EQ(m_profile.GetNextCard(), Card(6));
    m_profile.StartHandSlotCooldown(5, 10.0);
    EXPECT_FALSE(m_profile.IsHandSlotUnlocked(5));
    // A slot outside the hand is never ready, although its cooldown fraction of 0 looks like that
    // of a finished wait.
    EXPECT_FALSE(m_profile.IsHandSlotReady(5));
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(5), 0.0f);
    EXPECT_EQ(m_profile.GetHandCard(5), nullptr);
}

TEST_F(GameProfileHand, SlotCooldownRunsOnTheMatchClock)
{
    m_profile.UpdateTimers(2.0f);
    // The second argument is the clock time at which the wait ends, not its length: started at 2
    // and ending at 12, it lasts 10.
    m_profile.StartHandSlotCooldown(1, 12.0);
    EXPECT_TRUE(m_profile.IsHandSlotUnlocked(1));
    EXPECT_FALSE(m_profile.IsHandSlotReady(1));
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(1), 1.0f);

    m_profile.UpdateTimers(5.0f);
    // The clock stands at 7, so (12 - 7) / (12 - 2) = 0.5 of the wait is left.
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(1), 0.5f);

    m_profile.UpdateTimers(5.0f);
    EXPECT_TRUE(m_profile.IsHandSlotReady(1));
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(1), 0.0f);
    m_profile.UpdateTimers(1.0f);
    // At 13 the end has passed, and the fraction stays at 0 instead of turning negative.
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(1), 0.0f);

    m_profile.LockHandSlot(1);
    EXPECT_FALSE(m_profile.IsHandSlotUnlocked(1));
}

TEST_F(GameProfileHand, WaitOfNoLengthIsOver)
{
    // The end equals the current clock time of 0, so dividing the time left by the length would be
    // 0 / 0; the slot has to count as ready with fraction 0.
    m_profile.StartHandSlotCooldown(2, 0.0);
    EXPECT_TRUE(m_profile.IsHandSlotReady(2));
    EXPECT_EQ(m_profile.GetHandSlotCooldownFraction(2), 0.0f);
}

TEST_F(GameProfileHand, StartGameClearsTheSlotTimersOnly)
{
    FillDrawPile(8);
    m_profile.DrawHandFromDeck({}, nullptr, false);
    m_profile.StartHandSlotCooldown(0, 10.0);
    // A hand dealt before the game starts has to survive this call, while slot 0 loses its running
    // wait and is locked again.
    m_profile.StartGame("", "", eGameType_CardBattle, {}, {}, SGameSetup {});
    EXPECT_FALSE(m_profile.IsHandSlotUnlocked(0));
    EXPECT_TRUE(m_profile.IsHandSlotReady(0));
    EXPECT_EQ(Hand(), Cards({0, 1, 2, 3, 4}));
    EXPECT_EQ(m_profile.m_drawPile.size(), 2u);
}

json_spirit::mArray HandCardArray(const std::string &prefix, std::size_t count)
{
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : ", ") + std::string(R"({"Name": ")") + prefix + std::to_string(i) +
                R"(", "DiscardCost": 1})";
    json_spirit::mValue cards;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_TRUE(json_spirit::read(text + "]", cards)) << text;
    return cards.get_array();
}

// A settings pass rebuilds the cards with a changed array while a match's hand is dealt from them: the hand
// and the piles keep the cards they hold, whole, until the profile goes.
TEST(GameProfileHandRebuild, TheHandKeepsItsCardsThroughACardRebuild)
{
    CBattleCardDataList list;
    ASSERT_TRUE(list.RebuildCache(HandCardArray("old", 8), false));
    SGameProfileSide side;
    // Gives the profile the list that its cards come from.
    side.battleCards = &list;
    auto profile = std::make_unique<CGameProfile>(side);
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        profile->m_drawPile.push_back(list.GetInfo(i));
    profile->DrawHandFromDeck({}, nullptr, false);

    ASSERT_TRUE(list.RebuildCache(HandCardArray("new", 3), false));
    // A second rebuild follows so that the old cards must last through more than the one directly
    // after the deal.
    ASSERT_TRUE(list.RebuildCache(HandCardArray("newer", 2), false));

    // The list itself no longer finds the old card; only the profile still holds it.
    EXPECT_EQ(list.GetInfo("old0", false), nullptr);
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
    {
        ASSERT_NE(profile->GetHandCard(slot), nullptr);
        // Reading the name and cost goes through the old pointers, so it checks the content of the
        // cards and not just their addresses.
        EXPECT_EQ(profile->GetHandCard(slot)->name, "old" + std::to_string(slot));
        EXPECT_EQ(profile->GetHandCard(slot)->discardCost, 1);
    }
    ASSERT_NE(profile->GetNextCard(), nullptr);
    EXPECT_EQ(profile->GetNextCard()->name, "old5");
    // Moves old6 up from the draw pile, which shows that cards not yet dealt were kept as well.
    profile->DiscardFromHandSlot(0);
    EXPECT_EQ(profile->GetHandCard(0)->name, "old5");
    EXPECT_EQ(profile->GetNextCard()->name, "old6");

    // The match over, the next rebuild frees what was kept; the list itself stays whole.
    profile.reset();
    ASSERT_TRUE(list.RebuildCache(HandCardArray("last", 4), false));
    EXPECT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetInfo("last3", true)->name, "last3");
}

// A hold that outlives the list keeps the cards the list had.
TEST(GameProfileHandRebuild, AHoldOutlivingTheListKeepsItsCards)
{
    // Held by pointer so that the list can be destroyed while the profile lives on; the profile's
    // own destruction then also runs without the list.
    auto list = std::make_unique<CBattleCardDataList>();
    ASSERT_TRUE(list->RebuildCache(HandCardArray("c", 6), false));
    SGameProfileSide side;
    side.battleCards = list.get();
    CGameProfile profile(side);
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
        profile.m_drawPile.push_back(list->GetInfo(i));
    profile.DrawHandFromDeck({}, nullptr, false);

    list.reset();

    ASSERT_NE(profile.GetHandCard(4), nullptr);
    EXPECT_EQ(profile.GetHandCard(4)->name, "c4");
    EXPECT_EQ(profile.GetNextCard()->name, "c5");
}
} // namespace
