/*
 * Looks clans up at once through a replaceable source but hands the records over as a queued
 * event, so the caller sees them only when the manager processes its queue.
 */
#include "Game/Objects/Profile/Guilds/FetchGuilds.h"

#include <utility>

namespace NGuild
{
namespace
{
// Main thread only, like the fetches.
tGuildFetchSource g_guildFetchSource;
int g_guildFetchCount = 0;
} // namespace

void SetGuildFetchSource(tGuildFetchSource source)
{
    g_guildFetchSource = std::move(source);
    g_guildFetchCount = 0;
}

int GetGuildFetchCount()
{
    return g_guildFetchCount;
}

void FetchGuilds(CEventManager *events, bool online, QXManager *webAPI, const std::vector<std::string> &ids,
                 bool flag)
{
    (void)webAPI;
    (void)flag;
    if (events == nullptr || !online || ids.empty())
        return;
    // Counted even when no source is set; calls turned away above are not.
    ++g_guildFetchCount;
    std::vector<SFetchedGuild> guilds;
    if (g_guildFetchSource)
        guilds = g_guildFetchSource(ids);
    events->QueueEvent(new CFetchGuildsResultEvent(std::move(guilds)));
}
} // namespace NGuild
