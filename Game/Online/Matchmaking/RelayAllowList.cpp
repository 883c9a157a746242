/*
 * Decides whether a relay host may be contacted, by exact match with a configured list or as a
 * subdomain of a configured domain. ApplyConfiguration checks both settings with IsHostName and
 * stores them in lower case. Allows puts its argument through the same two steps, so its
 * comparisons are plain text equality. The domain and the list are replaced independently, so a
 * malformed value for one does not hold back the other.
 */
#include "Game/Online/Matchmaking/RelayAllowList.h"

#include "Platform/Shared/DebugStream.h"

#include <cstddef>

namespace
{
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxAllowedHosts = 64;

std::string LowerHost(std::string host)
{
    for (char &c : host)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return host;
}
} // namespace

bool CRelayAllowList::IsHostName(const std::string &host)
{
    if (host.empty() || host.size() > kMaxHostLength || host.front() == '.' || host.back() == '.')
        return false;
    for (const char c : host)
    {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

void CRelayAllowList::ApplyConfiguration(const json_spirit::mObject &settings)
{
    const auto domain = settings.find(kDomainKey);
    if (domain != settings.end())
    {
        if (domain->second.type() == json_spirit::str_type && IsHostName(domain->second.get_str()))
            m_domain = LowerHost(domain->second.get_str());
        else
            QX_PRINT("Matchmaking: \"%s\" is not a host name; the relay domain stays", kDomainKey);
    }
    const auto hosts = settings.find(kAllowListKey);
    if (hosts == settings.end())
        return;
    // Entries are gathered here first, so that one bad entry leaves m_hosts as it was instead of
    // half replaced.
    std::vector<std::string> read;
    const bool isArray = hosts->second.type() == json_spirit::array_type;
    if (isArray && hosts->second.get_array().size() <= kMaxAllowedHosts)
    {
        for (const json_spirit::mValue &host : hosts->second.get_array())
        {
            if (host.type() != json_spirit::str_type || !IsHostName(host.get_str()))
            {
                read.clear();
                break;
            }
            read.push_back(LowerHost(host.get_str()));
        }
        // After a bad entry read is empty while the array is not, so the sizes differ and the old
        // list stays. An empty array passes as 0 == 0 and clears the list.
        if (read.size() == hosts->second.get_array().size())
        {
            m_hosts = std::move(read);
            return;
        }
    }
    QX_PRINT("Matchmaking: \"%s\" is not a list of at most %zu host names; the allow-list stays", kAllowListKey,
             kMaxAllowedHosts);
}

bool CRelayAllowList::Allows(const std::string &host) const
{
    if (!IsHostName(host))
        return false;
    const std::string lower = LowerHost(host);
    for (const std::string &allowed : m_hosts)
    {
        if (lower == allowed)
            return true;
    }
    // A host must be longer than the domain, so the bare domain passes only through the list. With
    // "relay.net", "eu.relay.net" (12 characters against 9) matches from index 3 and has '.' at
    // index 2; "xrelay.net" matches from index 1 but has 'x' at index 0 and is refused.
    if (m_domain.empty() || lower.size() <= m_domain.size())
        return false;
    return lower.compare(lower.size() - m_domain.size(), m_domain.size(), m_domain) == 0 &&
           lower[lower.size() - m_domain.size() - 1] == '.';
}
