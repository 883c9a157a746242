#include "Game/UI/Screens/Menu/Guilds/GuildMigrationScreen.h"

#include <gtest/gtest.h>

// The ready face needs a known, set state; the sibling title's page opens only from read settings, as an https
// address on an allowed host.
TEST(GuildMigrationRules, TheFaceAndThePromotionAddressCheck)
{
    const bool set = true;
    const bool unset = false;
    EXPECT_FALSE(NGuildMigration::IsReady(nullptr));
    EXPECT_FALSE(NGuildMigration::IsReady(&unset));
    EXPECT_TRUE(NGuildMigration::IsReady(&set));

    const std::vector<std::string> hosts = {"games.example.org"};
    struct SCase
    {
        const char *url;
        bool read;
        bool opens;
    };
    for (const SCase &c : {SCase {"https://games.example.org/vorn2", true, true},
                           SCase {"https://games.example.org/vorn2", false, false}, SCase {"http://x", true, false},
                           SCase {"https://elsewhere.example.net/vorn2", true, false}, SCase {"", true, false},
                           SCase {"https://user@games.example.org/", true, false},
                           SCase {"javascript:alert(1)", true, false}})
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(NGuildMigration::MayOpenPromo(c.read, c.url, hosts), c.opens);
    }
}
