#include "servers/Replays/ListedMatches.h"

#include "servers/Relay/RelayCodec.h"

#include <algorithm>

void CListedMatches::Note(const std::string &address, const std::string &matchID, int64_t nowMS)
{
    if (address.empty() || matchID.empty())
        return;
    std::lock_guard lock(m_mutex);
    std::map<std::string, int64_t> &listed = m_listed[address];
    listed[matchID] = nowMS;
    m_lastListing[address] = nowMS;
    std::erase_if(listed, [nowMS](const auto &entry) { return nowMS - entry.second > kListingLifetimeMS; });
    while (listed.size() > kMaxPerAddress)
        listed.erase(std::min_element(listed.begin(), listed.end(),
                                      [](const auto &a, const auto &b) { return a.second < b.second; }));
    while (m_lastListing.size() > kMaxAddresses)
    {
        const auto oldest = std::min_element(m_lastListing.begin(), m_lastListing.end(),
                                             [](const auto &a, const auto &b) { return a.second < b.second; });
        m_listed.erase(oldest->first);
        m_lastListing.erase(oldest);
    }
}

std::string CListedMatches::Find(uint32_t ticket, const std::string &address, int64_t nowMS) const
{
    std::lock_guard lock(m_mutex);
    const auto listed = m_listed.find(address);
    if (listed == m_listed.end())
        return {};
    std::string found;
    for (const auto &[id, when] : listed->second)
    {
        if (nowMS - when > kListingLifetimeMS || RelayCodec::TicketOf(id) != ticket)
            continue;
        if (!found.empty())
            return {};
        found = id;
    }
    return found;
}
