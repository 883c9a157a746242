/*
 * Turns clan service results into what the player sees or is held to: an error code into a
 * message, and the answer to a country query into an age threshold.
 */
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"

#include "Networking/QXAPI/QXError.h"

#include <array>

namespace
{
constexpr const char *kTryAgainLater = "Please try again later";
constexpr std::int32_t kFirstCode = 2;
// By code, from kFirstCode; null where the code has no text of its own.
constexpr std::array<const char *, 21> kErrorMessages {{
    "Could not reach server - please check your internet connection.",
    "You must be signed in to join clans",
    "You must be part of a clan to do this.",
    nullptr,
    nullptr,
    "You do not have permission to do that.",
    "Sorry, this feature is currently unavailable.",
    "Your clan info contained words or phrases that are not allowed. Please try again.",
    nullptr,
    "You do not have permission to do that.",
    "This clan is full.",
    "The clan does not exist.",
    nullptr,
    "This clan name is already in use. Please choose another name.",
    "You are already the leader of a clan.",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Cannot migrate clan while already in a Vorn 2 clan.",
    "Cannot migrate clan, name is already in use by a Vorn 2 clan.",
}};
} // namespace

std::string NGuild::ErrorCodeToMessage(std::int32_t code)
{
    // With 21 entries from code 2, the table covers codes 2 to 22. Code 12 reads index 10, "This
    // clan is full.", while code 5 reads a null entry and gets the general text.
    if (code < kFirstCode || code >= kFirstCode + static_cast<std::int32_t>(kErrorMessages.size()))
        return kTryAgainLater;
    const char *message = kErrorMessages[static_cast<std::size_t>(code - kFirstCode)];
    return message != nullptr ? message : kTryAgainLater;
}

int NGuild::AgeThresholdForCountry(const QXError *error, bool inEU)
{
    // A null error counts as success, and so does an error object with code 0 and all its texts
    // empty.
    const bool answered =
        error == nullptr || (error->code == 0 && error->type.empty() && error->reason.empty() && error->fix.empty());
    // After a failed query inEU is ignored and the EU threshold applies.
    if (!answered)
        return kYoungestOlderAgeInEU;
    return inEU ? kYoungestOlderAgeInEU : kYoungestOlderAgeElsewhere;
}
