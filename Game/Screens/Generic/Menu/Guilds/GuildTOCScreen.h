#pragma once

#include <cstdint>
#include <string>

struct QXError;

namespace NGuild
{
constexpr int kYoungestOlderAgeInEU = 16;
constexpr int kYoungestOlderAgeElsewhere = 13;

// The age from which a player counts as older, by the country answer: 16 in the European Union and 13
// elsewhere. An answer that failed gives 16, so that no player is let into the chat below the stricter age.
int AgeThresholdForCountry(const QXError *error, bool inEU);

// The player-facing text for a clan error code; "Please try again later" for a code without one of its own.
std::string ErrorCodeToMessage(std::int32_t code);
} // namespace NGuild
