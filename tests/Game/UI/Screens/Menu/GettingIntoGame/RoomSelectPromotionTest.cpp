/*
 * Checks three independent rules for promotions on the room select screen: when the card promotion
 * pops up, which new cards are announced, and which room a cross-promotion banner points to. Each
 * works on values passed in, including the current time, so the tests need neither a clock nor a
 * saved state.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectPromotion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RoomSelectPromotionTests
{
using NRoomSelect::kCardPromotionIntervalMs;
using NRoomSelect::SCardPromotionInputs;

// The fixed current time in milliseconds; the cases place the last popup before or after it.
constexpr std::uint64_t kPromoNow = 1700000000000;

TEST(RoomSelectPromotion, TheCardPromotionIsDueByDayOrCardAndShownUnlessEveryCardIsMet)
{
    struct SCase
    {
        const char *label;
        std::uint64_t lastPopupMs;
        const char *lastCard;
        const char *spotlight;
        bool meetsSpotlight;
        const char *next;
        bool meetsNext;
        bool shown;
    };
    // The interval is met at exactly kCardPromotionIntervalMs; one millisecond less is too soon
    // for the same card, while another card is due at once. With the last popup 5000 ms ahead of
    // now, an unsigned now - last would wrap to a huge age and look due, yet the expected answer
    // is no. A spotlight card already met leaves the decision to the next card, and an empty name
    // there means there is none.
    const SCase cases[] = {
        {"never shown", 0, "", "Frost", false, "", false, true},
        {"same card within the day", kPromoNow - kCardPromotionIntervalMs + 1, "Frost", "Frost", false, "", false, false},
        {"same card a day later", kPromoNow - kCardPromotionIntervalMs, "Frost", "Frost", false, "", false, true},
        {"another card within the day", kPromoNow - 1000, "Ember", "Frost", false, "", false, true},
        {"a clock set back", kPromoNow + 5000, "Frost", "Frost", false, "", false, false},
        {"spotlight met, no next card", 0, "", "Frost", true, "", false, false},
        {"spotlight met, next not met", 0, "", "Frost", true, "Storm", false, true},
        {"both met", 0, "", "Frost", true, "Storm", true, false},
        {"no spotlight card", 0, "", "", false, "", false, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        SCardPromotionInputs inputs;
        inputs.nowMs = kPromoNow;
        inputs.lastPopupMs = c.lastPopupMs;
        inputs.lastPopupCard = c.lastCard;
        inputs.spotlightCard = c.spotlight;
        inputs.meetsSpotlight = c.meetsSpotlight;
        inputs.nextCard = c.next;
        inputs.meetsNext = c.meetsNext;
        EXPECT_EQ(NRoomSelect::ShouldShowCardPromotion(inputs), c.shown);
    }
}

TEST(RoomSelectPromotion, NewCardsAreAnnouncedInListOrderOnce)
{
    // This list sets the order of the result: "Dart" is named before "Arrow" among the new cards
    // but comes out after it.
    const std::vector<std::string> order = {"Arrow", "Bolt", "Cannon", "Dart"};
    // Unknown names and cards already announced are left out; a name listed twice is announced once.
    EXPECT_EQ(NRoomSelect::NewCardsToAnnounce(order, {"Dart", "Gone", "Arrow", "Bolt", "Dart"}, {"Bolt"}),
              std::vector<std::string>({"Arrow", "Dart"}));
    EXPECT_TRUE(NRoomSelect::NewCardsToAnnounce(order, {}, {}).empty());
    EXPECT_TRUE(NRoomSelect::NewCardsToAnnounce(order, {"Cannon"}, {"Cannon"}).empty());
}

TEST(RoomSelectPromotion, TheBannersRoomIsItsFirstArenaTagWithoutItsPrefix)
{
    // Tags without the prefix are passed over and the first match wins, so "arena_Silver" is
    // ignored. A prefix with no name behind it gives an empty room.
    EXPECT_EQ(NRoomSelect::CrossPromoRoomOfTags({"iphoneos", "arena_Gold", "arena_Silver"}), "Gold");
    EXPECT_EQ(NRoomSelect::CrossPromoRoomOfTags({"arena"}), "");
    EXPECT_EQ(NRoomSelect::CrossPromoRoomOfTags({"arena_"}), "");
    EXPECT_EQ(NRoomSelect::CrossPromoRoomOfTags({}), "");
}
} // namespace RoomSelectPromotionTests
