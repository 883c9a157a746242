/*
 * ParseUrl cuts an address at its separators by plain searching, and the host checks build on it,
 * comparing the cut host exactly, with its port and letter case.
 */
#include "Game/App/UrlParts.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
const char *const kSchemeSeparator = "://";
constexpr std::size_t kSchemeSeparatorLength = 3;
} // namespace

std::vector<std::string> SUrlParts::GetPathSegments() const
{
    std::vector<std::string> segments;
    StringHelper::Split(path, "/", segments);
    return segments;
}

SUrlParts ParseUrl(const std::string &url)
{
    SUrlParts parts;
    const std::size_t question = url.find('?');
    const std::size_t colon = url.find(':');

    std::size_t authority = 0;
    if (colon != std::string::npos && url.size() - colon > kSchemeSeparatorLength &&
        url.compare(colon, kSchemeSeparatorLength, kSchemeSeparator) == 0)
    {
        parts.scheme = url.substr(0, colon);
        authority = colon + kSchemeSeparatorLength;
    }

    const std::size_t slash = url.find('/', authority);
    parts.host = url.substr(authority, slash == std::string::npos ? std::string::npos : slash - authority);
    // A "?" ahead of the slash belongs to no path.
    if (slash != std::string::npos && (question == std::string::npos || question > slash))
        parts.path = url.substr(slash, question == std::string::npos ? std::string::npos : question - slash);
    if (question != std::string::npos)
        parts.query = url.substr(question);
    return parts;
}

bool IsAllowedHttpsURL(const std::string &url, const std::vector<std::string> &hosts)
{
    const SUrlParts parts = ParseUrl(url);
    if (parts.scheme != "https" || parts.host.empty() || parts.host.find('@') != std::string::npos)
        return false;
    return std::find(hosts.begin(), hosts.end(), parts.host) != hosts.end();
}

std::vector<std::string> GetAllowedPageHosts()
{
    std::vector<std::string> hosts = GetUpdatePageHosts();
    // Without a store page address the parsed host is empty and is left out, so an empty text
    // never joins the list from here.
    const SUrlParts store = ParseUrl(GetStorePageAddress());
    if (!store.host.empty())
        hosts.push_back(store.host);
    return hosts;
}
