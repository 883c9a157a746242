#include "Game/Objects/UI/BattleCards/BattleCardAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The deck code: a '1' at each card's number; empty slots leave no trace, a non-numeric id counts as 0, and
// an id beyond the card list's largest number is left out instead of growing the code.
TEST(BattleCardAnalytics, TheDeckCodeMarksEachCardNumberAndLeavesOutIdsBeyondTheList)
{
    struct Case
    {
        std::vector<std::string> deck;
        std::string code;
    };
    const std::string thirteen = "0010000000001";
    const Case cases[] = {
        {{"3", "0"}, "1001"},
        {{"12", "2"}, thirteen},
        {{"0"}, "1"},
        {{"abc"}, "1"},
        {{"", "", ""}, ""},
        {{}, ""},
        {{"3", "3", "", "0"}, "1001"},
        {{"4000000000", "2"}, "001"},
        {{"99999999999999999999999", "1"}, "01"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EncodeCardDeckForAnalytics(c.deck, 20), c.code);
    }
    EXPECT_EQ(EncodeCardDeckForAnalytics({"12", "2"}, 20).size(), 13u);
}

TEST(BattleCardAnalytics, SizesAreWrittenAsDecimalDigits)
{
    AnalyticsEventBuilder event("cardDeckInvalid");
    AddAnalyticsSize(event, "deck_invalid_size", 0);
    AddAnalyticsSize(event, "deck_fixed_size", 15);
    ASSERT_EQ(event.GetValues().size(), 2u);
    EXPECT_EQ(event.GetValues()[0], std::make_pair(std::string("deck_invalid_size"), std::string("0")));
    EXPECT_EQ(event.GetValues()[1], std::make_pair(std::string("deck_fixed_size"), std::string("15")));
}
