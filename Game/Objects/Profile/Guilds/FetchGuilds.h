#pragma once

#include "Events/EventManager.h"
#include "Game/Objects/Profile/Guilds/GuildSymbol.h"

#include <functional>
#include <string>
#include <vector>

class QXManager;

namespace NGuild
{
// One fetched clan: its id and its symbol.
struct SFetchedGuild
{
    std::string id;
    SGuildSymbol symbol;
};

// The answer to one FetchGuilds call, queued on the manager the call named.
class CFetchGuildsResultEvent : public IEvent
{
public:
    explicit CFetchGuildsResultEvent(std::vector<SFetchedGuild> guilds) : m_guilds(std::move(guilds)) {}
    std::vector<SFetchedGuild> m_guilds;
};

// Where the fetched clan records come from until the clan service answers them: the records of the asked
// ids, in any order (unknown ids left out). No source answers with no records.
using tGuildFetchSource = std::function<std::vector<SFetchedGuild>(const std::vector<std::string> &ids)>;
void SetGuildFetchSource(tGuildFetchSource source);
// How many fetches were made since the source was last set.
int GetGuildFetchCount();

// Fetches the clans of the ids; the answer is queued as a CFetchGuildsResultEvent on events (delivered by its
// next ProcessQueuedEvents). Nothing is asked for an empty list, without a manager or while offline.
void FetchGuilds(CEventManager *events, bool online, QXManager *webAPI, const std::vector<std::string> &ids,
                 bool flag);
} // namespace NGuild
