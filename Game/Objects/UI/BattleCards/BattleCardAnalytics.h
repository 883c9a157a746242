#pragma once

#include <cstdint>
#include <string>

// "usedBattleCard" when a card is used in a match: "card_id", "usage" ("tower" 0, "zorb" 1, "trash" 2,
// "Unknown" otherwise), "ruleset", "round" and "game_time" (whole seconds toward zero), in that order; gameplay
// group, back-end mask 2.
void SendUsedBattleCardAnalytics(const std::string &cardId, std::int32_t usage, const std::string &ruleSet,
                                 std::uint64_t round, double gameTime);
