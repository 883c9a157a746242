/*
 * ParseWatchLink brings both link forms down to a command and an argument, then puts them through
 * one final check, so a new form needs to fill in just those two.
 */
#include "Game/App/WatchLink.h"

#include "Game/App/UrlParts.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace WatchLinkChecks
{
bool IsMatchText(const std::string &text)
{
    return !text.empty() && text.size() <= kMaxWatchLinkMatch &&
           std::all_of(text.begin(), text.end(),
                       [](char c)
                       {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                  c == '-' || c == '_' || c == '/';
                       });
}
} // namespace WatchLinkChecks

std::string ParseWatchLink(const std::string &url, const std::vector<std::string> &webHosts)
{
    const SUrlParts parts = ParseUrl(url);
    const std::vector<std::string> segments = parts.GetPathSegments();
    std::string command;
    std::string argument;
    if (parts.scheme == "vorntv")
    {
        command = parts.host;
        if (!segments.empty())
            argument = segments[0];
    }
    else if (parts.scheme == "http" || parts.scheme == "https")
    {
        const std::string host = StringHelper::ToLower(parts.host);
        const bool allowed = std::any_of(webHosts.begin(), webHosts.end(), [&host](const std::string &allowedHost)
                                         { return !allowedHost.empty() && StringHelper::ToLower(allowedHost) == host; });
        if (!allowed)
            return {};
        if (!segments.empty())
            command = segments[0];
        // The slash goes in from the second part on: "/watch/a/b" gives "a/b".
        for (std::size_t index = 1; index < segments.size(); ++index)
            argument += (index > 1 ? "/" : "") + segments[index];
    }
    // Any other scheme arrives here with an empty command and is refused too.
    if (command != "watch" || !WatchLinkChecks::IsMatchText(argument))
        return {};
    return argument;
}
