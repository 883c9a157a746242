#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"

#include "Game/Social/Guilds/GuildInfo.h"
#include "Networking/QXAPI/QXError.h"

#include <gtest/gtest.h>

namespace
{
TEST(GuildErrorMessages, EachCodeHasItsTextAndOthersAskToTryAgain)
{
    using namespace NGuild::EError;
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        {ERR_GUILD_INTERNAL_REACHABILITY, "Could not reach server - please check your internet connection."},
        {ERR_GUILD_INTERNAL_NO_VELO, "You must be signed in to join clans"},
        {ERR_GUILD_INTERNAL_NO_GUILD, "You must be part of a clan to do this."},
        {ERR_GUILD_PERMISSION_DENIED, "You do not have permission to do that."},
        {ERR_FEATURE_UNAVAILABLE, "Sorry, this feature is currently unavailable."},
        {ERR_GUILD_INVALID_INPUT, "Your clan info contained words or phrases that are not allowed. Please try again."},
        {ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER, "You do not have permission to do that."},
        {12, "This clan is full."},
        {13, "The clan does not exist."},
        {15, "This clan name is already in use. Please choose another name."},
        {16, "You are already the leader of a clan."},
        {21, "Cannot migrate clan while already in a Vorn 2 clan."},
        {22, "Cannot migrate clan, name is already in use by a Vorn 2 clan."},
        // Codes without a text of their own, and codes outside the table.
        {0, "Please try again later"},
        {1, "Please try again later"},
        {5, "Please try again later"},
        {6, "Please try again later"},
        {10, "Please try again later"},
        {14, "Please try again later"},
        {17, "Please try again later"},
        {20, "Please try again later"},
        {23, "Please try again later"},
        {-1, "Please try again later"},
        {-2147483647 - 1, "Please try again later"},
        {2147483647, "Please try again later"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NGuild::ErrorCodeToMessage(c.code), c.text);
    }
}
TEST(GuildAgeThreshold, SixteenInTheEUAndWhenTheCountryIsNotKnown)
{
    const QXError none;
    const QXError failed(2, "timed out", "ERR_TRANSFER", "", -1);
    const QXError textOnly(0, "", "ERR_SOMETHING", "", 500);
    struct Case
    {
        const char *name;
        const QXError *error;
        bool inEU;
        int threshold;
    };
    const Case cases[] = {
        {"answered, in the EU", nullptr, true, 16},
        {"answered, elsewhere", nullptr, false, 13},
        {"an empty error record counts as an answer", &none, false, 13},
        {"failed", &failed, false, 16},
        {"failed, inEU left true", &failed, true, 16},
        {"code 0 with an error type", &textOnly, false, 16},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NGuild::AgeThresholdForCountry(c.error, c.inEU), c.threshold);
    }
}

} // namespace
