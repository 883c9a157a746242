#pragma once

#include "Analytics/QFAnalytics.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>
#include <vector>

// Where the server settings may point the analytics batch, and the reading of their event groups; shared by
// the settings pass and the match screen's reload after a sandbox match.
namespace AnalyticsEndpoint
{
// Set once at start-up from the launch settings: the hosts a "url" may name, the built-in endpoint (the
// default "url") and the key the endpoint is used with (never logged).
struct SAllowed
{
    std::vector<std::string> hosts;
    std::string builtInUrl;
    std::string key;
};
SAllowed &Allowed();

// An https address without user part, port or control characters, on one of the hosts.
bool IsHttpsOnHost(const std::string &url, const std::vector<std::string> &hosts);

// Each member names a group: {"throttle_percentage": int, "enabled": bool}, both optional. A member that is not
// an object, or holds a wrong type, is logged and skipped.
std::vector<QFAnalytics::SEventGroupSettings> ReadEventGroups(const json_spirit::mObject &groups);
} // namespace AnalyticsEndpoint
