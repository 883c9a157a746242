#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

namespace
{
using tKeys = std::vector<std::pair<std::string, std::string>>;

// What the battle-card events reach the back ends with; added once, for the process, as the hub keeps it.
class CCardEventLog : public QFAnalyticsBackEnd
{
public:
    unsigned GetBackEndFlag() const override { return 2; }
    void LogEvent(const AnalyticsEventBuilder &event, bool, int) override
    {
        if (event.GetName() == "cardDeckChanged" || event.GetName() == "usedBattleCard" ||
            event.GetName() == "cardDeckInvalid")
            events.emplace_back(event.GetName(), event.GetValues());
    }
    std::vector<std::pair<std::string, tKeys>> events;
};

CCardEventLog &CardEvents()
{
    static CCardEventLog *log = [] {
        auto *made = new CCardEventLog();
        QFAnalytics::Instance()->AddBackEnd(made, "battleCardAnalyticsTest", "1", false);
        return made;
    }();
    return *log;
}
} // namespace

// The three events with their keys in order: a deck of empty slots sends no change; a usage beyond 2 is
// "Unknown"; the game time is whole seconds toward zero, never below 0; the repair report always goes, with the
// sizes of both decks and without an id beyond the card list.
TEST(BattleCardAnalytics, TheEventsSendTheirKeysInOrderAndNothingForAnEmptyDeck)
{
    CCardEventLog &log = CardEvents();
    log.events.clear();
    SendCardDeckChangedAnalytics(std::vector<std::string>(15), 1, 20);
    SendCardDeckChangedAnalytics({}, 1, 20);
    EXPECT_TRUE(log.events.empty());
    SendCardDeckChangedAnalytics({"3", "", "0"}, 2, 20);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].first, "cardDeckChanged");
    EXPECT_EQ(log.events[0].second, (tKeys {{"deck_slot", "2"}, {"deck", "1001"}}));

    struct Use
    {
        std::int32_t usage;
        double gameTime;
        const char *usageName;
        const char *seconds;
    };
    for (const Use &u : {Use {0, 59.9, "tower", "59"}, Use {1, 0.0, "zorb", "0"}, Use {2, 120.2, "trash", "120"},
                         Use {3, -0.5, "Unknown", "0"}, Use {-1, 1.0, "Unknown", "1"}})
    {
        SCOPED_TRACE(u.usage);
        log.events.clear();
        SendUsedBattleCardAnalytics("4", u.usage, "Default", 6, u.gameTime);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].first, "usedBattleCard");
        EXPECT_EQ(log.events[0].second, (tKeys {{"card_id", "4"}, {"usage", u.usageName}, {"ruleset", "Default"},
                                                {"round", "6"}, {"game_time", u.seconds}}));
    }

    log.events.clear();
    SendCardDeckInvalidAnalytics({}, {"0", "1"}, 0, 20);
    SendCardDeckInvalidAnalytics({"4000000000", "2", ""}, {"2", ""}, 3, 20);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].second, (tKeys {{"deck_slot", "0"}, {"deck_invalid", ""}, {"deck_invalid_size", "0"},
                                            {"deck_fixed", "11"}, {"deck_fixed_size", "2"}}));
    EXPECT_EQ(log.events[1].second, (tKeys {{"deck_slot", "3"}, {"deck_invalid", "001"}, {"deck_invalid_size", "3"},
                                            {"deck_fixed", "001"}, {"deck_fixed_size", "2"}}));
}
