#pragma once

#include "Game/Social/Guilds/GuildInfo.h"

#include <cstdint>
#include <vector>

// The last fetched list of clans, shared by the clan screens for five minutes. Times are the web API's
// server time in milliseconds. Main thread only.

// Milliseconds a stored list stays fresh.
constexpr std::uint64_t kClanListCacheLifetime = 300000;

// The cached clans; empty until the first store.
extern std::vector<NGuild::SGuildInfo> g_ClanListCache;

// True once more than the lifetime has passed since the list was stored (at once, before any store).
bool IsClanListCacheExpired(std::uint64_t now);
// Replaces the cached list with a copy (storing the cache into itself only renews the time).
void StoreClanListCache(const std::vector<NGuild::SGuildInfo> &list, std::uint64_t now);
