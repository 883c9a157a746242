/*
 * Checks an analytics address against a list of hosts and turns the event-group settings into
 * structures. Allowed holds state shared by its callers, so it has to be filled before anyone
 * relies on it; the other two functions work from their arguments alone.
 */
#include "Game/App/AnalyticsEndpoint.h"

#include "Game/App/UrlParts.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <exception>

namespace AnalyticsEndpoint
{
SAllowed &Allowed()
{
    static SAllowed allowed;
    return allowed;
}

bool IsHttpsOnHost(const std::string &url, const std::vector<std::string> &hosts)
{
    const SUrlParts parts = ParseUrl(url);
    // The control-character scan covers the whole address, not just the host, so a line feed in
    // the path is refused too.
    if (parts.scheme != "https" || parts.host.empty() || parts.host.find_first_of("@:\\?#") != std::string::npos ||
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    // Whole-string comparison: with "a.example" listed, "b.a.example" does not match.
    return std::find(hosts.begin(), hosts.end(), parts.host) != hosts.end();
}

std::vector<QFAnalytics::SEventGroupSettings> ReadEventGroups(const json_spirit::mObject &groups)
{
    std::vector<QFAnalytics::SEventGroupSettings> read;
    for (const auto &member : groups)
    {
        if (member.second.type() != json_spirit::obj_type)
        {
            QX_PRINT("Server settings: event group \"%s\" is not an object; skipped", member.first.c_str());
            continue;
        }
        // The try sits inside the loop so a wrongly typed value costs only its own group;
        // push_back comes last, so a half-read group is never kept.
        try
        {
            JSON_PropertyReader reader;
            reader.properties = &member.second.get_obj();
            QFAnalytics::SEventGroupSettings group;
            group.name = member.first;
            reader.TryRead("throttle_percentage", group.throttlePercentage);
            reader.TryRead("enabled", group.enabled);
            read.push_back(group);
        }
        catch (const std::exception &error)
        {
            QX_PRINT("Server settings: section \"event_groups\" not read: %s", error.what());
        }
    }
    return read;
}
} // namespace AnalyticsEndpoint
