#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AnalyticsEventBuilder;

// The compact deck code of "cardDeckChanged" and "cardDeckInvalid": a '1' at the position of each card's
// leading number, '0' elsewhere; empty slots, order and duplicates leave no trace, and an id without a leading
// number counts as 0. Ids above largestCardNumber (the card list's largest number) are left out with a log
// line, so a tampered saved id cannot blow the code up.
std::string EncodeCardDeckForAnalytics(const std::vector<std::string> &deck, std::uint64_t largestCardNumber);

// "cardDeckChanged" with "deck_slot" and "deck"; nothing when the deck's code is empty. Global group.
void SendCardDeckChangedAnalytics(const std::vector<std::string> &deck, std::uint64_t deckSlot,
                                  std::uint64_t largestCardNumber);

// "usedBattleCard" when a card is used in a match: "card_id", "usage" ("tower" 0, "zorb" 1, "trash" 2,
// "Unknown" otherwise), "ruleset", "round" and "game_time" (whole seconds toward zero), in that order; gameplay
// group, back-end mask 2.
void SendUsedBattleCardAnalytics(const std::string &cardId, std::int32_t usage, const std::string &ruleSet,
                                 std::uint64_t round, double gameTime);

// "cardDeckInvalid" for a repaired deck: "deck_slot", "deck_invalid", "deck_invalid_size", "deck_fixed",
// "deck_fixed_size"; always sent. Global group. The battle-card list's deck repair report.
void SendCardDeckInvalidAnalytics(const std::vector<std::string> &invalid, const std::vector<std::string> &fixed,
                                  std::uint32_t deckSlot, std::uint64_t largestCardNumber);

// Adds a size as decimal digits.
AnalyticsEventBuilder &AddAnalyticsSize(AnalyticsEventBuilder &event, const std::string &key, std::size_t value);
