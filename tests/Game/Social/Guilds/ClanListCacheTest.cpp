/*
 * Checks when the shared clan list cache expires and what storing into it does.
 */
#include "Game/Social/Guilds/ClanListCache.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint64_t kStored = 1700000000000ull;

TEST(ClanListCache, FreshForFiveMinutesAfterStoring)
{
    EXPECT_TRUE(IsClanListCacheExpired(300001));

    StoreClanListCache(std::vector<NGuild::SGuildInfo>(3), kStored);
    EXPECT_EQ(g_ClanListCache.size(), 3u);
    // Exactly 300000 ms still counts as fresh; one more expires it.
    EXPECT_FALSE(IsClanListCacheExpired(kStored + 300000));
    EXPECT_TRUE(IsClanListCacheExpired(kStored + 300001));
}

TEST(ClanListCache, StoringTheCacheIntoItselfOnlyRenewsTheTime)
{
    StoreClanListCache(std::vector<NGuild::SGuildInfo>(2), kStored);
    // The argument is the cache itself, so its two entries must survive being assigned to
    // themselves.
    StoreClanListCache(g_ClanListCache, kStored + 600000);
    EXPECT_EQ(g_ClanListCache.size(), 2u);
    EXPECT_FALSE(IsClanListCacheExpired(kStored + 900000));

    StoreClanListCache({}, kStored + 1000000);
    EXPECT_TRUE(g_ClanListCache.empty());
    EXPECT_FALSE(IsClanListCacheExpired(kStored + 1000000));
}
} // namespace
