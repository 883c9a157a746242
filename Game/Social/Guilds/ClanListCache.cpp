/*
 * Keeps one clan list and the time it was stored; a list stored at 1000000 counts as expired from
 * 1300001 on.
 */
#include "Game/Social/Guilds/ClanListCache.h"

std::vector<NGuild::SGuildInfo> g_ClanListCache;

namespace
{
std::uint64_t s_storedTime = 0;
} // namespace

bool IsClanListCacheExpired(std::uint64_t now)
{
    return s_storedTime + kClanListCacheLifetime < now;
}

void StoreClanListCache(const std::vector<NGuild::SGuildInfo> &list, std::uint64_t now)
{
    if (&list != &g_ClanListCache)
        g_ClanListCache = list;
    s_storedTime = now;
}
